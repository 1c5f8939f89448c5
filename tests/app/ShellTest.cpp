// tests/app/ShellTest.cpp
#include "AppFixture.h"
#include "TestSupport.h"
#include "tabs/shared/frAreaMap.h"
#include "base/unError.h"
#include "base/unHelp.h"
#include "base/unSplitter.h"
#include "files/unBlockStream.h"
#include "gui/unBusy.h"
#include "settings/unReg.h"
#include "start/foStart.h"
#include "start/unUpdaters.h"
#include "tree/unTreeList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// The stop is added unless the text already ends with one. Other marks do not count, so
// "Wirklich?" becomes "Wirklich?.", and an empty message becomes a lone stop.
TEST(AppError, AFullStopEndsEveryMessageOnce) {
    struct Case {
        const char* message;
        const char* shown;
    };
    for (const Case& c : {Case{"Datei fehlt", "Datei fehlt."}, Case{"Datei fehlt.", "Datei fehlt."}, Case{"", "."},
                          Case{"Wirklich?", "Wirklich?."}}) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

// Two slots on one timer throw, one through RaiseError and one a std::runtime_error. Guard must
// catch both inside the slot: if the first error got out, the second slot would not run and its
// text would be absent.
TEST(AppError, AnErrorInASlotIsShownAndGoesNoFurther) {
    QStringList shown;
    // Collects the texts in place of a real box, which would wait for a click.
    SetMessageBox([&](TMsgKind kind, const QString& text, QMessageBox::StandardButtons) {
        EXPECT_EQ(kind, TMsgKind::Error);
        shown << text;
        return QMessageBox::Ok;
    });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, Guard([] { RaiseError(QStringLiteral("Plan defekt")); }));
    QObject::connect(&timer, &QTimer::timeout, &timer, Guard([] { throw std::runtime_error("kaputt"); }));
    // Events are processed twice below; a repeating timer could fire again and show each error a
    // second time.
    timer.setSingleShot(true);
    timer.start(0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The handler refers to the local list, so it must be gone before the test returns.
    SetMessageBox({});
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Plan defekt."), QStringLiteral("kaputt.")}));
}

// Both guards work by scope: constructors count up, destructors count down. An exception must
// leave the cursor and the widget as they were before.
TEST(Busy, GuardsNestAndEndEvenWhenTheWorkFails) {
    QWidget w;
    EXPECT_EQ(TBusyCursor::Depth(), 0);
    try {
        TBusyCursor outer;
        TUpdateLock lock(w);
        {
            // The inner pair ends with its block and may undo only its own share. The depth goes
            // from 2 back to 1, and the widget stays locked.
            TBusyCursor inner;
            TUpdateLock again(w);
            EXPECT_EQ(TBusyCursor::Depth(), 2);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(TBusyCursor::Depth(), 1);
        EXPECT_FALSE(w.updatesEnabled()) << "the outer lock still holds";
        // Leaves the block by an exception, so the outer guards are released by unwinding before
        // the handler is entered.
        RaiseError(QStringLiteral("mitten drin"));
    } catch (const EError&) {
    }
    EXPECT_EQ(TBusyCursor::Depth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w.updatesEnabled());
}

// ---- updaters ------------------------------------------------------------------------------

class Updaters : public AppTest {};

// Each row sets up the program folder, runs RunUpdaters once and compares both the started
// programs and the files left behind.
TEST_F(Updaters, StartTheUpdaterOrItsFallbackAsTheFilesSay) {
    struct Case {
        const char* name;
        QStringList files; // beside the program, besides the program itself
        QStringList running;
        QStringList started;
        QStringList after; // files of the updaters afterwards
    };
    const QString upd = QStringLiteral("OrvUpd"), updx = QStringLiteral("OrvUpdx");
    const QString u = QStringLiteral(" /u");
    // With OrvUpd, its .new and its .old present, the current file takes the place of the old
    // backup and the waiting copy becomes OrvUpd, which leaves two files. If an updater is
    // running, nothing is moved or started and the .new file stays.
    const std::vector<Case> cases{
        {"updater present", {upd, updx}, {}, {upd + u}, {upd, updx}},
        {"only the fallback", {updx}, {}, {updx + u}, {updx}},
        {"a waiting copy is swapped in and started", {upd + ".new", updx}, {}, {upd + u}, {upd, updx}},
        {"the old one is kept", {upd, upd + ".new", upd + ".old"}, {}, {upd + u}, {upd, upd + ".old"}},
        {"neither exists", {}, {}, {}, {}},
        {"one runs already: no swap, no start", {upd, upd + ".new"}, {upd}, {}, {upd, upd + ".new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDir dir(ProgDir());
        // Removes what the previous row left, but keeps the program itself.
        for (const QString& f : dir.entryList(QDir::Files))
            if (f != QStringLiteral("Orv4"))
                QFile::remove(dir.filePath(f));
        for (const QString& f : c.files)
            Touch(dir.filePath(f), f.toUtf8());
        Running = c.running;
        StartedPrograms.clear();
        RunUpdaters();
        EXPECT_EQ(StartedPrograms, c.started);
        // QDir lists by name, so the expected files in the table have to stand in that order.
        QStringList after = dir.entryList(QDir::Files);
        after.removeAll(QStringLiteral("Orv4"));
        EXPECT_EQ(after, c.after);
    }
    // The waiting copy is the one in place, the previous file its backup.
    Touch(UpdaterPath(), "alt");
    Touch(UpdaterPath() + ".new", "neu");
    // The last row of the table left OrvUpd marked as running; with that mark RunUpdaters would
    // not swap the files.
    Running.clear();
    RunUpdaters();
    QFile f(UpdaterPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "neu");
}

TEST_F(Updaters, ANewFileNeverReplacesOneThatCouldNotBeMovedAside) {
    Touch(UpdaterPath(), "alt");
    Touch(UpdaterPath() + ".new", "neu");
    // A backup that cannot be removed: a folder with content under its name.
    ASSERT_TRUE(QDir().mkpath(UpdaterPath() + ".old/x"));
    // The backup's name is taken by a folder that cannot be removed, so the current file cannot be
    // moved aside. The swap must then stop before it touches anything: the old content stays in
    // place and the waiting copy remains for a later try.
    SwapInNewFile(UpdaterPath());
    QFile f(UpdaterPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "alt");
    EXPECT_TRUE(QFileInfo::exists(UpdaterPath() + ".new"));
}

// ---- the timer -----------------------------------------------------------------------------

class Timer : public AppTest {};

// Calls the timer's slot by hand, one call per second, so hours pass without waiting. The updaters
// are due at 15 and 3615 seconds, the check for a new program at 60 and 3660.
TEST_F(Timer, UpdatersAfterFifteenSecondsAndTheNewProgramCheckAfterAMinuteEveryHour) {
    TfrmStart start;
    // The baseline for the check: a program file with a later time than this counts as new.
    start.ExeTime = GetFileWriteTime(Exe);
    QFile exe(Exe);
    ASSERT_TRUE(exe.open(QIODevice::ReadWrite));
    // Ends only because each timTimer call moves Secs forward. Secs never goes back, so the
    // targets must rise.
    const auto tickTo = [&](int secs) {
        while (start.Secs < secs)
            start.timTimer();
    };
    tickTo(14);
    EXPECT_TRUE(StartedPrograms.isEmpty());
    tickTo(15);
    EXPECT_EQ(StartedPrograms.size(), 1);
    tickTo(59);
    // Set one second before the check is due, so the box at 60 can come only from that check.
    ASSERT_TRUE(exe.setFileTime(start.ExeTime.addSecs(30), QFileDevice::FileModificationTime));
    EXPECT_TRUE(Boxes.empty());
    tickTo(60);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Eine neue Orv-Version wurde heruntergeladen.")});
    // One second before the next start of the updaters, 15 + 3600 = 3615. The new program has been
    // reported once and is not reported again in between.
    tickTo(3614);
    EXPECT_EQ(StartedPrograms.size(), 1);
    EXPECT_EQ(Boxes.size(), 1u);
    tickTo(3615);
    EXPECT_EQ(StartedPrograms.size(), 2);

    // The program unchanged, a newer copy waiting beside it.
    ASSERT_TRUE(exe.setFileTime(start.ExeTime, QFileDevice::FileModificationTime));
    Touch(Exe + ".new");
    QFile waiting(Exe + ".new");
    ASSERT_TRUE(waiting.open(QIODevice::ReadWrite));
    ASSERT_TRUE(waiting.setFileTime(start.ExeTime.addSecs(60), QFileDevice::FileModificationTime));
    tickTo(3660);
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Text, QStringLiteral("Eine neue Orv-Version wurde heruntergeladen. Bitte schließen Sie alle "
                                            "laufenden Instanzen von Orv."));
}

// While a message box is open its event loop keeps the timer running. The handler imitates this by
// ticking from inside the box, past the check due at 3660.
TEST_F(Timer, ABoxLeftOpenForAnHourGetsNoSecondOneOverIt) {
    TfrmStart start;
    // Makes the program file 100 seconds newer than the baseline, so every check finds a new
    // version.
    start.ExeTime = GetFileWriteTime(Exe).addSecs(-100);
    int nested = 0;
    SetMessageBox([&](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
        // Recorded before the nested ticks, so a second box opened by them would be counted as
        // well.
        Boxes.push_back({TMsgKind::Information, text});
        // The timer goes on ticking while the box waits for its click.
        if (nested++ == 0)
            while (start.Secs < 3700)
                start.timTimer();
        return QMessageBox::Ok;
    });
    while (start.Secs < 60)
        start.timTimer();
    EXPECT_EQ(Boxes.size(), 1u);
    // 7260 is 60 + 2 * 3600, the first check after the box was closed.
    while (start.Secs < 7260)
        start.timTimer();
    EXPECT_EQ(Boxes.size(), 2u) << "the next hour shows it again";
}

TEST(FileDialog, SizesDatesAndKindsInGermanOnASystemWithoutLocale) {
    // The expected texts are German, so the test holds only where the system has no locale or a
    // German one.
    if (QLocale::system().language() != QLocale::C && QLocale::system().language() != QLocale::German)
        GTEST_SKIP() << "the system's own locale is followed";
    TFormatScope german(TFormatSettings::FromLocale(QLocale::c()));
    QTemporaryDir dir;
    // A kind of file that no program registers.
    const QString file = dir.filePath(QStringLiteral("messung.q7z"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4 + 2044 = 2048 bytes, which the dialog must show as 2,00 KiB.
        f.write("Orv4" + QByteArray(2044, '\0'));
        // The data has to be written out before the time is set; a later write would replace the
        // modification time.
        f.flush();
        f.setFileTime(QDateTime(QDate(2024, 3, 31), QTime(12, 5)), QFileDevice::FileModificationTime);
    }
    const std::unique_ptr<QFileDialog> dlg = CreateFileDialog(
        nullptr,
        {TFileDialog::fdOpen, QStringLiteral("Plan öffnen"), dir.path(), QStringLiteral("Alle Dateien (*)"), {}, {}});
    dlg->show();
    // Found by the object name that Qt's own file dialog gives its detail view; the lambda below
    // relies on the pointer.
    auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(view);
    const auto cell = [&](int column) {
        const QModelIndex first = view->model()->index(0, column, view->rootIndex());
        return first.data().toString();
    };
    // Qt's file model reads the folder in the background, so the cells fill in late. Waits at most
    // 500 times 10 ms for the date column.
    for (int i = 0; i < 500 && cell(3).isEmpty(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(cell(0), QStringLiteral("messung.q7z"));
    EXPECT_EQ(cell(1), QStringLiteral("2,00 KiB"));
    EXPECT_EQ(cell(2), QStringLiteral("unbekannt"));
    EXPECT_EQ(cell(3), QStringLiteral("31.03.24 12:05"));
}

// The path names a help file that is not there. ShowHelpIfInstalled then stays silent, while
// ShowHelp tells the user.
TEST_F(AppTest, HelpWithoutAHelpFileSaysSoOnlyWhenAskedFor) {
    SetHelpFile(Path(QStringLiteral("prog/orv4.chm")));
    ShowHelpIfInstalled(1020);
    EXPECT_TRUE(Boxes.empty());
    ShowHelp(1100);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Für Orv ist keine Hilfe installiert.")});
    // The path is not part of the fixture's own data, so it is cleared for the tests that follow.
    SetHelpFile({});
}

} // namespace

namespace {

// The area list beside the map as the locations tab has it: the panel is the frame's whole area.
// The zoom bar shows whole, ticks and all, in the map's head: laid out while the panel is hidden
// (as a tab not yet shown lays out its panel) and then shown, in both arrangements.
TEST(AreaMapPanel, TheZoomBarShowsWholeInTheMapsHead) {
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(int(o));
        QWidget frame;
        auto* panel = new TAreaMapPanel(&frame);
        panel->SetOrientation(o);
        panel->setGeometry(0, 0, 1200, 700);
        // The second argument is the panel's length along the split: its width when the parts lie
        // side by side, its height when they lie one above the other.
        panel->SetRatio(0.4, o == Qt::Horizontal ? 1200 : 700);
        panel->Place();
        frame.resize(1200, 700);
        // Shown only after Place, so the layout made while hidden has to hold once the panel is
        // visible.
        frame.show();
        QCoreApplication::processEvents();
        const QSlider& bar = *panel->Map->trbZoom;
        EXPECT_TRUE(bar.isVisible());
        // A slider lower than its size hint would lose part of its ticks or handle.
        EXPECT_GE(bar.height(), bar.sizeHint().height());
        EXPECT_TRUE(panel->Map->panMapHead->rect().contains(bar.geometry()))
            << bar.y() << " + " << bar.height() << " in " << panel->Map->panMapHead->height();
    }
}

// The ratio divides the length that remains without the bar: 603 - 3 = 600, of which 0.25 is 150,
// so the map starts at 153 and is 450 wide.
TEST(AreaMapPanel, TheListKeepsItsShareAndADragSetsIt) {
    QWidget frame;
    frame.resize(603, 400);
    auto* panel = new TAreaMapPanel(&frame);
    // The panel must be visible: Qt delivers a resize event at once to a shown widget but holds it
    // back for a hidden one, and the last checks depend on it.
    frame.show();
    struct Case {
        Qt::Orientation orientation;
        double ratio;
        QRect trl, map; // in a panel of 603 x 400: 600 or 397 pixels shared, the bar 3 thick
    };
    // In the vertical case 397 * 0.5 = 198.5 gives the list 198 pixels and the map 199. A ratio of
    // 1.0 does not hide the map: the list stops at 598 and leaves it 2 pixels.
    for (const Case& c : {Case{Qt::Horizontal, 0.25, {0, 0, 150, 400}, {153, 0, 450, 400}},
                          Case{Qt::Vertical, 0.5, {0, 0, 603, 198}, {0, 201, 603, 199}},
                          Case{Qt::Horizontal, 1.0, {0, 0, 598, 400}, {601, 0, 2, 400}}}) {
        SCOPED_TRACE(c.ratio);
        panel->SetOrientation(c.orientation);
        panel->setGeometry(0, 0, 603, 400);
        panel->SetRatio(c.ratio, c.orientation == Qt::Horizontal ? 603 : 400);
        panel->Place();
        EXPECT_EQ(panel->trl->geometry(), c.trl);
        EXPECT_EQ(panel->Map->geometry(), c.map);
        // The ratio stays as it was set and is not worked out again from the rounded or limited
        // pixels; otherwise 1.0 would come back as 598 / 600.
        EXPECT_EQ(panel->Ratio(), c.ratio);
    }
    // A drag of the bar sets the length; the ratio follows, and a wider panel keeps it.
    panel->SetOrientation(Qt::Horizontal);
    panel->SetRatio(0.5, 603);
    panel->Place();
    int moved = 0;
    panel->Moved = [&] { ++moved; };
    panel->spl->Moving(200);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(panel->trl->width(), 200);
    // Moving changed only the length. This turns it into the new ratio, 200 / 600, which the
    // resize below then applies.
    panel->FollowRatio();
    EXPECT_DOUBLE_EQ(panel->Ratio(), 200.0 / 600);
    // No call of Place follows: the resize alone lays the parts out again. Of 903 - 3 = 900 pixels
    // a third is 300, and the map begins behind the bar at 303.
    panel->resize(903, 400);
    EXPECT_EQ(panel->trl->width(), 300);
    EXPECT_EQ(panel->Map->x(), 303);
}

} // namespace
