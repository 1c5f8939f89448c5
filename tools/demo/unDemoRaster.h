// tools/demo/unDemoRaster.h
#pragma once
#include "unDemoTables.h"
#include "refdata/unGeometry.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

// The demo geography lives on a raster of square cells in map cells (the map's integer plane).
// Areas are sets of raster cells; their outlines run along the raster lines, so neighbouring
// areas share every vertex of their common border.
constexpr int DemoCell = 8; // map units per raster cell (about 0.7 km)

// Map cells of a geographic position, and back (the program's Mercator constants).
TPoint GeoToMap(TLonLat g);
TLonLat MapToGeo(double x, double y);
// Kilometres per map unit at a map row.
double KmPerUnit(double y);

struct TDemoGrid {
    int NX = 0;
    int NY = 0;
    qint32 X0 = 0;
    qint32 Y0 = 0;

    int Count() const { return NX * NY; }
    int Col(int c) const { return c % NX; }
    int Row(int c) const { return c / NX; }
    TPoint Center(int c) const {
        return {X0 + Col(c) * DemoCell + DemoCell / 2, Y0 + Row(c) * DemoCell + DemoCell / 2};
    }
    // The cell holding p, -1 outside the raster.
    int CellAt(TPoint p) const;
    int CellAt(TLonLat g) const { return CellAt(GeoToMap(g)); }
    double CellKm2(int c) const {
        const double k = KmPerUnit(Center(c).Y) * DemoCell;
        return k * k;
    }
    // Lattice vertices: (NX + 1) x (NY + 1).
    int VertexCount() const { return (NX + 1) * (NY + 1); }
    int VertexAt(TPoint p) const { return (p.Y - Y0) / DemoCell * (NX + 1) + (p.X - X0) / DemoCell; }
    double Dist2(int a, int b) const {
        const double dx = Col(a) - Col(b), dy = Row(a) - Row(b);
        return dx * dx + dy * dy;
    }
    template <class F> void ForNeighbours(int c, F f) const {
        const int i = Col(c), j = Row(c);
        if (i > 0)
            f(c - 1);
        if (i + 1 < NX)
            f(c + 1);
        if (j > 0)
            f(c - NX);
        if (j + 1 < NY)
            f(c + NX);
    }
};

// Sets every cell whose centre lies inside the polygon (even-odd rule) to `value`.
void FillPolygon(const TDemoGrid& grid, const std::vector<TPoint>& poly, std::vector<int>& cells, int value);

// Marks the cells a polyline passes through.
void MarkLine(const TDemoGrid& grid, const std::vector<TPoint>& line, std::vector<quint8>& cells);

// One region of a competitive growth: its seed cells, its speed and an optional size cap.
struct TGrowRegion {
    std::vector<int> Seeds;
    double Speed = 1;
    int Cap = 0; // 0: no cap
};

// Grows all regions at once from their seeds over the free cells (owner -1) for which `allowed`
// holds, each cell going to the region that reaches it first; entering a cell costs cost[c]
// divided by the region's speed. Claimed cells get base + region index. Every region stays
// connected. Answers the claimed cells in claiming order.
struct TGrowth {
    const TDemoGrid& Grid;
    const std::vector<quint16>& Cost;

    template <class F>
    std::vector<int> Grow(std::vector<int>& owner, const std::vector<TGrowRegion>& regions, int base, F allowed) const;

    // Repeats the growth, adjusting the speeds until the sizes come close to the targets
    // (in cells). The last growth stays in `owner`.
    template <class F>
    std::vector<int> GrowTo(std::vector<int>& owner, std::vector<TGrowRegion>& regions,
                            const std::vector<double>& targets, int base, int rounds, F allowed) const;
};

namespace DemoRasterDetail {
struct THeapItem {
    qint64 T;
    int Cell;
    int Region; // negative for a seed: -(region + 1)
    // Ties are broken by region and cell, so that the growth is repeatable.
    bool operator>(const THeapItem& o) const {
        if (T != o.T)
            return T > o.T;
        if (Region != o.Region)
            return Region > o.Region;
        return Cell > o.Cell;
    }
};
} // namespace DemoRasterDetail

template <class F>
std::vector<int> TGrowth::Grow(std::vector<int>& owner, const std::vector<TGrowRegion>& regions, int base,
                               F allowed) const {
    using DemoRasterDetail::THeapItem;
    std::vector<THeapItem> heap;
    std::vector<qint64> speed(regions.size());
    std::vector<int> size(regions.size(), 0);
    for (std::size_t r = 0; r < regions.size(); ++r) {
        speed[r] = std::max<qint64>(1, qint64(regions[r].Speed * 4096 + 0.5));
        for (const int s : regions[r].Seeds)
            if (s >= 0 && owner[s] == -1 && allowed(s))
                heap.push_back({0, s, -int(r) - 1});
    }
    const auto greater = [](const THeapItem& a, const THeapItem& b) { return a > b; };
    std::make_heap(heap.begin(), heap.end(), greater);
    std::vector<int> claimed;
    const int nx = Grid.NX;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), greater);
        const THeapItem e = heap.back();
        heap.pop_back();
        if (owner[e.Cell] != -1)
            continue;
        const int r = e.Region < 0 ? -e.Region - 1 : e.Region;
        const TGrowRegion& reg = regions[r];
        if (reg.Cap > 0 && size[r] >= reg.Cap)
            continue;
        // Time runs along all eight directions (round areas), but a cell is only taken next to
        // a cell of the region, so that every region stays edge-connected.
        const int i = e.Cell % nx, j = e.Cell / nx;
        if (e.Region >= 0) {
            bool next = false;
            Grid.ForNeighbours(e.Cell, [&](int n) { next = next || owner[n] == base + r; });
            if (!next)
                continue;
        }
        owner[e.Cell] = base + r;
        ++size[r];
        claimed.push_back(e.Cell);
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                if ((di == 0 && dj == 0) || i + di < 0 || j + dj < 0 || i + di >= nx || j + dj >= Grid.NY)
                    continue;
                const int n = e.Cell + dj * nx + di;
                if (owner[n] != -1 || !allowed(n))
                    continue;
                const qint64 step = (qint64(Cost[n]) << 16) / speed[r];
                heap.push_back({e.T + ((di && dj) ? step * 1448 / 1024 : step), n, r});
                std::push_heap(heap.begin(), heap.end(), greater);
            }
    }
    return claimed;
}

template <class F>
std::vector<int> TGrowth::GrowTo(std::vector<int>& owner, std::vector<TGrowRegion>& regions,
                                 const std::vector<double>& targets, int base, int rounds, F allowed) const {
    std::vector<int> claimed;
    for (int round = 0; round < rounds; ++round) {
        for (const int c : claimed)
            owner[c] = -1;
        claimed = Grow(owner, regions, base, allowed);
        if (round + 1 == rounds)
            break;
        std::vector<int> size(regions.size(), 0);
        for (const int c : claimed)
            ++size[owner[c] - base];
        for (std::size_t r = 0; r < regions.size(); ++r) {
            const double ratio = targets[r] / std::max(1, size[r]);
            // Bounded, so that a slow region is not swallowed whole by a fast neighbour.
            regions[r].Speed = std::clamp(regions[r].Speed * std::sqrt(std::clamp(ratio, 0.25, 4.0)), 0.3, 3.0);
        }
    }
    return claimed;
}

// Connected pieces (4-neighbourhood, through cells of the same owner value) of the given
// cells, which all share one owner value; pieces in order of their first cell.
std::vector<std::vector<int>> Pieces(const TDemoGrid& grid, const std::vector<int>& owner,
                                     const std::vector<int>& cells);

// Cells grouped by owner value 0 .. count-1, each group in ascending (row-major) order.
std::vector<std::vector<int>> CellsByOwner(const std::vector<int>& owner, int count);

// Outline of a set of cells (ascending), traced with TBorder from its row runs: outer rings and
// holes as closed rings with every raster vertex on them.
TBorderPolys TraceCells(const TDemoGrid& grid, const std::vector<int>& cells);

// Drops the vertices of a closed ring where it runs straight on, except those marked in `keep`
// (by lattice vertex). The answer is not closed: the first point is not repeated.
TPolyLine MergeRing(const TDemoGrid& grid, const TPolyLine& ring, const std::vector<quint8>& keep);

// Marks the lattice vertices where three or more owners meet (value -1 counts as an owner).
void MarkJunctions(const TDemoGrid& grid, const std::vector<int>& owner, std::vector<quint8>& keep);
