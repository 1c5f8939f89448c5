// tests/maps/ElementsTest.cpp
// The planner's texts, circles and pie charts on the sample areas of the test-data builder (four
// municipalities of 48 × 48 cells from cell (31000, 70000) on). A stand-in window answers the
// focused row and the rows of the area table and records the requests.
#include "MapFixture.h"
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "gebiete/unGFace.h"
#include "elements/unElementBlocks.h"
#include "elements/unMElements.h"
#include "files/unBlockStream.h"
#include "map/unMapBlocks.h"

#include <gtest/gtest.h>

namespace {

// Drives the map's element list through presses, drags, actions and block storage, then reads back
// the list, the selection and the counted requests. SetUp builds upward: reference data, plan, one
// row per municipality, and last the log that answers for the missing window. The rows point at
// areas of the plan and the answers point at the rows, so the members are declared in that order
// and destroyed in reverse. Tests act through E(), the element list of the plan's map, and mostly
// have to choose an element class before a press or a hit can find anything.
class Elements : public testing::Test {
protected:
    void SetUp() override {
        // A square of 2 × 12 = 24 cells from (31200, 70000), clear of the municipalities, which
        // end at cell 31096. It has to be in B before the scope is made from it.
        B.Gebiet(20009, gaPLZ, 101067, QStringLiteral("01067 Dresden"), 0, 1000,
                 {TRefDataBuilder::GridSquare(31200, 70000, 2, 12)});
        Ref = std::make_unique<TRefDataScope>(B);
        W = std::make_unique<TMapPlan>();
        for (const int code : {500, 501, 502, 503})
            Rows.push_back(std::make_unique<TGRow>(&W->Area(code)));
        for (const auto& r : Rows)
            RowList.push_back(r.get());
        // The focused row is that of area 500. The answer for all rows is a pointer to the member
        // RowList itself, not a copy, so RowList must outlive the log.
        Log = std::make_unique<TRequestLog>([this](quint8 code, const QVariant&, QVariant& result) {
            if (code == rqFocusedAreaRow)
                result = ObjectArg(static_cast<TFieldRow*>(Rows[0].get()));
            else if (code == rqAreaRows)
                result = ObjectArg(static_cast<const std::vector<TFieldRow*>*>(&RowList));
        });
    }
    TMElements& E() { return W->Map->MElements(); }
    TPoint Mid(int code) { return W->Area(code).Gebiet.GrenzenCenter(); }
    // Puts a text of 20 × 10 cells straight into the list, without NewText, a selection or a
    // request. The returned pointer stays good while the list owns the element, even when the list
    // grows, because the list moves owners and not elements.
    TMText* AddText(const QString& text, TPoint at) {
        auto t = std::make_unique<TMText>();
        t->Text = text;
        t->Clip = {at.X, at.Y, at.X + 20, at.Y + 10};
        TMText* raw = t.get();
        E().List.push_back(std::move(t));
        return raw;
    }

    TRefDataBuilder B = TRefDataBuilder::Sample();
    std::unique_ptr<TRefDataScope> Ref;
    std::unique_ptr<TMapPlan> W;
    std::vector<std::unique_ptr<TGRow>> Rows;
    std::vector<TFieldRow*> RowList;
    std::unique_ptr<TRequestLog> Log;
};

// The circle is in the list from the start, but hits and captions look at the chosen class alone:
// nothing without a class, the circle under ecCircle, nothing again under ecText.
TEST_F(Elements, WithoutAnElementClassNothingIsHitOrSelected) {
    TMCircle* c = E().NewCircle({31024, 70024});
    ASSERT_TRUE(c);
    EXPECT_EQ(E().Selected, nullptr);
    EXPECT_EQ(E().GetByCell({31024, 70024}), nullptr);
    EXPECT_TRUE(E().GetCaption({31024, 70024}).isEmpty());
    E().SetEClass(ecCircle);
    EXPECT_EQ(E().GetByCell({31024, 70024}), c);
    EXPECT_EQ(E().GetCaption({31024, 70024}), QStringLiteral(">Kreis"));
    E().SetEClass(ecText);
    EXPECT_TRUE(E().GetCaption({31024, 70024}).isEmpty());
}

TEST_F(Elements, APressWithTheCurrentTextActionSelectsAnExistingTextForDragging) {
    E().SetEClass(ecText);
    E().TAction = taCurrent;
    TMText* t = AddText(QStringLiteral("Flensburg"), {31010, 70010});
    // The press lies inside the text's clip, 31010..31030 by 70010..70020, so it takes hold of
    // that text and the list keeps its one element.
    E().DragInit({31015, 70015}, std::nullopt, nullptr, 2);
    EXPECT_EQ(E().List.size(), 1u);
    EXPECT_EQ(E().Selected, t);
    EXPECT_EQ(E().DragRect(), t->Clip);
    // The press records one undo step. It stays, since the press starts a drag; a press that
    // deletes gives it back with rqUndoDrop.
    EXPECT_EQ(Log->Count(rqUndoStepQuiet), 1);
    EXPECT_EQ(Log->Count(rqUndoDrop), 0);
    // Dragged: its centre follows the mouse.
    EXPECT_EQ(E().DragMove({31100, 70100}), QStringLiteral(">>Text"));
    E().DragDone();
    EXPECT_EQ(RectCenter(t->Clip), (TPoint{31100, 70100}));
    // A press beside it makes a new text of the focused row's area there.
    E().DragInit({31060, 70060}, std::nullopt, nullptr, 2);
    ASSERT_EQ(E().List.size(), 2u);
    EXPECT_EQ(E().Selected, E().List[1].get());
    EXPECT_EQ(E().List[1]->Clip.Left, 31060);
}

TEST_F(Elements, DeletingEveryTextByAClickDropsItsUndoSnapshot) {
    E().SetEClass(ecText);
    AddText(QStringLiteral("A"), {31010, 70010});
    AddText(QStringLiteral("B"), {31060, 70060});
    E().NewCircle({31024, 70024});
    E().TAction = taAllDel;
    // The press hits text A, yet B goes as well, because taAllDel covers the whole class. The
    // circle belongs to another class and survives.
    E().DragInit({31015, 70015}, std::nullopt, nullptr, 2);
    ASSERT_EQ(E().List.size(), 1u);
    EXPECT_EQ(E().List[0]->Class(), ecCircle);
    EXPECT_EQ(Log->Count(rqUndoStepQuiet), 1);
    EXPECT_EQ(Log->Count(rqUndoDrop), 1);
}

TEST_F(Elements, CirclesTakeWholeKilometresWhenDraggedAndMeasureTheirClip) {
    E().DragCircle({31024, 70024}, 40); // 40 / 11.58 = 3.45 km
    ASSERT_EQ(E().List.size(), 1u);
    auto* dragged = static_cast<TMCircle*>(E().List[0].get());
    EXPECT_FALSE(dragged->Fill);
    // 3.45 km is cut to 3 km, and 3 × 11.58 = 34.74 cells round to 35 on each side of the centre.
    EXPECT_EQ(dragged->Clip, (TRect{31024 - 35, 70024 - 35, 31024 + 35, 70024 + 35}));
    // A 3 km circle is 70 cells wide around an integer centre: 3.02 km read back.
    EXPECT_DOUBLE_EQ(dragged->GetRadius(), 3.02);
    TMCircle* made = E().NewCircle({31024, 70024});
    EXPECT_TRUE(made->Fill);
    EXPECT_DOUBLE_EQ(made->GetRadius(), 3.02);
}

TEST_F(Elements, ATextOnAPostcodeAreaShowsThePostcodeWithLeadingZeros) {
    E().TextField = 16;
    E().TextPLZ = &W->Area(20009);
    // The row is Flensburg's, so the text can't come from it: for this field it is taken from the
    // area in TextPLZ.
    TMText* t = E().NewText(Rows[0].get(), {31200, 70000});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Text, QStringLiteral("01067"));
    EXPECT_EQ(t->Field, 16);
    // Without a row or at (0, 0) nothing is made.
    EXPECT_EQ(E().NewText(nullptr, {31200, 70000}), nullptr);
    EXPECT_EQ(E().NewText(Rows[0].get(), {}), nullptr);
}

TEST_F(Elements, SelectingAnElementMakesItsLookTheCurrentOne) {
    auto owned = std::make_unique<TMCircle>();
    owned->SetClip({31024, 70024}, 7);
    owned->Color = clRed;
    owned->Fill = false;
    TMCircle* c = owned.get();
    E().List.push_back(std::move(owned));
    E().SetEClass(ecCircle);
    int told = 0;
    const TSubscription following = E().ElementSelected.Subscribe([&told] { ++told; });
    // The listener was added after the class was chosen, so the single call counted below belongs
    // to this selection.
    E().SetSelected(c);
    EXPECT_EQ(E().CircleColor, clRed);
    EXPECT_FALSE(E().CircleFill);
    // The radius is read back from whole cells: 7 km are 81.06 cells, kept as 81, which is about
    // 6.99 km. Hence the tolerance.
    EXPECT_NEAR(E().CircleRadius, 7, 0.05);
    EXPECT_EQ(told, 1);
    // Another class chosen: the selection goes.
    E().SetEClass(ecText);
    EXPECT_EQ(E().Selected, nullptr);
}

TEST_F(Elements, ActionsMakeElementsAtTheCentresOfTheRows) {
    W->Area(501).GView->MakeBelegung({&W->Area(501)}, true);
    // caMark takes the booked areas, here 501 alone. PieExe(paCurrent) below takes the focused
    // row, 500, and TextExe(taAll) all four rows, which brings the list from two elements to six.
    E().CircleExe(caMark);
    ASSERT_EQ(E().List.size(), 1u);
    EXPECT_EQ(RectCenter(E().List[0]->Clip), Mid(501));
    E().PieDefaults.PieSource = psNone;
    E().PieExe(paCurrent);
    ASSERT_EQ(E().List.size(), 2u);
    // A pie has the centre of the area as the left edge of its clip, unlike the circle above,
    // whose clip lies around it.
    EXPECT_EQ(E().List[1]->Clip.Left, Mid(500).X);
    EXPECT_EQ(static_cast<TMPie*>(E().List[1].get())->Pie->Title, QStringLiteral("Flensburg"));
    E().TextExe(taAll);
    EXPECT_EQ(E().List.size(), 6u);
    // Set back: drawn first.
    TMElement* last = E().List.back().get();
    E().SetBack(last);
    EXPECT_EQ(E().List.front().get(), last);
    E().DeleteClass(ecText);
    EXPECT_EQ(E().List.size(), 2u);
}

TEST_F(Elements, InsertingAPlanAddsItsElementsOnTopAndKeepsThePieDefaults) {
    AddText(QStringLiteral("inserted"), {31010, 70010});
    // The sort order differs between the stored plan (soNameUp) and the open one (soValueUp), so
    // it shows later whose defaults have won.
    E().PieDefaults.Sort = soNameUp;
    E().List.push_back(std::make_unique<TMPie>(std::make_unique<TPie>(&E().PieDefaults)));
    static_cast<TMPie*>(E().List.back().get())->Pie->AddItem(QStringLiteral("A"), 5);
    auto* c = new TMCircle;
    c->SetClip({31024, 70024}, 2);
    E().List.emplace_back(c);
    const QByteArray inserted = Stored(E());

    E().SetNew();
    AddText(QStringLiteral("open"), {31060, 70060});
    E().PieDefaults.Sort = soValueUp;
    // Each call reads the same bytes through a fresh reader. ReadBlock has to step onto the
    // section's head before BlockLoad can take over.
    auto load = [&](bool insert) {
        auto s = MemReader(inserted);
        ASSERT_TRUE(s->ReadBlock(0));
        E().BlockLoad(*s, insert);
    };
    load(true);
    ASSERT_EQ(E().List.size(), 4u);
    EXPECT_EQ(static_cast<TMText*>(E().List[0].get())->Text, QStringLiteral("open"));
    EXPECT_EQ(static_cast<TMText*>(E().List[1].get())->Text, QStringLiteral("inserted"));
    EXPECT_EQ(E().PieDefaults.Sort, soValueUp);
    // The inserted pie is now registered with the open plan's defaults, although their own
    // settings were kept.
    EXPECT_EQ(E().PieDefaults.Pies.size(), 1u);
    // Loading replaces them; what was stored comes back byte for byte.
    load(false);
    ASSERT_EQ(E().List.size(), 3u);
    EXPECT_EQ(E().PieDefaults.Sort, soNameUp);
    EXPECT_EQ(Stored(E()), inserted);
}

TEST_F(Elements, TheMapStoresItsElementsInItsSection) {
    AddText(QStringLiteral("Kiel"), {31010, 70010});
    const QByteArray bytes = Stored(*W->Map);
    W->Map->SetNew();
    EXPECT_TRUE(E().List.empty());
    auto s = MemReader(bytes);
    ASSERT_TRUE(s->ReadBlock(0));
    W->Map->BlockLoad(*s, false);
    ASSERT_EQ(E().List.size(), 1u);
    EXPECT_EQ(static_cast<TMText*>(E().List[0].get())->Text, QStringLiteral("Kiel"));
}

TEST_F(Elements, TextsAndPiesAreDrawnOverTheMap) {
    W->Show({500, 501, 502, 503}, gaGem);
    const QImage before = Render(*W->Map, 96 / 1.0);
    E().PieDefaults.PieSource = psNone;
    E().PieDefaults.Options.Radius = 1;
    E().NewPie(Rows[0].get(), {31010, 70010});
    E().TextFont.Height = -30;
    // The text keeps its height of 30 whatever the scale, large enough to change pixels.
    E().TextScaled = false;
    E().NewText(Rows[0].get(), {31050, 70050});
    const QImage after = Render(*W->Map, 96 / 1.0);
    EXPECT_NE(before, after);
}

} // namespace
