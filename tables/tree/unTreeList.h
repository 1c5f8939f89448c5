// tables/tree/unTreeList.h
#pragma once
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

#include <functional>

class TFrozenView;
class TTreeFooter;

// The lines a header caption takes in a cell that width: broken at its own line breaks (CR LF or
// LF) and between words (after a space or a hyphen), never inside a word, at most maxLines; a word
// wider than the cell has a line of its own and, where the caption goes on, the last line ends
// with "…", both as a cell's text does.
QStringList HeaderLines(const QString& caption, const QFont& font, int width, int maxLines);
// The width of the caption's longest word, the longest piece HeaderLines never breaks.
int HeadWordWidth(const QString& caption, const QFont& font);
// The widest a column starts: from a stored width, or from the longest word of its head.
constexpr int MaxStartWidth = 500;

// The column header of the tables: captions on two lines, centred, on the header colour that
// the model answers (Qt::BackgroundRole), with the sort indicator at the right. A caption cut
// short shows whole as the cell's tooltip.
class TTreeHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TTreeHeader(QWidget* parent = nullptr);

    // Whether the user may drag a column (by logical index); all may when unset.
    std::function<bool(int column)> CanMove;

    // Header bands above the captions: rows of cells, each spanning the neighbouring columns that
    // show one band at that row (the top row first). A column with no band (ID -1) in any row has
    // its caption reach over the band rows.
    struct TBand {
        qint32 ID = -1;
        QString Caption;
    };
    using TBandFunc = std::function<TBand(int column, int level)>;
    void SetBands(int levels, TBandFunc bands);
    int BandLevels() const { return FBandLevels; }
    int BandHeight() const;

    // Two caption lines and the bands high, as wide as the sections together.
    QSize sizeHint() const override;
    // The whole caption of a cell whose caption is cut short, else empty.
    QString CutCaption(int logicalIndex) const;
    // The width a cell needs for the longest word of its caption, with its margins and (while the
    // column is sorted) the sort indicator; at most MaxStartWidth, 0 without a caption.
    int WordWidth(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where the caption of a cell of that rectangle goes.
    QRect TextRect(const QRect& section, int logicalIndex) const;
    // The part of a column's header cell under its bands.
    QRect CaptionRect(const QRect& section, int logicalIndex) const;
    void PaintBand(QPainter* painter, const QRect& section, int column, int level) const;
    bool FMoveBlocked = false;
    int FBandLevels = 0;
    TBandFunc FBands;
};

// The tree list of every table: a tree view in the look the tables share (row height 18, even
// and odd rows, vertical grid lines, two-line headers, rows selected whole, one column sorted at a
// time), whose leading "fixed" columns stay at the left while the others scroll sideways.
//
// The fixed columns are shown by a second tree view laid over the left part of this one; both
// share the model, the selection and the current cell, and follow each other's vertical scrolling,
// expansion, column widths and column moves. A column moves only within its part (fixed or not),
// and only when CanMove allows it. Columns are addressed by their logical index throughout.
class TTreeList : public QTreeView {
    Q_OBJECT
public:
    explicit TTreeList(QWidget* parent = nullptr);
    ~TTreeList() override;

    using QTreeView::edit;
    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;
    // The delegates of this view and of the frozen one (a delegate serves one view).
    void SetDelegates(QAbstractItemDelegate* main, QAbstractItemDelegate* frozen);

    // The number of leading (logical) columns that stay at the left. Set after the model's
    // columns changed: it also puts the headers back into the logical order.
    void SetFixedCount(int count);
    int FixedCount() const { return FFixedCount; }
    // The view over the fixed columns; hidden while there are none.
    QTreeView& FrozenView() const;
    TTreeHeader& Header() const { return *FHeader; }
    TTreeHeader& FrozenHeader() const { return *FFrozenHeader; }
    // The width that the fixed columns cover.
    int FrozenWidth() const;

    // Whether the user may move a column; asked for both headers.
    void SetCanMove(std::function<bool(int column)> canMove);
    // Whether the user may resize a column.
    void SetResizable(int column, bool resizable);
    // Header bands over the columns of both headers (TTreeHeader::SetBands); 0 levels for none.
    void SetBands(int levels, TTreeHeader::TBandFunc bands);
    // A column is never narrower than the longest word of its head (TTreeHeader::WordWidth), also
    // when the planner drags it or the sort indicator comes to it.
    void SetColumnWidth(int column, int width);
    // The columns in the order shown, the fixed ones first.
    std::vector<int> VisualColumns() const;

    // The sort indicator of both headers; column -1 for none.
    void SetSortIndicator(int column, Qt::SortOrder order);
    int SortColumn() const;
    Qt::SortOrder SortOrder() const;

    // Closes an open editor without taking its value.
    void CancelEdit();
    bool Editing() const;
    // The height of every row.
    int DefaultRowHeight() const;

    // The cell under a point of the viewport (either view) and its rectangle there.
    QModelIndex CellAt(const QPoint& viewportPos, QRect* cellRect = nullptr) const;
    // The header cell of the first column shown, in this widget's coordinates (for a combo box
    // placed into it); empty without columns.
    QRect LeftHeaderRect() const;
    // The cursor over the cells of both views.
    void SetCellCursor(const QCursor& cursor);
    // Fixed cells never scroll sideways, and others never hide under them.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // A reset while the keyboard is in an editor (a value taken that rebuilt the rows) leaves the
    // keyboard in the list.
    void reset() override;

    // ---- the footer: a band under the rows, its cells beneath the columns, on the footer colour
    // Draws one column's cell of the footer (by logical index); the cell's rectangle in the
    // footer's coordinates. Fixed cells stay at the left, the others scroll with the rows. A cell
    // may draw into the cells to its left, which are drawn before it.
    using TOnDrawFooter = std::function<void(QPainter& painter, const QRect& cell, int column)>;
    // Shown while height is above 0 and a painter is set; repainted with the rows and columns.
    void SetFooter(int height, TOnDrawFooter draw);
    int FooterHeight() const;
    QWidget& Footer() const;
    // The cell of a column in the footer; empty while the column is not shown.
    QRect FooterCell(int column) const;

Q_SIGNALS:
    // The user clicked a column header (after the header turned its sort indicator).
    void HeaderClicked(int column);
    // The first column's header cell moved or changed its size.
    void LeftHeaderChanged();
    // The mouse moved over, pressed or double-clicked a point of the viewport.
    void MouseHit(const QPoint& viewportPos);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Only an editor the list still holds is committed and closed.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyLook(QTreeView& view);
    void UpdateFrozenGeometry();
    void UpdateFooterGeometry();
    void SectionResized(TTreeHeader& from, int column, int size);
    void SectionMoved(TTreeHeader& header, int column, int from, int to);
    void SortIndicatorClicked(TTreeHeader& header, int column);
    bool MoveAllowed(int column, int to) const;

    TTreeHeader* FHeader;
    TFrozenView* FFrozen;
    TTreeHeader* FFrozenHeader;
    TTreeFooter* FFooter;
    int FFixedCount = 0;
    bool FSyncing = false;
    std::function<bool(int column)> FCanMove;
    QPersistentModelIndex FEditIndex;
    QPointer<QWidget> FEditor; // the editor opened there; the model's reset lets go of it
};
