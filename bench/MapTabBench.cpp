// bench/MapTabBench.cpp
// The map tab in the main window (1920 × 1080) on the full demo set: "Torte auf belegten Gebieten"
// with the 400 districts booked and shown in the selection table, a pie chart of the circulation
// beside each (the reference asks the plan for the same circulation items); a map frame drawn with
// them (the reference draws the same frame without pies); texts on every municipality of the
// selection table (the reference reads the names of the same rows); the preview at 100 % repainted
// and one A4 page written to a PDF at 600 dpi (the reference for both: the map drawn into a picture
// of the frame's size).
#include "BenchWindow.h"
#include "gebiete/unGFace.h"
#include "elements/unMElements.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tabs/map/frMap.h"
#include "views/unGView.h"
#include "widgets/unPrintMap.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct TMapTabSetup : TBenchWindow {
    TfraMap* Frame = nullptr;
    TfraAuswahl* Auswahl = nullptr;
    TPrintMap* Print = nullptr;
    std::vector<TGBasis*> Kreise;
    QTemporaryDir Dir;

    TMapTabSetup() {
        if (!Error.isEmpty())
            return;
        Show();
        QApplication::setActiveWindow(Main.get());
        for (const auto& b : Main->Plan()->GView().Basen)
            if (b->Art() == gaKreis)
                Kreise.push_back(b.get());
        if (Kreise.size() < 300) {
            Error = QStringLiteral("too few districts");
            return;
        }
        Main->Plan()->GView().MakeBelegung(Kreise, true);
        Auswahl = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
        Main->SetActiveTab(tiMap);
        Frame = static_cast<TfraMap*>(Main->Frame(tiMap));
        Frame->SetGebietsArt(gaKreis);
        Print = Frame->PrintMap;
        Print->SetPercent(100);
        Print->FitBelegung();
        QApplication::processEvents();
    }
    TMElements& E() { return Main->Map().MElements(); }
    // The selection table at the level, when it shows another.
    void Level(TGebietsArt art) {
        if (Main->Plan()->GView().Art != art)
            Auswahl->SetGebietsArt(art);
    }
    // As the map editor runs it over the selection table at district level.
    void Pies() { E().PieExe(paMark); }
    // The map as the page draws it, into a picture of the frame's size.
    QImage Frame100() {
        const QSize size = Print->GetClientSize();
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        const TPoint c = Print->PixelToCell({0, 0});
        Main->Map().Draw(p, {-c.X, -c.Y}, Print->CPI, Print->GetPercent() * Print->GetPPI() / 100.0);
        return img;
    }
};

TMapTabSetup& Setup() {
    static TMapTabSetup* setup = new TMapTabSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    if (!Setup().Error.isEmpty())
        state.SkipWithError(Setup().Error.toUtf8().constData());
    return Setup().Error.isEmpty();
}

void BM_PiesOnBookedDistricts(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    s.Level(gaKreis);
    std::size_t pies = 0;
    for (auto _ : state) {
        s.Pies();
        state.PauseTiming();
        pies = s.E().List.size();
        s.E().DeleteClass(ecPie);
        state.ResumeTiming();
    }
    state.counters["pies"] = double(pies);
}

void BM_PiesOnBookedDistrictsRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    for (auto _ : state)
        for (TGBasis* k : s.Kreise)
            benchmark::DoNotOptimize(s.Main->Plan()->GetAuflageItems(*k, lvTitel1, false, false));
}

void BM_FrameWithPies(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    s.Level(gaKreis);
    s.Pies();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Frame100());
    s.E().DeleteClass(ecPie);
}

void BM_FrameWithPiesRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Frame100());
}

void BM_TextsOnAllMunicipalities(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    s.Level(gaGem);
    std::size_t texts = 0;
    for (auto _ : state) {
        s.E().TextExe(taAll);
        state.PauseTiming();
        texts = s.E().List.size();
        s.E().DeleteClass(ecText);
        state.ResumeTiming();
    }
    state.counters["texts"] = double(texts);
}

void BM_TextsOnAllMunicipalitiesRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    s.Level(gaGem);
    for (auto _ : state)
        if (const std::vector<TFieldRow*>* rows = s.Auswahl->AreaRows())
            for (TFieldRow* r : *rows)
                benchmark::DoNotOptimize(r->GetValue(1, vfCooked1));
}

void BM_PreviewRepaint100(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    s.Print->SetPercent(100);
    for (auto _ : state)
        s.Print->viewport()->repaint();
}

void BM_PreviewRepaint100Ref(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Frame100());
}

void BM_PdfPage600(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    const QString file = s.Dir.filePath(QStringLiteral("karte.pdf"));
    for (auto _ : state)
        s.Print->WritePdf(file, 600);
}

void BM_PdfPage600Ref(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMapTabSetup& s = Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Frame100());
}

} // namespace

BENCHMARK(BM_PiesOnBookedDistricts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PiesOnBookedDistrictsRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithPies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithPiesRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextsOnAllMunicipalities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextsOnAllMunicipalitiesRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewRepaint100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewRepaint100Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPage600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPage600Ref)->Unit(benchmark::kMillisecond);
