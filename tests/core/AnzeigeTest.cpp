// tests/core/AnzeigeTest.cpp
#include "RefDataBuilder.h"
#include "booking/unAnzeige.h"

#include <gtest/gtest.h>

namespace {

// Checks how an ad takes its data from a tariff record, how charged volume and price follow from
// its size, and how that size is corrected or replaced by a standard format, with the warnings
// raised on the way. The pure price tests fill the fields of TAnzeige by hand. The others go
// through Init, CorrectSize or SetSF, which look up the newspaper in reference data, so a
// TRefDataScope has to stand before they are called. Tariff records are written byte by byte at
// fixed offsets and thus depend on the record layout of TTarif.
constexpr qint32 From = 45658, To = 46022; // 2025

// Size limits of a tariff; 0 maxima are no limits.
struct TLimits {
    // The defaults span the whole page of newspaper 900, so a case names just the limit it is
    // about. Designated initializers have to follow the order of declaration, which is why HSchw
    // stands before VolMin in the cases.
    quint8 SpMin = 1, SpMax = 7;
    quint16 HMin = 10, HMax = 487, HSchw = 0, VolMin = 0, VolMax = 0, Breite = 0;
};

// Writes the limits straight into a record of TTarif::Size bytes: newspaper at offset 4, validity
// at 15 and 19, columns at 35 and 36, heights at 39 and 41, price at 45. A changed layout has to
// be followed here, or the cases test other fields than they name.
TTarif MakeTarif(TTarifArt art, double preis, const TLimits& l = {}) {
    TRecBytes r(TTarif::Size);
    r.U16(4, 900).U8(14, 1).I32(15, From).I32(19, To).U8(23, 126).U8(24, art).U8(30, faSw);
    r.U16(31, l.VolMin).U16(33, l.VolMax).U8(35, l.SpMin).U8(36, l.SpMax).U16(37, l.Breite);
    r.U16(39, l.HMin).U16(41, l.HMax).U16(43, l.HSchw).F64(45, preis);
    return TTarif(r.Bytes());
}

// Newspaper 900: 7 ad columns of 45 mm, 6 text columns of 53 mm, type area 330 x 487.
TRefDataBuilder Newspapers() {
    // Traeger returns the bytes of the new record, so a newspaper differs from the default by what
    // is overwritten: offset 18 holds the ad columns. For 901, 5 x 30 mm in 170 mm leaves four
    // gaps of 5 mm.
    TRefDataBuilder b;
    b.Traeger(900, QStringLiteral("Testblatt"));
    b.Traeger(901, QStringLiteral("Schmalblatt")).U8(18, 5).F64(20, 30).F64(36, 170); // 5 x 30 mm in 170
    b.Traeger(902, QStringLiteral("Zweispalter")).U8(18, 2);
    return b;
}

// An ad of newspaper 900's page.
TAnzeige Ad(TTarifArt art, int spalten, double hoehe, double faktor = 1) {
    // The page is filled in by hand and has to agree with newspaper 900 of Newspapers(), because
    // CorrectSize takes the column widths from there by the number in Traeger.
    TAnzeige a;
    a.Traeger = 900;
    a.ASp = 7;
    a.TSp = 6;
    a.SHoehe = 487;
    a.FFaktor = faktor;
    a.Art = art;
    a.Spalten = quint8(spalten);
    a.Hoehe = hoehe;
    return a;
}

} // namespace

TEST(Anzeige, WarningTexts) {
    EXPECT_EQ(WarningText(waInvalid), QString::fromUtf8("Ungültig"));
    EXPECT_EQ(WarningText(waArtAn), QString::fromUtf8("Tarif für Anzeigenseite"));
    EXPECT_EQ(WarningText(waNoSF), "Kein Standardformat-Tarif");
    EXPECT_EQ(WarningText(waNurOrt), QString::fromUtf8("Nur für ortsansässige Kunden"));
    // A number beyond the last warning gives an empty text.
    EXPECT_EQ(WarningText(TWarning(9)), QString());
    // The set has one bit per warning, here bits 0 and 8, so it does not fit into one byte.
    EXPECT_EQ((TWarnings{waInvalid, waNurOrt}).Bits(), 0x101);
}

// Sets each tariff field to a value of its own, so that a field read from the wrong offset shows
// up. The 950 tariffs are stored under the combination, while the number at offset 12 names the
// member they price.
TEST(Anzeige, InitLoadsNewspaperTariffAndPrices) {
    TRefDataBuilder b;
    b.FormatTyp(12, QStringLiteral("Berliner"), 1, 6, 5);
    b.Traeger(900, QStringLiteral("Testblatt")).U8(19, 5).F32(52, 1.23456f).I32(149, b.ZText("Nur Mo-Fr"));
    b.Traeger(950, QStringLiteral("Nord-Kombi")).U8(14, 1);
    TRecBytes& own = b.Tarif(11, 1, 900, taTE, 2.5, From, To);
    own.I32(6, b.ZText("Preisliste 60")).I32(100, b.ZText("Platzierung frei")).U8(99, 15);
    own.F64(53, 40).F64(81, 10).F64(89, 50).U16(77, 1 << tfFIP).U16(79, 1 << tfPZA).U16(97, 1 << tfPZA);
    b.Tarif(11, 2, 950, taTE, 3, From, To).U16(12, 900).U8(14, 12); // member 900 in format 12
    b.Tarif(11, 3, 950, taTE, 3, From, To).U16(12, 900);            // member 900 in its own format
    b.Tarif(11, 4, 999, taTE, 3, From, To);                         // a newspaper without record
    // The builder has to be complete at this point, since the scope is made from it and the store
    // is asked right afterwards.
    TRefDataScope scope(b);
    const TRecs<TTarif> t900(ZStore().Get(zkAnzeigenTarif, 900)), t950(ZStore().Get(zkAnzeigenTarif, 950));
    const TRecs<TTarif> t999(ZStore().Get(zkAnzeigenTarif, 999));

    TAnzeige a;
    a.Init(t900[0]);
    EXPECT_EQ(a.Traeger, 900);
    EXPECT_EQ(a.Name, "Testblatt");
    EXPECT_EQ(a.ASp, 7);
    EXPECT_EQ(a.TSp, 5);
    EXPECT_EQ(a.TSpBr, 53);
    EXPECT_EQ(a.SBreite, 330);
    EXPECT_EQ(a.SHoehe, 487);
    EXPECT_EQ(a.PanBr, 690);
    // 1.23456 from the record arrives rounded to four decimals.
    EXPECT_DOUBLE_EQ(a.FFaktor, 1.2346);
    EXPECT_EQ(a.Mappe, "Preisliste 60");
    EXPECT_EQ(a.GVon, From);
    EXPECT_EQ(a.GBis, To);
    EXPECT_EQ(a.Tage.Bits(), 126);
    EXPECT_EQ(a.Art, taTE);
    EXPECT_EQ(a.Farbe, faSw);
    EXPECT_DOUBLE_EQ(a.Preis, 2.5);
    EXPECT_DOUBLE_EQ(a.Zuschlag, 40);
    EXPECT_DOUBLE_EQ(a.Aufschlag, 10);
    EXPECT_DOUBLE_EQ(a.MinAufschlag, 50);
    EXPECT_EQ(a.Preisart, TTarifFlags{tfFIP});
    EXPECT_EQ(a.Zuschlagsart, TTarifFlags{tfPZA});
    EXPECT_EQ(a.Aufschlagsart, TTarifFlags{tfPZA});
    EXPECT_EQ(a.MVG, 15);
    EXPECT_FALSE(a.Ortspreis);
    // The newspaper's note comes first, then the tariff's, joined by a dash; with one note alone,
    // as for m below, there is no dash.
    EXPECT_EQ(a.Hinweis, "Nur Mo-Fr - Platzierung frei");
    EXPECT_EQ(a.Spalten, 0); // sizes come from the standard format
    EXPECT_EQ(a.Warnings, TWarnings());

    // A member tariff prices its member; in a page format of its own it bears the format's name.
    TAnzeige m;
    m.Init(t950[0]);
    EXPECT_EQ(m.Traeger, 900);
    // The 6/5 comes from the last two numbers given to FormatTyp for format 12.
    EXPECT_EQ(m.Name, "6/5 Berliner");
    EXPECT_EQ(m.Hinweis, "Nur Mo-Fr");
    TAnzeige own900;
    own900.Init(t950[1]);
    EXPECT_EQ(own900.Name, "Testblatt");

    TAnzeige unknown;
    unknown.Init(t999[0]);
    // The number is kept although no newspaper answers to it; the name falls back to a fixed word
    // and the columns stay 0.
    EXPECT_EQ(unknown.Name, "Unbekannt");
    EXPECT_EQ(unknown.Traeger, 999);
    EXPECT_EQ(unknown.ASp, 0);

    // The head of a combination: the combination itself, without prices.
    TAnzeige head;
    head.InitMain(t950[0]);
    EXPECT_EQ(head.Traeger, 950);
    EXPECT_EQ(head.Name, "Nord-Kombi");
    EXPECT_EQ(head.Art, taTE);
    EXPECT_EQ(head.Preis, 0);
    EXPECT_EQ(head.ASp, 0);
    TAnzeige headUnknown;
    headUnknown.InitMain(t999[0]);
    // Unlike Init, InitMain leaves the name of an unknown newspaper empty.
    EXPECT_EQ(headUnknown.Name, QString());
}

// Volume and price part ways here. Over the full text width, 5 x 100 mm with factor 1.25 has the
// volume 625, but is charged as 7 ad columns: 7 x 100 x 2 = 1400. At factor 1.01 the volume is
// 505, while the price ignores the factor.
TEST(Anzeige, ChargedMillimetres) {
    // 7 ad columns, 5 text columns, 2 € per mm.
    struct Case {
        TTarifArt Art;
        bool FIP;
        int Spalten;
        double Hoehe, FFaktor;
        int KostenSpalten;
        double KostenFaktor;
        qint64 Volumen;
        double PreisAbs;
    };
    const Case cases[] = {
        {taTB, false, 5, 100, 1.25, 7, 1, 625, 1400},   // full text width: the ad page's columns
        {taTB, true, 5, 100, 1.25, 5, 1, 625, 1000},    // factor included in the price
        {taTB, false, 3, 100, 1.25, 3, 1.25, 375, 750}, // narrower: own columns times the factor
        {taTB, false, 3, 101, 1.25, 3, 1.25, 379, 758}, // 378.75 mm charged as 379
        {taTB, false, 5, 100, 1.0, 5, 1, 500, 1000},    // no factor: the columns stay
        {taTB, false, 5, 100, 1.01, 5, 1, 505, 1000},   // a factor up to 1.01 counts as none
        {taAN, false, 3, 100, 1.25, 3, 1, 300, 600},    // the ad page has no factor
        {taAN, false, 7, 100, 1.25, 7, 1, 700, 1400},   //
        {ta1S, false, 5, 487, 1.25, 7, 1, 3044, 2},     // a page fraction costs its price
        {taTT, false, 2, 100, 1.25, 2, 1.25, 250, 500}, //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TarifArtShort(c.Art).toStdString() + (c.FIP ? " FIP " : " ") + std::to_string(c.Spalten) + " x " +
                     std::to_string(c.Hoehe) + " factor " + std::to_string(c.FFaktor));
        TAnzeige a;
        a.ASp = 7;
        a.TSp = 5;
        a.Art = c.Art;
        a.Spalten = quint8(c.Spalten);
        a.Hoehe = c.Hoehe;
        a.FFaktor = c.FFaktor;
        a.Preis = 2;
        if (c.FIP)
            a.Preisart = TTarifFlags{tfFIP};
        EXPECT_EQ(a.KostenSpalten(), c.KostenSpalten);
        // Once the ad page's columns are charged the factor has to be 1, or the wider page would
        // be paid for twice.
        EXPECT_DOUBLE_EQ(a.KostenFaktor(), c.KostenFaktor);
        // Rounded to whole millimetres, for page fractions too: 5 x 487 x 1.25 = 3043.75 gives
        // 3044.
        EXPECT_EQ(a.Volumen(), c.Volumen);
        EXPECT_DOUBLE_EQ(a.PreisAbs(), c.PreisAbs);
    }
}

// The fixed amount Zuschlag is added as it is, even where ZuschlagProzent is set: that flag lets
// it enter the base of the percentage, so 10 % of 1000 + 200 is 120. The minimum replaces a
// smaller surcharge, but does not create one where Aufschlag is 0.
TEST(Anzeige, AddOns) {
    struct Case {
        double Preis, Zuschlag, Aufschlag, MinAufschlag;
        bool Prozent, ZuschlagProzent;
        double AufschlagAbs, Brutto;
    };
    const Case cases[] = {
        {1234.5, 0, 10, 0, true, false, 123.45, 1357.95},
        {1234.5, 0, 10, 150, true, false, 150, 1384.5}, // the minimum surcharge
        {1234.5, 0, 7.5, 0, true, false, 92.59, 1327.09},
        {1000, 200, 10, 0, true, true, 120, 1320},  // the percentage also of the fixed amount
        {1000, 200, 10, 0, true, false, 100, 1300}, //
        {1000, 0, 0, 150, true, false, 0, 1000},    // no surcharge, no minimum
        {100, 0, 50, 0, false, false, 50, 150},     // an amount
        {0, 25, 50, 0, false, false, 0, 25},        // no amount without a price
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Preis) + " + " + std::to_string(c.Aufschlag) + (c.Prozent ? " %" : " €"));
        TAnzeige a;
        // A page fraction costs its plain price, which keeps columns and height out of these sums.
        a.Art = ta1S;
        a.Preis = c.Preis;
        a.Zuschlag = c.Zuschlag;
        a.Aufschlag = c.Aufschlag;
        a.MinAufschlag = c.MinAufschlag;
        if (c.Prozent)
            a.Aufschlagsart = TTarifFlags{tfPZA};
        if (c.ZuschlagProzent)
            a.Zuschlagsart = TTarifFlags{tfPZA};
        // Rounded to cents before it is added: 7.5 % of 1234.5 is 92.5875, charged as 92.59.
        EXPECT_DOUBLE_EQ(a.AufschlagAbs(), c.AufschlagAbs);
        EXPECT_DOUBLE_EQ(a.Brutto(), c.Brutto);
    }
}

TEST(Anzeige, SizeCorrection) {
    TRefDataScope scope(Newspapers());
    struct Case {
        const char* What;
        TAnzeige Ad;
        TLimits Limits;
        int Spalten;
        double Hoehe;
        TWarnings Warnings;
    };
    // The height grows until the minimum volume is reached: 300 / 2 columns = 150 mm, or 300 / (2
    // x 1.25) = 120 mm with a text-page factor. A result above the threshold HSchw jumps to the
    // full 487 mm. Sizes are raised with waMin but not cut: 200 mm under a maximum of 150 stays
    // and becomes waInvalid, as does factor 0, which allows no such division.
    const Case cases[] = {
        {"minimum volume", Ad(taAN, 2, 100), {.VolMin = 300}, 2, 150, {waMin}},
        {"minimum volume above the threshold", Ad(taAN, 2, 100), {.HSchw = 120, .VolMin = 300}, 2, 487, {waMin}},
        {"one column more", Ad(taAN, 2, 100), {.SpMin = 3, .VolMin = 450}, 3, 150, {waMin}},
        {"no reduction", Ad(taAN, 2, 200), {.HMax = 150, .VolMin = 300}, 2, 200, {waInvalid}},
        {"no maxima", Ad(taAN, 7, 487), {.SpMax = 0, .HMax = 0}, 7, 487, {}},
        {"above the threshold", Ad(taAN, 2, 250), {.HSchw = 200}, 2, 487, {waMin}},
        {"full height above the threshold", Ad(taAN, 2, 487), {.HSchw = 200}, 2, 487, {}},
        {"text-page factor", Ad(taTE, 2, 100, 1.25), {.VolMin = 300}, 2, 120, {waMin}},
        {"factor 0", Ad(taTE, 2, 100, 0), {.VolMin = 300}, 2, 100, {waInvalid}},
        {"wider than the page", Ad(taAN, 8, 100), {.SpMax = 9}, 8, 100, {}},
        {"wider than the tariff", Ad(taAN, 7, 100), {.SpMax = 6}, 7, 100, {waInvalid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TAnzeige a = c.Ad;
        a.CorrectSize(MakeTarif(a.Art, 2, c.Limits));
        EXPECT_EQ(a.Spalten, c.Spalten);
        EXPECT_EQ(a.Hoehe, c.Hoehe);
        EXPECT_EQ(a.Warnings, c.Warnings);
    }

    // The width: the tariff's, else the newspaper's for the columns.
    TAnzeige a = Ad(taAN, 3, 100);
    a.CorrectSize(MakeTarif(taAN, 2));
    EXPECT_EQ(a.Breite, 140); // 3 x 45 + 2 x 2.5
    // A second correction of the same ad replaces the width found before.
    a.CorrectSize(MakeTarif(taAN, 2, {.Breite = 99}));
    EXPECT_EQ(a.Breite, 99);
}

TEST(Anzeige, StandardFormatsOnAMillimetreTariff) {
    TRefDataScope scope(Newspapers());
    struct Case {
        qint32 Traeger;
        TTarifArt Art;
        TSFArt SF;
        int Spalten;
        double Hoehe;
    };
    // Heights are rounded, 487 / 2 = 243.5 to 244, while column shares are rounded up, 7 / 3 to 3.
    // sf14e takes half the columns and finds the height from a quarter of the page area. sf1000
    // takes the fewest columns that reach 178 mm.
    const Case cases[] = {
        {900, taAN, sfNone, 2, 100}, {900, taAN, sf11, 7, 487},  {900, taAN, sf12b, 7, 244},
        {900, taAN, sf12h, 4, 487},  {900, taAN, sf13b, 7, 162}, {900, taAN, sf13h, 3, 487},
        {900, taAN, sf14b, 6, 122},  // the text page's columns
        {900, taAN, sf14e, 4, 213},  // 7 x 487 / 4 / 4
        {900, taAN, sf1000, 4, 250}, // 3 columns are 140 mm, 4 are 188 mm
        {900, taTE, sf12h, 3, 487},  {900, taTE, sf14e, 3, 244}, {900, taTE, sf1000, 4, 250},
        {901, taAN, sf1000, 5, 250}, // never 178 mm wide: all columns
        {902, taAN, sf1000, 3, 250}, // two columns: still 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Traeger) + " " + TarifArtShort(c.Art).toStdString() + " " +
                     std::to_string(int(c.SF)));
        TRecBytes r(TTarif::Size);
        r.U16(4, quint16(c.Traeger)).U8(14, 1).I32(15, From).I32(19, To).U8(24, c.Art).U8(30, faSw).U8(35, 1);
        r.U16(39, 10).F64(45, 2.0);
        const TTarif t(r.Bytes());
        TAnzeige a;
        a.Init(t);
        // This size has to survive sfNone and be replaced by each of the other formats.
        a.Spalten = 2;
        a.Hoehe = 100;
        // Ten days into the validity, so no warning about the date mixes in.
        a.SetSF(c.SF, From + 10, t);
        EXPECT_EQ(a.Spalten, c.Spalten);
        EXPECT_EQ(a.Hoehe, c.Hoehe);
        // A millimetre tariff is no standard format tariff, so waNoSF is expected even for sfNone.
        TWarnings w{waNoSF};
        if (c.Art == taAN)
            w.Include(waArtAn);
        EXPECT_EQ(a.Warnings, w);
        EXPECT_DOUBLE_EQ(a.Brutto(), 2.0 * a.Spalten * a.Hoehe);
    }
}

// Both ends of the validity belong to it: From and To raise no date warning, the day after gives
// waAlt and the day before waNeu. Warnings add up, so a price of 0 puts waInvalid beside waNoSF.
// taAH and taAB count as ad-page tariffs like taAN.
TEST(Anzeige, StandardFormatWarnings) {
    TRefDataScope scope(Newspapers());
    struct Case {
        qint32 Stichtag;
        double Preis;
        TTarifArt Art;
        TWarnings Warnings;
    };
    const Case cases[] = {
        {From, 2, taTE, {waNoSF}},
        {To, 2, taTE, {waNoSF}},
        {To + 1, 2, taTE, {waNoSF, waAlt}},
        {From - 1, 2, taTE, {waNoSF, waNeu}},
        {From, 0, taTE, {waNoSF, waInvalid}},
        {From, 2, taAH, {waNoSF, waArtAn}},
        {From, 2, taAB, {waNoSF, waArtAn}},
    };
    for (const Case& c : cases) {
        const TTarif t = MakeTarif(c.Art, c.Preis);
        TAnzeige a;
        a.Init(t);
        a.SetSF(sf12b, c.Stichtag, t);
        EXPECT_EQ(a.Warnings, c.Warnings) << c.Stichtag << " " << c.Preis << " " << int(c.Art);
    }
}
