// tests/updater/UpdaterTestSupport.cpp
#include "UpdaterTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

// Supplies test data and file helpers: compressed streams made with zlib, repeatable byte
// sequences, and functions to write, read, date and list files. Pack compresses in one deflate
// call into a buffer sized beforehand, while PackedZeros works in pieces so that large sizes need
// little memory. The functions share no state.
QByteArray Pack(const QByteArray& data, TStreamType kind, bool headerFields) {
    // zlib takes the container from the window bits: 15 is zlib, 31 is 15 plus 16 for gzip, -15 is
    // a raw stream. The order must match the values of TStreamType.
    const int bits[] = {15, 31, -15};
    z_stream s{};
    if (deflateInit2(&s, 6, Z_DEFLATED, bits[kind], 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The length 8 is given because the field contains a zero byte: two id letters, the length 4
    // in little-endian order, then four bytes. zlib keeps pointers to these buffers, so they must
    // outlive the deflate call.
    QByteArray extra("XY\x04\0abcd", 8), name("orvz.dat"), comment("Orv 4 data");
    gz_header h{};
    if (kind == stGzip && headerFields) {
        h.extra = reinterpret_cast<Bytef*>(extra.data());
        h.extra_len = uInt(extra.size());
        h.name = reinterpret_cast<Bytef*>(name.data());
        h.comment = reinterpret_cast<Bytef*>(comment.data());
        h.hcrc = 1;
        deflateSetHeader(&s, &h);
    }
    QByteArray out(qsizetype(deflateBound(&s, uLong(data.size())) + 64), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    if (deflate(&s, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

QByteArray PackedZeros(qint64 size) {
    z_stream s{};
    if (deflateInit2(&s, Z_BEST_SPEED, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buf[65536];
    // A size of 0 still makes one pass and so gives a complete empty stream. 2.5 MiB takes passes
    // of 1, 1 and 0.5 MiB, the last with Z_FINISH.
    for (qint64 left = size;;) {
        const qint64 n = std::min<qint64>(left, zeros.size());
        left -= n;
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        s.avail_in = uInt(n);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int r = Z_OK;
        do {
            s.next_out = reinterpret_cast<Bytef*>(buf);
            s.avail_out = sizeof buf;
            r = deflate(&s, flush);
            out.append(buf, qsizetype(sizeof buf - s.avail_out));
        } while (s.avail_out == 0);
        if (r == Z_STREAM_END)
            break;
    }
    deflateEnd(&s);
    return out;
}

QByteArray NoiseBytes(qsizetype size, quint32 seed) {
    QByteArray b(size, '\0');
    for (char& c : b) {
        seed = seed * 134775813u + 1;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods; seed 0 yields 0, then 8.
        c = char(seed >> 24);
    }
    return b;
}

QByteArray TextBytes(qsizetype size) {
    QByteArray b;
    for (int i = 0; b.size() < size; ++i)
        b += "Zeile " + QByteArray::number(i) + " der Zeitungsdaten\n";
    return b.left(size);
}

void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    // The marker tells a file that cannot be opened from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void SetWriteTime(const QString& path, const QDateTime& time) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(time, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot set file time");
}

QMap<QString, QByteArray> Snapshot(const QString& dir) {
    QMap<QString, QByteArray> m;
    const QDir d(dir);
    // Folders are recorded by name alone; changes inside them do not show in the map.
    for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        m.insert(fi.fileName(), fi.isDir() ? QByteArray("<dir>") : ReadFile(fi.filePath()));
    return m;
}
