// tests/maps/MapBoxTest.cpp
#include "MapFixture.h"
#include "RefDataBuilder.h"
#include "view/unMapBox.h"

#include <gtest/gtest.h>

namespace {

// A view at 96 pixels per inch whose surface is the extent, as the screen map's is.
class TTestBox : public TMapBox {
public:
    using TMapBox::TMapBox;
    // Moves the extent's corner, cell (25000, 65000), to pixel (0, 0) and then scales: at 96 cells
    // per inch cell (31000, 70000) is pixel (6000, 5000). PixelToCell undoes both steps in reverse
    // order.
    TPoint CellToPixel(TPoint c) const override { return ScalePoint(OffsetPointBy(c, -25000, -65000), GetFactor()); }
    TPoint PixelToCell(TPoint p) const override { return OffsetPointBy(ScalePoint(p, 1 / GetFactor()), 25000, 65000); }
    double GetFactor() const override { return GetPPI() / CPI; }
    // Counts the calls and stores the inverse of GetFactor, so that GetFactor gives x back.
    void SetFactor(double x) override {
        ++SetFactorCalls;
        CPI = GetPPI() / x;
    }
    bool IsVisible(const TGBasis&) const override { return true; }
    QSize GetClientSize() const override { return {800, 600}; }
    double GetPPI() const override { return 96; }
    void InvalidateView(const QRect& r) override { Invalidated.push_back(r); }

    int SetFactorCalls = 0;
    std::vector<QRect> Invalidated;
};

// The box holds on to the plan's map, and the plan rests on the reference data, so the three must
// stay declared in this order.
class MapBox : public testing::Test {
protected:
    TRefDataScope Ref{TRefDataBuilder::Sample()};
    TMapPlan W;
    // The print map's range.
    TTestBox Box{*W.Map, 0.07, 2};
};

TEST_F(MapBox, EveryViewRepaintsWhatItsMapSaysChanged) {
    // A second view of the same map: each event has to reach both, and each must repaint exactly
    // one rectangle for it.
    TTestBox other{*W.Map, 0.07, 2};
    const QRect all(0, 0, 800, 600);
    // 96 pixels per cell from the extent's corner, and the widest pen drawn on the cells' edges.
    const QRect cells = QRect(QPoint(6000 * 96, 5000 * 96), QPoint(6010 * 96, 5020 * 96)).adjusted(-3, -3, 3, 3);
    struct Case {
        const char* name;
        std::function<void()> raise;
        QRect repainted;
    };
    for (const Case& c : {Case{"cells",
                               [this] {
                                   W.Map->CellsChanged.Raise({31000, 70000, 31010, 70020});
                               },
                               cells},
                          Case{"the whole map", [this] { W.Map->Changed.Raise(); }, all},
                          Case{"a new setup", [this] { W.Map->MakeSetup(); }, all}}) {
        SCOPED_TRACE(c.name);
        Box.Invalidated.clear();
        other.Invalidated.clear();
        c.raise();
        EXPECT_EQ(Box.Invalidated, std::vector<QRect>{c.repainted});
        EXPECT_EQ(other.Invalidated, std::vector<QRect>{c.repainted});
    }
}

TEST_F(MapBox, ScaleCountsWholeThousands) {
    struct Case {
        double cpi;
        qint32 scale;
    };
    // 1:1000 is 0.296448 cells per inch, and the rest is cut off, not rounded: 600 / 0.296448 =
    // 2023.96 gives 2023000, and 0.29 gives 0.
    for (const Case& c : {Case{2000, 6746000}, Case{0.296448, 1000}, Case{0.29, 0}, Case{600, 2023000}}) {
        SCOPED_TRACE(c.cpi);
        Box.CPI = c.cpi;
        EXPECT_EQ(Box.GetScale(), c.scale);
    }
}

TEST_F(MapBox, SetScaleTakesWholeThousandsAndKeepsTheViewBelowOne) {
    struct Case {
        qint32 value;
        double cpi;
    };
    // 1:1000 is 1000 × 11.58 × 2.56e-5 cells per inch.
    for (const Case& c :
         {Case{1000, 0.296448}, Case{1499, 0.296448}, Case{6746999, 1999.838}, Case{999, 42}, Case{-5000, 42}}) {
        SCOPED_TRACE(c.value);
        // A value of its own for each case, so that scales below 1000 can be seen to leave it
        // alone. 1499 counts as one thousand, 6746999 as 6746 × 0.296448 = 1999.838.
        Box.CPI = 42;
        Box.SetScale(c.value);
        EXPECT_NEAR(Box.CPI, c.cpi, 0.001);
    }
}

TEST_F(MapBox, ZoomPositionsStepByTheHundredthRootAndHoldTheEnds) {
    struct Case {
        qint32 value;
        double pixelsPerCell;
        qint32 zoom;
    };
    // A hundred steps of this ratio, about 1.034, lead from 0.07 to 2 pixels per cell, so position
    // 37 is about 0.24. Positions beyond 0..100 are held at the ends.
    const double r = std::pow(2 / 0.07, 0.01);
    for (const Case& c : {Case{0, 0.07, 0}, Case{-5, 0.07, 0}, Case{100, 2, 100}, Case{250, 2, 100},
                          Case{37, 0.07 * std::pow(r, 37), 37}}) {
        SCOPED_TRACE(c.value);
        Box.CPI = 1; // 96 pixels per cell: above the range
        // Starting outside the range makes sure that no case meets its own position already set,
        // which SetZoom would skip.
        Box.SetZoom(c.value);
        EXPECT_NEAR(Box.GetFactor(), c.pixelsPerCell, 1e-9);
        EXPECT_EQ(Box.GetZoom(), c.zoom);
    }
}

TEST_F(MapBox, TheCurrentZoomPositionLeavesTheViewAlone) {
    Box.SetZoom(40);
    // The first SetZoom had to change the factor; counting starts anew so that just the repeated
    // position is measured.
    Box.SetFactorCalls = 0;
    Box.SetZoom(40);
    EXPECT_EQ(Box.SetFactorCalls, 0);
    Box.SetZoom(41);
    EXPECT_EQ(Box.SetFactorCalls, 1);
}

TEST_F(MapBox, AMagnificationOutsideTheRangeHasAZoomOutsideIt) {
    // SetScale is not held to the zoom range. The position is worked out by the same ratio and
    // comes to about 252 here and about -92 for the next scale.
    Box.SetScale(1000); // about 324 pixels per cell
    EXPECT_GT(Box.GetZoom(), 100);
    Box.SetScale(100000000); // 0.003 pixels per cell
    EXPECT_LT(Box.GetZoom(), 0);
}

TEST_F(MapBox, TheGeographicPositionIsTheDragStartsWhileDragging) {
    Box.CPI = 96; // one pixel per cell
    Box.Center = {34000, 74000};
    // A pixel, unlike Center, which is a cell. At one pixel per cell it lies on cell (25000 + 100,
    // 65000 + 200).
    Box.DragStart = {100, 200};
    struct Case {
        TDragMode mode;
        TPoint cell;
    };
    for (const Case& c :
         {Case{dmNone, {34000, 74000}}, Case{dmCircle, {25100, 65200}}, Case{dmPosition, {25100, 65200}}}) {
        SCOPED_TRACE(int(c.mode));
        Box.DragMode = c.mode;
        double lat = 0, lon = 0;
        Box.GetCenterGeo(lat, lon);
        const TPoint g = CellToGeo(c.cell);
        // CellToGeo gives hundred-thousandths of a degree, with the latitude in Y and the
        // longitude in X.
        EXPECT_DOUBLE_EQ(lat, g.Y / 100000.0);
        EXPECT_DOUBLE_EQ(lon, g.X / 100000.0);
    }
}

} // namespace
