// tests/core/RegTest.cpp
#include "TestSupport.h"
#include "base/unDate.h"
#include "settings/unDesktop.h"
#include "settings/unReg.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Every test has a program folder, a settings folder and desktop data folders of its own. The
// program is a copy of the probe: file version 4.0.3.2639, edition 08.04.2024; an updater lies
// beside it unless a test takes it away.
class Reg : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Tmp.isValid());
        const QDir root(Tmp.path());
        for (const char* d : {"prog", "config", "data", "sys"})
            ASSERT_TRUE(root.mkpath(d));
        Exe = root.filePath("prog/Orv4");
        ASSERT_TRUE(QFile::copy(VERSINFO_PROBE, Exe));
        SetProgramFile(Exe);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath("config"));
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"})
            SavedEnv.emplace_back(name, qgetenv(name));
        qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
        qputenv("XDG_DATA_DIRS", root.filePath("sys").toUtf8());
        Touch(UpdaterPath());
    }

    void TearDown() override {
        SetProgramFile({});
        SetClock({});
        for (const auto& [name, value] : SavedEnv)
            qputenv(name, value);
    }

    QString Path(const QString& relative) const { return QDir(Tmp.path()).filePath(relative); }
    QString IniFile() const { return Path("config/Velanto/Orv 4.ini"); }

    void WriteIni(const QByteArray& text) const {
        QDir().mkpath(QFileInfo(IniFile()).absolutePath());
        QFile f(IniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    static void Touch(const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    void SetProgramTime(const QDateTime& time) const {
        QFile f(Exe);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    static int FileMode(const QString& file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    QTemporaryDir Tmp;
    QString Exe;
    std::vector<std::pair<const char*, QByteArray>> SavedEnv;
};

struct FakeForm : IForm {
    QRect Bounds{10, 10, 400, 300};
    TWindowState St = wsNormal;
    bool CanSize = true;
    QSize Min{200, 150};

    QRect NormalBounds() const override { return Bounds; }
    void SetNormalBounds(const QRect& bounds) override { Bounds = bounds; }
    TWindowState State() const override { return St; }
    void SetState(TWindowState state) override { St = state; }
    bool Sizeable() const override { return CanSize; }
    QSize MinSize() const override { return Min; }
    bool Shown() const override { return WasShown; }
    bool Moved() const override { return WasMoved; }
    bool WasShown = true;
    bool WasMoved = true; // by the planner
};

// One 1920 x 1080 monitor with a panel of 30 pixels at the top; no main window shows its menus.
struct FakeScreens : IScreens {
    QRect Work{0, 30, 1920, 1050};
    QRect MenuBand;

    QRect WorkArea() const override { return Work; }
    bool OnScreen(const QRect& bounds) const override { return Work.contains(bounds); }
    QRect Menus() const override { return MenuBand; }
};

QDateTime At(int year, int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

TEST_F(Reg, FreshSettingsGiveTheDefaults) {
    const TReg reg;
    EXPECT_EQ(reg.OptStates, 10);
    EXPECT_TRUE(reg.OptLastPlan);
    EXPECT_TRUE(reg.OptInstall);
    EXPECT_FALSE(reg.OptMAError);
    EXPECT_EQ(reg.OptMAMin, 0);
    EXPECT_EQ(reg.OptNewPlan, "");
    EXPECT_EQ(reg.GetPlanDir(), "");
    EXPECT_EQ(reg.GetImportDir(), "");
    EXPECT_TRUE(reg.LastPlans.isEmpty());
    EXPECT_EQ(reg.GetLastPlan(0), "Neuer Plan");
    EXPECT_EQ(reg.LastBuild, 0);
    EXPECT_EQ(reg.LastWarning, 0);
    EXPECT_EQ(reg.HTTPParams.ProxyServer, "");
    EXPECT_EQ(reg.HTTPParams.ProxyPort, 0);
    EXPECT_EQ(reg.ExePath, Path("prog") + "/");
    EXPECT_EQ(reg.SettingsFile(), IniFile());
    EXPECT_FALSE(QFile::exists(IniFile())); // reading writes nothing
}

TEST_F(Reg, MistypedOrDamagedValuesGiveTheirDefaults) {
    WriteIni("[General]\n"
             "Plan%20Dir=@ByteArray(/home/p)\n"
             "Import%20Dir=\n"
             "Last%20Build=12.5\n"
             "LastWarning=99999999999\n"
             "ProxyServer=proxy.example\n"
             "ProxyPort=x80\n"
             "ProxyUser=@Invalid()\n"
             "ProxyPass=geheim\n"
             "[Options]\n"
             "Last%20Plan=vielleicht\n"
             "Install=0\n"
             "States=zehn\n"
             "MA%20Min=7\n"
             "[Last%20Plans]\n"
             "1=/p/a.orv4\n"
             "2=\n"
             "3=/p/c.orv4\n");
    {
        const TReg reg;
        EXPECT_EQ(reg.PlanDir, "");
        EXPECT_EQ(reg.LastBuild, 0);
        EXPECT_EQ(reg.LastWarning, 0);
        EXPECT_EQ(reg.HTTPParams.ProxyServer, "proxy.example");
        EXPECT_EQ(reg.HTTPParams.ProxyPort, 0);
        EXPECT_EQ(reg.HTTPParams.ProxyUser, "");
        EXPECT_EQ(reg.HTTPParams.ProxyPass, ""); // never read by the planning program
        EXPECT_TRUE(reg.OptLastPlan);
        EXPECT_FALSE(reg.OptInstall);
        EXPECT_EQ(reg.OptStates, 10);
        EXPECT_EQ(reg.OptMAMin, 7);
        EXPECT_EQ(reg.LastPlans, QStringList{"/p/a.orv4"}); // reading stops at the empty value
    }

    // A file of noise reads as no settings at all.
    QByteArray noise(4096, '\0');
    quint32 seed = 4711;
    for (char& c : noise) {
        seed = seed * 134775813u + 1;
        c = char(seed >> 24);
    }
    WriteIni(noise);
    const TReg reg;
    EXPECT_EQ(reg.OptStates, 10);
    EXPECT_TRUE(reg.OptLastPlan);
    EXPECT_TRUE(reg.LastPlans.isEmpty());
    EXPECT_EQ(reg.PlanDir, "");
}

TEST_F(Reg, SaveAndReloadKeepEveryValue) {
    const QString awkward = "/home/plä ner/Pläne, alt;#1=@x \"q\"";
    {
        TReg reg;
        reg.OptNewPlan = "/p/vorlage.orv4";
        reg.PlanDir = awkward;
        reg.ImportDir = "/p/import";
        reg.PlanDirDef = "/p/def";
        reg.ImportDirDef = "/p/idef";
        reg.OptLastPlan = false;
        reg.OptInstall = false;
        reg.OptMAError = true;
        reg.OptMAMin = 42;
        reg.OptStates = 25;
        reg.LastWarning = 46000;
        reg.SetLastPlan("/p/a.orv4");
        reg.SetLastPlan(awkward + "/b.orv4");
        reg.Save();
    }
    EXPECT_EQ(FileMode(IniFile()), 0600);

    const TReg reg;
    EXPECT_EQ(reg.OptNewPlan, "/p/vorlage.orv4");
    EXPECT_EQ(reg.PlanDir, awkward);
    EXPECT_EQ(reg.ImportDir, "/p/import");
    EXPECT_EQ(reg.GetPlanDir(), "/p/def");
    EXPECT_EQ(reg.GetImportDir(), "/p/idef");
    EXPECT_FALSE(reg.OptLastPlan);
    EXPECT_FALSE(reg.OptInstall);
    EXPECT_TRUE(reg.OptMAError);
    EXPECT_EQ(reg.OptMAMin, 42);
    EXPECT_EQ(reg.OptStates, 25);
    EXPECT_EQ(reg.LastWarning, 46000);
    EXPECT_EQ(reg.LastBuild, 2639); // the build that saved
    EXPECT_FALSE(reg.NewBuild());
    EXPECT_EQ(reg.LastPlans, (QStringList{awkward + "/b.orv4", "/p/a.orv4"}));

    // The value names the updater and other installations know.
    const QSettings raw(IniFile(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Plan Dir").toString(), awkward);
    EXPECT_EQ(raw.value("Last Build").toInt(), 2639);
    EXPECT_EQ(raw.value("Options/States").toInt(), 25);
    EXPECT_EQ(raw.value("Last Plans/2").toString(), "/p/a.orv4");
}

TEST_F(Reg, SaveKeepsWhatOthersStoredAndNeverWritesTheProxy) {
    WriteIni("[General]\n"
             "ProxyServer=proxy.example\n"
             "ProxyPort=8080\n"
             "ProxyPass=geheim\n"
             "Updater%20URL=https://update.example/orv/\n"
             "[Last%20Plans]\n"
             "1=/p/a.orv4\n"
             "2=/p/b.orv4\n"
             "[Windows]\n"
             "Optionen=\"1,2,300,200,0\"\n");
    ASSERT_TRUE(QFile::setPermissions(IniFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther));
    {
        TReg reg;
        EXPECT_EQ(reg.HTTPParams.ProxyPort, 8080);
        reg.HTTPParams.ProxyServer = "anders.example";
        reg.LastPlans = {"/p/x.orv4"};
        reg.Save();
    }
    EXPECT_EQ(FileMode(IniFile()), 0600); // a file others could read is closed to them

    const QSettings raw(IniFile(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("ProxyServer").toString(), "proxy.example");
    EXPECT_EQ(raw.value("ProxyPass").toString(), "geheim");
    EXPECT_EQ(raw.value("Updater URL").toString(), "https://update.example/orv/");
    EXPECT_EQ(raw.value("Windows/Optionen").toString(), "1,2,300,200,0");
    // Only "1" is written; the higher number stays as it was.
    EXPECT_EQ(raw.value("Last Plans/1").toString(), "/p/x.orv4");
    EXPECT_EQ(raw.value("Last Plans/2").toString(), "/p/b.orv4");
}

TEST_F(Reg, SettingsThatCannotBeWrittenRaise) {
    // A file where the settings folder should be stops every write, whoever runs the test.
    Touch(Path("blocker"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Path("blocker/config"));
    TReg reg;
    EXPECT_EQ(reg.OptStates, 10);
    EXPECT_THROW(reg.Save(), EError);
    FakeForm form;
    EXPECT_THROW(reg.SaveForm(form, "Optionen", FakeScreens()), EError);
}

TEST_F(Reg, RecentPlansNewestFirstWithoutRepeatsAtMostFive) {
    struct Case {
        QStringList before;
        QString name;
        QStringList after;
    };
    const Case cases[] = {
        {{}, "/p/a.orv4", {"/p/a.orv4"}},
        {{"/p/a.orv4", "/p/x.orv4"}, "/p/x.orv4", {"/p/x.orv4", "/p/a.orv4"}},
        {{"Neuer Plan", "/p/a.orv4"}, "/p/b.orv4", {"/p/b.orv4", "/p/a.orv4"}},
        {{"/p/a.orv4", "Neuer Plan"}, "/p/b.orv4", {"/p/b.orv4", "/p/a.orv4", "Neuer Plan"}},
        {{"/p/a.orv4"}, "Neuer Plan", {"Neuer Plan", "/p/a.orv4"}},
        {{"/p/a", "/p/b", "/p/c", "/p/d", "/p/e"}, "/p/f", {"/p/f", "/p/a", "/p/b", "/p/c", "/p/d"}},
        {{"/p/a", "/p/b", "/p/c", "/p/d", "/p/e"}, "/p/e", {"/p/e", "/p/a", "/p/b", "/p/c", "/p/d"}},
        // Names that differ in case only are two files here.
        {{"/p/Plan.orv4"}, "/p/plan.orv4", {"/p/plan.orv4", "/p/Plan.orv4"}},
    };
    TReg reg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.join('|').toStdString() + " + " + c.name.toStdString());
        reg.LastPlans = c.before;
        reg.SetLastPlan(c.name);
        EXPECT_EQ(reg.LastPlans, c.after);
    }
    EXPECT_EQ(reg.GetLastPlan(0), "/p/plan.orv4");
    EXPECT_EQ(reg.GetLastPlan(2), "Neuer Plan");
    EXPECT_EQ(reg.GetLastPlan(-1), "Neuer Plan");
}

TEST_F(Reg, WindowPlacementIsKeptOnAVisibleMonitor) {
    WriteIni("[Windows]\n"
             "max=\"100,50,800,600,2\"\n"
             "negative=\"-20,-5,800,600,0\"\n"
             "narrow=\"100,50,50,600,0\"\n"
             "text=100,50,abc,600,1\n"
             "short=100,50\n"
             "huge=\"99999999999,50,800,600,0\"\n"
             "Datenbereich%20filtern\\belegen=\"5,6,700,500,0\"\n");
    struct Case {
        const char* name;
        bool sizeable;
        QRect bounds;
        TWindowState state;
    };
    const Case cases[] = {
        {"max", true, {100, 80, 800, 600}, wsMaximized},
        {"max", false, {100, 80, 400, 300}, wsNormal}, // a fixed dialog keeps its size
        {"negative", true, {0, 30, 800, 600}, wsNormal},
        {"narrow", true, {100, 80, 400, 600}, wsNormal}, // not above the minimum width
        {"text", true, {100, 80, 400, 600}, wsNormal},   // no number, and never minimised
        {"short", true, {100, 80, 400, 300}, wsNormal},
        {"huge", true, {0, 80, 800, 600}, wsNormal},
        {"Datenbereich filtern/belegen", true, {5, 36, 700, 500}, wsNormal},
    };
    TReg reg;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.sizeable ? " sizeable" : " fixed"));
        FakeForm form;
        form.CanSize = c.sizeable;
        form.St = wsMaximized;
        EXPECT_TRUE(reg.LoadForm(form, c.name, FakeScreens()));
        EXPECT_EQ(form.Bounds, c.bounds);
        EXPECT_EQ(form.St, c.state);
    }

    FakeForm untouched;
    untouched.St = wsMaximized;
    EXPECT_FALSE(reg.LoadForm(untouched, "Spalten", FakeScreens()));
    EXPECT_EQ(untouched.Bounds, FakeForm().Bounds);
    EXPECT_EQ(untouched.St, wsMaximized);

    // Saved relative to the work area, restored to the same place.
    FakeForm saved;
    saved.Bounds = {110, 90, 640, 480};
    saved.St = wsMaximized;
    reg.SaveForm(saved, "Orv", FakeScreens());
    EXPECT_EQ(FileMode(IniFile()), 0600);
    FakeForm restored;
    ASSERT_TRUE(reg.LoadForm(restored, "Orv", FakeScreens()));
    EXPECT_EQ(restored.Bounds, saved.Bounds);
    EXPECT_EQ(restored.St, wsMaximized);
    reg.Save();
    EXPECT_EQ(QSettings(IniFile(), QSettings::IniFormat).value("Windows/Orv").toString(), "110,60,640,480,2");
}

// A kept placement that would hide the window or the main window's menus gives way: the window
// opens as it does the first time, and the kept text stays for the screen it was made on.
TEST_F(Reg, AKeptPlacementGivesWayWhereItWouldHideTheWindowOrTheMenus) {
    WriteIni("[Windows]\n"
             "inside=\"100,200,600,400,2\"\n"
             "gone=\"3000,50,800,600,0\"\n"
             "corner=\"0,0,100,30,0\"\n"
             "under=\"500,40,300,200,0\"\n"
             "big=\"100,60,1800,980,2\"\n"
             "right=\"1200,600,400,300,0\"\n");
    // A maximised main window, its title and menus from the top of the work area down 60 pixels.
    const QRect desktop(0, 30, 1920, 1050);
    const QRect laptop(0, 30, 1366, 738);
    struct Case {
        const char* name;
        QRect work;
        bool sizeable;
        bool kept;
        QRect bounds; // where it is when kept
    };
    const Case cases[] = {
        {"inside", desktop, true, true, {100, 230, 600, 400}},
        {"inside", laptop, true, true, {100, 230, 600, 400}},
        {"gone", desktop, true, false, {}},                 // a monitor that is gone
        {"corner", desktop, true, false, {}},               // over the menus
        {"corner", desktop, false, false, {}},              // a fixed dialog too
        {"under", desktop, true, false, {}},                // its upper edge over them
        {"big", desktop, true, true, {100, 90, 1800, 980}}, // the screen it was made on
        {"big", laptop, true, false, {}},                   // a larger screen than this one
        {"right", desktop, false, true, {1200, 630, 400, 300}},
        {"right", laptop, false, false, {}}, // beyond a smaller screen's edge
    };
    TReg reg;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.work == laptop ? " on the laptop" : " on the desktop"));
        FakeScreens screens;
        screens.Work = c.work;
        screens.MenuBand = QRect(c.work.left(), c.work.top(), c.work.width(), 60);
        FakeForm form;
        form.CanSize = c.sizeable;
        EXPECT_EQ(reg.LoadForm(form, c.name, screens), c.kept);
        EXPECT_EQ(form.Bounds, c.kept ? c.bounds : FakeForm().Bounds);
    }
    reg.Save();
    EXPECT_EQ(QSettings(IniFile(), QSettings::IniFormat).value("Windows/big").toString(), "100,60,1800,980,2");
}

// A window not shown in a session has no placement of the planner's: the one an earlier session
// kept stays as it was, and none is made up.
TEST_F(Reg, OnlyAWindowThatWasShownIsStored) {
    WriteIni("[Windows]\n"
             "earlier=\"300,200,640,480,0\"\n");
    {
        TReg reg;
        FakeForm hidden;
        hidden.WasShown = false;
        hidden.Bounds = {0, 0, 100, 30};
        reg.SaveForm(hidden, "earlier", FakeScreens());
        reg.SaveForm(hidden, "never", FakeScreens());
        FakeForm shown;
        reg.SaveForm(shown, "shown", FakeScreens());
    }
    QSettings raw(IniFile(), QSettings::IniFormat);
    raw.beginGroup("Windows");
    EXPECT_EQ(raw.childKeys().join(u'|'), "earlier|shown");
    EXPECT_EQ(raw.value("earlier").toString(), "300,200,640,480,0");
    EXPECT_EQ(raw.value("shown").toString(), "10,-20,400,300,0");
}

// A window that opened where it opens the first time, because its kept placement did not fit this
// screen or because none was kept, and that the planner left there stores nothing: back on the
// screen it was kept for, it opens where the planner put it. A window the planner moved, or one
// that opened at its kept placement, stores where it is.
TEST_F(Reg, OnlyThePlannersPlacementIsStored) {
    const QByteArray kept = "[Windows]\n"
                            "desktop=\"1500,600,400,300,0\"\n";
    const QRect laptop(0, 30, 1366, 738);
    struct Case {
        const char* what;
        QRect work;
        const char* name;
        bool moved;
        QString stored; // after the session; empty: none
    };
    const Case cases[] = {
        {"kept for a larger screen, left where it opened", laptop, "desktop", false, "1500,600,400,300,0"},
        {"kept for a larger screen, moved", laptop, "desktop", true, "300,60,500,350,0"},
        {"opened at its kept placement", FakeScreens().Work, "desktop", false, "300,60,500,350,0"},
        {"none kept, left where it opened", laptop, "fresh", false, ""},
        {"none kept, moved", laptop, "fresh", true, "300,60,500,350,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni(kept);
        {
            TReg reg;
            FakeScreens screens;
            screens.Work = c.work;
            FakeForm form;
            reg.LoadForm(form, c.name, screens);
            // Where it stands at the end of the session: moved there, or put there by the program.
            form.Bounds = QRect(300, 90, 500, 350);
            form.WasMoved = c.moved;
            reg.SaveForm(form, c.name, screens);
        }
        EXPECT_EQ(QSettings(IniFile(), QSettings::IniFormat)
                      .value(QStringLiteral("Windows/") + c.name)
                      .toString()
                      .toStdString(),
                  c.stored.toStdString());
    }
}

TEST_F(Reg, IdentityTextsAndTheArchiveBuild) {
    {
        const TReg reg;
        EXPECT_EQ(reg.BuildNumber(), 2639);
        EXPECT_TRUE(reg.NewBuild());
        EXPECT_EQ(reg.ArchivName, "");
        EXPECT_EQ(reg.AppName(), "Orv 4");
        EXPECT_EQ(reg.AppVersion(), "Ausgabe 08.04.2024");
        EXPECT_EQ(reg.AppVersion(true), "Ausgabe 08.04.2024 (4.0.3.2639)");
        EXPECT_EQ(reg.AppDate(), "240408");
        EXPECT_EQ(reg.FootLeft1(), "Orv 4 - Ausgabe 08.04.2024 - " + TReg::AppCopyright(true));
        EXPECT_EQ(TReg::FootLeft2("MA TZD 2024 A"), "Zusätzliche Quellen: IVW VA 2022, MA TZD 2024 A");
    }
    // Either updater beside the program makes an installation that is kept up to date.
    QFile::remove(UpdaterPath());
    Touch(UpdaterPathX());
    EXPECT_EQ(TReg().ArchivName, "");
    QFile::remove(UpdaterPathX());
    const TReg archive;
    EXPECT_EQ(archive.ArchivName, "ARCHIV 08.04.2024");
    EXPECT_EQ(archive.AppDate(), "240408A");
}

TEST_F(Reg, OldVersionWarningAtMostOnceADay) {
    SetProgramTime(At(2026, 1, 1, 12));
    TReg reg;
    struct Step {
        QDateTime now;
        bool warns;
    };
    const Step steps[] = {
        {At(2026, 2, 20, 12), false},  // exactly 50 days
        {At(2026, 2, 21, 13), true},   // 51 days: warns and remembers the day, rounded up
        {At(2026, 2, 21, 23), false},  // the same day
        {At(2026, 2, 23, 0), false},   // exactly one day after the remembered day
        {At(2026, 2, 23, 0, 1), true}, // more than a day
        {At(2026, 2, 23, 0, 2), false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now.toString().toStdString());
        SetClock([now = s.now] { return now; });
        EXPECT_EQ(reg.OldVersionWarning(), s.warns);
    }
    EXPECT_EQ(reg.LastWarning, int(EncodeDate(QDate(2026, 2, 23))));

    QFile::remove(UpdaterPath());
    TReg archive;
    SetClock([] { return At(2027, 1, 1, 12); });
    EXPECT_FALSE(archive.OldVersionWarning()); // an archive is old on purpose
}

TEST_F(Reg, StartChecksInTheirOrder) {
    const TStartCheck runUpdaters{saRunUpdaters, {}};
    const TStartCheck oldWarning{
        saWarning, "Orv wurde lange nicht mehr aktualisiert! Nach dem Beenden von Orv wird automatisch ein "
                   "Update versucht."};
    const TStartCheck oldHelp{saHelp, {}, 1040};
    const TStartCheck archiveWarning{saWarning, "Sie arbeiten mit einer Archiv-Version, die nicht aktualisiert wird."};
    const TStartCheck newHelp{saHelp, {}, 1020};

    SetProgramTime(At(2026, 1, 1, 12));
    SetClock([] { return At(2026, 1, 10, 12); });
    EXPECT_EQ(TReg().StartChecks(), std::vector<TStartCheck>{newHelp});

    SetClock([] { return At(2026, 6, 1, 12); });
    EXPECT_EQ(TReg().StartChecks(), (std::vector<TStartCheck>{runUpdaters, oldWarning, oldHelp, newHelp}));

    QFile::remove(UpdaterPath());
    EXPECT_EQ(TReg().StartChecks(), (std::vector<TStartCheck>{archiveWarning, newHelp}));

    WriteIni("[General]\nLast%20Build=2639\n");
    Touch(UpdaterPath());
    SetClock([] { return At(2026, 1, 10, 12); });
    EXPECT_TRUE(TReg().StartChecks().empty());
}

TEST_F(Reg, FirstRunOfABuildRegistersTheDesktop) {
    const QString apps = Path("data/applications/");
    const QStringList files = {Path("data/mime/packages/velanto-orv4.xml"), apps + "velanto-orv4-open.desktop",
                               apps + "velanto-orv4.desktop", apps + "velanto-orv4-hilfe.desktop",
                               apps + "velanto-orv4-updater.desktop"};
    {
        const TReg reg;
        for (const QString& f : files)
            EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
        QFile open(files[1]);
        ASSERT_TRUE(open.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(open.readAll());
        EXPECT_TRUE(text.contains("\nExec=" + DesktopExec({Exe}, "%f") + "\n"));
        EXPECT_TRUE(text.contains("\nMimeType=application/x-orv4;\n"));
    }

    // The build that ran before: nothing is touched.
    QDir(Path("data")).removeRecursively();
    WriteIni("[General]\nLast%20Build=2639\n");
    { const TReg reg; }
    EXPECT_FALSE(QFile::exists(Path("data")));

    // An installation for all users brings its own menu entries; the file type stays the user's.
    WriteIni("");
    QDir().mkpath(Path("sys/applications"));
    Touch(Path("sys/applications/velanto-orv4.desktop"));
    { const TReg reg; }
    EXPECT_TRUE(QFile::exists(files[0]));
    EXPECT_TRUE(QFile::exists(files[1]));
    EXPECT_FALSE(QFile::exists(files[2]));

    // An archive registers nothing.
    QDir(Path("data")).removeRecursively();
    QFile::remove(UpdaterPath());
    { const TReg reg; }
    EXPECT_FALSE(QFile::exists(Path("data")));
}

TEST_F(Reg, DesktopFailuresDoNotStopTheProgram) {
    Touch(Path("plain"));
    qputenv("XDG_DATA_HOME", Path("plain/data").toUtf8());
    const TReg reg;
    EXPECT_TRUE(reg.NewBuild());
    EXPECT_FALSE(RegisterFileType(Exe, UserDataPath()));
}

TEST_F(Reg, FilesBesideTheProgram) {
    const QString dir = Path("prog") + "/";
    EXPECT_EQ(ProgramDir(), dir);
    EXPECT_EQ(NewspaperDataPath(), dir + "orvz.dat");
    EXPECT_EQ(AreaDataPath(), dir + "orvg.dat");
    EXPECT_EQ(SurveyDataPath(), dir + "orvm.dat");
    EXPECT_EQ(HelpFilePath(), dir + "orv4.chm");
    EXPECT_EQ(UpdaterPath(), dir + "OrvUpd");
    EXPECT_EQ(UpdaterPathX(), dir + "OrvUpdx");
}

TEST_F(Reg, AProgramWithoutVersionInformationDoesNotStart) {
    QFile::remove(Exe);
    Touch(Exe);
    EXPECT_THROW(TReg(), EVersInfoError);
}
