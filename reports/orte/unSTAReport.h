// reports/orte/unSTAReport.h
#pragma once
#include "engine/unCustomReport.h"

#include <vector>

class TField;
class TGBasis;
class TOGFace;
class TOGRow;

// Column IDs of the flat report: the field ID plus the base of its side.
constexpr qint32 StaGemBase = 1000000;
constexpr qint32 StaOrtBase = 2000000;

// The locations report's matrix over the locations table: by location ("Standorte / Gemeinden",
// each location with its members) or by municipality ("Gemeinden / Standorte", each municipality
// of the members with the locations it belongs to), hierarchical or flat with a column of each
// side per table column, optionally the core municipalities only. Sorted by the table's sort
// keys.
//
// Row IDs are positions in the table's AllRows, except the municipality rows of the hierarchical
// report by municipality, which are positions in Gemeinden.
class TStaMatrix : public TCustomMatrix {
public:
    explicit TStaMatrix(TOGFace& face) : OGFace(face) {}

    TOGFace& OGFace;
    bool StandortGebiet = true;
    bool NurKern = false;
    bool Hier = true;
    std::vector<const TGBasis*> Gemeinden; // of the last build by municipality

    // Whether a member row passes the core filter.
    bool Passes(const TOGRow& member) const;
    // The table row of a row ID; null for none (and for a municipality row).
    const TOGRow* TableRow(const TMatrixRow& row) const;
    // The field ID of a column ID and whether it is a location-side column of the flat report.
    static qint32 FieldID(qint32 colID, bool* ortSide = nullptr);

    void SetNew() override;
    // Block 8410.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    // A key per sort item of the table: the row's raw value in the item's column, or its caption
    // where the report has no such column.
    TCompareValues GetSortValues(const TMatrixRow& row) override;

private:
    void BuildCols();
    void BuildByLocation();
    void BuildByMunicipality();
};

// "Standorte": portrait, the table's widths; bold line heads for locations or municipalities and
// for each location's core municipality.
class TStaReport : public TCustomReport {
public:
    explicit TStaReport(TOGFace& face);

    TStaMatrix& Sta() const { return static_cast<TStaMatrix&>(Matrix()); }

    void SetNew() override;
    // Line heads 130 points, columns the table's width of their field (1/18 inch) × 4.
    int GetWidth(const TMatrixCol* col) override;
    QString GetText(const TPartInfo& info) override;
    // Whether a row's line head is written in the cell font rather than the bold line-head font.
    bool PlainLineHead(const TMatrixRow& row) const;
};
