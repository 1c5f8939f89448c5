// core/gui/unBusy.h
#pragma once
#include <QPointer>
#include <QWidget>

// The hourglass for the length of a scope. Guards nest: the cursor returns to normal when the
// outermost one ends, also when the work in between raised.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

    // Guards alive now, for tests.
    static int Depth();
};

// No repainting of a window for the length of a scope (a plan being read must not show half
// loaded). Locks of one window nest; the outermost one repaints it at its end.
class TUpdateLock {
public:
    explicit TUpdateLock(QWidget& widget);
    ~TUpdateLock();
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

    static int Depth(const QWidget& widget);

private:
    QPointer<QWidget> Widget;
};
