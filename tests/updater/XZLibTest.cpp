// tests/updater/XZLibTest.cpp
#include "UpdaterTestSupport.h"
#include "update/unXZLib.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Checks UnpackStream on zlib, gzip and raw deflate data: the detected form, the bytes written,
// where the input is left and the errors raised. Unpack runs it between two memory buffers and
// returns these results together; ErrorCode wraps Unpack and turns a decompression error into its
// zlib code. The tests share one compressible text, which Pack brings into the form each of them
// needs.
struct TResult {
    TStreamType Kind = stRaw;
    QByteArray Out;
    qint64 InPos = -1;
};

TResult Unpack(const QByteArray& packed, qint64 maxUnpacked = DefaultMaxUnpacked) {
    QBuffer in;
    in.setData(packed);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TResult r;
    r.Kind = UnpackStream(in, out, maxUnpacked);
    r.Out = out.data();
    r.InPos = in.pos();
    return r;
}

// The code of the decompression error, 0 when there is none.
int ErrorCode(const QByteArray& packed, qint64 maxUnpacked = DefaultMaxUnpacked) {
    // Only decompression errors become a code. Another exception leaves the function and fails the
    // test.
    try {
        Unpack(packed, maxUnpacked);
    } catch (const EDecompressionError& e) {
        EXPECT_EQ(e.Message().left(20), QStringLiteral("Decompression error:"));
        return e.Code();
    }
    return 0;
}

const QByteArray Content = TextBytes(300 * 1024);

struct TForm {
    const char* Name;
    TStreamType Kind;
    bool HeaderFields;
};
const TForm Forms[] = {{"zlib", stZlib, false},
                       {"gzip", stGzip, false},
                       {"gzip with name, extra and comment", stGzip, true},
                       {"raw", stRaw, false}};

} // namespace

TEST(XZLib, EveryFormUnpacksToTheSameBytesFromMemoryAndFile) {
    for (const TForm& f : Forms) {
        SCOPED_TRACE(f.Name);
        const QByteArray packed = Pack(Content, f.Kind, f.HeaderFields);
        const TResult r = Unpack(packed);
        EXPECT_EQ(r.Kind, f.Kind);
        EXPECT_TRUE(r.Out == Content);

        // A file is read a buffer at a time, unlike a memory stream.
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(packed);
        file.seek(0);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_EQ(UnpackStream(file, out), f.Kind);
        EXPECT_TRUE(out.data() == Content);
    }
}

TEST(XZLib, InputStandsAtTheTrailerAndWhatFollowsIsIgnored) {
    const QByteArray z = Pack(Content, stZlib);
    // zlib ends in a 4-byte checksum, gzip in a 4-byte CRC and a 4-byte length, raw deflate in
    // nothing. The input is left in front of these bytes although their values are checked.
    EXPECT_EQ(Unpack(z).InPos, z.size() - 4);
    const QByteArray g = Pack(Content, stGzip);
    // Only the first gzip member is unpacked, even when a complete second one follows.
    const TResult twoMembers = Unpack(g + Pack("second member", stGzip));
    EXPECT_EQ(twoMembers.InPos, g.size() - 8);
    EXPECT_TRUE(twoMembers.Out == Content);
    const QByteArray raw = Pack(Content, stRaw);
    EXPECT_EQ(Unpack(raw + "tail").InPos, raw.size());
}

TEST(XZLib, DamagedInputRaisesWithZlibsCode) {
    const QByteArray z = Pack(Content, stZlib);
    const QByteArray g = Pack(Content, stGzip);
    // fromEnd counts from 1 for the last byte. XOR with a value other than zero is certain to
    // change the byte.
    const auto flipped = [](QByteArray b, qsizetype fromEnd) {
        b[b.size() - fromEnd] = char(b[b.size() - fromEnd] ^ 0x55);
        return b;
    };
    struct Case {
        const char* What;
        QByteArray Packed;
        int Code;
    };
    // Input that ends too early gives Z_BUF_ERROR, contradictory input Z_DATA_ERROR. In the gzip
    // trailer, 8 from the end is the first CRC byte and 1 the last length byte.
    const Case cases[] = {
        {"empty input", {}, Z_BUF_ERROR},
        {"zlib cut in its data", z.left(z.size() / 2), Z_BUF_ERROR},
        {"zlib cut in its checksum", z.left(z.size() - 2), Z_BUF_ERROR},
        {"gzip without its length", g.left(g.size() - 4), Z_BUF_ERROR},
        {"zlib with a wrong checksum", flipped(z, 1), Z_DATA_ERROR},
        {"gzip with a wrong CRC", flipped(g, 8), Z_DATA_ERROR},
        {"gzip with a wrong length", flipped(g, 1), Z_DATA_ERROR},
        {"a reserved block type", QByteArray("\x07\x00\x00\x00", 4), Z_DATA_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ErrorCode(c.Packed), c.Code);
    }
}

TEST(XZLib, OutputBeyondTheLimitFails) {
    const QByteArray zeros(4 << 20, '\0');
    const QByteArray packed = Pack(zeros, stGzip);
    EXPECT_EQ(ErrorCode(packed, 1 << 20), Z_BUF_ERROR);
    // The limit is inclusive: 4194304 bytes pass with a limit of 4194304 and fail with 1048576.
    EXPECT_EQ(ErrorCode(packed, zeros.size()), 0);
}

TEST(XZLib, AnOutputThatTakesNothingFailsWithItsReason) {
    QBuffer in;
    in.setData(Pack(Content, stZlib));
    in.open(QIODevice::ReadOnly);
    QBuffer closed; // not open: every write fails
    EXPECT_EQ(ErrorOf([&] { UnpackStream(in, closed); }), QStringLiteral("Die Ausgabe kann nicht geschrieben werden."));
    // A full disk, not damaged data.
    QFile full(QStringLiteral("/dev/full"));
    // Unbuffered, so the write itself meets the full device and not a later flush.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // The first attempt may already have read from the input.
    in.seek(0);
    EXPECT_EQ(ErrorOf([&] { UnpackStream(in, full); }),
              QStringLiteral(
                  "\"/dev/full\" kann nicht geschrieben werden: Kein freier Speicherplatz auf dem Gerät vorhanden."));
}
