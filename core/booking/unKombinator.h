// core/booking/unKombinator.h
#pragma once
#include "base/unXBools.h"
#include "booking/unBucher.h"
#include "booking/unBuchung.h"
#include "booking/unZSetup.h"
#include "refdata/unZData.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The two combination optimisers of the booking list. The cheapest-cover search chooses, among
// candidate bookings that each cover a set of edition atoms, a set that covers the booked atoms at
// the lowest price, by a randomised threshold-accepting search that repeats for the same input.
// The choice combinations replace the single bookings of a discount group's member editions by
// one group booking where that is not dearer.

// One candidate of the cover search.
struct TBasis {
    TBuchung* Buchung = nullptr; // not owned
    double Preis = 0;            // weighted price
    TXBools Atoms;               // the atoms it covers
    bool Gebucht0 = false;       // chosen in the starting state
    bool Gebucht1 = false;       // chosen in the current state (after Run: the result)
    bool Gebucht2 = false;       // chosen in the trial state
    std::vector<int> Covered;    // the other candidates whose atoms are a subset of this one's
};

class TNormKombinator {
public:
    // The search's progress text, every 5,000 steps. Sent as request 38 unless replaced; the
    // search reads nothing else outside its own data, so that it can run on any thread.
    using TProgress = std::function<void(const QString&)>;

    TNormKombinator();

    // The atoms to cover; every candidate goes.
    void Init(const TXBools& b);
    // A candidate: booking bb covering atoms a, chosen at the start when g. Its price is weighted
    // here, once, by the plan's cost basis of the booking automatic.
    void AddBuchung(TBuchung* bb, const TXBools& a, bool g);
    // The same with the weighted price given.
    void AddBasis(TBuchung* bb, double preis, const TXBools& a, bool g);
    // The search; fine cools more slowly. Nothing without candidates.
    void Run(bool fine);
    // The bookings of the candidates chosen in the final state, in candidate order.
    std::vector<TBuchung*> GetBuchungen() const;

    const std::vector<TBasis>& Basen() const { return FBasen; }
    const TXBools& Belegung() const { return FBelegung; }
    // Steps of the last search.
    qint64 Steps() const { return FSteps; }

    TProgress OnProgress;

private:
    struct TWork;
    void Anneal(TWork& w, bool fine);

    TXBools FBelegung; // atoms to cover
    TXBools FAtoms;    // the union of the candidates' atoms
    std::vector<TBasis> FBasen;
    qint64 FSteps = 0;
};

class TWahlKombinator {
public:
    TWahlKombinator();
    ~TWahlKombinator();
    TWahlKombinator(const TWahlKombinator&) = delete;
    TWahlKombinator& operator=(const TWahlKombinator&) = delete;

    // For every discount group of the newspaper data, in store order: the single bookings of its
    // member editions are replaced by one group booking, appended to the list, where its customer
    // net is not zero and not dearer than theirs. The replaced bookings are handed back instead
    // of freed, so that the caller can announce them before they go.
    std::vector<std::unique_ptr<TBuchung>> Run(const TAusstattung& aus,
                                               std::vector<std::unique_ptr<TBuchung>>& buchungen);

private:
    void SetGruppe(const TNLGruppe& g);
    void CollectTeile(const std::vector<std::unique_ptr<TBuchung>>& buchungen);
    // The group booking for the collected singles; null when it does not replace them.
    std::unique_ptr<TBuchung> TryGruppe(const TAusstattung& aus);
    // The member edition a booking books; a null record for none.
    TNLAusgabe GetAusgabe(const TBuchung& b) const;

    TNLGruppe Gruppe;
    std::vector<TNLAusgabe> NLA;      // the group's member editions
    std::vector<TBuchung*> Teile;     // the bookings of the members found, not owned
    std::vector<TNLAusgabe> Ausgaben; // their editions, in the same order
    qint32 Stichtag = 0;
    std::unique_ptr<TBucher> Bucher;
};
