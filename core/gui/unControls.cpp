// core/gui/unControls.cpp
#include "gui/unControls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <vector>

// Every descendant, not just the direct children, gets the flag itself. Enabling therefore also
// switches on widgets that were disabled one by one before, so a caller sets such exceptions after
// this call.
void EnableGroup(QWidget& box, bool enabled) {
    for (QWidget* w : box.findChildren<QWidget*>())
        w->setEnabled(enabled);
    box.setEnabled(enabled);
}

void ComboDropWidth(QComboBox& box) {
    const QFontMetrics fm(box.view()->font());
    int width = box.width();
    // With a box 100 pixels wide and a longest text of 120, the list gets 150; with texts of up to
    // 70 it stays at 100.
    for (int i = 0; i < box.count(); ++i)
        width = std::max(width, fm.horizontalAdvance(box.itemText(i)) + 30);
    box.view()->setMinimumWidth(width);
}

void ComboFitItems(QComboBox& box) {
    // The style's frame and arrow around the text field, which the label is drawn one pixel inside.
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.editable = box.isEditable();
    // The 400 is only a trial width: what counts is the difference to the text field the style
    // leaves in it. A field of 370 gives a chrome of 400 - 370 + 2 = 32 pixels.
    opt.rect = QRect(0, 0, 400, std::max(box.height(), 20));
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box);
    const int chrome = opt.rect.width() - field.width() + 2;
    int text = 0;
    for (int i = 0; i < box.count(); ++i)
        text = std::max(text, box.fontMetrics().horizontalAdvance(box.itemText(i)) +
                                  (box.itemIcon(i).isNull() ? 0 : box.iconSize().width() + 4));
    box.setMinimumWidth(text + chrome);
}

void ComboAddObject(QComboBox& box, const QString& text, const QVariant& tag) { box.addItem(text, tag); }

void ListAddObject(QListWidget& box, const QString& text, const QVariant& tag) {
    // Passing the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(text, &box);
    item->setData(Qt::UserRole, tag);
}

void ComboSelectObject(QComboBox& box, const QVariant& tag) {
    const int i = box.findData(tag);
    // A missing tag gives -1 from findData; row 0 is taken then, and -1 remains only for a box
    // without items.
    box.setCurrentIndex(i >= 0 ? i : box.count() > 0 ? 0 : -1);
}

void ListSelectObject(QListWidget& box, const QVariant& tag) {
    for (int i = 0; i < box.count(); ++i) {
        if (box.item(i)->data(Qt::UserRole) == tag) {
            box.setCurrentRow(i);
            return;
        }
    }
    box.setCurrentRow(box.count() > 0 ? 0 : -1);
}

void ComboSelectText(QComboBox& box, const QString& text) {
    const int i = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box.setCurrentIndex(i >= 0 ? i : box.count() > 0 ? 0 : -1);
}

QVariant ComboObject(const QComboBox& box) { return box.currentIndex() >= 0 ? box.currentData() : QVariant(-1); }

QVariant ListObject(const QListWidget& box) {
    const QListWidgetItem* item = box.currentItem();
    // A list's current item can be unselected, for instance after clearSelection, so both states
    // are tested.
    return item && item->isSelected() ? item->data(Qt::UserRole) : QVariant(-1);
}

void MoveListItems(QListWidget& source, QListWidget& target, bool all) {
    if (all) {
        // takeItem hands the item over to the caller and addItem gives it to the target. The two
        // lists must differ here, as the loop ends only when source is empty.
        while (source.count() > 0)
            target.addItem(source.takeItem(0));
        return;
    }
    // From the last to the first, each into the place that was the target's end, so that the
    // moved items keep their order.
    const int end = target.count();
    // Since the loop runs downwards, this ends as the lowest row that was moved.
    int last = -1;
    for (int i = source.count() - 1; i >= 0; --i) {
        if (!source.item(i)->isSelected())
            continue;
        QListWidgetItem* item = source.takeItem(i);
        target.insertItem(end, item);
        item->setSelected(true);
        last = i;
    }
    // With rows 3 and 4 of five moved, last is 3 but only three items remain, so row 2 is
    // selected.
    if (last >= 0 && source.count() > 0)
        source.setCurrentRow(std::min(last, source.count() - 1));
}

void MoveListItemsTo(QListWidget& source, QListWidget& target, bool all, int dropIndex) {
    QListWidgetItem* drop = dropIndex >= 0 && dropIndex < target.count() ? target.item(dropIndex) : nullptr;
    // The tag is read before any item moves. Items carrying it stay behind, so within one list the
    // drop item is never taken out itself.
    const QVariant dropTag = drop ? drop->data(Qt::UserRole) : QVariant();
    std::vector<QListWidgetItem*> moved;
    for (int i = 0; i < source.count(); ++i) {
        QListWidgetItem* item = source.item(i);
        if ((all || item->isSelected()) && !(drop && item->data(Qt::UserRole) == dropTag))
            moved.push_back(item);
    }
    if (moved.empty())
        return;
    // Pointers were collected first because each removal shifts the rows. Example within one list
    // A B C D, with A and B dropped on D: after the removals D is in row 1, A and B go to rows 1
    // and 2, and the list reads C A B D.
    for (QListWidgetItem* item : moved)
        source.takeItem(source.row(item));
    // The drop item stays where it is; within one list its row has moved with the removals.
    int at = drop ? target.row(drop) : target.count();
    const int first = at;
    for (QListWidgetItem* item : moved)
        target.insertItem(at++, item);
    target.clearSelection();
    target.setCurrentRow(first);
}
