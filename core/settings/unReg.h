// core/settings/unReg.h
#pragma once
#include "settings/unVersInfo.h"

#include <QRect>
#include <QSet>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <vector>

// ---- files beside the program ------------------------------------------------------------

// The program file: its folder holds the data files and the updaters, its version information
// names the build. Tests put in a program of their own; empty returns to this program.
void SetProgramFile(const QString& fileName);
QString ProgramFile();
// The program's folder, with a trailing "/".
QString ProgramDir();

QString NewspaperDataPath(); // "orvz.dat"
QString AreaDataPath();      // "orvg.dat"
QString SurveyDataPath();    // "orvm.dat"
QString HelpFilePath();      // "orv4.chm"
QString UpdaterPath();       // "OrvUpd"
QString UpdaterPathX();      // "OrvUpdx", the fallback build of the updater
QString XlsReaderPath();     // "OrvXls", the reader program of ".xls" workbooks

// ---- the settings file -------------------------------------------------------------------

// The settings that the planning program and the updaters share: an INI file in the user's
// configuration folder, organisation "Velanto", application "Orv 4". Raises EError "\"<file>\"
// kann nicht geöffnet werden." when something other than a file stands in its place.
std::unique_ptr<QSettings> OpenSettings();
// Creates the settings file, readable and writable by its owner only, before anything is
// written to it (it may hold the updater's proxy password); false when it cannot be written.
bool ProtectSettingsFile(const QString& fileName);

// A value of the current group: the default when it is missing, when it is not of the kind
// asked for, and for texts when it is empty.
QString ReadSettingString(const QSettings& settings, const QString& name, const QString& def);
qint32 ReadSettingInteger(const QSettings& settings, const QString& name, qint32 def);
bool ReadSettingBool(const QSettings& settings, const QString& name, bool def);

// ---- what the settings object needs of windows and monitors ------------------------------

enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// A window whose placement is kept (core/gui adapts a QWidget).
class IForm {
public:
    virtual ~IForm() = default;
    // The placement when neither minimised nor maximised, in screen coordinates.
    virtual QRect NormalBounds() const = 0;
    virtual void SetNormalBounds(const QRect& bounds) = 0;
    virtual TWindowState State() const = 0;
    virtual void SetState(TWindowState state) = 0;
    // Fixed-size dialogs keep their designed size and are never maximised.
    virtual bool Sizeable() const = 0;
    virtual QSize MinSize() const = 0;
    // True once the window was shown in this run: the placement of one never shown is no choice of
    // the planner's and is not kept.
    virtual bool Shown() const = 0;
    // True when the planner moved or sized the window, or maximised or restored it, since it was
    // placed in this run (by its kept placement, its first placement or the window manager).
    virtual bool Moved() const = 0;
};

// The monitors of the desktop.
class IScreens {
public:
    virtual ~IScreens() = default;
    // The work area of the primary monitor; placements are stored relative to its corner.
    virtual QRect WorkArea() const = 0;
    // True when the bounds lie whole within the work area of one monitor.
    virtual bool OnScreen(const QRect& bounds) const = 0;
    // The main window's title and menus, down to where its tabs begin, in screen coordinates; empty
    // while no main window shows them and when the window placed is the main window itself.
    virtual QRect Menus() const { return {}; }
};

// ---- start checks ------------------------------------------------------------------------

// What the shell does once the main window is shown, step by step in the order given.
enum TStartAction {
    saWarning,     // a warning box with Text and an OK button
    saRunUpdaters, // start the updaters
    saHelp,        // the help page HelpContext
};
struct TStartCheck {
    TStartAction Action;
    QString Text;
    int HelpContext = 0;
    bool operator==(const TStartCheck&) const = default;
};

// ---- the settings object -----------------------------------------------------------------

// The desktop keyring entry that holds the updater's proxy password; the settings file holds
// it ("ProxyPass") only where no keyring runs.
inline QString ProxyPassKeyringService() { return QStringLiteral("Orv 4"); }
inline QString ProxyPassKeyringKey() { return QStringLiteral("ProxyPass"); }

// The proxy of the updater's downloads. The planning program reads host, port and user for the
// updater's sake and never the password, which stays empty here.
struct THTTPParams {
    QString ProxyServer;
    qint32 ProxyPort = 0;
    QString ProxyUser;
    QString ProxyPass;
};

// The one settings object of the planning program: made at start-up before any window, it
// reads the program's version information and all settings, holds them for the program's life
// and writes them back at the end. It also knows the program's identity texts, the recent
// plans and the window placements.
class TReg {
public:
    // Reads every setting, falling back to the default on any error. On the first run of a
    // build registers the plan file type and the menu entries, silently. Raises
    // EVersInfoError when the program file carries no version information.
    TReg();
    ~TReg();
    TReg(const TReg&) = delete;
    TReg& operator=(const TReg&) = delete;

    // Writes the recent plans, the folders, the build, the last warning and the options.
    // Raises EError when the settings file cannot be written.
    void Save();

    static QString AppName() { return QStringLiteral("Orv 4"); }
    // The digits after the last "." of the file version: 2639 for 4.0.3.2639.
    qint32 BuildNumber() const;
    // The first run of a newer build.
    bool NewBuild() const { return LastBuild < BuildNumber(); }
    // "Ausgabe 08.04.2024", the long form with " (4.0.3.2639)".
    QString AppVersion(bool longForm = false) const;
    // The edition date as yymmdd, "A" appended for an archive build; part of plan file titles.
    QString AppDate() const;
    static QString AppCopyright(bool longForm = false);
    // The footer lines of reports and printed maps.
    QString FootLeft1() const;
    static QString FootLeft2(const QString& surveyID);

    // Values of the current group ("key"); SetGlobalKey returns to the top.
    QString ReadString(const QString& name, const QString& def) const;
    qint32 ReadInteger(const QString& name, qint32 def) const;
    bool ReadBool(const QString& name, bool def) const;
    // The values "1", "2", ... of a group, up to the first missing or empty one.
    QStringList ReadStrings(const QString& group);
    // Writes them as "1" .. "n"; higher numbers already there are left alone.
    void WriteStrings(const QString& group, const QStringList& list);
    void SetGlobalKey();

    // Window placements under "Windows", keyed by the window's caption ("Orv" for the main
    // window). LoadForm answers false, changing nothing, when none is stored or when the stored one
    // lies off the present screens or over the main window's menus: the window then opens where it
    // opens the first time. SaveForm stores the placement of a window shown in this run only when it
    // is the planner's: the planner moved or sized it, or it opened at its kept placement. Otherwise
    // what an earlier session kept stays, such as a placement made on a larger screen.
    void SaveForm(const IForm& form, const QString& name, const IScreens& screens);
    bool LoadForm(IForm& form, const QString& name, const IScreens& screens);

    // Puts a plan at the top of the recent plans.
    void SetLastPlan(const QString& fileName);
    // The recent plan at index (0 the newest), "Neuer Plan" beyond the list.
    QString GetLastPlan(int index) const;
    QString GetPlanDir() const { return PlanDirDef.isEmpty() ? PlanDir : PlanDirDef; }
    QString GetImportDir() const { return ImportDirDef.isEmpty() ? ImportDir : ImportDirDef; }

    // True at most once a day when the program file is more than 50 days old and the build is
    // no archive build; it then remembers the day.
    bool OldVersionWarning();
    // The start checks in their order; asks OldVersionWarning once.
    std::vector<TStartCheck> StartChecks();

    QString SettingsFile() const;

    static QString NewPlanName() { return QStringLiteral("Neuer Plan"); }
    static constexpr int MaxLastPlans = 5;

    QString ExePath; // the program's folder, with a trailing "/"
    QString OptNewPlan;
    QString PlanDir;
    QString ImportDir;
    QString PlanDirDef;
    QString ImportDirDef;
    QStringList LastPlans;
    qint32 LastBuild = 0;
    bool OptLastPlan = true;
    bool OptInstall = true;  // kept for other installations, unused here
    bool OptMAError = false; // kept for other installations, unused here
    qint32 OptMAMin = 0;     // kept for other installations, unused here
    qint32 OptStates = 10;
    // Scheme and host of the server of tariff documents ("Tarif Server"); empty for the maker's.
    // Set by hand where an installation has its own; never written.
    QString OptTarifServer;
    THTTPParams HTTPParams;
    qint32 LastWarning = 0; // day number of the last old-version warning
    QString ArchivName;     // "ARCHIV " and the edition date for an archive build, else empty

private:
    void BeginWrite();
    void NewBuildActions();

    std::unique_ptr<TVersInfo> VersInfo;
    std::unique_ptr<QSettings> Reg;
    // The windows that opened at their kept placement in this run.
    QSet<QString> KeptTaken;
};
