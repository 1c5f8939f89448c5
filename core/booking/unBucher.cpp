// The booking generator: candidate tariffs of a newspaper or a discount group, one priced candidate
// booking per usable tariff, the ranking and the choice; inserts and standard formats on paths of
// their own; regeneration of an existing booking.
#include "booking/unBucher.h"

#include "base/unMainRequest.h"
#include "refdata/unZRecs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Contexts whose prices are kept: the present set-up and a few before it.
constexpr std::size_t PricedContexts = 3;

constexpr TTage MoFr{tgMo, tgDi, tgMi, tgDo, tgFr};
constexpr TTage SaSo{tgSa, tgSo};

// A measure of the standard-format data as a whole number, halves to even; one that is no number
// reads as 0.
qint32 Whole(double v) {
    if (!std::isfinite(v))
        return 0;
    return qint32(std::clamp(std::nearbyint(v), double(std::numeric_limits<qint32>::min()),
                             double(std::numeric_limits<qint32>::max())));
}

TBErrors WarningsToErrors(TWarnings w) {
    TBErrors e;
    const std::pair<TWarning, TBError> map[] = {{waAlt, beAlt},     {waNeu, beNeu},   {waMin, beMin},
                                                {waArtAn, beArtAn}, {waNoSF, beNoSF}, {waNurOrt, beNurOrt}};
    for (const auto& [wa, be] : map)
        if (w.Contains(wa))
            e.Include(be);
    return e;
}

bool InWeight(const TTarif& r, qint32 masse) { return r.VolMin() <= masse && masse <= r.VolMax(); }

// The print and digital insert counts of a newspaper from the latest circulation statistics (the
// last period of the period list), for weekday or weekend. The total is the sold circulation of
// the print records, which counts the e-paper copies in, the digital part the sold circulation of
// the e-paper records; the print count is the total less the digital part. So the statistics
// split the circulation as the newspaper record's circulation and e-paper figures do. False when
// the statistics hold no print count.
bool StatistikAuflage(qint32 code, bool we, qint32& print, qint32& digital) {
    const TRecs<TQAuflage> periods = ZRecs<TQAuflage>(zkQAuflage, 0);
    if (periods.Empty())
        return false;
    const TQAuflage last = periods[periods.Count() - 1];
    const int tag = we ? qt2 : qt1;
    const qint64 total = GetCirculation(code, last.Jahr(), last.Quartal(), true, false, qaVerkauf, tag);
    const qint64 epaper = GetCirculation(code, last.Jahr(), last.Quartal(), true, true, qaVerkauf, tag);
    if (total - epaper <= 0)
        return false;
    print = ClampToInt32(total - epaper);
    digital = ClampToInt32(std::max<qint64>(epaper, 0));
    return true;
}

} // namespace

TBucher::TBucher() : SFBucher(std::make_unique<TSFBucher>()) {}

TBucher::~TBucher() = default;

void TBucher::Clear() {
    Buchungen.clear();
    ATarife.clear();
    GVon = 0;
    Errors = {};
    Arten = {};
    Tage = {};
}

TBuchung& TBucher::NewKandidat() {
    Buchungen.push_back({TRangKey(), std::make_unique<TBuchung>()});
    return *Buchungen.back().Buchung;
}

template <typename TRange> void TBucher::ChooseGVon(const TRange& tarife, qint32 stichtag) {
    bool any = false;
    for (const TTarif& r : tarife) {
        GVon = any ? std::max(GVon, r.GVon()) : r.GVon();
        any = true;
        if (r.GVon() <= stichtag && stichtag <= r.GBis()) {
            GVon = r.GVon();
            return;
        }
    }
    if (!any)
        return;
    if (GVon < stichtag)
        Errors.Include(beAlt);
    else if (GVon > stichtag)
        Errors.Include(beNeu);
}

bool TBucher::FarbeOk(TFarbe farbe, TTarifArt art) const {
    return farbe == Aus->Farbe || (Aus->FarbVar == fvUp && farbe > Aus->Farbe) ||
           (Aus->FarbVar == fvDown && farbe < Aus->Farbe) || art == taBE;
}

// ---- the ad path -----------------------------------------------------------------------------

void TBucher::CollectTarife(const TTraeger& t, qint32 stichtag) {
    if (!t || !t.Buchbar())
        return;
    if (t.Sperre().Contains(Aus->Art)) {
        Errors.Include(beSperre);
        return;
    }
    if (t.NurOrt())
        Errors.Include(beNurOrt);
    const TTarifArten allowed = AllowedTarifArten(*Aus);
    Tage = Aus->WE ? t.Tage2() : t.Tage1();

    // Ad tariffs, then insert tariffs: both take part in the choice of the validity period.
    std::vector<TTarif> recs;
    const TRecs<TTarif> ads = ZRecs<TTarif>(zkAnzeigenTarif, t.Code());
    const TRecs<TTarif> inserts = ZRecs<TTarif>(zkBeilagenTarif, t.Code());
    recs.reserve(std::size_t(ads.Count() + inserts.Count()));
    recs.insert(recs.end(), ads.begin(), ads.end());
    recs.insert(recs.end(), inserts.begin(), inserts.end());
    ChooseGVon(recs, stichtag);

    for (const TTarif& r : recs) {
        const TTarifArt art = r.Art();
        if (r.GVon() != GVon || !allowed.Contains(art) || !FarbeOk(r.Farbe(), art))
            continue;
        if ((r.Tage() & Tage).Empty() && !IsRubricKind(art))
            continue;
        Arten.Include(art);
        ATarife.push_back(r);
    }
}

void TBucher::BuildBuchungen() {
    for (const TTarif& tarif : ATarife) {
        // Member tariffs of one combination tariff gather in one booking.
        TBuchung* b = nullptr;
        for (auto it = Buchungen.rbegin(); it != Buchungen.rend() && !b; ++it)
            if (it->Buchung->IsTeilTarif(tarif))
                b = it->Buchung.get();
        if (!b) {
            b = &NewKandidat();
            b->Errors = Errors;
        }
        b->SetTarif(*Aus, tarif, Arten);
    }
    for (TKandidat& k : Buchungen) {
        k.Buchung->Complete(*Aus);
        k.Key = k.Buchung->RangKey(*Aus);
    }
    // Equal keys keep the order of the tariffs.
    std::stable_sort(Buchungen.begin(), Buchungen.end(),
                     [](const TKandidat& a, const TKandidat& b) { return a.Key < b.Key; });
}

// ---- the insert path -------------------------------------------------------------------------

void TBucher::GenerateBeilage(const TTraeger& t, qint32 code, qint32 stichtag) {
    TBuchung& b = NewKandidat();
    b.Traeger = code;
    if (!t || !t.Buchbar()) {
        // Nothing can be booked: the error booking of the newspaper takes its place.
        b.Errors = TBErrors{beTarif};
        return;
    }
    b.Name = ZStr(t.Name());
    b.NLTraeger = code;
    b.Laender = t.Laender();
    Tage = Aus->WE ? t.Tage2() : t.Tage1();

    const TRecs<TTarif> recs = ZRecs<TTarif>(zkBeilagenTarif, code);
    ChooseGVon(recs, stichtag);
    const auto usable = [&](const TTarif& r) { return r.GVon() == GVon && !(r.Tage() & Tage).Empty(); };

    // The weight class: the asked weight when a tariff holds it, else the heaviest class offered.
    bool held = false;
    qint32 heaviest = 0;
    for (const TTarif& r : recs)
        if (usable(r)) {
            held = held || InWeight(r, Aus->Masse);
            heaviest = std::max<qint32>(heaviest, r.VolMax());
        }
    const qint32 masse = held || !Aus->MaxMasse || heaviest == 0 ? Aus->Masse : heaviest;
    b.Masse = masse;
    if (masse < Aus->Masse)
        Errors.Include(beMaxMasse);

    TTarif print, digital;
    for (const TTarif& r : recs) {
        if (!usable(r))
            continue;
        if (r.BArt().Contains(baPrint) && InWeight(r, masse))
            print = r;
        if (r.BArt().Contains(baDigital) && (InWeight(r, masse) || r.VolMax() == 0))
            digital = r;
    }

    const int we = Aus->WE ? 1 : 0;
    b.MaxAuflage = true;
    b.BPrint = t.BPrint()[we];
    b.BDigital = t.BDigital()[we];
    b.DZwang = t.BZwang();
    if (b.BPrint == 0 && StatistikAuflage(code, Aus->WE, b.BPrint, b.BDigital))
        Errors.Include(beDruckAuf);
    if (b.BPrint == 0) {
        b.BDigital = t.EPaper()[we];
        b.BPrint = std::max(0, ClampToInt32(qint64(t.Auflage()[we]) - b.BDigital));
        Errors.Include(beVerkAuf);
    }
    if (!b.DZwang)
        b.BDigital = 0;

    if (print) {
        b.TarifCode = print.Code();
        b.Mappe = ZStr(print.Mappe());
        b.GVon = print.GVon();
        b.GBis = print.GBis();
        b.Tage = print.Tage();
        b.Art = taBE;
        b.AusArt = taBE;
        b.AusFix = Aus->Fix;
        b.AusRef = Aus->Referenz;
        b.WE = Aus->WE;
        if (t.Tage1() != t.Tage2()) {
            if (b.WE && (print.Tage() & t.Tage2()) == t.Tage2())
                b.Tage = t.Tage2() & print.Tage();
            else if (!b.WE && (print.Tage() & t.Tage1()) == t.Tage1())
                b.Tage = t.Tage1() & print.Tage();
        }
        b.TarifHinweis = ZStr(print.Hinweis());
        b.Preisart = print.Preisart();
        b.Zuschlagsart = print.Zuschlagsart();
        b.Aufschlagsart = print.Aufschlagsart();
        if (Aus->Ort && (print.OPreis() != 0 || print.OZuschlag() != 0)) {
            b.Ortspreis = true;
            b.MVG = 0;
            b.Preis = print.OPreis();
            b.Zuschlag = print.OZuschlag();
        } else {
            b.Ortspreis = false;
            b.MVG = print.MVG();
            b.Preis = print.Preis();
            b.Zuschlag = print.Zuschlag();
        }
        b.Aufschlag = print.Aufschlag();
        b.MinAufschlag = print.MinAufschlag();
        b.BKosten = b.BPrint;

        if (digital && b.DZwang) {
            b.DPreis = b.Ortspreis ? digital.OPreis() : digital.Preis();
            b.DZuschlag = b.Ortspreis ? digital.OZuschlag() : digital.Zuschlag();
            b.Zuschlag += digital.Zuschlag();
            b.Aufschlag += digital.Aufschlag();
            if (b.DPreis != 0) {
                if (digital.Preis() == b.Preis)
                    b.BKosten += b.BDigital; // digital inserts at the print price: counted with them
                else
                    // At a price of their own they are charged as a surcharge, beside the print
                    // tariff's own surcharge.
                    b.Zuschlag += b.BDigital * b.DPreis / 1000;
            }
        }
        // A quantity the planner asked for is what is charged.
        if (Aus->Auflage != 0) {
            b.MaxAuflage = false;
            b.BKosten = Aus->Auflage;
        }
    }
    b.Errors = Errors;
    // Without a print tariff for the weight nothing can be charged: the error booking says so.
    if (!print)
        b.Errors.Include(beTarif);
    b.SetID();
}

// ---- the standard-format path ------------------------------------------------------------------

void TBucher::GenerateSF(const TSFBuchung& sf) {
    const TSFTeil& m = *sf.Main();
    TBuchung& b = NewKandidat();
    b.Traeger = m.Traeger();
    b.NLTraeger = b.Traeger;
    b.Mappe = m.Mappe();
    b.Name = m.Name();
    b.SFArt = m.SFArt();
    b.Art = m.Art();
    b.GVon = m.GVon();
    b.GBis = m.GBis();
    b.Farbe = m.Farbe();
    b.Tage = m.Tage();
    b.Hoehe = Whole(m.Hoehe());
    b.Breite = m.Breite();
    b.Spalten = m.Spalten();
    b.Faktor = m.Faktor();
    b.KostenSpalten = m.KostenSpalten();
    b.KostenFaktor = m.KostenFaktor();
    b.Textseite = m.Textseite();
    b.TarifHinweis = m.Hinweis();
    b.Zuschlag = m.Brutto();
    b.WE = Aus->SFAus.Tag == sftSa;
    b.MVG = 15;
    b.Errors = WarningsToErrors(m.Warnings());
    b.AusArt = Aus->Art;
    b.AusFix = Aus->Fix;
    b.AusRef = Aus->Referenz;
    if (const TTraeger t = ZRec<TTraeger>(zkTraeger, b.Traeger))
        b.Laender = t.Laender();
    for (int i = 0; i < sf.TeileCount(); ++i) {
        const TSFTeil& s = *sf.GetTeil(i);
        TTeilBuchung& p = b.AddTeil();
        p.Traeger = s.Traeger();
        p.NLTraeger = p.Traeger;
        p.Mappe = s.Mappe();
        p.Name = s.Name();
        p.Hoehe = Whole(s.Hoehe());
        p.Breite = s.Breite();
        p.Spalten = p.KostenSpalten = s.Spalten();
        p.Faktor = p.KostenFaktor = s.Faktor();
        p.Art = s.Art();
        p.SFArt = s.SFArt();
        p.GVon = s.GVon();
        p.GBis = s.GBis();
        p.Farbe = s.Farbe();
        p.Tage = s.Tage();
        p.WE = b.WE;
        p.Errors = WarningsToErrors(s.Warnings());
        if (const TTraeger t = ZRec<TTraeger>(zkTraeger, p.Traeger))
            p.Laender = t.Laender();
        p.SetID();
    }
    b.SetID();
}

// ---- runs ------------------------------------------------------------------------------------

std::size_t TBucher::RunNorm(const TAusstattung& aus, qint32 stichtag, qint32 traeger, const QString& platz) {
    Clear();
    Aus = &aus;
    const TTraeger t = ZRec<TTraeger>(zkTraeger, traeger);
    if (aus.SFAus.Enabled) {
        SFBucher->Generate(aus.SFAus, stichtag, traeger);
        if (const TSFBuchung* sf = SFBucher->GetBuchung())
            GenerateSF(*sf);
        SFBucher->Clear();
    } else if (aus.Art == taBE) {
        GenerateBeilage(t, traeger, stichtag);
    } else {
        CollectTarife(t, stichtag);
        BuildBuchungen();
    }

    std::erase_if(Buchungen, [](const TKandidat& k) { return k.Buchung->Errors.Contains(beTarif); });
    if (Buchungen.empty()) {
        TBuchung& b = NewKandidat();
        b.SetOhneTarif(aus, traeger);
        b.Complete(aus);
        b.Errors = b.Errors | Errors;
        Buchungen.back().Key = b.RangKey(aus);
    }

    for (std::size_t i = 0; i < Buchungen.size(); ++i)
        if (Buchungen[i].Buchung->Platz == platz)
            return i;
    return 0;
}

std::unique_ptr<TBuchung> TBucher::TakeOut(std::size_t i) {
    std::unique_ptr<TBuchung> b = std::move(Buchungen[i].Buchung);
    Buchungen.erase(Buchungen.begin() + qsizetype(i));
    b->SetDefaultTermin();
    b->SetRabatt({});
    return b;
}

// ---- prices reused ---------------------------------------------------------------------------

void TBucher::BeginReuse(const QByteArray& context) {
    auto it = std::find_if(Priced.begin(), Priced.end(), [&](const TPriced& p) { return p.Context == context; });
    if (it == Priced.end()) {
        if (Priced.size() >= PricedContexts)
            Priced.pop_back();
        Priced.push_front({context, {}});
    } else {
        Priced.splice(Priced.begin(), Priced, it);
    }
    Reuse = &Priced.front();
    ++ReuseRound;
}

void TBucher::ForgetPriced() {
    Reuse = nullptr;
    Priced.clear();
}

std::unique_ptr<TBuchung> TBucher::GenerateReused(const TAusstattung& aus, qint32 stichtag, qint32 traeger,
                                                  const QString& platz) {
    // The contract discount each row of the booking reads, as the planner has entered them now.
    const auto vertraege = [](const TBuchung& b) {
        std::vector<std::pair<qint32, double>> l;
        const auto add = [&](const TTeilBuchung& row) {
            const qint32 code = b.Traeger != 0 ? b.Traeger : row.Traeger;
            if (std::none_of(l.begin(), l.end(), [&](const auto& v) { return v.first == code; }))
                l.emplace_back(code, AskContractDiscount(code));
        };
        add(b);
        for (const auto& p : b.Teile)
            add(*p);
        return l;
    };
    TNorm& priced = Reuse->Norm[{traeger, platz}];
    if (!priced.Buchung) {
        priced.Buchung = TakeOut(RunNorm(aus, stichtag, traeger, platz));
        priced.Vertraege = vertraege(*priced.Buchung);
        priced.Round = ReuseRound;
    }
    auto b = std::make_unique<TBuchung>();
    b->Assign(*priced.Buchung);
    // The discount follows the contract discounts as they are; it replaces every figure of its own.
    if (priced.Round != ReuseRound) {
        if (auto now = vertraege(*b); now != priced.Vertraege) {
            b->SetRabatt({});
            priced.Buchung->Assign(*b);
            priced.Vertraege = std::move(now);
        }
        priced.Round = ReuseRound;
    }
    return b;
}

std::unique_ptr<TBuchung> TBucher::GenerateNorm(const TAusstattung& aus, qint32 stichtag, qint32 traeger,
                                                const QString& platz) {
    return TakeOut(RunNorm(aus, stichtag, traeger, platz));
}

std::unique_ptr<TBuchung> TBucher::GenerateWahl(const TAusstattung& aus, qint32 stichtag, const TNLGruppe& gruppe,
                                                std::vector<TNLAusgabe>& ausgaben) {
    Clear();
    Aus = &aus;
    TBuchung* result = nullptr;
    // The member editions' own bookings come from a generator of their own, so that this run's
    // candidates stay as they are.
    std::unique_ptr<TBucher> einzeln;
    const auto addEinzeln = [&](TBuchung& b, const TNLAusgabe& a, double nachlass) {
        if (!einzeln)
            einzeln = std::make_unique<TBucher>();
        const std::unique_ptr<TBuchung> e = einzeln->GenerateNorm(aus, stichtag, a.Traeger());
        b.AddNLTeil(*e, a, nachlass);
    };

    if (gruppe && NLGruppeKomplett(gruppe, ausgaben)) {
        const qsizetype n = qsizetype(ausgaben.size());
        const TTarifArten allowed = AllowedTarifArten(aus);
        Tage = aus.WE ? SaSo : MoFr;
        for (const TNLTarif r : ZRecs<TNLTarif>(zkNLTarif, gruppe.Code())) {
            const TTarif t = r.Tarif();
            const TTarifArt art = t.Art();
            if (!allowed.Contains(art) || !FarbeOk(t.Farbe(), art))
                continue;
            if ((t.Tage() & Tage).Empty() && !IsRubricKind(art))
                continue;
            if (n < r.MinAusgaben() || (r.MaxAusgaben() != 0 && n > r.MaxAusgaben()))
                continue;
            if (std::none_of(ausgaben.begin(), ausgaben.end(),
                             [&](const TNLAusgabe& a) { return a.Traeger() == t.Mitglied(); }))
                continue;
            Arten.Include(art);
            ATarife.push_back(t);
        }

        if (ATarife.empty()) {
            // The group's discount for this number of editions over the editions' own bookings.
            TNLStaffel rule;
            for (const TNLStaffel s : ZRecs<TNLStaffel>(zkNLStaffel, gruppe.Code()))
                if (s.Von() <= n && (s.Bis() >= n || s.Bis() == 0)) {
                    rule = s;
                    break;
                }
            if (rule) {
                TBuchung& b = NewKandidat();
                b.NLGruppe = gruppe.Code();
                b.Name = ZStr(gruppe.Name());
                for (const TNLAusgabe& a : ausgaben)
                    addEinzeln(b, a, rule.Rabatt());
                b.Complete(aus);
                result = &b;
            }
        } else if (!aus.SFAus.Enabled) {
            BuildBuchungen();
            TBuchung& b = *Buchungen.front().Buchung;
            // Inactive editions come along without the group's discount.
            for (const TNLAusgabe& a : ausgaben)
                if (!a.Aktiv())
                    addEinzeln(b, a, 0);
            b.Complete(aus);
            if (!b.Errors.Contains(beTarif))
                result = &b;
        }
    }

    if (!result) {
        TBuchung& b = NewKandidat();
        if (gruppe) {
            b.NLGruppe = gruppe.Code();
            b.Name = ZStr(gruppe.Name());
        } else {
            b.Name = QStringLiteral("Unbekannte Nachlass-Gruppe");
        }
        b.SetOhneTarif(aus, 0);
        for (const TNLAusgabe& a : ausgaben)
            b.AddTeil().SetOhneTarif(aus, a.Traeger());
        b.Complete(aus);
        result = &b;
    }
    const auto it =
        std::find_if(Buchungen.begin(), Buchungen.end(), [&](const TKandidat& k) { return k.Buchung.get() == result; });
    return TakeOut(std::size_t(it - Buchungen.begin()));
}

TNeueBuchung TBucher::GenerateByBuchung(const TAusstattung& aus, qint32 stichtag, const QString& platz,
                                        const TTeilBuchung& buchung) {
    const TBuchung& haupt = *buchung.Haupt;
    const bool teil = !buchung.IsMain();
    std::unique_ptr<TBuchung> neu;
    if (haupt.Traeger != 0 && !teil && Reuse) {
        neu = GenerateReused(aus, stichtag, haupt.Traeger, platz);
    } else if (haupt.Traeger != 0) {
        const std::size_t chosen = RunNorm(aus, stichtag, haupt.Traeger, platz);
        if (!teil) {
            neu = TakeOut(chosen);
        } else {
            // A part is taken from the best candidate that has parts at all.
            const auto it = std::find_if(Buchungen.begin(), Buchungen.end(),
                                         [](const TKandidat& k) { return !k.Buchung->Teile.empty(); });
            if (it != Buchungen.end())
                neu = TakeOut(std::size_t(it - Buchungen.begin()));
        }
    } else if (haupt.NLGruppe != 0) {
        // The chosen editions are the group's members of the parts' newspapers, each once.
        const TRecs<TNLAusgabe> members = ZRecs<TNLAusgabe>(zkNLAusgabe, haupt.NLGruppe);
        std::vector<qint32> seen;
        std::vector<TNLAusgabe> ausgaben;
        for (const auto& p : haupt.Teile) {
            if (std::find(seen.begin(), seen.end(), p->NLTraeger) != seen.end())
                continue;
            seen.push_back(p->NLTraeger);
            const auto m = std::find_if(members.begin(), members.end(),
                                        [&](const TNLAusgabe& a) { return a.Traeger() == p->NLTraeger; });
            if (m != members.end())
                ausgaben.push_back(*m);
        }
        neu = GenerateWahl(aus, stichtag, ZRec<TNLGruppe>(zkNLGruppe, haupt.NLGruppe), ausgaben);
    }
    if (!neu)
        return {};

    // A part the new booking has no row for keeps its old values.
    TTeilBuchung* row = teil ? neu->GetTeil(buchung.Traeger) : neu.get();
    if (!row)
        return {};
    row->FixedValues.SetText(buchung.FixedValues.Text());
    if (!teil) {
        neu->Fix = haupt.Fix;
        neu->Schutz = haupt.Schutz;
        neu->Termine.clear();
        for (const auto& t : haupt.Termine)
            neu->NewTermin().Assign(*t);
        for (const auto& p : neu->Teile) {
            const auto old = std::find_if(haupt.Teile.begin(), haupt.Teile.end(),
                                          [&](const auto& o) { return o->Traeger == p->Traeger; });
            if (old != haupt.Teile.end())
                p->FixedValues.SetText((*old)->FixedValues.Text());
        }
    }
    return {std::move(neu), row};
}
