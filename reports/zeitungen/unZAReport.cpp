// reports/zeitungen/unZAReport.cpp
#include "zeitungen/unZAReport.h"

#include "booking/unZSetup.h"
#include "files/unBlockStream.h"
#include "zeitungen/unZFace.h"
#include "views/unZView.h"
#include "zeitungen/unZAReportBlocks.h"

#include <algorithm>

namespace {

// Turns the newspaper table into the rows and columns of the report and answers for their texts,
// sort keys and widths. Build notes the first table row of each newspaper, picks the top-level
// rows that pass the group, lets AddRow descend from them to the chosen level, sorts, and then
// creates the columns. A row's ID is the link back to its newspaper: GetValue and GetSortValues go
// through BasisOf, so Basen must be cleared and filled together with the rows. The settings travel
// in a block of their own.
const TZBasis* BasisOfRow(const TFieldRow& r) { return static_cast<const TZRow&>(r).Basis; }

// Covers 2100 to 2109. Build hands out 2100 for level 1 up to 2108 for level 9.
bool IsLevelCol(qint32 id) { return id >= ZALevelColID && id < ZALevelColID + ZAMaxLevel + 1; }

} // namespace

// ---- matrix --------------------------------------------------------------------------------

QString TZAMatrix::GetFieldName(const TField& f) const {
    const QString& focused = ZFace.ZView.GFocusedName;
    if (f.ID == zvFocusAuflage && !focused.isEmpty())
        return QStringLiteral("Auflage in ") + focused;
    if (f.ID == zvFocusEPaper && !focused.isEmpty())
        return QStringLiteral("E-Paper in ") + focused;
    return f.Name;
}

// Build asks this for top-level rows; the parts below a listed newspaper come along whatever their
// own booking state is.
bool TZAMatrix::Passes(const TZBasis& b) const {
    const TZBelegung s = b.GetBelegung();
    switch (Group) {
    case zaGebuchte: return s == zbTGebucht || s == zbVGebucht;
    case zaBelegte: return s == zbVoll || s == zbTGebucht || s == zbVGebucht;
    default: return true;
    }
}

TZBasis* TZAMatrix::BasisOf(const TMatrixRow& row) const {
    return row.ID >= 0 && std::size_t(row.ID) < Basen.size() ? Basen[std::size_t(row.ID)] : nullptr;
}

void TZAMatrix::SetNew() {
    TCustomMatrix::SetNew();
    Level = 0;
    Group = zaAlle;
    Treeview = true;
    MultiCopy = false;
}

void TZAMatrix::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkZAMatrix::Section);
    s.WriteLon(bkZAMatrix::Level, Level);
    s.WriteLon(bkZAMatrix::Group, Group);
    s.WriteBoo(bkZAMatrix::Treeview, Treeview);
    s.WriteBoo(bkZAMatrix::MultiCopy, MultiCopy);
    s.WriteEnd(bkZAMatrix::Section);
}

void TZAMatrix::BlockLoad(TBlockStream& s, bool insert) {
    // With insert set, the current settings stay as they are.
    if (s.ID() != bkZAMatrix::Section || insert)
        return;
    // Files written before the flat view existed have no switch: they show the tree.
    Treeview = true;
    while (s.ReadBlock(bkZAMatrix::Section)) {
        switch (s.ID()) {
        case bkZAMatrix::Level: s.ReadLon(bkZAMatrix::Level, Level); break;
        case bkZAMatrix::Group: s.ReadLon(bkZAMatrix::Group, Group); break;
        case bkZAMatrix::Treeview: s.ReadBoo(bkZAMatrix::Treeview, Treeview); break;
        case bkZAMatrix::MultiCopy: s.ReadBoo(bkZAMatrix::MultiCopy, MultiCopy); break;
        default: break;
        }
    }
    // The level columns have ten IDs and the box ten levels: a damaged file stays within them.
    Level = std::clamp(Level, qint32(0), ZAMaxLevel);
    Group = std::clamp(Group, qint32(zaAlle), qint32(zaBelegte));
}

void TZAMatrix::AddRow(const TFieldRow& source, int depth, TMatrixRow* parent, TMatrixRow* top) {
    // This ends the recursion: with Level 0 the top rows are added and their children turned away
    // here.
    if (depth > Level)
        return;
    TZBasis* b = static_cast<const TZRow&>(source).Basis;
    MaxLevel = std::max(MaxLevel, depth);
    // Taken before the push_back, so the ID is the index the newspaper is about to get.
    const qint32 id = qint32(Basen.size());
    Basen.push_back(b);
    FListed.insert(b);
    const QString name = b->Name();
    // The tree is drawn with blanks in the name, three for each level: a part at depth 2 starts
    // after six.
    TMatrixRow* row = NewRow(id, Treeview ? QString(3 * depth, QLatin1Char(' ')) + name : name, parent);
    if (!top)
        top = row;
    else if (!Treeview)
        // Flat, the line head names the top-level newspaper; the levels have their columns.
        row->Name = top->Name;
    if (b->ChildrenVisible())
        for (const auto& child : source.Children())
            AddRow(*child, depth + 1, row, top);
}

void TZAMatrix::Build() {
    Clear();
    Basen.clear();
    FListed.clear();
    FTableRows.clear();
    MaxLevel = 0;
    // The first table row of each newspaper (a row before its children), for the sort keys.
    for (TFieldRow* r : ZFace.AllRows())
        FTableRows.emplace(BasisOfRow(*r), r);

    const auto& source = Group == zaGebuchte ? ZFace.GetBuchungsRows() : ZFace.Rows();
    for (const auto& r : source) {
        const TZBasis* b = BasisOfRow(*r);
        // FListed also holds the parts AddRow has added, so a newspaper already shown below
        // another does not start a top-level row again. AddRow itself makes no such check.
        if (b && Passes(*b) && !FListed.contains(b))
            AddRow(*r, 0, nullptr, nullptr);
    }
    // The sort keys come from FTableRows through GetSortValues, so that map has to be filled
    // before this call.
    SortRows();

    // The columns go down to the deepest level met, not to the level chosen: with Level 9 and rows
    // no deeper than 2 there are just "Ebene 1" and "Ebene 2". MaxLevel is known once the rows are
    // added, hence rows before columns.
    if (!Treeview)
        for (qint32 level = 1; level <= MaxLevel; ++level)
            NewCol(ZALevelColID - 1 + level, QStringLiteral("Ebene %1").arg(level), nullptr, true);
    const TFieldCols& cols = ZFace.Fields;
    for (qint32 i = 0; i < cols.Count(); ++i) {
        const TField* f = cols.Get(i);
        if (f && cols.Active(f->ID))
            NewCol(f->ID, GetFieldName(*f), nullptr, f->Kind != fkNum);
    }
}

QVariant TZAMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    if (IsLevelCol(col.ID)) {
        // The ancestor at the column's depth, the row itself included.
        const TMatrixItem* at = &row;
        std::vector<const TMatrixItem*> chain;
        for (; at; at = at->Parent)
            chain.push_back(at);
        // The chain runs from the row up to its top-level newspaper, so depths count from its end.
        // Column 2101 is depth 2; for a row at depth 3 the chain has four entries and index 4 - 1
        // - 2 = 1 is the parent. A row at depth 1 has two entries, does not reach depth 2 and
        // shows "-".
        const std::size_t depth = std::size_t(col.ID - ZALevelColID + 1);
        if (depth >= chain.size())
            return QStringLiteral("-");
        const auto* ancestor = static_cast<const TMatrixRow*>(chain[chain.size() - 1 - depth]);
        const TZBasis* b = BasisOf(*ancestor);
        return b ? b->Name() : QString();
    }
    const TZBasis* b = BasisOf(row);
    const TField* f = ZFace.Fields.GetField(col.ID);
    return b && f ? b->GetValue(*f, vf) : QVariant(QString());
}

TCompareValues TZAMatrix::GetSortValues(const TMatrixRow& row) {
    const auto it = FTableRows.find(BasisOf(row));
    // A newspaper without a table row gets empty keys.
    return it == FTableRows.end() ? TCompareValues{} : ZFace.GetSortValue(it->second);
}

// ---- report --------------------------------------------------------------------------------

TZAReport::TZAReport(TZFace& face) : TCustomReport(std::make_unique<TZAMatrix>(face)) { SetNew(); }

void TZAReport::SetNew() { Init(1, QStringLiteral("Zeitungsauswahl")); }

int TZAReport::GetWidth(const TMatrixCol* col) {
    if (!col)
        return 120;
    if (IsLevelCol(col->ID))
        return 80;
    // An inch has 72 points, so a table width of 18 becomes 72 points.
    return ZA().ZFace.Fields.GetWidth(col->ID) * 4;
}

QString TZAReport::GetText(const TPartInfo& info) {
    return info.Part == rpTableHead ? TableHeadText(CurrentWE()) : TCustomReport::GetText(info);
}
