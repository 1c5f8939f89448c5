// tests/core/KombinatorTest.cpp
#include "BuchungFixture.h"
#include "base/unMatch.h"
#include "base/unRandom.h"
#include "booking/unKombinator.h"

#include <array>

#include <gtest/gtest.h>

using namespace buchung_test;

namespace {

constexpr qint32 AtomBits = MaxAtom + 1;

TXBools Atoms(std::initializer_list<int> atoms) {
    TXBools a(AtomBits);
    for (const int i : atoms)
        SetXBool(a, i);
    return a;
}

// The candidates chosen, by index.
std::vector<int> Chosen(const TNormKombinator& k) {
    std::vector<int> list;
    for (std::size_t i = 0; i < k.Basen().size(); ++i)
        if (k.Basen()[i].Gebucht1)
            list.push_back(int(i));
    return list;
}

// A cover problem of some size: runs of atoms for single editions, combinations of neighbouring
// runs a little cheaper per atom, and every atom booked.
void Synthetic(TNormKombinator& k, int singles, int kombis) {
    TXBools all(AtomBits);
    for (int i = 1; i <= singles; ++i)
        SetXBool(all, i);
    k.Init(all);
    for (int i = 1; i <= singles; ++i)
        k.AddBasis(nullptr, 100 + (i * 37) % 50, Atoms({i}), true);
    for (int j = 0; j < kombis; ++j) {
        const int first = 1 + (j * 7) % (singles - 4), len = 2 + j % 4;
        TXBools a(AtomBits);
        for (int i = first; i < first + len; ++i)
            SetXBool(a, i);
        k.AddBasis(nullptr, 90.0 * len + (j * 13) % 40, a, false);
    }
}

} // namespace

// ---- the cheapest cover ----------------------------------------------------------------------------

TEST(NormKombinator, KnownOptimum) {
    // Three singles of 100 covering one atom each against a combination of all three.
    struct Case {
        const char* Name;
        double Kombi;
        bool StartSingles, StartKombi;
        std::vector<int> Expected;
    };
    for (const Case& c :
         {Case{"cheaper combination", 250, true, false, {3}}, Case{"dearer combination", 350, false, true, {0, 1, 2}},
          Case{"tie keeps the singles", 300, true, false, {0, 1, 2}},
          Case{"tie keeps the combination", 300, false, true, {3}},
          Case{"nothing chosen at the start", 250, false, false, {3}}}) {
        SCOPED_TRACE(c.Name);
        std::array<TBuchung, 4> b;
        TNormKombinator k;
        k.OnProgress = {};
        k.Init(Atoms({1, 2, 3}));
        for (const int atom : {1, 2, 3})
            k.AddBasis(&b[std::size_t(atom - 1)], 100, Atoms({atom}), c.StartSingles);
        k.AddBasis(&b[3], c.Kombi, Atoms({1, 2, 3}), c.StartKombi);
        k.Run(false);
        EXPECT_EQ(Chosen(k), c.Expected);
        std::vector<TBuchung*> expected;
        for (const int i : c.Expected)
            expected.push_back(&b[std::size_t(i)]);
        EXPECT_EQ(k.GetBuchungen(), expected);
        // The combination covers the singles.
        EXPECT_EQ(k.Basen()[3].Covered, (std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(k.Basen()[0].Covered.empty());
    }
}

TEST(NormKombinator, AtomsNoCandidateCoversAreGivenUp) {
    TNormKombinator k;
    k.OnProgress = {};
    k.Init(Atoms({1, 2, 9}));
    k.AddBasis(nullptr, 100, Atoms({1, 2}), false);
    k.AddBasis(nullptr, 80, Atoms({1}), false);
    k.Run(false);
    EXPECT_EQ(k.Belegung(), Atoms({1, 2}));
    EXPECT_EQ(Chosen(k), (std::vector<int>{0}));
}

TEST(NormKombinator, CandidateWithoutPriceCoversNothing) {
    // The refill never draws it, so the two priced singles cover the atoms; it costs nothing even
    // when a flip switches it on.
    TNormKombinator k;
    k.OnProgress = {};
    k.Init(Atoms({1, 2}));
    k.AddBasis(nullptr, 0, Atoms({1, 2}), false);
    k.AddBasis(nullptr, 10, Atoms({1}), false);
    k.AddBasis(nullptr, 10, Atoms({2}), false);
    k.Run(false);
    EXPECT_TRUE(EmptyXBools(k.Basen()[0].Atoms));
    EXPECT_TRUE(k.Basen()[1].Gebucht1);
    EXPECT_TRUE(k.Basen()[2].Gebucht1);

    // Alone, it leaves nothing to cover: the search ends and the start state stays.
    TNormKombinator z;
    z.OnProgress = {};
    z.Init(Atoms({1}));
    z.AddBasis(nullptr, 0, Atoms({1}), false);
    z.Run(false);
    EXPECT_TRUE(EmptyXBools(z.Belegung()));
    EXPECT_TRUE(Chosen(z).empty());
}

TEST(NormKombinator, SameCandidatesSameChoice) {
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        RandSeed = quint32(run * 7919); // whatever the generator held before
        TNormKombinator k;
        k.OnProgress = {};
        Synthetic(k, 60, 40);
        k.Run(false);
        const std::vector<int> chosen = Chosen(k);
        if (run == 0) {
            first = chosen;
            // Cheaper than the singles of the start.
            double cost = 0, start = 0;
            for (const TBasis& b : k.Basen()) {
                cost += b.Gebucht1 ? b.Preis : 0;
                start += b.Gebucht0 ? b.Preis : 0;
            }
            EXPECT_LT(cost, start);
        }
        EXPECT_EQ(chosen, first);
    }
}

TEST(NormKombinator, ProgressEveryFiveThousandSteps) {
    // The search asks nothing of the plan while it runs: progress is all it sends.
    std::vector<QString> texts;
    std::vector<quint8> codes;
    const THandlerScope handler([&](quint8 code, const QVariant& arg, QVariant&) {
        codes.push_back(code);
        texts.push_back(arg.toString());
    });
    TNormKombinator k;
    Synthetic(k, 20, 5);
    k.Run(false);
    // Each step cools by 0.9999, a rejected one twice: at most 92,099 steps from 100,000 to 10.
    EXPECT_GT(k.Steps(), 46000);
    EXPECT_LE(k.Steps(), 92099);
    EXPECT_EQ(qint64(texts.size()), (k.Steps() + 4999) / 5000);
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](quint8 c) { return c == rqProgress; }));
    EXPECT_EQ(texts.front(), u"Kostenreduktion: 0 % - 2.147.483.647 €");
    EXPECT_TRUE(texts.back().startsWith(u"Kostenreduktion: 9")) << texts.back().toStdString();
}

TEST(NormKombinator, SearchDrawsFromAGeneratorOfItsOwn) {
    // Row IDs made while the search reports progress cannot change its course, and the search
    // leaves the process's generator as it found it.
    std::vector<int> quiet;
    for (const bool draw : {false, true}) {
        const THandlerScope handler([&](quint8, const QVariant&, QVariant&) {
            if (draw)
                Random(1000);
        });
        RandSeed = 4711;
        TNormKombinator k;
        Synthetic(k, 30, 20);
        k.Run(false);
        if (!draw) {
            EXPECT_EQ(RandSeed, 4711u);
            quiet = Chosen(k);
        } else {
            EXPECT_EQ(Chosen(k), quiet);
        }
    }
    TNormKombinator empty;
    empty.Init(Atoms({1}));
    empty.Run(true);
    EXPECT_TRUE(empty.GetBuchungen().empty());
}

TEST(NormKombinator, WeightedPriceOfABooking) {
    // The cost basis of the booking automatic (customer net by default), 15 for handling, 30 more
    // for a group booking, 10 % more for sold circulation, 5 % more for old tariffs.
    struct Case {
        const char* Name;
        qint32 NLGruppe;
        TBErrors Errors;
        double Preis;
    };
    for (const Case& c : {Case{"single", 0, {}, 915.0}, Case{"group", 7, {}, 945.0},
                          Case{"sold circulation, old tariff", 0, {beVerkAuf, beAlt}, 915.0 * 1.1 * 1.05}}) {
        SCOPED_TRACE(c.Name);
        TBuchung b;
        b.Art = taAN;
        b.Spalten = b.KostenSpalten = 4;
        b.Hoehe = 250;
        b.Preis = 1.0;
        b.Rabatt = 10; // customer net 900.00
        b.NLGruppe = c.NLGruppe;
        b.Errors = c.Errors;
        TNormKombinator k;
        k.Init(Atoms({1}));
        k.AddBuchung(&b, Atoms({1}), false);
        EXPECT_DOUBLE_EQ(k.Basen()[0].Preis, c.Preis);
        EXPECT_EQ(k.Basen()[0].Buchung, &b);
    }
    // A booking without a price covers nothing.
    TBuchung leer;
    TNormKombinator k;
    k.Init(Atoms({1}));
    k.AddBuchung(&leer, Atoms({1}), true);
    EXPECT_EQ(k.Basen()[0].Preis, 0.0);
    EXPECT_TRUE(EmptyXBools(k.Basen()[0].Atoms));
    EXPECT_TRUE(k.Basen()[0].Gebucht0);
}

// ---- choice combinations ---------------------------------------------------------------------------

namespace {

// Newspapers 901 "Nord A" (2.00 €/mm) and 902 "Nord B" (3.00 €/mm) and discount group 5 of both
// with a discount rule from two editions.
TRefDataBuilder Gruppe(float nachlass) {
    TRefDataBuilder b;
    for (const auto& [code, name, preis] : {std::tuple{901, "Nord A", 2.0}, {902, "Nord B", 3.0}}) {
        b.Traeger(quint16(code), QString::fromLatin1(name));
        Tarif(b, code * 10, quint16(code), taAN, preis);
        b.NLAusgabe(5, quint16(code), 1 << 1, true).I32(14, From).I32(18, To);
    }
    b.NLGruppe(5, QStringLiteral("Testgruppe"), From, To);
    b.AddZ(zkNLStaffel, 5).U16(0, 5).U8(2, 2).U8(3, 0).F32(4, nachlass);
    return b;
}

} // namespace

TEST(WahlKombinator, GroupBookingReplacesTheSinglesWhenNotDearer) {
    // Singles of 2 columns × 100 mm: 400.00 and 600.00 customer net.
    struct Case {
        const char* Name;
        float Nachlass;
        double FixBrutto; // of the first single; 0 for none
        TBFix Fix;
        bool Replaced;
    };
    for (const Case& c :
         {Case{"cheaper", 10, 0, bfNicht, true}, Case{"equal price", 0, 0, bfNicht, true},
          // The group costs 1000.00 against 399.99 + 600.00.
          Case{"one cent dearer", 0, 399.99, bfNicht, false}, Case{"a fixed single", 10, 0, bfPlus, false}}) {
        SCOPED_TRACE(c.Name);
        const TRefDataScope scope(Gruppe(c.Nachlass));
        const auto aus = Ausstattung(taAN, afSpHo, 2, 100);
        TBucher bucher;
        std::vector<std::unique_ptr<TBuchung>> list;
        for (const qint32 code : {901, 902})
            list.push_back(bucher.GenerateNorm(*aus, Day(2025, 6, 1), code));
        if (c.FixBrutto != 0)
            list[0]->SetValue(fbBrutto, c.FixBrutto);
        list[0]->Fix = c.Fix;
        TBuchung* a = list[0].get();
        TBuchung* b = list[1].get();

        TWahlKombinator k;
        const std::vector<std::unique_ptr<TBuchung>> removed = k.Run(*aus, list);
        if (!c.Replaced) {
            EXPECT_TRUE(removed.empty());
            ASSERT_EQ(list.size(), 2u);
            EXPECT_EQ(list[0].get(), a);
            continue;
        }
        ASSERT_EQ(removed.size(), 2u);
        EXPECT_EQ(removed[0].get(), a);
        EXPECT_EQ(removed[1].get(), b);
        ASSERT_EQ(list.size(), 1u);
        const TBuchung& g = *list[0];
        EXPECT_EQ(g.NLGruppe, 5);
        ASSERT_EQ(g.Teile.size(), 2u);
        EXPECT_EQ(g.Teile[0]->Nachlass, c.Nachlass);
        EXPECT_EQ(g.GetKosten(kaKNetto), 1000.0 * (1 - c.Nachlass / 100.0));
        // Generated for the middle of the member editions' validity.
        EXPECT_EQ(g.GVon, From);
    }
}

TEST(WahlKombinator, OnlyMembersOfTheirPeriodCount) {
    const TRefDataScope scope(Gruppe(10));
    const auto aus = Ausstattung(taAN, afSpHo, 2, 100);
    TBucher bucher;
    std::vector<std::unique_ptr<TBuchung>> list;
    list.push_back(bucher.GenerateNorm(*aus, Day(2025, 6, 1), 901));
    list.push_back(bucher.GenerateNorm(*aus, Day(2025, 6, 1), 902));
    // A booking of another year does not book the member edition of this one.
    list[1]->GVon = To + 1;
    list[1]->GBis = To + 365;
    TWahlKombinator k;
    EXPECT_TRUE(k.Run(*aus, list).empty());
    EXPECT_EQ(list.size(), 2u);
}

// ---- wildcard matching -----------------------------------------------------------------------------

TEST(Match, PatternDistance) {
    struct Case {
        const char* Text;
        const char* Pattern;
        int Limit;
        int Expected;
    };
    for (const Case& c : {
             Case{"abc", "a?c", 0, 0},
             Case{"ac", "a?c", 0, NoMatch},
             Case{"", "", 0, 0},
             Case{"a", "", 0, NoMatch},
             Case{"abc", "", 3, 3},
             Case{"abc", "", 2, NoMatch},
             Case{"", "*", 0, 0},
             Case{"Allgemeine Zeitung", "*", 0, 0},
             Case{"Allgemeine Zeitung", "*Zeitung", 0, 0},
             Case{"Allgemeine Zeitung", "Allg*", 0, 0},
             Case{"Allgemeine Zeitung", "*gemeine*", 0, 0},
             Case{"Kassel", "Kasesl", 2, 2},
             Case{"Kassel", "Kasesl", 1, NoMatch},
             Case{"Kassel", "Kasel", 1, 1},
             Case{"Kassel", "Kassel", 0, 0},
             Case{"Kassel", "kassel", 0, NoMatch}, // exact code units: case counts here
             Case{"Kassel", "Ka??el", 0, 0},
             Case{"Kassel", "Ka?el", 0, NoMatch},
             Case{"Hamburg", "Bremen", 1, NoMatch},
         }) {
        SCOPED_TRACE(testing::Message() << '"' << c.Text << "\" ~ \"" << c.Pattern << "\" within " << c.Limit);
        EXPECT_EQ(PatternDistance(QString::fromUtf8(c.Text), QString::fromUtf8(c.Pattern), c.Limit), c.Expected);
    }
    // A text of any length is measured: the row grows with it.
    const QString lang = QString(20000, u'x') + QStringLiteral("Zeitung");
    EXPECT_EQ(PatternDistance(lang, QStringLiteral("*zeitung"), 1), 1);
    EXPECT_TRUE(MatchPattern(QStringLiteral("x*ZEITUNG"), lang));
}

TEST(Match, MatchPatternIgnoresCase) {
    struct Case {
        const char* Pattern;
        const char* Text;
        bool Expected;
    };
    for (const Case& c : {Case{"mün*", "München", true}, Case{"*zeitung", "Allgemeine Zeitung", true},
                          Case{"a?c", "ABC", true}, Case{"a?c", "ac", false}, Case{"*", "", true},
                          Case{"Kiel*", "Kieler Nachrichten", true}, Case{"Kiel*", "Flensburg", false}}) {
        SCOPED_TRACE(c.Pattern);
        EXPECT_EQ(MatchPattern(QString::fromUtf8(c.Pattern), QString::fromUtf8(c.Text)), c.Expected);
    }
}
