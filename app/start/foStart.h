// app/start/foStart.h
#pragma once
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

class TBusyCursor;
class TfrmAppInfo;
struct TDefaultPrinter;
class TfrmImport;
class TfrmMain;
class TMAData;
class TPlan;
class TReg;
class TXThread;

// The life of the planning program around its main window: the start-up with one loader
// thread for the data files, the windows made once, the start checks, the one-second timer
// that starts the updaters and watches for a newer program, and the exit. It owns the settings,
// the survey and every window; the record stores are the process's own.
class TfrmStart : public QObject {
    Q_OBJECT
public:
    // args: the command line after the program name.
    explicit TfrmStart(QStringList args = {});
    // Ends as End does, unless that was done.
    ~TfrmStart() override;

    // Seeds the random generator, reads the settings, starts the loader and makes the windows
    // with the about box as splash. The rest follows when the loader has ended (Started or
    // Failed). False when it failed; the error was shown.
    bool Start();
    // The loader has ended: the plan goes to the main window, which is shown; start checks,
    // help file, timer. False when the start-up failed; the error was shown.
    bool Finish();

    // One second of the timer.
    void timTimer();
    // Asked to end from outside (a signal): nobody may be there to click any more, so errors go
    // to the error output only from here on; a changed plan is kept as a recovery copy; ends the
    // event loop, non-zero when the program never came up.
    void Terminate();
    // The exit: windows in reverse order of creation, data freed, settings saved, updaters run.
    // False when something could not be saved (the error was shown or written out). Once.
    bool End();

    TfrmMain* Main() const { return FMain.get(); }
    TfrmAppInfo* AppInfo() const { return FAppInfo.get(); }
    TfrmImport* Import() const { return FImport.get(); }
    bool Running() const { return FRunning; }

    QTimer tim;
    int Secs = 0;
    QDateTime ExeTime;

Q_SIGNALS:
    void Started();
    void Failed();

private:
    void LoadData(const QString& edition);
    void LoaderEnded();
    void StartChecks();

    QStringList Args;
    std::unique_ptr<TBusyCursor> Busy;
    std::unique_ptr<TReg> Reg;
    std::unique_ptr<TMAData> MAData;
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TXThread> Loader;
    // The desktop's printer, which the pages of reports and maps measure by; before any window.
    std::unique_ptr<TDefaultPrinter> Printer;
    std::unique_ptr<TfrmMain> FMain;
    std::unique_ptr<TfrmAppInfo> FAppInfo;
    std::unique_ptr<TfrmImport> FImport; // a child of the main window, freed before it
    bool FRunning = false;
    bool BoxOpen = false;
    bool Ended = false;
    bool Saved = true; // everything the end had to save was saved
};
