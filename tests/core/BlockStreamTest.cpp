// tests/core/BlockStreamTest.cpp
#include "TestSupport.h"
#include "files/unBlockStream.h"
#include "files/unSaveFile.h"
#include "settings/unEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pins the block format byte by byte, then the behaviour of readers on odd or damaged data, and
// last the file around it with its header, error texts and replacement on commit. Most tests write
// through MemCreate and either rewind the same device or hand its bytes to a fresh Reader; damaged
// input is given as hex. Reading has a fixed rhythm: ReadBlock moves to the next block, then the
// typed reads take it if their number matches. A file needs Commit before it replaces the old one.
QByteArray Bytes(const TBlockStream& s) { return qobject_cast<QBuffer*>(s.Stm())->data(); }

// A headerless stream that reads the given bytes.
std::unique_ptr<TBlockStream> Reader(const QByteArray& bytes) {
    // The buffer is opened before it is handed over; from then on the stream owns it.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return std::make_unique<TBlockStream>(std::move(buffer));
}

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Chunk lengths of the large record under id that follows a long string's count block.
std::vector<int> ChunkLengths(const QByteArray& bytes, quint16 id) {
    // No section 0xFFFF is written, so no end block can stop these loops and they run to the end
    // of the data. The checks are EXPECT because ASSERT needs a function that returns void.
    std::vector<int> lengths;
    auto r = Reader(bytes);
    EXPECT_TRUE(r->ReadBlock(0xFFFF));
    EXPECT_EQ(r->Len(), 4); // the count
    while (r->ReadBlock(0xFFFF)) {
        EXPECT_EQ(r->ID(), id);
        lengths.push_back(r->Len());
    }
    return lengths;
}

// Reads past the stream classes. A file that cannot be opened gives the same empty result as an
// empty one, so compare with known content.
QByteArray ReadFile(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves this helper but not the test that called it, which then goes on with the
// old file or none.
void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds the 58 bytes in front of the first block: 50 for the title, 4 for the magic, 4 for the
// version.
QByteArray Header(qint32 version, const char* magic = "Orv4") {
    QByteArray h(50, '\0');
    h.append(magic, 4);
    AppendI32(h, version);
    return h;
}

} // namespace

TEST(BlockStream, BytesOfLeavesAndSections) {
    auto s = TBlockStream::MemCreate();
    s->WriteByt(3621, 7);
    // Number 3621 is 0E25 with the low byte first, then one length byte and the value.
    EXPECT_EQ(Bytes(*s), Hex("250E0107"));

    s = TBlockStream::MemCreate();
    s->WriteBegin(3620);
    s->WriteEnd(3620);
    // A section opens with an empty block of its number and closes with block 0, whose two bytes
    // repeat that number.
    EXPECT_EQ(Bytes(*s), Hex("240E00000002240E"));

    s = TBlockStream::MemCreate();
    s->WriteLongStr(3006, QString(300, 'x'));
    const QByteArray b = Bytes(*s);
    // A long string is a count block of 3 + 4 bytes, then chunks of up to 250 bytes under the same
    // number, each with its own 3-byte head: 300 = 250 + 50.
    ASSERT_EQ(b.size(), 7 + 3 + 250 + 3 + 50);
    EXPECT_EQ(b.left(7), Hex("BE0B042C010000"));
    EXPECT_EQ(b.mid(7, 3), Hex("BE0BFA"));
    EXPECT_EQ(b.mid(10, 250), QByteArray(250, 'x'));
    EXPECT_EQ(b.mid(260, 3), Hex("BE0B32"));
    EXPECT_EQ(b.mid(263), QByteArray(50, 'x'));
}

TEST(BlockStream, LongStringsAreChunked) {
    struct Case {
        int bytes;
        std::vector<int> chunks;
    };
    for (const Case& c : {Case{0, {0}}, Case{250, {250}}, Case{251, {250, 1}}, Case{300, {250, 50}}}) {
        SCOPED_TRACE(c.bytes);
        auto s = TBlockStream::MemCreate();
        s->WriteLongStr(3006, QString(c.bytes, 'x'));
        // Length 0 still writes one empty chunk after the count.
        EXPECT_EQ(ChunkLengths(Bytes(*s), 3006), c.chunks);

        auto r = Reader(Bytes(*s));
        ASSERT_TRUE(r->ReadBlock(0xFFFF));
        // The old text shows that an empty string is really stored and not just skipped.
        QString value = "old";
        r->ReadLongStr(3006, value);
        EXPECT_EQ(value, QString(c.bytes, 'x'));
        EXPECT_FALSE(r->ReadBlock(0xFFFF)); // every chunk was consumed
    }
    // An empty large record is one empty block.
    auto s = TBlockStream::MemCreate();
    s->WriteLargeRec(12, QByteArray());
    EXPECT_EQ(Bytes(*s), Hex("0C0000"));
}

// Each typed read compares its number with the current block and leaves its variable alone
// otherwise. The loop can therefore offer every block to all reads, and their order does not
// depend on the order of writing.
TEST(BlockStream, EveryLeafTypeRoundTrips) {
    const QString ansi = QString::fromUtf8("Größe 5 € „Straße“");
    QByteArray rec(16, '\0');
    for (int i = 0; i < 16; ++i)
        rec[i] = char(i * 17);
    QByteArray large(777, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = char(i % 251);

    auto s = TBlockStream::MemCreate();
    s->WriteBegin(100);
    s->WriteByt(101, 200);
    s->WriteBoo(102, true);
    s->WriteSma(103, -12345);
    s->WriteWor(104, 54321);
    s->WriteLon(105, -2000000000);
    s->WriteDou(106, 3.141592653589793);
    s->WriteStr(107, ansi);
    s->WriteRec(108, rec);
    s->WriteLargeRec(109, large);
    s->WriteLongStr(110, ansi.repeated(40));
    s->WriteStr(111, QString());
    s->WriteStr(112, QString(300, 'y'));
    s->WriteStr(113, QString::fromUtf8("Łódź"));
    s->WriteEnd(100);

    // Writer and reader share one device, which stands at the end after writing.
    s->Stm()->seek(0);
    quint8 byt = 0;
    bool boo = false;
    qint16 sma = 0;
    quint16 wor = 0;
    qint32 lon = 0;
    double dou = 0;
    QString str, longStr, empty = "x", cut, lost;
    // Records are read into buffers that already have their size; the length of the array is the
    // limit for what is copied.
    QByteArray recIn(16, '\0'), largeIn(777, '\0');
    ASSERT_TRUE(s->ReadBlock(100));
    ASSERT_EQ(s->ID(), 100);
    int blocks = 0;
    while (s->ReadBlock(100)) {
        ++blocks;
        s->ReadByt(101, byt);
        s->ReadBoo(102, boo);
        s->ReadSma(103, sma);
        s->ReadWor(104, wor);
        s->ReadLon(105, lon);
        s->ReadDou(106, dou);
        s->ReadStr(107, str);
        s->ReadRec(108, recIn);
        s->ReadLargeRec(109, largeIn);
        s->ReadLongStr(110, longStr);
        s->ReadStr(111, empty);
        s->ReadStr(112, cut);
        s->ReadStr(113, lost);
        switch (s->ID()) { // the current-value getters agree
        case 101: EXPECT_EQ(s->Byt(), 200); break;
        case 102: EXPECT_TRUE(s->Boo()); break;
        case 103: EXPECT_EQ(s->Sma(), -12345); break;
        case 104: EXPECT_EQ(s->Wor(), 54321); break;
        case 105: EXPECT_EQ(s->Lon(), -2000000000); break;
        case 106: EXPECT_EQ(s->Dou(), 3.141592653589793); break;
        case 107: EXPECT_EQ(s->Str(), ansi); break;
        }
    }
    EXPECT_EQ(blocks, 13); // the large record and the long string each count once
    EXPECT_EQ(byt, 200);
    EXPECT_TRUE(boo);
    EXPECT_EQ(sma, -12345);
    EXPECT_EQ(wor, 54321);
    EXPECT_EQ(lon, -2000000000);
    EXPECT_EQ(dou, 3.141592653589793);
    EXPECT_EQ(str, ansi);
    EXPECT_EQ(recIn, rec);
    EXPECT_EQ(largeIn, large);
    EXPECT_EQ(longStr, ansi.repeated(40));
    EXPECT_EQ(empty, QString());
    // The length byte of a plain string ends at 255, so the other 45 characters are dropped;
    // longer texts need WriteLongStr.
    EXPECT_EQ(cut, QString(255, 'y'));
    EXPECT_EQ(lost, QString::fromUtf8("?\u00F3d?")); // outside the code page
    EXPECT_FALSE(s->ReadBlock(100));
    // Passes because the section's end block was the last thing in the data.
    EXPECT_NO_THROW(s->TestReadEnd());
}

// The loop ends at the end block that names 500, not at the first end block it meets. The inside
// of section 600 comes through flat, and a block in there whose number the loop knows would be
// taken as its own.
TEST(BlockStream, UnknownNestedSectionFlowsThroughTheEnclosingLoop) {
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(500);
    s->WriteLon(501, 1);
    s->WriteBegin(600); // a section this reader does not know
    s->WriteLon(601, 99);
    s->WriteBegin(700);
    s->WriteEnd(700);
    s->WriteEnd(600);
    s->WriteLon(502, 2);
    s->WriteEnd(500);
    s->WriteLon(503, 3); // after the section: not the loop's business

    s->Stm()->seek(0);
    ASSERT_TRUE(s->ReadBlock(500));
    qint32 a = 0, b = 0, c = 0;
    std::vector<quint16> ids;
    while (s->ReadBlock(500)) {
        ids.push_back(s->ID());
        s->ReadLon(501, a);
        s->ReadLon(502, b);
        s->ReadLon(503, c);
    }
    // The two zeros are the end blocks of 700 and 600, handed out as ordinary blocks.
    EXPECT_EQ(ids, (std::vector<quint16>{501, 600, 601, 700, 0, 0, 502}));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Still 0, since the loop stopped before block 503 was reached.
    EXPECT_EQ(c, 0);
    EXPECT_EQ(s->ID(), 0); // the section's own end block
    ASSERT_TRUE(s->ReadBlock(500));
    EXPECT_EQ(s->ID(), 503);
}

TEST(BlockStream, TheDeviceFollowsReadingAndWriting) {
    // Written blocks are in the device whenever its owner looks; reading leaves the device where
    // it stands, and reading goes on from wherever the owner puts the device.
    auto s = TBlockStream::MemCreate();
    s->WriteLon(1, 10);
    // A 3-byte head and a 4-byte value make 7 bytes per block, hence the positions 14 and 21
    // below.
    EXPECT_EQ(s->Stm()->size(), 7);
    s->WriteLon(2, 20);
    s->WriteLon(3, 30);
    EXPECT_EQ(s->Stm()->pos(), 21);
    s->Stm()->seek(0);
    ASSERT_TRUE(s->ReadBlock(0));
    ASSERT_TRUE(s->ReadBlock(0));
    EXPECT_EQ(s->Lon(), 20);
    // Two blocks read, two blocks consumed: nothing is read ahead, or the owner would find the
    // device too far on.
    EXPECT_EQ(s->Stm()->pos(), 14);
    // Position 7 is the start of the second block; a seek has to land on such a border, because
    // the next bytes are taken as a block head.
    s->Stm()->seek(7);
    ASSERT_TRUE(s->ReadBlock(0));
    EXPECT_EQ(s->ID(), 2);
    ASSERT_TRUE(s->ReadBlock(0));
    EXPECT_EQ(s->Lon(), 30);
    EXPECT_FALSE(s->ReadBlock(0));
}

TEST(BlockStream, BlockErrorsAndTheirTexts) {
    // ReadLon on a 2-byte block with its number; other numbers are left alone.
    auto r = Reader(Hex("250E023412"));
    ASSERT_TRUE(r->ReadBlock(1));
    qint32 lon = 5;
    EXPECT_NO_THROW(r->ReadLon(3622, lon));
    EXPECT_EQ(lon, 5);
    // A typed read knows which number it wanted and puts it into the text; the getters below
    // report the same error without one.
    EXPECT_EQ(ErrorOf([&] { r->ReadLon(3621, lon); }), QStringLiteral("Ungültiger Blockstream: 3621"));
    EXPECT_EQ(ErrorOf([&] { r->Lon(); }), QStringLiteral("Ungültiger Blockstream"));
    EXPECT_EQ(ErrorOf([&] { r->Dou(); }), QStringLiteral("Ungültiger Blockstream"));
    // The failed reads have not used up the block, so its two bytes can still be fetched in the
    // right type.
    EXPECT_EQ(r->Wor(), 0x1234);

    // An end block must hold two bytes.
    r = Reader(Hex("00000124"));
    EXPECT_EQ(ErrorOf([&] { r->ReadBlock(1); }), QStringLiteral("Ungültiger Blockstream"));

    // A chunk longer than the bytes still expected.
    r = Reader(Hex("0C0003414243"));
    ASSERT_TRUE(r->ReadBlock(1));
    QByteArray rec(2, '\0');
    EXPECT_EQ(ErrorOf([&] { r->ReadLargeRec(12, rec); }), QStringLiteral("Ungültiger LargeRec"));

    // A record wider than a block cannot be written.
    auto w = TBlockStream::MemCreate();
    // The length of a block is one byte, so 255 is the most it can hold.
    EXPECT_EQ(ErrorOf([&] { w->WriteRec(9, QByteArray(256, 'x')); }), QStringLiteral("Ungültiger Blockstream: 9"));
    // The length is checked before the head is written, so no half block stays in the stream.
    EXPECT_TRUE(Bytes(*w).isEmpty());
}

TEST(BlockStream, RecordsNeverReceiveMoreThanTheirSize) {
    auto r = Reader(Hex("090008"
                        "0102030405060708"));
    ASSERT_TRUE(r->ReadBlock(1));
    // One guard byte on each side of the four that may be written; eight bytes arrive and the last
    // four must not spill over.
    QByteArray guarded(6, '\x55');
    r->ReadRec(9, guarded.data() + 1, 4);
    EXPECT_EQ(guarded, Hex("550102030455"));
    // A shorter block fills only its own bytes.
    r = Reader(Hex("090002"
                   "AABB"));
    ASSERT_TRUE(r->ReadBlock(1));
    r->ReadRec(9, guarded.data() + 1, 4);
    // AA BB replace 01 02, while 03 04 remain from the first read.
    EXPECT_EQ(guarded, Hex("55AABB030455"));
}

TEST(BlockStream, BrokenChunkSequencesEndQuietly) {
    // Two of three expected chunks, then another block: the rest of the buffer stays.
    auto s = TBlockStream::MemCreate();
    s->WriteLargeRec(12, QByteArray(300, 'a'));
    s->WriteLon(13, 1);
    QByteArray buf(600, '-');
    auto r = Reader(Bytes(*s));
    ASSERT_TRUE(r->ReadBlock(1));
    // Returns the bytes received, 250 + 50, although the buffer asks for 600.
    EXPECT_EQ(r->ReadLargeRec(12, buf), 300);
    EXPECT_EQ(buf, QByteArray(300, 'a') + QByteArray(300, '-'));
    // The block that ended the sequence is now the current one. A caller has to look at it before
    // the next ReadBlock, or it is passed over.
    EXPECT_EQ(r->ID(), 13);

    // The data end inside a long string: no endless loop over the last chunk.
    s = TBlockStream::MemCreate();
    // A long string's count has the form of a 4-byte integer block, so WriteLon can forge one that
    // promises 1000 bytes.
    s->WriteLon(14, 1000);
    s->WriteLargeRec(14, QByteArray(10, 'b'));
    r = Reader(Bytes(*s));
    ASSERT_TRUE(r->ReadBlock(1));
    QString value;
    r->ReadLongStr(14, value);
    EXPECT_EQ(value, QString(10, 'b'));
    EXPECT_FALSE(r->ReadBlock(1));

    // A count far beyond the data: only what arrives is kept.
    r = Reader(Hex("0E0004FFFFFF7F"
                   "0E0002"
                   "6364"));
    ASSERT_TRUE(r->ReadBlock(1));
    // The count claims 2,147,483,647 bytes and two follow; the value has to end at those two.
    r->ReadLongStr(14, value);
    EXPECT_EQ(value, QStringLiteral("cd"));
}

TEST(BlockStream, FilesHaveTheHeaderAndAreReadToTheEnd) {
    QTemporaryDir dir;
    const QString name = dir.filePath("plan.orv4");
    auto w = TBlockStream::FileCreate(name, QString::fromUtf8("Orv 4 - 171226\x1A and a long tail"));
    w->WriteBegin(1000);
    w->WriteLongStr(1001, QString(600, 'q'));
    w->WriteEnd(1000);
    w->Commit();
    w.reset();

    const QByteArray file = ReadFile(name);
    // Header, section head, count block, three chunk heads for 250 + 250 + 100, the text, and the
    // end block.
    ASSERT_EQ(file.size(), 58 + 3 + 7 + 3 * 3 + 600 + 5);
    EXPECT_EQ(file.left(8), QByteArray("O\0r\0v\0 \0", 8));
    EXPECT_EQ(file.mid(28, 2), QByteArray("\x1A\0", 2));
    // The title has room for 25 UTF-16 units in 50 bytes, so "long" breaks off after "lon".
    EXPECT_EQ(file.mid(46, 4), QByteArray("o\0n\0", 4)); // cut after the 25th code unit
    EXPECT_EQ(file.mid(50, 8), QByteArray("Orv4\x03\0\0\0", 8));

    auto readAll = [](const QString& fileName) {
        auto r = TBlockStream::FileOpen(fileName);
        // The header is already read and counted when FileOpen returns.
        EXPECT_EQ(r->ReadCnt(), 58);
        QString text;
        while (r->ReadBlock(1000))
            r->ReadLongStr(1001, text);
        // The loop alone cannot tell a clean end from a torn one, since ReadBlock just returns
        // false; this call raises the error.
        r->TestReadEnd();
        return text;
    };
    EXPECT_EQ(readAll(name), QString(600, 'q'));

    const QString cut = dir.filePath("cut.orv4");
    // The last byte gone from the end block, a break 100 bytes into the first chunk, and one byte
    // too many after the end.
    for (const QByteArray& bytes : {file.left(file.size() - 1), file.left(58 + 3 + 7 + 3 + 100), file + '\0'}) {
        SCOPED_TRACE(bytes.size());
        WriteFile(cut, bytes);
        EXPECT_EQ(ErrorOf([&] { readAll(cut); }), QStringLiteral("Die Datei ist fehlerhaft"));
    }
}

TEST(BlockStream, HeaderErrorsAndTheirTexts) {
    QTemporaryDir dir;
    const QString name = dir.filePath("h.orv4");
    struct Case {
        QByteArray bytes;
        QString error;
    };
    // An empty error text means that the file opens. The version has to be exactly 3, and a header
    // one byte short counts as no header at all.
    const Case cases[] = {
        {Header(3), {}},
        {Header(2), QStringLiteral("Altes Dateiformat kann nicht gelesen werden.")},
        {Header(-1), QStringLiteral("Altes Dateiformat kann nicht gelesen werden.")},
        {Header(4), QStringLiteral("Neues Dateiformat kann nicht gelesen werden.")},
        {Header(2, "Orv3"), QStringLiteral("Ungültiges Dateiformat")}, // the magic is checked first
        {Header(3, "orv4"), QStringLiteral("Ungültiges Dateiformat")},
        {Header(3).left(57), QStringLiteral("Ungültiges Dateiformat")},
        {QByteArray(), QStringLiteral("Ungültiges Dateiformat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        WriteFile(name, c.bytes);
        EXPECT_EQ(ErrorOf([&] { TBlockStream::FileOpen(name); }), c.error);
    }

    const QString missing = dir.filePath("fehlt.orv4");
    EXPECT_EQ(ErrorOf([&] { TBlockStream::FileOpen(missing); }),
              QString::fromUtf8("\"%1\" kann nicht geöffnet werden.").arg(missing));
    // The reason in German, with Qt's own texts or without.
    const QString noFolder = dir.filePath("fehlt/plan.orv4");
    const QString expected =
        QStringLiteral("\"%1\" kann nicht erzeugt werden: Die Datei oder das Verzeichnis konnte nicht gefunden "
                       "werden.")
            .arg(noFolder);
    EXPECT_EQ(ErrorOf([&] { TBlockStream::FileCreate(noFolder, "T"); }), expected);
    // Loads Qt's German texts for the rest of the test, so the same call runs once without and
    // once with them.
    const TQtGerman german;
    ASSERT_TRUE(german.Loaded());
    EXPECT_EQ(ErrorOf([&] { TBlockStream::FileCreate(noFolder, "T"); }), expected);
}

TEST(BlockStream, OnlyRegularFilesAreOpened) {
    // A pipe would wait for a writer, a device never end; both are refused at once, as a folder is.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe"), file = dir.filePath("plan.dat");
    // Nobody writes to this pipe, so an ordinary open for reading would block the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WriteFile(file, "Inhalt");
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("link-to-pipe")));
    ASSERT_TRUE(QFile::link(file, dir.filePath("link-to-file")));
    for (const QString& name : {fifo, dir.filePath("link-to-pipe"), dir.path(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(name.toStdString());
        const QString error = QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(name);
        // ReadBytes and FileOpen have to refuse alike, with the same text and the name as it was
        // given, also for a link.
        EXPECT_EQ(ErrorOf([&] { ReadBytes(name); }), error);
        EXPECT_EQ(ErrorOf([&] { TBlockStream::FileOpen(name); }), error);
    }
    // Links are followed: what counts is the kind of the target.
    EXPECT_EQ(ReadBytes(dir.filePath("link-to-file")), "Inhalt");
    QFile f(file);
    ASSERT_TRUE(OpenRegularFile(f));
    EXPECT_EQ(f.readAll(), "Inhalt");
}

TEST(BlockStream, FileErrorsGiveTheirReasonInGerman) {
    struct Case {
        int Err;
        const char* Text;
    };
    for (const Case& c : {Case{EACCES, "Zugriff verweigert"}, Case{EPERM, "Die Operation ist nicht erlaubt"},
                          Case{ENOSPC, "Kein freier Speicherplatz auf dem Gerät vorhanden"},
                          Case{EROFS, "Das Dateisystem ist schreibgeschützt"},
                          Case{ENOENT, "Die Datei oder das Verzeichnis konnte nicht gefunden werden"},
                          Case{EFBIG, "Die Datei ist zu groß"}, Case{EDQUOT, "Das Speicherkontingent ist erschöpft"}}) {
        SCOPED_TRACE(c.Err);
        EXPECT_EQ(SystemErrorText(c.Err), QString::fromUtf8(c.Text));
        // Also where Qt has already put the reason into words.
        EXPECT_EQ(GermanErrorText(qt_error_string(c.Err)), QString::fromUtf8(c.Text));
    }
    // The rest in the system's words; a reason that is no system error stays.
    EXPECT_EQ(SystemErrorText(EPROTO), QString::fromLocal8Bit(std::strerror(EPROTO)));
    // Surrounding blanks are trimmed from a reason that passes through.
    EXPECT_EQ(GermanErrorText(" Keine Verbindung "), "Keine Verbindung");
    QBuffer device;
    // The full stop of the sentence gives way to a colon and the reason. With error 0 and a device
    // that reports none, the sentence comes back unchanged.
    EXPECT_EQ(
        FileErrorText(QStringLiteral("\"a\" kann nicht gespeichert werden."), device, ENOSPC),
        QStringLiteral("\"a\" kann nicht gespeichert werden: Kein freier Speicherplatz auf dem Gerät vorhanden."));
    EXPECT_EQ(FileErrorText(QStringLiteral("\"a\" kann nicht gespeichert werden."), device, 0),
              QStringLiteral("\"a\" kann nicht gespeichert werden."));
}

TEST(BlockStream, AnUnfinishedSaveKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString name = dir.filePath("plan.orv4");
    WriteFile(name, "previous plan");
    {
        // The stream dies at the end of this block without Commit, and with it what was written.
        auto w = TBlockStream::FileCreate(name, "T");
        w->WriteBegin(1000);
        w->WriteLon(1001, 1);
        // a store that raises half-way leaves the stream uncommitted
    }
    EXPECT_EQ(ReadFile(name), QByteArray("previous plan"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plan.orv4"}); // no temporary left
}

// A disk that fills up while the plan is written: the commit fails and says so, and the previous
// file stays. Runs in a child process, which alone gets a file size limit.
void SaveOnAFullDisk(const QString& name) {
    // By default this signal kills the process at the size limit; ignored, it lets the write fail
    // with EFBIG, which is the error under test.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    // Lowering the hard limit too cannot be undone without privileges, which is why this must not
    // run in the test process itself.
    limit.rlim_cur = limit.rlim_max = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    const QString error = ErrorOf([&] {
        auto w = TBlockStream::FileCreate(name, "T");
        w->WriteBegin(1000);
        // 200 KiB against a limit of 64 KiB, so the write is bound to fail before the plan is
        // complete.
        w->WriteLongStr(1001, QString(200 * 1024, 'z'));
        w->WriteEnd(1000);
        w->Commit();
    });
    // with its reason
    const QString text = QStringLiteral("\"%1\" kann nicht gespeichert werden: Die Datei ist zu groß.").arg(name);
    const bool ok = error == text && ReadFile(name) == "previous plan";
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    // Leaves at once, without the exit handlers and static destructors that the child inherited
    // from the test program.
    _exit(ok ? 0 : 1);
}

TEST(BlockStreamDeathTest, AFailedCommitKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString name = dir.filePath("plan.orv4");
    WriteFile(name, "previous plan");
    // The child reports by its exit code alone: 0 if both the text and the old file were as
    // expected. Its stderr carries the actual error text otherwise.
    EXPECT_EXIT(SaveOnAFullDisk(name), testing::ExitedWithCode(0), "");
    // Checked once more from the parent, after the child and its stream are gone.
    EXPECT_EQ(ReadFile(name), QByteArray("previous plan"));
}
