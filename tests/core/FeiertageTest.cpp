// tests/core/FeiertageTest.cpp
#include "booking/unFeiertage.h"

#include <gtest/gtest.h>

namespace {

// Checks the German public holidays: the date of Easter, the short rules that yield a holiday's
// date in a year, the day-by-day table TFeiertage built from them, and the federal states each
// holiday applies to. Expected dates are made as TDateTime day numbers by Day, and Easter is
// compared with a second computation. Looking up a day yields a null pointer where there is no
// holiday, which NameOn turns into an empty name.
TDateTime Day(int y, int m, int d) { return EncodeDate(QDate(y, m, d)); }

// Easter by Gauss's computation in Lichtenberg's form, independent of the table of full moons.
QDate GaussEaster(int y) {
    const int k = y / 100;
    const int m = 15 + (3 * k + 3) / 4 - (8 * k + 13) / 25;
    const int s = 2 - (3 * k + 3) / 4;
    const int a = y % 19;
    // For 2024: m is 24 and a is 10, so d = (190 + 24) % 30 = 4 and r = 0. The full moon og is day
    // 25 of March, sz is 3 and oe is 6, which makes Easter day 31.
    const int d = (19 * a + m) % 30;
    const int r = (d + a / 11) / 29;
    const int og = 21 + d - r;
    const int sz = 7 - (y + y / 4 + s) % 7;
    const int oe = 7 - (og - sz) % 7;
    // The day is counted from 1 March and may run past 31: 2025 gives 44 + 7 = 51, which addDays
    // turns into 20 April.
    return QDate(y, 3, 1).addDays(og + oe - 1);
}

QString NameOn(const TFeiertage& f, TDateTime day) {
    const PFeier p = f.GetFeier(day);
    return p ? p->Name : QString();
}

} // namespace

TEST(Feiertage, EasterOfEveryYearMatchesGausssComputation) {
    for (int y = FeierErstesJahr; y <= FeierLetztesJahr; ++y)
        EXPECT_EQ(Ostersonntag(y), GaussEaster(y)) << y;
    EXPECT_FALSE(Ostersonntag(1899).isValid());
    EXPECT_FALSE(Ostersonntag(2079).isValid());
    // A full moon on a Monday and one on a Sunday.
    EXPECT_EQ(Ostersonntag(2024), QDate(2024, 3, 31));
    EXPECT_EQ(Ostersonntag(2025), QDate(2025, 4, 20));
}

TEST(Feiertage, RulesGiveTheirDates) {
    struct Case {
        const char* formel;
        int jahr;
        TDateTime tag;
    };
    // Four digits are day and month; O and A count days from Easter and from the first Sunday of
    // Advent, so "O-02" is 29 March for Easter on 31 March 2024. Years outside the span,
    // impossible dates and malformed rules give 0.
    for (const Case& c : {
             Case{"0101", 2024, Day(2024, 1, 1)},
             Case{"3110", 2024, Day(2024, 10, 31)},
             Case{"O-02", 2024, Day(2024, 3, 29)},
             Case{"o+39", 2025, Day(2025, 5, 29)},
             Case{"O+50", 2025, Day(2025, 6, 9)},
             Case{"A-11", 2024, Day(2024, 11, 20)}, // first Sunday of Advent: 1 December
             Case{"A-11", 2023, Day(2023, 11, 22)}, // 24 December is a Sunday: Advent from 3 December
             Case{"0101", 1899, 0},
             Case{"0101", 2079, 0},
             Case{"3102", 2024, 0},
             Case{"O+x1", 2024, 0},
             Case{"ab12", 2024, 0},
             Case{"", 2024, 0},
         }) {
        SCOPED_TRACE(std::string(c.formel) + " " + std::to_string(c.jahr));
        EXPECT_EQ(FeierDatum(QString::fromLatin1(c.formel), c.jahr), c.tag);
    }
}

TEST(Feiertage, TableOfTheSpan) {
    const TFeiertage f(2008, 2008);
    EXPECT_EQ(f.BTag, Day(2008, 1, 1));
    EXPECT_EQ(f.ETag, Day(2008, 12, 31));
    // One entry for each day, holiday or not; 2008 is a leap year.
    EXPECT_EQ(f.Feiertage.size(), 366u);
    // Christi Himmelfahrt on 1 May: the later holiday stays.
    EXPECT_EQ(f.Feiertage[std::size_t(Day(2008, 5, 1) - f.BTag)], 9);
    EXPECT_EQ(NameOn(f, Day(2008, 5, 1) + 0.75), "Christi Himmelfahrt"); // the time of day does not count
    EXPECT_EQ(NameOn(f, Day(2008, 12, 31)), "");
    EXPECT_EQ(NameOn(f, Day(2008, 12, 26)), "2. Weihnachtsfeiertag");
    EXPECT_EQ(f.GetFeier(Day(2009, 1, 1)), nullptr); // after the span
    EXPECT_EQ(f.GetFeier(Day(2007, 12, 25)), nullptr);
    EXPECT_EQ(f.GetFeier(Day(2008, 1, 2)), nullptr);

    // A span that is too wide is cut to the supported years, 1900 to 2078.
    const TFeiertage w(1899, 2100);
    EXPECT_EQ(w.BTag, Day(1900, 1, 1));
    EXPECT_EQ(w.ETag, Day(2078, 12, 31));
    EXPECT_EQ(NameOn(w, Day(2078, 12, 31)), "");
    EXPECT_EQ(w.GetFeier(Day(2079, 1, 1)), nullptr);
    EXPECT_EQ(NameOn(w, Day(1900, 1, 1)), "Neujahr");

    // A span that ends before it begins yields an empty table, and lookups in it must still work.
    const TFeiertage leer(2030, 2020);
    EXPECT_TRUE(leer.Feiertage.empty());
    EXPECT_EQ(leer.GetFeier(Day(2025, 1, 1)), nullptr);
}

TEST(Feiertage, StatesOfTheHolidays) {
    const TFeiertage f(2024, 2024);
    // The pointer is not checked, so this may be called only for days that are holidays.
    const auto states = [&](TDateTime day) {
        std::vector<TLKZ> l;
        for (TLKZ k = LKZErstes; k <= LKZLetztes; ++k)
            if (f.GetFeier(day)->Laender.Contains(k))
                l.push_back(k);
        return l;
    };
    EXPECT_EQ(f.GetFeier(Day(2024, 1, 1))->Laender.Bits(), AlleLaender);
    // Bits 1 to 16 are set, one per state: 2^17 - 2. Bit 0 stays clear because the states count
    // from 1.
    EXPECT_EQ(AlleLaender, 131070u);
    // Dreikönigstag: Baden-Württemberg, Bayern, Sachsen-Anhalt; not Sachsen.
    EXPECT_EQ(states(Day(2024, 1, 6)), (std::vector<TLKZ>{8, 9, 15}));
    EXPECT_EQ(states(Day(2024, 8, 15)), (std::vector<TLKZ>{9, 10})); // in part of Bayern counts
    EXPECT_EQ(states(Day(2024, 11, 20)), std::vector<TLKZ>{14});
    EXPECT_EQ(states(Day(2024, 10, 31)), (std::vector<TLKZ>{1, 2, 3, 4, 12, 13, 14, 15, 16}));
    EXPECT_EQ(f.GetFeier(Day(2024, 5, 30))->Formel, "O+60");
}
