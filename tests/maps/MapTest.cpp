// tests/maps/MapTest.cpp
#include "MapFixture.h"
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "fields/unGViewFIDs.h"
#include "files/unBlockStream.h"
#include "elements/unMElements.h"
#include "map/unMapBlocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Municipalities 600, 601, ... in a row under the nation, with the German inhabitants given (the
// theme column of these tests); with the island municipality when asked.
TRefDataBuilder Row(const std::vector<qint32>& dtEinw, bool insel = false) {
    TRefDataBuilder b;
    TPolygons squares;
    // The step of 48 is 4 times 12, the last two arguments, so the squares stand side by side: 600
    // starts at 31000, 601 at 31048.
    for (std::size_t i = 0; i < dtEinw.size(); ++i)
        squares.push_back(TRefDataBuilder::GridSquare(31000 + 48 * qint32(i), 70000, 4, 12));
    b.Gebiet(1, gaNation, 0, QStringLiteral("Deutschland"), 0, 1000, TRefDataBuilder::Union(squares));
    for (std::size_t i = 0; i < dtEinw.size(); ++i)
        b.Gebiet(quint16(600 + i), gaGem, 1001000 + qint32(i), QStringLiteral("Gemeinde %1").arg(i), 1, 100,
                 {squares[i]})
            .I32(15, dtEinw[i]);
    if (insel)
        b.Gebiet(TMap::InselGemeinde, gaGem, 1009000, QStringLiteral("Insel"), 1, 10,
                 {TRefDataBuilder::GridSquare(31000, 70100, 2, 4)});
    return b;
}

// The list owns nothing. Area dereferences what it finds, so all numbers from 600 to 600 + n - 1
// must exist in the data; n = 0 gives an empty list.
std::vector<TGBasis*> Municipalities(const TMapPlan& w, std::size_t n) {
    std::vector<TGBasis*> l;
    for (std::size_t i = 0; i < n; ++i)
        l.push_back(&w.Area(qint64(600 + i)));
    return l;
}

TEST(Map, TheIslandIsPaintedOverLakesOnlyWhereTheDataHaveIt) {
    for (const bool insel : {false, true}) {
        TRefDataScope ref(Row({1, 2}, insel));
        TMapPlan w;
        ASSERT_EQ(w.Map->Inseln.size(), insel ? 1u : 0u);
        if (insel) {
            EXPECT_EQ(w.Map->Inseln[0]->Code(), TMap::InselGemeinde);
        }
    }
}

TEST(Map, ThemeRangeLeavesZerosOutOfTheMinimum) {
    struct Case {
        std::vector<qint32> values;
        double min, max;
    };
    // Zeros are left out of the minimum but count for the maximum: {0, -5} gives -5 to 0. Where
    // both ends would meet at a value other than zero, the minimum drops by 2, so {4, 4} gives 2
    // to 4. Zeros alone, or no areas, give 0 to 0.
    for (const Case& c : {Case{{0, 5, 3, 0, 9}, 3, 9}, Case{{4, 4}, 2, 4}, Case{{0, 0, 0}, 0, 0}, Case{{5, 0, 7}, 5, 7},
                          Case{{0, -5}, -5, 0}, Case{{-4, -4}, -6, -4}, Case{{}, 0, 0}}) {
        SCOPED_TRACE(testing::PrintToString(c.values));
        // The case without values still gets data with one municipality; it is Basen that stays
        // empty there, not the reference data.
        TRefDataScope ref(Row(c.values.empty() ? std::vector<qint32>{1} : c.values));
        TMapPlan w;
        w.Map->Setup.ThemeMan.FieldID = gvDtEinw;
        w.Map->Basen = Municipalities(w, c.values.size());
        // No case expects a 1, so a result that GetThemeMinMax leaves unwritten fails the test.
        double min = 1, max = 1;
        w.Map->GetThemeMinMax(min, max);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
        EXPECT_LE(min, max);
    }
}

TEST(Map, ThemeClassesFollowTheRangeOfTheAreasShown) {
    TRefDataScope ref(Row({0, 5, 3, 0, 9}));
    TMapPlan w;
    TMap& m = *w.Map;
    m.Setup.ThemeMan.FieldID = gvDtEinw;
    m.Basen = Municipalities(w, 5);
    m.SetTheme(); // 3..9: limits 2.9, 3.8, 4.6, 5.5, 6.3, 7.2, 8, 8.9
    std::vector<int> classes;
    for (const TGBasis* b : m.Basen)
        classes.push_back(b->ThemeIndex);
    // The class is the number of limits the value has reached: 5 is past 2.9, 3.8 and 4.6 and gets
    // 3, 3 is past the first only, 9 is past all eight. Zero lies below the first limit and stays
    // in class 0.
    EXPECT_EQ(classes, (std::vector<int>{0, 3, 1, 0, 8}));
    EXPECT_EQ(m.Setup.ThemeMan.GetMinStr(8), "8,9");

    // A column the catalogue no longer has: the range 1..101, every area in class 0.
    m.Setup.ThemeMan.FieldID = 55555;
    // The areas still carry the classes of the first call here, so SetTheme has to write 0 into
    // them, not just skip the missing column.
    m.SetTheme();
    EXPECT_EQ(m.Setup.ThemeMan.Min, 1);
    EXPECT_EQ(m.Setup.ThemeMan.Max, 101);
    for (const TGBasis* b : m.Basen)
        EXPECT_EQ(b->ThemeIndex, 0);
}

TEST(Map, MakeSetupPublishesTheThemeAndRepaintsTheViews) {
    TRefDataScope ref(Row({0, 5, 3, 0, 9}));
    TMapPlan w;
    TMap& m = *w.Map;
    m.Setup.ThemeMan.FieldID = gvDtEinw;
    m.Setup.ThemeMan.Color = tcBlue;
    m.Basen = Municipalities(w, 5);
    int repaints = 0;
    const TSubscription following = m.SetupMade.Subscribe([&repaints] { ++repaints; });
    // One call has to do it all: the test never calls SetTheme, yet area 604 with its value 9 ends
    // in class 8, and the subscribers hear of it once.
    m.MakeSetup();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(w.Plan->GView().ThemeField, gvDtEinw);
    EXPECT_EQ(w.Plan->GView().ThemeHeadColor, RGBColor(192, 192, 240));
    EXPECT_EQ(w.Area(604).ThemeIndex, 8);
}

TEST(Map, TheWindowAnswersTheBookingState) {
    TRefDataScope ref(Row({1, 2}));
    TMapPlan w;
    w.Plan->GView().SetBelegung(w.Area(601), true);
    // Without a window the area's own state counts.
    EXPECT_EQ(GetAreaBelegung(*w.Map, w.Area(600)), 0);
    EXPECT_EQ(GetAreaBelegung(*w.Map, w.Area(601)), 2);
    // The window's answer, its low byte: the locations tab answers within its location.
    TBookingStates states({{600, 0x101}});
    EXPECT_EQ(GetAreaBelegung(*w.Map, w.Area(600)), 1);
    // Area 601 is not in the list, so the window answers 0, and that wins over the area's own
    // state of 2 seen above.
    EXPECT_EQ(GetAreaBelegung(*w.Map, w.Area(601)), 0);
    EXPECT_EQ(states.Asked, 2);
}

// ---- block 3400

// A map section as a plan file holds it: the setup, a leaf this program does not know, the pie
// defaults and one text, one outline of a newspaper not in the data.
QByteArray MapSection(TMSetup& setup, qint32 marker, qint32 outline = 9000) {
    // The order of the blocks matters: the round trip test compares these bytes with what the map
    // stores. The marker goes into the text, its width, the outline's name and its colour, so a
    // test can tell which of two sections a value came from.
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkMap::Section);
    setup.BlockStore(*s);
    s->WriteLon(3499, 1);
    s->WriteBegin(bkMap::Elements);
    TPieDefaults().BlockStore(*s);
    TMText text;
    text.Text = QStringLiteral("Text %1").arg(marker);
    text.Clip = {31000, 70000, 31000 + marker, 70010};
    text.BlockStore(*s);
    s->WriteEnd(bkMap::Elements);
    s->WriteBegin(bkXGrenzen::Section);
    s->WriteBegin(bkXGrenzen::Grenze);
    s->WriteLon(bkXGrenzen::ID, outline);
    s->WriteByt(bkXGrenzen::Kind, xgTraeger);
    s->WriteStr(bkXGrenzen::Name, QStringLiteral("Blatt %1").arg(marker));
    s->WriteLon(bkXGrenzen::Color, marker);
    s->WriteByt(bkXGrenzen::Hatch, haHorz);
    s->WriteByt(bkXGrenzen::Density, hd3);
    s->WriteBoo(bkXGrenzen::Visible, false);
    s->WriteEnd(bkXGrenzen::Grenze);
    s->WriteEnd(bkXGrenzen::Section);
    s->WriteEnd(bkMap::Section);
    return MemBytes(*s);
}

// The last ReadBlock must find nothing, which shows that BlockLoad has read its section to the
// end. A failed ASSERT leaves only this helper; the calling test runs on.
void Load(TMap& m, const QByteArray& bytes, bool insert) {
    auto r = MemReader(bytes);
    ASSERT_TRUE(r->ReadBlock(0));
    ASSERT_EQ(r->ID(), bkMap::Section);
    m.BlockLoad(*r, insert);
    EXPECT_FALSE(r->ReadBlock(0));
}

class MapBlocks : public testing::Test {
protected:
    // The order of the members counts: the reference data must be in place before the plan and map
    // are built over them, and they go last. M is bound once W has its map.
    TRefDataScope Ref{TRefDataBuilder::Sample()};
    TMapPlan W;
    TMap& M = *W.Map;
};

TEST_F(MapBlocks, ElementsAndOutlinesComeBackByteForByte) {
    TMSetup setup;
    setup.Styles = TMapStyles::FromBits(0x0F);
    setup.ThemeMan.Count = 3;
    const QByteArray file = MapSection(setup, 7);
    Load(M, file, false);
    EXPECT_EQ(M.Setup.ThemeMan.Count, 3);
    QByteArray expected = file;
    // The leaf is found by its bytes: 3499 is 0x0DAB, stored low byte first as AB 0D, and the last
    // four bytes are the value 1. The length 7 is given because the zeros would otherwise end the
    // string early.
    expected.remove(expected.indexOf(QByteArray("\xAB\x0D\x04\x01\x00\x00\x00", 7)), 7); // the unknown leaf goes
    EXPECT_EQ(Stored(M), expected);
}

TEST_F(MapBlocks, InsertingKeepsSetupAndOutlinesAndAddsTheElementsOnTop) {
    TMSetup mine;
    mine.ThemeMan.Color = tcGreen;
    TMSetup theirs;
    theirs.Bold = gaKreis;
    Load(M, MapSection(mine, 1), false);
    const auto outlines = M.XGrenzen.List.size();
    // Their outline of the same newspaper does not come twice; the open plan's keeps its look.
    Load(M, MapSection(theirs, 2), true);
    EXPECT_EQ(M.XGrenzen.List.size(), outlines);
    // The colour is the marker, so 1 is the outline of the first load; the inserted one would have
    // brought 2.
    EXPECT_EQ(M.XGrenzen.List[0]->Color, TColor(1));
    EXPECT_EQ(M.Setup.ThemeMan.Color, tcGreen);
    ASSERT_EQ(M.MElements().List.size(), 2u);
    // The cast is unchecked and holds because MapSection writes a text as its only element; the
    // later index is the upper one.
    EXPECT_EQ(static_cast<TMText*>(M.MElements().List[1].get())->Text, QStringLiteral("Text 2"));
}

TEST_F(MapBlocks, APlanWithoutMapSectionsStartsNew) {
    TMSetup setup;
    setup.Bold = gaUndef;
    Load(M, MapSection(setup, 1), false);
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkMap::Section);
    s->WriteEnd(bkMap::Section);
    Load(M, MemBytes(*s), false);
    EXPECT_EQ(M.Setup.Bold, gaLand);
    TMap fresh(*W.Plan);
    // Comparing the stored bytes with those of a new map also shows that the text and outline of
    // the first load are gone.
    EXPECT_EQ(Stored(M), Stored(fresh));
}

} // namespace
