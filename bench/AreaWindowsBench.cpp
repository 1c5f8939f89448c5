// bench/AreaWindowsBench.cpp
// The area windows and the summary on the full demo data, in the main window: a name search over
// every area of every level, a filter of the municipalities by a value range, and the refresh of
// the summary after a state was booked. Each against a plain loop over the same areas or totals.
#include "BenchWindow.h"
#include "gebiete/unGFace.h"
#include "dialogs/program/foTotal.h"
#include "dialogs/gebiete/unGFind.h"
#include "fields/unGViewFIDs.h"
#include "main/foMain.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "tabs/auswahl/frAuswahl.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// A name that many areas contain, anywhere: the search tests every name to its end.
const QString Pattern = QStringLiteral("*burg");
const QString Part = QStringLiteral("burg");
// Municipalities of 1,000 to 5,000 German inhabitants.
constexpr double FilterMin = 1000;
constexpr double FilterMax = 5000;

struct TWindowsSetup : TBenchWindow {
    // Runs f with the area view at the municipalities.
    template <class F> void WithMunicipalities(F&& f) {
        const TGebietsArt art = View->Art;
        View->Art = gaGem;
        f();
        View->Art = art;
    }

    TfraAuswahl* Frame = nullptr;
    TGView* View = nullptr;
    std::unique_ptr<TGFace> Gemeinden;
    std::vector<TGRow*> States;

    TWindowsSetup() {
        if (!Error.isEmpty())
            return;
        Show();
        Main->SetActiveTab(tiAuswahl);
        Frame = static_cast<TfraAuswahl*>(Main->Frame(tiAuswahl));
        View = &Main->Plan()->GView();
        Gemeinden = std::make_unique<TGFace>(*Main->Plan());
        Gemeinden->SetNew();
        // The level is the area view's: the selection tab's list stays at the states.
        WithMunicipalities([this] { Gemeinden->SetArt(gaGem); });
        for (const auto& r : Frame->GFace()->Rows())
            States.push_back(static_cast<TGRow*>(r.get()));
        if (States.empty())
            return;
        // The largest state booked, the summary's rows built before: its refresh follows a booking.
        Main->AreaWindows().Total->BuildTotals();
        Frame->GClick(States.front(), Frame->GFace()->Fields.GetField(gvBelegung));
        QApplication::processEvents();
    }
};

TWindowsSetup& Setup() {
    static TWindowsSetup* setup = new TWindowsSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    TWindowsSetup& s = Setup();
    if (s.Error.isEmpty() && s.States.empty())
        s.Error = QStringLiteral("no states listed");
    if (!s.Error.isEmpty())
        state.SkipWithError(s.Error.toUtf8().constData());
    return s.Error.isEmpty();
}

void BM_NameSearch(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TGView& view = *Setup().View;
    const TGebietsArten all = TGebietsArten::FromBits(TGebietsArten::Mask);
    std::size_t found = 0;
    for (auto _ : state)
        found = GFindAreas(view, all, gmName, Pattern).size();
    state.counters["areas"] = double(view.Basen.size());
    state.counters["found"] = double(found);
}

void BM_NameSearchRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TGView& view = *Setup().View;
    for (auto _ : state) {
        std::vector<const TGBasis*> found;
        for (const auto& b : view.Basen)
            if (b->Name().contains(Part, Qt::CaseInsensitive))
                found.push_back(b.get());
        benchmark::DoNotOptimize(found.data());
    }
}

void BM_RangeFilter(benchmark::State& state) {
    if (!Ready(state))
        return;
    TWindowsSetup& s = Setup();
    TGFace& face = *s.Gemeinden;
    TField* f = face.Fields.GetField(gvDtEinw);
    s.WithMunicipalities([&] {
        for (auto _ : state)
            face.FilterByRange(f, FilterMin, FilterMax, false);
    });
    state.counters["rows"] = double(face.Rows().size());
}

void BM_RangeFilterRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TGView& view = *Setup().View;
    const TField& f = *view.Fields.GetField(gvDtEinw);
    for (auto _ : state) {
        std::vector<const TGBasis*> rows;
        for (const auto& b : view.Basen) {
            if (b->Art() != gaGem)
                continue;
            const double v = b->GetValue(f, vfRaw).toDouble();
            if (v >= FilterMin && v <= FilterMax)
                rows.push_back(b.get());
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

// The summary's refresh with a state booked: every total anew and the list refilled.
void BM_TotalsRefresh(benchmark::State& state) {
    if (!Ready(state))
        return;
    TfrmTotal& total = *Setup().Main->AreaWindows().Total;
    for (auto _ : state)
        total.RefreshTotals();
    state.counters["rows"] = double(total.Totals().size());
}

// The same totals asked of the views, without rows or list (the fixed rows' columns the cost plan
// would have are left out).
void BM_TotalsRefreshRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TWindowsSetup& s = Setup();
    const TZView& zView = s.Main->Plan()->ZView();
    const TGView& gView = *s.View;
    const TFieldCols& zCols = s.Frame->ZFace()->Fields;
    const TFieldCols& gCols = s.Frame->GFace()->Fields;
    std::vector<const TField*> zFields, gFields;
    for (const TTotal& t : s.Main->AreaWindows().Total->Totals()) {
        if (t.Gebiet)
            gFields.push_back(gCols.GetField(t.ID));
        else if (const TField* f = zCols.GetField(t.ID))
            zFields.push_back(f);
    }
    for (auto _ : state) {
        double sum = 0;
        for (const TField* f : gFields)
            sum += gView.GetTotalValue(*f, vfRaw).toDouble();
        for (const TField* f : zFields)
            sum += zView.GetTotalValue(*f, vfRaw, true).toDouble();
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearchRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeFilterRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalsRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalsRefreshRef)->Unit(benchmark::kMillisecond);
