// core/files/unWholeFile.h
#pragma once
#include <QByteArray>
#include <QString>

// Files read and written whole, with the German errors the planner sees.

// The file's bytes; EError "... kann nicht geöffnet werden." or "... kann nicht gelesen werden.".
QByteArray ReadWholeFile(const QString& fileName);
// Writes the bytes through a temporary file that replaces the file only when all was written,
// so that a failed save keeps the previous file; EError "... kann nicht erzeugt werden." or
// "... kann nicht gespeichert werden.".
void SaveWholeFile(const QString& fileName, const QByteArray& bytes);
