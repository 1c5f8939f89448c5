// tools/demo/unDemoGeoGemeinden.cpp
// The demo geography's inhabitants and municipalities, their names and numbers, and the
// postcode areas.
#include "unDemoGeoBuilder.h"
#include "unDemoMarkt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace DemoGeoDetail {

// ---- inhabitants and municipalities --------------------------------------------------------

void TGeoBuilder::BuildEinwohner() {
    // Built from both tables, since a large city may be a district of its own or the real town of
    // a larger district. The list covers the whole country even at the small scale, so a city
    // beyond the scale's border still raises the weight of the districts near it.
    std::vector<std::pair<int, double>> grossstaedte; // cell, inhabitants
    for (const TDemoStadt& s : DemoStaedte)
        if (s.Einw >= GrossstadtEinw)
            grossstaedte.push_back({Grid.CellAt(s.Pos), double(s.Einw)});
    for (const TDemoKreis& k : DemoKreise)
        if (k.Einw >= GrossstadtEinw)
            grossstaedte.push_back({Grid.CellAt(k.Pos), double(k.Einw)});

    // One random stream per state, keyed by the state number, so the draws for one state do not
    // shift when another is in or out of scale.
    for (int land = 1; land <= 16; ++land) {
        if (!InScale(land))
            continue;
        const TDemoLand& l = DemoLaender[land - 1];
        TDemoRandom rnd(Opt.Seed, tgEinw, std::uint64_t(land));
        // The state's total minus its district-free cities, which take their inhabitants straight
        // from the table. Only this remainder is shared out among the other districts.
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
        // A state made up of district-free cities is finished here; going on would divide by a sum
        // of weights that is zero.
        if (kreise.empty())
            continue;
        // Inhabitants of the districts: by size, with chance, more around large cities.
        std::vector<double> w;
        double sum = 0;
        for (const int k : kreise) {
            double naehe = 0;
            for (const auto& [c, e] : grossstaedte)
                naehe = std::max(naehe, std::sqrt(e / 1e6) * std::exp(-Km(Grid, Kreise[k].Seed, c) / 30));
            // A city of one million 30 km away gives naehe = 1 * exp(-1) = 0.37 and so a factor of
            // 1 + 0.8 * 0.37 = 1.29. The exponent of 0.85 lets large districts be somewhat less
            // densely settled than small ones.
            w.push_back(std::pow(double(Kreise[k].Cells.size()), 0.85) * rnd.LogNormal(0.3) * (1 + 0.8 * naehe));
            sum += w.back();
        }
        // Districts with a real town hold at least 1.8 times its inhabitants.
        std::vector<bool> fest(kreise.size(), false);
        // Fixing one district at its minimum leaves less for the others, which may then fall below
        // their own minimum, hence the repeated passes. With rest 1000 and weights 1, 1, 2, a
        // first district that needs 400 would get 250; it is fixed at 400, loose drops to 3, and
        // the others share 600 as 200 and 400. Entries of fest only turn from false to true, so
        // the loop ends.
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
        // A district-free city is exactly one municipality, so each takes one off the state's
        // number before the rest is shared out.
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
        // Whole parts first, remainders later. The lower bound is one municipality per separate
        // piece of land; the upper one leaves about 13 cells for each, so that few end below
        // MinGemZellen. A district of 260 cells in one piece with exact = 23.7 gets 23, cut to 20.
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
        // Largest remainders get what is still open, at most one extra per district. Exact numbers
        // of 4.6, 3.3 and 2.1 give 4 + 3 + 2 = 9 of 10, and the first district takes the tenth.
        // The stable sort keeps equal remainders in district order, so the result is repeatable.
        std::vector<std::size_t> order(kreise.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rem[a] > rem[b]; });
        for (std::size_t i = 0; given < gemZahl && i < order.size(); ++i, ++given)
            ++Kreise[kreise[order[i]]].GemZahl;
    }
}

void TGeoBuilder::BuildGemeinden() {
    // Cells outside the districts keep -2. BuildGemeindenIn turns the cells of its own district to
    // -1 just before it grows the municipalities there.
    Gem.assign(Grid.Count(), -2);
    // Must be filled before the loop, as BuildGemeindenIn grows over this cost field.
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
            // The index is the size before the push, so the cells already carry the number that
            // the new entry gets a few lines further down.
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
    // Merged entries stay in Gems with Alive off, because Gem and the Gems lists of the districts
    // refer to them by index. Later steps therefore have to test Alive. The inhabitants move to
    // the surviving municipality, which keeps the district's total.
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
    // The stream depends on the district's index, and the draws below are taken in a fixed order;
    // an extra draw in between would change the places and inhabitants that follow.
    TDemoRandom rnd(Opt.Seed, tgGemSaat, std::uint64_t(k));
    // Base index of this district's entries. Region i of the growth, target i and seed i all
    // belong to Gems[first + i], so nothing else may be pushed to Gems until the areas are
    // assigned.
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
    // The seat has to be the first entry: the weights below recognise it by g == first, and
    // BuildNamen takes the district's name from the front of kr.Gems.
    Gems.push_back(sitz);
    std::vector<int> existing = {kr.Seed};
    for (const TDemoOrt& o : DemoOrte) {
        const int c = Grid.CellAt(o.Pos);
        const QString name = QString::fromUtf8(o.Name);
        // The test for c < 0 comes first, as a place off the raster has no entry in Kreis. The
        // seat is already in the list, and named towns stop once the district's number of
        // municipalities is reached.
        if (c < 0 || Kreis[c] != k || name == kr.SitzName || int(Gems.size()) - first >= kr.GemZahl)
            continue;
        // Two towns can fall into the same raster cell; the one that comes first in the table
        // keeps it, since a cell can be the seed of one municipality only.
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
    // A piece without a town so far must get one place, or no municipality of its own would start
    // there. The binary search relies on the cells of a piece being in ascending order.
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        bool seeded = false;
        for (const int e : existing)
            seeded = seeded || std::binary_search(pieces[p].begin(), pieces[p].end(), e);
        if (!seeded) {
            perPiece[p] = 1;
            ++given;
        }
    }
    // The open places are shared by area on top of those given above. With rest = 10, one already
    // given and pieces of 80 and 20 of 100 cells, the first gets min(9, 8) = 8 and the second
    // min(1, 2) = 1.
    for (std::size_t p = 0; p < pieces.size() && given < rest; ++p) {
        const int more = std::min(rest - given, int(std::lround(double(rest) * pieces[p].size() / kr.Cells.size())));
        perPiece[p] += more;
        given += more;
    }
    const auto largest = std::max_element(pieces.begin(), pieces.end(),
                                          [](const auto& a, const auto& b) { return a.size() < b.size(); });
    // Rounding can leave some places over; they go to the largest piece, which has the most room.
    if (given < rest)
        perPiece[largest - pieces.begin()] += rest - given;
    // New places join existing at once, so the candidates for the next piece are chosen with
    // knowledge of them. The weight of 1 treats the cells of a piece alike.
    for (std::size_t p = 0; p < pieces.size(); ++p)
        for (const int c : BestCandidates(pieces[p], existing, perPiece[p], rnd, [](int) { return 1.0; })) {
            TGemW g;
            g.Kreis = k;
            g.Seed = c;
            Gems.push_back(g);
            existing.push_back(c);
        }
    // The number actually placed, which may differ from GemZahl; everything below works with this
    // count.
    const int count = int(Gems.size()) - first;

    // Inhabitants: heavy-tailed, the seat largest, named towns next, the rest in random order;
    // the seat holds at most a fifth of the district (the real ones hold a tenth to a fifth).
    // Districts of few municipalities have towns of a similar size (North Rhine-Westphalia),
    // districts of many have a long tail of villages.
    const double sigma = std::clamp(0.35 + 0.012 * count, 0.45, 1.0);
    // The spread grows with the count: up to 8 municipalities give the minimum of 0.45, 20 give
    // 0.35 + 0.24 = 0.59, and from 55 on it stays at 1.
    std::vector<double> draws(count);
    for (double& d : draws)
        d = rnd.LogNormal(sigma);
    // Sorting through reverse iterators puts the largest draw first. The named towns then take
    // draws from the front, in the order of their indices, so a named seat without a given
    // population gets the largest.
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
    // What the named towns left over is shuffled from the back, so that size does not follow the
    // order in which places were found. When the seat's population is given, it uses no draw and
    // one value remains unused.
    std::vector<double> others(draws.begin() + long(next), draws.end());
    for (std::size_t i = others.size(); i > 1; --i)
        std::swap(others[i - 1], others[rnd.Below(int(i))]);
    for (std::size_t i = 0; i < unnamed.size(); ++i) {
        loose.push_back(unnamed[i]);
        weights.push_back(others[i]);
    }
    // The pool holds at least 150 inhabitants per open municipality, so the lower bound passed to
    // Distribute can be met; 12 of them need 1800. The cap of a fifth applies only from five
    // municipalities on, as four fifths could not add up to the whole.
    const qint64 pool = std::max<qint64>(kr.Einw - fixed, 150 * qint64(loose.size()));
    const std::vector<qint64> einw = Distribute(pool, weights, 150, count > 4 ? double(kr.Einw) / 5 : double(pool));
    for (std::size_t i = 0; i < loose.size(); ++i)
        Gems[loose[i]].Einw = einw[i];

    // Areas: larger towns take more land, with chance; where municipalities are small anyway
    // (Rhineland-Palatinate), they differ less, so that few fall below the minimum.
    TDemoRandom ziel(Opt.Seed, tgGemZiel, std::uint64_t(k));
    // With 20 cells per municipality the spread is (20 - 10) / 25 = 0.4; up to 15 cells it is held
    // at 0.2, from 35 on at 1. It scales both the exponent and the chance in the targets.
    const double spread = std::clamp((double(kr.Cells.size()) / count - MinGemZellen) / 25.0, 0.2, 1.0);
    std::vector<TGrowRegion> regions;
    std::vector<double> targets;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        regions.push_back({{Gems[first + i].Seed}, 1, 0});
        targets.push_back(std::pow(double(Gems[first + i].Einw), 0.4 * spread) * ziel.LogNormal(0.25 * spread));
        sum += targets.back();
    }
    // Scaled to the district's cells, with a floor of 15. The floor can lift the sum above the
    // area there is, so the targets are aims for the growth and not exact sizes.
    for (double& t : targets)
        t = std::max(1.5 * MinGemZellen, t * kr.Cells.size() / sum);
    const TGrowth growth{Grid, CostGem};
    growth.GrowTo(Gem, regions, targets, first, 6, [](int) { return true; });
    std::vector<std::pair<int, int>> seeds;
    for (int i = 0; i < count; ++i)
        seeds.push_back({Gems[first + i].Seed, first + i});
    // Cells that the growth left free get an owner here. This has to come before the loop below,
    // which uses Gem of each cell of the district as an index.
    AssignOrphans(Gem, kr.Cells, seeds);
    for (int i = 0; i < count; ++i)
        kr.Gems.push_back(first + i);
    for (const int c : kr.Cells)
        Gems[Gem[c]].Cells.push_back(c);
}

// Dissolves areas of fewer than minCells cells into a neighbour that sameParent accepts. On entry
// owner and cellsOf must describe the same division, and both are kept in step; merged(from, into)
// lets the caller update its own records. Used for municipalities and for postcode areas.
void TGeoBuilder::MergeSmall(std::vector<int>& owner, std::vector<std::vector<int>>& cellsOf, std::vector<bool>& alive,
                             int minCells, const std::function<bool(int, int)>& sameParent,
                             const std::function<void(int, int)>& merged) {
    // A merged area can still be too small: 4 and 5 cells make 9, below a minimum of 10. It is
    // looked at again later in this pass or in the next one. Each merge retires one area, so the
    // passes come to an end.
    for (bool changed = true; changed;) {
        changed = false;
        for (int a = 0; a < int(cellsOf.size()); ++a) {
            if (!alive[a] || int(cellsOf[a].size()) >= minCells)
                continue;
            // Counts touching pairs of cells as a measure of the common border, so a cell that
            // touches the neighbour twice counts twice. The longest contact wins, then the larger
            // area, then the lower index, which makes the choice repeatable.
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
    // Does nothing when the position is off the raster or in no district, as can happen with a
    // smaller scale. Otherwise it needs the municipalities complete, since it cuts the island out
    // of them.
    const int centre = Grid.CellAt(DemoInselPos);
    if (centre < 0 || Kreis[centre] < 0)
        return;
    const int k = Kreis[centre];
    // Converts the radius from kilometres to cell widths, the reverse of Km(), because Dist2 below
    // counts in cells.
    const double radius = DemoInselRadiusKm / (KmPerUnit(Grid.Center(centre).Y) * DemoCell);
    TGemW insel;
    insel.Kreis = k;
    insel.Name = QString::fromUtf8(DemoInselGemeinde);
    insel.Seed = centre;
    insel.Einw = 280;
    insel.Insel = true;
    // The entry itself is pushed only after the cells are taken. Each cell occurs once in the
    // district, so Gem[c] still names an existing municipality when it is looked up in the loop.
    const int index = int(Gems.size());
    // Its inhabitants come from the district's largest municipality, so that totals stay.
    int largest = Kreise[k].Gems.front();
    // A merged municipality keeps its old number of inhabitants, but the one it joined holds that
    // number plus its own, so the maximum falls on a living one.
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
    // KeepMainPieces changes only the owner per cell, so the cell lists are rebuilt from Gem. A
    // municipality left without a cell is retired, since later steps divide by the number of its
    // cells.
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
    // The real names are reserved before the first name is made up, including those of places that
    // the chosen scale does not contain.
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
        // The municipalities are named first, because a district without a real model is called
        // after its seat, whose name may just have been made up. Hamburg (2000) and Berlin (11000)
        // go without the suffix, and in Schleswig-Holstein (1) and North Rhine-Westphalia (5) the
        // word is Kreis instead of Landkreis.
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
    // A key of 0 means that none is given yet. The real keys are collected before others are
    // handed out, so that these can step around them.
    for (const TKreisW& k : Kreise)
        if (k.Key)
            used.insert(k.Key);
    std::map<std::pair<int, int>, std::vector<int>> groups;
    for (int k = 0; k < int(Kreise.size()); ++k) {
        TKreisW& kr = Kreise[k];
        if (kr.Key)
            continue;
        // The region digit is the third from the right of the district key. It is the last digit
        // of the Bezirk's key (53 gives 3), else that of the state's nearest group, and 0 if the
        // state has no groups.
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
        // State 3, region 2 and number 51 make 3 * 1000 + 2 * 100 + 51 = 3251. With a step of 1
        // and 3252 already in use, the next district gets 3253.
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
    // Needs the district keys and KreisOrder from above. The municipalities of district 3251
    // become 3251001, 3251002 and so on, while a district-free city with key 3241 becomes 3241000.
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
            // The island has a fixed area number. The running counter steps over it, so no other
            // municipality can receive the same one.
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
    // The island was added at its district's place but has a number out of sequence, so the list
    // has to be sorted again to be in number order.
    std::sort(GemOrder.begin(), GemOrder.end(), [&](int a, int b) { return Gems[a].Code < Gems[b].Code; });

    // Conurbations: districts whose interior lies within the radius.
    Raum.assign(Kreise.size(), -1);
    // The distance is measured from the seat's cell. Where the radii of several conurbations
    // overlap, the nearest centre wins.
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
            // A region without a cell is pushed all the same, because its position in the list is
            // the region number that ends up in Leit. Only the seeds for the orphans leave it out.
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
        // Only this region's cells within the scale are set to -1; those of later regions are
        // still -2 and those of earlier ones have an owner. Pieces and the growth thus work on one
        // region at a time.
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
        // A mix of people and area: 210,000 inhabitants on 900 km2 give 0.6 * 20 + 0.4 * 20 = 20
        // postcode areas.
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
        // Running sums for a weighted draw. The + 1 keeps uninhabited cells possible, and the
        // exponent damps the contrast: a thousand times the people is only about 63 times the
        // weight.
        double total = 0;
        for (const int c : cells) {
            total += std::pow(ZellEinw[c] + 1, 0.6);
            weights.push_back(total);
        }
        // Of twelve weighted draws the one farthest from the seeds so far is taken, which follows
        // the population but keeps the seeds apart. The lookup takes the first running sum above x
        // and relies on x being below the total.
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
            // All twelve draws hit cells that are seeds already. Stopping here leaves the region
            // with fewer areas than planned instead of two areas on one cell.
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
    // First only within the region, because the region supplies the leading digits of the postcode
    // and a merge should not change them without need.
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
        // Spreads the numbers over the region's range: 40 areas give a step of 24 and the endings
        // 001, 025 up to 937. Only regions with a living area are in byLeit, so the list is not
        // empty.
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

} // namespace DemoGeoDetail
