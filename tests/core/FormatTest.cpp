// tests/core/FormatTest.cpp
#include "TestSupport.h"
#include "base/unFormat.h"

#include <gtest/gtest.h>

namespace {

// The expected results are variants and not texts, because raw values and empty formats hand back
// the number itself.
struct NumCase {
    const char* format;
    TValueFormat vf;
    QVariant value;
    QVariant german;
    QVariant us;
};

// The type name is added because different variants can print alike, such as 3.5 as a double and
// 3.5 as a text.
QString Show(const QVariant& v) { return v.toString() + " (" + v.typeName() + ")"; }

} // namespace

TEST(Format, NumbersInEveryFormAndLocale) {
    // Sections stand in the order positive;negative;zero and are chosen after rounding. 2.675 and
    // 1.005 are held in binary slightly below their decimal forms, so rounding the stored value
    // would give 2.67 and 1.00 instead of 2.68 and 1.01. 999999.5 shows a carry that adds a digit
    // and a new thousands group. Of the booleans, true takes the first section and false the
    // third.
    const NumCase cases[] = {
        {"#,##0", vfCooked3, 1234567.891, "1.234.568", "1,234,568"},
        {"#,##0.00", vfCooked3, 1234.5, "1.234,50", "1,234.50"},
        {"#,##0.00", vfCooked2, -1234.5, "-1.234,50", "-1,234.50"},
        {"0.00", vfCooked3, 2.675, "2,68", "2.68"}, // shortest decimal form rounds up
        {"0.00", vfCooked3, 1.005, "1,01", "1.01"},
        {"0.00", vfCooked3, -2.675, "-2,68", "-2.68"}, // halves away from zero
        {"#,##0;;-", vfCooked3, 0, "-", "-"},          // zero section
        {"#,##0;;-", vfCooked1, 0, "0", "0"},          // positive section only
        {"#,##0;;-", vfCooked3, -5, "-5", "-5"},       // empty negative section
        {"#,##0;;-", vfCooked3, 0.4, "-", "-"},        // rounds to zero: zero section
        {"#,##0;(#,##0);-", vfCooked3, -1234, "(1.234)", "(1,234)"},
        {"#,##0;(#,##0);-", vfCooked1, -1234, "-1.234", "-1,234"},
        {"0.0", vfCooked3, -0.04, "0,0", "0.0"}, // never "-0"
        {"0.##", vfCooked3, 1.5, "1,5", "1.5"},
        {"0.##", vfCooked3, 2, "2", "2"}, // no point without digits
        {"#.##", vfCooked3, 0.5, ",5", ".5"},
        {"000", vfCooked3, 7, "007", "007"},
        {"0.0 \"%\"", vfCooked3, 12.345, "12,3 %", "12.3 %"},
        {"#,##0 'T€'", vfCooked3, 999999.5, "1.000.000 T€", "1,000,000 T€"},
        {"0", vfCooked3, 1e20, "100000000000000000000", "100000000000000000000"},
        {"#,##0", vfCooked3, qint64(123), "123", "123"},
        // Booleans keep their sections in every form.
        {"\"Ja\";;\"Nein\"", vfCooked1, true, "Ja", "Ja"},
        {"\"Ja\";;\"Nein\"", vfCooked1, false, "Nein", "Nein"},
        // Texts, raw values and empty formats pass unchanged.
        {"#,##0", vfCooked3, "abc", "abc", "abc"},
        {"#,##0", vfRaw, 3.5, 3.5, 3.5},
        {"", vfCooked3, 3.5, 3.5, 3.5},
        {"#,##0", vfCooked3, QVariant(), QVariant(), QVariant()},
    };
    for (const NumCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.value.toString().toStdString());
        {
            // FormatNumValue gets no settings as an argument, so it works with those of the scope
            // in force. The braces end this scope before the US one starts.
            TFormatScope de(TFormatSettings::German());
            const QVariant r = FormatNumValue(c.format, c.vf, c.value);
            EXPECT_EQ(r, c.german) << Show(r).toStdString();
        }
        {
            TFormatScope us(TFormatSettings::US());
            const QVariant r = FormatNumValue(c.format, c.vf, c.value);
            EXPECT_EQ(r, c.us) << Show(r).toStdString();
        }
    }
}

TEST(Format, ManyFormatsInTurnEachKeepTheirMeaning) {
    // Formats are parsed once and kept: more formats than are kept, each asked twice in turn,
    // still format by their own text.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 1100; ++i) {
            // The number stands inside the quoted literal, so the 1100 texts differ although their
            // digit pattern is the same. A result taken from another format's entry would show a
            // wrong number: for i = 7 the answer must be "1.234,6 7".
            const QString format = QStringLiteral("#,##0.0 \"%1\";;-").arg(i);
            ASSERT_EQ(FormatFloat(format, 1234.56, FormatDE), QStringLiteral("1.234,6 %1").arg(i));
            ASSERT_EQ(FormatFloat(format, 0, FormatDE), QStringLiteral("-"));
        }
}

TEST(Format, DatesAndTheEmptyDate) {
    TFormatScope de(TFormatSettings::German());
    // Dates are day counts: the whole part is the day and the fraction the time, so adding 12.5 /
    // 24 means 12:30.
    const double newYear = 45292; // 01.01.2024, a Monday
    const double halfPastTwelve = newYear + 12.5 / 24;
    struct Case {
        const char* format;
        TValueFormat vf;
        QVariant value;
        QVariant expected;
    };
    // The letters mm mean the month in dd.mm.yyyy but the minutes after hh. vfCooked1 appends the
    // time when the value has a fraction, even if the format has none. 45 days after 1 January is
    // 15 February, since January takes up 31 of them. Zero, as a double or an int, is the empty
    // date and gives a dash.
    const Case cases[] = {
        {"dd.mm.yyyy", vfCooked3, newYear, "01.01.2024"},
        {"dd.mm.yyyy", vfCooked1, halfPastTwelve, "01.01.2024 12:30"},
        {"dd.mm.yyyy hh:nn", vfCooked3, halfPastTwelve, "01.01.2024 12:30"},
        {"dd.mm.yy", vfCooked1, newYear, "01.01.2024"}, // copy form is always the full date
        {"dddd, d. mmmm yyyy", vfCooked3, newYear + 45, "Donnerstag, 15. Februar 2024"},
        {"ddd dd.mm.", vfCooked3, newYear + 6, "So 07.01."},
        {"hh:mm", vfCooked3, halfPastTwelve, "12:30"},
        {"dd.mm.yyyy", vfCooked3, 0.0, "-"},
        {"dd.mm.yyyy", vfCooked1, 0, "-"},
        {"dd.mm.yyyy", vfRaw, newYear, newYear},
        {"dd.mm.yyyy", vfCooked3, "offen", "offen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateValue(c.format, c.vf, c.value), c.expected);
    }
}

TEST(Format, FormatStringsBetweenNotations) {
    TFormatScope de(TFormatSettings::German());
    // An empty negative section is written out in the local notation, here as the positive one
    // with a minus in front.
    EXPECT_EQ(FormatToLocal("#,##0;;-"), "#.##0;-#.##0;-");
    EXPECT_EQ(FormatToLocal("#,##0.00"), "#.##0,00");
    EXPECT_EQ(FormatFromLocal("#.##0,00"), "#,##0.00");
    EXPECT_EQ(FormatFromLocal(FormatToLocal("0.0%")), "0.0%");
    // The sample shows 1234.56, its negative and zero, joined by semicolons.
    EXPECT_EQ(FormatSample("#,##0.00"), "1.234,56; -1.234,56; 0,00");
}

TEST(Format, TextToFloatFollowsTheUsersSeparators) {
    struct Case {
        TFormatSettings fs;
        const char* text;
        double expected;
    };
    // An expected -1 is the fallback handed to TextToFloat and marks a text that can't be read.
    // Blanks around a number are allowed, trailing letters and a second decimal separator are not.
    const Case cases[] = {
        {TFormatSettings::German(), "1.234,5", 1234.5},
        {TFormatSettings::German(), " 12,25 ", 12.25},
        {TFormatSettings::German(), "-3", -3},
        {TFormatSettings::German(), "abc", -1},
        {TFormatSettings::German(), "", -1},
        {TFormatSettings::German(), "1,2,3", -1},
        {TFormatSettings::US(), "1,234.5", 1234.5},
        {TFormatSettings::US(), "1e3", 1000},
        {TFormatSettings::US(), "12x", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TFormatScope scope(c.fs);
        EXPECT_DOUBLE_EQ(TextToFloat(c.text, -1), c.expected);
    }
}

TEST(Format, TheSystemsLocaleGivesTheSeparators) {
    struct Case {
        QLocale locale;
        char decimal;
        char thousand;
    };
    // The C locale is a system with no locale set up: German figures, as the texts are German.
    for (const Case& c :
         {Case{QLocale(QLocale::German, QLocale::Germany), ',', '.'},
          Case{QLocale(QLocale::English, QLocale::UnitedStates), '.', ','}, Case{QLocale::c(), ',', '.'}}) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The locale is passed in, so the outcome doesn't depend on the machine that runs the
        // test.
        const TFormatSettings fs = TFormatSettings::FromLocale(c.locale);
        EXPECT_EQ(fs.DecimalSeparator, QLatin1Char(c.decimal));
        EXPECT_EQ(fs.ThousandSeparator, QLatin1Char(c.thousand));
    }
}
