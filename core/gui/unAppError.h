// core/gui/unAppError.h
#pragma once
#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// The program's one error routine, and its message boxes. Exceptions never cross the Qt event
// loop: every slot, action, timer and event handler of every layer runs through TryShow or
// Guard, so that the planner sees the message in an error box. It lives with the widgets of the
// core so that the tables, maps and reports use it as the application shell does.

// ---- message boxes -------------------------------------------------------------------------

enum class TMsgKind { Error, Warning, Information, Confirmation };

// Shows a modal message box and answers the button pressed. Tests put in their own, so that
// no box waits for a click; an empty function returns to the real boxes.
using TMessageBoxFunc = std::function<QMessageBox::StandardButton(TMsgKind kind, const QString& text,
                                                                  QMessageBox::StandardButtons buttons)>;
void SetMessageBox(TMessageBoxFunc func);
QMessageBox::StandardButton MessageDlg(TMsgKind kind, const QString& text,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok);
// While set, nobody may be there to click (the program ends on a signal): no box is shown, its
// text goes to the error output and MessageDlg answers NoButton.
void SetBoxesToErrorOutput(bool on);

// ---- the error routine ---------------------------------------------------------------------

// The text of an error box: the message with a full stop appended unless it ends with one.
QString ErrorText(const QString& message);
// Shows the message in an error box (and on the error output, where a terminal sees it).
void ShowError(const QString& message);
// Shows an exception caught anywhere: EError with its text, anything else with what it says.
void ShowException(std::exception_ptr e);

// Runs f and shows whatever it raises; answers false when it raised.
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
