// bench/OViewBench.cpp
// Locations on the full demo set: a location made by radius (20 and 50 km) around the largest
// municipality, over all municipalities (members made, booked, summed, hung under the core, the area view
// completed), against a plain loop that finds and sums the same members.
#include "BenchData.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unOView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

bool Ready(benchmark::State& state) {
    const QString error = OpenBenchStores();
    if (!error.isEmpty())
        state.SkipWithError(error.toUtf8().constData());
    return error.isEmpty();
}

struct TViews {
    TGView G{CurrentMAView()};
    TOView O{nullptr, G};
    TGBasis* Core = nullptr;

    TViews() {
        G.SetNew();
        O.SetNew();
        for (const auto& b : G.Basen)
            if (b->Art() == gaGem && (!Core || b->Gebiet.DtEinw() > Core->Gebiet.DtEinw()))
                Core = b.get();
    }
};

TViews& Views() {
    static const std::unique_ptr<TViews> v = std::make_unique<TViews>();
    return *v;
}

// A location around the core made in every iteration and deleted outside the timing; answers
// its number of members.
std::size_t MakeLocations(benchmark::State& state, TGBasis& kern, bool plzInGem, double radius) {
    TViews& v = Views();
    std::size_t members = 0;
    for (auto _ : state) {
        TOBasis* o = v.O.AddBasis();
        o->SetKern(kern);
        o->SetOGebiete(false, false, plzInGem, radius);
        members = o->Children.size();
        state.PauseTiming();
        v.O.DeleteBasis(o);
        v.O.ToGView();
        state.ResumeTiming();
    }
    return members;
}

void BM_RadiusLocation(benchmark::State& state) {
    if (!Ready(state))
        return;
    TViews& v = Views();
    const double radius = double(state.range(0));
    state.counters["members"] = double(MakeLocations(state, *v.Core, false, radius));
    state.counters["municipalities"] =
        double(std::count_if(v.G.Basen.begin(), v.G.Basen.end(), [](const auto& b) { return b->Art() == gaGem; }));
    state.SetLabel(v.Core->Name().toStdString());
}

// Municipalities by postcode: around a postcode area of the largest municipality, every
// municipality that delivers it (each municipality's delivery postcodes looked at).
void BM_PostcodeLocation(benchmark::State& state) {
    if (!Ready(state))
        return;
    TViews& v = Views();
    const std::vector<qint32> plz = v.Core->GetPLZList(true);
    TGBasis* kern = plz.empty() ? nullptr : v.G.GetBasisByGKZ(100000 + plz.front());
    if (!kern) {
        state.SkipWithError("no postcode area");
        return;
    }
    state.counters["members"] = double(MakeLocations(state, *kern, true, -1));
    state.SetLabel(kern->Name().toStdString());
}

// The members found and summed as plain loops: a distance for every municipality, the six
// record sums, the atoms united and the state of the area view's areas looked at once.
void BM_RadiusLocationRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TViews& v = Views();
    const double radius = double(state.range(0));
    for (auto _ : state) {
        qint64 einw = 0;
        TXBools atoms(MaxAtom + 1);
        for (const auto& b : v.G.Basen) {
            if (b->Art() != gaGem || !(v.Core->GetDistance(*b) < radius))
                continue;
            const TGebiet& g = b->Gebiet;
            einw += qint64(g.DtHaushalte()) + g.DtEinw() + g.DtEinwAb14() + g.LWertEinw() + g.Haushalte() + g.Einw();
            OrXBools(atoms, b->Atoms, atoms);
        }
        int voll = 0;
        for (const auto& b : v.G.Basen)
            voll += b->Belegung() == gbVoll;
        benchmark::DoNotOptimize(einw);
        benchmark::DoNotOptimize(voll);
        benchmark::DoNotOptimize(atoms.Words().data());
    }
}

} // namespace

BENCHMARK(BM_RadiusLocation)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadiusLocationRef)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostcodeLocation)->Unit(benchmark::kMillisecond);
