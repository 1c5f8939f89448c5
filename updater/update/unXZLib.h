// updater/update/unXZLib.h
#pragma once
#include "base/unError.h"

#include <QIODevice>

// Decompression of the update server's files, whichever of the three forms they come in.
class EZlibError : public EError {
public:
    using EError::EError;
};

// A negative zlib result: "Decompression error: " and the code (-3 damaged data, -5 input that
// ends too early or output that cannot be written).
class EDecompressionError : public EZlibError {
public:
    explicit EDecompressionError(int code);
    EDecompressionError(int code, const QString& message) : EZlibError(message), ZCode(code) {}
    int Code() const { return ZCode; }

private:
    int ZCode;
};

// More output than the decompression may write; it stopped before writing it.
class EUnpackLimit : public EDecompressionError {
public:
    using EDecompressionError::EDecompressionError;
};

// The kinds of stream, in the order they are tried.
enum TStreamType { stZlib = 0, stGzip = 1, stRaw = 2 };

// Output beyond this many bytes ends a decompression as failed: a small download must not
// fill the disk. The largest file the updater fetches, the newspaper data, has 22 MB; 128 MB
// leave room for years of growth and for the programs.
inline constexpr qint64 DefaultMaxUnpacked = qint64(128) << 20;

// Decompresses the input from its current position into the output at its current position,
// recognising a zlib stream, a gzip member (with any optional header fields) or raw deflate
// data. The checksum and length of a zlib or gzip trailer are checked. Afterwards the input
// stands directly behind the deflate data, that is, at the trailer where there is one; anything
// behind the first stream is ignored. The input must be seekable. Raises EDecompressionError
// (EUnpackLimit beyond maxUnpacked), and EError "\"<file>\" kann nicht geschrieben werden: <reason>."
// when the output takes no more; what was written before the failure stays in the output.
TStreamType UnpackStream(QIODevice& in, QIODevice& out, qint64 maxUnpacked = DefaultMaxUnpacked);
