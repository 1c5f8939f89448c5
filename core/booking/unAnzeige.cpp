/*
 * Turns a tariff and a standard format into a sized and priced ad. Init has to run first: it
 * copies the page measures, prices and flags that the other methods read. SetSF then chooses
 * columns and height, has CorrectSize enlarge them to the tariff's minimum, and adds warnings to
 * those already in the set. Volume and price are not stored but computed from the fields at each
 * call, so they follow a change of size at once.
 */
#include "booking/unAnzeige.h"

#include "base/unUtils.h"
#include "booking/unZSetup.h"

#include <algorithm>

namespace {

// v >= min and v <= max; a maximum of 0 is no limit.
bool InRange(double v, double min, double max) { return v >= min && (max == 0 || v <= max); }

// Held at the ends, since a plain cast would wrap: 300 columns become 255, not 44.
quint8 ToSpalten(qint64 c) { return quint8(std::clamp<qint64>(c, 0, 255)); }

} // namespace

QString WarningText(TWarning w) {
    static const char* const Texts[WarningCount] = {"Ungültig",
                                                    "Alte Tarife",
                                                    "Neuere Tarife",
                                                    "Mindestformat",
                                                    "Tarif für Anzeigenseite",
                                                    "Kein Standardformat-Tarif",
                                                    "Druckauflage (IVW letztes Quartal)",
                                                    "Verkaufte Auflage (IVW-VA)",
                                                    "Nur für ortsansässige Kunden"};
    return int(w) < WarningCount ? QString::fromUtf8(Texts[w]) : QString();
}

QString JoinHinweise(const QString& first, const QString& second) {
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + QStringLiteral(" - ") + second;
}

void TAnzeige::Init(const TTarif& tarif) {
    // A member tariff of a combination prices the member newspaper.
    const qint32 code = tarif.Mitglied() != 0 ? tarif.Mitglied() : tarif.Traeger();
    Traeger = code;
    if (const TTraeger t(ZStore().GetSingle(zkTraeger, code)); t) {
        Name = ZStr(t.Name());
        ASp = t.ASp();
        TSp = t.TSp();
        ASpBr = t.ASpBr();
        TSpBr = t.TSpBr();
        SBreite = t.SatzBr();
        SHoehe = t.SatzHo();
        PanBr = t.PanBr();
        FFaktor = RoundDec(t.Faktor(), 4);
        Hinweis = ZStr(t.Hinweis());
    } else {
        // The page measures are left as they were, 0 in a fresh ad; TrySpalten then finds no
        // column count it can accept.
        Name = QStringLiteral("Unbekannt");
    }
    // Comes after the lookup because it replaces the newspaper's name, also the one for an unknown
    // newspaper.
    if (tarif.Mitglied() != 0 && tarif.MTyp() != 1)
        Name = FormatTypeName(tarif.MTyp());
    Mappe = ZStr(tarif.Mappe());
    GVon = tarif.GVon();
    GBis = tarif.GBis();
    Tage = tarif.Tage();
    Farbe = tarif.Farbe();
    Art = tarif.Art();
    Ortspreis = false;
    Preis = tarif.Preis();
    Zuschlag = tarif.Zuschlag();
    Preisart = tarif.Preisart();
    Zuschlagsart = tarif.Zuschlagsart();
    Aufschlag = tarif.Aufschlag();
    MinAufschlag = tarif.MinAufschlag();
    Aufschlagsart = tarif.Aufschlagsart();
    MVG = tarif.MVG();
    // Hinweis holds the newspaper's note at this point, so the tariff's note is joined behind it.
    Hinweis = JoinHinweise(Hinweis, ZStr(tarif.Hinweis()));
}

void TAnzeige::InitMain(const TTarif& tarif) {
    Traeger = tarif.Traeger();
    const TTraeger t(ZStore().GetSingle(zkTraeger, Traeger));
    Name = t ? ZStr(t.Name()) : QString();
    Mappe = ZStr(tarif.Mappe());
    GVon = tarif.GVon();
    GBis = tarif.GBis();
    Farbe = tarif.Farbe();
    Art = tarif.Art();
    Tage = tarif.Tage();
}

bool TAnzeige::FixFormat() const { return IsPageFraction(Art); }

// Page fractions count as text-page ads and so take TSp columns and the text-page factor.
bool TAnzeige::Textseite() const { return IsTextPageKind(Art) || FixFormat(); }

int TAnzeige::SpaltenMax() const { return Textseite() ? TSp : ASp; }

bool TAnzeige::Blattbreit() const { return Spalten == SpaltenMax(); }

double TAnzeige::Faktor() const { return Textseite() ? FFaktor : 1.0; }

// With ASp 7, TSp 5 and a factor of 1.4, a text-page ad of 5 columns is charged as 7, one of 3
// columns as 3. KostenFaktor leaves the full-width ad at 1.0, so the enlargement is not charged
// twice.
int TAnzeige::KostenSpalten() const {
    // A full-width text-page ad is charged as the ad page's columns, unless the factor is in the price.
    return Blattbreit() && !Preisart.Contains(tfFIP) && FFaktor > 1.01 ? ASp : Spalten;
}

double TAnzeige::KostenFaktor() const {
    return Textseite() && !Blattbreit() && !Preisart.Contains(tfFIP) ? FFaktor : 1.0;
}

// Measured against the tariff's volume limits, not charged: the factor counts here at full width
// too, and also when it is already in the price.
qint64 TAnzeige::Volumen() const { return RoundHalf(Faktor() * Spalten * Hoehe); }

double TAnzeige::PreisAbs() const {
    if (FixFormat())
        return Preis;
    // The millimetres are rounded before the price is applied: 3 columns at factor 1.4 and 100 mm
    // give 420 mm, at a price of 2 that is 840.
    return Preis * double(RoundHalf(KostenSpalten() * KostenFaktor() * Hoehe));
}

double TAnzeige::AufschlagAbs() const {
    double a = 0;
    if (Aufschlagsart.Contains(tfPZA)) {
        double base = PreisAbs();
        // The percentage also covers the fixed amount when that carries the flag: 10 % on 1000
        // with a Zuschlag of 50 is 105, otherwise 100.
        if (Zuschlagsart.Contains(tfPZA))
            base += Zuschlag;
        a = Aufschlag * base / 100;
    } else if (PreisAbs() != 0) {
        a = Aufschlag;
    }
    // The minimum only lifts a surcharge that exists; a zero or negative one stays as it is.
    if (a > 0 && MinAufschlag != 0 && a < MinAufschlag)
        a = MinAufschlag;
    return RoundDec(a, 2);
}

double TAnzeige::Brutto() const { return PreisAbs() + Zuschlag + AufschlagAbs(); }

// The exact comparison with SHoehe holds because SetSF and TrySpalten assign that value unrounded
// for a full-height ad.
bool TAnzeige::Fits(const TTarif& tarif) const {
    // Above the threshold height only the full type-area height may be booked.
    return InRange(Spalten, tarif.SpMin(), tarif.SpMax()) && InRange(Hoehe, tarif.HMin(), tarif.HMax()) &&
           InRange(double(Volumen()), tarif.VolMin(), tarif.VolMax()) &&
           (InRange(Hoehe, 0, tarif.HSchw()) || Hoehe == SHoehe);
}

// Tries the ad at c columns and changes it only on success; a refusal leaves size and warnings
// untouched. The check for c below 1 also protects the division by c.
bool TAnzeige::TrySpalten(const TTarif& tarif, int c) {
    if (!InRange(c, tarif.SpMin(), tarif.SpMax()) || c < 1 || c > SpaltenMax())
        return false;
    // The height of the minimum volume; a factor of 0 gives none, leaving the minimum height.
    double h = double(RoundHalf(SafeDiv(double(tarif.VolMin()) / c, Faktor())));
    if (h < tarif.HMin())
        h = tarif.HMin();
    // With a threshold of 400 and a type area of 480 mm, a needed height of 420 becomes 480.
    if (tarif.HSchw() > 0 && (h >= tarif.HSchw() || Hoehe >= tarif.HSchw()))
        h = SHoehe;
    // Only enlargements.
    if (h <= 0 || h <= Hoehe)
        return false;
    Hoehe = h;
    Spalten = ToSpalten(c);
    Warnings.Include(waMin);
    return true;
}

void TAnzeige::CorrectSize(const TTarif& tarif) {
    // One more column is tried only when the present count is refused. An enlargement that
    // succeeds may still break an upper limit, which is why Fits is asked again at the end.
    if (!Fits(tarif) && !TrySpalten(tarif, Spalten))
        TrySpalten(tarif, Spalten + 1);
    // Set after the enlargement, which may have changed the columns; a width given by the tariff
    // takes precedence.
    Breite = tarif.Breite() != 0 ? double(tarif.Breite()) : ColumnWidth(Traeger, Spalten, Textseite());
    if (!Fits(tarif))
        Warnings.Include(waInvalid);
}

void TAnzeige::SetSF(TSFArt sf, qint32 k, const TTarif& tarif) {
    const int m = SpaltenMax();
    switch (sf) {
    case sfNone: break;
    case sf11:
        Spalten = ToSpalten(m);
        Hoehe = SHoehe;
        break;
    case sf12b:
        Spalten = ToSpalten(m);
        Hoehe = double(RoundHalf(SHoehe / 2));
        break;
    case sf12h:
        Spalten = ToSpalten(CeilTol(m / 2.0));
        Hoehe = SHoehe;
        break;
    case sf13b:
        Spalten = ToSpalten(m);
        Hoehe = double(RoundHalf(SHoehe / 3));
        break;
    case sf13h:
        Spalten = ToSpalten(CeilTol(m / 3.0));
        Hoehe = SHoehe;
        break;
    case sf14b:
        Spalten = TSp; // the text page's columns, also on an ad-page tariff
        Hoehe = double(RoundHalf(SHoehe / 4));
        break;
    case sf14e: {
        const int c = CeilTol(m / 2.0);
        // Rounding the columns up is balanced by the height: 7 columns and 480 mm give 4 columns
        // by 210 mm, 840 of 3360. A page without columns gives height 0 instead of a division by
        // 0.
        Spalten = ToSpalten(c);
        Hoehe = c == 0 ? 0.0 : double(RoundHalf(m * SHoehe / 4 / c));
        break;
    }
    case sf1000: {
        // The narrowest ad from 3 columns on that is 178 mm wide, at most the page's columns.
        int c = 3;
        while (c < m && ColumnWidth(Traeger, c, Textseite()) < 178)
            ++c;
        Spalten = ToSpalten(c);
        Hoehe = 250;
        break;
    }
    }
    // Must precede the price check, since the price depends on the corrected size.
    CorrectSize(tarif);
    if (Brutto() == 0)
        Warnings.Include(waInvalid);
    Warnings.Include(waNoSF);
    // Both ends of the validity are inclusive: a key date equal to GVon or GBis gives no warning.
    if (k > GBis)
        Warnings.Include(waAlt);
    else if (k < GVon)
        Warnings.Include(waNeu);
    const TTarifArt a = tarif.Art();
    if (a == taAN || a == taAH || a == taAB)
        Warnings.Include(waArtAn);
}
