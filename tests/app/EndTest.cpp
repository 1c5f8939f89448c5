// tests/app/EndTest.cpp
// The program ended from outside and started again: the real start-up on the small demo set, the
// real signal handling, in a test program of its own (the end leaves the application's event loop).
#include "AppFixture.h"
#include "base/unAppError.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "start/foStart.h"
#include "start/unSignals.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

// The program's handler of the signals, installed once for the process as the program does.
TfrmStart* SignalTarget = nullptr;

class Ending : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Ref.reset(); // the start-up opens the data files beside the program
        for (const char* f : {"orvz.dat", "orvg.dat", "orvm.dat"})
            ASSERT_TRUE(QFile::link(QDir(QStringLiteral(ORV_DEMO_SMALL_DIR)).filePath(QLatin1String(f)),
                                    Path(QStringLiteral("prog/")) + QLatin1String(f)));
    }

    // Starts as the program does and waits until the main window is up.
    // As a planner starts it, also where the tests run without a terminal (nohup); before the
    // program's handler is installed, which is once for the process.
    static void SetUpTestSuite() { std::signal(SIGHUP, SIG_DFL); }

    static void Start(TfrmStart& start) {
        OnTerminateSignal([] {
            if (SignalTarget)
                SignalTarget->Terminate();
        });
        SignalTarget = &start;
        ASSERT_TRUE(start.Start());
        for (int i = 0; i < 3000 && !start.Running(); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(start.Running());
    }

    // Ends the program as a closing session (SIGTERM), Ctrl+C (SIGINT) or a closed terminal
    // (SIGHUP) does, inside the event loop as the program runs.
    static void EndBy(int signal, TfrmStart& start) {
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_TRUE(start.End());
        SignalTarget = nullptr;
        SetBoxesToErrorOutput(false);
    }

    static QByteArray Bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList RecoveryFiles() const {
        return QDir(Path(QStringLiteral("config/Velanto"))).entryList({QStringLiteral("Orv 4 Wiederherstellung*")});
    }
};

TEST_F(Ending, ASignalKeepsTheChangesForTheNextStartAndLeavesThePlanFileAlone) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Boxes.clear();
        const QString plan = Path(QStringLiteral("plan%1.orv4").arg(signal));
        QByteArray saved;
        {
            TfrmStart start;
            Start(start);
            TfrmMain& main = *start.Main();
            ASSERT_TRUE(main.SavePlan(plan));
            saved = Bytes(plan);
            main.SaveUndoState(QStringLiteral("Plan ändern"));
            main.Plan()->Memo = QStringLiteral("Nach dem Speichern");
            EndBy(signal, start);
            EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(u'\n').toStdString();
        }
        EXPECT_EQ(Bytes(plan), saved);
        EXPECT_EQ(RecoveryFiles().size(), 2); // the plan and what it was named

        // The next start offers the changes; taken, they are the open plan, unsaved, under its name.
        Answer = QMessageBox::Yes;
        TfrmStart start;
        Start(start);
        TfrmMain& main = *start.Main();
        EXPECT_TRUE(BoxTexts().contains(QStringLiteral("Orv wurde beendet, ohne die Änderungen an \"%1\" zu "
                                                       "speichern. Sollen sie wiederhergestellt werden?")
                                            .arg(plan)))
            << BoxTexts().join(u'\n').toStdString();
        EXPECT_EQ(main.Plan()->Memo, QStringLiteral("Nach dem Speichern"));
        EXPECT_TRUE(main.States().Changed);
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Orv - ") + plan);
        EXPECT_TRUE(RecoveryFiles().isEmpty());
        // Its file is as the ended program left it: saving asks nothing.
        Boxes.clear();
        main.Save();
        EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(u'\n').toStdString();
        EXPECT_NE(Bytes(plan), saved);
        EXPECT_FALSE(main.States().Changed);
    }
}

TEST_F(Ending, WithoutChangesNothingIsKeptAndADeclinedCopyGoes) {
    {
        TfrmStart start;
        Start(start);
        EndBy(SIGINT, start);
    }
    EXPECT_TRUE(RecoveryFiles().isEmpty());

    {
        TfrmStart start;
        Start(start);
        start.Main()->SaveUndoState(QStringLiteral("Plan ändern"));
        start.Main()->Plan()->Memo = QStringLiteral("Verworfen");
        EndBy(SIGINT, start);
    }
    ASSERT_EQ(RecoveryFiles().size(), 2);
    Answer = QMessageBox::No;
    TfrmStart start;
    Start(start);
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("Orv wurde beendet, ohne die Änderungen an \"Neuer Plan\" zu "
                                                   "speichern. Sollen sie wiederhergestellt werden?")));
    EXPECT_NE(start.Main()->Plan()->Memo, QStringLiteral("Verworfen"));
    EXPECT_FALSE(start.Main()->States().Changed);
    EXPECT_TRUE(RecoveryFiles().isEmpty());
}

} // namespace
