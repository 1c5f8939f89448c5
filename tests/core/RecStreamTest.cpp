// tests/core/RecStreamTest.cpp
#include "TestSupport.h"
#include "files/unRecStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace {

// A file that can't be opened gives an empty array, so a comparison with expected content fails
// instead of stopping the test.
QByteArray ReadFile(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A store file image put together field by field, as a damaged or foreign file may be.
struct TImage {
    // Indexed by record type, in bytes per record; 0 marks a type without records. The table is as
    // long as the highest type plus one.
    std::vector<qint32> sizes;
    // One line "type*code" with CR LF for each run of records, sorted as text.
    QString keys;
    // Parallel to the key lines: the nth info belongs to the nth line. Index is a byte offset into
    // data, Count a number of records.
    std::vector<TRecInfo> infos;
    QByteArray data;
    QByteArray pool = "\r\n";
    std::optional<qint32> n; // size table length when not the real one
    std::optional<qint32> m; // key text length when not the real one
    std::optional<qint32> d; // data length when not the real one

    // Puts the parts in file order: size table, key text, infos, data, pool. The infos carry no
    // count of their own and the pool no length, as the key lines and the end of the file give
    // them. Setting n, m or d changes just the announced length, never the content behind it,
    // which is how a test makes the two disagree.
    QByteArray Bytes() const {
        QByteArray b;
        AppendI32(b, n.value_or(qint32(sizes.size())));
        for (qint32 s : sizes)
            AppendI32(b, s);
        // Counted in UTF-16 units, not bytes: "1*7" with its line break is 5 here and takes 10
        // bytes.
        AppendI32(b, m.value_or(qint32(keys.size())));
        for (QChar c : keys)
            AppendU16(b, c.unicode());
        for (const TRecInfo& i : infos) {
            AppendI32(b, i.Index);
            AppendI32(b, i.Count);
        }
        AppendI32(b, d.value_or(qint32(data.size())));
        return b + data + pool;
    }
};

// Types 1 (4 bytes) and 10 (2 bytes); keys 1*10 (2 records), 1*2 (1), 10*1 (1).
TImage SmallImage() {
    // The runs lie without gaps in key order: 1*10 takes bytes 0 to 7, 1*2 bytes 8 to 11 and 10*1
    // bytes 12 to 13. Keys compare as text, so 1*10 precedes 1*2, and both precede 10*1 because
    // '*' sorts before '0'.
    TImage im;
    im.sizes = {0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    im.keys = "1*10\r\n1*2\r\n10*1\r\n";
    im.infos = {{0, 2}, {8, 1}, {12, 1}};
    im.data = QByteArray("AAAABBBBCCCCDD");
    im.pool = "\r\nEins\r\nZwei\r\n";
    return im;
}

// The codes of a type without the "type*" prefix, in the order the store keeps them. GetCodes
// raises while the store is still in append mode, so call this after that mode has ended.
std::vector<QString> Codes(const TRecStream& s, int type) {
    const TRecCodeFind c = s.GetCodes(type);
    std::vector<QString> codes;
    for (qint32 i = 0; i < c.FCount; ++i)
        codes.push_back(c.Code(i));
    return codes;
}

// A record of six bytes: a 32-bit number at offset 0 and a 16-bit one at offset 4. The tests read
// them back with I32(0) and U16(4).
QByteArray Rec(qint32 a, quint16 b) {
    QByteArray r;
    AppendI32(r, a);
    AppendU16(r, b);
    return r;
}

} // namespace

TEST(RecStream, ABuiltStoreReadsBackInKeyOrder) {
    auto b = TRecStream::Create(1000);
    b->SetRecSize(1, 6);
    b->SetRecSize(10, 2);
    b->SetRecSize(1, 6); // the same size again is fine
    // The number of the text in the pool; the record stores this number in place of the text.
    const qint32 name = b->AddStr(QString::fromUtf8("Göttinger Tageblatt – Süd"));
    // Appended as 1*2, 10*1, 1*10, which is not key order, so the order found after reading comes
    // from the store's sorting.
    b->Append(1, 2, 1, Rec(name, 2).constData());
    b->Append(10, "1", QByteArray("xy"));
    b->Append(1, 10, Rec(0, 10) + Rec(0, 11));
    b->Append(1, 10, Rec(0, 12)); // the last run written grows
    // Get by key already works in append mode: two records from the first call and one from the
    // second make a single run of three.
    EXPECT_EQ(b->Get(1, 10).FCount, 3);

    QTemporaryDir dir;
    const QString file = dir.filePath("orvz.dat");
    b->ToFile(file);
    // Writing the file ends append mode.
    EXPECT_FALSE(b->AppendEnabled());
    // In ANSI, F6 is ö, 96 the dash and FC ü. The literal is split before the "d" because that is
    // a hex digit and would otherwise be taken into the escape \xFC.
    EXPECT_TRUE(ReadFile(file).endsWith("\r\nG\xF6ttinger Tageblatt \x96 S\xFC"
                                        "d\r\n")); // the pool in ANSI

    const auto s = TRecStream::Open(file);
    ASSERT_EQ(s->KeyCount(), 3);
    EXPECT_EQ(s->Key(0), "1*10");
    EXPECT_EQ(s->Key(1), "1*2");
    EXPECT_EQ(s->Key(2), "10*1");
    EXPECT_EQ(s->RecSize(1), 6);
    EXPECT_EQ(s->RecSize(10), 2);
    // The length of the size table, not the number of types in use: types 0 to 10 make 11.
    EXPECT_EQ(s->RecTypeCount(), 11);

    const TRecFind f = s->Get(1, "10");
    ASSERT_EQ(f.FCount, 3);
    EXPECT_EQ(f.FSize, 6);
    EXPECT_EQ(f.GetRec(2).U16(4), 12);
    const TByteView single = s->GetSingle(1, 2);
    ASSERT_FALSE(single.IsNull());
    EXPECT_EQ(single.Size(), 6);
    EXPECT_EQ(s->GetStr(single.I32(0)), QString::fromUtf8("Göttinger Tageblatt – Süd"));
    EXPECT_EQ(s->GetSingle(10, 1).ToByteArray(), QByteArray("xy"));

    const TRecFind all = s->GetAll(1); // 1*10 and 1*2, not 10*1
    ASSERT_EQ(all.FCount, 4);
    std::vector<int> order;
    for (qint32 i = 0; i < all.FCount; ++i)
        order.push_back(all.GetRec(i).U16(4));
    // Text order of the codes: the three records of "10" come before the one of "2".
    EXPECT_EQ(order, (std::vector<int>{10, 11, 12, 2}));
    EXPECT_EQ(s->GetAll(10).FCount, 1);
    EXPECT_EQ(Codes(*s, 1), (std::vector<QString>{"10", "2"}));
    EXPECT_EQ(Codes(*s, 10), (std::vector<QString>{"1"}));
    EXPECT_TRUE(Codes(*s, 5).empty());

    // RecOfTwo numbers the records of two finds as one sequence. With one record in a and three in
    // c, 0 is a's record, 1 to 3 are c's records 0 to 2, and 4 is past the end and raises.
    const TRecFind a = s->Get(1, 2), c = s->Get(1, 10);
    EXPECT_EQ(RecOfTwo(a, c, 0).U16(4), 2);
    EXPECT_EQ(RecOfTwo(a, c, 1).U16(4), 10);
    EXPECT_EQ(RecOfTwo(a, c, 3).U16(4), 12);
    EXPECT_FALSE(ErrorOf([&] { RecOfTwo(a, c, 4); }).isEmpty());

    // Absent keys and types are no errors.
    for (const TRecFind& none : {s->Get(1, 3), s->Get(10, "10"), s->GetAll(2), s->Get(40, 1)}) {
        EXPECT_FALSE(none.Found());
        EXPECT_EQ(none.FCount, 0);
    }
    // The record size comes from the type, so it is known even when the key is absent.
    EXPECT_EQ(s->Get(1, 3).FSize, 6);
    EXPECT_TRUE(s->GetSingle(1, 3).IsNull());
    EXPECT_FALSE(ErrorOf([&] { f.GetRec(3); }).isEmpty());

    // Written again, the file is the same byte for byte.
    QByteArray again = TRecStream::FromBytes(ReadFile(file))->ToBytes();
    EXPECT_EQ(again, ReadFile(file));
}

// Pins the bytes themselves, since a round trip alone would not notice a change made to both
// reading and writing.
TEST(RecStream, TheFileLayout) {
    auto b = TRecStream::Create(100);
    b->SetRecSize(1, 4);
    b->AddStr("Abc");
    b->Append(1, 7, QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(b->ToBytes(), QByteArray::fromHex("02000000"
                                                "00000000"
                                                "04000000"
                                                "05000000"
                                                "31002A0037000D000A00"
                                                "0000000001000000"
                                                "04000000"
                                                "01020304"
                                                "0D0A4162630D0A"));
    // A store without anything is still a readable file.
    auto empty = TRecStream::Create(0);
    const auto s = TRecStream::FromBytes(empty->ToBytes());
    EXPECT_EQ(s->KeyCount(), 0);
    EXPECT_EQ(s->GetStr(0), QString());
    EXPECT_FALSE(s->GetAll(1).Found());
}

TEST(RecStream, StringPool) {
    auto s = TRecStream::Create(0);
    // Texts of nothing but blanks, line breaks or a lone dash count as no text: they get number 0,
    // the empty line, and the pool does not grow.
    EXPECT_EQ(s->AddStr("-"), 0);
    EXPECT_EQ(s->AddStr("  "), 0);
    EXPECT_EQ(s->AddStr("\r\n"), 0);
    EXPECT_EQ(s->AddStr(" - "), 0);
    EXPECT_EQ(s->StrCount(), 1);
    // CR and LF each become a blank. A break kept in the text would split its pool line in two and
    // shift the numbers of all later texts.
    EXPECT_EQ(s->AddStr("Wort\r\nWort"), 1);
    EXPECT_EQ(s->GetStr(1), "Wort  Wort");
    EXPECT_EQ(s->AddStr(" x "), 2); // kept untrimmed
    EXPECT_EQ(s->AddStr(" x "), 3); // equal texts are added again
    EXPECT_EQ(s->GetStr(3), " x ");
    EXPECT_EQ(s->GetStr(0), QString());
    // Four texts have the numbers 0 to 3, so 4 is the first one out of range, and the message
    // names it.
    EXPECT_EQ(ErrorOf([&] { s->GetStr(4); }), QStringLiteral("Listenindex überschreitet das Maximum (4)"));
    EXPECT_FALSE(ErrorOf([&] { s->GetStr(-1); }).isEmpty());

    // The pool of a file: ANSI, or UTF-8 / UTF-16 after a byte-order mark; any line break, after
    // the last line too.
    struct Case {
        QByteArray pool;
        QString second;
    };
    const QString text = QString::fromUtf8("Köln €");
    // In order: ANSI with CR LF, ANSI with mixed single breaks, UTF-8, then UTF-16 in both byte
    // orders. The UTF-16 literals need their length of 26 (a mark of 2 bytes and 12 units) because
    // they hold zero bytes, at which a plain C string would end.
    const Case cases[] = {
        {"\r\nK\xF6ln \x80\r\nx\r\n", text},
        {"\nK\xF6ln \x80\nx\r", text},
        {"\xEF\xBB\xBF\r\n" + text.toUtf8() + "\r\nx\r\n", text},
        {QByteArray("\xFF\xFE\r\0\n\0K\0\xF6\0l\0n\0 \0\xAC\x20\r\0\n\0x\0\n\0", 26), text},
        {QByteArray("\xFE\xFF\0\r\0\n\0K\0\xF6\0l\0n\0 \x20\xAC\0\r\0\n\0x\0\n", 26), text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool.toHex().toStdString());
        TImage im = SmallImage();
        im.pool = c.pool;
        const auto r = TRecStream::FromBytes(im.Bytes());
        EXPECT_EQ(r->StrCount(), 3);
        EXPECT_EQ(r->GetStr(1), c.second);
        EXPECT_EQ(r->GetStr(2), "x");
        EXPECT_EQ(r->AddStr("neu"), 3); // added in memory after the file's lines
    }

    // Line 0 is empty whatever a file holds there; written back, the pool cannot start with
    // ANSI bytes that read as a byte-order mark.
    TImage im = SmallImage();
    im.pool = "\xEF\xBB\xBF\xC3\xBF\xC3\xBE\r\nzwei\r\ndrei\r\n"; // UTF-8 "ÿþ", as ANSI a UTF-16 mark
    const auto r = TRecStream::FromBytes(im.Bytes());
    EXPECT_EQ(r->GetStr(0), QString());
    const auto again = TRecStream::FromBytes(r->ToBytes());
    EXPECT_EQ(again->StrCount(), 3);
    EXPECT_EQ(again->GetStr(2), "drei");
}

TEST(RecStream, BuilderMisuseRaises) {
    auto s = TRecStream::Create(20);
    s->SetRecSize(1, 4);
    EXPECT_EQ(ErrorOf([&] { s->SetRecSize(1, 5); }), "RecStream");
    // Queries over a whole type are refused in append mode, unlike Get for a single key.
    EXPECT_EQ(ErrorOf([&] { s->GetAll(1); }), "RecStream");
    EXPECT_EQ(ErrorOf([&] { s->GetCodes(1); }), "RecStream");
    EXPECT_EQ(ErrorOf([&] { s->Append(2, 1, QByteArray("abcd")); }), "RecStream"); // no size
    EXPECT_EQ(ErrorOf([&] { s->Append(1, 1, QByteArray("abc")); }), "RecStream");  // no whole record
    // A line break inside a code would make two lines of one key in the key text.
    EXPECT_EQ(ErrorOf([&] { s->Append(1, "a\r\nb", QByteArray("abcd")); }), "RecStream");

    // The store has room for 20 bytes. A run can grow only while it is the last one written, so
    // 1*5 is closed once 1*6 has begun, while 1*6 itself still takes another record.
    s->Append(1, 5, QByteArray("aaaa"));
    s->Append(1, 6, QByteArray("bbbb"));
    EXPECT_EQ(ErrorOf([&] { s->Append(1, 5, QByteArray("cccc")); }), "RecStream: Append error");
    s->Append(1, 6, QByteArray("cccc"));
    s->Append(1, 7, QByteArray("dddd"));
    // 16 bytes are in use and 8 more would make 24. The refused call leaves the run as it was,
    // with one record.
    EXPECT_EQ(ErrorOf([&] { s->Append(1, 7, QByteArray("eeeeffff")); }), "RecStream: Too large");
    EXPECT_EQ(s->Get(1, 7).FCount, 1);

    // From here the whole-type queries work, and adding records or sizes raises.
    s->DisableAppend();
    EXPECT_EQ(Codes(*s, 1), (std::vector<QString>{"5", "6", "7"}));
    EXPECT_EQ(s->GetAll(1).FCount, 4);
    EXPECT_EQ(ErrorOf([&] { s->Append(1, 8, QByteArray("gggg")); }), "RecStream");
    EXPECT_EQ(ErrorOf([&] { s->SetRecSize(2, 4); }), "RecStream");

    // The old keys are gone, yet Append needs no new SetRecSize for type 1.
    s->Clear(8); // append mode again, the sizes kept
    s->Append(1, 1, QByteArray("hhhh"));
    EXPECT_EQ(s->Get(1, 1).FCount, 1);
    EXPECT_FALSE(s->Get(1, 5).Found());

    QTemporaryDir dir;
    const QString noFolder = dir.filePath("fehlt/orvz.dat");
    EXPECT_EQ(
        ErrorOf([&] { s->ToFile(noFolder); }),
        QStringLiteral("\"%1\" kann nicht erzeugt werden: Die Datei oder das Verzeichnis konnte nicht gefunden werden.")
            .arg(noFolder));
    const QString missing = dir.filePath("orvg.dat");
    EXPECT_EQ(ErrorOf([&] { TRecStream::Open(missing); }),
              QString::fromUtf8("\"%1\" kann nicht geöffnet werden.").arg(missing));
}

TEST(RecStream, AStoreOpenedReadsKeysRecordsAndTextsAcrossManyPages) {
    // Enough keys and texts that the key text and the pool fill many pages, which the store hands
    // back once it is indexed: every later read must still find what the file holds.
    constexpr qint32 count = 6000;
    // Exactly the room needed: one record of six bytes for each code.
    auto b = TRecStream::Create(count * 6);
    b->SetRecSize(2, 6);
    for (qint32 code = 1; code <= count; ++code)
        b->Append(2, QString::number(code * 7), Rec(b->AddStr(QStringLiteral("Text %1").arg(code)), quint16(code)));
    QTemporaryDir dir;
    const QString file = dir.filePath("orvg.dat");
    b->ToFile(file);

    const auto s = TRecStream::Open(file);
    ASSERT_EQ(s->KeyCount(), count);
    // Steps of 97 take samples from the start of the file to near its end; each is looked up by
    // text and by number, and both must reach the same record.
    for (qint32 code = 1; code <= count; code += 97) {
        SCOPED_TRACE(code);
        const TRecFind byText = s->Get(2, QString::number(code * 7));
        ASSERT_EQ(byText.FCount, 1);
        EXPECT_EQ(byText.GetRec(0).U16(4), code);
        EXPECT_EQ(s->GetStr(byText.GetRec(0).I32(0)), QStringLiteral("Text %1").arg(code));
        EXPECT_EQ(s->GetSingle(2, code * 7).U16(4), code);
    }
}

TEST(RecStream, EqualKeysFindTheLeftmost) {
    TImage im = SmallImage();
    // Equal neighbours are accepted on reading. Get returns the first run with its 2 records, not
    // the second with 1, while GetAll spans both and counts 3.
    im.keys = "1*10\r\n1*10\r\n10*1\r\n";
    const auto s = TRecStream::FromBytes(im.Bytes());
    EXPECT_EQ(s->Get(1, 10).FCount, 2);
    EXPECT_EQ(s->GetAll(1).FCount, 3);
}

TEST(RecStream, LookupsByNumberFindWhatTheKeyTextHolds) {
    // Type 1 holds small codes (an array over them), type 2 codes of one to three numbers (a hash
    // table), type 3 texts that merely look like numbers besides one plain number.
    const std::map<int, QStringList> codes{
        {1, {"0", "1", "7", "999"}},
        {2,
         {"5*2025", "5*2026", "-3", "16077034", "9223372036854775807", "-9223372036854775808", "1*2*3", "1*-2*3",
          "1*2147483647*-2147483648"}},
        {3,
         {"007", "-0", "+5", "5*", "*5", "1*2*3*4", "1**2", "B5000-2025", "", "1*2147483648", "9223372036854775808",
          "5 ", "12"}},
    };
    std::map<QString, char> marks; // key -> the record's byte
    auto b = TRecStream::Create(1000);
    for (const auto& [type, list] : codes) {
        b->SetRecSize(type, 1);
        for (const QString& code : list) {
            // Taken before the key is inserted, so the first key gets 'A'. The 26 keys run to 'Z',
            // and thus a wrong hit shows by its byte.
            const char mark = char('A' + marks.size());
            marks[QString::number(type) + '*' + code] = mark;
            b->Append(type, code, QByteArray(1, mark));
        }
    }
    // Compares a find with marks: a key listed there must be found with its own byte, and one not
    // listed must be missed. The text form in marks decides, whichever overload of Get made the
    // find.
    auto expect = [&](const TRecFind& f, int type, const QString& code) {
        const auto it = marks.find(QString::number(type) + '*' + code);
        SCOPED_TRACE((QString::number(type) + '*' + code).toStdString());
        ASSERT_EQ(f.Found(), it != marks.end());
        if (f.Found()) {
            EXPECT_EQ(f.GetRec(0).ToByteArray(), QByteArray(1, it->second));
        }
    };
    // Written and read twice, so the index under test is built from a file that itself came from a
    // loaded store.
    const auto loaded = TRecStream::FromBytes(TRecStream::FromBytes(b->ToBytes())->ToBytes());
    // The same content, but never written, so it stays in append mode and its lookups are tested
    // there too.
    auto appending = TRecStream::Create(1000);
    for (const auto& [type, list] : codes) {
        appending->SetRecSize(type, 1);
        for (const QString& code : list)
            appending->Append(type, code, QByteArray(1, marks[QString::number(type) + '*' + code]));
    }
    for (const TRecStream* s : {loaded.get(), appending.get()}) {
        SCOPED_TRACE(s->AppendEnabled() ? "appending" : "loaded");
        // Types 0 and 4 have no records, so every lookup in them must miss.
        for (int type = 0; type <= 4; ++type) {
            // Each code is asked for in every type, also where it is absent: "12" exists in type 3
            // but must miss in types 1 and 2.
            for (const auto& [t, list] : codes)
                for (const QString& code : list)
                    expect(s->Get(type, code), type, code);
            // A number matches only its plain spelling: 7 is found in type 1 but not in type 3,
            // which holds "007", and 0 does not find "-0". 999 is the largest code of type 1 and
            // 1000 lies just past it; the last two are the limits of 64 bits.
            for (const qint64 n :
                 {qint64(0), qint64(1), qint64(7), qint64(12), qint64(-3), qint64(999), qint64(1000), qint64(-1),
                  qint64(16077034), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
                expect(s->Get(type, n), type, QString::number(n));
            expect(s->Get(type, 5, 2025), type, "5*2025");
            expect(s->Get(type, 5, 2027), type, "5*2027");
            expect(s->Get(type, 1, 2, 3), type, "1*2*3");
            expect(s->Get(type, 1, -2, 3), type, "1*-2*3");
            // The limits of 32 bits for the second and third number of a code.
            expect(s->Get(type, 1, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()), type,
                   "1*2147483647*-2147483648");
        }
        EXPECT_TRUE(s->GetSingle(2, 5, 2027).IsNull());
        EXPECT_EQ(s->GetSingle(2, 5, 2026).ToByteArray(), QByteArray(1, marks["2*5*2026"]));
    }
}

TEST(RecStream, DamagedFilesRaise) {
    const TImage good = SmallImage();
    const QByteArray bytes = good.Bytes();
    ASSERT_NO_THROW(TRecStream::FromBytes(bytes));
    // The pool is the last part, so everything before it has a length known from the file: here
    // 128 bytes, followed by 14 of pool.
    const qsizetype poolStart = bytes.size() - good.pool.size();

    // Cut anywhere before the string pool.
    for (qsizetype n = 0; n < poolStart; ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(TRecStream::FromBytes(bytes.left(n), "orvz.dat"), EError);
    }
    // 13 of the 14 data bytes are left, so the message names the data area.
    EXPECT_EQ(ErrorOf([&] { TRecStream::FromBytes(bytes.left(poolStart - 1), "orvz.dat"); }),
              QString::fromUtf8("Die Datei \"orvz.dat\" ist fehlerhaft: Datenbereich unvollständig."));
    // Cut inside the string pool, where the last line lost its break.
    for (qsizetype n = poolStart; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        if (bytes[n - 1] == '\n' || bytes[n - 1] == '\r')
            continue;
        EXPECT_EQ(ErrorOf([&] { TRecStream::FromBytes(bytes.left(n), "orvz.dat"); }),
                  QString::fromUtf8("Die Datei \"orvz.dat\" ist fehlerhaft: Textbereich unvollständig."));
    }

    struct Case {
        const char* what;
        // Changes one thing in a copy of the good image.
        std::function<void(TImage&)> damage;
    };
    // Runs must follow each other without gap or overlap: the second starts at 8, so 4 is wrong,
    // and the third at 12, so 13 is. Two records of 2 bytes from 12 would end at 16, past the 14
    // data bytes. The huge lengths and counts matter because multiplied by a record or entry size
    // they no longer fit into 32 bits.
    const Case cases[] = {
        {"no size table", [](TImage& im) { im.sizes.clear(); }},
        {"negative table", [](TImage& im) { im.n = -1; }},
        {"huge table", [](TImage& im) { im.n = 0x7FFFFFFF; }},
        {"negative size", [](TImage& im) { im.sizes[1] = -4; }},
        {"huge key text", [](TImage& im) { im.m = 0x7FFFFFFF; }},
        {"negative key text", [](TImage& im) { im.m = -2; }},
        {"key text cut in a line", [](TImage& im) { im.m = 8; }},
        {"key line without info", [](TImage& im) { im.keys += "10*2\r\n"; }},
        {"key without type", [](TImage& im) { im.keys.replace("10*1", "10x1"); }},
        {"type beyond table", [](TImage& im) { im.keys.replace("10*1", "11*1"); }},
        {"huge type", [](TImage& im) { im.keys.replace("10*1", "99999999999*1"); }},
        {"keys out of order", [](TImage& im) { im.keys = "1*2\r\n1*10\r\n10*1\r\n"; }},
        {"negative count", [](TImage& im) { im.infos[1].Count = -1; }},
        {"count beyond data", [](TImage& im) { im.infos[2].Count = 2; }},
        {"huge count", [](TImage& im) { im.infos[0].Count = 0x7FFFFFFF; }},
        {"index off", [](TImage& im) { im.infos[1].Index = 4; }},
        {"negative index", [](TImage& im) { im.infos[0].Index = -8; }},
        {"gap between runs", [](TImage& im) { im.infos[2].Index = 13; }},
        {"records of an unused type", [](TImage& im) { im.sizes[10] = 0; }},
        {"data length beyond file", [](TImage& im) { im.d = 1000; }},
        {"negative data length", [](TImage& im) { im.d = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that damages do not add up and hide one another.
        TImage im = good;
        c.damage(im);
        const QString error = ErrorOf([&] { TRecStream::FromBytes(im.Bytes(), "orvg.dat"); });
        // Just the start of the message is compared: it must name the file as damaged, whichever
        // check notices it first.
        EXPECT_TRUE(error.startsWith("Die Datei \"orvg.dat\" ist fehlerhaft: ")) << error.toStdString();
    }
}
