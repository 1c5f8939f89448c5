// core/settings/unDesktop.h
#pragma once
#include <QString>
#include <QStringList>

// The plan file type and the menu entries of the programs on a freedesktop desktop: a MIME type
// for ".orv4" and desktop entries in the user's data folder. Nothing here raises; every routine
// answers whether it succeeded, and a failure leaves the desktop as it was.

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share), with a trailing "/".
QString UserDataPath();
// The system's data folders ($XDG_DATA_DIRS), each with a trailing "/".
QStringList SystemDataPaths();

// The Exec value of a desktop entry that starts args[0] with the further arguments, each passed
// on exactly as given whatever blanks, quotes or "$" it holds; fieldCode ("%f") is appended
// unquoted. Empty when an argument holds a character that a desktop entry cannot carry.
QString DesktopExec(const QStringList& args, const QString& fieldCode = {});

struct TDesktopEntry {
    QString Name;
    QString Comment;
    QString Exec;     // from DesktopExec
    QString MimeType; // the types it opens, empty for none
    bool NoDisplay = false;
};
QString DesktopEntryText(const TDesktopEntry& entry);

// Writes the text unless the file holds it already; false when it cannot be written. changed
// tells whether the file was written.
bool WriteDesktopFile(const QString& fileName, const QString& text, bool* changed = nullptr);

// The MIME type "application/x-orv4" for "*.orv4" and a hidden entry that opens such files with
// the program, under dataHome; the desktop's caches are renewed when either changed.
bool RegisterFileType(const QString& exeFile, const QString& dataHome);

// The menu entries "Orv 4", "Hilfe zu Orv" and "Orv-Updater" under dataHome, unless one of the
// system's data folders has the program's entry already (an installation for all users).
bool CreateMenuEntries(const QString& exeFile, const QString& helpFile, const QString& updaterFile,
                       const QString& dataHome, const QStringList& systemDataPaths);
