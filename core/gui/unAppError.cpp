// core/gui/unAppError.cpp
#include "gui/unAppError.h"

#include "base/unError.h"

#include <QApplication>
#include <QMessageBox>

namespace {

TErrorHandler& Handler() {
    static TErrorHandler handler;
    return handler;
}

} // namespace

QString ExceptionMessage(const std::exception_ptr& error) {
    QString msg;
    try {
        std::rethrow_exception(error);
    } catch (const EError& e) {
        msg = e.Message();
    } catch (const std::exception& e) {
        msg = QString::fromLocal8Bit(e.what());
    } catch (...) {
        msg = QStringLiteral("Unbekannter Fehler");
    }
    if (!msg.endsWith(u'.'))
        msg += u'.';
    return msg;
}

void SetErrorHandler(TErrorHandler handler) { Handler() = std::move(handler); }

void ShowError(const QString& message) {
    if (Handler()) {
        Handler()(message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), message);
}

void HandleException() {
    try {
        ShowError(ExceptionMessage(std::current_exception()));
    } catch (...) {
        // The error routine itself must never raise into the event loop.
    }
}
