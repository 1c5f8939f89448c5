// tools/demo/unDemoGeo.cpp
#include "unDemoGeo.h"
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

namespace {

// Stream tags of the parts of the generator.
enum TTag : std::uint64_t {
    tgKosten = 1,
    tgKreisSaat,
    tgKreisZiel,
    tgEinw,
    tgGemSaat,
    tgGemZiel,
    tgNamen,
    tgPLZSaat,
    tgPunkte,
    tgFluss,
    tgSee,
    tgGebietZahlen
};

constexpr int MinGemZellen = 10; // smaller municipalities are merged into a neighbour
constexpr int MinPLZZellen = 14; // likewise postcode areas
constexpr int KleinerRing = 16;  // rings with fewer points keep all their raster points
constexpr double GrossstadtEinw = 300000;

struct TKreisW {
    int Land = 0;    // state key 1..16
    int Bezirk = -1; // index into DemoBezirke
    int Key = 0;     // five-digit district key
    QString Name;
    bool Kreisfrei = false;
    const TDemoStadt* Stadt = nullptr;
    const TDemoKreis* Real = nullptr;
    QString SitzName; // name of the seat when the seed is a real place
    int Seed = -1;    // the seat's cell
    std::vector<int> Cells;
    qint64 Einw = 0;
    int GemZahl = 0;
    std::vector<int> Gems;
    int Code = 0;
};

struct TGemW {
    int Kreis = -1;
    QString Name;
    int Seed = -1;
    qint64 Einw = 0;
    bool Fest = false; // population given (real town)
    std::vector<int> Cells;
    qint32 GKZ = 0;
    int Code = 0;
    bool Insel = false;
    bool Alive = true;
};

struct TPLZW {
    int Leit = 0;
    int Seed = -1;
    qint32 PLZ = 0;
    std::vector<int> Cells;
    int Code = 0;
    bool Alive = true;
};

// One area to be outlined: its number, kind and cells.
struct TUmriss {
    int Code = 0;
    TGeoArt Art = TGeoArt::Undef;
    std::vector<int> Cells;
    TPolygons Raw;                // outer rings as traced (closed)
    TPolygons Holes;              // holes as traced (closed)
    std::vector<TPolyLine> Rings; // merged outer rings
    std::vector<qint32> Codes;    // outline codes of the rings
    int Inner = -1;               // an interior cell
};

double Km(const TDemoGrid& grid, int a, int b) {
    return std::sqrt(grid.Dist2(a, b)) * DemoCell * KmPerUnit(grid.Center(a).Y);
}

// Splits `total` in proportion to the weights, each part within [lo, hi] (as far as the total
// allows), in whole numbers that add up exactly.
std::vector<qint64> Distribute(qint64 total, const std::vector<double>& weights, double lo, double hi) {
    const std::size_t n = weights.size();
    std::vector<double> value(n, 0);
    std::vector<bool> bound(n, false);
    for (bool changed = true; changed;) {
        changed = false;
        double boundSum = 0, weightSum = 0;
        for (std::size_t i = 0; i < n; ++i)
            (bound[i] ? boundSum : weightSum) += bound[i] ? value[i] : weights[i];
        if (weightSum <= 0)
            break;
        const double scale = (total - boundSum) / weightSum;
        for (std::size_t i = 0; i < n; ++i) {
            if (bound[i])
                continue;
            value[i] = weights[i] * scale;
            if (value[i] < lo || value[i] > hi) {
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
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return value[a] - std::floor(value[a]) > value[b] - std::floor(value[b]);
    });
    for (std::size_t k = 0; given < total && n > 0; k = (k + 1) % n, ++given)
        ++out[order[k]];
    return out;
}

class TGeoBuilder {
public:
    TGeoBuilder(const TGeoOptions& opt, std::vector<TGeoZeit>* zeiten) : Opt(opt), Zeiten(zeiten) {}
    TGeoModel Build();

private:
    void Step(const char* name);
    bool InScale(int land) const { return Opt.Scale == TDemoScale::Full || DemoLaender[land - 1].GemeindenKlein > 0; }
    std::vector<quint16> MakeCost(std::uint64_t tag, double scale, double amplitude, double fluss, double jitter) const;
    int Snap(int cell, const std::function<bool(int)>& ok, int maxRadius = INT_MAX) const;
    int SnapGeo(TLonLat g, const std::function<bool(int)>& ok) const { return Snap(Grid.CellAt(g), ok); }
    void AssignOrphans(std::vector<int>& owner, const std::vector<int>& cells,
                       const std::vector<std::pair<int, int>>& seeds) const;
    void KeepMainPieces(std::vector<int>& owner, int count, const std::function<bool(int)>& exempt,
                        const std::function<bool(int, int)>& sameParent) const;
    std::vector<int> BestCandidates(const std::vector<int>& pool, std::vector<int> existing, int count,
                                    TDemoRandom& rnd, const std::function<double(int)>& weight) const;

    void BuildLand();
    void BuildStaaten();
    void BuildBezirke();
    void BuildKreise();
    void BuildKreiseIn(int land, int bezirk, const std::vector<int>& domain);
    void BuildEinwohner();
    void BuildGemeinden();
    void BuildGemeindenIn(int k);
    void MergeSmall(std::vector<int>& owner, std::vector<std::vector<int>>& cellsOf, std::vector<bool>& alive,
                    int minCells, const std::function<bool(int, int)>& sameParent,
                    const std::function<void(int, int)>& merged);
    void BuildInsel();
    void BuildNamen();
    void BuildNummern();
    void BuildPLZ();
    void BuildUmrisse();
    void BuildGebiete();
    void BuildPunkte();
    void BuildFlaechen();
    void BuildMarkt();
    void BuildLinks();

    const TGeoOptions& Opt;
    std::vector<TGeoZeit>* Zeiten;
    QElapsedTimer Timer;
    TGeoModel M;
    TDemoGrid Grid;
    std::vector<int> Land;      // 1 land, 0 water or abroad
    std::vector<int> LandPiece; // land piece index per land cell (islands), -1 elsewhere
    std::vector<quint8> Fluss;  // cells on a large river
    std::vector<int> Staat;     // state index 0..15 per cell, negative outside
    std::vector<int> Blob;      // city-state blob per cell (Hamburg 0, Bremen 1, Bremerhaven 2, Berlin 3), -1 else
    std::vector<int> Bezirk;    // Bezirk index per cell
    std::vector<int> Kreis;     // district index per cell
    std::vector<int> Gem;       // municipality index per cell
    std::vector<int> Leit;      // postcode region index per cell
    std::vector<int> PLZ;       // postcode area index per cell
    std::vector<quint16> CostKreis, CostGem;
    std::vector<TKreisW> Kreise;
    std::vector<TGemW> Gems;
    std::vector<TPLZW> PLZs;
    std::vector<int> KreisOrder; // districts in number order
    std::vector<int> GemOrder;   // municipalities in number order
    std::vector<int> Raum;       // conurbation index per district, -1 none
    TDemoNamen Namen;
    std::vector<TUmriss> Umrisse;
    std::map<int, int> UmrissOf;  // area number -> index into Umrisse
    std::vector<double> ZellEinw; // inhabitants per cell
};

void TGeoBuilder::Step(const char* name) {
    if (Zeiten)
        Zeiten->push_back({QString::fromUtf8(name), Timer.restart()});
}

// Cost of entering a cell for the growths of one level: smooth noise for wavy borders, a
// little jitter for ragged ones, and large rivers as barriers.
std::vector<quint16> TGeoBuilder::MakeCost(std::uint64_t tag, double scale, double amplitude, double fluss,
                                           double jitter) const {
    const TDemoNoise noise(Opt.Seed, tgKosten * 100 + tag, scale);
    std::vector<quint16> cost(Grid.Count(), 256);
    for (int c = 0; c < Grid.Count(); ++c) {
        if (!Land[c])
            continue;
        const double white =
            double(TDemoRandom::Mix(Opt.Seed * 977 + tag * 131 + std::uint64_t(c)) >> 11) / 9007199254740992.0;
        double v = 256 * (1 + amplitude * (2 * noise.At(Grid.Col(c), Grid.Row(c)) - 1) + jitter * (2 * white - 1));
        if (Fluss[c])
            v *= fluss;
        cost[c] = quint16(std::clamp(v, 16.0, 65000.0));
    }
    return cost;
}

// The cell nearest to `cell` for which `ok` holds (within maxRadius cells), -1 when none.
int TGeoBuilder::Snap(int cell, const std::function<bool(int)>& ok, int maxRadius) const {
    if (cell >= 0 && ok(cell))
        return cell;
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
        if (best < 0 || d < bestD || (d == bestD && c < best)) {
            best = c;
            bestD = d;
        }
    };
    for (int r = 1; r <= limit; ++r) {
        for (int i = ci - r; i <= ci + r; ++i) {
            test(i, cj - r);
            test(i, cj + r);
        }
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
    if (free.empty() || seeds.empty())
        return;
    std::set<int> regions;
    for (const auto& [cell, region] : seeds)
        regions.insert(region);
    for (const std::vector<int>& piece : Pieces(Grid, owner, free)) {
        std::map<int, int> contact;
        for (const int c : piece)
            Grid.ForNeighbours(c, [&](int n) {
                if (regions.count(owner[n]))
                    ++contact[owner[n]];
            });
        int target = -1;
        for (const auto& [o, n] : contact)
            if (target < 0 || n > contact[target])
                target = o;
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
    for (int round = 0; round < 6; ++round) {
        bool changed = false;
        const auto groups = CellsByOwner(owner, count);
        for (int r = 0; r < count; ++r) {
            if (exempt(r) || groups[r].empty())
                continue;
            const auto pieces = Pieces(Grid, owner, groups[r]);
            if (pieces.size() < 2)
                continue;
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
        if (bestScore == 0)
            continue; // the pool is full of seeds
        chosen.push_back(best);
        existing.push_back(best);
    }
    return chosen;
}

// ---- land, states, Bezirke ---------------------------------------------------------------

void TGeoBuilder::BuildLand() {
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
                if (a == d && b == c && a != b) {
                    a = b = c = d = 1;
                    changed = true;
                }
            }
    }
    // Drop specks of land, fill enclosed water (lakes are drawn over the land).
    for (const int value : {1, 0}) {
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
    const TBlob blobs[] = {{2000, 2}, {4011, 4}, {4012, 4}, {11000, 11}};
    std::vector<TGrowRegion> regions;
    for (const TBlob& b : blobs)
        for (const TDemoStadt& s : DemoStaedte)
            if (s.Kreis == b.Kreis) {
                const int c = Grid.CellAt(s.Pos);
                regions.push_back({{c}, 1, int(std::lround(s.Flaeche / Grid.CellKm2(c)))});
            }
    TGrowth{Grid, blobCost}.Grow(Staat, regions, 100, [](int) { return true; });
    Blob.assign(n, -1);
    for (int c = 0; c < n; ++c)
        if (Staat[c] >= 100) {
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
        if (c >= 0 && Land[c] && land != 2 && land != 4 && land != 11) {
            regions[land - 1].Seeds.push_back(c);
            seeds.push_back({c, land - 1});
        }
    };
    for (const TDemoOrt& o : DemoOrte)
        add(o.Land, o.Pos);
    for (const TDemoStadt& s : DemoStaedte)
        add(s.Kreis / 1000, s.Pos);
    for (const TDemoKreis& k : DemoKreise)
        add(k.Kreis / 1000, k.Pos);
    growth.Grow(Staat, regions, 0, [](int) { return true; });
    std::vector<int> all;
    for (int c = 0; c < n; ++c)
        if (Land[c])
            all.push_back(c);
    AssignOrphans(Staat, all, seeds);
    KeepMainPieces(
        Staat, 16, [](int r) { return r == 3; }, [](int, int) { return true; });

    // Outside the scale, states are abroad for everything that follows.
    for (int c = 0; c < n; ++c)
        if (Staat[c] >= 0 && !InScale(Staat[c] + 1))
            Staat[c] = -2;
}

void TGeoBuilder::BuildBezirke() {
    const int n = Grid.Count();
    Bezirk.assign(n, -2);
    const auto cost = MakeCost(2, 40, 0.5, 5, 0.3);
    const TGrowth growth{Grid, cost};
    for (int land = 1; land <= 16; ++land) {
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
            targets[b] = domain.size() * bz.Flaeche / flaeche;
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
        growth.GrowTo(Bezirk, regions, targets, first, 6, [](int) { return true; });
        AssignOrphans(Bezirk, domain, seeds);
    }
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
                    const int index = int(Kreise.size());
                    const int blob = s.Kreis == 2000 ? 0 : s.Kreis == 4011 ? 1 : s.Kreis == 4012 ? 2 : 3;
                    for (int c = 0; c < n; ++c)
                        if (Staat[c] == land - 1 && (land != 4 || Blob[c] == blob))
                            Kreis[c] = index;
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
                Kreis[c] = -1;
                cells.push_back(c);
            }
        for (int k = 0; k < int(Kreise.size()); ++k)
            if (Kreise[k].Land == land)
                seeds.push_back({Kreise[k].Seed, k});
        AssignOrphans(Kreis, cells, seeds);
    }
    for (int c = 0; c < n; ++c)
        if (Kreis[c] >= 0)
            Kreise[Kreis[c]].Cells.push_back(c);
}

void TGeoBuilder::BuildKreiseIn(int land, int bezirk, const std::vector<int>& domain) {
    const TDemoLand& l = DemoLaender[land - 1];
    const int schluessel = bezirk >= 0 ? DemoBezirke[bezirk].Schluessel : -1;
    const auto inDomain = [&](int key) { return key / 1000 == land && (schluessel < 0 || key / 100 == schluessel); };
    for (const int c : domain)
        Kreis[c] = -1;
    std::set<int> taken;
    const auto free = [&](int c) { return Kreis[c] == -1 && !taken.count(c); };
    const TGrowth growth{Grid, CostKreis};
    const int first = int(Kreise.size());
    std::vector<TGrowRegion> regions;
    std::vector<double> targets;
    const auto add = [&](TKreisW k, int cap) {
        taken.insert(k.Seed);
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
    double sum = 0;
    for (int k = firstKreis; k < int(Kreise.size()); ++k) {
        targets[k - first] = ziel.LogNormal(0.3);
        sum += targets[k - first];
    }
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

// ---- inhabitants and municipalities --------------------------------------------------------

void TGeoBuilder::BuildEinwohner() {
    std::vector<std::pair<int, double>> grossstaedte; // cell, inhabitants
    for (const TDemoStadt& s : DemoStaedte)
        if (s.Einw >= GrossstadtEinw)
            grossstaedte.push_back({Grid.CellAt(s.Pos), double(s.Einw)});
    for (const TDemoKreis& k : DemoKreise)
        if (k.Einw >= GrossstadtEinw)
            grossstaedte.push_back({Grid.CellAt(k.Pos), double(k.Einw)});

    for (int land = 1; land <= 16; ++land) {
        if (!InScale(land))
            continue;
        const TDemoLand& l = DemoLaender[land - 1];
        TDemoRandom rnd(Opt.Seed, tgEinw, std::uint64_t(land));
        qint64 rest = l.Einw;
        std::vector<int> kreise;
        for (int k = 0; k < int(Kreise.size()); ++k)
            if (Kreise[k].Land == land) {
                if (Kreise[k].Kreisfrei) {
                    Kreise[k].Einw = Kreise[k].Stadt->Einw;
                    Kreise[k].GemZahl = 1;
                    rest -= Kreise[k].Einw;
                } else {
                    kreise.push_back(k);
                }
            }
        if (kreise.empty())
            continue;
        // Inhabitants of the districts: by size, with chance, more around large cities.
        std::vector<double> w;
        double sum = 0;
        for (const int k : kreise) {
            double naehe = 0;
            for (const auto& [c, e] : grossstaedte)
                naehe = std::max(naehe, std::sqrt(e / 1e6) * std::exp(-Km(Grid, Kreise[k].Seed, c) / 30));
            w.push_back(std::pow(double(Kreise[k].Cells.size()), 0.85) * rnd.LogNormal(0.3) * (1 + 0.8 * naehe));
            sum += w.back();
        }
        // Districts with a real town hold at least 1.8 times its inhabitants.
        std::vector<bool> fest(kreise.size(), false);
        double fixedSum = 0, loose = sum;
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t i = 0; i < kreise.size(); ++i) {
                const TKreisW& k = Kreise[kreise[i]];
                const double need = k.Real ? 1.8 * k.Real->Einw : 0;
                if (!fest[i] && (rest - fixedSum) * w[i] / loose < need) {
                    fest[i] = true;
                    fixedSum += need;
                    loose -= w[i];
                    changed = true;
                }
            }
        }
        for (std::size_t i = 0; i < kreise.size(); ++i) {
            TKreisW& k = Kreise[kreise[i]];
            k.Einw = fest[i] ? qint64(1.8 * k.Real->Einw) : std::llround((rest - fixedSum) * w[i] / loose);
        }
        // Municipalities per district: by area and inhabitants, with chance; every piece of land
        // needs one.
        const int scaled = Opt.Scale == TDemoScale::Full ? l.Gemeinden : l.GemeindenKlein;
        int gemZahl = scaled;
        for (int k = 0; k < int(Kreise.size()); ++k)
            if (Kreise[k].Land == land && Kreise[k].Kreisfrei)
                --gemZahl;
        std::vector<double> share;
        double total = 0;
        for (const int k : kreise) {
            // By area and by people: a populous district has more towns, not larger ones.
            share.push_back(std::sqrt(double(Kreise[k].Cells.size()) * double(Kreise[k].Einw)) * rnd.LogNormal(0.2));
            total += share.back();
        }
        int given = 0;
        std::vector<double> rem;
        for (std::size_t i = 0; i < kreise.size(); ++i) {
            TKreisW& k = Kreise[kreise[i]];
            const double exact = gemZahl * share[i] / total;
            const auto pieces = Pieces(Grid, Kreis, k.Cells);
            int minimum = int(pieces.size());
            k.GemZahl = std::max(minimum, int(exact));
            k.GemZahl = std::min(k.GemZahl, std::max(minimum, int(k.Cells.size()) / (MinGemZellen + 3)));
            given += k.GemZahl;
            rem.push_back(exact - int(exact));
        }
        std::vector<std::size_t> order(kreise.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rem[a] > rem[b]; });
        for (std::size_t i = 0; given < gemZahl && i < order.size(); ++i, ++given)
            ++Kreise[kreise[order[i]]].GemZahl;
    }
}

void TGeoBuilder::BuildGemeinden() {
    Gem.assign(Grid.Count(), -2);
    CostGem = MakeCost(4, 10, 0.8, 1.5, 0.4);
    for (int k = 0; k < int(Kreise.size()); ++k) {
        TKreisW& kr = Kreise[k];
        if (kr.Kreisfrei) {
            TGemW g;
            g.Kreis = k;
            g.Name = QString::fromUtf8(kr.Stadt->Name);
            g.Seed = kr.Seed;
            g.Einw = kr.Einw;
            g.Fest = true;
            g.Cells = kr.Cells;
            for (const int c : g.Cells)
                Gem[c] = int(Gems.size());
            kr.Gems.push_back(int(Gems.size()));
            Gems.push_back(g);
        } else {
            BuildGemeindenIn(k);
        }
    }
    // Tiny municipalities are merged into their largest neighbour of the same district.
    std::vector<std::vector<int>> cellsOf(Gems.size());
    std::vector<bool> alive(Gems.size(), true);
    for (std::size_t g = 0; g < Gems.size(); ++g)
        cellsOf[g] = Gems[g].Cells;
    MergeSmall(
        Gem, cellsOf, alive, MinGemZellen, [&](int a, int b) { return Gems[a].Kreis == Gems[b].Kreis; },
        [&](int from, int into) {
            Gems[into].Einw += Gems[from].Einw;
            Gems[from].Alive = false;
        });
    for (std::size_t g = 0; g < Gems.size(); ++g)
        Gems[g].Cells = cellsOf[g];
}

void TGeoBuilder::BuildGemeindenIn(int k) {
    TKreisW& kr = Kreise[k];
    for (const int c : kr.Cells)
        Gem[c] = -1;
    TDemoRandom rnd(Opt.Seed, tgGemSaat, std::uint64_t(k));
    const int first = int(Gems.size());
    // The seat first, then the named towns of the district, then places spread over each
    // piece of land.
    TGemW sitz;
    sitz.Kreis = k;
    sitz.Seed = kr.Seed;
    sitz.Name = kr.SitzName;
    if (kr.Real) {
        sitz.Einw = kr.Real->Einw;
        sitz.Fest = true;
    }
    Gems.push_back(sitz);
    std::vector<int> existing = {kr.Seed};
    for (const TDemoOrt& o : DemoOrte) {
        const int c = Grid.CellAt(o.Pos);
        const QString name = QString::fromUtf8(o.Name);
        if (c < 0 || Kreis[c] != k || name == kr.SitzName || int(Gems.size()) - first >= kr.GemZahl)
            continue;
        bool taken = false;
        for (const int e : existing)
            taken = taken || e == c;
        if (taken)
            continue;
        TGemW g;
        g.Kreis = k;
        g.Seed = c;
        g.Name = name;
        Gems.push_back(g);
        existing.push_back(c);
    }
    const auto pieces = Pieces(Grid, Kreis, kr.Cells);
    const int rest = kr.GemZahl - (int(Gems.size()) - first);
    std::vector<int> perPiece(pieces.size(), 0);
    int given = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        bool seeded = false;
        for (const int e : existing)
            seeded = seeded || std::binary_search(pieces[p].begin(), pieces[p].end(), e);
        if (!seeded) {
            perPiece[p] = 1;
            ++given;
        }
    }
    for (std::size_t p = 0; p < pieces.size() && given < rest; ++p) {
        const int more = std::min(rest - given, int(std::lround(double(rest) * pieces[p].size() / kr.Cells.size())));
        perPiece[p] += more;
        given += more;
    }
    const auto largest = std::max_element(pieces.begin(), pieces.end(),
                                          [](const auto& a, const auto& b) { return a.size() < b.size(); });
    if (given < rest)
        perPiece[largest - pieces.begin()] += rest - given;
    for (std::size_t p = 0; p < pieces.size(); ++p)
        for (const int c : BestCandidates(pieces[p], existing, perPiece[p], rnd, [](int) { return 1.0; })) {
            TGemW g;
            g.Kreis = k;
            g.Seed = c;
            Gems.push_back(g);
            existing.push_back(c);
        }
    const int count = int(Gems.size()) - first;

    // Inhabitants: heavy-tailed, the seat largest, named towns next, the rest in random order;
    // the seat holds at most a fifth of the district (the real ones hold a tenth to a fifth).
    // Districts of few municipalities have towns of a similar size (North Rhine-Westphalia),
    // districts of many have a long tail of villages.
    const double sigma = std::clamp(0.35 + 0.012 * count, 0.45, 1.0);
    std::vector<double> draws(count);
    for (double& d : draws)
        d = rnd.LogNormal(sigma);
    std::sort(draws.rbegin(), draws.rend());
    qint64 fixed = 0;
    std::vector<int> named, unnamed;
    for (int i = 0; i < count; ++i) {
        const TGemW& g = Gems[first + i];
        if (g.Fest)
            fixed += g.Einw;
        else
            (g.Name.isEmpty() ? unnamed : named).push_back(first + i);
    }
    std::vector<int> loose;
    std::vector<double> weights;
    std::size_t next = 0;
    for (const int g : named) {
        loose.push_back(g);
        weights.push_back(draws[next++] * (g == first ? 1.3 : 1.1));
    }
    std::vector<double> others(draws.begin() + long(next), draws.end());
    for (std::size_t i = others.size(); i > 1; --i)
        std::swap(others[i - 1], others[rnd.Below(int(i))]);
    for (std::size_t i = 0; i < unnamed.size(); ++i) {
        loose.push_back(unnamed[i]);
        weights.push_back(others[i]);
    }
    const qint64 pool = std::max<qint64>(kr.Einw - fixed, 150 * qint64(loose.size()));
    const std::vector<qint64> einw = Distribute(pool, weights, 150, count > 4 ? double(kr.Einw) / 5 : double(pool));
    for (std::size_t i = 0; i < loose.size(); ++i)
        Gems[loose[i]].Einw = einw[i];

    // Areas: larger towns take more land, with chance; where municipalities are small anyway
    // (Rhineland-Palatinate), they differ less, so that few fall below the minimum.
    TDemoRandom ziel(Opt.Seed, tgGemZiel, std::uint64_t(k));
    const double spread = std::clamp((double(kr.Cells.size()) / count - MinGemZellen) / 25.0, 0.2, 1.0);
    std::vector<TGrowRegion> regions;
    std::vector<double> targets;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        regions.push_back({{Gems[first + i].Seed}, 1, 0});
        targets.push_back(std::pow(double(Gems[first + i].Einw), 0.4 * spread) * ziel.LogNormal(0.25 * spread));
        sum += targets.back();
    }
    for (double& t : targets)
        t = std::max(1.5 * MinGemZellen, t * kr.Cells.size() / sum);
    const TGrowth growth{Grid, CostGem};
    growth.GrowTo(Gem, regions, targets, first, 6, [](int) { return true; });
    std::vector<std::pair<int, int>> seeds;
    for (int i = 0; i < count; ++i)
        seeds.push_back({Gems[first + i].Seed, first + i});
    AssignOrphans(Gem, kr.Cells, seeds);
    for (int i = 0; i < count; ++i)
        kr.Gems.push_back(first + i);
    for (const int c : kr.Cells)
        Gems[Gem[c]].Cells.push_back(c);
}

void TGeoBuilder::MergeSmall(std::vector<int>& owner, std::vector<std::vector<int>>& cellsOf, std::vector<bool>& alive,
                             int minCells, const std::function<bool(int, int)>& sameParent,
                             const std::function<void(int, int)>& merged) {
    for (bool changed = true; changed;) {
        changed = false;
        for (int a = 0; a < int(cellsOf.size()); ++a) {
            if (!alive[a] || int(cellsOf[a].size()) >= minCells)
                continue;
            std::map<int, int> contact;
            for (const int c : cellsOf[a])
                Grid.ForNeighbours(c, [&](int nb) {
                    if (owner[nb] >= 0 && owner[nb] != a && sameParent(a, owner[nb]))
                        ++contact[owner[nb]];
                });
            int best = -1;
            for (const auto& [o, n] : contact)
                if (best < 0 || n > contact[best] || (n == contact[best] && cellsOf[o].size() > cellsOf[best].size()))
                    best = o;
            if (best < 0)
                continue; // an island of its own; it stays
            for (const int c : cellsOf[a])
                owner[c] = best;
            cellsOf[best].insert(cellsOf[best].end(), cellsOf[a].begin(), cellsOf[a].end());
            std::sort(cellsOf[best].begin(), cellsOf[best].end());
            cellsOf[a].clear();
            alive[a] = false;
            merged(a, best);
            changed = true;
        }
    }
}

void TGeoBuilder::BuildInsel() {
    const int centre = Grid.CellAt(DemoInselPos);
    if (centre < 0 || Kreis[centre] < 0)
        return;
    const int k = Kreis[centre];
    const double radius = DemoInselRadiusKm / (KmPerUnit(Grid.Center(centre).Y) * DemoCell);
    TGemW insel;
    insel.Kreis = k;
    insel.Name = QString::fromUtf8(DemoInselGemeinde);
    insel.Seed = centre;
    insel.Einw = 280;
    insel.Insel = true;
    const int index = int(Gems.size());
    // Its inhabitants come from the district's largest municipality, so that totals stay.
    int largest = Kreise[k].Gems.front();
    for (const int g : Kreise[k].Gems)
        if (Gems[g].Einw > Gems[largest].Einw)
            largest = g;
    Gems[largest].Einw -= insel.Einw;
    for (const int c : Kreise[k].Cells)
        if (Grid.Dist2(c, centre) <= radius * radius) {
            TGemW& alt = Gems[Gem[c]];
            alt.Cells.erase(std::find(alt.Cells.begin(), alt.Cells.end(), c));
            Gem[c] = index;
            insel.Cells.push_back(c);
        }
    Kreise[k].Gems.push_back(index);
    Gems.push_back(insel);
    // Carving the island may have cut a neighbour apart; its pieces go to their neighbours.
    KeepMainPieces(
        Gem, int(Gems.size()), [](int) { return false; }, [&](int a, int b) { return Gems[a].Kreis == Gems[b].Kreis; });
    for (TGemW& g : Gems)
        g.Cells.clear();
    for (int c = 0; c < Grid.Count(); ++c)
        if (Gem[c] >= 0)
            Gems[Gem[c]].Cells.push_back(c);
    for (TGemW& g : Gems)
        if (g.Alive && g.Cells.empty())
            g.Alive = false;
}

// ---- names and numbers ---------------------------------------------------------------------

void TGeoBuilder::BuildNamen() {
    for (const TDemoStadt& s : DemoStaedte)
        Namen.Reserve(QString::fromUtf8(s.Name));
    for (const TDemoKreis& k : DemoKreise)
        Namen.Reserve(QString::fromUtf8(k.Stadt));
    for (const TDemoOrt& o : DemoOrte)
        Namen.Reserve(QString::fromUtf8(o.Name));
    Namen.Reserve(QString::fromUtf8(DemoInselGemeinde));
    for (int k = 0; k < int(Kreise.size()); ++k) {
        TKreisW& kr = Kreise[k];
        TDemoRandom rnd(Opt.Seed, tgNamen, std::uint64_t(k));
        for (const int g : kr.Gems)
            if (Gems[g].Alive && Gems[g].Name.isEmpty())
                Gems[g].Name = Namen.Gemeinde(kr.Land, rnd);
        if (kr.Stadt) {
            const QString name = QString::fromUtf8(kr.Stadt->Name);
            kr.Name = (kr.Key == 2000 || kr.Key == 11000) ? name : name + QStringLiteral(", Stadt");
        } else if (kr.Real) {
            kr.Name = QString::fromUtf8(kr.Real->Name);
        } else {
            const QString sitz = Gems[kr.Gems.front()].Name;
            kr.Name = ((kr.Land == 1 || kr.Land == 5) ? QStringLiteral("Kreis ") : QStringLiteral("Landkreis ")) + sitz;
        }
    }
}

void TGeoBuilder::BuildNummern() {
    // District keys: real ones as they are; the others in the real ranges of their state and
    // region, in name order.
    std::set<int> used;
    for (const TKreisW& k : Kreise)
        if (k.Key)
            used.insert(k.Key);
    std::map<std::pair<int, int>, std::vector<int>> groups;
    for (int k = 0; k < int(Kreise.size()); ++k) {
        TKreisW& kr = Kreise[k];
        if (kr.Key)
            continue;
        int r = 0;
        if (kr.Bezirk >= 0) {
            r = DemoBezirke[kr.Bezirk].Schluessel % 10;
        } else {
            double best = -1;
            for (const TDemoKreisGruppe& g : DemoKreisGruppen)
                if (g.Land == kr.Land) {
                    const int c = Grid.CellAt(g.Pos);
                    const double d = Grid.Dist2(c, kr.Seed);
                    if (best < 0 || d < best) {
                        best = d;
                        r = g.R;
                    }
                }
        }
        groups[{kr.Land, r}].push_back(k);
    }
    for (auto& [key, list] : groups) {
        const TDemoLand& l = DemoLaender[key.first - 1];
        std::sort(list.begin(), list.end(),
                  [&](int a, int b) { return TDemoNamen::Fold(Kreise[a].Name) < TDemoNamen::Fold(Kreise[b].Name); });
        int kk = l.KKBasis;
        for (const int k : list) {
            while (used.count(key.first * 1000 + key.second * 100 + kk))
                kk += l.KKSchritt;
            Kreise[k].Key = key.first * 1000 + key.second * 100 + kk;
            used.insert(Kreise[k].Key);
            kk += l.KKSchritt;
        }
    }
    KreisOrder.resize(Kreise.size());
    std::iota(KreisOrder.begin(), KreisOrder.end(), 0);
    std::sort(KreisOrder.begin(), KreisOrder.end(), [&](int a, int b) { return Kreise[a].Key < Kreise[b].Key; });
    int code = GeoNummern::ErsterKreis;
    for (const int k : KreisOrder)
        Kreise[k].Code = code++;

    // Municipality keys: in name order within the district; a district-free city keeps the
    // district's key.
    code = GeoNummern::ErsteGemeinde;
    for (const int k : KreisOrder) {
        TKreisW& kr = Kreise[k];
        std::vector<int> list;
        for (const int g : kr.Gems)
            if (Gems[g].Alive)
                list.push_back(g);
        std::sort(list.begin(), list.end(),
                  [&](int a, int b) { return TDemoNamen::Fold(Gems[a].Name) < TDemoNamen::Fold(Gems[b].Name); });
        for (std::size_t i = 0; i < list.size(); ++i) {
            TGemW& g = Gems[list[i]];
            g.GKZ = kr.Key * 1000 + (kr.Kreisfrei ? 0 : int(i) + 1);
        }
        std::sort(list.begin(), list.end(), [&](int a, int b) { return Gems[a].GKZ < Gems[b].GKZ; });
        for (const int g : list) {
            if (Gems[g].Insel) {
                Gems[g].Code = GeoNummern::Inselgemeinde;
            } else {
                if (code == GeoNummern::Inselgemeinde)
                    ++code;
                Gems[g].Code = code++;
            }
            GemOrder.push_back(g);
        }
    }
    std::sort(GemOrder.begin(), GemOrder.end(), [&](int a, int b) { return Gems[a].Code < Gems[b].Code; });

    // Conurbations: districts whose interior lies within the radius.
    Raum.assign(Kreise.size(), -1);
    for (int k = 0; k < int(Kreise.size()); ++k) {
        double best = -1;
        for (int r = 0; r < int(DemoRaeume.size()); ++r) {
            const int c = Grid.CellAt(DemoRaeume[r].Pos);
            const double d = Km(Grid, Kreise[k].Seed, c);
            if (d <= DemoRaeume[r].RadiusKm && (best < 0 || d < best)) {
                best = d;
                Raum[k] = r;
            }
        }
    }
}

// ---- postcodes ----------------------------------------------------------------------------

void TGeoBuilder::BuildPLZ() {
    const int n = Grid.Count();
    ZellEinw.assign(n, 0);
    for (const TGemW& g : Gems)
        if (g.Alive)
            for (const int c : g.Cells)
                ZellEinw[c] = double(g.Einw) / g.Cells.size();

    // Postcode regions over the whole country (as in reality, independent of the scale).
    Leit.assign(n, -2);
    for (int c = 0; c < n; ++c)
        if (Land[c])
            Leit[c] = -1;
    {
        const auto cost = MakeCost(5, 30, 0.5, 2, 0.3);
        const TGrowth growth{Grid, cost};
        std::vector<TGrowRegion> regions;
        std::vector<std::pair<int, int>> seeds;
        for (int r = 0; r < int(DemoLeitregionen.size()); ++r) {
            // Regions whose centre lies far outside the raster's land (the small set) stay empty.
            const int c = Snap(
                Grid.CellAt(DemoLeitregionen[r].Pos), [&](int x) { return Land[x] != 0; }, 40);
            regions.push_back({{c}, 1, 0});
            if (c >= 0)
                seeds.push_back({c, r});
        }
        growth.Grow(Leit, regions, 0, [](int) { return true; });
        std::vector<int> all;
        for (int c = 0; c < n; ++c)
            if (Land[c])
                all.push_back(c);
        AssignOrphans(Leit, all, seeds);
    }

    PLZ.assign(n, -2);
    const auto cost = MakeCost(6, 10, 0.5, 1, 0.3);
    const TGrowth growth{Grid, cost};
    const auto groups = CellsByOwner(Leit, int(DemoLeitregionen.size()));
    for (int r = 0; r < int(DemoLeitregionen.size()); ++r) {
        std::vector<int> cells;
        double einw = 0, km2 = 0;
        for (const int c : groups[r])
            if (Staat[c] >= 0) {
                cells.push_back(c);
                einw += ZellEinw[c];
                km2 += Grid.CellKm2(c);
                PLZ[c] = -1;
            }
        if (cells.empty())
            continue;
        const int zahl = std::max(1, int(std::lround(0.6 * einw / 10500 + 0.4 * km2 / 45)));
        TDemoRandom rnd(Opt.Seed, tgPLZSaat, std::uint64_t(r));
        std::vector<int> seeds;
        // Every piece of the region (islands, or parts that the scale's border cuts off) gets a
        // postcode of its own; specks join a neighbour below.
        for (const auto& piece : Pieces(Grid, PLZ, cells))
            if (int(piece.size()) >= MinPLZZellen || seeds.empty())
                seeds.push_back(piece[piece.size() / 2]);
        // Denser where more people live.
        std::vector<double> weights;
        double total = 0;
        for (const int c : cells) {
            total += std::pow(ZellEinw[c] + 1, 0.6);
            weights.push_back(total);
        }
        while (int(seeds.size()) < zahl) {
            int best = -1;
            double bestD = -1;
            for (int t = 0; t < 12; ++t) {
                const double x = rnd.Unit() * total;
                const int c = cells[std::upper_bound(weights.begin(), weights.end(), x) - weights.begin()];
                double d = 1e18;
                for (const int s : seeds)
                    d = std::min(d, Grid.Dist2(c, s));
                if (d > bestD) {
                    bestD = d;
                    best = c;
                }
            }
            if (bestD == 0)
                break;
            seeds.push_back(best);
        }
        const int first = int(PLZs.size());
        std::vector<TGrowRegion> regions;
        for (const int s : seeds) {
            TPLZW p;
            p.Leit = r;
            p.Seed = s;
            PLZs.push_back(p);
            regions.push_back({{s}, 1, 0});
        }
        growth.Grow(PLZ, regions, first, [](int) { return true; });
    }
    std::vector<int> scale;
    std::vector<std::pair<int, int>> allSeeds;
    for (int c = 0; c < n; ++c)
        if (Staat[c] >= 0)
            scale.push_back(c);
    for (int p = 0; p < int(PLZs.size()); ++p)
        allSeeds.push_back({PLZs[p].Seed, p});
    AssignOrphans(PLZ, scale, allSeeds);
    std::vector<std::vector<int>> cellsOf(PLZs.size());
    std::vector<bool> alive(PLZs.size(), true);
    for (int c = 0; c < n; ++c)
        if (PLZ[c] >= 0)
            cellsOf[PLZ[c]].push_back(c);
    MergeSmall(
        PLZ, cellsOf, alive, MinPLZZellen, [&](int a, int b) { return PLZs[a].Leit == PLZs[b].Leit; },
        [&](int from, int) { PLZs[from].Alive = false; });
    // What is still too small has no neighbour in its region: it joins one of another region.
    MergeSmall(
        PLZ, cellsOf, alive, MinPLZZellen, [](int, int) { return true; },
        [&](int from, int) { PLZs[from].Alive = false; });
    for (std::size_t p = 0; p < PLZs.size(); ++p)
        PLZs[p].Cells = cellsOf[p];

    // Numbers: within each region outward from its centre.
    std::map<int, std::vector<int>> byLeit;
    for (int p = 0; p < int(PLZs.size()); ++p)
        if (PLZs[p].Alive)
            byLeit[PLZs[p].Leit].push_back(p);
    for (auto& [r, list] : byLeit) {
        const int centre = Grid.CellAt(DemoLeitregionen[r].Pos);
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
            return Grid.Dist2(PLZs[a].Seed, centre) < Grid.Dist2(PLZs[b].Seed, centre);
        });
        const int step = std::max(1, 998 / int(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i)
            PLZs[list[i]].PLZ = DemoLeitregionen[r].Code * 1000 + 1 + int(i) * step;
    }
    std::vector<int> order;
    for (int p = 0; p < int(PLZs.size()); ++p)
        if (PLZs[p].Alive)
            order.push_back(p);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return PLZs[a].PLZ < PLZs[b].PLZ; });
    int code = GeoNummern::ErstePLZ;
    for (const int p : order)
        PLZs[p].Code = code++;
}

// ---- outlines -----------------------------------------------------------------------------

void TGeoBuilder::BuildUmrisse() {
    const int n = Grid.Count();
    // Per level: area number of each cell.
    std::vector<std::pair<TGeoArt, std::vector<int>>> levels;
    std::vector<int> gem(n, -1), kreis(n, -1), bezirk(n, -1), staat(n, -1), nielsen(n, -1), raum(n, -1), nation(n, -1),
        plz(n, -1);
    for (int c = 0; c < n; ++c) {
        if (Staat[c] < 0)
            continue;
        gem[c] = Gems[Gem[c]].Code;
        kreis[c] = Kreise[Kreis[c]].Code;
        bezirk[c] = Bezirk[c] >= 0 ? DemoBezirke[Bezirk[c]].Code : -1;
        staat[c] = GeoNummern::ErstesLand + Staat[c];
        nielsen[c] = GeoNummern::ErstesNielsen + DemoLaender[Staat[c]].Nielsen;
        raum[c] = Raum[Kreis[c]] >= 0 ? DemoRaeume[Raum[Kreis[c]]].Code : -1;
        nation[c] = GeoNummern::Nation;
        plz[c] = PLZ[c] >= 0 ? PLZs[PLZ[c]].Code : -1;
    }
    levels.push_back({TGeoArt::Nation, nation});
    levels.push_back({TGeoArt::Land, staat});
    levels.push_back({TGeoArt::NGebiet, nielsen});
    levels.push_back({TGeoArt::Bezirk, bezirk});
    levels.push_back({TGeoArt::NRaum, raum});
    levels.push_back({TGeoArt::Kreis, kreis});
    levels.push_back({TGeoArt::Gem, gem});
    levels.push_back({TGeoArt::PLZ, plz});

    std::vector<quint8> keepAdmin(Grid.VertexCount(), 0), keepPLZ(Grid.VertexCount(), 0);
    MarkJunctions(Grid, gem, keepAdmin);
    MarkJunctions(Grid, plz, keepPLZ);

    for (auto& [art, owner] : levels) {
        const std::vector<int>& own = owner; // the lambdas below: clang 14 captures no structured binding
        std::map<int, std::vector<int>> cells;
        for (int c = 0; c < n; ++c)
            if (owner[c] >= 0)
                cells[owner[c]].push_back(c);
        // Distance to the area's border, for an interior point.
        std::vector<int> dist(n, -1);
        std::vector<int> queue;
        for (int c = 0; c < n; ++c) {
            if (owner[c] < 0)
                continue;
            bool edge = false;
            Grid.ForNeighbours(c, [&](int nb) { edge = edge || own[nb] != own[c]; });
            if (edge) {
                dist[c] = 0;
                queue.push_back(c);
            }
        }
        for (std::size_t q = 0; q < queue.size(); ++q)
            Grid.ForNeighbours(queue[q], [&](int nb) {
                if (own[nb] == own[queue[q]] && dist[nb] < 0) {
                    dist[nb] = dist[queue[q]] + 1;
                    queue.push_back(nb);
                }
            });
        for (auto& [code, list] : cells) {
            TUmriss u;
            u.Code = code;
            u.Art = art;
            u.Cells = std::move(list);
            TBorderPolys polys = TraceCells(Grid, u.Cells);
            u.Raw = std::move(polys.Outer);
            u.Holes = std::move(polys.Inner);
            u.Inner = u.Cells.front();
            for (const int c : u.Cells)
                if (dist[c] > dist[u.Inner])
                    u.Inner = c;
            UmrissOf[code] = int(Umrisse.size());
            Umrisse.push_back(std::move(u));
        }
    }
    // Small rings keep all their raster points, and so do their neighbours' rings along them.
    for (const TUmriss& u : Umrisse) {
        if (u.Art != TGeoArt::Gem && u.Art != TGeoArt::PLZ)
            continue;
        std::vector<quint8>& keep = u.Art == TGeoArt::PLZ ? keepPLZ : keepAdmin;
        for (const TPolyLine& raw : u.Raw)
            if (MergeRing(Grid, raw, keep).size() < KleinerRing)
                for (const TPoint& p : raw)
                    keep[Grid.VertexAt(p)] = 1;
    }
    // Merged rings and their outline codes; equal rings (a city that is its own district and
    // state) share one outline.
    std::map<std::vector<qint64>, qint32> codes;
    std::vector<int> order(Umrisse.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return Umrisse[a].Code < Umrisse[b].Code; });
    for (const int i : order) {
        TUmriss& u = Umrisse[i];
        const std::vector<quint8>& keep = u.Art == TGeoArt::PLZ ? keepPLZ : keepAdmin;
        std::vector<std::pair<double, TPolyLine>> rings;
        for (const TPolyLine& raw : u.Raw) {
            double area = 0;
            for (std::size_t k = 1; k < raw.size(); ++k)
                area += double(raw[k - 1].X) * raw[k].Y - double(raw[k].X) * raw[k - 1].Y;
            rings.push_back({std::abs(area), MergeRing(Grid, raw, keep)});
        }
        std::stable_sort(rings.begin(), rings.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto& [area, ring] : rings) {
            std::vector<qint64> key;
            key.reserve(ring.size());
            for (const TPoint& p : ring)
                key.push_back((qint64(p.X) << 32) | quint32(p.Y));
            auto it = codes.find(key);
            if (it == codes.end()) {
                const qint32 code = qint32(M.Polygone.size()) + 1;
                it = codes.emplace(std::move(key), code).first;
                M.Polygone.push_back({code, ring});
            }
            u.Codes.push_back(it->second);
            u.Rings.push_back(std::move(ring));
        }
        M.GebietPolygone[quint16(u.Code)] = u.Codes;
    }
    // Enclaves: areas of the same kind inside a hole of an area.
    for (const int i : order) {
        const TUmriss& u = Umrisse[i];
        std::vector<std::pair<double, TGeoEnklave>> found;
        for (const TPolyLine& hole : u.Holes) {
            const TRect box = PolyBounds(hole);
            for (const int j : order) {
                const TUmriss& v = Umrisse[j];
                if (j == i || v.Art != u.Art)
                    continue;
                for (std::size_t r = 0; r < v.Rings.size(); ++r) {
                    const TRect rb = PolyBounds(v.Rings[r]);
                    if (!RectInRect(box, rb))
                        continue;
                    // The cell at the ring's top-left corner lies inside the ring.
                    TPoint corner = v.Rings[r].front();
                    for (const TPoint& p : v.Rings[r])
                        if (p.Y < corner.Y || (p.Y == corner.Y && p.X < corner.X))
                            corner = p;
                    const TPoint probe{corner.X + DemoCell / 2, corner.Y + DemoCell / 2};
                    if (PointInPoly(hole, probe))
                        found.push_back({double(rb.Right - rb.Left) * (rb.Bottom - rb.Top), {v.Codes[r], v.Code}});
                }
            }
        }
        // Outer enclaves first, so that an enclave inside an enclave is painted over it.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [size, e] : found)
            M.Enklaven[quint16(u.Code)].push_back(e);
    }
}

// ---- area records -------------------------------------------------------------------------

void TGeoBuilder::BuildGebiete() {
    struct TWerte {
        qint64 DtHH = 0, DtEinw = 0, DtEinw14 = 0, Einw = 0, HH = 0, LWert = 0;
        void Add(const TWerte& o, double f = 1) {
            DtHH += std::llround(o.DtHH * f);
            DtEinw += std::llround(o.DtEinw * f);
            DtEinw14 += std::llround(o.DtEinw14 * f);
            Einw += std::llround(o.Einw * f);
            HH += std::llround(o.HH * f);
            LWert += std::llround(o.LWert * f);
        }
    };
    std::map<int, TWerte> werte;
    std::map<int, quint8> bik;
    for (const int g : GemOrder) {
        const TGemW& gem = Gems[g];
        TDemoRandom rnd(Opt.Seed, tgGebietZahlen, std::uint64_t(gem.GKZ));
        const double e = double(gem.Einw);
        const int land = Kreise[gem.Kreis].Land;
        const double hhGroesse = std::clamp(2.3 - 0.1 * std::log(e / 2000), 1.75, 2.45);
        double fremd = std::clamp(0.05 + 0.025 * std::log(std::max(e, 2000.0) / 2000), 0.03, 0.24);
        if (land >= 12 && land != 11)
            fremd *= 0.55;
        TWerte w;
        w.Einw = gem.Einw;
        w.HH = std::llround(e / hhGroesse * rnd.Range(0.97, 1.03));
        w.DtEinw = std::llround(e * (1 - fremd));
        w.DtEinw14 = std::llround(w.DtEinw * rnd.Range(0.85, 0.88));
        w.LWert = std::llround(e * 0.86 * rnd.Range(0.86, 0.90));
        w.DtHH = std::llround(w.HH * (1 - 0.8 * fremd));
        werte[gem.Code] = w;
        bik[gem.Code] = quint8(e < 2000      ? 0
                               : e < 5000    ? 1
                               : e < 10000   ? 2
                               : e < 20000   ? 3
                               : e < 50000   ? 4
                               : e < 100000  ? 5
                               : e < 200000  ? 6
                               : e < 500000  ? 7
                               : e < 1000000 ? 8
                                             : 9);
    }
    // Aggregates carry the sums of their municipalities; postcode areas the shares of the
    // municipalities they overlap.
    for (const TUmriss& u : Umrisse) {
        if (u.Art == TGeoArt::Gem)
            continue;
        TWerte w;
        if (u.Art == TGeoArt::PLZ) {
            std::map<int, int> overlap;
            for (const int c : u.Cells)
                ++overlap[Gem[c]];
            for (const auto& [g, cells] : overlap)
                w.Add(werte[Gems[g].Code], double(cells) / Gems[g].Cells.size());
        } else {
            std::set<int> seen;
            for (const int c : u.Cells)
                if (seen.insert(Gem[c]).second)
                    w.Add(werte[Gems[Gem[c]].Code]);
        }
        werte[u.Code] = w;
    }

    std::map<int, TGeoGebiet> gebiete;
    const auto add = [&](int code, TGeoArt art, qint32 gkz, const QString& name) {
        const auto it = UmrissOf.find(code);
        if (it == UmrissOf.end())
            return;
        const TUmriss& u = Umrisse[it->second];
        TGeoGebiet g;
        g.Code = quint16(code);
        g.Art = art;
        g.GKZ = gkz;
        g.Name = name;
        const TWerte& w = werte[code];
        g.DtHaushalte = qint32(w.DtHH);
        g.DtEinw = qint32(w.DtEinw);
        g.DtEinwAb14 = qint32(w.DtEinw14);
        g.Einw = qint32(w.Einw);
        g.Haushalte = qint32(w.HH);
        g.LWertEinw = qint32(w.LWert);
        g.BIKTyp = bik.count(code) ? bik[code] : 0;
        g.GrenzenClip = PolysBounds(u.Rings);
        g.GrenzenCenter = Grid.Center(u.Inner);
        gebiete[code] = g;
    };
    add(GeoNummern::Nation, TGeoArt::Nation, 0, QStringLiteral("Deutschland"));
    for (const TDemoLand& l : DemoLaender)
        add(GeoNummern::ErstesLand + l.Nr - 1, TGeoArt::Land, l.Nr * 1000000, QString::fromUtf8(l.Name));
    for (int i = 0; i < int(DemoNielsen.size()); ++i)
        add(GeoNummern::ErstesNielsen + i, TGeoArt::NGebiet, 0, QString::fromUtf8(DemoNielsen[i]));
    for (const TDemoBezirk& b : DemoBezirke)
        add(b.Code, TGeoArt::Bezirk, b.Schluessel * 100000, QStringLiteral("Reg.-Bez. ") + QString::fromUtf8(b.Name));
    for (const TDemoRaum& r : DemoRaeume)
        add(r.Code, TGeoArt::NRaum, 0, QString::fromUtf8(r.Name));
    for (const int k : KreisOrder)
        add(Kreise[k].Code, TGeoArt::Kreis, Kreise[k].Key * 1000, Kreise[k].Name);
    for (const int g : GemOrder) {
        add(Gems[g].Code, TGeoArt::Gem, Gems[g].GKZ, Gems[g].Name);
        // The municipality's centre is its town.
        if (Gem[Gems[g].Seed] == g)
            gebiete[Gems[g].Code].GrenzenCenter = Grid.Center(Gems[g].Seed);
    }
    for (const TPLZW& p : PLZs)
        if (p.Alive) {
            // Named after the place that holds most of its inhabitants.
            std::map<int, double> einw;
            for (const int c : p.Cells)
                einw[Gem[c]] += ZellEinw[c];
            int haupt = einw.begin()->first;
            for (const auto& [g, e] : einw)
                if (e > einw[haupt])
                    haupt = g;
            add(p.Code, TGeoArt::PLZ, 100000 + p.PLZ,
                QStringLiteral("%1 %2").arg(p.PLZ, 5, 10, QLatin1Char('0')).arg(Gems[haupt].Name));
        }
    for (auto& [code, g] : gebiete)
        M.Gebiete.push_back(g);

    // Postcodes of the municipalities and districts, places of the postcodes.
    std::map<std::pair<int, int>, int> overlap; // (postcode area, municipality) -> cells
    for (int c = 0; c < Grid.Count(); ++c)
        if (Staat[c] >= 0 && PLZ[c] >= 0)
            ++overlap[{PLZ[c], Gem[c]}];
    std::map<int, int> bestPLZ; // municipality -> postcode area with most overlap
    std::map<int, int> bestGem; // postcode area -> municipality with most inhabitants in it
    std::map<int, double> bestGemEinw;
    for (const auto& [key, cells] : overlap) {
        const auto [p, g] = key;
        if (!bestPLZ.count(g) || cells > overlap[{bestPLZ[g], g}])
            bestPLZ[g] = p;
        const double e = double(Gems[g].Einw) * cells / Gems[g].Cells.size();
        if (!bestGem.count(p) || e > bestGemEinw[p]) {
            bestGem[p] = g;
            bestGemEinw[p] = e;
        }
    }
    std::map<int, std::set<qint32>> kreisPLZ;
    for (const auto& [key, cells] : overlap) {
        const auto [p, g] = key;
        const bool zustellung = bestGem[p] == g || bestPLZ[g] == p || cells * 2 >= int(Gems[g].Cells.size());
        M.PLZOrte[PLZs[p].PLZ].push_back(
            {PLZs[p].PLZ, Gems[g].GKZ, Gems[g].Name, quint16(Gems[g].Code), quint8(zustellung ? 1 : 0)});
        M.GebietPLZ[quint16(Gems[g].Code)].push_back(PLZs[p].PLZ);
        kreisPLZ[Kreise[Gems[g].Kreis].Code].insert(PLZs[p].PLZ);
    }
    for (auto& [plz, orte] : M.PLZOrte)
        std::sort(orte.begin(), orte.end(),
                  [](const TGeoPLZOrt& a, const TGeoPLZOrt& b) { return a.Gebiet < b.Gebiet; });
    for (auto& [code, list] : M.GebietPLZ)
        std::sort(list.begin(), list.end());
    for (const auto& [code, set] : kreisPLZ)
        M.GebietPLZ[quint16(code)] = std::vector<qint32>(set.begin(), set.end());
}

// ---- label points, water and roads -------------------------------------------------------------

void TGeoBuilder::BuildFlaechen() {
    // What the scale covers, with a margin.
    TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int c = 0; c < Grid.Count(); ++c)
        if (Staat[c] >= 0) {
            const TPoint p = Grid.Center(c);
            box = RectUnion(box, {p.X, p.Y, p.X, p.Y});
        }
    box = {box.Left - 100, box.Top - 100, box.Right + 100, box.Bottom + 100};

    const auto addLine = [&](const QString& name, TGeoFlaechenArt art, const TPolyLine& line) {
        // Only the parts inside the box, each as a feature of its own.
        TPolyLine part;
        const auto flush = [&]() {
            if (part.size() >= 2) {
                TGeoFlaeche f;
                f.Code = qint32(M.Flaechen.size()) + 1;
                f.Name = name;
                f.Art = art;
                f.Linie = part;
                f.Clip = PolyBounds(part);
                M.Flaechen.push_back(f);
            }
            part.clear();
        };
        for (std::size_t i = 0; i < line.size(); ++i) {
            const bool inside = PointInRectangle(box, line[i]);
            const bool nearInside = inside || (i > 0 && PointInRectangle(box, line[i - 1])) ||
                                    (i + 1 < line.size() && PointInRectangle(box, line[i + 1]));
            if (nearInside)
                part.push_back(line[i]);
            else
                flush();
        }
        flush();
    };

    // Rivers meander a little between their real places.
    for (std::size_t r = 0; r < DemoFluesse.size(); ++r) {
        const TDemoLinie& f = DemoFluesse[r];
        const TDemoNoise noise(Opt.Seed, tgFluss * 100 + r, 6);
        TPolyLine line;
        double along = 0;
        for (std::size_t i = 0; i + 1 < f.Punkte.size(); ++i) {
            const TPoint a = GeoToMap(f.Punkte[i]);
            const TPoint b = GeoToMap(f.Punkte[i + 1]);
            const double len = PointDistance(a, b);
            const double km = KmPerUnit(a.Y);
            const int steps = std::max(1, int(std::ceil(len * km / 2.5)));
            for (int s = 0; s < steps; ++s) {
                const double t = double(s) / steps;
                double x = a.X + t * (b.X - a.X), y = a.Y + t * (b.Y - a.Y);
                if (s > 0) {
                    const double off = (noise.At(along + t * len * km, 0) - 0.5) * 2.4 / km;
                    x += -(b.Y - a.Y) / len * off;
                    y += (b.X - a.X) / len * off;
                }
                const TPoint p{qint32(std::lround(x)), qint32(std::lround(y))};
                if (line.empty() || !(line.back() == p))
                    line.push_back(p);
            }
            along += len * km;
        }
        line.push_back(GeoToMap(f.Punkte.back()));
        addLine(QString::fromUtf8(f.Name), f.Gross ? TGeoFlaechenArt::FlussG : TGeoFlaechenArt::FlussK, line);
    }
    for (std::size_t s = 0; s < DemoSeen.size(); ++s) {
        const TDemoSee& see = DemoSeen[s];
        const TPoint centre = GeoToMap(see.Pos);
        if (!PointInRectangle(box, centre))
            continue;
        TPolyLine ring;
        if (!see.Punkte.empty()) {
            for (const TLonLat& g : see.Punkte)
                ring.push_back(GeoToMap(g));
        } else {
            const TDemoNoise noise(Opt.Seed, tgSee * 100 + s, 1.5);
            const double km = KmPerUnit(centre.Y);
            const double w = see.Winkel * 3.14159265358979 / 180;
            for (int k = 0; k < 28; ++k) {
                const double a = 2 * 3.14159265358979 * k / 28;
                const double f = 1 + 0.16 * (noise.At(std::cos(a) * 3, std::sin(a) * 3) - 0.5);
                const double ex = see.RxKm * std::cos(a) * f, ey = see.RyKm * std::sin(a) * f;
                const double x = ex * std::cos(w) - ey * std::sin(w), y = ex * std::sin(w) + ey * std::cos(w);
                const TPoint p{centre.X + qint32(std::lround(x / km)), centre.Y - qint32(std::lround(y / km))};
                if (ring.empty() || !(ring.back() == p))
                    ring.push_back(p);
            }
        }
        TGeoFlaeche f;
        f.Code = qint32(M.Flaechen.size()) + 1;
        f.Name = QString::fromUtf8(see.Name);
        f.Art = TGeoFlaechenArt::See;
        f.Linie = ring;
        f.Clip = PolyBounds(ring);
        M.Flaechen.push_back(f);
    }
    for (const auto* list : {&DemoAutobahnen, &DemoBundesstrassen})
        for (const TDemoLinie& l : *list) {
            TPolyLine line;
            for (const TLonLat& g : l.Punkte)
                line.push_back(GeoToMap(g));
            addLine(QString::fromUtf8(l.Name), list == &DemoAutobahnen ? TGeoFlaechenArt::BAB : TGeoFlaechenArt::BS,
                    line);
        }
}

void TGeoBuilder::BuildPunkte() {
    TDemoRandom rnd(Opt.Seed, tgPunkte);
    const auto add = [&](const QString& name, TGeoPunktArt art, TGeoAlign align, qint16 att, TPoint pos) {
        TGeoPunkt p;
        p.Code = qint32(M.Punkte.size()) + 1;
        p.Name = name;
        p.NameOrig = name;
        p.TextAlign = align;
        p.TextAtt = att;
        p.Art = art;
        p.Pos = pos;
        M.Punkte.push_back(p);
    };
    // One label per municipality, its class by inhabitants; largest first, so that they win
    // where labels collide.
    std::vector<int> order = GemOrder;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Gems[a].Einw > Gems[b].Einw; });
    for (const int g : order) {
        const qint64 e = Gems[g].Einw;
        const TGeoPunktArt art = e > 500000   ? TGeoPunktArt::P500
                                 : e > 100000 ? TGeoPunktArt::P100
                                 : e > 50000  ? TGeoPunktArt::P50
                                 : e > 20000  ? TGeoPunktArt::P20
                                 : e > 10000  ? TGeoPunktArt::P10
                                              : TGeoPunktArt::P0;
        const double r = rnd.Unit();
        const TGeoAlign align = r < 0.6    ? TGeoAlign::Rechts
                                : r < 0.75 ? TGeoAlign::Oben
                                : r < 0.9  ? TGeoAlign::Unten
                                           : TGeoAlign::Links;
        const TUmriss& u = Umrisse[UmrissOf[Gems[g].Code]];
        const int cell = Gem[Gems[g].Seed] == g ? Gems[g].Seed : u.Inner;
        add(Gems[g].Name, art, align, 0, Grid.Center(cell));
    }
    // Water and road labels along their lines.
    for (const TGeoFlaeche& f : M.Flaechen) {
        const TPolyLine& l = f.Linie;
        if (f.Art == TGeoFlaechenArt::See) {
            const double km2 = double(f.Clip.Right - f.Clip.Left) * (f.Clip.Bottom - f.Clip.Top) *
                               std::pow(KmPerUnit(f.Clip.Top), 2) * 0.785;
            add(f.Name, TGeoPunktArt::See, TGeoAlign::Zentriert,
                qint16(km2 < 20    ? 0
                       : km2 < 60  ? 1
                       : km2 < 150 ? 2
                                   : 3),
                RectCenter(f.Clip));
            continue;
        }
        const double every = f.Art == TGeoFlaechenArt::BAB ? 70 : f.Art == TGeoFlaechenArt::BS ? 90 : 100;
        double along = every / 2;
        for (std::size_t i = 1; i < l.size(); ++i) {
            const double km = PointDistance(l[i - 1], l[i]) * KmPerUnit(l[i].Y);
            along += km;
            if (along < every)
                continue;
            along = 0;
            const TPoint mid{(l[i - 1].X + l[i].X) / 2, (l[i - 1].Y + l[i].Y) / 2};
            if (f.Art == TGeoFlaechenArt::BAB || f.Art == TGeoFlaechenArt::BS) {
                add(f.Name, f.Art == TGeoFlaechenArt::BAB ? TGeoPunktArt::BAB : TGeoPunktArt::BS, TGeoAlign::Zentriert,
                    0, l[i]);
            } else {
                double angle = std::atan2(-(l[i].Y - l[i - 1].Y), l[i].X - l[i - 1].X) * 180 / 3.14159265358979;
                if (angle > 90)
                    angle -= 180;
                if (angle <= -90)
                    angle += 180;
                add(f.Name, f.Art == TGeoFlaechenArt::FlussG ? TGeoPunktArt::FlussG : TGeoPunktArt::FlussK,
                    TGeoAlign::Oben, qint16(std::lround(angle)), mid);
            }
        }
    }
}

void TGeoBuilder::BuildMarkt() {
    std::vector<std::pair<int, double>> grossstaedte;
    for (const int g : GemOrder)
        if (Gems[g].Einw >= GrossstadtEinw)
            grossstaedte.push_back({Gems[g].Seed, double(Gems[g].Einw)});
    std::vector<TDemoMarktGemeinde> list;
    for (const int g : GemOrder) {
        const TGemW& gem = Gems[g];
        const TGeoGebiet* geb = M.Gebiet(gem.Code);
        TDemoMarktGemeinde m;
        m.GKZ = gem.GKZ;
        m.Land = Kreise[gem.Kreis].Land;
        m.Einw = gem.Einw;
        m.Haushalte = geb ? geb->Haushalte : gem.Einw / 2;
        for (const int c : gem.Cells)
            m.FlaecheKm2 += Grid.CellKm2(c);
        for (const auto& [c, e] : grossstaedte)
            if (gem.Einw < e)
                m.StadtNaehe = std::max(m.StadtNaehe, std::exp(-Km(Grid, gem.Seed, c) / 25));
        list.push_back(m);
    }
    M.Markt = ::BuildMarkt(list, Opt.Seed, Opt.Jahr, M.MarktJahre);
}

void TGeoBuilder::BuildLinks() {
    std::set<int> present;
    for (const TGeoGebiet& g : M.Gebiete)
        present.insert(g.Code);
    std::vector<TGeoLink> admin, nielsen, raum;
    std::set<std::pair<int, int>> seen;
    const auto link = [&](std::vector<TGeoLink>& to, int parent, int child) {
        if (present.count(parent) && present.count(child) && seen.insert({parent, child}).second)
            to.push_back({quint16(parent), quint16(child)});
    };
    for (const int k : KreisOrder) {
        const TKreisW& kr = Kreise[k];
        const int staat = GeoNummern::ErstesLand + kr.Land - 1;
        link(admin, GeoNummern::Nation, staat);
        if (kr.Bezirk >= 0) {
            link(admin, staat, DemoBezirke[kr.Bezirk].Code);
            link(admin, DemoBezirke[kr.Bezirk].Code, kr.Code);
        } else {
            link(admin, staat, kr.Code);
        }
        for (const int g : kr.Gems)
            if (Gems[g].Alive)
                link(admin, kr.Code, Gems[g].Code);
        link(nielsen, GeoNummern::ErstesNielsen + DemoLaender[kr.Land - 1].Nielsen, kr.Code);
        if (Raum[k] >= 0)
            link(raum, DemoRaeume[Raum[k]].Code, kr.Code);
    }
    for (auto* list : {&admin, &nielsen, &raum}) {
        std::stable_sort(list->begin(), list->end(), [](const TGeoLink& a, const TGeoLink& b) {
            return a.Parent != b.Parent ? a.Parent < b.Parent : a.Child < b.Child;
        });
        M.Links.insert(M.Links.end(), list->begin(), list->end());
    }

    // Retired numbers: a district that was merged (in the full set Eisenach into the
    // Wartburgkreis) and a municipality that was split between two neighbours.
    int alterKreis = KreisOrder.back();
    for (const int k : KreisOrder)
        if (Kreise[k].Key == 16063)
            alterKreis = k;
    M.Nachfolger.push_back({GeoNummern::AlterKreis, Kreise[alterKreis].Code});
    for (const int k : KreisOrder) {
        if (Kreise[k].Kreisfrei)
            continue;
        // The district's first municipality and the neighbour it shares most border with.
        int first = -1;
        for (const int g : Kreise[k].Gems)
            if (Gems[g].Alive && (first < 0 || Gems[g].Code < Gems[first].Code))
                first = g;
        std::map<int, int> contact;
        for (const int c : Gems[first].Cells)
            Grid.ForNeighbours(c, [&](int n) {
                if (Gem[n] >= 0 && Gem[n] != first && Gems[Gem[n]].Kreis == k)
                    ++contact[Gem[n]];
            });
        int second = -1;
        for (const auto& [g, n] : contact)
            if (second < 0 || n > contact[second])
                second = g;
        if (second < 0)
            continue;
        M.Nachfolger.push_back({GeoNummern::AlteGemeinde, Gems[first].Code});
        M.Nachfolger.push_back({GeoNummern::AlteGemeinde, Gems[second].Code});
        break;
    }
}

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
    return std::move(M);
}

} // namespace

TGeoModel BuildGeoModel(const TGeoOptions& opt, std::vector<TGeoZeit>* zeiten) {
    TGeoBuilder builder(opt, zeiten);
    return builder.Build();
}
