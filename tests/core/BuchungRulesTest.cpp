// tests/core/BuchungRulesTest.cpp
#include "BuchungFixture.h"
#include "fields/unFields.h"

#include <gtest/gtest.h>

#include <limits>

using namespace buchung_test;

namespace {

// A tariff record of its own bytes, for the routines that read a tariff without the store.
TTarif OwnTarif(TTarifArt art, const std::function<void(TRecBytes&)>& set = {}) {
    TRecBytes r(TTarif::Size);
    // The kind goes in before the callback runs, so a callback that writes offset 24 would replace
    // it.
    r.U8(24, art);
    if (set)
        set(r);
    return TTarif(r.Bytes());
}

// Newspaper 900's record of its own bytes: 7/6 columns, type area 487 mm, factor 1.25.
TTraeger OwnTraeger(quint8 asp = 7, quint8 tsp = 6) {
    TRecBytes r(TTraeger::Size);
    // The height is a double and the factor a float; 487 and 1.25 are exact in both, so no
    // rounding error enters the expected limits.
    r.U16(0, 900).U8(18, asp).U8(19, tsp).F64(44, 487).F32(52, 1.25f);
    return TTraeger(r.Bytes());
}

using TPair = std::pair<quint16, quint16>;

} // namespace

// ---- deadlines -------------------------------------------------------------------------------

TEST(BuchungRules, WorkdaysBefore) {
    // Skip decides what N counts. When true, only working days count; when false, calendar days
    // count and a result on a weekend moves back to Friday.
    struct Case {
        qint32 D;
        int N;
        bool Skip;
        qint32 Expected;
    };
    // The last three rows have no days to walk: 0 keeps a Monday but still moves a Sunday back to
    // Friday, and a negative count returns the Monday unchanged.
    for (const Case& c : {
             Case{Day(2025, 3, 18), 2, true, Day(2025, 3, 14)},  // Tuesday: Monday, then Friday
             Case{Day(2025, 3, 17), 1, false, Day(2025, 3, 14)}, // Monday: Sunday, moved to Friday
             Case{Day(2025, 3, 17), 2, true, Day(2025, 3, 13)},  // Monday: Friday, Thursday
             Case{Day(2025, 3, 19), 3, false, Day(2025, 3, 14)}, // Wednesday: Sunday → Friday
             Case{Day(2025, 3, 21), 5, true, Day(2025, 3, 14)},  // a working week
             Case{Day(2025, 3, 17), 0, true, Day(2025, 3, 17)},
             Case{Day(2025, 3, 16), 0, false, Day(2025, 3, 14)}, // a Sunday itself
             Case{Day(2025, 3, 17), -3, false, Day(2025, 3, 17)},
         }) {
        SCOPED_TRACE(testing::Message() << DecodeDate(c.D).toString().toStdString() << " " << c.N);
        EXPECT_EQ(WorkdaysBefore(c.D, c.N, c.Skip), c.Expected);
    }
}

// Sets up five rules that differ in period, kind, weekdays and colours, and checks which one a
// booking finds for a day. The numbers in the remarks are the indexes that the cases expect.
TEST(BuchungRules, DeadlineRuleByPeriodKindDayAndColour) {
    TRefDataBuilder rb = Testblatt();
    // 2024 is a leap year, so 366 days before From is 1 January 2024, and the older period ends
    // the day before the new one starts.
    const qint32 from24 = From - 366, to24 = From - 1;
    // Weekday bits start at 1 for Monday: 62 is Monday to Friday, 126 adds Saturday and 254 adds
    // Sunday. The colour mask here holds a single bit, which is why the same ad in fa4c finds no
    // rule.
    TerminRegel(rb, 900, taAN, 1 << faSw, 126, false, 2, 1, 0.5);           // 0: ads in black and white
    TerminRegel(rb, 900, taTS, 0x1F, 62, true, 3, 2, 0.25);                 // 1: text page, Mo-Fr
    TerminRegel(rb, 900, taBE, 0, 254, true, 5, 4, 0.6);                    // 2: inserts, any colour
    TerminRegel(rb, 900, taAN, 0x1F, 254, false, 9, 9, 0.1, from24, to24);  // 3: last year's
    TerminRegel(rb, 900, taTE, 0x1F, 254, false, 4, 4, 0.75, From + 1, To); // 4: starts a day later
    TRefDataScope scope(rb);

    struct Case {
        const char* Name;
        TTarifArt Art;
        TFarbe Farbe;
        bool Textseite;
        qint32 D;
        int Expected; // index of the rule, -1 for none
    };
    // The Saturday separates the weekday masks: it is in the 254 of the insert rule but not in the
    // 62 of the text page rule.
    const qint32 monday = Day(2025, 3, 17), saturday = Day(2025, 3, 22);
    // Rule 4 also covers both days of the text page rows and is of the booking's own kind taTE,
    // yet those rows expect rule 1 or none: inside the period, Textseite makes the taTS rule
    // count. Rule 4 is expected only for the day after all periods, where the latest start
    // decides.
    for (const Case& c : {
             Case{"ad in black and white", taAN, faSw, false, monday, 0},
             Case{"ad in colour: no rule of that colour", taAN, fa4c, false, monday, -1},
             Case{"text page ad: the text page's rule", taTE, fa4c, true, monday, 1},
             Case{"text page ad on a Saturday", taTE, fa4c, true, saturday, -1},
             Case{"ad-page kind without own rule: the ad rule", taAB, faSw, false, monday, 0},
             Case{"insert: any colour", taBE, faNo, false, saturday, 2},
             Case{"last year", taAN, fa4c, false, Day(2024, 6, 3), 3},
             Case{"after every period: the latest start", taTE, fa4c, true, Day(2026, 6, 1), 4},
         }) {
        SCOPED_TRACE(c.Name);
        TBuchung b;
        b.Traeger = 900;
        b.Art = c.Art;
        b.Farbe = c.Farbe;
        b.Textseite = c.Textseite;
        const TTerminRegel r = GetTerminRegel(b, c.D);
        // The addresses of the bytes are compared, not their content, so the lookup has to return
        // the very record in the store. The indexes also rely on the store keeping the order in
        // which the rules were added.
        const TRecs<TTerminRegel> all(ZStore().Get(zkTerminRegel, 900));
        if (c.Expected < 0)
            EXPECT_TRUE(r.IsNull());
        else
            EXPECT_EQ(r.Bytes().Data(), all[c.Expected].Bytes().Data());
    }
}

// Follows the deadlines from the rules into a date: first without a rule, then for one newspaper,
// then for a group whose parts have different rules.
TEST(BuchungRules, DeadlinesWithAndWithoutRules) {
    TRefDataBuilder rb = Testblatt();
    rb.Traeger(901, QStringLiteral("Zweitblatt"));
    rb.Traeger(902, QStringLiteral("Ohne Regeln"));
    // Counted back from Monday 17 March in working days, 3 gives Friday, Thursday, Wednesday the
    // 12th, and 2 gives Thursday the 13th.
    TerminRegel(rb, 900, taAN, 0x1F, 254, true, 3, 2, 0.5);  // Wednesday noon, Thursday
    // Counted in calendar days, 3 gives Friday 14 March directly, while 1 gives Sunday the 16th,
    // which moves back to Friday. The time 0.4 of a day is 9.6 hours, or 9:36.
    TerminRegel(rb, 901, taAN, 0x1F, 254, false, 3, 1, 0.4); // Friday 9:36, Sunday → Friday
    TRefDataScope scope(rb);
    const qint32 monday = Day(2025, 3, 17);

    // A booking without rules: both deadlines a week before; the time stays as it was.
    TBuchung none;
    none.Traeger = 902;
    // The second argument lets the date move to an allowed weekday, the third keeps it on a day
    // that is not allowed. With both false, a day that is not allowed gives null.
    TTermin* t = none.AddTermin(monday, false, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Abschluss, monday - 7);
    EXPECT_EQ(t->Anlieferung, monday - 7);
    EXPECT_EQ(t->Uhrzeit, 0);

    TBuchung single;
    single.Traeger = 900;
    single.Art = taAN;
    single.Farbe = faSw;
    t = single.AddTermin(monday, false, false);
    EXPECT_EQ(t->Abschluss, Day(2025, 3, 12));
    EXPECT_EQ(t->Uhrzeit, 0.5);
    EXPECT_EQ(t->Anlieferung, Day(2025, 3, 13));
    // The column joins both fields into one number: the day as the whole part, the time of day as
    // the fraction.
    EXPECT_EQ(t->GetInternalValue(ftAbschluss).toDouble(), Day(2025, 3, 12) + 0.5);
    // Calendar days from closing to appearance, 17 - 12 = 5, although the rule itself counted only
    // 3 working days.
    EXPECT_EQ(t->GetInternalValue(ftAbschlussTage).toInt(), 5);

    // A group booking: each part's rule, the earliest deadline wins.
    TBuchung group;
    group.NLGruppe = 1;
    // The order matters. 900 has the earlier deadline and comes second, so a later part must be
    // able to replace an earlier one. 902 has no rule, and its fallback of a week before, 10
    // March, must not win over the 12th that comes from a real rule.
    for (const qint32 code : {901, 900, 902}) {
        TTeilBuchung& p = group.AddTeil();
        p.Traeger = code;
        p.Art = taAN;
        p.Farbe = faSw;
    }
    t = group.AddTermin(monday, false, false);
    EXPECT_EQ(t->Abschluss, Day(2025, 3, 12));
    // The time belongs to the day that won. The 0.4 of newspaper 901 is smaller but goes with
    // Friday the 14th, so days are compared before times.
    EXPECT_EQ(t->Uhrzeit, 0.5);
    EXPECT_EQ(t->Anlieferung, Day(2025, 3, 13));
}

// The two rules differ only in the time of day, so the day alone cannot decide between the parts.
TEST(BuchungRules, SameClosingDayTheEarlierTimeWins) {
    TRefDataBuilder rb = Testblatt();
    rb.Traeger(901, QStringLiteral("Zweitblatt"));
    TerminRegel(rb, 900, taAN, 0x1F, 254, true, 3, 2, 0.5);
    TerminRegel(rb, 901, taAN, 0x1F, 254, true, 3, 2, 0.4);
    TRefDataScope scope(rb);
    TBuchung group;
    group.NLGruppe = 1;
    // The part with the earlier time comes second, so keeping the first part's time on an equal
    // day would fail here.
    for (const qint32 code : {900, 901}) {
        TTeilBuchung& p = group.AddTeil();
        p.Traeger = code;
        p.Art = taAN;
        p.Farbe = faSw;
    }
    const TTermin* t = group.AddTermin(Day(2025, 3, 17), false, false);
    EXPECT_EQ(t->Abschluss, Day(2025, 3, 12));
    EXPECT_EQ(t->Uhrzeit, 0.4);
}

// Shows the three ways to add a date on a weekday outside the booking's set, then that a day
// already present is reused.
TEST(BuchungRules, VariableDateMovesToAnAllowedWeekday) {
    TRefDataScope scope(Testblatt());
    TBuchung b;
    b.Traeger = 900;
    b.Tage = TTage{tgMi, tgSa};
    // Monday is not allowed: refused, unless variable (moved to Wednesday) or forced (kept).
    EXPECT_EQ(b.AddTermin(Day(2025, 3, 17), false, false), nullptr);
    EXPECT_TRUE(b.Termine.empty());
    TTermin* v = b.AddTermin(Day(2025, 3, 17), true, false);
    ASSERT_NE(v, nullptr);
    // Saturday 15 March is just as near to the Monday as Wednesday the 19th, so this also fixes
    // the direction: the date moves forward.
    EXPECT_EQ(v->Erscheinung, Day(2025, 3, 19));
    // The pointer v is used again after this second insert, so dates have to keep their address
    // when the list grows.
    TTermin* f = b.AddTermin(Day(2025, 3, 17), false, true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Erscheinung, Day(2025, 3, 17));
    EXPECT_EQ(b.Termine.size(), 2u);
    // An existing day is found again, not doubled.
    EXPECT_EQ(b.AddTermin(Day(2025, 3, 19), false, false), v);
    EXPECT_EQ(b.GetTermin(Day(2025, 3, 17)), f);

    // A day set that holds no weekday (only the "none" bit) leaves the day as it is.
    b.Tage = TTage{tgNo};
    // Writing the field directly puts v back on the Monday, the same day as f, without the check
    // for an existing day that AddTermin makes.
    v->Erscheinung = Day(2025, 3, 17);
    // No weekday can match this set, so a search that stopped only on a match would not return
    // from here.
    v->Calculate(true);
    EXPECT_EQ(v->Erscheinung, Day(2025, 3, 17));
    const TETermine e = b.GetETermine(From, To);
    // 0 stands for "no day": the whole year was asked for and no date qualified.
    EXPECT_EQ(FirstETermin(e), 0);
}

// ---- appearance days -------------------------------------------------------------------------

TEST(BuchungRules, AppearanceDays) {
    TETermine e;
    InitETermine(e, 100, 109);
    // Both ends belong to the range: 109 - 100 + 1 = 10 flags.
    EXPECT_EQ(e.Flags.Bits(), 10);
    EXPECT_EQ(FirstETermin(e), 0);
    // The days are set out of order so that the first day is shown to be the smallest, 103, and
    // not the one set first.
    SetETermin(e, 105);
    SetETermin(e, 103);
    SetETermin(e, 99);  // outside: ignored
    SetETermin(e, 110); // outside: ignored
    EXPECT_TRUE(IsETermin(e, 103));
    EXPECT_FALSE(IsETermin(e, 104));
    EXPECT_FALSE(IsETermin(e, 110));
    EXPECT_EQ(FirstETermin(e), 103);

    // An end before the start: no day. A damaged end far away: cut to the longest range.
    InitETermine(e, 100, 50);
    EXPECT_EQ(e.Flags.Bits(), 0);
    EXPECT_FALSE(IsETermin(e, 100));
    // From 0 to the largest qint32 is one day more than a qint32 can count, so the length must be
    // limited without overflowing on the way.
    InitETermine(e, 0, std::numeric_limits<qint32>::max());
    EXPECT_EQ(e.Flags.Bits(), MaxETermineDays);
    // The end is cut together with the flags, so a loop from Von to Bis stays within the bits.
    EXPECT_EQ(e.Bis, MaxETermineDays - 1);

    // A booking's days within its period.
    TBuchung b;
    b.Tage = TTage{tgMo, tgFr};
    // The period starts on a Saturday and ends on a Friday. The first hit is therefore the Monday
    // after the start, and the last day, 28 March, is itself in the result.
    const TETermine w = b.GetETermine(Day(2025, 3, 15), Day(2025, 3, 28));
    EXPECT_EQ(FirstETermin(w), Day(2025, 3, 17));
    std::vector<qint32> days;
    for (qint32 d = w.Von; d <= w.Bis; ++d)
        if (IsETermin(w, d))
            days.push_back(d);
    EXPECT_EQ(days, (std::vector<qint32>{Day(2025, 3, 17), Day(2025, 3, 21), Day(2025, 3, 24), Day(2025, 3, 28)}));
}

// ---- size limits -----------------------------------------------------------------------------

TEST(BuchungRules, AdLimitsFromNewspaperAndTariff) {
    struct Case {
        const char* Name;
        TTarifArt Art;
        bool Text;
        std::function<void(TRecBytes&)> Set;
        quint8 ASp;
        int SpMin, SpMax;
        // Each pair is minimum and maximum height in mm. {0, 0} marks a column count outside the
        // allowed range.
        std::vector<std::pair<int, TPair>> Pairs; // columns and their heights
    };
    // Half page, rounded to the nearest mm: 3409 / 2 = 1704.5 column-mm gives 243.5 → 244 over 7
    // columns and 426.1 → 426 over 4. One column would need 1705, while the maximum stays at the
    // type area's 487, so the pair is inverted and no height lies within it.
    const std::vector<Case> cases = {
        {"ad page, no own limits", taAN, false, {}, 7, 1, 15, {{1, {1, 487}}, {15, {1, 487}}, {16, {0, 0}}}},
        {"text page corner ad", taTE, true, {}, 7, 1, 6, {{6, {1, 487}}, {7, {0, 0}}}},
        {"tariff columns above 19",
         taAN,
         false,
         [](TRecBytes& t) { t.U8(36, 25); },
         15,
         1,
         19,
         {{19, {1, 487}}, {20, {0, 0}}}},
        {"tariff columns narrow the range",
         taAN,
         false,
         [](TRecBytes& t) { t.U8(35, 2).U8(36, 4); },
         7,
         2,
         4,
         {{1, {0, 0}}, {2, {1, 487}}}},
        {"full width", taAB, false, {}, 7, 7, 7, {{7, {1, 487}}}},
        {"whole page", ta1S, false, {}, 7, 7, 7, {{7, {487, 487}}}},
        // C = 487 × 7 = 3409 column-mm; half of it over n columns.
        {"half page", taS2, false, {}, 7, 1, 7, {{7, {244, 244}}, {4, {426, 426}}, {1, {1705, 487}}}},
        {"half text page", taS2, true, {}, 7, 1, 6, {{6, {244, 244}}}},
        {"heights of the tariff",
         taTE,
         true,
         [](TRecBytes& t) { t.U16(39, 50).U16(41, 300); },
         7,
         1,
         6,
         {{3, {50, 300}}}},
        {"maximum below the minimum is ignored",
         taTE,
         true,
         [](TRecBytes& t) { t.U16(39, 50).U16(41, 30); },
         7,
         1,
         6,
         {{3, {50, 487}}}},
        // (1000 − 0.5) / 1.25 / 3 = 266.53 → 267; 1500 / 1.25 / 3 = 400.
        {"volumes in factored mm",
         taTE,
         true,
         [](TRecBytes& t) { t.U16(31, 1000).U16(33, 1500); },
         7,
         1,
         6,
         {{3, {267, 400}}}},
        {"threshold height", taTE, true, [](TRecBytes& t) { t.U16(39, 420).U16(43, 400); }, 7, 1, 6, {{3, {487, 487}}}},
        {"full height", taTH, true, {}, 7, 1, 6, {{2, {487, 487}}}},
    };
    // In the threshold row the tariff's minimum of 420 is above its threshold of 400, so only the
    // full type area height remains and both values become 487.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TAnzeigenLimits l = CalcAnzeigenLimits(OwnTraeger(c.ASp), OwnTarif(c.Art, c.Set), c.Text);
        EXPECT_EQ(l.SpMin, c.SpMin);
        EXPECT_EQ(l.SpMax, c.SpMax);
        for (const auto& [n, pair] : c.Pairs)
            EXPECT_EQ(l.Pair(n), pair) << n << " columns";
    }
}

// Fits a wanted size into the limits: the column count is brought into the range first, then moves
// on until a pair can take the height, which is raised or cut to that pair.
TEST(BuchungRules, FitIntoTheLimits) {
    TAnzeigenLimits l;
    l.SpMin = 5;
    l.SpMax = 7;
    // The array counts from 0, so index n - 1 holds the pair of n columns: this one is for 5.
    l.Hoehen[4] = {100, 300};
    l.Hoehen[5] = {300, 100}; // inverted: usable only above its maximum
    l.Hoehen[6] = {50, 487};
    struct Case {
        qint32 Spalten, Hoehe;
        TFit Expected;
    };
    // The result is height first, then columns, the reverse of the input. For 6 columns with the
    // inverted pair {300, 100}, 150 is above the maximum and is cut to 100, while 50 is not, so
    // the walk goes on to 7 columns, where {50, 487} takes it. Zero or negative columns give an
    // empty result.
    for (const Case& c : {
             Case{5, 200, {200, 5}},
             Case{5, 50, {100, 5}},
             Case{5, 400, {300, 5}},
             Case{3, 50, {100, 5}},  // below SpMin: walks to 5 and takes that pair
             Case{6, 50, {50, 7}},   // inverted pair, not above its maximum: next columns
             Case{6, 150, {100, 6}}, // above its maximum
             Case{9, 200, {200, 7}}, // beyond SpMax: walks down
             Case{25, 200, {200, 7}},
             Case{0, 200, {0, 0}},
             Case{-4, 200, {0, 0}},
         }) {
        SCOPED_TRACE(testing::Message() << c.Spalten << " x " << c.Hoehe);
        EXPECT_EQ(FitAnzeige(l, c.Spalten, c.Hoehe), c.Expected);
    }
    // No column fits: nothing.
    TAnzeigenLimits none;
    // Columns 1 to 3 are in range here but their pairs are still {0, 0}. The height 100 is above
    // that maximum of 0, so an empty pair has to be passed over and not treated like an inverted
    // one.
    none.SpMax = 3;
    EXPECT_EQ(FitAnzeige(none, 1, 100), TFit());
    EXPECT_EQ(FitAnzeige(TAnzeigenLimits(), 30, 100), TFit());

    // The raw layout: words at 0 and 2, the pair of n columns at 4 n.
    const QByteArray b = l.ToBytes();
    // Two words for the column range and 19 pairs of two words: 4 + 19 × 4 = 80 bytes. This is
    // also why no column range goes beyond 19.
    ASSERT_EQ(b.size(), 80);
    EXPECT_EQ(quint8(b[0]), 5);
    EXPECT_EQ(quint8(b[2]), 7);
    EXPECT_EQ(quint8(b[20]), 100);
    // The low byte comes first in each word, so 300 shows its remainder 44 at offset 22 and its 1
    // at offset 23.
    EXPECT_EQ(quint8(b[22]), 44); // 300 = 256 + 44
    EXPECT_EQ(TAnzeigenLimits::FromBytes(b), l);
    // The cut at 22 bytes falls between the two words of the 5-column pair: the minimum 100 is
    // still there, and the maximum beyond the end reads as 0.
    EXPECT_EQ(TAnzeigenLimits::FromBytes(b.left(22)).Pair(5), TPair(100, 0));
}

// ---- tariff kinds ----------------------------------------------------------------------------

TEST(BuchungRules, AllowedTariffKinds) {
    const TTarifArten p{ta1S, taS2, taS3, taS4};
    struct Case {
        TTarifArt Asked;
        TTarifArten Allowed;
    };
    // The relation is not symmetric: taFR accepts taTO and taPT accepts taPA, but not the other
    // way round. taAH is accepted for others, yet asking for it allows nothing.
    for (const Case& c : {
             Case{taAN, TTarifArten{taAN, taAH, taAB, taTB, taTE} | p},
             Case{taTT, {taTT}},
             Case{taBE, {taBE}},
             Case{taPT, {taAN, taPT, taPA}},
             Case{taPA, {taAN, taPA}},
             Case{taTO, TTarifArten{taAN, taTO} | p},
             Case{taFR, TTarifArten{taAN, taTO, taFR} | p},
             Case{taST, TTarifArten{taAN, taST} | p},
             Case{taTS, TTarifArten{taAN, taAH, taAB, taTH, taTB, taTE} | p},
             Case{taKF, TTarifArten{taAN, taKF} | p},
             Case{taIM, TTarifArten{taAN, taIM} | p},
             Case{taAH, {}},
             Case{taNo, {}},
         }) {
        SCOPED_TRACE(TarifArtShort(c.Asked).toStdString());
        TAusstattung a;
        a.Art = c.Asked;
        EXPECT_EQ(AllowedTarifArten(a), c.Allowed);
    }
}

// Checks whether a tariff's kind suits the asked kind, given the kinds on offer in Arten. A
// substitute such as taTB for taAN is an error only while a better kind is on offer; alone it
// passes. Other substitutes, such as taAN for taIM, are reported even when nothing better exists.
TEST(BuchungRules, KindErrorsOfATariff) {
    struct Case {
        TTarifArt Asked, Tarif;
        TTarifArten Arten;
        int Spalten, Hoehe;
        TBErrors Expected;
    };
    for (const Case& c : {
             Case{taAN, taTB, {taAN, taTB}, 3, 100, {beArt}},
             Case{taAN, taTB, {taTB}, 3, 100, {}},
             Case{taAN, taAN, {taAN, taTB}, 3, 100, {}},
             Case{taPT, taAN, {taPT, taAN}, 3, 100, {beArt}},
             Case{taPT, taAN, {taAN}, 3, 100, {}},
             Case{taPA, taPA, {taPA}, 3, 100, {}},
             Case{taTO, taTO, {taTO}, 3, 100, {}},
             Case{taTO, taAN, {taTO, taAN}, 3, 100, {beArt}},
             Case{taIM, taAN, {taAN}, 3, 100, {beArtAn}},
             Case{taFR, taTO, {taFR, taTO}, 3, 100, {beArt}},
             Case{taFR, taTO, {taTO}, 3, 100, {beFrTo}},
             Case{taFR, taAN, {taAN}, 3, 100, {beArtAn}},
             Case{taTS, taAN, {taAN}, 3, 100, {beArtAn}},
             Case{taTS, taAB, {taAB}, 3, 100, {beArtAn}},
             Case{taTS, taS2, {taS2, taTE}, 3, 100, {beArtFix}},
             Case{taTS, taTH, {taTH, taTE}, 3, 100, {beArt}}, // the part's own kind (TE) is offered
             Case{taTS, taTH, {taTH}, 3, 100, {}},
             Case{taTS, taTE, {taTE}, 3, 100, {}},
             Case{taTS, taTH, {taTH, taTB}, 6, 487, {}}, // a whole page: no other kind is better
             Case{taBE, taBE, {taBE}, 3, 100, {}},
         }) {
        SCOPED_TRACE(testing::Message() << TarifArtShort(c.Asked).toStdString() << " with "
                                        << TarifArtShort(c.Tarif).toStdString());
        TAusstattung a;
        a.Art = c.Asked;
        TAusTeil& t = a.AddTeil();
        // With 6 text columns and a type area height of 487, the case of 6 × 487 fills the text
        // page, while 3 × 100 is an ordinary part of it.
        t.ASp = 7;
        t.TSp = 6;
        t.SatzHoehe = 487;
        t.Spalten = quint16(c.Spalten);
        t.Hoehe = quint16(c.Hoehe);
        // The asked kind was written to the set-up and not to the part, yet only the part is
        // passed: the check depends on the set-up the part belongs to.
        EXPECT_EQ(TarifArtErrors(t, OwnTarif(c.Tarif), c.Arten), c.Expected);
    }
}

// ---- discount groups -------------------------------------------------------------------------

TEST(BuchungRules, DiscountGroupCompleteness) {
    // Section 1: 901 necessary, 902 not; section 2: 903 and 904 necessary.
    struct Case {
        // The number of sections that must be complete; 0 asks for all of them. With 1, section 1
        // alone is enough; with 2, the same choice of 901 and 902 fails.
        quint16 Notwendig;
        std::vector<quint16> Chosen;
        bool Complete;
        // What remains of the choice after the check. Editions of a section that lacks a necessary
        // one are dropped: choosing only 902 leaves nothing, because 901 is missing.
        std::vector<quint16> Left;
    };
    for (const Case& c : {
             Case{0, {901, 903, 904}, true, {901, 903, 904}},
             Case{0, {901}, false, {901}},
             Case{0, {901, 903}, false, {901}}, // section 2 incomplete: 903 dropped
             Case{0, {902}, false, {}},
             Case{2, {901, 903, 904}, true, {901, 903, 904}},
             Case{2, {901, 903}, false, {901}},
             Case{2, {901, 902}, false, {901, 902}},
             Case{1, {901, 902}, true, {901, 902}},
         }) {
        SCOPED_TRACE(testing::Message() << c.Notwendig << " of " << c.Chosen.size());
        TRefDataBuilder rb;
        rb.NLGruppe(5, QStringLiteral("Gruppe"), From, To).U16(33, c.Notwendig);
        // The sections are a bit mask, bit n for section n, and the last argument marks the
        // edition as necessary in them.
        rb.NLAusgabe(5, 901, 1 << 1, true);
        rb.NLAusgabe(5, 902, 1 << 1, false);
        rb.NLAusgabe(5, 903, 1 << 2, true);
        rb.NLAusgabe(5, 904, 1 << 2, true);
        TRefDataScope scope(rb);
        const TNLGruppe g(ZStore().GetSingle(zkNLGruppe, 5));
        std::vector<TNLAusgabe> chosen;
        // The choice is collected in the order of the store, not of the case, and Left is compared
        // in that order.
        for (const TNLAusgabe m : TRecs<TNLAusgabe>(ZStore().Get(zkNLAusgabe, 5)))
            if (std::find(c.Chosen.begin(), c.Chosen.end(), m.Traeger()) != c.Chosen.end())
                chosen.push_back(m);
        // The call removes entries from chosen itself, also when it returns false, so the
        // remaining editions can be read only afterwards.
        EXPECT_EQ(NLGruppeKomplett(g, chosen), c.Complete);
        std::vector<quint16> left;
        for (const TNLAusgabe& a : chosen)
            left.push_back(a.Traeger());
        EXPECT_EQ(left, c.Left);
    }
    std::vector<TNLAusgabe> none;
    // A null group is never complete, even though nothing in it could be missing. The empty list
    // needs a name because the function changes its argument.
    EXPECT_FALSE(NLGruppeKomplett(TNLGruppe(), none));
}

// ---- values of a date ------------------------------------------------------------------------

TEST(BuchungRules, ValuesOfADate) {
    // Walks through what a date answers itself and what it passes to its booking, for reading, for
    // setting and removing fixed values, and for display.
    TRefDataScope scope(Testblatt());
    TBuchung b;
    b.Traeger = 900;
    b.GVon = From;
    b.GBis = To;
    b.Tage = TTage{tgMo, tgDi, tgMi, tgDo, tgFr};
    b.Preis = 1;
    b.Art = taAN;
    b.Spalten = b.KostenSpalten = 1;
    b.Hoehe = 100;
    b.AddTermin(Day(2025, 3, 10), false, false);
    // Second date of the booking, so its index is 1 and its ID the booking's plus 1. Both days are
    // Mondays within Tage; a refused day would give null here.
    TTermin& t = *b.AddTermin(Day(2025, 3, 17), false, false);
    // These replace the deadlines that AddTermin worked out, so the reads below have known values
    // to find.
    t.Abschluss = Day(2025, 3, 12);
    t.Uhrzeit = 0.5;
    t.Anlieferung = Day(2025, 3, 13);

    EXPECT_EQ(t.GetID(), b.ID + 1);
    EXPECT_EQ(t.GetInternalValue(ftErscheinung).toInt(), Day(2025, 3, 17));
    EXPECT_EQ(t.GetInternalValue(ftAnlieferung).toInt(), Day(2025, 3, 13));
    EXPECT_EQ(t.GetInternalValue(ftUhrzeit).toDouble(), 0.5);
    EXPECT_EQ(t.GetInternalValue(ftTage).toString(), "Tage: Mo-Fr");
    // 1 column × 100 mm × price 1 = 100. The second date does not double it.
    EXPECT_EQ(t.GetInternalValue(fbBrutto).toDouble(), 100.0); // the booking's

    // Column 100 to an allowed day moves the date; to a Saturday it stays and the day is fixed.
    t.SetValue(ftErscheinung, double(Day(2025, 3, 18)));
    EXPECT_EQ(t.Erscheinung, Day(2025, 3, 18));
    EXPECT_FALSE(t.IsFixed(ftErscheinung));
    t.SetValue(ftErscheinung, double(Day(2025, 3, 22)));
    // The field keeps the last allowed day while the column reports the fixed Saturday, so the two
    // differ until the fixed value is removed.
    EXPECT_EQ(t.Erscheinung, Day(2025, 3, 18));
    EXPECT_TRUE(t.IsFixed(ftErscheinung));
    EXPECT_EQ(t.GetInternalValue(ftErscheinung).toDouble(), Day(2025, 3, 22));
    t.SetValue(ftErscheinung, QVariant());
    EXPECT_FALSE(t.IsFixed(ftErscheinung));
    t.SetValue(ftErscheinung, QStringLiteral("kein Tag")); // no number: nothing changes
    EXPECT_FALSE(t.IsFixed(ftErscheinung));
    // Deadlines are fixed as numbers and removed by an empty value.
    t.SetValue(ftAnlieferung, double(Day(2025, 3, 11)));
    EXPECT_EQ(t.GetInternalValue(ftAnlieferung).toInt(), Day(2025, 3, 11));
    t.SetValue(ftAnlieferung, QString());
    EXPECT_FALSE(t.IsFixed(ftAnlieferung));
    // Other columns are the booking's.
    t.SetValue(fbHinweis, QStringLiteral("Notiz"));
    // The value is held by the booking, so setting it through one date changes what its other
    // dates show as well.
    EXPECT_TRUE(b.IsFixed(fbHinweis));
    EXPECT_TRUE(t.IsFixed(fbHinweis));

    // Display: a deadline with a time of day, a date column, a data column keyed by the date's ID.
    TField deadline(fkDate);
    deadline.ID = ftAbschluss;
    deadline.Format = QStringLiteral("dd.mm.yyyy");
    // The appearance is now 18 March, so the closing day becomes the 11th and replaces the 12th
    // set by hand above.
    t.Calculate(false); // no rules: a week before
    t.Uhrzeit = 0.5;
    // A closing deadline has its own form with a two-digit year, weekday and time, whatever the
    // field's Format says; the appearance day below follows the Format.
    EXPECT_EQ(t.GetValue(deadline, vfCooked2).toString(), "11.03.25 - Di - 12:00");
    TField day(fkDate);
    day.ID = ftErscheinung;
    day.Format = QStringLiteral("dd.mm.yyyy");
    EXPECT_EQ(t.GetValue(day, vfCooked2).toString(), "18.03.2025");
    TDataField data;
    data.ID = FirstUserFieldID;
    // User columns are keyed by the row's ID as text. The first date has the booking's own ID, so
    // a value stored for the booking shows up in that date too.
    data.SetValue(QString::number(b.ID + 1), 7.5);
    data.SetValue(QString::number(b.ID), 1.5);
    EXPECT_EQ(t.GetValue(data, vfRaw).toDouble(), 7.5);
    // The first date shares its booking's row code.
    EXPECT_EQ(b.Termine[0]->GetValue(data, vfRaw).toDouble(), 1.5);
}
