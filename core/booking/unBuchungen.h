// core/booking/unBuchungen.h
#pragma once
#include "base/unEvent.h"
#include "base/unXBools.h"
#include "booking/unBuchung.h"
#include "booking/unZSetup.h"
#include "refdata/unZData.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

class TBlockStream;
class TBucher;
class TNormKombinator;
class TWahlKombinator;

// The plan's list of bookings and the keeper of their consistency: one default booking per
// newspaper, the bookings themselves, the edition atoms the plan covers and the plan-wide booking
// parameters. A change only marks in a word of invalid bits what has become stale; the work runs
// lazily, in fixed stages, the next time anybody reads the list (Count, GetItem, GetBelegung):
// bookings are checked and regenerated against the tariffs, the automatic booking covers the booked
// atoms at the lowest price, discounts are computed over the whole list and booking IDs made unique.
// The newspaper view owns the list and is the only way in.

// The booking state of a newspaper: not, partly or fully covered by the booked atoms; booked as a
// part of a group booking; booked itself.
enum TZBelegung : quint8 { zbNicht, zbTeil, zbVoll, zbTGebucht, zbVGebucht };

// What has become stale; the number at the end of each line is the stage that consumes the bit.
enum TBuchungenInvalid : quint16 {
    ivCheck = 0x0001,    // bookings loaded or the list is new: check and complete them: 1
    ivRabatt = 0x0002,   // discounts: 5
    ivNeu = 0x0004,      // key date or set-up: regenerate unprotected bookings: 2
    ivZahlung = 0x0008,  // cash-discount rule or contract discounts: payment terms: 2
    ivProv = 0x0010,     // commission: 2
    ivAuto = 0x0020,     // booked atoms or booking choices: automatic booking: 3
    ivAutoFine = 0x0040, // automatic booking with the fine search: 3
    ivWahl = 0x0080,     // choice combinations: 4
    ivTermine = 0x0100,  // dates back to the key date, deadlines: 2
    ivIDs = 0x0200,      // booking IDs unique: 6
    ivParams = ivNeu | ivZahlung | ivProv | ivTermine,
};

// One newspaper of the plan as the booking list sees it.
struct TBBasis {
    TTraeger Traeger;
    TXBools Atoms;
    qint32 Atom = 0;
    // The default booking. Its Fix says bfMinus: excluded by the planner; bfPlus: the bookings of
    // the newspaper are fixed; bfNicht: free.
    std::unique_ptr<TBuchung> Buchung;
    double Brutto = 0; // gross price of the default booking

    qint32 Code() const { return Traeger.Code(); }
};

class TBuchungen {
public:
    // The stages of the recomputation, in the order they run.
    enum TStage { stCheck = 1, stParams, stAuto, stWahl, stRabatt, stIDs };

    TBuchungen();
    ~TBuchungen();
    TBuchungen(const TBuchungen&) = delete;
    TBuchungen& operator=(const TBuchungen&) = delete;

    // A newspaper of the plan; called for every newspaper before any booking exists.
    void AddBasis(const TTraeger& traeger, const TXBools& atoms, qint32 atom);
    // No bookings; every default booking free, unprotected, without dates; all regenerated on the
    // next read.
    void SetNew();
    // SetNew before a plan is read into the list, with the new plan's set-up and parameters taken
    // as they are: nothing has been priced for them, and the plan read marks what its own change.
    void SetNewForLoad(const TAusstattung& aus, qint32 stichtag, TSkontoVorgabe sktVor, double prov, bool buchAuto,
                       bool buchWahl, bool buchErw);
    // Nothing priced before is taken over: the next regeneration prices every newspaper again.
    void ForgetPriced();
    // Block 4200. Loading appends: a plain load follows SetNew, an insert adds to the open plan.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    void SetAusstattung(const TAusstattung& aus);
    // The key date, cash-discount rule, commission and booking options; marks what changed.
    void SetParams(qint32 stichtag, TSkontoVorgabe sktVor, double prov, bool buchAuto, bool buchWahl, bool buchErw);

    // ---- reading (validates first)
    int Count();
    TBuchung* GetItem(int i);
    TZBelegung GetBelegung(qint32 code);
    // The booked atoms, as they stand.
    const TXBools& GetBelegung() const { return Belegung; }
    // The default booking of a newspaper; null for a code without newspaper.
    TBuchung* GetDefault(qint32 code) const;
    TBBasis* GetBasis(qint32 code) const;
    // The atoms of a booking: its newspaper's, for a group booking those of its main booking's parts.
    TXBools GetAtoms(const TTeilBuchung& b) const;
    // Whether some fixed booking (bfPlus) is the newspaper's or has a part for it.
    bool BuchungFixed(qint32 code) const;
    // Counts every change and recomputation: a value cached against it is current while it stays.
    quint64 Generation() const { return FGeneration; }
    quint16 Invalids() const { return FInvalids; }

    // ---- changes
    // Books or unbooks a newspaper: in automatic mode its atoms join or leave the target, in
    // manual mode a copy of its default booking joins or its bookings leave the list.
    void SetBelegung(qint32 code, bool enable);
    // Frees every booking (force) or every booking that is not fixed.
    void Clear(bool force);
    // Appends a copy; answers it.
    TBuchung* AddBuchung(const TBuchung& b);
    // Removes and frees the main booking of the row. In automatic mode the atoms of its other
    // parts stay in the target, so that the next read covers them again.
    void Delete(TTeilBuchung& buchung);
    void SetState(TBuchung& buchung, TBFix fix, TBSchutz schutz);
    void SetTermin(TBuchung& buchung, qint32 date, bool enable);
    // Dates on the booking's weekdays from the key date on, or fewer, until it has cnt (0..1000).
    void SetFrequenz(TBuchung& buchung, int cnt);
    // The same for a default booking, which first becomes a booking of the list.
    void ForceFrequenz(TTeilBuchung* buchung, int cnt);
    void SetValue(TTeilBuchung& buchung, qint32 fid, const QVariant& value);
    // Regenerates the row for another set-up, placement and key date.
    void SetAusBuchung(TTeilBuchung& buchung, const TAusstattung& aus, const QString& platz, qint32 stichtag);
    // Appends a fixed copy of each booking and protects the original; with none, one new empty
    // booking of the set-up's kind, which is answered.
    TBuchung* Duplicate(const std::vector<TBuchung*>& l);
    void SetAutoFine();
    // The same in three steps, for a caller that searches off the window's thread: BeginAutoFine
    // brings the list up to date and gathers the candidates as the automatic booking does, the
    // search (TAutoSearch::Run) works on its own data on any thread, EndAutoFine books its choice
    // and brings the list up to date again. A list that changed in between is searched anew there.
    class TAutoSearch;
    std::unique_ptr<TAutoSearch> BeginAutoFine();
    void EndAutoFine(std::unique_ptr<TAutoSearch> search);
    // Reapplies the contract discounts.
    void ValidateAbschluss();
    // The import of bookings: a date of a newspaper's booking (null for a code without
    // newspaper), a booking of a newspaper.
    TTermin* SetImportSchaltung(qint32 code, qint32 date);
    TBuchung* SetImportBuchung(qint32 traeger, qint32 date);
    // The dates of many rows (newspaper code, day) at once, answered row by row as the single
    // import answers them; the list is brought up to date once, after the last row, not row by
    // row.
    std::vector<TTermin*> SetImportSchaltungen(const std::vector<std::pair<qint32, qint32>>& rows);

    // Parameters.
    const TAusstattung& Aus() const { return *FAus; }
    qint32 Stichtag() const { return FStichtag; }
    bool BuchAuto() const { return FBuchAuto; }

    // Test hook: called with each stage as it starts.
    std::function<void(TStage)> OnStage;

    // Bookings, their parts or rows are about to be freed or generated anew: the booking tables
    // let go of their rows (the plan passes it on as BookingsChanging). Also in the middle of a
    // recomputation that a read started: a table locks itself, it reads nothing.
    TEvent<> RowsChanging;
    // Insertion dates are about to be freed, also a single date of one booking: the insertion
    // table lets go of its rows (the plan passes it on as InsertionsChanging).
    TEvent<> TermineChanging;

    // Follows one booking of the list across a change that may free it (the automatic booking
    // gives free bookings up): Get answers the booking while the list holds it, null once freed.
    class TWatch {
    public:
        TWatch(TBuchungen& list, TBuchung* b);
        ~TWatch();
        TWatch(const TWatch&) = delete;
        TWatch& operator=(const TWatch&) = delete;
        TBuchung* Get() const { return B; }

    private:
        friend class TBuchungen;
        TBuchungen& L;
        TBuchung* B;
    };

private:
    using TList = std::vector<std::unique_ptr<TBuchung>>;

    void Validate();
    void CheckBookings();
    // Stages 2 to 4 pass on what stage 2 has applied to every booking of a list that has not
    // changed since (payment terms, commission, dates): a stage that leaves the list as it was
    // does not ask for it again.
    quint16 UpdateParams();
    quint16 UpdateAuto(quint16 applied);
    quint16 UpdateWahl(quint16 applied);
    void UpdateRabatt();
    void RenumberIDs();
    void AutoBook();
    // The automatic booking's candidates into k; the discount groups' bookings it offers are kept
    // in groups for as long as k holds them. The atoms the fixed bookings cover leave the target.
    void GatherAuto(TNormKombinator& k, std::vector<std::unique_ptr<TBuchung>>& groups);
    // The free bookings give way to copies of the chosen ones.
    void ApplyAuto(const std::vector<TBuchung*>& chosen);
    // The group booking of a discount group over the booked atoms; null for none.
    std::unique_ptr<TBuchung> WahlBuchung(const TNLGruppe& g);
    void ClearUnfixed();
    // Takes over a booking generated again (row: the new row; main: its booking), the tables and
    // the insertion table letting go of the old rows and dates first.
    void Replace(TTeilBuchung& old, const TTeilBuchung& row);

    void Invalidate(quint16 bits);
    void Touch() {
        ++FGeneration;
        FStatesValid = false;
    }
    TZBelegung ListState(qint32 code) const;
    TZBelegung CoverState(const TBBasis& b, const TXBools& belegung) const;
    void UpdateBelegung();
    bool InList(const TBuchung* b) const;
    qint32 IndexOf(const TBuchung* b) const;
    // Books or unbooks a newspaper in manual mode.
    void SetListBuchung(qint32 code, bool enable);
    void SyncFix(TBuchung& b);
    void SyncFix(TBuchung& b, bool inList);
    // The tables let go of the rows, the insertion table of the dates (RowsChanging, TermineChanging).
    void LockRows();
    void LockTermine();
    // Takes the bookings at the indexes out of the list; the tables let go of them first.
    void FreeAt(std::vector<qint32> indexes);
    // Frees every date of a booking, the insertion table letting go of them first.
    void FreeTermine(TBuchung& b);
    double GetKondiVolSum(const TTeilBuchung& tb, qint32 amTraeger, TTarifArt art, TKondiMass mass,
                          const TBuchung* plus);

    TList List;
    std::vector<std::unique_ptr<TBBasis>> Basen;
    std::vector<TBBasis*> ABasen;
    std::unique_ptr<TBucher> Bucher;
    std::unique_ptr<TNormKombinator> NormKombinator;
    std::unique_ptr<TWahlKombinator> WahlKombinator;
    quint16 FInvalids = ivCheck;
    TXBools Belegung;
    std::unique_ptr<TAusstattung> FAus;
    qint32 FStichtag = 0;
    TSkontoVorgabe SktVor = svNone;
    double Prov = 0;
    bool FBuchAuto = false;
    bool BuchWahl = false;
    bool BuchErw = false;
    bool Locked = false;
    // The search done off the window's thread, while EndAutoFine books it.
    const TAutoSearch* FSearched = nullptr;
    // Told by FreeAt when their booking goes.
    std::vector<TWatch*> Watches;

    quint64 FGeneration = 0;
    // The list state of every code, rebuilt after a change.
    mutable std::vector<quint8> FStates;
    mutable bool FStatesValid = false;
    // Volumes summed over the list while discounts are computed: (newspaper, measuring newspaper,
    // kind, measure) to the sum of every booking's volume; and per newspaper the places in the
    // list of the bookings with a row of it, the only ones whose volume of it is not 0.
    std::map<std::tuple<qint32, qint32, int, int>, double> FVolumes;
    std::unordered_map<qint32, std::vector<qint32>> FVolRows;
    // The sum asked for last: a scale asks for it twice, with the dates and with one date more.
    std::map<std::tuple<qint32, qint32, int, int>, double>::const_iterator FLastVolume = FVolumes.end();
};

// The fine search of the automatic booking as BeginAutoFine gathered it.
class TBuchungen::TAutoSearch {
public:
    TAutoSearch();
    ~TAutoSearch();
    TAutoSearch(const TAutoSearch&) = delete;
    TAutoSearch& operator=(const TAutoSearch&) = delete;

    // The search; reads nothing but its own data. progress gets its texts, on the thread it runs on.
    void Run(const std::function<void(const QString&)>& progress);

private:
    friend class TBuchungen;
    std::unique_ptr<TNormKombinator> Kombinator;
    std::vector<std::unique_ptr<TBuchung>> Groups;
    quint64 Generation = 0; // of the list it was gathered from
};
