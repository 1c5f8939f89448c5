// tests/maps/StoredNumbersTest.cpp
// Numbers of a damaged plan file that the map views count with: the screen map's centre, the
// print map's magnification, and the places and sizes of the planner's elements. Each is read into its range, so that
// the view opens and draws as one of a plan that was never damaged.
#include "MapFixture.h"
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "elements/unElementBlocks.h"
#include "elements/unMElements.h"
#include "elements/unPie.h"
#include "files/unBlockStream.h"
#include "gui/unGuiUtils.h"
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
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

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

    // The map's elements, a text, a pie of one slice and a circle, read with the value at offset of the
    // leaf set to value, then drawn on a screen map and on a print map's page.
    template <class T> void DrawElements(quint16 leaf, T value, int offset = 0) {
        TMElements& e = W->Map->MElements();
        e.SetNew();
        auto t = std::make_unique<TMText>();
        t->Text = QStringLiteral("Verbreitung");
        t->Clip = {31000, 70000, 31020, 70010};
        e.List.push_back(std::move(t));
        auto pie = std::make_unique<TMPie>(std::make_unique<TPie>(&e.PieDefaults));
        pie->Pie->AddItem(QStringLiteral("A"), 5);
        pie->Clip = {31040, 70040, 31060, 70060};
        e.List.push_back(std::move(pie));
        auto circle = std::make_unique<TMCircle>();
        circle->SetClip({31024, 70024}, 2);
        e.List.push_back(std::move(circle));
        const QByteArray damaged = WithLeaf(Stored(e), leaf, value, offset);
        e.SetNew();
        auto s = MemReader(damaged);
        ASSERT_TRUE(s->ReadBlock(0));
        e.BlockLoad(*s, false);
        ASSERT_EQ(e.List.size(), 3u);
        const auto* text = static_cast<const TMText*>(e.List[0].get());
        EXPECT_GT(text->DrawFont(1).pixelSize(), 0) << "a font of a size Qt takes";
        const auto* loadedPie = static_cast<const TMPie*>(e.List[1].get());
        EXPECT_GT(RecToFont(loadedPie->Pie->Options.FntLegend, 2).pixelSize(), 0);
        for (const auto& el : e.List)
            el->State.Include(esVisible);
        TScreenMap screen(*W->Map, 0.02, 2);
        screen.resize(400, 300);
        screen.show();
        screen.Center = {31050, 70050};
        screen.SetZoom(100);
        EXPECT_FALSE(screen.grab().isNull());
        TPrintMap print(*W->Map, 0.07, 2);
        print.resize(600, 800);
        EXPECT_FALSE(print.PageImage(72).isNull());
        e.SetNew();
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
        {"element left of every cell (3451)", [&] { DrawElements(bkMElements::Clip, Lowest); }},
        {"element right of every cell (3451)", [&] { DrawElements(bkMElements::Clip, Highest); }},
        {"element above every cell (3451)", [&] { DrawElements(bkMElements::Clip, Lowest, 4); }},
        {"element below every cell (3451)", [&] { DrawElements(bkMElements::Clip, Highest, 4); }},
        {"text font higher than every font (3462)", [&] { DrawElements(bkMElements::TextFont, Highest, 32); }},
        {"text font higher than every font, the other way (3462)",
         [&] { DrawElements(bkMElements::TextFont, Lowest, 32); }},
        {"pie legend font higher than every font (3502)", [&] { DrawElements(bkPie::FntLegend, Highest, 32); }},
        {"pie radius of no number (3509)", [&] { DrawElements(bkPie::Radius, Nan); }},
        {"pie radius beyond every map (3509)", [&] { DrawElements(bkPie::Radius, 1e308); }},
        {"pie reference sum of no number (3510)", [&] { DrawElements(bkPie::RadSum, Nan); }},
        {"slice of no number (3524)", [&] { DrawElements(bkPie::Value, Nan); }},
        {"slice beyond every sum (3524)", [&] { DrawElements(bkPie::Value, 1e308); }},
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
