// bench/GViewBench.cpp
// The area view on the full demo set: building it, booking and unbooking a whole state (the
// planner's most frequent action, with the completion over all areas, the booking atoms and the
// booked circulation tables), and the distance references of every area against a few hundred
// booked municipalities. Each against a plain loop over the same data.
#include "BenchData.h"
#include "survey/unMAView.h"
#include "views/unGView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

TGView& View() {
    static const std::unique_ptr<TGView> v = [] {
        auto g = std::make_unique<TGView>(CurrentMAView());
        g->SetNew();
        return g;
    }();
    return *v;
}

// The state with the most municipalities.
std::size_t BigStateMunicipalities = 0;
TGBasis& BigState() {
    static TGBasis* state = [] {
        TGBasis* best = nullptr;
        std::size_t most = 0;
        for (const auto& b : View().Basen) {
            if (b->Art() != gaLand)
                continue;
            std::size_t n = 0;
            for (const auto& a : View().Basen)
                n += a->Art() == gaGem && a->GetParentByArt(gaLand) == b.get();
            if (n > most) {
                most = n;
                best = b.get();
            }
        }
        BigStateMunicipalities = most;
        return best;
    }();
    return *state;
}

// ---- building

void BM_Build(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    for (auto _ : state) {
        TGView v(CurrentMAView());
        benchmark::DoNotOptimize(v.Basen.data());
    }
}

// Reading every area record and finding its circulation run and outlines.
void BM_BuildRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    for (auto _ : state) {
        qint64 n = 0;
        for (const TGebiet g : TRecs<TGebiet>(GStore().GetAll(gkGebiet))) {
            n += ZStore().Get(zkAtomAuflage, qint64(g.GKZ())).FCount;
            n += GStore().Get(gkGrenzen, qint64(g.Code())).FCount;
        }
        benchmark::DoNotOptimize(n);
    }
}

// ---- booking a state

void BM_BookState(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    TGView& v = View();
    TGBasis& land = BigState();
    v.ClearBelegung();
    qint64 atoms = 0;
    for (auto _ : state) {
        v.SetBelegung(land, true);
        atoms = qint64(v.GetBelegungsAtome().size());
        TAuflagen a = v.GetAuflagen();
        TLWerte l = v.GetLWerte();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(l.data());
        v.SetBelegung(land, false);
        a = v.GetAuflagen();
        l = v.GetLWerte();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["atoms"] = double(atoms);
    state.counters["municipalities"] = double(BigStateMunicipalities);
    state.SetLabel(land.Name().toStdString());
}

// The same work as plain loops: the state's areas marked and unmarked in a list made once, every
// area looked at for the atoms, the districts' records added into the two tables, twice.
void BM_BookStateRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    TGView& v = View();
    TGBasis& land = BigState();
    std::vector<std::size_t> below;
    for (std::size_t i = 0; i < v.Basen.size(); ++i)
        if (v.Basen[i]->GetParentByArt(gaLand) == &land)
            below.push_back(i);
    std::vector<quint8> mark(v.Basen.size(), 0);
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i : below)
                mark[i] = pass == 0 ? 2 : 0;
            TAuflagen a{};
            TLWerte l{};
            for (std::size_t i = 0; i < v.Basen.size(); ++i)
                if (mark[i] == 2 && v.Basen[i]->Art() == gaKreis) {
                    AddAuflagen(a, v.Basen[i]->Auflagen, false);
                    AddLWerte(l, v.Basen[i]->Auflagen);
                }
            benchmark::DoNotOptimize(a.data());
            benchmark::DoNotOptimize(l.data());
        }
    }
}

// ---- distance references

// Every 36th municipality booked: about 300 of the full set. Answers how many.
std::size_t BookSomeMunicipalities(TGView& v) {
    std::vector<TGBasis*> l;
    int i = 0;
    for (const auto& b : v.Basen)
        if (b->Art() == gaGem && i++ % 36 == 0)
            l.push_back(b.get());
    v.ClearBelegung();
    v.MakeBelegung(l, true);
    return l.size();
}

void BM_SetAbstand(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    TGView& v = View();
    state.counters["booked"] = double(BookSomeMunicipalities(v));
    for (auto _ : state)
        v.SetAbstand();
    v.ClearBelegung();
}

// One distance per area, to the first booked area of its kind: what any search must at least do.
void BM_SetAbstandRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    TGView& v = View();
    BookSomeMunicipalities(v);
    for (auto _ : state) {
        std::array<TGBasis*, GebietsArtCount> first{};
        for (const auto& b : v.Basen)
            if (b->Belegung() == gbVoll && !first[b->Art()])
                first[b->Art()] = b.get();
        double sum = 0;
        for (const auto& b : v.Basen)
            if (first[b->Art()])
                sum += b->GetDistance(*first[b->Art()]);
        benchmark::DoNotOptimize(sum);
    }
    v.ClearBelegung();
}

// For comparison, the search over all pairs of an area and a booked area of its kind.
void BM_SetAbstandAllPairs(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    TGView& v = View();
    BookSomeMunicipalities(v);
    std::array<std::vector<TGBasis*>, GebietsArtCount> booked;
    for (const auto& b : v.Basen)
        if (b->Belegung() == gbVoll)
            booked[b->Art()].push_back(b.get());
    for (auto _ : state) {
        for (const auto& b : v.Basen) {
            TGBasis* best = nullptr;
            double km = 0;
            for (TGBasis* c : booked[b->Art()])
                if (const double d = b->GetDistance(*c); !best || d < km) {
                    best = c;
                    km = d;
                }
            benchmark::DoNotOptimize(best);
        }
    }
    v.ClearBelegung();
}

} // namespace

BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookStateRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetAbstand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetAbstandRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetAbstandAllPairs)->Unit(benchmark::kMillisecond);
