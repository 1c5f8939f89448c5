// tests/support/ZipWrite.cpp
#include "ZipWrite.h"

#include <zlib.h>

// Builds a zip archive in memory from named parts. For each part it deflates the data, appends a
// local header, name and packed bytes to the output, and collects the matching directory entry
// separately. The directory and the end record follow after the last part, because they hold
// offsets and sizes known only then.
QByteArray ZipOf(const std::vector<std::pair<const char*, QByteArray>>& parts) {
    QByteArray out;
    QByteArray central;
    for (const auto& part : parts) {
        const char* name = part.first;
        const QByteArray& data = part.second;
        QByteArray packed(qsizetype(compressBound(uLong(data.size()))), Qt::Uninitialized);
        z_stream z{};
        // The negative window size asks for raw deflate data without zlib's header and checksum,
        // as a zip stores it.
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(int(z.total_out));
        deflateEnd(&z);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        const auto le16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
        const auto le32 = [&](QByteArray& b, quint32 v) {
            le16(b, v & 0xFFFF);
            le16(b, v >> 16);
        };
        // Taken before anything of this part is appended, as the directory points to the start of
        // the local header.
        const quint32 offset = quint32(out.size());
        const QByteArray n(name);
        // These fields are the same in the local header and the directory entry: 8 means deflated,
        // 0x21 is the date 1 January 1980, and the checksum covers the unpacked data.
        const auto common = [&](QByteArray& b) {
            le16(b, 20);
            le16(b, 0);
            le16(b, 8);
            le16(b, 0);
            le16(b, 0x21);
            le32(b, quint32(crc));
            le32(b, quint32(packed.size()));
            le32(b, quint32(data.size()));
            le16(b, quint32(n.size()));
            le16(b, 0);
        };
        le32(out, 0x04034b50);
        common(out);
        out += n + packed;
        le32(central, 0x02014b50);
        le16(central, 20);
        common(central);
        le16(central, 0);
        le16(central, 0);
        le16(central, 0);
        le32(central, 0);
        le32(central, offset);
        central += n;
    }
    // The directory's start has to be noted before it is appended.
    const quint32 at = quint32(out.size());
    out += central;
    const auto le16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    // The end record's signature 0x06054b50 in two halves, low one first.
    le16(out, 0x4b50);
    le16(out, 0x0605);
    le16(out, 0);
    le16(out, 0);
    le16(out, quint32(parts.size()));
    le16(out, quint32(parts.size()));
    le16(out, quint32(central.size()) & 0xFFFF);
    le16(out, quint32(central.size()) >> 16);
    le16(out, at & 0xFFFF);
    le16(out, at >> 16);
    le16(out, 0);
    return out;
}
