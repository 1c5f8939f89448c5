// bench/RefDataBench.cpp
// Lookups in the reference data by number on the full demo set, each against a walk over the
// same records already found: municipality rows with market values, circulation figures of every
// newspaper, and the outlines of one country map decoded.
#include "BenchData.h"
#include "BenchFiles.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// ---- a municipality row: the area and three market values of the first year

constexpr std::array<int, 3> MarketKinds{gfkGEinw, gfkGKK, gfkK1Flaeche};

struct TRows {
    qint32 Year = 0;
    std::vector<quint16> Codes; // every municipality
};

const TRows& Rows() {
    static const TRows rows = [] {
        TRows r;
        r.Year = GfKYears().value(0).toInt();
        for (const TGebiet g : TRecs<TGebiet>(GStore().GetAll(gkGebiet)))
            if (g.Art() == gaGem)
                r.Codes.push_back(g.Code());
        return r;
    }();
    return rows;
}

void BM_MunicipalityRows(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    const TRows& rows = Rows();
    for (auto _ : state) {
        double sum = 0;
        for (const quint16 code : rows.Codes) {
            const TGebiet g(GStore().GetSingle(gkGebiet, code));
            sum += g.Einw();
            for (const int kind : MarketKinds)
                sum += GfKValue(g.GKZ(), rows.Year, kind);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows.Codes.size()));
}

// The reference walks the same kinds of records in store order instead of finding them: every
// area record, picking the municipalities, and every record of the two market-value kinds the
// three values lie in (both years).
void BM_MunicipalityRowsRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    const TRows& rows = Rows();
    struct TColumn {
        int Kind;
        qsizetype Offset;
    };
    const TColumn columns[] = {{gkGfK1, 8 * (gfkGEinw - gfkGEinw)},
                               {gkGfK1, 8 * (gfkGKK - gfkGEinw)},
                               {gkGfK2, 8 * (gfkK1Flaeche - gfkK1Flaeche)}};
    for (auto _ : state) {
        double sum = 0;
        for (const TGebiet g : TRecs<TGebiet>(GStore().GetAll(gkGebiet)))
            if (g.Art() == gaGem) {
                sum += g.Einw();
                benchmark::DoNotOptimize(g.GKZ());
            }
        for (const TColumn& c : columns) {
            const TRecFind all = GStore().GetAll(c.Kind);
            for (qint32 i = 0; i < all.FCount; ++i)
                sum += all.GetRec(i).F64(c.Offset);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows.Codes.size()));
}

// ---- circulation of every newspaper in the newest quarter

struct TCirculation {
    qint32 Year = 0, Quarter = 0;
    std::vector<qint32> Codes;
    std::vector<TRecFind> Found; // the reference's runs
};

const TCirculation& Circulation() {
    static const TCirculation c = [] {
        TCirculation r;
        const TRecs<TQAuflage> periods(ZStore().Get(zkQAuflage, 0));
        const TQAuflage last = periods[periods.Count() - 1];
        r.Year = last.Jahr();
        r.Quarter = last.Quartal();
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger))) {
            r.Codes.push_back(t.Code());
            r.Found.push_back(ZStore().Get(zkQAuflage, CirculationKey(t.Code(), r.Year, r.Quarter)));
        }
        return r;
    }();
    return c;
}

void BM_Circulation(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    const TCirculation& c = Circulation();
    for (auto _ : state) {
        qint64 sum = 0;
        for (const qint32 code : c.Codes)
            sum += GetCirculation(code, c.Year, c.Quarter, false, false, qaDruck, qt3);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.Codes.size()));
}

// The reference: the same records summed from the runs found beforehand.
void BM_CirculationRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    const TCirculation& c = Circulation();
    for (auto _ : state) {
        qint64 sum = 0;
        for (const TRecFind& f : c.Found)
            for (const TQAuflage q : TRecs<TQAuflage>(f))
                if (q.Jahr() == c.Year && q.Quartal() == c.Quarter && !q.EPaper() && q.Tag() == qt3)
                    sum += q.Wert(qaDruck);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * qint64(c.Codes.size()));
}

// ---- the outlines of the municipalities, as a map of the country draws them

const std::vector<quint16>& Municipalities() { return Rows().Codes; }

void BM_Outlines(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    qint64 points = 0;
    TPolyLine line;
    for (auto _ : state) {
        points = 0;
        for (const quint16 code : Municipalities())
            for (const TGrenze g : TRecs<TGrenze>(GStore().Get(gkGrenzen, code))) {
                DecodePolygon(GetPolygon(gkGrenze, g.Polygon()), line);
                points += qint64(line.size());
            }
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = double(points);
}

// The reference: the same polygons, found beforehand, decoded in a plain loop into one buffer.
void BM_OutlinesRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    std::vector<TByteView> blobs;
    for (const quint16 code : Municipalities())
        for (const TGrenze g : TRecs<TGrenze>(GStore().Get(gkGrenzen, code)))
            blobs.push_back(GetPolygon(gkGrenze, g.Polygon()));
    TPolyLine line;
    for (auto _ : state) {
        qint64 points = 0;
        for (const TByteView& b : blobs) {
            const char* p = b.Data();
            const qint32 len = LE::Load<qint32>(p);
            qint32 x = LE::Load<qint32>(p + 4), y = LE::Load<qint32>(p + 8);
            line.clear();
            line.push_back({x, y});
            for (const char* q = p + 12; q < p + 4 + len; q += 4) {
                x += LE::Load<qint16>(q);
                y += LE::Load<qint16>(q + 2);
                line.push_back({x, y});
            }
            line.push_back(line.front());
            points += qint64(line.size());
        }
        benchmark::DoNotOptimize(points);
    }
}

// ---- opening the area data, index included

QString AreaFile() { return BenchDemoDir() + QStringLiteral("/orvg.dat"); }

void BM_OpenAreaData(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(TRecStream::Open(AreaFile())->KeyCount());
}

// The reference: the file's bytes read into memory.
void BM_OpenAreaDataRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileBytes(AreaFile()).size());
}

} // namespace

BENCHMARK(BM_MunicipalityRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MunicipalityRowsRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Circulation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CirculationRef)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Outlines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlinesRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAreaData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAreaDataRef)->Unit(benchmark::kMillisecond);
