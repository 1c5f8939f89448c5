// core/gui/unXScrollBox.cpp
#include "gui/unXScrollBox.h"

#include <QKeyEvent>

// Takes the keyboard focus by click or Tab and accepts the ShortcutOverride of an arrow key, so
// that Qt delivers it as an ordinary key press.
TXScrollBox::TXScrollBox(QWidget* parent) : QScrollArea(parent) { setFocusPolicy(Qt::StrongFocus); }

bool TXScrollBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: event->accept(); return true;
        default: break;
        }
    }
    return QScrollArea::event(event);
}
