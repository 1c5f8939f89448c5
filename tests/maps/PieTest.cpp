// tests/maps/PieTest.cpp
// Pie charts: which slices are merged, the layout, sharing colours and names, pasting, the pies
// of an area row, the blocks.
#include "MapFixture.h"
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "gebiete/unGFace.h"
#include "base/unFormat.h"
#include "elements/unPie.h"
#include "gui/unGuiUtils.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

namespace {

// German number settings for the scope of a test.
class TGermanScope {
public:
    TGermanScope() { InitFormatSettings(TFormatSettings::German()); }
    // Leaving the scope sets the defaults, not the settings found on entry, so an inner scope
    // would end the German settings of an outer one too.
    ~TGermanScope() { InitFormatSettings(); }
};

// Serves mainly as a measure for fonts and sizes: its fixed resolution keeps the layout
// independent of the screen.
QImage Device() {
    QImage img(10, 10, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780); // 96 dpi
    img.setDotsPerMeterY(3780);
    return img;
}

TEST(Pie, SlicesUpToTheLimitAreMergedIntoTheSummarySlice) {
    TPie pie(nullptr);
    struct Case {
        double value, rest;
        bool merged;
    };
    // The second argument is the whole sum, here 100 each time. The default limit of 5 percent is
    // inclusive: 5 is merged, 5.01 is not, and a slice of 0 is merged as well.
    for (const Case& c : {Case{5, 95, true}, Case{5.01, 94.99, false}, Case{0, 100, true}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(pie.Merged(c.value, c.value + c.rest), c.merged);
    }
    pie.Options.Styles.Exclude(psLimit);
    EXPECT_FALSE(pie.Merged(1, 100));
}

TEST(Pie, ASliceFromTwelveOClockToAlmostAFullTurnIsTheWholeCircle) {
    constexpr double full = 2 * std::numbers::pi;
    struct Case {
        double s, e;
        bool whole;
    };
    // Only the end has a tolerance, which lies between 0.09 and 0.2. The start must be 0: from
    // 0.01 to the full turn less is missing than in the second case, yet it is no whole circle.
    for (const Case& c :
         {Case{0, full, true}, Case{0, full - 0.09, true}, Case{0, full - 0.2, false}, Case{0.01, full, false}}) {
        SCOPED_TRACE(c.e);
        EXPECT_EQ(PieFullCircle(c.s, c.e), c.whole);
    }
}

TEST(Pie, TheCircleAreaFollowsTheSumAndAReferenceSumOfZeroScalesNothing) {
    const QImage dev = Device();
    struct Case {
        double sum, radSum;
        bool radSumStyle;
        int diameter;
    };
    // Radius 5 km at 10 pixels a kilometre: 100 pixels by default.
    for (const Case& c : {Case{100000, 100000, true, 100}, Case{400000, 100000, true, 200},
                          Case{400000, 100000, false, 100}, Case{400000, 0, true, 100}, Case{400000, -5, true, 100}}) {
        SCOPED_TRACE(c.sum);
        TPie pie(nullptr);
        // The area grows with sum / RadSum, so the radius grows with the root: 400000 / 100000 = 4
        // doubles the diameter from 100 to 200. Without psRadSum, or with a RadSum of 0 or less,
        // the factor stays 1.
        pie.Options.RadSum = c.radSum;
        if (!c.radSumStyle)
            pie.Options.Styles.Exclude(psRadSum);
        pie.AddItem(QStringLiteral("A"), c.sum);
        pie.SetSize(dev, 1, 10);
        EXPECT_EQ(pie.RCircle.Right - pie.RCircle.Left, c.diameter);
    }
}

TEST(Pie, ALongTitleBesideTheLegendEndsOneIBeforeIt) {
    const QImage dev = Device();
    TPie pie(nullptr);
    pie.Options.Radius = 0.5; // a small circle: the title reaches down beside the legend
    pie.Title = QStringLiteral("Ein sehr langer Titel über einem kleinen Kreis");
    pie.AddItem(QStringLiteral("A"), 1);
    pie.SetSize(dev, 1, 10);
    const QFontMetrics tm(RecToFont(pie.Options.FntTitle), const_cast<QImage*>(&dev));
    // Makes sure that the title really reaches below the top of the legend; otherwise the right
    // edge checked next would not be limited by it.
    EXPECT_GT(pie.RTitle.Bottom, pie.RCaption.Top);
    EXPECT_EQ(pie.RTitle.Right, pie.RCaption.Left - tm.horizontalAdvance(QLatin1Char('I')));
    EXPECT_LE(pie.RTotal.Left, pie.RTitle.Left);
}

TEST(Pie, APieWithoutSlicesHasAOneLineLegendAndDrawsNoSlice) {
    QImage dev = Device();
    TPie pie(nullptr);
    pie.SetSize(dev, 1, 10);
    const QFontMetrics lm(RecToFont(pie.Options.FntLegend), &dev);
    // The legend keeps the height of one line even with no slices: for a font height of 16, 1.2 *
    // 16 = 19.2 is rounded to 19, plus 1 gives 20.
    EXPECT_EQ(pie.RCaption.Bottom - pie.RCaption.Top, qRound(1.2 * lm.height()) + 1);
    pie.SetPos({0, 0});
    QPainter p(&dev);
    pie.Draw(p, 1); // no division by the sum of 0
}

TEST(Pie, LegendTextsFormatShareAndValueWithALiteralPercentSign) {
    TGermanScope german;
    TPie pie(nullptr);
    pie.AddItem(QStringLiteral("A"), 1234);
    pie.AddItem(QStringLiteral("B"), 3702);
    pie.Options.Styles.Include(psPerc);
    pie.Options.Styles.Include(psVal);
    // The share is 1234 of 1234 + 3702 = 4936, a quarter. Share and value come before the name, in
    // the German format set by the scope.
    EXPECT_EQ(pie.GetName(QStringLiteral("A"), 1234), QStringLiteral("25,0 % - 1.234 - A"));
}

TEST(Pie, ColoursAndNamesOfSlicesAreSharedAsTheGlobalsSay) {
    TPieDefaults d;
    TPie a(&d), b(&d);
    a.AddItem(QStringLiteral("Kieler Nachrichten"), 10);
    // A new slice of a name another pie has takes its colour.
    TPieItem* same = b.AddItem(QStringLiteral("Kieler Nachrichten"), 20);
    EXPECT_EQ(same->Color, a.Items[0]->Color);
    struct Case {
        TPieGlobals globals;
        QString caption;
        TColor color;
    };
    // The cases build on each other, since b is never reset: the red of the first is still there
    // in the second, and the third, which shares nothing, finds the name and colour the first two
    // left.
    for (const Case& c : {Case{{pgColor}, QStringLiteral("Kieler Nachrichten"), clRed},
                          Case{{pgCaption}, QStringLiteral("KN"), clRed}, Case{{}, QStringLiteral("KN"), clRed}}) {
        d.Globals = c.globals;
        const QString old = a.Items[0]->Caption;
        // OldCaption holds the name before the change; by it SetItemsByPie can find the slices of
        // the same name in the other pies.
        a.Items[0]->OldCaption = old;
        a.Items[0]->Caption = QStringLiteral("KN");
        a.Items[0]->Color = clRed;
        d.SetItemsByPie(a);
        EXPECT_EQ(b.Items[0]->Caption, c.caption);
        EXPECT_EQ(b.Items[0]->Color, c.color);
        a.Items[0]->Caption = old;
    }
    // New slices without a name are numbered on.
    EXPECT_EQ(b.AddItem(QString(), 1)->Caption, QStringLiteral("Neu 1"));
    // The numbering runs over all pies of the register: a has no unnamed slice yet, but b has
    // taken 1.
    EXPECT_EQ(a.AddItem(QString(), 1)->Caption, QStringLiteral("Neu 2"));
    // The pies leave the register as they go.
    {
        TPie c(&d);
        EXPECT_EQ(d.Pies.size(), 3u);
    }
    EXPECT_EQ(d.Pies.size(), 2u);
}

TEST(Pie, PastedLinesBecomeSlices) {
    TGermanScope german;
    TPieDefaults d;
    TPie pie(&d);
    // The second line has no tab and is skipped. The third has an empty name and gets a numbered
    // one, the last has no number and gets the value 0. The line end \r\n leaves no trace, and
    // 1.234 is read with the German thousands point.
    pie.FromText(QStringLiteral("A\t1.234\r\nohne Tabulator\n\t7\nB\tviel"));
    ASSERT_EQ(pie.Items.size(), 3u);
    EXPECT_EQ(pie.Items[0]->Caption, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(pie.Items[0]->Value, 1234);
    EXPECT_EQ(pie.Items[1]->Caption, QStringLiteral("Neu 1"));
    EXPECT_DOUBLE_EQ(pie.Items[1]->Value, 7);
    EXPECT_DOUBLE_EQ(pie.Items[2]->Value, 0);
}

TEST(Pie, SortingByNameIgnoresCaseAndByValueBothWays) {
    TPie pie(nullptr);
    // The values fall as the names rise, so name up and value down both give Abc, and the other
    // two orders give cbA.
    for (const auto& [c, v] : {std::pair{"b", 2.0}, std::pair{"A", 3.0}, std::pair{"c", 1.0}})
        pie.AddItem(QString::fromLatin1(c), v);
    auto order = [&] {
        QString s;
        for (const auto& i : pie.Items)
            s += i->Caption;
        return s;
    };
    pie.Sort(soNameUp);
    EXPECT_EQ(order(), QStringLiteral("Abc"));
    pie.Sort(soValueDown);
    EXPECT_EQ(order(), QStringLiteral("Abc"));
    pie.Sort(soValueUp);
    EXPECT_EQ(order(), QStringLiteral("cbA"));
    pie.Sort(soNameDown);
    EXPECT_EQ(order(), QStringLiteral("cbA"));
}

TEST(Pie, ANewPieOfAnAreaRowTakesItsSlicesFromTheSource) {
    TRefDataScope ref(TRefDataBuilder::Sample());
    TMapPlan w;
    TGRow row(&w.Area(500));
    // Must outlive the pies made from it, because they leave its register when they are destroyed.
    TPieDefaults d;
    d.PieSource = psTitel1;
    d.Belegung = true;
    auto pie = d.GetPie(w.Plan.get(), &row);
    EXPECT_EQ(pie->Title, QStringLiteral("Flensburg"));
    const auto items = w.Plan->GetAuflageItems(w.Area(500), lvTitel1, false, true);
    EXPECT_EQ(pie->Items.size(), items.size());
    EXPECT_TRUE(pie->Options.Styles.Contains(psExtraCap));
    d.PieSource = psNone;
    pie = d.GetPie(w.Plan.get(), &row);
    ASSERT_EQ(pie->Items.size(), 1u);
    EXPECT_EQ(pie->Items[0]->Caption, QStringLiteral("Neu 1"));
    // With the reference sum as its value, the single slice gives a circle of the default radius.
    EXPECT_DOUBLE_EQ(pie->Items[0]->Value, d.Options.RadSum);
    EXPECT_FALSE(pie->Options.Styles.Contains(psExtraCap));
    // Without a row: an empty pie.
    pie = d.GetPie(w.Plan.get(), nullptr);
    EXPECT_EQ(pie->Title, QStringLiteral("Titel"));
    EXPECT_TRUE(pie->Items.empty());
    // Each assignment to pie has destroyed the one before, so of the three pies made only the last
    // is still registered.
    EXPECT_EQ(d.Pies.size(), 1u);
}

TEST(Pie, APieComesBackFromItsSection) {
    TPieDefaults d;
    d.FieldIds = {7, 9};
    d.Options.LimitCaption = QStringLiteral("Rest");
    TPie pie(&d);
    pie.Title = QStringLiteral("Kiel");
    pie.AddItem(QStringLiteral("A"), 1.5);
    pie.Options.FntTitle.Height = -40;
    const QByteArray pieBytes = Stored(pie);
    const QByteArray defaultBytes = Stored(d);
    TPieDefaults d2;
    auto s = MemReader(defaultBytes);
    ASSERT_TRUE(s->ReadBlock(0));
    // The false loads the section as the plan's own and takes its defaults over; the true further
    // down is the insertion, after which FieldIds is still empty and LimitCaption has its initial
    // text.
    d2.BlockLoad(*s, false);
    EXPECT_EQ(d2.FieldIds, d.FieldIds);
    EXPECT_EQ(Stored(d2), defaultBytes);
    TPie back(&d2);
    s = MemReader(pieBytes);
    ASSERT_TRUE(s->ReadBlock(0));
    back.BlockLoad(*s);
    // Comparing the stored bytes covers all that a pie writes, such as the title, the slice and
    // the changed font height, without naming each field.
    EXPECT_EQ(Stored(back), pieBytes);
    // Inserting keeps the defaults.
    TPieDefaults d3;
    s = MemReader(defaultBytes);
    ASSERT_TRUE(s->ReadBlock(0));
    d3.BlockLoad(*s, true);
    EXPECT_TRUE(d3.FieldIds.empty());
    EXPECT_EQ(d3.Options.LimitCaption, QStringLiteral("Sonstige"));
}

} // namespace
