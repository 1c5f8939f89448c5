// tests/demo/DemoGeoTest.cpp
#include "unDemoGeo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

namespace {

// Checks the generated geography as a model in memory, without going through a store. Most tests
// share one small model, which is built on the first call and never changed afterwards; the seed
// test builds further models to compare with it. Links, keys, outlines, areas, inhabitants,
// postcodes and market values are checked against each other, so that each is confirmed by a
// second path through the data. The helpers turn links into parent lists and bring outline rings
// into a comparable form.
const TGeoModel& Small() {
    static const TGeoModel model = BuildGeoModel({TDemoScale::Small, 1, 2026});
    return model;
}

// Parents of every area, in link order.
std::map<int, std::vector<int>> ParentsOf(const TGeoModel& m) {
    // An area without a parent gets no entry at all. Callers therefore ask with find() or count(),
    // and a missing key marks a root.
    std::map<int, std::vector<int>> parents;
    for (const TGeoLink& l : m.Links)
        parents[l.Child].push_back(l.Parent);
    return parents;
}

std::vector<int> ParentsOfArt(const TGeoModel& m, const std::map<int, std::vector<int>>& parents, int code,
                              TGeoArt art) {
    // The result stays empty for a root and for an area whose parents are all of other kinds, so
    // callers can simply check the size. Every linked parent must exist in the model, because it
    // is looked up and used directly.
    std::vector<int> out;
    const auto it = parents.find(code);
    if (it != parents.end())
        for (const int p : it->second)
            if (m.Gebiet(p)->Art == art)
                out.push_back(p);
    return out;
}

// A ring in a form that does not depend on its start point or direction.
std::vector<std::pair<int, int>> Normal(TPolyLine ring) {
    // A closed ring repeats its first point at the end. Dropping the repeat makes open and closed
    // forms of the same outline equal.
    if (ring.size() > 1 && ring.front() == ring.back())
        ring.pop_back();
    // Lists the points starting from the lowest Y, then the lowest X, and wraps around at the end.
    // Taking the smaller of the forward and backward lists removes the direction. For the unit
    // square from (0,0), the lists go on with (1,0) or (0,1), and the one with (0,1) is chosen.
    const auto key = [](const TPolyLine& r) {
        const auto first =
            std::min_element(r.begin(), r.end(), [](TPoint a, TPoint b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
        std::vector<std::pair<int, int>> out;
        for (std::size_t k = 0; k < r.size(); ++k) {
            const TPoint p = r[(std::size_t(first - r.begin()) + k) % r.size()];
            out.push_back({p.X, p.Y});
        }
        return out;
    };
    TPolyLine reversed(ring.rbegin(), ring.rend());
    return std::min(key(ring), key(reversed));
}

// A multiset ignores the order in which an area lists its rings but still notices a ring that
// appears twice or is missing.
std::multiset<std::vector<std::pair<int, int>>> RingsOf(const TGeoModel& m, int code) {
    std::multiset<std::vector<std::pair<int, int>>> rings;
    for (const qint32 p : m.GebietPolygone.at(quint16(code)))
        rings.insert(Normal(m.Polygon(p)->Punkte));
    return rings;
}

} // namespace

TEST(DemoGeo, SameSeedGivesTheSameModel) {
    const TGeoModel again = BuildGeoModel({TDemoScale::Small, 1, 2026});
    EXPECT_TRUE(again == Small());
    const TGeoModel other = BuildGeoModel({TDemoScale::Small, 2, 2026});
    EXPECT_NE(other.Polygone, Small().Polygone);
    EXPECT_NE(other.Gebiete, Small().Gebiete);
    // The numbering of the fixed levels does not depend on the seed.
    for (const int code : {1, 2, 3, 18})
        EXPECT_EQ(other.Gebiet(code)->Name, Small().Gebiet(code)->Name);
}

TEST(DemoGeo, NumbersAndKeysFollowTheHierarchy) {
    const TGeoModel& m = Small();
    const auto parents = ParentsOf(m);
    // Strictly rising codes rule out duplicates as well as disorder.
    for (std::size_t k = 1; k < m.Gebiete.size(); ++k)
        ASSERT_LT(m.Gebiete[k - 1].Code, m.Gebiete[k].Code);
    // Ancestors have lower numbers (the survey's parent pass relies on it).
    for (const TGeoLink& l : m.Links) {
        ASSERT_TRUE(m.Gebiet(l.Parent) && m.Gebiet(l.Child));
        EXPECT_LT(l.Parent, l.Child);
    }
    std::map<TGeoArt, int> count;
    for (const TGeoGebiet& g : m.Gebiete) {
        ++count[g.Art];
        SCOPED_TRACE(g.Name.toStdString());
        if (g.Art == TGeoArt::PLZ) {
            // The code ranges keep the two kinds of area apart: postcode areas lie above 20000,
            // everything else at or below it.
            EXPECT_GT(g.Code, 20000);
            EXPECT_FALSE(parents.count(g.Code));          // own roots
            EXPECT_TRUE(m.PLZOrte.count(g.GKZ - 100000)); // the key is 100000 + postcode
        } else {
            EXPECT_LE(g.Code, 20000);
        }
        if (g.Art == TGeoArt::Gem) {
            const auto kreis = ParentsOfArt(m, parents, g.Code, TGeoArt::Kreis);
            ASSERT_EQ(kreis.size(), 1u);
            EXPECT_EQ(parents.at(g.Code).size(), 1u);
            const TGeoGebiet* k = m.Gebiet(kreis[0]);
            // Dropping the last three digits leaves the district part of the key. 1051044 and the
            // district key 1051000 both give 1051.
            EXPECT_EQ(g.GKZ / 1000, k->GKZ / 1000);
            EXPECT_GE(g.Code, GeoNummern::ErsteGemeinde);
        }
        if (g.Art == TGeoArt::Kreis) {
            const auto land = ParentsOfArt(m, parents, g.Code, TGeoArt::Land);
            ASSERT_EQ(land.size(), 1u);
            // Clearing the last six digits gives the key of the state: 1051000 / 1000000 is 1, and
            // times 1000000 that is 1000000. A district has a second parent besides the state,
            // which is checked next.
            EXPECT_EQ(g.GKZ / 1000000 * 1000000, m.Gebiet(land[0])->GKZ);
            EXPECT_EQ(ParentsOfArt(m, parents, g.Code, TGeoArt::NGebiet).size(), 1u);
            EXPECT_EQ(g.GKZ % 1000, 0);
        }
    }
    EXPECT_EQ(count[TGeoArt::Nation], 1);
    EXPECT_EQ(count[TGeoArt::Land], 2);
    EXPECT_GE(count[TGeoArt::Kreis], 15);
    EXPECT_GE(count[TGeoArt::Gem], 350);
    EXPECT_GE(count[TGeoArt::PLZ], 300);
    // Hamburg is state, district and municipality under one key.
    int hamburg = 0;
    for (const TGeoGebiet& g : m.Gebiete)
        hamburg += g.GKZ == 2000000;
    EXPECT_EQ(hamburg, 3);
    // Retired numbers name no area, their successors do.
    ASSERT_FALSE(m.Nachfolger.empty());
    for (const TGeoNachfolger& n : m.Nachfolger) {
        EXPECT_FALSE(m.Gebiet(n.Alt));
        EXPECT_TRUE(m.Gebiet(n.Neu));
    }
}

TEST(DemoGeo, OutlinesAreClosedAndLargeEnough) {
    const TGeoModel& m = Small();
    for (const TGeoPolygon& p : m.Polygone) {
        SCOPED_TRACE(p.Code);
        // The map's outline builder drops chains of ten points or fewer.
        EXPECT_GE(p.Punkte.size(), 14u);
        // The stored rings are open, so the modulo adds the edge from the last point back to the
        // first. A repeated closing point would make that edge zero long and fail. The limit of
        // 32767 keeps every step within a signed 16-bit number.
        for (std::size_t k = 0; k < p.Punkte.size(); ++k) {
            const TPoint a = p.Punkte[k], b = p.Punkte[(k + 1) % p.Punkte.size()];
            EXPECT_FALSE(a == b);
            EXPECT_LE(std::abs(b.X - a.X), 32767);
            EXPECT_LE(std::abs(b.Y - a.Y), 32767);
        }
    }
    for (const TGeoGebiet& g : m.Gebiete) {
        SCOPED_TRACE(g.Name.toStdString());
        const auto it = m.GebietPolygone.find(g.Code);
        ASSERT_NE(it, m.GebietPolygone.end());
        ASSERT_FALSE(it->second.empty());
        TPolygons polys;
        bool inside = false;
        // An area may consist of several rings. The bounds must enclose all of them exactly, while
        // the centre needs to lie in just one.
        for (const qint32 code : it->second) {
            polys.push_back(m.Polygon(code)->Punkte);
            inside = inside || PointInPoly(polys.back(), g.GrenzenCenter);
        }
        EXPECT_EQ(g.GrenzenClip, PolysBounds(polys));
        EXPECT_TRUE(inside);
    }
}

TEST(DemoGeo, MunicipalitiesAndPostcodeAreasTileTheCountry) {
    const TGeoModel& m = Small();
    // Adds the cross products of neighbouring points and halves the amount, so the direction of
    // the ring does not matter. A rectangle of 4 by 3 with a corner at the origin gives 0 + 12 +
    // 12 + 0 = 24 and thus an area of 12.
    const auto area = [&](qint32 code) {
        const TPolyLine& r = m.Polygon(code)->Punkte;
        double a = 0;
        for (std::size_t k = 0; k < r.size(); ++k) {
            const TPoint p = r[k], q = r[(k + 1) % r.size()];
            a += double(p.X) * q.Y - double(q.X) * p.Y;
        }
        return std::abs(a) / 2;
    };
    double nation = 0;
    for (const qint32 code : m.GebietPolygone.at(GeoNummern::Nation))
        nation += area(code);
    for (const TGeoArt art : {TGeoArt::Gem, TGeoArt::PLZ}) {
        // An enclosing area's outline covers its enclaves too, which are counted once more. Its
        // list names enclaves inside enclaves as well (to paint them last); only the outermost
        // ones are taken off.
        double sum = 0;
        for (const TGeoGebiet& g : m.Gebiete)
            if (g.Art == art) {
                for (const qint32 code : m.GebietPolygone.at(g.Code))
                    sum += area(code);
                if (const auto it = m.Enklaven.find(g.Code); it != m.Enklaven.end())
                    for (const TGeoEnklave& e : it->second) {
                        // An enclave is nested if another enclave in the same list names its
                        // polygon too. Let A of 30 enclose B of 10, which encloses C of 2: A
                        // counts 30 - 10, B counts 10 - 2 and C counts 2, together 30. Taking C
                        // off A as well would leave only 28.
                        bool nested = false;
                        for (const TGeoEnklave& o : it->second)
                            if (const auto in = m.Enklaven.find(quint16(o.Gebiet)); in != m.Enklaven.end())
                                for (const TGeoEnklave& x : in->second)
                                    nested = nested || x.Polygon == e.Polygon;
                        if (!nested)
                            sum -= area(e.Polygon);
                    }
            }
        // The comparison needs no tolerance: the coordinates are whole numbers, so each area is a
        // multiple of one half, which a double holds exactly at moderate sizes. Any gap or overlap
        // in the tiling shows up at once.
        EXPECT_EQ(sum, nation) << int(art);
    }
}

TEST(DemoGeo, HigherLevelsAreUnionsOfTheirParts) {
    const TGeoModel& m = Small();
    std::map<int, std::vector<int>> children;
    for (const TGeoLink& l : m.Links)
        children[l.Parent].push_back(l.Child);
    int checked = 0;
    for (const TGeoGebiet& g : m.Gebiete) {
        // Only levels that are built from linked parts are checked. Municipalities are the lowest
        // level, and postcode areas stand outside the hierarchy.
        if (g.Art != TGeoArt::Nation && g.Art != TGeoArt::Land && g.Art != TGeoArt::Kreis && g.Art != TGeoArt::NGebiet)
            continue;
        SCOPED_TRACE(g.Name.toStdString());
        // Shared borders run through the same points, so the outline code of the map cancels
        // them exactly and leaves the parent's outline.
        TBorder border;
        for (const int child : children[g.Code])
            for (const qint32 code : m.GebietPolygone.at(quint16(child))) {
                // The ring is copied and its first point appended, because the model stores rings
                // open while the border code is handed closed ones here.
                TPolyLine ring = m.Polygon(code)->Punkte;
                ring.push_back(ring.front());
                border.AddPolygon(ring);
            }
        std::multiset<std::vector<std::pair<int, int>>> united;
        for (const TPolyLine& ring : border.GetPolys().Outer)
            united.insert(Normal(ring));
        EXPECT_EQ(united, RingsOf(m, g.Code));
        ++checked;
    }
    // One nation, two states and at least 15 districts already make 18, so the check cannot pass
    // by skipping a level.
    EXPECT_GE(checked, 18);
}

TEST(DemoGeo, PopulationIsHeavyTailedAndAddsUp) {
    const TGeoModel& m = Small();
    std::vector<qint64> einw;
    qint64 total = 0;
    for (const TGeoGebiet& g : m.Gebiete)
        if (g.Art == TGeoArt::Gem) {
            einw.push_back(g.Einw);
            total += g.Einw;
            EXPECT_GE(g.Einw, 150);
            // Allows between 0.38 and 0.62 households per inhabitant, which is about 1.6 to 2.6
            // people in each.
            EXPECT_NEAR(double(g.Haushalte) / g.Einw, 0.5, 0.12);
            EXPECT_LT(g.DtEinw, g.Einw);
            EXPECT_LT(g.DtEinwAb14, g.DtEinw);
            EXPECT_LT(g.DtHaushalte, g.Haushalte);
        }
    // Schleswig-Holstein and Hamburg as they are.
    EXPECT_NEAR(double(total), 2953000 + 1892000, 2000);
    EXPECT_EQ(m.Gebiet(GeoNummern::Nation)->Einw, total);
    // Sorting through the reverse iterators puts the largest municipality first. The checks on the
    // first entry, the middle and the top share below rely on this order.
    std::sort(einw.rbegin(), einw.rend());
    EXPECT_EQ(einw[0], 1892000);
    // Half the mean must still exceed the median. With 4845000 people in 350 municipalities the
    // mean is 13842, so the middle one must have fewer than 6921.
    EXPECT_LT(einw[einw.size() / 2], total / qint64(einw.size()) / 2); // the typical municipality is a village
    EXPECT_GE(std::count_if(einw.begin(), einw.end(), [](qint64 e) { return e < 1000; }), 20);
    // Sums the largest fiftieth of the municipalities, which is 7 out of 350. They must hold more
    // than half of all inhabitants.
    const qint64 top = std::accumulate(einw.begin(), einw.begin() + einw.size() / 50, qint64(0));
    EXPECT_GT(double(top) / total, 0.5); // a few cities hold most of the people
}

TEST(DemoGeo, PostcodesAndPlacesAgree) {
    const TGeoModel& m = Small();
    std::set<int> delivered; // municipalities with a delivery postcode
    int zone2 = 0;
    for (const auto& [plz, orte] : m.PLZOrte) {
        SCOPED_TRACE(plz);
        // The first of the five digits is the zone: 24103 / 10000 is 2. More than 95 percent of
        // the postcodes must fall into zone 2.
        zone2 += plz / 10000 == 2;
        ASSERT_FALSE(orte.empty());
        bool main = false;
        for (const TGeoPLZOrt& o : orte) {
            const TGeoGebiet* g = m.Gebiet(o.Gebiet);
            ASSERT_TRUE(g);
            EXPECT_EQ(g->Art, TGeoArt::Gem);
            EXPECT_EQ(g->GKZ, o.GKZ);
            EXPECT_EQ(g->Name, o.Name);
            const auto& list = m.GebietPLZ.at(o.Gebiet);
            // Checks the link in the other direction: the municipality's own list must name this
            // postcode. The list has to be sorted for the binary search.
            EXPECT_TRUE(std::binary_search(list.begin(), list.end(), plz));
            main = main || o.Zustellung;
            if (o.Zustellung)
                delivered.insert(o.Gebiet);
        }
        EXPECT_TRUE(main);
    }
    // Schleswig-Holstein and Hamburg are zone 2 (a few at the eastern edge may belong to the
    // Schwerin region, as across the border).
    EXPECT_GT(zone2, int(m.PLZOrte.size()) * 95 / 100);
    for (const TGeoGebiet& g : m.Gebiete) {
        if (g.Art == TGeoArt::Gem) {
            EXPECT_TRUE(delivered.count(g.Code)) << g.Name.toStdString();
        }
        if (g.Art == TGeoArt::PLZ) {
            EXPECT_TRUE(m.PLZOrte.count(g.GKZ - 100000));
        }
    }
}

TEST(DemoGeo, MarketValuesAreConsistent) {
    const TGeoModel& m = Small();
    ASSERT_EQ(m.MarktJahre, (std::vector<int>{2025, 2026}));
    std::map<int, double> einwPM;
    std::set<int> hamburg;
    for (const TGeoMarkt& r : m.Markt) {
        SCOPED_TRACE(r.GKZ);
        // Both ends are included, so the calls depend on the index constants of a group following
        // one another without a gap.
        const auto sum = [&](const auto& a, int from, int to) {
            double s = 0;
            for (int k = from; k <= to; ++k)
                s += a[k];
            return s;
        };
        EXPECT_EQ(r.K3[mk3W] + r.K3[mk3M], r.G[mgEinw]);
        EXPECT_EQ(sum(r.K3, mk3W0, mk3W75), r.K3[mk3W]);
        EXPECT_EQ(sum(r.K3, mk3M0, mk3M75), r.K3[mk3M]);
        EXPECT_EQ(sum(r.K3, mk3GGK0, mk3GGK100), r.G[mgEinw]);
        EXPECT_EQ(sum(r.K4, mk4W1R, mk4W7R), r.K4[mk4W]);
        EXPECT_EQ(sum(r.K4, mk4WG1, mk4WG3), r.K4[mk4WG]);
        EXPECT_EQ(r.K1[mk1Einw], r.G[mgEinw]);
        // The stored value is scaled by a million before it is given per head: 2000 for 80000
        // inhabitants gives 2000 / 80000 * 1000000 = 25000.
        const double perHead = r.G[mgKK] / r.G[mgEinw] * 1e6;
        EXPECT_GT(perHead, 18000);
        EXPECT_LT(perHead, 40000);
        const double pkw = r.K2[mk2PKW] / r.K1[mk1Einw] * 1000;
        EXPECT_GT(pkw, 400);
        EXPECT_LT(pkw, 720);
        // Each area holds its share of the inhabitants in parts per thousand, added up separately
        // for each year. Every year has to reach 1000, with a small tolerance for rounding in the
        // sum.
        einwPM[r.Jahr] += r.G[mgEinwPM];
        if (r.GKZ == 2000000)
            hamburg.insert(r.Jahr);
    }
    for (const auto& [jahr, pm] : einwPM)
        EXPECT_NEAR(pm, 1000, 1e-6);
    EXPECT_EQ(hamburg.size(), 2u); // the key that marks a year with market values
    // This year's inhabitants are the area records'.
    std::map<int, double> einw;
    for (const TGeoMarkt& r : m.Markt)
        if (r.Jahr == 2026)
            einw[r.GKZ] = r.G[mgEinw];
    for (const TGeoGebiet& g : m.Gebiete)
        if (g.Art == TGeoArt::Gem) {
            // A municipality without a record for 2026 reads as 0 from the map and fails, since
            // each one has at least 150 inhabitants.
            EXPECT_EQ(einw[g.GKZ], g.Einw);
        }
}
