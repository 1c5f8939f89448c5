// reports/engine/unReport.h
#pragma once
#include <QSize>

#include <memory>
#include <vector>

// Every report is a table: a tree of columns across the top, a tree of rows down the left side and
// a cell for each row and leaf column, framed by texts above and below. This unit is the abstract
// model of such a report and cuts it into printed pages in both directions: column bands across,
// row bands down, with the heads repeated on every page. It knows no fonts and no data; every size
// comes from GetSize. Sizes are report units, 720 to the inch.

// The parts of a page. Their ordinals index fonts, part sizes and the font codes "#F0" to "#F7".
enum TReportPart {
    rpReportHead = 0, // text box above the table, only on the pages of the first row band
    rpPageHead = 1,   // header line at the top of every page
    rpTableHead = 2,  // corner cell left of the column heads and above the line heads
    rpColHead = 3,
    rpLineHead = 4, // the caption of a row, in the leftmost column
    rpCell = 5,
    rpPageFoot = 6,
    rpReportFoot = 7, // text box below the table, only on the pages of the last row band
    rpPage = 8,       // the printable area of a page
    rpTable = 9,      // the area between report head and report foot
};
constexpr int ReportPartCount = 10;
// The eight parts that carry a font: rpReportHead .. rpReportFoot.
using TReportSection = TReportPart;
constexpr int ReportSectionCount = 8;

// A node of the column tree or of the row tree; destroying it destroys its subtree.
class TMatrixItem {
public:
    TMatrixItem() = default;
    virtual ~TMatrixItem();
    TMatrixItem(const TMatrixItem&) = delete;
    TMatrixItem& operator=(const TMatrixItem&) = delete;

    TMatrixItem* Parent = nullptr; // null at the root
    std::vector<std::unique_ptr<TMatrixItem>> Children;
    // The position among its siblings (in the matrix's root list at the root): the traversal
    // steps to the next sibling by it.
    int Index = 0;

    // I is the parent or any further ancestor.
    bool HasParent(const TMatrixItem* i) const;
    bool HasChildren() const { return !Children.empty(); }
    // The levels of the subtree: 1 for a leaf.
    int Depth() const;
};

using TMatrixItems = std::vector<std::unique_ptr<TMatrixItem>>;

// The two trees of a report. A column with children is a group column; only the leaf columns
// carry cells.
class TMatrix {
public:
    TMatrix() = default;
    virtual ~TMatrix();
    TMatrix(const TMatrix&) = delete;
    TMatrix& operator=(const TMatrix&) = delete;

    TMatrixItems Rows; // the root rows
    TMatrixItems Cols; // the root columns

    void Clear();
    // Appends an item whose Parent is already set to its parent's children, or to Rows or Cols
    // without a parent.
    TMatrixItem* AddRow(std::unique_ptr<TMatrixItem> item);
    TMatrixItem* AddCol(std::unique_ptr<TMatrixItem> item);
    // The levels of the column tree; 0 without columns.
    int ColDepth() const;
};

// One printed page. It names matrix items without owning them: the pages are rebuilt or cleared
// whenever the matrix is.
struct TPage {
    int XNumber = 0;                 // column band, from 1
    int YNumber = 0;                 // row band, from 1
    TMatrixItem* FirstCol = nullptr; // first and last leaf column on the page
    TMatrixItem* LastCol = nullptr;
    TMatrixItem* FirstRow = nullptr; // first and last row in traversal order; null without rows
    TMatrixItem* LastRow = nullptr;
    std::vector<TMatrixItem*> TopCols; // the group columns above the page's leaves, parents first
};

class TReport {
public:
    TReport();
    virtual ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // Frees every page; both counts become 0.
    void Clear();
    int PageCount() const { return int(FPages.size()); }
    int XPageCount() const { return FXPageCount; }
    int YPageCount() const { return FYPageCount; }
    // The page at a 0-based index; null outside 0 .. PageCount - 1.
    const TPage* GetPage(int index) const;

    // The width and height of a part in report units. The pagination asks for:
    // rpPage: the printable page; rpTableHead: its width is that of the line-head column;
    // rpColHead with a column: its width (a group as wide as its leaves); with no item and
    // withChildren: as height, all column-head levels together; rpLineHead with page and row: the
    // row's height; rpPageHead, rpPageFoot, rpReportHead, rpReportFoot: their heights.
    virtual QSize GetSize(TReportPart part, const TPage* page, const TMatrixItem* item, bool withChildren) = 0;
    // Stores a new width of a column; null is the line-head column.
    virtual void SetWidth(TMatrixItem* col, int width) = 0;
    // Builds the pages anew: column bands across each row band, numbered across first, then down.
    virtual void BuildPages();
    // The matrix whose trees are paged.
    virtual TMatrix& GetMatrix() = 0;

    // The next item of the tree in depth-first pre-order (a parent before its children); null at
    // the end. Null gives the first root item.
    TMatrixItem* NextCol(const TMatrixItem* c);
    TMatrixItem* NextRow(const TMatrixItem* r);
    // The next leaf column after c; null gives the first leaf.
    TMatrixItem* NextBottomCol(const TMatrixItem* c);

    // A width set in the preview: held to 1 % .. 95 % of the printable width, then stored and
    // the pages built anew.
    void ChangeWidth(TMatrixItem* col, int width);

protected:
    // The last leaf of the column band that begins with the leaf first, on page (null while no
    // page is made): leaf after leaf while it fits into room, a leaf wider than room alone.
    TMatrixItem* BandEnd(TMatrixItem* first, int room, const TPage* page);

    std::vector<std::unique_ptr<TPage>> FPages; // in page order
    int FXPageCount = 0;
    int FYPageCount = 0;

private:
    // Makes the page (x, y) from leaf c and row r; answers it.
    TPage* MakePage(int x, int y, TMatrixItem* c, TMatrixItem* r);
    // Appends a page of the leaves from c on that fit; answers it.
    TPage* AddPage(int x, int y, TMatrixItem* c, TMatrixItem* r);
};
