// tests/maps/XGrenzenTest.cpp
// Outlines of newspaper and location areas. The fixture is a 3 × 3 grid of municipalities
// 600 .. 608 (column + 3 × row) of 48 × 48 cells from (31000, 70000); locations are made of them.
#include "MapFixture.h"
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "files/unBlockStream.h"
#include "map/unMapBlocks.h"
#include "views/unOView.h"

#include <gtest/gtest.h>

namespace {

constexpr qint32 X0 = 31000;
constexpr qint32 Y0 = 70000;

// The column is i % 3 and the row i / 3, and a square's side is 4 × 12 = 48 cells. So i = 5 is
// column 2, row 1: area 605 starts at (31096, 70048). The nation is the union of all nine squares.
TRefDataBuilder Grid() {
    TRefDataBuilder b;
    TPolygons squares;
    for (int i = 0; i < 9; ++i)
        squares.push_back(TRefDataBuilder::GridSquare(X0 + 48 * (i % 3), Y0 + 48 * (i / 3), 4, 12));
    b.Gebiet(1, gaNation, 0, QStringLiteral("Deutschland"), 0, 1000, TRefDataBuilder::Union(squares));
    for (int i = 0; i < 9; ++i)
        b.Gebiet(quint16(600 + i), gaGem, 1001000 + i, QStringLiteral("Gemeinde %1").arg(i), 1, 100, {squares[i]});
    return b;
}

class XGrenzenTest : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the reference data outlives the
    // plan, and XG refers to a member of the map that W has already built.
    TRefDataScope Ref{Grid()};
    TMapPlan W;
    TXGrenzen& XG = W.Map->XGrenzen;

    // Gives the plan a new location made of the areas with these IDs. Calls without a name give
    // locations that share the name "Ort", so tests tell them apart by pointer or ID.
    TOBasis* Location(std::initializer_list<int> members, const QString& name = QStringLiteral("Ort")) {
        TOBasis* o = W.Plan->OView().AddBasis();
        o->SetName(name);
        std::vector<TGBasis*> l;
        for (const int m : members)
            l.push_back(&W.Area(m));
        o->SetBasen(l, true, false);
        return o;
    }
    // Add alone leaves an outline hidden and invalid. Update then works out the polygons and the
    // bounding rectangle that the tests read, so the location must have its areas before this is
    // called.
    TXGrenze* Shown(const TOBasis* o) {
        TXGrenze* xg = XG.Add(o->ID, xgStandort);
        xg->Visible = true;
        xg->Update();
        return xg;
    }
};

TEST_F(XGrenzenTest, ColourAndHatchFollowTheIDAlone) {
    struct Case {
        qint32 id;
        TColor color;
        THatchType hatch;
    };
    for (const Case& c : {Case{32904, RGBColor(255, 100, 100), haDiag1}, Case{0, RGBColor(233, 105, 100), haHorz},
                          Case{101, RGBColor(155, 228, 126), haHorz}, Case{30000, RGBColor(230, 114, 162), haHorz},
                          Case{2147483646, RGBColor(205, 235, 168), haDiag1}}) {
        SCOPED_TRACE(c.id);
        // The colours and hatches above hold for both kinds of one ID, so the kind must not enter
        // into their choice.
        for (const TXGrenzeKind kind : {xgTraeger, xgStandort}) {
            TXGrenze* xg = XG.Add(c.id, kind);
            EXPECT_EQ(xg->Color, c.color);
            EXPECT_EQ(xg->Hatch, c.hatch);
            EXPECT_EQ(xg->Density, hd2);
            EXPECT_FALSE(xg->Visible);
            EXPECT_TRUE(xg->IsInvalid());
            EXPECT_EQ(XG.Add(c.id, kind), xg); // one outline per ID and kind
        }
    }
}

TEST_F(XGrenzenTest, NeighboursGiveOneRingAndAnEnclosedAreaAHole) {
    struct Case {
        std::initializer_list<int> members;
        std::size_t inner;
        TRect clip;
    };
    // The first case is two squares side by side, 96 × 48 cells without a hole. The second leaves
    // out 604, the middle square, so its ring encloses one hole from (31048, 70048) to (31096,
    // 70096).
    for (const Case& c : {Case{{600, 601}, 0, {X0, Y0, X0 + 96, Y0 + 48}},
                          Case{{600, 601, 602, 603, 605, 606, 607, 608}, 1, {X0, Y0, X0 + 144, Y0 + 144}}}) {
        SCOPED_TRACE(c.members.size());
        const TXGrenze* xg = Shown(Location(c.members));
        EXPECT_EQ(xg->Polys.Outer.size(), 1u);
        EXPECT_EQ(xg->Polys.Inner.size(), c.inner);
        EXPECT_EQ(xg->Polys.Clip, c.clip);
        // Each point must touch one of the four outer sides. A point left over between 600 and
        // 601, such as (31048, 70024), would touch none of them.
        for (const TPoint p : xg->Polys.Outer[0]) // the shared edges are gone
            EXPECT_TRUE(p.X == X0 || p.Y == Y0 || p.X == c.clip.Right || p.Y == c.clip.Bottom);
    }
}

TEST_F(XGrenzenTest, OnlyTheBorderIsHitAndTheOutlineInFrontFirst) {
    TXGrenze* a = Shown(Location({600, 601}));
    TXGrenze* b = Shown(Location({601, 602}));
    // Both outlines contain 601, which spans X 31048 to 31096, so the top edge at X 31060 belongs
    // to a and b alike. b was added later and therefore lies in front.
    const TPoint topEdge{X0 + 60, Y0}; // on both
    EXPECT_EQ(XG.GetByPoint(topEdge, 2), b);
    EXPECT_EQ(XG.GetByPoint({X0 + 60, Y0 + 2}, 2), b);
    EXPECT_EQ(XG.GetByPoint({X0 + 24, Y0 + 24}, 2), nullptr); // inside a, away from its border
    // One cell left of a's border is nearer than the two cells that still hit in the line with Y0
    // + 2. It misses all the same, because a point outside the bounding rectangle is ruled out
    // first.
    EXPECT_EQ(XG.GetByPoint({X0 - 1, Y0 + 24}, 2), nullptr);  // beyond the bounding rectangle
    // The end of List is the front. Moving a there makes it win on the shared edge, and once
    // hidden it is passed over, so b is found again.
    XG.ToFront(a);
    EXPECT_EQ(XG.List.back().get(), a);
    EXPECT_EQ(XG.GetByPoint(topEdge, 2), a);
    a->Visible = false;
    EXPECT_EQ(XG.GetByPoint(topEdge, 2), b);
}

TEST_F(XGrenzenTest, DrawingHatchesTheInsideButNotTheHoles) {
    // At scale 1 the offset puts cell (31000, 70000) at pixel (20, 20). The ring then covers
    // pixels 20 to 164 both ways, and the hole left by 604 covers 68 to 116.
    TXGrenze* xg = Shown(Location({600, 601, 602, 603, 605, 606, 607, 608}));
    xg->Hatch = haVert;
    xg->Density = hd3; // every 10 cells
    const QRgb c = Rgb(xg->Color);
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The block ends the painter before the image is read.
        QPainter p(&img);
        XG.Draw(p, 1, {-X0 + 20, -Y0 + 20}, nullptr);
    }
    const auto hatched = [&](int x0, int y, int n) {
        int k = 0;
        for (int x = x0; x < x0 + n; ++x)
            k += img.pixel(x, y) == c;
        return k;
    };
    EXPECT_EQ(img.pixel(20, 60), c);    // the outer border
    EXPECT_EQ(img.pixel(68, 90), c);    // the hole's border
    // Pixels 25 to 44 hold the lines at 30 and 40. The same count in the hole runs from 75 to 94,
    // where 80 and 90 would show up if the hole were hatched.
    EXPECT_EQ(hatched(25, 40, 20), 2);  // lines every 10 pixels inside
    EXPECT_EQ(hatched(75, 90, 20), 0);  // none in the hole
    EXPECT_EQ(hatched(170, 40, 20), 0); // none outside
    EXPECT_EQ(img.pixel(30, 41), c);    // on the grid of multiples of 10
    // A spacing that rounds to nothing is one pixel: the whole inside is hatched.
    img.fill(Qt::white);
    {
        QPainter p(&img);
        // The scale is 0.025, so the left side lands at 2000 × 0.025 = 50 and the 144 cells shrink
        // to 3.6 pixels. A spacing of 10 cells becomes 0.25 pixel.
        XG.Draw(p, 0.5 / 20, {-X0 + 2000, -Y0 + 2000}, nullptr);
    }
    EXPECT_EQ(img.pixel(51, 51), Rgb(xg->Color));
}

TEST_F(XGrenzenTest, LegendsListNewspapersBeforeLocationsByNameUpTo200) {
    const auto add = [&](qint32 id, TXGrenzeKind kind, const QString& name, bool visible = true) {
        TXGrenze* xg = XG.Add(id, kind);
        xg->Name = name;
        xg->Visible = visible;
    };
    add(9001, xgStandort, QStringLiteral("C"));
    add(9002, xgTraeger, QStringLiteral("B"));
    add(9003, xgStandort, QStringLiteral("A"));
    add(9004, xgTraeger, QStringLiteral("A"));
    const auto ids = [&] {
        std::vector<qint32> l;
        for (const TXGrenze* xg : XG.GetVisible())
            l.push_back(xg->ID);
        return l;
    };
    EXPECT_EQ(ids(), (std::vector<qint32>{9004, 9002, 9003, 9001}));
    // The 197 hidden outlines bring the list to 201. Only four are visible, so it is the length of
    // the whole list that ends the sorting by name; newspapers still come before locations.
    for (qint32 i = 0; i < 197; ++i)
        add(10000 + i, xgTraeger, QString(), false);
    EXPECT_EQ(XG.List.size(), 201u);
    EXPECT_EQ(ids(), (std::vector<qint32>{9002, 9004, 9001, 9003})); // list order within a kind
}

TEST_F(XGrenzenTest, TheCopiedListHoldsEveryOutlineSortedByColourValue) {
    const auto add = [&](qint32 id, TXGrenzeKind kind, TColor color, bool visible) {
        TXGrenze* xg = XG.Add(id, kind);
        xg->Name = QStringLiteral("Blatt %1").arg(id);
        xg->Color = color;
        xg->Visible = visible;
    };
    // 0x00FFFF is 65535, written with nine digits as 000065535, so it follows the two outlines
    // with 255 although it was added first. Hidden outlines are listed too.
    add(9001, xgTraeger, 0x00FFFF, true);
    add(9002, xgStandort, 255, false);
    add(9003, xgTraeger, 255, false);
    EXPECT_EQ(XG.ListText(), "000000255\tNicht in Datenbank: Blatt 9002\n"
                             "000000255\tNicht in Datenbank: Blatt 9003\n"
                             "000065535\tNicht in Datenbank: Blatt 9001\n");
}

TEST_F(XGrenzenTest, NamesAreTakenAtSavingAndOutlinesOfGoneLocationsGo) {
    TOBasis* o = Location({600});
    TXGrenze* xg = Shown(o);
    o->SetName(QStringLiteral("Neu"));
    // The plan has no newspaper 9000, so this outline can only show the name it carries itself,
    // marked as not in the database. The location's outline shows the new name without being
    // updated.
    XG.Add(9000, xgTraeger)->Name = QStringLiteral("Alt");
    EXPECT_EQ(XG.List[1]->HoverText(), QStringLiteral("Verbreitungsgebiet: Nicht in Datenbank: Alt"));
    EXPECT_EQ(xg->HoverText(), QStringLiteral("Standortgebiet: Neu"));
    const QByteArray bytes = Stored(XG);

    // The second list belongs to the same plan, so it finds the location and can build the visible
    // outline. The hidden one stays invalid.
    TXGrenzen loaded(*W.Plan);
    auto r = MemReader(bytes);
    ASSERT_TRUE(r->ReadBlock(0));
    loaded.BlockLoad(*r, false);
    ASSERT_EQ(loaded.List.size(), 2u);
    EXPECT_EQ(loaded.List[0]->Name, QStringLiteral("Neu"));
    EXPECT_EQ(loaded.List[0]->Color, xg->Color);
    EXPECT_EQ(loaded.List[0]->Polys.Clip, xg->Polys.Clip); // visible: built on loading
    EXPECT_TRUE(loaded.List[1]->IsInvalid());
    EXPECT_EQ(loaded.List[1]->GetName(true), QStringLiteral("Alt"));

    // A changed location invalidates its outline; Update rebuilds it and repaints its place twice.
    o->SetBasen({&W.Area(601)}, true, false);
    EXPECT_TRUE(xg->IsInvalid());
    {
        std::vector<TRect> repainted;
        const TSubscription following = XG.CellsChanged.Subscribe([&](const TRect& r) { repainted.push_back(r); });
        XG.Update();
        // An outline that changes has to be repainted where it was and where it is now. SetBasen
        // added 601 to 600, so the new place is 96 × 48 cells, and each far side is reported one
        // further: 31096 becomes 31097.
        ASSERT_EQ(repainted.size(), 2u);
        EXPECT_EQ(repainted[1], (TRect{X0, Y0, X0 + 97, Y0 + 49})) << "the new place with its last cells";
    }
    EXPECT_EQ(xg->Polys.Clip, (TRect{X0, Y0, X0 + 96, Y0 + 48}));
    W.Plan->OView().DeleteBasis(o);
    // This Update removes the outline of the deleted location, so xg must not be used afterwards.
    // Newspaper 9000 is unknown to the plan as well, but its outline stays.
    XG.Update();
    ASSERT_EQ(XG.List.size(), 1u);
    EXPECT_EQ(XG.List[0]->Kind, xgTraeger);
}

TEST_F(XGrenzenTest, AnInsertedPlanAddsOnlyOutlinesNotPresent) {
    XG.Add(9000, xgTraeger)->Color = 1;
    XG.Add(9001, xgTraeger)->Color = 2;
    TXGrenzen theirs(*W.Plan);
    theirs.Add(9001, xgTraeger)->Color = 3;
    theirs.Add(9001, xgStandort)->Color = 4;
    auto r = MemReader(Stored(theirs));
    ASSERT_TRUE(r->ReadBlock(0));
    // With true the stored outlines are merged into the list. Newspaper 9001 is there already and
    // keeps colour 2, while location 9001 differs in kind and is appended with colour 4.
    XG.BlockLoad(*r, true);
    ASSERT_EQ(XG.List.size(), 3u);
    EXPECT_EQ(XG.List[1]->Color, 2u);
    EXPECT_EQ(XG.List[2]->Kind, xgStandort);
    EXPECT_EQ(XG.List[2]->Color, 4u);
}

} // namespace
