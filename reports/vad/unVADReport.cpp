// reports/vad/unVADReport.cpp
#include "vad/unVADReport.h"

#include "base/unFormat.h"
#include "booking/unZSetup.h"
#include "files/unBlockStream.h"
#include "zeitungen/unZFace.h"
#include "vad/unVADReportBlocks.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Name, street, telephone and e-mail lines are written even when their fields are empty; just the
// post box line depends on data, namely its own postal code. It repeats the town of the street
// address.
QStringList Auftrag(const TZBasis& b) {
    const TAdresse a = MarketerAddress(b.Traeger, false);
    if (!a)
        return {};
    const QString ort = ZStr(a.Ort());
    QStringList lines{ZStr(a.Name()), ZStr(a.Strasse()) + QStringLiteral(", ") + ZStr(a.PLZ()) + u' ' + ort};
    if (const QString boxPlz = ZStr(a.PostfachPLZ()); !boxPlz.isEmpty())
        lines << QStringLiteral("Postfach: ") + ZStr(a.Postfach()) + u' ' + boxPlz + u' ' + ort;
    lines << QStringLiteral("Telefon ") + ZStr(a.Telefon()) + QStringLiteral(", Telefax ") + ZStr(a.Telefax());
    lines << QStringLiteral("E-Mail: ") + ZStr(a.Zeile1());
    return lines;
}

// The editions of b delivered to the address number: depth-first, an edition taken ends the walk
// below it; each edition once.
void DeliveredEditions(const TZBasis& b, quint16 number, bool we, std::unordered_set<const TZBasis*>& taken,
                       QStringList& lines) {
    if (b.Traeger.BeiAdresse() == number) {
        if (!taken.insert(&b).second)
            return;
        // Index 1 holds the weekend figure, 0 the other. A print figure of 0 falls back to the
        // circulation: print 0 and circulation 12500 give 12500. If both are 0, the line is the
        // name alone.
        const qint32 print = b.Traeger.BPrint()[we ? 1 : 0];
        const qint32 auflage = print != 0 ? print : b.Traeger.BAuflage()[we ? 1 : 0];
        QString line = QStringLiteral("   ") + b.Name();
        if (auflage != 0)
            line += QStringLiteral(" (Beilagenauflage: ca. ") + FormatFloat(QStringLiteral("#,##0;;-"), auflage) + u')';
        lines << line;
        return;
    }
    for (const TZBasis* c : b.Children)
        DeliveredEditions(*c, number, we, taken, lines);
}

// One paragraph per delivery address, with an empty line between two of them. The matrix gives
// every string a row of its own, so the separators take up rows as well.
QStringList Beilagen(const TZBasis& b, bool we) {
    std::vector<TAdresse> list;
    b.AddBeiAdressen(list);
    QStringList lines;
    for (const TAdresse& address : list) {
        // The generic address is read again through its bytes as an insert address, which gives
        // access to the fields for digital inserts, formats and notes.
        const TBeiAdresse a(address.Bytes());
        if (!lines.isEmpty())
            lines << QString();
        lines << ZStr(a.Name()) << ZStr(a.Strasse()) + QStringLiteral(", ") + ZStr(a.PLZ()) + u' ' + ZStr(a.Ort());
        QString phone = QStringLiteral("Telefon ") + ZStr(a.Telefon());
        if (const QString mail = ZStr(a.EMail()); !mail.isEmpty())
            phone += QStringLiteral(", E-Mail: ") + mail;
        lines << phone;
        if (const QString digital = ZStr(a.Digital()); !digital.isEmpty())
            lines << QStringLiteral("Digitale Beilage: ") + digital;
        // The minimum height decides for the whole format line; with 0 there the widths are left
        // out too. Width comes before height, for example "100..235 x 120..320".
        if (a.HoeheMin() != 0)
            lines << QStringLiteral("Beilagenformat [mm]: %1..%2 x %3..%4")
                         .arg(a.BreiteMin())
                         .arg(a.BreiteMax())
                         .arg(a.HoeheMin())
                         .arg(a.HoeheMax());
        if (const QString note = ZStr(a.Notiz()); !note.isEmpty())
            lines << note;
        // A fresh set for each address, so an edition counts as taken for this address alone.
        std::unordered_set<const TZBasis*> taken;
        DeliveredEditions(b, a.Code(), we, taken, lines);
    }
    return lines;
}

QStringList Vertretungen(const TZBasis& b, TNielsens nielsens) {
    QStringList lines;
    for (const TZustaendig& z : ResponsibleList(ZStr(b.Traeger.Mappe()), nielsens)) {
        if (!lines.isEmpty())
            lines << QString();
        lines << z.Name;
        // A responsible entry without an address still contributes its name.
        if (!z.Adresse)
            continue;
        const TAdresse& a = z.Adresse;
        lines << ZStr(a.Name()) << ZStr(a.Strasse()) << ZStr(a.PLZ()) + u' ' + ZStr(a.Ort())
              << QStringLiteral("Telefon: ") + ZStr(a.Telefon()) << QStringLiteral("Telefax: ") + ZStr(a.Telefax())
              << QStringLiteral("EMail: ") + ZStr(a.Zeile1()) << QStringLiteral("Internet: ") + ZStr(a.Zeile2());
    }
    return lines;
}

} // namespace

// The one place that maps a group to its text; Build and GetValues both go through it, so a new
// group needs a case here, in VADGroupCaption and in GetWidth.
QStringList VADTexts(const TZBasis& b, qint32 group, TNielsens nielsens, bool we) {
    switch (group) {
    case vgAuftrag: return Auftrag(b);
    case vgBeilagen: return Beilagen(b, we);
    case vgPortale: return b.GetPortale(false);
    case vgVertretungen: return Vertretungen(b, nielsens);
    default: return {};
    }
}

QString VADGroupCaption(qint32 group) {
    switch (group) {
    case vgAuftrag: return QStringLiteral("Auftragsannahme");
    case vgBeilagen: return QStringLiteral("Beilagenanlieferung");
    case vgPortale: return QStringLiteral("Nachrichtenportale");
    case vgVertretungen: return QStringLiteral("Verlagesvertretungen");
    default: return {};
    }
}

// ---- matrix --------------------------------------------------------------------------------

void TVADMatrix::SetShown(qint32 group, bool enable) {
    if (group < 1 || group > VADGroupCount)
        return;
    const quint16 bit = quint16(1u << group);
    ColGroups = enable ? quint16(ColGroups | bit) : quint16(ColGroups & ~bit);
}

QStringList TVADMatrix::GetValues(qint32 code, qint32 group) const {
    const TZBasis* b = ZFace.ZView.GetBasis(code);
    return b ? VADTexts(*b, group, ZFace.ZView.Setup->Nielsens, ZFace.ZView.WE()) : QStringList();
}

void TVADMatrix::SetNew() {
    TCustomMatrix::SetNew();
    ColGroups = VADDefaultCols;
}

void TVADMatrix::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkVADMatrix::Section);
    s.WriteWor(bkVADMatrix::Cols, ColGroups);
    s.WriteEnd(bkVADMatrix::Section);
}

void TVADMatrix::BlockLoad(TBlockStream& s, bool insert) {
    // With insert set, the block is not read and the current columns stay.
    if (s.ID() != bkVADMatrix::Section || insert)
        return;
    while (s.ReadBlock(bkVADMatrix::Section))
        if (s.ID() == bkVADMatrix::Cols)
            s.ReadWor(bkVADMatrix::Cols, ColGroups);
    // 0x1E is bits 1 to 4. A stored 0x27 becomes 0x06, so that the tests on ColGroups see groups
    // that exist.
    ColGroups &= quint16(0x1E);
}

// Makes columns first, then the texts of each booked newspaper, then as many rows as its longest
// text has lines. FPapers and FLines are filled in step with the rows, and GetValue later finds a
// cell through them by row ID and column ID.
void TVADMatrix::Build() {
    Clear();
    FPapers.clear();
    FLines.clear();
    // With no group shown, a column with ID 0 stands in, so that the newspapers are still listed;
    // GetValue returns an empty string for it.
    if ((ColGroups & 0x1E) == 0)
        NewCol(0, QString(), nullptr, true);
    for (qint32 g = 1; g <= VADGroupCount; ++g)
        if (Shows(g))
            NewCol(g, VADGroupCaption(g), nullptr, true);

    const TZView& view = ZFace.ZView;
    const TNielsens nielsens = view.Setup->Nielsens;
    const bool we = view.WE();
    for (const auto& b : view.Basen) {
        const TZBelegung state = b->GetBelegung();
        if (state != zbTGebucht && state != zbVGebucht)
            continue;
        TTexts texts;
        // Starting at 1 gives a newspaper without any text its root row all the same.
        qsizetype lines = 1;
        for (qint32 g = 1; g <= VADGroupCount; ++g)
            if (Shows(g)) {
                texts[std::size_t(g)] = VADTexts(*b, g, nielsens, we);
                lines = std::max(lines, texts[std::size_t(g)].size());
            }
        const qint32 index = qint32(FPapers.size());
        FPapers.push_back(std::move(texts));
        // The ID is the size of FLines before the matching entry is added, so each row needs
        // exactly one push_back after it. A first newspaper with texts of 3 and 5 lines gets IDs 0
        // to 4, and the next root gets 5.
        TMatrixRow* root = NewRow(qint32(FLines.size()), b->Name(), nullptr);
        FLines.push_back({index, 0});
        for (qint32 line = 1; line < lines; ++line) {
            NewRow(qint32(FLines.size()), QString(), root);
            FLines.push_back({index, line});
        }
    }
    // Sorting moves rows but not their IDs, so the lookups into FLines still hold afterwards.
    SortRows();
}

TVADMatrix::TLine TVADMatrix::LineOf(qint32 id) const {
    return id >= 0 && std::size_t(id) < FLines.size() ? FLines[std::size_t(id)] : TLine{};
}

QVariant TVADMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat) {
    const TLine l = LineOf(row.ID);
    // An unknown row or the column without a group gives an empty cell, before either value is
    // used as an index.
    if (l.Paper < 0 || col.ID < 1 || col.ID > VADGroupCount)
        return QString();
    const QStringList& text = FPapers[std::size_t(l.Paper)][std::size_t(col.ID)];
    // Shorter texts run out before the newspaper's last row; their remaining cells are empty.
    return l.Line < text.size() ? text[l.Line] : QString();
}

// The row ID is inserted before the name although the name is the leading key. Continuation rows
// have no caption, so they take the name from their root; the ID keeps their line order and
// separates newspapers of the same name.
TCompareValues TVADMatrix::GetSortValues(const TMatrixRow& row) {
    const auto* root = row.Parent ? static_cast<const TMatrixRow*>(row.Parent) : &row;
    TCompareValues keys;
    InsertCompareValue(keys, row.ID, true);
    InsertCompareValue(keys, root->Name, true);
    return keys;
}

// ---- report --------------------------------------------------------------------------------

TVADReport::TVADReport(TZFace& face) : TCustomReport(std::make_unique<TVADMatrix>(face)) { SetNew(); }

void TVADReport::SetNew() {
    Init(1, QStringLiteral("Verlagsadressen"));
    Params.InitFont(rpColHead, QStringLiteral("Tahoma"), 10, TFontRec::fsBold, clBlack);
}

QString TVADReport::GetText(const TPartInfo& info) {
    // Only a continuation row needs this, as its own caption is empty. The part is copied and
    // pointed at the root row, so the caller's info stays unchanged.
    if (info.Part == rpLineHead && info.FirstLineOfPage && info.Row && info.Row->Parent) {
        TPartInfo head = info;
        head.Row = info.Row->Parent;
        return TCustomReport::GetText(head);
    }
    return TCustomReport::GetText(info);
}

// A null column asks for the width of the line heads. With the default groups the table is 190 +
// 190 + 320 = 700 wide, with all four 1010.
int TVADReport::GetWidth(const TMatrixCol* col) {
    if (!col)
        return 190;
    switch (col->ID) {
    case vgAuftrag: return 190;
    case vgBeilagen: return 320;
    case vgPortale: return 120;
    case vgVertretungen: return 190;
    default: return 0;
    }
}
