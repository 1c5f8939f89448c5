// reports/tot/unTotReport.cpp
#include "tot/unTotReport.h"

#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "booking/unBuchung.h"
#include "booking/unZSetup.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

// Produces a summary report of two-part texts, each a label and a value separated by this tab.
// Build creates the rows of three sections and stores their captions, taken from Text without a
// column; cells are computed by Text when they are asked for. Text picks the section from the
// parent row's ID and the line from the row's own ID or place. On output, TwoPartReportText
// chooses the label font and TwoPartText splits the text at the tab. The free functions that
// gather bookings and areas keep no state of their own.
const QString Tab = QStringLiteral("\t");

bool ByName(const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; }

// The largest fully booked areas of a level below the national area, not below a fully booked
// area of a stop level; visited areas are counted, so that a damaged hierarchy ends the walk.
void CollectFull(const TGBasis& b, TGebietsArt level, std::initializer_list<TGebietsArt> stop, QStringList& out,
                 std::unordered_set<const TGBasis*>& seen) {
    if (!seen.insert(&b).second)
        return;
    // A match is listed and its branch ends here, so only the largest areas appear. This test
    // comes before the stop levels, which concern fully booked areas above the wanted level.
    if (b.Belegung() == gbVoll && b.Art() == level) {
        out << b.Name();
        return;
    }
    // An area without any booking ends the branch, while a partly booked one is searched further
    // down.
    if (b.Belegung() == gbNicht)
        return;
    if (b.Belegung() == gbVoll && std::find(stop.begin(), stop.end(), b.Art()) != stop.end())
        return;
    for (const TGBasis* c : b.Children)
        if (c)
            CollectFull(*c, level, stop, out, seen);
}

} // namespace

// ---- shared --------------------------------------------------------------------------------

std::unordered_map<qint32, int> DatesPerNewspaper(const std::vector<const TBuchung*>& bookings) {
    std::unordered_map<qint32, int> dates;
    for (const TBuchung* b : bookings) {
        if (!b)
            continue;
        // Take a booking of newspaper 10 with 3 dates and parts of 10, 11 and 11: newspaper 10
        // gets 3, its own part being skipped, and 11 gets 6, once per part.
        const int n = int(b->Termine.size());
        dates[b->Traeger] += n;
        for (const auto& t : b->Teile)
            if (t && t->Traeger != b->Traeger)
                dates[t->Traeger] += n;
    }
    return dates;
}

std::vector<std::pair<QString, int>> BookedEditions(const TZView& zView) {
    std::vector<const TBuchung*> bookings;
    for (int i = 0; i < zView.BuchungenCount(); ++i)
        bookings.push_back(zView.GetBuchung(i));
    const std::unordered_map<qint32, int> dates = DatesPerNewspaper(bookings);
    const TMAData& survey = zView.MAView.Data();
    std::vector<std::pair<QString, int>> out;
    for (const auto& z : zView.Basen) {
        const TZBelegung s = z->GetBelegung();
        // Only these two booking states are listed; the dates are looked up afterwards, and a
        // newspaper missing from the map is shown with 0.
        if (s != zbTGebucht && s != zbVGebucht)
            continue;
        const TBuchung* b = z->Buchung();
        // A newspaper without a booking of its own falls back to its plain name.
        QString text = b ? b->GetInternalValue(fbName).toString() : z->Name();
        if (survey.GetState(z->Code()) == msNo)
            text += QStringLiteral(" (nicht MA)");
        const auto it = dates.find(z->Code());
        out.emplace_back(text, it == dates.end() ? 0 : it->second);
    }
    // The stable sort keeps newspapers of equal name in the order of Basen, so the list does not
    // change between builds of the same data.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return ByName(a.first, b.first); });
    return out;
}

QStringList ThreePerLine(const QStringList& names, const QString& sep) {
    QStringList lines;
    // Seven names give three lines of 3, 3 and 1, as mid stops at the end of the list. An empty
    // list gives no lines.
    for (qsizetype i = 0; i < names.size(); i += 3)
        lines << QStringLiteral("  ") + names.mid(i, 3).join(sep);
    return lines;
}

QStringList FullyBookedAreas(const TGView& gView, const QString& sep) {
    QStringList lines;
    const TGBasis* nation = gView.GetBasis(1);
    if (!nation)
        return lines;
    struct List {
        TGebietsArt Level;
        std::initializer_list<TGebietsArt> Stop;
        const char* Title;
    };
    for (const List& l : {List{gaLand, {}, "Bundesländer"}, List{gaKreis, {gaLand}, "Kreise"},
                          List{gaGem, {gaLand, gaKreis}, "Gemeinden"}}) {
        QStringList names;
        // The set has to be new for each level. Every walk starts at the same top area, and a
        // shared set would end the second walk at once.
        std::unordered_set<const TGBasis*> seen;
        CollectFull(*nation, l.Level, l.Stop, names, seen);
        if (names.isEmpty())
            continue;
        std::sort(names.begin(), names.end(), ByName);
        // unique removes only neighbours, so the sort has to come first. Two different areas with
        // the same name therefore appear as one entry.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        lines << QString::fromUtf8(l.Title);
        lines << ThreePerLine(names, sep);
    }
    return lines;
}

QString TwoPartText(const QString& text, TReportSection labelFont, const QString& fallback) {
    // Only the first tab separates label and value; later ones stay in the value. A text that is
    // just a tab still counts as two-part, with both halves empty, and so does not bring in the
    // fallback.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return fallback;
    return QStringLiteral("#JL") + TRepParam::RSToFont(labelFont) + text.left(tab) + QStringLiteral("#JR") +
           TRepParam::RSToFont(rpCell) + text.mid(tab + 1);
}

// A width of 5950 becomes 595 and then 297 by integer division, so the two halves together never
// exceed the rounded page width.
int HalfPageWidth(TCustomReport& report) { return int(std::nearbyint(report.PhysicalPage.Size().width() / 10.0)) / 2; }

void InitTwoPartParams(TRepParam& params, int tableHeadSize) {
    // A line is one line: the postcodes are a list joined by ";", not cells of several values.
    params.MultiLine = false;
    const QString font = QStringLiteral("Tahoma");
    params.InitFont(rpTableHead, font, tableHeadSize, TFontRec::fsBold, clBlack);
    params.InitFont(rpColHead, font, 10, TFontRec::fsBold, clBlack);
    params.InitFont(rpLineHead, font, 9, TFontRec::fsBold, clBlack);
    params.InitFont(rpCell, font, 9, 0, clBlack);
}

QString TwoPartReportText(const TPartInfo& info, const QString& fallback, qint32 listSection,
                          const std::function<QString(const TMatrixRow&, const TMatrixCol*)>& cellText) {
    const auto* row = dynamic_cast<const TMatrixRow*>(info.Row);
    if (!row || (info.Part != rpLineHead && info.Part != rpCell))
        return fallback;
    const bool head = info.Part == rpLineHead;
    const QString text = head ? row->Name : cellText(*row, dynamic_cast<const TMatrixCol*>(info.Col));
    TReportSection font = rpLineHead;
    // Section rows are settled first, so row->Parent can be used below. In the list section a cell
    // such as "Kreise" has no indent and stays bold as a title, while the indented names under it
    // get the cell font.
    if (!row->Parent)
        font = rpColHead;
    else if (static_cast<const TMatrixRow*>(row->Parent)->ID == listSection &&
             (head || text.startsWith(QStringLiteral("  "))))
        font = rpCell;
    return TwoPartText(text, font, fallback);
}

// ---- matrix --------------------------------------------------------------------------------

TTotMatrix::TTotMatrix(TPlan& plan, TZFace& zFace, TGFace& gFace)
    : Plan(plan), ZFace(zFace), GFace(gFace), ZView(zFace.ZView), GView(gFace.GView) {}

std::vector<qint32> TTotMatrix::ZTotalFields() const {
    std::vector<qint32> ids;
    const TFieldCols& cols = ZFace.Fields;
    // A column counts only if it is visible and has a total. zvPreis is left out here, an
    // exception GTotalFields does not make.
    for (qint32 i = 0; i < cols.Count(); ++i)
        if (const TField* f = cols.Get(i); f && cols.Col(i).Visible && f->HasTotal() && f->ID != zvPreis)
            ids.push_back(f->ID);
    return ids;
}

std::vector<qint32> TTotMatrix::GTotalFields() const {
    std::vector<qint32> ids;
    const TFieldCols& cols = GFace.Fields;
    for (qint32 i = 0; i < cols.Count(); ++i)
        if (const TField* f = cols.Get(i); f && cols.Col(i).Visible && f->HasTotal())
            ids.push_back(f->ID);
    return ids;
}

void TTotMatrix::Build() {
    Clear();
    NewCol(1, QString(), nullptr, false);
    // Captions are the line-head texts of the moment of the build.
    auto add = [this](qint32 id, TMatrixRow* parent) {
        // The row is created with an empty caption first, because Text needs its ID and parent to
        // find the section and line.
        TMatrixRow* row = NewRow(id, QString(), parent);
        row->Name = Text(*row, nullptr, vfCooked1);
        return row;
    };
    TMatrixRow* settings = add(SecSettings, nullptr);
    // The IDs run from 1100000 to 1600000. SettingsText has no case for the last one, which leaves
    // an empty line at the end of the section.
    for (qint32 i = 1; i <= 6; ++i)
        add(SecSettings + i * 100000, settings);

    TMatrixRow* totals = add(SecTotals, nullptr);
    add(RowKosten, totals);
    add(RowFrequenz, totals);
    // Field 44 at the normal base would give 22000044, the same ID as RowFrequenz; at the other
    // base it becomes 23000044 and TotalsText can still recover the 44.
    for (qint32 id : ZTotalFields())
        add((id == fbFreq || id == fbGesamt ? RowZFieldApart : RowZField) + id, totals);
    for (qint32 id : GTotalFields())
        add(RowGField + id, totals);
    // Room for the eleven survey lines, and one empty line below.
    while (totals->Children.size() < 11)
        add(qint32(totals->Children.size()), totals);
    add(qint32(totals->Children.size()), totals);

    TMatrixRow* booked = add(SecBooked, nullptr);
    // Has to run before the rows are added, since their captions are read from Ausgaben at that
    // moment. Gebiete may follow later because only cells use it.
    BuildAusgaben();
    while (booked->Children.size() < Ausgaben.size())
        add(qint32(booked->Children.size()), booked);
    BuildGebiete();
    // The section is as long as the longer list. With 5 editions and 8 area lines, rows 5 to 7 are
    // added here with empty captions.
    while (booked->Children.size() < std::size_t(Gebiete.size()))
        add(qint32(booked->Children.size()), booked);
}

void TTotMatrix::BuildAusgaben() { Ausgaben = BookedEditions(ZView); }

void TTotMatrix::BuildGebiete() {
    // The title has no indent and the postcode line has two blanks; TwoPartReportText tells titles
    // from entries by that indent.
    Gebiete = QStringList{QStringLiteral("PLZ"), QStringLiteral("  ") + GView.GetPLZStr()};
    Gebiete << FullyBookedAreas(GView, QStringLiteral("; "));
}

QVariant TTotMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    return Text(row, &col, vf);
}

QString TTotMatrix::Text(const TMatrixRow& row, const TMatrixCol* col, TValueFormat vf) const {
    const bool cell = col != nullptr;
    // A top row is its own section, any other row belongs to its parent's. A null column asks for
    // the line head, so one ID serves both halves of a line.
    const qint32 section = row.Parent ? static_cast<const TMatrixRow*>(row.Parent)->ID : row.ID;
    if (!row.Parent) {
        switch (section) {
        case SecSettings: return (cell ? QStringLiteral("Ausstattung") : QStringLiteral("Zeitungsauswahl")) + Tab;
        case SecTotals: return (cell ? QStringLiteral("MA-Angaben") : QStringLiteral("Gesamtwerte des Plans")) + Tab;
        case SecBooked: return (cell ? QStringLiteral("Belegte Gebiete") : QStringLiteral("Gebuchte Ausgaben")) + Tab;
        default: return {};
        }
    }
    switch (section) {
    case SecSettings: return SettingsText(row.ID, cell);
    case SecTotals: return TotalsText(row, cell, vf);
    case SecBooked: return BookedText(row.ID, cell);
    default: return {};
    }
}

QString TTotMatrix::SettingsText(qint32 id, bool cell) const {
    const TZSetup& s = *ZView.Setup;
    const TAusstattung& aus = *s.Aus;
    // Decides which variant the right half shows in the lines for 1300000 to 1500000; the left
    // half does not depend on it.
    const bool beilage = aus.Art == taBE;
    auto percent = [](qint32 v) { return FormatFloat(QStringLiteral("#0"), v); };
    switch (id) {
    case 1100000:
        return cell ? QStringLiteral("  Zeitraum") + Tab + FormatDateTime(QStringLiteral("dd.mm.yy"), s.Von) +
                          QStringLiteral(" - ") + FormatDateTime(QStringLiteral("dd.mm.yy"), s.Bis)
                    : QStringLiteral("  Zeitungsarten") + Tab + PaperKindText(s.Art, false);
    case 1200000:
        return cell ? QStringLiteral("  Art") + Tab + TarifArtName(aus.Art)
                    : QStringLiteral("  Preise und Auflagen für") + Tab +
                          (aus.WE ? QStringLiteral("Wochenende") : QStringLiteral("Wochentag"));
    case 1300000:
        if (!cell)
            return QStringLiteral("  Gewünschte Haushaltsabdeckung [%]") + Tab + percent(s.HHAbd);
        return beilage ? QStringLiteral("  Gewicht") + Tab + QString::number(aus.Masse) + QStringLiteral(" g")
                       : QStringLiteral("  Farbe") + Tab + FarbeName(aus.Farbe) + QStringLiteral(" - ") +
                             FarbVarName(aus.FarbVar);
    case 1400000:
        if (!cell)
            return QStringLiteral("  Gewünschter Marktanteil [%]") + Tab + percent(s.MaAnt);
        if (!beilage)
            return QStringLiteral("  Fixiert") + Tab + AusFixName(aus.Fix);
        if (aus.Auflage == 0)
            return QStringLiteral("  Beilagen") + Tab + QStringLiteral("Gesamtauflage");
        // Shown in thousands. nearbyint rounds halves to the even number in the default mode:
        // 125500 gives 126, and 124500 gives 124.
        return QStringLiteral("  Beilagen") + Tab + QString::number(qint64(std::nearbyint(aus.Auflage / 1000.0))) +
               QStringLiteral(" Tsd. Exemplare");
    case 1500000: {
        if (!cell)
            return QStringLiteral("  Gewünschte Mindestauflage im Gebiet [%]") + Tab + percent(s.MiAufl);
        // A bare tab keeps the cell a two-part text with nothing in it.
        if (beilage)
            return Tab;
        const TAusTeil* ref = aus.GetTeil(aus.Referenz);
        return QStringLiteral("  Referenzformat") + Tab + (ref ? ref->GetName() : QString());
    }
    default: return {};
    }
}

QString TTotMatrix::TotalsText(const TMatrixRow& row, bool cell, TValueFormat vf) const {
    if (cell) {
        // The survey figures of the population in the booked areas, by the line's place.
        const TMAGroup* g = Plan.MAView().GetGroup(MAGroup);
        const int i = row.Index;
        // The table below has exactly eleven entries, 0 to 10. Rows beyond that, which exist when
        // many columns have totals, get a blank cell, as do all rows if the group is not found.
        if (!g || i > 10)
            return Tab;
        struct Line {
            const char* Label;
            int Kind; // TMAPResult; -1 the group's name, -2 the cost kind
        };
        static const Line lines[11] = {
            {"  Zielgruppe", -1},
            {"  Reichweite [%]", mpNRWPro},
            {"  Nutzer [Tsd]", mpNRWTsd},
            {"  € pro 1000 Nutzer", mpPrNRW},
            {"  GRP [%]", mpBRWPro},
            {"  Kontakte [Tsd]", mpBRWTsd},
            {"  € pro 1000 Kontakte", mpPrBRW},
            {"  Fälle", mpFal},
            {"  Kosten", mpPr},
            {"  Kostenart", -2},
            {"  Kontakte pro Nutzer", mpKonNut},
        };
        const Line& l = lines[i];
        QString value;
        if (l.Kind == -1)
            value = g->Name;
        else if (l.Kind == -2)
            value = KostenartName(ZView.Setup->GesBasis);
        else
            value = Plan.GetMAResult(MAGroup, TMAPResult(l.Kind));
        return QString::fromUtf8(l.Label) + Tab + value;
    }
    const qint32 id = row.ID;
    // The two fixed rows must be tested before the ranges: 22000045 is also above RowZField and
    // would otherwise be taken for newspaper field 45.
    if (id == RowKosten)
        return QStringLiteral("  ") + KostenartName(ZView.Setup->GesBasis) + QStringLiteral(" [€]") + Tab +
               FormatFloat(QStringLiteral("#,##0.00;;-"), ZView.GetKosten(kaGesamt));
    if (id == RowFrequenz)
        return QStringLiteral("  Schaltungen") + Tab + FormatFloat(QStringLiteral("#,##0;;-"), ZView.GetFrequenz());
    auto line = [&](const TField* f, const QVariant& value) {
        return f ? QStringLiteral("  ") + f->Name + Tab + value.toString() : Tab;
    };
    if (id >= RowZField) {
        // Ranges are tested from the highest base down. 23000044 gives field 44 and 22000007 gives
        // field 7; IDs from 2100000 up to the newspaper base go on to the area fields.
        const TField* f = ZFace.Fields.GetField(id - (id >= RowZFieldApart ? RowZFieldApart : RowZField));
        return line(f, f ? ZView.GetTotalValue(*f, vf, true) : QVariant());
    }
    if (id >= RowGField) {
        const TField* f = GFace.Fields.GetField(id - RowGField);
        return line(f, f ? GView.GetTotalValue(*f, vf) : QVariant());
    }
    return Tab;
}

QString TTotMatrix::BookedText(qint32 index, bool cell) const {
    // Past the end of the list the text has no tab, so TwoPartText returns the fallback instead of
    // an empty pair.
    if (cell)
        return index < Gebiete.size() ? Gebiete[index] + Tab : QString();
    if (std::size_t(index) >= Ausgaben.size())
        return {};
    const auto& [name, dates] = Ausgaben[std::size_t(index)];
    // The count is filled in before the name is appended, so a percent sign in a name is not taken
    // for a placeholder. Three dates give "[3]  " and then the name.
    return QStringLiteral("[%1]  ").arg(dates) + name + Tab;
}

// ---- report --------------------------------------------------------------------------------

TTotReport::TTotReport(TPlan& plan, TZFace& zFace, TGFace& gFace)
    : TCustomReport(std::make_unique<TTotMatrix>(plan, zFace, gFace)) {
    SetNew();
}

void TTotReport::SetNew() {
    Init(0, QStringLiteral("Zusammenfassung"));
    InitTwoPartParams(Params, 14);
}

// The column is ignored, so the line head, asked for with a null column, is as wide as the cells.
int TTotReport::GetWidth(const TMatrixCol*) { return HalfPageWidth(*this); }

QString TTotReport::GetText(const TPartInfo& info) {
    // Line heads show the captions stored by the last Build, while cells call Text anew. After a
    // change of bookings or settings the matrix must be rebuilt, or the two halves can disagree.
    return TwoPartReportText(
        info, TCustomReport::GetText(info), TTotMatrix::SecBooked,
        [this](const TMatrixRow& row, const TMatrixCol* col) { return Tot().Text(row, col, vfCooked2); });
}
