// app/base/unAppError.cpp
#include "base/unAppError.h"

// Shows what an event handler throws and reports the event as not handled.
bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}
