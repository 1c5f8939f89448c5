// core/files/unSaveFile.h
#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

// The message followed by the reason of a failed file operation: the device's own when it knows
// one, else that of the system's error number err (errno right after the failing call, cleared
// before it), in German where Qt has the text: "\"plan.orv4\" kann nicht gespeichert werden: Kein
// freier Speicherplatz auf dem Gerät." Without a reason the message stays as it is.
QString FileErrorText(const QString& message, const QIODevice& device, int err);

// Writes a whole file through a temporary one renamed over the old file, so that a failure keeps
// the previous file. Raises EError "\"<file>\" kann nicht erzeugt werden: …" or "… kann nicht
// gespeichert werden: …".
void SaveBytes(const QString& fileName, const QByteArray& bytes);
