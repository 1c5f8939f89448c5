// bench/MADataBench.cpp
// Reach of a plan, results by area, contact classes and loading of the survey file, each against
// a plain loop over the same data, on the survey of BenchSurvey.h.
#include "BenchSurvey.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Picks the one entry of the per-newspaper results that the benchmarks below read, so those lists
// must be longer than this index.
constexpr int FirstRegional = BenchFirstRegional;
using TSetup = TBenchSurvey;

// Hands out the shared survey by const reference, so the benchmarks can't replace its plans
// between runs.
const TSetup& Setup() { return BenchSurvey(); }

// Five of the partners below run this same loop, so their times should agree up to noise.
void Reference(benchmark::State& state) {
    const TSetup& s = Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEveryRecord(*s.Survey));
}

void BM_PlanReach(benchmark::State& state) {
    const TSetup& s = Setup();
    for (auto _ : state) {
        // Declared inside the loop, so the result's construction and destruction are timed too.
        const TZResult z = s.Survey->GetPResult(s.All, s.Plan);
        benchmark::DoNotOptimize(z.NRW + z.BRW);
    }
    // Computed once more after the timed loop, because the loop's own result is out of scope here.
    const TZResult z = s.Survey->GetPResult(s.All, s.Plan);
    // With 250 reached of a basis of 1000 this gives 25; 750 contacts among those 250 give 3
    // below. The second division needs a plan that reaches somebody.
    state.counters["NRW%"] = z.NRW * 100 / s.Survey->GetBasis(s.All);
    state.counters["contacts"] = z.BRW / z.NRW;
}
void BM_PlanReachRef(benchmark::State& state) { Reference(state); }

void BM_WOResults(benchmark::State& state) {
    const TSetup& s = Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Survey->GetWOResults(s.All, s.Plan)[1].NRW);
}
void BM_WOResultsRef(benchmark::State& state) { Reference(state); }

void BM_KKlassen(benchmark::State& state) {
    const TSetup& s = Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Survey->GetKKlassen(s.All, s.Plan).size());
    // A further call outside the timing; counters hold doubles, hence the cast.
    state.counters["classes"] = double(s.Survey->GetKKlassen(s.All, s.Plan).size());
}
void BM_KKlassenRef(benchmark::State& state) { Reference(state); }

// One insertion in every newspaper: the per-newspaper table of every target group.
void BM_ZResultsOne(benchmark::State& state) {
    const TSetup& s = Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Survey->GetZResults(s.All, s.PlanOne)[FirstRegional].NRW);
}
void BM_ZResultsOneRef(benchmark::State& state) { Reference(state); }

void BM_ZPlusResults(benchmark::State& state) {
    const TSetup& s = Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Survey->GetZPlusResults(s.All, s.Plan)[FirstRegional].NRW);
}
void BM_ZPlusResultsRef(benchmark::State& state) { Reference(state); }

void BM_Load(benchmark::State& state) {
    const TSetup& s = Setup();
    // The opened survey is a temporary that dies at the end of this statement, so each pass times
    // loading and release, and the passes' copies don't pile up.
    for (auto _ : state)
        benchmark::DoNotOptimize(TMAData::Open(s.File)->GesNum());
    // Decimal megabytes: 25,000,000 bytes show as 25.
    state.counters["MB"] = double(QFile(s.File).size()) / 1e6;
}

// The reference of loading: the file's bytes read into memory.
void BM_LoadRef(benchmark::State& state) {
    const TSetup& s = Setup();
    for (auto _ : state) {
        // A new object per pass starts at the file's beginning and closes itself at the end of the
        // pass.
        QFile f(s.File);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
}

} // namespace

// Each benchmark is registered just before its partner, so the report lists the two together; the
// unit changes only how times are shown.
BENCHMARK(BM_PlanReach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanReachRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WOResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WOResultsRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KKlassen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KKlassenRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZResultsOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZResultsOneRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZPlusResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZPlusResultsRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRef)->Unit(benchmark::kMillisecond);
