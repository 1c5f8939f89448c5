// updater/update/unXZLib.cpp
#include "update/unXZLib.h"

#include "files/unSaveFile.h"

#include <QBuffer>
#include <QFileDevice>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <memory>

namespace {

constexpr int InBufSize = 65536;
constexpr int WindowSize = 32768;
constexpr int ZlibTrailerSize = 4; // Adler-32, big-endian
constexpr int GzipTrailerSize = 8; // CRC-32 and length modulo 2^32, little-endian

// zlib's window-bits value of each stream kind.
constexpr int WindowBits[] = {15, 31, -15};

// One block per call: the streams, the input buffer and the inflate window.
struct TWorkArea {
    QIODevice* In = nullptr;
    QIODevice* Out = nullptr;
    const unsigned char* Mem = nullptr; // the input's data when it is a memory stream
    qint64 MemSize = 0;
    std::array<unsigned char, InBufSize> InBuf{};
    std::array<unsigned char, WindowSize> Window{};

    TStreamType Kind = stRaw;
    uLong Check = 0; // running Adler-32 or CRC-32 of the output
    qint64 Written = 0;
    qint64 MaxOut = 0;
    bool OverLimit = false;
    int WriteError = -1; // errno of a write that failed
};

int CheckInflateResult(int code) {
    if (code < 0)
        throw EDecompressionError(code);
    return code;
}

void GetStreamMemory(TWorkArea& w) {
    if (auto* buffer = qobject_cast<QBuffer*>(w.In)) {
        const qint64 pos = buffer->pos();
        const QByteArray& data = buffer->data();
        if (pos <= data.size()) {
            w.Mem = reinterpret_cast<const unsigned char*>(data.constData()) + pos;
            w.MemSize = data.size() - pos;
        }
    }
}

// Input of the inflater: a memory stream hands over all its bytes at once, straight from its
// memory, and stands at its end afterwards; any other stream a buffer full at a time.
unsigned InflateRead(void* desc, z_const unsigned char** buf) {
    auto& w = *static_cast<TWorkArea*>(desc);
    if (w.Mem) {
        const auto n = static_cast<unsigned>(std::min<qint64>(w.MemSize, UINT_MAX));
        *buf = const_cast<unsigned char*>(w.Mem);
        w.Mem += n;
        w.MemSize -= n;
        w.In->seek(w.In->pos() + n);
        return n;
    }
    const qint64 n = w.In->read(reinterpret_cast<char*>(w.InBuf.data()), InBufSize);
    *buf = w.InBuf.data();
    return n > 0 ? static_cast<unsigned>(n) : 0;
}

// Output of the inflater; nonzero stops it with a failure.
int InflateWrite(void* desc, unsigned char* buf, unsigned len) {
    auto& w = *static_cast<TWorkArea*>(desc);
    if (w.Written + len > w.MaxOut) {
        w.OverLimit = true;
        return 1;
    }
    if (w.Kind == stZlib)
        w.Check = adler32(w.Check, buf, len);
    else if (w.Kind == stGzip)
        w.Check = crc32(w.Check, buf, len);
    errno = 0;
    if (w.Out->write(reinterpret_cast<const char*>(buf), len) != qint64(len)) {
        w.WriteError = errno;
        return 1;
    }
    w.Written += len;
    return 0;
}

// Reads the header of one kind with the ordinary inflater; true when the input stands at the
// first deflate block afterwards, otherwise the input is as it was.
bool TryStreamHeader(z_stream& s, TStreamType kind) {
    z_stream probe{};
    probe.next_in = s.next_in;
    probe.avail_in = s.avail_in;
    unsigned char sink = 0; // the header gives no output, but zlib wants somewhere to put it
    probe.next_out = &sink;
    probe.avail_out = 1;
    CheckInflateResult(inflateInit2(&probe, WindowBits[kind]));
    const int r = inflate(&probe, Z_BLOCK);
    // A header cut off by the end of the input is no header.
    const bool atBlock = r == Z_OK && (probe.data_type & 128) != 0;
    if (atBlock) {
        s.next_in = probe.next_in;
        s.avail_in = probe.avail_in;
    }
    CheckInflateResult(inflateEnd(&probe));
    return atBlock;
}

TStreamType DetectStreamType(z_stream& s) {
    for (const TStreamType kind : {stZlib, stGzip})
        if (TryStreamHeader(s, kind))
            return kind;
    return stRaw;
}

// The bytes behind the deflate data: the checksum, and for gzip the length, must match.
void CheckTrailer(TWorkArea& w) {
    const int size = w.Kind == stZlib ? ZlibTrailerSize : GzipTrailerSize;
    const QByteArray t = w.In->peek(size);
    if (t.size() < size)
        throw EDecompressionError(Z_BUF_ERROR);
    const auto byte = [&t](int i) { return quint32(quint8(t[i])); };
    if (w.Kind == stZlib) {
        const quint32 adler = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (adler != w.Check)
            throw EDecompressionError(Z_DATA_ERROR);
        return;
    }
    const quint32 crc = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    const quint32 length = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    if (crc != w.Check || length != quint32(w.Written))
        throw EDecompressionError(Z_DATA_ERROR);
}

} // namespace

EDecompressionError::EDecompressionError(int code)
    : EZlibError(QStringLiteral("Decompression error: %1").arg(code)), ZCode(code) {}

TStreamType UnpackStream(QIODevice& in, QIODevice& out, qint64 maxUnpacked) {
    auto w = std::make_unique<TWorkArea>();
    w->In = &in;
    w->Out = &out;
    w->MaxOut = maxUnpacked;
    GetStreamMemory(*w);

    z_stream s{};
    z_const unsigned char* first = nullptr;
    s.avail_in = InflateRead(w.get(), &first);
    s.next_in = first;
    w->Kind = DetectStreamType(s);
    w->Check = w->Kind == stZlib ? adler32(0, nullptr, 0) : crc32(0, nullptr, 0);

    CheckInflateResult(inflateBackInit(&s, 15, w->Window.data()));
    const int r = inflateBack(&s, InflateRead, w.get(), InflateWrite, w.get());
    // Moves the input back to the first byte the inflater did not take.
    const unsigned unused = s.next_in ? s.avail_in : 0;
    inflateBackEnd(&s);
    if (w->WriteError >= 0) {
        // The output, not the data, failed: a full disk says so instead of "-5".
        const auto* file = qobject_cast<const QFileDevice*>(&out);
        const QString what = file ? QStringLiteral("\"%1\"").arg(file->fileName()) : QStringLiteral("Die Ausgabe");
        // errno tells only of a file; other devices fail without a system call.
        throw EError(
            FileErrorText(what + QStringLiteral(" kann nicht geschrieben werden."), out, file ? w->WriteError : 0));
    }
    if (w->OverLimit)
        throw EUnpackLimit(Z_BUF_ERROR, QStringLiteral("Decompression error: %1 (more than %2 MB unpacked)")
                                            .arg(Z_BUF_ERROR)
                                            .arg(maxUnpacked >> 20));
    CheckInflateResult(r);
    if (r != Z_STREAM_END)
        throw EDecompressionError(Z_BUF_ERROR);
    in.seek(in.pos() - unused);
    if (w->Kind != stRaw)
        CheckTrailer(*w);
    return w->Kind;
}
