// bench/MAPlanBench.cpp
// The MA plans table on the large plan of the full demo set (a state booked, a few hundred
// bookings with four dates each): a typed count until every result of the footer is there
// again; all thirteen plans' results from cold, as after a change of the target group; the
// contact classes of a plan; and the counts of the group editor after an answer was inserted.
// The partners read every interview's reading records once per plan (thirteen times), or once.
#include "BenchData.h"
#include "BenchPlan.h"
#include "BenchSurvey.h"
#include "base/unError.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "views/unZView.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TWorld {
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TMAPlanFace> Face;
    QString Error;

    TWorld() {
        Error = OpenBenchStores();
        if (!Error.isEmpty())
            return;
        try {
            Survey = TMAData::Open(QDir(BenchDemoDir()).filePath(QStringLiteral("orvm.dat")));
        } catch (const EError& e) {
            Error = e.Message();
            return;
        }
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Plan->SetNew(false);
        MakeLargePlan(*Plan);
        Face = std::make_unique<TMAPlanFace>(*Plan);
        Face->SetNew();
        Face->NewRows();
        Face->Unlock();
        // Every plan a variant of the current one, so that each has results to compute.
        for (TMAPID pid = 1; pid <= MAPIDMax; ++pid) {
            Face->CopyPlan(0, pid);
            qint32 k = 0;
            for (TFieldRow* r : Face->AllRows())
                if (++k % (pid + 1) == 0)
                    Face->Counts.SetValue(r->Key(), pid, pid % 5);
            Face->RebuildPlan(pid);
        }
    }
};

TWorld& World() {
    static TWorld w;
    return w;
}

bool Ready(benchmark::State& state) {
    const QString& error = World().Error;
    if (!error.isEmpty())
        state.SkipWithError(error.toUtf8().constData());
    return error.isEmpty();
}

// What the footer asks on a paint.
qint64 Footer(const TMAPlanFace& f) {
    qint64 n = 0;
    for (TMAPID pid = 0; pid <= MAPIDMax; ++pid)
        for (int ri = 0; ri < MAPlanResultCount; ++ri)
            n += f.GetResultStr(pid, ri).size();
    return n;
}

void ReachReference(benchmark::State& state, int plans) {
    const TMAData& d = *World().Survey;
    for (auto _ : state)
        for (int i = 0; i < plans; ++i)
            benchmark::DoNotOptimize(ReadEveryRecord(d));
}

// A count typed into plan 1: the plan rebuilt, its results computed, the other plans' taken from
// the target group's cache.
void BM_MAPlanTypedCount(benchmark::State& state) {
    if (!Ready(state))
        return;
    TMAPlanFace& f = *World().Face;
    Footer(f);
    TFieldRow* row = f.AllRows().front();
    TField* plan1 = f.Fields.GetField(MAPlanFID0 + 1);
    int n = 0;
    for (auto _ : state) {
        row->SetValue(plan1, 1 + (++n % 3));
        benchmark::DoNotOptimize(Footer(f));
    }
    state.counters["rows"] = double(f.AllRows().size());
}
void BM_MAPlanTypedCountRef(benchmark::State& state) { ReachReference(state, 1); }

// All thirteen plans from cold: another target group, nothing cached.
void BM_MAPlanCold(benchmark::State& state) {
    if (!Ready(state))
        return;
    TWorld& w = World();
    TMAGroup& g = *w.Plan->MAView().GetGroup(GIDGesamt);
    for (auto _ : state) {
        g.Invalidate();
        w.Face->ClearCache();
        benchmark::DoNotOptimize(Footer(*w.Face));
    }
}
void BM_MAPlanColdRef(benchmark::State& state) { ReachReference(state, MAPlanCount); }

// The contact classes of plan 0, every column of every class.
void BM_MAPlanKKlassen(benchmark::State& state) {
    if (!Ready(state))
        return;
    TWorld& w = World();
    TMAGroup& g = *w.Plan->MAView().GetGroup(GIDGesamt);
    qint32 classes = 0;
    for (auto _ : state) {
        g.InvalidatePlan(0);
        w.Face->ClearCache();
        classes = w.Face->GetKKCount(0, false);
        for (qint32 k = 0; k < classes; ++k)
            for (int c = 0; c < KKColCount; ++c)
                benchmark::DoNotOptimize(w.Face->GetKKValue(0, false, k, TKKCol(c), vfCooked3));
    }
    state.counters["classes"] = classes;
}
void BM_MAPlanKKlassenRef(benchmark::State& state) { ReachReference(state, 1); }

// The group editor's counts after an answer was inserted: a group of three questions evaluated.
void BM_MAGroupCounts(benchmark::State& state) {
    if (!Ready(state))
        return;
    TWorld& w = World();
    TMAView& ma = w.Plan->MAView();
    std::unique_ptr<TMAGroup> g = ma.NewGroup();
    const TMAData& d = *w.Survey;
    qint32 konst = -1;
    for (qint32 i = 0, leaves = 0; i < d.ItemCount() && leaves < 3; ++i) {
        const TMAItem* item = d.Item(i);
        if (item->Rec.Konst == d.GesKonst() || item->Rec.Konst == konst)
            continue;
        konst = item->Rec.Konst;
        g->Node->InsertMAItems(g->Node->LineCount(), std::span<const TMAItem* const>(&item, 1));
        ++leaves;
    }
    for (auto _ : state) {
        g->Invalidate();
        ma.MakeGValid(*g);
        benchmark::DoNotOptimize(g->Results().Ges);
    }
    state.counters["cases"] = g->Results().Ges;
}
void BM_MAGroupCountsRef(benchmark::State& state) { ReachReference(state, 1); }

} // namespace

BENCHMARK(BM_MAPlanTypedCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAPlanTypedCountRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAPlanCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAPlanColdRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAPlanKKlassen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAPlanKKlassenRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAGroupCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAGroupCountsRef)->Unit(benchmark::kMillisecond);
