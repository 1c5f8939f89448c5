// tests/core/MAReachTest.cpp
#include "SurveyFixture.h"
#include "base/unError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

constexpr double Eps = 1e-9;

// Four persons in a tree of nation 1, state 2, districts 3 and 6, municipalities 4, 5 (in 3) and
// 7 (in 6). The plan books newspaper 7 twice and 8 once; 9 is read but not booked.
//
//   person  area  cases  age  reads (N %, K, V in hundredths)   q over the plan        ρ       κ
//   0       4     2      30   7 (50, 50, 25), 8 (20, 20, 16)   0.5² × 0.8 = 0.2       0.8     1.2
//   1       5     1      60   7 (83, 100, 17)                  0.17² = 0.0289         0.9711  2.0
//   2       4     3      45   8 (40, 40, 24)                   0.6                    0.4     0.4
//   3       7     1      50   9 (30, 30, 21)                   1                      0       0
TSurveyFixture HandFixture() {
    TSurveyFixture f;
    const qint32 p0 = f.Person(4, 2, 30, 1000, 2000);
    const qint32 p1 = f.Person(5, 1, 60, 3000, 4000);
    const qint32 p2 = f.Person(4, 3, 45, 2000, 3000);
    const qint32 p3 = f.Person(7, 1, 50, 1500, 2500);
    f.Reads(p0, 7, 50, 50, 25);
    f.Reads(p0, 8, 20, 20, 16);
    f.Reads(p1, 7, 83, 100, 17);
    f.Reads(p2, 8, 40, 40, 24);
    f.Reads(p3, 9, 30, 30, 21);
    f.Parents(4, {3, 2, 1});
    f.Parents(5, {3, 2, 1});
    f.Parents(7, {6, 2, 1});
    return f;
}

const TMAPlan HandPlan = MAPlan({{7, 2}, {8, 1}});

void ExpectZ(const TZResult& z, double nrw, double brw, double wlk, double klk, double nAlter) {
    EXPECT_NEAR(z.NRW, nrw, Eps);
    EXPECT_NEAR(z.BRW, brw, Eps);
    EXPECT_NEAR(z.WLK, wlk, Eps);
    EXPECT_NEAR(z.KLK, klk, Eps);
    EXPECT_NEAR(z.NAlter, nAlter, Eps);
}

double Sum(const TKKlassen& kk) { return std::accumulate(kk.begin(), kk.end(), 0.0); }

} // namespace

TEST(MAReach, WholePlan) {
    const auto s = HandFixture().Build();
    const TZResult z = s->GetPResult(AllInterviews(*s), HandPlan);
    // NRW 2×0.8 + 0.9711 + 3×0.4; BRW 2×1.2 + 2 + 3×0.4; only person 1 is a core reader.
    ExpectZ(z, 3.7711, 5.6, 6, 1, 2 * 0.8 * 30 + 0.9711 * 60 + 3 * 0.4 * 45);
    EXPECT_NEAR(z.NEink, 2 * 0.8 * 1000 + 0.9711 * 3000 + 3 * 0.4 * 2000, Eps);
    EXPECT_NEAR(z.NHHEink, 2 * 0.8 * 2000 + 0.9711 * 4000 + 3 * 0.4 * 3000, Eps);

    ExpectZ(s->GetPResult(IBools(*s, {0, 3}), HandPlan), 1.6, 2.4, 2, 0, 48);
    ExpectZ(s->GetPResult(IBools(*s, {}), HandPlan), 0, 0, 0, 0, 0);
    ExpectZ(s->GetPResult(AllInterviews(*s), TMAData::NewMAPlan()), 0, 0, 0, 0, 0);
    // A plan array too short for a code reads as no insertions there.
    ExpectZ(s->GetPResult(AllInterviews(*s), TMAPlan{0, 0, 0, 0, 0, 0, 0, 2}), 2 * 0.75 + 0.9711, 4, 3, 1,
            2 * 0.75 * 30 + 0.9711 * 60);
}

TEST(MAReach, PerNewspaper) {
    const auto s = HandFixture().Build();
    const TZResults z = s->GetZResults(AllInterviews(*s), HandPlan);
    ASSERT_EQ(z.size(), std::size_t(MATraegerCount));
    // 7 alone: person 0 with 1 − 0.5² = 0.75, person 1 with 0.9711; two insertions each.
    ExpectZ(z[7], 2 * 0.75 + 0.9711, 2 * 2 * 0.5 + 2 * 1.0, 3, 1, 2 * 0.75 * 30 + 0.9711 * 60);
    ExpectZ(z[8], 2 * 0.2 + 3 * 0.4, 2 * 0.2 + 3 * 0.4, 5, 0, 2 * 0.2 * 30 + 3 * 0.4 * 45);
    ExpectZ(z[9], 0, 0, 0, 0, 0); // not booked
}

TEST(MAReach, OneMoreInsertion) {
    const auto s = HandFixture().Build();
    const TZResults z = s->GetZPlusResults(AllInterviews(*s), HandPlan);
    // Gain w × q × N. Person 0 (q 0.2) becomes a core reader with one more of 7 (0.9) or of 8
    // (0.84); person 1 is one already; person 3 (q 1) is newly reached by 9.
    ExpectZ(z[7], 2 * 0.2 * 0.5 + 0.0289 * 0.83, 2 * 0.5 + 1.0, 0, 2, 2 * 0.2 * 0.5 * 30 + 0.0289 * 0.83 * 60);
    ExpectZ(z[8], 2 * 0.2 * 0.2 + 3 * 0.6 * 0.4, 2 * 0.2 + 3 * 0.4, 0, 2, 2 * 0.2 * 0.2 * 30 + 3 * 0.6 * 0.4 * 45);
    ExpectZ(z[9], 0.3, 0.3, 1, 0, 0.3 * 50);
    ExpectZ(z[10], 0, 0, 0, 0, 0);

    // Someone already certain to be reached gains only contacts.
    TSurveyFixture f;
    f.Reads(f.Person(1, 2), 7, 100, 120, 0);
    const auto c = f.Build();
    ExpectZ(c->GetZPlusResults(AllInterviews(*c), MAPlan({{7, 1}}))[7], 0, 2 * 1.2, 0, 0, 0);
}

TEST(MAReach, CrossingTwoPlans) {
    const auto s = HandFixture().Build();
    const TXBools all = AllInterviews(*s);
    const TMAPlan absent;
    const TCrossResult cases = s->GetCrossResult(all, absent, absent, nbNetto, nbNetto);
    EXPECT_NEAR(cases.Faelle, 7, Eps);
    EXPECT_NEAR(cases.NAlter, 2 * 30 + 60 + 3 * 45 + 50, Eps);
    EXPECT_NEAR(s->GetCrossResult(all, HandPlan, absent, nbNetto, nbBrutto).Faelle, 3.7711, Eps);
    EXPECT_NEAR(s->GetCrossResult(all, absent, HandPlan, nbNetto, nbBrutto).Faelle, 5.6, Eps);
    // Reach of the one times contacts of the other: Σ w × ρ × κ.
    EXPECT_NEAR(s->GetCrossResult(all, HandPlan, HandPlan, nbNetto, nbBrutto).Faelle,
                2 * 0.8 * 1.2 + 0.9711 * 2 + 3 * 0.4 * 0.4, Eps);
    // A plan without insertions is present: factor 0.
    for (const TNettoBrutto nb : {nbNetto, nbBrutto})
        EXPECT_EQ(s->GetCrossResult(all, TMAData::NewMAPlan(), absent, nb, nbNetto).Faelle, 0);
}

TEST(MAReach, CoreReadersFromEightyThreePerCent) {
    TSurveyFixture f;
    f.Reads(f.Person(1), 1, 83); // 1 − (1 − 0.83) may fall either side of 0.83
    f.Reads(f.Person(1), 2, 82);
    f.Reads(f.Person(1), 3, 50); // two insertions: 0.75
    const qint32 both = f.Person(1);
    f.Reads(both, 4, 60); // 0.84 together, 0.6 each
    f.Reads(both, 5, 60);
    f.Reads(f.Person(1), 6, 0); // booked, but never reaches
    const auto s = f.Build();
    const TMAPlan plan = MAPlan({{1, 1}, {2, 1}, {3, 2}, {4, 1}, {5, 1}, {6, 1}});
    const TXBools all = AllInterviews(*s);

    EXPECT_EQ(s->GetPResult(IBools(*s, {0}), plan).KLK, 1);
    EXPECT_EQ(s->GetPResult(IBools(*s, {1}), plan).KLK, 0);
    const TZResult two = s->GetPResult(IBools(*s, {2}), plan);
    EXPECT_DOUBLE_EQ(two.NRW, 0.75);
    EXPECT_DOUBLE_EQ(two.BRW, 2 * 0.5);
    EXPECT_EQ(two.KLK, 0);
    EXPECT_EQ(s->GetPResult(IBools(*s, {3}), plan).KLK, 1);
    EXPECT_EQ(s->GetPResult(IBools(*s, {4}), plan).WLK, 0);

    const TZResults z = s->GetZResults(all, plan);
    EXPECT_EQ(z[1].KLK, 1);
    EXPECT_EQ(z[2].KLK, 0);
    EXPECT_EQ(z[4].KLK, 0);

    // The sets test newspaper by newspaper.
    EXPECT_EQ(s->GetIBoolsKernleser(plan), IBools(*s, {0}));
    EXPECT_EQ(s->GetIBoolsWLK(plan), IBools(*s, {0, 1, 2, 3}));
    EXPECT_EQ(s->GetIBoolsWLK(MAPlan({{2, 1}})), IBools(*s, {1}));
    EXPECT_EQ(s->GetIBoolsKernleser(TMAPlan()), IBools(*s, {}));
    EXPECT_EQ(s->GetIBoolsWLK(TMAPlan()), IBools(*s, {}));
}

TEST(MAReach, ResidentsAddUpThroughTheAreaTree) {
    const auto s = HandFixture().Build();
    const TGResults g = s->GetWOResults(AllInterviews(*s), HandPlan);
    ASSERT_EQ(g.size(), std::size_t(MAGebietMax + 1));
    struct Case {
        int area;
        double grp;
        int interviews;
        double nrw, brw;
    };
    const Case cases[] = {
        {4, 5, 2, 1.6 + 1.2, 2.4 + 1.2},
        {5, 1, 1, 0.9711, 2},
        {3, 6, 3, 3.7711, 5.6},
        {7, 1, 1, 0, 0}, // lives there, reads nothing of the plan
        {6, 1, 1, 0, 0},
        {2, 7, 4, 3.7711, 5.6},
        {1, 7, 4, 3.7711, 5.6},
        {0, 0, 0, 0, 0},
        {8, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        EXPECT_NEAR(g[c.area].Grp, c.grp, Eps);
        EXPECT_EQ(g[c.area].Int, c.interviews);
        EXPECT_NEAR(g[c.area].NRW, c.nrw, Eps);
        EXPECT_NEAR(g[c.area].BRW, c.brw, Eps);
    }
    EXPECT_NEAR(g[3].KLK, 1, Eps);
    EXPECT_NEAR(g[1].WLK, 6, Eps);
    const TGGesamt wo = s->GetWOGesamt();
    for (const int k : {1, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(wo[k], g[k].Grp) << k;
}

TEST(MAReach, NoAreaCountsAResidentTwice) {
    // District 30 has residents of its own and the municipality 20, numbered below it; the
    // lists name all ancestors.
    TSurveyFixture f;
    f.Person(30, 1);
    f.Person(20, 2);
    f.Person(20, 4);
    f.Parents(20, {30, 40, 50});
    f.Parents(30, {40, 50});
    f.Parents(40, {50});
    const auto s = f.Build();
    const TGResults g = s->GetWOResults(AllInterviews(*s), TMAPlan());
    for (const auto& [area, interviews] : {std::pair{20, 2}, {30, 3}, {40, 3}, {50, 3}}) {
        SCOPED_TRACE(area);
        EXPECT_EQ(g[area].Int, interviews);
        EXPECT_EQ(s->GetWOGesamt()[area], g[area].Grp);
    }
    EXPECT_EQ(g[50].Grp, 7);
}

TEST(MAReach, ShoppersCountOncePerArea) {
    TSurveyFixture f = HandFixture();
    f.Shops(0, 1, 4);
    f.Shops(0, 1, 5);
    f.Shops(0, 2, 3); // the parent of both places above
    f.Shops(0, 2, 4);
    f.Shops(2, 1, 4);
    f.Shops(3, 5, 7);
    const auto s = f.Build();
    const TXBools all = AllInterviews(*s);

    const TGResults g = s->GetEOResults(all, HandPlan, 1 << 1 | 1 << 2);
    struct Case {
        int area;
        int interviews;
        double grp, nrw;
    };
    for (const Case& c : {Case{4, 2, 5, 2.8}, Case{5, 1, 2, 1.6}, Case{3, 2, 5, 2.8}, Case{2, 2, 5, 2.8},
                          Case{1, 2, 5, 2.8}, Case{7, 0, 0, 0}, Case{6, 0, 0, 0}}) {
        SCOPED_TRACE(c.area);
        EXPECT_EQ(g[c.area].Int, c.interviews);
        EXPECT_NEAR(g[c.area].Grp, c.grp, Eps);
        EXPECT_NEAR(g[c.area].NRW, c.nrw, Eps);
    }
    const TGResults only2 = s->GetEOResults(all, HandPlan, 1 << 2);
    EXPECT_EQ(only2[4].Int, 1);
    EXPECT_EQ(only2[5].Int, 0);
    EXPECT_EQ(only2[1].Int, 1);
    const TGResults five = s->GetEOResults(all, HandPlan, 1 << 5);
    EXPECT_EQ(five[7].Int, 1);
    EXPECT_EQ(five[1].Int, 1);
    EXPECT_EQ(five[7].NRW, 0);
    EXPECT_EQ(s->GetEOResults(all, HandPlan, 1 << 0)[1].Int, 0);
}

TEST(MAReach, ContactClassesOfAKnownCase) {
    // K = 4 × 0.5 = 2 contacts, V = 4 × 0.25 = 1: four trials of 1/2; 32 cases give
    // 32 × (4, 6, 4, 1) / 16, adding up to the reach 32 × (1 − 0.5⁴) = 30.
    TSurveyFixture f;
    f.Reads(f.Person(1, 32), 7, 50, 50, 25);
    {
        const auto s = f.Build();
        const TKKlassen kk = s->GetKKlassen(AllInterviews(*s), MAPlan({{7, 4}}));
        ASSERT_EQ(kk.size(), 5u);
        const double expected[] = {0, 8, 12, 8, 2};
        for (int j = 0; j < 5; ++j)
            EXPECT_NEAR(kk[j], expected[j], Eps) << j;
    }

    // K = V: no classes of its own, but its reach (10 × 0.4) is spread over the others.
    f.Reads(f.Person(1, 10), 8, 40, 40, 40);
    // Eight trials of 1/2 for one case: classes 5..8 stay below one case.
    f.Reads(f.Person(1, 1), 9, 50, 50, 25);
    const auto s = f.Build();
    const TKKlassen kk = s->GetKKlassen(AllInterviews(*s), MAPlan({{7, 4}, {8, 1}, {9, 8}}));
    ASSERT_EQ(kk.size(), 5u);
    const double raw[] = {0, 8 + 8 / 256.0, 12 + 28 / 256.0, 8 + 56 / 256.0, 2 + 70 / 256.0};
    const double reach = 30 + 4 + (1 - 1 / 256.0);
    const double scale = reach / (raw[1] + raw[2] + raw[3] + raw[4]);
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(kk[j], raw[j] * scale, Eps) << j;
    EXPECT_NEAR(Sum(kk), reach, Eps);

    // Nothing reached: the single class 0.
    EXPECT_EQ(s->GetKKlassen(AllInterviews(*s), TMAData::NewMAPlan()), TKKlassen{0});
    EXPECT_EQ(s->GetKKlassen(IBools(*s, {}), MAPlan({{7, 4}})), TKKlassen{0});
}

TEST(MAReach, ContactClassesWhereTheVarianceComesCloseToTheContacts) {
    // 200 insertions of K 1, V 0.99: 200 contacts with variance 198 would take 20000 trials; held
    // at the limit with the mean kept, the classes gather around 200.
    TSurveyFixture f;
    for (int i = 0; i < 50; ++i)
        f.Reads(f.Person(1, 65), 7, 1, 100, 99);
    const auto s = f.Build();
    const TKKlassen kk = s->GetKKlassen(AllInterviews(*s), MAPlan({{7, 200}}));
    const double reach = 50 * 65 * (1 - std::pow(0.99, 200));
    EXPECT_NEAR(Sum(kk), reach, 1e-6);
    EXPECT_GT(kk.size(), 220u);
    EXPECT_LT(kk.size(), 300u);
    double mean = 0;
    for (std::size_t j = 0; j < kk.size(); ++j)
        mean += double(j) * kk[j];
    EXPECT_NEAR(mean / Sum(kk), 200, 1);

    // However many contacts a plan makes, there are no more classes than the limit.
    TSurveyFixture g;
    g.Reads(g.Person(1, 65), 7, 50, 65535, 65534);
    const auto t = g.Build();
    const TKKlassen most = t->GetKKlassen(AllInterviews(*t), MAPlan({{7, 65535}}));
    ASSERT_EQ(most.size(), std::size_t(MAKKlassenMax + 1));
    EXPECT_NEAR(most.back(), 65, Eps);
    EXPECT_NEAR(Sum(most), 65, Eps);

    // Many trials of a moderate mean: the most likely class found through logarithms.
    const TKKlassen wide = s->GetKKlassen(AllInterviews(*s), MAPlan({{7, 20}})); // K 20, V 19.8: 2000 trials
    EXPECT_NEAR(Sum(wide), 50 * 65 * (1 - std::pow(0.99, 20)), 1e-6);
    const auto mode = std::max_element(wide.begin(), wide.end()) - wide.begin();
    EXPECT_TRUE(mode == 19 || mode == 20) << mode;
}

TEST(MAReach, CombinationsAreMergedOnce) {
    TSurveyFixture f;
    const qint32 a = f.Person(1), b = f.Person(1), c = f.Person(1);
    f.Person(1); // reads nothing
    f.Reads(a, 7, 50, 50, 25);
    f.Reads(a, 8, 40, 40, 24);
    f.Reads(b, 8, 40, 40, 24);
    f.Reads(c, 9, 30);
    f.State(7, msRaw);
    f.State(8, msRaw);
    f.State(901, msRaw);
    const auto s = f.Build();

    s->AddKombiTeil(900, 7, msCalc2);
    s->AddKombiTeil(900, 8, msCalc2);
    s->AddKombiTeil(900, 7, msCalc2); // a second view registers it again
    s->AddKombiTeil(901, 7, msCalc2); // has data of its own
    s->AddKombiTeil(902, 902, msCalc2);
    s->AddKombiTeil(40000, 7, msCalc2);
    EXPECT_EQ(s->GetState(900), msCalc2);
    EXPECT_EQ(s->GetState(901), msRaw);
    EXPECT_EQ(s->GetState(902), msNo);
    ASSERT_EQ(s->Kombis(7).size(), 1u);
    EXPECT_EQ(s->Kombis(7)[0], 900);
    EXPECT_TRUE(s->Kombis(9).empty());

    s->CalcKombis();
    const auto records = [&](qint32 i) {
        std::vector<std::array<int, 4>> r;
        for (const TNKVValue& v : s->NKVOf(i))
            r.push_back({v.Traeger, v.NValue, v.KValue, v.VValue});
        return r;
    };
    using R = std::vector<std::array<int, 4>>;
    const R mergedA{{7, 50, 50, 25}, {900, 70, 90, 49}, {8, 40, 40, 24}};
    EXPECT_EQ(records(a), mergedA);
    EXPECT_EQ(records(b), (R{{8, 40, 40, 24}, {900, 40, 40, 24}}));
    EXPECT_EQ(records(c), (R{{9, 30, 30, 21}}));
    EXPECT_TRUE(records(3).empty());
    EXPECT_EQ(s->Interviews()[3].NKVPos, 6);
    EXPECT_NEAR(s->GetPResult(AllInterviews(*s), MAPlan({{900, 1}})).NRW, 0.7 + 0.4, Eps);

    // The second time nothing changes, and nothing registers any more.
    s->CalcKombis();
    s->AddKombiTeil(903, 9, msCalc2);
    EXPECT_EQ(records(a), mergedA);
    EXPECT_EQ(s->NKVValues().size(), 6u);
    EXPECT_EQ(s->GetState(903), msNo);
}

TEST(MAReach, MergingNeverWrapsACount) {
    // 200 parts, each in three combinations (one shared by all): 601 records for one interview, more than a byte
    // counts.
    TSurveyFixture f;
    const qint32 p = f.Person(1);
    for (int k = 0; k < 200; ++k)
        f.Reads(p, quint16(k), 30, 40000, 100);
    const auto s = f.Build();
    for (int k = 0; k < 200; ++k) {
        s->AddKombiTeil(1000 + k, k, msCalc2);
        s->AddKombiTeil(2000, k, msCalc2);
        s->AddKombiTeil(3000 + k, k, msCalc2);
    }
    s->CalcKombis();
    EXPECT_EQ(s->Interviews()[0].NKVCnt, 200 + 200 + 1 + 200);
    EXPECT_EQ(s->NKVOf(0).size(), 601u);
    const TNKVValue all = s->NKVOf(0)[2]; // 2000 comes right after the first part and its 1000
    EXPECT_EQ(all.Traeger, 2000);
    EXPECT_EQ(all.NValue, 100);
    EXPECT_EQ(all.KValue, 65535); // 200 × 400 contacts stop at the largest value
    EXPECT_EQ(all.VValue, 20000);
    EXPECT_NEAR(s->GetPResult(AllInterviews(*s), MAPlan({{3199, 1}})).NRW, 0.3, Eps);
    // The file counts records in a byte: such a survey is not written.
    EXPECT_THROW(s->ToBytes(), EError);
}
