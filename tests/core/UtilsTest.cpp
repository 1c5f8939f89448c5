// tests/core/UtilsTest.cpp
#include "TestSupport.h"
#include "base/unFormat.h"
#include "base/unRandom.h"
#include "base/unUtils.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

// Pins down the results of the shared helpers for numbers, input boxes, ID lines, sort keys, font
// records, text lines, worker threads and random numbers. The tests do not build on one another,
// but many results depend on the number format and text order in force, which a TFormatScope sets
// until its block ends. Values often go through two helpers in turn, written by one and read by
// the other, so both sides of a notation are held together. Random draws depend on a shared seed,
// which the tests set before they compare results.
TEST(Utils, Rounding) {
    struct Case {
        double x;
        qint64 half;
        qint32 ceilTol;
    };
    // Halves round away from zero, so -2.5 gives -3, while CeilTol rounds up and gives -2. CeilTol
    // forgives a tiny excess over a whole number: 1.005 stays 1, but 1.02 becomes 2.
    const Case cases[] = {{2.5, 3, 3}, {-2.5, -3, -2}, {2.49, 2, 3}, {1.005, 1, 1}, {1.02, 1, 2}, {0, 0, 0}, {7, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundHalf(c.x), c.half);
        EXPECT_EQ(CeilTol(c.x), c.ceilTol);
    }
    // Damaged numbers from a file end up at the ends of the range, never in undefined conversions.
    EXPECT_EQ(RoundHalf(1e300), std::numeric_limits<qint64>::max());
    // NaN compares false with both ends of a range, so limiting by comparison alone would let it
    // through to the conversion; it has to give 0.
    EXPECT_EQ(RoundHalf(std::nan("")), 0);
    EXPECT_EQ(CeilTol(-1e20), std::numeric_limits<qint32>::min());
    EXPECT_EQ(CeilTol(std::numeric_limits<double>::infinity()), std::numeric_limits<qint32>::max());
    EXPECT_DOUBLE_EQ(RoundDec(2.675, 2), 2.68); // 2.675 has no exact double
    // Rounding must happen in one step. Going through three decimals first would make 765.005 and
    // then 765.01.
    EXPECT_DOUBLE_EQ(RoundDec(765.0049, 2), 765.0);
    EXPECT_DOUBLE_EQ(RoundDec(1234.5, 0), 1235);
    EXPECT_DOUBLE_EQ(SafeDiv(1, 0), 0);
    EXPECT_DOUBLE_EQ(SafeDiv(1, 4), 0.25);
}

// Both ends belong to a period: 1 to 5 and 5 to 9 share the 5, whereas 1 to 4 and 5 to 9 merely
// touch and do not overlap.
TEST(Utils, PeriodsOverlapWithInclusiveEnds) {
    EXPECT_TRUE(PeriodsOverlap(1, 5, 5, 9));
    EXPECT_TRUE(PeriodsOverlap(3, 4, 1, 9));
    EXPECT_TRUE(PeriodsOverlap(1, 9, 3, 4));
    EXPECT_FALSE(PeriodsOverlap(1, 4, 5, 9));
    EXPECT_FALSE(PeriodsOverlap(6, 9, 1, 5));
}

namespace {

// An input box without a window that records whether a check has focused it and selected its text.
// The flags are never cleared, so the test that nothing was focused has to come before the first
// rejected input.
struct FakeEdit : IEditBox {
    QString text;
    bool focused = false;
    bool selected = false;
    QString Text() const override { return text; }
    bool CanFocus() const override { return true; }
    void SetFocus() override { focused = true; }
    void SelectAll() override { selected = true; }
};

} // namespace

TEST(Utils, NumberInputRejectsBadTextsWithGermanMessages) {
    TFormatScope de(TFormatSettings::German());
    FakeEdit e;
    e.text = "1.234,5";
    EXPECT_DOUBLE_EQ(EditToFloat(e), 1234.5);
    EXPECT_FALSE(e.focused);

    e.text = "12a";
    EXPECT_EQ(ErrorOf([&] { EditToFloat(e); }), QString::fromUtf8("\"12a\" ist keine gültige Zahl"));
    EXPECT_TRUE(e.focused && e.selected);

    e.text = "1.000"; // integers take no separators
    EXPECT_EQ(ErrorOf([&] { EditToInt(e); }), QString::fromUtf8("\"1.000\" ist keine gültige Zahl"));

    e.text = "0";
    // The range includes both limits: 0 is refused for 1 to 10, and 10 itself is accepted below.
    EXPECT_EQ(ErrorOf([&] { EditToIntRange(e, 1, 10); }), "Zahl muss zwischen 1 und 10 liegen.");
    e.text = "10";
    EXPECT_EQ(EditToIntRange(e, 1, 10), 10);
}

TEST(Utils, ValuesKeepTextsAndNumbersAcrossLocales) {
    TValues v;
    v.SetValue(12, "abc");
    v.SetValue(1, 2.5);
    EXPECT_EQ(v.GetValue(12), "abc");
    EXPECT_EQ(v.GetIndex(1), 1); // "12*abc" is not the line of ID 1

    // Replacing a text by a number turns the mark after the ID from * into # and keeps the line in
    // its place, here the first.
    v.SetValue(12, 3.5);
    EXPECT_EQ(v.Lines(), QStringList({"12#3.5", "1#2.5"}));

    // The text is taken under German settings and read under US ones, so a number written with the
    // separator of the moment would be lost: 1234,25 does not read as 1234.25 there.
    QString stored;
    {
        TFormatScope de(TFormatSettings::German());
        v.SetValue(7, 1234.25);
        stored = v.Text();
    }
    TValues back;
    {
        TFormatScope us(TFormatSettings::US());
        back.SetText(stored);
        EXPECT_EQ(back.GetValue(7), 1234.25);
    }
    {
        // Lines written by older versions with the German separator read back too.
        TFormatScope de(TFormatSettings::German());
        back.SetText("5#0,75\r\n");
        EXPECT_EQ(back.GetValue(5), 0.75);
    }
    back.SetValue(5, "");
    EXPECT_EQ(back.GetIndex(5), -1);
    EXPECT_FALSE(back.GetValue(5).isValid());
}

TEST(Utils, ValuesNameAnIDOnlyAsNumbersAreWritten) {
    // Lines a damaged or hand-made plan may hold: only "<ID>*" and "<ID>#" in the program's own
    // notation name an ID, and the first line of an ID counts.
    TValues v;
    // The first four lines spell an ID with leading zeros, a plus sign, a negative zero or a blank
    // and so name none, which makes 7*e at index 4 the line of ID 7. The 7*f after it is passed
    // over, and 99999999999 exceeds 32 bits. All nine lines are kept, even those no ID leads to.
    v.SetText("007*a\r\n+7*b\r\n-0*c\r\n7 *d\r\n7*e\r\n7*f\r\n-12#2.5\r\n99999999999*g\r\nfrei\r\n");
    EXPECT_EQ(v.GetValue(7), "e");
    EXPECT_EQ(v.GetIndex(7), 4);
    EXPECT_EQ(v.GetValue(-12), 2.5);
    EXPECT_EQ(v.GetIndex(0), -1);
    EXPECT_FALSE(v.Contains(12));
    EXPECT_EQ(v.Lines().size(), 9);

    // A number is read with the separator in use when it is asked for.
    TValues n;
    n.SetText("5#0,75\r\n");
    {
        TFormatScope us(TFormatSettings::US());
        EXPECT_FALSE(n.GetValue(5).isValid());
        // Whether an ID is present depends on its line alone, not on whether the number in it can
        // be read under the current settings.
        EXPECT_TRUE(n.Contains(5));
    }
    TFormatScope de(TFormatSettings::German());
    EXPECT_EQ(n.GetValue(5), 0.75);
}

TEST(Utils, SortKeysCompareKeyByKey) {
    auto keys = [](std::initializer_list<std::pair<QVariant, bool>> list) {
        TCompareValues k;
        for (auto it = std::rbegin(list); it != std::rend(list); ++it)
            InsertCompareValue(k, it->first, it->second);
        return k;
    };
    // The flag beside each value is the direction: true sorts ascending, so b comes after a, and
    // false turns the result round.
    EXPECT_EQ(CompareSortKeys(keys({{"b", true}}), keys({{"a", true}})), 1);
    EXPECT_EQ(CompareSortKeys(keys({{"b", false}}), keys({{"a", false}})), -1);
    // The first keys tie, so the second decide, and they compare as numbers: as texts, 10 would
    // come before 5.
    EXPECT_EQ(CompareSortKeys(keys({{1, true}, {5.0, true}}), keys({{1, true}, {10, true}})), -1);
    // A key that only one side has does not count, so lists that agree on their shared keys are
    // equal.
    EXPECT_EQ(CompareSortKeys(keys({{1, true}, {7, true}}), keys({{1, true}})), 0);
    EXPECT_EQ(CompareSortKeys(keys({{QVariant(), true}}), keys({{0, true}})), -1);
    EXPECT_EQ(CompareSortKeys(keys({{2, true}}), keys({{2.0, true}})), 0);
}

// The typed keys of a sort order every pair as the locale orders the texts, also a number or a
// date beside a text (compared as its text).
TEST(Utils, SortKeysOrderAsTheLocaleComparesTexts) {
    TFormatScope scope(TFormatSettings::German());
    const QList<QVariant> values = {QStringLiteral("abend"),
                                    QStringLiteral("Abend"),
                                    QStringLiteral("Äbend"),
                                    QStringLiteral("Straße"),
                                    QStringLiteral("Strasse"),
                                    QStringLiteral("Zeitung 10"),
                                    QStringLiteral("Zeitung 9"),
                                    QString(),
                                    QStringLiteral(" "),
                                    QStringLiteral("10"),
                                    9,
                                    10.5,
                                    QDate(2026, 3, 2)};
    // Only the sign of LocaleCompare matters here, while CompareSortKeys has to return exactly -1,
    // 0 or 1.
    const auto sign = [](int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; };
    // Each pair is tried in both orders and each value against itself, so a comparison that
    // contradicts itself when the sides are swapped fails too.
    for (const QVariant& a : values)
        for (const QVariant& b : values) {
            // Two values that are not texts, such as 9 and 10.5, compare by their own type and not
            // by locale, so they are left out.
            if (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
                continue;
            SCOPED_TRACE(testing::Message() << a.toString().toStdString() << " / " << b.toString().toStdString());
            const int want = a.isNull() || b.isNull() ? (a.isNull() == b.isNull() ? 0
                                                         : a.isNull()             ? -1
                                                                                  : 1)
                                                      : sign(LocaleCompare(a.toString(), b.toString()));
            EXPECT_EQ(CompareSortKeys({TCompareValue{a, true}}, {TCompareValue{b, true}}), want);
        }
}

TEST(Utils, TextsSortInGermanOrderOnASystemWithoutLocale) {
    // Umlauts sort with their base letter and ß as ss: Ahlenöd comes before Ahlenweiler because o
    // precedes w, and Eßlingen follows Essen because l follows e. Plain character codes would put
    // ö after w.
    const QStringList sorted = {"Ahlenöd",   "Ahlenweiler", "Essen",        "Eßlingen",   "Oberhausen", "Öhringen",
                                "Stralsund", "Strasburg",   "Straßkirchen", "Überlingen", "Zwiesel"};
    for (const QLocale& system : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(system.name().toStdString());
        TFormatScope scope(TFormatSettings::FromLocale(system));
        std::vector<TCompareValues> keys;
        // The keys start in reverse order. As the sort is stable, names wrongly taken as equal
        // would stay reversed and fail the check.
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
            keys.push_back({TCompareValue{*it, true}});
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return CompareSortKeys(a, b) < 0; });
        QStringList names;
        for (const TCompareValues& k : keys)
            names << k[0].Value.toString();
        EXPECT_EQ(names.join(u','), sorted.join(u','));
        EXPECT_LT(LocaleCompare("abendpost", "Abendzeitung", Qt::CaseInsensitive), 0);
        EXPECT_EQ(LocaleCompare("ABENDPOST", "abendpost", Qt::CaseInsensitive), 0);
    }
}

TEST(Utils, FontRecordHasItsFortyByteLayout) {
    // The name is longer than its field. The record is a length byte, 30 name bytes, a style byte
    // and two four-byte numbers with the lowest byte first, 40 in all; -17 is therefore stored as
    // EF FF FF FF. Umlauts take one byte each, so exactly 30 characters survive.
    TFontRec f{QString::fromUtf8("Schrift mit Überlänge über dreißig Zeichen"), TFontRec::fsBold | TFontRec::fsItalic,
               -17, 0x00FF8000};
    const QByteArray b = f.ToBytes();
    ASSERT_EQ(b.size(), 40);
    EXPECT_EQ(b[0], 30);
    EXPECT_EQ(b.mid(1, 3), QByteArray("Sch"));
    EXPECT_EQ(uchar(b[31]), 3);
    EXPECT_EQ(b.mid(32, 4), QByteArray("\xEF\xFF\xFF\xFF", 4));
    EXPECT_EQ(b.mid(36, 4), QByteArray("\x00\x80\xFF\x00", 4));
    const TFontRec back = TFontRec::FromBytes(b);
    EXPECT_EQ(back.Name, QString::fromUtf8("Schrift mit Überlänge über dre"));
    EXPECT_EQ(back.Style, f.Style);
    EXPECT_EQ(back.Height, -17);
    EXPECT_EQ(back.Color, 0x00FF8000u);

    QByteArray bad = b;
    // Where char is signed this byte is negative, so the length has to be read as unsigned and
    // then limited to the 30 bytes of the field.
    bad[0] = char(200); // a length beyond the name field
    EXPECT_EQ(TFontRec::FromBytes(bad).Name.size(), 30);
    EXPECT_EQ(InitFontRec(), (TFontRec{"Tahoma", 0, -15, 0}));
}

TEST(Utils, ExpandLinesSplitsTheFirstCellWithSeveralValues) {
    QStringList out;
    // Only one cell per line is split, and a single value with a trailing separator does not count
    // as several: in the last line x; stays whole and p;q is split. An empty value between two
    // separators gets a line of its own, a line with nothing to split passes unchanged, and lines
    // split at their last cell end with a tab.
    ExpandLines({"A\tx;y\tB", "x;y", "A\tB", "a;;b", "x;\tp;q"}, out, "\t", ";");
    EXPECT_EQ(out, QStringList({"A\tx\tB", "A\ty\tB", "x\t", "y\t", "A\tB", "a\t", "\t", "b\t", "x;\tp\t", "x;\tq\t"}));
}

TEST(Utils, NumberLinesAndTheirTextReadAsQStringWouldWriteThem) {
    // The lowest qint64 has no positive counterpart, so writing digits after a plain negation
    // would overflow.
    for (const auto& [a, b, c] : {std::tuple<qint64, qint64, qint64>{12, 1100, 3},
                                  {0, -5, 0},
                                  {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), -1}})
        EXPECT_EQ(NumberLine(a, '*', b, '#', c),
                  QString::number(a) + u'*' + QString::number(b) + u'#' + QString::number(c));
    // Every line gets its CR LF, the last and the empty ones included, so joining is not the same
    // as placing separators between lines.
    EXPECT_EQ(JoinCrLf({"1*2=3", "", "x"}), QStringLiteral("1*2=3\r\n\r\nx\r\n"));
    EXPECT_EQ(JoinCrLf({}), QString());
}

TEST(Utils, WorkerThreadRaisesItsErrorOnTheCaller) {
    int ran = 0;
    TXThread ok([&] { ++ran; });
    // DoEnd may return only once the work has finished, since ran is a plain int read straight
    // afterwards.
    ok.DoEnd();
    EXPECT_EQ(ran, 1);

    // An exception that leaves a standard thread's function ends the program, so the error must be
    // kept and thrown again by DoEnd on the calling thread.
    TXThread failing([] { RaiseError("Datei fehlt"); });
    try {
        failing.DoEnd();
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Datei fehlt");
    }
}

TEST(Utils, RandomGeneratorRepeatsFromItsSeed) {
    // One step from seed 100 gives the row key the newspaper table documents.
    {
        TRandSeedScope seed(100);
        EXPECT_EQ(Random(2147483647), 296339706);
    }
    // The generator's state is this one variable. Setting it again replays the same sequence,
    // provided nothing else draws in between.
    RandSeed = 7;
    const int a = Random(1000);
    const int b = Random(1000);
    RandSeed = 7;
    EXPECT_EQ(Random(1000), a);
    EXPECT_EQ(Random(1000), b);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is excluded, so the argument 3 yields 0, 1 or 2.
        const int r = Random(3);
        EXPECT_TRUE(r >= 0 && r < 3);
    }
}

TEST(Utils, NumberTextsAreWrittenAsQtWritesNumbers) {
    struct Case {
        const char* text;
        bool number;
        qint64 n;
    };
    // Only the spelling that writing the number would produce is accepted, so 012, +5 and -0 are
    // refused though they could be parsed. The last case is one above the highest qint64.
    for (const Case& c :
         {Case{"12", true, 12}, Case{"-5", true, -5}, Case{"0", true, 0}, Case{"012", false, 0}, Case{"+5", false, 0},
          Case{" 5", false, 0}, Case{"5 ", false, 0}, Case{"1.0", false, 0}, Case{"", false, 0}, Case{"-0", false, 0},
          Case{"9223372036854775807", true, INT64_MAX}, Case{"9223372036854775808", false, 0}}) {
        SCOPED_TRACE(c.text);
        qint64 n = 0;
        EXPECT_EQ(IsNumberText(QString::fromLatin1(c.text), n), c.number);
        if (c.number) {
            EXPECT_EQ(n, c.n);
        }
    }
    EXPECT_TRUE(HoldsNumber(QVariant(2.5)));
    EXPECT_TRUE(HoldsNumber(QVariant(qint64(7))));
    // The stored type decides, not whether a conversion would work: QVariant could turn the text 7
    // or true into a number, yet neither counts as one.
    for (const QVariant& v : {QVariant(QStringLiteral("7")), QVariant(true), QVariant(QDate(2025, 1, 1)), QVariant()})
        EXPECT_FALSE(HoldsNumber(v)) << v.typeName();
}
