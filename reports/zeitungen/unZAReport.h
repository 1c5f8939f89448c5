// reports/zeitungen/unZAReport.h
#pragma once
#include "engine/unCustomReport.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class TField;
class TFieldRow;
class TZBasis;
class TZFace;

// Which newspapers the report lists.
enum TZAGroup : qint32 {
    zaAlle = 0,     // every newspaper of the table
    zaGebuchte = 1, // booked ones, with all their parts
    zaBelegte = 2,  // booked ones and those fully covered by the booked areas
};
constexpr qint32 ZAMaxLevel = 9;
// The level columns of the flat view: level n has the ID 2099 + n.
constexpr qint32 ZALevelColID = 2100;

// The newspapers report's matrix: the newspaper table of the selection tab down to a chosen depth,
// as an indented tree or flat with a column per level, in the table's sort order. A row's ID is
// its position in Basen.
class TZAMatrix : public TCustomMatrix {
public:
    explicit TZAMatrix(TZFace& face) : ZFace(face) {}

    TZFace& ZFace;
    qint32 Level = 0;    // the deepest level shown; 0 lists the top-level newspapers only
    qint32 MaxLevel = 0; // the deepest level the last build met
    qint32 Group = zaAlle;
    bool Treeview = true;
    bool MultiCopy = false;
    std::vector<TZBasis*> Basen; // the newspaper of each row, by row ID

    // The column caption: the field's name; "Auflage in" and "E-Paper in" name the area the
    // selection tab focuses.
    QString GetFieldName(const TField& f) const;
    // Whether a top-level newspaper is listed under the group.
    bool Passes(const TZBasis& b) const;
    // The newspaper of a row; null for an ID out of range.
    TZBasis* BasisOf(const TMatrixRow& row) const;

    void SetNew() override;
    // Block 8430; a level or group out of range is held to the nearest one offered.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    // The sort keys of the newspaper's first row in the table.
    TCompareValues GetSortValues(const TMatrixRow& row) override;

private:
    void AddRow(const TFieldRow& source, int depth, TMatrixRow* parent, TMatrixRow* top);

    // Of the last build: the first table row of each newspaper, for its sort keys.
    std::unordered_map<const TZBasis*, TFieldRow*> FTableRows;
    std::unordered_set<const TZBasis*> FListed;
};

// "Zeitungsauswahl": landscape, the table's column widths, "(Wochenende)" under the table head
// when the plan counts weekend circulation.
class TZAReport : public TCustomReport {
public:
    explicit TZAReport(TZFace& face);

    TZAMatrix& ZA() const { return static_cast<TZAMatrix&>(Matrix()); }

    void SetNew() override;
    // The table's width (1/18 inch) × 4 points; level columns 80, line heads 120 points.
    int GetWidth(const TMatrixCol* col) override;
    QString GetText(const TPartInfo& info) override;
    bool ExpandCopy() const override { return ZA().MultiCopy; }
};
