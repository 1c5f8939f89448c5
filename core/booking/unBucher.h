// core/booking/unBucher.h
#pragma once
#include "booking/unBuchung.h"
#include "booking/unSFBuchung.h"
#include "booking/unZSetup.h"
#include "refdata/unZData.h"

#include <QByteArray>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The booking generator: turns an ad or insert set-up into a priced booking of one
// newspaper, of a discount group with chosen member editions, or again of an existing booking after
// the set-up or the key date changed. It reads the tariffs of the newspaper data valid on
// the key date, prices one candidate booking per usable tariff (the member tariffs of a combination
// gathered into one booking), ranks the candidates and hands out the best one, or an error booking
// ("Kein Tarif") when nothing is usable.
//
// What a run hands out belongs to the caller: the next run, also one nested inside it, never frees
// it. The candidates of a run stay in the generator until its next run.

// A booking generated again for an existing booking or part.
struct TNeueBuchung {
    // The new booking; null when nothing could be generated (the given row then stays as it is).
    std::unique_ptr<TBuchung> Buchung;
    // The row to take over: the new booking itself for a given booking, or for a given part the
    // new booking's part of the same newspaper. Lies inside Buchung; null when Buchung is.
    TTeilBuchung* Teil = nullptr;

    explicit operator bool() const { return Buchung != nullptr; }
};

class TBucher {
public:
    TBucher();
    ~TBucher();
    TBucher(const TBucher&) = delete;
    TBucher& operator=(const TBucher&) = delete;

    // The booking of one newspaper on the key date; a candidate with the placement text platz is
    // preferred. Never null: without a usable tariff the error booking of the newspaper.
    std::unique_ptr<TBuchung> GenerateNorm(const TAusstattung& aus, qint32 stichtag, qint32 traeger,
                                           const QString& platz = {});
    // The booking of a discount group (a null record for a missing group) for the chosen member
    // editions (kind 14); editions of incomplete sections are removed from ausgaben. Never null:
    // without a group tariff or discount rule the group's error booking.
    std::unique_ptr<TBuchung> GenerateWahl(const TAusstattung& aus, qint32 stichtag, const TNLGruppe& gruppe,
                                           std::vector<TNLAusgabe>& ausgaben);
    // Generates an existing booking or part again for the set-up and key date, keeping what
    // the planner fixed: fixed values, and for a booking its fix and protection marks and its dates.
    TNeueBuchung GenerateByBuchung(const TAusstattung& aus, qint32 stichtag, const QString& platz,
                                   const TTeilBuchung& buchung);

    // The candidates of the last run that were not handed out, best first.
    int Count() const { return int(Buchungen.size()); }
    const TBuchung& Kandidat(int i) const { return *Buchungen.at(std::size_t(i)).Buchung; }

    // Pricing the same newspapers again. Between BeginReuse and EndReuse, GenerateByBuchung
    // prices a booking of one newspaper once per newspaper and placement and hands out copies
    // afterwards. context holds, as bytes, everything else the pricing reads besides the data,
    // which cannot change while the program runs: the set-up, the key date, the plan's newspaper
    // settings. The prices of the last few contexts are kept, so that taking back a change of the
    // set-up finds those of the set-up before; a copy still takes the contract discounts as
    // they are now. Candidates (Count, Kandidat) are not made for a copy.
    void BeginReuse(const QByteArray& context);
    void EndReuse() { Reuse = nullptr; }
    // Nothing priced before is handed out again.
    void ForgetPriced();

private:
    struct TKandidat {
        TRangKey Key;
        std::unique_ptr<TBuchung> Buchung;
    };

    void Clear();
    // The validity start of the run over tariff records in store order, with beAlt or beNeu.
    template <typename TRange> void ChooseGVon(const TRange& tarife, qint32 stichtag);
    bool FarbeOk(TFarbe farbe, TTarifArt art) const;
    // Candidates of the ad path; none for a newspaper that cannot be booked.
    void CollectTarife(const TTraeger& t, qint32 stichtag);
    void BuildBuchungen();
    void GenerateBeilage(const TTraeger& t, qint32 code, qint32 stichtag);
    void GenerateSF(const TSFBuchung& sf);
    TBuchung& NewKandidat();
    // Runs GenerateNorm up to the choice; the index of the chosen candidate.
    std::size_t RunNorm(const TAusstattung& aus, qint32 stichtag, qint32 traeger, const QString& platz);
    // Moves a candidate out of the list, with its default date and its discount.
    std::unique_ptr<TBuchung> TakeOut(std::size_t i);
    // The booking of GenerateNorm, from the prices of the context while reuse is on.
    std::unique_ptr<TBuchung> GenerateReused(const TAusstattung& aus, qint32 stichtag, qint32 traeger,
                                             const QString& platz);

    std::vector<TTarif> ATarife; // candidate tariffs of the run: records of the store
    qint32 GVon = 0;
    TTarifArten Arten;
    TTage Tage;
    const TAusstattung* Aus = nullptr;
    TBErrors Errors;
    std::vector<TKandidat> Buchungen;
    std::unique_ptr<TSFBucher> SFBucher;

    // A booking as GenerateNorm hands it out, and the contract discounts its rows took.
    struct TNorm {
        std::unique_ptr<TBuchung> Buchung;
        std::vector<std::pair<qint32, double>> Vertraege; // newspaper code, contract discount
        quint64 Round = 0; // the BeginReuse that last took them: within one they cannot change
    };
    // Bookings priced for one context, by newspaper and placement.
    struct TPriced {
        QByteArray Context;
        std::map<std::pair<qint32, QString>, TNorm> Norm;
    };
    std::list<TPriced> Priced; // the context used last first
    TPriced* Reuse = nullptr;
    quint64 ReuseRound = 0;
};
