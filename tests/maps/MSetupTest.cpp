// tests/maps/MSetupTest.cpp
#include "MemStream.h"
#include "TestSupport.h"
#include "files/unBlockStream.h"
#include "map/unMSetup.h"
#include "map/unMapBlocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how a theme turns a range of values into class limits, colours and class numbers, and how
// a map setup with such a theme is stored and read. Theme makes a theme from plain fields and
// Limits reads its limits back, classes counting from 1 and class 0 standing for values below the
// first limit. The storage tests start from Changed, whose values differ from the defaults, pass
// it through Stored or a hand-written section, and read it with Load. Comparing stored bytes then
// tells whether a setup has changed at all.
std::vector<double> Limits(const TThemeMan& t) {
    std::vector<double> l;
    for (int i = 1; i <= t.Count; ++i)
        l.push_back(t.GetMin(i));
    return l;
}

// Writes Min and Max directly and not through SetMinMax, which would pull equal ends apart: a
// theme from 45 to 45 has to stay one.
TThemeMan Theme(double min, double max, int count, TThemeSpread spread = spNone) {
    TThemeMan t;
    t.Min = min;
    t.Max = max;
    t.Count = count;
    t.Spread = spread;
    return t;
}

TEST(ThemeMan, AutomaticLimitsSpreadAndKeepThreeDigitsBelowTheValue) {
    struct Case {
        double min, max;
        int count;
        TThemeSpread spread;
        std::vector<double> limits;
    };
    // Eight classes leave seven steps between the ends. Without a spread a step of 0..100 is
    // 14.29, and the limits come out a little below the steps: 28.57 gives 28, 57.14 gives 56 and
    // 100 gives 99, while 0 stays 0. So a value equal to Max still reaches the last class.
    // Negative limits move down too, -50 to -51. spUp crowds the limits towards the upper end,
    // spDown towards the lower.
    for (const Case& c :
         {Case{0, 100, 8, spNone, {0, 13, 28, 42, 56, 70, 85, 99}},
          Case{0, 100, 8, spUp, {0, 49, 66, 76, 84, 90, 95, 99}},
          Case{0, 100, 8, spDown, {0, 4.1, 9, 14, 22, 32, 49, 99}},
          Case{1, 101, 8, spNone, {0.99, 14, 29, 43, 57, 71, 86, 100}},
          Case{-50, -10, 4, spNone, {-51, -38, -24, -10.1}},
          // One class: its limit is the minimum whatever the spread.
          Case{12345, 99999, 1, spUp, {12200}}, Case{0.5, 1, 1, spDown, {0.49}}, Case{45, 45, 1, spNone, {44}}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " /" << c.count << " spread " << int(c.spread));
        const std::vector<double> l = Limits(Theme(c.min, c.max, c.count, c.spread));
        ASSERT_EQ(l.size(), c.limits.size());
        for (std::size_t i = 0; i < l.size(); ++i)
            EXPECT_NEAR(l[i], c.limits[i], 1e-9) << "class " << i + 1;
    }
}

TEST(ThemeMan, LimitTexts) {
    TFormatScope german(TFormatSettings::German());
    struct Case {
        double min;
        int index;
        bool automatic;
        QString text;
    };
    // An automatic theme shows the limit worked out from Min, so 0.5 reads 0,49; a manual one
    // shows the stored number as it is, 1,5. With one class, the indexes 0 and 2 name no class and
    // give an empty text.
    for (const Case& c :
         {Case{0.5, 1, true, "0,49"}, Case{12345, 1, true, "12.200"}, Case{0, 1, true, "0"},
          Case{0.001234, 1, true, "0,0011"}, Case{1.5, 1, false, "1,5"}, Case{7, 2, true, ""}, Case{7, 0, true, ""}}) {
        SCOPED_TRACE(c.text.toStdString());
        TThemeMan t = Theme(c.min, c.min, 1);
        t.Auto = c.automatic;
        t.Mins[0].D = c.min;
        EXPECT_EQ(t.GetMinStr(c.index), c.text);
    }
}

TEST(ThemeMan, TypedLimitsLoseTheirThousandsSeparators) {
    TFormatScope german(TFormatSettings::German());
    struct Case {
        QString typed;
        double stored;
    };
    for (const Case& c : {Case{"1.234", 1234}, Case{"1.234,5", 1234.5}, Case{"abc", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.typed.toStdString());
        TThemeMan t;
        // The old value 99 proves that text without a number stores 0 and doesn't leave the limit
        // alone. Class 3 is entry 2, as Mins counts from 0.
        t.Mins[2].D = 99;
        // In the German format the point separates thousands and is dropped, so "1.234" means
        // 1234; the comma is the decimal sign.
        t.SetMinStr(3, c.typed);
        EXPECT_DOUBLE_EQ(t.Mins[2].D, c.stored);
    }
}

TEST(ThemeMan, ColourRampsRunFromWhiteToTheirColourAndGreyAboveTheClasses) {
    struct Case {
        TThemeColor color;
        int count, index;
        TColor expected;
    };
    // The fading channels fall from 255 by 155 × index / count with the fraction dropped: class 4
    // of 8 loses 77 and gives 178, class 1 of 3 loses 51 and gives 204, the last class ends at
    // 100. Indexes below 0 or above count give the grey.
    for (const Case& c : {Case{tcRed, 8, 0, clWhite}, Case{tcRed, 8, 8, RGBColor(255, 100, 100)},
                          Case{tcGreen, 8, 4, RGBColor(178, 255, 178)}, Case{tcBlue, 3, 1, RGBColor(204, 204, 255)},
                          Case{tcYellow, 1, 1, RGBColor(255, 255, 100)}, Case{tcMagenta, 2, 1, RGBColor(255, 178, 255)},
                          Case{tcCyan, 8, 0, clWhite}, Case{tcCyan, 4, 5, ThemeGrey}, Case{tcRed, 8, 9, ThemeGrey},
                          Case{tcRed, 8, -1, ThemeGrey}}) {
        SCOPED_TRACE(testing::Message() << int(c.color) << " " << c.index << "/" << c.count);
        TThemeMan t;
        t.Color = c.color;
        t.Count = c.count;
        EXPECT_EQ(t.GetColor(c.index), c.expected);
    }
}

TEST(ThemeMan, ManualThemesTakeTheirOwnColoursUpToCount) {
    TThemeMan t;
    t.Auto = false;
    t.Count = 3;
    t.Colors = {clRed, clGreen, clBlue, clYellow, clAqua, clAqua, clAqua, clAqua, clAqua};
    EXPECT_EQ(t.GetColor(0), clRed);
    EXPECT_EQ(t.GetColor(3), clYellow);
    // Colors[4] holds a colour, but Count is 3, so the entry is not used.
    EXPECT_EQ(t.GetColor(4), ThemeGrey);
}

TEST(ThemeMan, ValuesFallIntoTheLastClassTheyReach) {
    TThemeMan t = Theme(0, 100, 8); // limits 0, 13, 28, 42, 56, 70, 85, 99
    struct Case {
        double value;
        int index;
    };
    // A limit belongs to the class it opens: 13 is in class 2, 12.9 still in class 1. Below the
    // first limit the index is 0, and the last class has no upper end.
    for (const Case& c :
         {Case{-1, 0}, Case{0, 1}, Case{12.9, 1}, Case{13, 2}, Case{98.9, 7}, Case{99, 8}, Case{1e9, 8}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(t.GetValueIndex(c.value), c.index);
    }
}

TEST(ThemeMan, EqualEndsOpenARangeOfAHundredAboveThem) {
    struct Case {
        double min, max, expMin, expMax;
    };
    // Equal ends of 7 become 8 and 8 + 100 = 108. Ends that differ are taken over unchanged.
    for (const Case& c : {Case{7, 7, 8, 108}, Case{0, 0, 1, 101}, Case{2, 4, 2, 4}}) {
        TThemeMan t;
        t.SetMinMax(c.min, c.max);
        EXPECT_EQ(t.Min, c.expMin);
        EXPECT_EQ(t.Max, c.expMax);
    }
}

TEST(ThemeMan, SetDefaultMakesTheAutomaticClassesManual) {
    TThemeMan t = Theme(0, 100, 4);
    t.Auto = false;
    EXPECT_TRUE(t.NullColors());
    t.SetDefault();
    EXPECT_FALSE(t.Auto);
    EXPECT_FALSE(t.NullColors());
    // The copy works out its colours and limits automatically from the same range, so it gives the
    // values that SetDefault must have written into the manual arrays.
    TThemeMan a = t;
    a.Auto = true;
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(t.GetColor(i), a.GetColor(i)) << i;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(t.GetMin(i), a.GetMin(i)) << i;
    EXPECT_EQ(t.Colors[5], 0u); // classes above Count stay as they were
}

TEST(MSetup, ClassZeroOfAnAutomaticThemeIsLightYellowWithGrund) {
    TMSetup s;
    EXPECT_EQ(s.ThemeMan.GetColor(0), clWhite);
    // The yellow replaces white for class 0 while msGrund is set. A manual theme keeps its own
    // colour for class 0 even with msGrund, as the last lines check.
    EXPECT_EQ(s.GetThemeColor(0), RGBColor(255, 255, 224));
    EXPECT_EQ(s.GetThemeColor(1), s.ThemeMan.GetColor(1));
    s.Styles.Exclude(msGrund);
    EXPECT_EQ(s.GetThemeColor(0), clWhite);
    s.Styles.Include(msGrund);
    s.ThemeMan.Auto = false;
    s.ThemeMan.Colors[0] = clNavy;
    EXPECT_EQ(s.GetThemeColor(0), clNavy);
}

TEST(MSetup, DefaultsOfANewPlan) {
    TMSetup s;
    // The whole set is compared as bits, so a style added to or dropped from the defaults shows up
    // here.
    EXPECT_EQ(s.Styles.Bits(), 143);
    EXPECT_EQ(s.Bold, gaLand);
    EXPECT_EQ(s.Flaechen, (TFlaechenarten{faFlussG, faFlussK, faSee}));
    EXPECT_EQ(s.FCaptions, (TFlaechenarten{faBAB, faBS}));
    EXPECT_EQ(s.ThemeMan.FieldID, 15);
    EXPECT_EQ(s.ThemeMan.Count, 8);
    EXPECT_TRUE(s.ThemeMan.Auto);
    EXPECT_EQ(ThemeHeadColor(tcCyan), RGBColor(192, 240, 240));
}

// ---- blocks

TMSetup Changed() {
    TMSetup s;
    s.Styles = TMapStyles::FromBits(0x65);
    s.Bold = gaKreis;
    s.Flaechen = {faBAB, faSee};
    s.FCaptions = {faBS};
    s.StadtColor = clMaroon;
    TThemeMan& t = s.ThemeMan;
    t.FieldID = 10004;
    t.Min = -2.5;
    t.Max = 1e6;
    t.Count = 5;
    t.Color = tcCyan;
    t.Spread = spDown;
    t.Auto = false;
    // The loop also fills classes above Count = 5, so that a round trip shows that those are
    // stored too.
    for (int i = 0; i < ThemeClassMax; ++i) {
        t.Mins[std::size_t(i)].D = i * 1.5;
        t.Mins[std::size_t(i)].S.fill(char(0x40 + i)); // nobody's bytes, kept as they are
        t.Colors[std::size_t(i)] = TColor(0x010203 * (i + 1));
    }
    return s;
}

void Load(TMSetup& s, const QByteArray& bytes, bool insert) {
    auto r = MemReader(bytes);
    // A failed assertion leaves this helper but not the test that called it, which goes on with
    // its own checks.
    ASSERT_TRUE(r->ReadBlock(0));
    ASSERT_EQ(r->ID(), bkMSetup::Section);
    s.BlockLoad(*r, insert);
    // The reader leaves the stream after the section.
    EXPECT_FALSE(r->ReadBlock(0));
}

TEST(MSetup, BlocksKeepEveryFieldAndTheUnusedBytes) {
    TMSetup s = Changed();
    const QByteArray bytes = Stored(s);
    TMSetup back;
    Load(back, bytes, false);
    // Equal bytes alone would not reveal a field that both storing and loading leave out, hence
    // the separate checks of fields below.
    EXPECT_EQ(Stored(back), bytes);
    EXPECT_EQ(back.Bold, gaKreis);
    EXPECT_EQ(back.ThemeMan.Mins, s.ThemeMan.Mins);
    EXPECT_EQ(back.ThemeMan.Colors, s.ThemeMan.Colors);
    EXPECT_EQ(back.ThemeMan.Spread, spDown);
}

TEST(MSetup, InsertingKeepsTheOpenSetup) {
    TMSetup other = Changed();
    const QByteArray bytes = Stored(other);
    TMSetup s;
    const QByteArray before = Stored(s);
    // The section is still read to its end, as Load checks, though none of it is taken over.
    Load(s, bytes, true);
    EXPECT_EQ(Stored(s), before);
}

// A section written by hand with one damaged value.
QByteArray Damaged(quint16 id, int value) {
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkMSetup::Section);
    s->WriteBegin(bkThemeMan::Section);
    // Count is written with WriteLon, so a negative value such as -3 reaches the reader as it is.
    // The other values are single bytes.
    if (id == bkThemeMan::Count)
        s->WriteLon(id, value);
    else if (id != bkMSetup::Bold)
        s->WriteByt(id, quint8(value));
    s->WriteEnd(bkThemeMan::Section);
    // Bold belongs to the outer section, so it can be written only after the theme's section has
    // been closed.
    if (id == bkMSetup::Bold)
        s->WriteByt(id, quint8(value));
    s->WriteEnd(bkMSetup::Section);
    return MemBytes(*s);
}

TEST(MSetup, ValuesOutOfRangeFallBackToTheDefaults) {
    struct Case {
        quint16 id;
        int value;
    };
    for (const Case& c : {Case{bkThemeMan::Count, 0}, Case{bkThemeMan::Count, 9}, Case{bkThemeMan::Count, -3},
                          Case{bkThemeMan::Color, 6}, Case{bkThemeMan::Spread, 3}, Case{bkMSetup::Bold, 13}}) {
        SCOPED_TRACE(testing::Message() << c.id << " = " << c.value);
        // Count 5, cyan, spDown and gaKreis all differ from the defaults. A field that ends up at
        // its default was therefore reset, and one missing from the section must keep its value.
        TMSetup s = Changed();
        // With an automatic theme the colours and limits below follow from the Count, Color and
        // Spread just loaded.
        s.ThemeMan.Auto = true;
        Load(s, Damaged(c.id, c.value), false);
        const TThemeMan& t = s.ThemeMan;
        EXPECT_EQ(t.Count, c.id == bkThemeMan::Count ? 8 : 5);
        EXPECT_EQ(t.Color, c.id == bkThemeMan::Color ? tcRed : tcCyan);
        EXPECT_EQ(t.Spread, c.id == bkThemeMan::Spread ? spNone : spDown);
        EXPECT_EQ(s.Bold, c.id == bkMSetup::Bold ? gaLand : gaKreis);
        // Every class still has a colour and a limit.
        for (int i = 0; i <= ThemeClassMax; ++i)
            t.GetColor(i);
        EXPECT_EQ(t.GetValueIndex(1e300), t.Count);
    }
}

} // namespace
