// app/base/unAppError.h
#pragma once
#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// ---- message boxes -------------------------------------------------------------------------

enum class TMsgKind { Error, Warning, Information, Confirmation };

// Shows a modal message box and answers the button pressed. Tests put in their own, so that
// no box waits for a click; an empty function returns to the real boxes.
using TMessageBoxFunc =
    std::function<QMessageBox::StandardButton(TMsgKind kind, const QString& text, QMessageBox::StandardButtons buttons)>;
void SetMessageBox(TMessageBoxFunc func);
QMessageBox::StandardButton MessageDlg(TMsgKind kind, const QString& text,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// ---- the program's one error routine -------------------------------------------------------

// The text of an error box: the message with a full stop appended unless it ends with one.
QString ErrorText(const QString& message);
// Shows the message in an error box (and on the error output, where a terminal sees it).
void ShowError(const QString& message);
// Shows an exception caught anywhere: EError with its text, anything else with what it says.
void ShowException(std::exception_ptr e);

// Runs f and shows whatever it raises; answers false when it raised. Every slot, action and
// timer of the program goes through here, so that no exception reaches the event loop.
template <class F> bool TryShow(F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

// A slot that cannot throw: connect(action, &QAction::triggered, this, Guard([this] { ... })).
template <class F> auto Guard(F f) {
    return [f = std::move(f)]() mutable { TryShow(f); };
}

// The application object: an exception that escapes an event handler all the same is shown
// here instead of crossing the event loop.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
