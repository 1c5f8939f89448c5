// bench/GeometryBench.cpp
#include "refdata/unGeometry.h"

#include <benchmark/benchmark.h>

#include <unordered_set>

namespace {

// n × n raster cells of 12 map units, in scattered order, as area outlines are built.
TPolygons Cells(int n) {
    TPolygons cells;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int l = x * 12, t = y * 12;
            cells.push_back({{l, t}, {l + 12, t}, {l + 12, t + 12}, {l, t + 12}, {l, t}});
        }
    TPolygons scattered;
    for (std::size_t i = 0; i < cells.size(); ++i)
        scattered.push_back(cells[(i * 7919) % cells.size()]);
    return scattered;
}

void BM_BorderOfCells(benchmark::State& state) {
    const TPolygons cells = Cells(int(state.range(0)));
    for (auto _ : state) {
        TBorder b;
        for (const TPolyLine& c : cells)
            b.AddPolygon(c);
        benchmark::DoNotOptimize(b.GetPolys());
    }
    state.SetItemsProcessed(state.iterations() * qint64(cells.size()));
}

// The reference: every edge once into a hash set, the least any edge cancelling can cost.
void BM_BorderOfCellsRef(benchmark::State& state) {
    const TPolygons cells = Cells(int(state.range(0)));
    for (auto _ : state) {
        std::unordered_set<quint64> edges;
        for (const TPolyLine& c : cells)
            for (std::size_t k = 1; k < c.size(); ++k)
                edges.insert(quint64(quint32(c[k].X * 65536 + c[k].Y)) << 32 |
                             quint32(c[k - 1].X * 65536 + c[k - 1].Y));
        benchmark::DoNotOptimize(edges.size());
    }
    state.SetItemsProcessed(state.iterations() * qint64(cells.size()));
}

} // namespace

BENCHMARK(BM_BorderOfCells)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BorderOfCellsRef)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
