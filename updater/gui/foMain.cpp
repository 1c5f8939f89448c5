// updater/gui/foMain.cpp
#include "gui/foMain.h"

#include "settings/unReg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Runs the updater's window around a single worker thread. StartJob hands it either the address
// query or the download; output lines and the end of the job come back as queued calls, so the
// widgets are touched by the window's thread alone. JobEnded joins the worker and calls the job's
// closing step, which for a download leads to RunEnded and, on an error, to AppException.
// Worker.joinable() is the shared sign that a job is running or not yet collected. Unattended,
// showEvent starts the run and EndApplication reports the exit code.
const QString Title = QStringLiteral("Orv-Updater");
const QString DoneText = QStringLiteral("Orv wurde erfolgreich aktualisiert.");
const QString CurrentText = QStringLiteral("Orv ist bereits aktuell.");
const QString FailedText = QStringLiteral("Orv konnte nicht aktualisiert werden.");

// The busy cursor of a run; counted, so that an error never leaves it set.
void SetBusy(bool busy) {
    // Qt stacks override cursors and each restore takes one off. Asking for an existing one first
    // makes a second SetBusy(false) harmless, as when AppException calls it and then SetIdle does
    // so again.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

// A dynamic_cast also matches derived classes, so the specific types are asked before EError;
// asked earlier, EError would take the name of every type derived from it. Whatever matches none
// is called "Exception".
QString ErrorClassName(const std::exception& e) {
    if (dynamic_cast<const EDirRights*>(&e))
        return QStringLiteral("EDirRights");
    if (dynamic_cast<const EFileLocked*>(&e))
        return QStringLiteral("EFileLocked");
    if (dynamic_cast<const EFileFormat*>(&e))
        return QStringLiteral("EFileFormat");
    if (dynamic_cast<const EDecompressionError*>(&e))
        return QStringLiteral("EDecompressionError");
    if (dynamic_cast<const EZlibError*>(&e))
        return QStringLiteral("EZlibError");
    if (dynamic_cast<const EHTTPError*>(&e))
        return QStringLiteral("EHTTPError");
    if (dynamic_cast<const EVersInfoError*>(&e))
        return QStringLiteral("EVersInfoError");
    if (dynamic_cast<const EError*>(&e))
        return QStringLiteral("EError");
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("EOutOfMemory");
    return QStringLiteral("Exception");
}

TfrmMain::TfrmMain(TUpdBuild build, const QString& defaultURL, const QStringList& arguments, TUpdEnv env)
    : Build(build), Env(std::move(env)) {
    setWindowTitle(Title);
    BuildControls();

    const QString programFile = Env.ProgramFile.isEmpty() ? ProgramFile() : Env.ProgramFile;
    VersInfo = std::make_unique<TVersInfo>(programFile);
    Reg = OpenSettings();
    Set = ReadSettings(*Reg, Build, defaultURL,
                       Env.Keyring ? Env.Keyring : TKeyringRead([] { return ReadKeyringPassword(); }));
    FUnattended = ParseCommandLine(arguments);
    // The current build shows the file version and reads its build date from the internal name;
    // the fallback build uses the product version for both.
    const QString version = Build == TUpdBuild::Current ? VersInfo->FileVersion() : VersInfo->ProductVersion();
    const QString dateEntry = Build == TUpdBuild::Current ? VersInfo->InternalName() : VersInfo->ProductVersion();
    // The directory is passed on with a closing slash. absolutePath ends in one only for the root,
    // so "/opt/orv/OrvUpd" gives "/opt/orv/" and "/OrvUpd" stays "/".
    QString dir = QFileInfo(programFile).absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    DownLoader = std::make_unique<TDownloader>(
        Set.URL, Set.PServer, Set.PPort, Set.PUser, Set.PPass, dir, GetBuildDate(dateEntry),
        [this](const QString& line, bool newLine) {
            // The downloader calls this on the worker thread, so the line is copied and queued to
            // the window's thread. With the window as context, calls still pending when it is
            // destroyed are dropped.
            QMetaObject::invokeMethod(
                this, [this, line, newLine] { ShowLine(line, newLine); }, Qt::QueuedConnection);
        },
        Env.Options);

    ShowLine(QStringLiteral("Orv-Updater für Orv 4"), true);
    ShowLine(QStringLiteral("Copyright © Velanto"), true);
    ShowLine(QStringLiteral("Version: ") + version, true);
    ShowLine(QString(), true);

    if (Build == TUpdBuild::Current) {
        // The server's address is learnt before the first run, without holding up the window.
        auto ip = std::make_shared<QString>();
        // Both steps share the string. The worker writes it and the closing step reads it only
        // after the join, so no lock is needed. If the query throws, the string stays empty and
        // nothing is shown.
        StartJob([this, ip] { *ip = DownLoader->GetIPAddress(); },
                 [this, ip] {
                     if (!ip->isEmpty()) {
                         ShowLine(QStringLiteral("Orv-Server"), true);
                         ShowLine(QStringLiteral("IP: ") + *ip, true);
                         ShowLine(QString(), true);
                     }
                 });
    }
}

TfrmMain::~TfrmMain() {
    // Destroying a std::thread that is still joinable ends the program, so the job is cancelled
    // and awaited while DownLoader still exists.
    if (Worker.joinable()) {
        DownLoader->Cancel();
        Worker.join();
    }
    SetBusy(false);
}

void TfrmMain::BuildControls() {
    const bool fallback = Build == TUpdBuild::Fallback;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    mem = new QPlainTextEdit(this);
    mem->setReadOnly(true);
    mem->setLineWrapMode(QPlainTextEdit::NoWrap);
    mem->setFocusPolicy(Qt::ClickFocus);
    but = new QPushButton(QStringLiteral("S t a r t"), this);
    QFont bf(QStringLiteral("DejaVu Sans"), 10);
    bf.setBold(true);
    but->setFont(bf);
    but->setDefault(true);
    but->setFixedHeight(30);
    connect(but, &QPushButton::clicked, this, &TfrmMain::butClick);
    // Enter presses the button wherever the focus is, as a window's default button does.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* sc = new QShortcut(key, this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, but, [this] {
            if (but->isEnabled())
                but->animateClick();
        });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mem, 1);
    if (fallback) {
        // The button docked to the bottom edge.
        layout->setSpacing(0);
        layout->addWidget(but);
        resize(387, 259);
    } else {
        layout->setSpacing(10);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(8, 0, 8, 8);
        row->addWidget(but);
        layout->addLayout(row);
        resize(405, 269);
        setMinimumSize(300, 200);
    }
    // Centres the window by its size without the frame: on a free area of 1920 by 1040 at the
    // origin, 405 by 269 lands at 757, 385. Without a screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmMain::ShowLine(const QString& line, bool newLine) {
    // With newLine false the last line is replaced, which lets a line be updated in place. The
    // very first line is appended in either case, since last() needs an entry.
    if (newLine || FLines.isEmpty())
        FLines << line;
    else
        FLines.last() = line;
    mem->setPlainText(FLines.join(QLatin1Char('\n')));
    // Setting the whole text puts the view back at the top, so it is scrolled to the end each
    // time.
    mem->verticalScrollBar()->setValue(mem->verticalScrollBar()->maximum());
}

// Call this only when Worker is not joinable, as assigning to a joinable thread ends the program.
// JobDone and JobError are set before the thread starts; afterwards the worker may write JobError,
// and it is read after the join.
void TfrmMain::StartJob(std::function<void()> work, std::function<void()> done) {
    JobDone = std::move(done);
    JobError = nullptr;
    but->setEnabled(false);
    Worker = std::thread([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            JobError = std::current_exception();
        }
        // Posted after every line of the job, so that it arrives after them.
        QMetaObject::invokeMethod(
            this, [this] { JobEnded(); }, Qt::QueuedConnection);
    });
}

void TfrmMain::JobEnded() {
    // closeEvent may already have joined the worker while this call was still queued; the closing
    // step is then left out.
    if (!Worker.joinable())
        return;
    Worker.join();
    // The closing step is moved out and the member cleared before the call, so that a job started
    // from within it could store its own.
    auto done = std::move(JobDone);
    JobDone = nullptr;
    but->setEnabled(true);
    done();
    // Makes up for a start that butClick put off during the address query.
    if (RunWanted && !Worker.joinable()) {
        RunWanted = false;
        butClick();
    }
}

void TfrmMain::butClick() {
    // The button is disabled during a job, but showEvent calls this directly, possibly while the
    // address query still runs. The wish is noted and JobEnded acts on it.
    if (Worker.joinable()) {
        RunWanted = true; // after the address query
        return;
    }
    SetBusy(true);
    // Tells closeEvent that the job is a download and not the address query.
    JobIsRun = true;
    auto updated = std::make_shared<bool>(false);
    StartJob([this, updated] { *updated = DownLoader->Download(false); },
             [this, updated] {
                 JobIsRun = false;
                 RunEnded(*updated, JobError);
             });
}

void TfrmMain::RunEnded(bool updated, std::exception_ptr error) {
    // AppException sets the exit code and, unattended, emits EndApplication itself, so this branch
    // returns before the second emit below.
    if (error) {
        AppException(error);
        Q_EMIT RunDone();
        return;
    }
    ShowLine(updated ? DoneText : CurrentText, true);
    FExitCode = 0;
    ShowLine(QString(), true);
    SetIdle();
    Q_EMIT RunDone();
    if (FUnattended)
        Q_EMIT EndApplication(FExitCode);
}

void TfrmMain::SetIdle() {
    SetBusy(false);
    // AppException can also arrive from an event handler while a job is running; the button then
    // stays disabled until JobEnded.
    but->setEnabled(!Worker.joinable());
}

// Serves failed runs as well as errors caught by the application's notify. Rethrowing sorts the
// error by type, with the specific handlers ahead of EError. A minimised window is brought back
// unless the run is unattended.
void TfrmMain::AppException(std::exception_ptr error) {
    FExitCode = 1;
    SetBusy(false);
    try {
        std::rethrow_exception(error);
    } catch (const EDirRights& e) {
        ShowLine(QStringLiteral("Sie benötigen die Berechtigung \"Vollzugriff\" für %1.").arg(e.Message()), true);
    } catch (const EFileLocked&) {
        ShowLine(QStringLiteral("Folgende Dateien sind gesperrt:"), true);
        for (const QString& file : DownLoader->LockedFiles)
            ShowLine(file, true);
    } catch (const EError& e) {
        ShowLine(ErrorClassName(e) + QStringLiteral(": ") + e.Message(), true);
    } catch (const std::exception& e) {
        ShowLine(ErrorClassName(e) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()), true);
    } catch (...) {
        ShowLine(QStringLiteral("Exception: Unbekannter Fehler"), true);
    }
    ShowLine(QString(), true);
    ShowLine(FailedText, true);
    ShowLine(QString(), true);
    SetIdle();
    if (FUnattended)
        Q_EMIT EndApplication(FExitCode);
    else if (isMinimized())
        showNormal();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown more than once, but the unattended run must start only the first time.
    if (Activated)
        return;
    Activated = true;
    if (FUnattended) {
        setWindowState(windowState() | Qt::WindowMinimized);
        butClick();
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A run cut short by closing the window counts as failed, unless it had finished anyway.
    if (Worker.joinable()) {
        // After the join JobError is final: a run that finished despite the cancel gives 0, one
        // that threw gives 1. Closing during the address query leaves the exit code as it was.
        const bool wasRun = JobIsRun;
        DownLoader->Cancel();
        Worker.join();
        if (wasRun)
            FExitCode = JobError ? 1 : 0;
    }
    QWidget::closeEvent(event);
}
