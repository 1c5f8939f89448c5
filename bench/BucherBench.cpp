// bench/BucherBench.cpp
// The default booking of every newspaper for one ad set-up and key date, as a new plan,
// every key-date change and every undo generate them, against a plain loop that only reads each
// newspaper's ad and insert tariffs. Runs on the newspaper data named by ORV_ZDATA (the full demo
// set's "orvz.dat").
#include "booking/unBucher.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

struct TBucherData {
    std::vector<qint32> Codes;
    qint32 Stichtag = 0;
    TAusstattung Aus;

    TBucherData() {
        const QString file = qEnvironmentVariable("ORV_ZDATA");
        if (file.isEmpty()) {
            std::fprintf(stderr, "ORV_ZDATA names no newspaper data file (orvz.dat of the full demo set)\n");
            std::exit(1);
        }
        OpenZStore(file);
        std::set<qint32> starts;
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger))) {
            Codes.push_back(t.Code());
            for (const TTarif r : TRecs<TTarif>(ZStore().Get(zkAnzeigenTarif, t.Code())))
                starts.insert(r.GVon());
        }
        // Mid-year of the middle tariff year (the data hold the year before, the current and the next).
        if (!starts.empty())
            Stichtag = *std::next(starts.begin(), qsizetype(starts.size() / 2)) + 165;
        Aus.SetVorgabe();
    }
};

const TBucherData& Data() {
    static const TBucherData d;
    return d;
}

void BM_GenerateNorm(benchmark::State& state) {
    const TBucherData& d = Data();
    TBucher bucher;
    int candidates = 0;
    for (auto _ : state) {
        double sum = 0;
        candidates = 0;
        for (const qint32 code : d.Codes) {
            sum += bucher.GenerateNorm(d.Aus, d.Stichtag, code)->GetKosten(kaBrutto);
            candidates += 1 + bucher.Count();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["newspapers"] = double(d.Codes.size());
    state.counters["candidates"] = candidates;
}
BENCHMARK(BM_GenerateNorm)->Unit(benchmark::kMillisecond);

// Each newspaper's tariffs found by its key and every record's validity, kind and price read.
void BM_GenerateNormRef(benchmark::State& state) {
    const TBucherData& d = Data();
    for (auto _ : state) {
        double sum = 0;
        for (const qint32 code : d.Codes)
            for (const int kind : {zkAnzeigenTarif, zkBeilagenTarif})
                for (const TTarif r : TRecs<TTarif>(ZStore().Get(kind, code)))
                    if (r.GVon() <= d.Stichtag && d.Stichtag <= r.GBis())
                        sum += r.Preis() + int(r.Art());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GenerateNormRef)->Unit(benchmark::kMillisecond);

} // namespace
