// tools/demo/unDemoRaster.cpp
#include "unDemoRaster.h"

#include <cmath>

namespace {

// Converts between geographic and map coordinates and moves areas between outlines and a grid of
// square cells. The map is a Mercator projection in whole units with Y growing southwards.
// Outlines and lines are drawn into cell arrays, indexed row by row; cell owners are then grouped,
// separated into connected pieces and traced back into rings, whose needless points are finally
// dropped. Grouping, separating and tracing depend on cell lists being in ascending order, which
// CellsByOwner and Pieces both deliver.
constexpr double XScale = 46720;
constexpr double XShift = 0.54569;
constexpr double YShift = 2.64257;
constexpr double Pi = 3.14159265358979323846;
constexpr double EarthKm = 6371.0;

} // namespace

// Rounds to whole units, so a trip through MapToGeo is exact only to half a unit. Longitude 0 on
// the equator maps to (25495, 123461). The poles have no finite image.
TPoint GeoToMap(TLonLat g) {
    const double lon = g.Lon * Pi / 180;
    const double lat = g.Lat * Pi / 180;
    return {qint32(std::lround(XScale * (lon + XShift))),
            qint32(std::lround(XScale * (YShift - std::log(std::tan(Pi / 4 + lat / 2)))))};
}

TLonLat MapToGeo(double x, double y) {
    const double lon = x / XScale - XShift;
    const double lat = 2 * std::atan(std::exp(YShift - y / XScale)) - Pi / 2;
    return {lon * 180 / Pi, lat * 180 / Pi};
}

// The projection stretches distances by 1 / cos(lat), so a unit covers about 0.136 km at the
// equator and half of that at 60 degrees.
double KmPerUnit(double y) {
    const double lat = 2 * std::atan(std::exp(YShift - y / XScale)) - Pi / 2;
    return EarthKm * std::cos(lat) / XScale;
}

int TDemoGrid::CellAt(TPoint p) const {
    const int i = (p.X - X0) / DemoCell;
    const int j = (p.Y - Y0) / DemoCell;
    // The coordinates are compared directly because the division truncates towards zero: a point
    // just left of X0 would otherwise land in column 0.
    if (p.X < X0 || p.Y < Y0 || i >= NX || j >= NY)
        return -1;
    return j * NX + i;
}

// Scans each row along its cell centres and fills between pairs of crossings (even-odd rule).
// Earlier values in `cells` are overwritten, so the last polygon filled wins.
void FillPolygon(const TDemoGrid& grid, const std::vector<TPoint>& poly, std::vector<int>& cells, int value) {
    const std::size_t n = poly.size();
    std::vector<double> xs;
    for (int j = 0; j < grid.NY; ++j) {
        const double y = grid.Y0 + j * DemoCell + DemoCell / 2.0;
        xs.clear();
        for (std::size_t k = 0; k < n; ++k) {
            const TPoint a = poly[k];
            const TPoint b = poly[(k + 1) % n];
            // Counting one end as inside and the other as outside makes a vertex exactly on the
            // scan line count once. It also skips horizontal edges, for which the division below
            // would be by zero.
            if ((a.Y <= y) != (b.Y <= y))
                xs.push_back(a.X + (y - a.Y) * double(b.X - a.X) / double(b.Y - a.Y));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Cells whose centre lies in [xs[k], xs[k+1]).
            const int i0 = std::max(0, int(std::ceil((xs[k] - grid.X0 - DemoCell / 2.0) / DemoCell)));
            // Measured in cells from X0, crossings at 1.2 and 3.5 give i0 = ceil(0.7) = 1 and i1 =
            // ceil(3.0) - 1 = 2. Cell 3, centred exactly on 3.5, is left to the polygon on the
            // other side, so a shared border is not filled twice.
            const int i1 = std::min(grid.NX - 1, int(std::ceil((xs[k + 1] - grid.X0 - DemoCell / 2.0) / DemoCell)) - 1);
            for (int i = i0; i <= i1; ++i)
                cells[j * grid.NX + i] = value;
        }
    }
}

void MarkLine(const TDemoGrid& grid, const std::vector<TPoint>& line, std::vector<quint8>& cells) {
    // Kept across segments, so that the joint between two of them is closed diagonally as well.
    int last = -1;
    for (std::size_t k = 1; k < line.size(); ++k) {
        const TPoint a = line[k - 1];
        const TPoint b = line[k];
        // Steps are at most one map unit long; the minimum of 1 avoids dividing by zero when two
        // points coincide.
        const int steps = std::max(1, int(std::ceil(PointDistance(a, b))));
        for (int s = 0; s <= steps; ++s) {
            const double t = double(s) / steps;
            const int c = grid.CellAt(
                TPoint{qint32(std::lround(a.X + t * (b.X - a.X))), qint32(std::lround(a.Y + t * (b.Y - a.Y)))});
            if (c < 0 || c == last)
                continue;
            // Edge-connected, so that nothing slips through diagonally.
            if (last >= 0 && grid.Col(c) != grid.Col(last) && grid.Row(c) != grid.Row(last))
                cells[grid.Row(c) * grid.NX + grid.Col(last)] = 1;
            cells[c] = 1;
            last = c;
        }
    }
}

// Expects `cells` sorted and all of one owner, since the first cell's owner stands for the whole
// set.
std::vector<std::vector<int>> Pieces(const TDemoGrid& grid, const std::vector<int>& owner,
                                     const std::vector<int>& cells) {
    std::vector<std::vector<int>> pieces;
    if (cells.empty())
        return pieces;
    const int value = owner[cells.front()];
    // Marks: dense for large sets, by binary search in the sorted cells for small ones.
    const bool dense = cells.size() * 64 > std::size_t(grid.Count());
    std::vector<char> seen(dense ? grid.Count() : cells.size(), 0);
    const auto slot = [&](int c) -> int {
        if (dense)
            return c;
        const auto it = std::lower_bound(cells.begin(), cells.end(), c);
        return (it != cells.end() && *it == c) ? int(it - cells.begin()) : -1;
    };
    if (dense) {
        // Cells outside the set count as seen.
        std::fill(seen.begin(), seen.end(), 1);
        for (const int c : cells)
            seen[c] = 0;
    }
    std::vector<int> stack;
    for (const int start : cells) {
        const int s0 = slot(start);
        if (seen[s0])
            continue;
        std::vector<int> piece;
        // Marked when pushed, not when popped, so no cell enters the stack twice.
        seen[s0] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            piece.push_back(c);
            grid.ForNeighbours(c, [&](int n) {
                if (owner[n] != value)
                    return;
                const int i = slot(n);
                if (i >= 0 && !seen[i]) {
                    seen[i] = 1;
                    stack.push_back(n);
                }
            });
        }
        // The search visits cells in no useful order, while TraceCells needs them ascending to
        // find its runs.
        std::sort(piece.begin(), piece.end());
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Counts first so that each list is allocated once. Owners outside 0..count-1 are left out, and
// the ascending scan yields sorted lists.
std::vector<std::vector<int>> CellsByOwner(const std::vector<int>& owner, int count) {
    std::vector<int> sizes(count, 0);
    for (const int o : owner)
        if (o >= 0 && o < count)
            ++sizes[o];
    std::vector<std::vector<int>> groups(count);
    for (int k = 0; k < count; ++k)
        groups[k].reserve(sizes[k]);
    for (int c = 0; c < int(owner.size()); ++c)
        if (owner[c] >= 0 && owner[c] < count)
            groups[owner[c]].push_back(c);
    return groups;
}

TBorderPolys TraceCells(const TDemoGrid& grid, const std::vector<int>& cells) {
    TBorder border;
    std::size_t k = 0;
    while (k < cells.size()) {
        // One run of neighbouring cells in a row, as a rectangle with every raster point on its
        // long sides, so that its edges cancel against the runs above and below.
        std::size_t e = k;
        // The row check matters because the last cell of one row and the first of the next also
        // have consecutive indices.
        while (e + 1 < cells.size() && cells[e + 1] == cells[e] + 1 && grid.Row(cells[e + 1]) == grid.Row(cells[k]))
            ++e;
        const int i0 = grid.Col(cells[k]);
        const int i1 = grid.Col(cells[e]) + 1;
        const qint32 y0 = grid.Y0 + grid.Row(cells[k]) * DemoCell;
        const qint32 y1 = y0 + DemoCell;
        TPolyLine run;
        run.reserve(2 * (i1 - i0) + 3);
        for (int i = i0; i <= i1; ++i)
            run.push_back({grid.X0 + i * DemoCell, y0});
        for (int i = i1; i >= i0; --i)
            run.push_back({grid.X0 + i * DemoCell, y1});
        run.push_back(run.front());
        border.AddPolygon(run);
        k = e + 1;
    }
    return border.GetPolys();
}

// Drops points where the direction does not change, unless flagged in `keep`, and returns the ring
// without a repeated closing point. Only the signs of the steps are compared, which is sound for
// axis-parallel edges but not for slanted ones. In cell units, (0,0), (1,0), (2,0), (2,1) loses
// (1,0).
TPolyLine MergeRing(const TDemoGrid& grid, const TPolyLine& ring, const std::vector<quint8>& keep) {
    std::size_t n = ring.size();
    if (n > 1 && ring.front() == ring.back())
        --n;
    TPolyLine out;
    const auto sign = [](qint32 v) { return (v > 0) - (v < 0); };
    for (std::size_t i = 0; i < n; ++i) {
        const TPoint p = ring[i];
        const TPoint a = ring[(i + n - 1) % n];
        const TPoint b = ring[(i + 1) % n];
        const bool straight = sign(p.X - a.X) == sign(b.X - p.X) && sign(p.Y - a.Y) == sign(b.Y - p.Y);
        if (!straight || keep[grid.VertexAt(p)])
            out.push_back(p);
    }
    return out;
}

// Flags raster points, of which there is one more per row and column than cells. Keeping a meeting
// point of three areas lets all their simplified rings retain it.
void MarkJunctions(const TDemoGrid& grid, const std::vector<int>& owner, std::vector<quint8>& keep) {
    // Everything beyond the grid counts as owner -1, so a border between two areas that reaches
    // the grid's edge also ends in a junction.
    const auto at = [&](int i, int j) {
        return (i < 0 || j < 0 || i >= grid.NX || j >= grid.NY) ? -1 : owner[j * grid.NX + i];
    };
    for (int j = 0; j <= grid.NY; ++j)
        for (int i = 0; i <= grid.NX; ++i) {
            int o[4] = {at(i - 1, j - 1), at(i, j - 1), at(i - 1, j), at(i, j)};
            std::sort(o, o + 4);
            // After sorting, each change between neighbours is a new owner: {5, 5, 7, 9} gives 3.
            const int distinct = 1 + (o[1] != o[0]) + (o[2] != o[1]) + (o[3] != o[2]);
            if (distinct >= 3)
                keep[j * (grid.NX + 1) + i] = 1;
        }
}
