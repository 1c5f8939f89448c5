// tools/demo/unDemoGeoUmrisse.cpp
// The demo geography's outlines and area records, label points, water and roads, market values
// and the links of the hierarchy.
#include "unDemoGeoBuilder.h"
#include "unDemoMarkt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace DemoGeoDetail {

// ---- outlines -----------------------------------------------------------------------------

void TGeoBuilder::BuildUmrisse() {
    const int n = Grid.Count();
    // Per level: area number of each cell.
    std::vector<std::pair<TGeoArt, std::vector<int>>> levels;
    // An entry of -1 means that the cell has no area on that level, such as a cell outside the
    // scale or in a state without a Bezirk.
    std::vector<int> gem(n, -1), kreis(n, -1), bezirk(n, -1), staat(n, -1), nielsen(n, -1), raum(n, -1), nation(n, -1),
        plz(n, -1);
    for (int c = 0; c < n; ++c) {
        if (Staat[c] < 0)
            continue;
        // Gem and Kreis are used as indices without a test, so cells with a state must have both
        // by now. The area numbers come from BuildNummern and BuildPLZ, which therefore have to
        // run first.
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

    // The higher administrative areas consist of whole municipalities, so the junctions of the
    // municipalities serve them as well, and a shared border is reduced alike on each level.
    // Postcode areas cut across municipalities and need a set of their own.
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
        // Cells with a neighbour in another area start at 0, and the distances then spread inwards
        // layer by layer. The queue grows while it is read, so the loop goes by index; a push may
        // move the elements.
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
            // The first of the cells farthest from the border. It lies inside the area even where
            // the middle of the bounding box would not, and so can carry a label.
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
        // The marks are only collected here, and a ring is not tested again when a later one adds
        // some. The final rings are merged in a separate loop after this one, when the marks are
        // complete; otherwise two neighbours could keep different points along their common
        // border.
        std::vector<quint8>& keep = u.Art == TGeoArt::PLZ ? keepPLZ : keepAdmin;
        for (const TPolyLine& raw : u.Raw)
            if (MergeRing(Grid, raw, keep).size() < KleinerRing)
                for (const TPoint& p : raw)
                    keep[Grid.VertexAt(p)] = 1;
    }
    // Merged rings and their outline codes; equal rings (a city that is its own district and
    // state) share one outline.
    std::map<std::vector<qint64>, qint32> codes;
    // Polygon codes are handed out in the order of the area numbers and so do not depend on the
    // order of the levels.
    std::vector<int> order(Umrisse.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return Umrisse[a].Code < Umrisse[b].Code; });
    for (const int i : order) {
        TUmriss& u = Umrisse[i];
        const std::vector<quint8>& keep = u.Art == TGeoArt::PLZ ? keepPLZ : keepAdmin;
        std::vector<std::pair<double, TPolyLine>> rings;
        for (const TPolyLine& raw : u.Raw) {
            // Twice the signed area by the cross products of successive points; a closed square of
            // side 2 gives 8. It only serves to put the largest ring first, so it is not halved,
            // and the sign, which depends on the direction, is dropped.
            double area = 0;
            for (std::size_t k = 1; k < raw.size(); ++k)
                area += double(raw[k - 1].X) * raw[k].Y - double(raw[k].X) * raw[k - 1].Y;
            rings.push_back({std::abs(area), MergeRing(Grid, raw, keep)});
        }
        std::stable_sort(rings.begin(), rings.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto& [area, ring] : rings) {
            // Each point is packed into one number, X in the upper and Y in the lower 32 bits. The
            // cast of Y to unsigned keeps the sign bits of a negative value out of the upper half.
            // Rings count as equal only with the same points in the same order.
            std::vector<qint64> key;
            key.reserve(ring.size());
            for (const TPoint& p : ring)
                key.push_back((qint64(p.X) << 32) | quint32(p.Y));
            auto it = codes.find(key);
            if (it == codes.end()) {
                // Codes start at 1. The model gets a copy of the ring here, before the ring itself
                // is moved into the area's own list below.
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
        // The holes are the traced ones with all their points, while the candidates are merged
        // rings. The comparison of the bounding boxes rules out most pairs before the costlier
        // point test.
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
                    // Half a cell to the right and down is the centre of that cell. A corner of
                    // the ring could lie exactly on the edge of the hole, where inside and outside
                    // cannot be told apart reliably.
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
    // The figures of one area while they are being added up. Add rounds each part to whole
    // numbers, so sums of shares can be off by a few from the share of the sum.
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
        // The stream is keyed by the municipality's key, so its figures do not depend on how many
        // municipalities come before it.
        TDemoRandom rnd(Opt.Seed, tgGebietZahlen, std::uint64_t(gem.GKZ));
        const double e = double(gem.Einw);
        const int land = Kreise[gem.Kreis].Land;
        // Inhabitants per household, falling with size: 2.3 at 2000 inhabitants and 2.3 - 0.1 *
        // ln(10) = 2.07 at 20,000, which makes about 9660 households before the 3 percent of
        // chance.
        const double hhGroesse = std::clamp(2.3 - 0.1 * std::log(e / 2000), 1.75, 2.45);
        // The share that is taken off for the Dt figures: 0.05 up to 2000 inhabitants and 0.05 +
        // 0.025 * ln(50) = 0.15 at 100,000. Raising e to at least 2000 keeps the logarithm from
        // going negative.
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
        // Stored under the area number. The municipalities must be complete before the loop over
        // the outlines, which builds the other areas' figures from these entries.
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
            // Counts this area's cells per municipality. If 10 of a municipality's 40 cells lie in
            // it, a quarter of each figure is added, which assumes that its people are spread
            // evenly.
            std::map<int, int> overlap;
            for (const int c : u.Cells)
                ++overlap[Gem[c]];
            for (const auto& [g, cells] : overlap)
                w.Add(werte[Gems[g].Code], double(cells) / Gems[g].Cells.size());
        } else {
            // The remaining kinds consist of whole municipalities, so each one is added in full,
            // once, at the first of its cells.
            std::set<int> seen;
            for (const int c : u.Cells)
                if (seen.insert(Gem[c]).second)
                    w.Add(werte[Gems[Gem[c]].Code]);
        }
        werte[u.Code] = w;
    }

    // Keyed by area number, so the records end up in the model in ascending order whatever the
    // order of the calls to add.
    std::map<int, TGeoGebiet> gebiete;
    const auto add = [&](int code, TGeoArt art, qint32 gkz, const QString& name) {
        // The tables list the whole country. An entry that the chosen scale does not cover has no
        // outline and gets no record.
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
    // The keys of the levels share one scale: state 5 is 5000000, a Bezirk 53 is 5300000 and a
    // district 5315 is 5315000. Postcode areas use 100000 plus the postcode, which stays below
    // 200000 and so cannot meet a key of the others.
    for (const int k : KreisOrder)
        add(Kreise[k].Code, TGeoArt::Kreis, Kreise[k].Key * 1000, Kreise[k].Name);
    for (const int g : GemOrder) {
        // The seed may have passed to another municipality when the island was cut out or small
        // ones were merged. In that case the interior cell set by add remains the centre.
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
            // A living postcode area has at least one cell, so the map is not empty. The postcode
            // is padded to five digits, so 1067 appears as 01067.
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
    // First pass: finds the best partner in both directions. The lookup in overlap uses a pair
    // that was visited before, so it adds no entry while the map is being walked. On a tie the
    // entry with the lower index stays.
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
        // Second pass, since the best partners are known only after the first. The flag is set for
        // the postcode's most populous municipality, for the municipality's main postcode, and
        // where at least half of the municipality lies in the area. So each postcode and each
        // municipality found here has at least one flagged pair.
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
    // A set per district, because several of its municipalities can share a postcode; it is sorted
    // by itself and needs no pass like the one above.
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
        // Ends the current part. A single point makes no line and is dropped, and clearing the
        // part lets the next stretch inside the box begin a new feature with its own code.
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
            // A point just outside the box is kept when the point before or after it is inside, so
            // the line runs across the edge instead of ending short of it.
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
        // Each river has its own noise. The tag times 100 plus the index keeps rivers and lakes
        // apart as long as there are fewer than 100 rivers.
        const TDemoNoise noise(Opt.Seed, tgFluss * 100 + r, 6);
        TPolyLine line;
        // Kilometres since the source of the line, carried over from section to section, so that
        // the noise runs on without a jump at the given places.
        double along = 0;
        for (std::size_t i = 0; i + 1 < f.Punkte.size(); ++i) {
            const TPoint a = GeoToMap(f.Punkte[i]);
            const TPoint b = GeoToMap(f.Punkte[i + 1]);
            const double len = PointDistance(a, b);
            const double km = KmPerUnit(a.Y);
            // Steps of at most about 2.5 km: a section of 12 km gives ceil(4.8) = 5.
            const int steps = std::max(1, int(std::ceil(len * km / 2.5)));
            for (int s = 0; s < steps; ++s) {
                const double t = double(s) / steps;
                double x = a.X + t * (b.X - a.X), y = a.Y + t * (b.Y - a.Y);
                // The given places themselves (s = 0) stay where they are. The points between move
                // at right angles to the section; a noise value of 0.75 means 0.25 * 2.4 = 0.6 km,
                // converted to map units. A section of length 0 has one step only, so the division
                // by len is not reached.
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
        // Each section contributes its start and the points between, so the end of the last one
        // has to be added here.
        line.push_back(GeoToMap(f.Punkte.back()));
        addLine(QString::fromUtf8(f.Name), f.Gross ? TGeoFlaechenArt::FlussG : TGeoFlaechenArt::FlussK, line);
    }
    for (std::size_t s = 0; s < DemoSeen.size(); ++s) {
        const TDemoSee& see = DemoSeen[s];
        const TPoint centre = GeoToMap(see.Pos);
        // A lake is taken whole or not at all, by its centre; unlike the lines it is not cut at
        // the box.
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
            // An ellipse of 28 points with an uneven edge. The noise is read along a circle, so
            // the last point fits the first without a jump; a value of 1 widens the radius by 8
            // percent.
            for (int k = 0; k < 28; ++k) {
                const double a = 2 * 3.14159265358979 * k / 28;
                const double f = 1 + 0.16 * (noise.At(std::cos(a) * 3, std::sin(a) * 3) - 0.5);
                const double ex = see.RxKm * std::cos(a) * f, ey = see.RyKm * std::sin(a) * f;
                // Turns the ellipse by the lake's angle in a system whose y points up. The map's Y
                // grows downwards, hence the minus in the next line.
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
    // Roads run straight between their given places, without the meandering of the rivers, and
    // pass through addLine to be cut to the box.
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
        // One draw per municipality, in order of size. About 60 percent of the labels stand to the
        // right, 15 above, 15 below and 10 to the left.
        const double r = rnd.Unit();
        const TGeoAlign align = r < 0.6    ? TGeoAlign::Rechts
                                : r < 0.75 ? TGeoAlign::Oben
                                : r < 0.9  ? TGeoAlign::Unten
                                           : TGeoAlign::Links;
        // Where the town's cell has gone to another municipality, the label falls back to the
        // interior cell of the outline, so that it does not stand in the neighbour's area.
        const TUmriss& u = Umrisse[UmrissOf[Gems[g].Code]];
        const int cell = Gem[Gems[g].Seed] == g ? Gems[g].Seed : u.Inner;
        add(Gems[g].Name, art, align, 0, Grid.Center(cell));
    }
    // Water and road labels along their lines.
    for (const TGeoFlaeche& f : M.Flaechen) {
        const TPolyLine& l = f.Linie;
        if (f.Art == TGeoFlaechenArt::See) {
            // The area of the ellipse that fills the bounding box, as 0.785 is about pi / 4. A box
            // of 10 by 5 km gives 39 km2 and so class 1.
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
        // Starting at half the distance puts the first label of a motorway after 35 km and the
        // next ones at least 70 km apart. A part shorter than half the distance gets none, and
        // each part that addLine made counts for itself.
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
                // The angle of the segment in degrees, with Y negated because the map's Y grows
                // downwards. It is then brought above -90 and up to 90, so that the name is not
                // upside down: 135 becomes -45 and -90 becomes 90.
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
    // Taken from the municipalities that were built, unlike the list in BuildEinwohner, so only
    // cities within the scale count here.
    for (const int g : GemOrder)
        if (Gems[g].Einw >= GrossstadtEinw)
            grossstaedte.push_back({Gems[g].Seed, double(Gems[g].Einw)});
    std::vector<TDemoMarktGemeinde> list;
    for (const int g : GemOrder) {
        const TGemW& gem = Gems[g];
        // The households come from the area records, so BuildGebiete has to run first; without a
        // record two persons per household are assumed.
        const TGeoGebiet* geb = M.Gebiet(gem.Code);
        TDemoMarktGemeinde m;
        m.GKZ = gem.GKZ;
        m.Land = Kreise[gem.Kreis].Land;
        m.Einw = gem.Einw;
        m.Haushalte = geb ? geb->Haushalte : gem.Einw / 2;
        for (const int c : gem.Cells)
            m.FlaecheKm2 += Grid.CellKm2(c);
        // Only cities larger than the municipality count, which also leaves out the municipality
        // itself. At 25 km the value is exp(-1) = 0.37.
        for (const auto& [c, e] : grossstaedte)
            if (gem.Einw < e)
                m.StadtNaehe = std::max(m.StadtNaehe, std::exp(-Km(Grid, gem.Seed, c) / 25));
        list.push_back(m);
    }
    // The leading colons call the free function; the plain name would mean this method.
    M.Markt = ::BuildMarkt(list, Opt.Seed, Opt.Jahr, M.MarktJahre);
}

void TGeoBuilder::BuildLinks() {
    std::set<int> present;
    for (const TGeoGebiet& g : M.Gebiete)
        present.insert(g.Code);
    std::vector<TGeoLink> admin, nielsen, raum;
    std::set<std::pair<int, int>> seen;
    // Adds a link only if both areas have a record, and once per pair. The loop below asks for the
    // link from the nation to a state again with each of the state's districts.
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
    // Sorted within each hierarchy, by parent and then child, and appended one after the other, so
    // the list as a whole is not in order of the parents.
    for (auto* list : {&admin, &nielsen, &raum}) {
        std::stable_sort(list->begin(), list->end(), [](const TGeoLink& a, const TGeoLink& b) {
            return a.Parent != b.Parent ? a.Parent < b.Parent : a.Child < b.Child;
        });
        M.Links.insert(M.Links.end(), list->begin(), list->end());
    }

    // Retired numbers: a district that was merged (in the full set Eisenach into the
    // Wartburgkreis) and a municipality that was split between two neighbours.
    int alterKreis = KreisOrder.back();
    // Without a district of this key, as in a smaller set, the last district in number order
    // serves as the successor.
    for (const int k : KreisOrder)
        if (Kreise[k].Key == 16063)
            alterKreis = k;
    M.Nachfolger.push_back({GeoNummern::AlterKreis, Kreise[alterKreis].Code});
    for (const int k : KreisOrder) {
        if (Kreise[k].Kreisfrei)
            continue;
        // The district's first municipality and the neighbour it shares most border with.
        int first = -1;
        // Chosen by area number among the living ones, as the front of the list may have been
        // merged away.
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
        // A district whose first municipality touches no other one of the district cannot show a
        // split, so the next district is tried. One example is enough: two entries with the same
        // old number stand for the split, and the loop ends.
        if (second < 0)
            continue;
        M.Nachfolger.push_back({GeoNummern::AlteGemeinde, Gems[first].Code});
        M.Nachfolger.push_back({GeoNummern::AlteGemeinde, Gems[second].Code});
        break;
    }
}

} // namespace DemoGeoDetail
