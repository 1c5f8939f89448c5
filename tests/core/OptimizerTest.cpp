// tests/core/OptimizerTest.cpp
#include "ZViewFixture.h"
#include "plan/unOptimizer.h"
#include "plan/unOptimizerData.h"
#include "views/unGView.h"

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

// ---- through the plan's views ------------------------------------------------------------------

namespace {

using namespace zview_test;

// Two districts with a municipality each: Nord (10 > 100) and Süd (11 > 110). Four newspapers
// with one atom each, subscription papers A (1), B (2), D (4) and the street-sale paper C (3),
// priced 6, 2, 0.5 and 8 per millimetre: ads of 2 columns x 100 mm cost 1200, 400, 100 and 1600. Circulation (L-value
// the same): Nord A 6000, B 3000, C 1000; Süd B 1000, D 4000; the municipalities as their districts. The combination K
// over A costs 200. Offsets in the newspaper records: kind 1 (combination flag, circulation weekday and weekend, kinds,
// circulation kinds) and a combination's tariff (the member it prices).
constexpr int oKombi = 14, oAuflage = 87, oAuflageWE = 91, oArt = 126, oAuflArt = 127, oMitglied = 12;

TRefDataBuilder Zweikreise() {
    TRefDataBuilder b;
    const TPolyLine nord = TRefDataBuilder::GridSquare(31000, 70000, 4, 12);
    const TPolyLine sued = TRefDataBuilder::GridSquare(31048, 70000, 4, 12);
    b.Gebiet(1, gaNation, 0, QStringLiteral("Deutschland"), 0, 200000, TRefDataBuilder::Union({nord, sued}));
    b.Gebiet(2, gaLand, 1000000, QStringLiteral("Land"), 1, 200000, TRefDataBuilder::Union({nord, sued}));
    b.Gebiet(10, gaKreis, 1001000, QStringLiteral("Nord"), 2, 100000, {nord});
    b.Gebiet(11, gaKreis, 1002000, QStringLiteral("Süd"), 2, 100000, {sued});
    b.Gebiet(100, gaGem, 1001001, QStringLiteral("Nordstadt"), 10, 100000, {nord});
    b.Gebiet(110, gaGem, 1002001, QStringLiteral("Südstadt"), 11, 100000, {sued});
    struct Z {
        quint16 Code;
        const char* Name;
        double Preis;
        bool Kauf;
        qint32 Auflage;
    };
    for (const Z& z : {Z{1, "A", 6, false, 6000}, Z{2, "B", 2, false, 4000}, Z{3, "C", 0.5, true, 1000},
                       Z{4, "D", 8, false, 4000}}) {
        TRecBytes& t =
            b.Traeger(z.Code, QString::fromLatin1(z.Name), z.Code).I32(oAuflage, z.Auflage).I32(oAuflageWE, z.Auflage);
        if (z.Kauf)
            t.U8(oArt, 1 << zaKa).U8(oAuflArt, 1 << zaKa);
        buchung_test::Tarif(b, 100 + z.Code, z.Code, taAN, z.Preis);
    }
    // The combination K holds A only; its tariff prices A at 1 per millimetre.
    b.Traeger(5, QStringLiteral("K")).U8(oKombi, 1).I32(oAuflage, 6000).I32(oAuflageWE, 6000);
    b.ZLink(5, 1);
    buchung_test::Tarif(b, 105, 5, taAN, 1.0).U16(oMitglied, 1);
    const auto auflage = [&b](qint32 district, qint32 gemeinde, quint16 atom, qint32 n) {
        b.AtomAuflage(district, atom, n, n, n);
        b.AtomAuflage(gemeinde, atom, n, n, n);
    };
    auflage(1001000, 1001001, 1, 6000);
    auflage(1001000, 1001001, 2, 3000);
    auflage(1001000, 1001001, 3, 1000);
    auflage(1002000, 1002001, 2, 1000);
    auflage(1002000, 1002001, 4, 4000);
    return b;
}

struct TPlanViews : TViewFixture {
    TGView G{*MA};
    TOptimizer O{*View, G};

    TPlanViews() : TViewFixture(Zweikreise()) {
        G.SetNew();
        View->SetAus(*buchung_test::Ausstattung(taAN, afSpHo, 2, 100));
        View->SetBuchAuto(false);
        View->Setup->LWert = 0;
    }
    // Books areas and hands the booked circulation and the market to the views, as the selection
    // tab does.
    void Book(std::initializer_list<quint16> areas) {
        for (quint16 a : areas)
            G.SetBelegung(*G.GetBasis(a), true);
        View->GAuflagen = G.GetAuflagen();
        View->LWerte = G.GetLWerte();
        const TZSetup& s = *View->Setup;
        G.SetZGesamt(View->GetAtoms(true, {zaRe}), View->GetAtoms(true, {zaKa}), View->GetAtoms(true, s.Art));
    }
    std::vector<QString> Names(const std::vector<TZBasis*>& l) const {
        std::vector<QString> r;
        for (const TZBasis* z : l)
            r.push_back(z->Name());
        return r;
    }
    static std::vector<qint32> Codes(const std::vector<TGBasis*>& l) {
        std::vector<qint32> r;
        for (const TGBasis* g : l)
            r.push_back(g->Code());
        return r;
    }
    std::vector<qint32> Booked() {
        std::vector<qint32> r;
        for (int i = 0; i < View->BuchungenCount(); ++i)
            r.push_back(View->GetBuchung(i)->Traeger);
        return r;
    }
};

} // namespace

TEST(OptimizerViews, TwoDistrictsFourNewspapers) {
    // As in the first case above: market share 70 %, so A (Nord) and D (Süd) are indispensable,
    // then C is the cheapest per thousand in Nord (100 per 1000 copies against B's 133).
    TPlanViews p;
    p.Book({10, 11});
    for (auto [code, preis] : {std::pair{1, 1200.0}, {2, 400.0}, {3, 100.0}, {4, 1600.0}})
        EXPECT_EQ(p.Basis(code).Preis(), preis) << code;
    p.O.Run();
    EXPECT_EQ(TPlanViews::Codes(p.O.GList), (std::vector<qint32>{10, 11}));
    EXPECT_EQ(p.Names(p.O.ZList), (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(p.Names(p.O.ZBelegt), (Names{"A", "D", "C"}));
    EXPECT_EQ(p.Booked(), (std::vector<qint32>{1, 4, 3}));

    // At the municipality level the municipalities are the targets, also under a booked district.
    p.G.Art = gaGem;
    p.O.Run();
    EXPECT_EQ(TPlanViews::Codes(p.O.GList), (std::vector<qint32>{100, 110}));
    EXPECT_EQ(p.Names(p.O.ZBelegt), (Names{"A", "D", "C"}));
}

TEST(OptimizerViews, ExcludedNewspaperGivesWayToItsCombination) {
    // Without A, K stands in; having no atom of its own, K is indispensable nowhere, but is the
    // cheapest in Nord (33 per thousand), and C completes the 70 %.
    TPlanViews p;
    p.Book({10, 11});
    p.View->SetFix(*p.Basis(1).Buchung(), bfMinus, true);
    EXPECT_EQ(p.Basis(5).Preis(), 200.0);
    p.O.Run();
    EXPECT_EQ(p.Names(p.O.ZList), (Names{"K", "B", "C", "D"}));
    EXPECT_EQ(p.Names(p.O.ZBelegt), (Names{"D", "K", "C"}));
}

TEST(OptimizerViews, NoTargetAreaBooksOnlyTheFixed) {
    TPlanViews p;
    p.View->SetBelegung(p.Basis(4), true, true);
    p.View->SetFix(*p.View->GetBuchung(0), bfPlus, true);
    p.View->SetBelegung(p.Basis(2), true, true);
    ASSERT_EQ(p.Booked(), (std::vector<qint32>{4, 2}));
    p.Book({});
    p.O.Run();
    EXPECT_TRUE(p.O.GList.empty());
    EXPECT_EQ(p.Names(p.O.ZBelegt), Names{"D"});
    EXPECT_EQ(p.Booked(), std::vector<qint32>{4});
}
