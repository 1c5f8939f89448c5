// The texts a booking row composes: error texts, the hint, cost and technique texts, the
// publisher representation, and the ranking of candidates with its text.
#include "booking/unBuchung.h"

#include "booking/unAnzeige.h"
#include "refdata/unZRecs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

QString FF(const QString& format, double v) { return FormatFloat(format, v); }

// The format brings its own sign with spaces, so KostenStr can append an amount to a text without
// telling plus from minus.
const QString SignedEuro = QStringLiteral(" + #,##0.00 €; - #,##0.00 €");
const QString Euro = QStringLiteral("#,##0.00 €");

QString SFArtShort(TSFArt a) {
    // Indexed by the enum value: the order must follow TSFArt, and a new kind needs its text at
    // the same position.
    static const char* const Names[SFArtCount] = {"-",    "1/1",  "1/2b", "1/2h",   "1/3b",
                                                  "1/3h", "1/4b", "1/4E", "1.000er"};
    return int(a) < SFArtCount ? QString::fromLatin1(Names[a]) : QString();
}

QString FlagText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

// ---- texts of the error kinds ------------------------------------------------------------------

QString BErrorText(TBError e) {
    // Indexed by TBError, so texts and enum must keep the same order. The texts contain umlauts
    // and are therefore read as UTF-8, unlike the Latin-1 names above.
    static const char* const Texts[BErrorCount] = {"Kein Tarif",
                                                   "Alte Tarife",
                                                   "Neuere Tarife",
                                                   "Ausgabe gesperrt",
                                                   "Andere Wochentage",
                                                   "Mindestformat",
                                                   "Maximalformat",
                                                   "Andere Tarifart",
                                                   "Touristik-Tarif",
                                                   "Grundpreis",
                                                   "Unterschiedliche Satzspiegel",
                                                   "Tarif für Anzeigenseite",
                                                   "Seitenanteiliger Tarif",
                                                   "Andere Farbigkeit",
                                                   "Verkaufte Auflage (IVW-VA)",
                                                   "Nicht mehr in Datenbank",
                                                   "Nur für ortsansässige Kunden",
                                                   "Druckauflage (IVW letztes Quartal)",
                                                   "Maximalgewicht",
                                                   "Kein Standardformat-Tarif"};
    return int(e) < BErrorCount ? QString::fromUtf8(Texts[e]) : QString();
}

// Kinds that GetHinweis shows only on request; RangKey evaluates them all the same.
bool IsSilentBError(TBError e) { return e == beArtAn || e == beArtFix; }

// ---- texts -----------------------------------------------------------------------------------

bool TTeilBuchung::FixedHeightInBooking() const {
    // A part answers for itself alone, while the main row also answers for its parts: one part
    // with a fixed height is enough.
    if (IsFixed(fbHoehe))
        return true;
    if (!IsMain())
        return false;
    return std::any_of(Haupt->Teile.begin(), Haupt->Teile.end(), [](const auto& p) { return p->IsFixed(fbHoehe); });
}

// Joins the hints in a fixed order: errors in the order of their enum, then price, weekdays, bonus
// and placement. The tariff's own hint goes in front of them and that of the Traeger behind.
QString TTeilBuchung::GetHinweis(bool all) const {
    QStringList parts;
    const bool heightFixed = FixedHeightInBooking();
    for (int i = 0; i < BErrorCount; ++i) {
        const TBError e = TBError(i);
        // A height set by the planner silences the errors on minimum and maximum format, but the
        // errors themselves stay in the set.
        if (!Errors.Contains(e) || (IsSilentBError(e) && !all) || ((e == beMin || e == beMax) && heightFixed))
            continue;
        parts << BErrorText(e);
    }
    // An amount of 0 cannot spoil the discount. With a discountable price of 100, no surcharge and
    // an add-on of 20 without tfRab the result is false, and the hint appears unless the gross
    // price is fixed.
    const bool allRab = (GetPreis() == 0 || Preisart.Contains(tfRab)) &&
                        (GetZuschlag() == 0 || Zuschlagsart.Contains(tfRab)) &&
                        (GetAufschlag() == 0 || Aufschlagsart.Contains(tfRab));
    if (!IsFixed(fbBrutto) && !allRab)
        parts << QStringLiteral("Brutto-Preis nicht voll rabattfähig");
    if (Preisart.Contains(tfFIP))
        parts << QStringLiteral("Umrechnungsfaktor im Preis enthalten");
    // The hint needs just one missing day from Monday to Friday; Saturday and Sunday do not count.
    const TTage mofr{tgMo, tgDi, tgMi, tgDo, tgFr};
    if (!IsRubricKind(Art) && !WE && (Tage & mofr) != mofr)
        parts << QStringLiteral("Nicht an allen Wochentagen");
    if (Bonus != 0)
        parts << QStringLiteral("Bonus berücksichtig");
    if (!Platz.isEmpty())
        parts << Platz;
    QString s = parts.join(QStringLiteral(" - "));
    // A single dash in the tariff hint counts as no hint.
    if (!TarifHinweis.isEmpty() && TarifHinweis != u"-")
        s = JoinHinweise(TarifHinweis, s);
    if (const TTraeger t = TraegerRec())
        s = JoinHinweise(s, ZText(t.Hinweis()));
    return s;
}

QString TTeilBuchung::KostenStr() const {
    // A row without a price of its own has no cost text.
    if (!EigenPreis())
        return QString();
    QString s = Haupt->Ortspreis ? QStringLiteral("OP|") : QString();
    const double zuschlag = GetZuschlag();
    // The order of the branches decides: inserts first, then standard formats, then the millimetre
    // price, and page fractions last. Inserts show the number of copies times the price per
    // thousand.
    if (IsBeilage()) {
        s += FF(QStringLiteral("#,##0"), FixedOr(fbBKosten, BKosten)) + QStringLiteral(" x ") +
             FF(QStringLiteral("#,##0.00"), FixedOr(fbBeilPreis, Preis)) + QStringLiteral(" €/Tsd");
        if (zuschlag != 0)
            s += FF(SignedEuro, zuschlag);
    } else if (SFArt != sfNone) {
        s += SFArtShort(SFArt) + QStringLiteral(" | ") + FF(Euro, Zuschlag);
    } else if (!IsPageFraction(Art) || IsFixed(fbMMPreis) || IsFixed(fbZuschlag)) {
        // A page fraction also comes here once the planner has fixed its millimetre price or
        // surcharge, because the plain price of the last branch would not show that edit.
        s += FF(QStringLiteral("0"), FixedOr(fbSpalten, KostenSpalten)) + QStringLiteral(" x ") +
             FF(QStringLiteral("0"), FixedOr(fbHoehe, Hoehe));
        const double mmPreis = FixedOr(fbMMPreis, [this] { return GetAnzMMPreis(); });
        if (mmPreis != 0) {
            const double faktor = FixedOr(fbATFaktor, KostenFaktor);
            // A factor of 1 changes nothing and is left out: 2 columns of 100 mm then read as "2 x
            // 100 x" and the price.
            if (faktor != 1)
                s += QStringLiteral(" x ") + FF(QStringLiteral("0.0000"), faktor);
            s += QStringLiteral(" x ") + FF(Euro, mmPreis);
            if (zuschlag != 0)
                s += FF(SignedEuro, zuschlag);
        } else {
            // Without a millimetre price the surcharge is the whole price, so it follows a bar and
            // not a sign.
            s += QStringLiteral(" | ") + FF(Euro, zuschlag);
        }
    } else {
        s += TarifArtName(Art) + QStringLiteral(" | ") + FF(Euro, Preis);
    }
    const double aufschlag = GetAufschlag();
    if (aufschlag != 0) {
        s += FF(SignedEuro, aufschlag);
        // The amount in euros already shows the sign, so the percentage behind it goes without: an
        // Aufschlag of -5 is shown as 5.0%.
        if (Aufschlagsart.Contains(tfPZA) || Aufschlagsart.Contains(tfPZB))
            s += QStringLiteral(" (") + FF(QStringLiteral("#0.0"), std::abs(Aufschlag)) + QStringLiteral("%)");
    }
    return s;
}

QString TTeilBuchung::TechnikStr() const {
    QString s;
    if (SFArt != sfNone) {
        s = QStringLiteral("SF");
        // A standard format without a tariff for it also names the kind of tariff that was used
        // instead.
        if (Errors.Contains(beNoSF))
            s += u'-' + TarifArtShort(Art);
    } else {
        s = TarifArtShort(Art);
    }
    if (WE)
        s += QStringLiteral("|WE");
    if (IsBeilage()) {
        s += u'|' + QString::number(Masse) + u'g';
    } else {
        s += u'|' + FarbeName(Farbe);
        const double breite = FixedOr(fbBreite, [this] { return BreiteValue(); });
        const double hoehe = FixedOr(fbHoehe, Hoehe);
        // The product is 0 as soon as one side is, so a size is shown only when both are known.
        if (breite * hoehe != 0)
            s += u'|' + FF(QStringLiteral("0"), breite) + u'x' + FF(QStringLiteral("0"), hoehe);
    }
    return s;
}

QString TTeilBuchung::GetVertretung(TNielsens n) const {
    // Parts give no representation; the main row answers. Its own Mappe goes before that of the
    // Traeger, which is looked up only when the first is empty.
    if (!IsMain())
        return QString();
    QString key = Mappe;
    if (key.isEmpty())
        if (const TTraeger t = TraegerRec())
            key = ZStr(t.Mappe());
    return ResponsibleText(key, n);
}

// ---- ranking ---------------------------------------------------------------------------------

TRangKey TTeilBuchung::RangKey(const TAusstattung& aus) const {
    TRangKey k;
    k.Tarif = Errors.Contains(beTarif);
    const int farbe = int(Farbe) - int(aus.Farbe);
    // The difference is split into its direction and its size: two steps below the wanted colour
    // give {false, 2}, one step above gives {true, 1}, and an exact match {true, 0}.
    k.Farbe = {farbe >= 0, std::abs(farbe)};
    k.FarbeFehler = Errors.Contains(beFarbe);
    k.Art = Errors.Contains(beArt);
    k.OP = Errors.Contains(beOP);
    k.FrTo = Errors.Contains(beFrTo);
    k.MaxMasse = Errors.Contains(beMaxMasse);
    // The deviation counts only together with the error on the maximum format; otherwise a
    // leftover VolDelta would influence the rank.
    k.VolDelta = Errors.Contains(beMax) ? VolDelta : 0;
    k.ArtAn = Errors.Contains(beArtAn);
    k.Tage = Errors.Contains(beTage);
    // Calculated with 64 bits, since the difference of two 32-bit numbers can overflow; its size
    // is then capped at the largest int to fit the key.
    const qint64 spalten = qint64(AusSpalten) - Spalten;
    k.Spalten = {spalten >= 0, int(std::min<qint64>(std::abs(spalten), std::numeric_limits<int>::max()))};
    k.Brutto = RoundHalf(GetKosten(kaBrutto));
    k.Min = Errors.Contains(beMin);
    k.ArtFix = Errors.Contains(beArtFix);
    k.Satz = Errors.Contains(beSatz);
    k.NichtTB = Art != taTB;
    return k;
}

QString TTeilBuchung::RangText(const TAusstattung& aus) const {
    // Writes the criteria in the order in which RangKey fills them, so both must be changed
    // together. Colour and columns appear as signed differences instead of pairs. VolDelta and the
    // gross price are padded with zeros, 42 becoming 00042 for VolDelta, and the fixed US settings
    // keep the text independent of the user's number format.
    const TRangKey k = RangKey(aus);
    const TFormatSettings& us = FormatUS;
    return FlagText(k.Tarif) + FormatFloat(QStringLiteral("0"), int(Farbe) - int(aus.Farbe), us) +
           FlagText(k.FarbeFehler) + FlagText(k.Art) + FlagText(k.OP) + FlagText(k.FrTo) + FlagText(k.MaxMasse) +
           FormatFloat(QStringLiteral("00000"), double(k.VolDelta), us) + FlagText(k.ArtAn) + FlagText(k.Tage) +
           FormatFloat(QStringLiteral("0"), double(AusSpalten) - Spalten, us) +
           FormatFloat(QStringLiteral("000000000"), GetKosten(kaBrutto), us) + FlagText(k.Min) + FlagText(k.ArtFix) +
           FlagText(k.Satz) + FlagText(k.NichtTB);
}
