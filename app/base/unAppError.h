// app/base/unAppError.h
#pragma once
#include "gui/unAppError.h"

#include <QApplication>

// The program's error routine and message boxes are those of the core's widgets
// (gui/unAppError.h), so that every layer shows its errors alike.

// The application object: an exception that escapes an event handler all the same is shown
// here instead of crossing the event loop.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
