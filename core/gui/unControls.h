// core/gui/unControls.h
#pragma once
#include <QVariant>

class QComboBox;
class QListWidget;
class QString;
class QWidget;

// Small routines that every window uses for group boxes, combo boxes and list boxes, so that all
// behave alike. An item's tag (an integer, or an object as QVariant::fromValue(pointer)) is kept
// in its Qt::UserRole.
//
// Qt does some of the original helpers' work itself: every widget paints double-buffered, list
// views size their horizontal scroll range to the widest item, and owned objects are freed by
// their owners; there are no routines for these.

// Enables or disables the box and every widget inside it.
void EnableGroup(QWidget& box, bool enabled);

// Widens the drop-down list to the widest item's text plus 30 pixels, at least the box's width.
void ComboDropWidth(QComboBox& box);

// The box at least as wide as the style needs to show its longest item whole (the size Qt itself
// offers for its contents falls a few pixels short in some styles).
void ComboFitItems(QComboBox& box);

void ComboAddObject(QComboBox& box, const QString& text, const QVariant& tag);
void ListAddObject(QListWidget& box, const QString& text, const QVariant& tag);
// Selects the first item whose tag equals tag, else the first item when there is one.
void ComboSelectObject(QComboBox& box, const QVariant& tag);
void ListSelectObject(QListWidget& box, const QVariant& tag);
// Selects the first item with exactly that text, else the first item when there is one.
void ComboSelectText(QComboBox& box, const QString& text);
// The tag of the selected item; -1 when none is selected (also when an item's tag is -1).
QVariant ComboObject(const QComboBox& box);
QVariant ListObject(const QListWidget& box);

// Moves items with their tags from source to target. All: every item, appended, and the source
// is emptied. Otherwise the selected items, appended in their order and selected in the target;
// the source then selects the item that took the place of the first moved one (or its last item).
void MoveListItems(QListWidget& source, QListWidget& target, bool all);
// The move of a drag and drop: the selected items of source (every item when all), except those
// with the tag of the target's item at dropIndex, go before that item (to the end when dropIndex
// lies outside the target) in their order; the first of them becomes the target's current item.
// Source and target may be the same list (reordering).
void MoveListItemsTo(QListWidget& source, QListWidget& target, bool all, int dropIndex);
