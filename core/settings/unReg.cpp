// core/settings/unReg.cpp
#include "settings/unReg.h"

#include "base/unDate.h"
#include "base/unError.h"
#include "settings/unDesktop.h"
#include "settings/unEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString ProgramFileName;

QString BesideProgram(const char* name) { return ProgramDir() + QLatin1String(name); }

// Placement numbers beyond any desktop read like text that is no number.
constexpr int MaxPlacement = 1 << 20;

int PlacementPart(const QStringList& parts, int index) {
    bool ok = false;
    const int v = parts.value(index).trimmed().toInt(&ok);
    return ok && std::abs(v) <= MaxPlacement ? v : -1;
}

// Plan files are the same when their names are; names that differ in case only are different
// files here.
bool SameFileName(const QString& a, const QString& b) { return a == b; }

} // namespace

// ---- files beside the program ------------------------------------------------------------

void SetProgramFile(const QString& fileName) {
    ProgramFileName = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
}

QString ProgramFile() { return ProgramFileName.isEmpty() ? QCoreApplication::applicationFilePath() : ProgramFileName; }

QString ProgramDir() {
    QString dir = QFileInfo(ProgramFile()).absolutePath();
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}

QString NewspaperDataPath() { return BesideProgram("orvz.dat"); }
QString AreaDataPath() { return BesideProgram("orvg.dat"); }
QString SurveyDataPath() { return BesideProgram("orvm.dat"); }
QString HelpFilePath() { return BesideProgram("orv4.chm"); }
QString UpdaterPath() { return BesideProgram("OrvUpd"); }
QString UpdaterPathX() { return BesideProgram("OrvUpdx"); }
QString XlsReaderPath() { return BesideProgram("OrvXls"); }

// ---- the settings file -------------------------------------------------------------------

namespace {

QString UserSettingsFile() {
    // Learnt without reading anything: a format of our own lives in the folders of the INI format
    // (also where they were moved with QSettings::setPath), under a name that no file has.
    static const QSettings::Format probe = QSettings::registerFormat(
        QStringLiteral("orv-settings-path"), [](QIODevice&, QSettings::SettingsMap&) { return false; },
        [](QIODevice&, const QSettings::SettingsMap&) { return false; });
    const QString probed =
        QSettings(probe, QSettings::UserScope, QStringLiteral("Velanto"), QStringLiteral("Orv 4")).fileName();
    return QFileInfo(probed).path() + QStringLiteral("/Orv 4.ini");
}

} // namespace

std::unique_ptr<QSettings> OpenSettings() {
    const QString file = UserSettingsFile();
    // A pipe or a device in the file's place would be waited for without end, before any window.
    if (const QFileInfo fi(file); fi.exists() && !fi.isFile())
        RaiseError(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(file));
    // Only the user's own settings count, as they did under the user's registry key: the file of
    // the organisation and the system's files are not read.
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

bool ProtectSettingsFile(const QString& fileName) {
    const QFileInfo fi(fileName);
    if (!QDir().mkpath(fi.absolutePath()))
        return false;
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile f(fileName);
    if (!f.exists()) {
        // Created with its final mode, so that it is never readable by others, not even briefly.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly) && !f.exists())
            return false;
        f.close();
    }
    f.setPermissions(ownerOnly);
    // The settings are saved by renaming a new file over the old one.
    return f.open(QIODevice::ReadWrite) && QFileInfo(fi.absolutePath()).isWritable();
}

QString ReadSettingString(const QSettings& settings, const QString& name, const QString& def) {
    const QVariant v = settings.value(name);
    QString text;
    switch (v.typeId()) {
    case QMetaType::QString: text = v.toString(); break;
    // A value with commas that was written without quotes.
    case QMetaType::QStringList: text = v.toStringList().join(','); break;
    default: return def;
    }
    return text.isEmpty() ? def : text;
}

qint32 ReadSettingInteger(const QSettings& settings, const QString& name, qint32 def) {
    const QVariant v = settings.value(name);
    bool ok = false;
    qint64 n = 0;
    switch (v.typeId()) {
    case QMetaType::QString: n = v.toString().trimmed().toLongLong(&ok); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: n = v.toLongLong(&ok); break;
    default: break;
    }
    return ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()
               ? static_cast<qint32>(n)
               : def;
}

bool ReadSettingBool(const QSettings& settings, const QString& name, bool def) {
    const QVariant v = settings.value(name);
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        // Flags stored as numbers, 0 for false.
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        return ok ? n != 0 : def;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: return v.toLongLong() != 0;
    default: return def;
    }
}

// ---- the settings object -----------------------------------------------------------------

TReg::TReg() {
    VersInfo = std::make_unique<TVersInfo>(ProgramFile());
    // An archive installation comes without updaters and is never brought up to date.
    if (!QFileInfo(UpdaterPath()).isFile() && !QFileInfo(UpdaterPathX()).isFile())
        ArchivName = QStringLiteral("ARCHIV ") + VersInfo->InternalName();
    ExePath = ProgramDir();
    Reg = OpenSettings();

    LastPlans = ReadStrings(QStringLiteral("Last Plans")).mid(0, MaxLastPlans);
    PlanDir = ReadString(QStringLiteral("Plan Dir"), {});
    ImportDir = ReadString(QStringLiteral("Import Dir"), {});
    PlanDirDef = ReadString(QStringLiteral("Plan DirDef"), {});
    ImportDirDef = ReadString(QStringLiteral("Import DirDef"), {});
    LastBuild = ReadInteger(QStringLiteral("Last Build"), 0);
    LastWarning = ReadInteger(QStringLiteral("LastWarning"), 0);
    // The password is the updater's alone.
    HTTPParams.ProxyServer = ReadString(QStringLiteral("ProxyServer"), {});
    HTTPParams.ProxyPort = ReadInteger(QStringLiteral("ProxyPort"), 0);
    HTTPParams.ProxyUser = ReadString(QStringLiteral("ProxyUser"), {});

    Reg->beginGroup(QStringLiteral("Options"));
    OptNewPlan = ReadString(QStringLiteral("New Plan"), {});
    OptLastPlan = ReadBool(QStringLiteral("Last Plan"), true);
    OptInstall = ReadBool(QStringLiteral("Install"), true);
    OptMAError = ReadBool(QStringLiteral("MA Error"), false);
    OptMAMin = ReadInteger(QStringLiteral("MA Min"), 0);
    OptStates = ReadInteger(QStringLiteral("States"), 10);
    OptTarifServer = ReadString(QStringLiteral("Tarif Server"), {});
    SetGlobalKey();

    if (BuildNumber() != LastBuild)
        NewBuildActions();
}

TReg::~TReg() = default;

void TReg::NewBuildActions() {
    if (!ArchivName.isEmpty())
        return;
    // Conveniences only: nothing here may keep the program from starting.
    try {
        RegisterFileType(ProgramFile(), UserDataPath());
    } catch (...) {
    }
    try {
        CreateMenuEntries(ProgramFile(), HelpFilePath(), UpdaterPath(), UserDataPath(), SystemDataPaths());
    } catch (...) {
    }
}

QString TReg::SettingsFile() const { return Reg->fileName(); }

void TReg::BeginWrite() {
    if (!ProtectSettingsFile(Reg->fileName()))
        RaiseError(QStringLiteral("Die Einstellungen können nicht in \"%1\" gespeichert werden.").arg(Reg->fileName()));
}

void TReg::Save() {
    BeginWrite();
    WriteStrings(QStringLiteral("Last Plans"), LastPlans);
    Reg->setValue(QStringLiteral("Last Build"), BuildNumber());
    Reg->setValue(QStringLiteral("LastWarning"), LastWarning);
    Reg->setValue(QStringLiteral("Import Dir"), ImportDir);
    Reg->setValue(QStringLiteral("Plan DirDef"), PlanDirDef);
    Reg->setValue(QStringLiteral("Import DirDef"), ImportDirDef);
    Reg->setValue(QStringLiteral("Plan Dir"), PlanDir);
    Reg->beginGroup(QStringLiteral("Options"));
    Reg->setValue(QStringLiteral("New Plan"), OptNewPlan);
    Reg->setValue(QStringLiteral("Last Plan"), OptLastPlan);
    Reg->setValue(QStringLiteral("Install"), OptInstall);
    Reg->setValue(QStringLiteral("MA Error"), OptMAError);
    Reg->setValue(QStringLiteral("MA Min"), OptMAMin);
    Reg->setValue(QStringLiteral("States"), OptStates);
    SetGlobalKey();
    Reg->sync();
    if (Reg->status() == QSettings::AccessError)
        RaiseError(QStringLiteral("Die Einstellungen können nicht in \"%1\" gespeichert werden.").arg(Reg->fileName()));
}

// ---- identity ------------------------------------------------------------------------------

qint32 TReg::BuildNumber() const {
    const QString version = VersInfo->FileVersion();
    const qsizetype dot = version.lastIndexOf('.');
    if (dot < 0)
        return 0;
    qsizetype end = dot + 1;
    while (end < version.size() && version.at(end).isDigit() && end - dot <= 9)
        ++end;
    return version.mid(dot + 1, end - dot - 1).toInt();
}

QString TReg::AppVersion(bool longForm) const {
    QString text = QStringLiteral("Ausgabe ") + VersInfo->InternalName();
    if (longForm)
        text += QStringLiteral(" (") + VersInfo->FileVersion() + ')';
    return text;
}

QString TReg::AppDate() const {
    const QString d = VersInfo->InternalName().remove('.');
    QString text = d.mid(6, 2) + d.mid(2, 2) + d.mid(0, 2) + d.mid(8);
    if (!ArchivName.isEmpty())
        text += 'A';
    return text;
}

QString TReg::AppCopyright(bool longForm) {
    QString text = QStringLiteral("Copyright © Velanto");
    if (longForm)
        text += QStringLiteral(" - Entwicklung: Velanto Software");
    return text;
}

QString TReg::FootLeft1() const {
    return AppName() + QStringLiteral(" - ") + AppVersion() + " - " + AppCopyright(true);
}

QString TReg::FootLeft2(const QString& surveyID) {
    return QStringLiteral("Zusätzliche Quellen: IVW VA 2022, ") + surveyID;
}

// ---- values --------------------------------------------------------------------------------

QString TReg::ReadString(const QString& name, const QString& def) const { return ReadSettingString(*Reg, name, def); }

qint32 TReg::ReadInteger(const QString& name, qint32 def) const { return ReadSettingInteger(*Reg, name, def); }

bool TReg::ReadBool(const QString& name, bool def) const { return ReadSettingBool(*Reg, name, def); }

QStringList TReg::ReadStrings(const QString& group) {
    SetGlobalKey();
    Reg->beginGroup(group);
    QStringList list;
    for (int i = 1;; ++i) {
        const QString value = ReadString(QString::number(i), {});
        if (value.isEmpty())
            break;
        list << value;
    }
    SetGlobalKey();
    return list;
}

void TReg::WriteStrings(const QString& group, const QStringList& list) {
    BeginWrite();
    SetGlobalKey();
    Reg->beginGroup(group);
    for (int i = 0; i < list.size(); ++i)
        Reg->setValue(QString::number(i + 1), list.at(i));
    SetGlobalKey();
}

void TReg::SetGlobalKey() {
    while (!Reg->group().isEmpty())
        Reg->endGroup();
}

// ---- window placements ---------------------------------------------------------------------

void TReg::SaveForm(const IForm& form, const QString& name, const IScreens& screens) {
    // A window that stayed where it opened the first time (its kept placement gave way, or none was
    // kept) shows no choice of the planner's: a placement kept for a larger screen stays for it.
    if (!form.Shown() || (!form.Moved() && !KeptTaken.contains(name)))
        return;
    BeginWrite();
    const QRect r = form.NormalBounds();
    const QRect work = screens.WorkArea();
    const QString text = QStringLiteral("%1,%2,%3,%4,%5")
                             .arg(r.left() - work.left())
                             .arg(r.top() - work.top())
                             .arg(r.width())
                             .arg(r.height())
                             .arg(int(form.State()));
    SetGlobalKey();
    Reg->beginGroup(QStringLiteral("Windows"));
    Reg->setValue(name, text);
    SetGlobalKey();
}

bool TReg::LoadForm(IForm& form, const QString& name, const IScreens& screens) {
    SetGlobalKey();
    Reg->beginGroup(QStringLiteral("Windows"));
    const QString text = ReadString(name, {});
    SetGlobalKey();
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(',');
    const int left = PlacementPart(parts, 0);
    const int top = PlacementPart(parts, 1);
    const int width = PlacementPart(parts, 2);
    const int height = PlacementPart(parts, 3);
    const int state = PlacementPart(parts, 4);

    const QRect work = screens.WorkArea();
    QRect r = form.NormalBounds();
    r.moveTo(std::max(left, 0) + work.left(), std::max(top, 0) + work.top());
    const bool sizeable = form.Sizeable();
    if (sizeable) {
        const QSize min = form.MinSize();
        if (width > min.width())
            r.setWidth(width);
        if (height > min.height())
            r.setHeight(height);
    }
    // A placement kept on a monitor that is gone or larger than this one would hang off the screen or,
    // pushed inside, land over what the planner works with; one over the main window's menus hides
    // them. The window opens as it does the first time instead.
    if (!screens.OnScreen(r) || r.intersects(screens.Menus()))
        return false;
    form.SetState(wsNormal);
    form.SetNormalBounds(r);
    if (sizeable)
        form.SetState(state == wsMaximized ? wsMaximized : wsNormal);
    KeptTaken.insert(name);
    return true;
}

// ---- recent plans and folders --------------------------------------------------------------

void TReg::SetLastPlan(const QString& fileName) {
    LastPlans.removeIf([&](const QString& p) { return SameFileName(p, fileName); });
    if (!LastPlans.isEmpty() && LastPlans.first() == NewPlanName())
        LastPlans.removeFirst();
    LastPlans.prepend(fileName);
    while (LastPlans.size() > MaxLastPlans)
        LastPlans.removeLast();
}

QString TReg::GetLastPlan(int index) const {
    return index >= 0 && index < LastPlans.size() ? LastPlans.at(index) : NewPlanName();
}

// ---- old version and start checks ----------------------------------------------------------

bool TReg::OldVersionWarning() {
    const QDateTime written = QFileInfo(VersInfo->FileName()).lastModified();
    if (!written.isValid() || !ArchivName.isEmpty())
        return false;
    const TDateTime now = Now();
    if (now - EncodeDateTime(written) > 50 && now - LastWarning > 1) {
        LastWarning = static_cast<qint32>(std::rint(now));
        return true;
    }
    return false;
}

std::vector<TStartCheck> TReg::StartChecks() {
    std::vector<TStartCheck> steps;
    if (!IsWin2000Up())
        steps.push_back(
            {saWarning, QStringLiteral("Orv 4 wird nur unter Windows XP und Nachfolgern korrekt ausgeführt!")});
    if (OldVersionWarning()) {
        steps.push_back({saRunUpdaters, {}});
        steps.push_back({saWarning, QStringLiteral("Orv wurde lange nicht mehr aktualisiert! Nach dem Beenden von Orv "
                                                   "wird automatisch ein Update versucht.")});
        steps.push_back({saHelp, {}, 1040});
    }
    if (!ArchivName.isEmpty())
        steps.push_back(
            {saWarning, QStringLiteral("Sie arbeiten mit einer Archiv-Version, die nicht aktualisiert wird.")});
    if (NewBuild())
        steps.push_back({saHelp, {}, 1020});
    return steps;
}
