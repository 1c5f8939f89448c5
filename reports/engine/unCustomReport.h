// reports/engine/unCustomReport.h
#pragma once
#include "base/unFormat.h"
#include "base/unUtils.h"
#include "engine/unFrameReport.h"

#include <functional>
#include <memory>
#include <unordered_map>

// ---- matrix of a report kind ---------------------------------------------------------------

class TMatrixRow : public TMatrixItem {
public:
    qint32 ID = 0; // the kind's key of the row, typically its position in the table model's rows
    QString Name;  // the line-head caption, indented with blanks where the kind wants
};

class TMatrixCol : public TMatrixItem {
public:
    qint32 ID = 0;            // the kind's key of the column, typically a field ID
    QString Name;             // the caption
    bool LeftAligned = false; // cells left-aligned, else right-aligned
};

// The base of every kind's matrix: the kind fills the column tree and the row tree from a table
// model of the plan, answers every cell and keeps its own settings in the plan file; the base
// makes the items, sorts every level of the row tree, finds columns and copies the whole matrix
// as text. The rows of a built matrix stand for positions in model lists: they are built anew
// after every change of the plan, never read before.
class TCustomMatrix : public TMatrix {
public:
    // The row's sort keys; by default its ID, ascending.
    virtual TCompareValues GetSortValues(const TMatrixRow& row);
    // The kind's defaults; by default an empty matrix.
    virtual void SetNew();
    // The kind's settings block inside block 8600: BlockLoad is offered every block of 8600 that
    // is neither the parameters nor the page, and reads the one that is its section. By default
    // nothing is read or written.
    virtual void BlockLoad(TBlockStream& s, bool insert);
    virtual void BlockStore(TBlockStream& s) const;
    // A cell: reports ask with vfCooked2, the clipboard with vfCooked1.
    virtual QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) = 0;
    // Clears and refills both trees from the kind's data and sorts the rows.
    virtual void Build() = 0;

    // The item appended under parent, or at the root for none.
    TMatrixCol* NewCol(qint32 id, const QString& name, TMatrixCol* parent, bool leftAligned);
    TMatrixRow* NewRow(qint32 id, const QString& name, TMatrixItem* parent);
    // Sorts the root rows by their keys, then the children of every row; rows with equal keys keep
    // the order they were built in.
    void SortRows();
    // The first column with the ID in pre-order; null for none.
    TMatrixCol* GetCol(qint32 id) const;

    // The matrix as tab-separated text: the title line (when not empty), the column heads over as
    // many lines as the column tree has levels (a group's caption over its first leaf), then one
    // line per row in pre-order, its caption and the cells without double quotes; every line ends
    // with CR LF. Reports progress as "Bericht kopieren: n%".
    QString ClipboardText(const QString& title);
    // The same onto the clipboard.
    void ToClipboard(const QString& title);
};

// The copy text with a line per value of the first cell that holds several (";"-separated).
QString ExpandCopyText(const QString& text);

// ---- what the page foot names ------------------------------------------------------------

// The texts of the page foot besides the page: the program's name and version, the further data
// sources, and the open plan's file name ("Neuer Plan" for a plan not saved yet).
struct TReportFootTexts {
    QString Left1;
    QString Left2;
    QString PlanName;
};
using TReportFootFunc = std::function<TReportFootTexts()>;

// Installed by the shell, which knows the settings object and the plan; without it the foot
// names neither program nor sources and the plan is "Neuer Plan".
void SetReportFootFunc(TReportFootFunc func);
TReportFootTexts ReportFootTexts();

// What the planner is told when the paper is too small for a report (PaperTooSmall), naming
// the report: by its page setup, its printing and its preview, and by the map's page setup.
QString PaperTooSmallText(const QString& report);

// ---- the custom report base --------------------------------------------------------------

// The base of every report kind: answers every question of the engine from the kind's matrix and
// the report parameters: part sizes, column widths, row heights that follow multi-line cells,
// texts and formats of every part (frames, zebra rows, the page foot with page numbers and date),
// the settings block 8600 and the clipboard copy. A kind builds its matrix, chooses orientation
// and table head (SetNew calls Init) and overrides what differs.
//
// Pending changes: Build (for chMatrix) and BuildPages (for chPages) end in chNone. BuildPages
// alone never clears a pending chMatrix: it then leaves the report without pages, so that no
// value of a matrix built before a change of the plan is read.
//
// A kind, in short:
//   class TGAReport : public TCustomReport {
//   public:
//       explicit TGAReport(TGFace& face) : TCustomReport(std::make_unique<TGAMatrix>(face)) { SetNew(); }
//       void SetNew() override { Init(0, QStringLiteral("Gebietsauswahl")); }
//       int GetWidth(const TMatrixCol* col) override; // points
//   };
// Its frame invalidates it (chMatrix after a change of the plan or of the kind's settings, chPages
// after fonts, captions, widths or the page), brings it up to date before it is shown (Build or
// BuildPages by GetChange) and draws each page with SetCanvas and DrawPage.
class TCustomReport : public TFrameReport {
public:
    explicit TCustomReport(std::unique_ptr<TCustomMatrix> matrix, TReportMetrics& metrics = QtReportMetrics());

    TCustomMatrix& Matrix() const { return *FMatrix; }
    // The fixed size of each part in report units, measured by BuildPages.
    std::array<QSize, ReportPartCount> Sizes{};

    QSize GetSize(TReportPart part, const TPage* page, const TMatrixItem* item, bool withChildren) override;
    // Null: the line-head column, stored under -1; a leaf under its ID; a group passes the width on
    // to its leaves in their proportions and stores nothing itself.
    void SetWidth(TMatrixItem* col, int width) override;
    void BuildPages() override;
    TMatrix& GetMatrix() override { return *FMatrix; }
    QString GetText(const TPartInfo& info) override;
    TFormat GetFormat(const TPartInfo& info) override;
    // The matrix built anew, then the pages.
    void Build() override;
    // The matrix as text on the clipboard; a matrix pending a rebuild is built first. With
    // ExpandCopy a line whose first cell holds several ";"-separated values becomes a line per
    // value.
    void ToClipboard() override;
    // Whether the copy splits cells of several values into lines ("Mehrzeilig kopieren" of the
    // kinds that offer it). False by default.
    virtual bool ExpandCopy() const { return false; }
    void Invalidate(TChangeTyp change) override;

    // Resets parameters and matrix, the table head text and a page with margins of 15 mm in the
    // orientation given (0 portrait, 1 landscape). The matrix is empty: the report waits for Build.
    void Init(quint8 orientation, const QString& tableHead);
    // The kind's defaults: calls Init with its orientation and title.
    virtual void SetNew() = 0;
    // Block 8600 (the parameters, the page, the kind's matrix block); the current block of s is
    // its begin block when loading. Inserting a plan passes over it.
    virtual void BlockLoad(TBlockStream& s, bool insert);
    virtual void BlockStore(TBlockStream& s) const;
    // Text lines of a part: the report head and foot as many as their texts have (0 when empty), a
    // column-head level 3, the page foot 2, every other part 1.
    virtual int GetPartLines(TReportPart part);
    // The default width of a column in points; null is the line-head column. 100 by default.
    virtual int GetWidth(const TMatrixCol* col);
    // Whether a column shows figures: it may be as wide as the page allows for its widest figure,
    // and a figure that still does not fit shows the overflow mark. By default every
    // right-aligned column.
    virtual bool FigureCol(const TMatrixCol& col) const { return !col.LeftAligned; }
    // Whether a column's cells are written: those a kind draws itself (a bar) ask for no room of
    // their texts. By default every column.
    virtual bool WrittenCol(const TMatrixCol&) const { return true; }

    // A cell's text; with multi-line cells every ";" starts a line and a text is cut after its
    // 20th line break, "..." added. Empty without row or column.
    QString GetCellText(const TMatrixRow* row, const TMatrixCol* col);
    // A column's width in report units: stored, else for a group its leaves together, else the
    // default; a leaf and the line-head column no narrower than their contents ask for (FitWidth).
    // Null is the line-head column.
    int ColWidth(const TMatrixItem* col);
    // The width the contents of a column ask for, measured by the last pagination: the line-head
    // column as wide as its longest name and the table head, up to half the printable width; a
    // leaf as wide as its head needs to wrap into its lines uncut and as its widest cell, a figure
    // column up to the printable width beside the line-head column, a column of texts up to a
    // quarter of it. 0 when nothing was measured.
    int FitWidth(const TMatrixItem* col) const;
    // Whether the last pagination found the printable area too small for one line and one
    // column: a page must hold the page head, the column heads, a row of one line and the page
    // foot down, and the line-head column and a column that shows at least the overflow mark
    // across. The report then has no pages.
    bool PaperTooSmall() const { return FPaperTooSmall; }
    // Whether the sheet as it is now (the paper of all, this report's orientation and margins and
    // fonts) is too small by the same rule, asked before the report is paginated on it: with the
    // line-head column as stored or by default and at least one level of column heads. Where the
    // contents ask for wider line heads, only the pagination finds the page too small.
    bool SheetTooSmall();
    // Whether the pages were made for another sheet than the page has now (another paper, another
    // printer). The paper is one for all reports and the map, so another report's page setup
    // changes it under pages made before; they are made anew before they are shown or printed.
    bool SheetChanged();
    // The page foot of a page, its codes expanded.
    QString PageFootText(const TPartInfo& info);
    // The table head of the kinds that print a table of the selection tab: with weekend
    // circulation, "(Wochenende)" on a second line.
    QString TableHeadText(bool weekend) const;

private:
    // A row's height: (levels × the most lines of its cells + 0.3) × (line height - 5).
    int RowHeight(const TMatrixItem* row, int levels);
    // Measures the widths the contents ask for (FitWidth).
    void MeasureFits();
    // What each column band leaves of the room beside the line heads goes to the cut texts of its
    // columns, up to the width each of them asks for (wanted).
    void GiveSpareToTexts(const std::unordered_map<const TMatrixItem*, int>& wanted, int room);
    using TPartSizes = std::array<QSize, ReportPartCount>;
    // The fixed size of each part on the page as it is now, measured in the parts' fonts.
    TPartSizes MeasureParts();
    // Whether a page of these part sizes holds one line and one column (PaperTooSmall): down, the
    // page head, the column heads of so many levels, a row of one line and the page foot; across,
    // line heads of that width and a column that shows the overflow mark.
    bool HoldsLineAndColumn(const TPartSizes& sizes, int colLevels, int lineHeads);
    void ClearMeasures();

    std::unique_ptr<TCustomMatrix> FMatrix;
    // Row heights of the current pagination: a row's cells are asked once.
    std::unordered_map<const TMatrixItem*, int> FRowHeights;
    // Widths the contents ask for, by leaf column, and of the line-head column.
    std::unordered_map<const TMatrixItem*, int> FFits;
    int FFitLineHead = 0;
    // The sheet the pages were made for, in units; whether its printable area was too small.
    QSize FPagedSheet;
    bool FPaperTooSmall = false;
    // While the widths are measured, the cell texts of the row at hand: each is asked of the
    // matrix once for the widths and the row's height.
    const TMatrixItem* FCellRow = nullptr;
    std::vector<std::pair<const TMatrixItem*, QString>> FRowCells;
};
