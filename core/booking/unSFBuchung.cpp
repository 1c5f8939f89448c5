/*
 * Finds the offer for an ad in a standard format in one newspaper on a key day. Generate first
 * builds candidates from the newspaper's standard-format tariffs, each a head with optional parts,
 * and falls back to computing them from millimetre tariffs when the best of these is not usable.
 * Sort completes and ranks the candidates, and GetBuchung looks at the front one alone, so its
 * answer counts only after Generate has run. Warnings gathered while an ad is built decide both
 * its rank and whether it may be used.
 */
#include "booking/unSFBuchung.h"

#include "base/unUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The tariff kinds on which a standard format may be computed.
TTarifArten FormatArten(TSFArt sf) {
    // The set filters the millimetre tariffs in Generate's second pass; a format without a case
    // gets the empty set, so that pass accepts no tariff for it.
    switch (sf) {
    case sf11: return {taAN, taAB, taTB, ta1S};
    case sf12b: return {taAN, taAB, taTB, taS2};
    case sf12h: return {taAN, taAH, taTH, taS2};
    case sf13b: return {taAN, taAB, taTB, taS3};
    case sf13h: return {taAN, taAH, taTH, taTE, taS3};
    case sf14b: return {taAN, taAB, taTB, taS4};
    case sf14e: return {taAN, taTE, taS4};
    case sf1000: return {taAN, taTE};
    default: return {};
    }
}

} // namespace

// ---- TSFAnzeige ----------------------------------------------------------------------------

TSFAnzeige::TSFAnzeige(qint32 k, const TSFTarif& r) : SFTarif(r) {
    FSpalten = FKostenSpalten = r.Spalten();
    if (r.Teil())
        FName = ZStr(r.Format());
    if (const TTraeger t(ZStore().GetSingle(zkTraeger, r.Traeger())); t) {
        if (!r.Teil())
            FName = ZStr(t.Name());
        FFaktor = FKostenFaktor = RoundDec(t.Faktor(), 4);
        if (FSpalten == 0 && r.Breite() > 0) {
            // The narrowest text-page ad of about the format's width (5 mm tolerance).
            int n = 0;
            // For a width of 185 the loop stops at the first column count that is at least 180
            // wide. If none is, n ends at the full column count and the step below treats the ad
            // as full width.
            while (n < t.TSp() && ColumnWidth(r.Traeger(), n, true) < r.Breite() - 5)
                ++n;
            FSpalten = FKostenSpalten = n;
        }
        // The full text-page width is charged as the ad page's columns.
        if (FSpalten == t.TSp()) {
            // Checked after the search above, so that a column count derived from the width is
            // charged this way too. Only the cost side changes; FSpalten and FFaktor keep the
            // text-page values.
            FKostenSpalten = t.ASp();
            FKostenFaktor = 1;
        }
        FHinweis = ZStr(t.Hinweis());
        if (t.NurOrt())
            FWarnings.Include(waNurOrt);
    }
    FHinweis = JoinHinweise(FHinweis, ZStr(r.Hinweis()));
    // Both ends of the validity count as valid: on GBis itself the tariff is not yet old.
    if (k > r.GBis())
        FWarnings.Include(waAlt);
    else if (k < r.GVon())
        FWarnings.Include(waNeu);
    if (r.Preis() == 0)
        FWarnings.Include(waInvalid);
}

TTarifArt TSFAnzeige::Art() const {
    switch (SFTarif.Art()) {
    case sf11: return ta1S;
    case sf12b:
    case sf12h: return taS2;
    case sf13b:
    case sf13h: return taS3;
    case sf14b:
    case sf14e: return taS4;
    case sf1000: return taTE;
    default: return taAN;
    }
}

// ---- TSFAnzCalc ----------------------------------------------------------------------------

std::unique_ptr<TSFAnzCalc> TSFAnzCalc::Create(TSFArt sf, const TTarif& tarif, qint32 k) {
    std::unique_ptr<TSFAnzCalc> a(new TSFAnzCalc(sf));
    a->Anzeige.Init(tarif);
    a->Anzeige.SetSF(sf, k, tarif);
    a->FBrutto = a->Anzeige.Brutto();
    return a;
}

// No price is set here: the head takes its cost from its parts in Complete.
std::unique_ptr<TSFAnzCalc> TSFAnzCalc::CreateMain(TSFArt sf, const TTarif& tarif, qint32) {
    std::unique_ptr<TSFAnzCalc> a(new TSFAnzCalc(sf));
    a->Anzeige.InitMain(tarif);
    return a;
}

void TSFAnzCalc::Complete(TSFTeile& teile) {
    // Of one newspaper's parts only the cheapest valid ones stay. Removing while going backwards,
    // of two invalid parts of one newspaper the earlier one stays.
    for (int i = int(teile.size()) - 1; i >= 0; --i) {
        // An invalid part goes as soon as another part of its newspaper is left, a valid one only
        // when a valid part is strictly cheaper. With valid parts at 100 and 120 in one newspaper
        // and 80 in another, the 120 goes and the head costs 180. Equal prices both stay and both
        // count.
        const TSFTeil& p = *teile[std::size_t(i)];
        const bool pInvalid = p.Warnings().Contains(waInvalid);
        bool drop = false;
        for (std::size_t j = 0; j < teile.size() && !drop; ++j) {
            const TSFTeil& q = *teile[j];
            if (&q == &p || q.Traeger() != p.Traeger())
                continue;
            drop = pInvalid || (!q.Warnings().Contains(waInvalid) && q.Brutto() < p.Brutto());
        }
        if (drop)
            teile.erase(teile.begin() + i);
    }
    // Starting again from 0 lets a repeated call give the same sum; a head without parts keeps its
    // own price.
    if (!teile.empty())
        FBrutto = 0; // the head costs what its members cost
    for (const auto& p : teile) {
        // One invalid part makes the whole candidate invalid, and only days shared by the head and
        // its remaining parts stay bookable.
        Anzeige.Warnings = Anzeige.Warnings | p->Warnings();
        Anzeige.Tage = Anzeige.Tage & p->Tage();
        FBrutto += p->Brutto();
    }
}

// ---- TSFBuchung ----------------------------------------------------------------------------

bool TSFBuchung::AddAnzeige(qint32 k, const TSFTarif& r) {
    if (!r.Teil()) {
        FMain = std::make_unique<TSFAnzeige>(k, r);
        return true;
    }
    // A part needs a head already in place with the same validity start and the same days;
    // otherwise it is refused and the booking stays unchanged.
    if (FMain && r.GVon() == FMain->GVon() && r.Tage() == FMain->Tage()) {
        Teile.push_back(std::make_unique<TSFAnzeige>(k, r));
        return true;
    }
    return false;
}

// True means the tariff was used, as head, part or both. A tariff without a member number is used
// only while there is no head, so each such tariff ends up heading its own candidate.
bool TSFBuchung::AddTarif(const TSFAus& s, qint32 k, const TTarif& tarif) {
    bool made = false;
    if (!FMain) {
        if (tarif.Mitglied() != 0)
            FMain = TSFAnzCalc::CreateMain(s.Art, tarif, k);
        else
            FMain = TSFAnzCalc::Create(s.Art, tarif, k);
        made = true;
    }
    // A member tariff of the head's kind, colour and validity start joins as a part; the tariff
    // that made the head is thus also its first part.
    if (tarif.Mitglied() != 0 && FMain->Art() == tarif.Art() && FMain->Farbe() == tarif.Farbe() &&
        FMain->GVon() == tarif.GVon()) {
        Teile.push_back(TSFAnzCalc::Create(s.Art, tarif, k));
        return true;
    }
    return made;
}

void TSFBuchung::Complete() {
    if (FMain)
        FMain->Complete(Teile);
}

TSFSortKey TSFBuchung::SortKey(qint32 k) const {
    TSFSortKey key;
    if (!FMain) {
        key.Invalid = true;
        return key;
    }
    const TSFTeil& m = *FMain;
    // Outside the validity the distance runs to its start, even after its end: for 100 to 200, day
    // 90 gives 10 and day 210 gives 110. The 64-bit step keeps the difference from overflowing.
    if (k < m.GVon() || k > m.GBis())
        key.Abstand = std::abs(qint64(k) - m.GVon());
    key.Invalid = m.Warnings().Contains(waInvalid);
    const TTarifArt a = m.Art();
    key.NotFix = !IsPageFraction(a);
    key.ArtAn = m.Warnings().Contains(waArtAn);
    // Rounded to the cent, so that tiny differences from adding up parts do not decide the order.
    key.Brutto = RoundDec(m.Brutto(), 2);
    return key;
}

const TSFTeil* TSFBuchung::GetTeil(int index) const {
    if (index == -1)
        return FMain.get();
    return index >= 0 && index < TeileCount() ? Teile[std::size_t(index)].get() : nullptr;
}

// ---- TSFBucher -----------------------------------------------------------------------------

bool TSFBucher::SuitsDay(TTage tage) const {
    // One day in common with the newspaper's day set is enough.
    const TTage days = SFAus.Tag == sftSa ? Traeger.Tage2() : Traeger.Tage1();
    return !(tage & days).Empty();
}

void TSFBucher::Sort() {
    for (TCandidate& c : Buchungen) {
        // Complete must come before SortKey, because it changes the price and warnings the key is
        // made from.
        c.Buchung->Complete();
        c.Key = c.Buchung->SortKey(Stichtag);
    }
    // Stable, so candidates with equal keys keep the order in which the store delivered their
    // tariffs.
    std::stable_sort(Buchungen.begin(), Buchungen.end(),
                     [](const TCandidate& a, const TCandidate& b) { return a.Key < b.Key; });
}

const TSFBuchung* TSFBucher::GetBuchung() const {
    if (Buchungen.empty())
        return nullptr;
    // An invalid front candidate means no booking at all; the ones behind it are not tried. The
    // result stays owned by the candidate list, which Generate rebuilds.
    const TSFBuchung& b = *Buchungen.front().Buchung;
    if (!b.Main() || b.Main()->Warnings().Contains(waInvalid))
        return nullptr;
    return &b;
}

bool TSFBucher::SFDatenAktuell() const {
    for (const TTarifMappe m : TRecs<TTarifMappe>(ZStore().Get(zkTarifMappe, Traeger.Code())))
        if (m.GVon() <= Stichtag && Stichtag <= m.GBis())
            return true;
    return false;
}

bool TSFBucher::Usable() const {
    const TSFBuchung* b = GetBuchung();
    // An old offer is no use while the newspaper's current standard-format data are there.
    return b && !(b->Main()->Warnings().Contains(waAlt) && SFDatenAktuell());
}

void TSFBucher::Generate(const TSFAus& s, qint32 k, qint32 code) {
    Clear();
    // SuitsDay, Sort and Usable read these members, so they are set before any tariff is looked
    // at. On the early return below the list is already empty.
    SFAus = s;
    Stichtag = k;
    Traeger = TTraeger(ZStore().GetSingle(zkTraeger, code));
    if (!s.Enabled || !Traeger || !Traeger.Buchbar() || Traeger.SFSperre())
        return;

    // Standard-format tariffs: every head starts a candidate, then the parts join their heads.
    const TRecs<TSFTarif> sfTarife(ZStore().Get(zkSFTarif, code));
    const auto qualifies = [&](const TSFTarif& r) {
        return r.Art() == s.Art && r.Farbe() == s.Farbe && SuitsDay(r.Tage());
    };
    for (const TSFTarif r : sfTarife) {
        if (r.Teil() || !qualifies(r))
            continue;
        auto b = std::make_unique<TSFBuchung>();
        b->AddAnzeige(k, r);
        Buchungen.push_back({TSFSortKey(), std::move(b)});
    }
    // A second pass, since a part may precede its head in the store. It joins every head that
    // matches, and is dropped when none does.
    for (const TSFTarif r : sfTarife)
        if (r.Teil() && qualifies(r))
            for (TCandidate& c : Buchungen)
                c.Buchung->AddAnzeige(k, r);
    Sort();
    if (Usable())
        return;

    // Computed from the millimetre tariffs of the format's kinds, without placement.
    Clear();
    const TTarifArten arten = FormatArten(s.Art);
    for (const TTarif t : TRecs<TTarif>(ZStore().Get(zkAnzeigenTarif, code))) {
        if (!arten.Contains(t.Art()) || t.Platz() != 0 || t.Farbe() != s.Farbe || !SuitsDay(t.Tage()))
            continue;
        // The search stops at the first candidate that takes the tariff, so here, unlike above, a
        // tariff belongs to one candidate only.
        const bool taken = std::any_of(Buchungen.begin(), Buchungen.end(),
                                       [&](TCandidate& c) { return c.Buchung->AddTarif(s, k, t); });
        if (!taken) {
            auto b = std::make_unique<TSFBuchung>();
            b->AddTarif(s, k, t);
            Buchungen.push_back({TSFSortKey(), std::move(b)});
        }
    }
    Sort();
    // An unusable result is cleared as well, so callers find either a usable front candidate or an
    // empty list.
    if (!Usable())
        Clear();
}
