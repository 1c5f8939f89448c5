// The prices of bookings: a row priced from a tariff and the price chain from the gross price to
// the customer price.
#include "booking/unBuchung.h"

#include "refdata/unZRecs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The cost kinds the settings offer as a basis of another: a basis on itself would never end.
TKostenart Basis(TKostenart k, TKostenart highest) { return k >= kaBrutto && k <= highest ? k : kaNone; }

} // namespace

// ---- pricing from a tariff -------------------------------------------------------------------

void TTeilBuchung::SetTarif(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten) {
    PriceRow(aus, tarif, arten);
}

// Fills a row from a tariff: first its identity and days, then size and price in SetBeilage or
// SetAnzeige. Both may replace Errors as a whole, which drops the marks set up to then, so the
// order of these steps decides which marks survive.
void TTeilBuchung::PriceRow(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten) {
    TarifCode = tarif.Code();
    // A tariff for a member prices that member; otherwise the Traeger the row already has is kept.
    if (tarif.Mitglied() != 0)
        Traeger = tarif.Mitglied();
    NLTraeger = Traeger;
    Mappe = ZStr(tarif.Mappe());
    MTyp = tarif.MTyp();

    TTraeger t;
    if (LoadTraeger(Traeger, t) && tarif.Art() != taBE)
        Errors.Include(beSatz);
    Laender = t.Laender();

    Name = MTyp == 1 ? ZStr(t.Name()) : FormatTypeName(MTyp);
    Tage = tarif.Tage();
    TarifHinweis = ZStr(tarif.Hinweis());

    const TTage mofr{tgMo, tgDi, tgMi, tgDo, tgFr};
    // The request decides where a tariff covers both halves of the week: with Monday to Saturday
    // and Tage2 holding Saturday, a weekend request gives true and a weekday request false. WE
    // departs from the request only if the tariff has no day in the wanted half, and that is
    // marked beTage.
    WE = (aus.WE && !(tarif.Tage() & t.Tage2()).Empty()) || (!aus.WE && (tarif.Tage() & t.Tage1()).Empty());
    // A tariff without a day from Monday to Friday serves a weekend request even if its days are
    // not in Tage2.
    if (aus.WE && (tarif.Tage() & mofr).Empty())
        WE = true;
    if (WE != aus.WE)
        Errors.Include(beTage);

    if (tarif.Art() == taBE)
        SetBeilage(aus, tarif, t);
    else
        SetAnzeige(aus, tarif, arten, t);

    // Ortspreis is set by SetPreisFelder, so this test has to follow the pricing; the mark is then
    // also added to an Errors set that was replaced there.
    if (aus.Ort && !Ortspreis)
        Errors.Include(beOP);
}

// Turns the request into a size the tariff allows: the wanted columns c and height target are
// worked out first, FitAnzeige moves them into Limits, and the difference decides between beMax
// and beMin. Textseite and WE must be set before. The price fields come last because they depend
// on the final columns and height.
void TTeilBuchung::SetAnzeige(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten, const TTraeger& t) {
    Limits = CalcAnzeigenLimits(t, tarif, Textseite);
    const TAusTeil* part = aus.GetTeil(t.ASp(), t.TSp());
    if (!part) {
        // A set-up without a part for the newspaper's columns asks for no size here.
        Errors = TBErrors{beTarif};
        return;
    }
    // The limits let a taAN tariff run to 2 * ASp + 1 columns; on a text page that width is kept
    // only for the panorama kinds.
    const TTarifArt partArt = part->TarifArt();
    if (Textseite && tarif.Art() == taAN && Limits.SpMax > t.TSp() && partArt != taPT && partArt != taPA)
        Limits.SpMax = t.TSp();

    Faktor = 1;
    if (Textseite && tarif.Art() != taTT)
        Faktor = RoundDec(t.Faktor(), 4);

    // AusSpalten keeps the wanted columns as asked, before the tariff's minimum or kind changes c.
    qint32 c = part->Spalten;
    AusSpalten = c;
    // With afAnt the height is derived from c further down, so columns may be raised to the
    // tariff's minimum without changing the wanted area. A taTB part is raised only on a text page
    // at full text width.
    if (aus.Fix == afAnt) {
        if (Textseite && c == t.TSp() && c < tarif.SpMin())
            c = tarif.SpMin();
        if (c < tarif.SpMin() && partArt != taTB)
            c = tarif.SpMin();
    }
    if (tarif.Art() == taPT || tarif.Art() == taPA)
        c = Limits.SpMin;
    if (tarif.Art() == taTB)
        c = std::min<qint32>(c, t.TSp());

    // The width is needed here already, since afPro scales the height with it.
    Breite = ColumnWidth(Traeger, t, c, Textseite);
    const double h = t.SatzHo();
    double raw = 0;
    // A part of full height stays at full height in the new type area, whatever aus.Fix says.
    if (part->Hoehe == part->SatzHoehe) {
        raw = h;
    } else {
        switch (aus.Fix) {
        // Keeps the share of the page: with SpMaxSeite 7, Seiten 0.5 and h 480 the area is 1680,
        // so 7 columns give 240 and 5 columns give 336.
        case afAnt: raw = SafeDiv(part->SpMaxSeite() * part->Seiten() * h, c); break;
        case afGesMM: raw = SafeDiv(part->Hoehe * part->GetFaktor(), Faktor); break;
        // Keeps the proportions: 200 high and 100 wide becomes 300 high at a width of 150.
        case afPro: raw = SafeDiv(part->Hoehe * Breite, part->Breite()); break;
        case afSpHo: raw = part->Hoehe; break;
        }
    }
    // A type area height of 0 counts as unknown and sets no cap.
    if (h != 0 && raw > h)
        raw = h;
    // Heights are words in the limits: a damaged type area cannot ask for more.
    const qint32 target = qint32(std::clamp<qint64>(RoundHalf(raw), 0, 65535));

    const TFit fit = FitAnzeige(Limits, c, target);
    Hoehe = fit.Hoehe;
    Spalten = fit.Spalten;
    // From HSchw on the ad takes the full height: with HSchw 400 and h 480, a height of 410
    // becomes 480.
    if (tarif.HSchw() != 0 && Hoehe >= tarif.HSchw())
        Hoehe = ClampToInt32(RoundHalf(h));
    // FitAnzeige may have changed the columns, which makes the first width stale. A width given by
    // the tariff goes before both.
    if (Spalten != c)
        Breite = ColumnWidth(Traeger, t, Spalten, Textseite);
    if (tarif.Breite() != 0)
        Breite = tarif.Breite();

    // Smaller than wanted is beMax, larger is beMin. One unit of extra height is tolerated, so
    // target 99 may become 100 but not 101; with afSpHo any increase counts. A height of 0 is no
    // beMax and is left to the last test of this method.
    if ((Spalten != 0 && Spalten < c) || (Hoehe != 0 && Hoehe < target))
        Errors.Include(beMax);
    else if (c < Spalten || target + 1 < Hoehe || (aus.Fix == afSpHo && target < Hoehe))
        Errors.Include(beMin);
    // Column differences weigh 1000 each, so they come before height: 4 columns by 100 fitted to 5
    // by 120 gives 2020, an exact fit 1000. The sum is built in 64 bits and clamped afterwards.
    VolDelta = ClampToInt32((std::abs(qint64(Spalten) - c) + 1) * 1000 + std::abs(qint64(Hoehe) - target));

    SetPreisFelder(aus, tarif, t);
    Errors = Errors | TarifArtErrors(*part, tarif, arten);
    if (aus.Farbe != tarif.Farbe())
        Errors.Include(beFarbe);
    // Needs the fields from SetPreisFelder. A row without a price or volume is reported as beTarif
    // alone, so the marks gathered above are dropped.
    if (OwnKosten(kaBrutto) == 0 || GetMM() == 0)
        Errors = TBErrors{beTarif};
}

// Settles the number of copies, then the format, then the days. The copies come from the first
// source that is not 0: the request, BAuflage, LatestCirculation, and last Auflage; the later two
// leave a mark in Errors.
void TTeilBuchung::SetBeilage(const TAusstattung& aus, const TTarif& tarif, const TTraeger& t) {
    const int we = WE ? 1 : 0;
    Masse = aus.Masse;
    MaxAuflage = false;
    if (aus.Auflage != 0) {
        BKosten = aus.Auflage;
    } else {
        MaxAuflage = true;
        BKosten = t.BAuflage()[we];
        if (BKosten == 0) {
            BKosten = LatestCirculation(Traeger, we);
            if (BKosten != 0)
                Errors.Include(beDruckAuf);
        }
        if (BKosten == 0) {
            // Rounds up to full thousands: 12345 becomes 13000.
            BKosten = ClampToInt32(qint64(CeilTol(t.Auflage()[we] / 1000.0)) * 1000);
            Errors.Include(beVerkAuf);
        }
    }
    // Falls back on BKosten, so it has to follow the search above.
    BPrint = t.BPrint()[we] != 0 ? t.BPrint()[we] : BKosten;
    BDigital = t.BZwang() ? t.BDigital()[we] : 0;

    // Both bounds belong to the allowed range. Outside it the row is priced only if aus.MaxMasse
    // is set, then at VolMax and with beMaxMasse as the single mark; otherwise the price fields
    // are not filled here.
    if (aus.Masse < tarif.VolMin() || aus.Masse > tarif.VolMax()) {
        if (aus.MaxMasse) {
            Masse = tarif.VolMax();
            SetPreisFelder(aus, tarif, t);
            Errors = TBErrors{beMaxMasse};
        } else {
            Errors = TBErrors{beTarif};
        }
    } else {
        SetPreisFelder(aus, tarif, t);
    }

    // Narrows the days to the half of the week the row is priced for, but only if the tariff
    // covers that half completely: Monday to Saturday with Tage2 Saturday and WE leaves Saturday.
    if (t.Tage1() != t.Tage2()) {
        if (WE && (Tage & t.Tage2()) == t.Tage2())
            Tage = Tage & t.Tage2();
        else if (!WE && (Tage & t.Tage1()) == t.Tage1())
            Tage = Tage & t.Tage1();
    }
    if (OwnKosten(kaBrutto) == 0)
        Errors = TBErrors{beTarif};
}

// Copies the price data and derives the billed size. Spalten, Hoehe, Faktor, Textseite and, for
// the flags read below, this method's own first lines must be set before GetKostenMM or GetPreis
// give a meaningful result.
void TTeilBuchung::SetPreisFelder(const TAusstattung& aus, const TTarif& tarif, const TTraeger& t) {
    MTyp = tarif.MTyp();
    Preisart = tarif.Preisart();
    Zuschlagsart = tarif.Zuschlagsart();
    Aufschlagsart = tarif.Aufschlagsart();
    KostenFaktor = 1;
    KostenSpalten = Spalten;
    // With TSp 5 and ASp 7, 5 columns are billed as 7 and 11 as 15, both with factor 1, while 3
    // columns stay 3 and take Faktor. With tfFIP the columns are billed as they are.
    if (Textseite && !Preisart.Contains(tfFIP)) {
        // Text-page ads are billed in ad-page columns: full width and panorama by their columns
        // there, any other width by the conversion factor.
        if (Spalten == t.TSp())
            KostenSpalten = t.ASp();
        else if (Spalten == 2 * t.TSp() + 1)
            KostenSpalten = 2 * t.ASp() + 1;
        else
            KostenFaktor = Faktor;
    }
    if (tarif.Art() == ta1S)
        KostenSpalten = t.ASp();
    // One of the two local figures is enough to switch to the local price, and MVG is then 0.
    // Aufschlag and its minimum come from the tariff in either case.
    if (aus.Ort && (tarif.OPreis() != 0 || tarif.OZuschlag() != 0)) {
        Ortspreis = true;
        MVG = 0;
        Preis = tarif.OPreis();
        Zuschlag = tarif.OZuschlag();
    } else {
        Ortspreis = false;
        MVG = tarif.MVG();
        Preis = tarif.Preis();
        Zuschlag = tarif.Zuschlag();
    }
    Aufschlag = tarif.Aufschlag();
    MinAufschlag = tarif.MinAufschlag();
    // The share of a page: 3 of 6 columns at 240 of 480 gives 0.25.
    Seiten = SafeDiv(double(Spalten) * Hoehe, t.SatzHo() * (Textseite ? t.TSp() : t.ASp()));
}

// Lets a row exist without a tariff: it takes over the requested size and kind and keeps beTarif.
// For an unknown Traeger only the code and the mark are set.
void TTeilBuchung::SetOhneTarif(const TAusstattung& aus, qint32 traeger) {
    Errors = TBErrors{beTarif};
    Traeger = traeger;
    if (!ZRec<TTraeger>(zkTraeger, traeger))
        return;
    TTraeger t;
    LoadTraeger(traeger, t);
    Name = ZStr(t.Name());
    Art = aus.Art;
    Farbe = aus.Farbe;
    Masse = aus.Masse;
    Platz.clear();
    Faktor = 1;
    KostenFaktor = 1;
    if (const TAusTeil* p = aus.GetTeil(t.ASp(), t.TSp())) {
        Spalten = p->Spalten;
        Hoehe = p->Hoehe;
        Breite = p->Breite();
    }
    KostenSpalten = Spalten;
    AbschlussArten = {};
}

// The booking's own fields are filled first, because the pricing reads them. A tariff with a
// member then adds a part at each call and prices that; otherwise the booking itself is the priced
// row.
void TBuchung::SetTarif(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten) {
    Traeger = tarif.Traeger();
    Mappe = ZStr(tarif.Mappe());
    NLGruppe = tarif.NLGruppe();
    if (Traeger != 0) {
        TTraeger t;
        LoadTraeger(Traeger, t);
        Name = ZStr(t.Name());
    } else {
        const TNLGruppe g = ZRec<TNLGruppe>(zkNLGruppe, NLGruppe);
        Name = g ? ZStr(g.Name()) : QString();
    }
    Art = tarif.Art();
    Platz = ZStr(tarif.Platz());
    Farbe = tarif.Farbe();
    GVon = tarif.GVon();
    GBis = tarif.GBis();
    Tage = tarif.Tage();
    // The request counts as well as the tariff: a taAN tariff used for a taTS request is still
    // priced on a text page.
    Textseite = IsTextPageKind(Art) || aus.Art == taTS || aus.Art == taPT;
    AusArt = aus.Art;
    AusFix = aus.Fix;
    AusRef = aus.Referenz;
    if (tarif.Mitglied() != 0) {
        TTeilBuchung& p = AddTeil();
        p.Errors = Errors;
        p.SetTarif(aus, tarif, arten);
    } else {
        PriceRow(aus, tarif, arten);
    }
}

// ---- price components ------------------------------------------------------------------------

double TTeilBuchung::FixedOr(qint32 fid, double computed) const {
    // A fixed value that is not valid counts as not fixed, so the computed one is used.
    const QVariant* fixed = FixedValues.Find(fid);
    return fixed && fixed->isValid() ? fixed->toDouble() : computed;
}

qint64 TTeilBuchung::GetKostenMM() const {
    return RoundHalf(FixedOr(fbSpalten, KostenSpalten) * FixedOr(fbHoehe, Hoehe) * FixedOr(fbATFaktor, KostenFaktor));
}

// The volume can differ from what is billed: with tfFIP, 4 columns by 100 and Faktor 1.25 count as
// 500, while GetKostenMM gives 400.
qint64 TTeilBuchung::GetMM() const {
    if (Preisart.Contains(tfFIP))
        return RoundHalf(Spalten * FixedOr(fbHoehe, Hoehe) * Faktor);
    return GetKostenMM();
}

double TTeilBuchung::GetSeitenAnteil() const {
    const TTraeger t = TraegerRec();
    if (!t)
        return 0;
    const double spalten = FixedOr(fbSpalten, KostenSpalten);
    const double x = SafeDiv(FixedOr(fbHoehe, Hoehe), t.SatzHo());
    const double y = spalten * x;
    if (!Textseite)
        return SafeDiv(y, t.ASp());
    // On a text page, full width was stored as ad-page columns, so from TSp columns on the height
    // share alone counts. Below that, 3 of 5 columns at half height give 0.3.
    return spalten < t.TSp() ? SafeDiv(y, t.TSp()) : x;
}

// Inserts are priced per thousand: 20000 copies at 85 give 1700. Ads multiply the price per mm by
// the billed mm, and page fractions take the tariff's price as one sum unless a price per mm or a
// surcharge is fixed.
double TTeilBuchung::GetPreis() const {
    double p = 0;
    if (IsBeilage())
        p = FixedOr(fbBKosten, BKosten) / 1000 * FixedOr(fbBeilPreis, Preis);
    else if (!IsPageFraction(Art) || IsFixed(fbMMPreis) || IsFixed(fbZuschlag))
        p = FixedOr(fbMMPreis, [this] { return GetAnzMMPreis(); }) * double(GetKostenMM());
    else
        p = Preis;
    return RoundDec(p, 2);
}

double TTeilBuchung::GetZuschlag() const {
    return IsFixed(fbZuschlag) ? FixedValues.GetValue(fbZuschlag).toDouble() : Zuschlag;
}

double TTeilBuchung::GetAufschlag() const {
    if (IsFixed(fbAufschlag))
        return FixedValues.GetValue(fbAufschlag).toDouble();
    return AufschlagOf(GetPreis());
}

// Takes the price as an argument so that Kette can pass the one it has already computed. A flat
// amount needs a price other than 0. For ads, tfPZA on the surcharge widens the basis: price 1000,
// Zuschlag 200 and Aufschlag 10 give 120 with it and 100 without.
double TTeilBuchung::AufschlagOf(double preis) const {
    const double p = preis;
    double a = 0;
    if (IsBeilage()) {
        if (Aufschlagsart.Contains(tfPZB))
            a = Aufschlag * (p + Zuschlag) / 100;
        else if (Aufschlagsart.Contains(tfTPB))
            a = FixedOr(fbBKosten, BKosten) / 1000 * Aufschlag;
        else if (p != 0)
            a = Aufschlag;
    } else if (!Aufschlagsart.Contains(tfPZA)) {
        if (p != 0)
            a = Aufschlag;
    } else if (Zuschlagsart.Contains(tfPZA)) {
        a = Aufschlag * (p + Zuschlag) / 100;
    } else {
        a = p * Aufschlag / 100;
    }
    // The minimum lifts only an amount above 0; a row without Aufschlag does not gain one.
    if (a > 0 && MinAufschlag != 0 && a < MinAufschlag)
        a = MinAufschlag;
    return RoundDec(a, 2);
}

namespace {

// The share of a price that remains after the discounts a component's flags allow.
double NettoFaktor(TTarifFlags flags, double rabatt, double bonus, double nachlass, double mvg) {
    // The discounts apply one after another: Rabatt 10 and Bonus 5 leave 0.855, not 0.85.
    double f = 1;
    if (flags.Contains(tfRab))
        f *= (1 - rabatt / 100) * (1 - bonus / 100);
    if (flags.Contains(tfNach))
        f *= 1 - nachlass / 100;
    if (flags.Contains(tfMVG))
        f *= 1 - mvg / 100;
    return f;
}

} // namespace

double TTeilBuchung::GetNettoFaktor(TTarifFlags flags) const {
    return NettoFaktor(flags, FixedOr(fbRabatt, Rabatt), FixedOr(fbBonus, Bonus), FixedOr(fbNachlass, Nachlass),
                       FixedOr(fbMVG, MVG));
}

// A component counts if it is not 0 and carries the flag. The answer depends on the prices, so
// they must be set before SetRabattTeil asks.
bool TTeilBuchung::RabattFaehig() const {
    return (GetPreis() != 0 && Preisart.Contains(tfRab)) || (GetZuschlag() != 0 && Zuschlagsart.Contains(tfRab)) ||
           (GetAufschlag() != 0 && Aufschlagsart.Contains(tfRab));
}

bool TTeilBuchung::NachlassFaehig() const {
    return (GetPreis() != 0 && Preisart.Contains(tfNach)) || (GetZuschlag() != 0 && Zuschlagsart.Contains(tfNach)) ||
           (GetAufschlag() != 0 && Aufschlagsart.Contains(tfNach));
}

double TTeilBuchung::GetKosten(TKostenart k) const { return OwnKosten(k); }

// The price chain of one row from gross to customer price. Every figure is rounded to the cent
// as it is shown, and the next is computed from the rounded one.
struct TTeilBuchung::TKette {
    double Preis = 0, Zuschlag = 0, Aufschlag = 0; // the components as billed
    double TarifZuschlag = 0;                      // the tariff's surcharge, which the nets take
    TTarifFlags Preisart, Zuschlagsart, Aufschlagsart;
    bool BruttoFixed = false; // a gross that does not read as a number counts as computed
    double FixedBrutto = 0;
    bool PriceFixed = false; // gross, price per mm or surcharge fixed: the nets come from the gross
    // Percentages; Kette leaves them at 0 when only the gross is wanted.
    double Rabatt = 0, Bonus = 0, Nachlass = 0, MVG = 0, Skonto = 0, Prov = 0;

    double Faktor(TTarifFlags flags) const { return NettoFaktor(flags, Rabatt, Bonus, Nachlass, MVG); }

    // The gross as the nets use it: the fixed number as it stands, else the rounded sum.
    double BruttoWert() const { return BruttoFixed ? FixedBrutto : Kosten(kaBrutto); }

    // Each figure calls an earlier one, down to the gross, and Basis rejects a basis that is not
    // earlier, so the recursion ends. With price 1000, Rabatt 10 and MVG 15 flagged, kaKNetto is
    // 900 and kaANetto 765; Skonto 2 then gives 749.70.
    double Kosten(TKostenart k) const {
        const TTarifFlags noMVG{tfMVG};
        double r = 0;
        switch (k) {
        case kaBrutto: r = BruttoFixed ? FixedBrutto : Preis + Zuschlag + Aufschlag; break;
        case kaKNetto:
            // MVG is taken out of the flags here and left in for kaANetto. With a fixed price the
            // components are no longer told apart, so Rabatt, Bonus and Nachlass apply to the
            // whole gross whatever the flags say.
            r = !PriceFixed ? Preis * Faktor(Preisart - noMVG) + TarifZuschlag * Faktor(Zuschlagsart - noMVG) +
                                  Aufschlag * Faktor(Aufschlagsart - noMVG)
                            : BruttoWert() * Faktor({tfRab, tfNach});
            break;
        case kaANetto:
            r = !PriceFixed ? Preis * Faktor(Preisart) + TarifZuschlag * Faktor(Zuschlagsart) +
                                  Aufschlag * Faktor(Aufschlagsart)
                            : BruttoWert() * Faktor({tfMVG, tfRab, tfNach});
            break;
        case kaANettoSkt: r = Kosten(kaANetto) * (1 - Skonto / 100); break;
        case kaKPreis: {
            // Without a plan the settings' defaults give the bases.
            const TZSetup& s = CurrentSetup();
            // With both bases at 749.70 and Prov 10 the result is 824.67. A basis outside the
            // allowed range becomes kaNone and adds 0.
            r = Kosten(Basis(s.KPBasis, kaANettoSkt)) + Kosten(Basis(s.ProvBasis, kaANettoSkt)) * Prov / 100;
            break;
        }
        case kaNone:
        case kaGesamt: break;
        }
        return RoundDec(r, 2);
    }
};

// Reads the row once, so that the steps of the chain share the same components.
TTeilBuchung::TKette TTeilBuchung::Kette(bool nets) const {
    TKette c;
    c.Preis = GetPreis();
    c.Zuschlag = GetZuschlag();
    c.Aufschlag = IsFixed(fbAufschlag) ? FixedValues.GetValue(fbAufschlag).toDouble() : AufschlagOf(c.Preis);
    // Differs from Zuschlag only when the surcharge is fixed, and then PriceFixed leads the nets
    // past it.
    c.TarifZuschlag = Zuschlag;
    c.Preisart = Preisart;
    c.Zuschlagsart = Zuschlagsart;
    c.Aufschlagsart = Aufschlagsart;
    const QVariant* brutto = FixedValues.Find(fbBrutto);
    c.BruttoFixed = brutto && brutto->isValid();
    c.FixedBrutto = c.BruttoFixed ? brutto->toDouble() : 0.0;
    if (!nets)
        return c;
    c.PriceFixed = IsFixed(fbBrutto) || IsFixed(fbMMPreis) || IsFixed(fbZuschlag);
    c.Rabatt = FixedOr(fbRabatt, Rabatt);
    c.Bonus = FixedOr(fbBonus, Bonus);
    c.Nachlass = FixedOr(fbNachlass, Nachlass);
    c.MVG = FixedOr(fbMVG, MVG);
    c.Skonto = FixedOr(fbSkonto, Skonto);
    c.Prov = FixedOr(fbProv, Prov);
    return c;
}

double TTeilBuchung::OwnKosten(TKostenart k) const {
    // The total is the only figure that counts the dates, and the only one whose basis may be the
    // sum over the parts of a booking without a price of its own.
    if (k == kaGesamt) {
        // The basis ends at kaKPreis, so the total cannot be based on itself. A row that is not
        // the main row has a total of 0; 824.67 on 3 dates gives 2474.01.
        const double r =
            IsMain() ? GetKosten(Basis(CurrentSetup().GesBasis, kaKPreis)) * double(Haupt->Termine.size()) : 0.0;
        return RoundDec(r, 2);
    }
    if (k == kaNone)
        return RoundDec(0, 2);
    return Kette(k != kaBrutto).Kosten(k);
}

qint64 TTeilBuchung::GetAnzAuflage() const {
    if (MTyp != 1)
        return 0;
    if (const TTraeger t = TraegerRec())
        return t.Auflage()[WE ? 1 : 0];
    // No record of its own: the main row adds up its parts, another row gives 0.
    qint64 sum = 0;
    if (IsMain())
        for (const auto& p : Haupt->Teile)
            sum += p->GetAnzAuflage();
    return sum;
}

double TTeilBuchung::GetAnzMMPreis() const {
    if (IsBeilage() || IsPageFraction(Art))
        return 0;
    // A booking with parts adds up their prices per mm; a price fixed on the booking itself is not
    // read here.
    if (IsMain() && !Haupt->Teile.empty()) {
        double sum = 0;
        for (const auto& p : Haupt->Teile)
            sum += p->GetAnzMMPreis();
        return sum;
    }
    return IsFixed(fbMMPreis) ? FixedValues.GetValue(fbMMPreis).toDouble() : Preis;
}

qint32 TTeilBuchung::DataFieldID() const { return qint32(FixedOr(fbCode, RowCode())); }

// Without a price of its own a booking adds up its parts. The total always goes to OwnKosten,
// which calls back here for its basis, so the dates are multiplied once, on the sum.
double TBuchung::GetKosten(TKostenart k) const {
    if (EigenPreis() || k == kaGesamt)
        return OwnKosten(k);
    double sum = 0;
    for (const auto& p : Teile)
        sum += p->GetKosten(k);
    return RoundDec(sum, 2);
}
