// bench/BenchFiles.h
#pragma once
#include <QByteArray>
#include <QString>

// The plain partners of the file benchmarks: a file's bytes read into memory at once (empty when
// it cannot be read), and bytes saved through a temporary file in one write (SaveBytes of the core).
QByteArray ReadFileBytes(const QString& name);
