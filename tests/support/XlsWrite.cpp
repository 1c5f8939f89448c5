// tests/support/XlsWrite.cpp
#include "XlsWrite.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Builds old Excel workbooks in memory, little-endian and record by record, and finds the records
// again. XlsStream writes the workbook's globals and appends one body per worksheet, which
// SheetBody makes with the list of shared texts gathered beforehand. XlsFile then wraps a stream,
// changed by the caller or not, into a compound file. XlsRecords walks the stream and not the
// packed file, so it has to be used before packing.
void Le16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8 & 0xFF));
}
void Le32(QByteArray& b, quint32 v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}

// A record is its type, the length of its data and the data, the first two in 2 bytes each. The 16
// bytes of a BOF thus make a record of 20. The length is cut to 16 bits, so the caller has to keep
// the data short enough.
QByteArray Record(quint16 type, const QByteArray& data) {
    QByteArray r;
    Le16(r, type);
    Le16(r, quint32(data.size()));
    return r + data;
}

// BOF of BIFF8: version 0x0600, the kind of substream (5 workbook, 0x10 worksheet), build and year.
QByteArray Bof(quint16 kind) {
    QByteArray d;
    Le16(d, 0x0600);
    Le16(d, kind);
    Le16(d, 0x0DBB);
    Le16(d, 0x07CC);
    Le32(d, 0);
    Le32(d, 6);
    return Record(0x0809, d);
}

// The shared texts of the workbook, each once, in the order of their first cell.
std::vector<QByteArray> SharedTexts(const std::vector<TXlsOutSheet>& sheets) {
    std::vector<QByteArray> texts;
    for (const TXlsOutSheet& s : sheets)
        for (const TXlsOutCell& c : s.Cells) {
            // Texts are compared as Latin-1 bytes, the same form SheetBody looks them up in;
            // another conversion in one of the two would break the match.
            const QByteArray text = c.Value.toString().toLatin1();
            if (c.Shared && std::find(texts.begin(), texts.end(), text) == texts.end())
                texts.push_back(text);
        }
    return texts;
}

QByteArray SheetBody(const TXlsOutSheet& s, const std::vector<QByteArray>& shared) {
    QByteArray b = Bof(0x0010);
    QByteArray dim;
    Le32(dim, 0);
    // The declared size is taken as given and not compared with the cells, so the two may
    // disagree.
    Le32(dim, s.Rows);
    Le16(dim, 0);
    Le16(dim, s.Cols);
    Le16(dim, 0);
    b += Record(0x0200, dim);
    for (const TXlsOutCell& c : s.Cells) {
        QByteArray d;
        Le16(d, c.Row);
        Le16(d, c.Col);
        // An index into the two cell formats that XlsStream writes, so their order there matters.
        Le16(d, c.Date ? 1 : 0); // cell format
        if (c.Shared) {
            const QByteArray text = c.Value.toString().toLatin1();
            // A shared cell stores only the position of its text. The search succeeds because
            // SharedTexts collected the text of each shared cell from the same sheets.
            Le32(d, quint32(std::find(shared.begin(), shared.end(), text) - shared.begin()));
            b += Record(0x00FD, d); // LABELSST
        } else if (c.Value.typeId() == QMetaType::QString) {
            const QByteArray text = c.Value.toString().toLatin1();
            Le16(d, quint32(text.size()));
            d.append(char(0));             // one byte per character
            b += Record(0x0204, d + text); // LABEL
        } else {
            const double v = c.Value.toDouble();
            quint64 u = 0;
            // The bits of the double are copied unchanged and written low half first: 1.0 is
            // 0x3FF0000000000000, so 0 comes first and then 0x3FF00000.
            std::memcpy(&u, &v, 8);
            Le32(d, quint32(u));
            Le32(d, quint32(u >> 32));
            b += Record(0x0203, d); // NUMBER
        }
    }
    return b + Record(0x000A, {});
}

} // namespace

QByteArray XlsStream(const std::vector<TXlsOutSheet>& sheets) {
    QByteArray globals = Bof(0x0005);
    QByteArray cp;
    Le16(cp, 0x04B0); // UTF-16
    globals += Record(0x0042, cp);
    // Cell formats 0 and 1: the number formats 0 (general) and 14 (the built-in short date).
    for (const quint32 numberFormat : {0u, 14u}) {
        QByteArray xf;
        Le16(xf, 0);
        Le16(xf, numberFormat);
        xf.append(QByteArray(16, '\0'));
        globals += Record(0x00E0, xf);
    }
    // The list must be complete before the first worksheet is built, since the cells refer to
    // positions in it.
    const std::vector<QByteArray> shared = SharedTexts(sheets);
    if (!shared.empty()) {
        QByteArray sst;
        Le32(sst, quint32(shared.size()));
        Le32(sst, quint32(shared.size()));
        for (const QByteArray& text : shared) {
            Le16(sst, quint32(text.size()));
            sst.append(char(0)); // one byte per character
            sst += text;
        }
        // Each text costs 3 bytes besides its characters, and the two counts 8. 632 different
        // texts of 10 characters just fit: 8 + 632 * 13 = 8,224.
        if (sst.size() > 8224)
            return {};
        globals += Record(0x00FC, sst);
    }
    std::vector<QByteArray> bodies;
    qsizetype boundSheets = 0;
    for (const TXlsOutSheet& s : sheets) {
        bodies.push_back(SheetBody(s, shared));
        // The size of the sheet record written below: 4 bytes of record header, 8 fixed bytes and
        // the name, so 13 for a sheet named "A". It must be known beforehand because the records
        // hold offsets that lie behind all of them.
        boundSheets += 4 + 8 + s.Name.toLatin1().size();
    }
    // The last 4 bytes are the EOF record that closes the globals.
    qsizetype at = globals.size() + boundSheets + 4; // the worksheets follow the workbook's EOF
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const QByteArray name = sheets[i].Name.toLatin1();
        QByteArray d;
        Le32(d, quint32(at));
        d.append(char(0)); // visible
        d.append(char(0)); // worksheet
        // The length has a single byte, so a name may have at most 255 characters here.
        d.append(char(name.size()));
        d.append(char(0)); // one byte per character
        globals += Record(0x0085, d + name);
        at += bodies[i].size();
    }
    globals += Record(0x000A, {});
    for (const QByteArray& b : bodies)
        globals += b;
    return globals;
}

QByteArray XlsFile(const QByteArray& stream) {
    constexpr quint32 End = 0xFFFFFFFE;
    constexpr quint32 Free = 0xFFFFFFFF;
    constexpr quint32 FatSector = 0xFFFFFFFD;
    // A stream below 4,096 bytes would live in the mini stream: it is padded past that.
    QByteArray data = stream;
    if (data.size() < 4096)
        data.append(QByteArray(4096 - data.size(), '\0'));
    // Data fills whole sectors: 5,000 bytes grow to 5,120, which is 10 sectors.
    if (data.size() % 512)
        data.append(QByteArray(512 - data.size() % 512, '\0'));
    const quint32 sectors = quint32(data.size() / 512);
    // A sector of the allocation table holds 128 entries, the header names at most 109 of them.
    quint32 fatSectors = 1;
    // The table also needs entries for the directory sector and for its own sectors. 126 data
    // sectors fit one table sector (126 + 1 + 1 = 128); 127 need a second one.
    while (sectors + 1 + fatSectors > 128 * fatSectors)
        ++fatSectors;
    if (fatSectors > 109)
        return {};
    // Sectors are counted from 0 after the header: data, directory, allocation table. The parts
    // are joined in this order at the end.
    const quint32 dirSector = sectors;
    const quint32 fatSector = sectors + 1;

    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0');
    Le16(header, 0x3E);
    Le16(header, 3);
    Le16(header, 0xFFFE);
    Le16(header, 9); // 512-byte sectors
    Le16(header, 6);
    header.append(QByteArray(6, '\0'));
    // In order: directory sectors (0 in this version), table sectors, start of the directory,
    // transaction number, mini stream limit, then start and count of the mini table and of the
    // further table list, both absent.
    for (const quint32 v : {0u, fatSectors, dirSector, 0u, 4096u, End, 0u, End, 0u})
        Le32(header, v);
    // The 109 entries fill the header from byte 76 to exactly 512, where sector 0 begins.
    for (quint32 i = 0; i < 109; ++i)
        Le32(header, i < fatSectors ? fatSector + i : Free);

    const auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        if (!name.isEmpty()) {
            // The name is stored as UTF-16 with a closing null, and its length counts bytes
            // including that null: 18 for "Workbook".
            const QString n = name + QChar(0);
            for (int i = 0; i < n.size(); ++i)
                qToLittleEndian<quint16>(n[i].unicode(), e.data() + 2 * i);
            qToLittleEndian<quint16>(quint16(2 * n.size()), e.data() + 64);
        }
        e[66] = char(type);
        e[67] = 1; // black
        qToLittleEndian<quint32>(Free, e.data() + 68);
        qToLittleEndian<quint32>(Free, e.data() + 72);
        qToLittleEndian<quint32>(child, e.data() + 76);
        qToLittleEndian<quint32>(start, e.data() + 116);
        qToLittleEndian<quint32>(size, e.data() + 120);
        return e;
    };
    // The root's child is entry 1, the stream, which starts at sector 0.
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, End, 0) +
                     entry(QStringLiteral("Workbook"), 2, Free, 0, quint32(stream.size()));
    // Two unused entries of 128 bytes fill the directory sector up to 512.
    dir += entry({}, 0, Free, 0, 0) + entry({}, 0, Free, 0, 0);

    QByteArray fat;
    // Each data sector names the next one and the last ends the chain: 8 sectors give 1 to 7, then
    // End.
    for (quint32 i = 0; i + 1 < sectors; ++i)
        Le32(fat, i + 1);
    Le32(fat, End);
    Le32(fat, End); // the directory
    for (quint32 i = 0; i < fatSectors; ++i)
        Le32(fat, FatSector);
    while (fat.size() < qsizetype(512 * fatSectors))
        Le32(fat, Free);
    return header + data + dir + fat;
}

std::vector<qsizetype> XlsRecords(const QByteArray& stream) {
    std::vector<qsizetype> at;
    // Each step is at least the 4 bytes of a record header, so the walk ends on a damaged stream
    // too. A record whose length points beyond the end is still listed; fewer than 4 bytes left
    // over are not.
    for (qsizetype i = 0; i + 4 <= stream.size();) {
        at.push_back(i);
        i += 4 + qFromLittleEndian<quint16>(stream.constData() + i + 2);
    }
    return at;
}
