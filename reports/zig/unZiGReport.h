// reports/zig/unZiGReport.h
#pragma once
#include "engine/unCustomReport.h"
#include "refdata/unGData.h"

#include <memory>
#include <vector>

class TFace;
class TField;
class TFieldCols;
class TGBasis;
class TGFace;
class TPlan;
class TZBasis;
class TZFace;

// The area kind of the report.
enum TZiGGebietsArt : quint8 {
    zigLand,
    zigBezirk,
    zigKreis,
    zigGem,
    zigNGebiet,
    zigNRaum,
    zigBIK,
    zigBIKStruktur,
    zigOrt,    // the planner's locations
    zigOrtGem, // the locations, each split into its member municipalities
};
constexpr int ZiGGebietsArtCount = 10;

// The share a pair must reach: "Markt-Ant. [%]", "Haush.-Abd. [%]" or "L-Wert [%]" of the area
// table.
enum TZiGAnteilArt : quint8 { zigMarktAnt, zigHHAnt, zigLWertIndex };
constexpr int ZiGAnteilArtCount = 3;

// Which area a column's value refers to: the whole plan area, the row's area, or the member
// municipality of a location.
enum TCGTyp : quint8 { cgGes, cgGeb, cgGem };
// Which newspapers: all booked ones together, or the row's newspaper.
enum TCZTyp : quint8 { czGes, czZtg };

// The catalogues a column's field comes from: the newspaper, area and cost plan tables.
enum TZiGCatalogue : quint8 { ccZFace = 1, ccGView = 2, ccKFace = 3 };

// "Bundesland", "Bundesländer" ... of an area kind.
QString ZiGSingular(TZiGGebietsArt art);
QString ZiGPlural(TZiGGebietsArt art);
// The area data's kind of a report area kind; gaUndef for the locations.
TGebietsArt ZiGAreaKind(TZiGGebietsArt art);
// Whether the report offers the kind (the BIK kinds are not offered).
bool ZiGOffered(TZiGGebietsArt art);

// A column's ID: catalogue × 10,000,000 + field ID × 100 + area type × 10 + newspaper type, so
// that one field makes up to six columns.
qint32 ZiGColID(int catalogue, qint32 fieldID, TCGTyp g, TCZTyp z);
struct TZiGColKey {
    int Catalogue = 0;
    qint32 FieldID = 0;
    int GTyp = 0;
    int ZTyp = 0;
};
TZiGColKey ZiGColKey(qint32 id);

// A row: an area, a newspaper, both (a pair) or neither (the total "Gesamt").
class TZIGMatrixRow : public TMatrixRow {
public:
    TGBasis* GBasis = nullptr;
    TZBasis* ZBasis = nullptr;
};

class TZIGMatrixCol : public TMatrixCol {
public:
    TField* Field = nullptr;
    TCGTyp GTyp = cgGeb;
    TCZTyp ZTyp = czZtg;
    int Catalogue() const { return ZiGColKey(ID).Catalogue; }
};

// The newspapers-in-areas report's matrix: the booked newspapers crossed with the areas of one
// kind, each pair that reaches the minimum share, with columns of the area, newspaper and cost
// plan tables. Hierarchical (areas with their newspapers beneath, or newspapers with their areas,
// under a total) or flat (a line per pair, the columns split into a plan-wide and a
// newspaper-wide variant).
//
// ColIDS is the planner's choice of columns, kept in the plan: IDs without a column in the
// current mode (or of a table that has no tab yet) are skipped and kept, so that switching back
// shows them again. The columns of the last build are in Cols (shown) and HidCols (the rest).
class TZIGMatrix : public TCustomMatrix {
public:
    // kFace may be null while the cost plan table has no tab.
    TZIGMatrix(TPlan& plan, TGFace& gFace, TZFace& zFace, TFace* kFace);

    TPlan& Plan;
    TGFace& GFace;
    TZFace& ZFace;
    TFace* KFace;

    bool GebieteZeitungen = true; // areas outer ("Gebiete / Zeitungen")
    TZiGGebietsArt GebietsArt = zigKreis;
    bool Hier = true;
    double Anteil = 1.0; // minimum share in per cent; 0 switches the filter off
    TZiGAnteilArt Anteilsart = zigMarktAnt;
    bool MultiCopy = false;
    std::vector<qint32> ColIDS;

    // Of the last build.
    std::vector<TGBasis*> Gebiete;
    std::vector<TZBasis*> Ausgaben;
    std::vector<std::unique_ptr<TZIGMatrixCol>> HidCols;

    void SetNew() override;
    // Block 8400. A kind that is not offered becomes "Kreise"; values no report can use (an
    // unknown kind or share, a share that is no number or below 0) keep the defaults.
    void BlockLoad(TBlockStream& s, bool insert) override;
    void BlockStore(TBlockStream& s) const override;
    void Build() override;
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override;
    TCompareValues GetSortValues(const TMatrixRow& row) override;

    // Every column possible in the current mode into HidCols.
    void BuildAllCols();
    // The columns of ColIDS from HidCols into the shown columns, in ColIDS's order.
    void BuildCols();
    TZIGMatrixCol* GetHidCol(qint32 id) const;
    // The shown columns become these, in this order (columns of HidCols or shown now); the others
    // go to HidCols; then SaveColIDS. What the columns dialog does on OK.
    void SetShownCols(const std::vector<TZIGMatrixCol*>& shown);
    // ColIDS anew from the shown columns; IDs of other modes keep their place among their
    // neighbours, IDs now hidden go.
    void SaveColIDS();
    // Hierarchical with a booked newspaper not wholly within the market.
    bool HasPartial() const;
    // Whether the pair (either may be null) reaches the minimum share.
    bool PassesShare(const TZBasis* zb, const TGBasis* gb) const;
    // The table of a catalogue; null for an unknown one or a table without tab.
    TFieldCols* CatalogueCols(int catalogue) const;
    // The row's caption without indentation.
    QString Caption(const TZIGMatrixRow& row) const;

private:
    TZIGMatrixRow* AddRow(TGBasis* gb, TZBasis* zb, TMatrixItem* parent);
    void AddHidCol(int catalogue, TField& f, TCGTyp g, TCZTyp z, const QString& caption);
    void Progress(std::size_t i, std::size_t n, int& last) const;
};

// "Zeitungen in Gebieten": landscape, line heads in 9 point bold, the table head naming the
// orientation and (hierarchical) the area kind, "*" for newspapers not wholly within the market
// with the footnote, and the market in the report foot.
class TZIGReport : public TCustomReport {
public:
    TZIGReport(TPlan& plan, TGFace& gFace, TZFace& zFace, TFace* kFace);

    TZIGMatrix& ZiG() const { return static_cast<TZIGMatrix&>(Matrix()); }

    void SetNew() override;
    // The table's width (1/18 inch) × 4 points; line heads 150 points.
    int GetWidth(const TMatrixCol* col) override;
    QString GetText(const TPartInfo& info) override;
    int GetPartLines(TReportPart part) override;
    bool ExpandCopy() const override { return ZiG().MultiCopy; }
};
