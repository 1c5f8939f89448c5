// tables/tree/unTLSource.cpp
#include "tree/unTLSource.h"

#include "base/unFormat.h"
#include "face/unClipboard.h"
#include "gui/unAppError.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QComboBox>
#include <QPainter>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The list's drawing is held back for the length of a scope. Only the list's own setting is
// restored: while a parent holds its drawing back, the list merely seems disabled, and restoring
// that would keep it dark once the parent draws again.
class TUpdatesOff {
public:
    // Scopes may nest: an inner one finds drawing off already, remembers that, and leaves it off
    // at its end, so only the outermost turns it on again.
    explicit TUpdatesOff(QWidget& w) : W(w), Was(!w.testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        W.setUpdatesEnabled(false);
    }
    ~TUpdatesOff() { W.setUpdatesEnabled(Was); }
    TUpdatesOff(const TUpdatesOff&) = delete;
    TUpdatesOff& operator=(const TUpdatesOff&) = delete;

private:
    QWidget& W;
    bool Was;
};

// The texts of the footer.
const QColor FooterTextColor(0, 0, 128);

// Visits every row the model shows in tree order, telling whether rows hang under it; the view
// state is read and restored in this order (thousands of rows, few with rows under them).
template <class TVisit> void WalkRows(const TFaceModel& model, const TFieldRow* parent, TVisit& visit) {
    // A row is visited before the rows under it, and rows under closed parents are visited too,
    // since only the model is asked and not the list.
    for (const TFieldRow* r : model.DisplayChildren(parent)) {
        const bool hasRows = !model.DisplayChildren(r).empty();
        visit(r, hasRows);
        if (hasRows)
            WalkRows(model, r, visit);
    }
}

} // namespace

// A unit is 4/72 of an inch: at 96 pixels per inch that is 5.33 pixels, so a width of 15 becomes
// 80 pixels.
int WidthToPixels(qint32 width, double ppi) { return int(std::nearbyint(width * (ppi * 4.0 / 72.0))); }

// The inverse, rounded to whole units: at 96 pixels per inch both 80 and 81 pixels give 15, so a
// change of a pixel or two may not be stored.
qint32 PixelsToWidth(int pixels, double ppi) { return qint32(std::nearbyint(pixels / (ppi * 4.0 / 72.0))); }

void PlaceComboInHeader(QComboBox& box, const QRect& bounds) {
    const int top = bounds.top() + (bounds.height() - box.height()) / 2;
    // The gap above the box is used as its left indent too. In bounds of 200 by 30 at (0,0), a box
    // 20 high lands at (5,5) and becomes 200 - 5 - 25 = 170 wide.
    const int left = bounds.left() + top;
    box.move(left, top);
    box.resize(std::max(bounds.left() + bounds.width() - left - 25, 0), box.height());
    box.raise();
}

// ---- construction --------------------------------------------------------------------------

void InstallClipboard() {
    // A clipboard function that is installed already stays, so this may be called for every list.
    if (!HasClipboardFunc())
        SetClipboardFunc([](const QString& text) { QGuiApplication::clipboard()->setText(text); });
}

// Only wires the parts together. The model starts stale, so the list stays empty until FieldsToTL
// has given it columns and RowsToTL or DataChanged has read the rows.
TTLSource::TTLSource(TTreeList& trl, TFace& face, TOnDrawLeftHeader onDrawLeftHeader,
                     TOnGetEditingProperties onGetEditingProperties)
    : FTrl(&trl), FModel(new TFaceModel(&face, this)),
      FDelegate(new TCellDelegate(*FModel, onGetEditingProperties, this)),
      FFrozenDelegate(new TCellDelegate(*FModel, std::move(onGetEditingProperties), this)),
      FOnDrawLeftHeader(std::move(onDrawLeftHeader)) {
    InstallClipboard();
    FDelegate->RowHeight = FFrozenDelegate->RowHeight = trl.DefaultRowHeight();
    trl.setModel(FModel);
    trl.SetDelegates(FDelegate, FFrozenDelegate);
    // Column -1 stands for no sorting; Reload, RefreshSorting and ValueEdited then leave the rows
    // in the order they were read.
    trl.SetSortIndicator(-1, Qt::AscendingOrder);
    trl.SetCanMove([this](int column) {
        const TField* f = ColumnToField(column);
        return f && f->Properties.Contains(fpMov);
    });

    connect(FModel, &TFaceModel::RowsDropping, this, [this] {
        // The rows are still alive: what the list showed is kept for a RowsFromTL to come.
        if (!FLockedState)
            FLockedState = CaptureState();
    });
    // A face set anew has a view state of its own (none, or the one a plan read gives it): what
    // the list showed before must not be written over it.
    connect(FModel, &TFaceModel::StateDropped, this, [this] { FLockedState.reset(); });
    connect(FModel, &TFaceModel::ValueEdited, this, [this] {
        FEditChanged = true;
        ValueEdited();
    });
    for (TCellDelegate* d : {FDelegate, FFrozenDelegate}) {
        // The field is remembered by ID from opening to closing. ValueEdited sets FEditChanged in
        // between, so that Edited can tell a taken value from an abandoned editor.
        connect(d, &TCellDelegate::EditorOpened, this, [this](const QModelIndex& index) {
            const TField* f = ColumnToField(index.column());
            FEditField = f ? f->ID : 0;
            FEditChanged = false;
        });
        connect(d, &TCellDelegate::EditorClosed, this, [this] {
            // Cleared before the signal goes out, so that a second close, even one caused by a
            // listener, reports nothing.
            const qint32 field = std::exchange(FEditField, 0);
            if (field != 0)
                TryShow([&] { Q_EMIT Edited(field, std::exchange(FEditChanged, false)); });
        });
    }
    connect(&trl, &TTreeList::HeaderClicked, this, &TTLSource::HeaderClicked);
    connect(&trl, &TTreeList::LeftHeaderChanged, this, &TTLSource::NotifyLeftHeader);
    connect(&trl, &TTreeList::MouseHit, this, &TTLSource::MouseHit);
    connect(&trl, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        TryShow([&] { Q_EMIT CellClicked(NodeToRow(i), ColumnToField(i.column())); });
    });
    connect(&trl, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        TryShow([&] { Q_EMIT CellDoubleClicked(NodeToRow(i), ColumnToField(i.column())); });
    });
    // Has to follow setModel above, which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(trl.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { TryShow([&] { Q_EMIT FocusChanged(); }); });
    // Whatever the list does wrong while following the model is shown; the model's change goes on.
    FFaceChanged = face.Changed.Subscribe([this](const TFaceChange& c) { TryShow([&] { FaceChanged(c); }); });
}

// The model and both delegates are children of this object and go with it, so the list has to let
// go of them first.
TTLSource::~TTLSource() {
    if (FTrl) {
        FTrl->setModel(nullptr);
        FTrl->SetDelegates(nullptr, nullptr);
    }
}

double TTLSource::PPI() const {
    if (!FTrl)
        return 96.0;
    // Stored widths were chosen for a small font whose digits are 6 pixels wide at 96 pixels per inch. With a
    // wider font the columns widen in step, so that the figures they were made for still fit.
    const double ppi = FTrl->logicalDpiX();
    const double digit = FTrl->fontMetrics().horizontalAdvance(QStringLiteral("0123456789")) / 10.0;
    // At 96 pixels per inch with digits 9 pixels wide the factor is 9 / 6 = 1.5 and the result
    // 144, so a stored width of 15 takes 120 pixels instead of 80. A narrower font never shrinks
    // the columns, as the factor is at least 1.
    return ppi * std::max(1.0, digit / (6.0 * ppi / 96.0));
}

// ---- view state ----------------------------------------------------------------------------

TTLSource::TViewState TTLSource::CaptureState() const {
    TViewState st;
    if (FModel->Stale())
        return st;
    if (const TFieldRow* top = NodeToRow(FTrl->indexAt(QPoint(0, 0))))
        st.Top = top->Key();
    const QModelIndex current = FTrl->currentIndex();
    if (const TFieldRow* r = NodeToRow(current))
        st.Focused = r->Key();
    if (const TField* f = ColumnToField(current.column()))
        st.FocusedColumn = FFocusedColumnID = f->ID;
    // The selection may hold several ranges for one row; looking at column 0 only and collecting
    // into a set counts each row once.
    QSet<const TFieldRow*> selected;
    for (const QItemSelectionRange& range : FTrl->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (const TFieldRow* r = NodeToRow(FModel->index(row, 0, range.parent())))
                selected.insert(r);
    // Keys are appended in tree order, and selected rows under closed parents are kept as well.
    const auto visit = [&](const TFieldRow* r, bool hasRows) {
        if (hasRows && FTrl->isExpanded(RowToNode(r)))
            st.Expanded.append(r->Key());
        if (!selected.isEmpty() && selected.contains(r))
            st.Selected.append(r->Key());
    };
    WalkRows(*FModel, nullptr, visit);
    return st;
}

TTLSource::TViewState TTLSource::FaceState() const {
    TViewState st;
    if (const TFace* face = Face()) {
        st.Top = face->TopVisible;
        st.Focused = face->FocusedRow;
        st.Expanded = face->ExpandedRows;
        st.Selected = face->SelectedRows;
    }
    st.FocusedColumn = FFocusedColumnID;
    return st;
}

void TTLSource::WriteState(const TViewState& state) {
    TFace* face = Face();
    if (!face)
        return;
    face->TopVisible = state.Top;
    face->FocusedRow = state.Focused;
    face->ExpandedRows = state.Expanded;
    face->SelectedRows = state.Selected;
}

// Brings a state back by row key; keys without a row are passed over. Rows are only opened, never
// closed, which suits the callers: both have just reset the model, and a reset closes every row.
void TTLSource::RestoreState(const TViewState& state) {
    const TFace* face = Face();
    if (!face || FModel->Stale())
        return;
    const QSet<qint32> expanded(state.Expanded.begin(), state.Expanded.end());
    const QSet<qint32> selected(state.Selected.begin(), state.Selected.end());
    // The rows with rows under them, in tree order: those to open, those whose rows may be selected.
    std::vector<const TFieldRow*> parents{nullptr};
    const auto visit = [&](const TFieldRow* r, bool hasRows) {
        if (!hasRows)
            return;
        if (expanded.contains(r->Key()))
            FTrl->setExpanded(RowToNode(r), true);
        parents.push_back(r);
    };
    WalkRows(*FModel, nullptr, visit);

    // The top row, when it can be shown without opening a parent; else the first.
    const auto visible = [this](QModelIndex i) {
        for (i = i.parent(); i.isValid(); i = i.parent())
            if (!FTrl->isExpanded(i))
                return false;
        return true;
    };
    // A key without a shown row gives an invalid index; the first row then takes its place, and an
    // unknown focus falls back to this top row.
    QModelIndex top = RowToNode(face->KeyToRow(state.Top));
    if (!top.isValid() || !visible(top))
        top = FModel->index(0, 0);
    // A focused column that is no longer shown gives -1, which becomes the first column.
    const int column = std::max(FModel->ColumnOfID(state.FocusedColumn), 0);
    QModelIndex focus = RowToNode(face->KeyToRow(state.Focused));
    if (!focus.isValid())
        focus = top;
    focus = focus.isValid() ? focus.siblingAtColumn(column) : focus;

    // Setting the focus must neither open parents nor scroll.
    const bool autoScroll = FTrl->hasAutoScroll();
    FTrl->setAutoScroll(false);
    QItemSelectionModel* sm = FTrl->selectionModel();
    // Moves the focus alone; the selection is built below and set in one step, so that the list
    // does not pass through half-restored selections.
    sm->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
    const TFieldRow* focusRow = NodeToRow(focus);
    QItemSelection selection;
    const int lastColumn = FModel->columnCount() - 1;
    // Runs of selected siblings make one range each.
    for (const TFieldRow* p : parents) {
        const auto& children = FModel->DisplayChildren(p);
        const QModelIndex parent = RowToNode(p);
        int first = -1;
        // Runs one step past the last child, so that a run reaching the end is closed too. With
        // rows 1, 2 and 4 of five selected, the ranges are 1 to 2 and 4 to 4. The focused row
        // counts as selected even when its key is not in the state.
        for (int i = 0; i <= int(children.size()); ++i) {
            const bool sel = i < int(children.size()) && (selected.contains(children[std::size_t(i)]->Key()) ||
                                                          children[std::size_t(i)] == focusRow);
            if (sel && first < 0)
                first = i;
            if (!sel && first >= 0) {
                selection.select(FModel->index(first, 0, parent), FModel->index(i - 1, lastColumn, parent));
                first = -1;
            }
        }
    }
    sm->select(selection, QItemSelectionModel::ClearAndSelect);
    FTrl->setAutoScroll(autoScroll);
    // Comes last, because opening parents above would move the row away from the top again.
    if (top.isValid())
        FTrl->scrollTo(top, QAbstractItemView::PositionAtTop);
}

// Rebuilds the shown rows and brings back the given state. The order matters: the face is unlocked
// before its rows are read, and the rows are sorted before RestoreState, which builds its ranges
// from display positions.
void TTLSource::Reload(const TViewState& state) {
    TFace* face = Face();
    if (!face || !FTrl)
        return;
    FTrl->CancelEdit();
    TUpdatesOff updates(*FTrl);
    // Keeps OnSorted from queuing a jump to the first row, which would undo the restored scroll
    // position.
    FInternalSort = true;
    try {
        face->Unlock();
        FLockedState.reset();
        FModel->Reload();
        if (FTrl->SortColumn() >= 0) {
            OnSorting();
            FModel->Sort();
            OnSorted();
        }
        RestoreState(state);
    } catch (...) {
        // The flag must not outlive a failure, or the next click on a header would be taken for an
        // internal sort.
        FInternalSort = false;
        throw;
    }
    FInternalSort = false;
}

// The state is taken before Reload begins: from the list while it shows rows, otherwise from what
// the face has stored.
void TTLSource::DataChanged() { Reload(FModel->Stale() ? FaceState() : CaptureState()); }

void TTLSource::RowsToTL() { Reload(FaceState()); }

// Stores the list's view state in the face. With a stale model and nothing captured at the lock,
// the state already in the face stays as it is.
void TTLSource::RowsFromTL() {
    if (!Face() || !FTrl)
        return;
    FTrl->CancelEdit();
    if (FModel->Stale()) {
        // The rows may be gone; what the list showed when the face was locked stands for them.
        if (FLockedState)
            WriteState(*FLockedState);
        return;
    }
    WriteState(CaptureState());
}

// ---- columns -------------------------------------------------------------------------------

void TTLSource::FieldsToTL() {
    TFace* face = Face();
    if (!face || !FTrl)
        return;
    FTrl->CancelEdit();
    // SetColumns resets the model, which costs the list its expansion, selection and focus, so
    // they are read before it and restored at the end.
    std::optional<TViewState> state;
    if (!FModel->Stale())
        state = CaptureState();
    TUpdatesOff updates(*FTrl);
    TFieldCols& cols = face->Fields;
    std::vector<qint32> ids;
    // The first pass takes the fixed fields, the second the others, each in the catalogue's order:
    // A, B (fixed), C, D (fixed) become B, D, A, C with two fixed columns.
    for (int pass = 0; pass < 2; ++pass)
        for (qint32 i = 0; i < cols.Count(); ++i) {
            const TFieldCol& c = cols.Col(i);
            if (c.Visible && c.Field->Properties.Contains(fpFix) == (pass == 0))
                ids.push_back(c.ID);
        }
    int fixed = 0;
    for (qint32 id : ids)
        fixed += cols.GetField(id)->Properties.Contains(fpFix) ? 1 : 0;
    FModel->SetColumns(ids, fixed);
    const double ppi = PPI();
    for (int c = 0; c < int(ids.size()); ++c) {
        const TField* f = cols.GetField(ids[std::size_t(c)]);
        // The limit applies to the width on screen; the stored width is not changed here.
        FTrl->SetColumnWidth(c, std::min(WidthToPixels(cols.GetWidth(f->ID), ppi), MaxStartWidth));
        FTrl->SetResizable(c, f->Properties.Contains(fpSiz));
    }
    FTrl->SetFixedCount(fixed);
    // Gives -1 when the face's first sort field is not among the shown columns; the list then has
    // no sort column.
    const int sortColumn = FModel->ColumnOfID(face->GetFirstSortID());
    FTrl->SetSortIndicator(sortColumn, face->GetFirstSortAsc() ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (state)
        RestoreState(*state);
    NotifyLeftHeader();
    Q_EMIT FieldsShown();
}

void TTLSource::FieldsFromTL() {
    TFace* face = Face();
    if (!face || !FTrl)
        return;
    const std::vector<int> columns = FTrl->VisualColumns();
    const double ppi = PPI();
    // Goes from the last visual column to the first, so that MakeFirst is called for the leftmost
    // column last.
    for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
        const TField* f = ColumnToField(*it);
        if (face->Fields.MakeFirst(f) && f->Properties.Contains(fpSiz))
            face->Fields.SetWidth(f->ID, PixelsToWidth(FTrl->header()->sectionSize(*it), ppi));
    }
}

void TTLSource::SetColumnName(qint32 id, const QString& name) {
    const int column = FModel->ColumnOfID(id);
    // An ID that is not shown gives column -1, which SetCaption ignores.
    FModel->SetCaption(column, name);
    // Widened where a word of the new caption is wider (a caption of a maker is read only when shown).
    if (FTrl && column >= 0)
        FTrl->SetColumnWidth(column, FTrl->Header().sectionSize(column));
}

void TTLSource::SetColumnName(qint32 id, std::function<QString()> name) {
    FModel->SetCaption(FModel->ColumnOfID(id), std::move(name));
}

void TTLSource::SetColumnVisible(qint32 id, bool enable) {
    TFace* face = Face();
    if (!face || face->Fields.GetVisible(id) == enable)
        return;
    // The face is changed first, since FieldsToTL builds the columns from what it says is visible.
    face->Fields.SetVisible(id, enable);
    FieldsToTL();
}

// ---- footer --------------------------------------------------------------------------------

void TTLSource::SetFooters(std::vector<qint32> ids, TOnFooterText text) {
    // An empty list of fields or a missing text function takes the footer away.
    if (ids.empty() || !text) {
        SetFooterPainter(0, {});
        return;
    }
    const auto draw = [this, ids = std::move(ids), text = std::move(text)](QPainter& p, const QRect& cell, TField* f) {
        // The fields and the text function are kept inside the painter function, while the face is
        // asked afresh at each paint: a locked face leaves the cell without text.
        if (!f || std::find(ids.begin(), ids.end(), f->ID) == ids.end() || !Face() || Face()->Locked())
            return;
        QFont font = FTrl->font();
        font.setBold(true);
        p.setFont(font);
        p.setPen(FooterTextColor);
        // A total wider than its column shows whole, reaching to the left.
        const QString t = text(f);
        QRect box = cell.adjusted(2, 0, -3, 0);
        // In a cell 60 wide starting at 0 the box ends at 56. A text of 80 moves its left edge to
        // 56 - 80 = -24, so the text runs over the cell to the left instead of losing digits.
        if (const int w = QFontMetrics(font).horizontalAdvance(t); w > box.width())
            box.setLeft(box.right() - w);
        p.drawText(box, Qt::AlignVCenter | (f->Kind == fkNum ? Qt::AlignRight : Qt::AlignLeft), t);
    };
    SetFooterPainter(1, draw);
}

void TTLSource::SetFooterPainter(int lines, TOnDrawFooterCell draw) {
    if (!FTrl)
        return;
    if (lines <= 0 || !draw) {
        FTrl->SetFooter(0, {});
        return;
    }
    // Four pixels are added to the lines: two lines of 18 make a footer 40 high.
    FTrl->SetFooter(lines * FTrl->DefaultRowHeight() + 4,
                    [this, draw = std::move(draw)](QPainter& p, const QRect& cell, int column) {
                        try {
                            draw(p, cell, ColumnToField(column));
                        } catch (...) {
                            // A footer cell that fails to draw stays as it was filled.
                        }
                    });
}

// ---- sorting -------------------------------------------------------------------------------

void TTLSource::OnSorting() {
    // Carries the list's sort column into the face and has it prepare the keys that
    // TFaceModel::Sort compares, so it has to run before each Sort.
    TFace* face = Face();
    if (!face)
        return;
    const int column = FTrl->SortColumn();
    if (column >= 0) {
        if (const TField* f = ColumnToField(column)) {
            // A number or date column that was not the primary key starts with its largest values.
            if (f->ID != face->GetFirstSortID() && f->Kind != fkStr)
                FTrl->SetSortIndicator(column, Qt::DescendingOrder);
            face->AddSortItem(f->ID, FTrl->SortOrder() == Qt::AscendingOrder);
        }
    }
    face->PrepareSort();
}

// Ends the sequence of OnSorting, Sort and OnSorted. The flag is good for one sort only and is
// cleared here, so a caller that needs it sets it each time.
void TTLSource::OnSorted() {
    if (FTrl->SortColumn() >= 0 && !FInternalSort)
        // After the view has taken the new order.
        QMetaObject::invokeMethod(
            this, [this] { TryShow([this] { MakeTopVisible(); }); }, Qt::QueuedConnection);
    FInternalSort = false;
}

void TTLSource::HeaderClicked(int) {
    TryShow([this] {
        if (!Face())
            return;
        // FInternalSort is normally off at a click, so the list jumps to its first row once the
        // new order is in place.
        OnSorting();
        FModel->Sort();
        OnSorted();
    });
}

// With internal set, the list only scrolls to the current row. Without it, the jump queued by
// OnSorted runs after that scroll and the list ends at its first row.
void TTLSource::RefreshSorting(bool internal) {
    if (!Face() || !FTrl || FTrl->SortColumn() < 0)
        return;
    FInternalSort = internal;
    OnSorting();
    FModel->Sort();
    OnSorted();
    if (FTrl->currentIndex().isValid())
        FTrl->scrollTo(FTrl->currentIndex());
}

void TTLSource::Refresh(std::span<const qint32> ids) {
    TFace* face = Face();
    if (!face || !FTrl || FModel->Stale())
        return;
    // A field is concerned when at least one of the changed IDs affects it, by its own
    // IsConcerned.
    const auto depends = [ids](const TField* f) {
        return f && std::any_of(ids.begin(), ids.end(), [f](qint32 id) { return f->IsConcerned(id); });
    };
    const int sorted = FTrl->SortColumn();
    // The face's own sort field is asked first, 0 standing for none, and its sort keeps the scroll
    // position. Next comes the list's sort column; if neither is affected, the order still holds
    // and painting again is enough.
    if (const qint32 own = face->OwnSortID(); own != 0 && depends(face->Fields.GetField(own)))
        RefreshSorting(true);
    else if (sorted >= 0 && depends(ColumnToField(sorted)))
        RefreshSorting(false);
    else
        Repaint();
}

void TTLSource::Repaint() {
    if (!FTrl)
        return;
    // The frozen columns, the header and the footer are painted apart from the main viewport, so
    // each needs its own update.
    FTrl->viewport()->update();
    FTrl->FrozenView().viewport()->update();
    FTrl->header()->viewport()->update();
    FTrl->Footer().update();
}

// Columns come before rows, so that the rows are restored into the new layout. Changed values need
// no step of their own when the rows change, since the reload reads everything again.
void TTLSource::FaceChanged(const TFaceChange& change) {
    if (!Face() || !FTrl)
        return;
    // The list's layout is not read back first: whoever changed the catalogue wrote the columns
    // into the face, and their order must not give way to the list's old one.
    if (change.Columns)
        FieldsToTL();
    if (change.Rows) {
        // The face locked itself as it freed the old rows: the view state as the list showed
        // them then comes back by row key.
        RowsFromTL();
        // Reads back the state that RowsFromTL has just put into the face, and by key finds the
        // new row objects.
        RowsToTL();
    } else if (!change.Values.empty()) {
        Refresh(change.Values);
    }
    Q_EMIT FaceFollowed();
}

void TTLSource::MakeTopVisible() {
    if (FTrl && FModel->rowCount() > 0)
        FTrl->scrollTo(FModel->index(0, 0), QAbstractItemView::PositionAtTop);
}

// Sorts again without the jump to the first row, so that the edited place does not scroll away.
// The last assignment clears the flag when there is no sort column and OnSorted has not run.
void TTLSource::ValueEdited() {
    TryShow([this] {
        if (!FTrl || FModel->Stale())
            return;
        // Other cells may have followed the edit: all are read again, the order too.
        FTrl->viewport()->update();
        FTrl->FrozenView().viewport()->update();
        FInternalSort = true;
        if (FTrl->SortColumn() >= 0) {
            OnSorting();
            FModel->Sort();
            OnSorted();
        }
        FInternalSort = false;
    });
}

// ---- look-ups ------------------------------------------------------------------------------

TFieldRow* TTLSource::NodeToRow(const QModelIndex& node) const { return FModel->RowOf(node); }

// Gives the index in column 0; callers that need another column move along with siblingAtColumn.
QModelIndex TTLSource::RowToNode(const TFieldRow* row) const { return FModel->IndexOf(row); }

TField* TTLSource::ColumnToField(int column) const { return FModel->ColumnToField(column); }

int TTLSource::GetColumnByID(qint32 id) const { return FModel->ColumnOfID(id); }

TFieldRow* TTLSource::FocusedRow() const { return FTrl ? NodeToRow(FTrl->currentIndex()) : nullptr; }

TField* TTLSource::FocusedField() const {
    return FTrl && FTrl->currentIndex().isValid() ? ColumnToField(FTrl->currentIndex().column()) : nullptr;
}

// An open editor holds the keyboard focus itself, so the list alone would seem unfocused during an
// edit.
bool TTLSource::Focused() const { return FTrl && (FTrl->hasFocus() || FTrl->Editing()); }

TFieldRow* TTLSource::MouseRow() const { return NodeToRow(FMouseIndex); }

TField* TTLSource::MouseField() const { return FMouseIndex.isValid() ? ColumnToField(FMouseIndex.column()) : nullptr; }

QPoint TTLSource::MousePoint() const { return FMouseIndex.isValid() ? FMousePoint : QPoint(0, 0); }

QRect TTLSource::MouseCellBounds() const { return FMouseIndex.isValid() ? FMouseBounds : QRect(); }

// Remembers the cell under the mouse for the Mouse look-ups. Off the cells the index is invalid,
// the point and bounds are reset, and MouseMoved carries null for both row and field.
void TTLSource::MouseHit(const QPoint& pos) {
    TryShow([&] {
        QRect bounds;
        const QModelIndex index = FTrl->CellAt(pos, &bounds);
        FMouseIndex = index;
        FMousePoint = index.isValid() ? QPoint(pos.x(), 1) : QPoint(0, 0);
        FMouseBounds = index.isValid() ? bounds : QRect();
        Q_EMIT MouseMoved(NodeToRow(index), index.isValid() ? ColumnToField(index.column()) : nullptr);
    });
}

void TTLSource::NotifyLeftHeader() {
    if (FOnDrawLeftHeader && FTrl)
        TryShow([this] { FOnDrawLeftHeader(FTrl->LeftHeaderRect(), false); });
}

// Appends the rows whose parents are all open, in display order, each parent before its children.
// FTrl is used unchecked, so callers make sure of the list first.
void TTLSource::VisibleRows(const TFieldRow* parent, std::vector<TFieldRow*>& rows) const {
    for (TFieldRow* r : FModel->DisplayChildren(parent)) {
        rows.push_back(r);
        if (!FModel->DisplayChildren(r).empty() && FTrl->isExpanded(RowToNode(r)))
            VisibleRows(r, rows);
    }
}

// Unlike VisibleRows this also enters closed parents and needs only the model.
void TTLSource::AllRows(const TFieldRow* parent, std::vector<TFieldRow*>& rows) const {
    for (TFieldRow* r : FModel->DisplayChildren(parent)) {
        rows.push_back(r);
        AllRows(r, rows);
    }
}

QString TTLSource::RowPosition() const {
    const TFieldRow* focused = FocusedRow();
    if (!focused)
        return {};
    std::vector<TFieldRow*> rows;
    VisibleRows(nullptr, rows);
    const auto it = std::find(rows.begin(), rows.end(), focused);
    // Counts from 1: the third of twelve rows gives 3/12. A focused row under a closed parent is
    // not among the visible ones and gives 0.
    const qint64 n = it == rows.end() ? 0 : qint64(it - rows.begin()) + 1;
    const QString format = QStringLiteral("#,##0");
    return FormatFloat(format, double(n)) + u'/' + FormatFloat(format, double(rows.size()));
}

std::vector<TFieldRow*> TTLSource::GetSelected(bool orAll) const {
    std::vector<TFieldRow*> rows;
    if (!FTrl)
        return rows;
    QSet<const TFieldRow*> selected;
    for (const QItemSelectionRange& range : FTrl->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (const TFieldRow* r = NodeToRow(FModel->index(row, 0, range.parent())))
                selected.insert(r);
    VisibleRows(nullptr, rows);
    // With orAll a single selected row does not count as a choice, and all visible rows are
    // returned; from two on, only the selected ones.
    if (orAll && selected.size() < 2)
        return rows;
    // Filtering the visible rows keeps the result in display order and leaves out selected rows
    // under closed parents.
    std::erase_if(rows, [&](const TFieldRow* r) { return !selected.contains(r); });
    return rows;
}

std::vector<TFieldRow*> TTLSource::GetRows() const {
    std::vector<TFieldRow*> rows;
    AllRows(nullptr, rows);
    return rows;
}

// Climbs to the top-level row above the node and returns it with the top-level rows before it,
// nearest first: for a node under C in A, B, C, D the result is C, B, A. Rows of deeper levels are
// not included.
std::vector<TFieldRow*> TTLSource::GetUntil(const QModelIndex& node) const {
    std::vector<TFieldRow*> rows;
    const TFieldRow* r = NodeToRow(node);
    if (!r)
        return rows;
    while (r->Parent())
        r = r->Parent();
    const auto& top = FModel->DisplayChildren(nullptr);
    for (int i = RowToNode(r).row(); i >= 0; --i)
        rows.push_back(top[std::size_t(i)]);
    return rows;
}

void TTLSource::FocusUnselectedNode() {
    if (!FTrl)
        return;
    const auto& top = FModel->DisplayChildren(nullptr);
    QItemSelectionModel* sm = FTrl->selectionModel();
    // Without a current cell the column is -1, which becomes the first column.
    const int column = std::max(FTrl->currentIndex().column(), 0);
    for (int i = 0; i < int(top.size()); ++i) {
        if (!sm->isRowSelected(i, {}))
            continue;
        const int to = i > 0 ? i - 1 : i + 1 < int(top.size()) ? i + 1 : -1;
        // NoUpdate moves the focus and leaves the selection as it is.
        if (to >= 0)
            sm->setCurrentIndex(FModel->index(to, column), QItemSelectionModel::NoUpdate);
        return;
    }
}

// Makes the row the only selected one and keeps the focused column. For null or a row the model
// does not show, focus and selection stay as they were.
void TTLSource::SetFocusedRow(const TFieldRow* row) {
    if (!FTrl)
        return;
    const QModelIndex index = RowToNode(row);
    if (!index.isValid())
        return;
    const int column = std::max(FTrl->currentIndex().column(), 0);
    FTrl->selectionModel()->setCurrentIndex(index.siblingAtColumn(column),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FTrl->scrollTo(index.siblingAtColumn(column));
}
