// app/Orv4.cpp
// The planning program: the application object, the start form whose start-up runs before the
// event loop, and the exit code (non-zero when the program could not start or its end could not
// save the settings).
#include "base/unAppError.h"
#include "start/foStart.h"
#include "settings/unEnv.h"
#include "start/unSignals.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    const TQtGerman qtGerman; // Qt's own texts, such as why a file cannot be saved, in German
    // The splash may close before the main window opens; the program ends with the main window.
    app.setQuitOnLastWindowClosed(false);
    TfrmStart start(app.arguments().mid(1));
    OnTerminateSignal([&start] { start.Terminate(); });
    if (!start.Start())
        return 1;
    const int code = app.exec();
    // Ended while the application object still exists; an end that could not save what it had
    // to fails the exit code.
    return start.End() ? code : 1;
}
