// bench/XGrenzeBench.cpp
// The outline dialog in the main window on the full demo data, the selection tab at the
// municipalities: "Gebiet belegen" for the largest distribution area (undo step, bookings, repaint
// requests, the tab following), against booking the same areas through the area view; and the
// dialog refilled for 50 newspapers with its sums, against a plain loop adding up the same areas.
#include "BenchWindow.h"
#include "dialogs/map/foXGrenze.h"
#include "main/foMain.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "tabs/auswahl/frAuswahl.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

namespace {

// The setup gathers at most this many outlines and Ready turns down a run with fewer, so the
// dialog and the plain loop work on the same number.
constexpr std::size_t Refilled = 50;

// The raw pointers own nothing and stay null when the window could not be opened, so a benchmark
// may use them only after Ready has returned true.
struct TXGrenzeSetup : TBenchWindow {
    TfrmXGrenze* Dlg = nullptr;
    TGView* View = nullptr;
    TXGrenze* Largest = nullptr;
    std::vector<TGBasis*> LargestAreas;
    std::vector<TXGrenze*> Fifty;

    TXGrenzeSetup() {
        if (!Error.isEmpty())
            return;
        Show();
        Main->SetActiveTab(tiAuswahl);
        static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl))->SetGebietsArt(gaGem);
        QApplication::processEvents();
        Dlg = Main->AreaWindows().XGrenze;
        View = &Main->Plan()->GView();
        TXGrenzen& xg = Main->Map().XGrenzen;
        for (const auto& z : Main->Plan()->ZView().Basen) {
            TXGrenze* outline = xg.Add(z->Code(), xgTraeger);
            std::vector<TGBasis*> areas = XGrenzenGebiete({outline});
            // Strictly greater: of equal sizes the first one stays, and a newspaper without areas
            // is never chosen. With 40, 70 and 70 areas the second newspaper is kept.
            if (areas.size() > LargestAreas.size()) {
                Largest = outline;
                LargestAreas = std::move(areas);
            }
            if (Fifty.size() < Refilled)
                Fifty.push_back(outline);
        }
        Dlg->ShowWindow();
        QApplication::processEvents();
    }
};

// Built on the first call and never freed, because its widgets must not be destroyed after the
// application object at exit.
TXGrenzeSetup& Setup() {
    static TXGrenzeSetup* setup = new TXGrenzeSetup;
    return *setup;
}

// An error from opening the window is kept as it is. The shortage found here is stored in Error
// too, so the benchmarks that follow are skipped with the same text.
bool Ready(benchmark::State& state) {
    TXGrenzeSetup& s = Setup();
    if (s.Error.isEmpty() && (!s.Largest || s.Fifty.size() < Refilled))
        s.Error = QStringLiteral("too few newspapers");
    if (!s.Error.isEmpty())
        state.SkipWithError(s.Error.toUtf8().constData());
    return s.Error.isEmpty();
}

void Unbook(TGView& view) {
    view.ClearBelegung();
    view.CompleteBelegung();
}

void BM_GebietBelegen(benchmark::State& state) {
    if (!Ready(state))
        return;
    TXGrenzeSetup& s = Setup();
    s.Dlg->SetValues({s.Largest}, xgTraeger);
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, from the second pass on the click would meet areas that are already
        // booked.
        Unbook(*s.View);
        state.ResumeTiming();
        s.Dlg->butBelegen->click();
    }
    state.counters["areas"] = double(s.LargestAreas.size());
}

void BM_GebietBelegenRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TXGrenzeSetup& s = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        Unbook(*s.View);
        state.ResumeTiming();
        // The areas were gathered in the setup, so finding them from the outline is not part of
        // this time.
        s.View->MakeBelegung(s.LargestAreas, true);
    }
}

void BM_Refill50(benchmark::State& state) {
    if (!Ready(state))
        return;
    TXGrenzeSetup& s = Setup();
    for (auto _ : state)
        s.Dlg->SetValues(s.Fifty, xgTraeger);
}

// The same newspapers' areas gathered, each once, and their three figures added.
void BM_Refill50Ref(benchmark::State& state) {
    if (!Ready(state))
        return;
    TXGrenzeSetup& s = Setup();
    TPlan& plan = *s.Main->Plan();
    for (auto _ : state) {
        // Fresh for each pass, otherwise the second pass would find every area already seen and
        // add nothing.
        std::unordered_set<const TGBasis*> seen;
        qint64 sum = 0;
        const auto add = [&](const TGBasis* m) {
            if (seen.insert(m).second)
                sum += m->Gebiet.DtEinw() + m->Gebiet.DtEinwAb14() + m->Gebiet.DtHaushalte();
        };
        for (const TXGrenze* xg : s.Fifty)
            for (const TGBasis* g : plan.GetVGebiet(*plan.ZView().GetBasis(xg->ID))) {
                // A municipality counts itself. Any other area adds nothing of its own but passes
                // on its direct children, one level down: a district with 30 children gives 30
                // calls of add.
                if (g->Art() == gaGem)
                    add(g);
                else
                    for (const TGBasis* c : g->Children)
                        add(c);
            }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_GebietBelegen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GebietBelegenRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refill50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refill50Ref)->Unit(benchmark::kMillisecond);
