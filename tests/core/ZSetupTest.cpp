// tests/core/ZSetupTest.cpp
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "TestSupport.h"
#include "files/unBlockStream.h"
#include "base/unMainRequest.h"
#include "booking/unZSetup.h"
#include "booking/unZSetupBlocks.h"
#include "fields/unBuchungFIDs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Three page formats (text page columns / width / type area / factor):
//   11 "Rheinisch" 7/6 columns of 45/53 mm, 330 x 487, factor 1
//   12 "Berliner"  6/5 columns of 45/50 mm, 285 x 430, factor 1.25
//   13 "Nordisch"  8/7 columns of 46/54 mm, 400 x 570, factor 1
// and two formats that make no part: one without text columns, one without kind.
TRefDataBuilder ThreeFormats() {
    // Format 11 is not added here although the tests count on it: a fresh builder already brings
    // it along, and it becomes the first part of new settings.
    TRefDataBuilder b;
    // After number and name come kind, ad columns and text columns. The offsets then set ad column
    // width (12), text column width (13), type area width (14) and height (16), panorama width
    // (18) and the factor (8).
    b.FormatTyp(12, QStringLiteral("Berliner"), 1, 6, 5)
        .U8(12, 45)
        .U8(13, 50)
        .U16(14, 285)
        .U16(16, 430)
        .U16(18, 600)
        .F32(8, 1.25f);
    // No factor is set at offset 8, so this format relies on the builder's own value; the expected
    // sizes count it as 1.
    b.FormatTyp(13, QStringLiteral("Nordisch"), 3, 8, 7).U8(12, 46).U8(13, 54).U16(14, 400).U16(16, 570).U16(18, 830);
    // Formats 14 and 15 each miss just one condition: 14 has a kind but no text columns, 15 has
    // 6/5 columns but kind 0. So either check going missing would show as a fourth part.
    b.FormatTyp(14, QStringLiteral("Ohne Textseite"), 1, 6, 0);
    b.FormatTyp(15, QStringLiteral("Ohne Art"), 0, 6, 5);
    return b;
}

struct TSize {
    int Spalten, Hoehe;
    bool operator==(const TSize&) const = default;
};
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of TSize. Without it a failed comparison would print raw bytes instead of "4 x 250".
void PrintTo(const TSize& s, std::ostream* os) { *os << s.Spalten << " x " << s.Hoehe; }

// The part must exist. GetTeil answers nullptr for a format without a part, so a test has to ask
// for one that its reference data provide.
TSize SizeOf(const TAusTeil* t) { return {t->Spalten, t->Hoehe}; }

// Drops the time of day, so a comparison through it says nothing about a fraction in the value;
// the planning period test checks that separately.
QDate DateOf(TDateTime d) { return DecodeDate(d); }

// Gives d itself when it is a Monday, else steps back at most six days: Wednesday 12 March 2025
// gives 10 March. d must be valid, since an invalid QDate has weekday 0 and the loop would not
// end.
QDate MondayOnOrBefore(QDate d) {
    while (d.dayOfWeek() != Qt::Monday)
        d = d.addDays(-1);
    return d;
}

// Counterpart for the end of a period: Wednesday 12 March 2025 gives 16 March, and a Sunday stays
// as it is. The same need for a valid date applies.
QDate SundayOnOrAfter(QDate d) {
    while (d.dayOfWeek() != Qt::Sunday)
        d = d.addDays(1);
    return d;
}

} // namespace

TEST(ZSetup, EnumerationTexts) {
    EXPECT_EQ(KostenartName(kaNone), "-");
    EXPECT_EQ(KostenartName(kaANettoSkt), "Agentur-Netto nach Skonto");
    EXPECT_EQ(KostenartName(kaGesamt), "Gesamt");
    // A value outside the named kinds gives an empty text instead of reading past the table of
    // names.
    EXPECT_EQ(KostenartName(TKostenart(7)), QString());
    EXPECT_EQ(SkontoVorgabeName(svBankMax), "Bankeinzug/Maximal");
    EXPECT_EQ(SkontoVorgabeName(svMaxBank), "Maximal/Bankeinzug");
    EXPECT_EQ(AusFixName(afGesMM), "Gesamtmillimeter");
    EXPECT_EQ(AusFixName(afSpHo), QString::fromUtf8("Spalten und Höhe"));
    EXPECT_EQ(FarbVarName(fvDown), "und weniger");
    // Pairs each cost kind with the booking field that shows it; kaNone has no field and gives 0.
    const std::vector<std::pair<TKostenart, int>> fields = {
        {kaNone, 0},          {kaBrutto, fbBrutto},       {kaKNetto, fbKNetto},
        {kaANetto, fbANetto}, {kaANettoSkt, fbANettoSkt}, {kaKPreis, fbKPreis},
        {kaGesamt, fbGesamt}};
    for (const auto& [k, field] : fields)
        EXPECT_EQ(KostenartFeld(k), field) << int(k);
}

TEST(ZSetup, NewSettingsHavePartsFromThePageFormatsAndTheirDefaults) {
    // The reference data must be in place before the settings are constructed, because the
    // constructor builds the parts from the page formats. Settings made without such data have no
    // parts at all.
    TRefDataScope scope(ThreeFormats());
    TZSetup z;
    const TAusstattung& a = *z.Aus;
    // An assertion that ends the test, since the lines below index the vector and would read past
    // its end if parts were missing.
    ASSERT_EQ(a.Teile.size(), 3u); // formats without text columns or kind make no part
    EXPECT_EQ(a.Teile[0]->ZtgTyp, 11);
    EXPECT_EQ(a.Teile[1]->ZtgTyp, 12);
    EXPECT_EQ(a.Teile[2]->ZtgTyp, 13);
    const TAusTeil& b = *a.Teile[1];
    EXPECT_EQ(b.ASp, 6);
    EXPECT_EQ(b.TSp, 5);
    EXPECT_EQ(b.ASpBreite, 45);
    EXPECT_EQ(b.TSpBreite, 50);
    EXPECT_DOUBLE_EQ(b.Faktor, 1.25);
    EXPECT_EQ(b.SatzBreite, 285);
    EXPECT_EQ(b.SatzHoehe, 430);
    EXPECT_EQ(b.PanBreite, 600);
    EXPECT_EQ(b.Traeger, 0);
    EXPECT_EQ(b.GetName(), "6/5 Berliner");

    EXPECT_EQ(a.Art, taTS);
    EXPECT_EQ(a.Fix, afGesMM);
    EXPECT_EQ(a.Farbe, faSw);
    EXPECT_EQ(a.FarbVar, fvUp);
    EXPECT_EQ(a.Masse, 20);
    EXPECT_TRUE(a.Auto);
    EXPECT_EQ(a.SFAus, (TSFAus{false, sf12b, sftMoFr, fa4c}));
    // Format 11 at 4 x 250 is the reference; the others take its 1000 total millimetres at the
    // closest proportion: 12 at 4 columns x 1000 / (4 x 1.25), 13 at 4 x 250.
    EXPECT_EQ(a.Referenz, 11);
    EXPECT_EQ(SizeOf(a.GetTeil(11)), (TSize{4, 250}));
    EXPECT_EQ(SizeOf(a.GetTeil(12)), (TSize{4, 200}));
    EXPECT_EQ(SizeOf(a.GetTeil(13)), (TSize{4, 250}));
    // Looking up by ad and text columns leads to the same object as looking up by format number,
    // not to a copy.
    EXPECT_EQ(a.GetTeil(7, 6), a.GetTeil(11));
    // 6/0 are the columns of format 14, which made no part, so the search by columns finds
    // nothing, just like the search by number below.
    EXPECT_EQ(a.GetTeil(6, 0), nullptr);
    EXPECT_EQ(a.GetTeil(14), nullptr);

    EXPECT_EQ(z.Skonto, svMaxBank);
    EXPECT_EQ(z.KPBasis, kaANettoSkt);
    EXPECT_EQ(z.AutoBasis, kaKNetto);
    // 14 is binary 1110: three newspaper kinds are preset and the one at bit 0 is left out.
    EXPECT_EQ(z.Art.Bits(), 14);
    EXPECT_EQ(z.Kombis.Bits(), 3);
    EXPECT_EQ(z.MaAnt, 70);
    EXPECT_EQ(z.LWert, 60);
    EXPECT_EQ(z.MiAufl, 10);
    EXPECT_EQ(z.GebAufl, 10);
    EXPECT_TRUE(z.NurBuchbare && z.BuchAuto && z.BuchWahl && z.BuchErw);
    EXPECT_FALSE(z.NurMitPreis || z.NurOrt || z.GebAll);

    // Without a part of format 11 the reference stays as it was and the parts stay reset.
    TZSetup z2;
    // Parts stand in the order 11, 12, 13 here, so the first one is format 11, the part SetNew
    // would take as its reference.
    z2.Aus->Teile.erase(z2.Aus->Teile.begin());
    // A value other than 11, so that a SetNew which still wrote its usual reference would be
    // noticed.
    z2.Aus->Referenz = 13;
    z2.SetNew();
    EXPECT_EQ(z2.Aus->Referenz, 13);
    // 4 x 250 is the plain reset size. Format 12 would stand at 200 mm, as in the settings above,
    // if a conversion from a reference had run.
    EXPECT_EQ(SizeOf(z2.Aus->GetTeil(12)), (TSize{4, 250}));
    EXPECT_EQ(SizeOf(z2.Aus->GetTeil(13)), (TSize{4, 250}));
}

TEST(ZSetup, ReferenceInEachFixingMode) {
    TRefDataScope scope(ThreeFormats());
    // Reference: format 11 on the text page at 3 of 6 columns x 200 mm: 163 mm wide
    // (3 x 53 + 2 gutters of 2.4), page share 600 / 2922, 600 total millimetres.
    struct Case {
        TAusFix Fix;
        TSize Berliner, Nordisch;
    };
    // The share of format 11 is 3 x 200 = 600 of 6 x 487 = 2922, or 0.2053. Applied to the 5 x 430
    // = 2150 of format 12 that makes 441.5 column millimetres, hence 147 mm at three columns.
    const Case cases[] = {
        // Same page share: 12 at 147 mm (5 x 430 / 3 x share) has the closest proportion;
        // 13 at 4 columns (205 mm / 227 mm) beats 3 (273 / 169).
        {afAnt, {3, 147}, {4, 205}},
        // Same total millimetres: 12 charges 1.25 per mm, so 600 / (3 x 1.25) = 160.
        {afGesMM, {3, 160}, {3, 200}},
        // Proportional: (5 x 3 + 0.2) / 6 = 2.53 and (7 x 3 + 0.2) / 6 = 3.53 columns; heights
        // 167 x 200 / 163 and 227 x 200 / 163.
        {afPro, {3, 205}, {4, 279}},
        {afSpHo, {3, 200}, {3, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AusFixName(c.Fix).toStdString());
        // Fresh settings for each mode, so that the sizes worked out in one mode are not the
        // starting point of the next.
        TZSetup z;
        TAusstattung& a = *z.Aus;
        a.Fix = c.Fix;
        // Every part is marked as changed by hand first; otherwise the check at the end could not
        // tell whether SetReferenz clears the marks or leaves them alone.
        for (const auto& t : a.Teile)
            t->Changed = true;
        TAusTeil* ref = a.GetTeil(11);
        // The size is written straight into the part. SetReferenz then takes it from there, makes
        // this part the reference and derives the other sizes from it according to Fix.
        ref->Spalten = 3;
        ref->Hoehe = 200;
        a.SetReferenz(ref);
        EXPECT_EQ(a.Referenz, 11);
        // The reference keeps the size entered; only the other parts are converted.
        EXPECT_EQ(SizeOf(ref), (TSize{3, 200}));
        EXPECT_EQ(SizeOf(a.GetTeil(12)), c.Berliner);
        EXPECT_EQ(SizeOf(a.GetTeil(13)), c.Nordisch);
        for (const auto& t : a.Teile)
            EXPECT_FALSE(t->Changed);
    }
}

// A reference that fills the page in one direction fills it on every format, whatever the fixing
// mode: 5 of 5 columns become 6 of 6 and 7 of 7, and 430 of 430 mm become 487 and 570.
TEST(ZSetup, FullWidthOrFullHeightReferenceMakesEveryPartSo) {
    TRefDataScope scope(ThreeFormats());
    for (const TAusFix fix : {afAnt, afGesMM, afPro, afSpHo}) {
        SCOPED_TRACE(AusFixName(fix).toStdString());
        TZSetup z;
        TAusstattung& a = *z.Aus;
        a.Fix = fix;
        TAusTeil* ref = a.GetTeil(12);
        ref->Spalten = 5;
        // 100 mm is well below the type area, so only the width is full. The heights of the other
        // parts depend on the mode and are therefore not compared here.
        ref->Hoehe = 100;
        a.SetReferenz(ref);
        EXPECT_EQ(a.Referenz, 12);
        EXPECT_EQ(a.GetTeil(11)->Spalten, 6);
        EXPECT_EQ(a.GetTeil(13)->Spalten, 7);

        // Now the reverse: two of five columns are not the full width, while 430 mm is the whole
        // type area.
        ref->Spalten = 2;
        ref->Hoehe = 430;
        a.SetReferenz(ref);
        EXPECT_EQ(a.GetTeil(11)->Hoehe, 487);
        EXPECT_EQ(a.GetTeil(13)->Hoehe, 570);
    }
}

TEST(ZSetup, PageShareSnapsWithinOneMillimetre) {
    TRefDataScope scope(ThreeFormats());
    TZSetup z;
    TAusTeil& t = *z.Aus->GetTeil(12); // text page: 5 columns, type area 430 mm high
    struct Case {
        int Spalten, Hoehe;
        double Seiten;
    };
    // The plain share is columns x height over 5 x 430 = 2150. At full width a height within 1 mm
    // of a half, third, quarter or whole page counts as that fraction; 213 mm is 2 mm off half and
    // stays at 1065 / 2150 = 0.4953.
    const Case cases[] = {
        {5, 215, 0.5},
        {5, 214, 0.5}, // 1 mm below half the type area still is half
        {5, 213, 5 * 213 / 2150.0},
        {5, 216, 0.5},
        {5, 217, 5 * 217 / 2150.0},
        {5, 143, 1 / 3.0}, // a third is 143.3 mm
        {5, 144, 1 / 3.0},
        {5, 142, 5 * 142 / 2150.0},
        {5, 145, 5 * 145 / 2150.0},
        {5, 107, 0.25},
        {5, 430, 1},
        {5, 429, 1},
        {2, 430, 0.4},
        {2, 100, 200 / 2150.0},
    };
    for (const Case& c : cases) {
        // The fields are set directly, past the limits of SetAnzeige, so that Seiten alone is
        // measured. The case holds ints, hence the casts.
        t.Spalten = quint16(c.Spalten);
        t.Hoehe = quint16(c.Hoehe);
        EXPECT_DOUBLE_EQ(t.Seiten(), c.Seiten) << c.Spalten << " x " << c.Hoehe;
    }
    t.Spalten = 5;
    t.Hoehe = 215;
    EXPECT_EQ(t.SeitenStr(), "0,500");
    t.SatzHoehe = 0; // no type area: no share, no division
    EXPECT_EQ(t.Seiten(), 0);
}

TEST(ZSetup, WidthsOfParts) {
    TRefDataBuilder b = ThreeFormats();
    // The byte at offset 17 ties newspaper 900 to page format 12, the format of the part measured
    // below.
    b.Traeger(900, QStringLiteral("Testblatt")).U8(17, 12);
    // One entry of newspaper 900 for a width of three columns: 140 mm for ads at offset 3, 170 mm
    // for text at offset 11. Other column counts have no entry, which the last check of the test
    // needs.
    b.AddZ(7, 900).U16(0, 900).U8(2, 3).F64(3, 140).F64(11, 170);
    TRefDataScope scope(b);
    TZSetup z;
    TAusTeil& t = *z.Aus->GetTeil(12); // 5 text columns of 50 mm in 285 mm
    struct Case {
        TTarifArt Art;
        int Spalten;
        double Breite;
    };
    // Text gutters share out what the columns leave: (285 - 5 x 50) / 4 = 8.75 mm. Two columns are
    // 100 + 8.75 = 108.75, cut to 108; three are 150 + 17.5 = 167.5, cut to 167; five fill the 285
    // mm exactly.
    const Case cases[] = {
        {taTS, 1, 50},   {taTS, 2, 108}, {taTS, 3, 167}, {taTS, 5, 285}, // gutters of 8.75 mm, cut
        {taAN, 2, 93},                                                   // 2 x 45 + (285 - 270) / 5
        {taPT, 11, 600},                                                 // panorama width
        {taTS, 0, 0},                                                    // no columns: no width
    };
    for (const Case& c : cases) {
        z.Aus->Art = c.Art;
        t.Spalten = quint16(c.Spalten);
        EXPECT_DOUBLE_EQ(t.Breite(), c.Breite) << TarifArtShort(c.Art).toStdString() << " " << c.Spalten;
    }

    // A page of one column, or a part loaded with none, has no gutters to share out.
    z.Aus->Art = taTS;
    // The gutter divides by the number of columns less one, which would be 0 for one column and -1
    // for none. In both cases the width is plainly columns x 50 mm.
    for (const int sp : {0, 1}) {
        t.TSp = quint8(sp);
        t.Spalten = 1;
        EXPECT_DOUBLE_EQ(t.Breite(), 50) << sp;
        t.Spalten = 2;
        EXPECT_DOUBLE_EQ(t.Breite(), 100) << sp;
    }
    // Back to five columns, so that the newspaper checks below run on an ordinary page again.
    t.TSp = 5;

    // A newspaper's own column widths come first; a count it has no width for falls back.
    t.Traeger = 900;
    t.Spalten = 3;
    EXPECT_DOUBLE_EQ(t.Breite(), 170);
    z.Aus->Art = taAN;
    // Same newspaper and same three columns, but the ad kind picks the other width of the entry.
    EXPECT_DOUBLE_EQ(t.Breite(), 140);
    t.Spalten = 2;
    EXPECT_DOUBLE_EQ(t.Breite(), 92); // from the newspaper's page: 2 x 45 + 2.5, halves to even
}

TEST(ZSetup, TariffKindAndChargedMillimetresOfAPart) {
    TRefDataScope scope(ThreeFormats());
    TZSetup z;
    TAusTeil& t = *z.Aus->GetTeil(12); // 6/5 columns, 430 mm, factor 1.25
    struct Case {
        TTarifArt Art;
        int Spalten, Hoehe;
        TTarifArt TarifArt;
        int Kostenspalten;
        double Kostenfaktor, Faktor;
        qint64 GesMM;
    };
    // GesMM is charged columns x height x cost factor, rounded: 3 x 430 x 1.25 = 1612.5 gives
    // 1613. At full text width the six ad columns are charged at factor 1, so 5 x 100 makes 6 x
    // 100 = 600. A panorama of 11 text columns (2 x 5 + 1) is charged as 13 (2 x 6 + 1).
    const Case cases[] = {
        {taTS, 5, 100, taTB, 6, 1, 1.25, 600}, // full text width: the ad page's columns
        {taTS, 3, 430, taTH, 3, 1.25, 1.25, 1613}, {taTS, 3, 100, taTE, 3, 1.25, 1.25, 375},
        {taTS, 5, 430, taTB, 6, 1, 1.25, 2580}, // full width is tested first
        {taAN, 6, 100, taAB, 6, 1, 1, 600},        {taAN, 3, 430, taAH, 3, 1, 1, 1290},
        {taAN, 3, 100, taAN, 3, 1, 1, 300},        {taPT, 11, 100, taPT, 13, 1, 1.25, 1300},
        {taPA, 13, 100, taPA, 13, 1, 1, 1300},     {taTT, 3, 100, taTT, 3, 1, 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TarifArtShort(c.Art).toStdString() + " " + std::to_string(c.Spalten) + " x " +
                     std::to_string(c.Hoehe));
        // The kind belongs to the settings and not to the part, so setting it once changes how the
        // part counts its columns and factors.
        z.Aus->Art = c.Art;
        t.Spalten = quint16(c.Spalten);
        t.Hoehe = quint16(c.Hoehe);
        EXPECT_EQ(t.TarifArt(), c.TarifArt);
        EXPECT_EQ(t.Kostenspalten(), c.Kostenspalten);
        EXPECT_DOUBLE_EQ(t.GetKostenfaktor(), c.Kostenfaktor);
        // Not the same as the cost factor above: for text kinds this one stays at 1.25 even where
        // full width or a panorama is charged at factor 1.
        EXPECT_DOUBLE_EQ(t.GetFaktor(), c.Faktor);
        EXPECT_EQ(t.GesMM(), c.GesMM);
    }
}

TEST(ZSetup, SizesStayInsideThePageAndTheKindsLimits) {
    TRefDataScope scope(ThreeFormats());
    TZSetup z;
    TAusstattung& a = *z.Aus;
    TAusTeil& t = *a.GetTeil(11); // 7/6 columns, 487 mm
    struct Case {
        TTarifArt Art;
        int S, H;
        TSize Result;
    };
    // Too large a size is cut to the page, zero and negative ones are raised to 1. The text part
    // stops at 3 x 250. A panorama is widened from 2 columns to a fixed count, 13 for text (2 x 6
    // + 1) and 15 for ads (2 x 7 + 1).
    const Case cases[] = {
        {taTS, 9, 400, {6, 400}}, {taTS, 0, 0, {1, 1}},     {taTS, -3, -5, {1, 1}},    {taTS, 3, 999, {3, 487}},
        {taAN, 9, 100, {7, 100}}, {taTT, 9, 400, {3, 250}}, {taPT, 2, 100, {13, 100}}, {taPA, 2, 100, {15, 100}},
    };
    for (const Case& c : cases) {
        a.Art = c.Art;
        // Each case starts from the smallest size of its kind, so a result cannot be left over
        // from the case before.
        t.SetAnzeige(1, 1);
        t.SetAnzeige(c.S, c.H);
        EXPECT_EQ(SizeOf(&t), c.Result) << TarifArtShort(c.Art).toStdString() << " " << c.S << " x " << c.H;
    }
    // The text part's 250 mm are capped by a lower type area.
    a.Art = taTT;
    t.SatzHoehe = 200;
    t.SetAnzeige(9, 400);
    EXPECT_EQ(SizeOf(&t), (TSize{3, 200}));
    // The real type area returns, as the checks below use the same part.
    t.SatzHoehe = 487;

    a.Art = taTS;
    t.Changed = false;
    // SetAnzeige answers whether the size really became a different one, and sets Changed only
    // then.
    EXPECT_TRUE(t.SetAnzeige(4, 100));
    EXPECT_TRUE(t.Changed);
    // Cleared once more, so that the repeated call with the same size has to prove that it leaves
    // the mark alone.
    t.Changed = false;
    EXPECT_FALSE(t.SetAnzeige(4, 100));
    EXPECT_FALSE(t.Changed);

    // A page share from the current columns upward, at the first width that fits the page.
    TAusTeil& b = *a.GetTeil(12); // 5 text columns, 430 mm
    b.SetAnzeige(5, 100);
    // Half the page is 1075 column millimetres; at the present five columns that is 215 mm, which
    // fits, so the width stays.
    b.SetSeitenanteil(0.5);
    EXPECT_EQ(SizeOf(&b), (TSize{5, 215}));
    b.SetAnzeige(1, 100);
    b.SetSeitenanteil(0.5); // 1 column 1075 mm, 2 columns 538 mm, 3 columns 358 mm
    EXPECT_EQ(SizeOf(&b), (TSize{3, 358}));
    b.Spalten = 0; // as loaded from a file: starts at one column
    // The whole page is 2150 column millimetres. One to four columns would need 2150, 1075, 717
    // and 538 mm, all above 430, so only the fifth column fits.
    b.SetSeitenanteil(1);
    EXPECT_EQ(SizeOf(&b), (TSize{5, 430}));
}

TEST(ZSetup, KindChangeReappliesTheLimits) {
    TRefDataScope scope(ThreeFormats());
    TZSetup z;
    TAusstattung& a = *z.Aus;
    a.SFAus.Enabled = true;
    a.GetTeil(11)->SetAnzeige(6, 400);
    // SetArt applies the limits of the new kind by itself: 6 x 400 shrinks to 3 x 250 without a
    // further call of SetAnzeige. The standard format stays on, since the text part has such
    // formats.
    a.SetArt(taTT);
    EXPECT_EQ(SizeOf(a.GetTeil(11)), (TSize{3, 250}));
    EXPECT_TRUE(a.SFAus.Enabled);
    a.SetArt(taBE);
    EXPECT_EQ(a.Art, taBE);
    EXPECT_FALSE(a.SFAus.Enabled); // inserts have no standard formats
}

TEST(ZSetup, NewspaperPartsAreLoadedAndSorted) {
    TRefDataScope scope(ThreeFormats());
    TZSetup z;
    TAusstattung& a = *z.Aus;

    TRecBytes rec(TTraeger::Size);
    // The code is at offset 0, the page format at 17, ad and text columns at 18 and 19. Four
    // doubles from offset 20 hold both column widths and the type area. They end in .5 to show the
    // rounding: 45.5 goes up to 46, while 50.5, 284.5 and 430.5 go down to the even number.
    rec.U16(0, 4711).U8(17, 12).U8(18, 6).U8(19, 5).F64(20, 45.5).F64(28, 50.5).F64(36, 284.5).F64(44, 430.5);
    rec.F32(52, 1.5f).U16(56, 610);
    TAusTeil& b = a.AddTraeger(TTraeger(rec.Bytes()));
    EXPECT_EQ(&b, a.GetTeil(12)); // the existing part of the format
    EXPECT_EQ(b.Traeger, 4711);
    EXPECT_EQ(b.ASpBreite, 46); // halves to even
    EXPECT_EQ(b.TSpBreite, 50);
    EXPECT_EQ(b.SatzBreite, 284);
    EXPECT_EQ(b.SatzHoehe, 430);
    EXPECT_DOUBLE_EQ(b.Faktor, 1.5);
    EXPECT_EQ(b.PanBreite, 610);

    TRecBytes small(TTraeger::Size);
    // Format 40 has no part yet, so this newspaper adds one. With four ad columns and a type area
    // of 300 mm the initial 4 x 250 fits without being cut.
    small.U16(0, 815).U8(17, 40).U8(18, 4).U8(19, 3).F64(44, 300);
    // The list holds smart pointers, so sorting moves the pointers and not the parts; the
    // reference n stays valid afterwards.
    TAusTeil& n = a.AddTraeger(TTraeger(small.Bytes()));
    EXPECT_EQ(n.ZtgTyp, 40);
    EXPECT_EQ(SizeOf(&n), (TSize{4, 250}));
    // Sorted by ad and text columns: 4/3, 6/5, 7/6, 8/7.
    std::vector<int> order;
    for (const auto& t : a.Teile)
        order.push_back(t->ZtgTyp);
    EXPECT_EQ(order, (std::vector<int>{40, 12, 11, 13}));
}

TEST(ZSetup, AssignCopiesEverything) {
    TRefDataScope scope(ThreeFormats());
    TZSetup src;
    src.Prov = 15;
    src.Skonto = svBankMax;
    src.KPBasis = kaBrutto;
    src.ProvBasis = kaKNetto;
    src.GesBasis = kaKPreis;
    src.AutoBasis = kaBrutto;
    src.HHAbd = 40;
    src.Art = TZtgArten{zaUe};
    src.Kombis = TKombis{koKombi};
    src.NurMitPreis = true;
    src.Nielsens = TNielsens{ni3b, ni7};
    src.Aus->Art = taAN;
    src.Aus->WE = true;
    src.Aus->SFAus = {true, sf13h, sftSa, faSw};
    // The source now has two parts and a new target has three, so Assign has to replace the list
    // and cannot just overwrite matching parts.
    src.Aus->Teile.pop_back();

    TZSetup dst;
    dst.Assign(src);
    EXPECT_EQ(dst.Prov, 15);
    EXPECT_EQ(dst.Skonto, svBankMax);
    EXPECT_EQ(dst.ProvBasis, kaKNetto);
    EXPECT_EQ(dst.GesBasis, kaKPreis);
    EXPECT_EQ(dst.AutoBasis, kaBrutto);
    EXPECT_EQ(dst.HHAbd, 40);
    EXPECT_EQ(dst.Art, TZtgArten{zaUe});
    EXPECT_EQ(dst.Kombis, TKombis{koKombi});
    EXPECT_TRUE(dst.NurMitPreis);
    // 0x88 is 0x80 + 0x08: two regions, two bits, and nothing left over from the target.
    EXPECT_EQ(dst.Nielsens.Bits(), 0x88);
    EXPECT_EQ(dst.Aus->Art, taAN);
    EXPECT_TRUE(dst.Aus->WE);
    EXPECT_EQ(dst.Aus->SFAus, src.Aus->SFAus);
    ASSERT_EQ(dst.Aus->Teile.size(), 2u); // the source's parts, copied
    // The copied part must point to its new owner. With the old pointer it would read kind and
    // other settings from the source and dangle once the source is gone.
    EXPECT_EQ(dst.Aus->Teile[1]->Haupt, dst.Aus.get());
    EXPECT_NE(dst.Aus->Teile[1].get(), src.Aus->Teile[1].get());

    // Assigning to itself must not lose the parts, as would happen if the target list were emptied
    // before the source is read.
    dst.Assign(dst);
    EXPECT_EQ(dst.Aus->Teile.size(), 2u);
}

TEST(ZSetup, PlanningPeriodRunsMondayToSunday) {
    const QDate today(2025, 3, 12); // a Wednesday
    // The clock has to be fixed before the settings are made, because their constructor derives
    // the planning period from today.
    TClockScope clock(QDateTime(today, QTime(10, 30)));
    TZSetup z; // no newspaper data: settings without parts
    EXPECT_TRUE(z.Aus->Teile.empty());

    // Today + 14 and 182 days later, on to the Monday before and the Sunday after.
    EXPECT_EQ(DateOf(z.Von), QDate(2025, 3, 24));
    EXPECT_EQ(DateOf(z.Bis), QDate(2025, 9, 28));
    // The start is a whole day: the 10:30 of the clock must not remain in it as a fraction.
    EXPECT_EQ(z.Von, std::trunc(z.Von));
    // 24 March to 28 September are 189 days with both ends counted, which is 27 full weeks.
    EXPECT_EQ(z.WeekCount(), 27);
    // Weeks count from 0, so index 1 is the Monday after the start.
    EXPECT_EQ(DateOf(z.WeekMonday(1)), QDate(2025, 3, 31));

    struct Case {
        QDate V, B, Von, Bis;
    };
    // SetTime holds both ends within 1000 days of today before it widens them to whole weeks.
    // Three years back or four ahead lie outside that span and so end up at its edge.
    const QDate past = today.addDays(-1000), future = today.addDays(1000);
    const Case cases[] = {
        {today.addYears(-3), today, MondayOnOrBefore(past), SundayOnOrAfter(today)},
        {QDate(2025, 3, 3), QDate(2025, 3, 9), QDate(2025, 3, 3), QDate(2025, 3, 9)}, // already Monday / Sunday
        {today, today.addYears(4), MondayOnOrBefore(today), SundayOnOrAfter(future)},
        // An end before the start gives the start's week.
        {QDate(2025, 6, 11), QDate(2025, 5, 1), QDate(2025, 6, 9), QDate(2025, 6, 15)},
        {today.addYears(5), today.addYears(6), MondayOnOrBefore(future), SundayOnOrAfter(future)},
    };
    for (const Case& c : cases) {
        z.SetTime(EncodeDate(c.V), EncodeDate(c.B));
        EXPECT_EQ(DateOf(z.Von), c.Von) << c.V.toString().toStdString();
        EXPECT_EQ(DateOf(z.Bis), c.Bis) << c.B.toString().toStdString();
    }
    // With a start that is no number and today as the end, the period becomes the current week.
    z.SetTime(std::nan(""), EncodeDate(today));
    EXPECT_EQ(DateOf(z.Von), QDate(2025, 3, 10));
    EXPECT_EQ(DateOf(z.Bis), QDate(2025, 3, 16));

    // A period that starts next month stays; one that started last week moves to today + 14
    // with its length (55 days), then to whole weeks.
    z.SetTime(EncodeDate(QDate(2025, 4, 7)), EncodeDate(QDate(2025, 5, 4)));
    z.UpdateTime();
    EXPECT_EQ(DateOf(z.Von), QDate(2025, 4, 7));
    EXPECT_EQ(DateOf(z.Bis), QDate(2025, 5, 4));
    // The start has passed, so it moves to 26 March; 55 days later is Tuesday 20 May. Whole weeks
    // then give 24 March to 25 May.
    z.SetTime(EncodeDate(QDate(2025, 3, 3)), EncodeDate(QDate(2025, 4, 27)));
    z.UpdateTime();
    EXPECT_EQ(DateOf(z.Von), QDate(2025, 3, 24));
    EXPECT_EQ(DateOf(z.Bis), QDate(2025, 5, 25));
}

TEST(ZSetup, BlockRoundTrip) {
    TRefDataScope scope(ThreeFormats());
    TClockScope clock(QDateTime(QDate(2025, 3, 12), QTime(8, 0)));
    TZSetup src;
    // A Monday and a Sunday within the permitted span, so SetTime takes the days unchanged.
    src.SetTime(EncodeDate(QDate(2025, 4, 7)), EncodeDate(QDate(2025, 6, 29)));
    src.Prov = 12.5;
    src.Skonto = svMax;
    src.KPBasis = kaKNetto;
    src.ProvBasis = kaANetto;
    src.GesBasis = kaKPreis;
    src.AutoBasis = kaBrutto;
    src.HHAbd = 45;
    // Values unlike the defaults, such as 55 instead of 70, because a field that was not stored
    // would otherwise pass the comparison by chance.
    src.MaAnt = 55;
    src.LWert = 33;
    src.MiAufl = 7;
    src.Art = TZtgArten{zaUe, zaSo};
    src.Kombis = TKombis{koEinzel};
    src.NurBuchbare = false;
    src.NurOrt = true;
    src.NurMitPreis = true;
    src.GebAll = true;
    src.GebAufl = 25;
    src.BuchAuto = false;
    src.BuchWahl = false;
    src.BuchErw = false;
    src.Nielsens = TNielsens{ni1, ni5};
    TAusstattung& a = *src.Aus;
    a.Art = taAN;
    a.Fix = afPro;
    a.WE = true;
    a.Ort = true;
    a.Farbe = fa4c;
    a.FarbVar = fvDown;
    a.Masse = 35;
    a.MaxMasse = true;
    a.Auflage = 12000;
    a.Referenz = 12;
    a.Auto = false;
    a.SFAus = {true, sf1000, sftSa, faSw};
    a.GetTeil(12)->Spalten = 2;
    a.GetTeil(12)->Hoehe = 111;
    a.GetTeil(12)->Changed = true;
    a.GetTeil(13)->Hoehe = 321;

    // Inside an enclosing block, as the newspaper view stores it.
    constexpr quint16 Outer = 3100, OuterLeaf = 3101;
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(Outer);
    src.BlockStore(*s);
    // A value behind the settings block. It can only be read if BlockLoad stops exactly at the end
    // of its own block.
    s->WriteLon(OuterLeaf, 7);
    s->WriteEnd(Outer);

    for (const bool insert : {false, true}) {
        SCOPED_TRACE(insert);
        TZSetup dst;
        // Both passes read the same stream, so each has to start again at its beginning.
        s->Stm()->seek(0);
        ASSERT_TRUE(s->ReadBlock(Outer));
        qint32 after = 0;
        // The first ReadBlock entered the outer block; this one steps through its entries until
        // the block ends.
        while (s->ReadBlock(Outer)) {
            if (s->ID() == bkZSetup::Section)
                dst.BlockLoad(*s, insert);
            // Called for every entry, also right after the settings were loaded; a call on another
            // entry must leave the value found as it is.
            s->ReadLon(OuterLeaf, after);
        }
        EXPECT_EQ(after, 7); // the enclosing reader goes on after the settings
        if (insert) {
            EXPECT_EQ(dst.Prov, 0); // an inserted plan keeps the open plan's settings
            // 200 mm is the default of format 12; the stored 111 would mean that the inserted plan
            // had overwritten the open one.
            EXPECT_EQ(dst.Aus->GetTeil(12)->Hoehe, 200);
            continue;
        }
        EXPECT_EQ(dst.Von, src.Von);
        EXPECT_EQ(dst.Bis, src.Bis);
        EXPECT_EQ(dst.Prov, 12.5);
        EXPECT_EQ(dst.Skonto, svMax);
        EXPECT_EQ(dst.KPBasis, kaKNetto);
        EXPECT_EQ(dst.ProvBasis, kaANetto);
        EXPECT_EQ(dst.GesBasis, kaKPreis);
        EXPECT_EQ(dst.AutoBasis, kaBrutto);
        EXPECT_EQ(dst.HHAbd, 45);
        EXPECT_EQ(dst.MaAnt, 55);
        EXPECT_EQ(dst.LWert, 33);
        EXPECT_EQ(dst.MiAufl, 7);
        EXPECT_EQ(dst.Art, src.Art);
        EXPECT_EQ(dst.Kombis, src.Kombis);
        EXPECT_FALSE(dst.NurBuchbare);
        EXPECT_TRUE(dst.NurOrt && dst.NurMitPreis && dst.GebAll);
        EXPECT_EQ(dst.GebAufl, 25);
        EXPECT_FALSE(dst.BuchAuto || dst.BuchWahl || dst.BuchErw);
        EXPECT_EQ(dst.Nielsens, src.Nielsens);
        const TAusstattung& d = *dst.Aus;
        EXPECT_EQ(d.Art, taAN);
        EXPECT_EQ(d.Fix, afPro);
        EXPECT_TRUE(d.WE && d.Ort && d.MaxMasse);
        EXPECT_FALSE(d.Auto);
        EXPECT_EQ(d.Farbe, fa4c);
        EXPECT_EQ(d.FarbVar, fvDown);
        EXPECT_EQ(d.Masse, 35);
        EXPECT_EQ(d.Auflage, 12000);
        EXPECT_EQ(d.Referenz, 12);
        EXPECT_EQ(d.SFAus, src.Aus->SFAus);
        for (const auto& t : a.Teile) {
            // Parts are matched by format number, so the check does not depend on the order in
            // which they were loaded.
            const TAusTeil* u = d.GetTeil(t->ZtgTyp);
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(SizeOf(u), SizeOf(t.get())) << t->ZtgTyp;
            EXPECT_EQ(u->Changed, t->Changed) << t->ZtgTyp;
        }
    }
}

TEST(ZSetup, OlderAndForeignBlocks) {
    TRefDataScope scope(ThreeFormats());
    auto s = TBlockStream::MemCreate();
    s->WriteBegin(bkZSetup::Section);
    s->WriteBegin(bkAusstattung::Section);
    s->WriteStr(bkAusstattung::ReferenzName, QStringLiteral("Berliner")); // older files name the reference format
    s->WriteBegin(bkAusTeil::Section);
    s->WriteStr(bkAusTeil::ZtgTypName, QStringLiteral("Nordisch")); // ... and the part's format
    s->WriteWor(bkAusTeil::Spalten, 5);
    s->WriteWor(bkAusTeil::Hoehe, 300);
    s->WriteBoo(bkAusTeil::Changed, true);
    s->WriteEnd(bkAusTeil::Section);
    s->WriteBegin(bkAusTeil::Section);
    s->WriteLon(bkAusTeil::Traeger, 4711);
    s->WriteByt(bkAusTeil::ZtgTyp, 99); // a format the newspaper data do not have: passed over
    s->WriteWor(bkAusTeil::Spalten, 1);
    s->WriteWor(bkAusTeil::Hoehe, 11);
    s->WriteEnd(bkAusTeil::Section);
    s->WriteBegin(bkAusTeil::Section);
    s->WriteStr(bkAusTeil::ZtgTypName, QStringLiteral("Tabloid")); // no such name: format 11
    s->WriteWor(bkAusTeil::Hoehe, 222);
    s->WriteEnd(bkAusTeil::Section);
    s->WriteEnd(bkAusstattung::Section);
    s->WriteEnd(bkZSetup::Section);

    TZSetup z;
    // Taken before loading, to show afterwards that a part the stream does not mention keeps its
    // size.
    const TSize berliner = SizeOf(z.Aus->GetTeil(12));
    ASSERT_TRUE(ReadFromStart(*s));
    ASSERT_EQ(s->ID(), bkZSetup::Section);
    z.BlockLoad(*s, false);
    EXPECT_EQ(z.Aus->Referenz, 12);
    EXPECT_EQ(SizeOf(z.Aus->GetTeil(13)), (TSize{5, 300}));
    EXPECT_TRUE(z.Aus->GetTeil(13)->Changed);
    EXPECT_EQ(SizeOf(z.Aus->GetTeil(12)), berliner); // not mentioned: unchanged
    // The block gave only a height, so the four columns of the default remain beside the 222 mm.
    EXPECT_EQ(SizeOf(z.Aus->GetTeil(11)), (TSize{4, 222}));

    auto t = TBlockStream::MemCreate();
    t->WriteBegin(bkZSetup::Section);
    t->WriteBegin(bkAusstattung::Section);
    t->WriteStr(bkAusstattung::ReferenzName, QStringLiteral("Tabloid"));
    t->WriteEnd(bkAusstattung::Section);
    t->WriteEnd(bkZSetup::Section);
    ASSERT_TRUE(ReadFromStart(*t));
    // A reference other than 11, so that the 11 expected below must come from the unknown name and
    // not from an earlier value.
    z.Aus->Referenz = 13;
    z.BlockLoad(*t, false);
    EXPECT_EQ(z.Aus->Referenz, 11);
}

TEST(ZSetup, DamagedValuesAreClampedToWhatTheDialogsOffer) {
    TRefDataScope scope(ThreeFormats());
    struct Case {
        quint16 Leaf;
        quint8 Byte;
        // The fields differ in type, so each case brings a function that reads its field as an
        // int.
        std::function<int(const TZSetup&)> Field;
        int Expected;
    };
    // A value beyond the range goes to its nearer end: for leaf 3715, 0 becomes sf11 and 9 becomes
    // sf1000. Sets lose the bits they do not know, 0xFF becoming 0x1F or 3. Some cost bases fall
    // back to a fixed choice, such as kaKNetto for leaf 1340.
    const Case cases[] = {
        // Cost bases: a customer price based on itself, a total on itself would never end.
        {1332, kaKPreis, [](const TZSetup& z) { return int(z.KPBasis); }, kaANettoSkt},
        {1328, kaGesamt, [](const TZSetup& z) { return int(z.ProvBasis); }, kaANettoSkt},
        {1329, kaGesamt, [](const TZSetup& z) { return int(z.GesBasis); }, kaKPreis},
        {1329, kaNone, [](const TZSetup& z) { return int(z.GesBasis); }, kaBrutto},
        {1340, kaANetto, [](const TZSetup& z) { return int(z.AutoBasis); }, kaKNetto},
        {1340, 200, [](const TZSetup& z) { return int(z.AutoBasis); }, kaKNetto},
        {1324, 9, [](const TZSetup& z) { return int(z.Skonto); }, svMaxBank},
        {1301, 0xFF, [](const TZSetup& z) { return int(z.Art.Bits()); }, 0x1F},
        {1302, 0xFF, [](const TZSetup& z) { return int(z.Kombis.Bits()); }, 3},
        {3701, 200, [](const TZSetup& z) { return int(z.Aus->Art); }, taIM},
        {3702, 7, [](const TZSetup& z) { return int(z.Aus->Fix); }, afSpHo},
        {3705, 9, [](const TZSetup& z) { return int(z.Aus->Farbe); }, fa4c},
        {3710, 3, [](const TZSetup& z) { return int(z.Aus->FarbVar); }, fvDown},
        {3715, 0, [](const TZSetup& z) { return int(z.Aus->SFAus.Art); }, sf11},
        {3715, 9, [](const TZSetup& z) { return int(z.Aus->SFAus.Art); }, sf1000},
        {3716, 2, [](const TZSetup& z) { return int(z.Aus->SFAus.Tag); }, sftSa},
        {3717, 5, [](const TZSetup& z) { return int(z.Aus->SFAus.Farbe); }, fa4c},
    };
    for (const Case& c : cases) {
        auto s = TBlockStream::MemCreate();
        s->WriteBegin(bkZSetup::Section);
        // Leaves from 3700 up belong to the inner block of the settings; the lower ones stand
        // directly in the outer block. A leaf in the wrong block would not reach the field under
        // test.
        if (c.Leaf >= 3700)
            s->WriteBegin(bkAusstattung::Section);
        s->WriteByt(c.Leaf, c.Byte);
        if (c.Leaf >= 3700)
            s->WriteEnd(bkAusstattung::Section);
        s->WriteEnd(bkZSetup::Section);
        ASSERT_TRUE(ReadFromStart(*s));
        TZSetup z;
        z.BlockLoad(*s, false);
        EXPECT_EQ(c.Field(z), c.Expected) << c.Leaf << " = " << int(c.Byte);
    }

    // A period whose end lies before its start, or a day outside the calendar, keeps the plan's
    // period; a commission that is no number keeps the plan's commission.
    struct Period {
        TDateTime Von, Bis;
    };
    // The period is taken or refused as a whole: in the third case the start is usable, yet the
    // end of 3e6 makes both days stay as they were.
    for (const Period p : {Period{46000, 45000}, Period{-1.25e308, 46000}, Period{46000, 3e6}, Period{0, 45000}}) {
        TZSetup z;
        // Unlike the initial 0, so that keeping the commission can be told from resetting it.
        z.Prov = 15;
        const TDateTime von = z.Von, bis = z.Bis;
        auto s = TBlockStream::MemCreate();
        s->WriteBegin(bkZSetup::Section);
        s->WriteDou(bkZSetup::Von, p.Von);
        s->WriteDou(bkZSetup::Bis, p.Bis);
        // A NaN kept here would spread into every amount calculated from it, and it would not even
        // equal itself in a comparison.
        s->WriteDou(bkZSetup::Prov, std::nan(""));
        s->WriteEnd(bkZSetup::Section);
        ASSERT_TRUE(ReadFromStart(*s));
        z.BlockLoad(*s, false);
        EXPECT_EQ(z.Von, von) << p.Von << ".." << p.Bis;
        EXPECT_EQ(z.Bis, bis);
        EXPECT_EQ(z.Prov, 15);
    }
}

TEST(ZSetup, CurrentSettingsComeThroughTheRequestHook) {
    // Without a plan: settings with the defaults, never a null object.
    const TZSetup& defaults = CurrentSetup();
    // The same address twice: the fallback is one lasting object, not a new one for each call, so
    // the reference above stays usable.
    EXPECT_EQ(&CurrentSetup(), &defaults);
    EXPECT_EQ(defaults.KPBasis, kaANettoSkt);
    EXPECT_FALSE(CurrentWE());

    TZSetup plan;
    plan.Aus->WE = true;
    int asked = 0;
    // The handler captures the plan and the counter by reference. Both are declared before it and
    // therefore outlive it.
    THandlerScope handler([&](quint8 code, const QVariant& arg, QVariant& result) {
        if (code == rqNewspaperSetup) {
            ++asked;
            EXPECT_EQ(arg.toInt(), 0);
            // Only a pointer travels in the variant, so callers get the plan itself and see later
            // changes to it.
            result = ObjectArg(&plan);
        }
    });
    EXPECT_EQ(&CurrentSetup(), &plan);
    EXPECT_TRUE(CurrentWE());
    // One request for each of the two calls: nothing is cached, so another plan takes effect with
    // the next call.
    EXPECT_EQ(asked, 2);
}
