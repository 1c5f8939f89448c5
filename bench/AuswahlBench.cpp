// bench/AuswahlBench.cpp
// A click on a state's booking cell in the selection tab of the main window (1920 × 1080) on the
// full demo data: the undo snapshot, the booking passed down to the state's areas, the plan's
// views brought up to it, the newspapers of the booked area offered anew and sorted by their
// circulation within it, the area list brought up to the booking, and both lists painted. The
// reference sums the state's circulation per atom, sums it for every newspaper and sorts the
// newspapers by it: what any such click must do at least.
#include "BenchWindow.h"
#include "gebiete/unGFace.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "main/foMain.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "refdata/unZData.h"
#include "tabs/auswahl/frAuswahl.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QApplication>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

struct TAuswahlSetup : TBenchWindow {
    TfraAuswahl* Frame = nullptr;
    std::vector<TGRow*> States;

    TAuswahlSetup() {
        if (!Error.isEmpty())
            return;
        Show();
        Main->SetActiveTab(tiAuswahl);
        Frame = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
        // The newspapers by their circulation within the booked area, largest first.
        TZFace& z = *Frame->ZFace();
        z.ClearSortItems();
        z.AddSortItem(zvGebietsAuflage, false);
        Frame->ZTLS()->FieldsToTL();
        for (const auto& r : Frame->GFace()->Rows())
            States.push_back(static_cast<TGRow*>(r.get()));
        QApplication::processEvents();
    }
};

TAuswahlSetup& Setup() {
    static TAuswahlSetup* setup = new TAuswahlSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    TAuswahlSetup& s = Setup();
    if (s.Error.isEmpty() && s.States.empty())
        s.Error = QStringLiteral("no states listed");
    if (!s.Error.isEmpty())
        state.SkipWithError(s.Error.toUtf8().constData());
    return s.Error.isEmpty();
}

void Paint(TTreeList& trl) {
    trl.viewport()->repaint();
    trl.FrozenView().viewport()->repaint();
}

// A state booked by a click on its booking cell, each time another; the click that unbooks it
// again is not counted.
void BM_StateClick(benchmark::State& state) {
    if (!Ready(state))
        return;
    TAuswahlSetup& s = Setup();
    TField* booking = s.Frame->GFace()->Fields.GetField(gvBelegung);
    std::size_t i = 0;
    std::size_t offered = 0;
    for (auto _ : state) {
        TGRow* row = s.States[i++ % s.States.size()];
        s.Frame->GClick(row, booking);
        Paint(*s.Frame->trlG);
        Paint(*s.Frame->trlZ);
        state.PauseTiming();
        offered = std::max(offered, s.Frame->ZFace()->Rows().size());
        s.Frame->GClick(row, booking);
        state.ResumeTiming();
    }
    state.counters["newspapers"] = double(offered);
}

void BM_StateClickRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TAuswahlSetup& s = Setup();
    const TZView& zView = s.Main->Plan()->ZView();
    std::size_t i = 0;
    for (auto _ : state) {
        const TGBasis& area = *s.States[i++ % s.States.size()]->Basis;
        const TAuflagen table = area.GetAuflagen();
        std::vector<std::pair<qint64, const TZBasis*>> papers;
        papers.reserve(zView.Basen.size());
        for (const auto& z : zView.Basen)
            if (const qint64 a = SumAuflagen(table, z->Atoms, false); a > 0)
                papers.emplace_back(a, z.get());
        std::stable_sort(papers.begin(), papers.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(papers.data());
    }
}

} // namespace

BENCHMARK(BM_StateClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateClickRef)->Unit(benchmark::kMillisecond);
