// updater/gui/foMain.h
#pragma once
#include "settings/unUpdSettings.h"
#include "settings/unVersInfo.h"
#include "update/unUpdate.h"

#include <QSettings>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <thread>

class QPlainTextEdit;
class QPushButton;

// What a test puts in place of the installed program; the programs leave it empty.
struct TUpdEnv {
    QString ProgramFile;        // the updater's own file, empty for this program's
    TKeyringRead Keyring;       // the desktop keyring when empty
    TDownloaderOptions Options; // time-outs and file operations of the downloader
};

// The updater's window: its lines, one button that runs an update, and the unattended run of
// "/u". A run works on a thread of its own; its lines arrive here in order.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // defaultURL: the build's own base address, used where the settings name none.
    TfrmMain(TUpdBuild build, const QString& defaultURL, const QStringList& arguments, TUpdEnv env = {});
    ~TfrmMain() override;

    // Adds a line (newLine true) or replaces the last one.
    void ShowLine(const QString& line, bool newLine);
    // Shows the error of a run or of an event handler and sets the exit code 1.
    void AppException(std::exception_ptr error);

    QStringList Lines() const { return FLines; }
    int ExitCode() const { return FExitCode; }
    bool Unattended() const { return FUnattended; }
    bool Busy() const { return Worker.joinable(); }
    const TUpdSettings& Settings() const { return Set; }
    QPushButton* Button() const { return but; }

public Q_SLOTS:
    // One update run.
    void butClick();

Q_SIGNALS:
    // A run ended, well or not.
    void RunDone();
    // The unattended run is over: the program ends with this code.
    void EndApplication(int exitCode);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    // Runs work on the worker thread and done back here once it ended.
    void StartJob(std::function<void()> work, std::function<void()> done);
    void JobEnded();
    void RunEnded(bool updated, std::exception_ptr error);
    void SetIdle();

    TUpdBuild Build;
    TUpdEnv Env;
    std::unique_ptr<TDownloader> DownLoader;
    std::unique_ptr<QSettings> Reg;
    std::unique_ptr<TVersInfo> VersInfo;
    TUpdSettings Set;
    bool FUnattended = false;
    bool Activated = false;
    bool RunWanted = false;
    int FExitCode = 0;
    QStringList FLines;

    QPlainTextEdit* mem = nullptr;
    QPushButton* but = nullptr;

    std::thread Worker;
    std::function<void()> JobDone;
    bool JobIsRun = false;
    bool JobUpdated = false;
    std::exception_ptr JobError;
};

// The class name of an error as the window shows it ("EFileFormat").
QString ErrorClassName(const std::exception& e);
