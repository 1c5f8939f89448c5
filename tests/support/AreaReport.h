// tests/support/AreaReport.h
#pragma once
#include "gebiete/unGFace.h"
#include "engine/unCustomReport.h"

#include <vector>

// A report kind over the area table, for the benchmarks and the pictures of the report engine:
// the face's shown columns (the area names as line heads), some of them under group heads, one
// row per top-level row of the face in the face's sort order.
class TAreaMatrix : public TCustomMatrix {
public:
    explicit TAreaMatrix(TGFace& face) : Face(face) {}

    struct TGroup {
        qint32 ID;
        QString Name;
        std::vector<qint32> Fields;
    };

    TGFace& Face;
    std::vector<TGroup> Groups;
    std::vector<TFieldRow*> RowList; // a row's ID is its position here

    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    TCompareValues GetSortValues(const TMatrixRow& row) override;
};

class TAreaReport : public TCustomReport {
public:
    explicit TAreaReport(TGFace& face) : TCustomReport(std::make_unique<TAreaMatrix>(face)) { SetNew(); }

    TAreaMatrix& Area() { return static_cast<TAreaMatrix&>(Matrix()); }
    void SetNew() override { Init(0, QStringLiteral("Gebietsauswahl")); }
    // The table's width (1/18 inch) times 4 points; the line heads 120 points.
    int GetWidth(const TMatrixCol* col) override;
};
