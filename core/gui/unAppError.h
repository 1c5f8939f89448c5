// core/gui/unAppError.h
#pragma once
#include <QString>

#include <exception>
#include <functional>

// The one error routine of the program. Exceptions never cross the Qt event loop: every slot,
// event handler, action and timer catches what it raises and ends here, so that the planner sees
// the message in an error box.

// The message of an exception (EError's German text, another exception's text), with a full stop
// appended when it has none.
QString ExceptionMessage(const std::exception_ptr& error);

// Shows a message as an error: in a modal error box, unless a handler is installed (tests, or
// the shell while it starts up); an empty handler restores the box.
using TErrorHandler = std::function<void(const QString& message)>;
void SetErrorHandler(TErrorHandler handler);
void ShowError(const QString& message);

// Shows the exception being handled; called inside a catch block.
void HandleException();

// Runs f and shows whatever it raises.
template <class F> void Guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        HandleException();
    }
}
