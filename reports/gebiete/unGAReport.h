// reports/gebiete/unGAReport.h
#pragma once
#include "engine/unCustomReport.h"

class TField;
class TGFace;

// Which areas the areas report lists.
enum TGAFilter : quint8 {
    fiBelegt, // the booked areas of the level the selection tab shows
    fiGrenze, // the areas whose value in a column reaches a limit, whatever their level
};

// The areas report's matrix: the area table of the selection tab as it stands, one line per
// top-level area that passes the filter, the table's shown columns, in the table's sort order.
// A row's ID is its position in the table's AllRows.
class TGAMatrix : public TCustomMatrix {
public:
    explicit TGAMatrix(TGFace& face) : GFace(face) {}

    TGFace& GFace;
    qint16 FieldID = 0; // the column of the limit
    double Grenze = 0;  // the limit
    TGAFilter Filter = fiBelegt;
    bool MultiCopy = false; // the copy splits cells of several values into lines

    // The column caption: the field's name; "Auflage von" and "E-Paper von" name the newspaper
    // the selection tab focuses.
    QString GetFieldName(const TField& f) const;
    // Whether a top-level row of the table passes the filter.
    bool Passes(qint32 rowIndex) const;

    void SetNew() override;
    // Block 8420; values no report can use (an unknown filter, a limit that is no number) keep
    // the defaults.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    // The table's own sort keys: the report follows the selection tab's sorting.
    TCompareValues GetSortValues(const TMatrixRow& row) override;
};

// "Gebietsauswahl": portrait, the table's column widths, "(Wochenende)" under the table head
// when the plan counts weekend circulation.
class TGAReport : public TCustomReport {
public:
    explicit TGAReport(TGFace& face);

    TGAMatrix& GA() const { return static_cast<TGAMatrix&>(Matrix()); }

    void SetNew() override;
    // The table's width (1/18 inch) × 4 points; line heads 120 points.
    int GetWidth(const TMatrixCol* col) override;
    QString GetText(const TPartInfo& info) override;
    bool ExpandCopy() const override { return GA().MultiCopy; }
};
