// bench/MAViewBench.cpp
// A target group of a dozen criteria: evaluating its criteria and area restriction, and the
// results of plan 0 in that group for every area, against plain loops over the same data; and
// the same requests again with nothing changed, which the cached results answer.
#include "BenchSurvey.h"
#include "survey/unMAView.h"

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <map>

namespace {

// The group: (Q1) und (Q2) oder ((Q3) und nicht (Q4)) und (Q5) oder nicht (Q6), each leaf two
// answers of one question.
struct TGroupSetup {
    std::unique_ptr<TMAView> View;
    qint32 GID = 0;
    std::array<std::array<const TMAItem*, 2>, 6> Items{};
    qint32 Traeger = 0; // the most booked newspaper of the plan

    TGroupSetup() {
        const TBenchSurvey& s = BenchSurvey();
        const TMAData& d = *s.Survey;
        View = std::make_unique<TMAView>(d);
        View->SetNew();
        for (int c = 0; c < MATraegerCount; ++c)
            if (s.Plan[std::size_t(c)] > 0) {
                View->SetPlanCnt(0, c, s.Plan[std::size_t(c)]);
                if (Traeger == 0 || s.Plan[std::size_t(c)] > s.Plan[std::size_t(Traeger)])
                    Traeger = c;
            }

        std::map<int, std::vector<const TMAItem*>> byQuestion;
        for (qint32 i = 0; i < d.ItemCount(); ++i)
            byQuestion[d.Item(i)->Rec.Konst].push_back(d.Item(i));
        std::size_t leaf = 0;
        for (const auto& [konst, items] : byQuestion)
            if (items.size() >= 2 && leaf < Items.size())
                Items[leaf++] = {items[0], items[1]};

        TMAGroup* g = View->AddGroup(View->NewGroup());
        g->ID = GID = View->GetNewGID();
        TMANode& root = *g->Node;
        const auto leafNode = [&](TMANode& parent, std::size_t k, TBoolOp op, bool opNot) {
            TMANode* n = parent.AddNode(std::make_unique<TMANode>());
            n->Op = op;
            n->OpNot = opNot;
            n->AddMAItem(Items[k][0]);
            n->AddMAItem(Items[k][1]);
        };
        leafNode(root, 0, boAnd, false);
        leafNode(root, 1, boAnd, false);
        TMANode* br = root.AddNode(std::make_unique<TMANode>());
        br->Op = boOr;
        leafNode(*br, 2, boAnd, false);
        leafNode(*br, 3, boAnd, true);
        leafNode(root, 4, boAnd, false);
        leafNode(root, 5, boOr, true);
    }

    TMAGroup& Group() const { return *View->GetGroup(GID); }
};

TGroupSetup& GroupSetup() {
    static TGroupSetup s;
    return s;
}

// The criteria written out as a loop over the words of the item sets, then the cases of the
// interviews in the set.
double PlainCriteria(const TGroupSetup& g, const TMAData& d) {
    const auto& it = g.Items;
    const auto word = [&](std::size_t leaf, std::size_t w) {
        return it[leaf][0]->Bools.Words()[w] | it[leaf][1]->Bools.Words()[w];
    };
    const qint32 n = d.GesNum();
    const std::size_t words = std::size_t(n / 64 + 1);
    const auto& iv = d.Interviews();
    quint64 sum = 0;
    for (std::size_t w = 0; w < words; ++w) {
        quint64 v = (word(0, w) & word(1, w)) | (word(2, w) & ~word(3, w) & word(4, w)) | ~word(5, w);
        if (w == words - 1)
            v &= (quint64(1) << (n % 64)) - 1;
        for (; v != 0; v &= v - 1)
            sum += iv[w * 64 + std::size_t(std::countr_zero(v))].Gewicht;
    }
    return double(sum) / 1000;
}

void BM_GroupCriteria(benchmark::State& state) {
    TGroupSetup& s = GroupSetup();
    TMAGroup& g = s.Group();
    for (auto _ : state) {
        g.Invalidate();
        s.View->MakeValid(g, vaGrp);
        benchmark::DoNotOptimize(g.Results().Ges);
    }
    state.counters["cases"] = g.Results().Ges;
    state.counters["check"] = g.Results().Ges - PlainCriteria(s, *BenchSurvey().Survey); // 0 up to rounding
}
void BM_GroupCriteriaRef(benchmark::State& state) {
    const TGroupSetup& s = GroupSetup();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainCriteria(s, *BenchSurvey().Survey));
}

double AllAreas(TMAView& v, qint32 gid) {
    double sum = 0;
    for (qint32 code = 1; code <= MAGebietMax; ++code)
        sum += v.GetGResult(gid, code, mrNRWPro);
    return sum;
}

void ReachReference(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEveryRecord(*BenchSurvey().Survey));
}

// Criteria, plan 0 by area and every area's share: what a map of the group asks first.
void BM_GroupAreas(benchmark::State& state) {
    TGroupSetup& s = GroupSetup();
    for (auto _ : state) {
        s.Group().Invalidate();
        benchmark::DoNotOptimize(AllAreas(*s.View, s.GID));
    }
    state.counters["NRW%"] = s.View->GetPResult(s.GID, 0, 0, mrNRWPro);
}
void BM_GroupAreasRef(benchmark::State& state) { ReachReference(state); }

// The same again with nothing changed: 20,000 look-ups.
void BM_GroupAreasAgain(benchmark::State& state) {
    TGroupSetup& s = GroupSetup();
    AllAreas(*s.View, s.GID);
    for (auto _ : state)
        benchmark::DoNotOptimize(AllAreas(*s.View, s.GID));
}
void BM_GroupAreasAgainRef(benchmark::State& state) { ReachReference(state); }

// One whole-plan result asked again, as a table cell asks it.
void BM_GroupResultAgain(benchmark::State& state) {
    TGroupSetup& s = GroupSetup();
    s.View->GetPResult(s.GID, 0, 0, mrNRWPro);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.View->GetPResult(s.GID, 0, 1000, mrTKP));
}

double AllAreasOfNewspaper(TMAView& v, qint32 gid, qint32 tc) {
    double sum = 0;
    for (qint32 code = 1; code <= MAGebietMax; ++code)
        sum += v.GetZGResult(gid, tc, code, msPlan, mrNRWPro);
    return sum;
}

// The report's newspaper within every area: one cache entry made, then 20,000 look-ups.
void BM_NewspaperAreas(benchmark::State& state) {
    TGroupSetup& s = GroupSetup();
    for (auto _ : state) {
        s.View->ClearZGCache();
        benchmark::DoNotOptimize(AllAreasOfNewspaper(*s.View, s.GID, s.Traeger));
    }
}
void BM_NewspaperAreasRef(benchmark::State& state) { ReachReference(state); }

void BM_NewspaperAreasAgain(benchmark::State& state) {
    TGroupSetup& s = GroupSetup();
    AllAreasOfNewspaper(*s.View, s.GID, s.Traeger);
    for (auto _ : state)
        benchmark::DoNotOptimize(AllAreasOfNewspaper(*s.View, s.GID, s.Traeger));
}
void BM_NewspaperAreasAgainRef(benchmark::State& state) { ReachReference(state); }

} // namespace

BENCHMARK(BM_GroupCriteria)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupCriteriaRef)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupAreasRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupAreasAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupAreasAgainRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupResultAgain)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_NewspaperAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewspaperAreasRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewspaperAreasAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewspaperAreasAgainRef)->Unit(benchmark::kMillisecond);
