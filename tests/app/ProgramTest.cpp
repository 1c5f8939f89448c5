// tests/app/ProgramTest.cpp
// The real program as its own process under the offscreen platform: a program folder with a
// copy of Orv4 and the small demo set beside it, settings and desktop folders of its own.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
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
        Env.insert("QT_LOGGING_RULES", "orv.start.info=true");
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
    Run("Orv 4 läuft");
    End();
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(P.exitCode(), 0) << Err.toStdString();
    // The exit saved the settings with the main window's placement.
    QSettings ini(QDir(Tmp.path()).filePath("config/Velanto/Orv 4.ini"), QSettings::IniFormat);
    EXPECT_TRUE(ini.childGroups().contains("Windows")) << Err.toStdString();
    EXPECT_EQ(ini.value("Last Plans/1").toString(), "Neuer Plan");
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
    // Opening a pipe for reading waits for a writer that never comes.
    const QString fifo = QDir(Tmp.path()).filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char* What;
        QString Shown; // the file named in the error
    };
    for (const Case& c : {Case{"a plan on the command line", fifo}, Case{"the template of new plans", fifo},
                          Case{"a data file", Prog("orvz.dat")}}) {
        SCOPED_TRACE(c.What);
        Err.clear();
        QStringList args;
        const std::string what = c.What;
        if (what == "a plan on the command line")
            args << fifo;
        QSettings ini(QDir(Tmp.path()).filePath("config/Velanto/Orv 4.ini"), QSettings::IniFormat);
        ini.setValue("Options/New Plan", what == "the template of new plans" ? fifo : QString());
        ini.sync();
        if (what == "a data file") {
            QFile::remove(Prog("orvz.dat"));
            ASSERT_EQ(::mkfifo(QFile::encodeName(Prog("orvz.dat")).constData(), 0600), 0);
        }
        Run("\"" + c.Shown + "\" kann nicht geöffnet werden.", args);
        End();
        EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(P.exitCode(), 1); // ended while it was starting
    }
}

} // namespace
