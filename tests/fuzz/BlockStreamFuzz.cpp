// tests/fuzz/BlockStreamFuzz.cpp
// Reads arbitrary bytes as a plan file or snapshot the way the loaders do, and checks that
// whatever is written reads back unchanged.
#include "files/unBlockStream.h"

#include <QBuffer>

#include <cstdlib>

namespace {

// The stream takes over the buffer, and the buffer holds its own QByteArray, so the caller's bytes
// need not outlive the reader.
std::unique_ptr<TBlockStream> Reader(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return std::make_unique<TBlockStream>(std::move(buffer));
}

// A loader that knows a bit of everything: the block number decides how the block is taken.
void LoadSection(TBlockStream& s, quint16 section, int depth) {
    quint8 byt = 0;
    bool boo = false;
    qint16 sma = 0;
    quint16 wor = 0;
    qint32 lon = 0;
    double dou = 0;
    QString str;
    char rec[16];
    while (s.ReadBlock(section)) {
        const quint16 id = s.ID();
        // The last digit of the number picks the read: block 1003 is read as a double, block 1007
        // as a 16-byte record.
        switch (id % 10) {
        case 0:
            s.ReadByt(id, byt);
            s.ReadBoo(id, boo);
            break;
        case 1:
            s.ReadSma(id, sma);
            s.ReadWor(id, wor);
            break;
        case 2: s.ReadLon(id, lon); break;
        case 3: s.ReadDou(id, dou); break;
        case 4: s.ReadStr(id, str); break;
        case 5: s.ReadLongStr(id, str); break;
        case 6: {
            // The size asked for comes from the number, not from the block's length: block 2346 is
            // read into 346 bytes, whatever it holds.
            QByteArray large(id % 1000, '\0');
            s.ReadLargeRec(id, large);
            break;
        }
        case 7: s.ReadRec(id, rec, sizeof rec); break;
        case 8:
            // Only an empty block opens a section. The depth limit keeps deeply nested input from
            // using up the stack.
            if (s.Len() == 0 && depth < 64)
                LoadSection(s, id, depth + 1);
            break;
        case 9:
            if (s.Len() == 4)
                str = s.LongStr();
            else if (s.Len() == 8)
                dou = s.Dou();
            else
                str = s.Str();
            break;
        }
    }
}

// Runs outside the caller's try block, so an EError while reading back what was just written ends
// the run as a failure.
void RoundTrip(const QByteArray& bytes) {
    auto w = TBlockStream::MemCreate();
    w->WriteBegin(1);
    w->WriteLargeRec(2, bytes);
    w->WriteLongStr(3, QString::fromLatin1(bytes)); // Latin-1 text: some characters are not ANSI
    w->WriteRec(4, bytes.left(255));
    w->WriteEnd(1);
    auto r = Reader(qobject_cast<QBuffer*>(w->Stm())->data());
    QByteArray large(bytes.size(), '\0');
    QString text;
    QByteArray rec(255, '\0');
    // The first call enters section 1; the loop then steps through the blocks inside it.
    if (!r->ReadBlock(1))
        std::abort();
    while (r->ReadBlock(1)) {
        r->ReadLargeRec(2, large);
        r->ReadLongStr(3, text);
        r->ReadRec(4, rec);
    }
    r->TestReadEnd();
    // The text is compared by length only, as characters outside ANSI may change. The record
    // buffer is always 255 bytes, so a 10-byte input compares just its first 10.
    if (large != bytes || text.size() != bytes.size() ||
        rec.left(qMin<qsizetype>(255, bytes.size())) != bytes.left(255))
        std::abort();
}

} // namespace

// The first byte holds switches and the rest is the input: bit 0 reads a header first, bit 1 adds
// the round trip, so 3 does both.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    auto s = Reader(bytes);
    // EError is the accepted answer to malformed input. Any other exception gets through and
    // counts as a finding.
    try {
        if (data[0] & 1)
            s->ReadHeader();
        LoadSection(*s, 1000, 0);
        s->TestReadEnd();
    } catch (const EError&) {
    }
    if (data[0] & 2)
        RoundTrip(bytes);
    return 0;
}
