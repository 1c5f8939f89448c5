// reports/zielgruppen/unMAGReport.cpp
#include "zielgruppen/unMAGReport.h"

#include "booking/unZSetup.h"
#include "files/unBlockStream.h"
#include "zielgruppen/unMAGReportBlocks.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "survey/unMAView.h"
#include "tot/unTotReport.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <algorithm>

namespace {

// Lays out two sections of paired texts: the group's definition beside its survey figures, and the
// booked editions beside the areas of the restriction. Build fills the lists Definition, Ausgaben
// and Gebiete and creates as many rows as the longer side of a section needs. The rows hold little
// themselves: Text finds the section by the parent and the line by the row ID, with a null column
// standing for the line head. A label and its value are separated by the tab below, which stays in
// place when one of them is empty.
const QString Tab = QStringLiteral("\t");

bool ByName(const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; }

// A definition line at a depth: two blanks, three more for each level below the first.
QString Indented(qint32 depth, const QString& text) {
    // Depth 1 gives two blanks, depth 3 gives 2 + 3 * 2 = 8. The max keeps depth 0 from asking for
    // a negative count; it is indented like depth 1.
    return QStringLiteral("  ") + QString(3 * std::max(0, depth - 1), QLatin1Char(' ')) + text;
}

QString ItemName(const TMAData& data, const TMAItem* item, bool question) {
    return item ? data.GetName(question ? item->Rec.MName : item->Rec.WName) : QString();
}

} // namespace

// ---- matrix --------------------------------------------------------------------------------

TMAGMatrix::TMAGMatrix(TMAPlanFace& face)
    : MFace(face), Plan(face.Plan), ZView(face.Plan.ZView()), GView(face.Plan.GView()) {}

void TMAGMatrix::SetGroup(qint32 gid) {
    GID = gid;
    Group = Plan.MAView().GetGroup(gid);
    // GID moves to the fallback as well. The second call has gid equal to GIDGesamt, so the
    // recursion ends there even if that group is absent too, and Group stays null.
    if (!Group && gid != GIDGesamt)
        SetGroup(GIDGesamt);
}

void TMAGMatrix::SetNew() {
    TCustomMatrix::SetNew();
    SetGroup(GIDGesamt);
}

void TMAGMatrix::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkMAGMatrix::Section);
    s.WriteLon(bkMAGMatrix::GID, GID);
    s.WriteEnd(bkMAGMatrix::Section);
}

void TMAGMatrix::BlockLoad(TBlockStream& s, bool insert) {
    if (insert)
        return;
    // The group may not be there yet while the plan loads: it is looked up when built.
    if (s.ID() == bkMAGMatrix::GID)
        s.ReadLon(bkMAGMatrix::GID, GID);
    if (s.ID() != bkMAGMatrix::Section)
        return;
    while (s.ReadBlock(bkMAGMatrix::Section))
        if (s.ID() == bkMAGMatrix::GID)
            s.ReadLon(bkMAGMatrix::GID, GID);
}

void TMAGMatrix::Build() {
    Clear();
    // Resolves an ID that BlockLoad has merely stored and renews the pointer before the lists are
    // built from it.
    SetGroup(GID);
    NewCol(1, QString(), nullptr, false);
    auto add = [this](qint32 id, TMatrixRow* parent) {
        TMatrixRow* row = NewRow(id, QString(), parent);
        // The line head is fixed when the row is created, so the list it is taken from must be
        // filled before the row is added.
        row->Name = Text(*row, nullptr);
        return row;
    };
    // Tops a section up to count rows and numbers them from 0, so the ID is the index into the
    // lists. A second call adds what is still missing: with 8 editions and 3 area lines the
    // section keeps 8 rows.
    auto fill = [&](TMatrixRow* parent, std::size_t count) {
        while (parent->Children.size() < count)
            add(qint32(parent->Children.size()), parent);
    };
    TMatrixRow* group = add(SecGroup, nullptr);
    BuildDefinition();
    // The extra row leaves a blank line before the next section: 10 definition lines against 15
    // survey lines give 16 rows, and the last has no text on either side.
    fill(group, std::max(std::size_t(Definition.size()), std::size_t(MALines)) + 1);

    TMatrixRow* booked = add(SecBooked, nullptr);
    BuildAusgaben();
    fill(booked, Ausgaben.size());
    BuildGebiete();
    fill(booked, std::size_t(Gebiete.size()));
}

void TMAGMatrix::BuildAusgaben() { Ausgaben = BookedEditions(ZView); }

void TMAGMatrix::BuildDefinition() {
    Definition.clear();
    // A group without a definition tree gets no lines at all, not even the one about its
    // restriction.
    if (!Group || !Group->Node)
        return;
    const TMAData& data = Group->Data();
    TMANode& root = *Group->Node;
    const qint32 lines = root.LineCount();
    // A criterion of a single answer reads as one line, "(Characteristic: answer)", not three.
    const TMANode* single = nullptr;
    for (qint32 i = 0; i < lines; ++i) {
        TMANode* node = nullptr;
        qint32 pos = 0;
        // Skips the answer line and the closing line of a criterion whose opening line has already
        // said everything.
        if (!root.GetLine(i, node, pos) || !node || node == single)
            continue;
        const qint32 depth = node->GetIndent();
        if (node->IsOpenLine(pos)) {
            QString t;
            // The first node among its siblings has nothing to be joined to, so it carries no
            // "und" or "oder".
            if (!node->IsFirst())
                t = node->Op == boOr ? QStringLiteral("oder ") : QStringLiteral("und ");
            t += node->OpNot ? QStringLiteral("nicht (") : QStringLiteral("(");
            // A node without subnodes is a criterion; its characteristic is read from the first
            // answer. A node with subnodes opens with the bare bracket.
            if (node->Nodes.empty() && !node->MAItems.Empty())
                t += ItemName(data, node->MAItems.Item(0), true) + QLatin1Char(':');
            if (node->Nodes.empty() && node->MAItems.Count() == 1) {
                t += QLatin1Char(' ') + ItemName(data, node->MAItems.Item(0), false) + QLatin1Char(')');
                single = node;
            }
            Definition << Indented(depth, t);
        } else if (node->IsCloseLine(pos)) {
            Definition << Indented(depth, QStringLiteral(")"));
        } else if (const qint32 k = node->ItemAt(pos); k >= 0) {
            const QString name = ItemName(data, node->MAItems.Item(k), false);
            // Answers stand one level deeper than their bracket, and from the second on they begin
            // with "oder ".
            Definition << Indented(depth + 1, k == 0 ? name : QStringLiteral("oder ") + name);
        }
    }
    Definition << QString();
    switch (Group->Art) {
    case mgKeins: Definition << QStringLiteral("Keine Gebietsbeschränkung"); break;
    case mgWohnort1: Definition << QStringLiteral("Gebiet ist Wohnort"); break;
    case mgEinkaufsort: Definition << QStringLiteral("Zielgebiet ist Einkaufsort für "); break;
    case mgKaeuferWohnort: Definition << QStringLiteral("Zielgebiet ist Wohnort des Käufers für "); break;
    case mgWohnort2: Definition << QStringLiteral("Zielgebiet ist Wohnort"); break;
    }
    if (Group->Art == mgEinkaufsort || Group->Art == mgKaeuferWohnort) {
        const QStringList& pb = data.PBereiche();
        // Remembered to tell afterwards whether the loop has added a line.
        const qsizetype before = Definition.size();
        // Bit j of Bereiche selects entry j of the list: the value 5 (binary 101) names entries 0
        // and 2. Bits beyond the list or with an empty name yield no line, and if nothing is left
        // the line below takes their place.
        for (int j = 0; j <= MAPBereichMax; ++j)
            if (((Group->Bereiche >> j) & 1) && j < pb.size() && !pb.at(j).isEmpty())
                Definition << QStringLiteral("  ") + pb.at(j);
        if (Definition.size() == before)
            Definition << QStringLiteral("Poduktbereich FEHLT");
    }
}

void TMAGMatrix::BuildGebiete() {
    Gebiete.clear();
    if (!Group)
        return;
    switch (Group->Art) {
    case mgKeins: return;
    // Here the areas come from the plan's booking, not from the group; the kinds that fall to
    // default list the group's own areas.
    case mgWohnort1: Gebiete = FullyBookedAreas(GView, QStringLiteral(", ")); return;
    default: break;
    }
    QStringList kreise, gemeinden;
    // Areas of other kinds than these two are left out.
    for (const TGebiet& g : Group->Gebiete) {
        if (g.Art() == gaKreis)
            kreise << GStr(g.Name());
        else if (g.Art() == gaGem)
            gemeinden << GStr(g.Name());
    }
    // Sorted before the names are packed three to a line, since the order can no longer be changed
    // afterwards.
    std::sort(kreise.begin(), kreise.end(), ByName);
    std::sort(gemeinden.begin(), gemeinden.end(), ByName);
    if (!kreise.isEmpty())
        Gebiete << QStringLiteral("Kreise:") << ThreePerLine(kreise, QStringLiteral(", "));
    if (!gemeinden.isEmpty()) {
        // The blank line is needed just when both lists are shown.
        if (!kreise.isEmpty())
            Gebiete << QString();
        Gebiete << QStringLiteral("Gemeinden:") << ThreePerLine(gemeinden, QStringLiteral(", "));
    }
}

const TMAGroup* TMAGMatrix::Shown() const { return Plan.MAView().GetGroup(GID); }

QString TMAGMatrix::RestrictionTitle() const {
    const TMAGroup* g = Shown();
    if (!g)
        return {};
    switch (g->Art) {
    case mgKeins: return QStringLiteral("Keine Gebietsbeschränkung");
    case mgWohnort1: return QStringLiteral("Gebiet");
    default: return QStringLiteral("Zielgebiet");
    }
}

// The value format is ignored: the cells are finished texts.
QVariant TMAGMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat) { return Text(row, &col); }

QString TMAGMatrix::MAText(int i) const {
    struct Line {
        const char* Label;
        int Kind; // TMAPResult; -1 no value, -2 the cost kind
    };
    // The row ID is the index here, so this order is the order on the page. The table must have
    // exactly MALines entries: one too many does not compile, one too few leaves an entry with a
    // null label and kind 0.
    static const Line lines[MALines] = {
        {"  Fälle", mpFal},
        {"  Interviews", mpInt},
        {"  Kosten", mpPr},
        {"  Kostenart", -2},
        {"  Kontakte pro Nutzer", mpKonNut},
        {"", -1},
        {"Brutto", -1},
        {"  GRP [%]", mpBRWPro},
        {"  Kontakte [Tsd]", mpBRWTsd},
        {"  € pro 1000 Kontakte", mpPrBRW},
        {"", -1},
        {"Netto", -1},
        {"  Reichweite [%]", mpNRWPro},
        {"  Nutzer [Tsd]", mpNRWTsd},
        {"  € pro 1000 Nutzer", mpPrNRW},
    };
    // Also catches the blank row at the end of the section, whose ID is 15 when the survey lines
    // are the longer side.
    if (!Shown() || i < 0 || i >= MALines)
        return Tab;
    const Line& l = lines[i];
    QString value;
    // Headings and blank lines have the kind -1, match neither branch and keep an empty value.
    if (l.Kind == -2)
        value = KostenartName(ZView.Setup->GesBasis);
    else if (l.Kind >= 0)
        value = Plan.GetMAResult(GID, TMAPResult(l.Kind));
    // The labels are plain char strings with characters such as "ä" and "€", hence the decoding
    // from UTF-8.
    return QString::fromUtf8(l.Label) + Tab + value;
}

QString TMAGMatrix::Text(const TMatrixRow& row, const TMatrixCol* col) const {
    const bool cell = col != nullptr;
    // Rows without a parent are the two section heads; the rest are lines within a section.
    if (!row.Parent) {
        if (row.ID == SecGroup)
            return (cell ? QStringLiteral("MA-Werte") : (Shown() ? Shown()->Name : QString())) + Tab;
        return (cell ? RestrictionTitle() : QStringLiteral("Gebuchte Ausgaben")) + Tab;
    }
    const qint32 i = row.ID;
    // Line IDs start at 0 in both sections, so only the parent tells which list an ID belongs to.
    if (static_cast<const TMatrixRow*>(row.Parent)->ID == SecGroup) {
        if (cell)
            return MAText(i);
        // The two sides of a section differ in length; past its end, the shorter one gives just
        // the tab.
        return (i < Definition.size() ? Definition[i] : QString()) + Tab;
    }
    if (cell)
        return (i < Gebiete.size() ? Gebiete[i] : QString()) + Tab;
    if (std::size_t(i) >= Ausgaben.size())
        return Tab;
    const auto& [name, dates] = Ausgaben[std::size_t(i)];
    // An edition with three dates reads "[3]  " and its name. The name is appended after arg, so a
    // percent sign in it is not taken for a placeholder.
    return QStringLiteral("[%1]  ").arg(dates) + name + Tab;
}

// ---- report --------------------------------------------------------------------------------

TMAGReport::TMAGReport(TMAPlanFace& face) : TCustomReport(std::make_unique<TMAGMatrix>(face)) { SetNew(); }

void TMAGReport::SetNew() {
    Init(0, QStringLiteral("MA-Gruppe"));
    InitTwoPartParams(Params, 12);
}

int TMAGReport::GetWidth(const TMatrixCol*) { return HalfPageWidth(*this); }

QString TMAGReport::GetText(const TPartInfo& info) {
    // Text is handed over as a callback and runs after the build, which is why it checks its
    // indexes and the group is looked up again.
    return TwoPartReportText(info, TCustomReport::GetText(info), TMAGMatrix::SecBooked,
                             [this](const TMatrixRow& row, const TMatrixCol* col) { return MAG().Text(row, col); });
}
