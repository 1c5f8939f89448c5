// core/base/unAnsi.h
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

// The "ANSI" code page of plan files, string pools and font names: Windows-1252.
// Characters the code page cannot hold become "?".
QString AnsiToString(const char* data, qsizetype size);
inline QString AnsiToString(const QByteArray& bytes) { return AnsiToString(bytes.constData(), bytes.size()); }
QByteArray StringToAnsi(const QString& text);
// The first bytes of the text's ANSI form, at most max, written to out; answers how many.
qsizetype StringToAnsi(QStringView text, char* out, qsizetype max);
