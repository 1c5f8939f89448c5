// tests/updater/UpdaterTestSupport.h
#pragma once
#include "TestSupport.h"
#include "update/unXZLib.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <ostream>

// Packs data as the update server may: zlib, gzip (with a file name, an extra field, a comment
// and a header checksum when headerFields is set) or raw deflate.
QByteArray Pack(const QByteArray& data, TStreamType kind, bool headerFields = false);
// A gzip stream of that many zero bytes, made a megabyte at a time: a small download that unpacks
// to a great deal.
QByteArray PackedZeros(qint64 size);
// Bytes that do not compress (seeded, repeatable) and text that does.
QByteArray NoiseBytes(qsizetype size, quint32 seed = 1);
QByteArray TextBytes(qsizetype size);

void WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);
void SetWriteTime(const QString& path, const QDateTime& time);
// Every entry of a folder (hidden ones too) with its content; folders as "<dir>".
QMap<QString, QByteArray> Snapshot(const QString& dir);
