// app/base/unBackground.cpp
#include "base/unBackground.h"

#include "gui/unBusy.h"
#include "base/unUtils.h"
#include "gui/unAppError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMutex>
#include <QScopeGuard>
#include <QPointer>

#include <utility>

namespace {

// The text handed from the search's thread to the window's.
QMutex& TextLock() {
    static QMutex m;
    return m;
}

} // namespace

TBackgroundWork::TBackgroundWork()
    : FPending(std::make_shared<std::atomic<bool>>(false)), FText(std::make_shared<QString>()) {}

TBackgroundWork::~TBackgroundWork() {
    if (FThread) {
        qApp->removeEventFilter(this);
        FThread.reset(); // joins
    }
}

bool TBackgroundWork::Start(std::function<void(const TProgress&)> work, std::function<void()> finish,
                            TProgress onProgress, std::function<void()> ended) {
    if (FThread)
        return false;
    FFinish = std::move(finish);
    FEnded = std::move(ended);
    FOnProgress = std::move(onProgress);
    FBusy = std::make_unique<TBusyCursor>();
    qApp->installEventFilter(this);
    const QPointer<TBackgroundWork> self(this);
    FThread = std::make_unique<TXThread>([self, work = std::move(work), pending = FPending, text = FText] {
        // The end is told however the search ends.
        const auto done = qScopeGuard([self] {
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self)
                        self->End();
                },
                Qt::QueuedConnection);
        });
        const TProgress progress = [self, pending, text](const QString& t) {
            {
                QMutexLocker lock(&TextLock());
                *text = t;
            }
            if (pending->exchange(true))
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, pending, text] {
                    QString shown;
                    {
                        QMutexLocker lock(&TextLock());
                        shown = *text;
                    }
                    pending->store(false);
                    if (self && self->FThread && self->FOnProgress)
                        TryShow([&] { self->FOnProgress(shown); });
                },
                Qt::QueuedConnection);
        };
        work(progress);
    });
    return true;
}

void TBackgroundWork::End() {
    if (!FThread)
        return;
    qApp->removeEventFilter(this);
    FBusy.reset();
    const auto ended = std::exchange(FEnded, {});
    const auto finish = std::exchange(FFinish, {});
    // The search's error, else the finish's, is shown; the caller's end of the step follows both.
    const bool searched = TryShow([this] {
        const auto thread = std::move(FThread);
        thread->DoEnd();
    });
    if (searched && finish)
        TryShow(finish);
    if (ended)
        TryShow(ended);
}

bool TBackgroundWork::eventFilter(QObject* watched, QEvent* event) {
    // Input meant for the window (or a dialog over it) waits until the search has ended: it is
    // dropped, as a click on a busy window is.
    switch (event->type()) {
    case QEvent::ShortcutOverride: event->accept(); return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu: return watched->isWidgetType() || watched->isWindowType();
    default: return false;
    }
}
