// core/gui/unAppError.cpp
#include "gui/unAppError.h"

#include "base/unError.h"

#include <QApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcError, "orv.error")
// Every box's text, when asked for (QT_LOGGING_RULES="orv.box.info=true"): what the program asked
// while nobody watched its screen.
Q_LOGGING_CATEGORY(lcBox, "orv.box", QtWarningMsg)

namespace {

// Held inside a function so that it exists from the first use, whichever source file calls
// SetMessageBox first. It starts empty, which means the real boxes.
TMessageBoxFunc& BoxFunc() {
    static TMessageBoxFunc func;
    return func;
}

bool ToErrorOutput = false;

QMessageBox::StandardButton RealBox(TMsgKind kind, const QString& text, QMessageBox::StandardButtons buttons) {
    // Null when no window of the program is active; the box then opens without a parent.
    QWidget* parent = QApplication::activeWindow();
    const QString title = QStringLiteral("Orv");
    switch (kind) {
    case TMsgKind::Error: return QMessageBox::critical(parent, title, text, buttons);
    case TMsgKind::Warning: return QMessageBox::warning(parent, title, text, buttons);
    case TMsgKind::Information: return QMessageBox::information(parent, title, text, buttons);
    case TMsgKind::Confirmation: return QMessageBox::question(parent, title, text, buttons);
    }
    // Reached only by a value outside the enumeration, since each kind returns above.
    return QMessageBox::NoButton;
}

} // namespace

void SetMessageBox(TMessageBoxFunc func) { BoxFunc() = std::move(func); }

void SetBoxesToErrorOutput(bool on) { ToErrorOutput = on; }

QMessageBox::StandardButton MessageDlg(TMsgKind kind, const QString& text, QMessageBox::StandardButtons buttons) {
    // Tested before BoxFunc, so a function put in by SetMessageBox is not called in this state
    // either.
    if (ToErrorOutput) {
        // An error was written out by ShowError already.
        if (kind != TMsgKind::Error)
            qCWarning(lcError).noquote() << text;
        // Neither yes nor no: a caller that asks a question must be ready for this answer besides
        // the buttons it offered.
        return QMessageBox::NoButton;
    }
    qCInfo(lcBox).noquote() << text;
    if (BoxFunc())
        return BoxFunc()(kind, text, buttons);
    return RealBox(kind, text, buttons);
}

QString ErrorText(const QString& message) {
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

// The text is written out before the box opens, because a modal box holds the call until it is
// closed. MessageDlg relies on this when boxes are off and does not write errors a second time.
void ShowError(const QString& message) {
    const QString text = ErrorText(message);
    qCWarning(lcError).noquote() << text;
    MessageDlg(TMsgKind::Error, text);
}

// Rethrowing lets the catch clauses sort the exception by type. std::bad_alloc has to stand before
// its base std::exception, or its German text would never be chosen. The pointer must not be null;
// TryShow meets this by calling from inside its catch block.
void ShowException(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const EError& x) {
        ShowError(x.Message());
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Zu wenig Arbeitsspeicher"));
    } catch (const std::exception& x) {
        ShowError(QString::fromLocal8Bit(x.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unbekannter Fehler"));
    }
}
