// tests/app/BackgroundTest.cpp
#include "ShownBoxes.h"
#include "base/unBackground.h"
#include "gui/unBusy.h"
#include "base/unError.h"
#include "gui/unAppError.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Drives a background search through its whole life: started, running, then ended normally, by an
// error, or by the loss of its owner. The search runs on another thread, while progress, finish
// and ended reach the test when its event loop turns, so the tests wait with qWaitFor instead of
// blocking. The busy cursor's depth shows that each start is undone again.
TEST(BackgroundWork, TheWindowTakesNoInputUntilTheSearchHasEndedAndFinished) {
    QLineEdit edit;
    edit.show();
    TBackgroundWork work;
    // Atomic, since the test sets it while the search thread polls it. Until then the search can't
    // end, so the checks in between don't depend on timing.
    std::atomic<bool> go{false};
    QStringList progress, calls;
    ASSERT_TRUE(work.Start(
        [&go](const TBackgroundWork::TProgress& p) {
            p(QStringLiteral("Schritt 1"));
            while (!go)
                QThread::msleep(1);
        },
        [&calls] { calls << QStringLiteral("finish"); }, [&progress](const QString& t) { progress << t; },
        [&calls] { calls << QStringLiteral("ended"); }));
    EXPECT_TRUE(work.Running());
    EXPECT_EQ(TBusyCursor::Depth(), 1);
    // A second search waits for the first.
    EXPECT_FALSE(work.Start([](const TBackgroundWork::TProgress&) {}, {}, {}));
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_TRUE(QTest::qWaitFor([&progress] { return !progress.isEmpty(); }, 5000));
    EXPECT_TRUE(calls.isEmpty());
    go = true;
    EXPECT_TRUE(QTest::qWaitFor([&work] { return !work.Running(); }, 5000));
    EXPECT_EQ(progress, QStringList{QStringLiteral("Schritt 1")});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("finish"), QStringLiteral("ended")}));
    // Checked after the end, so the keys typed meanwhile were dropped, not held back and delivered
    // late.
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(TBusyCursor::Depth(), 0);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

TEST(BackgroundWork, AFailedSearchIsShownAndEndsWithoutItsFinish) {
    TBoxes boxes;
    TBackgroundWork work;
    QStringList calls;
    work.Start([](const TBackgroundWork::TProgress&) { RaiseError(QStringLiteral("Suche abgebrochen")); },
               [&calls] { calls << QStringLiteral("finish"); }, {}, [&calls] { calls << QStringLiteral("ended"); });
    EXPECT_TRUE(QTest::qWaitFor([&work] { return !work.Running(); }, 5000));
    // The box adds the full stop that the raised text lacks.
    EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("Suche abgebrochen.")});
    EXPECT_EQ(calls, QStringList{QStringLiteral("ended")});
}

TEST(BackgroundWork, ASearchStillRunningIsWaitedForWhenItsOwnerGoes) {
    std::atomic<bool> searched{false};
    bool finished = false;
    {
        TBackgroundWork work;
        work.Start(
            [&searched](const TBackgroundWork::TProgress&) {
                // Long enough that the block is normally left while the search still runs.
                QThread::msleep(50);
                searched = true;
            },
            [&finished] { finished = true; }, {});
    }
    EXPECT_TRUE(searched);
    // Gives a finish still queued its chance to run, which would set the flag.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    EXPECT_EQ(TBusyCursor::Depth(), 0);
}

} // namespace
