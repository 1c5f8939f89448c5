// app/start/unUpdaters.cpp
#include "start/unUpdaters.h"

#include "settings/unEnv.h"
#include "settings/unReg.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Built on first use, so it exists whichever caller comes first.
TProcessWorld& World() {
    static TProcessWorld world;
    return world;
}

bool Running(const QString& exeName) { return World().Running ? World().Running(exeName) : ProcessRunning(exeName); }

bool StartDetached(const QString& program, const QStringList& args) {
    if (World().StartDetached)
        return World().StartDetached(program, args);
    // An argument list, no shell: a program path with blanks or quotes stays one path.
    return QProcess::startDetached(program, args);
}

} // namespace

void SetProcessWorld(TProcessWorld world) { World() = std::move(world); }

QDateTime GetFileWriteTime(const QString& fileName) {
    const QFileInfo fi(fileName);
    // A directory counts as no file here and also gives the invalid time.
    if (!fi.isFile())
        return {};
    return fi.lastModified().toUTC();
}

void SwapInNewFile(const QString& fileName) {
    const QString waiting = fileName + QStringLiteral(".new");
    const QString previous = fileName + QStringLiteral(".old");
    if (!QFileInfo(waiting).isFile())
        return;
    // QFile::rename does not overwrite, so an .old left by the previous swap would block this one.
    QFile::remove(previous);
    // Without F there is nothing to move aside; if the move fails, the waiting copy stays for a
    // later call.
    if (QFileInfo::exists(fileName) && !QFile::rename(fileName, previous))
        return;
    QFile::rename(waiting, fileName);
}

void StartUpdater(const QString& fileName) {
    // Tested before the swap, so a running updater's file is not renamed under it.
    if (Running(QFileInfo(fileName).fileName()))
        return;
    SwapInNewFile(fileName);
    if (!QFileInfo(fileName).isFile())
        return;
    StartDetached(fileName, {QStringLiteral("/u")});
}

void RunUpdaters() {
    StartUpdater(UpdaterPath());
    // An existing updater file rules out the fallback, even when its start failed.
    if (!QFileInfo(UpdaterPath()).isFile())
        StartUpdater(UpdaterPathX());
}
