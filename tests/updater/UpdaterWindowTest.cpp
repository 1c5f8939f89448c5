// tests/updater/UpdaterWindowTest.cpp
#include "TestHttpServer.h"
#include "UpdaterTestSupport.h"
#include "gui/foMain.h"
#include "base/unFormat.h"
#include "settings/unReg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <optional>

namespace {

// Drives the updater window against a local HTTP server and a temporary program folder, then
// checks the lines it shows, its exit code and the files on disk. SetUp prepares folder, settings
// and Env; a test publishes packed files, builds a window with Make and clicks its button through
// Run. Env and the settings are filled before the window is built. The server, the file list and
// the folder live as long as the test, so a second Run meets what the first one left. Waiting
// means pumping the Qt event loop up to a time limit.
const QString DefaultUrl = QStringLiteral("https://update.example.invalid/orv4/");

// The condition is asked again after the loop, so one that comes true in the last pass still
// counts. It runs at least twice and must not have side effects.
bool WaitUntil(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    // Without WaitForMoreEvents the call returns at once when nothing is pending, so the time
    // limit is checked even if no event arrives.
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Fails the rename of one source path and passes the others on to the real file system. From can
// be changed between two runs, because Env holds only the address of the object.
struct TFailingOps : TFileOps {
    QString From;
    int Rename(const QString& from, const QString& to, bool replace) override {
        return from == From ? EBUSY : TFileOps::Rename(from, to, replace);
    }
};

// A program folder with a program of known version information (4.0.3.2639, built 08.04.2024),
// a settings folder of its own and the test server as update server.
class UpdaterWindow : public testing::Test {
protected:
    // The order matters: the settings path has to be moved before the first settings are opened,
    // and the program has to exist before a window reads its version.
    void SetUp() override {
        ASSERT_TRUE(Tmp.isValid());
        const QDir root(Tmp.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("prog")));
        // The trailing slash lets tests append a file name directly.
        Dir = root.filePath(QStringLiteral("prog")) + QLatin1Char('/');
        Program = Dir + QStringLiteral("OrvUpd");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VERSINFO_PROBE), Program));
        // Process-wide, and without effect on QSettings objects that already exist.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath(QStringLiteral("config")));
        SetSetting(QStringLiteral("Updater URL"), Server.BaseUrl());
        Env.ProgramFile = Program;
        // Captures the fixture, so a test can change Keyring later and the next call returns the
        // new value.
        Env.Keyring = [this] {
            ++KeyringAsked;
            return Keyring;
        };
        // Short waits keep the failing cases quick. The test that needs a download to stay open
        // raises this limit itself.
        Env.Options.HTTP.ReadTimeoutMS = 300;
        Env.Options.MovePauseMS = 1;
    }

    static void SetSetting(const QString& name, const QVariant& value) {
        auto s = OpenSettings();
        s->setValue(name, value);
    }
    static QVariant Setting(const QString& name) { return OpenSettings()->value(name); }

    // Adds a line to the list and serves the whole list again. Publishing the same name twice
    // lists it twice unless List is cleared in between.
    void Publish(const QString& name, const QByteArray& content) {
        Server.Set("/" + name.toUtf8() + ".gzip", Pack(content, stGzip));
        List += name.toUtf8() + "=20231228120000\r\n";
        Server.Set("/files.txt", List);
    }

    // Returns only when the address query is over, so Lines is complete and the button can be
    // used. The check is an EXPECT because ASSERT needs a function that returns void.
    std::unique_ptr<TfrmMain> Make(const QStringList& args = {}, TUpdBuild build = TUpdBuild::Current) {
        auto w = std::make_unique<TfrmMain>(build, DefaultUrl, args, Env);
        EXPECT_TRUE(WaitUntil([&] { return !w->Busy(); })); // the address query
        return w;
    }

    static void Run(TfrmMain& w) {
        int done = 0;
        // Connected before the click so that even a run that ends at once is counted.
        const auto c = QObject::connect(&w, &TfrmMain::RunDone, [&done] { ++done; });
        w.Button()->click();
        EXPECT_TRUE(WaitUntil([&done] { return done > 0; }));
        // The lambda refers to the local counter, while the window lives on and may run again.
        QObject::disconnect(c);
        EXPECT_TRUE(w.Button()->isEnabled());
    }

    TTestHttpServer Server;
    QTemporaryDir Tmp;
    QString Dir;
    QString Program;
    TUpdEnv Env;
    QByteArray List;
    // Without a value the keyring has no password to give, and the one in the settings is used.
    std::optional<QString> Keyring;
    int KeyringAsked = 0;
};

// With fewer than n lines the start is negative and mid returns the whole list, so a comparison
// fails with readable output.
QStringList Tail(const QStringList& lines, int n) { return lines.mid(lines.size() - n); }

} // namespace

TEST_F(UpdaterWindow, SettingsFallBackToTheirDefaultsAndTheAddressIsWrittenBack) {
    struct Case {
        const char* What;
        TUpdBuild Build;
        QVariant Stored;
        QString Read;
    };
    // The current build keeps this address as stored; the fallback build replaces it with the
    // default, in the settings too.
    const QString former = QStringLiteral("HTTP://WWW.Velanto.DE/orv4/update/");
    for (const Case& c :
         {Case{"empty", TUpdBuild::Current, QString(), DefaultUrl},
          Case{"own", TUpdBuild::Current, QStringLiteral("https://a.example/"), QStringLiteral("https://a.example/")},
          Case{"former, current build", TUpdBuild::Current, former, former},
          Case{"former, fallback build", TUpdBuild::Fallback, former, DefaultUrl}}) {
        SCOPED_TRACE(c.What);
        SetSetting(QStringLiteral("Updater URL"), c.Stored);
        // Still open while Setting reads through a second object, so the write-back has to be
        // visible without closing this one first.
        auto reg = OpenSettings();
        EXPECT_EQ(ReadSettings(*reg, c.Build, DefaultUrl, {}).URL, c.Read);
        EXPECT_EQ(Setting(QStringLiteral("Updater URL")).toString(), c.Read);
    }
    // The settings can hold a proxy password, so only the owner may read or write the file. The
    // mask drops the file type bits from the mode.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(OpenSettings()->fileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Text that is no number and an empty value both give port 80.
    for (const auto& [stored, port] :
         {std::pair{QStringLiteral("8080"), 8080}, std::pair{QStringLiteral("acht"), 80}, std::pair{QString(), 80}}) {
        SetSetting(QStringLiteral("ProxyPort"), stored);
        EXPECT_EQ(ReadSettings(*OpenSettings(), TUpdBuild::Current, DefaultUrl, {}).PPort, port);
    }
}

TEST_F(UpdaterWindow, TheProxyPasswordComesFromTheKeyringFirst) {
    SetSetting(QStringLiteral("ProxyServer"), QStringLiteral("proxy.local"));
    SetSetting(QStringLiteral("ProxyPass"), QStringLiteral("aus der Datei"));
    // ReadSettings is called directly here, without a window, so Env.Keyring plays no part.
    const TKeyringRead keyring = [this] {
        ++KeyringAsked;
        return Keyring;
    };
    // Without a user no password is needed, and the keyring is not asked.
    EXPECT_EQ(ReadSettings(*OpenSettings(), TUpdBuild::Current, DefaultUrl, keyring).PPass, QString());
    EXPECT_EQ(KeyringAsked, 0);
    SetSetting(QStringLiteral("ProxyUser"), QStringLiteral("planer"));
    Keyring = QStringLiteral("aus dem Schlüsselbund");
    EXPECT_EQ(ReadSettings(*OpenSettings(), TUpdBuild::Current, DefaultUrl, keyring).PPass, *Keyring);
    // Now the keyring is asked but has nothing, which leaves the password from the settings.
    Keyring.reset();
    EXPECT_EQ(ReadSettings(*OpenSettings(), TUpdBuild::Current, DefaultUrl, keyring).PPass,
              QStringLiteral("aus der Datei"));
    // The password is read, never written.
    EXPECT_EQ(Setting(QStringLiteral("ProxyPass")).toString(), QStringLiteral("aus der Datei"));
}

TEST_F(UpdaterWindow, CommandLineAndBuildDate) {
    struct Case {
        QStringList Args;
        bool Unattended;
    };
    // The switch is a whole argument with a slash, in either case and at any position; a dash or a
    // longer word does not count.
    for (const Case& c : {Case{{QStringLiteral("/u")}, true}, Case{{QStringLiteral("x"), QStringLiteral("/U")}, true},
                          Case{{QStringLiteral("-u")}, false}, Case{{QStringLiteral("/ux")}, false}, Case{{}, false}})
        EXPECT_EQ(ParseCommandLine(c.Args), c.Unattended) << c.Args.join(QLatin1Char(' ')).toStdString();
    // dd.mm.yyyy becomes yymmdd: 28.12.2023 gives 231228.
    EXPECT_EQ(GetBuildDate(QStringLiteral("28.12.2023")), QStringLiteral("231228"));
    EXPECT_EQ(GetBuildDate(QStringLiteral("08.04.2024")), QStringLiteral("240408"));
}

TEST_F(UpdaterWindow, ARunShowsItsLinesAndTheNextOneFindsTheFolderCurrent) {
    Publish(QStringLiteral("orvz.dat"), TextBytes(300000));
    auto w = Make();
    EXPECT_FALSE(w->Unattended());
    EXPECT_EQ(w->Lines(), QStringList({QStringLiteral("Orv-Updater für Orv 4"), QStringLiteral("Copyright © Velanto"),
                                       QStringLiteral("Version: 4.0.3.2639"), QString(), QStringLiteral("Orv-Server"),
                                       QStringLiteral("IP: 127.0.0.1 : %1").arg(Server.Port()), QString()}));
    Run(*w);
    EXPECT_EQ(w->ExitCode(), 0);
    // The progress counts packed bytes in rounded KB, so the expected figure comes from packing
    // the same text again. 2600 bytes would be 2.54 and show as 3.
    const QString kb =
        FormatFloat(QStringLiteral("#,##0"), std::nearbyint(Pack(TextBytes(300000), stGzip).size() / 1024.0));
    EXPECT_EQ(Tail(w->Lines(), 3), QStringList({kb + QLatin1Char('/') + kb + QStringLiteral(" KB"),
                                                QStringLiteral("Orv wurde erfolgreich aktualisiert."), QString()}));
    // The first request carries the build date of the copied program, 08.04.2024, as 240408.
    EXPECT_TRUE(Server.Requests().front().Query.startsWith("V=240408&T="));
    Run(*w);
    EXPECT_EQ(Tail(w->Lines(), 2), QStringList({QStringLiteral("Orv ist bereits aktuell."), QString()}));

    // Saves a picture only when the variable names a folder. Events are processed first so that
    // the shown window is laid out before it is grabbed.
    if (const QByteArray shots = qgetenv("ORV_SCREENSHOT_DIR"); !shots.isEmpty()) {
        w->show();
        QCoreApplication::processEvents();
        w->grab().save(QFile::decodeName(shots) + QStringLiteral("/updater.png"));
    }
}

TEST_F(UpdaterWindow, AFailedRunThenASuccessfulOneEndsWithExitCodeZero) {
    Server.Set("/files.txt", TTestHttpServer::TRoute("", 503));
    auto w = Make();
    Run(*w);
    EXPECT_EQ(w->ExitCode(), 1);
    EXPECT_EQ(
        Tail(w->Lines(), 4),
        QStringList({QStringLiteral("EHTTPError: HTTP/1.1 503 Service Unavailable (%1files.txt)").arg(Server.BaseUrl()),
                     QString(), QStringLiteral("Orv konnte nicht aktualisiert werden."), QString()}));
    // Publish also replaces the failing route of the list. The same window runs again, so the exit
    // code must follow the last run.
    Publish(QStringLiteral("orvz.dat"), "neu");
    Run(*w);
    EXPECT_EQ(w->ExitCode(), 0);
    EXPECT_EQ(ReadFile(Dir + QStringLiteral("orvz.dat")), "neu");
}

TEST_F(UpdaterWindow, LockedFilesAndMissingRightsAreNamed) {
    Publish(QStringLiteral("orvz.dat"), "neu");
    WriteFile(Dir + QStringLiteral("orvz.dat"), "alt");
    // A file written just now would count as current, and no rename would be tried.
    SetWriteTime(Dir + QStringLiteral("orvz.dat"), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
    // Declared before the window and so destroyed after it; Env keeps a bare pointer.
    TFailingOps ops;
    Env.Options.Ops = &ops;
    ops.From = Dir + QStringLiteral("orvz.dat");
    auto w = Make();
    Run(*w);
    EXPECT_EQ(Tail(w->Lines(), 5),
              QStringList({QStringLiteral("Folgende Dateien sind gesperrt:"), Dir + QStringLiteral("orvz.dat"),
                           QString(), QStringLiteral("Orv konnte nicht aktualisiert werden."), QString()}));
    // The same error on the test file means that the folder itself cannot be written, which is
    // reported as a missing right instead of a locked file.
    ops.From = Dir + QStringLiteral("Test.$$$");
    Run(*w);
    EXPECT_EQ(Tail(w->Lines(), 4)[0],
              QStringLiteral("Sie benötigen die Berechtigung \"Vollzugriff\" für %1.").arg(Dir));
    EXPECT_EQ(w->ExitCode(), 1);
    EXPECT_EQ(ReadFile(Dir + QStringLiteral("orvz.dat")), "alt");
}

TEST_F(UpdaterWindow, TheUnattendedRunEndsTheProgramWithItsExitCode) {
    struct Case {
        const char* What;
        int ExitCode;
        QString Error; // the start of the error's line
    };
    for (const Case& c : {Case{"an update", 0, {}},
                          Case{"a server that trickles", 1, QStringLiteral("EHTTPError: Zeitüberschreitung: ")},
                          Case{"no server", 1, QStringLiteral("EHTTPError: ")}}) {
        SCOPED_TRACE(c.What);
        const std::string what = c.What;
        // Each case starts without the file and with an empty list, otherwise the second case
        // would find the folder current or list the file twice.
        QFile::remove(Dir + QStringLiteral("orvz.dat"));
        List.clear();
        Publish(QStringLiteral("orvz.dat"), NoiseBytes(300));
        if (what == "a server that trickles") {
            // A byte every 5 ms: more than 100 bytes in every second, less than 1000 a second on average.
            Server.Set("/orvz.dat.gzip",
                       TTestHttpServer::TRoute(Pack(NoiseBytes(300), stGzip), 200, TTestHttpServer::Trickle, 5));
            // Gaps of 5 ms stay far below the read timeout, and about 200 bytes a second pass the
            // minimum of 100. Noise does not shrink, so 300 bytes take at least 1.5 seconds, well
            // past the grace time, and only the average rate can end the download.
            Env.Options.HTTP.MinRateBytes = 100;
            Env.Options.HTTP.MinRateMS = 1000;
            Env.Options.HTTP.GraceMS = 200;
            Env.Options.HTTP.MinAverageRate = 1000;
        }
        if (what == "no server") {
            // Destroyed at the end of this block, so the stored address is well formed but its
            // server is gone when the window starts.
            TTestHttpServer gone;
            SetSetting(QStringLiteral("Updater URL"), gone.BaseUrl());
        }
        // Not built with Make, which pumps events and could let the run end before the signal is
        // connected.
        auto w = std::make_unique<TfrmMain>(TUpdBuild::Current, DefaultUrl, QStringList(QStringLiteral("/U")), Env);
        std::vector<int> ends;
        QObject::connect(w.get(), &TfrmMain::EndApplication, [&ends](int code) { ends.push_back(code); });
        w->show();
        ASSERT_TRUE(WaitUntil([&ends] { return !ends.empty(); }));
        // Comparing the whole vector also shows that the signal came exactly once.
        EXPECT_EQ(ends, std::vector<int>{c.ExitCode});
        EXPECT_TRUE(w->isMinimized());
        const QStringList tail = Tail(w->Lines(), 4);
        if (c.ExitCode == 0) {
            EXPECT_EQ(tail.mid(2), QStringList({QStringLiteral("Orv wurde erfolgreich aktualisiert."), QString()}));
            continue;
        }
        EXPECT_TRUE(tail[0].startsWith(c.Error)) << tail[0].toStdString();
        EXPECT_EQ(tail.mid(1),
                  QStringList({QString(), QStringLiteral("Orv konnte nicht aktualisiert werden."), QString()}));
    }
}

TEST_F(UpdaterWindow, TheFallbackBuildShowsItsProductVersionAndAsksForNoAddress) {
    const QString fallback = Dir + QStringLiteral("OrvUpdx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_UPDX), fallback));
    Env.ProgramFile = fallback;
    Server.Set("/files.txt", QByteArray());
    auto w = Make({}, TUpdBuild::Fallback);
    // Four lines instead of seven: the server name, its address and the blank line after them are
    // absent.
    EXPECT_EQ(w->Lines().size(), 4);
    EXPECT_TRUE(w->Lines()[2].startsWith(QStringLiteral("Version: ")));
    // "Version: " has nine characters.
    const QString date = w->Lines()[2].mid(9); // the edition date dd.mm.yyyy
    ASSERT_EQ(date.size(), 10);
    Run(*w);
    // Two characters for "V=", six for the date and three for "&T=" make eleven.
    EXPECT_EQ(Server.Requests().front().Query.left(11), "V=" + GetBuildDate(date).toUtf8() + "&T=");
    EXPECT_EQ(Tail(w->Lines(), 2)[0], QStringLiteral("Orv ist bereits aktuell."));
}

TEST_F(UpdaterWindow, ClosingTheWindowEndsARunningDownloadAsFailed) {
    Publish(QStringLiteral("orvz.dat"), "neu");
    Server.Set("/orvz.dat.gzip",
               TTestHttpServer::TRoute(Pack(TextBytes(100000), stGzip), 200, TTestHttpServer::Stall, 100));
    // Longer than WaitUntil waits, so the stalled download cannot end by its own timeout and only
    // closing can stop it.
    Env.Options.HTTP.ReadTimeoutMS = 60000;
    auto w = Make();
    w->show();
    // Clicked directly, because Run would wait for the end of the download.
    w->Button()->click();
    ASSERT_TRUE(WaitUntil([this] { return Server.Requests().size() >= 3; })); // list, size, download
    EXPECT_TRUE(w->Busy());
    EXPECT_TRUE(w->close());
    // No events are processed after close, so the run must have ended before close returned.
    EXPECT_FALSE(w->Busy());
    EXPECT_EQ(w->ExitCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(Dir + QStringLiteral("orvz.dat")));
}
