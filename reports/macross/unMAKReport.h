// reports/macross/unMAKReport.h
#pragma once
#include "engine/unCustomReport.h"
#include "maplan/unMAPReport.h"

#include <limits>

class TMACrossFace;

// The cross table report's matrix: the cross table's visible result columns under their sub-band
// (the column item) and band (its characteristic), the band level left out when no band has a
// text; the table's rows with their children in the table's order. The report's group is set into
// the shared cross table at every build, its cache emptied.
class TMAKMatrix : public TCustomMatrix {
public:
    explicit TMAKMatrix(TMACrossFace& face);

    TMACrossFace& CFace;
    TMAPlanGroup Group;

    // Band and sub-band column IDs: below every field ID, which grows with the table's columns.
    static constexpr qint32 BandID0 = std::numeric_limits<qint32>::min();
    static constexpr qint32 SubbandID0 = BandID0 / 2;
    static bool IsGroupCol(qint32 id) { return id < 0; }

    void SetNew() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Build() override;
    // Empty for band and sub-band columns and for a characteristic's line above its items.
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    TCompareValues GetSortValues(const TMatrixRow& row) override;
};

// "MA-Kreuztabelle": landscape, line heads 120 points, columns the table's width × 4, the group
// under the table head, two column-head lines.
class TMAKReport : public TCustomReport {
public:
    explicit TMAKReport(TMACrossFace& face);

    TMAKMatrix& MAK() const { return static_cast<TMAKMatrix&>(Matrix()); }

    void SetNew() override;
    int GetWidth(const TMatrixCol* col) override;
    QString GetText(const TPartInfo& info) override;
    int GetPartLines(TReportPart part) override;
    // With the group's name as the title line.
    void ToClipboard() override;

private:
    QString GroupName();
};
