// tests/core/OptimizerTest.cpp
#include "plan/unOptimizerData.h"

#include <QString>

#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A hand-made run: newspapers with one atom each (combinations with none), areas with the
// circulation of each atom; every area is a target and the booked area is their union.
struct TCase {
    TOptInput In;
    std::map<QString, qint32> Index;

    TCase() {
        In.Params.Art = TZtgArten{zaRe, zaKa, zaUeRe};
        NewXBools(MaxAtom, In.AboGesamt);
        NewXBools(MaxAtom, In.MarktGesamt);
    }

    TOptZeitung& Add(const QString& name, qint32 atom, double preis, TZtgArt art = zaRe) {
        TOptZeitung z;
        z.Art = TZtgArten{art};
        z.Abo = art == zaRe;
        z.Preis = preis;
        NewXBools(MaxAtom, z.Atoms);
        NewXBools(MaxAtom, z.Atom);
        if (atom != 0) {
            SetXBool(z.Atoms, atom);
            SetXBool(z.Atom, atom);
            SetXBool(In.MarktGesamt, atom);
            if (z.Abo)
                SetXBool(In.AboGesamt, atom);
        }
        Index[name] = qint32(In.Zeitungen.size());
        In.Zeitungen.push_back(z);
        return In.Zeitungen.back();
    }
    TOptZeitung& Kombi(const QString& name, std::initializer_list<QString> parts, double preis, qint64 auflage,
                       TZtgArt art = zaRe) {
        TOptZeitung& k = Add(name, 0, preis, art);
        k.Kombi = true;
        k.Auflage = auflage;
        const qint32 self = Index[name];
        for (const QString& p : parts) {
            TOptZeitung& part = In.Zeitungen[std::size_t(Index.at(p))];
            OrXBools(In.Zeitungen[std::size_t(self)].Atoms, part.Atoms, In.Zeitungen[std::size_t(self)].Atoms);
            part.Parents.push_back(self);
        }
        return In.Zeitungen[std::size_t(self)];
    }
    TOptZeitung& Z(const QString& name) { return In.Zeitungen[std::size_t(Index.at(name))]; }

    // An area; each pair is an atom and its circulation (L-value the same).
    void Gebiet(std::initializer_list<std::pair<qint32, qint64>> atoms, qint64 haushalte = 100000) {
        TOptGebiet g;
        g.Haushalte = haushalte;
        g.LWertEinw = haushalte;
        for (auto [atom, auflage] : atoms)
            g.Atoms.push_back({atom, auflage, auflage});
        In.Gebiete.push_back(g);
    }

    // Totals as the booked area and the whole country give them: the circulation over the areas,
    // unless a total was set.
    std::vector<QString> Run() {
        for (TOptZeitung& z : In.Zeitungen) {
            qint64 inAreas = 0;
            for (const TOptGebiet& g : In.Gebiete)
                for (const TOptAtom& a : g.Atoms)
                    if (GetXBool(z.Atoms, a.Atom))
                        inAreas += a.Auflage;
            z.GebietsAuflage = inAreas;
            if (z.Auflage == 0)
                z.Auflage = inAreas;
        }
        Result = OptimizeZeitungen(In);
        return Names(Result.ZBelegt);
    }
    std::vector<QString> Names(const std::vector<qint32>& list) const {
        std::vector<QString> names;
        for (qint32 i : list)
            for (const auto& [name, index] : Index)
                if (index == i)
                    names.push_back(name);
        return names;
    }

    TOptResult Result;
};

using Names = std::vector<QString>;

} // namespace

TEST(Optimizer, IndispensableFirstThenCheapestPerThousand) {
    // Market share 70 %. In G1 A is indispensable (without it 40 %), in G2 D (20 %). G1 then
    // stands at 60 %: C costs 50 per thousand there, B 66.67, so C is taken and G1 reaches 70 %.
    TCase c;
    c.In.Params.LWert = 0;
    c.Add("A", 1, 600);
    c.Add("B", 2, 200);
    c.Add("C", 3, 50, zaKa);
    c.Add("D", 4, 800);
    c.Gebiet({{1, 6000}, {2, 3000}, {3, 1000}});
    c.Gebiet({{2, 1000}, {4, 4000}});
    EXPECT_EQ(c.Run(), (Names{"A", "D", "C"}));
    EXPECT_EQ(c.Names(c.Result.ZList), (Names{"A", "B", "C", "D"}));
    // Subscription atoms are those of the subscription papers chosen.
    EXPECT_TRUE(GetXBool(c.Result.AboBelegt, 4));
    EXPECT_FALSE(GetXBool(c.Result.AboBelegt, 3));
    EXPECT_TRUE(GetXBool(c.Result.Belegt, 3));
}

TEST(Optimizer, EachThresholdFillsItsArea) {
    struct Case {
        const char* Name;
        qint32 HHAbd, LWert, MaAnt;
        Names Expected;
    };
    // One area of 10000 households: subscription papers A 4000 (100 per thousand), B 2000 (50),
    // C 2000 (80) and the street-sale paper K 3000 (20). Nobody is indispensable at 40 %; at 100
    // every paper with circulation of its own is, and the filling steps are off.
    for (const Case& t : {Case{"households take subscription papers only", 40, 0, 0, {"B", "C"}},
                          Case{"L-value takes any kind", 0, 40, 0, {"K", "B"}},
                          Case{"market share takes any kind", 0, 0, 40, {"K", "B"}},
                          Case{"100 takes the indispensable", 100, 0, 100, {"A", "K", "B", "C"}}}) {
        SCOPED_TRACE(t.Name);
        TCase c;
        c.In.Params.HHAbd = t.HHAbd;
        c.In.Params.LWert = t.LWert;
        c.In.Params.MaAnt = t.MaAnt;
        c.Add("A", 1, 400);
        c.Add("K", 2, 60, zaKa);
        c.Add("B", 3, 100);
        c.Add("C", 4, 160);
        c.Gebiet({{1, 4000}, {2, 3000}, {3, 2000}, {4, 2000}}, 10000);
        EXPECT_EQ(c.Run(), t.Expected);
    }
}

TEST(Optimizer, OnlyFixedAndIndispensableAtFullThresholds) {
    // Households and market at 100, L-value at 0: steps that fill areas choose nothing, so a
    // candidate without own circulation (K, standing in for the excluded X) stays out, while
    // every paper with own circulation is indispensable and the fixed F is chosen wherever it is.
    TCase c;
    c.In.Params = {10, 100, 100, 0, TZtgArten{zaRe, zaKa, zaUeRe}, false};
    c.Add("A", 1, 500);
    c.Add("C", 2, 100, zaKa);
    c.Add("X", 3, 100, zaKa).Excluded = true;
    c.Kombi("K", {"X"}, 120, 3000, zaKa);
    c.Add("F", 9, 0, zaSo).Fixed = true;
    c.Gebiet({{1, 5000}, {2, 2000}, {3, 3000}});
    EXPECT_EQ(c.Run(), (Names{"A", "C", "F"}));
    EXPECT_EQ(c.Names(c.Result.ZList), (Names{"A", "C", "K", "F"}));

    // With market share at 70 C is no longer indispensable, and the area fills up through K
    // (40 per thousand against C's 50).
    c.In.Params.MaAnt = 70;
    EXPECT_EQ(c.Run(), (Names{"A", "F", "K"}));
}

TEST(Optimizer, ExcludedNewspaperReplacedByCheapestAncestor) {
    struct Case {
        const char* Name;
        bool Excluded;
        double Preis;
        Names Candidates;
    };
    // X (circulation 1000) sits in four combinations: K1 (3000, 500), K2 (12000, 400: ten times
    // X or more), K3 (5000, 450, a Sunday paper outside the plan's kinds), K4 (2000, 600).
    for (const Case& t : {Case{"excluded", true, 100, {"K1"}}, Case{"without price", false, 0, {"K1"}},
                          Case{"itself", false, 100, {"X"}}}) {
        SCOPED_TRACE(t.Name);
        TCase c;
        TOptZeitung& x = c.Add("X", 1, t.Preis);
        x.Excluded = t.Excluded;
        c.Kombi("K1", {"X"}, 500, 3000);
        c.Kombi("K2", {"X"}, 400, 12000);
        c.Kombi("K3", {"X"}, 450, 5000, zaSo);
        c.Kombi("K4", {"X"}, 600, 2000);
        c.Gebiet({{1, 1000}});
        c.Run();
        EXPECT_EQ(c.Names(c.Result.ZList), t.Candidates);
    }

    // An ancestor with exactly ten times the circulation is never taken: nothing stands in.
    TCase c;
    c.Add("X", 1, 100).Excluded = true;
    c.Kombi("K", {"X"}, 100, 10000);
    c.Gebiet({{1, 1000}});
    EXPECT_TRUE(c.Run().empty());
    EXPECT_TRUE(c.Result.ZList.empty());
}

TEST(Optimizer, TiesKeepTheEarlierCandidate) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        TCase c;
        c.In.Params.LWert = 0;
        c.In.Params.MaAnt = 50;
        c.Add(swapped ? "B2" : "B1", swapped ? 2 : 1, 100);
        c.Add(swapped ? "B1" : "B2", swapped ? 1 : 2, 100);
        c.Gebiet({{1, 1000}, {2, 1000}});
        EXPECT_EQ(c.Run(), (Names{swapped ? "B2" : "B1"}));
    }
}

TEST(Optimizer, NoTargetAreaChoosesOnlyTheFixed) {
    TCase c;
    c.Add("A", 1, 500);
    c.Add("F", 2, 300).Fixed = true;
    c.Run();
    EXPECT_EQ(c.Names(c.Result.ZList), (Names{"F"}));
    EXPECT_EQ(c.Names(c.Result.ZBelegt), (Names{"F"}));
}

TEST(Optimizer, DamagedHierarchyAndEmptyAreasEnd) {
    // A cycle between two combinations, a parent index outside the list, and an area without
    // households, market or L-value population: the run ends, and a paper without circulation
    // in the area is never taken for its cost per thousand.
    TCase c;
    c.In.Params.HHAbd = 50;
    c.Add("X", 1, 100).Excluded = true;
    c.Kombi("K1", {"X"}, 200, 2000);
    c.Kombi("K2", {"K1"}, 150, 2000);
    c.Z("K2").Parents = {c.Index["K1"], 4711};
    c.Add("E", 5, 100);
    c.Gebiet({{1, 1000}}, 0);
    c.Gebiet({}, 0);
    EXPECT_EQ(c.Run(), (Names{"K2"}));
}
