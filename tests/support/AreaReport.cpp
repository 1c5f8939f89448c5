// tests/support/AreaReport.cpp
#include "AreaReport.h"

#include "fields/unGViewFIDs.h"

// RowList and the matrix rows are rebuilt together, because GetValue and GetSortValues use a row's
// ID as an index into the list. The ID is the list's size before the push, so each row is made
// first and then appended.
void TAreaMatrix::Build() {
    Clear();
    RowList.clear();
    const TFieldCols& cols = Face.Fields;
    std::vector<TMatrixCol*> groups(Groups.size(), nullptr);
    for (qint32 i = 0; i < cols.Count(); ++i) {
        const TField* f = cols.Get(i);
        if (!cols.Col(i).Visible || !f || f->ID == gvName || f->ID == gvBelegung)
            continue;
        TMatrixCol* parent = nullptr;
        // The loop doesn't stop at a match: a field listed in two groups goes under the later one.
        for (std::size_t g = 0; g < Groups.size(); ++g)
            if (std::find(Groups[g].Fields.begin(), Groups[g].Fields.end(), f->ID) != Groups[g].Fields.end()) {
                // A group's head is made at its first shown field, so a group with none gets no
                // head.
                if (!groups[g])
                    groups[g] = NewCol(Groups[g].ID, Groups[g].Name, nullptr, false);
                parent = groups[g];
            }
        NewCol(f->ID, f->Name, parent, f->Kind == fkStr);
    }
    for (const auto& r : Face.Rows()) {
        NewRow(qint32(RowList.size()), r->GetValue(gvName, vfCooked2).toString(), nullptr);
        RowList.push_back(r.get());
    }
    SortRows();
}

QVariant TAreaMatrix::GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) {
    return RowList[std::size_t(row.ID)]->GetValue(col.ID, vf);
}

TCompareValues TAreaMatrix::GetSortValues(const TMatrixRow& row) {
    return Face.GetSortValue(RowList[std::size_t(row.ID)]);
}

int TAreaReport::GetWidth(const TMatrixCol* col) { return col ? Area().Face.Fields.GetWidth(col->ID) * 4 : 120; }
