// The staged recomputation of the booking list: checking loaded bookings, parameters, the automatic
// booking, choice combinations, discounts over the whole list and unique IDs.
#include "booking/unBuchungen.h"

#include "base/unMainRequest.h"
#include "base/unUtils.h"
#include "booking/unBucher.h"
#include "booking/unKombinator.h"
#include "booking/unBasisValue.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"

#include <QBuffer>
#include <QScopeGuard>

#include <QScopeGuard>

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_set>

namespace {

constexpr qint32 IDStep = 200;

template <typename T> void AppendRaw(QByteArray& a, const T& v) {
    a.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Everything that pricing a newspaper reads besides the newspaper, its placement and the data,
// as bytes: the set-up with every field of its parts, the key date and the plan's newspaper
// settings. Equal bytes, equal prices.
QByteArray PricingContext(const TAusstattung& aus, qint32 stichtag) {
    auto s = TBlockStream::MemCreate();
    CurrentSetup().BlockStore(*s);
    aus.BlockStore(*s);
    QByteArray r = qobject_cast<QBuffer*>(s->Stm())->data();
    AppendRaw(r, stichtag);
    for (const auto& t : aus.Teile) {
        for (const quint16 v : {t->SatzBreite, t->SatzHoehe, t->PanBreite})
            AppendRaw(r, v);
        for (const quint8 v : {t->ASp, t->TSp, t->ASpBreite, t->TSpBreite})
            AppendRaw(r, v);
        AppendRaw(r, t->Faktor);
    }
    return r;
}

} // namespace

void TBuchungen::Validate() {
    // A read from inside the recomputation (a request handler, the newspaper values the automatic
    // booking asks for) sees the list as it stands.
    if (Locked || FInvalids == 0)
        return;
    const TFlagScope lock(Locked); // released however the recomputation ends
    while (FInvalids != 0) {
        quint16 applied = 0;
        if (FInvalids & ivCheck)
            CheckBookings();
        if (FInvalids & ivParams)
            applied = UpdateParams();
        if (FInvalids & (ivAuto | ivAutoFine))
            applied = UpdateAuto(applied);
        if (FInvalids & ivWahl)
            applied = UpdateWahl(applied);
        if (FInvalids & ivRabatt)
            UpdateRabatt();
        if (FInvalids & ivIDs)
            RenumberIDs();
    }
    Touch();
}

void TBuchungen::CheckBookings() {
    if (OnStage)
        OnStage(stCheck);
    for (const auto& b : List) {
        const auto check = [&](TTeilBuchung& row) {
            // A newspaper that the data no longer hold: the booking stays as the planner left it.
            if (row.Traeger != 0 && !GetBasis(row.Traeger)) {
                row.Errors.Include(beData);
                b->Fix = bfPlus;
                b->Schutz = bsGesetzt;
            }
        };
        check(*b);
        for (const auto& p : b->Teile)
            check(*p);
        b->Complete(*FAus);
    }
    UpdateBelegung();
    FInvalids &= quint16(~ivCheck);
}

quint16 TBuchungen::UpdateParams() {
    if (OnStage)
        OnStage(stParams);
    if (FInvalids & ivNeu)
        FInvalids |= ivZahlung | ivProv | ivTermine;
    if (FInvalids & ivTermine)
        FInvalids |= ivRabatt;
    const quint16 bits = FInvalids;
    if (bits & ivNeu) {
        // Bookings are made anew with their parts and dates: the tables let go of the old ones.
        LockRows();
        LockTermine();
    }
    // A newspaper is priced once for its default booking and its bookings alike, and again only
    // when the set-up, the key date or the settings differ from those of the prices kept.
    if (bits & ivNeu)
        Bucher->BeginReuse(PricingContext(*FAus, FStichtag));
    const auto endReuse = qScopeGuard([this] { Bucher->EndReuse(); });
    const auto update = [&](TBuchung& b, bool inList) {
        if ((bits & ivNeu) && b.Schutz != bsGesetzt) {
            const TNeueBuchung r = Bucher->GenerateByBuchung(*FAus, FStichtag, b.Platz, b);
            if (r)
                b.Assign(*r.Buchung);
        }
        if (bits & ivZahlung)
            b.SetZahlung(SktVor);
        if (bits & ivProv)
            b.SetProv(Prov);
        if ((bits & ivTermine) && b.Fix != bfPlus) {
            FreeTermine(b);
            b.AddTermin(FStichtag, true, true);
        }
        if ((bits & ivTermine) && inList && b.Termine.size() <= 1)
            for (const auto& t : b.Termine)
                t->Calculate(false);
    };
    for (const auto& x : Basen) {
        update(*x->Buchung, false);
        x->Brutto = x->Buchung->GetInternalValue(fbBrutto).toDouble();
    }
    for (qsizetype i = qsizetype(List.size()) - 1; i >= 0; --i)
        update(*List[std::size_t(i)], true);
    FInvalids &= quint16(~(ivNeu | ivZahlung | ivProv | ivTermine));
    Touch();
    return bits & (ivZahlung | ivProv | ivTermine);
}

quint16 TBuchungen::UpdateAuto(quint16 applied) {
    if (OnStage)
        OnStage(stAuto);
    if (FBuchAuto) {
        AutoBook();
        applied = 0;
    }
    FInvalids = quint16((FInvalids & ~(ivAuto | ivAutoFine)) |
                        ((ivRabatt | ivZahlung | ivProv | ivWahl | ivTermine | ivIDs) & ~applied));
    UpdateBelegung();
    return applied;
}

quint16 TBuchungen::UpdateWahl(quint16 applied) {
    if (OnStage)
        OnStage(stWahl);
    if (BuchWahl) {
        std::vector<std::unique_ptr<TBuchung>> replaced = WahlKombinator->Run(*FAus, List);
        Touch();
        // The replaced single bookings are freed after the tables let go of them.
        if (!replaced.empty())
            LockRows();
        applied = 0;
    }
    FInvalids = quint16((FInvalids & ~ivWahl) | (ivTermine & ~applied));
    return applied;
}

void TBuchungen::UpdateRabatt() {
    if (OnStage)
        OnStage(stRabatt);
    // Every discount of the stage sums the same volumes of the same list: each sum is computed once,
    // over the bookings that have a row of the newspaper.
    FVolumes.clear();
    FVolRows.clear();
    FLastVolume = FVolumes.end();
    for (qint32 i = 0; i < qint32(List.size()); ++i) {
        const TBuchung& b = *List[std::size_t(i)];
        const auto add = [&](qint32 code) {
            std::vector<qint32>& rows = FVolRows[code];
            if (rows.empty() || rows.back() != i)
                rows.push_back(i);
        };
        add(b.Traeger);
        for (const auto& p : b.Teile)
            add(p->Traeger);
    }
    const TGetKondiVol vol = [this](const TTeilBuchung& tb, qint32 amTraeger, TTarifArt art, TKondiMass mass,
                                    const TBuchung* plus) { return GetKondiVolSum(tb, amTraeger, art, mass, plus); };
    for (const auto& b : List)
        b->SetRabatt(vol);
    FVolumes.clear();
    FVolRows.clear();
    FLastVolume = FVolumes.end();
    FInvalids &= quint16(~ivRabatt);
}

double TBuchungen::GetKondiVolSum(const TTeilBuchung& tb, qint32 amTraeger, TTarifArt art, TKondiMass mass,
                                  const TBuchung* plus) {
    const auto key = std::make_tuple(tb.Traeger, amTraeger, int(art), int(mass));
    auto it = FLastVolume != FVolumes.end() && FLastVolume->first == key ? FLastVolume : FVolumes.find(key);
    if (it == FVolumes.end()) {
        // The bookings with a row of either newspaper, in list order, each once.
        static const std::vector<qint32> none;
        const auto rows = [&](qint32 code) -> const std::vector<qint32>& {
            const auto r = FVolRows.find(code);
            return r == FVolRows.end() ? none : r->second;
        };
        const std::vector<qint32>& a = rows(tb.Traeger);
        const std::vector<qint32>& m = amTraeger != 0 ? rows(amTraeger) : none;
        std::vector<qint32> both;
        both.reserve(a.size() + m.size());
        std::set_union(a.begin(), a.end(), m.begin(), m.end(), std::back_inserter(both));
        double sum = 0;
        for (const qint32 i : both)
            sum += List[std::size_t(i)]->GetKondiVol(tb.Traeger, amTraeger, art, mass, false);
        it = FVolumes.emplace(key, sum).first;
    }
    FLastVolume = it;
    if (!plus)
        return it->second;
    // The booking counted with one date more than it has; it is one of the list.
    return it->second - plus->GetKondiVol(tb.Traeger, amTraeger, art, mass, false) +
           plus->GetKondiVol(tb.Traeger, amTraeger, art, mass, true);
}

void TBuchungen::RenumberIDs() {
    if (OnStage)
        OnStage(stIDs);
    std::unordered_set<qint32> used;
    const auto renumber = [&](TTeilBuchung& row) {
        if (used.count(row.ID) != 0) {
            row.OldID = row.ID;
            qint64 id = row.ID;
            do {
                id += IDStep;
                // IDs read from a file may lie anywhere: the next one wraps instead of overflowing.
                if (id > std::numeric_limits<qint32>::max())
                    id = IDStep;
            } while (used.count(qint32(id)) != 0);
            row.ID = qint32(id);
        }
        used.insert(row.ID);
    };
    for (const auto& b : List) {
        renumber(*b);
        for (const auto& p : b->Teile)
            renumber(*p);
    }
    FInvalids &= quint16(~ivIDs);
}

void TBuchungen::AutoBook() {
    // The choice of a search done off the window's thread is booked as it stands.
    if (FSearched) {
        ApplyAuto(FSearched->Kombinator->GetBuchungen());
        return;
    }
    // The discount groups' candidates live until the search is done.
    std::vector<std::unique_ptr<TBuchung>> gruppen;
    GatherAuto(*NormKombinator, gruppen);
    NormKombinator->Run((FInvalids & ivAutoFine) != 0);
    ApplyAuto(NormKombinator->GetBuchungen());
    NormKombinator->Init(Belegung); // it holds no pointer to the group candidates freed here
}

void TBuchungen::GatherAuto(TNormKombinator& k, std::vector<std::unique_ptr<TBuchung>>& groups) {
    // The target: what the planner booked, without what fixed bookings cover as they stand.
    for (const auto& b : List)
        if (b->Fix == bfPlus)
            SubXBools(Belegung, GetAtoms(*b));
    Touch();
    k.Init(Belegung);
    // Newspapers fully or (extended) mostly in the booked area, with a price and free.
    for (const auto& x : Basen) {
        if (x->Brutto == 0 || x->Buchung->Fix != bfNicht)
            continue;
        const double share = GetBasisValue(x->Code(), zvProzentBelegt).toDouble();
        if (share == 100 || (BuchErw && share > 60) || CoverState(*x, Belegung) == zbVoll)
            k.AddBuchung(x->Buchung.get(), x->Atoms, ListState(x->Code()) >= zbTGebucht);
    }
    // Discount groups over the booked members.
    if (BuchWahl && ZStoreLoaded())
        for (const TNLGruppe g : TRecs<TNLGruppe>(ZStore().GetAll(zkNLGruppe)))
            if (std::unique_ptr<TBuchung> w = WahlBuchung(g); w && w->GetInternalValue(fbBrutto).toDouble() != 0) {
                k.AddBuchung(w.get(), GetAtoms(*w), false);
                groups.push_back(std::move(w));
            }
}

void TBuchungen::ApplyAuto(const std::vector<TBuchung*>& chosen) {
    ClearUnfixed();
    for (TBuchung* c : chosen) {
        auto copy = std::make_unique<TBuchung>();
        copy->Assign(*c);
        List.push_back(std::move(copy));
    }
    Touch();
}

TBuchungen::TAutoSearch::TAutoSearch() : Kombinator(std::make_unique<TNormKombinator>()) {}

TBuchungen::TAutoSearch::~TAutoSearch() = default;

void TBuchungen::TAutoSearch::Run(const std::function<void(const QString&)>& progress) {
    Kombinator->OnProgress = progress;
    Kombinator->Run(true);
}

std::unique_ptr<TBuchungen::TAutoSearch> TBuchungen::BeginAutoFine() {
    Validate();
    auto search = std::make_unique<TAutoSearch>();
    {
        const TFlagScope lock(Locked); // the candidates' values are read as the list stands
        GatherAuto(*search->Kombinator, search->Groups);
        // The target without the fixed bookings was the search's: the list keeps its own.
        UpdateBelegung();
    }
    search->Generation = FGeneration;
    return search;
}

void TBuchungen::EndAutoFine(std::unique_ptr<TAutoSearch> search) {
    const bool current = search && search->Generation == FGeneration;
    const auto reset = qScopeGuard([this] { FSearched = nullptr; });
    if (current)
        FSearched = search.get();
    Invalidate(ivAutoFine);
    Validate();
}

std::unique_ptr<TBuchung> TBuchungen::WahlBuchung(const TNLGruppe& g) {
    if (g.Sperre().Contains(FAus->Art) || FAus->Art == taBE)
        return nullptr;
    // The members with the most atoms first; of equal ones the first in the data.
    struct TMember {
        TNLAusgabe Ausgabe;
        TBBasis* Basis;
        int Count;
    };
    std::vector<TMember> members;
    for (const TNLAusgabe a : TRecs<TNLAusgabe>(ZStore().Get(zkNLAusgabe, g.Code()))) {
        TBBasis* x = GetBasis(a.Traeger());
        members.push_back({a, x, x ? CountXBools(x->Atoms) : 0});
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const TMember& a, const TMember& b) { return a.Count > b.Count; });
    TXBools taken;
    NewXBools(Belegung.Bits(), taken);
    std::vector<TNLAusgabe> ausgaben;
    std::vector<bool> used(members.size(), false);
    const auto pass = [&](bool teil) {
        for (std::size_t i = 0; i < members.size(); ++i) {
            const TMember& m = members[i];
            if (used[i] || !m.Basis)
                continue;
            const TBuchung& d = *m.Basis->Buchung;
            const TZBelegung cover = CoverState(*m.Basis, Belegung);
            if (!(cover == zbVoll || (teil && cover == zbTeil)))
                continue;
            if (d.GVon != 0 && !PeriodsOverlap(m.Ausgabe.GVon(), m.Ausgabe.GBis(), d.GVon, d.GBis))
                continue;
            if (d.Fix != bfNicht || IntersectXBools(m.Basis->Atoms, taken) || !(m.Basis->Brutto > 0))
                continue;
            used[i] = true;
            OrXBools(taken, m.Basis->Atoms, taken);
            ausgaben.push_back(m.Ausgabe);
        }
    };
    pass(false);
    if (BuchErw)
        pass(true);
    if (!NLGruppeKomplett(g, ausgaben) || ausgaben.size() < 2)
        return nullptr;
    return Bucher->GenerateWahl(*FAus, FStichtag, g, ausgaben);
}
