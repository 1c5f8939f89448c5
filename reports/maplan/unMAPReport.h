// reports/maplan/unMAPReport.h
#pragma once
#include "engine/unCustomReport.h"

#include <functional>

class TMAPlanFace;
class TPlan;

// The target group of a report on a table of the plan's MA view (the MA plans table, the cross
// table). A group that no longer exists counts as the whole population, at every build and in the
// report's box alike; the table then shows the report's group too.
class TMAPlanGroup {
public:
    // On the MA plans table: its cached results are forgotten when the group changes it.
    explicit TMAPlanGroup(TMAPlanFace& face);
    // On another table, which Apply hands the group at every build.
    TMAPlanGroup(TPlan& plan, std::function<void(qint32 gid)> apply) : Plan(plan), Apply(std::move(apply)) {}

    TPlan& Plan;
    qint32 GID = 0;

    // GID made an existing group (else the whole population); answers it.
    qint32 ValidGID();
    // The table's group := ValidGID.
    void SetFaceGroup();
    // Section with one int32 block; the group is checked when the report is built.
    void BlockLoad(TBlockStream& s, quint16 section, quint16 id, bool insert);
    void BlockStore(TBlockStream& s, quint16 section, quint16 id) const;

private:
    std::function<void(qint32)> Apply;
};

// The MA plans report's matrix: the table's visible columns (without the name column) up to the
// last plan that holds insertions, its rows with their children in the table's order, then the
// title "Gesamtwerte" and the twelve result lines, which have values in the plan columns only.
class TMAPMatrix : public TCustomMatrix {
public:
    explicit TMAPMatrix(TMAPlanFace& face) : MFace(face), Group(face) {}

    TMAPlanFace& MFace;
    TMAPlanGroup Group;

    // Row IDs of the totals: the title, result line RI at RowResult0 - RI; every ID from
    // RowTotalsMin on is a totals row.
    static constexpr qint32 RowTotals = 2147483646;
    static constexpr qint32 RowResult0 = 2147483645;
    static constexpr qint32 RowTotalsMin = 2147483634;

    // The number of leading table columns that hold every plan the report shows: up to the last
    // column of the current plan or of a plan with insertions. Empty plans after it are left out;
    // columns of other kinds are shown wherever they stand.
    qint32 GetLastPlan() const;

    void SetNew() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    // The table's sort keys of the row.
    TCompareValues GetSortValues(const TMatrixRow& row) override;

private:
    bool PlanShown(qint32 fid) const;
};

// "MA-Pläne": landscape, the table's widths, the group under the table head.
class TMAPReport : public TCustomReport {
public:
    explicit TMAPReport(TMAPlanFace& face);

    TMAPMatrix& MAP() const { return static_cast<TMAPMatrix&>(Matrix()); }

    void SetNew() override;
    // Line heads 200 points, columns the table's width (1/18 inch) × 4.
    int GetWidth(const TMatrixCol* col) override;
    QString GetText(const TPartInfo& info) override;
    // With the title line "MA-Gruppe: " and the group.
    void ToClipboard() override;
};
