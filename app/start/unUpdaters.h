// app/start/unUpdaters.h
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// What the program asks of the processes of the machine: whether a program of that file name
// runs, and starting one without waiting for it. Tests put in fakes; empty functions return
// to the real ones.
struct TProcessWorld {
    std::function<bool(const QString& exeName)> Running;
    std::function<bool(const QString& program, const QStringList& args)> StartDetached;
};
void SetProcessWorld(TProcessWorld world);

// The last write time of a file in UTC; invalid (never newer than anything) when the file
// cannot be read.
QDateTime GetFileWriteTime(const QString& fileName);

// Puts a waiting copy F.new in place of F, keeping F as F.old. The new file replaces F only
// when F was moved aside (or did not exist), so a failure never leaves F missing.
void SwapInNewFile(const QString& fileName);

// Starts one updater with "/u" unless a process of its file name runs already; a waiting
// copy is swapped in first. Failures are silent: the next hour or the exit tries again.
void StartUpdater(const QString& fileName);

// The updater, or the fallback build when the updater does not exist (tested after the first
// try, so that a copy swapped in counts).
void RunUpdaters();
