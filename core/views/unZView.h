// core/views/unZView.h
#pragma once
#include "base/unEvent.h"
#include "booking/unBasisValue.h"
#include "booking/unBuchungen.h"
#include "booking/unZSetup.h"
#include "fields/unFields.h"
#include "views/unAFormat.h"
#include "views/unZBasis.h"

#include <QString>

#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class TBlockStream;
class TMAData;
class TMAView;

// The plan's view of all newspapers: one TZBasis per newspaper record, linked into the hierarchy of
// the data, the plan's newspaper settings, the booking list, the newspapers the planner added to
// the selection by hand, and the circulation and L-value tables per edition atom that the
// selection copies in from the booked areas. Tables, reports, dialogs and the plan read newspapers
// through it, and every change of bookings goes through its booking operations, which keep the
// plan's MA plan 0 in step with the bookings.
class TZView : public IBasisValues {
public:
    // Builds every newspaper of the newspaper store and the booking list, and binds the newspaper
    // values that bookings read to this view. Combinations get survey data from their parts in
    // survey, the survey that maView reads; that merge happens once per survey.
    TZView(TMAView& maView, TMAData& survey);
    ~TZView() override;
    TZView(const TZView&) = delete;
    TZView& operator=(const TZView&) = delete;

    TMAView& MAView;
    std::unique_ptr<TBuchungen> Buchungen;
    std::vector<qint32> Extra; // newspapers added to the selection by hand
    std::vector<std::unique_ptr<TZBasis>> Basen;
    std::unique_ptr<TZSetup> Setup;
    TAuflagen GFocusedAuflagen{};
    TAuflagen GFocusedEPaper{};
    QString GFocusedName;
    TAuflagen GAuflagen{}; // circulation per atom within the booked areas
    TLWerte LWerte{};      // L-values per atom within the booked areas
    TLWerte LWerteGesamt{};

    void SetNew();
    // A new plan that a plan read replaces at once: nothing is priced for it, and MA plan 0 is
    // left to the load, whose end brings the booking list up to date.
    void SetNewForLoad();
    // Section 3100.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;

    // ---- newspapers
    TZBasis* GetBasis(qint32 code) const;
    // Of the newspapers with the key, the one with most ad tariffs (the first of equal ones);
    // null for 0 and for none.
    TZBasis* GetBasisByZIS(qint32 zis) const;
    // Every other newspaper that covers b.
    std::vector<TZBasis*> GetCovers(const TZBasis& b) const;
    void ExtraClear() { Extra.clear(); }
    int ExtraCount() const { return int(Extra.size()); }
    // The atoms of the newspapers (no combinations) of the kinds with a circulation on the plan's
    // days, of all or of the fully booked ones.
    TXBools GetAtoms(bool all, TZtgArten kinds) const;
    // The circulation of the atoms themselves.
    qint64 GetAuflage(const TXBools& atoms, bool we) const;
    // A per-atom table over the booked atoms.
    qint64 GetGebietsAuflage(const TAuflagen& table, bool we) const;
    // The market newspapers: editions of the plan's kinds that no other covers, a bookable
    // combination in place of editions that are bookable only through it.
    std::vector<TZBasis*> GetMarktBasen() const;
    // Newspapers whose code or ZIS key is the text, or whose name contains it; by name.
    std::vector<std::pair<QString, TZBasis*>> PatternSearch(const QString& text) const;
    // Copies a column's raw values into a data column: of the newspapers (newspaper table) or of
    // the bookings and their parts (cost plan).
    void CopyField(TFieldsID id, const TField& src, TDataField& dst);
    // The formats of every booking, owned by the view.
    TAFormatOptimizer& GetAnzeigen();
    void UpdateTime();

    // The newspaper values bookings read.
    QVariant GetBasisValue(qint32 code, qint32 fid) const override;
    // Exclusive booking count of column 15; computed for all newspapers once per state of the list.
    qint32 ExklusivCount(const TZBasis& b) const;
    bool WE() const { return Setup->Aus->WE; }

    // ---- events (the plan follows them and tells the tables: plan/unPlanEvents.h)
    // The bookings changed: raised at the end of every booking operation below once MA plan 0
    // follows them, or at the end of the outermost update; never by an operation that failed.
    TEvent<> BuchungenChanged;
    // The settings or the ad set-up were applied: the newspapers offered, the market and the
    // prices may differ.
    TEvent<> SetupChanged;

    // ---- settings and bookings (every change rebuilds MA plan 0 unless an update is running)
    void ApplySetup();
    void SetSetup(const TZSetup& setup);
    void SetAus(const TAusstattung& aus);
    void SetBuchAuto(bool enable);

    // Updates nest: the MA plan is rebuilt and BuchungenChanged raised once, when the outermost
    // one ends. AbortUpdate ends one that failed: the MA plan follows, no event is raised.
    void BeginUpdate();
    void EndUpdate();
    void AbortUpdate();
    bool Updating() const { return FUpdating > 0; }
    // Ends a change of the bookings made through operations told not to update (update false)
    // or through the rows themselves: MA plan 0 follows and BuchungenChanged is raised, or both
    // wait for the end of the running update.
    void EndChange();

    void SetBelegung(TZBasis& b, bool enable, bool update);
    void MakeBelegung(const std::vector<TZBasis*>& l);
    // Appends a copy of the booking and ends the change; answers the copy, null when the list is
    // locked or when the end of the change gave the copy up (the automatic booking replaces free
    // bookings by its own choice).
    TBuchung* AddBuchung(const TBuchung& b);
    void SetFix(TBuchung& b, TBFix fix, bool update);
    void SetSchutz(TBuchung& b, TBSchutz schutz, bool update);
    void SetAutoFine();
    void SetFrequenz(TTeilBuchung& b, int cnt);
    void ForceFrequenz(TTeilBuchung* b, int cnt);
    // The rows may belong to one booking: each booking is deleted once.
    void DeleteBuchungen(const std::vector<TTeilBuchung*>& l);
    void ClearBuchungen();
    void SetAusBuchung(TTeilBuchung& b, const TAusstattung& aus, const QString& platz, qint32 stichtag);
    void SetTermin(TBuchung& b, qint32 date, bool enable);
    TBuchung* DuplicateBuchungen(const std::vector<TBuchung*>& l);
    TTermin* SetImportSchaltung(qint32 code, qint32 date);
    std::vector<TTermin*> SetImportSchaltungen(const std::vector<std::pair<qint32, qint32>>& rows);
    TBuchung* SetImportBuchung(qint32 code);
    int BuchungenCount() const { return Buchungen->Count(); }
    TBuchung* GetBuchung(int i) const { return Buchungen->GetItem(i); }

    // Cell edits: the edited booking counts as fixed by hand, except for its fix and protection.
    void SetValueBuchung(TTeilBuchung& b, qint32 fid, const QVariant& value);
    void SetValueTermin(TTermin& t, qint32 fid, const QVariant& value);

    // Contract discounts of a newspaper; 0 for a code without one.
    double GetAbschlussRabatt(qint32 code) const;
    double GetAbschlussSkonto(qint32 code) const;
    void ValidateAbschluss();

    // ---- totals
    double GetKosten(TKostenart k) const;
    // While one lives, each total of the booking list is summed once per cost kind and state of
    // the list: for work that reads a plan many times and edits no booking by hand (the tabs
    // following a new plan show the same total in several heads and in the summary).
    class TTotalsScope {
    public:
        explicit TTotalsScope(const TZView& view) : View(view) { ++View.FTotalsHeld; }
        ~TTotalsScope() {
            if (--View.FTotalsHeld == 0)
                View.FTotals.clear();
        }
        TTotalsScope(const TTotalsScope&) = delete;
        TTotalsScope& operator=(const TTotalsScope&) = delete;

    private:
        const TZView& View;
    };
    qint32 GetFrequenz() const;
    qint64 GetGebuchteAuflage(qint32 fid, bool mitTerminen) const;
    double GetGebuchteQAuflage(const TIVWField& f) const;
    // The footer of a column; the formatted 0 for a column without a total.
    QVariant GetTotalValue(const TField& f, TValueFormat vf, bool mitTerminen) const;
    double GetMathValue(const TField& f) const;
    // MA plan 0 := the insertions of the bookings.
    void UpdateMAPlan();

private:
    TXBools CollectAtoms(bool all, TZtgArten kinds, int we) const;
    void Build(TMAData& survey);
    // The newspapers, additions and circulation tables of a new plan, its settings new.
    void ClearPlan();
    void Aggregate();
    qint64 GebuchteAuflage(const TTeilBuchung& row, qint32 fid) const;

    std::vector<TZBasis*> ABasen;
    // The first newspaper of each ZIS key; the keys that several newspapers share.
    std::unordered_map<qint32, TZBasis*> ZISIndex;
    std::unordered_set<qint32> ZISShared;
    // The newspapers with an own atom.
    std::vector<TZBasis*> AtomBasen;
    // Per atom, every newspaper whose atoms hold it; made when first asked for.
    mutable std::vector<std::vector<const TZBasis*>> AtomHolders;
    TAFormatOptimizer Anzeigen;
    int FUpdating = 0;
    bool FAborted = false; // an update within the running one failed

    mutable std::vector<qint32> FExklusiv;
    mutable quint64 FExklusivGeneration = ~quint64(0);
    // The atoms of all newspapers by weekend and kinds: they follow the data alone, and every
    // open and undo asks for them again.
    mutable std::map<std::pair<int, quint8>, TXBools> FAllAtoms;
    // Totals summed while a TTotalsScope lives, with what they were summed for.
    struct TTotal {
        quint64 Generation;
        TKostenart Kind, KPBasis, ProvBasis, GesBasis;
        double Value;
    };
    mutable int FTotalsHeld = 0;
    mutable std::vector<TTotal> FTotals;
};

// Suspends the rebuilding of MA plan 0 and the change event for a scope; the rebuild runs once at
// its end, also when the work in between fails, the event only when it did not.
class TZUpdateScope {
public:
    explicit TZUpdateScope(TZView& view) : View(view), Exceptions(std::uncaught_exceptions()) { View.BeginUpdate(); }
    ~TZUpdateScope() noexcept(false) {
        if (std::uncaught_exceptions() == Exceptions) {
            View.EndUpdate();
            return;
        }
        // Leaving through an exception: the update ends all the same, without telling anybody of
        // a change, and a second failure while rebuilding gives way to the first.
        try {
            View.AbortUpdate();
        } catch (...) {
        }
    }
    TZUpdateScope(const TZUpdateScope&) = delete;
    TZUpdateScope& operator=(const TZUpdateScope&) = delete;

private:
    TZView& View;
    int Exceptions;
};
