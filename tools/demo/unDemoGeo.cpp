// tools/demo/unDemoGeo.cpp
#include "unDemoGeo.h"
#include "unDemoGeoBuilder.h"
#include "unDemoMarkt.h"
#include "unDemoNames.h"
#include "unDemoRandom.h"
#include "unDemoRaster.h"
#include "unDemoTables.h"

#include <QElapsedTimer>

#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <set>

// Grows a country on a grid of cells, from the land mask through states and Bezirke to districts,
// and returns it as a TGeoModel. Below the land, each level has an array with one owner per cell,
// where -2 is outside and -1 still free. Regions grow from seeds, mostly at towns of the tables,
// over a noisy cost map; AssignOrphans and, for states and Bezirke, KeepMainPieces tidy up
// afterwards. A level reads the arrays of the levels above, so the order in Build matters. The two
// lookups are binary searches and need their lists sorted by Code.
const TGeoGebiet* TGeoModel::Gebiet(int code) const {
    const auto it = std::lower_bound(Gebiete.begin(), Gebiete.end(), code,
                                     [](const TGeoGebiet& g, int c) { return int(g.Code) < c; });
    return (it != Gebiete.end() && it->Code == code) ? &*it : nullptr;
}

const TGeoPolygon* TGeoModel::Polygon(qint32 code) const {
    const auto it = std::lower_bound(Polygone.begin(), Polygone.end(), code,
                                     [](const TGeoPolygon& p, qint32 c) { return p.Code < c; });
    return (it != Polygone.end() && it->Code == code) ? &*it : nullptr;
}

namespace DemoGeoDetail {

// Splits `total` in proportion to the weights, each part within [lo, hi] (as far as the total
// allows), in whole numbers that add up exactly.
std::vector<qint64> Distribute(qint64 total, const std::vector<double>& weights, double lo, double hi) {
    const std::size_t n = weights.size();
    std::vector<double> value(n, 0);
    std::vector<bool> bound(n, false);
    // Each round shares what the fixed parts leave among the open ones. A part outside the range
    // is fixed at its limit, which changes the share of the others, hence the repeat. Total 100,
    // weights 8, 1, 1 and range 0 to 50: the first round gives 80, 10, 10 and fixes the first at
    // 50, the second gives the others 25 each. Every further round needs a newly fixed part, so
    // the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        double boundSum = 0, weightSum = 0;
        for (std::size_t i = 0; i < n; ++i)
            (bound[i] ? boundSum : weightSum) += bound[i] ? value[i] : weights[i];
        // Every part is fixed or the open weights are all zero; there is nothing to scale and the
        // division below would be by zero.
        if (weightSum <= 0)
            break;
        const double scale = (total - boundSum) / weightSum;
        for (std::size_t i = 0; i < n; ++i) {
            if (bound[i])
                continue;
            value[i] = weights[i] * scale;
            if (value[i] < lo || value[i] > hi) {
                // std::clamp is undefined when the upper limit is below the lower one, so lo wins
                // if a caller passes such a range.
                value[i] = std::clamp(value[i], lo, std::max(lo, hi));
                bound[i] = true;
                changed = true;
            }
        }
    }
    std::vector<qint64> out(n);
    qint64 given = 0;
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = qint64(std::floor(value[i]));
        given += out[i];
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // The units lost by rounding down go to the largest fractions first, and the stable sort gives
    // ties to the lower index: 10 over three equal weights becomes 3, 3, 3 and then 4, 3, 3.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return value[a] - std::floor(value[a]) > value[b] - std::floor(value[b]);
    });
    // The index wraps round, so when upper limits leave more units open than there are parts, they
    // are still dealt out and the sum reaches the total, past hi if need be.
    for (std::size_t k = 0; given < total && n > 0; k = (k + 1) % n, ++given)
        ++out[order[k]];
    return out;
}

void TGeoBuilder::Step(const char* name) {
    if (Zeiten)
        Zeiten->push_back({QString::fromUtf8(name), Timer.restart()});
}

// Cost of entering a cell for the growths of one level: smooth noise for wavy borders, a
// little jitter for ragged ones, and large rivers as barriers.
std::vector<quint16> TGeoBuilder::MakeCost(std::uint64_t tag, double scale, double amplitude, double fluss,
                                           double jitter) const {
    const TDemoNoise noise(Opt.Seed, tgKosten * 100 + tag, scale);
    // Water keeps the neutral cost of 256, the value that noise and jitter vary on land.
    std::vector<quint16> cost(Grid.Count(), 256);
    for (int c = 0; c < Grid.Count(); ++c) {
        if (!Land[c])
            continue;
        // A number from 0 up to just below 1: the shift leaves 53 bits of the 64-bit hash, which
        // are divided by 2^53. It depends on seed, tag and cell alone, so the order of the loop
        // has no influence.
        const double white =
            double(TDemoRandom::Mix(Opt.Seed * 977 + tag * 131 + std::uint64_t(c)) >> 11) / 9007199254740992.0;
        double v = 256 * (1 + amplitude * (2 * noise.At(Grid.Col(c), Grid.Row(c)) - 1) + jitter * (2 * white - 1));
        if (Fluss[c])
            v *= fluss;
        // Amplitude and jitter may add up to more than 1. With 0.85 and 0.4, as for the districts,
        // v can fall to 256 * -0.25 = -64; the clamp keeps the cost positive and within quint16.
        cost[c] = quint16(std::clamp(v, 16.0, 65000.0));
    }
    return cost;
}

// The cell nearest to `cell` for which `ok` holds (within maxRadius cells), -1 when none.
int TGeoBuilder::Snap(int cell, const std::function<bool(int)>& ok, int maxRadius) const {
    if (cell >= 0 && ok(cell))
        return cell;
    // A negative cell stands for a position off the grid; the search then starts from the middle
    // of the grid.
    const int ci = cell >= 0 ? Grid.Col(cell) : Grid.NX / 2;
    const int cj = cell >= 0 ? Grid.Row(cell) : Grid.NY / 2;
    int best = -1;
    double bestD = 0;
    int limit = std::min(maxRadius, std::max(Grid.NX, Grid.NY));
    const auto test = [&](int i, int j) {
        if (i < 0 || j < 0 || i >= Grid.NX || j >= Grid.NY)
            return;
        const int c = j * Grid.NX + i;
        if (!ok(c))
            return;
        const double d = double(i - ci) * (i - ci) + double(j - cj) * (j - cj);
        // Equal distances go to the lower cell number, so the result does not depend on the order
        // in which a ring is walked.
        if (best < 0 || d < bestD || (d == bestD && c < best)) {
            best = c;
            bestD = d;
        }
    };
    // Searches square rings outwards. A hit in a corner of ring 10 is 14.1 cells away, while one
    // straight ahead in ring 11 would be nearer, so the search goes on to ring int(14.15) + 1 =
    // 15.
    for (int r = 1; r <= limit; ++r) {
        for (int i = ci - r; i <= ci + r; ++i) {
            test(i, cj - r);
            test(i, cj + r);
        }
        // Begins and ends one cell further in, because the corners were already tested with the
        // two rows.
        for (int j = cj - r + 1; j <= cj + r - 1; ++j) {
            test(ci - r, j);
            test(ci + r, j);
        }
        // A hit in ring r may still be beaten by one up to r * sqrt(2) away.
        if (best >= 0)
            limit = std::min(limit, int(r * 1.415) + 1);
    }
    return best;
}

// Free cells of `cells` that no seed reached: a pocket enclosed by capped regions joins the
// region it touches most, an island the region of the nearest seed.
void TGeoBuilder::AssignOrphans(std::vector<int>& owner, const std::vector<int>& cells,
                                const std::vector<std::pair<int, int>>& seeds) const {
    std::vector<int> free;
    for (const int c : cells)
        if (owner[c] == -1)
            free.push_back(c);
    // Without seeds there is no region to join, and the free cells stay at -1.
    if (free.empty() || seeds.empty())
        return;
    std::set<int> regions;
    for (const auto& [cell, region] : seeds)
        regions.insert(region);
    for (const std::vector<int>& piece : Pieces(Grid, owner, free)) {
        std::map<int, int> contact;
        for (const int c : piece)
            Grid.ForNeighbours(c, [&](int n) {
                // Only regions named by a seed count as contact; water, foreign cells and regions
                // of another parent are ignored, so the caller's seeds decide who may receive a
                // piece.
                if (regions.count(owner[n]))
                    ++contact[owner[n]];
            });
        // The map is ordered by region and only a larger count replaces the target, so a tie goes
        // to the lower region number.
        int target = -1;
        for (const auto& [o, n] : contact)
            if (target < 0 || n > contact[target])
                target = o;
        // No contact with any seeded region. The distance is measured from the first cell of the
        // piece, and the whole piece follows that one result.
        if (target < 0) {
            int best = 0;
            for (std::size_t s = 1; s < seeds.size(); ++s)
                if (Grid.Dist2(piece.front(), seeds[s].first) < Grid.Dist2(piece.front(), seeds[best].first))
                    best = int(s);
            target = seeds[best].second;
        }
        for (const int c : piece)
            owner[c] = target;
    }
}

// A region whose seeds ended up apart keeps, per land piece, only its largest part; the other
// parts go to the neighbour they touch most.
void TGeoBuilder::KeepMainPieces(std::vector<int>& owner, int count, const std::function<bool(int)>& exempt,
                                 const std::function<bool(int, int)>& sameParent) const {
    // A part given away can change the pieces of the region that receives it, so the pass repeats
    // until nothing moves, at most six times.
    for (int round = 0; round < 6; ++round) {
        bool changed = false;
        // Taken once per round: cells that a region receives during the round are missing from its
        // group until the next round.
        const auto groups = CellsByOwner(owner, count);
        for (int r = 0; r < count; ++r) {
            if (exempt(r) || groups[r].empty())
                continue;
            const auto pieces = Pieces(Grid, owner, groups[r]);
            if (pieces.size() < 2)
                continue;
            // The largest part is found per land piece, so a region with mainland and an island
            // keeps one part on each. Only a further part on the same land piece is given away.
            std::map<int, std::size_t> largest;
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                const int lp = LandPiece[pieces[p].front()];
                const auto it = largest.find(lp);
                if (it == largest.end() || pieces[it->second].size() < pieces[p].size())
                    largest[lp] = p;
            }
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                if (largest[LandPiece[pieces[p].front()]] == p)
                    continue;
                std::map<int, int> contact;
                for (const int c : pieces[p])
                    Grid.ForNeighbours(c, [&](int n) {
                        if (owner[n] >= 0 && owner[n] != r && sameParent(r, owner[n]))
                            ++contact[owner[n]];
                    });
                int best = -1;
                for (const auto& [o, n] : contact)
                    if (best < 0 || n > contact[best])
                        best = o;
                // No neighbour with the same parent touches this part, so it stays with its region
                // although it lies apart.
                if (best < 0)
                    continue;
                for (const int c : pieces[p])
                    owner[c] = best;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
}

// Picks `count` cells of the pool that lie far from each other and from the existing ones
// (best of a few random candidates each time, weighted).
std::vector<int> TGeoBuilder::BestCandidates(const std::vector<int>& pool, std::vector<int> existing, int count,
                                             TDemoRandom& rnd, const std::function<double(int)>& weight) const {
    std::vector<int> chosen;
    if (pool.empty())
        return chosen;
    for (int k = 0; k < count; ++k) {
        int best = -1;
        double bestScore = -1;
        // Sixteen random draws compete by squared distance to the nearest existing cell, times the
        // weight. With no existing cells every distance is 1e18 and the weight alone decides. The
        // winner joins existing, which keeps the later picks away from it.
        for (int t = 0; t < 16; ++t) {
            const int c = pool[rnd.Below(int(pool.size()))];
            double d = 1e18;
            for (const int e : existing)
                d = std::min(d, Grid.Dist2(c, e));
            const double score = d * weight(c);
            if (score > bestScore) {
                bestScore = score;
                best = c;
            }
        }
        // Even the best draw lies on an existing cell or has weight 0. The pick is skipped, so
        // callers may get fewer than count cells.
        if (bestScore == 0)
            continue; // the pool is full of seeds
        chosen.push_back(best);
        existing.push_back(best);
    }
    return chosen;
}

// ---- land, states, Bezirke ---------------------------------------------------------------

void TGeoBuilder::BuildLand() {
    // Origin and size must be set before anything else here: cells are numbered row * NX + column,
    // and all arrays of the builder are sized by Count().
    Grid.X0 = 30208;
    Grid.Y0 = 69344;
    Grid.NX = 952;
    Grid.NY = 1312;
    const int n = Grid.Count();
    Land.assign(n, 0);
    std::vector<TPoint> poly;
    for (const TLonLat& g : DemoFestland)
        poly.push_back(GeoToMap(g));
    FillPolygon(Grid, poly, Land, 1);
    for (const TDemoInsel& insel : DemoInseln) {
        poly.clear();
        for (const TLonLat& g : insel.Punkte)
            poly.push_back(GeoToMap(g));
        FillPolygon(Grid, poly, Land, 1);
    }
    // The small set needs its states only: the growths of the country-wide levels run in a
    // window around them (with room for the neighbours' towns that shape their borders).
    if (Opt.Scale == TDemoScale::Small) {
        TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const TDemoOrt& o : DemoOrte)
            if (InScale(o.Land)) {
                const TPoint p = GeoToMap(o.Pos);
                box = RectUnion(box, {p.X, p.Y, p.X, p.Y});
            }
        const int margin = 900; // about 75 km
        box = {box.Left - margin, box.Top - margin, box.Right + margin, box.Bottom + margin};
        // Cut before the pieces are numbered, so all later steps see land outside the window as
        // water.
        for (int c = 0; c < n; ++c)
            if (Land[c] && !PointInRectangle(box, Grid.Center(c)))
                Land[c] = 0;
    }
    // No land touching land only at a corner: the outlines would pinch there.
    for (bool changed = true; changed;) {
        changed = false;
        for (int j = 0; j + 1 < Grid.NY; ++j)
            for (int i = 0; i + 1 < Grid.NX; ++i) {
                int& a = Land[j * Grid.NX + i];
                int& b = Land[j * Grid.NX + i + 1];
                int& c = Land[(j + 1) * Grid.NX + i];
                int& d = Land[(j + 1) * Grid.NX + i + 1];
                // A two-by-two chessboard of land and water. Filling it can create another one
                // next to it, hence the repeat; as cells only ever turn into land, the loop comes
                // to an end.
                if (a == d && b == c && a != b) {
                    a = b = c = d = 1;
                    changed = true;
                }
            }
    }
    // Drop specks of land, fill enclosed water (lakes are drawn over the land).
    for (const int value : {1, 0}) {
        // The pass for land runs before the one for water: a speck dropped in a lake becomes part
        // of that lake and is filled together with it. The -5 keeps cells of the other kind out of
        // the pieces.
        std::vector<int> owner(n);
        for (int c = 0; c < n; ++c)
            owner[c] = Land[c] == value ? 0 : -5;
        std::vector<int> cells;
        for (int c = 0; c < n; ++c)
            if (Land[c] == value)
                cells.push_back(c);
        for (const std::vector<int>& piece : Pieces(Grid, owner, cells)) {
            bool edge = false;
            for (const int c : piece) {
                const int i = Grid.Col(c), j = Grid.Row(c);
                // Water with a cell on the edge of the grid counts as open and stays; only water
                // without one is enclosed and gets filled.
                edge = edge || i == 0 || j == 0 || i + 1 == Grid.NX || j + 1 == Grid.NY;
            }
            if (value == 1 && piece.size() < 24)
                for (const int c : piece)
                    Land[c] = 0;
            if (value == 0 && !edge)
                for (const int c : piece)
                    Land[c] = 1;
        }
    }
    // Numbers the connected pieces of land, with -1 for water. KeepMainPieces needs this to tell a
    // region's island from a part that was cut off on the same land, so it must follow the last
    // change to Land.
    LandPiece.assign(n, -1);
    std::vector<int> owner(n), cells;
    for (int c = 0; c < n; ++c) {
        owner[c] = Land[c] ? 0 : -5;
        if (Land[c])
            cells.push_back(c);
    }
    int index = 0;
    for (const std::vector<int>& piece : Pieces(Grid, owner, cells)) {
        for (const int c : piece)
            LandPiece[c] = index;
        ++index;
    }
    Fluss.assign(n, 0);
    for (const TDemoLinie& f : DemoFluesse)
        if (f.Gross) {
            poly.clear();
            for (const TLonLat& g : f.Punkte)
                poly.push_back(GeoToMap(g));
            MarkLine(Grid, poly, Fluss);
        }
}

void TGeoBuilder::BuildStaaten() {
    const int n = Grid.Count();
    // Afterwards -2 is water or out of scope and -1 is land still to be claimed; an assigned cell
    // holds the number of its state minus 1.
    Staat.assign(n, -2);
    for (int c = 0; c < n; ++c)
        if (Land[c])
            Staat[c] = -1;
    const auto cost = MakeCost(1, 48, 0.5, 8, 0.3);
    const TGrowth growth{Grid, cost};
    const auto blobCost = MakeCost(7, 14, 0.8, 1, 0.4);

    // The city states first, as compact areas of their real size around the city.
    struct TBlob {
        int Kreis;
        int Land;
    };
    // The position in this table ends up in Blob, and BuildKreise compares it with fixed numbers
    // (2000 is 0, 4011 is 1, 4012 is 2, 11000 is 3). A change of the order here must be made there
    // too.
    const TBlob blobs[] = {{2000, 2}, {4011, 4}, {4012, 4}, {11000, 11}};
    std::vector<TGrowRegion> regions;
    for (const TBlob& b : blobs)
        for (const TDemoStadt& s : DemoStaedte)
            if (s.Kreis == b.Kreis) {
                const int c = Grid.CellAt(s.Pos);
                // The city's area divided by the area of a cell at that place is the cap in cells:
                // 300 km² with cells of 0.6 km² would give 500.
                regions.push_back({{c}, 1, int(std::lround(s.Flaeche / Grid.CellKm2(c)))});
            }
    // Numbered from 100 on, because state 4 has two blobs and a state's index alone could not tell
    // them apart.
    TGrowth{Grid, blobCost}.Grow(Staat, regions, 100, [](int) { return true; });
    Blob.assign(n, -1);
    for (int c = 0; c < n; ++c)
        if (Staat[c] >= 100) {
            // Splits the temporary number: 102 becomes blob 2, and through the table state 4,
            // stored as 3.
            Blob[c] = Staat[c] - 100;
            Staat[c] = blobs[Blob[c]].Land - 1;
        }

    // The other states grow from their towns.
    regions.assign(16, {});
    std::vector<std::pair<int, int>> seeds;
    const auto add = [&](int land, TLonLat pos) {
        // A town on a border river must not start on the river, or it would reach both banks.
        int c = Grid.CellAt(pos);
        if (c >= 0 && Land[c] && Fluss[c])
            c = Snap(c, [&](int x) { return Land[x] && !Fluss[x]; });
        // The city states take no further seeds, as their blobs are already complete; their
        // entries in regions stay empty.
        if (c >= 0 && Land[c] && land != 2 && land != 4 && land != 11) {
            regions[land - 1].Seeds.push_back(c);
            seeds.push_back({c, land - 1});
        }
    };
    for (const TDemoOrt& o : DemoOrte)
        add(o.Land, o.Pos);
    // The thousands of a district key are the state: 4011 / 1000 = 4.
    for (const TDemoStadt& s : DemoStaedte)
        add(s.Kreis / 1000, s.Pos);
    for (const TDemoKreis& k : DemoKreise)
        add(k.Kreis / 1000, k.Pos);
    growth.Grow(Staat, regions, 0, [](int) { return true; });
    std::vector<int> all;
    for (int c = 0; c < n; ++c)
        if (Land[c])
            all.push_back(c);
    // Only the seeds of the other states are passed, so leftover land never goes to a city state.
    AssignOrphans(Staat, all, seeds);
    // Index 3 is state 4, whose two cities are separate blobs; without the exemption the smaller
    // could be taken for a cut-off part and given to a neighbour.
    KeepMainPieces(
        Staat, 16, [](int r) { return r == 3; }, [](int, int) { return true; });

    // Outside the scale, states are abroad for everything that follows.
    for (int c = 0; c < n; ++c)
        if (Staat[c] >= 0 && !InScale(Staat[c] + 1))
            Staat[c] = -2;
}

// Divides each state in the scale among its entries of DemoBezirke. In a state without entries the
// cells keep -2, and BuildKreise takes the whole state as one domain.
void TGeoBuilder::BuildBezirke() {
    const int n = Grid.Count();
    Bezirk.assign(n, -2);
    const auto cost = MakeCost(2, 40, 0.5, 5, 0.3);
    const TGrowth growth{Grid, cost};
    for (int land = 1; land <= 16; ++land) {
        // The entries of a state are addressed as first to first + count - 1, so DemoBezirke must
        // keep them next to each other.
        int first = -1, count = 0;
        for (int b = 0; b < int(DemoBezirke.size()); ++b)
            if (DemoBezirke[b].Schluessel / 10 == land) {
                if (first < 0)
                    first = b;
                ++count;
            }
        if (count == 0 || !InScale(land))
            continue;
        std::vector<int> domain;
        for (int c = 0; c < n; ++c)
            if (Staat[c] == land - 1) {
                Bezirk[c] = -1;
                domain.push_back(c);
            }
        const auto inState = [&](int c) { return Staat[c] == land - 1; };
        std::vector<TGrowRegion> regions(count);
        std::vector<double> targets(count);
        std::vector<std::pair<int, int>> seeds;
        double flaeche = 0;
        for (int b = 0; b < count; ++b)
            flaeche += DemoBezirke[first + b].Flaeche;
        for (int b = 0; b < count; ++b) {
            const TDemoBezirk& bz = DemoBezirke[first + b];
            // A share of the cells the state really got, not an area converted to cells: 10000
            // cells and areas in the ratio 3 to 1 give 7500 and 2500.
            targets[b] = domain.size() * bz.Flaeche / flaeche;
            // The seat is joined by all cities and districts of the tables whose key begins with
            // this Bezirk (5315 / 100 = 53), so that the region grows from every one of these
            // towns.
            std::vector<TLonLat> pos = {bz.Sitz};
            for (const TDemoStadt& s : DemoStaedte)
                if (s.Kreis / 100 == bz.Schluessel)
                    pos.push_back(s.Pos);
            for (const TDemoKreis& k : DemoKreise)
                if (k.Kreis / 100 == bz.Schluessel)
                    pos.push_back(k.Pos);
            for (const TLonLat& p : pos) {
                const int c = SnapGeo(p, inState);
                regions[b].Seeds.push_back(c);
                seeds.push_back({c, first + b});
            }
        }
        // Region b is written as first + b, so Bezirk holds indexes into DemoBezirke, the same
        // numbers the seeds carry.
        growth.GrowTo(Bezirk, regions, targets, first, 6, [](int) { return true; });
        AssignOrphans(Bezirk, domain, seeds);
    }
    // Key / 10 is the state, so a cut-off part can only pass to another Bezirk of the same state.
    KeepMainPieces(
        Bezirk, int(DemoBezirke.size()), [](int) { return false; },
        [](int a, int b) { return DemoBezirke[a].Schluessel / 10 == DemoBezirke[b].Schluessel / 10; });
}

// ---- districts ---------------------------------------------------------------------------

void TGeoBuilder::BuildKreise() {
    const int n = Grid.Count();
    Kreis.assign(n, -2);
    CostKreis = MakeCost(3, 24, 0.85, 3, 0.4);
    for (int land = 1; land <= 16; ++land) {
        if (!InScale(land))
            continue;
        if (land == 2 || land == 11 || land == 4) {
            // City states: the city is the district (two cities for Bremen).
            for (const TDemoStadt& s : DemoStaedte)
                if (s.Kreis / 1000 == land) {
                    TKreisW k;
                    k.Land = land;
                    k.Key = s.Kreis;
                    k.Kreisfrei = true;
                    k.Stadt = &s;
                    k.Seed = Grid.CellAt(s.Pos);
                    // The position the district will have once it is appended below; the cells are
                    // marked with it beforehand, so nothing else may be added to Kreise in
                    // between.
                    const int index = int(Kreise.size());
                    const int blob = s.Kreis == 2000 ? 0 : s.Kreis == 4011 ? 1 : s.Kreis == 4012 ? 2 : 3;
                    for (int c = 0; c < n; ++c)
                        if (Staat[c] == land - 1 && (land != 4 || Blob[c] == blob))
                            Kreis[c] = index;
                    // The clean-up of the states may have given the town's own cell to a
                    // neighbour; the seed then moves to the nearest cell of the district.
                    if (Kreis[k.Seed] != index)
                        k.Seed = Snap(k.Seed, [&](int c) { return Kreis[c] == index; });
                    Kreise.push_back(k);
                }
            continue;
        }
        bool bezirke = false;
        for (int b = 0; b < int(DemoBezirke.size()); ++b)
            if (DemoBezirke[b].Schluessel / 10 == land) {
                bezirke = true;
                // Filled in rising order of the cells, which the binary search in BuildKreiseIn
                // relies on.
                std::vector<int> domain;
                for (int c = 0; c < n; ++c)
                    if (Bezirk[c] == b)
                        domain.push_back(c);
                BuildKreiseIn(land, b, domain);
            }
        if (!bezirke) {
            std::vector<int> domain;
            for (int c = 0; c < n; ++c)
                if (Staat[c] == land - 1)
                    domain.push_back(c);
            BuildKreiseIn(land, -1, domain);
        }
    }
    // Cells of the scale still without a district (a corner that the states' clean-up moved)
    // join the district they touch most.
    for (int land = 1; land <= 16; ++land) {
        std::vector<int> cells;
        std::vector<std::pair<int, int>> seeds;
        for (int c = 0; c < n; ++c)
            if (Staat[c] == land - 1 && Kreis[c] < 0) {
                // AssignOrphans only picks up cells marked -1, so the -2 of cells never handed to
                // a domain must be replaced first.
                Kreis[c] = -1;
                cells.push_back(c);
            }
        for (int k = 0; k < int(Kreise.size()); ++k)
            if (Kreise[k].Land == land)
                seeds.push_back({Kreise[k].Seed, k});
        // The seeds are districts of this state alone, so no cell joins a district across a state
        // border.
        AssignOrphans(Kreis, cells, seeds);
    }
    // The cell lists are made last, when the owners no longer change in this step.
    for (int c = 0; c < n; ++c)
        if (Kreis[c] >= 0)
            Kreise[Kreis[c]].Cells.push_back(c);
}

// Divides one Bezirk, or a whole state when bezirk is -1, into districts. Seeds come from the
// district-free cities, then the real districts, then other towns, and last from random cells
// until the planned number is reached. The lambda add extends Kreise, regions and targets
// together, so district k always belongs to index k - first in the other two.
void TGeoBuilder::BuildKreiseIn(int land, int bezirk, const std::vector<int>& domain) {
    const TDemoLand& l = DemoLaender[land - 1];
    const int schluessel = bezirk >= 0 ? DemoBezirke[bezirk].Schluessel : -1;
    const auto inDomain = [&](int key) { return key / 1000 == land && (schluessel < 0 || key / 100 == schluessel); };
    for (const int c : domain)
        Kreis[c] = -1;
    // Seeds are not entered in Kreis until the growth runs; this set keeps a second district from
    // being snapped to the same cell meanwhile.
    std::set<int> taken;
    const auto free = [&](int c) { return Kreis[c] == -1 && !taken.count(c); };
    const TGrowth growth{Grid, CostKreis};
    const int first = int(Kreise.size());
    std::vector<TGrowRegion> regions;
    std::vector<double> targets;
    const auto add = [&](TKreisW k, int cap) {
        taken.insert(k.Seed);
        // Cities pass their cap, which is also their target. Districts pass 0, and their target is
        // replaced by a share of the rest further down.
        regions.push_back({{k.Seed}, cap ? 1.3 : 1.0, cap});
        targets.push_back(cap);
        Kreise.push_back(std::move(k));
    };

    // District-free cities: compact, of their real size.
    int cityCells = 0;
    for (const TDemoStadt& s : DemoStaedte)
        if (inDomain(s.Kreis)) {
            TKreisW k;
            k.Land = land;
            k.Bezirk = bezirk;
            k.Key = s.Kreis;
            k.Kreisfrei = true;
            k.Stadt = &s;
            k.Seed = SnapGeo(s.Pos, free);
            const int cap = std::max(MinGemZellen, int(std::lround(s.Flaeche / Grid.CellKm2(k.Seed))));
            cityCells += cap;
            add(k, cap);
        }
    // Districts: the real ones at their town, the others at towns of the state, spread out.
    const int zahl = bezirk >= 0 ? DemoBezirke[bezirk].Landkreise : l.Landkreise;
    // Only districts from here on count towards zahl; the cities before it come on top.
    const int firstKreis = int(Kreise.size());
    for (const TDemoKreis& real : DemoKreise)
        if (inDomain(real.Kreis)) {
            TKreisW k;
            k.Land = land;
            k.Bezirk = bezirk;
            k.Key = real.Kreis;
            k.Real = &real;
            k.SitzName = QString::fromUtf8(real.Stadt);
            k.Seed = SnapGeo(real.Pos, free);
            add(k, 0);
        }
    std::vector<int> existing;
    for (int k = first; k < int(Kreise.size()); ++k)
        existing.push_back(Kreise[k].Seed);
    // Each domain has its own random stream, independent of the domains handled before; bezirk + 1
    // turns the -1 of an undivided state into 0.
    TDemoRandom rnd(Opt.Seed, tgKreisSaat, std::uint64_t(land * 100 + bezirk + 1));
    std::vector<std::pair<int, QString>> orte;
    for (const TDemoOrt& o : DemoOrte) {
        const int c = Grid.CellAt(o.Pos);
        if (o.Land == land && c >= 0 && free(c) && std::binary_search(domain.begin(), domain.end(), c))
            orte.push_back({c, QString::fromUtf8(o.Name)});
    }
    while (int(Kreise.size()) - firstKreis < zahl && !orte.empty()) {
        // The town farthest from all seeds, with a little chance mixed in.
        int best = -1;
        double bestScore = -1;
        for (int o = 0; o < int(orte.size()); ++o) {
            double d = 1e18;
            for (const int e : existing)
                d = std::min(d, Grid.Dist2(orte[o].first, e));
            // The distances are squared. A town at 100 scores between 60 and 140, so one at 80 can
            // beat it now and then.
            const double score = d * rnd.Range(0.6, 1.4);
            if (score > bestScore) {
                bestScore = score;
                best = o;
            }
        }
        TKreisW k;
        k.Land = land;
        k.Bezirk = bezirk;
        k.Seed = orte[best].first;
        k.SitzName = orte[best].second;
        existing.push_back(k.Seed);
        add(k, 0);
        orte.erase(orte.begin() + best);
    }
    // The towns have run out. Random free cells become the seeds, and these districts have no
    // SitzName yet.
    if (int(Kreise.size()) - firstKreis < zahl) {
        std::vector<int> pool;
        for (const int c : domain)
            if (free(c))
                pool.push_back(c);
        for (const int c :
             BestCandidates(pool, existing, zahl - (int(Kreise.size()) - firstKreis), rnd, [](int) { return 1.0; })) {
            TKreisW k;
            k.Land = land;
            k.Bezirk = bezirk;
            k.Seed = c;
            add(k, 0);
        }
    }
    // Cities and districts grow together, the cities up to their size, the districts to
    // shares of the rest.
    TDemoRandom ziel(Opt.Seed, tgKreisZiel, std::uint64_t(land * 100 + bezirk + 1));
    // The draws are only weights, scaled to the cells the cities leave: draws of 1, 0.5 and 1.5
    // with 9000 cells left become 3000, 1500 and 4500.
    double sum = 0;
    for (int k = firstKreis; k < int(Kreise.size()); ++k) {
        targets[k - first] = ziel.LogNormal(0.3);
        sum += targets[k - first];
    }
    // At least 1, so the targets stay positive even when the caps of the cities use up the whole
    // domain.
    const double rest = std::max(1.0, double(domain.size()) - cityCells);
    for (int k = firstKreis; k < int(Kreise.size()); ++k)
        targets[k - first] *= rest / sum;
    taken.clear();
    growth.GrowTo(Kreis, regions, targets, first, 6, [](int) { return true; });
    std::vector<std::pair<int, int>> seeds;
    for (int k = first; k < int(Kreise.size()); ++k)
        seeds.push_back({Kreise[k].Seed, k});
    AssignOrphans(Kreis, domain, seeds);
}

// Runs each step after those whose results it reads. Step charges everything since its previous
// call to one name, so "Gemeinden" also holds BuildEinwohner and BuildInsel.
TGeoModel TGeoBuilder::Build() {
    Timer.start();
    M.Optionen = Opt;
    BuildLand();
    Step("Land");
    BuildStaaten();
    Step("Länder");
    BuildBezirke();
    Step("Regierungsbezirke");
    BuildKreise();
    Step("Kreise");
    BuildEinwohner();
    BuildGemeinden();
    BuildInsel();
    Step("Gemeinden");
    BuildNamen();
    BuildNummern();
    Step("Namen und Nummern");
    BuildPLZ();
    Step("Postleitzahlen");
    BuildUmrisse();
    Step("Umrisse");
    BuildGebiete();
    BuildFlaechen();
    BuildPunkte();
    Step("Gebiete und Punkte");
    BuildMarkt();
    BuildLinks();
    Step("Marktdaten und Hierarchie");
    // M is a member, which a plain return would copy. After the move the builder is used up and
    // must not build again.
    return std::move(M);
}

} // namespace DemoGeoDetail

// With a null zeiten the steps run the same and no durations are noted.
TGeoModel BuildGeoModel(const TGeoOptions& opt, std::vector<TGeoZeit>* zeiten) {
    DemoGeoDetail::TGeoBuilder builder(opt, zeiten);
    return builder.Build();
}
