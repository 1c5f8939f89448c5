// tests/core/SFBuchungTest.cpp
#include "RefDataBuilder.h"
#include "booking/unSFBuchung.h"

#include <gtest/gtest.h>

namespace {

constexpr qint32 From = 45658, To = 46022; // 2025
constexpr qint32 K = 45800;                // the key date, a Monday in May 2025

// Newspaper 900 appears Monday to Friday and on Saturday; 7 ad columns of 45 mm, 6 text columns
// of 53 mm, type area 330 x 487.
TRefDataBuilder Newspaper() {
    TRefDataBuilder b;
    b.Traeger(900, QStringLiteral("Testblatt")).U8(124, 62).U8(125, 64);
    return b;
}

TSFAus Wanted(TSFArt art = sf12b, TFarbe farbe = fa4c, TSFTag tag = sftMoFr) { return {true, art, tag, farbe}; }

// A millimetre tariff without size limits.
TRecBytes& MMTarif(TRefDataBuilder& b, qint32 code, quint16 traeger, TTarifArt art, double preis, TFarbe farbe = fa4c) {
    return b.Tarif(11, code, traeger, art, preis, From, To).U8(30, farbe).U8(36, 0).U16(41, 0);
}

} // namespace

TEST(SFBuchung, StandardFormatTariffsComeFirst) {
    TRefDataBuilder b = Newspaper();
    b.SFTarif(900, sf12b, fa4c, 5000, From, To).I32(52, b.ZText("Anlieferung digital"));
    b.SFTarif(900, sf12b, fa4c, 4000, K + 3, To); // cheaper, but only from three days after
    b.SFTarif(900, sf12b, faSw, 3000, From, To);  // another colour
    b.SFTarif(900, sf11, fa4c, 2000, From, To);   // another format
    MMTarif(b, 1, 900, taTB, 0.5);                // would be cheaper: not needed
    TRefDataScope scope(b);

    TSFBucher g;
    g.Generate(Wanted(), K, 900);
    ASSERT_EQ(g.Count(), 2);
    const TSFBuchung* best = g.GetBuchung();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best, &g.Buchung(0));
    const TSFTeil& m = *best->Main();
    EXPECT_EQ(m.Brutto(), 5000);
    EXPECT_EQ(m.Art(), taS2);
    EXPECT_EQ(m.SFArt(), sf12b);
    EXPECT_EQ(m.Mappe(), "SF");
    EXPECT_EQ(m.Name(), "Testblatt");
    EXPECT_EQ(m.Hinweis(), "Anlieferung digital");
    EXPECT_EQ(m.Warnings(), TWarnings());
    EXPECT_TRUE(m.Textseite());
    EXPECT_EQ(best->GetTeil(-1), &m);
    EXPECT_EQ(best->TeileCount(), 0);
    EXPECT_EQ(g.Buchung(1).Main()->Warnings(), TWarnings{waNeu});
    EXPECT_EQ(g.Buchung(1).SortKey(K).Abstand, 3);
}

TEST(SFBuchung, FallbackToMillimetreTariffs) {
    TRefDataBuilder b = Newspaper();
    b.SFTarif(900, sf12b, faSw, 3000, From, To);                  // standard formats only in black and white
    MMTarif(b, 1, 900, taAN, 2.0);                                // 7 x 244 mm = 3416 €, but for the ad page
    MMTarif(b, 2, 900, taTB, 3.0);                                // 6 x 244 mm = 4392 €
    MMTarif(b, 3, 900, taTH, 1.0);                                // not a kind for half a page wide
    MMTarif(b, 4, 900, taTB, 1.0).I32(26, b.ZText("Titelseite")); // placed
    MMTarif(b, 5, 900, taTB, 1.0, faSw);                          // another colour
    MMTarif(b, 6, 900, taTB, 1.0).U8(23, 64);                     // Saturdays only
    TRefDataScope scope(b);

    TSFBucher g;
    g.Generate(Wanted(), K, 900);
    ASSERT_EQ(g.Count(), 2);
    const TSFBuchung* best = g.GetBuchung();
    ASSERT_NE(best, nullptr);
    const TSFTeil& m = *best->Main();
    // Text-page tariffs rank before ad-page ones, whatever they cost.
    EXPECT_EQ(m.Art(), taTB);
    EXPECT_EQ(m.Spalten(), 6);
    EXPECT_EQ(m.Hoehe(), 244);
    EXPECT_EQ(m.Brutto(), 4392);
    EXPECT_EQ(m.SFArt(), sf12b);
    EXPECT_EQ(m.Warnings(), TWarnings{waNoSF});
    EXPECT_EQ(g.Buchung(1).Main()->Brutto(), 3416);
    EXPECT_EQ(g.Buchung(1).Main()->Warnings(), (TWarnings{waNoSF, waArtAn}));

    // On Saturday the Saturday tariff suits too (the others run Monday to Saturday).
    g.Generate(Wanted(sf12b, fa4c, sftSa), K, 900);
    ASSERT_EQ(g.Count(), 3);
    EXPECT_EQ(g.GetBuchung()->Main()->Brutto(), 6 * 244);
}

TEST(SFBuchung, OldStandardFormatsGiveWayWhileCurrentOnesExist) {
    const auto build = [](bool current, qint32 mmBis) {
        TRefDataBuilder b = Newspaper();
        b.SFTarif(900, sf12b, fa4c, 5000, From, K - 1); // valid until yesterday
        b.Tarif(11, 1, 900, taTB, 3.0, From, mmBis).U8(30, fa4c);
        if (current)
            b.TarifMappe(900, QStringLiteral("SF 2025"), K - 100, K + 100);
        else
            b.TarifMappe(900, QStringLiteral("SF 2024"), From - 365, From - 1);
        return b;
    };
    {
        // The newspaper's standard-format data cover the key date: the old offer is dropped.
        TRefDataScope scope(build(true, To));
        TSFBucher g;
        g.Generate(Wanted(), K, 900);
        ASSERT_NE(g.GetBuchung(), nullptr);
        EXPECT_EQ(g.GetBuchung()->Main()->Art(), taTB);
        EXPECT_EQ(g.GetBuchung()->Main()->Warnings(), TWarnings{waNoSF});
    }
    {
        // ... and when the computed offer is old too, there is none.
        TRefDataScope scope(build(true, K - 1));
        TSFBucher g;
        g.Generate(Wanted(), K, 900);
        EXPECT_EQ(g.GetBuchung(), nullptr);
        EXPECT_EQ(g.Count(), 0);
    }
    {
        // No current standard-format data: the old offer is the best there is.
        TRefDataScope scope(build(false, To));
        TSFBucher g;
        g.Generate(Wanted(), K, 900);
        ASSERT_NE(g.GetBuchung(), nullptr);
        EXPECT_EQ(g.GetBuchung()->Main()->Brutto(), 5000);
        EXPECT_EQ(g.GetBuchung()->Main()->Warnings(), TWarnings{waAlt});
    }
}

TEST(SFBuchung, NoOffers) {
    TRefDataBuilder b = Newspaper();
    b.SFTarif(900, sf12b, fa4c, 5000, From, To);
    b.Traeger(901, QStringLiteral("Nicht buchbar")).U8(128, 0);
    b.SFTarif(901, sf12b, fa4c, 5000, From, To);
    b.Traeger(902, QStringLiteral("Gesperrt")).U8(134, 1);
    b.SFTarif(902, sf12b, fa4c, 5000, From, To);
    b.Traeger(903, QStringLiteral("Ohne Preis"));
    b.SFTarif(903, sf12b, fa4c, 0, From, To);
    TRefDataScope scope(b);

    TSFBucher g;
    TSFAus off = Wanted();
    off.Enabled = false;
    g.Generate(off, K, 900);
    EXPECT_EQ(g.GetBuchung(), nullptr);
    for (const qint32 code : {901, 902, 999}) {
        g.Generate(Wanted(), K, 900);
        ASSERT_NE(g.GetBuchung(), nullptr);
        g.Generate(Wanted(), K, code); // the previous candidates go
        EXPECT_EQ(g.Count(), 0) << code;
        EXPECT_EQ(g.GetBuchung(), nullptr) << code;
    }
    EXPECT_FALSE(g.Traeger); // no record of 999
    // A price of 0 is invalid, and nothing computed replaces it.
    g.Generate(Wanted(), K, 903);
    EXPECT_EQ(g.GetBuchung(), nullptr);
    EXPECT_EQ(g.Count(), 0);
}

TEST(SFBuchung, CombinationsOfStandardFormatRecords) {
    TRefDataBuilder b = Newspaper();
    b.Traeger(950, QStringLiteral("Nord-Kombi")).U8(14, 1).U8(124, 62);
    b.Traeger(901, QStringLiteral("Ausgabe A")).F32(52, 1.25f).U8(129, 1).I32(149, b.ZText("Ortspreis"));
    b.SFTarif(950, sf12b, fa4c, 900, From, To);
    // Parts of the head: two of one newspaper (not pruned), one whose validity starts elsewhere.
    b.SFTarif(950, sf12b, fa4c, 500, From, To).I32(0, 901).U8(23, 1).I32(16, b.ZText("Ausgabe A 1/2"));
    b.SFTarif(950, sf12b, fa4c, 450, From, To).I32(0, 901).U8(23, 1).I32(40, 6);
    b.SFTarif(950, sf12b, fa4c, 400, From + 1, To).I32(0, 901).U8(23, 1);
    // Columns from the width: 4 text columns are 219 mm; 5 mm less still reach them.
    b.SFTarif(950, sf12b, fa4c, 300, From, To).I32(0, 900).U8(23, 1).F64(24, 224);
    b.SFTarif(950, sf12b, fa4c, 300, From, To).I32(0, 900).U8(23, 1).F64(24, 330);
    TRefDataScope scope(b);

    TSFBucher g;
    g.Generate(Wanted(), K, 950);
    ASSERT_EQ(g.Count(), 1);
    const TSFBuchung& c = *g.GetBuchung();
    EXPECT_EQ(c.Main()->Brutto(), 900); // the head record's price
    EXPECT_EQ(c.Main()->Name(), "Nord-Kombi");
    ASSERT_EQ(c.TeileCount(), 4);
    const TSFTeil& a1 = *c.GetTeil(0);
    EXPECT_EQ(a1.Name(), "Ausgabe A 1/2"); // a part is named by its format text
    EXPECT_EQ(a1.Traeger(), 901);
    EXPECT_EQ(a1.Brutto(), 500);
    EXPECT_EQ(a1.Faktor(), 1.25);
    EXPECT_EQ(a1.Hinweis(), "Ortspreis");
    EXPECT_EQ(a1.Warnings(), TWarnings{waNurOrt});
    const TSFTeil& a2 = *c.GetTeil(1);
    EXPECT_EQ(a2.Brutto(), 450);
    EXPECT_EQ(a2.Spalten(), 6); // six of six text columns: charged as the seven ad columns at 1
    EXPECT_EQ(a2.KostenSpalten(), 7);
    EXPECT_EQ(a2.KostenFaktor(), 1);
    EXPECT_EQ(c.GetTeil(2)->Spalten(), 4);
    EXPECT_EQ(c.GetTeil(2)->KostenSpalten(), 4);
    EXPECT_EQ(c.GetTeil(2)->KostenFaktor(), 1);
    EXPECT_EQ(c.GetTeil(3)->Spalten(), 6); // wider than any width: all columns
    EXPECT_EQ(c.GetTeil(3)->KostenSpalten(), 7);
    EXPECT_EQ(c.GetTeil(4), nullptr);
}

TEST(SFBuchung, CombinationsOfMemberTariffs) {
    TRefDataBuilder b = Newspaper();
    b.Traeger(950, QStringLiteral("Nord-Kombi")).U8(14, 1).U8(124, 62);
    b.Traeger(901, QStringLiteral("Ausgabe A"));
    b.Traeger(902, QStringLiteral("Ausgabe B"));
    // Half-page tariffs of the members, priced per ad.
    MMTarif(b, 1, 950, taS2, 500).U16(12, 901);
    MMTarif(b, 2, 950, taS2, 450).U16(12, 901);
    MMTarif(b, 3, 950, taS2, 300).U16(12, 902).U8(23, 62);        // Monday to Friday
    MMTarif(b, 4, 950, taS2, 0).U16(12, 902);                     // invalid, and dearer than nothing
    MMTarif(b, 5, 950, taS2, 900).U16(12, 902).I32(15, From + 1); // another validity: a candidate of its own
    TRefDataScope scope(b);

    TSFBucher g;
    g.Generate(Wanted(), K, 950);
    ASSERT_EQ(g.Count(), 2);
    const TSFBuchung& c = *g.GetBuchung();
    // The dearer part of A and the invalid part of B are gone; the head costs its members.
    ASSERT_EQ(c.TeileCount(), 2);
    EXPECT_EQ(c.GetTeil(0)->Brutto(), 450);
    EXPECT_EQ(c.GetTeil(1)->Brutto(), 300);
    EXPECT_EQ(c.Main()->Brutto(), 750);
    EXPECT_EQ(c.Main()->Name(), "Nord-Kombi");
    EXPECT_EQ(c.Main()->Traeger(), 950);
    EXPECT_EQ(c.Main()->Tage().Bits(), 62); // the days all members appear
    EXPECT_EQ(c.Main()->Warnings(), TWarnings{waNoSF});
    EXPECT_EQ(c.Main()->Art(), taS2);
    // The other validity forms a head of its own with its one member.
    const TSFBuchung& d = g.Buchung(1);
    EXPECT_EQ(d.Main()->GVon(), From + 1);
    EXPECT_EQ(d.Main()->Brutto(), 900);
}

TEST(SFBuchung, MemberPartsOfOneNewspaperArePrunedByPriceAndValidity) {
    TRefDataBuilder b = Newspaper();
    b.Traeger(950, QStringLiteral("Nord-Kombi")).U8(14, 1);
    b.Traeger(901, QStringLiteral("Ausgabe A"));
    b.Traeger(902, QStringLiteral("Ausgabe B"));
    MMTarif(b, 1, 950, taS2, 0).U16(12, 901);
    MMTarif(b, 2, 950, taS2, 0).U16(12, 901); // of two invalid parts the earlier one stays
    MMTarif(b, 3, 950, taS2, 300).U16(12, 902);
    MMTarif(b, 4, 950, taS2, 300).U16(12, 902); // equal prices: both stay
    TRefDataScope scope(b);

    TSFBuchung c;
    const TRecs<TTarif> tarife(ZStore().Get(zkAnzeigenTarif, 950));
    for (const TTarif t : tarife)
        EXPECT_TRUE(c.AddTarif(Wanted(), K, t));
    c.Complete();
    ASSERT_EQ(c.TeileCount(), 3);
    EXPECT_TRUE(c.GetTeil(0)->Warnings().Contains(waInvalid));
    EXPECT_EQ(c.GetTeil(1)->Brutto(), 300);
    EXPECT_EQ(c.GetTeil(2)->Brutto(), 300);
    EXPECT_EQ(c.Main()->Brutto(), 600);
    EXPECT_TRUE(c.Main()->Warnings().Contains(waInvalid)); // the head carries its parts' warnings

    // A tariff that is no member makes a head, and takes no further plain tariffs.
    TRefDataBuilder p = Newspaper();
    MMTarif(p, 1, 900, taTB, 1.0);
    MMTarif(p, 2, 900, taTB, 2.0);
    TRefDataScope scope2(p);
    TSFBuchung single;
    const TRecs<TTarif> plain(ZStore().Get(zkAnzeigenTarif, 900));
    EXPECT_TRUE(single.AddTarif(Wanted(), K, plain[0]));
    EXPECT_FALSE(single.AddTarif(Wanted(), K, plain[1]));
    EXPECT_EQ(single.TeileCount(), 0);
}

TEST(SFBuchung, CandidatesAreRankedByTypedKeys) {
    TRefDataBuilder b = Newspaper();
    // Prices beyond nine digits, cents, and two equal offers told apart by their notes.
    b.SFTarif(900, sf12b, fa4c, 1200000000, From, To);
    b.SFTarif(900, sf12b, fa4c, 999999999, From, To);
    b.SFTarif(900, sf12b, fa4c, 450.40, From, To);
    b.SFTarif(900, sf12b, fa4c, 450.10, From, To).I32(52, b.ZText("erstes"));
    b.SFTarif(900, sf12b, fa4c, 450.10, From, To).I32(52, b.ZText("zweites"));
    b.SFTarif(900, sf12b, fa4c, 100, K + 100, To);        // cheapest, far from the key date
    b.SFTarif(900, sf12b, fa4c, 50, From, To).F64(44, 0); // invalid
    TRefDataScope scope(b);

    TSFBucher g;
    g.Generate(Wanted(), K, 900);
    std::vector<double> prices;
    std::vector<QString> notes;
    for (int i = 0; i < g.Count(); ++i) {
        prices.push_back(g.Buchung(i).Main()->Brutto());
        notes.push_back(g.Buchung(i).Main()->Hinweis());
    }
    EXPECT_EQ(prices, (std::vector<double>{450.10, 450.10, 450.40, 999999999, 1200000000, 0, 100}));
    EXPECT_EQ(notes[0], "erstes");
    EXPECT_EQ(notes[1], "zweites");

    // Key by key: days outside the validity, invalid, not a fixed format, ad page, price.
    const TSFSortKey base{0, false, false, false, 10};
    EXPECT_LT(base, (TSFSortKey{1, false, false, false, 0}));
    EXPECT_LT(base, (TSFSortKey{0, true, false, false, 0}));
    EXPECT_LT(base, (TSFSortKey{0, false, true, false, 0}));
    EXPECT_LT(base, (TSFSortKey{0, false, false, true, 0}));
    EXPECT_LT(base, (TSFSortKey{0, false, false, false, 10.01}));
}

TEST(SFBuchung, ColumnCountsOfStandardFormatRecords) {
    TRefDataBuilder b = Newspaper();
    b.AddZ(7, 900).U16(0, 900).U8(2, 2).F64(3, 90).F64(11, 100);
    b.SFTarif(900, sf14e, fa4c, 800, From, To).F64(24, 104).F64(32, 240); // 2 columns of 100 mm
    b.SFTarif(900, sf1000, fa4c, 800, From, To).F64(24, 0).I32(40, 3);    // columns given
    TRefDataScope scope(b);
    const TRecs<TSFTarif> recs(ZStore().Get(zkSFTarif, 900));
    const TSFAnzeige e(K, recs[0]);
    EXPECT_EQ(e.Spalten(), 2);
    EXPECT_EQ(e.KostenSpalten(), 2);
    EXPECT_EQ(e.Breite(), 104);
    EXPECT_EQ(e.Hoehe(), 240);
    EXPECT_EQ(e.Art(), taS4);
    const TSFAnzeige f(K, recs[1]);
    EXPECT_EQ(f.Spalten(), 3);
    EXPECT_EQ(f.Art(), taTE);

    struct Case {
        TSFArt SF;
        TTarifArt Art;
    };
    for (const Case& c : {Case{sf11, ta1S}, Case{sf12h, taS2}, Case{sf13b, taS3}, Case{sf13h, taS3}, Case{sf14b, taS4},
                          Case{sfNone, taAN}}) {
        TRecBytes r(TSFTarif::Size);
        r.I32(0, 900).U8(22, c.SF).F64(44, 1);
        EXPECT_EQ(TSFAnzeige(K, TSFTarif(r.Bytes())).Art(), c.Art) << int(c.SF);
    }
}
