// tests/core/GeometryTest.cpp
#include "refdata/unGeometry.h"

#include <gtest/gtest.h>

namespace {

// A closed square from (x, y) with side `size`, `steps` points along each side.
TPolyLine Square(int x, int y, int size, int steps = 4) {
    TPolyLine p;
    // The division is whole-numbered, so size must be a multiple of steps or the points stop short
    // of the corners. Each side adds its starting corner and leaves its end to the next one, which
    // gives 4 * steps points plus the closing one.
    const int d = size / steps;
    for (int i = 0; i < steps; ++i)
        p.push_back({x + i * d, y});
    for (int i = 0; i < steps; ++i)
        p.push_back({x + size, y + i * d});
    for (int i = 0; i < steps; ++i)
        p.push_back({x + size - i * d, y + size});
    for (int i = 0; i < steps; ++i)
        p.push_back({x, y + size - i * d});
    p.push_back(p.front());
    return p;
}

// Adds the cross products of neighbouring points and halves the sum, so the line must be closed.
// The sign depends on the direction of travel and is dropped. Converting to double before
// multiplying keeps large coordinates from overflowing.
double Area(const TPolyLine& p) {
    double a = 0;
    for (std::size_t i = 1; i < p.size(); ++i)
        a += double(p[i - 1].X) * p[i].Y - double(p[i].X) * p[i - 1].Y;
    return std::abs(a) / 2;
}

} // namespace

TEST(Geometry, RectanglesAndPoints) {
    // The middle of -3 and 0 is -1.5 and is cut towards zero to -1, not rounded down to -2.
    // Scaling further below rounds instead: 0.5 goes to 0, 1.5 to 2, 2.5 to 2 and 3.5 to 4.
    EXPECT_EQ(RectCenter({-3, -3, 0, 0}), (TPoint{-1, -1}));
    EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {10, 0, 20, 10})); // touching counts
    EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {11, 0, 20, 10}));
    EXPECT_EQ(ScaleRect({1, 3, 5, 7}, 0.5), (TRect{0, 2, 2, 4})); // halves to even
    EXPECT_EQ(ScalePoint({5, -5}, 0.5), (TPoint{2, -2}));
    EXPECT_EQ(RectUnion({0, 0, 1, 1}, {5, -2, 6, 0}), (TRect{0, -2, 6, 1}));
    EXPECT_EQ(RectIntersect({0, 0, 10, 10}, {5, 5, 20, 20}), (TRect{5, 5, 10, 10}));
    EXPECT_TRUE(RectInRect({0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_TRUE(PointInRectangle({0, 0, 10, 10}, {10, 10}));
    EXPECT_EQ(PolyBounds({}), TRect{});
    EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {60000, 80000}), 100000); // beyond 32-bit squares
    EXPECT_DOUBLE_EQ(SegmentDistance({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_DOUBLE_EQ(SegmentDistance({5, 3}, {0, 0}, {10, 0}), 3);
    // The foot of the perpendicular would lie before the start of the segment, so the distance is
    // taken to its end point (0, 0), which gives 5 and not 3.
    EXPECT_DOUBLE_EQ(SegmentDistance({-4, 3}, {0, 0}, {10, 0}), 5);
    EXPECT_FALSE(PointNearPoly({0, 0}, {{0, 0}}, 10)); // one point is no line
    EXPECT_TRUE(PointNearPoly({5, 2}, {{0, 0}, {10, 0}}, 2));
}

TEST(Geometry, PointInPolygonIsHalfOpen) {
    // Left and top edges belong to the square, right and bottom ones do not, so a point on the
    // edge between two neighbouring squares falls into exactly one of them.
    const TPolyLine sq = Square(0, 0, 10, 1);
    struct Case {
        TPoint p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},   {{0, 5}, true},   // left edge inside
        {{10, 5}, false},                   // right edge outside
        {{5, 0}, true},   {{5, 10}, false}, // top and bottom follow the side edges
        {{0, 0}, true},   {{10, 10}, false}, {{-1, 5}, false}, {{5, 11}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
        EXPECT_EQ(PointInPoly(sq, c.p), c.inside);
    }
    EXPECT_TRUE(PolyInPoly(Square(0, 0, 100), Square(10, 10, 20)));
    EXPECT_FALSE(PolyInPoly(Square(10, 10, 20), Square(0, 0, 100)));
}

TEST(Geometry, BorderCancelsSharedEdges) {
    // Both squares have points every 10 units along x = 40, so the shared edge consists of the
    // same pieces in both and cancels. One outline of 80 by 40 remains.
    TBorder b;
    b.AddPolygon(Square(0, 0, 40));
    b.AddPolygon(Square(40, 0, 40));
    const TBorderPolys r = b.GetPolys();
    ASSERT_EQ(r.Outer.size(), 1u);
    EXPECT_TRUE(r.Inner.empty());
    EXPECT_DOUBLE_EQ(Area(r.Outer[0]), 80 * 40);
    EXPECT_EQ(r.Outer[0].front(), r.Outer[0].back());
    EXPECT_EQ(r.Clip, (TRect{0, 0, 80, 40}));

    // GetPolys may be called again and answers the same.
    EXPECT_EQ(b.GetPolys().Outer.size(), 1u);

    // Unit squares leave a chain of 7 points: too short for an outline.
    TBorder small;
    small.AddPolygon(Square(0, 0, 1, 1));
    small.AddPolygon(Square(1, 0, 1, 1));
    const TBorderPolys none = small.GetPolys();
    EXPECT_TRUE(none.Outer.empty());
    EXPECT_EQ(none.Clip, TRect{});
}

TEST(Geometry, BorderOfARingHasAHoleAndIgnoresInnerPolygons) {
    TBorder b;
    // Eight squares surround a free middle cell from 40 to 80. Its edges are used once only and
    // remain, but as a hole in Inner and not as a second outline.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (x != 1 || y != 1)
                b.AddPolygon(Square(x * 40, y * 40, 40));
    b.AddPolygon(Square(10, 10, 20)); // lies inside the first square: no edges
    const TBorderPolys r = b.GetPolys();
    ASSERT_EQ(r.Outer.size(), 1u);
    ASSERT_EQ(r.Inner.size(), 1u);
    EXPECT_DOUBLE_EQ(Area(r.Outer[0]), 120 * 120);
    EXPECT_DOUBLE_EQ(Area(r.Inner[0]), 40 * 40);
    EXPECT_EQ(PolyBounds(r.Inner[0]), (TRect{40, 40, 80, 80}));
}

TEST(Geometry, BorderOfManyCellsIsOneOutline) {
    // A 60 x 60 raster of cells (as area data are built), in shuffled order.
    TBorder b;
    std::vector<TPolyLine> cells;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            cells.push_back(Square(x * 12, y * 12, 12, 1));
    // 7919 shares no factor with the 3600 cells, so the index visits each cell exactly once. A
    // number that shares one would repeat some cells and leave others out.
    for (std::size_t i = 0; i < cells.size(); ++i)
        b.AddPolygon(cells[(i * 7919) % cells.size()]);
    const TBorderPolys r = b.GetPolys();
    ASSERT_EQ(r.Outer.size(), 1u);
    EXPECT_DOUBLE_EQ(Area(r.Outer[0]), 720.0 * 720.0);
    EXPECT_EQ(r.Clip, (TRect{0, 0, 720, 720}));
}
