// tests/core/BuchungTest.cpp
#include "MemStream.h"
#include "BuchungFixture.h"
#include "files/unBlockStream.h"
#include "base/unRandom.h"

#include <limits>

#include <gtest/gtest.h>

using namespace buchung_test;

namespace {

// The ID the generator gives for a seed: one step, then the high 32 bits of seed × 10^7.
qint32 ExpectedID(quint32 seed) {
    // The multiplication wraps modulo 2^32 because the parameter is unsigned 32 bits wide; only
    // the scaling in the next line is done in 64 bits. Seed 1 steps to 134775814, and (134775814 ×
    // 10000000) >> 32 is 313799.
    seed = seed * 134775813u + 1u;
    // The shifted value is below 10,000,000, so the largest ID is 9,999,999 × 200 = 1,999,999,800
    // and still fits a signed 32-bit integer. Widening to 64 bits before the multiplication is
    // essential, since in 32 bits the high half would be lost.
    return qint32((quint64(seed) * 10000000u) >> 32) * 200;
}

} // namespace

// ---- the price chain ---------------------------------------------------------------------------

TEST(Buchung, PriceChainOfTheWorkedExample) {
    // Price 1000, discount 10 %, agency commission 15 %, {MVG, Rab, Nach} on every component:
    //   gross          1000.00
    //   customer net   1000 × (1 − 0.10)            = 900.00
    //   agency net     1000 × (1 − 0.10) × (1 − 0.15) = 765.00
    // With the gross fixed to 500 the fixed amount is discounted as a whole, whatever the flags:
    //   customer net   500 × 0.9 = 450.00, agency net 500 × 0.9 × 0.85 = 382.50.
    struct Case {
        // Goes to SCOPED_TRACE, so a failure in the loop names the row it belongs to.
        const char* Name;
        TTarifArt Art;
        qint32 Spalten, Hoehe;
        double Preis;
    };
    // Both rows reach a gross of 1000 by different ways: the mm ad as 4 × 250 × 1.00, the whole
    // page by taking its price as it stands, without multiplying by 7 × 487. From there on the
    // chain must be the same.
    for (const Case& c :
         {Case{"4 x 250 mm at 1.00 €/mm", taAN, 4, 250, 1.0}, Case{"a whole page", ta1S, 7, 487, 1000}}) {
        SCOPED_TRACE(c.Name);
        TBuchung b;
        b.Art = c.Art;
        // Actual and billed columns are separate fields. No tariff is applied here that would
        // derive the billed ones, so both are set by hand.
        b.Spalten = b.KostenSpalten = c.Spalten;
        b.Hoehe = c.Hoehe;
        b.Preis = c.Preis;
        b.Rabatt = 10;
        b.MVG = 15;
        // EXPECT_EQ compares doubles bit by bit in effect, so these checks also demand that every
        // stage of the chain comes out exactly on the cent.
        EXPECT_EQ(b.GetKosten(kaBrutto), 1000.0);
        EXPECT_EQ(b.GetKosten(kaKNetto), 900.0);
        EXPECT_EQ(b.GetKosten(kaANetto), 765.0);

        b.SetValue(fbBrutto, 500.0);
        EXPECT_EQ(b.GetKosten(kaBrutto), 500.0);
        EXPECT_EQ(b.GetKosten(kaKNetto), 450.0);
        EXPECT_EQ(b.GetKosten(kaANetto), 382.5);
        // With these flags the price itself would bear neither discount nor commission, so a chain
        // that still went by component would leave the customer net at 500. Unchanged results show
        // that the fixed gross bypasses the flags.
        b.Preisart = {};
        b.Zuschlagsart = {tfMVG};
        EXPECT_EQ(b.GetKosten(kaKNetto), 450.0);
        EXPECT_EQ(b.GetKosten(kaANetto), 382.5);
    }
}

TEST(Buchung, FullPriceChainOfATextPageAd) {
    // Newspaper 900: 7 ad / 6 text columns of 45 / 53 mm, type area 330 x 487, A/T factor 1.25.
    // Tariff: a text-page corner ad (TE) at 2.40 €/mm with a surcharge of 150.00 € (flags M and N,
    // so it bears no discount) and an add-on of 10 % of the price (flags M, R, N and PZA);
    // 15 % agency commission. Ad set-up: text page, keep columns and height, 3 x 100 mm.
    //   width            3 columns of 53 mm and 2 gaps of (330 − 6 × 53) / 5 = 2.4 mm: 163.8 → 164 mm
    //   billed mm        3 columns × 100 mm × factor 1.25 = 375 (not the full width, no FIP)
    //   price            2.40 × 375 = 900.00; surcharge 150.00; add-on 900 × 10 % = 90.00
    //   gross            900 + 150 + 90 = 1140.00
    // Three dates; the scale (kind 18) gives 10 % from 1000 mm and 12 % from 1500 mm: 3 × 375 =
    // 1125 mm gives 10 %, one date more (1500 mm) would give 12 %. Payment terms: 2 % cash discount.
    // Agency fee 5 %; the settings' defaults (no plan answers) base the customer price and the
    // total on the agency net after cash discount.
    //   customer net     900 × 0.9 + 150 × 1 + 90 × 0.9             = 810 + 150 + 81 = 1041.00
    //   agency net       900 × 0.9 × 0.85 + 150 × 0.85 + 90 × 0.9 × 0.85 = 688.50 + 127.50 + 68.85
    //                                                                 = 884.85
    //   after discount   884.85 × 0.98 = 867.153                                       → 867.15
    //   customer price   867.15 + 867.15 × 5 % = 910.5075                              → 910.51
    //   total            867.15 × 3 dates                                              = 2601.45
    TRefDataBuilder rb = Testblatt();
    // The flag words are bit sets: bit 0 is M, bit 1 is R, bit 2 is N and 32 is PZA. The
    // surcharge's 5 is therefore M and N without R, and the add-on's 7 | 32 is all three plus the
    // percentage. The surcharge itself lacks PZA, which is why the 10 % count on 900 and not on
    // 1050.
    Tarif(rb, 1, 900, taTE, 2.40)
        .F64(53, 150)
        .U16(79, 5)
        .F64(81, 10)
        .U16(97, 7 | 32)
        .I32(100, rb.ZText(QStringLiteral("Anzeigenschluss beachten")));
    Kondi(rb, 900, taAN, kmMM, 1000, 10);
    Kondi(rb, 900, taAN, kmMM, 1500, 12);
    Zahlung(rb, 900, 3, 14, 2.0f);
    // The last three arguments come back at the end of the test: 3 working days for the booking
    // deadline, 2 for the delivery, and 0.5 as the time of day in fractions of a day.
    TerminRegel(rb, 900, taTS, 0x1F, 126, true, 3, 2, 0.5);
    // Tariff, newspaper, scale and payment terms are all looked up through ZStore(), so the scope
    // has to be in place before the first record is read, and the builder has to be complete
    // before the scope is made from it.
    TRefDataScope scope(rb);
    const auto aus = Ausstattung(taTS, afSpHo, 3, 100);

    TBuchung b;
    const TTarif tarif(ZStore().GetSingle(zkAnzeigenTarif, 900));
    // The order of the calls matters. The tariff supplies size, price and flags; the dates must
    // exist before the discount is set, because the volume is the billed mm times the number of
    // dates. With no date there would be nothing to find a step of the scale with.
    b.SetTarif(*aus, tarif, {taTE});
    b.Complete(*aus);
    // AddTermin reports a refused date by a null pointer. The check is an ASSERT because the
    // deadlines are later read from Termine[0].
    for (const qint32 d : {Day(2025, 3, 17), Day(2025, 3, 24), Day(2025, 3, 31)})
        ASSERT_NE(b.AddTermin(d, false, false), nullptr);
    b.SetZahlung(svMaxBank);
    b.SetProv(5);
    // The callback supplies the volume that the scale is searched with. When plus points to this
    // booking, the question is for one date more: 4 × 375 = 1500 mm instead of 1125. Comparing 12
    // % with 10 % is what sets RabattPlus below.
    b.SetRabatt([&b](const TTeilBuchung& row, qint32 m, TTarifArt art, TKondiMass mass, const TBuchung* plus) {
        return b.GetKondiVol(row.Traeger, m, art, mass, plus == &b);
    });

    EXPECT_EQ(b.Errors, TBErrors());
    EXPECT_TRUE(b.Textseite);
    EXPECT_EQ(b.Name, "Testblatt");
    EXPECT_EQ(b.Spalten, 3);
    EXPECT_EQ(b.Hoehe, 100);
    EXPECT_EQ(b.Breite, 164);
    EXPECT_EQ(b.Faktor, 1.25);
    EXPECT_EQ(b.KostenSpalten, 3);
    EXPECT_EQ(b.KostenFaktor, 1.25);
    EXPECT_EQ(b.GetKostenMM(), 375);
    EXPECT_EQ(b.GetMM(), 375);
    EXPECT_EQ(b.GetPreis(), 900.0);
    EXPECT_EQ(b.GetZuschlag(), 150.0);
    EXPECT_EQ(b.GetAufschlag(), 90.0);
    EXPECT_EQ(b.Rabatt, 10);
    EXPECT_TRUE(b.RabattPlus);
    EXPECT_EQ(b.MVG, 15);
    EXPECT_EQ(b.Skonto, 2);
    EXPECT_EQ(b.Zahlung, "Fällig bis 14 Tage nach Rechnungserhalt: 2,00% Skonto");
    EXPECT_EQ(b.Prov, 5);

    EXPECT_EQ(b.GetKosten(kaBrutto), 1140.0);
    EXPECT_EQ(b.GetKosten(kaKNetto), 1041.0);
    EXPECT_EQ(b.GetKosten(kaANetto), 884.85);
    EXPECT_EQ(b.GetKosten(kaANettoSkt), 867.15);
    EXPECT_EQ(b.GetKosten(kaKPreis), 910.51);
    // The amount after cash discount is rounded to the cent before it is multiplied by the dates.
    // Working on with 867.153 would give 2601.459 and thus 2601.46.
    EXPECT_EQ(b.GetKosten(kaGesamt), 2601.45);
    EXPECT_EQ(b.GetKosten(kaNone), 0.0);

    // The same figures through the columns, and the texts of the row.
    EXPECT_EQ(b.GetInternalValue(fbBrutto).toDouble(), 1140.0);
    EXPECT_EQ(b.GetInternalValue(fbGesamt).toDouble(), 2601.45);
    EXPECT_EQ(b.GetInternalValue(fbGesMM).toLongLong(), 1125);
    // The text follows the calculation: billed columns × height × factor × mm price, then
    // surcharge and add-on. The factor is shown with four decimals, and the percentage add-on with
    // its amount first and its rate in brackets.
    EXPECT_EQ(b.KostenStr(), "3 x 100 x 1,2500 x 2,40 € + 150,00 € + 90,00 € (10,0%)");
    EXPECT_EQ(b.TechnikStr(), "TE|sw|164x100");
    // The tariff's own text comes first. The second half is there because the surcharge's flags
    // leave out the discount bit, so 150.00 of the 1140.00 bear no discount.
    EXPECT_EQ(b.GetHinweis(false), "Anzeigenschluss beachten - Brutto-Preis nicht voll rabattfähig");

    // Deadlines of the Monday 17.3.: three working days before is Wednesday 12.3. at noon,
    // delivery two working days before is Thursday 13.3.
    const TTermin& t = *b.Termine[0];
    EXPECT_EQ(t.Abschluss, Day(2025, 3, 12));
    EXPECT_EQ(t.Uhrzeit, 0.5);
    EXPECT_EQ(t.Anlieferung, Day(2025, 3, 13));
}

TEST(Buchung, CustomerPriceFollowsThePlanSettings) {
    TBuchung b;
    b.Art = ta1S;
    b.Preis = 1000;
    b.Rabatt = 10;
    b.MVG = 15;
    b.Prov = 10;
    // Two dates keep the total apart from the price of one insertion. Without a payment term the
    // cash discount is 0, so the agency net after cash discount equals the agency net: 1000 × 0.9
    // × 0.85 = 765.
    b.NewTermin();
    b.NewTermin();
    // No plan: the defaults (agency net after cash discount for both bases and the total).
    EXPECT_FALSE(HasMainRequestHandler());
    EXPECT_EQ(b.GetKosten(kaKPreis), 841.5); // 765 + 76.50
    EXPECT_EQ(b.GetKosten(kaGesamt), 1530.0);

    // The handler captures the plan by reference and hands out its address. The plan must
    // therefore be declared before the handler, so that it is destroyed after it, and later
    // changes to its fields take effect without a new handler.
    TZSetup plan;
    plan.KPBasis = kaKNetto;
    plan.ProvBasis = kaBrutto;
    plan.GesBasis = kaKPreis;
    THandlerScope handler([&](quint8 code, const QVariant&, QVariant& result) {
        if (code == rqNewspaperSetup)
            result = ObjectArg(&plan);
    });
    EXPECT_EQ(b.GetKosten(kaKPreis), 1000.0); // 900 + 1000 × 10 %
    // The total is now the customer price times the dates: 1000 × 2.
    EXPECT_EQ(b.GetKosten(kaGesamt), 2000.0);
    // A basis on itself counts nothing instead of never ending.
    plan.KPBasis = kaKPreis;
    // The customer price loses its base but keeps the fee, whose base is still the gross: 0 + 1000
    // × 10 % = 100. The total has nothing besides its base and so becomes 0.
    plan.GesBasis = kaGesamt;
    EXPECT_EQ(b.GetKosten(kaKPreis), 100.0);
    EXPECT_EQ(b.GetKosten(kaGesamt), 0.0);
}

TEST(Buchung, PageFractionShowsItsPriceAsSurcharge) {
    TBuchung b;
    b.Art = taS2;
    b.Spalten = b.KostenSpalten = 7;
    // 243 mm is half of the 487 mm type area in whole mm. For a page fraction neither height nor
    // columns enter the price; 2000 is the price of the whole ad.
    b.Hoehe = 243;
    b.Preis = 2000;
    b.Zuschlag = 300;
    // The column adds the page price to the stored surcharge, 2000 + 300, while the mm price
    // column reads 0. The Preis field itself is not changed by this.
    EXPECT_EQ(b.GetInternalValue(fbZuschlag).toDouble(), 2300.0);
    EXPECT_EQ(b.GetInternalValue(fbMMPreis).toDouble(), 0.0);
    EXPECT_EQ(b.GetKosten(kaBrutto), 2300.0);
    EXPECT_EQ(b.KostenStr(), "1/2 Seite | 2.000,00 €");

    // A fixed surcharge leaves the page price out: value 48 (0) times the billed mm.
    b.SetValue(fbZuschlag, 2500.0);
    // Once the surcharge column is fixed, 2500 stands for page price and surcharge together. If
    // GetPreis still returned 2000, the gross would count the page twice and reach 4500.
    EXPECT_EQ(b.GetPreis(), 0.0);
    EXPECT_EQ(b.GetInternalValue(fbZuschlag).toDouble(), 2500.0);
    EXPECT_EQ(b.GetKosten(kaBrutto), 2500.0);
    EXPECT_EQ(b.KostenStr(), "7 x 243 | 2.500,00 €");
}

TEST(Buchung, AddOnByKind) {
    struct Case {
        const char* Name;
        bool Beilage;
        TTarifFlags Aufschlagsart, Zuschlagsart;
        double Aufschlag, MinAufschlag, Preis;
        // The result of GetAufschlag alone, not of the gross.
        double Expected;
    };
    // These three flags only say which deductions apply. With none of the percentage or
    // per-thousand flags set, Aufschlag is an absolute amount.
    const TTarifFlags base{tfMVG, tfRab, tfNach};
    const TTarifFlags pza = base | TTarifFlags{tfPZA};
    // Ads: 4 x 250 mm at the price per mm (1000.00 at 1.00 €/mm), surcharge 200.00.
    // Inserts: 50,000 at the price per thousand (4000.00 at 80 €/Tsd), surcharge 200.00.
    for (const Case& c : {
             // The same number changes meaning with the flags. With PZA 10 means 10 % of 1000 =
             // 100, or of 1000 + 200 = 120 if the surcharge carries PZA as well; a minimum of 150
             // then lifts 100 to 150. For inserts PZB gives (4000 + 200) × 5 % = 210, and TPB
             // gives 2 × 50 thousand = 100. An absolute amount drops to 0 for a row without a
             // price, even though its surcharge is 200.
             Case{"amount", false, base, base, 50, 0, 1.0, 50},
             Case{"amount without price", false, base, base, 50, 0, 0, 0},
             Case{"per cent of price and surcharge", false, pza, pza, 10, 0, 1.0, 120},
             Case{"per cent of the price", false, pza, base, 10, 0, 1.0, 100},
             Case{"minimum", false, pza, base, 10, 150, 1.0, 150},
             Case{"insert: per cent of price and surcharge", true, base | TTarifFlags{tfPZB}, base, 5, 0, 80, 210},
             Case{"insert: per thousand", true, base | TTarifFlags{tfTPB}, base, 2, 0, 80, 100},
             Case{"insert: amount", true, base, base, 30, 0, 80, 30},
         }) {
        SCOPED_TRACE(c.Name);
        TBuchung b;
        b.Art = c.Beilage ? taBE : taAN;
        b.Spalten = b.KostenSpalten = 4;
        b.Hoehe = 250;
        // Set in every row, though only the inserts are billed by it. The ad rows show that it
        // does not leak into the mm calculation.
        b.BKosten = 50000;
        b.Preis = c.Preis;
        b.Zuschlag = 200;
        b.Aufschlag = c.Aufschlag;
        b.MinAufschlag = c.MinAufschlag;
        b.Aufschlagsart = c.Aufschlagsart;
        b.Zuschlagsart = c.Zuschlagsart;
        EXPECT_EQ(b.GetAufschlag(), c.Expected);
    }
    // A fixed add-on is taken as it stands.
    TBuchung b;
    // This booking has no price at all, which makes an add-on from the Aufschlag field 0 in the
    // table above. The fixed value is returned nevertheless, and with its third decimal, so it is
    // not rounded here.
    b.Art = taAN;
    b.SetValue(fbAufschlag, 12.345);
    EXPECT_EQ(b.GetAufschlag(), 12.345);
}

TEST(Buchung, AdSizeAndErrorsFromTheTariff) {
    struct Case {
        const char* Name;
        // Changes the raw bytes of one default tariff. Each row departs from a tariff that fits in
        // a single respect, so the expected error can have only one cause.
        std::function<void(TRecBytes&)> SetTariff;
        TTarifArt Asked;
        int Spalten, Hoehe;
        // Changes the ad set-up after it has been created, for the wishes that Ausstattung() takes
        // no argument for: colour, local price and weekend.
        std::function<void(TAusstattung&)> SetAus;
        int ExpSpalten, ExpHoehe;
        TBErrors Errors;
    };
    // A generic lambda, so the same do-nothing function converts to both callback types, the one
    // for the tariff bytes and the one for the ad set-up.
    const auto none = [](auto&) {};
    // A size that does not fit is corrected and reported, not refused: 400 mm against a maximum of
    // 300 books 300, 50 mm against a minimum of 80 books 80, and 2 columns against a minimum of 4
    // book 4. The remaining rows leave 3 × 100 as asked and only report the mismatch.
    const std::vector<Case> cases = {
        {"fits", none, taTS, 3, 100, none, 3, 100, {}},
        {"too high: cut to the tariff's maximum",
         [](TRecBytes& t) { t.U16(41, 300); },
         taTS,
         3,
         400,
         none,
         3,
         300,
         {beMax}},
        {"too low: raised to the minimum", [](TRecBytes& t) { t.U16(39, 80); }, taTS, 3, 50, none, 3, 80, {beMin}},
        {"too narrow: walks to the tariff's columns",
         [](TRecBytes& t) { t.U8(35, 4); },
         taTS,
         2,
         100,
         none,
         4,
         100,
         {beMin}},
        {"other colour", none, taTS, 3, 100, [](TAusstattung& a) { a.Farbe = fa4c; }, 3, 100, {beFarbe}},
        {"local price asked, none in the tariff",
         none,
         taTS,
         3,
         100,
         [](TAusstattung& a) { a.Ort = true; },
         3,
         100,
         {beOP}},
        {"weekend asked, tariff for weekdays",
         [](TRecBytes& t) { t.U8(23, 62); },
         taTS,
         3,
         100,
         [](TAusstattung& a) { a.WE = true; },
         3,
         100,
         {beTage}},
        {"no price", [](TRecBytes& t) { t.F64(45, 0); }, taTS, 3, 100, none, 3, 100, {beTarif}},
        {"ad-page tariff for a text-page ad",
         [](TRecBytes& t) { t.U8(24, taAN); },
         taTS,
         3,
         100,
         none,
         3,
         100,
         {beArtAn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRefDataBuilder rb = Testblatt();
        // The tariff's bytes are altered while they are still in the builder; after the scope is
        // made the booking reads the store.
        c.SetTariff(Tarif(rb, 1, 900, taTE, 2.0));
        TRefDataScope scope(rb);
        const auto aus = Ausstattung(c.Asked, afSpHo, c.Spalten, c.Hoehe);
        c.SetAus(*aus);
        TBuchung b;
        const TTarif tarif(ZStore().GetSingle(zkAnzeigenTarif, 900));
        // Passing the tariff's own kind lets the last row's ad-page tariff through as a permitted
        // kind, so that beArtAn arises from comparing it with the text-page ad asked for.
        b.SetTarif(*aus, tarif, {tarif.Art()});
        // The sets are compared as a whole, so an additional error fails the row as well. On
        // failure the booking's own hint is printed.
        EXPECT_EQ(b.Errors, c.Errors) << b.GetHinweis(true).toStdString();
        // Without a price there is no usable tariff, and the size is then not part of what is
        // promised.
        if (!c.Errors.Contains(beTarif)) {
            EXPECT_EQ(b.Spalten, c.ExpSpalten);
            EXPECT_EQ(b.Hoehe, c.ExpHoehe);
        }
    }
}

TEST(Buchung, LocalPriceAndPageDataCompletedFromTheFormat) {
    TRefDataBuilder rb;
    rb.Traeger(900, QStringLiteral("Testblatt")).U8(18, 0); // no ad columns: page data from format 11
    // Offsets 61 and 69 hold a local price and a local surcharge of their own. Asking for the
    // local price takes these instead of the regular 2.00 €/mm.
    Tarif(rb, 1, 900, taTE, 2.0).F64(61, 1.5).F64(69, 20);
    TRefDataScope scope(rb);
    const auto aus = Ausstattung(taTS, afSpHo, 3, 100);
    aus->Ort = true;
    TBuchung b;
    b.SetTarif(*aus, TTarif(ZStore().GetSingle(zkAnzeigenTarif, 900)), {taTE});
    EXPECT_EQ(b.Errors, TBErrors{beSatz});
    EXPECT_TRUE(b.Ortspreis);
    // The same kind of tariff at its regular price brings 15 % agency commission, as in the full
    // price chain; at the local price the commission is 0.
    EXPECT_EQ(b.MVG, 0);
    EXPECT_EQ(b.Preis, 1.5);
    EXPECT_EQ(b.Zuschlag, 20);
    EXPECT_EQ(b.KostenStr(), "OP|3 x 100 x 1,50 € + 20,00 €"); // factor 1: not shown
}

TEST(Buchung, InsertFromTheTariff) {
    struct Case {
        const char* Name;
        // Auflage is the count wished for in the ad set-up, BAuflage the count stored with the
        // newspaper; 0 means not given and passes the choice on to the next source.
        qint32 Auflage, BAuflage;
        qint32 Masse;
        // Decides what happens to an insert above the tariff's weight limit: true books the
        // tariff's maximum and reports it, false leaves the weight as asked and the row without a
        // tariff.
        bool MaxMasse;
        qint32 ExpBKosten, ExpMasse;
        // True as soon as the count was not set by the ad set-up, whether it came from the insert
        // count or from the circulation.
        bool ExpMaxAuflage;
        TBErrors Errors;
    };
    // The sources are tried in the order ad set-up, insert count, circulation. The last is rounded
    // up, not to the nearest thousand: 52,300 gives 53,000, together with beVerkAuf. The tariff
    // ends at 50 g, so the 60 g rows exceed it.
    for (const Case& c : {
             Case{"count of the ad set-up", 30000, 45000, 20, false, 30000, 20, false, {}},
             Case{"the newspaper's insert count", 0, 45000, 20, false, 45000, 20, true, {}},
             Case{"the circulation in whole thousands", 0, 0, 20, false, 53000, 20, true, {beVerkAuf}},
             Case{"heavier than the tariff: its maximum", 0, 45000, 60, true, 45000, 50, true, {beMaxMasse}},
             Case{"heavier than the tariff: no tariff", 0, 45000, 60, false, 45000, 60, true, {beTarif}},
         }) {
        SCOPED_TRACE(c.Name);
        TRefDataBuilder rb;
        rb.Traeger(900, QStringLiteral("Testblatt"))
            .U8(124, 62)
            .U8(125, 64)
            .I32(63, c.BAuflage)
            .I32(71, 40000)
            .I32(87, 52300)
            .U8(119, 1)
            .I32(79, 3000);
        Tarif(rb, 1, 900, taBE, 80, zkBeilagenTarif).U16(31, 0).U16(33, 50);
        TRefDataScope scope(rb);
        auto aus = Ausstattung(taBE, afSpHo, 4, 250);
        aus->Auflage = c.Auflage;
        aus->Masse = c.Masse;
        aus->MaxMasse = c.MaxMasse;
        TBuchung b;
        b.SetTarif(*aus, TTarif(ZStore().GetSingle(zkBeilagenTarif, 900)), {taBE});
        EXPECT_EQ(b.Errors, c.Errors);
        EXPECT_EQ(b.BKosten, c.ExpBKosten);
        EXPECT_EQ(b.Masse, c.ExpMasse);
        EXPECT_EQ(b.MaxAuflage, c.ExpMaxAuflage);
        // Print and digital counts are the newspaper's own and stay the same in all rows,
        // whichever count is billed.
        EXPECT_EQ(b.BPrint, 40000);
        EXPECT_EQ(b.BDigital, 3000);
        // A weekday insert appears on the newspaper's weekdays only.
        EXPECT_EQ(b.Tage, TTage::FromBits(62));
        if (!c.Errors.Contains(beTarif)) {
            // Inserts are billed per thousand: 45,000 / 1000 × 80 = 3600. Dividing by 1000.0 keeps
            // the expected value in floating point.
            EXPECT_EQ(b.GetKosten(kaBrutto), c.ExpBKosten / 1000.0 * 80);
        }
    }
}

TEST(Buchung, ErrorRowWithoutTariff) {
    TRefDataScope scope(Testblatt());
    const auto aus = Ausstattung(taTS, afSpHo, 3, 100);
    aus->Farbe = fa4c;
    aus->Masse = 35;
    TBuchung b;
    // Filled beforehand so that the check further down can show that setting a row without tariff
    // clears an old placement instead of keeping it.
    b.Platz = QStringLiteral("Titel");
    b.SetOhneTarif(*aus, 900);
    EXPECT_EQ(b.Errors, TBErrors{beTarif});
    EXPECT_EQ(b.Traeger, 900);
    EXPECT_EQ(b.Name, "Testblatt");
    EXPECT_EQ(b.Art, taTS);
    EXPECT_EQ(b.Farbe, fa4c);
    EXPECT_EQ(b.Masse, 35);
    EXPECT_TRUE(b.Platz.isEmpty());
    EXPECT_EQ(b.Spalten, 3);
    EXPECT_EQ(b.KostenSpalten, 3);
    EXPECT_EQ(b.Hoehe, 100);
    // The width is taken over from the ad set-up. It is not computed from the newspaper's columns,
    // which would give the 164 mm of the full price chain.
    EXPECT_EQ(b.Breite, 163); // the part's width
    EXPECT_EQ(b.GetHinweis(false), "Kein Tarif");

    // A newspaper the data do not have keeps only its code and the error.
    TBuchung unknown;
    // Code 901 is not in the store. The lookup must cope with the missing record: the row is still
    // created, with its code but with no name.
    unknown.SetOhneTarif(*aus, 901);
    EXPECT_EQ(unknown.Traeger, 901);
    EXPECT_TRUE(unknown.Name.isEmpty());
}

// ---- row IDs ---------------------------------------------------------------------------------

TEST(Buchung, RowIDsRepeatForTheSameNewspaperAndGroup) {
    // Holds the clock still. Otherwise the seed left behind by SetID and the seed of the
    // Randomize() call below could come from different moments and the comparison would fail by
    // chance.
    TClockScope clock(QDateTime(QDate(2025, 3, 12), QTime(8, 0, 0, 123)));
    TBuchung single;
    single.Traeger = 36000;
    single.SetID();
    // The seed is k × (newspaper code + 1). For a single booking k is the code itself, here 36000
    // × 36001. The ID thus depends only on the codes and is the same in every run.
    EXPECT_EQ(single.ID, ExpectedID(36000u * 36001u));
    EXPECT_EQ(single.ID % 200, 0);
    // Afterwards the generator runs from the clock again.
    const quint32 afterID = RandSeed;
    // SetID sets a fixed seed for its one step. It has to put the generator back on the clock
    // afterwards, or every later random number would repeat with the newspaper.
    Randomize();
    EXPECT_EQ(afterID, RandSeed);

    // A group: k = group + 40000; 70000 × 40000 exceeds 2^31 and is taken modulo 2^32.
    TBuchung group;
    group.NLGruppe = 30000;
    TTeilBuchung& part = group.AddTeil();
    part.Traeger = 39999;
    // The part gets its ID while the group has none yet. It needs only the group's number, which
    // it finds through its parent, so the order of the two calls is free.
    part.SetID();
    // 2,800,000,000 lies between 2^31 and 2^32: unchanged as an unsigned number, negative as a
    // signed one. The product must therefore be formed unsigned.
    EXPECT_EQ(part.ID, ExpectedID(quint32(70000ull * 40000ull % 4294967296ull)));
    EXPECT_GE(part.ID, 0);
    group.SetID();
    EXPECT_EQ(group.ID, ExpectedID(70000u));

    // Neither newspaper nor group: k = 1.
    TBuchung empty;
    // No SetID call is needed, since a new booking already carries the ID for k = 1 and code 0:
    // 313799 × 200 = 62,759,800. Two untouched bookings consequently share one ID, so it
    // identifies a row only once the codes are set.
    EXPECT_EQ(empty.ID, ExpectedID(1));
    TBuchung again;
    EXPECT_EQ(again.ID, empty.ID);
}

// ---- payment terms and discounts ---------------------------------------------------------------

TEST(Buchung, PaymentTermChoice) {
    // Records: 3 % and 2 % after invoice, 2 % by direct debit, none without discount.
    struct Case {
        TSkontoVorgabe Vorgabe;
        bool WithBank;
        double Skonto;
        QString Zahlung;
    };
    const QString best = QStringLiteral("Fällig bis 10 Tage nach Rechnungserhalt: 3,00% Skonto");
    const QString bank = QStringLiteral("Bankeinzug: 3,00% Skonto");
    const QString none = QStringLiteral("Fällig bis 30 Tage nach Rechnungserhalt");
    // The direct debit record gives 3 %, as much as the best invoice term, so the rows differ in
    // the way of paying and not in the rate. svMax stays with the invoice, svMaxBank lets direct
    // debit win the tie, svBankMax takes direct debit if there is one and else the best invoice
    // term, and svNone picks the term with 0 %.
    for (const Case& c : {
             Case{svMax, true, 3, best},
             Case{svBankMax, true, 3, bank},
             Case{svBankMax, false, 3, best},
             Case{svMaxBank, true, 3, bank}, // the same discount: direct debit
             Case{svMaxBank, false, 3, best},
             Case{svNone, true, 0, none},
         }) {
        // Packs both inputs into one number for the failure message: the tens are the requested
        // choice, the last digit tells whether a direct debit record exists.
        SCOPED_TRACE(int(c.Vorgabe) * 10 + c.WithBank);
        TRefDataBuilder rb = Testblatt();
        Zahlung(rb, 900, 3, 30, 0);
        Zahlung(rb, 900, 3, 10, 3.0f);
        Zahlung(rb, 900, 3, 20, 2.0f);
        if (c.WithBank)
            Zahlung(rb, 900, 5, 0, 3.0f);
        Zahlung(rb, 900, 3, 14, 1.0f).I32(6, From + 1); // another validity start: never taken
        TRefDataScope scope(rb);
        TBuchung b;
        b.Traeger = 900;
        // Terms are matched by validity start as well as by newspaper. Without this date the
        // booking would not find the records stored for From.
        b.GVon = From;
        b.SetZahlung(c.Vorgabe);
        EXPECT_EQ(b.Skonto, c.Skonto);
        EXPECT_EQ(b.Zahlung, c.Zahlung);
        // The flag marks a cash discount that comes from a contract, not one from the stored
        // terms.
        EXPECT_FALSE(b.AbschlussArten.Contains(aaSkonto));
    }
}

TEST(Buchung, ContractCashDiscountAndGroupPaymentTerms) {
    TRefDataBuilder rb = Testblatt();
    rb.Traeger(901, QStringLiteral("Zweitblatt"));
    Zahlung(rb, 900, 3, 14, 2.0f);
    Zahlung(rb, 901, 2, 0, 0);
    rb.NLGruppe(5, QStringLiteral("Gruppe"), From, To);
    TRefDataScope scope(rb);

    TBuchung group;
    group.NLGruppe = 5;
    group.GVon = From;
    // Each part needs its own newspaper and validity start, because the terms are looked up for
    // every part separately.
    for (const qint32 code : {900, 901}) {
        TTeilBuchung& p = group.AddTeil();
        p.Traeger = code;
        p.GVon = From;
    }
    // The group passes the choice on to its parts and then summarises. As the two texts differ it
    // shows only that they do, and its own cash discount stays 0, since no single rate holds for
    // the whole group.
    group.SetZahlung(svMax);
    EXPECT_EQ(group.Teile[0]->Skonto, 2);
    EXPECT_EQ(group.Teile[1]->Zahlung, "Fällig am Erscheinungstermin");
    EXPECT_EQ(group.Zahlung, "Unterschiedlich");
    EXPECT_EQ(group.Skonto, 0);

    // A contract cash discount of the newspaper replaces the terms.
    THandlerScope handler([](quint8 code, const QVariant& arg, QVariant& result) {
        if (code == rqContractCashDiscount && arg.toInt() == 900)
            result = 3.5;
    });
    // Created only now, after the group has been checked: the handler answers for newspaper 900,
    // which is also the group's first part.
    TBuchung single;
    single.Traeger = 900;
    single.GVon = From;
    single.SetZahlung(svMax);
    // The contract's 3.5 % are taken although the store still holds a term with 2 % for this
    // newspaper.
    EXPECT_EQ(single.Skonto, 3.5);
    EXPECT_EQ(single.Zahlung, "gemäß Abschluss");
    EXPECT_TRUE(single.AbschlussArten.Contains(aaSkonto));
}

TEST(Buchung, DiscountScaleWithAnIncrementalStep) {
    TRefDataBuilder rb = Testblatt();
    Kondi(rb, 900, taAN, kmMA, 1, 2);
    // The trailing arguments are a bonus of 1 % and the incremental flag. The flag makes the
    // step's rate count only for the insertions from its start on, while those below keep the rate
    // of the step before.
    Kondi(rb, 900, taAN, kmMA, 10, 5, 1, true);
    TRefDataScope scope(rb);
    std::vector<TKondi> scale;
    for (const TKondi k : TRecs<TKondi>(ZStore().Get(zkKondi, 900)))
        scale.push_back(k);
    // Volume 20: 11 insertions at 5 % from the step's start, 9 at the 2 % below it:
    // ((20 − 10 + 1) × 5 + 9 × 2) / 20 = 3.65 %; the bonus likewise (11 × 1 + 9 × 0) / 20 = 0.55 %.
    const TRabattBonus r = StaffelWert(scale, 20);
    EXPECT_NEAR(r.Rabatt, 3.65, 1e-12);
    EXPECT_NEAR(r.Bonus, 0.55, 1e-12);
    // Volume 9 has not reached the incremental step, so the 2 % hold undiluted. Volume 0 lies
    // below the first step, which starts at 1, and an empty scale has no step at all; both give no
    // discount.
    EXPECT_EQ(StaffelWert(scale, 9), (TRabattBonus{2, 0}));
    EXPECT_EQ(StaffelWert(scale, 0), TRabattBonus());
    EXPECT_EQ(StaffelWert({}, 5), TRabattBonus());

    // The same through a booking of 20 dates.
    TBuchung b;
    b.Traeger = 900;
    b.GVon = From;
    b.Art = taAN;
    b.Spalten = b.KostenSpalten = 2;
    b.Hoehe = 100;
    b.Preis = 1;
    // The scale counts insertions, so 20 dates give the volume 20 of the direct calculation above.
    for (int i = 0; i < 20; ++i)
        b.NewTermin();
    // Without a volume callback the booking measures itself by its own dates.
    b.SetRabatt(nullptr);
    EXPECT_NEAR(b.Rabatt, 3.65, 1e-12);
    EXPECT_NEAR(b.Bonus, 0.55, 1e-12);
    EXPECT_FALSE(b.RabattPlus); // without the booking list's volumes nothing is counted ahead
}

TEST(Buchung, ContractDiscountAndDiscountability) {
    TRefDataBuilder rb = Testblatt();
    Kondi(rb, 900, taAN, kmMA, 1, 8);
    TRefDataScope scope(rb);
    TBuchung b;
    b.Traeger = 900;
    b.GVon = From;
    b.Art = taAN;
    b.Spalten = b.KostenSpalten = 1;
    b.Hoehe = 100;
    b.Preis = 1;
    b.NewTermin();
    b.SetRabatt(nullptr);
    EXPECT_EQ(b.Rabatt, 8);

    {
        THandlerScope handler([](quint8 code, const QVariant&, QVariant& result) {
            if (code == rqContractDiscount)
                result = 15.0;
        });
        // A leftover from a scale. The contract discount must replace the bonus too, or the row
        // would show 15 % together with a bonus that belongs to other terms.
        b.Bonus = 3;
        b.SetRabatt(nullptr);
        EXPECT_EQ(b.Rabatt, 15);
        EXPECT_EQ(b.Bonus, 0);
        EXPECT_TRUE(b.AbschlussArten.Contains(aaRabatt));
    }
    // No component bears the discount: none.
    b.Preisart = {tfMVG};
    b.SetRabatt(nullptr);
    EXPECT_FALSE(b.RabattFaehig());
    EXPECT_EQ(b.Rabatt, 0);
    EXPECT_FALSE(b.AbschlussArten.Contains(aaRabatt));
}

TEST(Buchung, SpecialDiscountWithItsCap) {
    struct Case {
        double Wert, Anzahl, Expected;
    };
    // Value and number of insertions each add their own percentage. With 3 insertions 250,000
    // gives 3 + 3 = 6, while 249,999 with 2 reaches neither first step. At 12 insertions 1,750,000
    // still gives the full 24; 2,000,000 gives only one point more because the sum is cut at 25.
    for (const Case& c : {Case{2000000, 12, 25}, Case{1000000, 3, 9}, Case{1750000, 12, 24}, Case{249999, 2, 0},
                          Case{250000, 3, 6}, Case{1250000, 9, 18}}) {
        SCOPED_TRACE(c.Wert);
        EXPECT_EQ(SonderRabatt(c.Wert, c.Anzahl), c.Expected);
    }

    // A special newspaper: value volume 1 000 000 and 3 insertions give 6 + 3 = 9 %; one more
    // insertion (1 333 333 € in 4 insertions) would give 9 + 3 = 12 %. 2 000 000 € and 12
    // insertions reach the cap of 25 %, which one more insertion cannot raise.
    TBuchung b;
    b.Traeger = 36186;
    b.Art = taAN;
    b.Rabatt = 4;
    b.SetRabatt(nullptr);
    EXPECT_EQ(b.Rabatt, 4); // without the booking list's volumes the discount stays

    // Captured by reference, so the new numbers assigned further down reach the same callback.
    double wert = 1000000, anzahl = 3;
    const TGetKondiVol vol = [&](const TTeilBuchung&, qint32, TTarifArt, TKondiMass m, const TBuchung* plus) {
        // One more insertion is assumed to cost the average of those so far, so the value grows in
        // the ratio of the counts: 1,000,000 × 4 / 3 = 1,333,333.
        if (m == kmWE)
            return plus ? wert * (anzahl + 1) / anzahl : wert;
        return plus ? anzahl + 1 : anzahl;
    };
    b.SetRabatt(vol);
    EXPECT_EQ(b.Rabatt, 9);
    EXPECT_TRUE(b.RabattPlus);
    wert = 2000000;
    anzahl = 12;
    b.SetRabatt(vol);
    EXPECT_EQ(b.Rabatt, 25);
    EXPECT_FALSE(b.RabattPlus);
}

TEST(Buchung, OneMoreDateRaisingAnyPartsDiscountIsKept) {
    // Two parts; only the first would gain from one more date. The flag is reset once for the
    // booking, not per part, so the second part does not clear it.
    TRefDataBuilder rb = Testblatt();
    rb.Traeger(901, QStringLiteral("Zweitblatt"));
    // The scale starts at 3 insertions and the booking has 2 dates. The present volume therefore
    // gives 0 %, and one more date 5 %.
    Kondi(rb, 900, taAN, kmMA, 3, 5);
    TRefDataScope scope(rb);
    TBuchung b;
    b.Traeger = 900;
    b.GVon = From;
    b.Art = taAN;
    for (const qint32 code : {900, 901}) {
        TTeilBuchung& p = b.AddTeil();
        p.Traeger = code;
        p.GVon = From;
        p.Spalten = p.KostenSpalten = 1;
        p.Hoehe = 100;
        p.Preis = 1;
    }
    b.NewTermin();
    b.NewTermin();
    const TGetKondiVol vol = [&b](const TTeilBuchung& row, qint32 m, TTarifArt art, TKondiMass mass,
                                  const TBuchung* plus) {
        // Newspaper 901 always reports 0, so its part can never gain. Being the second part, it is
        // the one that would overwrite the flag if each part set it afresh.
        return row.Traeger == 900 ? b.GetKondiVol(row.Traeger, m, art, mass, plus == &b) : 0.0;
    };
    b.SetRabatt(vol);
    EXPECT_EQ(b.Teile[0]->Rabatt, 0);
    EXPECT_TRUE(b.RabattPlus);
}

TEST(Buchung, VolumesOfADiscountScale) {
    TRefDataScope scope(Testblatt());
    TBuchung b;
    b.Traeger = 900;
    b.Art = taAN;
    b.Spalten = b.KostenSpalten = 3;
    b.Hoehe = 100;
    b.Preis = 2;
    b.BKosten = 20000;
    b.NewTermin();
    b.NewTermin();
    // 2 dates, 300 mm, gross 600.00, 300 / (487 × 7) of a page.
    EXPECT_EQ(b.GetKondiVol(900, 0, taAN, kmMM, false), 600);
    // The last argument asks for one date more: 3 × 300 mm instead of 2 × 300 mm.
    EXPECT_EQ(b.GetKondiVol(900, 0, taAN, kmMM, true), 900);
    EXPECT_EQ(b.GetKondiVol(900, 0, taAN, kmMA, false), 2);
    // Value volume: gross 3 × 100 × 2.00 = 600 per date, times 2 dates.
    EXPECT_EQ(b.GetKondiVol(900, 0, taAN, kmWE, false), 1200);
    EXPECT_NEAR(b.GetKondiVol(900, 0, taAN, kmSE, false), 2 * 300.0 / (487 * 7), 1e-12);
    // Circulation volume: the billed count of 20,000 for each of the two dates, even though the
    // booking is an mm ad.
    EXPECT_EQ(b.GetKondiVol(900, 0, taAN, kmAU, false), 40000);
    EXPECT_EQ(b.GetKondiVol(901, 0, taAN, kmMA, false), 0);   // another newspaper
    EXPECT_EQ(b.GetKondiVol(900, 0, taTE, kmMA, false), 0);   // another kind
    EXPECT_EQ(b.GetKondiVol(900, 901, taAN, kmMA, false), 2); // no part of the measuring newspaper
}

// ---- completing a group booking ----------------------------------------------------------------

TEST(Buchung, CompleteKeepsTheBestPartOfEachNewspaper) {
    TRefDataScope scope(Testblatt());
    const auto aus = Ausstattung(taAN, afSpHo, 3, 100);
    TBuchung b;
    b.NLGruppe = 7;
    // An error set on the group beforehand. Complete has to add the parts' errors to it instead of
    // replacing it.
    b.Errors = {beAlt};
    // Every part is 1 column × 100 mm, so its gross is 100 times the price given here. The
    // returned reference names the part in the same statement, which is how the two equal 900
    // parts can be told apart later.
    const auto add = [&](qint32 traeger, double preis, TTage tage, TLaender laender, TBErrors errors, bool we,
                         qint32 volDelta) -> TTeilBuchung& {
        TTeilBuchung& p = b.AddTeil();
        p.Traeger = traeger;
        p.Art = taAN;
        p.Spalten = p.KostenSpalten = 1;
        p.Hoehe = 100;
        p.Preis = preis;
        p.Tage = tage;
        p.Laender = laender;
        p.Errors = errors;
        p.WE = we;
        p.VolDelta = volDelta;
        return p;
    };
    add(900, 3, TTage::FromBits(126), TLaender{1}, {}, false, 1000).Name = QStringLiteral("900 teuer");
    add(901, 1, TTage::FromBits(62), TLaender{2}, {beSatz}, true, 2000).Name = QStringLiteral("901");
    add(900, 2, TTage::FromBits(126), TLaender{1}, {}, false, 1000).Name = QStringLiteral("900 billig");
    add(900, 2, TTage::FromBits(126), TLaender{1}, {}, false, 1000).Name = QStringLiteral("900 billig, später");
    b.Complete(*aus);

    ASSERT_EQ(b.Teile.size(), 2u);
    EXPECT_EQ(b.Teile[0]->Name, "901");
    EXPECT_EQ(b.Teile[1]->Name, "900 billig"); // of equal keys the earlier one stays
    // The group can appear only on days that all its parts have in common: 126 & 62 = 62.
    EXPECT_EQ(b.Tage, TTage::FromBits(62));
    EXPECT_EQ(b.Errors, (TBErrors{beAlt, beSatz}));
    // Countries are united and the weekend flag is true if one part has it, in contrast to the
    // days, which are intersected.
    EXPECT_EQ(b.Laender, (TLaender{1, 2}));
    EXPECT_TRUE(b.WE);
    // Only the parts that remain are summed: 1000 for one 900 part and 2000 for 901. Adding before
    // the surplus 900 parts are dropped would give 5000.
    EXPECT_EQ(b.VolDelta, 3000);
    EXPECT_EQ(b.ID, ExpectedID(40007u));
    EXPECT_EQ(b.Teile[0]->ID, ExpectedID(40007u * 902u));
    EXPECT_EQ(b.Teile[1]->ID, ExpectedID(40007u * 901u));
    EXPECT_EQ(b.GetKosten(kaBrutto), 300.0); // the group has no price of its own: 100 + 200

    // Standard-format parts all stay; days that meet nowhere become every day.
    TBuchung sf;
    for (int i = 0; i < 2; ++i) {
        TTeilBuchung& p = sf.AddTeil();
        p.Traeger = 900;
        // The standard format is what saves the second part here. Without it two parts of the same
        // newspaper would compete and one would be removed.
        p.SFArt = sf12b;
        // Bits 2 and 4 have nothing in common, so their intersection is empty. 254 sets bits 1 to
        // 7, one for each day of the week.
        p.Tage = TTage::FromBits(i == 0 ? 2 : 4);
    }
    sf.Complete(*aus);
    EXPECT_EQ(sf.Teile.size(), 2u);
    EXPECT_EQ(sf.Tage, TTage::FromBits(254));
}

TEST(Buchung, CombinationTariffGathersItsMembers) {
    TRefDataBuilder rb = Testblatt();
    rb.Traeger(950, QStringLiteral("Kombi")).U8(14, 1);
    rb.Traeger(951, QStringLiteral("Glied Eins"));
    rb.Traeger(952, QStringLiteral("Glied Zwei"));
    const qint32 mappe = rb.ZText(QStringLiteral("Nord"));
    // Offset 12 names the member a tariff belongs to, offset 6 the text that becomes the booking's
    // Mappe. Tariffs that agree in these and in the colour can be gathered into one booking; the
    // fourth names no member and so can be no part.
    Tarif(rb, 1, 950, taAN, 1.0).U16(12, 951).I32(6, mappe);
    Tarif(rb, 2, 950, taAN, 2.0).U16(12, 952).I32(6, mappe);
    Tarif(rb, 3, 950, taAN, 2.0).U16(12, 952).U8(30, fa4c); // another colour: another booking
    Tarif(rb, 4, 950, taAN, 2.0);                           // the combination's own tariff
    // The terms are stored for the combination's code alone. The parts take them from there
    // although 951 and 952 have none.
    Zahlung(rb, 950, 3, 14, 2.0f);
    rb.Adresse(zkAdresse, 1, QStringLiteral("Vertretung Nord"), QStringLiteral("24937"), QStringLiteral("Flensburg"),
               QStringLiteral("Hafenstraße 1"));
    // The agency is found in steps: the booking's Mappe is the key to this record, the bit for ni1
    // says which kind of responsibility it covers, and the number at offset 2 leads to address 1.
    rb.AddZ(zkZustaendigkeit, QStringLiteral("Nord")).U16(2, 1).U8(8, 1 << ni1).I32(9, rb.ZText(QStringLiteral("N1")));
    TRefDataScope scope(rb);
    const TRecs<TTarif> tarife(ZStore().Get(zkAnzeigenTarif, 950));
    const auto aus = Ausstattung(taAN, afSpHo, 3, 100);

    TBuchung b;
    // The first call sets up the combination and adds one part for the tariff's member. The call
    // with the second tariff then adds another part to the same booking, and IsTeilTarif tells
    // beforehand which tariffs qualify.
    b.SetTarif(*aus, tarife[0], {taAN});
    EXPECT_EQ(b.Traeger, 950);
    EXPECT_EQ(b.Name, "Kombi");
    EXPECT_EQ(b.Mappe, "Nord");
    ASSERT_EQ(b.Teile.size(), 1u);
    EXPECT_TRUE(b.IsTeilTarif(tarife[1]));
    EXPECT_FALSE(b.IsTeilTarif(tarife[2]));
    EXPECT_FALSE(b.IsTeilTarif(tarife[3]));
    b.SetTarif(*aus, tarife[1], {taAN});
    b.Complete(*aus);
    ASSERT_EQ(b.Teile.size(), 2u);
    const TTeilBuchung& eins = *b.Teile[0];
    EXPECT_EQ(eins.Traeger, 951);
    EXPECT_EQ(eins.NLTraeger, 951);
    EXPECT_EQ(eins.Name, "Glied Eins");
    EXPECT_EQ(eins.TarifCode, 1);
    EXPECT_EQ(b.GetTeil(952), b.Teile[1].get());
    // The booking's own code returns the booking itself, so a caller can look up head row and
    // members in the same way. A code that is neither gives null.
    EXPECT_EQ(b.GetTeil(950), &b);
    EXPECT_EQ(b.GetTeil(953), nullptr);

    // The combination has no price of its own: 3 x 100 mm at 1.00 and at 2.00 €/mm.
    EXPECT_FALSE(b.EigenPreis());
    EXPECT_EQ(b.GetKosten(kaBrutto), 900.0);
    // The fee goes to the rows that have a price. The combination has none, so its own field stays
    // 0.
    b.SetProv(5);
    EXPECT_EQ(b.Prov, 0);
    EXPECT_EQ(b.Teile[1]->Prov, 5);
    b.SetZahlung(svMax);
    EXPECT_EQ(b.Teile[0]->Skonto, 2);
    // The parts share the same terms here. Even so the cash discount is kept with the parts, and
    // the combination's own field stays 0.
    EXPECT_EQ(b.Teile[1]->Zahlung, b.Teile[0]->Zahlung);
    EXPECT_EQ(b.Skonto, 0);

    TTermin& first = b.SetDefaultTermin();
    // Returns the existing default date on the second call, so it can be called repeatedly without
    // adding dates.
    EXPECT_EQ(&b.SetDefaultTermin(), &first);
    EXPECT_EQ(b.Termine.size(), 1u);

    EXPECT_TRUE(b.GetVertretung({ni1}).startsWith(QStringLiteral("Vertretung Nord;")));
    EXPECT_EQ(b.GetVertretung({}), "<Zuständigkeits-Bereich unbestimmt>");
    EXPECT_EQ(b.Teile[0]->GetVertretung({ni1}), "");
}

TEST(Buchung, GroupBookingFromSingleBookings) {
    TRefDataBuilder rb = Testblatt();
    rb.NLGruppe(5, QStringLiteral("Gruppe"), From, To);
    rb.NLAusgabe(5, 900, 2, true).I32(10, rb.ZText(QStringLiteral("TB")));
    // Offset 4 set to 0 makes this edition inactive, which later costs it the group discount but
    // not its place in the group.
    rb.NLAusgabe(5, 901, 2, true).U8(4, 0);
    TRefDataScope scope(rb);
    const TRecs<TNLAusgabe> members(ZStore().Get(zkNLAusgabe, 5));

    TBuchung single;
    single.Traeger = 900;
    single.Name = QStringLiteral("Testblatt");
    single.GVon = From;
    single.Art = taAN;
    single.SFArt = sf12h;
    TBuchung combi;
    combi.Traeger = 950;
    for (const qint32 code : {901, 902})
        combi.AddTeil().Traeger = code;
    combi.Teile[0]->Name = QStringLiteral("Eins");

    TBuchung group;
    group.NLGruppe = 5;
    // A booking without parts becomes one part; a combination contributes each of its parts
    // instead of itself, which makes 1 + 2 = 3.
    group.AddNLTeil(single, members[0], 10);
    group.AddNLTeil(combi, members[1], 10);
    ASSERT_EQ(group.Teile.size(), 3u);
    // Each added booking overwrites the group's validity start. The combination comes last and has
    // none, so the From of the first booking is lost again.
    EXPECT_EQ(group.GVon, 0); // the last booking's
    // The edition's short text is put in front of the booking's name. The second edition has no
    // such text, so its part keeps the bare name.
    EXPECT_EQ(group.Teile[0]->Name, "TB: Testblatt");
    EXPECT_EQ(group.Teile[0]->NLTraeger, 900);
    EXPECT_EQ(group.Teile[0]->Nachlass, 10);
    EXPECT_EQ(group.Teile[1]->Name, "Eins");
    // NLTraeger remembers the booking the part came from, here the combination 950, while Traeger
    // stays the member's own code.
    EXPECT_EQ(group.Teile[1]->NLTraeger, 950);
    EXPECT_EQ(group.Teile[1]->Nachlass, 0); // an inactive edition gets no group discount
    EXPECT_EQ(group.Teile[2]->Traeger, 902);
}

// ---- plan blocks -------------------------------------------------------------------------------

namespace {

// Every field of the row's data away from its default.
void Fill(TTeilBuchung& r, int seed) {
    // The seed goes into several fields, so that head row and parts differ and a mix-up between
    // them is noticed.
    r.TarifCode = 1000 + seed;
    r.FixedValues.SetValue(fbHinweis, QStringLiteral("Notiz %1").arg(seed));
    r.FixedValues.SetValue(fbMMPreis, 1.25 + seed);
    r.Name = QStringLiteral("Zeile %1").arg(seed);
    r.Zahlung = QStringLiteral("sofort");
    r.Farbe = fa2z;
    r.Hoehe = 120 + seed;
    r.Breite = 93.5;
    r.Spalten = 2;
    r.KostenSpalten = 3;
    r.Seiten = 0.125;
    r.Limits.SpMin = 1;
    r.Limits.SpMax = 4;
    r.Limits.Hoehen[1] = {10, 400};
    r.TarifHinweis = QStringLiteral("Hinweis");
    r.Textseite = true;
    r.Faktor = 1.3;
    r.KostenFaktor = 1.25;
    r.Nachlass = 5;
    r.MVG = 15;
    r.Skonto = 2;
    r.Prov = 3;
    r.Aufschlag = 7.5;
    r.MinAufschlag = 20;
    r.Preisart = {tfMVG, tfFIP};
    r.Zuschlagsart = {tfRab, tfPZA};
    r.Aufschlagsart = {tfNach, tfPZB, tfTPB};
    // A multiple of 200, as the generator gives them.
    r.ID = 4000 + 200 * seed;
    r.OldID = r.ID; // as a loaded row has it
    r.GVon = From;
    r.GBis = To;
    r.Laender = TLaender{1, 16};
    r.Traeger = 900 + seed;
    r.Mappe = QStringLiteral("M%1").arg(seed);
    r.NLTraeger = 800;
    r.MTyp = 12;
    r.Tage = TTage::FromBits(62);
    r.Ortspreis = true;
    r.Errors = {beMin, beNoSF};
    r.Masse = 25;
    r.BKosten = 12000;
    r.BPrint = 11000;
    r.BDigital = 1000;
    r.MaxAuflage = true;
    r.DZwang = true;
    r.DOptional = true;
    r.Preis = 3.5;
    r.Zuschlag = 150;
    r.DPreis = 40;
    r.DZuschlag = 5;
    r.Art = taTE;
    r.SFArt = sf13h;
    r.WE = true;
    r.Platz = QStringLiteral("Titelseite");
    r.Rabatt = 10;
    r.Bonus = 1;
    r.AbschlussArten = {aaSkonto};
}

// Every field a copy takes over and a plan file keeps.
void ExpectSameRow(const TTeilBuchung& a, const TTeilBuchung& b) {
    // The casts limit the comparison to the shared data. What lies outside it, such as Haupt or
    // the booking's Fix, is checked separately by the tests.
    EXPECT_TRUE(static_cast<const TTeilBuchungDaten&>(a) == static_cast<const TTeilBuchungDaten&>(b));
}

} // namespace

TEST(Buchung, BlockRoundTrip) {
    TBuchung src;
    Fill(src, 0);
    src.NLGruppe = 12;
    src.Fix = bfMinus;
    src.Schutz = bsGesetzt;
    src.RabattPlus = true;
    src.AusArt = taTS;
    src.AusFix = afPro;
    src.AusRef = 12;
    Fill(src.AddTeil(), 1);
    Fill(src.AddTeil(), 2);
    for (int i = 0; i < 2; ++i) {
        TTermin& t = src.NewTermin();
        t.Erscheinung = Day(2025, 3, 17) + 7 * i;
        t.Abschluss = t.Erscheinung - 5;
        t.Anlieferung = t.Erscheinung - 3;
        t.Uhrzeit = 0.75;
        t.FixedValues.SetValue(ftAnlieferung, double(t.Erscheinung - 4));
    }
    // One byte sequence serves both ways of loading and is also the yardstick for writing the
    // booking again.
    const QByteArray bytes = Stored(src);

    for (const bool insert : {false, true}) {
        SCOPED_TRACE(insert);
        TBuchung dst;
        // The target already has a part and a date. Loading must replace them; if it appended, the
        // counts below would be 3 instead of 2.
        dst.AddTeil();
        dst.NewTermin();
        auto s = MemReader(bytes);
        // BlockLoad expects the stream to stand on an opened booking block, so the block is
        // entered and its ID checked first. If that fails, nothing after it would mean anything.
        ASSERT_TRUE(s->ReadBlock(0));
        ASSERT_EQ(s->ID(), bkBuchung::Section);
        dst.BlockLoad(*s, insert);
        ExpectSameRow(dst, src);
        EXPECT_EQ(dst.OldID, src.ID);
        EXPECT_EQ(dst.NLGruppe, 12);
        EXPECT_EQ(dst.RabattPlus, true);
        EXPECT_EQ(dst.AusArt, taTS);
        EXPECT_EQ(dst.AusFix, afPro);
        EXPECT_EQ(dst.AusRef, 12);
        // An inserted booking comes in fixed and protected.
        EXPECT_EQ(dst.Fix, insert ? bfPlus : bfMinus);
        EXPECT_EQ(dst.Schutz, bsGesetzt);
        ASSERT_EQ(dst.Teile.size(), 2u);
        ExpectSameRow(*dst.Teile[1], *src.Teile[1]);
        // Parent pointers are not stored and must be set to the loading booking. The same holds
        // for the dates' back pointers.
        EXPECT_EQ(dst.Teile[1]->Haupt, &dst);
        ASSERT_EQ(dst.Termine.size(), 2u);
        EXPECT_EQ(dst.Termine[1]->Erscheinung, src.Termine[1]->Erscheinung);
        EXPECT_EQ(dst.Termine[1]->Uhrzeit, 0.75);
        EXPECT_EQ(dst.Termine[1]->FixedValues, src.Termine[1]->FixedValues);
        EXPECT_EQ(dst.Termine[1]->Buchung, &dst);
        // Inserting changes Fix, so only the plain load can reproduce the bytes exactly.
        if (!insert) {
            EXPECT_EQ(Stored(dst), bytes);
        }
    }
}

TEST(Buchung, BlockOfTheOlderLayout) {
    TRefDataBuilder rb;
    // The names in the block below are resolved through this record: both the format type and the
    // ad set-up's reference come back as number 12.
    rb.FormatTyp(12, QStringLiteral("Berliner"), 1, 6, 5);
    TRefDataScope scope(rb);
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkBuchung::Section);
    s->WriteBegin(bkTeilBuchung::Section);
    s->WriteLon(bkTeilBuchung::ID, 4600);
    s->WriteStr(bkTeilBuchung::MTypName, QStringLiteral("Berliner")); // the format type by name
    s->WriteLon(bkTeilBuchung::IntBreite, 97);                        // a whole-mm width
    s->WriteWor(bkTeilBuchung::Errors16, quint16(1 << beMin | 1 << beSatz));
    s->WriteDou(bkTeilBuchung::OldAufschlag, 12.5); // a percentage add-on
    s->WriteDou(bkTeilBuchung::OldMinAufschlag, 30);
    s->WriteByt(bkTeilBuchung::OldPreisart, 0x07 | 0x80); // high bits are not flags of that layout
    // 0x03 stands for M and R; the percentage flag expected further down is not in this byte but
    // comes from the add-on's byte.
    s->WriteByt(bkTeilBuchung::OldZuschlagsart, 0x03);
    s->WriteByt(bkTeilBuchung::OldAufschlagsart, 0x05); // bit 5 clear: the surcharge takes the percentage too
    s->WriteLon(bkTeilBuchung::BKosten, 15000);
    // A fixed value is stored as column number, # and value, one per line.
    s->WriteLongStr(bkTeilBuchung::FixedValues, QStringLiteral("55#12.5\r\n"));
    s->WriteEnd(bkTeilBuchung::Section);
    s->WriteStr(bkBuchung::AusRefName, QStringLiteral("Berliner"));
    s->WriteBegin(bkBuchung::Teile);
    s->WriteBegin(bkTeilBuchung::Section);
    s->WriteByt(bkTeilBuchung::MTyp, 0);  // MTyp 0 reads as the newspaper's own
    // A kind read from a file is checked against the known ones before it is used, and 200 falls
    // back to taNo.
    s->WriteByt(bkTeilBuchung::Art, 200); // no such kind
    s->WriteEnd(bkTeilBuchung::Section);
    s->WriteEnd(bkBuchung::Teile);
    s->WriteEnd(bkBuchung::Section);
    ASSERT_TRUE(ReadFromStart(*s));

    TBuchung b;
    b.BlockLoad(*s, false);
    EXPECT_EQ(b.ID, 4600);
    EXPECT_EQ(b.OldID, 4600);
    EXPECT_EQ(b.MTyp, 12);
    EXPECT_EQ(b.Breite, 97);
    EXPECT_EQ(b.Errors, (TBErrors{beMin, beSatz}));
    EXPECT_EQ(b.Preisart, (TTarifFlags{tfMVG, tfRab, tfNach}));
    EXPECT_EQ(b.Zuschlagsart, (TTarifFlags{tfMVG, tfRab, tfPZA}));
    EXPECT_EQ(b.Aufschlagsart, (TTarifFlags{tfMVG, tfNach, tfPZA}));
    EXPECT_EQ(b.Aufschlag, 12.5);
    EXPECT_EQ(b.MinAufschlag, 30);
    EXPECT_EQ(b.AusRef, 12);
    EXPECT_EQ(b.BPrint, 15000); // no print count: the billed count
    // A fixed insert weight in thousands becomes a fixed billed count.
    EXPECT_EQ(b.FixedValues.GetValue(fbBKosten).toDouble(), 12500);
    ASSERT_EQ(b.Teile.size(), 1u);
    EXPECT_EQ(b.Teile[0]->MTyp, 1);
    EXPECT_EQ(b.Teile[0]->Art, taNo);

    // Written again, the older layout's bytes describe the same flags and add-on.
    const QByteArray bytes = Stored(b);
    // A full turn through writing and reading. The converted fields must be stable now: the weight
    // must not be multiplied by 1000 again, nor the percentage flag derived a second time.
    auto r = MemReader(bytes);
    ASSERT_TRUE(r->ReadBlock(0));
    TBuchung again;
    again.BlockLoad(*r, false);
    ExpectSameRow(again, b);
}

TEST(Buchung, RowWithoutFlagsKeepsItsAddOn) {
    // Flag words that are all empty are still flag words: the add-on of the row stays.
    TBuchung src;
    // A new row has flags of its own, so the empty sets have to be assigned. They must come back
    // as empty and neither as the defaults nor as a sign that the flags are missing.
    src.Preisart = {};
    src.Zuschlagsart = {};
    src.Aufschlagsart = {};
    src.Aufschlag = 40;
    src.MinAufschlag = 10;
    auto s = MemReader(Stored(src));
    ASSERT_TRUE(s->ReadBlock(0));
    TBuchung dst;
    dst.BlockLoad(*s, false);
    EXPECT_EQ(dst.Preisart, TTarifFlags());
    EXPECT_EQ(dst.Zuschlagsart, TTarifFlags());
    EXPECT_EQ(dst.Aufschlagsart, TTarifFlags());
    EXPECT_EQ(dst.Aufschlag, 40);
    EXPECT_EQ(dst.MinAufschlag, 10);
}

TEST(Buchung, ShortLimitsLeafReadsAsZeros) {
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkBuchung::Section);
    s->WriteBegin(bkTeilBuchung::Section);
    // Ten bytes hold the two column limits, the first height pair and half of the second. The
    // values are 16 bits wide with the low byte first, so setting every other byte is enough.
    QByteArray limits(10, '\0');
    limits[0] = 2;
    limits[2] = 40; // SpMax 40 from a damaged file
    limits[4] = 10;
    limits[6] = 50;
    s->WriteRec(bkTeilBuchung::Limits, limits);
    s->WriteEnd(bkTeilBuchung::Section);
    s->WriteEnd(bkBuchung::Section);
    ASSERT_TRUE(ReadFromStart(*s));
    TBuchung b;
    b.BlockLoad(*s, false);
    EXPECT_EQ(b.Limits.SpMin, 2);
    EXPECT_EQ(b.Limits.SpMax, 40);
    EXPECT_EQ(b.Limits.Pair(1), (std::pair<quint16, quint16>{10, 50}));
    EXPECT_EQ(b.Limits.Pair(2), (std::pair<quint16, quint16>{0, 0}));
    // The walk toward 40 columns reads no pair beyond the 19 of the layout and ends.
    EXPECT_EQ(FitAnzeige(b.Limits, 25, 100), TFit());
    // One column has the pair {10, 50}, so the 100 mm asked for are cut to 50.
    EXPECT_EQ(FitAnzeige(b.Limits, 1, 100), (TFit{50, 1}));
}

TEST(Buchung, NumbersThatAreNoneReadAsZero) {
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkBuchung::Section);
    s->WriteBegin(bkTeilBuchung::Section);
    s->WriteDou(bkTeilBuchung::Preis, std::numeric_limits<double>::quiet_NaN());
    s->WriteDou(bkTeilBuchung::KostenFaktor, std::numeric_limits<double>::infinity());
    // An ordinary number between the others, to show that only the unusable values are replaced
    // and reading continues behind them.
    s->WriteDou(bkTeilBuchung::Zuschlag, 25);
    s->WriteEnd(bkTeilBuchung::Section);
    s->WriteBegin(bkTermin::Section);
    // The dates have a time field of their own that needs the same treatment; a single infinite or
    // undefined value would otherwise spread through every sum it enters.
    s->WriteDou(bkTermin::Uhrzeit, -std::numeric_limits<double>::infinity());
    s->WriteEnd(bkTermin::Section);
    s->WriteEnd(bkBuchung::Section);
    ASSERT_TRUE(ReadFromStart(*s));
    TBuchung b;
    b.BlockLoad(*s, false);
    EXPECT_EQ(b.Preis, 0);
    EXPECT_EQ(b.KostenFaktor, 0);
    EXPECT_EQ(b.Zuschlag, 25);
    ASSERT_EQ(b.Termine.size(), 1u);
    EXPECT_EQ(b.Termine[0]->Uhrzeit, 0);
}

TEST(Buchung, AssignMakesFreshCopies) {
    TBuchung src;
    Fill(src, 0);
    // Set away from 0 so that the checks for 0 below show that these two fields are left out of
    // the copy.
    src.VolDelta = 5000;
    src.AusSpalten = 4;
    src.Fix = bfPlus;
    Fill(src.AddTeil(), 1);
    src.NewTermin().Erscheinung = 45700;
    TBuchung dst;
    dst.Assign(src);
    ExpectSameRow(dst, src);
    EXPECT_EQ(dst.Fix, bfPlus);
    EXPECT_EQ(dst.VolDelta, 0); // not copied
    EXPECT_EQ(dst.AusSpalten, 0);
    ASSERT_EQ(dst.Teile.size(), 1u);
    // The copy owns its parts. Shared or re-used objects would still point to the source booking,
    // and a change to one booking would show in the other.
    EXPECT_NE(dst.Teile[0].get(), src.Teile[0].get());
    EXPECT_EQ(dst.Teile[0]->Haupt, &dst);
    ASSERT_EQ(dst.Termine.size(), 1u);
    EXPECT_EQ(dst.Termine[0]->Erscheinung, 45700);
    EXPECT_EQ(dst.Termine[0]->Buchung, &dst);
}

// ---- the ad set-up of a booking and its tariffs ---------------------------------------------

TEST(Buchung, AdSpecificationThatReproducesTheBooking) {
    TRefDataBuilder rb = Testblatt();
    rb.FormatTyp(12, QStringLiteral("Berliner"), 1, 6, 5).U16(16, 430);
    rb.Traeger(950, QStringLiteral("Kombi")).U8(14, 1);
    rb.Traeger(951, QStringLiteral("Glied")).U8(17, 12).U8(18, 6).U8(19, 5).F64(44, 430);
    Tarif(rb, 1, 950, taAN, 1.0).U16(12, 951);
    TRefDataScope scope(rb);

    TBuchung b;
    b.Traeger = 900;
    b.AusArt = taAN;
    b.AusFix = afGesMM;
    // The format whose part of the ad set-up receives the booking's size; it returns as Referenz.
    b.AusRef = 11;
    b.Masse = 30;
    b.Farbe = fa4c;
    b.BKosten = 7000;
    b.Spalten = 3;
    b.Hoehe = 140;
    b.WE = true;
    auto a = b.GetAusstattung();
    EXPECT_EQ(a->Art, taAN);
    EXPECT_EQ(a->Fix, afGesMM);
    EXPECT_EQ(a->FarbVar, fvFix);
    EXPECT_EQ(a->Farbe, fa4c);
    EXPECT_EQ(a->Masse, 30);
    // The count was set by hand, as MaxAuflage is false, so it is passed on. The second booking
    // has MaxAuflage set and yields 0, which leaves the count to the newspaper's data when a
    // tariff is applied again.
    EXPECT_EQ(a->Auflage, 7000);
    EXPECT_TRUE(a->WE);
    ASSERT_NE(a->GetTeil(11), nullptr);
    EXPECT_EQ(a->GetTeil(11)->Spalten, 3);
    EXPECT_EQ(a->GetTeil(11)->Hoehe, 140);
    EXPECT_EQ(a->Referenz, 11);

    // A combination names its members' page formats; a standard format sets the reference's size.
    TBuchung sf;
    sf.Traeger = 950;
    sf.SFArt = sf14e;
    sf.AusRef = 12;
    sf.MaxAuflage = true;
    sf.BKosten = 7000;
    sf.Farbe = faSw;
    a = sf.GetAusstattung();
    EXPECT_EQ(a->Auflage, 0);
    ASSERT_NE(a->GetTeil(12), nullptr);
    EXPECT_TRUE(a->SFAus.Enabled);
    EXPECT_EQ(a->SFAus.Art, sf14e);
    EXPECT_EQ(a->SFAus.Tag, sftMoFr);
    // A standard format dictates kind and fixing by itself: this booking has set neither AusArt
    // nor AusFix.
    EXPECT_EQ(a->Art, taTS);
    EXPECT_EQ(a->Fix, afAnt);
    // 1/4 corner on 5 text columns of a 430 mm page: 3 columns, 430 × 5 / 4 / 3 = 179.17 → 179.
    EXPECT_EQ(a->GetTeil(12)->Spalten, 3);
    EXPECT_EQ(a->GetTeil(12)->Hoehe, 179);
    EXPECT_EQ(a->Referenz, 12);
}

TEST(Buchung, PlacementsAndValidityStartsOfTheTariffs) {
    TRefDataBuilder rb = Testblatt();
    Tarif(rb, 1, 900, taAN, 1.0).I32(26, rb.ZText(QStringLiteral("Titelseite")));
    Tarif(rb, 2, 900, taAN, 1.0).I32(26, rb.ZText(QStringLiteral("Lokalteil")));
    // Placement names are compared without regard to case, and the spelling of the first tariff is
    // the one that appears in the list.
    Tarif(rb, 3, 900, taAN, 1.0).I32(26, rb.ZText(QStringLiteral("titelseite"))); // the same, other case
    Tarif(rb, 4, 900, taS4, 500).I32(26, rb.ZText(QStringLiteral("Viertel")));    // a quarter page fits
    Tarif(rb, 5, 900, taS2, 900).I32(26, rb.ZText(QStringLiteral("Halbe")));      // half a page does not
    Tarif(rb, 6, 900, taTE, 1.0).I32(26, rb.ZText(QStringLiteral("Text")));       // another kind
    // Too late for this booking's validity start, so its placement is not offered, but its start
    // still appears in the list of starts.
    Tarif(rb, 7, 900, taAN, 1.0).I32(15, From + 365).I32(26, rb.ZText(QStringLiteral("2026")));
    Tarif(rb, 8, 900, taBE, 80, zkBeilagenTarif).I32(15, From - 365);
    TRefDataScope scope(rb);

    TBuchung b;
    b.Traeger = 900;
    b.Art = taAN;
    b.GVon = From;
    b.Spalten = b.KostenSpalten = 7;
    b.Hoehe = 122; // 7 × 122 of 7 × 487 mm: 0.2505 of the page
    std::vector<QString> names;
    for (const auto& [name, tarif] : b.GetPlatz())
        names.push_back(name);
    // The names come in alphabetical order, not in that of the tariffs. The quarter page qualifies
    // because 0.2505 of a page covers it.
    EXPECT_EQ(names, (std::vector<QString>{"Lokalteil", "Titelseite", "Viertel"}));
    EXPECT_TRUE(b.MultiPlatz());
    // A standard format leaves no placement to choose, even though the tariffs are the same as
    // before.
    b.SFArt = sf14b;
    EXPECT_FALSE(b.MultiPlatz());

    std::vector<QString> starts;
    for (const auto& [start, tarif] : b.GetTarifGVon())
        starts.push_back(start);
    // The keys are written year first, so their text order is the order of time, and the many
    // tariffs starting at From give one entry. The insert tariff counts as well; 365 days before 1
    // January 2025 is 2 January because 2024 has 366 days.
    EXPECT_EQ(starts, (std::vector<QString>{"20240102", "20250101", "20260101"}));
}
