// tests/app/ProgramTest.cpp
// The real program as its own process under the offscreen platform: a program folder with a
// copy of Orv4 and the small demo set beside it, settings and desktop folders of its own.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

class Program : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Tmp.isValid());
        const QDir root(Tmp.path());
        for (const char* d : {"prog", "config", "data"})
            ASSERT_TRUE(root.mkpath(d));
        ASSERT_TRUE(QFile::copy(ORV4_PROGRAM, Prog("Orv4")));
        for (const char* f : {"orvz.dat", "orvg.dat", "orvm.dat"})
            ASSERT_TRUE(QFile::link(QDir(ORV_DEMO_SMALL_DIR).filePath(f), Prog(f)));
        // An updater beside it (no archive build); it is never started within the test's time.
        QFile upd(Prog("OrvUpd"));
        ASSERT_TRUE(upd.open(QIODevice::WriteOnly));
        // This build has run before: no help page for a new build.
        QSettings ini(root.filePath("config/Velanto/Orv 4.ini"), QSettings::IniFormat);
        ini.setValue("Last Build", 99999);
        ini.sync();
        Env = QProcessEnvironment::systemEnvironment();
        Env.insert("QT_QPA_PLATFORM", "offscreen");
        Env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        Env.insert("XDG_DATA_HOME", root.filePath("data"));
        // The boxes' texts too: a box waits for a click that never comes here.
        Env.insert("QT_LOGGING_RULES", "orv.start.info=true;orv.box.info=true");
        // As a planner starts it, also where the tests run without a terminal (nohup).
        P.setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
    }

    QString Prog(const char* file) const { return QDir(Tmp.path()).filePath(QStringLiteral("prog/") + file); }

    // Starts the program and waits until its error output holds `text` (or it ends).
    void Run(const QString& text, const QStringList& args = {}) {
        P.setProcessEnvironment(Env);
        P.start(Prog("Orv4"), args);
        ASSERT_TRUE(P.waitForStarted(10000));
        WaitFor(text);
    }
    void WaitFor(const QString& text) {
        for (int i = 0; i < 600 && !Err.contains(text) && P.state() == QProcess::Running; ++i) {
            P.waitForReadyRead(100);
            Err += QString::fromUtf8(P.readAllStandardError());
        }
        ASSERT_TRUE(Err.contains(text)) << Err.toStdString();
    }

    // Asks the program to end as a closing session would (or Ctrl+C in a terminal), and waits for it.
    void End(int signal = SIGTERM) {
        ::kill(pid_t(P.processId()), signal);
        ASSERT_TRUE(P.waitForFinished(30000)) << Err.toStdString();
        Err += QString::fromUtf8(P.readAllStandardError());
    }

    QTemporaryDir Tmp;
    QProcessEnvironment Env;
    QProcess P;
    QString Err;
};

TEST_F(Program, StartsOnTheDemoDataAndEndsCleanly) {
    // Ended by a closing session, or by the terminal it was started from going away.
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Err.clear();
        {
            QSettings ini(QDir(Tmp.path()).filePath("config/Velanto/Orv 4.ini"), QSettings::IniFormat);
            ini.remove("Windows");
            ini.remove("Last Plans");
        }
        Run("Orv 4 läuft");
        End(signal);
        EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(P.exitCode(), 0) << Err.toStdString();
        // The exit saved the settings; the main window, left where it opened, keeps no placement.
        QSettings ini(QDir(Tmp.path()).filePath("config/Velanto/Orv 4.ini"), QSettings::IniFormat);
        EXPECT_TRUE(ini.contains("Last Build")) << Err.toStdString();
        EXPECT_FALSE(ini.contains("Windows/Orv"));
        EXPECT_EQ(ini.value("Last Plans/1").toString(), "Neuer Plan");
    }
}

TEST_F(Program, ADamagedSurveyShowsOneErrorAndEndsWithoutMainWindow) {
    QFile::remove(Prog("orvm.dat"));
    QFile bad(Prog("orvm.dat"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(5000, '\x17'));
    bad.close();
    Run("Ungültiges Dateiformat");
    // The error box waits for its click; nothing else happens meanwhile.
    QThread::msleep(500);
    Err += QString::fromUtf8(P.readAllStandardError());
    End();
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(P.exitCode(), 0);
    EXPECT_EQ(Err.count("orv.error:"), 1) << Err.toStdString();
    EXPECT_FALSE(Err.contains("Orv 4 läuft"));
}

TEST_F(Program, ASignalOverUnwritableSettingsEndsWithTheErrorOnTheOutput) {
    // Settings below a file can be neither read nor written, not even by root.
    QFile blocker(QDir(Tmp.path()).filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Env.insert("XDG_CONFIG_HOME", QDir(Tmp.path()).filePath("blocker/config"));
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Err.clear();
        Run("Orv 4 läuft");
        End(signal);
        EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(P.exitCode(), 1);
        EXPECT_TRUE(Err.contains("orv.error: Die Einstellungen können nicht in")) << Err.toStdString();
    }
}

TEST_F(Program, APipeGivenAsAFileIsRefusedInsteadOfWaitedFor) {
    // Opening a pipe for reading waits for a writer that never comes; before the event loop runs
    // not even a signal ends that wait.
    const QDir root(Tmp.path());
    const auto makeFifo = [](const QString& file) {
        QFile::remove(file);
        return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0;
    };
    const QString fifo = root.filePath("pipe");
    ASSERT_TRUE(makeFifo(fifo));
    const QString settings = root.filePath("config/Velanto/Orv 4.ini");
    const QString copy = root.filePath("config/Velanto/Orv 4 Wiederherstellung 4242.orv4");
    const QString companion = root.filePath("config/Velanto/Orv 4 Wiederherstellung 4242.txt");
    const auto setOption = [&](const QString& value) {
        QSettings ini(settings, QSettings::IniFormat);
        ini.setValue("Options/New Plan", value);
    };
    struct Case {
        const char* What;
        std::function<void()> Arrange, Restore;
        QString Shown; // the error, or the box that the start stops at
    };
    const Case cases[] = {
        {"a plan on the command line", [] {}, [] {}, "\"" + fifo + "\" kann nicht geöffnet werden."},
        {"the template of new plans", [&] { setOption(fifo); }, [&] { setOption({}); },
         "\"" + fifo + "\" kann nicht geöffnet werden."},
        {"a data file", [&] { ASSERT_TRUE(makeFifo(Prog("orvz.dat"))); },
         [&] {
             QFile::remove(Prog("orvz.dat"));
             ASSERT_TRUE(QFile::link(QDir(ORV_DEMO_SMALL_DIR).filePath("orvz.dat"), Prog("orvz.dat")));
         },
         "\"" + Prog("orvz.dat") + "\" kann nicht geöffnet werden."},
        {"the settings file", [&] { ASSERT_TRUE(makeFifo(settings)); },
         [&] {
             QFile::remove(settings);
             QSettings(settings, QSettings::IniFormat).setValue("Last Build", 99999);
         },
         "\"" + settings + "\" kann nicht geöffnet werden."},
        // The copy is offered all the same, under no plan's name.
        {"the companion of a recovery copy",
         [&] {
             QFile f(copy);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(makeFifo(companion));
         },
         [] {},
         "Orv wurde beendet, ohne die Änderungen an \"Neuer Plan\" zu speichern. Sollen sie wiederhergestellt "
         "werden?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Err.clear();
        c.Arrange();
        Run(c.Shown, std::string(c.What) == "a plan on the command line" ? QStringList{fifo} : QStringList{});
        End();
        EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(P.exitCode(), 1); // ended while it was starting
        c.Restore();
    }
    // The question was not answered: the copy is offered again at the next start.
    EXPECT_TRUE(QFileInfo::exists(copy));
}

} // namespace
