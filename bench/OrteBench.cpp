// bench/OrteBench.cpp
// "Standortgebiete setzen" on the locations tab of the main window (1920 × 1080) on the full demo
// set: 50 locations at the 50 most populous municipalities, each given every municipality within
// 20 km of its core, replacing the members it had. Measured as the planner waits for it (the undo
// snapshot, the rule, the list's rows, the outlines, the list and the map painted) and the rule
// alone through the table; the reference finds and sums the same members in a plain loop.
#include "BenchWindow.h"
#include "base/unXBools.h"
#include "orte/unOGFace.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unZData.h"
#include "tabs/orte/frOrte.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "widgets/unScreenMap.h"

#include <QAction>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t Locations = 50;
constexpr double RadiusKm = 20;

struct TOrteSetup : TBenchWindow {
    TfraOrte* Frame = nullptr;
    std::vector<TGBasis*> Cores;

    TOrteSetup() {
        if (!Error.isEmpty())
            return;
        Show();
        QApplication::setActiveWindow(Main.get());
        Main->SetActiveTab(tiOrte);
        Frame = static_cast<TfraOrte*>(Main->Frame(tiOrte));
        for (const auto& b : Main->Plan()->GView().Basen)
            if (b->Art() == gaGem)
                Cores.push_back(b.get());
        if (Cores.size() < Locations) {
            Error = QStringLiteral("too few municipalities");
            return;
        }
        std::partial_sort(Cores.begin(), Cores.begin() + Locations, Cores.end(),
                          [](const TGBasis* a, const TGBasis* b) { return a->Gebiet.Einw() > b->Gebiet.Einw(); });
        Cores.resize(Locations);
        for (TGBasis* core : Cores) {
            Frame->Actions().Get(QStringLiteral("actInsert"))->trigger();
            Frame->GFind(core, true, false);
        }
        // Filled once, so that every run replaces the same members with the same.
        Frame->SetOGebiete(true, true, false, false, RadiusKm);
        QApplication::processEvents();
    }

    void Paint() {
        Frame->trl->viewport()->repaint();
        Frame->ScreenMap->viewport()->repaint();
    }
    std::size_t Members() const {
        std::size_t n = 0;
        for (const auto& o : Main->Plan()->OView().Basen)
            n += o->Children.size();
        return n;
    }
};

TOrteSetup& Setup() {
    static TOrteSetup* setup = new TOrteSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    if (!Setup().Error.isEmpty())
        state.SkipWithError(Setup().Error.toUtf8().constData());
    return Setup().Error.isEmpty();
}

void BM_LocationAreas50(benchmark::State& state) {
    if (!Ready(state))
        return;
    TOrteSetup& s = Setup();
    for (auto _ : state) {
        s.Frame->SetOGebiete(true, true, false, false, RadiusKm);
        s.Paint();
    }
    state.counters["members"] = double(s.Members());
}

void BM_LocationAreas50Rule(benchmark::State& state) {
    if (!Ready(state))
        return;
    TOrteSetup& s = Setup();
    for (auto _ : state)
        s.Frame->Face()->SetOGebiete(true, true, false, false, RadiusKm);
    s.Frame->NewRows(false);
}

// A distance for every municipality from every core, the members' six record sums and their
// atoms united.
void BM_LocationAreas50Ref(benchmark::State& state) {
    if (!Ready(state))
        return;
    TOrteSetup& s = Setup();
    const auto& areas = s.Main->Plan()->GView().Basen;
    for (auto _ : state) {
        for (const TGBasis* core : s.Cores) {
            qint64 sums = 0;
            TXBools atoms(MaxAtom + 1);
            for (const auto& b : areas) {
                if (b->Art() != gaGem || !(core->GetDistance(*b) < RadiusKm))
                    continue;
                const TGebiet& g = b->Gebiet;
                sums +=
                    qint64(g.DtHaushalte()) + g.DtEinw() + g.DtEinwAb14() + g.LWertEinw() + g.Haushalte() + g.Einw();
                OrXBools(atoms, b->Atoms, atoms);
            }
            benchmark::DoNotOptimize(sums);
            benchmark::DoNotOptimize(atoms.Words().data());
        }
    }
}

} // namespace

BENCHMARK(BM_LocationAreas50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocationAreas50Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocationAreas50Rule)->Unit(benchmark::kMillisecond);
