// core/gui/unXListBox.cpp
#include "gui/unXListBox.h"

#include "gui/unAppError.h"
#include "gui/unControls.h"

#include <QDropEvent>

// Lets items be dragged between lists of this class. The drag handlers and dropEvent ask Takes
// whether the source is such a list and passes AcceptsFrom. An accepted drop goes to DropFrom,
// which runs OnDrop or moves the items itself and then emits ItemsDropped.
TXListBox::TXListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void TXListBox::DropFrom(TXListBox& source, const QPoint& pos) {
    if (OnDrop) {
        OnDrop(source, pos);
        Q_EMIT ItemsDropped(&source);
        return;
    }
    const QModelIndex at = indexAt(pos);
    // A drop on the empty area below the items hits no row, which is passed on as -1.
    MoveListItemsTo(source, *this, false, at.isValid() ? at.row() : -1);
    Q_EMIT ItemsDropped(&source);
}

namespace {

bool Takes(const TXListBox& target, QObject* source) {
    // source() is null for a drag from another program, and the cast gives null for any other
    // widget; both are refused.
    const auto* list = qobject_cast<TXListBox*>(source);
    return list && (!target.AcceptsFrom || target.AcceptsFrom(*list));
}

} // namespace

void TXListBox::dragEnterEvent(QDragEnterEvent* event) {
    if (Takes(*this, event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TXListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (Takes(*this, event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TXListBox::dropEvent(QDropEvent* event) {
    auto* source = qobject_cast<TXListBox*>(event->source());
    if (!source || !Takes(*this, source)) {
        event->ignore();
        return;
    }
    TryShow([&] { DropFrom(*source, event->position().toPoint()); });
    // The items have moved already; a move action would make the source remove its selection again.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
