// tests/core/BuchungValuesTest.cpp
#include "BuchungFixture.h"
#include "fields/unFields.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace buchung_test;

namespace {

// A booking of newspaper 900 at 2.40 €/mm, 3 columns (145 mm) x 100 mm, black and white.
void MakeAd(TTeilBuchung& b) {
    // The gross these values give, 3 x 100 x 2.40 = 720.00, is the figure the later price checks
    // expect. A case that needs another newspaper, kind or price must set it after calling MakeAd,
    // since the call overwrites these fields.
    b.Traeger = 900;
    b.Art = taAN;
    b.Farbe = faSw;
    // Booked columns and billed columns start out equal. Fixing fbSpalten later makes the billed
    // columns differ from the booked ones, which is what the 92 mm cases rely on.
    b.Spalten = b.KostenSpalten = 3;
    b.Hoehe = 100;
    // The width is stored as given here, not computed from the columns, so texts showing 145 echo
    // this field. It gives way to a width computed from the newspaper's columns once the billed
    // columns are fixed.
    b.Breite = 145;
    b.Preis = 2.4;
    // 126 is binary 1111110, so bits 1 to 6 are set and bit 0 is clear. The fbTage check further
    // down reads the same value back as "Mo-Sa".
    b.Tage = TTage::FromBits(126);
    b.GVon = From;
    b.GBis = To;
}

// The caller owns the column. Only ID, format and kind are filled in, which is enough for GetValue
// to pick a value and render it.
std::unique_ptr<TField> Column(qint32 id, const QString& format = QString(), TFieldKind kind = fkNum) {
    auto f = std::make_unique<TField>(kind);
    f->ID = id;
    f->Format = format;
    return f;
}

// The default mode vfCooked3 is the one that puts the "*" and "**" marks in front of a value; pass
// vfCooked1 to get the same text without them.
QString Cell(const TTeilBuchung& b, qint32 id, TValueFormat vf = vfCooked3, const QString& format = QString(),
             TFieldKind kind = fkNum) {
    // The temporary column lives until the end of this full expression, so it is still there while
    // GetValue and toString run. GetValue receives a reference to it, which must not be kept
    // beyond the call.
    return b.GetValue(*Column(id, format, kind), vf).toString();
}

} // namespace

// ---- texts -----------------------------------------------------------------------------------

TEST(BuchungValues, HintTexts) {
    TRefDataBuilder rb = Testblatt();
    // Field 149 carries the newspaper's own hint text. Newspaper 901 has one so that the last case
    // can show where it lands among the other hints.
    rb.Traeger(901, QStringLiteral("Mit Hinweis")).I32(149, rb.ZText(QStringLiteral("Erscheint im Verbund")));
    TRefDataScope scope(rb);
    struct Case {
        const char* Name;
        std::function<void(TBuchung&)> Set;
        // Hint is the short list from GetHinweis(false), All the full one from GetHinweis(true).
        // They differ just in the case with the silent kinds.
        QString Hint, All;
    };
    const QString silent = QStringLiteral("Tarif für Anzeigenseite - Seitenanteiliger Tarif");
    const std::vector<Case> cases = {
        {"nothing to say", [](TBuchung&) {}, "", ""},
        {"silent kinds only in the full list",
         [](TBuchung& b) {
             // Both kinds are left out of the short list, so a booking with nothing but these
             // shows an empty hint although Errors is not empty.
             b.Errors = {beArtAn, beArtFix};
         },
         "", silent},
        {"kinds in their order",
         [](TBuchung& b) {
             // The kinds are given in reverse on purpose: the text follows a fixed order, not the
             // order of assignment.
             b.Errors = {beMax, beAlt, beTarif};
         },
         "Kein Tarif - Alte Tarife - Maximalformat", "Kein Tarif - Alte Tarife - Maximalformat"},
        {"a fixed height leaves the size kinds out",
         [](TBuchung& b) {
             b.Errors = {beMin, beMax, beFarbe};
             // With the height fixed, beMin and beMax drop out of the text and beFarbe remains.
             // Errors itself is not touched; the filter works while the text is built.
             b.SetValue(fbHoehe, 120.0);
         },
         "Andere Farbigkeit", "Andere Farbigkeit"},
        {"a surcharge without discount",
         [](TBuchung& b) {
             b.Zuschlag = 50;
             b.Zuschlagsart = {tfMVG};
         },
         "Brutto-Preis nicht voll rabattfähig", "Brutto-Preis nicht voll rabattfähig"},
        {"... unless the gross is fixed",
         [](TBuchung& b) {
             b.Zuschlag = 50;
             b.Zuschlagsart = {tfMVG};
             // A fixed gross replaces the computed price, so the surcharge from the case above no
             // longer gives a reason for the discount remark.
             b.SetValue(fbBrutto, 800.0);
         },
         "", ""},
        {"factor in the price", [](TBuchung& b) { b.Preisart.Include(tfFIP); }, "Umrechnungsfaktor im Preis enthalten",
         "Umrechnungsfaktor im Preis enthalten"},
        {"some weekdays only",
         [](TBuchung& b) {
             // MakeAd allows Monday to Saturday; three of those six days are enough to trigger the
             // weekday remark.
             b.Tage = TTage{tgMo, tgMi, tgFr};
         },
         "Nicht an allen Wochentagen", "Nicht an allen Wochentagen"},
        {"... not for a rubric",
         [](TBuchung& b) {
             b.Tage = TTage{tgMo};
             b.Art = taST;
         },
         "", ""},
        {"... nor for the weekend",
         [](TBuchung& b) {
             b.Tage = TTage{tgSa};
             b.WE = true;
         },
         "", ""},
        {"bonus, placement, tariff hint",
         [](TBuchung& b) {
             // The fields are set as bonus, placement, tariff hint, but the text puts the tariff
             // hint first, then the bonus, then the placement.
             b.Bonus = 2;
             b.Platz = QStringLiteral("Titelseite");
             b.TarifHinweis = QStringLiteral("Nur Mo-Fr");
         },
         "Nur Mo-Fr - Bonus berücksichtig - Titelseite", "Nur Mo-Fr - Bonus berücksichtig - Titelseite"},
        {"a tariff hint \"-\" says nothing", [](TBuchung& b) { b.TarifHinweis = QStringLiteral("-"); }, "", ""},
        {"the newspaper's hint last",
         [](TBuchung& b) {
             // Replaces newspaper 900 from MakeAd, so the hint text stored for 901 is found and
             // appended after the tariff hint.
             b.Traeger = 901;
             b.TarifHinweis = QStringLiteral("Tarif 2025");
         },
         "Tarif 2025 - Erscheint im Verbund", "Tarif 2025 - Erscheint im Verbund"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh booking, so fixed values and error kinds set by one lambda cannot
        // leak into the next.
        TBuchung b;
        MakeAd(b);
        c.Set(b);
        EXPECT_EQ(b.GetHinweis(false), c.Hint);
        EXPECT_EQ(b.GetHinweis(true), c.All);
        // The column fbHinweis answers the short list, so silent kinds do not show up there
        // either.
        EXPECT_EQ(b.GetInternalValue(fbHinweis).toString(), c.Hint);
    }

    // A booking with parts leaves the size kinds out when any part has a fixed height.
    TBuchung group;
    // The error sits on the booking itself and not on its parts, while the fixed height below is
    // set on a part. This shows that the booking looks through its parts when it builds its own
    // text.
    group.Errors = {beMin};
    MakeAd(group.AddTeil());
    MakeAd(group.AddTeil());
    EXPECT_EQ(group.GetHinweis(false), "Mindestformat");
    // One part out of two is enough to silence the size kinds for the whole booking.
    group.Teile[1]->SetValue(fbHoehe, 90.0);
    EXPECT_EQ(group.GetHinweis(false), "");
}

// The text is built from pieces joined by "|": kind, an optional WE, colour, and width x height.
// Inserts show their weight in grams in place of colour and size.
TEST(BuchungValues, TechniqueTexts) {
    struct Case {
        const char* Name;
        std::function<void(TBuchung&)> Set;
        QString Expected;
    };
    // The table only stores the lambdas; they run in the loop below, after the reference data has
    // been set up. The case with fixed billed columns depends on that, as its width comes from the
    // newspaper's column measures.
    const std::vector<Case> cases = {
        {"ad", [](TBuchung&) {}, "AN|sw|145x100"},
        {"weekend in colour",
         [](TBuchung& b) {
             b.WE = true;
             b.Farbe = fa4c;
         },
         "AN|WE|4c|145x100"},
        {"no size", [](TBuchung& b) { b.Hoehe = 0; }, "AN|sw"},
        {"billed columns fixed: the width of those columns", [](TBuchung& b) { b.SetValue(fbSpalten, 2.0); },
         "AN|sw|92x100"},
        {"insert",
         [](TBuchung& b) {
             // The size from MakeAd is still set here, yet it does not appear: the kind decides
             // which pieces are shown, not which fields are filled.
             b.Art = taBE;
             b.Masse = 25;
         },
         "BE|25g"},
        {"insert on the weekend",
         [](TBuchung& b) {
             b.Art = taBE;
             b.Masse = 40;
             b.WE = true;
         },
         "BE|WE|40g"},
        {"standard format", [](TBuchung& b) { b.SFArt = sf12b; }, "SF|sw|145x100"},
        {"standard format from a millimetre tariff",
         [](TBuchung& b) {
             b.SFArt = sf12b;
             b.Art = taTB;
             // With beNoSF the standard format was not priced by a tariff of its own, so the kind
             // of the tariff used is appended: "SF" becomes "SF-TB".
             b.Errors = {beNoSF};
         },
         "SF-TB|sw|145x100"},
    };
    // 2 ad columns of newspaper 900: 2 × 45 mm and a gap of (330 − 7 × 45) / 6 = 2.5 mm: 92.5 → 92 mm.
    TRefDataScope scope(Testblatt());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBuchung b;
        MakeAd(b);
        c.Set(b);
        EXPECT_EQ(b.TechnikStr(), c.Expected);
        // The column and TechnikStr must agree on the bare text. The "*" mark for several
        // placements is added later, by GetValue.
        EXPECT_EQ(b.GetInternalValue(fbTechnik).toString(), c.Expected);
    }
}

// The text shows how the price is made up: columns x height, an optional factor, the price per mm,
// then surcharge and add-on as signed amounts. No reference data is set up here, so these texts
// come from the booking's own fields.
TEST(BuchungValues, CostTexts) {
    struct Case {
        const char* Name;
        std::function<void(TBuchung&)> Set;
        QString Expected;
    };
    const std::vector<Case> cases = {
        {"millimetres", [](TBuchung&) {}, "3 x 100 x 2,40 €"},
        {"with factor and surcharge",
         [](TBuchung& b) {
             // The factor is printed with four decimals and amounts with two, hence "1,3000"
             // beside "2,40 €".
             b.KostenFaktor = 1.3;
             b.Zuschlag = 150;
         },
         "3 x 100 x 1,3000 x 2,40 € + 150,00 €"},
        {"a negative surcharge", [](TBuchung& b) { b.Zuschlag = -20; }, "3 x 100 x 2,40 € - 20,00 €"},
        {"no price per mm",
         [](TBuchung& b) {
             // Without a price per mm there is nothing to multiply, so the surcharge is the whole
             // price and follows a "|" in place of a plus sign.
             b.Preis = 0;
             b.Zuschlag = 400;
         },
         "3 x 100 | 400,00 €"},
        {"local price", [](TBuchung& b) { b.Ortspreis = true; }, "OP|3 x 100 x 2,40 €"},
        {"an amount as add-on", [](TBuchung& b) { b.Aufschlag = 25; }, "3 x 100 x 2,40 € + 25,00 €"},
        {"a percentage as add-on",
         [](TBuchung& b) {
             b.Aufschlag = 10;
             // tfPZA turns the add-on from an amount into a percentage. The 10 then means 10 % of
             // 3 x 100 x 2.40 = 720.00, which gives 72.00, and the rate follows in brackets.
             b.Aufschlagsart.Include(tfPZA);
         },
         "3 x 100 x 2,40 € + 72,00 € (10,0%)"},
        {"page fraction",
         [](TBuchung& b) {
             // For a page fraction the price covers the whole fraction, so columns and height are
             // left out although MakeAd filled them.
             b.Art = taS3;
             b.Preis = 1800;
         },
         "1/3 Seite | 1.800,00 €"},
        {"standard format",
         [](TBuchung& b) {
             // A standard format takes its price from the surcharge. The 2.40 per mm from MakeAd
             // is still stored but does not appear in the text.
             b.SFArt = sf1000;
             b.Zuschlag = 2500;
         },
         "1.000er | 2.500,00 €"},
        {"insert",
         [](TBuchung& b) {
             b.Art = taBE;
             // Inserts are priced per thousand copies, so the quantity replaces the millimetres.
             // The text names quantity and rate and leaves the product, 30 x 85.00 = 2,550.00,
             // uncomputed.
             b.BKosten = 30000;
             b.Preis = 85;
             b.Zuschlag = 100;
         },
         "30.000 x 85,00 €/Tsd + 100,00 €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBuchung b;
        MakeAd(b);
        c.Set(b);
        EXPECT_EQ(b.KostenStr(), c.Expected);
    }

    // A group booking has no price of its own; its parts have.
    TBuchung group;
    // The non-zero group number is what makes this a group booking; its KostenStr stays empty even
    // though a priced part hangs below it.
    group.NLGruppe = 3;
    MakeAd(group.AddTeil());
    EXPECT_EQ(group.KostenStr(), "");
    EXPECT_EQ(group.Teile[0]->KostenStr(), "3 x 100 x 2,40 €");
}

TEST(BuchungValues, WeekColumns) {
    // Pins the current time to a day before the plan starts, so the result does not depend on the
    // day the test runs.
    TClockScope clock(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    TZSetup plan;
    // The plan covers Monday 17 March to Sunday 30 March 2025, exactly two weeks. The week columns
    // count from the start of this period.
    plan.SetTime(Day(2025, 3, 17), Day(2025, 3, 30));
    // The booking asks for the plan's period through this handler. It captures the plan by
    // reference, so the plan must be declared first: locals are destroyed in reverse order and the
    // handler goes before the plan.
    THandlerScope handler([&](quint8 code, const QVariant&, QVariant& result) {
        if (code == rqNewspaperSetup)
            result = ObjectArg(&plan);
    });
    TBuchung b;
    // The three dates are a Monday and a Friday in the first week and the Sunday that closes the
    // second.
    b.AddTermin(Day(2025, 3, 17), false, true);
    b.AddTermin(Day(2025, 3, 21), false, true);
    b.AddTermin(Day(2025, 3, 30), false, true);
    // One position per weekday, starting with Monday, with a dash where nothing appears: 17 March
    // fills position 1 and 21 March position 5.
    EXPECT_EQ(b.GetInternalValue(fbWocheFirst).toString(), "M---F--");
    EXPECT_EQ(b.GetInternalValue(fbWocheFirst + 1).toString(), "------S");
    // A week column after the end of the plan gives seven dashes, not an empty text.
    EXPECT_EQ(b.GetInternalValue(fbWocheFirst + 2).toString(), "-------");
    // A part answers its booking's dates.
    TTeilBuchung& p = b.AddTeil();
    // The part has no dates of its own; it has to go through its booking to answer.
    EXPECT_EQ(p.GetInternalValue(fbWocheFirst).toString(), "M---F--");
    EXPECT_EQ(b.GetInternalValue(fbTermine).toString(), "17.03.2025;21.03.2025;30.03.2025");
    EXPECT_EQ(b.GetInternalValue(fbFreq).toInt(), 3);
}

// ---- values by column ------------------------------------------------------------------------

TEST(BuchungValues, ValuesFromNewspaperDataAndPlan) {
    // The records refer to each other by number: field 2 of newspaper 901 names address 1, field
    // 15 names insert address 3, and field 135 names the ZIS entry 4711. Changing one of these
    // numbers breaks the column that follows the link.
    TRefDataBuilder rb = Testblatt();
    rb.Adresse(zkAdresse, 1, QStringLiteral("Nord Medien"), QStringLiteral("24937"), QStringLiteral("Flensburg"),
               QStringLiteral("Hafenstraße 1"))
        .I32(42, rb.ZText(QStringLiteral("auftrag@nord.example")));
    rb.Adresse(zkAdresse, 2, QStringLiteral("Gruppenvermarkter"), QStringLiteral("20095"), QStringLiteral("Hamburg"),
               QStringLiteral("Speicherweg 7"));
    rb.Traeger(901, QStringLiteral("Zweitblatt")).U16(2, 1).I32(87, 20500).I32(91, 21500).I32(135, 4711).U16(15, 3);
    rb.Adresse(zkBeiAdresse, 3, QStringLiteral("Lager"), QStringLiteral("1"), QStringLiteral("Ort"),
               QStringLiteral("Weg"))
        .I32(34, rb.ZText(QStringLiteral("Beilagenlager Nord")));
    rb.AddZ(zkZISBuchung, 4711).I32(0, 4711).U8(4, 2);
    // The group names 901 as its newspaper in field 2 and address 2 as its marketer in field 31.
    // The last block of this test reads both.
    rb.NLGruppe(7, QStringLiteral("Gruppe"), From, To).U16(2, 901).U16(31, 2);
    rb.AddZ(zkTarifDatei, QStringLiteral("Mappe A")).I32(4, rb.ZText(QStringLiteral("Tarif 2025.PDF"))).I32(8, 77);
    rb.AddZ(zkTarifDatei, QStringLiteral("Mappe B")).I32(4, rb.ZText(QStringLiteral("www.example.org/tarif")));
    // Two documents start on the same day and a third one day later. The booking starts at From,
    // so the third does not apply yet; of the two equal ones, the one added last is expected.
    rb.AddZ(zkSFDokument, 901).I32(4, From).I32(12, rb.ZText(QStringLiteral("sf-alt.pdf")));
    rb.AddZ(zkSFDokument, 901).I32(4, From).I32(12, rb.ZText(QStringLiteral("sf-2025.pdf")));
    rb.AddZ(zkSFDokument, 901).I32(4, From + 1).I32(12, rb.ZText(QStringLiteral("sf-später.pdf")));
    TRefDataScope scope(rb);
    // This base outlives the test because it is not bound to a scope object, so the last line of
    // the test sets another one. EXPECT checks do not return early, so that line is reached even
    // after a failed check.
    SetTariffDocumentBase(QStringLiteral("https://tarife.example"));

    constexpr qint32 NewspaperFID = 4; // a column only the newspaper view answers
    TFakeBasis basis;
    // The keys are pairs of newspaper and column. A wrong newspaper number in the lookup would
    // therefore miss both values.
    basis.Values[{901, NewspaperFID}] = 63;
    basis.Values[{901, fbPortale}] = QStringLiteral("portal.example");
    TBasisValuesScope hook(basis);
    // Contract terms are asked for per newspaper. For any newspaper but 901 the handler leaves the
    // result untouched.
    THandlerScope handler([](quint8 code, const QVariant& arg, QVariant& result) {
        if (code == rqContractDiscount && arg.toInt() == 901)
            result = 12.5;
        if (code == rqContractCashDiscount && arg.toInt() == 901)
            result = 1.5;
    });

    TBuchung b;
    MakeAd(b);
    // Must come after MakeAd, which sets newspaper 900. The addresses, circulation and contract
    // terms expected below all hang on 901.
    b.Traeger = 901;
    b.Mappe = QStringLiteral("Mappe A");
    b.Fix = bfPlus;
    b.Schutz = bsGesetzt;
    b.BKosten = 30000;
    b.BPrint = 28000;
    b.BDigital = 2000;
    b.Platz = QStringLiteral("Lokalteil");
    b.AddTermin(Day(2025, 3, 17), false, true);
    // The second date doubles the totals: 3 x 100 mm x 2 = 600 for fbGesMM and 20,500 x 2 = 41,000
    // for fbGesAuflage. fbSpaltenMM stays at 300 because it describes one insertion.
    b.AddTermin(Day(2025, 3, 24), false, true);

    struct Case {
        qint32 FID;
        QVariant Expected;
    };
    // Columns come from four sources here: fields of the booking, the newspaper's records, answers
    // of the request handler, and the newspaper view for whatever the booking does not answer
    // itself. Values that do not apply to an ad, such as fbBeilPreis, come out as zero.
    for (const Case& c : {
             Case{fbName, QStringLiteral("")},
             Case{fbAuflage, qint64(20)}, // 20.5 thousand: halves to even
             Case{fbFix, int(bfPlus)},
             Case{fbSchutz, int(bsGesetzt)},
             Case{fbFormat, QStringLiteral("Rheinisch 7/6")},
             Case{fbZeitungsart, QStringLiteral("Regionale-Zeitung")},
             Case{fbCode, 901},
             Case{fbZIS, 4711},
             Case{fbZahlung, QStringLiteral("")},
             Case{fbGesAuflage, qint64(41000)},
             Case{fbMMPreis, 2.4},
             Case{fbBeilPreis, 0.0},
             Case{fbBreite, 145.0},
             Case{fbGesMM, qint64(600)},
             Case{fbGVon, From},
             Case{fbSatzspiegel, QStringLiteral("7/6 Sp - 330x487")},
             Case{fbAuftragsannahme, QStringLiteral("Nord Medien;Hafenstraße 1;24937 Flensburg;Telefon ;Telefax ")},
             Case{fbZuschlag, 0.0},
             Case{fbSpaltenMM, qint64(300)},
             Case{fbPlatz, QStringLiteral("Lokalteil")},
             Case{fbTage, QStringLiteral("Mo-Sa")},
             Case{fbGBis, To},
             Case{fbAbschlussRabatt, 12.5},
             Case{fbAbschlussSkonto, 1.5},
             Case{fbBeilBedingungen, QStringLiteral("Beilagenlager Nord")},
             Case{fbBKosten, 30000},
             Case{fbBPrint, 28000},
             Case{fbBDigital, 2000},
             Case{fbBuchungsMail, QStringLiteral("auftrag@nord.example")},
             Case{fbTarifID, 77},
             Case{fbTarifDokument, QStringLiteral("https://tarife.example/orv/pdf-tarife/Tarif%202025.PDF")},
             Case{fbBuchbar, QStringLiteral("situativ")},
             Case{NewspaperFID, 63},                            // from the newspaper view
             Case{fbPortale, QStringLiteral("portal.example")}, // ditto
         }) {
        SCOPED_TRACE(c.FID);
        EXPECT_EQ(b.GetInternalValue(c.FID), c.Expected);
    }
    // The ad takes 3 of 7 columns and 100 of 487 mm in height, which is about 0.088 of a page. The
    // tolerance allows for a different order of the floating-point divisions.
    EXPECT_NEAR(b.GetInternalValue(fbSeitenAnteil).toDouble(), 3 * 100.0 / 487 / 7, 1e-12);

    // A fixed value wins; the billed columns fixed give the width of those columns.
    b.SetValue(fbName, QStringLiteral("Eigener Name"));
    // Two billed columns give 92 mm from the newspaper's column measures, and the stored width of
    // 145 no longer counts.
    b.SetValue(fbSpalten, 2.0);
    EXPECT_EQ(b.GetInternalValue(fbName).toString(), "Eigener Name");
    EXPECT_EQ(b.GetInternalValue(fbBreite).toDouble(), 92.0);

    // Other documents: a web page as it stands; a standard format's from its documents.
    b.Mappe = QStringLiteral("Mappe B");
    // The base address is put in front of PDF names only in the cases shown here; this web page
    // comes back without it.
    EXPECT_EQ(b.GetInternalValue(fbTarifDokument).toString(), "www.example.org/tarif");
    // A folder without a record is not an error: the document shows "-" and the tariff number is
    // 0.
    b.Mappe = QStringLiteral("Keine");
    EXPECT_EQ(b.GetInternalValue(fbTarifDokument).toString(), "-");
    EXPECT_EQ(b.GetInternalValue(fbTarifID).toInt(), 0);
    // From here the folder no longer matters, even though it is still the unknown one: the
    // document is looked up by newspaper and start date.
    b.SFArt = sf12b;
    EXPECT_EQ(b.GetInternalValue(fbTarifDokument).toString(), "https://tarife.example/orv/pdf-tarife/sf-2025.pdf");
    EXPECT_EQ(b.GetInternalValue(fbFormat).toString(), "-");

    // A row priced on another page format: no newspaper codes, no portal.
    b.MTyp = 12;
    EXPECT_EQ(b.GetInternalValue(fbCode).toInt(), 0);
    EXPECT_EQ(b.GetInternalValue(fbZIS).toInt(), 0);
    EXPECT_EQ(b.GetInternalValue(fbAuflage).toLongLong(), 0);
    EXPECT_EQ(b.GetInternalValue(fbPortale).toString(), "");

    // A group booking: the group's newspaper as row code, the group's marketer as address.
    TBuchung group;
    group.NLGruppe = 7;
    TTeilBuchung& p = group.AddTeil();
    // MakeAd gives the part newspaper 900, yet the part is expected to name the group's marketer:
    // the group's address takes precedence over that of the part's newspaper.
    MakeAd(p);
    EXPECT_EQ(group.GetInternalValue(fbCode).toInt(), 901);
    EXPECT_EQ(group.DataFieldID(), 901);
    EXPECT_EQ(group.GetInternalValue(fbAuftragsannahme).toString().section(u';', 0, 0), "Gruppenvermarkter");
    EXPECT_EQ(p.GetInternalValue(fbAuftragsannahme).toString().section(u';', 0, 0), "Gruppenvermarkter");
    // Address 2 was built without field 42, where address 1 holds its mail address, so "-" is
    // shown.
    EXPECT_EQ(group.GetInternalValue(fbBuchungsMail).toString(), "-");
    SetTariffDocumentBase(QStringLiteral("https://www.velanto.example"));
}

TEST(BuchungValues, DisplayMarksAndBlanks) {
    TRefDataScope scope(Testblatt());
    const QString money = QStringLiteral("#,##0.00;;-");
    TBuchung b;
    MakeAd(b); // gross 720.00
    EXPECT_EQ(Cell(b, fbBrutto, vfCooked3, money), "720,00");
    // The marks are built up step by step on one booking: no mark, then one star for a hint, then
    // two for an error. The order of these statements matters, as each check relies on what the
    // earlier ones left behind.
    b.Platz = QStringLiteral("Titelseite"); // a hint
    EXPECT_EQ(Cell(b, fbBrutto, vfCooked3, money), "*720,00");
    b.Errors = {beMin};
    EXPECT_EQ(Cell(b, fbBrutto, vfCooked3, money), "**720,00");
    // vfCooked1 keeps the number format but drops the marks, and the raw mode below returns the
    // plain number.
    EXPECT_EQ(Cell(b, fbBrutto, vfCooked1, money), "720,00");
    EXPECT_EQ(b.GetValue(*Column(fbBrutto, money), vfRaw).toDouble(), 720.0);

    // This flag puts the star on the frequency. The group booking further down has one date too,
    // but not the flag, and shows a plain "1".
    b.RabattPlus = true;
    b.NewTermin();
    EXPECT_EQ(Cell(b, fbFreq, vfCooked3, QStringLiteral("0")), "*1");
    b.Skonto = 2;
    // Marks discount and cash discount as coming from a contract, which is what the stars on both
    // columns show. The error set above does not turn them into two stars, as that mark belongs to
    // the gross.
    b.AbschlussArten = {aaSkonto, aaRabatt};
    b.Rabatt = 10;
    EXPECT_EQ(Cell(b, fbSkonto, vfCooked3, money), "*2,00");
    EXPECT_EQ(Cell(b, fbRabatt, vfCooked3, money), "*10,00");
    b.SetValue(fbSkonto, 3.0);
    EXPECT_EQ(Cell(b, fbSkonto, vfCooked3, money), "3,00"); // fixed by the planner: no contract mark
    EXPECT_EQ(Cell(b, fbGVon, vfCooked3, QStringLiteral("dd.mm.yyyy"), fkDate), "01.01.2025");
    // An end date of 0 means there is no date and shows as "-", not as some day at the start of
    // the calendar.
    b.GBis = 0;
    EXPECT_EQ(Cell(b, fbGBis, vfCooked3, QStringLiteral("dd.mm.yyyy"), fkDate), "-");
    EXPECT_EQ(Cell(b, fbZIS, vfCooked3, QString(), fkStr), ""); // a numeric 0 in a text column

    // A group booking: the booking has neither own price nor own size; parts have no state.
    TBuchung group;
    group.NLGruppe = 4;
    TTeilBuchung& p = group.AddTeil();
    MakeAd(p);
    group.NewTermin();
    // These columns describe one single price or size. The parts of a group may differ in them, so
    // the booking's own row stays blank instead of showing a zero.
    for (const qint32 id : {fbRabatt, fbBonus, fbNachlass, fbMVG, fbSkonto, fbProv, fbATFaktor, fbZuschlag, fbHoehe,
                            fbBreite, fbSpalten, fbGesMM, fbSpaltenMM, fbSeitenAnteil}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Cell(group, id), "");
    }
    // Unlike the columns above, the gross can be added up: the booking shows the total of its
    // parts, here the 720.00 of the only one.
    EXPECT_EQ(Cell(group, fbBrutto, vfCooked3, money), "720,00");
    EXPECT_EQ(Cell(group, fbFreq), "1");
    // These values belong to the booking as a whole, so they appear in its row and not again in
    // each part.
    for (const qint32 id : {fbFix, fbSchutz, fbFreq, fbGesamt}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Cell(p, id), "");
    }
    EXPECT_EQ(Cell(p, fbBrutto, vfCooked3, money), "720,00");
    EXPECT_EQ(Cell(p, fbHoehe), "100");

    // A combination booked as one standard format has its own price: its parts are blank.
    TBuchung sf;
    sf.Traeger = 900;
    sf.Art = taS2;
    sf.SFArt = sf12b;
    // No price per mm is set, so this amount is the entire gross, as the last check of the test
    // confirms.
    sf.Zuschlag = 1000;
    TTeilBuchung& sp = sf.AddTeil();
    sp.Traeger = 900;
    // Booking and part carry the same standard format. The price then lies with the booking, and
    // EigenPreis is true there and false for the part.
    sp.SFArt = sf12b;
    EXPECT_TRUE(sf.EigenPreis());
    EXPECT_FALSE(sp.EigenPreis());
    EXPECT_EQ(Cell(sp, fbBrutto), "");
    EXPECT_EQ(sf.GetKosten(kaBrutto), 1000.0);
}

TEST(BuchungValues, SeveralPlacementsAreMarked) {
    TRefDataBuilder rb = Testblatt();
    // Both tariffs fit the same newspaper and kind and differ in placement, field 26, and price.
    // The star tells the planner that there is more than one placement to choose from.
    Tarif(rb, 1, 900, taAN, 2.4).I32(26, rb.ZText(QStringLiteral("Lokalteil")));
    Tarif(rb, 2, 900, taAN, 3.1).I32(26, rb.ZText(QStringLiteral("Titelseite")));
    TRefDataScope scope(rb);
    TBuchung b;
    MakeAd(b);
    EXPECT_EQ(Cell(b, fbTechnik), "*AN|sw|145x100");
    EXPECT_EQ(Cell(b, fbTechnik, vfCooked1), "AN|sw|145x100");
    // Neither tariff is of this kind, so no choice of placements is left and the star disappears.
    b.Art = taTE;
    EXPECT_EQ(Cell(b, fbTechnik), "TE|sw|145x100");
}

TEST(BuchungValues, ColumnsOfOtherKinds) {
    TRefDataScope scope(Testblatt());
    TBuchung b;
    MakeAd(b);
    TFields fields(fiKFace);
    fields.AddField(fbBrutto, fkNum, QStringLiteral("Brutto [€]"), QStringLiteral("#,##0.00"), {});
    // In the formula, A stands for the first column in the reference list, here the gross: 720.00
    // x 2 = 1440.00.
    TMathField* f = fields.AddMathField(FirstUserFieldID, QStringLiteral("Doppelt"), QString(), QStringLiteral("A*2"),
                                        {}, {fbBrutto});
    // The field list takes ownership; the raw pointer serves to fill the column afterwards and is
    // valid as long as the list holds it.
    auto* data = static_cast<TDataField*>(fields.Add(std::make_unique<TDataField>()));
    data->ID = FirstUserFieldID + 1;
    // Called once all columns are in the list and have their numbers, and before the formula is
    // evaluated, so that its reference to the gross can be resolved.
    fields.UpdatePointer();
    EXPECT_EQ(b.GetValue(*f, vfRaw).toDouble(), 1440.0);
    EXPECT_EQ(b.GetMathValue(*f), 1440.0);
    // Data columns are keyed by text. The booking finds its value under its newspaper number, 900,
    // written as a string.
    data->SetValue(QStringLiteral("900"), 42.0);
    EXPECT_EQ(b.GetValue(*data, vfRaw).toDouble(), 42.0);
    // A survey column of a group the plan does not have.
    TMAField ma;
    // No survey group with this number exists here. The column has to answer 0 instead of failing.
    ma.GId = 4711;
    ma.MAResult = mrNRWPro;
    EXPECT_EQ(b.GetValue(ma, vfRaw).toDouble(), 0.0);
}

// ---- editing ---------------------------------------------------------------------------------

TEST(BuchungValues, WhatThePlannerMayEdit) {
    TBuchung single;
    MakeAd(single);
    TBuchung insert;
    MakeAd(insert);
    insert.Art = taBE;
    TBuchung group;
    group.NLGruppe = 2;
    group.Art = taAN; // the parts take the kind
    // Has to follow the assignment of the kind, which is handed over when the part is created.
    // Without it the part would not count as an ad and the price per mm would not be editable.
    TTeilBuchung& part = group.AddTeil();
    TBuchung combi;
    // Has a newspaper of its own and no group number, which sets this combination apart from the
    // group above. Its member is checked below, not the combination itself.
    combi.Traeger = 950;
    combi.Art = taAN;
    TTeilBuchung& member = combi.AddTeil();
    struct Case {
        qint32 FID;
        bool Single, Insert, Group, Part, Member;
    };
    // The kind decides which price is open: per mm for ads, per thousand for inserts. A group row
    // accepts only name and hint here, since prices and sizes belong to its parts. A combination's
    // member differs from a group's part in the contract terms, which it may not edit.
    for (const Case& c : {
             Case{fbName, true, true, true, true, true},
             Case{fbHinweis, true, true, true, true, true},
             Case{fbBrutto, true, true, false, true, true},
             Case{fbAufschlag, true, true, false, true, true},
             Case{fbHoehe, true, true, false, true, true},
             Case{fbMMPreis, true, false, false, true, true},
             Case{fbBeilPreis, false, true, false, false, false},
             Case{fbAbschlussRabatt, true, true, false, true, false},
             Case{fbAbschlussSkonto, true, true, false, true, false},
             Case{fbCode, false, false, false, false, false},
             Case{ftErscheinung, false, false, false, false, false},
         }) {
        SCOPED_TRACE(c.FID);
        EXPECT_EQ(single.CanEditing(c.FID), c.Single);
        EXPECT_EQ(insert.CanEditing(c.FID), c.Insert);
        EXPECT_EQ(group.CanEditing(c.FID), c.Group);
        EXPECT_EQ(part.CanEditing(c.FID), c.Part);
        EXPECT_EQ(member.CanEditing(c.FID), c.Member);
    }
}

TEST(BuchungValues, FixedValues) {
    TBuchung b;
    MakeAd(b);
    b.SetValue(fbZahlung, QStringLiteral("14 Tage netto"));
    // A text is read with a decimal comma, so "12,5" is stored as 12.5.
    b.SetValue(fbRabatt, QStringLiteral("12,5")); // typed in the user's notation
    // Columns are rounded to whole numbers, so 2.6 becomes 3.
    b.SetValue(fbSpalten, 2.6);                   // whole columns
    b.SetValue(fbBKosten, 40000);
    EXPECT_EQ(b.GetInternalValue(fbZahlung).toString(), "14 Tage netto");
    EXPECT_EQ(b.GetInternalValue(fbRabatt).toDouble(), 12.5);
    EXPECT_EQ(b.GetInternalValue(fbSpalten).toDouble(), 3);
    EXPECT_EQ(b.GetInternalValue(fbBKosten).toDouble(), 40000);
    EXPECT_TRUE(b.IsFixed(fbRabatt));

    // Input that cannot be read as a number is dropped and the earlier fixed value survives; it is
    // neither cleared nor set to 0.
    b.SetValue(fbRabatt, QStringLiteral("zwölf")); // no number: the value stays
    EXPECT_EQ(b.GetInternalValue(fbRabatt).toDouble(), 12.5);
    b.SetValue(fbCode, 5);            // not editable: ignored
    b.SetValue(fbAbschlussRabatt, 5); // the contract discount is the newspaper's, not stored here
    EXPECT_FALSE(b.IsFixed(fbCode));
    EXPECT_FALSE(b.IsFixed(fbAbschlussRabatt));

    // An invalid variant or an empty string removes the fixed value. The column then answers from
    // the booking again, which has no discount, hence the 0 below.
    b.SetValue(fbRabatt, QVariant());
    b.SetValue(fbZahlung, QString());
    EXPECT_FALSE(b.IsFixed(fbRabatt));
    EXPECT_FALSE(b.IsFixed(fbZahlung));
    EXPECT_EQ(b.GetInternalValue(fbRabatt).toDouble(), 0);

    // A damaged plan's fixed gross that is no number: the row is priced as without it, where it
    // used to ask itself for its gross without end.
    TBuchung damaged;
    MakeAd(damaged);
    // The stored form is one line per value, column number and text separated by "#". Loading the
    // text directly bypasses the number check in SetValue, which would have refused "kaputt".
    damaged.FixedValues.SetText(QStringLiteral("32#kaputt\r\n"));
    // The entry still counts as fixed although it is unusable, so pricing code cannot rely on
    // IsFixed alone and must be ready to fall back to the computed 720.00.
    EXPECT_TRUE(damaged.IsFixed(fbBrutto));
    EXPECT_EQ(damaged.GetKosten(kaBrutto), 720.0);
    EXPECT_EQ(damaged.GetInternalValue(fbBrutto).toDouble(), 720.0);
    EXPECT_EQ(damaged.GetKosten(kaKNetto), 720.0);
}

// ---- ranking ---------------------------------------------------------------------------------

TEST(BuchungValues, CandidatesRankByTypedKeysStably) {
    TAusstattung aus; // black and white asked
    struct Row {
        const char* Name;
        std::function<void(TBuchung&)> Set;
    };
    // In ranking order. A booking enlarged by a column ranks before the exact one, the nearest
    // first, as the ranking text orders them; but the text would put "10" columns before "2", a
    // size deviation of 101000 before 20000 and a gross of a billion before 999 million.
    const std::vector<Row> rows = {
        {"one column more than asked", [](TBuchung& b) { b.AusSpalten = 2; }},
        {"two columns more than asked", [](TBuchung& b) { b.AusSpalten = 1; }},
        {"exact", [](TBuchung& b) { b.Preis = 1; }},
        {"exact, dearer", [](TBuchung& b) { b.Preis = 2; }},
        {"two columns fewer", [](TBuchung& b) { b.AusSpalten = 5; }},
        {"ten columns fewer", [](TBuchung& b) { b.AusSpalten = 13; }},
        {"other days, 999 million",
         [](TBuchung& b) {
             b.Errors = {beTage};
             // Dividing by the 300 column millimetres of MakeAd makes the gross come out at the
             // intended figure.
             b.Preis = 999999999.0 / 300;
         }},
        {"other days, a billion",
         [](TBuchung& b) {
             b.Errors = {beTage};
             b.Preis = 1000000000.0 / 300;
         }},
        {"reduced",
         [](TBuchung& b) {
             b.Errors = {beMax};
             b.VolDelta = 20000;
         }},
        {"reduced more",
         [](TBuchung& b) {
             b.Errors = {beMax};
             b.VolDelta = 101000;
         }},
        {"other colour", [](TBuchung& b) { b.Farbe = fa4c; }},
        {"no tariff", [](TBuchung& b) { b.Errors = {beTarif}; }},
    };
    // Owns the bookings while the other list holds plain pointers to them. Moving a unique_ptr
    // does not move the booking, so the pointers stay valid as this vector grows.
    std::vector<std::unique_ptr<TBuchung>> owned;
    std::vector<TBuchung*> list;
    for (const Row& r : rows) {
        auto b = std::make_unique<TBuchung>();
        MakeAd(*b);
        // A low price on the rows that do not set their own shows what outranks it: "two columns
        // fewer" costs 150.00 and still ranks after "exact, dearer" at 600.00. Both defaults come
        // before the row's lambda so that it can override them.
        b->Preis = 0.5;
        b->AusSpalten = 3;
        r.Set(*b);
        b->Name = QString::fromUtf8(r.Name);
        list.push_back(b.get());
        owned.push_back(std::move(b));
    }
    // Strict comparison of neighbours proves the whole order, since the relation is transitive,
    // and also that no two rows share a key.
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        EXPECT_LT(list[i]->RangKey(aus), list[i + 1]->RangKey(aus)) << rows[i].Name;

    // Starts from the exact reverse, so every row has to change its place relative to all the
    // others.
    std::vector<TBuchung*> shuffled(list.rbegin(), list.rend());
    SortByRang(shuffled, aus);
    EXPECT_EQ(shuffled, list);

    // Equal keys keep their order.
    TBuchung a, b;
    MakeAd(a);
    MakeAd(b);
    // b is put before a, against the order of declaration, so a sort that broke ties by name or
    // creation would be noticed.
    std::vector<TBuchung*> same{&b, &a};
    SortByRang(same, aus);
    EXPECT_EQ(same, (std::vector<TBuchung*>{&b, &a}));

    // The text of the same ranking.
    TBuchung t;
    MakeAd(t);
    // One column away from the 3 booked, which gives the single 1 in the text.
    t.AusSpalten = 4;
    t.Errors = {beMax, beSatz};
    t.VolDelta = 2003;
    t.Farbe = faNo;
    // 0 | -1 colour | 00000 | 02003 size | 00 | 1 column | 000000720 gross | 0011
    EXPECT_EQ(t.RangText(aus), "0-100000020030010000007200011");
}
