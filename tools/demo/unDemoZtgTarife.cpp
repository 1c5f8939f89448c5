// tools/demo/unDemoZtgTarife.cpp
// The demo newspapers' tariffs: ads and inserts by year, combinations, surcharges, standard
// formats, and the discount groups.
#include "unDemoTables.h"
#include "unDemoZtgBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace DemoZtgDetail {

namespace {

// Generates the demo price lists: ad, insert and standard-format tariffs, payment terms, deadlines
// and discount groups. Tarife walks M.Traeger, registers the folders for three years around
// Opt.Jahr and then, for bookable carriers, runs Kombitarife or Jahrestarife, then Nebentarife
// and, where allowed, SFTarife. Millimetre prices go back to MMPreis, which derives them from
// circulation or from the members. Choices come from generators keyed by a tag and a code, so the
// order of draws is part of the result. Gruppen builds its groups from the titles' editions and
// takes tariff codes from the same NextTarif counter.
const char* const FormatNamen[9] = {"",
                                    "1/1 Seite",
                                    "1/2 Seite quer",
                                    "1/2 Seite hoch",
                                    "1/3 Seite quer",
                                    "1/3 Seite hoch",
                                    "1/4 Seite quer",
                                    "1/4 Seite Eckfeld",
                                    "1.000er Eckfeld"};

} // namespace

// ---- tariffs

QString TZtgBuilder::Mappe(const TZtgTraeger& t, int jahr) const {
    // The tests run from the widest sharing to the narrowest: carriers of one title share a T
    // folder, even a combination that belongs to a title, and only then do the code range and the
    // role decide. The code must already be in TraegerIndex, because at() throws on an unknown
    // one.
    const int i = TraegerIndex.at(t.Code);
    const int ti = TitelVon[std::size_t(i)];
    if (ti >= 0)
        return QStringLiteral("T%1-%2").arg(M.Traeger[std::size_t(Titel[std::size_t(ti)].T)].Code).arg(jahr);
    // Twenty consecutive codes share a single folder, so the key carries the first code of the
    // range and not the carrier's own.
    if (t.Code >= KaufCode0 && t.Code < KaufCode0 + 20)
        return QStringLiteral("B%1-%2").arg(KaufCode0).arg(jahr);
    if (t.Rolle == TZtgRolle::Kombi)
        return QStringLiteral("K%1-%2").arg(t.Code).arg(jahr);
    return QStringLiteral("Z%1-%2").arg(t.Code).arg(jahr);
}

// Registers a folder once. Several carriers can produce the same key, and the first one to arrive
// fixes the file name and the responsibilities; later calls return at once. A null t is allowed
// and is used for discount groups, which have no carrier.
void TZtgBuilder::NeueMappe(const QString& mappe, int jahr, const TZtgTraeger* t, quint8 heimat, quint16 adresse) {
    if (M.TarifDateien.count(mappe))
        return;
    // Keyed by the folder's text, so the draw belongs to the folder and not to the carrier that
    // happens to register it first.
    TDemoRandom rnd = Rnd(tgAdresse, TextKey(mappe));
    TZtgTarifDatei d;
    // The price list number rises by one a year: 2025 gives 65. Nebentarife uses the same formula
    // for the list's title, so the two must change together.
    d.Nummer = 40 + jahr - 2000;
    // A null t must end up in this branch, since the other one reads t->Name. The file name takes
    // the key up to the dash, so "T120-2025" becomes "t120_2025.pdf".
    if (rnd.Unit() < 0.9 || !t)
        d.Datei = QStringLiteral("%1_%2.pdf").arg(mappe.section(u'-', 0, 0).toLower()).arg(jahr);
    else
        d.Datei = QStringLiteral("www.%1.example/mediadaten/preisliste-%2").arg(Slug(t->Name)).arg(jahr);
    M.TarifDateien[mappe] = d;
    std::vector<TZtgZustaendigkeit>& z = M.Zustaendigkeiten[mappe];
    // The publisher answers for its home regions only when both its address and its region mask
    // are known.
    if (adresse != 0 && heimat != 0)
        z.push_back({adresse, heimat, M.Adressen[adresse].Name});
    // The national marketer's offices for the regions the publisher does not serve itself.
    for (std::size_t k = 0; k < BueroAdressen.size(); ++k)
        if (const quint8 regionen = adresse != 0 ? quint8(Bueros[k].Nielsen & ~heimat) : Bueros[k].Nielsen)
            z.push_back({BueroAdressen[k], regionen, QString::fromUtf8(Bueros[k].Name)});
}

// Price per millimetre for one carrier, without any year factor. A carrier with Atom 0 has its
// price built from its members by recursion, so the member lists must not form a cycle; the others
// are priced from circulation. The generator is keyed by the carrier's code, so repeated calls
// agree and callers need not store the result.
double TZtgBuilder::MMPreis(const TZtgTraeger& t) const {
    if (t.Atom == 0) {
        double p = 0;
        for (const quint16 c : t.Kinder)
            p += MMPreis(M.Traeger[std::size_t(TraegerIndex.at(c))]);
        // The sum of the members gets 15 percent off and is capped at 40: members at 4.00 and 3.00
        // give 5.95. With nested combinations the reduction applies again at each level, and a
        // carrier without members comes out at 0.
        return Runden(std::min(p * 0.85, 40.0), 2);
    }
    // Circulation index 0 goes with the Tage1 days and index 1 with Tage2. The floor of 1 keeps
    // the power defined for an empty circulation. The price grows more slowly than the
    // circulation: 50000 copies give about 3.69 before the random factor, so between 3.13 and
    // 4.24.
    const double n = std::max(1, t.Tage1 != 0 ? t.Auflage[0] : t.Auflage[1]);
    TDemoRandom rnd = Rnd(tgTarif, t.Code);
    return Runden(std::clamp(0.0045 * std::pow(n, 0.62) * rnd.Range(0.85, 1.15), 0.5, 15.0), 2);
}

// Writes a newspaper's own ad and insert tariffs for one year. preis already contains the year
// factor. The optional features are drawn up front from prof, which Tarife sets up afresh with the
// same key for each year, so a newspaper keeps its profile over the years. Nebentarife goes on
// with the same generator, so a draw added or moved here also changes the payment terms and
// deadlines.
void TZtgBuilder::Jahrestarife(TZtgTraeger& t, int jahr, double preis, TDemoRandom& prof) {
    const qint32 von = Tag(jahr, 1, 1), bis = Tag(jahr, 12, 31);
    const QString mappe = Mappe(t, jahr);
    const bool sonntag = t.Tage1 == 0;
    // The test in front of the draw short-circuits, so a carrier without Tage1 days uses up no
    // random number here. The same holds for lokal and rubriken below.
    const bool split = !sonntag && prof.Unit() < 0.4;
    const int farbModus = prof.Below(3);
    const bool lokal = (t.Art & zaRe) && t.Rolle != TZtgRolle::Kombi && prof.Unit() < 0.6;
    const bool rubriken = (t.Art & zaRe) && !sonntag && prof.Unit() < 0.7;
    const bool titelseite = prof.Unit() < 0.4;
    const bool bruch = prof.Unit() < 0.8;
    const bool eck = prof.Unit() < 0.5;
    const bool textseite = prof.Unit() < 0.8;
    const bool fip = prof.Unit() < 0.2;
    const bool schwelle = prof.Unit() < 0.3;
    const bool mindest = prof.Unit() < 0.4;
    const bool einfarb = prof.Unit() < 0.15;
    const bool hinweis = prof.Unit() < 0.3;
    const bool kfz = prof.Unit() < 0.2;
    const bool touristik = prof.Unit() < 0.1;
    // Needed for the inserts alone. The ad tariffs start from preis, which the caller has already
    // scaled, and would otherwise be raised twice.
    const double jahrFaktor = jahr < Opt.Jahr ? 0.96 : jahr > Opt.Jahr ? 1.04 : 1.0;
    // Papers below 40000 copies over both day classes pay a quarter more per thousand, so a base
    // of 60 becomes 75.
    const double beilage = prof.Range(45, 70) * (t.Auflage[0] + t.Auflage[1] < 40000 ? 1.25 : 1.0);
    const bool beilageTPB = prof.Unit() < 0.3;
    const quint8 alleTage = sonntag ? t.Tage2 : quint8(t.Tage1 | t.Tage2);
    // Page size in column millimetres: 7 ad columns of 487 mm make 3409. The page fractions below
    // are priced from it.
    const double seiteMM = double(t.ASp) * t.SatzHo;
    std::vector<TZtgTarif>& list = M.AnzeigenTarife[t.Code];
    // A new print tariff of the newspaper's own for the year.
    const auto grund = [&](quint8 art, quint8 tage) {
        // Each call uses up a tariff code, so it should be made only for a record that is really
        // stored.
        TZtgTarif r;
        r.Code = NextTarif++;
        r.Traeger = t.Code;
        r.Mappe = mappe;
        r.MTyp = 1;
        r.GVon = von;
        r.GBis = bis;
        r.Tage = tage;
        r.Art = art;
        r.BArt = baPrint;
        r.Preisart = r.Zuschlagsart = r.Aufschlagsart = Standard;
        r.MVG = 15;
        return r;
    };
    // Appends a tariff and returns it so the caller can fill in the optional fields. The reference
    // points into list and ends with the next append, so finish one tariff before starting
    // another.
    const auto neu = [&](quint8 art, quint8 farbe, double p, quint8 tage) -> TZtgTarif& {
        TZtgTarif r = grund(art, tage);
        r.Farbe = farbe;
        r.Preis = Runden(p, 2);
        list.push_back(r);
        return list.back();
    };
    struct TTageGruppe {
        quint8 Tage;
        double Faktor;
    };
    // Each group gets its own set of ad tariffs. With a split the Tage2 days cost 12 percent more,
    // 4.48 instead of 4.00; if there are no such days, the split has no effect and one group
    // covers all days.
    std::vector<TTageGruppe> gruppen;
    if (sonntag)
        gruppen = {{t.Tage2, 1.0}};
    else if (split && t.Tage2 != 0)
        gruppen = {{t.Tage1, 1.0}, {t.Tage2, 1.12}};
    else
        gruppen = {{alleTage, 1.0}};
    for (const TTageGruppe& tg : gruppen) {
        const double p = preis * tg.Faktor;
        TZtgTarif& sw = neu(taAN, faSw, p, tg.Tage);
        sw.SpMin = 1;
        sw.HMin = mindest ? 20 : 10;
        sw.VolMin = mindest ? 30 : 0;
        // The threshold lies 60 mm below the full type height, so 487 gives 427. The height must
        // be at least 60 for the unsigned value to hold.
        sw.HSchw = schwelle ? quint16(t.SatzHo - 60) : 0;
        if (lokal)
            sw.OPreis = Runden(p * 0.8, 2);
        if (hinweis)
            sw.Hinweis = QStringLiteral("Preise zuzüglich Mehrwertsteuer");
        const TZtgTarif basis = sw; // sw dangles once the list grows
        // The colour tariff starts as a copy, so it keeps the minimum sizes and the local price of
        // the black-and-white one. It needs a code of its own, otherwise two tariffs would share
        // one.
        TZtgTarif f = basis;
        f.Code = NextTarif++;
        f.Farbe = fa4c;
        f.Hinweis.clear();
        // A newspaper charges for colour in one of three ways. With p at 4.00, case 0 keeps the
        // millimetre price and adds a flat 720 per ad (580 local), case 1 raises the price to 5.20
        // (4.16 local), and the default adds 30 percent but at least 240.
        switch (farbModus) {
        case 0:
            f.Zuschlag = std::round(p * 180 / 10) * 10;
            if (lokal)
                f.OZuschlag = std::round(f.Zuschlag * 0.8 / 10) * 10;
            f.Hinweis = QStringLiteral("Farbzuschlag je Anzeige");
            break;
        case 1:
            f.Preis = Runden(p * 1.3, 2);
            if (lokal)
                f.OPreis = Runden(p * 1.3 * 0.8, 2);
            break;
        default:
            f.Aufschlag = 30;
            f.Aufschlagsart = Standard | tfPZA;
            f.MinAufschlag = std::round(p * 60);
        }
        list.push_back(f);
        if (einfarb) {
            // Copied from the black-and-white tariff and not from f, so none of the colour charges
            // above leak in. The flat surcharge is rounded to tens: 320 at a price of 4.00.
            TZtgTarif z = basis;
            z.Code = NextTarif++;
            z.Farbe = fa1z;
            z.Zuschlag = std::round(p * 80 / 10) * 10;
            z.Hinweis.clear();
            list.push_back(z);
        }
        if (textseite) {
            for (const quint8 farbe : {faSw, fa4c}) {
                // When fip is drawn, the carrier's Faktor is already multiplied into the price and
                // tfFIP records that. The two must go together, or a reader of the tariff cannot
                // tell whether to apply the factor. With p 4.00 and a factor of 1.2, the colour
                // price is 9.36.
                TZtgTarif& tb =
                    neu(taTB, farbe, p * 1.5 * (fip ? t.Faktor : 1.0) * (farbe == fa4c ? 1.3 : 1.0), tg.Tage);
                tb.HMin = 30;
                if (fip)
                    tb.Preisart |= tfFIP;
            }
        }
        if (eck) {
            TZtgTarif& e = neu(taTE, fa4c, p * 1.9, tg.Tage);
            e.SpMin = 2;
            e.SpMax = 4;
            e.HMin = 50;
            e.HMax = 250;
        }
        if (titelseite) {
            // Art, colour and days match the ordinary colour tariff. Platz is what tells the two
            // apart, and the size limits apply to this place alone.
            TZtgTarif& ts = neu(taAN, fa4c, p * 3, tg.Tage);
            ts.Platz = QStringLiteral("Titelseite");
            ts.SpMin = 1;
            ts.SpMax = 3;
            ts.HMin = 20;
            ts.HMax = 100;
            ts.Hinweis = QStringLiteral("Nur nach Verfügbarkeit");
        }
        // Without a type area the whole-page prices would all be 0, so such a carrier gets none.
        if (bruch && seiteMM > 0) {
            const std::pair<quint8, double> teile[] = {{ta1S, 1.0}, {taS2, 0.5}, {taS3, 1.0 / 3}, {taS4, 0.25}};
            // Preis holds a whole price here, not one per millimetre. With p 4.00 and 3409 mm, the
            // full page costs 16190 and the half page 8100, rounded to tens.
            for (const auto& [art, anteil] : teile)
                neu(art, fa4c, std::round(p * 1.25 * seiteMM * anteil * 0.95 / 10) * 10, tg.Tage);
        }
    }
    // Outside the day-group loop, so the classified tariffs exist once per year and start from the
    // plain price without the 12 percent for Tage2.
    if (rubriken) {
        neu(taST, faSw, preis * 0.85, ZtgTage::Sa).HMin = 10;
        neu(taIM, faSw, preis * 0.8, quint8((1 << 3) | ZtgTage::Sa)).HMin = 10;
        if (kfz)
            neu(taKF, faSw, preis * 0.8, ZtgTage::Sa);
        if (touristik)
            neu(taTO, fa4c, preis * 0.9, alleTage);
    }

    // Inserts by weight class, priced per thousand.
    std::vector<TZtgTarif>& bl = M.BeilagenTarife[t.Code];
    // The bounds are inclusive and each class starts one above the end of the last, so a whole
    // weight falls into exactly one class. Above 100 there is no tariff.
    const std::pair<quint16, quint16> klassen[] = {{0, 20}, {21, 40}, {41, 60}, {61, 100}};
    for (std::size_t k = 0; k < 4; ++k) {
        TZtgTarif r = grund(taBE, alleTage);
        r.VolMin = klassen[k].first;
        r.VolMax = klassen[k].second;
        // Each heavier class costs 11 more before the year factor. With a base of 60 and a factor
        // of 1.04, the classes cost 62.40, 73.84, 85.28 and 96.72.
        r.Preis = Runden((beilage + 11.0 * double(k)) * jahrFaktor, 2);
        if (beilageTPB) {
            r.Aufschlag = 3.5;
            r.Aufschlagsart = tfMVG | tfTPB;
        }
        bl.push_back(r);
    }
    if (t.BZwang) {
        // Starts from the last print class, so it has to follow the loop. Whatever that class set
        // and does not fit a digital insert is reset below: code, weight bounds, surcharge and its
        // flags.
        TZtgTarif r = bl.back();
        r.Code = NextTarif++;
        r.BArt = baDigital;
        r.VolMin = r.VolMax = 0;
        r.Preis = Runden(30.0 * jahrFaktor, 2);
        r.Aufschlag = 0;
        r.Aufschlagsart = Standard;
        r.Hinweis = QStringLiteral("Digitale Beilage im E-Paper");
        bl.push_back(r);
    }
}

// A combination is priced per member: one tariff for each member, gathered into one booking.
void TZtgBuilder::Kombitarife(const TZtgTraeger& k, int jahr) {
    // Keyed by the combination's code without the year, so the discount and the way of charging
    // colour stay the same in all three years. prof is not touched here, so Nebentarife gets it
    // unused.
    TDemoRandom rnd = Rnd(tgKombi, k.Code);
    const double nachlass = rnd.Range(0.10, 0.25);
    const bool farbPreis = rnd.Unit() < 0.5;
    const double f = jahr < Opt.Jahr ? 0.96 : jahr > Opt.Jahr ? 1.04 : 1.0;
    std::vector<TZtgTarif>& list = M.AnzeigenTarife[k.Code];
    for (const quint8 farbe : {faSw, fa4c})
        for (const quint16 c : k.Kinder) {
            const TZtgTraeger& kind = M.Traeger[std::size_t(TraegerIndex[c])];
            // MMPreis knows no year, so the factor is applied here. A member at 4.00 with a 20
            // percent discount and a factor of 1.04 comes to 3.328.
            const double p = MMPreis(kind) * f * (1 - nachlass);
            TZtgTarif r;
            r.Code = NextTarif++;
            r.Traeger = k.Code;
            r.Mappe = Mappe(k, jahr);
            // Traeger names the combination and Mitglied the newspaper this part of the price
            // belongs to. The rows of one colour together make up the booking.
            r.Mitglied = c;
            r.MTyp = 1;
            r.GVon = Tag(jahr, 1, 1);
            r.GBis = Tag(jahr, 12, 31);
            r.Tage = quint8(k.Tage1 | k.Tage2);
            r.Art = taAN;
            r.BArt = baPrint;
            r.Farbe = farbe;
            r.SpMin = 1;
            r.HMin = 10;
            // Colour costs either a higher millimetre price or a flat surcharge, never both. From
            // p 3.328 that is 4.33, or 3.33 plus 500.
            r.Preis = Runden(farbe == fa4c && farbPreis ? p * 1.3 : p, 2);
            if (farbe == fa4c && !farbPreis)
                r.Zuschlag = std::round(p * 150 / 10) * 10;
            r.Preisart = r.Zuschlagsart = r.Aufschlagsart = Standard;
            r.MVG = 15;
            list.push_back(r);
        }
    // Inserts in all members at one price per thousand.
    TZtgTarif r;
    // One record serves the three weight classes: the loop changes code, bounds and price and
    // stores a copy each time. Fields common to the classes must be set before it.
    r.Traeger = k.Code;
    r.Mappe = Mappe(k, jahr);
    r.MTyp = 1;
    r.GVon = Tag(jahr, 1, 1);
    r.GBis = Tag(jahr, 12, 31);
    r.Tage = quint8(k.Tage1 | k.Tage2);
    r.Art = taBE;
    r.BArt = baPrint;
    r.Preisart = r.Zuschlagsart = r.Aufschlagsart = Standard;
    r.MVG = 15;
    const double basis = rnd.Range(40, 60) * f;
    for (const auto& [lo, hi] : {std::pair<quint16, quint16>{0, 30}, {31, 60}, {61, 100}}) {
        r.Code = NextTarif++;
        r.VolMin = lo;
        r.VolMax = hi;
        // The class's upper bound drives the price: a base of 50 gives 56, 62 and 70. The year
        // factor is in the base only, not in the weight part.
        r.Preis = Runden(basis + hi / 5.0, 2);
        M.BeilagenTarife[k.Code].push_back(r);
    }
}

// Payment terms, discount scales, deadline rules and the tariff folder of a newspaper for a year.
void TZtgBuilder::Nebentarife(const TZtgTraeger& t, int jahr, TDemoRandom& prof) {
    // Draws from prof where Jahrestarife left off, or from its start for a combination. As in
    // Jahrestarife, the draws come first, so the choices repeat from year to year.
    const qint32 von = Tag(jahr, 1, 1), bis = Tag(jahr, 12, 31);
    const bool lastschrift = prof.Unit() < 0.5;
    const float skonto = prof.Unit() < 0.5 ? 2.0f : 3.0f;
    const bool minimum = prof.Unit() < 0.3;
    const bool inkrement = prof.Unit() < 0.2;
    const bool bonus = prof.Unit() < 0.1;
    const bool wert = prof.Unit() < 0.3;
    const bool mittag = prof.Unit() < 0.7;
    std::vector<TZtgZahlung>& z = M.Zahlungen[t.Code];
    // Numbers continue from the entries already there, because this runs once per year on the same
    // list; starting at 1 each time would produce duplicates.
    z.push_back({quint16(z.size() + 1), von, bis, 3, 14, skonto, quint16(minimum ? 50 : 0)});
    z.push_back({quint16(z.size() + 1), von, bis, 4, 30, 0, 0});
    if (lastschrift)
        z.push_back({quint16(z.size() + 1), von, bis, 5, 0, skonto + 1, 0});

    std::vector<TZtgKondi>& k = M.Kondis[t.Code];
    // Turns a list of thresholds into adjoining ranges. Each range ends one below the next
    // threshold, and 0 marks the last as open: 3, 6, 12, 24 and 52 become 3-5, 6-11, 12-23, 24-51
    // and 52 upwards. The thresholds must therefore rise. With bonusAb 24 the last two steps also
    // get a bonus of 1; with 0 none does.
    const auto staffel = [&](quint8 art, quint8 mass, std::vector<std::pair<qint32, float>> stufen, bool ink,
                             float bonusAb) {
        for (std::size_t i = 0; i < stufen.size(); ++i) {
            TZtgKondi r;
            r.Code = NextKondi++;
            r.Traeger = t.Code;
            r.Art = art;
            r.Mass = mass;
            r.GVon = von;
            r.GBis = bis;
            r.Von = stufen[i].first;
            r.Bis = i + 1 < stufen.size() ? stufen[i + 1].first - 1 : 0;
            r.Rabatt = stufen[i].second;
            r.Bonus = bonusAb > 0 && r.Von >= bonusAb ? 1.0f : 0.0f;
            r.Inkrement = ink;
            k.push_back(r);
        }
    };
    staffel(taAN, kmMA, {{3, 3}, {6, 5}, {12, 10}, {24, 15}, {52, 20}}, false, bonus ? 24 : 0);
    staffel(taAN, kmMM, {{1000, 3}, {3000, 5}, {5000, 10}, {10000, 15}, {20000, 20}}, inkrement, 0);
    if (wert)
        staffel(taAN, kmWE, {{10000, 2}, {25000, 4}, {50000, 6}, {100000, 10}}, false, 0);
    staffel(taBE, kmAU, {{100000, 2}, {250000, 4}, {500000, 6}, {1000000, 8}}, false, 0);

    std::vector<TZtgTermin>& d = M.Termine[t.Code];
    // Times of day are fractions of a day: 0.5 is noon, 10.0 / 24 is ten o'clock.
    const double zeit = mittag ? 0.5 : 10.0 / 24;
    quint16 nr = quint16(d.size() + 1);
    const auto regel = [&](quint8 art, quint8 farben, quint8 tage, quint8 abschluss, quint8 anliefer, double uhr) {
        d.push_back({nr++, von, bis, farben, tage, art, true, abschluss, anliefer, uhr});
    };
    if (t.Tage1 != 0) {
        // The colour masks divide the rules: 0x0F takes the lower four bits and 0x10 the fifth,
        // which needs one more day. They must not overlap, or an ad would meet two deadlines. 0x1F
        // further down covers both.
        regel(taAN, 0x0F, t.Tage1, 2, 2, zeit);
        regel(taAN, 0x10, t.Tage1, 3, 3, zeit);
    }
    if (t.Tage2 != 0) {
        regel(taAN, 0x0F, t.Tage2, 3, 3, zeit);
        regel(taAN, 0x10, t.Tage2, 4, 4, zeit);
    }
    // The comparison is exact: a carrier whose Tage2 holds further days besides Saturday gets no
    // rule for this kind of ad.
    if ((t.Art & zaRe) && t.Tage2 == ZtgTage::Sa)
        regel(taST, 0x1F, ZtgTage::Sa, 3, 3, 16.0 / 24);
    regel(taBE, 0x1F, quint8(t.Tage1 | t.Tage2), 10, 5, 0.5);

    // Uses the same key as NeueMappe, which is how a carrier finds its file and contacts. Carriers
    // that share a folder each get an entry of their own here.
    M.TarifMappen[t.Code].push_back(
        {Mappe(t, jahr), von, bis, QStringLiteral("Preisliste Nr. %1").arg(40 + jahr - 2000)});
}

// Standard formats: whole prices per format and day class, with the columns and height on the
// newspaper's text page; a combination offers its parts with their shares.
void TZtgBuilder::SFTarife(const TZtgTraeger& t, int jahr, double preis) {
    // The offset keeps this stream apart from the one MMPreis draws with the same tag, and from
    // the column table in Tarife. It works as long as carrier codes stay well below a million.
    TDemoRandom rnd = Rnd(tgTarif, 5000000 + t.Code);
    const bool sw = rnd.Unit() < 0.3;
    const bool ohneSpalten = rnd.Unit() < 0.2;
    const qint32 von = Tag(jahr, 1, 1), bis = Tag(jahr, 12, 31);
    const QString datei = QStringLiteral("sf%1_%2.pdf").arg(t.Code).arg(jahr);
    // Columns, height and width of a format on a newspaper's text page.
    struct TMass {
        int Spalten;
        double Hoehe;
        double Breite;
        double MM; // millimetres on the ad page, for the price
    };
    // Sizes are given in text columns, but the price goes by the ad page, because preis is a price
    // per ad column millimetre. TSp is raised to at least 1 and the gap is computed only for two
    // or more columns, which avoids a division by zero.
    const auto mass = [](const TZtgTraeger& n, int sf) {
        const int tsp = std::max<int>(1, n.TSp);
        const double h = n.SatzHo;
        const double luecke = tsp > 1 ? (n.SatzBr - tsp * n.TSpBr) / (tsp - 1) : 0;
        const auto breite = [&](int c) { return std::round(c * n.TSpBr + (c - 1) * luecke); };
        const double seite = double(n.ASp) * h;
        // Rounded up, so a page with an odd number of columns still gets whole ones: 5 columns
        // give 3 for the half and 2 for the third.
        const int halb = (tsp + 1) / 2, drittel = (tsp + 2) / 3;
        switch (sf) {
        case 1: return TMass{tsp, h, breite(tsp), seite};
        case 2: return TMass{tsp, std::round(h / 2), breite(tsp), seite / 2};
        case 3: return TMass{halb, h, breite(halb), seite / 2};
        case 4: return TMass{tsp, std::round(h / 3), breite(tsp), seite / 3};
        case 5: return TMass{drittel, h, breite(drittel), seite / 3};
        case 6: return TMass{tsp, std::round(h / 4), breite(tsp), seite / 4};
        // The height is solved from the area, so that half the width still covers a quarter page:
        // 6 columns of 487 mm give 3 columns by 244 mm.
        case 7: return TMass{halb, std::round(tsp * h / 4 / halb), breite(halb), seite / 4};
        default: {
            int c = 3;
            // Widens the ad until it reaches 178 mm or the page runs out of columns. With 53 mm
            // columns and 2.4 mm gaps, 3 columns are 164 mm wide, so it takes 4 at 219 mm. The
            // price is always that of 1000 mm.
            while (c < tsp && breite(c) < 178)
                ++c;
            return TMass{c, 250, breite(c), 1000};
        }
        }
    };
    std::vector<std::pair<quint8, double>> klassen;
    if (t.Tage1 != 0)
        klassen.push_back({t.Tage1, 1.0});
    if (t.Tage2 != 0)
        klassen.push_back({t.Tage2, 1.1});
    std::vector<TZtgSFTarif>& list = M.SFTarife[t.Code];
    for (const auto& [tage, faktor] : klassen)
        for (const quint8 farbe : sw ? std::vector<quint8>{fa4c, faSw} : std::vector<quint8>{fa4c})
            for (int sf = 1; sf <= 8; ++sf) {
                const double fp = faktor * (farbe == fa4c ? 1.25 : 1.0) * 0.9;
                TZtgSFTarif r;
                r.Traeger = t.Code;
                r.Datei = datei;
                r.GVon = von;
                r.GBis = bis;
                // Formats count from 1, so the empty first name is never used here. The names must
                // stay in the order of the cases in mass.
                r.Format = QString::fromUtf8(FormatNamen[sf]);
                r.Tage = tage;
                r.Farbe = farbe;
                r.Art = quint8(sf);
                if (t.Rolle != TZtgRolle::Kombi) {
                    const TMass m = mass(t, sf);
                    // A column count of 0 leaves the format described by width and height alone.
                    r.Spalten = ohneSpalten ? 0 : m.Spalten;
                    r.Breite = m.Breite;
                    r.Hoehe = m.Hoehe;
                    r.Preis = std::round(preis * m.MM * fp / 10) * 10;
                    list.push_back(r);
                    continue;
                }
                // Head and parts.
                std::vector<TZtgSFTarif> teile;
                // The head's price is the sum of the parts after rounding, so the shares always
                // add up exactly. preis is not used for a combination; each part starts from its
                // member's own price, takes the year factor here and gets 15 percent off.
                double summe = 0;
                for (const quint16 c : t.Kinder) {
                    const TZtgTraeger& kind = M.Traeger[std::size_t(TraegerIndex[c])];
                    const TMass m = mass(kind, sf);
                    TZtgSFTarif p = r;
                    p.Traeger = c;
                    p.Teil = true;
                    p.Format = kind.Name + QStringLiteral(" (") + r.Format + u')';
                    p.Spalten = m.Spalten;
                    p.Breite = m.Breite;
                    p.Hoehe = m.Hoehe;
                    p.Preis = std::round(MMPreis(kind) *
                                         (jahr < Opt.Jahr   ? 0.96
                                          : jahr > Opt.Jahr ? 1.04
                                                            : 1.0) *
                                         m.MM * fp * 0.85 / 10) *
                              10;
                    summe += p.Preis;
                    teile.push_back(p);
                }
                // The head shows the measures of its first member. This needs at least one member,
                // which Tarife checks; it also asks for a page type, which Seiten gives a
                // combination when its parts share one.
                const TMass m = mass(M.Traeger[std::size_t(TraegerIndex[t.Kinder[0]])], sf);
                r.Spalten = m.Spalten;
                r.Breite = m.Breite;
                r.Hoehe = m.Hoehe;
                r.Preis = summe;
                // The head goes in directly before its parts, which carry Teil and their own
                // carrier code.
                list.push_back(r);
                list.insert(list.end(), teile.begin(), teile.end());
            }
    M.SFDokumente[t.Code].push_back({von, von, datei});
}

void TZtgBuilder::Tarife() {
    for (std::size_t i = 0; i < M.Traeger.size(); ++i) {
        TZtgTraeger& t = M.Traeger[i];
        // Without a publisher the home regions and the address stay 0, and NeueMappe then gives
        // the marketer's offices their full regions.
        const int verlag = i < PublisherOf.size() ? PublisherOf[i] : -1;
        const quint8 heimat = verlag >= 0 ? VerlageW[std::size_t(verlag)].Nielsen : 0;
        const quint16 adresse = verlag >= 0 ? VerlageW[std::size_t(verlag)].Adresse : 0;
        // Comes before the check for Buchbar, so carriers that cannot be booked still have
        // folders. For a shared folder, the first carrier in M.Traeger sets the contents.
        for (int jahr = Opt.Jahr - 1; jahr <= Opt.Jahr + 1; ++jahr)
            NeueMappe(Mappe(t, jahr), jahr, &t, heimat, adresse);
        if (!t.Buchbar)
            continue;
        const double preis = MMPreis(t);
        // A combination needs members and a common page, since the head takes its size from them.
        // Other papers need at least 30000 copies in total and no block on standard formats.
        const bool sf = t.Rolle == TZtgRolle::Kombi ? !t.Kinder.empty() && t.Typ != 0
                                                    : !t.SFSperre && t.Auflage[0] + t.Auflage[1] >= 30000;
        TDemoRandom spalten = Rnd(tgTarif, 6000000 + t.Code);
        // TSp above 1 is required here because the text gap below divides by TSp - 1.
        if (t.Rolle != TZtgRolle::Kombi && spalten.Unit() < 0.1 && t.TSp > 1) {
            const double la = t.ASp > 1 ? (t.SatzBr - t.ASp * t.ASpBr) / (t.ASp - 1) : 0;
            const double lt = (t.SatzBr - t.TSp * t.TSpBr) / (t.TSp - 1);
            // Width of n columns with the gaps between them. With 45 mm ad columns and 2.5 mm
            // gaps, two columns are 92.5 mm; beyond the last text column the text width is 0.
            for (int n = 1; n <= t.ASp; ++n)
                M.Spalten[t.Code].push_back({quint8(n), Runden(n * t.ASpBr + (n - 1) * la, 1),
                                             n <= t.TSp ? Runden(n * t.TSpBr + (n - 1) * lt, 1) : 0.0});
        }
        for (int jahr = Opt.Jahr - 1; jahr <= Opt.Jahr + 1; ++jahr) {
            const double f = jahr < Opt.Jahr ? 0.96 : jahr > Opt.Jahr ? 1.04 : 1.0;
            // Set up again inside the loop on purpose: each year then draws the same profile.
            // Outside it, a newspaper would change its pricing model every year.
            TDemoRandom prof = Rnd(tgProfil, 7000000 + t.Code);
            if (t.Rolle == TZtgRolle::Kombi)
                Kombitarife(t, jahr);
            else
                Jahrestarife(t, jahr, preis * f, prof);
            Nebentarife(t, jahr, prof);
            if (sf)
                SFTarife(t, jahr, preis * f);
        }
    }
}

// ---- discount groups

void TZtgBuilder::Gruppen() {
    // Picks seed titles, adds their neighbours and makes one discount group of one edition per
    // title. It needs the titles, editions and publishers in place. A single generator runs
    // through the whole method, so any change to one group shifts the ones after it.
    TDemoRandom rnd = Rnd(tgGruppe);
    const std::size_t ziel = G.Gebiete.size() > 5000 ? 10 : 3;
    std::vector<int> haupt;
    for (std::size_t i = 0; i < Titel.size(); ++i)
        if (!Titel[i].Konkurrent && !Titel[i].NurKombi)
            haupt.push_back(int(i));
    std::map<int, int> titelVonGem;
    // emplace keeps the first entry, so a municipality covered by several titles counts for the
    // earliest of them.
    for (const int i : haupt)
        for (const int g : Titel[std::size_t(i)].Gems)
            titelVonGem.emplace(g, i);
    const qint32 von = Tag(Opt.Jahr - 1, 1, 1), bis = Tag(Opt.Jahr + 1, 12, 31);
    std::set<int> saaten;
    // Seeds passed over by chance get another try, in up to four rounds. A seed is marked as used
    // only once its group exists, so one with too few members may be tried again.
    for (int runde = 0; runde < 4 && M.Gruppen.size() < ziel; ++runde)
        for (const int s : haupt) {
            if (M.Gruppen.size() >= ziel)
                break;
            if (saaten.count(s) || rnd.Unit() < 0.5)
                continue;
            // The seed title and its neighbours, one edition each (the one nearest the seed's seat).
            std::vector<int> titel{s};
            // Neighbours are found through adjoining municipalities. The search in titel keeps out
            // duplicates and the seed itself, and the cut to six keeps the seed because it stands
            // first.
            for (const int g : Titel[std::size_t(s)].Gems)
                for (const int n : Gems[std::size_t(g)].Nb)
                    if (const auto it = titelVonGem.find(n);
                        it != titelVonGem.end() && std::find(titel.begin(), titel.end(), it->second) == titel.end())
                        titel.push_back(it->second);
            if (titel.size() > 6)
                titel.resize(6);
            std::vector<quint16> mitglieder;
            const TPoint mitte = Gems[std::size_t(Titel[std::size_t(s)].Sitz)].Pos;
            for (const int ti : titel) {
                int best = -1;
                double bestKm = 0;
                for (const int e : Titel[std::size_t(ti)].Eds) {
                    const TZtgTraeger& tr = M.Traeger[std::size_t(Eds[std::size_t(e)].T)];
                    if (tr.Rolle != TZtgRolle::Ausgabe || !tr.Buchbar)
                        continue;
                    double km = 1e9;
                    // An edition's distance is that of its nearest core municipality, not of its
                    // centre. On a tie the earlier edition stays.
                    for (const int g : Eds[std::size_t(e)].Kern)
                        km = std::min(km, Km(Gems[std::size_t(g)].Pos, mitte));
                    if (best < 0 || km < bestKm) {
                        best = e;
                        bestKm = km;
                    }
                }
                if (best >= 0)
                    mitglieder.push_back(M.Traeger[std::size_t(Eds[std::size_t(best)].T)].Code);
            }
            // A title without a bookable edition adds no member, so the size is checked only now.
            // At least two are certain from here on, which the tariff ranges below rely on.
            if (mitglieder.size() < (ziel > 3 ? 3u : 2u))
                continue;
            saaten.insert(s);
            TZtgGruppe gr;
            gr.Code = quint16(M.Gruppen.size() + 1);
            gr.Name = NeuerName(QStringLiteral("Nachlassgruppe ") +
                                Kurzort(Gems[std::size_t(Titel[std::size_t(s)].Sitz)].Name));
            gr.GVon = von;
            gr.GBis = bis;
            gr.Mappe = QStringLiteral("G%1-%2").arg(gr.Code).arg(Opt.Jahr);
            gr.Vorrang = gr.Code == 1;
            gr.Sperre = rnd.Unit() < 0.3 ? 1u << taBE : 0;
            gr.KondiTraeger = rnd.Unit() < 0.4 ? mitglieder[0] : 0;
            gr.Hinweis = QStringLiteral("Nachlass bei gleichzeitiger Belegung mehrerer Ausgaben");
            gr.Vermarkter =
                rnd.Unit() < 0.5 ? TalmoAdresse : VerlageW[std::size_t(Titel[std::size_t(s)].Verlag)].Adresse;
            gr.Notwendig = mitglieder.size() >= 4 && rnd.Unit() < 0.4 ? 2 : 0;
            M.Gruppen.push_back(gr);
            // No carrier and no address: the file name comes from the key, and the offices cover
            // all their regions.
            NeueMappe(gr.Mappe, Opt.Jahr, nullptr, 0, 0);
            // Only the last member can be inactive, and only from four members on, so at least
            // three stay active.
            const bool inaktiv = mitglieder.size() >= 4 && rnd.Unit() < 0.3;
            for (std::size_t m = 0; m < mitglieder.size(); ++m) {
                const TZtgTraeger& tr = M.Traeger[std::size_t(TraegerIndex[mitglieder[m]])];
                // The short name joins the capital initials of the title with the last word of the
                // edition: "Neue Allgemeine Zeitung" and an edition ending in "Mitte" give "NAZ
                // Mitte".
                QString kurz;
                for (const QString& w :
                     Titel[std::size_t(TitelVon[std::size_t(TraegerIndex[mitglieder[m]])])].Name.split(u' '))
                    if (!w.isEmpty() && w[0].isUpper())
                        kurz += w[0];
                const QString ort = tr.Name.section(u' ', -1);
                M.Mitglieder[gr.Code].push_back({gr.Code, mitglieder[m], !(inaktiv && m + 1 == mitglieder.size()),
                                                 m < 2, qint32(m % 2 == 0 ? 2 : 4), kurz + u' ' + ort, von, bis});
            }
            M.GruppenStaffeln[gr.Code] = {{gr.Code, 2, 2, 5.0f}, {gr.Code, 3, 3, 8.0f}, {gr.Code, 4, 0, 12.0f}};
            // About half the groups have tariffs of their own, per member, by number of members.
            if (rnd.Unit() < 0.5) {
                // The ranges adjoin and the last is open, marked by 0. Three members give 2 and 3
                // upwards; four or more give 2, 3 and 4 upwards.
                std::vector<std::pair<quint8, quint8>> bereiche{{2, 2}};
                if (mitglieder.size() >= 3)
                    bereiche.push_back({3, quint8(mitglieder.size() >= 4 ? 3 : 0)});
                if (mitglieder.size() >= 4)
                    bereiche.push_back({4, 0});
                for (std::size_t b = 0; b < bereiche.size(); ++b)
                    for (const quint8 farbe : {faSw, fa4c})
                        for (const quint16 m : mitglieder) {
                            const TZtgTraeger& tr = M.Traeger[std::size_t(TraegerIndex[m])];
                            TZtgGruppeTarif gt;
                            gt.Gruppe = gr.Code;
                            gt.MinAusgaben = bereiche[b].first;
                            gt.MaxAusgaben = bereiche[b].second;
                            TZtgTarif& r = gt.Tarif;
                            r.Code = NextTarif++;
                            // No single carrier owns the tariff; the group and the member identify
                            // it. It covers Opt.Jahr alone, while the group itself runs for three
                            // years.
                            r.Traeger = 0;
                            r.Mappe = gr.Mappe;
                            r.NLGruppe = gr.Code;
                            r.Mitglied = m;
                            r.MTyp = 1;
                            r.GVon = Tag(Opt.Jahr, 1, 1);
                            r.GBis = Tag(Opt.Jahr, 12, 31);
                            r.Tage = quint8(tr.Tage1 | tr.Tage2);
                            r.Art = taAN;
                            r.BArt = baPrint;
                            r.Farbe = farbe;
                            r.SpMin = 1;
                            r.HMin = 10;
                            // The discount grows with the range: 5, 8.5 and 12 percent. A member
                            // at 4.00 costs 3.80, 3.66 and 3.52 in black and white.
                            r.Preis =
                                Runden(MMPreis(tr) * (farbe == fa4c ? 1.3 : 1.0) * (1 - 0.05 - 0.035 * double(b)), 2);
                            r.Preisart = r.Zuschlagsart = r.Aufschlagsart = Standard;
                            r.MVG = 15;
                            M.GruppenTarife[gr.Code].push_back(gt);
                        }
            }
        }
}

} // namespace DemoZtgDetail
