// bench/ScreenMapBench.cpp
// The selection tab's map in the main window (1920 × 1080) on the full demo set, at municipality
// level: the area under 1,000 random cells (the reference tests the areas' bounding rectangles in
// a plain loop); a circle dragged around 300 municipalities, from the release to the lists and the
// map painted (the reference books the same list through the area view); a zoom step repainted
// (the reference draws the same part of the map into a picture); "Alles aufheben" and "Belegte
// filtern" on 300 booked municipalities (the references: the area view's release, the area
// table's filter).
#include "BenchWindow.h"
#include "gebiete/unGFace.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "widgets/unScreenMap.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr std::size_t CircleAreas = 300;

// Shared state of the benchmarks below. The inherited Error doubles as the validity flag: while it
// is empty, the pointers and the circle are usable; once it is set, construction stopped early and
// Ready() skips the run.
struct TMapSetup : TBenchWindow {
    TfraAuswahl* Frame = nullptr;
    TScreenMap* Map = nullptr;
    std::vector<TPoint> Cells;    // random cells within the country
    std::vector<TGBasis*> Circle; // the municipalities of the circle, nearest first
    TPoint Centre;                // the circle's, in cells
    qint32 Radius = 0;            // in cells

    // Shows the window, switches to the map at municipality level, then picks the random cells and
    // the circle from the loaded areas. All of this happens before a measuring loop starts.
    TMapSetup() {
        if (!Error.isEmpty())
            return;
        Show();
        // Qt gives a widget the keyboard focus only within the active window, and Book() later
        // relies on setFocus().
        QApplication::setActiveWindow(Main.get());
        Main->SetActiveTab(tiAuswahl);
        Frame = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
        Frame->SetGebietsArt(gaGem);
        Map = Frame->ScreenMap;
        QApplication::processEvents();
        TMap& map = *Map->Map;
        if (map.Basen.size() < CircleAreas) {
            Error = QStringLiteral("too few municipalities");
            return;
        }
        const TRect country = Main->Plan()->GView().GetBasis(1)->Gebiet.GrenzenClip();
        // The fixed seed repeats the same cells on each run, so timings stay comparable.
        std::mt19937 random(17);
        // The distribution includes both its bounds while Right and Bottom are exclusive, hence
        // the - 1: Left 0 and Right 100 give 0 to 99. Cells come from the bounding rectangle, so a
        // cell need not hit an area.
        std::uniform_int_distribution<qint32> x(country.Left, country.Right - 1), y(country.Top, country.Bottom - 1);
        for (int i = 0; i < 1000; ++i)
            Cells.push_back({x(random), y(random)});
        // The circle around the country's middle that holds 300 municipalities' centres.
        Centre = map.Basen[map.Basen.size() / 2]->Gebiet.GrenzenCenter();
        // Distance from the centre paired with the area; areas that can't be booked are left out,
        // so they don't count towards the 300.
        std::vector<std::pair<double, TGBasis*>> near;
        for (TGBasis* b : map.Basen)
            if (b->IsBelegbar())
                near.emplace_back(PointDistance(b->Gebiet.GrenzenCenter(), Centre), b);
        std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Rounded up plus one, so that the 300th centre lies strictly inside. A distance of 41.2
        // gives 42 + 1 = 43, and the loop below takes each area nearer than 43, which can be more
        // than 300.
        Radius = qint32(std::ceil(near[CircleAreas - 1].first)) + 1;
        for (std::size_t i = 0; i < near.size() && near[i].first < Radius; ++i)
            Circle.push_back(near[i].second);
        // The circle a third of the view's height across.
        Map->SetFactor(360.0 / Radius);
        // Centred after the factor is set, because the scroll position of a cell depends on the
        // pixels per cell.
        Map->ShowCenterCell(Centre);
        QApplication::processEvents();
    }

    // repaint() paints before it returns, whereas update() would only queue the work and let it
    // fall outside the measured time.
    void Paint() {
        Frame->trlG->viewport()->repaint();
        Frame->trlZ->viewport()->repaint();
        Map->viewport()->repaint();
    }
    // Drains the events the release has posted, so that they don't run inside the next measured
    // stretch.
    void Release() {
        Main->Plan()->GView().ClearBelegung();
        QApplication::processEvents();
    }
};

// Built on the first call and deliberately not deleted, so no widget is destroyed during static
// destruction.
TMapSetup& Setup() {
    static TMapSetup* setup = new TMapSetup;
    return *setup;
}

// Must be checked before Setup()'s members are used: Map and Frame are still null if the base
// class reported an error.
bool Ready(benchmark::State& state) {
    if (!Setup().Error.isEmpty())
        state.SkipWithError(Setup().Error.toUtf8().constData());
    return Setup().Error.isEmpty();
}

void BM_HitTest1000(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapSetup& s = Setup();
    for (auto _ : state)
        for (TPoint c : s.Cells)
            benchmark::DoNotOptimize(s.Map->GetBasisAt(gaGem, c));
}

// The first rectangle containing the cell wins, even where rectangles overlap, so the hit may
// differ from GetBasisAt(). A cell outside all of them costs a full pass over the list.
void BM_HitTest1000Ref(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapSetup& s = Setup();
    const std::vector<TGBasis*>& areas = s.Map->Map->Basen;
    for (auto _ : state)
        for (TPoint c : s.Cells) {
            TGBasis* hit = nullptr;
            for (TGBasis* b : areas) {
                const TRect r = b->Gebiet.GrenzenClip();
                if (c.X >= r.Left && c.X < r.Right && c.Y >= r.Top && c.Y < r.Bottom) {
                    hit = b;
                    break;
                }
            }
            benchmark::DoNotOptimize(hit);
        }
}

void BM_CircleBooking(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapSetup& s = Setup();
    TScreenMap& map = *s.Map;
    const TPoint from = map.CellToPixel(s.Centre);
    // The drag ends one radius to the right of the centre. With radius 43 and factor 360 / 43 that
    // is 360 pixels.
    const TPoint to{from.X + qint32(std::lround(s.Radius * map.GetFactor())), from.Y};
    std::size_t booked = 0;
    for (auto _ : state) {
        // Press and drag are untimed; the measurement starts with the release of the button.
        state.PauseTiming();
        map.MouseDown(true, from);
        map.MouseMove(true, to);
        state.ResumeTiming();
        map.MouseUp(to);
        s.Paint();
        state.PauseTiming();
        // Counted before Release() clears the bookings. The counter shows the last iteration's
        // fully booked areas and tells whether the drag really booked the circle.
        booked = std::size_t(
            std::count_if(s.Circle.begin(), s.Circle.end(), [](const TGBasis* b) { return b->Belegung() == gbVoll; }));
        s.Release();
        state.ResumeTiming();
    }
    state.counters["booked"] = double(booked);
}

void BM_CircleBookingRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapSetup& s = Setup();
    for (auto _ : state) {
        s.Main->Plan()->GView().MakeBelegung(s.Circle, true);
        state.PauseTiming();
        s.Release();
        state.ResumeTiming();
    }
}

// A zoom step in and out again, each repainted.
void BM_ZoomRepaint(benchmark::State& state) {
    if (!Ready(state))
        return;
    TScreenMap& map = *Setup().Map;
    const int zoom = map.GetZoom();
    bool in = false;
    for (auto _ : state) {
        in = !in;
        // Odd iterations zoom in, even ones back out, so the reported time is the mean of both
        // directions.
        map.SetZoom(in ? zoom + 1 : zoom);
        map.viewport()->repaint();
    }
}

void BM_ZoomRepaintRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TScreenMap& map = *Setup().Map;
    QImage img(map.viewport()->size(), QImage::Format_RGB32);
    const TPoint scroll = map.ScrollPos();
    for (auto _ : state) {
        QPainter p(&img);
        p.translate(-scroll.X, -scroll.Y);
        // The clip is given in the translated coordinates: with scroll (500, 300) it starts at
        // (500, 300), which lands on the picture's corner (0, 0).
        p.setClipRect(QRect(QPoint(scroll.X, scroll.Y), img.size()));
        map.Map->Draw(p, MapExtentOffset, map.CPI, map.GetPPI());
    }
}

// QAction::trigger() does nothing on a disabled action, so the actions are updated last, once
// booking and focus are in place.
void Book(TMapSetup& s) {
    s.Main->Plan()->GView().MakeBelegung(s.Circle, true);
    s.Frame->trlG->setFocus();
    QApplication::processEvents();
    s.Frame->Actions().Update();
}

void BM_ResetAll(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapSetup& s = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        Book(s);
        state.ResumeTiming();
        s.Frame->Actions().Get(QStringLiteral("actResetAll"))->trigger();
        s.Paint();
    }
}

void BM_ResetAllRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapSetup& s = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.Main->Plan()->GView().MakeBelegung(s.Circle, true);
        state.ResumeTiming();
        s.Main->Plan()->GView().ClearBelegung();
    }
}

void BM_FilterBooked(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapSetup& s = Setup();
    Book(s);
    for (auto _ : state) {
        s.Frame->Actions().Get(QStringLiteral("actFilterBel"))->trigger();
        s.Paint();
        state.PauseTiming();
        // Restores the unfiltered rows and then the list showing them; otherwise the next
        // iteration would filter rows already filtered.
        s.Frame->GFace()->NewRows();
        s.Frame->GTLS()->RowsToTL();
        state.ResumeTiming();
    }
    s.Release();
}

void BM_FilterBookedRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapSetup& s = Setup();
    s.Main->Plan()->GView().MakeBelegung(s.Circle, true);
    for (auto _ : state) {
        s.Frame->GFace()->FilterByBelegung();
        state.PauseTiming();
        s.Frame->GFace()->NewRows();
        state.ResumeTiming();
    }
    // The loop changed only the table's rows; the list is brought into line once at the end, for
    // the benchmarks that follow.
    s.Frame->GTLS()->RowsToTL();
    s.Release();
}

} // namespace

// One iteration covers all 1,000 cells, so 1 ms here means 1 µs per cell.
BENCHMARK(BM_HitTest1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTest1000Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleBooking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleBookingRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomRepaintRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetAllRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterBooked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterBookedRef)->Unit(benchmark::kMillisecond);
