// tests/core/BucherTest.cpp
#include "BuchungFixture.h"
#include "booking/unBucher.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace buchung_test;

namespace {

constexpr qint32 From26 = To + 1, To26 = From26 + 364; // 2026

// Field offsets of the newspaper record (kind 1).
constexpr int OfsKombi = 14, OfsBPrint = 71, OfsBDigital = 79, OfsAuflage = 87, OfsEPaper = 103, OfsBZwang = 119,
              OfsBuchbar = 128, OfsSperre = 130;
// Field offsets of the tariff record (kinds 11, 12 and inside 15).
constexpr int OfsNLGruppe = 10, OfsMitglied = 12, OfsBArt = 25, OfsPlatz = 26, OfsFarbe = 30, OfsVolMin = 31,
              OfsVolMax = 33, OfsZuschlag = 53;

// Insert weight classes of newspaper 900: up to 20 g at 85 €/Tsd, 21 to 40 g at 95 €/Tsd.
void Beilagen(TRefDataBuilder& b) {
    Tarif(b, 1201, 900, taBE, 85.0, 12).U16(OfsVolMin, 0).U16(OfsVolMax, 20);
    Tarif(b, 1202, 900, taBE, 95.0, 12).U16(OfsVolMin, 21).U16(OfsVolMax, 40);
}

std::vector<qint32> TeilTraeger(const TBuchung& b) {
    std::vector<qint32> codes;
    for (const auto& p : b.Teile)
        codes.push_back(p->Traeger);
    return codes;
}

// A discount-group tariff (kind 15) for min..max chosen editions, priced for one member.
void GruppenTarif(TRefDataBuilder& b, quint16 gruppe, quint8 min, quint8 max, qint32 code, quint16 mitglied,
                  double preis) {
    TRecBytes& r = b.AddZ(zkNLTarif, gruppe).U16(0, gruppe).U8(4, min).U8(5, max);
    constexpr int t = 6;
    r.I32(t, code)
        .U16(t + OfsNLGruppe, gruppe)
        .U16(t + OfsMitglied, mitglied)
        .U8(t + 14, 1)
        .I32(t + 15, From)
        .I32(t + 19, To)
        .U8(t + 23, 126)
        .U8(t + 24, taAN)
        .U8(t + OfsBArt, 1 << baPrint)
        .U8(t + OfsFarbe, faSw)
        .U8(t + 35, 1)
        .U8(t + 36, 7)
        .U16(t + 39, 10)
        .U16(t + 41, 487)
        .F64(t + 45, preis)
        .U16(t + 77, 7)
        .U16(t + 79, 7)
        .U16(t + 97, 7)
        .U8(t + 99, 15);
}

// Newspapers 901 "Nord A" (2.00 €/mm) and 902 "Nord B" (3.00 €/mm), 903 "Nord C" (1.00 €/mm), each
// of format 11, Monday to Saturday; discount group 5 "Testgruppe" of all three, 903 inactive, 901
// necessary in section 1.
TRefDataBuilder Gruppe() {
    TRefDataBuilder b;
    for (const auto& [code, name, preis] :
         {std::tuple{901, "Nord A", 2.0}, {902, "Nord B", 3.0}, {903, "Nord C", 1.0}}) {
        b.Traeger(quint16(code), QString::fromLatin1(name));
        Tarif(b, code * 10, quint16(code), taAN, preis);
    }
    b.NLGruppe(5, QStringLiteral("Testgruppe"), From, To);
    b.NLAusgabe(5, 901, 1 << 1, true).I32(10, b.ZText(QStringLiteral("NA")));
    b.NLAusgabe(5, 902, 1 << 1, false);
    b.NLAusgabe(5, 903, 1 << 1, false).U8(4, 0);
    return b;
}

std::vector<TNLAusgabe> Ausgaben(quint16 gruppe, std::initializer_list<qint32> codes) {
    std::vector<TNLAusgabe> list;
    for (const TNLAusgabe a : TRecs<TNLAusgabe>(ZStore().Get(zkNLAusgabe, gruppe)))
        if (std::find(codes.begin(), codes.end(), a.Traeger()) != codes.end())
            list.push_back(a);
    return list;
}

} // namespace

// ---- validity and candidates ---------------------------------------------------------------------

TEST(Bucher, ValidityPeriodOfTheRun) {
    // Tariffs of 2025 and 2026; the key date picks the period that holds it, else the latest start,
    // which marks every booking as old or new.
    TRefDataBuilder rb = Testblatt();
    Tarif(rb, 1, 900, taAN, 2.0);
    Tarif(rb, 2, 900, taAN, 2.2).I32(15, From26).I32(19, To26);
    Tarif(rb, 3, 900, taTB, 3.0).I32(15, From26).I32(19, To26);
    const TRefDataScope scope(rb);
    const auto aus = Ausstattung(taAN, afSpHo, 4, 100);

    struct Case {
        qint32 Stichtag;
        qint32 GVon;
        TBErrors Marks;
        int Candidates; // of the period
    };
    for (const Case& c : {Case{Day(2024, 6, 1), From26, {beNeu}, 2}, Case{Day(2025, 6, 1), From, {}, 1},
                          Case{Day(2026, 6, 1), From26, {}, 2}, Case{Day(2027, 6, 1), From26, {beAlt}, 2}}) {
        SCOPED_TRACE(c.Stichtag);
        TBucher bucher;
        const auto b = bucher.GenerateNorm(*aus, c.Stichtag, 900);
        EXPECT_EQ(b->GVon, c.GVon);
        EXPECT_EQ((b->Errors & TBErrors{beAlt, beNeu}), c.Marks);
        ASSERT_EQ(bucher.Count(), c.Candidates - 1);
        for (int i = 0; i < bucher.Count(); ++i) {
            EXPECT_EQ(bucher.Kandidat(i).GVon, c.GVon);
            EXPECT_EQ((bucher.Kandidat(i).Errors & TBErrors{beAlt, beNeu}), c.Marks);
        }
        // The booking is ready for the plan: a date and its discount.
        EXPECT_EQ(b->Termine.size(), 1u);
    }
}

TEST(Bucher, NewspaperThatCannotBeBookedGivesOneErrorBooking) {
    struct Case {
        const char* Name;
        std::function<void(TRecBytes&)> Set;
        TBErrors Expected;
    };
    for (const Case& c : {Case{"blocks ads", [](TRecBytes& t) { t.U32(OfsSperre, 1u << taAN); }, {beTarif, beSperre}},
                          Case{"not bookable", [](TRecBytes& t) { t.U8(OfsBuchbar, 0); }, {beTarif}}}) {
        SCOPED_TRACE(c.Name);
        TRefDataBuilder rb;
        c.Set(rb.Traeger(900, QStringLiteral("Testblatt")));
        Tarif(rb, 1, 900, taAN, 2.0);
        Tarif(rb, 2, 900, taAN, 2.4).U8(OfsFarbe, fa4c);
        const TRefDataScope scope(rb);
        const auto aus = Ausstattung(taAN, afSpHo, 4, 100);
        TBucher bucher;
        const auto b = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
        EXPECT_EQ(b->Errors, c.Expected);
        EXPECT_EQ(b->Name, u"Testblatt");
        EXPECT_EQ(b->Traeger, 900);
        EXPECT_EQ(b->GetKosten(kaBrutto), 0.0);
        EXPECT_TRUE(b->GetHinweis(false).startsWith(u"Kein Tarif"));
        EXPECT_EQ(bucher.Count(), 0);
    }
}

TEST(Bucher, CandidatesByKindColourAndDays) {
    // Asked: a black-and-white ad on the ad page, colour "and more", weekdays.
    TRefDataBuilder rb = Testblatt();
    Tarif(rb, 1, 900, taAN, 2.0);                               // taken
    Tarif(rb, 2, 900, taAN, 2.6).U8(OfsFarbe, fa4c);            // taken: more colour
    Tarif(rb, 3, 900, taAN, 1.0).U8(OfsFarbe, faNo);            // less colour
    Tarif(rb, 4, 900, taTT, 1.0);                               // a kind ads may not take
    Tarif(rb, 5, 900, taAN, 1.0).U8(23, 1 << tgSa);             // Saturdays only
    Tarif(rb, 6, 900, taIM, 1.5).U8(23, 1 << tgSa);             // real estate: its own day
    Tarif(rb, 7, 900, taAN, 1.0).I32(15, From26).I32(19, To26); // another period
    const TRefDataScope scope(rb);
    auto aus = Ausstattung(taAN, afSpHo, 4, 100);
    aus->FarbVar = fvUp;

    TBucher bucher;
    const auto b = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
    std::vector<qint32> codes{b->TarifCode};
    for (int i = 0; i < bucher.Count(); ++i)
        codes.push_back(bucher.Kandidat(i).TarifCode);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<qint32>{1, 2}));
    // The asked colour ranks before more colour.
    EXPECT_EQ(b->TarifCode, 1);

    // Colour "and less": less colour ranks first, as the ranking puts a colour below the asked one
    // before the asked one.
    aus->FarbVar = fvDown;
    EXPECT_EQ(bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900)->TarifCode, 3);
    ASSERT_EQ(bucher.Count(), 1);
    EXPECT_EQ(bucher.Kandidat(0).TarifCode, 1);

    // Real estate asked: the rubric tariff on its own day, and plain ad tariffs.
    aus->Art = taIM;
    aus->FarbVar = fvFix;
    const auto im = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
    EXPECT_EQ(im->TarifCode, 6);
    EXPECT_EQ(bucher.Count(), 1);
}

TEST(Bucher, CombinationMemberTariffsGatherInOneBooking) {
    // Combination 900 of 901 and 902: one tariff per member and colour.
    TRefDataBuilder rb;
    rb.Traeger(900, QStringLiteral("Kombi")).U8(OfsKombi, 1);
    rb.Traeger(901, QStringLiteral("Nord A"));
    rb.Traeger(902, QStringLiteral("Nord B"));
    for (const TFarbe farbe : {faSw, fa4c}) {
        const double extra = farbe == fa4c ? 1.0 : 0.0;
        Tarif(rb, 11 + farbe, 900, taAN, 2.0 + extra).U16(OfsMitglied, 901).U8(OfsFarbe, farbe);
        Tarif(rb, 21 + farbe, 900, taAN, 3.0 + extra).U16(OfsMitglied, 902).U8(OfsFarbe, farbe);
    }
    const TRefDataScope scope(rb);
    const auto aus = Ausstattung(taAN, afSpHo, 2, 100);

    TBucher bucher;
    const auto b = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
    EXPECT_EQ(b->Traeger, 900);
    EXPECT_EQ(b->Name, u"Kombi");
    EXPECT_EQ(TeilTraeger(*b), (std::vector<qint32>{901, 902}));
    EXPECT_EQ(b->Teile[0]->Farbe, faSw);
    // 2 columns × 100 mm at 2.00 and at 3.00 €/mm.
    EXPECT_EQ(b->Teile[0]->GetKosten(kaBrutto), 400.0);
    EXPECT_EQ(b->Teile[1]->GetKosten(kaBrutto), 600.0);
    EXPECT_EQ(b->GetKosten(kaBrutto), 1000.0);
    // The colour variant is the other candidate, again one booking of both members.
    ASSERT_EQ(bucher.Count(), 1);
    EXPECT_EQ(TeilTraeger(bucher.Kandidat(0)), (std::vector<qint32>{901, 902}));
    EXPECT_EQ(bucher.Kandidat(0).Farbe, fa4c);
}

TEST(Bucher, PlacementIsPreferredWhenACandidateCarriesIt) {
    TRefDataBuilder rb = Testblatt();
    Tarif(rb, 1, 900, taAN, 2.0);
    Tarif(rb, 2, 900, taAN, 1.5).I32(OfsPlatz, rb.ZText(QStringLiteral("Titelseite")));
    const TRefDataScope scope(rb);
    const auto aus = Ausstattung(taAN, afSpHo, 4, 100);
    struct Case {
        QString Platz;
        qint32 Tarif;
    };
    // No placement asked prefers a tariff without one; a placement no tariff has falls back to the
    // best-ranked candidate.
    for (const Case& c :
         {Case{QString(), 1}, Case{QStringLiteral("Titelseite"), 2}, Case{QStringLiteral("Sport"), 2}}) {
        SCOPED_TRACE(c.Platz.toStdString());
        TBucher bucher;
        EXPECT_EQ(bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900, c.Platz)->TarifCode, c.Tarif);
    }
}

// ---- inserts ---------------------------------------------------------------------------------------

namespace {

// Newspaper 900 as Testblatt() makes it, its record at hand for the insert counts.
TRecBytes& Blatt(TRefDataBuilder& b) {
    return b.Traeger(900, QStringLiteral("Testblatt")).U8(124, 62).U8(125, 64).F32(52, 1.25f);
}

} // namespace

TEST(Bucher, InsertWeightClasses) {
    struct Case {
        qint32 Masse;
        bool MaxMasse;
        qint32 Booked;
        double Preis;
        TBErrors Errors;
    };
    for (const Case& c : {Case{30, false, 30, 95.0, {}}, Case{10, true, 10, 85.0, {}},
                          Case{60, true, 40, 95.0, {beMaxMasse}}, Case{60, false, 60, 0.0, {beTarif}}}) {
        SCOPED_TRACE(testing::Message() << c.Masse << " g, heaviest class " << c.MaxMasse);
        TRefDataBuilder rb;
        Blatt(rb).I32(OfsBPrint, 30000);
        Beilagen(rb);
        const TRefDataScope scope(rb);
        auto aus = Ausstattung(taBE, afSpHo, 4, 100);
        aus->Masse = c.Masse;
        aus->MaxMasse = c.MaxMasse;
        TBucher bucher;
        const auto b = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
        EXPECT_EQ(b->Art, taBE);
        EXPECT_EQ(b->Masse, c.Booked);
        EXPECT_EQ(b->Preis, c.Preis);
        EXPECT_EQ(b->Errors, c.Errors);
        EXPECT_EQ(b->GetKosten(kaBrutto), 30 * c.Preis);
    }
}

TEST(Bucher, InsertCountsAndTheirFallbacks) {
    // Print and digital counts from the newspaper; else from the latest statistics (sold copies
    // less the e-paper copies sold); else its circulation less its e-paper circulation.
    struct Case {
        const char* Name;
        bool Counts, We, Zwang, Stats;
        qint32 Print, Digital;
        TBErrors Errors;
    };
    for (const Case& c : {Case{"weekday counts", true, false, true, false, 30000, 2000, {}},
                          Case{"weekend counts", true, true, true, false, 32000, 2100, {}},
                          Case{"no digital inserts", true, false, false, false, 30000, 0, {}},
                          Case{"statistics", false, false, true, true, 23000, 2500, {beDruckAuf}},
                          Case{"circulation", false, false, true, false, 18500, 1500, {beVerkAuf}},
                          Case{"circulation, weekend", false, true, false, false, 19000, 0, {beVerkAuf}}}) {
        SCOPED_TRACE(c.Name);
        TRefDataBuilder rb;
        TRecBytes& t =
            Blatt(rb).I32(OfsAuflage, 20000).I32(OfsAuflage + 4, 20600).I32(OfsEPaper, 1500).I32(OfsEPaper + 4, 1600);
        t.U8(OfsBZwang, c.Zwang ? 1 : 0);
        if (c.Counts)
            t.I32(OfsBPrint, 30000).I32(OfsBPrint + 4, 32000).I32(OfsBDigital, 2000).I32(OfsBDigital + 4, 2100);
        if (c.Stats) {
            rb.Period(2024, 4);
            rb.Period(2025, 1);
            rb.QAuflage(900, 2024, 4, 0, false, {30000, 29000, 31000, 25000, 0, 0, 0});
            rb.QAuflage(900, 2025, 1, 0, false, {26000, 25500, 27000, 20000, 0, 0, 0});
            rb.QAuflage(900, 2025, 1, 2, true, {2500, 2500, 0, 2000, 0, 0, 0});
        }
        Beilagen(rb);
        const TRefDataScope scope(rb);
        auto aus = Ausstattung(taBE, afSpHo, 4, 100);
        aus->WE = c.We;
        TBucher bucher;
        const auto b = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
        EXPECT_EQ(b->BPrint, c.Print);
        EXPECT_EQ(b->BDigital, c.Digital);
        EXPECT_EQ(b->BKosten, c.Print);
        EXPECT_TRUE(b->MaxAuflage);
        EXPECT_EQ(b->Errors, c.Errors);
        EXPECT_EQ(b->WE, c.We);
        // Weekday and weekend sets differ: the booking appears on the asked ones only.
        EXPECT_EQ(b->Tage, (c.We ? TTage{tgSa} : TTage{tgMo, tgDi, tgMi, tgDo, tgFr}));
    }
}

TEST(Bucher, DigitalInsertsAndAskedQuantity) {
    // 30,000 print and 2,000 compulsory digital inserts; the print tariff has a surcharge of 50.00 €,
    // the digital tariff (any weight) one of 10.00 €.
    struct Case {
        const char* Name;
        double DPreis;
        qint32 Auflage;
        qint32 BKosten;
        double Zuschlag;
    };
    for (const Case& c : {// At a price of its own the digital inserts are charged as a surcharge:
                          // 50 + 10 + 2,000 × 30.00 / 1,000 = 120.00.
                          Case{"own price", 30.0, 0, 30000, 120.0},
                          // At the print price they are counted with the print inserts.
                          Case{"print price", 95.0, 0, 32000, 60.0},
                          // A quantity the planner asks for is what is charged.
                          Case{"asked quantity", 30.0, 5000, 5000, 120.0}}) {
        SCOPED_TRACE(c.Name);
        TRefDataBuilder rb;
        Blatt(rb).I32(OfsBPrint, 30000).I32(OfsBDigital, 2000).U8(OfsBZwang, 1);
        Tarif(rb, 1202, 900, taBE, 95.0, 12).U16(OfsVolMin, 0).U16(OfsVolMax, 40).F64(OfsZuschlag, 50.0);
        Tarif(rb, 1203, 900, taBE, c.DPreis, 12).U8(OfsBArt, 1 << baDigital).F64(OfsZuschlag, 10.0);
        const TRefDataScope scope(rb);
        auto aus = Ausstattung(taBE, afSpHo, 4, 100);
        aus->Auflage = c.Auflage;
        TBucher bucher;
        const auto b = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
        EXPECT_EQ(b->DPreis, c.DPreis);
        EXPECT_EQ(b->DZuschlag, 10.0);
        EXPECT_EQ(b->Zuschlag, c.Zuschlag);
        EXPECT_EQ(b->BKosten, c.BKosten);
        EXPECT_EQ(b->MaxAuflage, c.Auflage == 0);
        EXPECT_EQ(b->GetKosten(kaBrutto), RoundDec(c.BKosten / 1000.0 * 95.0 + c.Zuschlag, 2));
    }
}

// ---- standard formats ------------------------------------------------------------------------------

TEST(Bucher, StandardFormatBooking) {
    // A half page (wide) in four colours from the newspaper's standard-format tariff, valid from the
    // key date's year on; the key date lies before it, so the booking is marked new.
    TRefDataBuilder rb = Testblatt();
    rb.SFTarif(900, sf12b, fa4c, 4200.0, From, To).I32(40, 6).F64(32, 243.5).F64(24, 330);
    Tarif(rb, 1, 900, taAN, 2.0).U8(OfsFarbe, fa4c);
    const TRefDataScope scope(rb);
    auto aus = Ausstattung(taTS, afAnt, 6, 243);
    aus->SFAus = {true, sf12b, sftSa, fa4c};
    TBucher bucher;
    const auto b = bucher.GenerateNorm(*aus, Day(2024, 12, 1), 900);
    EXPECT_EQ(b->SFArt, sf12b);
    EXPECT_EQ(b->Art, taS2);
    EXPECT_EQ(b->Mappe, u"SF");
    EXPECT_EQ(b->Name, u"Testblatt");
    EXPECT_EQ(b->Zuschlag, 4200.0);
    EXPECT_EQ(b->GetKosten(kaBrutto), 4200.0);
    EXPECT_EQ(b->Hoehe, 244); // 243.5 to the even whole number
    EXPECT_EQ(b->Spalten, 6);
    EXPECT_EQ(b->KostenSpalten, 7); // the full text width is charged as the ad page's columns
    EXPECT_TRUE(b->WE);
    EXPECT_EQ(b->MVG, 15.0);
    EXPECT_EQ(b->Errors, TBErrors{beNeu});

    // No standard-format tariff for a whole page: computed from the millimetre tariff.
    aus->SFAus.Art = sf11;
    const auto calc = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
    EXPECT_EQ(calc->SFArt, sf11);
    EXPECT_EQ(calc->Errors, (TBErrors{beNoSF, beArtAn}));
    EXPECT_EQ(calc->Zuschlag, 2.0 * 7 * 487); // 7 columns × 487 mm at 2.00 €/mm

    // Nothing in black and white: the error booking.
    aus->SFAus.Farbe = faSw;
    const auto none = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
    EXPECT_EQ(none->Errors, TBErrors{beTarif});
}

// ---- discount groups ------------------------------------------------------------------------------

TEST(Bucher, GroupWithRuleTariffs) {
    TRefDataBuilder rb = Gruppe();
    GruppenTarif(rb, 5, 2, 0, 501, 901, 1.8);
    GruppenTarif(rb, 5, 2, 0, 502, 902, 2.7);
    GruppenTarif(rb, 5, 4, 0, 503, 901, 1.0); // for four editions and more
    const TRefDataScope scope(rb);
    const auto aus = Ausstattung(taAN, afSpHo, 2, 100);
    const TNLGruppe g(ZStore().GetSingle(zkNLGruppe, 5));

    TBucher bucher;
    std::vector<TNLAusgabe> ausgaben = Ausgaben(5, {901, 902});
    const auto b = bucher.GenerateWahl(*aus, Day(2025, 6, 1), g, ausgaben);
    EXPECT_EQ(b->NLGruppe, 5);
    EXPECT_EQ(b->Traeger, 0);
    EXPECT_EQ(b->Name, u"Testgruppe");
    EXPECT_EQ(TeilTraeger(*b), (std::vector<qint32>{901, 902}));
    // 2 columns × 100 mm at the group's prices.
    EXPECT_EQ(b->GetKosten(kaBrutto), 360.0 + 540.0);
    EXPECT_EQ(b->Termine.size(), 1u);

    // An inactive edition comes along at its own price, without the group's discount.
    ausgaben = Ausgaben(5, {901, 902, 903});
    const auto c = bucher.GenerateWahl(*aus, Day(2025, 6, 1), g, ausgaben);
    EXPECT_EQ(TeilTraeger(*c), (std::vector<qint32>{901, 902, 903}));
    EXPECT_EQ(c->Teile[2]->Nachlass, 0.0);
    EXPECT_EQ(c->GetKosten(kaBrutto), 360.0 + 540.0 + 200.0);
}

TEST(Bucher, GroupWithDiscountRule) {
    TRefDataBuilder rb = Gruppe();
    rb.AddZ(zkNLStaffel, 5).U16(0, 5).U8(2, 2).U8(3, 2).F32(4, 10.0f);
    rb.AddZ(zkNLStaffel, 5).U16(0, 5).U8(2, 3).U8(3, 0).F32(4, 15.0f);
    const TRefDataScope scope(rb);
    const auto aus = Ausstattung(taAN, afSpHo, 2, 100);
    const TNLGruppe g(ZStore().GetSingle(zkNLGruppe, 5));
    struct Case {
        std::initializer_list<qint32> Codes;
        double Nachlass;
    };
    for (const Case& c : {Case{{901, 902}, 10.0}, Case{{901, 902, 903}, 15.0}}) {
        SCOPED_TRACE(c.Codes.size());
        TBucher bucher;
        std::vector<TNLAusgabe> ausgaben = Ausgaben(5, c.Codes);
        const auto b = bucher.GenerateWahl(*aus, Day(2025, 6, 1), g, ausgaben);
        EXPECT_EQ(b->NLGruppe, 5);
        EXPECT_EQ(b->Name, u"Testgruppe");
        ASSERT_EQ(b->Teile.size(), c.Codes.size());
        // Each edition's own booking, named with its short name, discounted when active.
        EXPECT_EQ(b->Teile[0]->Name, u"NA: Nord A");
        EXPECT_EQ(b->Teile[0]->Nachlass, c.Nachlass);
        EXPECT_EQ(b->Teile[0]->NLTraeger, 901);
        EXPECT_EQ(b->Teile[1]->GetKosten(kaBrutto), 600.0);
        EXPECT_EQ(b->Teile[1]->GetKosten(kaKNetto), RoundDec(600.0 * (1 - c.Nachlass / 100), 2));
        if (c.Codes.size() == 3) {
            EXPECT_EQ(b->Teile[2]->Nachlass, 0.0);
        }
    }
}

TEST(Bucher, GroupErrorBookings) {
    TRefDataBuilder rb = Gruppe();
    rb.AddZ(zkNLStaffel, 5).U16(0, 5).U8(2, 3).U8(3, 0).F32(4, 15.0f); // from three editions only
    const TRefDataScope scope(rb);
    const auto aus = Ausstattung(taAN, afSpHo, 2, 100);
    const TNLGruppe g(ZStore().GetSingle(zkNLGruppe, 5));
    struct Case {
        const char* Name;
        TNLGruppe Gruppe;
        std::initializer_list<qint32> Codes;
        QString Expected;
        std::vector<qint32> Teile;
    };
    for (const Case& c :
         {Case{"no rule for two", g, {901, 902}, QStringLiteral("Testgruppe"), {901, 902}},
          // Without the necessary member the section is incomplete: its editions go.
          Case{"incomplete", g, {902, 903}, QStringLiteral("Testgruppe"), {}},
          Case{"unknown group", TNLGruppe(), {901, 902}, QStringLiteral("Unbekannte Nachlass-Gruppe"), {901, 902}}}) {
        SCOPED_TRACE(c.Name);
        TBucher bucher;
        std::vector<TNLAusgabe> ausgaben = Ausgaben(5, c.Codes);
        const auto b = bucher.GenerateWahl(*aus, Day(2025, 6, 1), c.Gruppe, ausgaben);
        EXPECT_EQ(b->Name, c.Expected);
        EXPECT_TRUE(b->Errors.Contains(beTarif));
        EXPECT_EQ(b->Traeger, 0);
        EXPECT_EQ(TeilTraeger(*b), c.Teile);
        for (const auto& p : b->Teile)
            EXPECT_TRUE(p->Errors.Contains(beTarif));
        EXPECT_EQ(b->GetKosten(kaBrutto), 0.0);
    }
}

// ---- regeneration ---------------------------------------------------------------------------------

TEST(Bucher, RegenerationKeepsWhatThePlannerFixed) {
    TRefDataBuilder rb = Testblatt();
    Tarif(rb, 1, 900, taAN, 2.0);
    Tarif(rb, 2, 900, taAN, 2.5).I32(15, From26).I32(19, To26);
    const TRefDataScope scope(rb);
    const auto aus = Ausstattung(taAN, afSpHo, 4, 100);
    TBucher bucher;
    std::unique_ptr<TBuchung> b = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
    b->SetValue(fbHinweis, QStringLiteral("Rücksprache"));
    b->Fix = bfPlus;
    b->Schutz = bsGesetzt;
    b->Termine.clear();
    b->AddTermin(Day(2026, 3, 2), false, true);
    b->AddTermin(Day(2026, 3, 9), false, true);

    const TNeueBuchung n = bucher.GenerateByBuchung(*aus, Day(2026, 3, 1), QString(), *b);
    ASSERT_TRUE(n);
    EXPECT_EQ(n.Teil, n.Buchung.get());
    const TBuchung& r = *n.Buchung;
    EXPECT_EQ(r.TarifCode, 2);
    EXPECT_EQ(r.GetKosten(kaBrutto), 1000.0);
    EXPECT_EQ(r.GetInternalValue(fbHinweis).toString(), u"Rücksprache");
    EXPECT_EQ(r.Fix, bfPlus);
    EXPECT_EQ(r.Schutz, bsGesetzt);
    ASSERT_EQ(r.Termine.size(), 2u);
    EXPECT_EQ(r.Termine[0]->Erscheinung, Day(2026, 3, 2));
    EXPECT_EQ(r.Termine[1]->Erscheinung, Day(2026, 3, 9));
    EXPECT_EQ(r.Termine[1]->Buchung, &r);

    // A booking of neither a newspaper nor a group cannot be generated: it stays as it is.
    TBuchung leer;
    EXPECT_FALSE(bucher.GenerateByBuchung(*aus, Day(2026, 3, 1), QString(), leer));
}

TEST(Bucher, RegenerationOfPartsAndGroups) {
    TRefDataBuilder rb = Gruppe();
    rb.Traeger(900, QStringLiteral("Kombi")).U8(OfsKombi, 1);
    Tarif(rb, 91, 900, taAN, 2.2).U16(OfsMitglied, 901);
    Tarif(rb, 92, 900, taAN, 3.3).U16(OfsMitglied, 902);
    rb.AddZ(zkNLStaffel, 5).U16(0, 5).U8(2, 2).U8(3, 0).F32(4, 10.0f);
    const TRefDataScope scope(rb);
    auto aus = Ausstattung(taAN, afSpHo, 2, 100);
    TBucher bucher;

    // A combination booking: each part keeps its fixed values; a part regenerates on its own.
    std::unique_ptr<TBuchung> k = bucher.GenerateNorm(*aus, Day(2025, 6, 1), 900);
    ASSERT_EQ(TeilTraeger(*k), (std::vector<qint32>{901, 902}));
    k->Teile[1]->SetValue(fbHoehe, 120);
    aus->GetTeil(11)->Hoehe = 150;
    const TNeueBuchung whole = bucher.GenerateByBuchung(*aus, Day(2025, 6, 1), QString(), *k);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole.Buchung->Teile[0]->Hoehe, 150);
    EXPECT_FALSE(whole.Buchung->Teile[0]->IsFixed(fbHoehe));
    EXPECT_EQ(whole.Buchung->Teile[1]->GetInternalValue(fbHoehe).toInt(), 120);

    const TNeueBuchung part = bucher.GenerateByBuchung(*aus, Day(2025, 6, 1), QString(), *k->Teile[1]);
    ASSERT_TRUE(part);
    ASSERT_NE(part.Teil, nullptr);
    EXPECT_EQ(part.Teil->Haupt, part.Buchung.get());
    EXPECT_EQ(part.Teil->Traeger, 902);
    EXPECT_EQ(part.Teil->Hoehe, 150);
    EXPECT_EQ(part.Teil->GetInternalValue(fbHoehe).toInt(), 120);

    // A part whose newspaper the new booking no longer holds keeps its old values.
    TTeilBuchung& fremd = k->AddTeil();
    fremd.Traeger = 999;
    EXPECT_FALSE(bucher.GenerateByBuchung(*aus, Day(2025, 6, 1), QString(), fremd));

    // A group booking is generated again for the members of its parts.
    const TNLGruppe g(ZStore().GetSingle(zkNLGruppe, 5));
    std::vector<TNLAusgabe> ausgaben = Ausgaben(5, {901, 902});
    std::unique_ptr<TBuchung> w = bucher.GenerateWahl(*aus, Day(2025, 6, 1), g, ausgaben);
    w->Schutz = bsGesetzt;
    const TNeueBuchung wn = bucher.GenerateByBuchung(*aus, Day(2025, 6, 1), QString(), *w);
    ASSERT_TRUE(wn);
    EXPECT_EQ(wn.Buchung->NLGruppe, 5);
    EXPECT_EQ(TeilTraeger(*wn.Buchung), (std::vector<qint32>{901, 902}));
    EXPECT_EQ(wn.Buchung->Teile[0]->Nachlass, 10.0);
    EXPECT_EQ(wn.Buchung->Schutz, bsGesetzt);
}

// ---- the demo newspapers ----------------------------------------------------------------------------

namespace {

struct TDemoScope {
    TDemoScope() { OpenZStore(QDir(QStringLiteral(ORV_DEMO_SMALL_DIR)).filePath(QStringLiteral("orvz.dat"))); }
    ~TDemoScope() { FreeZStore(); }
};

std::vector<qint32> DemoCodes() {
    std::vector<qint32> codes;
    for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
        codes.push_back(t.Code());
    return codes;
}

} // namespace

TEST(Bucher, EveryDemoNewspaperGetsItsBooking) {
    const TDemoScope demo;
    const qint32 stichtag = Day(2026, 6, 15);
    struct Case {
        const char* Name;
        TTarifArt Art;
        bool WE, SF;
    };
    for (const Case& c : {Case{"text page", taTS, false, false}, Case{"ad page, weekend", taAN, true, false},
                          Case{"insert", taBE, false, false}, Case{"insert, weekend", taBE, true, false},
                          Case{"standard format", taTS, false, true}}) {
        SCOPED_TRACE(c.Name);
        TAusstattung aus;
        aus.SetVorgabe();
        aus.Art = c.Art;
        aus.WE = c.WE;
        aus.SFAus = {c.SF, sf12b, c.WE ? sftSa : sftMoFr, faSw};
        TBucher bucher;
        // Every booking handed out stays the caller's: the later runs leave it as it was.
        std::vector<std::unique_ptr<TBuchung>> all;
        std::vector<double> brutto;
        int kombis = 0;
        for (const qint32 code : DemoCodes()) {
            SCOPED_TRACE(code);
            all.push_back(bucher.GenerateNorm(aus, stichtag, code));
            const TBuchung& b = *all.back();
            brutto.push_back(b.GetKosten(kaBrutto));
            EXPECT_EQ(b.Traeger, code);
            // A bookable newspaper appearing on the asked days has a price; any other gets
            // "Kein Tarif", never a booking that silently costs nothing.
            const TTraeger t(ZStore().GetSingle(zkTraeger, code));
            const bool bookable = t.Buchbar() && !(c.WE ? t.Tage2() : t.Tage1()).Empty();
            EXPECT_EQ(brutto.back() > 0, bookable);
            EXPECT_EQ(b.Errors.Contains(beTarif), !bookable);
            if (t.Kombi() && bookable && !c.SF && c.Art != taBE) {
                ++kombis;
                EXPECT_GE(b.Teile.size(), 2u);
            }
        }
        if (!c.SF && c.Art != taBE) {
            EXPECT_GT(kombis, 0);
        }
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i]->GetKosten(kaBrutto), brutto[i]);
    }
}
