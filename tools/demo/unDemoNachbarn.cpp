// tools/demo/unDemoNachbarn.cpp
#include "unDemoNachbarn.h"

#include <algorithm>
#include <set>

namespace {

// Works out which municipalities touch and divides sets of them into connected parts. Outline
// edges are reduced to pairs of 64-bit point keys, sorted so that equal edges lie together, and
// turned into a symmetric neighbour map, which the second function then searches. Matching is
// exact: two outlines are neighbours only if both contain the same two consecutive points. The
// casts to 32 bits unsigned keep a negative Y from spilling into the X half of the key.
quint64 PointKey(TPoint p) { return (quint64(quint32(p.X)) << 32) | quint32(p.Y); }

// An undirected edge of one municipality, A being the smaller key. Sorting by Gebiet last makes
// the pairs formed later come out smaller code first.
struct TKante {
    quint64 A;
    quint64 B;
    quint16 Gebiet;
    bool operator<(const TKante& o) const {
        if (A != o.A)
            return A < o.A;
        if (B != o.B)
            return B < o.B;
        return Gebiet < o.Gebiet;
    }
};

} // namespace

TGemNachbarn GemNachbarn(const TGeoModel& m) {
    std::vector<TKante> kanten;
    std::set<quint16> gems;
    for (const TGeoGebiet& g : m.Gebiete) {
        if (g.Art != TGeoArt::Gem)
            continue;
        gems.insert(g.Code);
        const auto it = m.GebietPolygone.find(g.Code);
        if (it == m.GebietPolygone.end())
            continue;
        for (const qint32 code : it->second) {
            const TGeoPolygon* poly = m.Polygon(code);
            if (!poly)
                continue;
            const TPolyLine& r = poly->Punkte;
            for (std::size_t k = 0; k < r.size(); ++k) {
                // Wraps from the last point to the first; if the ring repeats its first point,
                // that step has equal keys and is dropped.
                const quint64 a = PointKey(r[k]), b = PointKey(r[(k + 1) % r.size()]);
                if (a != b)
                    kanten.push_back({std::min(a, b), std::max(a, b), g.Code});
            }
        }
    }
    std::sort(kanten.begin(), kanten.end());
    std::set<std::pair<quint16, quint16>> paare;
    for (std::size_t i = 0; i < kanten.size();) {
        std::size_t j = i;
        while (j < kanten.size() && kanten[j].A == kanten[i].A && kanten[j].B == kanten[i].B)
            ++j;
        // An edge used twice by the same municipality, as between two of its own polygons, yields
        // no pair.
        for (std::size_t x = i; x < j; ++x)
            for (std::size_t y = x + 1; y < j; ++y)
                if (kanten[x].Gebiet != kanten[y].Gebiet)
                    paare.insert({kanten[x].Gebiet, kanten[y].Gebiet});
        i = j;
    }
    // Enclosed areas may share no edge with the outer outline, so they are added here, in the same
    // smaller-first form to avoid duplicates.
    for (const auto& [aussen, liste] : m.Enklaven)
        if (gems.count(aussen))
            for (const TGeoEnklave& e : liste)
                if (gems.count(quint16(e.Gebiet)) && e.Gebiet != aussen)
                    paare.insert(
                        {std::min<quint16>(aussen, quint16(e.Gebiet)), std::max<quint16>(aussen, quint16(e.Gebiet))});
    TGemNachbarn nb;
    // Gives municipalities without neighbours an empty entry, so every one is found in the map.
    for (const quint16 g : gems)
        nb[g];
    for (const auto& [a, b] : paare) {
        nb[a].push_back(b);
        nb[b].push_back(a);
    }
    for (auto& [g, liste] : nb)
        std::sort(liste.begin(), liste.end());
    return nb;
}

std::vector<std::vector<quint16>> GemStuecke(const TGemNachbarn& nb, const std::vector<quint16>& gems) {
    std::set<quint16> offen(gems.begin(), gems.end());
    std::vector<std::vector<quint16>> stuecke;
    while (!offen.empty()) {
        std::vector<quint16> stueck{*offen.begin()};
        offen.erase(offen.begin());
        // `stueck` is both result and queue, growing while it is walked. Erasing from `offen`
        // marks a code as visited and also rejects neighbours outside `gems`: with 1-2-3 in a
        // chain, the set {1, 3} gives two pieces.
        for (std::size_t i = 0; i < stueck.size(); ++i) {
            const auto it = nb.find(stueck[i]);
            if (it == nb.end())
                continue;
            for (const quint16 n : it->second)
                if (offen.erase(n))
                    stueck.push_back(n);
        }
        std::sort(stueck.begin(), stueck.end());
        stuecke.push_back(std::move(stueck));
    }
    // Pieces were started from the smallest open code, so a stable sort leaves equal sizes in that
    // order.
    std::stable_sort(stuecke.begin(), stuecke.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return stuecke;
}
