// tests/updater/UpdateListTest.cpp
#include "update/unUpdate.h"

#include <gtest/gtest.h>

namespace {

// Pins down how a downloaded update list is read, checked and compared with the files on disk.
// ReadUpdateList turns bytes into lines, CheckUpdateList raises EFileFormat on an entry it
// refuses, and SelectNewerFiles picks the remote entries to fetch by comparing stamps. An entry
// has the form name=stamp, with fourteen digits for the stamp and optional text or fields after
// it. The tests share no state.
QDateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

bool RaisesFormat(const std::function<void()>& f) {
    try {
        f();
    } catch (const EFileFormat&) {
        return true;
    }
    return false;
}

} // namespace

TEST(UpdateList, StampsReadTheirFirstFourteenDigits) {
    EXPECT_EQ(StrToStamp(QStringLiteral("20231228134501")), Utc(2023, 12, 28, 13, 45, 1));
    EXPECT_EQ(StrToStamp(QStringLiteral("20231228134501 und mehr")), Utc(2023, 12, 28, 13, 45, 1));
    EXPECT_EQ(StampToStr(Utc(2024, 2, 29, 0, 0, 9)), QStringLiteral("20240229000009"));
    EXPECT_EQ(StampToStr(ZeroStamp()), QStringLiteral("18991230000000"));
    // The bad stamps differ in their reason: empty, a digit short, separators, month 13, 30
    // February, hour 24, and fourteen characters of which one is not a digit.
    for (const char* bad : {"", "2023122813450", "2023-12-28 13:45", "20231332000000", "20230230000000",
                            "20231228240000", "2023122813450x", " 2023122813450"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(RaisesFormat([&] { StrToStamp(QString::fromLatin1(bad)); }));
    }
}

TEST(UpdateList, StampsLessThanThreeSecondsApartAreEqual) {
    const QDateTime t = Utc(2023, 12, 28, 12, 0, 0);
    struct Case {
        qint64 Ms;
        int Result;
    };
    // The limit is tested from both sides: 2999 ms either way still counts as equal, while 3000 ms
    // gives 1 for the later stamp and -1 for the earlier.
    for (const Case c : {Case{0, 0}, Case{2000, 0}, Case{2999, 0}, Case{-2999, 0}, Case{3000, 1}, Case{-3000, -1},
                         Case{86400000, 1}}) {
        SCOPED_TRACE(c.Ms);
        EXPECT_EQ(CompareStamps(t.addMSecs(c.Ms), t), c.Result);
    }
}

TEST(UpdateList, LinesEndWithCrLfOrBothAndTheTextByItsMark) {
    EXPECT_EQ(ReadUpdateList("a=1\rb=2\nc=3\r\nd=4\r\n"), QStringList({QStringLiteral("a=1"), QStringLiteral("b=2"),
                                                                       QStringLiteral("c=3"), QStringLiteral("d=4")}));
    // A blank line is a line; only the break after the last one adds none.
    EXPECT_EQ(ReadUpdateList("a=1\n\nb=2"), QStringList({QStringLiteral("a=1"), QString(), QStringLiteral("b=2")}));
    EXPECT_EQ(ReadUpdateList(""), QStringList());
    const QString umlaut = QStringLiteral("Erklärung.pdf=1");
    EXPECT_EQ(ReadUpdateList("\xEF\xBB\xBF" + umlaut.toUtf8()), QStringList(umlaut));
    QByteArray utf16("\xFF\xFE");
    // The mark FF FE announces little-endian UTF-16. utf16() hands out code units in the byte
    // order of the host, so the input matches its mark on little-endian machines.
    utf16 += QByteArray(reinterpret_cast<const char*>(umlaut.utf16()), umlaut.size() * 2);
    EXPECT_EQ(ReadUpdateList(utf16), QStringList(umlaut));
    // E4 followed by r is not valid UTF-8, so without a mark the text must be read in a
    // single-byte encoding where E4 is ä.
    EXPECT_EQ(ReadUpdateList("Erkl\xE4rung.pdf=1"), QStringList(umlaut));
}

TEST(UpdateList, NamesThatLeaveTheFolderRejectTheWholeList) {
    const QString good = QStringLiteral("orvz.dat=20231228134501");
    // Names ending in .new or .old would collide with the working copies the updater keeps beside
    // a file, so such endings are refused, in capitals too.
    for (const QString& name :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../orvz.dat"),
          QStringLiteral("/etc/passwd"), QStringLiteral("sub/orvz.dat"), QStringLiteral("sub\\orvz.dat"),
          QStringLiteral("c:orvz.dat"), QStringLiteral("orv\tz.dat"), QStringLiteral("orvz\x01.dat"),
          QStringLiteral("orvz.dat\x7f"), QStringLiteral("orvz.dat.new"), QStringLiteral("orvz.dat.OLD"),
          QStringLiteral("orvz.dat.part"), QString(300, QLatin1Char('x'))}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(IsUpdateListFileName(name));
        EXPECT_TRUE(RaisesFormat([&] { CheckUpdateList({good, name + QStringLiteral("=20231228134501")}); }));
    }
    for (const QString& name : {QStringLiteral("orvz.dat"), QStringLiteral("OrvUpd"), QStringLiteral(".versteckt"),
                                QStringLiteral("Erklärung 2024.pdf"), QStringLiteral("a..b")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(IsUpdateListFileName(name));
    }
    EXPECT_NO_THROW(CheckUpdateList({good, QStringLiteral("OrvUpd=20231228134501 (Programm)")}));
    // The last entry is well formed; it is refused because the first one already lists orvz.dat.
    for (const char* bad : {"orvz.dat", "orvz.dat=", "orvz.dat=2023", "orvz.dat=20240101000000"})
        EXPECT_TRUE(RaisesFormat([&] { CheckUpdateList({good, QString::fromLatin1(bad)}); })) << bad;
}

TEST(UpdateList, AChecksumMayFollowTheStamp) {
    const QString hex(64, QLatin1Char('a'));
    EXPECT_EQ(GetListHash(QStringLiteral("a=20231228134501;sha256=") + hex), QByteArray::fromHex(hex.toLatin1()));
    EXPECT_EQ(GetListHash(QStringLiteral("a=20231228134501;size=5;SHA256=") + hex).size(), 32);
    EXPECT_TRUE(GetListHash(QStringLiteral("a=20231228134501")).isEmpty());
    EXPECT_TRUE(GetListHash(QStringLiteral("a=20231228134501 sha256=") + hex).isEmpty());
    // A checksum that is present but malformed rejects the list instead of counting as absent: one
    // is too short, the other has 64 characters that are not hex digits.
    for (const QString& bad : {QStringLiteral("a=20231228134501;sha256=abc"),
                               QStringLiteral("a=20231228134501;sha256=") + QString(64, QLatin1Char('g'))})
        EXPECT_TRUE(RaisesFormat([&] { CheckUpdateList({bad}); }));
}

TEST(UpdateList, OnlyFilesAtLeastThreeSecondsOlderAreSelected) {
    const QStringList remote = {QStringLiteral("a=20231228120000"), QStringLiteral("b=20231228120000"),
                                QStringLiteral("c=20231228120000"), QStringLiteral("d=20231228120000"),
                                QStringLiteral("E=20231228120000")};
    // Against 12:00:00, a is two seconds older and stays, b is three seconds older and is fetched,
    // c is newer and stays. The local x has no remote entry and is ignored.
    const QStringList local = {QStringLiteral("a=20231228115958"), QStringLiteral("b=20231228115957"),
                               QStringLiteral("c=20231228120100"), QStringLiteral("e=20231228120000"),
                               QStringLiteral("x=18991230000000")};
    // Missing files (d) are selected; names are told apart by case as the file system does.
    EXPECT_EQ(SelectNewerFiles(remote, local),
              QStringList({QStringLiteral("b=20231228120000"), QStringLiteral("d=20231228120000"),
                           QStringLiteral("E=20231228120000")}));
}
