// core/gui/unXListBox.h
#pragma once
#include <QListWidget>

#include <functional>

// A list box whose selected items can be dragged into another such list box, or to another place
// in the same one; the move keeps the items' tags (MoveListItemsTo). The column dialogs build
// their lists of shown and hidden columns from it.
class TXListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TXListBox(QWidget* parent = nullptr);

    // The drop of source's selected items at pos (in this list's viewport): OnDrop where set,
    // else the move of MoveListItemsTo.
    void DropFrom(TXListBox& source, const QPoint& pos);

    // Where a dialog's lists differ: which lists it takes drags from (every list box when unset)
    // and what a drop does.
    std::function<bool(const TXListBox& source)> AcceptsFrom;
    std::function<void(TXListBox& source, const QPoint& pos)> OnDrop;

Q_SIGNALS:
    // After a drop moved items into this list.
    void ItemsDropped(TXListBox* source);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
