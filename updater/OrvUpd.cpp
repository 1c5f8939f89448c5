// updater/OrvUpd.cpp
// The updater program; built twice, as the current build OrvUpd and the fallback build OrvUpdx
// (ORV_UPD_FALLBACK).
#include "gui/foMain.h"
#include "settings/unEnv.h"

#include <QApplication>

#include <cstdio>

namespace {

// The built-in base address: the fallback build keeps it as plain text, the current build
// obscured.
#ifdef ORV_UPD_FALLBACK
constexpr TUpdBuild Build = TUpdBuild::Fallback;
QString DefaultURL() { return QStringLiteral("https://update.velanto.de/orv4/"); }
#else
constexpr TUpdBuild Build = TUpdBuild::Current;
constexpr auto ObscuredURL = Obscure(u"https://update.velanto.de/orv4/");
QString DefaultURL() { return ObscuredURL.Restore(); }
#endif

TfrmMain* MainForm = nullptr;

// Every error that an event handler does not handle itself ends here, never in the event loop.
class TUpdApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            if (MainForm)
                MainForm->AppException(std::current_exception());
        }
        return false;
    }
};

bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool unattended = ParseCommandLine(arguments);
    // Started unattended where no display is, the run needs no window system.
    if (unattended && !HasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    TUpdApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orv-Updater"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orv-Updater"));
    const TQtGerman qtGerman;
    int code = 0;
    QStringList lines;
    try {
        TfrmMain form(Build, DefaultURL(), arguments);
        MainForm = &form;
        QObject::connect(&form, &TfrmMain::EndApplication, &app, [](int exitCode) { QApplication::exit(exitCode); });
        form.show();
        app.exec();
        code = form.ExitCode();
        lines = form.Lines();
        MainForm = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Whoever started the unattended run reads what it did here.
    if (unattended) {
        const QByteArray text = lines.join(QLatin1Char('\n')).toLocal8Bit();
        std::fprintf(stdout, "%s\n", text.constData());
    }
    return code;
}
