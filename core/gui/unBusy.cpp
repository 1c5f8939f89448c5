// core/gui/unBusy.cpp
#include "gui/unBusy.h"

#include <QApplication>
#include <QVariant>

namespace {
int BusyDepth = 0;
const char* const LockProperty = "orvUpdateLocks";
} // namespace

TBusyCursor::TBusyCursor() {
    if (BusyDepth++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor() {
    if (--BusyDepth == 0)
        QApplication::restoreOverrideCursor();
}

int TBusyCursor::Depth() { return BusyDepth; }

TUpdateLock::TUpdateLock(QWidget& widget) : Widget(&widget) {
    const int depth = Depth(widget);
    if (depth == 0)
        widget.setUpdatesEnabled(false);
    widget.setProperty(LockProperty, depth + 1);
}

TUpdateLock::~TUpdateLock() {
    // The window may be destroyed while the lock lives; the QPointer is then null and there is
    // nothing left to restore.
    if (!Widget)
        return;
    const int depth = Depth(*Widget) - 1;
    Widget->setProperty(LockProperty, depth);
    if (depth == 0)
        Widget->setUpdatesEnabled(true);
}

// A window that was never locked lacks the property; the invalid QVariant reads as 0, which the
// constructor takes for the outermost lock.
int TUpdateLock::Depth(const QWidget& widget) { return widget.property(LockProperty).toInt(); }
