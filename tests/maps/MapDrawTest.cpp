// tests/maps/MapDrawTest.cpp
// The map drawn into images. The sample areas of the test-data builder lie at one pixel per cell
// (96 cells per inch at 96 pixels per inch) with cell (31000, 70000) at pixel (20, 20): four
// municipalities of 48 × 48, 500 Flensburg top left, 501 Husum top right, 502 Sylt bottom right,
// 503 Hamburg bottom left; the nation and the states are their unions.
#include "MapFixture.h"
#include "RefDataBuilder.h"
#include "SmallDemo.h"
#include "draw/unMapRenderer.h"
#include "fields/unGViewFIDs.h"

#include <QBuffer>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Draws the sample map under many setups and compares single pixels or small tiles with the
// expected colours. A test first adds its areas, lakes or labels to B, then calls Make, which
// builds the reference data and the plan from it, then sets styles and class numbers, installs the
// booking answers and renders. Additions to B after Make would not reach the map, and Classes has
// to follow each Show because it goes through the areas shown. Pixel positions are cell positions
// less (31000, 70000) plus 20 unless a test passes its own offset.
constexpr QRgb White = 0xFFFFFFFF;
const QRgb Black = qRgb(0, 0, 0);
const QRgb Silver = qRgb(192, 192, 192);
const QRgb Neutral = qRgb(241, 237, 237);
const QRgb Grund = qRgb(255, 255, 224);
const QRgb Water = qRgb(167, 203, 239);
const QRgb V = qRgb(255, 178, 178); // class 4 of the red ramp
const QRgb Red = qRgb(255, 0, 0);

// The middle of a municipality of the sample.
QPoint Mid(int col, int row) { return {44 + 48 * col, 44 + 48 * row}; }

// The colours of the 10 × 10 pixels from p on, with their counts.
std::map<QRgb, int> Tile(const QImage& img, QPoint p) {
    // The whole tile has to lie inside the image, since the pixels are read without a check.
    std::map<QRgb, int> c;
    for (int y = p.y(); y < p.y() + 10; ++y)
        for (int x = p.x(); x < p.x() + 10; ++x)
            ++c[img.pixel(x, y)];
    return c;
}

// Whether a pixel within r of p satisfies f.
template <typename F> bool Near(const QImage& img, QPoint p, int r, F&& f) {
    // Searches a square of 2r + 1 pixels a side and skips what lies outside the image.
    for (int y = p.y() - r; y <= p.y() + r; ++y)
        for (int x = p.x() - r; x <= p.x() + r; ++x)
            if (img.rect().contains(x, y) && f(QColor(img.pixel(x, y))))
                return true;
    return false;
}

// The bounding box of the pixels that satisfy f.
template <typename F> QRect Extent(const QImage& img, F&& f) {
    // Starts as a null rectangle, which united() ignores, so the result stays empty when no pixel
    // matches.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (f(QColor(img.pixel(x, y))))
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

// Accepts dark blue with some tolerance for smoothed letter edges. The fill of lakes has a red
// part of 167 and is not mistaken for text.
bool IsWaterText(const QColor& c) { return c.red() < 90 && c.blue() > 150; }

class MapDraw : public testing::Test {
protected:
    // The sample with what a test adds; the plan and its map over it.
    void Make() {
        // The old plan goes before the reference data it was built on. This matters for tests that
        // call Make several times in a loop.
        W.reset();
        Ref.reset();
        Ref = std::make_unique<TRefDataScope>(B);
        W = std::make_unique<TMapPlan>();
        W->Show({500, 501, 502, 503}, gaGem);
    }
    TMap& M() { return *W->Map; }
    TMSetup& MapSetup() { return W->Map->Setup; }
    // Sets the class numbers by hand, so that a test needs no theme values. Areas that are not
    // shown keep theirs.
    void Classes(int index) {
        for (TGBasis* b : M().Basen)
            b->ThemeIndex = index;
    }

    TRefDataBuilder B = TRefDataBuilder::Sample();
    std::unique_ptr<TRefDataScope> Ref;
    std::unique_ptr<TMapPlan> W;
};

// ---- areas

TEST_F(MapDraw, AreasTakeTheirLookFromStylesAndBookingState) {
    Make();
    // Without bold borders no thicker line lies over the area outlines that are sampled below.
    MapSetup().Bold = gaUndef;
    Classes(4);
    W->Area(503).ThemeIndex = 0;
    // Husum partly booked, Sylt fully, the others not: as the window answers.
    TBookingStates states({{501, 1}, {502, 2}});
    // Fill, hatch lines (0 none, 1 one direction, 2 crossed) and the outline on the area's outer edge.
    struct TLook {
        QRgb fill;
        int hatch;
        QRgb pen;
    };
    struct Case {
        const char* name;
        TMapStyles styles;
        std::array<TLook, 4> looks;
    };
    const TMapStyles bg{msBackground};
    // The looks stand in the order 500, 501, 502, 503. Area 500 has class 4 but no booking, so it
    // is red in "all themed" and neutral under msNurBelegte. Area 503 has class 0: it takes the
    // Grund colour with msGrund, and stays white when msGrund and the background are both missing.
    // msNoHatch drops the hatch, and msGrenzen draws booked outlines black and the others silver.
    for (const Case& c :
         {Case{"defaults",
               TMSetup::DefaultStyles,
               {TLook{Neutral, 0, Black}, {V, 0, V}, {V, 0, V}, {Neutral, 0, Black}}},
          Case{"all themed, plain",
               bg | TMapStyles{msGrund, msNoHatch},
               {TLook{V, 0, V}, {V, 0, V}, {V, 0, V}, {Grund, 0, Black}}},
          Case{
              "hatched", bg | TMapStyles{msGrund}, {TLook{V, 0, V}, {V, 1, Silver}, {V, 2, Silver}, {Grund, 0, Black}}},
          Case{"borders",
               bg | TMapStyles{msGrund, msGrenzen},
               {TLook{V, 0, Silver}, {V, 1, Black}, {V, 2, Black}, {Grund, 0, Silver}}},
          Case{"booked only, borders",
               bg | TMapStyles{msNurBelegte, msGrenzen},
               {TLook{Neutral, 0, Black}, {V, 0, Black}, {V, 0, Black}, {Neutral, 0, Black}}},
          Case{"no background", TMapStyles{}, {TLook{V, 0, V}, {V, 1, Silver}, {V, 2, Silver}, {White, 0, White}}}}) {
        SCOPED_TRACE(c.name);
        MapSetup().Styles = c.styles;
        // The answers are shared by all cases, so the count starts anew for each drawing.
        states.Asked = 0;
        const QImage img = Render(M(), 96);
        EXPECT_EQ(states.Asked, 4); // each area's state once per drawing
        // Clockwise from the top left, to match the order of the looks. The edge points lie on the
        // outer rim, 20 and 20 + 96 = 116, where no neighbour's outline can cover them.
        const QPoint mids[] = {Mid(0, 0), Mid(1, 0), Mid(1, 1), Mid(0, 1)};
        const QPoint edges[] = {{44, 20}, {92, 20}, {92, 116}, {44, 116}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(500 + i);
            const TLook& look = c.looks[std::size_t(i)];
            // The tile is as wide as the distance between hatch lines at this resolution, so it
            // holds about the same number of line pixels wherever the lines fall.
            const auto tile = Tile(img, mids[i] - QPoint(5, 5));
            EXPECT_EQ(tile.count(look.fill), 1u);
            const int silver = tile.count(Silver) ? tile.at(Silver) : 0;
            if (look.hatch == 0) {
                EXPECT_EQ(tile.size(), 1u);
            } else {
                EXPECT_EQ(tile.size(), 2u);
                // One set of lines leaves about 10 pixels in the tile. Two crossed sets leave
                // about 20, less the points they share.
                EXPECT_GE(silver, look.hatch == 1 ? 9 : 16);
                EXPECT_LE(silver, look.hatch == 1 ? 11 : 21);
            }
            EXPECT_EQ(img.pixel(edges[i]), look.pen);
        }
    }
}

TEST_F(MapDraw, HatchLinesStayATenthOfAnInchApartAtAnyZoom) {
    Make();
    Classes(4);
    MapSetup().Styles = {msBackground};
    TBookingStates states({{501, 1}});
    struct Case {
        double cpi, ppi;
        int period;
    };
    // A tenth of an inch is 9.6 pixels at 96 per inch and 19.2 at 192, rounded to 10 and 19. The
    // cells per inch change from 96 to 24 without any effect.
    for (const Case& c : {Case{96, 96, 10}, Case{48, 96, 10}, Case{24, 96, 10}, Case{96, 192, 19}}) {
        SCOPED_TRACE(testing::Message() << c.cpi << " cells, " << c.ppi << " pixels per inch");
        const double f = c.ppi / c.cpi;
        // The image covers 120 cells each way at every magnification, with cell (31000, 70000) in
        // its corner and not at pixel (20, 20).
        const QImage img = Render(M(), c.cpi, c.ppi, QSize(int(120 * f), int(120 * f)), {-31000, -70000});
        // Along a row through Husum (cells 31048..31096), inside its outline.
        const int y = int(24 * f);
        std::vector<int> lines;
        for (int x = int(50 * f); x < int(94 * f); ++x)
            if (img.pixel(x, y) == Silver)
                lines.push_back(x);
        // Three lines give two distances, the least that can show a regular pattern.
        ASSERT_GE(lines.size(), 3u);
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i] - lines[i - 1], c.period);
    }
}

TEST_F(MapDraw, EnclavesTakeTheEnclosedAreasStyleAndBrokenOnesAreLeftOut) {
    const TPolyLine insel = TRefDataBuilder::GridSquare(31064, 70016, 2, 8); // pixels 84..100, 36..52
    B.Gebiet(504, gaGem, 1054999, QStringLiteral("Hallig"), 47, 100, {insel});
    // Area 504 lies inside Husum with the same outline as its own area. The two enclaves after it
    // and Sylt's second outline are broken on purpose: the drawing has to pass over them and still
    // paint what is good.
    B.Enklave(501, 504, insel);
    B.Enklave(501, 9999, TRefDataBuilder::GridSquare(31050, 70050, 2, 4)); // an area nobody knows
    B.Enklave(501, 504, 99999);                                            // an outline the data lack
    // Sylt's second outline does not decode: four bytes announcing a hundred.
    B.AddG(6, 502).I32(0, 888);
    for (const quint8 byte : {100, 0, 0, 0})
        B.AddG(5, QStringLiteral("888"), 1).U8(0, byte);
    Make();
    Classes(4);
    TBookingStates states({{501, 2}, {502, 2}});
    const QImage img = Render(M(), 96);
    // This is the middle of the enclave as well as of Husum. 504 has class 4 too, but no booking,
    // so it shows neutral and not Husum's red.
    EXPECT_EQ(img.pixel(92, 44), Neutral); // the unbooked enclave over booked Husum
    EXPECT_EQ(img.pixel(76, 60), V);
    EXPECT_EQ(img.pixel(Mid(1, 1)), V); // Sylt's good outline
}

TEST_F(MapDraw, TheAreaShownForAMomentIsLime) {
    Make();
    // The lime takes the place of the area's normal fill. With no bookings and the default styles
    // Husum would be neutral otherwise.
    M().ToShow = &W->Area(501);
    TBookingStates states;
    EXPECT_EQ(Render(M(), 96).pixel(Mid(1, 0)), qRgb(0, 255, 0));
}

// ---- borders, water, roads

TEST_F(MapDraw, PostcodeBordersAppearAtLargeMagnifications) {
    Make();
    // A bold border along the same edge would hide the postcode line.
    MapSetup().Bold = gaUndef;
    TBookingStates states;
    struct Case {
        double cpi;
        bool plz;
        QRgb between500And501;
    };
    // One pixel per cell each time (ppi = cpi); the postcode area is Flensburg's square.
    for (const Case& c : {Case{96, true, qRgb(100, 200, 100)}, Case{350, true, qRgb(100, 200, 100)},
                          Case{351, true, Neutral}, Case{96, false, Neutral}}) {
        SCOPED_TRACE(testing::Message() << c.cpi << (c.plz ? " with" : " without") << " postcode borders");
        if (c.plz)
            MapSetup().Styles.Include(msPLZ);
        else
            MapSetup().Styles.Exclude(msPLZ);
        // Pixel 68 is 20 + 48, the edge that Flensburg and Husum share.
        EXPECT_EQ(Render(M(), c.cpi, c.cpi).pixel(68, 44), c.between500And501);
    }
}

TEST_F(MapDraw, WithoutBackgroundWaterAndLabelsKeepToTheDrawnAreasButBoldBordersDoNot) {
    // The lake spans pixels 26..110 across and 26..50 down, so it reaches from Flensburg into
    // Husum and shows on which side it is cut off.
    B.Flaeche(10, faSee, QStringLiteral("Langsee"),
              {{31006, 70006}, {31090, 70006}, {31090, 70030}, {31006, 70030}, {31006, 70006}});
    B.Punkt(1, pa500, QStringLiteral("Husum"), {31072, 70036}, pnR);
    B.Punkt(2, pa500, QStringLiteral("Flensburg"), {31024, 70040}, pnZ);
    Make();
    // Narrows the map to Flensburg. The other three areas stay in the reference data, which is why
    // Hamburg's state border can still be drawn.
    W->Show({500}, gaGem);
    Classes(4);
    MapSetup().Styles = {msGrund, msStadt, msNoHatch};
    MapSetup().StadtColor = clRed;
    TBookingStates states({{500, 2}});
    const QImage img = Render(M(), 96);
    EXPECT_EQ(img.pixel(40, 38), Water);               // the lake within Flensburg
    EXPECT_EQ(img.pixel(92, 38), White);               // and not over Husum, which is not drawn
    EXPECT_EQ(img.pixel(20, 92), qRgb(140, 100, 100)); // Hamburg's state border all the same
    EXPECT_EQ(img.pixel(44, 60), Red);                 // Flensburg's marker
    EXPECT_NE(img.pixel(92, 56), Red);                 // Husum's label is left out
    // Flensburg's marker and name. A label that is left out reserves no space, so Husum adds
    // nothing here.
    EXPECT_EQ(M().PClips.size(), 2u);

    // With the background everything is drawn.
    MapSetup().Styles.Include(msBackground);
    const QImage all = Render(M(), 96);
    EXPECT_EQ(all.pixel(92, 38), Water);
    EXPECT_EQ(all.pixel(92, 56), Red);
}

TEST_F(MapDraw, LayersClippedToTheAreasStayWithinThePrintFrame) {
    B.Flaeche(10, faSee, QStringLiteral("Langsee"),
              {{31006, 70006}, {31090, 70006}, {31090, 70030}, {31006, 70030}, {31006, 70006}});
    Make();
    // Both areas are shown, so clipping to the areas alone would let the lake run on into Husum.
    W->Show({500, 501}, gaGem);
    Classes(4);
    MapSetup().Styles = {msNoHatch};
    TBookingStates states({{500, 2}, {501, 2}});
    // The frame covers Flensburg only; Husum is drawn, and cut off by the frame.
    const QRegion frame(0, 0, 68, 140);
    QImage img(140, 140, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white expected beyond the frame has to be
    // painted first.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setClipRegion(frame);
    // The frame is set on the painter and also handed to Draw, which sets clips of its own for the
    // layers and has to keep them within it. Afterwards the painter must have the frame back.
    M().Draw(p, {-31000 + 20, -70000 + 20}, 96, 96, &frame);
    EXPECT_EQ(p.clipRegion(), frame);
    p.end();
    EXPECT_EQ(img.pixel(40, 38), Water);
    EXPECT_EQ(img.pixel(92, 38), White);
    EXPECT_EQ(img.pixel(92, 60), White);
}

TEST_F(MapDraw, TheMapDrawsOntoAPdfPage) {
    Make();
    Classes(4);
    TBookingStates states({{501, 2}});
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and the writer after it. The document is complete
        // only then, so the buffer must not be read earlier.
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        QPainter p(&writer);
        // At 600 pixels and 96 cells per inch a cell is 6.25 pixels wide.
        M().Draw(p, {-31000 + 200, -70000 + 200}, 96, 600);
    }
    EXPECT_TRUE(pdf.data().startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
}

TEST_F(MapDraw, TheIslandIsPaintedOverItsLakeAtMunicipalityLevel) {
    B.Flaeche(10, faSee, QStringLiteral("Chiemsee"),
              {{31052, 70052}, {31092, 70052}, {31092, 70092}, {31052, 70092}, {31052, 70052}});
    // The island covers pixels 84..100 each way, inside the lake's 72..112, and both lie in Sylt.
    // It is not among the areas that Make shows, yet it has to appear.
    B.Gebiet(TMap::InselGemeinde, gaGem, 9187999, QStringLiteral("Chiemsee"), 47, 100,
             {TRefDataBuilder::GridSquare(31064, 70064, 2, 8)});
    Make();
    TBookingStates states;
    struct Case {
        TGebietsArt level;
        QRgb island;
    };
    for (const Case& c : {Case{gaGem, Neutral}, Case{gaKreis, Water}}) {
        SCOPED_TRACE(int(c.level));
        // Changing the level is enough: the shown areas stay the same, so the island's colour
        // depends on the level alone.
        M().BasenArt = c.level;
        const QImage img = Render(M(), 96);
        EXPECT_EQ(img.pixel(Mid(1, 1)), c.island);
        // A point of the lake beside the island, water at both levels.
        EXPECT_EQ(img.pixel(76, 76), Water);
    }
}

// ---- layers and labels

TEST(MapLayers, KindsFollowTheMagnificationAndTheSetup) {
    TMSetup all;
    // Every kind of feature is switched on, so that in the cases with this setup the magnification
    // alone decides what is left out.
    all.Flaechen = {faFlussG, faFlussK, faSee, faBAB, faBS};
    TMSetup noCities = all;
    noCities.Styles.Exclude(msStadt);
    TMSetup noRoadNames = all;
    noRoadNames.FCaptions = {};
    TMSetup defaults;
    struct Case {
        const char* name;
        const TMSetup& setup;
        double cpi;
        TPunktarten points;
        TFlaechenarten features;
    };
    const TPunktarten cities{pa500, pa100, pa50, pa20, pa10, pa0};
    const TPunktarten features{paBAB, paBS, paSee, paFlussG, paFlussK};
    // Kinds come in as the cells per inch fall: large cities and big rivers first, then motorways
    // and lakes with the smaller cities, and at 349 everything. Road names need the road itself in
    // Flaechen and its kind in FCaptions: "no road names" lacks the second, the default setup the
    // first.
    for (const Case& c :
         {Case{"600", all, 600, {pa500, pa100, pa50}, {faFlussG}}, Case{"1000", all, 1000, {pa500}, {faFlussG}},
          Case{"549", all, 549, {pa500, pa100, pa50, pa20, paBAB, paSee}, {faFlussG, faFlussK, faSee, faBAB}},
          Case{"449", all, 449, {pa500, pa100, pa50, pa20, pa10, paBAB, paSee}, {faFlussG, faFlussK, faSee, faBAB}},
          Case{"349", all, 349, cities | features, {faFlussG, faFlussK, faSee, faBAB, faBS}},
          Case{"no cities", noCities, 300, features, {faFlussG, faFlussK, faSee, faBAB, faBS}},
          Case{"no road names",
               noRoadNames,
               300,
               cities | TPunktarten{paSee, paFlussG, paFlussK},
               {faFlussG, faFlussK, faSee, faBAB, faBS}},
          Case{"default setup",
               defaults,
               300,
               cities | TPunktarten{paSee, paFlussG, paFlussK},
               {faFlussG, faFlussK, faSee}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapPunktArten(c.cpi, c.setup).Bits(), c.points.Bits());
        EXPECT_EQ(MapFlaechenArten(c.cpi, c.setup).Bits(), c.features.Bits());
    }
}

TEST(MapLayers, LabelFontsShrinkWithTheScaleToOnePixel) {
    struct Case {
        TPunktart art;
        double cpi, ppi;
        int height;
    };
    // The height falls as more cells fit into an inch, 30 at 96 and held at 1 for 5000 and beyond.
    // paNull, which has no label of its own, gets 1 as well.
    for (const Case& c :
         {Case{pa500, 96, 96, 30}, Case{pa0, 96, 96, 11}, Case{paBAB, 300, 96, 9}, Case{pa500, 300, 600, 135},
          Case{pa500, 5000, 96, 1}, Case{pa500, 20000, 600, 1}, Case{paNull, 96, 96, 1}}) {
        SCOPED_TRACE(testing::Message() << int(c.art) << " at " << c.cpi);
        EXPECT_EQ(LabelFontHeight(c.art, c.cpi, c.ppi), c.height);
    }
}

TEST_F(MapDraw, OfTwoCollidingCitiesTheFirstInTheDataWins) {
    // Markers 12 pixels wide, 10 apart: they meet.
    for (const bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left first" : "right first");
        // A fresh sample for each pass, or the labels of the pass before would still be in it.
        B = TRefDataBuilder::Sample();
        B.Punkt(leftFirst ? 1 : 2, pa500, QStringLiteral("Links"), {31030, 70024}, pnL);
        B.Punkt(leftFirst ? 2 : 1, pa500, QStringLiteral("Rechts"), {31040, 70024}, pnR);
        Make();
        MapSetup().StadtColor = clRed;
        TBookingStates states;
        const QImage img = Render(M(), 96);
        // The left marker covers about pixels 44..56 and the right one 54..66, so 48 belongs to
        // the left alone and 62 to the right alone.
        EXPECT_EQ(img.pixel(leftFirst ? 48 : 62, 44) == Red, true);
        EXPECT_EQ(img.pixel(leftFirst ? 62 : 48, 44) == Red, false);
        EXPECT_EQ(M().PClips.size(), 2u); // the marker and the name of the winner
    }
}

TEST_F(MapDraw, EveryLabelKindDrawsItsSign) {
    struct Case {
        const char* name;
        TPunktart art;
        bool (*sign)(const QColor&);
    };
    for (const Case& c : {Case{"city", pa20, [](const QColor& x) { return x == QColor(255, 0, 0); }},
                          Case{"motorway", paBAB, [](const QColor& x) { return x == QColor(0, 0, 255); }},
                          Case{"federal road", paBS, [](const QColor& x) { return x == QColor(255, 255, 0); }},
                          Case{"lake", paSee, IsWaterText}, Case{"river", paFlussK, IsWaterText}}) {
        SCOPED_TRACE(c.name);
        B = TRefDataBuilder::Sample();
        B.Punkt(1, c.art, QStringLiteral("A7"), {31048, 70048}, pnO, 1);
        Make();
        // The default setup has no roads, and their signs would be missing without them.
        MapSetup().Flaechen = {faFlussG, faFlussK, faSee, faBAB, faBS};
        MapSetup().StadtColor = clRed;
        TBookingStates states;
        const QImage img = Render(M(), 96);
        // The label's point, cell (31048, 70048), is pixel (68, 68). The search around it allows
        // for signs that don't sit exactly on the point.
        EXPECT_TRUE(Near(img, {68, 68}, 12, c.sign));
        // A city reserves space for its marker and its name, the motorway, road and lake labels
        // for one box each, and a river name for none.
        EXPECT_EQ(M().PClips.size(), c.art == pa20 ? 2u : c.art == paFlussK ? 0u : 1u);
    }
}

TEST_F(MapDraw, RiverNamesTurnWithTheRiverAndNeverCollide) {
    struct Case {
        qint16 angle;
        bool upright;
    };
    for (const Case& c : {Case{0, false}, Case{90, true}, Case{-90, true}}) {
        SCOPED_TRACE(c.angle);
        B = TRefDataBuilder::Sample();
        B.Punkt(1, paFlussG, QStringLiteral("Eiderkanal"), {31048, 70048}, pnU, c.angle);
        B.Punkt(2, pa500, QStringLiteral("Mitte"), {31048, 70048}, pnZ);
        Make();
        MapSetup().StadtColor = clRed;
        TBookingStates states;
        const QImage img = Render(M(), 96);
        // Neither the city's red marker nor its name may match the text colour, or this box would
        // no longer be that of the river name.
        const QRect name = Extent(img, IsWaterText);
        ASSERT_FALSE(name.isEmpty());
        // A name at 0 degrees is wider than high; a quarter turn either way makes it higher than
        // wide.
        EXPECT_EQ(name.height() > name.width(), c.upright);
        EXPECT_TRUE(name.adjusted(-4, -4, 4, 4).contains(68, 68));
        // River names reserve no space, so the city is not pushed out by the name beneath it.
        EXPECT_EQ(img.pixel(68, 68), Red); // the city on the same spot is drawn too
    }
}

TEST_F(MapDraw, LayersOfOtherPartsComeInTheirPlaceAndThePainterIsLeftAsItWas) {
    Make();
    TBookingStates states;
    std::vector<QString> calls;
    M().OnDrawOutlines = [&](const TMapLayerArgs& a) {
        calls.push_back(QStringLiteral("outlines %1").arg(a.Factor));
        // Leaves a clip and a pen behind on purpose: the next layer must not see the clip, and the
        // caller must get back its own pen.
        a.Canvas.setClipRect(0, 0, 1, 1);
        a.Canvas.setPen(Qt::green);
    };
    M().OnDrawElements = [&](const TMapLayerArgs& a, TElementLayer layer) {
        calls.push_back(layer == elCircles ? QStringLiteral("circles") : QStringLiteral("texts"));
        EXPECT_EQ(a.CellOffset, (TPoint{-31000, -70000}));
        EXPECT_FALSE(a.Canvas.hasClipping());
    };
    QImage img(50, 50, QImage::Format_RGB32);
    QPainter p(&img);
    p.setPen(Qt::magenta);
    M().Draw(p, {-31000, -70000}, 192, 96);
    // The factor is pixels per cell, 96 / 192 = 0.5. The circles come before the texts, so texts
    // lie on top of them.
    EXPECT_EQ(calls, (std::vector<QString>{"outlines 0.5", "circles", "texts"}));
    EXPECT_EQ(p.pen().color(), QColor(Qt::magenta));
    EXPECT_FALSE(p.hasClipping());
}

TEST_F(MapDraw, AClippedCanvasGetsOnlyItsPart) {
    Make();
    Classes(4);
    TBookingStates states({{500, 2}, {501, 2}});
    QImage img(140, 140, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Starts two pixels right of the shared edge at 68, so Flensburg's and Hamburg's squares lie
    // outside.
    p.setClipRect(QRect(70, 0, 70, 140)); // Husum and Sylt
    M().Draw(p, {-31000 + 20, -70000 + 20}, 96, 96);
    p.end();
    EXPECT_EQ(img.pixel(Mid(1, 0)), V);
    EXPECT_EQ(img.pixel(Mid(0, 0)), White);
    EXPECT_EQ(states.Asked, 2); // Flensburg and Hamburg lie outside: nobody asks for them
}

// ---- the small demo set

TEST(MapDemo, TheSmallDemoSetDrawsEveryLayer) {
    TSmallDemo demo;
    TMapPlan w;
    TMap& m = *w.Map;
    // Fills the map by hand with every municipality of the plan in place of a call to Show.
    m.BasenArt = gaGem;
    for (const auto& b : w.Plan->GView().Basen)
        if (b->Art() == gaGem)
            m.Basen.push_back(b.get());
    TGBasis* kreis = nullptr;
    for (const auto& b : w.Plan->GView().Basen)
        if (!kreis && b->Art() == gaKreis)
            kreis = b.get();
    ASSERT_TRUE(kreis);
    // Books the first district found. As msNoHatch is not among the styles set below, its hatch
    // must show up as silver.
    w.Plan->GView().SetBelegung(*kreis, true);
    m.Setup.ThemeMan.FieldID = gvDtEinw;
    m.Setup.Styles = {msBackground, msGrund, msStadt, msPLZ};
    m.Setup.Flaechen = {faFlussG, faFlussK, faSee, faBAB, faBS};
    // Has to follow the choice of the field, as the classes are worked out from its values.
    m.SetTheme();
    const TRect land = w.Area(1).Gebiet.GrenzenClip();
    const TPoint mid = RectCenter(land);
    // 2000 cells per inch shows the coarse picture. 300 is below the limits for postcode borders,
    // road names and small towns, so all kinds of layers are drawn.
    for (const double cpi : {2000.0, 300.0}) {
        SCOPED_TRACE(cpi);
        // Puts the middle of the area at pixel (400, 300): the offset is the negative of the cell
        // at the image's corner, and 400 pixels are 400 × cpi / 96 cells, 1250 at 300 cells per
        // inch.
        const QImage img =
            Render(m, cpi, 96, {800, 600}, {-(mid.X - int(400 * cpi / 96)), -(mid.Y - int(300 * cpi / 96))});
        std::set<QRgb> colours;
        // Every third pixel each way is enough to meet the colours and reads a ninth of the image.
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                colours.insert(img.pixel(x, y));
        EXPECT_GT(colours.size(), 20u);
        EXPECT_TRUE(colours.count(Water));
        EXPECT_TRUE(colours.count(Silver)); // the booked district's hatch
        EXPECT_FALSE(m.PClips.empty());
    }
}

} // namespace
