// bench/BenchFiles.cpp
#include "BenchFiles.h"

#include <QFile>

// Reads a whole file; an unreadable one looks like an empty one.
QByteArray ReadFileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
