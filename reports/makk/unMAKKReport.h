// reports/makk/unMAKKReport.h
#pragma once
#include "engine/unCustomReport.h"
#include "maplan/unMAPReport.h"

// The bar of the reach column: sky blue.
constexpr TColor KKBarColor = 0xF0CAA6u;

// The contact classes report's matrix: a column group per plan shown (the current plan and every
// alternative with insertions, in the table's order, named as the main window names them), in
// each the contact-class columns chosen in the table; a row per contact class of the plan with
// the most classes. Not sorted. A plan with fewer classes has empty cells below its last one.
class TMAKKMatrix : public TCustomMatrix {
public:
    explicit TMAKKMatrix(TMAPlanFace& face) : MFace(face), Group(face) {}

    TMAPlanFace& MFace;
    TMAPlanGroup Group;

    // The plan of a class column and its column kind; false for a plan column or an ID that is
    // no class column.
    static bool ClassCol(const TMatrixCol& col, qint32& pid, qint32& kind);

    void SetNew() override;
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
};

// The bar of a reach of v per cent in a cell: from the left edge over v per cent of nine tenths
// of the width, a tenth of the height free above and below. Device pixels.
TRepRect KKBarRect(const TRepRect& cell, double v);

// "MA-Kontaktklassen": landscape, line heads 170 and columns 35 points, the reach as a bar.
class TMAKKReport : public TCustomReport {
public:
    explicit TMAKKReport(TMAPlanFace& face);

    TMAKKMatrix& MAKK() const { return static_cast<TMAKKMatrix&>(Matrix()); }

    void SetNew() override;
    int GetWidth(const TMatrixCol* col) override;
    QString GetText(const TPartInfo& info) override;
    // The reach cells: their bar and no text; nothing where the plan has no such class.
    void CustomDrawPart(TReportCanvas& canvas, const TRepRect& bounds, const TPartInfo& info, bool& done) override;
    // The reach bars are drawn, not written: they ask for no room of a text.
    bool WrittenCol(const TMatrixCol& col) const override;
    // With the group as the title line.
    void ToClipboard() override;
};
