// core/files/unSaveFile.h
#pragma once
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

// The reason of a failed system call, without full stop: in German for the errors file operations
// meet (no permission, no space left, a read-only file system, no such folder, a file too large ...),
// the system's own text for the rest.
QString SystemErrorText(int err);
// A reason as Qt words a system error (a device's or a temporary file's errorString()), in German
// where it is one of those.
QString GermanErrorText(const QString& reason);

// The message followed by the reason of a failed file operation: the device's own when it knows
// one, else that of the system's error number err (errno right after the failing call, cleared
// before it), in German as above: "\"plan.orv4\" kann nicht gespeichert werden: Kein freier
// Speicherplatz auf dem Gerät vorhanden." Without a reason the message stays as it is.
QString FileErrorText(const QString& message, const QIODevice& device, int err);

// Opens a file for reading only when it is a regular file (or a link to one): a pipe, a device or
// a folder given as a plan or data file would block the program or never end. False otherwise.
bool OpenRegularFile(QFile& file);

// The bytes of a whole file. Raises EError "\"<file>\" kann nicht geöffnet werden." or "… kann nicht
// gelesen werden.".
QByteArray ReadBytes(const QString& fileName);

// Writes a whole file through a temporary one renamed over the old file, so that a failure keeps
// the previous file. Raises EError "\"<file>\" kann nicht erzeugt werden: …" or "… kann nicht
// gespeichert werden: …".
void SaveBytes(const QString& fileName, const QByteArray& bytes);
