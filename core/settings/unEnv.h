// core/settings/unEnv.h
#pragma once
#include <QString>
#include <QTranslator>

// True when a running process has this executable file name (no folder), compared without
// regard to case.
bool ProcessRunning(const QString& exeName);
// The program runs on a system it supports; always so on the desktops we build for.
bool IsWin2000Up();
// The user's temporary folder, with a trailing "/".
QString TempPath();
// Size in bytes; 0 when it cannot be read.
qint64 FileSizeOf(const QString& fileName);
// True for a file on a network share (a "//" path or a network file system).
bool IsNetworkPath(const QString& fileName);
// The help file to use: a file on a network share is copied into the temporary folder once
// (a copy of the same size is reused) and the copy answered; any other file as it is.
QString LocalHelpFile(const QString& helpFile);

// Qt's own German texts (the reasons of file errors, the standard buttons) for the application
// while the object lives; nothing changes where they are not installed.
class TQtGerman {
public:
    TQtGerman();
    ~TQtGerman();
    TQtGerman(const TQtGerman&) = delete;
    TQtGerman& operator=(const TQtGerman&) = delete;
    bool Loaded() const { return FLoaded; }

private:
    QTranslator Translator;
    bool FLoaded = false;
};
