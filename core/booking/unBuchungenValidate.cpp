// The staged recomputation of the booking list: checking loaded bookings, parameters, the automatic
// booking, choice combinations, discounts over the whole list and unique IDs.
#include "booking/unBuchungen.h"

#include "base/unMainRequest.h"
#include "fields/unBuchungFIDs.h"

#include <limits>
#include <unordered_set>

namespace {

// Releases the re-entry guard however the recomputation ends.
class TLockScope {
public:
    explicit TLockScope(bool& locked) : Locked(locked) { Locked = true; }
    ~TLockScope() { Locked = false; }
    TLockScope(const TLockScope&) = delete;
    TLockScope& operator=(const TLockScope&) = delete;

private:
    bool& Locked;
};

constexpr qint32 IDStep = 200;

} // namespace

void TBuchungen::Validate() {
    // A read from inside the recomputation (a request handler, the newspaper values the automatic
    // booking asks for) sees the list as it stands.
    if (Locked || FInvalids == 0)
        return;
    const TLockScope lock(Locked);
    while (FInvalids != 0) {
        if (FInvalids & ivCheck)
            CheckBookings();
        if (FInvalids & ivParams)
            UpdateParams();
        if (FInvalids & (ivAuto | ivAutoFine))
            UpdateAuto();
        if (FInvalids & ivWahl)
            UpdateWahl();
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

void TBuchungen::UpdateParams() {
    if (OnStage)
        OnStage(stParams);
    if (FInvalids & ivNeu)
        FInvalids |= ivZahlung | ivProv | ivTermine;
    if (FInvalids & ivTermine)
        FInvalids |= ivRabatt;
    const quint16 bits = FInvalids;
    const auto update = [&](TBuchung& b, bool inList) {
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
}

void TBuchungen::UpdateAuto() {
    if (OnStage)
        OnStage(stAuto);
    if (FBuchAuto)
        AutoBook();
    FInvalids =
        quint16((FInvalids & ~(ivAuto | ivAutoFine)) | ivRabatt | ivZahlung | ivProv | ivWahl | ivTermine | ivIDs);
    UpdateBelegung();
}

void TBuchungen::UpdateWahl() {
    if (OnStage)
        OnStage(stWahl);
    FInvalids = quint16((FInvalids & ~ivWahl) | ivTermine);
}

void TBuchungen::UpdateRabatt() {
    if (OnStage)
        OnStage(stRabatt);
    // Every discount of the stage sums the same volumes of the same list: each sum is computed once.
    FVolumes.clear();
    const TGetKondiVol vol = [this](const TTeilBuchung& tb, qint32 amTraeger, TTarifArt art, TKondiMass mass,
                                    const TBuchung* plus) { return GetKondiVolSum(tb, amTraeger, art, mass, plus); };
    for (const auto& b : List)
        b->SetRabatt(vol);
    FVolumes.clear();
    FInvalids &= quint16(~ivRabatt);
}

double TBuchungen::GetKondiVolSum(const TTeilBuchung& tb, qint32 amTraeger, TTarifArt art, TKondiMass mass,
                                  const TBuchung* plus) {
    const auto key = std::make_tuple(tb.Traeger, amTraeger, int(art), int(mass));
    auto it = FVolumes.find(key);
    if (it == FVolumes.end()) {
        double sum = 0;
        for (const auto& b : List)
            sum += b->GetKondiVol(tb.Traeger, amTraeger, art, mass, false);
        it = FVolumes.emplace(key, sum).first;
    }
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
    MainRequest(rqDuplicateData, 0);
}

void TBuchungen::AutoBook() {}
