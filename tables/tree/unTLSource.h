// tables/tree/unTLSource.h
#pragma once
#include "face/unFace.h"
#include "tree/unCellDelegate.h"
#include "tree/unFaceModel.h"
#include "tree/unTreeList.h"

#include <QObject>
#include <QPointer>
#include <QPersistentModelIndex>

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

class QComboBox;
class QPainter;

// Column widths: stored in 1/18 inch, shown in pixels at ppi pixels per inch, both ways rounded to
// the nearest (ties to even); a column starts at most MaxStartWidth pixels wide.
int WidthToPixels(qint32 width, double ppi);
qint32 PixelsToWidth(int pixels, double ppi);

// Puts the system clipboard behind the table models' clipboard (face/unClipboard), unless a
// function is there already. Every binding calls it, so that a table shown can copy.
void InstallClipboard();

// Places a combo box into a header cell (bounds in the coordinates of the box's parent):
// vertically centred, as far from the left as from the top, ending 25 pixels before the right.
void PlaceComboInHeader(QComboBox& box, const QRect& bounds);

// The binding of one face to one tree list: every table tab makes one per face it shows. It makes
// the face's item model and cell delegate, builds the list's columns from the face's columns and
// takes the planner's column order and widths back, moves the view state (expanded, selected,
// focused and top rows, by row key) between list and face, sorts by the face's sort keys, and
// routes drawing and editing to the face.
//
// The usual cycle of a tab: FieldsToTL, RowsToTL. On a model change: RowsFromTL, the face rebuilds
// its rows (which locks it and empties the list), RowsToTL. Before the plan is saved or a column
// dialog opens: FieldsFromTL and RowsFromTL.
//
// Sorting: a click on a column header sorts by that column, the face's earlier keys following as
// second and third key; the first click on a number or date column sorts it largest first, a text
// column A to Z, each further click turns the order. Rows with equal keys keep their order. After a
// sort by the planner the list scrolls to its top (queued, once the sort is done); sorts after a
// reload or an edit keep the list where it is.
//
// Every slot catches what it raises and shows it through the program's error routine.
class TTLSource : public QObject {
    Q_OBJECT
public:
    // Called whenever the first column's header cell is laid out anew, with its bounds in the tree
    // list's coordinates; isBand is always false (the lists have no band headers).
    using TOnDrawLeftHeader = std::function<void(const QRect& bounds, bool isBand)>;
    using TOnGetEditingProperties = TCellDelegate::TOnGetEditor;

    TTLSource(TTreeList& trl, TFace& face, TOnDrawLeftHeader onDrawLeftHeader = {},
              TOnGetEditingProperties onGetEditingProperties = {});
    ~TTLSource() override;

    // Null once the face is destroyed.
    TFace* Face() const { return FModel->Face(); }
    TTreeList& Trl() const { return *FTrl; }
    TFaceModel& Model() const { return *FModel; }
    // Set while a sort is the program's rather than the planner's.
    bool InternalSort() const { return FInternalSort; }
    // Pixels per inch of the list that stored column widths are measured in, widened for a wide font.
    double PPI() const;

    // Unlocks the face and shows its rows afresh, keeping the view state.
    void DataChanged();
    // Builds the list's columns from the face's shown columns, the fixed ones first.
    virtual void FieldsToTL();
    // Takes the list's column order (fixed columns first, hidden ones after in their order) and the
    // widths of sizable columns back into the face.
    void FieldsFromTL();
    // Shows the face's rows and restores expansion, top row, focus and selection from its keys;
    // keys that no longer exist are passed over.
    void RowsToTL();
    // Writes the view state into the face. While the face is locked the list is empty; the state
    // it had when the face was locked is written then, nothing after the face was set anew.
    void RowsFromTL();
    // The caption of the column of a field ID, when shown; a maker is called when the header
    // first reads the caption after the call (TFaceModel::SetCaption).
    void SetColumnName(qint32 id, const QString& name);
    void SetColumnName(qint32 id, std::function<QString()> name);
    void SetColumnVisible(qint32 id, bool enable);

    // ---- the footer under the columns
    // Under the columns of the field IDs the texts that the callback answers for their fields
    // (bold, navy, aligned as the column's values); no IDs hide the footer. Drawn afresh whenever
    // the rows or columns change.
    using TOnFooterText = std::function<QString(TField* f)>;
    void SetFooters(std::vector<qint32> ids, TOnFooterText text);
    // A footer lines rows high whose cells the callback draws itself (field null for a column
    // without one); 0 lines hide it. What the callback raises is swallowed: the cell stays as filled.
    using TOnDrawFooterCell = std::function<void(QPainter& painter, const QRect& cell, TField* f)>;
    void SetFooterPainter(int lines, TOnDrawFooterCell draw);

    // Sorts again by the sorted column (after values changed); with internal the list does not
    // scroll to its top. The focused row is made visible.
    void RefreshSorting(bool internal);
    // After the values of the columns with these field IDs (or of columns computed from them)
    // changed: re-sorted where the planner is when the face's own order depends on one (booked
    // areas on top), re-sorted to the top when the sort column does, else repainted.
    void Refresh(std::span<const qint32> ids);
    void Refresh(std::initializer_list<qint32> ids) { Refresh(std::span<const qint32>(ids.begin(), ids.size())); }
    // Both parts of the list, its header and its footer are painted anew.
    void Repaint();
    // Scrolls the list to its first row.
    void MakeTopVisible();

    // ---- look-ups; null, invalid or empty when there is nothing ----
    TFieldRow* NodeToRow(const QModelIndex& node) const;
    QModelIndex RowToNode(const TFieldRow* row) const;
    TField* ColumnToField(int column) const;
    int GetColumnByID(qint32 id) const;
    TFieldRow* FocusedRow() const;
    TField* FocusedField() const;
    // The list has the input focus or is editing.
    bool Focused() const;
    // The row and field of the last hit test (the mouse's last move or click).
    TFieldRow* MouseRow() const;
    TField* MouseField() const;
    // On a cell: (x of the hit, 1); else (0, 0). In the viewport's coordinates, as MouseCellBounds.
    QPoint MousePoint() const;
    QRect MouseCellBounds() const;
    // "n/m": the focused row's position among the visible rows and their number ("#,##0").
    QString RowPosition() const;
    // The selected rows that are visible (their parents expanded), in tree order; with orAll and
    // fewer than two rows selected, every visible row.
    std::vector<TFieldRow*> GetSelected(bool orAll) const;
    // Every row in tree order.
    std::vector<TFieldRow*> GetRows() const;
    // The top-level rows from node's back to the first, in that order.
    std::vector<TFieldRow*> GetUntil(const QModelIndex& node) const;
    // Before the selected rows are deleted: the focus moves to the top-level row before the first
    // selected one (else after it), the selection staying as it is.
    void FocusUnselectedNode();
    // Focuses and selects the row alone and scrolls it into view.
    void SetFocusedRow(const TFieldRow* row);

Q_SIGNALS:
    // The focused row or column changed.
    void FocusChanged();
    void CellClicked(TFieldRow* row, TField* field);
    void CellDoubleClicked(TFieldRow* row, TField* field);
    // The mouse moved over a cell (or off all cells: null row).
    void MouseMoved(TFieldRow* row, TField* field);
    // An editor of a cell of the field closed: changed when the cell took a new value.
    void Edited(qint32 fieldID, bool changed);
    // The columns were built from the face (FieldsToTL): a tab that gives columns captions of its
    // own gives them again here.
    void FieldsShown();
    // The list followed a change of the model that its face reported (TFace::Changed).
    void FaceFollowed();

protected:
    // The view state by row key.
    struct TViewState {
        qint32 Top = -1;
        qint32 Focused = -1;
        qint32 FocusedColumn = 0; // field ID of the focused column
        QList<qint32> Expanded;
        QList<qint32> Selected;
    };
    TViewState CaptureState() const;
    TViewState FaceState() const;
    void WriteState(const TViewState& state);
    void RestoreState(const TViewState& state);
    // Shows the face's rows afresh and restores the state.
    void Reload(const TViewState& state);

private:
    // What the face reports after the model changed under it.
    void FaceChanged(const TFaceChange& change);
    void OnSorting();
    void OnSorted();
    void HeaderClicked(int column);
    void ValueEdited();
    void MouseHit(const QPoint& pos);
    void NotifyLeftHeader();
    void VisibleRows(const TFieldRow* parent, std::vector<TFieldRow*>& rows) const;
    void AllRows(const TFieldRow* parent, std::vector<TFieldRow*>& rows) const;

    QPointer<TTreeList> FTrl;
    TFaceModel* FModel;
    TCellDelegate* FDelegate;
    TCellDelegate* FFrozenDelegate;
    TOnDrawLeftHeader FOnDrawLeftHeader;
    bool FInternalSort = false;
    // The view state when the face was locked, while the list is empty; none once it was set anew.
    std::optional<TViewState> FLockedState;
    // The field of the focused column when the view state was last read.
    mutable qint32 FFocusedColumnID = 0;
    // The field of the cell an editor is open on (0: none), and whether the cell took a value.
    qint32 FEditField = 0;
    bool FEditChanged = false;
    QPersistentModelIndex FMouseIndex;
    QPoint FMousePoint;
    QRect FMouseBounds;
    TSubscription FFaceChanged;
};
