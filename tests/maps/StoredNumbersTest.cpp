// tests/maps/StoredNumbersTest.cpp
// Numbers of a damaged plan file that the map views count with: the screen map's centre and the
// print map's magnification. Each is read into its range, so that the view opens and draws as
// one of a plan that was never damaged.
#include "MapFixture.h"
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "files/unBlockStream.h"
#include "map/unMapBlocks.h"
#include "view/unMapBox.h"
#include "widgets/unPrintMap.h"
#include "widgets/unScreenMap.h"

#include <QApplication>

#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {

constexpr qint32 Highest = std::numeric_limits<qint32>::max();
constexpr qint32 Lowest = std::numeric_limits<qint32>::min();

class StoredNumbers : public testing::Test {
protected:
    void SetUp() override {
        Ref = std::make_unique<TRefDataScope>(TRefDataBuilder::Sample());
        W = std::make_unique<TMapPlan>();
        W->Show({500, 501, 502, 503}, gaGem);
    }

    // A screen map that reads its section with the leaf set to value and is then shown and
    // zoomed; the cell at its centre lies on the map.
    void OpenScreenMap(quint16 leaf, qint32 value) {
        TScreenMap stored(*W->Map, 0.02, 2);
        stored.Center = {31060, 70030};
        const QByteArray damaged = WithLeaf(Stored(stored), leaf, value);
        TScreenMap view(*W->Map, 0.02, 2);
        view.resize(400, 300);
        view.show();
        auto s = MemReader(damaged);
        ASSERT_TRUE(s->ReadBlock(0));
        view.BlockLoad(*s, false);
        view.SetZoom(100);
        EXPECT_FALSE(view.grab().isNull());
        const TPoint c = view.Center;
        EXPECT_TRUE(c.X >= MapExtent.Left && c.X <= MapExtent.Right && c.Y >= MapExtent.Top && c.Y <= MapExtent.Bottom);
    }
    // A print map that reads its section with the magnification set to cpi, then lays out and
    // draws its page.
    void OpenPrintMap(double cpi) {
        TPrintMap stored(*W->Map, 0.07, 2);
        const QByteArray damaged = WithLeaf(Stored(stored), bkPrintMap::CPI, cpi);
        TPrintMap view(*W->Map, 0.07, 2);
        view.resize(600, 800);
        auto s = MemReader(damaged);
        ASSERT_TRUE(s->ReadBlock(0));
        view.BlockLoad(*s, false);
        EXPECT_FALSE(view.PageImage(72).isNull());
        EXPECT_GE(view.GetScale(), 1000);
    }

    std::unique_ptr<TRefDataScope> Ref;
    std::unique_ptr<TMapPlan> W;
};

} // namespace

TEST_F(StoredNumbers, NumbersOfADamagedPlanStayInTheirRange) {
    struct Case {
        const char* Name;
        std::function<void()> Open;
    };
    const std::vector<Case> cases{
        {"screen map centre left of every cell (3601)", [&] { OpenScreenMap(bkScreenMap::CenterX, Lowest); }},
        {"screen map centre right of every cell (3601)", [&] { OpenScreenMap(bkScreenMap::CenterX, Highest); }},
        {"screen map centre above every cell (3602)", [&] { OpenScreenMap(bkScreenMap::CenterY, Lowest); }},
        {"screen map centre below every cell (3602)", [&] { OpenScreenMap(bkScreenMap::CenterY, Highest); }},
        {"print map at a magnification of no scale (3613)", [&] { OpenPrintMap(1e308); }},
        {"print map at a magnification of no scale, the other way (3613)", [&] { OpenPrintMap(1e-300); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Open();
    }
}

TEST_F(StoredNumbers, AScaleThePlannerGaveLoadsAsStored) {
    for (const qint32 scale : {1000, 250'000, 2'000'000'000}) {
        SCOPED_TRACE(scale);
        TPrintMap stored(*W->Map, 0.07, 2);
        stored.SetScale(scale);
        TPrintMap view(*W->Map, 0.07, 2);
        auto s = MemReader(Stored(stored));
        ASSERT_TRUE(s->ReadBlock(0));
        view.BlockLoad(*s, false);
        EXPECT_DOUBLE_EQ(view.CPI, stored.CPI);
    }
}
