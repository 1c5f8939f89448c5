// Part bookings and bookings: construction, row IDs, pricing from tariffs, the price chain,
// payment terms, discounts, the ad specification of a booking and the plan blocks 4100 and 4150.
#include "booking/unBuchung.h"

#include "booking/unBuchungBlocks.h"
#include "files/unBlockStream.h"
#include "base/unMainRequest.h"
#include "base/unRandom.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

template <typename TRec> TRecs<TRec> ZRecs(int kind, qint64 code) {
    return ZStoreLoaded() ? TRecs<TRec>(ZStore().Get(kind, code)) : TRecs<TRec>();
}

template <typename TRec> TRec ZRec(int kind, qint64 code) {
    return ZStoreLoaded() ? TRec(ZStore().GetSingle(kind, code)) : TRec();
}

constexpr TTage AlleTage = TTage::FromBits(254); // Monday to Sunday

// A byte of a plan file as a member of an enumeration; a value that names none is member 0.
template <typename E> E EnumOf(quint8 v, int count) { return v < count ? E(v) : E(0); }

qint32 Clamp32(qint64 v) {
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// The cost kinds the settings offer as a basis of another: a basis on itself would never end.
TKostenart Basis(TKostenart k, TKostenart highest) { return k >= kaBrutto && k <= highest ? k : kaNone; }

// A number of a plan file; one that is none (a damaged file) reads as 0, so that no price,
// factor or width of a booking computes with it.
double Num(const TBlockStream& s) {
    const double v = s.Dou();
    return std::isfinite(v) ? v : 0.0;
}

constexpr quint8 LowFlags = 0x1F; // the five flags of the older layout
constexpr quint8 NoPZAFlag = 0x20;

} // namespace

// ---- texts of the error kinds ------------------------------------------------------------------

QString BErrorText(TBError e) {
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

bool IsSilentBError(TBError e) { return e == beArtAn || e == beArtFix; }

// ---- part booking: construction --------------------------------------------------------------

TTeilBuchung::TTeilBuchung(TBuchung& haupt) : Haupt(&haupt) {
    Art = haupt.Art;
    Platz = haupt.Platz;
    Farbe = haupt.Farbe;
    Textseite = haupt.Textseite;
    GVon = haupt.GVon;
    GBis = haupt.GBis;
    Mappe = haupt.Mappe;
    SetID();
}

TTeilBuchung::~TTeilBuchung() = default;

void TTeilBuchung::Assign(const TTeilBuchung& source) {
    if (&source == this)
        return;
    TarifCode = source.TarifCode;
    FixedValues.SetText(source.FixedValues.Text());
    Name = source.Name;
    Zahlung = source.Zahlung;
    Farbe = source.Farbe;
    Hoehe = source.Hoehe;
    Breite = source.Breite;
    Spalten = source.Spalten;
    KostenSpalten = source.KostenSpalten;
    Seiten = source.Seiten;
    Limits = source.Limits;
    TarifHinweis = source.TarifHinweis;
    Textseite = source.Textseite;
    Faktor = source.Faktor;
    KostenFaktor = source.KostenFaktor;
    Nachlass = source.Nachlass;
    MVG = source.MVG;
    Skonto = source.Skonto;
    Prov = source.Prov;
    Aufschlag = source.Aufschlag;
    MinAufschlag = source.MinAufschlag;
    Preisart = source.Preisart;
    Zuschlagsart = source.Zuschlagsart;
    Aufschlagsart = source.Aufschlagsart;
    ID = source.ID;
    OldID = source.OldID;
    GVon = source.GVon;
    GBis = source.GBis;
    Laender = source.Laender;
    Traeger = source.Traeger;
    Mappe = source.Mappe;
    NLTraeger = source.NLTraeger;
    MTyp = source.MTyp;
    Tage = source.Tage;
    Ortspreis = source.Ortspreis;
    Errors = source.Errors;
    Masse = source.Masse;
    BKosten = source.BKosten;
    BPrint = source.BPrint;
    BDigital = source.BDigital;
    MaxAuflage = source.MaxAuflage;
    DZwang = source.DZwang;
    DOptional = source.DOptional;
    Preis = source.Preis;
    Zuschlag = source.Zuschlag;
    DPreis = source.DPreis;
    DZuschlag = source.DZuschlag;
    Art = source.Art;
    SFArt = source.SFArt;
    WE = source.WE;
    Platz = source.Platz;
    Rabatt = source.Rabatt;
    Bonus = source.Bonus;
    AbschlussArten = source.AbschlussArten;
}

void TTeilBuchung::SetID() {
    // The seed is taken modulo 2^32, as the generator computes: unsigned, never overflowing.
    const TBuchung& h = *Haupt;
    const quint32 k = h.Traeger != 0 ? quint32(h.Traeger) : h.NLGruppe != 0 ? quint32(h.NLGruppe) + 40000u : 1u;
    const TRandSeedScope seed(k * (quint32(Traeger) + 1u));
    ID = Random(10000000) * 200;
}

bool TTeilBuchung::IsMain() const { return static_cast<const TTeilBuchung*>(Haupt) == this; }

bool TTeilBuchung::EigenPreis() const {
    if (!IsMain())
        return !Haupt->EigenPreis();
    return Haupt->Teile.empty() || (SFArt != sfNone && Haupt->NLGruppe == 0);
}

bool TTeilBuchung::EigenGroesse() const { return !IsMain() || Haupt->Teile.empty(); }

bool TTeilBuchung::IsBeilage() const {
    return Art == taBE || (Art == taNo && (Haupt->AusArt == taNo || Haupt->AusArt == taBE));
}

TTraeger TTeilBuchung::TraegerRec() const { return ZRec<TTraeger>(zkTraeger, Traeger); }

// ---- pricing from a tariff -------------------------------------------------------------------

void TTeilBuchung::SetTarif(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten) {
    PriceRow(aus, tarif, arten);
}

void TTeilBuchung::PriceRow(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten) {
    TarifCode = tarif.Code();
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
    WE = (aus.WE && !(tarif.Tage() & t.Tage2()).Empty()) || (!aus.WE && (tarif.Tage() & t.Tage1()).Empty());
    if (aus.WE && (tarif.Tage() & mofr).Empty())
        WE = true;
    if (WE != aus.WE)
        Errors.Include(beTage);

    if (tarif.Art() == taBE)
        SetBeilage(aus, tarif, t);
    else
        SetAnzeige(aus, tarif, arten, t);

    if (aus.Ort && !Ortspreis)
        Errors.Include(beOP);
}

void TTeilBuchung::SetAnzeige(const TAusstattung& aus, const TTarif& tarif, TTarifArten arten, const TTraeger& t) {
    Limits = CalcAnzeigenLimits(t, tarif, Textseite);
    const TAusTeil* part = aus.GetTeil(t.ASp(), t.TSp());
    if (!part) {
        // A specification without a part for the newspaper's columns asks for no size here.
        Errors = TBErrors{beTarif};
        return;
    }
    const TTarifArt partArt = part->TarifArt();
    if (Textseite && tarif.Art() == taAN && Limits.SpMax > t.TSp() && partArt != taPT && partArt != taPA)
        Limits.SpMax = t.TSp();

    Faktor = 1;
    if (Textseite && tarif.Art() != taTT)
        Faktor = RoundDec(t.Faktor(), 4);

    qint32 c = part->Spalten;
    AusSpalten = c;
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

    Breite = ColumnWidth(Traeger, c, Textseite);
    const double h = t.SatzHo();
    double raw = 0;
    if (part->Hoehe == part->SatzHoehe) {
        raw = h;
    } else {
        switch (aus.Fix) {
        case afAnt: raw = SafeDiv(part->SpMaxSeite() * part->Seiten() * h, c); break;
        case afGesMM: raw = SafeDiv(part->Hoehe * part->GetFaktor(), Faktor); break;
        case afPro: raw = SafeDiv(part->Hoehe * Breite, part->Breite()); break;
        case afSpHo: raw = part->Hoehe; break;
        }
    }
    if (h != 0 && raw > h)
        raw = h;
    // Heights are words in the limits: a damaged type area cannot ask for more.
    const qint32 target = qint32(std::clamp<qint64>(RoundHalf(raw), 0, 65535));

    const TFit fit = FitAnzeige(Limits, c, target);
    Hoehe = fit.Hoehe;
    Spalten = fit.Spalten;
    if (tarif.HSchw() != 0 && Hoehe >= tarif.HSchw())
        Hoehe = Clamp32(RoundHalf(h));
    if (Spalten != c)
        Breite = ColumnWidth(Traeger, Spalten, Textseite);
    if (tarif.Breite() != 0)
        Breite = tarif.Breite();

    if ((Spalten != 0 && Spalten < c) || (Hoehe != 0 && Hoehe < target))
        Errors.Include(beMax);
    else if (c < Spalten || target + 1 < Hoehe || (aus.Fix == afSpHo && target < Hoehe))
        Errors.Include(beMin);
    VolDelta = Clamp32((std::abs(qint64(Spalten) - c) + 1) * 1000 + std::abs(qint64(Hoehe) - target));

    SetPreisFelder(aus, tarif, t);
    Errors = Errors | TarifArtErrors(*part, tarif, arten);
    if (aus.Farbe != tarif.Farbe())
        Errors.Include(beFarbe);
    if (OwnKosten(kaBrutto) == 0 || GetMM() == 0)
        Errors = TBErrors{beTarif};
}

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
            BKosten = Clamp32(qint64(CeilTol(t.Auflage()[we] / 1000.0)) * 1000);
            Errors.Include(beVerkAuf);
        }
    }
    BPrint = t.BPrint()[we] != 0 ? t.BPrint()[we] : BKosten;
    BDigital = t.BZwang() ? t.BDigital()[we] : 0;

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

    if (t.Tage1() != t.Tage2()) {
        if (WE && (Tage & t.Tage2()) == t.Tage2())
            Tage = Tage & t.Tage2();
        else if (!WE && (Tage & t.Tage1()) == t.Tage1())
            Tage = Tage & t.Tage1();
    }
    if (OwnKosten(kaBrutto) == 0)
        Errors = TBErrors{beTarif};
}

void TTeilBuchung::SetPreisFelder(const TAusstattung& aus, const TTarif& tarif, const TTraeger& t) {
    MTyp = tarif.MTyp();
    Preisart = tarif.Preisart();
    Zuschlagsart = tarif.Zuschlagsart();
    Aufschlagsart = tarif.Aufschlagsart();
    KostenFaktor = 1;
    KostenSpalten = Spalten;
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
    Seiten = SafeDiv(double(Spalten) * Hoehe, t.SatzHo() * (Textseite ? t.TSp() : t.ASp()));
}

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

// ---- price components ------------------------------------------------------------------------

double TTeilBuchung::FixedOr(qint32 fid, double computed) const {
    const QVariant* fixed = FixedValues.Find(fid);
    return fixed && fixed->isValid() ? fixed->toDouble() : computed;
}

qint64 TTeilBuchung::GetKostenMM() const {
    return RoundHalf(FixedOr(fbSpalten, KostenSpalten) * FixedOr(fbHoehe, Hoehe) * FixedOr(fbATFaktor, KostenFaktor));
}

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
    return spalten < t.TSp() ? SafeDiv(y, t.TSp()) : x;
}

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
    if (a > 0 && MinAufschlag != 0 && a < MinAufschlag)
        a = MinAufschlag;
    return RoundDec(a, 2);
}

namespace {

// The share of a price that remains after the discounts a component's flags allow.
double NettoFaktor(TTarifFlags flags, double rabatt, double bonus, double nachlass, double mvg) {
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
    double Rabatt = 0, Bonus = 0, Nachlass = 0, MVG = 0, Skonto = 0, Prov = 0;

    double Faktor(TTarifFlags flags) const { return NettoFaktor(flags, Rabatt, Bonus, Nachlass, MVG); }

    // The gross as the nets use it: the fixed number as it stands, else the rounded sum.
    double BruttoWert() const { return BruttoFixed ? FixedBrutto : Kosten(kaBrutto); }

    double Kosten(TKostenart k) const {
        const TTarifFlags noMVG{tfMVG};
        double r = 0;
        switch (k) {
        case kaBrutto: r = BruttoFixed ? FixedBrutto : Preis + Zuschlag + Aufschlag; break;
        case kaKNetto:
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
            r = Kosten(Basis(s.KPBasis, kaANettoSkt)) + Kosten(Basis(s.ProvBasis, kaANettoSkt)) * Prov / 100;
            break;
        }
        case kaNone:
        case kaGesamt: break;
        }
        return RoundDec(r, 2);
    }
};

TTeilBuchung::TKette TTeilBuchung::Kette() const {
    TKette c;
    c.Preis = GetPreis();
    c.Zuschlag = GetZuschlag();
    c.Aufschlag = IsFixed(fbAufschlag) ? FixedValues.GetValue(fbAufschlag).toDouble() : AufschlagOf(c.Preis);
    c.TarifZuschlag = Zuschlag;
    c.Preisart = Preisart;
    c.Zuschlagsart = Zuschlagsart;
    c.Aufschlagsart = Aufschlagsart;
    const QVariant* brutto = FixedValues.Find(fbBrutto);
    c.BruttoFixed = brutto && brutto->isValid();
    c.FixedBrutto = c.BruttoFixed ? brutto->toDouble() : 0.0;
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
        const double r =
            IsMain() ? GetKosten(Basis(CurrentSetup().GesBasis, kaKPreis)) * double(Haupt->Termine.size()) : 0.0;
        return RoundDec(r, 2);
    }
    if (k == kaNone)
        return RoundDec(0, 2);
    return Kette().Kosten(k);
}

qint64 TTeilBuchung::GetAnzAuflage() const {
    if (MTyp != 1)
        return 0;
    if (const TTraeger t = TraegerRec())
        return t.Auflage()[WE ? 1 : 0];
    qint64 sum = 0;
    if (IsMain())
        for (const auto& p : Haupt->Teile)
            sum += p->GetAnzAuflage();
    return sum;
}

double TTeilBuchung::GetAnzMMPreis() const {
    if (IsBeilage() || IsPageFraction(Art))
        return 0;
    if (IsMain() && !Haupt->Teile.empty()) {
        double sum = 0;
        for (const auto& p : Haupt->Teile)
            sum += p->GetAnzMMPreis();
        return sum;
    }
    return IsFixed(fbMMPreis) ? FixedValues.GetValue(fbMMPreis).toDouble() : Preis;
}

QString TTeilBuchung::GetVertretung(TNielsens n) const {
    if (!IsMain())
        return QString();
    QString key = Mappe;
    if (key.isEmpty())
        if (const TTraeger t = TraegerRec())
            key = ZStr(t.Mappe());
    return ResponsibleText(key, n);
}

qint32 TTeilBuchung::DataFieldID() const { return qint32(FixedOr(fbCode, RowCode())); }

void TTeilBuchung::AddToAusstattung(TAusstattung& a) const {
    if (TraegerRec()) {
        TTraeger t;
        LoadTraeger(Traeger, t);
        TAusTeil& p = a.AddTraeger(t);
        p.Spalten = quint16(std::clamp(Spalten, 0, 65535));
        p.Hoehe = quint16(std::clamp(Hoehe, 0, 65535));
    }
    a.WE = WE;
    a.Ort = Ortspreis;
}

// ---- block 4100 ------------------------------------------------------------------------------

void TTeilBuchung::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkTeilBuchung::Section);
    s.WriteLon(bkTeilBuchung::ID, ID);
    s.WriteLon(bkTeilBuchung::TarifCode, TarifCode);
    s.WriteLongStr(bkTeilBuchung::FixedValues, FixedValues.Text());
    s.WriteStr(bkTeilBuchung::Name, Name);
    s.WriteStr(bkTeilBuchung::Zahlung, Zahlung);
    s.WriteLon(bkTeilBuchung::Traeger, Traeger);
    s.WriteStr(bkTeilBuchung::Mappe, Mappe);
    s.WriteLon(bkTeilBuchung::NLTraeger, NLTraeger);
    s.WriteByt(bkTeilBuchung::MTyp, MTyp);
    s.WriteLon(bkTeilBuchung::GVon, GVon);
    s.WriteLon(bkTeilBuchung::GBis, GBis);
    s.WriteByt(bkTeilBuchung::Art, Art);
    s.WriteByt(bkTeilBuchung::SFArt, SFArt);
    s.WriteStr(bkTeilBuchung::Platz, Platz);
    s.WriteByt(bkTeilBuchung::Farbe, Farbe);
    s.WriteBoo(bkTeilBuchung::Textseite, Textseite);
    s.WriteByt(bkTeilBuchung::Tage, Tage.Bits());
    s.WriteBoo(bkTeilBuchung::WE, WE);
    s.WriteLon(bkTeilBuchung::Spalten, Spalten);
    s.WriteLon(bkTeilBuchung::KostenSpalten, KostenSpalten);
    s.WriteLon(bkTeilBuchung::Hoehe, Hoehe);
    s.WriteDou(bkTeilBuchung::Breite, Breite);
    s.WriteDou(bkTeilBuchung::Seiten, Seiten);
    s.WriteLon(bkTeilBuchung::Masse, Masse);
    s.WriteLon(bkTeilBuchung::BKosten, BKosten);
    s.WriteLon(bkTeilBuchung::BPrint, BPrint);
    s.WriteLon(bkTeilBuchung::BDigital, BDigital);
    s.WriteBoo(bkTeilBuchung::DZwang, DZwang);
    s.WriteBoo(bkTeilBuchung::DOptional, DOptional);
    s.WriteDou(bkTeilBuchung::DPreis, DPreis);
    s.WriteDou(bkTeilBuchung::DZuschlag, DZuschlag);
    s.WriteBoo(bkTeilBuchung::MaxAuflage, MaxAuflage);
    s.WriteBoo(bkTeilBuchung::Ortspreis, Ortspreis);
    s.WriteDou(bkTeilBuchung::Faktor, Faktor);
    s.WriteDou(bkTeilBuchung::KostenFaktor, KostenFaktor);
    s.WriteDou(bkTeilBuchung::Preis, Preis);
    s.WriteDou(bkTeilBuchung::Zuschlag, Zuschlag);
    s.WriteDou(bkTeilBuchung::Rabatt, Rabatt);
    s.WriteDou(bkTeilBuchung::Bonus, Bonus);
    s.WriteDou(bkTeilBuchung::Nachlass, Nachlass);
    s.WriteDou(bkTeilBuchung::MVG, MVG);
    s.WriteDou(bkTeilBuchung::Skonto, Skonto);
    s.WriteDou(bkTeilBuchung::Prov, Prov);
    s.WriteLon(bkTeilBuchung::Laender, qint32(Laender.Bits()));
    s.WriteRec(bkTeilBuchung::Limits, Limits.ToBytes());
    s.WriteStr(bkTeilBuchung::TarifHinweis, TarifHinweis);
    s.WriteLon(bkTeilBuchung::Errors, qint32(Errors.Bits()));
    s.WriteByt(bkTeilBuchung::AbschlussArten, AbschlussArten.Bits());
    s.WriteWor(bkTeilBuchung::Preisart, Preisart.Bits());
    s.WriteWor(bkTeilBuchung::Zuschlagsart, Zuschlagsart.Bits());
    s.WriteWor(bkTeilBuchung::Aufschlagsart, Aufschlagsart.Bits());
    s.WriteDou(bkTeilBuchung::Aufschlag, Aufschlag);
    s.WriteDou(bkTeilBuchung::MinAufschlag, MinAufschlag);
    // The older layout, for older programs.
    s.WriteDou(bkTeilBuchung::OldAufschlag, Aufschlagsart.Contains(tfPZA) ? Aufschlag : 0.0);
    s.WriteDou(bkTeilBuchung::OldMinAufschlag, MinAufschlag);
    s.WriteByt(bkTeilBuchung::OldPreisart, quint8(Preisart.Bits() & LowFlags));
    s.WriteByt(bkTeilBuchung::OldZuschlagsart, quint8(Zuschlagsart.Bits() & LowFlags));
    s.WriteByt(bkTeilBuchung::OldAufschlagsart,
               quint8((Aufschlagsart.Bits() & LowFlags) | (Zuschlagsart.Contains(tfPZA) ? 0 : NoPZAFlag)));
    s.WriteEnd(bkTeilBuchung::Section);
}

void TTeilBuchung::BlockLoad(TBlockStream& s, bool) {
    Preisart = {};
    Zuschlagsart = {};
    Aufschlagsart = {};
    bool flagWords = false; // the layout with flag words
    double oldAufschlag = 0, oldMinAufschlag = 0;
    quint8 oldPreisart = 0, oldZuschlagsart = 0, oldAufschlagsart = 0;
    qint32 intBreite = 0;
    while (s.ReadBlock(bkTeilBuchung::Section)) {
        switch (s.ID()) {
        case bkTeilBuchung::ID: ID = s.Lon(); break;
        case bkTeilBuchung::TarifCode: TarifCode = s.Lon(); break;
        case bkTeilBuchung::FixedValues: FixedValues.SetText(s.LongStr()); break;
        case bkTeilBuchung::Name: Name = s.Str(); break;
        case bkTeilBuchung::Zahlung: Zahlung = s.Str(); break;
        case bkTeilBuchung::Traeger: Traeger = s.Lon(); break;
        case bkTeilBuchung::Mappe: Mappe = s.Str(); break;
        case bkTeilBuchung::NLTraeger: NLTraeger = s.Lon(); break;
        case bkTeilBuchung::MTyp: MTyp = s.Byt(); break;
        case bkTeilBuchung::MTypName: MTyp = FormatTypeByName(s.Str()); break;
        case bkTeilBuchung::GVon: GVon = s.Lon(); break;
        case bkTeilBuchung::GBis: GBis = s.Lon(); break;
        case bkTeilBuchung::Art: Art = EnumOf<TTarifArt>(s.Byt(), TarifArtCount); break;
        case bkTeilBuchung::SFArt: SFArt = EnumOf<TSFArt>(s.Byt(), SFArtCount); break;
        case bkTeilBuchung::Platz: Platz = s.Str(); break;
        case bkTeilBuchung::Farbe: Farbe = EnumOf<TFarbe>(s.Byt(), FarbeCount); break;
        case bkTeilBuchung::Textseite: Textseite = s.Boo(); break;
        case bkTeilBuchung::Tage: Tage = TTage::FromBits(s.Byt()); break;
        case bkTeilBuchung::WE: WE = s.Boo(); break;
        case bkTeilBuchung::Spalten: Spalten = s.Lon(); break;
        case bkTeilBuchung::KostenSpalten: KostenSpalten = s.Lon(); break;
        case bkTeilBuchung::Hoehe: Hoehe = s.Lon(); break;
        case bkTeilBuchung::Breite: Breite = Num(s); break;
        case bkTeilBuchung::IntBreite: intBreite = s.Lon(); break;
        case bkTeilBuchung::Seiten: Seiten = Num(s); break;
        case bkTeilBuchung::Masse: Masse = s.Lon(); break;
        case bkTeilBuchung::BKosten: BKosten = s.Lon(); break;
        case bkTeilBuchung::BPrint: BPrint = s.Lon(); break;
        case bkTeilBuchung::BDigital: BDigital = s.Lon(); break;
        case bkTeilBuchung::DZwang: DZwang = s.Boo(); break;
        case bkTeilBuchung::DOptional: DOptional = s.Boo(); break;
        case bkTeilBuchung::DPreis: DPreis = Num(s); break;
        case bkTeilBuchung::DZuschlag: DZuschlag = Num(s); break;
        case bkTeilBuchung::MaxAuflage: MaxAuflage = s.Boo(); break;
        case bkTeilBuchung::Ortspreis: Ortspreis = s.Boo(); break;
        case bkTeilBuchung::Faktor: Faktor = Num(s); break;
        case bkTeilBuchung::KostenFaktor: KostenFaktor = Num(s); break;
        case bkTeilBuchung::Preis: Preis = Num(s); break;
        case bkTeilBuchung::Zuschlag: Zuschlag = Num(s); break;
        case bkTeilBuchung::Rabatt: Rabatt = Num(s); break;
        case bkTeilBuchung::Bonus: Bonus = Num(s); break;
        case bkTeilBuchung::Nachlass: Nachlass = Num(s); break;
        case bkTeilBuchung::MVG: MVG = Num(s); break;
        case bkTeilBuchung::Skonto: Skonto = Num(s); break;
        case bkTeilBuchung::Prov: Prov = Num(s); break;
        case bkTeilBuchung::Laender: Laender = TLaender::FromBits(quint32(s.Lon()) & LaenderMask); break;
        case bkTeilBuchung::Limits: Limits = TAnzeigenLimits::FromBytes(QByteArray(s.Data(), s.Len())); break;
        case bkTeilBuchung::TarifHinweis: TarifHinweis = s.Str(); break;
        case bkTeilBuchung::Errors: Errors = TBErrors::FromBits(quint32(s.Lon())); break;
        case bkTeilBuchung::Errors16: Errors = TBErrors::FromBits(s.Wor()); break;
        case bkTeilBuchung::AbschlussArten: AbschlussArten = TAbschlussArten::FromBits(s.Byt()); break;
        case bkTeilBuchung::Preisart:
            Preisart = TTarifFlags::FromBits(s.Wor());
            flagWords = true;
            break;
        case bkTeilBuchung::Zuschlagsart:
            Zuschlagsart = TTarifFlags::FromBits(s.Wor());
            flagWords = true;
            break;
        case bkTeilBuchung::Aufschlagsart:
            Aufschlagsart = TTarifFlags::FromBits(s.Wor());
            flagWords = true;
            break;
        case bkTeilBuchung::Aufschlag: Aufschlag = Num(s); break;
        case bkTeilBuchung::MinAufschlag: MinAufschlag = Num(s); break;
        case bkTeilBuchung::OldAufschlag: oldAufschlag = Num(s); break;
        case bkTeilBuchung::OldMinAufschlag: oldMinAufschlag = Num(s); break;
        case bkTeilBuchung::OldPreisart: oldPreisart = s.Byt(); break;
        case bkTeilBuchung::OldZuschlagsart: oldZuschlagsart = s.Byt(); break;
        case bkTeilBuchung::OldAufschlagsart: oldAufschlagsart = s.Byt(); break;
        default: break;
        }
    }
    if (intBreite != 0)
        Breite = intBreite;
    if (MTyp == 0)
        MTyp = 1;
    // A row of the older layout: flag bytes, and the add-on as a percentage only. A row with flag
    // words keeps its add-on even when all its flags are empty.
    if (!flagWords && Preisart.Empty() && Zuschlagsart.Empty() && Aufschlagsart.Empty()) {
        Preisart = TTarifFlags::FromBits(oldPreisart & LowFlags);
        Zuschlagsart = TTarifFlags::FromBits(oldZuschlagsart & LowFlags);
        Aufschlagsart = TTarifFlags::FromBits(oldAufschlagsart & LowFlags);
        Aufschlag = oldAufschlag;
        MinAufschlag = oldMinAufschlag;
        if (oldAufschlag != 0)
            Aufschlagsart.Include(tfPZA);
        if ((oldAufschlagsart & NoPZAFlag) == 0)
            Zuschlagsart.Include(tfPZA);
    }
    OldID = ID;
    if (IsFixed(fbBKostenTsd) && !IsFixed(fbBKosten))
        FixedValues.SetValue(fbBKosten, GetInternalValue(fbBKostenTsd).toDouble() * 1000);
    if (BPrint == 0)
        BPrint = BKosten;
}

// ---- booking ---------------------------------------------------------------------------------

TBuchung::TBuchung() {
    Haupt = this;
    Tage = AlleTage;
    SetID();
}

TBuchung::~TBuchung() = default;

void TBuchung::Assign(const TBuchung& source) {
    if (&source == this)
        return;
    TTeilBuchung::Assign(source);
    NLGruppe = source.NLGruppe;
    RabattPlus = source.RabattPlus;
    AusArt = source.AusArt;
    AusFix = source.AusFix;
    AusRef = source.AusRef;
    Teile.clear();
    for (const auto& p : source.Teile)
        AddTeil().Assign(*p);
    Fix = source.Fix;
    Schutz = source.Schutz;
    Termine.clear();
    for (const auto& t : source.Termine)
        NewTermin().Assign(*t);
}

TTeilBuchung& TBuchung::AddTeil() {
    Teile.push_back(std::make_unique<TTeilBuchung>(*this));
    return *Teile.back();
}

TTermin& TBuchung::NewTermin() {
    Termine.push_back(std::make_unique<TTermin>(*this));
    return *Termine.back();
}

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
    switch (Art) {
    case taTH:
    case taTB:
    case taTE:
    case taTT:
    case taPT:
    case taTS: Textseite = true; break;
    default: Textseite = aus.Art == taTS || aus.Art == taPT; break;
    }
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

double TBuchung::GetKosten(TKostenart k) const {
    if (EigenPreis() || k == kaGesamt)
        return OwnKosten(k);
    double sum = 0;
    for (const auto& p : Teile)
        sum += p->GetKosten(k);
    return RoundDec(sum, 2);
}

TTeilBuchung* TBuchung::GetTeil(qint32 traeger) {
    return const_cast<TTeilBuchung*>(std::as_const(*this).GetTeil(traeger));
}

const TTeilBuchung* TBuchung::GetTeil(qint32 traeger) const {
    for (const auto& p : Teile)
        if (p->Traeger == traeger)
            return p.get();
    return Traeger == traeger ? this : nullptr;
}

bool TBuchung::IsTeilTarif(const TTarif& t) const {
    return !Teile.empty() && t.Traeger() == Traeger && t.Mitglied() != 0 && t.Art() == Art && t.Farbe() == Farbe &&
           ZStr(t.Platz()) == Platz;
}

void TBuchung::AddNLTeil(const TBuchung& t, const TNLAusgabe& a, double nachlass) {
    if (&t == this)
        return;
    GVon = t.GVon;
    GBis = t.GBis;
    Mappe = t.Mappe;
    Art = t.Art;
    Platz = t.Platz;
    Farbe = t.Farbe;
    Textseite = t.Textseite;
    AusArt = t.AusArt;
    AusFix = t.AusFix;
    AusRef = t.AusRef;
    SFArt = t.SFArt;
    const QString kurz = ZStr(a.Kurz());
    const auto add = [&](const TTeilBuchung& source) {
        TTeilBuchung& p = AddTeil();
        p.Assign(source);
        if (!kurz.isEmpty())
            p.Name = kurz + QStringLiteral(": ") + p.Name;
        p.NLTraeger = t.Traeger;
        if (a.Aktiv())
            p.Nachlass = nachlass;
    };
    if (t.Teile.empty())
        add(t);
    else
        for (const auto& p : t.Teile)
            add(*p);
}

void TBuchung::Complete(const TAusstattung& aus) {
    SetID();
    if (Teile.empty())
        return;
    // Of the parts of one newspaper the best stays; of equal keys the earliest.
    std::vector<TRangKey> keys;
    keys.reserve(Teile.size());
    for (const auto& p : Teile)
        keys.push_back(p->RangKey(aus));
    for (qsizetype i = qsizetype(Teile.size()) - 1; i >= 0; --i) {
        const TTeilBuchung& p = *Teile[std::size_t(i)];
        if (p.SFArt != sfNone)
            continue;
        for (std::size_t j = 0; j < Teile.size(); ++j) {
            if (j == std::size_t(i) || Teile[j]->Traeger != p.Traeger || !(keys[j] <= keys[std::size_t(i)]))
                continue;
            Teile.erase(Teile.begin() + i);
            keys.erase(keys.begin() + i);
            break;
        }
    }
    Laender = {};
    WE = false;
    VolDelta = 0;
    for (std::size_t i = 0; i < Teile.size(); ++i) {
        TTeilBuchung& p = *Teile[i];
        Tage = i == 0 ? p.Tage : Tage & p.Tage;
        Errors = Errors | p.Errors;
        Laender = Laender | p.Laender;
        VolDelta = Clamp32(qint64(VolDelta) + p.VolDelta);
        WE = WE || p.WE;
        p.SetID();
    }
    if (Tage.Empty())
        Tage = AlleTage;
}

// ---- dates -----------------------------------------------------------------------------------

TTermin& TBuchung::SetDefaultTermin() {
    if (Termine.empty())
        NewTermin();
    return *Termine.front();
}

TTermin* TBuchung::AddTermin(qint32 d, bool variable, bool force) {
    if (!Tage.Contains(TTag(WeekdayOf(d))) && !variable && !force)
        return nullptr;
    TTermin* t = GetTermin(d);
    if (!t)
        t = &NewTermin();
    t->Erscheinung = d;
    t->Calculate(variable);
    return t;
}

TTermin* TBuchung::GetTermin(qint32 d) const {
    for (const auto& t : Termine)
        if (t->Erscheinung == d)
            return t.get();
    return nullptr;
}

void TBuchung::DelTermin(qint32 d) {
    const auto it = std::find_if(Termine.begin(), Termine.end(), [d](const auto& t) { return t->Erscheinung == d; });
    if (it == Termine.end())
        return;
    const std::unique_ptr<TTermin> gone = std::move(*it);
    Termine.erase(it);
    // The insertion table lets go of its rows first; the date is freed afterwards.
    MainRequest(rqLockInsertionFace, 0);
}

TETermine TBuchung::GetETermine(qint32 von, qint32 bis) const {
    TETermine e;
    InitETermine(e, von, bis);
    if (!HasWeekday(Tage))
        return e;
    for (qint64 d = e.Von; d <= e.Bis; ++d)
        if (Tage.Contains(TTag(WeekdayOf(qint32(d)))))
            SetETermin(e, qint32(d));
    return e;
}

// ---- payment terms and commission ------------------------------------------------------------

void TBuchung::SetProv(double p) {
    if (Teile.empty()) {
        Prov = p;
        return;
    }
    Prov = 0;
    for (const auto& t : Teile)
        t->Prov = p;
}

TZahlung TBuchung::ChooseZahlung(const TTeilBuchung& row, TSkontoVorgabe sv) const {
    qint32 code = Traeger;
    if (Traeger == 0) {
        const TNLGruppe g = ZRec<TNLGruppe>(zkNLGruppe, NLGruppe);
        code = g ? g.KondiTraeger() : 0;
    }
    if (code == 0)
        code = row.Traeger;
    TZahlung best, bank, none;
    for (const TZahlung r : ZRecs<TZahlung>(zkZahlung, code)) {
        if (r.GVon() != row.GVon)
            continue;
        if (r.Bezug() != 5 && (!best || r.Skonto() > best.Skonto()))
            best = r;
        if (r.Bezug() == 5)
            bank = r;
        if (r.Skonto() == 0)
            none = r;
    }
    TZahlung choice;
    switch (sv) {
    case svNone: break;
    case svMax: choice = best; break;
    case svBankMax: choice = bank ? bank : best; break;
    case svMaxBank: choice = !best || (bank && best.Skonto() <= bank.Skonto()) ? bank : best; break;
    }
    return choice ? choice : none;
}

void TBuchung::SetZahlungTeil(TTeilBuchung& row, const TZahlung& r) {
    row.Skonto = row.GetInternalValue(fbAbschlussSkonto).toDouble();
    if (row.Skonto != 0) {
        row.Zahlung = QStringLiteral("gemäß Abschluss");
        row.AbschlussArten.Include(aaSkonto);
        return;
    }
    row.AbschlussArten.Exclude(aaSkonto);
    row.Zahlung.clear();
    if (r) {
        row.Skonto = r.Skonto();
        row.Zahlung = PaymentText(r, true, true);
    }
}

void TBuchung::SetZahlung(TSkontoVorgabe sv) {
    if (Traeger != 0) {
        const TZahlung r = ChooseZahlung(*this, sv);
        SetZahlungTeil(*this, r);
        for (const auto& p : Teile)
            SetZahlungTeil(*p, r);
    } else {
        SetZahlungTeil(*this, TZahlung());
        for (std::size_t i = 0; i < Teile.size(); ++i) {
            TTeilBuchung& p = *Teile[i];
            SetZahlungTeil(p, ChooseZahlung(p, sv));
            if (i == 0)
                Zahlung = p.Zahlung;
            else if (p.Zahlung != Teile.front()->Zahlung)
                Zahlung = QStringLiteral("Unterschiedlich");
        }
    }
    if (!Teile.empty()) {
        Skonto = 0;
        AbschlussArten.Exclude(aaSkonto);
    }
}

// ---- discounts -------------------------------------------------------------------------------

double TBuchung::GetKondiVol(qint32 aTraeger, qint32 amTraeger, TTarifArt aArt, TKondiMass aMass, bool aPlus) const {
    const TTeilBuchung* row = amTraeger != 0 ? GetTeil(amTraeger) : nullptr;
    if (!row)
        row = GetTeil(aTraeger);
    if (!row)
        return 0;
    if (aArt == taAN ? IsBeilage() : aArt != Art)
        return 0;
    const double n = double(Termine.size()) + (aPlus ? 1 : 0);
    switch (aMass) {
    case kmMM: return n * double(row->GetMM());
    case kmMA: return n;
    case kmWE: return n * row->GetKosten(kaBrutto);
    case kmSE: return n * row->GetSeitenAnteil();
    case kmAU: return n * row->GetInternalValue(fbBKosten).toDouble();
    default: return 0;
    }
}

TRabattBonus TBuchung::BesteStaffel(const TTeilBuchung& row, const std::vector<TKondi>& scales, bool plus,
                                    const TGetKondiVol& getVol) const {
    TRabattBonus best;
    // Each run of steps of one kind and measure is one scale.
    for (std::size_t i = 0; i < scales.size();) {
        std::size_t j = i;
        while (j < scales.size() && scales[j].Art() == scales[i].Art() && scales[j].Mass() == scales[i].Mass())
            ++j;
        const std::vector<TKondi> scale(scales.begin() + qsizetype(i), scales.begin() + qsizetype(j));
        const TKondi& s = scale.front();
        const double v = getVol ? getVol(row, s.Massgeber(), s.Art(), s.Mass(), plus ? this : nullptr)
                                : GetKondiVol(row.Traeger, s.Massgeber(), s.Art(), s.Mass(), false);
        const TRabattBonus rb = StaffelWert(scale, v);
        if (rb.Rabatt + rb.Bonus > best.Rabatt + best.Bonus)
            best = rb;
        i = j;
    }
    return best;
}

void TBuchung::SetRabattTeil(TTeilBuchung& row, const TGetKondiVol& getVol) {
    row.AbschlussArten.Exclude(aaRabatt);
    if (!row.RabattFaehig()) {
        row.Rabatt = 0;
        row.Bonus = 0;
        return;
    }
    row.Rabatt = row.GetInternalValue(fbAbschlussRabatt).toDouble();
    if (row.Rabatt != 0) {
        row.Bonus = 0;
        row.AbschlussArten.Include(aaRabatt);
        return;
    }
    std::vector<TKondi> scales;
    const auto collect = [&](qint32 code) {
        for (const TKondi k : ZRecs<TKondi>(zkKondi, code))
            if (k.GVon() <= row.GVon && row.GVon <= k.GBis())
                scales.push_back(k);
    };
    if (Traeger == 0) {
        if (const TNLGruppe g = ZRec<TNLGruppe>(zkNLGruppe, NLGruppe))
            collect(g.KondiTraeger() != 0 ? g.KondiTraeger() : row.Traeger);
    } else {
        collect(Traeger);
        if (scales.empty())
            collect(row.Traeger);
    }
    const TRabattBonus now = BesteStaffel(row, scales, false, getVol);
    row.Rabatt = now.Rabatt;
    row.Bonus = now.Bonus;
    const TRabattBonus more = BesteStaffel(row, scales, true, getVol);
    if (now.Rabatt + now.Bonus < more.Rabatt + more.Bonus)
        RabattPlus = true;
}

void TBuchung::SetRabatt(const TGetKondiVol& getVol) {
    if (IsSpecialTraeger(Traeger)) {
        if (!getVol)
            return;
        RabattPlus = false;
        Rabatt = SonderRabatt(getVol(*this, 0, Art, kmWE, nullptr), getVol(*this, 0, Art, kmMA, nullptr));
        if (SonderRabatt(getVol(*this, 0, Art, kmWE, this), getVol(*this, 0, Art, kmMA, this)) > Rabatt)
            RabattPlus = true;
        return;
    }
    // Once for the booking: one more date that raises the discount of any part counts.
    RabattPlus = false;
    if (Teile.empty())
        SetRabattTeil(*this, getVol);
    else
        for (const auto& p : Teile)
            SetRabattTeil(*p, getVol);
}

// ---- the ad specification of a booking and its tariffs ------------------------------------------

std::unique_ptr<TAusstattung> TBuchung::GetAusstattung() const {
    auto a = std::make_unique<TAusstattung>();
    a->Art = AusArt;
    a->Fix = AusFix;
    a->FarbVar = fvFix;
    a->Masse = Masse;
    a->Auto = true;
    a->Farbe = Farbe;
    if (Traeger != 0)
        for (const int kind : {zkAnzeigenTarif, zkBeilagenTarif})
            for (const TTarif t : ZRecs<TTarif>(kind, Traeger))
                if (t.Mitglied() != 0 && ZRec<TTraeger>(zkTraeger, t.Mitglied())) {
                    TTraeger m;
                    LoadTraeger(t.Mitglied(), m);
                    a->AddTraeger(m);
                }
    a->Auflage = MaxAuflage ? 0 : BKosten;
    AddToAusstattung(*a);
    for (const auto& p : Teile)
        p->AddToAusstattung(*a);
    // The parts carry the booked sizes: the reference is named, not applied to them.
    TAusTeil* ref = a->GetTeil(AusRef);
    if (ref && ref->Hoehe != 0)
        a->Referenz = AusRef;

    if (SFArt == sfNone)
        return a;
    a->SFAus.Enabled = true;
    a->SFAus.Art = SFArt;
    a->SFAus.Tag = a->WE ? sftSa : sftMoFr;
    a->SFAus.Farbe = Farbe;
    a->Art = taTS;
    TAusTeil* p = ref ? ref : a->Teile.empty() ? nullptr : a->Teile.front().get();
    if (!p)
        return a;
    const int tsp = p->TSp;
    const double h = p->SatzHoehe;
    const auto whole = [](double v) { return std::nearbyint(v); }; // halves to even
    double c = tsp, hh = h;
    a->Fix = afAnt;
    switch (SFArt) {
    case sf11: break;
    case sf12b: hh = whole(h / 2); break;
    case sf12h: c = CeilTol(tsp / 2.0); break;
    case sf13b: hh = whole(h / 3); break;
    case sf13h: c = CeilTol(tsp / 3.0); break;
    case sf14b: hh = whole(h / 4); break;
    case sf14e:
        c = CeilTol(tsp / 2.0);
        hh = whole(SafeDiv(h * tsp / 4, c));
        break;
    case sf1000:
        c = 4;
        hh = 250;
        a->Fix = afSpHo;
        break;
    default: break;
    }
    p->Spalten = quint16(std::clamp(c, 0.0, 65535.0));
    p->Hoehe = quint16(std::clamp(hh, 0.0, 65535.0));
    if (p->Hoehe != 0)
        a->Referenz = p->ZtgTyp;
    return a;
}

qint32 TBuchung::FirstTraeger() const { return Traeger != 0 || Teile.empty() ? Traeger : Teile.front()->Traeger; }

std::vector<std::pair<QString, TTarif>> TBuchung::GetTarifGVon() const {
    std::vector<std::pair<QString, TTarif>> list;
    const qint32 code = FirstTraeger();
    for (const int kind : {zkAnzeigenTarif, zkBeilagenTarif})
        for (const TTarif t : ZRecs<TTarif>(kind, code)) {
            const QString key = DecodeDate(t.GVon()).toString(QStringLiteral("yyyyMMdd"));
            if (std::none_of(list.begin(), list.end(), [&](const auto& e) { return e.first == key; }))
                list.emplace_back(key, t);
        }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return list;
}

std::vector<std::pair<QString, TTarif>> TBuchung::GetPlatz() const {
    std::vector<std::pair<QString, TTarif>> list;
    const double share = GetSeitenAnteil();
    const auto fits = [share](TTarifArt a) {
        const double f = a == ta1S ? 1.0 : a == taS2 ? 0.5 : a == taS3 ? 1.0 / 3 : 0.25;
        return std::abs(f - share) <= 0.02 * f;
    };
    for (const TTarif t : ZRecs<TTarif>(zkAnzeigenTarif, FirstTraeger())) {
        if (t.GVon() != GVon || !(t.Art() == Art || (IsPageFraction(t.Art()) && fits(t.Art()))))
            continue;
        const QString platz = ZStr(t.Platz());
        if (std::none_of(list.begin(), list.end(),
                         [&](const auto& e) { return e.first.compare(platz, Qt::CaseInsensitive) == 0; }))
            list.emplace_back(platz, t);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    return list;
}

bool TBuchung::MultiPlatz() const { return SFArt == sfNone && GetPlatz().size() > 1; }

// ---- block 4150 ------------------------------------------------------------------------------

void TBuchung::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkBuchung::Section);
    TTeilBuchung::BlockStore(s);
    s.WriteLon(bkBuchung::NLGruppe, NLGruppe);
    s.WriteByt(bkBuchung::Fix, Fix);
    s.WriteByt(bkBuchung::Schutz, Schutz);
    s.WriteBoo(bkBuchung::RabattPlus, RabattPlus);
    s.WriteByt(bkBuchung::AusArt, AusArt);
    s.WriteByt(bkBuchung::AusFix, AusFix);
    s.WriteByt(bkBuchung::AusRef, AusRef);
    s.WriteBegin(bkBuchung::Teile);
    for (const auto& p : Teile)
        p->BlockStore(s);
    s.WriteEnd(bkBuchung::Teile);
    for (const auto& t : Termine)
        t->BlockStore(s);
    s.WriteEnd(bkBuchung::Section);
}

void TBuchung::BlockLoad(TBlockStream& s, bool insert) {
    Teile.clear();
    Termine.clear();
    while (s.ReadBlock(bkBuchung::Section)) {
        switch (s.ID()) {
        case bkTeilBuchung::Section:
            if (s.Len() == 0)
                TTeilBuchung::BlockLoad(s, insert);
            break;
        case bkBuchung::NLGruppe: NLGruppe = s.Lon(); break;
        case bkBuchung::Fix: Fix = EnumOf<TBFix>(s.Byt(), BFixCount); break;
        case bkBuchung::Schutz: Schutz = EnumOf<TBSchutz>(s.Byt(), BSchutzCount); break;
        case bkBuchung::RabattPlus: RabattPlus = s.Boo(); break;
        case bkBuchung::AusArt: AusArt = EnumOf<TTarifArt>(s.Byt(), TarifArtCount); break;
        case bkBuchung::AusFix: AusFix = EnumOf<TAusFix>(s.Byt(), AusFixCount); break;
        case bkBuchung::AusRef: AusRef = s.Byt(); break;
        case bkBuchung::AusRefName: AusRef = FormatTypeByName(s.Str()); break;
        case bkTermin::Section:
            if (s.Len() == 0)
                NewTermin().BlockLoad(s, insert);
            break;
        case bkBuchung::Teile:
            while (s.ReadBlock(bkBuchung::Teile))
                if (s.ID() == bkTeilBuchung::Section && s.Len() == 0)
                    AddTeil().BlockLoad(s, insert);
            break;
        default: break;
        }
    }
    if (insert) {
        Fix = bfPlus;
        Schutz = bsGesetzt;
    }
}

void SortByRang(std::vector<TBuchung*>& list, const TAusstattung& aus) {
    std::vector<std::pair<TRangKey, TBuchung*>> keyed;
    keyed.reserve(list.size());
    for (TBuchung* b : list)
        keyed.emplace_back(b->RangKey(aus), b);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = keyed[i].second;
}
