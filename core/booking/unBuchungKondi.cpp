// The conditions of bookings: payment terms, commission and discounts from contracts and scales.
#include "booking/unBuchung.h"

#include "refdata/unZRecs.h"

#include <algorithm>

// ---- payment terms and commission ------------------------------------------------------------

void TBuchung::SetProv(double p) {
    if (Teile.empty()) {
        Prov = p;
        return;
    }
    // Once there are parts, the rate is held on them alone and the booking's own Prov goes to 0.
    Prov = 0;
    for (const auto& t : Teile)
        t->Prov = p;
}

// Picks the payment record for a row in one pass over the records whose GVon equals the row's.
// They belong to the booking's Traeger, else to the group's KondiTraeger, else to the row's own
// Traeger. If sv selects nothing, the record without Skonto steps in; if that is missing too, the
// result is an empty record, which SetZahlungTeil accepts.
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
        // On equal Skonto the first record stays, while bank and none below keep the last match.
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
    // The bank record wins a tie: 2 against 2 gives bank, best 3 against bank 2 gives best. If one
    // of the two is missing, the other is taken.
    case svMaxBank: choice = !best || (bank && best.Skonto() <= bank.Skonto()) ? bank : best; break;
    }
    return choice ? choice : none;
}

void TBuchung::SetZahlungTeil(TTeilBuchung& row, const TZahlung& r) {
    // A Skonto from a contract goes before the chosen record. If there is none, this line has
    // already set the row to 0, which stays when r is empty.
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
        // Without a common Traeger each part chooses for itself and the booking's text follows the
        // parts: A, A gives A, while A, B, A stays at Unterschiedlich, because a later match with
        // the first part does not write the text back.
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
    // amTraeger, when given, names the part to measure; if there is no such part, the one of
    // aTraeger is taken.
    const TTeilBuchung* row = amTraeger != 0 ? GetTeil(amTraeger) : nullptr;
    if (!row)
        row = GetTeil(aTraeger);
    if (!row)
        return 0;
    // A scale for taAN takes in any booking that is not an insert; a scale for another kind needs
    // an exact match.
    if (aArt == taAN ? IsBeilage() : aArt != Art)
        return 0;
    // The volume grows with the dates: 3 dates of 500 mm give 1500, and 2000 with aPlus.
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

// Returns the best discount for the present volume and the best one with this booking counted in
// through the last argument of getVol. The caller compares the two to set RabattPlus.
std::pair<TRabattBonus, TRabattBonus>
TBuchung::BesteStaffeln(const TTeilBuchung& row, const std::vector<TKondi>& scales, const TGetKondiVol& getVol) const {
    TRabattBonus now, more;
    const auto better = [](TRabattBonus& best, const TRabattBonus& rb) {
        if (rb.Rabatt + rb.Bonus > best.Rabatt + best.Bonus)
            best = rb;
    };
    // Each run of steps of one kind and measure is one scale.
    for (std::size_t i = 0; i < scales.size();) {
        // Steps of one scale must stand next to each other; the first step's Massgeber then
        // applies to the whole run.
        std::size_t j = i;
        while (j < scales.size() && scales[j].Art() == scales[i].Art() && scales[j].Mass() == scales[i].Mass())
            ++j;
        const std::span<const TKondi> scale(scales.data() + i, j - i);
        const TKondi& s = scale.front();
        if (getVol) {
            better(now, StaffelWert(scale, getVol(row, s.Massgeber(), s.Art(), s.Mass(), nullptr)));
            better(more, StaffelWert(scale, getVol(row, s.Massgeber(), s.Art(), s.Mass(), this)));
        } else {
            // Without the list, the booking alone: one date more is not asked about.
            const TRabattBonus rb =
                StaffelWert(scale, GetKondiVol(row.Traeger, s.Massgeber(), s.Art(), s.Mass(), false));
            better(now, rb);
            better(more, rb);
        }
        i = j;
    }
    return {now, more};
}

void TBuchung::SetRabattTeil(TTeilBuchung& row, const TGetKondiVol& getVol) {
    row.AbschlussArten.Exclude(aaRabatt);
    if (!row.RabattFaehig()) {
        row.Rabatt = 0;
        row.Bonus = 0;
        return;
    }
    // A contract's discount replaces the scales altogether, so Bonus is cleared and RabattPlus is
    // left as it was.
    row.Rabatt = row.GetInternalValue(fbAbschlussRabatt).toDouble();
    if (row.Rabatt != 0) {
        row.Bonus = 0;
        row.AbschlussArten.Include(aaRabatt);
        return;
    }
    std::vector<TKondi> scales;
    const auto collect = [&](qint32 code) {
        const TRecs<TKondi> recs = ZRecs<TKondi>(zkKondi, code);
        scales.reserve(std::size_t(recs.Count()));
        for (const TKondi k : recs)
            if (k.GVon() <= row.GVon && row.GVon <= k.GBis())
                scales.push_back(k);
    };
    // A group without a KondiTraeger uses the scales of the row's Traeger; an unknown group leaves
    // the list empty.
    if (Traeger == 0) {
        if (const TNLGruppe g = ZRec<TNLGruppe>(zkNLGruppe, NLGruppe))
            collect(g.KondiTraeger() != 0 ? g.KondiTraeger() : row.Traeger);
    } else {
        collect(Traeger);
        if (scales.empty())
            collect(row.Traeger);
    }
    const auto [now, more] = BesteStaffeln(row, scales, getVol);
    row.Rabatt = now.Rabatt;
    row.Bonus = now.Bonus;
    // This may only set the flag, never clear it, since SetRabatt calls here for one part after
    // another.
    if (now.Rabatt + now.Bonus < more.Rabatt + more.Bonus)
        RabattPlus = true;
}

void TBuchung::SetRabatt(const TGetKondiVol& getVol) {
    if (IsSpecialTraeger(Traeger)) {
        if (!getVol)
            return;
        RabattPlus = false;
        // Special Traeger use fixed steps on value and number of dates instead of scales, and the
        // result goes to the booking itself, not to its parts.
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
