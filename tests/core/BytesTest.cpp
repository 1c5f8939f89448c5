// tests/core/BytesTest.cpp
#include "TestSupport.h"
#include "files/unBytes.h"

#include <gtest/gtest.h>

#include <functional>

// Builds byte arrays with the Append and Put functions and reads them back through TByteView and
// TByteReader, so that writing and reading are checked against each other and against literal
// bytes. The view reads at a given offset and raises when a field leaves its bytes. The reader
// moves on with each successful read and raises the text it was given when too few bytes are left.
TEST(Bytes, FieldsAreLittleEndianAtAnyOffset) {
    QByteArray buf;
    AppendU8(buf, 0xAB);
    AppendU16(buf, 0x1234);
    AppendI16(buf, -2);
    AppendU32(buf, 0xDEADBEEF);
    AppendI32(buf, -100000);
    AppendF32(buf, 1.5f);
    AppendF64(buf, -2.25);
    ASSERT_EQ(buf.size(), 1 + 2 + 2 + 4 + 4 + 4 + 8);
    EXPECT_EQ(buf.left(5), QByteArray("\xAB\x34\x12\xFE\xFF"));
    EXPECT_EQ(buf.mid(5, 4), QByteArray("\xEF\xBE\xAD\xDE"));
    EXPECT_EQ(buf.mid(17, 8), QByteArray("\0\0\0\0\0\0\x02\xC0", 8)); // -2.25

    const TByteView v(buf); // unaligned fields throughout
    EXPECT_EQ(v.U8(0), 0xAB);
    EXPECT_EQ(v.I8(0), qint8(-85));
    EXPECT_EQ(v.U16(1), 0x1234);
    EXPECT_EQ(v.I16(3), -2);
    EXPECT_EQ(v.U32(5), 0xDEADBEEFu);
    EXPECT_EQ(v.I32(9), -100000);
    EXPECT_EQ(v.F32(13), 1.5f);
    EXPECT_EQ(v.F64(17), -2.25);

    QByteArray rec(8, '\0');
    PutU16(rec, 1, 0xBEEF);
    PutI32(rec, 4, -1);
    EXPECT_EQ(rec, QByteArray("\0\xEF\xBE\0\xFF\xFF\xFF\xFF", 8));
}

TEST(Bytes, FieldsOutsideTheBytesRaise) {
    const QByteArray buf(6, '\x01');
    const TByteView v(buf);
    EXPECT_EQ(v.I32(2), 0x01010101);
    // A four-byte field can start at 2 at the latest, since 2 + 4 = 6; from 3 it would need byte
    // 6.
    EXPECT_EQ(ErrorOf([&] { v.I32(3); }),
              QString::fromUtf8("Fehlerhafte Daten: Bytes 3 bis 6 liegen außerhalb des Datensatzes (6 Bytes)."));
    EXPECT_FALSE(ErrorOf([&] { v.U8(-1); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { v.F64(0); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { v.Mid(4, 3); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { TByteView().U8(0); }).isEmpty());
    EXPECT_EQ(v.Mid(4, 2).U16(0), 0x0101);

    QByteArray rec(3, '\0');
    EXPECT_FALSE(ErrorOf([&] { PutU32(rec, 0, 1); }).isEmpty());
    // A failed Put leaves the three bytes as they were, with no partial value.
    EXPECT_EQ(rec, QByteArray(3, '\0'));
}

TEST(Bytes, ReaderRaisesItsOwnersTextWhenShort) {
    QByteArray buf;
    AppendI32(buf, 7);
    AppendU16(buf, 9);
    TByteReader r(TByteView(buf), QStringLiteral("kaputt"));
    EXPECT_EQ(r.I32(), 7);
    EXPECT_EQ(r.Remaining(), 2);
    // A failed read does not move on: the two bytes are still there for Take(2) below.
    EXPECT_EQ(ErrorOf([&] { r.I32(); }), QStringLiteral("kaputt"));
    EXPECT_EQ(ErrorOf([&] { r.Take(-1); }), QStringLiteral("kaputt"));
    EXPECT_EQ(r.Take(2).U16(0), 9);
    EXPECT_TRUE(r.AtEnd());
}
