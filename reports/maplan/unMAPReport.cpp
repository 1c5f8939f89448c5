// reports/maplan/unMAPReport.cpp
#include "maplan/unMAPReport.h"

#include "files/unBlockStream.h"
#include "maplan/unMAPReportBlocks.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"

// ---- the group -----------------------------------------------------------------------------

TMAPlanGroup::TMAPlanGroup(TMAPlanFace& face)
    : Plan(face.Plan), Apply([&face](qint32 gid) {
          // An unchanged group keeps the table's cached results; only a real change pays for
          // computing them again. The table is held by reference and must outlive this object.
          if (face.GID == gid)
              return;
          face.GID = gid;
          face.ClearCache();
      }) {}

qint32 TMAPlanGroup::ValidGID() {
    // Replaces GID itself, not just the answer: once a group has vanished, the report stays on the
    // whole population and also stores that.
    if (!Plan.MAView().GetGroup(GID))
        GID = GIDGesamt;
    return GID;
}

void TMAPlanGroup::SetFaceGroup() { Apply(ValidGID()); }

void TMAPlanGroup::BlockStore(TBlockStream& s, quint16 section, quint16 id) const {
    s.WriteBegin(section);
    s.WriteLon(id, GID);
    s.WriteEnd(section);
}

void TMAPlanGroup::BlockLoad(TBlockStream& s, quint16 section, quint16 id, bool insert) {
    // A foreign section is left unread, and an insertion keeps the group already set.
    if (s.ID() != section || insert)
        return;
    // Blocks with other IDs inside the section are passed over. GID is taken unchecked; ValidGID
    // tests it when it is next needed.
    while (s.ReadBlock(section))
        if (s.ID() == id)
            s.ReadLon(id, GID);
}

// ---- matrix --------------------------------------------------------------------------------

void TMAPMatrix::SetNew() {
    TCustomMatrix::SetNew();
    Group.GID = GIDGesamt;
}

void TMAPMatrix::BlockStore(TBlockStream& s) const { Group.BlockStore(s, bkMAPMatrix::Section, bkMAPMatrix::GID); }

void TMAPMatrix::BlockLoad(TBlockStream& s, bool insert) {
    Group.BlockLoad(s, bkMAPMatrix::Section, bkMAPMatrix::GID, insert);
}

bool TMAPMatrix::PlanShown(qint32 fid) const {
    // The current plan is shown even when empty, and the test for it comes first, so IsEmpty is
    // asked only about the other plans.
    return fid == MAPlanFID0 || !MFace.Plan.MAView().Plaene->IsEmpty(fid - MAPlanFID0);
}

qint32 TMAPMatrix::GetLastPlan() const {
    const TFieldCols& cols = MFace.Fields;
    qint32 last = 0;
    for (qint32 i = 0; i < cols.Count(); ++i)
        if (const TField* f = cols.Get(i); f && IsMAPlanFID(f->ID) && PlanShown(f->ID))
            last = i + 1;
    return last;
}

void TMAPMatrix::Build() {
    Clear();
    // Sets the group before the rows are read and sorted, since the sort keys come from the table.
    Group.SetFaceGroup();
    const TFieldCols& cols = MFace.Fields;
    const qint32 last = GetLastPlan();
    for (qint32 i = 0; i < cols.Count(); ++i) {
        const TField* f = cols.Get(i);
        // Only plans behind the last shown one are dropped. With plans at indexes 3 to 6 and
        // insertions only in the one at 5, last is 6: the empty plan at 4 stays and the one at 6
        // goes.
        if (!f || f->ID == 1 || !cols.GetVisible(f->ID) || (IsMAPlanFID(f->ID) && i >= last))
            continue;
        NewCol(f->ID, f->Name, nullptr, f->Kind != fkNum);
    }
    for (const auto& r : MFace.Rows()) {
        const auto& row = static_cast<const TMAPlanRow&>(*r);
        // The index becomes the row ID, by which GetValue and GetSortValues find the row in
        // AllRows().
        TMatrixRow* parent = NewRow(row.Index(), row.GetName(), nullptr);
        for (const auto& c : row.Children())
            NewRow(c->Index(), QStringLiteral("    ") + static_cast<const TMAPlanRow&>(*c).GetName(), parent);
    }
    // Has to come before the totals are added: they have no sort keys and must stay at the end in
    // their fixed order.
    SortRows();
    TMatrixRow* totals = NewRow(RowTotals, QStringLiteral("Gesamtwerte"), nullptr);
    // Result 0 gets the ID 2147483645 and result 11 the ID 2147483634, which is RowTotalsMin; a
    // further result line would fall below that limit and no longer count as a totals row.
    for (int ri = 0; ri < MAPlanResultCount; ++ri)
        NewRow(RowResult0 - ri, QStringLiteral("   ") + TMAPlanFace::GetResultName(ri), totals);
}

QVariant TMAPMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    // Totals are handled first, because their IDs are no positions in AllRows().
    if (row.ID >= RowTotalsMin) {
        if (row.ID == RowTotals || !IsMAPlanFID(col.ID))
            return QString();
        // Turns the row ID back into the result number: 2147483643 gives 2. The text comes ready
        // from the table, so vf has no effect on these lines.
        return MFace.GetResultStr(col.ID - MAPlanFID0, RowResult0 - row.ID);
    }
    const auto& rows = MFace.AllRows();
    TField* f = MFace.Fields.GetField(col.ID);
    // Guards the access below against rows outside the table and columns whose field is gone.
    if (row.ID < 0 || std::size_t(row.ID) >= rows.size() || !f)
        return QString();
    return rows[std::size_t(row.ID)]->GetValue(f, vf);
}

TCompareValues TMAPMatrix::GetSortValues(const TMatrixRow& row) {
    const auto& rows = MFace.AllRows();
    // Totals rows and other IDs outside the table get empty keys.
    return row.ID >= 0 && std::size_t(row.ID) < rows.size() ? MFace.GetSortValue(rows[std::size_t(row.ID)])
                                                            : TCompareValues{};
}

// ---- report --------------------------------------------------------------------------------

TMAPReport::TMAPReport(TMAPlanFace& face) : TCustomReport(std::make_unique<TMAPMatrix>(face)) { SetNew(); }

void TMAPReport::SetNew() { Init(1, QStringLiteral("MA-Pläne")); }

// No column means the line head; a table width of 12 gives 48 points.
int TMAPReport::GetWidth(const TMatrixCol* col) { return col ? MAP().MFace.Fields.GetWidth(col->ID) * 4 : 200; }

QString TMAPReport::GetText(const TPartInfo& info) {
    const auto code = [](TReportSection rs) { return TRepParam::RSToFont(rs); };
    if (info.Part == rpTableHead)
        return QStringLiteral("#JC") + code(rpTableHead) + Params.TableHead + QStringLiteral("\r\n") + code(rpColHead) +
               MAP().MFace.GetBasisStr(MAP().Group.ValidGID(), vfRaw);
    // Only the title of the totals gets the column-head font; the result lines under it keep the
    // usual text of the base class.
    if (info.Part == rpLineHead)
        if (const auto* row = dynamic_cast<const TMatrixRow*>(info.Row); row && row->ID == TMAPMatrix::RowTotals)
            return code(rpColHead) + row->Name;
    return TCustomReport::GetText(info);
}

void TMAPReport::ToClipboard() {
    // Rebuilds after a pending change, so that the rows copied match the group named in the title
    // line.
    if (GetChange() == chMatrix)
        Build();
    Matrix().ToClipboard(QStringLiteral("MA-Gruppe: ") + MAP().MFace.GetBasisStr(MAP().Group.ValidGID(), vfRaw));
}
