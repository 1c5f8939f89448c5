// app/base/unBackground.h
#pragma once
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class TBusyCursor;
class TXThread;

// A search of a tab off the window's thread: the search runs on a thread of its own over data
// gathered for it, its progress texts come to the window's thread, and when it has ended the
// finish runs there. Meanwhile the window takes no input (no key, click, wheel or shortcut reaches
// it) and shows the hourglass; it keeps painting. No event loop is run inside: the caller returns
// at once, and the finish comes as an event of its own.
class TBackgroundWork : public QObject {
    Q_OBJECT
public:
    using TProgress = std::function<void(const QString&)>;

    TBackgroundWork();
    // Waits for a search still running; its finish does not run any more.
    ~TBackgroundWork() override;

    // Starts work on its thread; it may send texts through the progress it is given. finish runs
    // on the window's thread once work has ended without an error; an error (of work or finish)
    // is shown. ended runs after either, also after an error: the caller's end of the step. Nothing
    // is started while a search runs.
    bool Start(std::function<void(const TProgress&)> work, std::function<void()> finish, TProgress onProgress,
               std::function<void()> ended = {});
    bool Running() const { return bool(FThread); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void End();

    std::unique_ptr<TXThread> FThread;
    std::unique_ptr<TBusyCursor> FBusy;
    std::function<void()> FFinish;
    std::function<void()> FEnded;
    TProgress FOnProgress;
    // The newest progress text not yet shown; one event at a time travels to the window.
    std::shared_ptr<std::atomic<bool>> FPending;
    std::shared_ptr<QString> FText;
};
