// bench/MapBench.cpp
// The plan's map on the full demo set as a screen map of 1920 × 1080 pixels shows it: every
// municipality coloured by a theme, one state booked (hatched). The first paint (nothing projected
// yet), a repaint after a zoom step (a magnification not drawn before) and after a scroll; the
// theme over all municipalities; the labels of a close-up. The references fill the same projected
// outlines with one pen and brush set beforehand, read the theme column's values, and measure the
// names of the same label points.
#include "BenchData.h"
#include "MapWorld.h"
#include "base/unMainRequest.h"
#include "draw/unMapRenderer.h"
#include "view/unMapBox.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double PPI = 96;
const QSize View(1920, 1080);

// The world and a window that answers the booking states as the main window does.
struct TBench {
    std::unique_ptr<TMapWorld> World;
    QString Error;
    TPoint Centre; // of the country, in cells

    TBench() {
        Error = OpenBenchStores();
        if (!Error.isEmpty())
            return;
        World = std::make_unique<TMapWorld>();
        SetOnMainRequest([](quint8 code, const QVariant& arg, QVariant& result) {
            if (code == rqAreaBooking)
                if (const TGBasis* b = ArgObject<TGBasis>(arg))
                    result = int(b->Belegung());
        });
        Centre = RectCenter(World->Plan->GView().GetBasis(1)->Gebiet.GrenzenClip());
    }
};

TBench& Bench() {
    static TBench* b = new TBench;
    return *b;
}

bool Ready(benchmark::State& state) {
    if (!Bench().Error.isEmpty())
        state.SkipWithError(Bench().Error.toUtf8().constData());
    return Bench().Error.isEmpty();
}

// The screen map's magnifications: the zoom bar's positions between 0.02 and 2 pixels per cell;
// zoomed out as far as the extent still fills the view.
double ZoomFactor(int zoom) { return 0.02 * std::pow(std::pow(2 / 0.02, 0.01), zoom); }
const double FitFactor = double(std::max(View.width(), View.height())) / MapExtentSize;

// The screen map's surface, scrolled so that the cell lies in the middle of the view.
QPoint ScrollTo(TPoint cell, double f) {
    return {int(std::lround((cell.X + MapExtentOffset.X) * f)) - View.width() / 2,
            int(std::lround((cell.Y + MapExtentOffset.Y) * f)) - View.height() / 2};
}

// One frame as the screen map paints it: the surface translated by the scroll position, clipped to
// what is visible.
void Frame(QImage& img, TPoint cell, double f) {
    QPainter p(&img);
    const QPoint scroll = ScrollTo(cell, f);
    p.translate(-scroll);
    p.setClipRect(QRect(scroll, View));
    Bench().World->Map->Draw(p, MapExtentOffset, PPI / f, PPI);
}

// The outlines of the frame's areas (the nation and every municipality in the view), projected.
std::vector<QPolygon> FramePolygons(TPoint cell, double f) {
    const QPoint scroll = ScrollTo(cell, f);
    const TRect cells =
        OffsetRectBy(ScaleRect({scroll.x(), scroll.y(), scroll.x() + View.width(), scroll.y() + View.height()}, 1 / f),
                     -MapExtentOffset.X, -MapExtentOffset.Y);
    std::vector<const TGBasis*> areas{Bench().World->Plan->GView().GetBasis(1)};
    for (const TGBasis* b : Bench().World->Map->Basen)
        areas.push_back(b);
    std::vector<QPolygon> polys;
    for (const TGBasis* b : areas) {
        if (!RectsOverlap(b->Gebiet.GrenzenClip(), cells))
            continue;
        for (const TByteView blob : b->Grenzen) {
            QPolygon q;
            for (const TPoint pt : DecodePolygonScaled(blob, MapExtentOffset, f))
                q << QPoint(pt.X, pt.Y);
            polys.push_back(q);
        }
    }
    return polys;
}

void PlainFrame(QImage& img, TPoint cell, double f, const std::vector<QPolygon>& polys) {
    QPainter p(&img);
    const QPoint scroll = ScrollTo(cell, f);
    p.translate(-scroll);
    p.setClipRect(QRect(scroll, View));
    p.fillRect(QRect(scroll, View), QColor(167, 203, 239));
    p.setPen(QPen(QColor(192, 192, 192), 1));
    p.setBrush(QColor(200, 200, 255));
    for (const QPolygon& q : polys)
        p.drawPolygon(q);
}

// ---- painting

void BM_FirstPaint(benchmark::State& state) {
    if (!Ready(state))
        return;
    QImage img(View, QImage::Format_RGB32);
    for (auto _ : state) {
        Bench().World->Map->Renderer().ClearCache();
        Frame(img, Bench().Centre, FitFactor);
    }
}

void BM_FirstPaintRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    QImage img(View, QImage::Format_RGB32);
    const auto polys = FramePolygons(Bench().Centre, FitFactor);
    state.counters["polygons"] = double(polys.size());
    for (auto _ : state)
        PlainFrame(img, Bench().Centre, FitFactor, polys);
}

// Zoom positions next to the fitting one, in turn: each frame meets a magnification that the
// caches of the last two do not hold.
int FitZoom() { return int(std::ceil(std::log(FitFactor / 0.02) / std::log(std::pow(100.0, 0.01)))); }

void BM_ZoomStep(benchmark::State& state) {
    if (!Ready(state))
        return;
    QImage img(View, QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        Frame(img, Bench().Centre, ZoomFactor(FitZoom() + step));
        step = (step + 1) % 3;
    }
}

void BM_ZoomStepRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    QImage img(View, QImage::Format_RGB32);
    std::vector<std::vector<QPolygon>> frames;
    for (int step = 0; step < 3; ++step)
        frames.push_back(FramePolygons(Bench().Centre, ZoomFactor(FitZoom() + step)));
    int step = 0;
    for (auto _ : state) {
        PlainFrame(img, Bench().Centre, ZoomFactor(FitZoom() + step), frames[std::size_t(step)]);
        step = (step + 1) % 3;
    }
}

// Scrolled a sixth of the view to the right and back, at the next zoom position.
TPoint ScrollCell(int step) {
    const double f = ZoomFactor(FitZoom() + 2);
    return {Bench().Centre.X + qint32(std::lround(step * View.width() / 6 / f)), Bench().Centre.Y};
}

void BM_Scroll(benchmark::State& state) {
    if (!Ready(state))
        return;
    QImage img(View, QImage::Format_RGB32);
    const double f = ZoomFactor(FitZoom() + 2);
    int step = 0;
    for (auto _ : state) {
        Frame(img, ScrollCell(step), f);
        step = (step + 1) % 4;
    }
}

void BM_ScrollRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    QImage img(View, QImage::Format_RGB32);
    const double f = ZoomFactor(FitZoom() + 2);
    std::vector<std::vector<QPolygon>> frames;
    for (int step = 0; step < 4; ++step)
        frames.push_back(FramePolygons(ScrollCell(step), f));
    int step = 0;
    for (auto _ : state) {
        PlainFrame(img, ScrollCell(step), f, frames[std::size_t(step)]);
        step = (step + 1) % 4;
    }
}

// ---- the theme

void BM_SetTheme(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state)
        Bench().World->Map->SetTheme();
    state.counters["areas"] = double(Bench().World->Map->Basen.size());
}

// Reading the theme column's value of every municipality.
void BM_SetThemeRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMap& m = *Bench().World->Map;
    const TField& f = *m.GView.Fields.GetField(m.Setup.ThemeMan.FieldID);
    for (auto _ : state) {
        double sum = 0;
        for (const TGBasis* b : m.Basen)
            sum += b->GetValue(f, vfRaw).toDouble();
        benchmark::DoNotOptimize(sum);
    }
}

// ---- labels of a close-up (CPI 300) of the booked state

void BM_Labels300(benchmark::State& state) {
    if (!Ready(state))
        return;
    QImage img(View, QImage::Format_RGB32);
    const double f = PPI / 300;
    const TPoint cell = Bench().World->Land->Gebiet.GrenzenCenter();
    TMapRenderer& r = Bench().World->Map->Renderer();
    for (auto _ : state) {
        QPainter p(&img);
        const QPoint scroll = ScrollTo(cell, f);
        p.translate(-scroll);
        p.setClipRect(QRect(scroll, View));
        r.Begin(p, MapExtentOffset, 300, PPI, nullptr);
        r.DrawLabels();
        r.End();
    }
    state.counters["boxes"] = double(Bench().World->Map->PClips.size());
}

// Measuring the name of every label point the drawing looks at, in one font.
void BM_Labels300Ref(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMap& m = *Bench().World->Map;
    const double f = PPI / 300;
    const TPoint cell = Bench().World->Land->Gebiet.GrenzenCenter();
    const QPoint scroll = ScrollTo(cell, f);
    const TRect cells = OffsetRectBy(ScaleRect({scroll.x() - 500, scroll.y() - 500, scroll.x() + View.width() + 500,
                                                scroll.y() + View.height() + 500},
                                               1 / f),
                                     -MapExtentOffset.X, -MapExtentOffset.Y);
    const TPunktarten arten = MapPunktArten(300, m.Setup);
    std::vector<QString> names;
    for (const TPunkt& pt : m.Punkte.Items)
        if (arten.Contains(pt.Art()) && PointInRectangle(cells, pt.Pos()))
            names.push_back(GStr(pt.Name()));
    QImage img(View, QImage::Format_RGB32);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    const QFontMetrics fm(font, &img);
    for (auto _ : state) {
        int w = 0;
        for (const QString& n : names)
            w += fm.horizontalAdvance(n);
        benchmark::DoNotOptimize(w);
    }
    state.counters["points"] = double(names.size());
}

// ---- outlines of distribution and location areas
// The outline of the largest distribution area and of the booked state (as a location of all its
// municipalities), against decoding the same polygons; a frame with 50 hatched newspaper outlines
// against the frame without them; the hit test among them.

struct TOutlines {
    TXGrenze* Largest = nullptr;
    TXGrenze* Land = nullptr;
    std::vector<TXGrenze*> Fifty;
    std::size_t LandMembers = 0;

    TOutlines() {
        TPlan& plan = *Bench().World->Plan;
        TXGrenzen& xg = Bench().World->Map->XGrenzen;
        std::vector<std::pair<std::size_t, qint32>> sizes;
        for (const auto& z : plan.ZView().Basen) {
            std::size_t n = 0;
            for (const TGBasis* g : plan.GetVGebiet(*z))
                n += g->Grenzen.size();
            if (n > 0)
                sizes.emplace_back(n, z->Code());
        }
        std::sort(sizes.rbegin(), sizes.rend());
        Largest = xg.Add(sizes.front().second, xgTraeger);
        std::vector<TGBasis*> gem;
        for (const TGBasis* b : Bench().World->Map->Basen)
            if (b->GetParentByArt(gaLand) == Bench().World->Land)
                gem.push_back(const_cast<TGBasis*>(b));
        LandMembers = gem.size();
        TOBasis* o = plan.OView().AddBasis();
        o->SetBasen(gem, true, false);
        Land = xg.Add(o->ID, xgStandort);
        for (std::size_t i = 0; i < sizes.size() && Fifty.size() < 50; ++i) {
            TXGrenze* x = xg.Add(sizes[i].second, xgTraeger);
            x->Visible = true;
            x->Update();
            Fifty.push_back(x);
        }
    }
};

TOutlines& Outlines() {
    static TOutlines* o = new TOutlines;
    return *o;
}

void OutlineBuild(benchmark::State& state, TXGrenze* xg) {
    for (auto _ : state) {
        xg->Invalidate();
        xg->SetPolygons();
    }
    state.counters["outer"] = double(xg->Polys.Outer.size());
}

void OutlineDecode(benchmark::State& state, TXGrenze* xg) {
    const std::vector<TGBasis*> areas = xg->GetGebiete();
    TPolyLine pts;
    for (auto _ : state) {
        std::size_t n = 0;
        for (const TGBasis* g : areas)
            for (const TByteView blob : g->Grenzen)
                n += DecodePolygon(blob, pts) ? pts.size() : 0;
        benchmark::DoNotOptimize(n);
    }
}

void BM_OutlineLargestArea(benchmark::State& state) {
    if (Ready(state))
        OutlineBuild(state, Outlines().Largest);
}
void BM_OutlineLargestAreaRef(benchmark::State& state) {
    if (Ready(state))
        OutlineDecode(state, Outlines().Largest);
}
void BM_OutlineState(benchmark::State& state) {
    if (!Ready(state))
        return;
    state.counters["municipalities"] = double(Outlines().LandMembers);
    OutlineBuild(state, Outlines().Land);
}
void BM_OutlineStateRef(benchmark::State& state) {
    if (Ready(state))
        OutlineDecode(state, Outlines().Land);
}

// A frame at the fitting zoom, with or without the 50 outlines shown.
void OutlinesFrame(benchmark::State& state, bool shown) {
    if (!Ready(state))
        return;
    for (TXGrenze* x : Outlines().Fifty)
        x->Visible = shown;
    QImage img(View, QImage::Format_RGB32);
    for (auto _ : state)
        Frame(img, Bench().Centre, FitFactor);
    for (TXGrenze* x : Outlines().Fifty)
        x->Visible = false;
}
void BM_FrameWith50Outlines(benchmark::State& state) { OutlinesFrame(state, true); }
void BM_FrameWith50OutlinesRef(benchmark::State& state) { OutlinesFrame(state, false); }

void BM_OutlineHitTest(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (TXGrenze* x : Outlines().Fifty)
        x->Visible = true;
    const double dist = std::round(6 / FitFactor);
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench().World->Map->XGrenzen.GetByPoint(Bench().Centre, dist));
    for (TXGrenze* x : Outlines().Fifty)
        x->Visible = false;
}

} // namespace

BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStepRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetThemeRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Labels300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Labels300Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineLargestArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineLargestAreaRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineStateRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWith50Outlines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWith50OutlinesRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineHitTest)->Unit(benchmark::kMicrosecond);
