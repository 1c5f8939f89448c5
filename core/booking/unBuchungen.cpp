// The booking list: newspapers, booking states and the booked atoms, the planner's changes and
// block 4200. The staged recomputation is in unBuchungenValidate.cpp.
#include "booking/unBuchungen.h"

#include "base/unMainRequest.h"
#include "booking/unBucher.h"
#include "booking/unKombinator.h"
#include "booking/unBuchungBlocks.h"
#include "booking/unBuchungenBlocks.h"
#include "files/unBlockStream.h"

#include <algorithm>
#include <utility>

namespace {

// Lookup by code covers at least the codes of the survey's plans; a larger code grows it.
constexpr qint32 ABasenMin = 40000;
// Spare slots added beyond the code that made the table grow, so that the next larger codes seldom
// resize it again.
constexpr qint32 ABasenGrow = 1000;

// Booking a newspaper by hand: payment terms, commission, the automatic booking, the dates and the
// discounts follow.
constexpr quint16 ivListBuchung = ivRabatt | ivZahlung | ivProv | ivAuto | ivTermine;

} // namespace

TBuchungen::TBuchungen()
    : Bucher(std::make_unique<TBucher>()), NormKombinator(std::make_unique<TNormKombinator>()),
      WahlKombinator(std::make_unique<TWahlKombinator>()), FAus(std::make_unique<TAusstattung>()) {
    // Empty slots are null, which is how GetBasis reports a code that has no newspaper.
    ABasen.assign(ABasenMin, nullptr);
}

TBuchungen::~TBuchungen() = default;

// ---- newspapers and states ---------------------------------------------------------------------

void TBuchungen::AddBasis(const TTraeger& traeger, const TXBools& atoms, qint32 atom) {
    auto b = std::make_unique<TBBasis>();
    b->Traeger = traeger;
    b->Atoms = atoms;
    b->Atom = atom;
    b->Buchung = std::make_unique<TBuchung>();
    b->Buchung->Traeger = traeger.Code();
    b->Buchung->SetID(); // its ID from its newspaper, as a booking of the newspaper gets it
    const qint32 code = traeger.Code();
    // Code 40500 in a table of 40000 makes it 41500 long; the new slots are null.
    if (code >= qint32(ABasen.size()))
        ABasen.resize(std::size_t(code) + ABasenGrow, nullptr);
    ABasen[std::size_t(code)] = b.get();
    // The first newspaper sets the number of atoms for the whole coverage, so this test has to run
    // before the entry is added to Basen.
    if (Basen.empty())
        NewXBools(atoms.Bits(), Belegung);
    Basen.push_back(std::move(b));
    Touch();
}

TBBasis* TBuchungen::GetBasis(qint32 code) const {
    return code >= 0 && code < qint32(ABasen.size()) ? ABasen[std::size_t(code)] : nullptr;
}

// The default booking belongs to the newspaper and is not in the list; SetListBuchung puts a copy
// there. Unknown codes give null.
TBuchung* TBuchungen::GetDefault(qint32 code) const {
    const TBBasis* b = GetBasis(code);
    return b ? b->Buchung.get() : nullptr;
}

// A row with a newspaper gives the atoms of that newspaper, a row without one the union over all
// parts of its booking. Unknown newspapers add nothing, so the result may be empty but has the
// width of Belegung.
TXBools TBuchungen::GetAtoms(const TTeilBuchung& b) const {
    TXBools r;
    NewXBools(Belegung.Bits(), r);
    if (b.Traeger != 0) {
        if (const TBBasis* x = GetBasis(b.Traeger))
            OrXBools(r, x->Atoms, r);
        return r;
    }
    for (const auto& p : b.Haupt->Teile)
        if (const TBBasis* x = GetBasis(p->Traeger))
            OrXBools(r, x->Atoms, r);
    return r;
}

TZBelegung TBuchungen::ListState(qint32 code) const {
    // The states of all newspapers are worked out in one pass over the list and kept, so asking
    // for many newspapers does not search the list each time.
    if (!FStatesValid) {
        FStates.assign(ABasen.size(), zbNicht);
        // A state is only ever raised, so the result does not depend on the order of the bookings:
        // a newspaper booked both by itself and within a group ends with the higher state.
        const auto mark = [&](qint32 c, TZBelegung s) {
            if (c >= 0 && c < qint32(FStates.size()) && FStates[std::size_t(c)] < s)
                FStates[std::size_t(c)] = s;
        };
        for (const auto& b : List) {
            mark(b->Traeger, zbVGebucht);
            // Parts count as booked for group bookings alone.
            if (b->NLGruppe != 0)
                for (const auto& p : b->Teile)
                    mark(p->Traeger, zbTGebucht);
        }
        FStatesValid = true;
    }
    return code >= 0 && code < qint32(FStates.size()) ? TZBelegung(FStates[std::size_t(code)]) : zbNicht;
}

// Compares the sets word by word. Atoms 0110 against a coverage of 0010 leave 0010: something is
// covered but not all, so zbTeil. A newspaper without atoms gives zbNicht, because nothing of it
// can be covered.
TZBelegung TBuchungen::CoverState(const TBBasis& b, const TXBools& belegung) const {
    bool any = false, all = true;
    const qsizetype n = b.Atoms.WordCount();
    for (qsizetype i = 0; i < n; ++i) {
        const quint64 a = b.Atoms.Words()[std::size_t(i)];
        // Words beyond the end of the coverage count as not covered.
        const quint64 m = i < belegung.WordCount() ? a & belegung.Words()[std::size_t(i)] : 0;
        any = any || m != 0;
        all = all && m == a;
    }
    return !any ? zbNicht : all ? zbVoll : zbTeil;
}

// Outstanding work is done first, as both the coverage and the list may change by it. A partly
// covered newspaper reports that even if it is booked; a fully covered one reports how it is
// booked, and zbVoll remains when other bookings alone cover it.
TZBelegung TBuchungen::GetBelegung(qint32 code) {
    Validate();
    const TBBasis* b = GetBasis(code);
    if (!b)
        return zbNicht;
    const TZBelegung cover = CoverState(*b, Belegung);
    if (cover != zbVoll)
        return cover;
    const TZBelegung list = ListState(code);
    return list != zbNicht ? list : zbVoll;
}

// A fixed group booking counts for each newspaper among its parts, not just for a booking of the
// newspaper itself.
bool TBuchungen::BuchungFixed(qint32 code) const {
    for (const auto& b : List)
        if (b->Fix == bfPlus && b->GetTeil(code))
            return true;
    return false;
}

// Builds the coverage from the list alone. Atoms that were merely wanted by the automatic booking
// are lost, so a caller that needs them must add them again afterwards, as Delete does.
void TBuchungen::UpdateBelegung() {
    ClearXBools(Belegung);
    for (const auto& b : Basen)
        if (ListState(b->Code()) >= zbTGebucht)
            OrXBools(Belegung, b->Atoms, Belegung);
    Touch();
}

bool TBuchungen::InList(const TBuchung* b) const { return IndexOf(b) >= 0; }

// Compares addresses, so an equal copy of a booking is not found. The search is linear and
// therefore too slow for use on every booking of a load.
qint32 TBuchungen::IndexOf(const TBuchung* b) const {
    for (std::size_t i = 0; i < List.size(); ++i)
        if (List[i].get() == b)
            return qint32(i);
    return -1;
}

void TBuchungen::LockRows() { RowsChanging.Raise(); }

void TBuchungen::LockTermine() { TermineChanging.Raise(); }

// Stages are only added here, so several changes can be settled by one later Validate.
void TBuchungen::Invalidate(quint16 bits) {
    FInvalids |= bits;
    Touch();
}

// ---- freeing -----------------------------------------------------------------------------------

void TBuchungen::FreeAt(std::vector<qint32> indexes) {
    // The booking tables let go of their rows before a booking is freed, never after.
    LockRows();
    // Deleting runs from the highest index down so that the lower ones stay valid: for 1 and 3, 3
    // goes first. Duplicates must go beforehand, or index 3 given twice would also free the
    // booking that moved into its place.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        if (*it >= 0 && *it < qint32(List.size())) {
            // Every watch on this booking is set to null while the booking still exists, so its
            // holder can see that the pointer is gone.
            for (TWatch* w : Watches)
                if (w->B == List[std::size_t(*it)].get())
                    w->B = nullptr;
            List.erase(List.begin() + *it);
        }
    Touch();
}

// Watches one booking across calls that may free it: B turns null when FreeAt removes it. The
// watch enters itself in the list and leaves it when destroyed, so the list must outlive it.
TBuchungen::TWatch::TWatch(TBuchungen& list, TBuchung* b) : L(list), B(b) { L.Watches.push_back(this); }

TBuchungen::TWatch::~TWatch() { std::erase(L.Watches, this); }

void TBuchungen::FreeTermine(TBuchung& b) {
    // Without dates there is nothing to let go of, and the tables are not disturbed.
    if (b.Termine.empty())
        return;
    LockTermine();
    b.Termine.clear();
}

// ---- the plan ------------------------------------------------------------------------------------

void TBuchungen::SetNew() {
    // Fixed bookings go as well. A locked list keeps its bookings, since Clear returns at once.
    Clear(true);
    // The default bookings carry state between plans too: without this step, newspapers excluded
    // with bfMinus would stay excluded in the new plan.
    for (const auto& b : Basen) {
        FreeTermine(*b->Buchung);
        b->Buchung->Schutz = bsNicht;
        b->Buchung->Fix = bfNicht;
    }
    // Assigned, not added: stages left over from the old plan no longer matter.
    FInvalids = ivNeu;
    Touch();
}

void TBuchungen::SetNewForLoad(const TAusstattung& aus, qint32 stichtag, TSkontoVorgabe sktVor, double prov,
                               bool buchAuto, bool buchWahl, bool buchErw) {
    SetNew();
    SetAusstattung(aus);
    SetParams(stichtag, sktVor, prov, buchAuto, buchWahl, buchErw);
    // What a new plan and a changed set-up leave to do; the changes of the parameters against the
    // plan before need no work of their own, as a read would have found nothing to book.
    FInvalids = ivNeu | ivAuto;
}

void TBuchungen::ForgetPriced() { Bucher->ForgetPriced(); }

void TBuchungen::SetAusstattung(const TAusstattung& aus) {
    FAus->Assign(aus);
    Invalidate(ivNeu | ivAuto);
}

void TBuchungen::SetParams(qint32 stichtag, TSkontoVorgabe sktVor, double prov, bool buchAuto, bool buchWahl,
                           bool buchErw) {
    // Must stand before the comparisons. Otherwise buchWahl passed as true with the automatic
    // booking off would differ from the stored false at every call and ask for work anew.
    if (!buchAuto)
        buchWahl = false;
    quint16 bits = 0;
    if (stichtag != FStichtag)
        bits |= ivNeu;
    if (sktVor != SktVor)
        bits |= ivZahlung;
    if (prov != Prov)
        bits |= ivProv;
    // Switching the automatic booking on asks for the fine stage; switching it off leaves the list
    // as it is.
    if ((buchAuto && !FBuchAuto) || buchErw != BuchErw)
        bits |= ivAutoFine;
    if (buchWahl != BuchWahl)
        bits |= ivAuto;
    // The members change after all comparisons, which need the old values.
    FStichtag = stichtag;
    SktVor = sktVor;
    Prov = prov;
    FBuchAuto = buchAuto;
    BuchWahl = buchWahl;
    BuchErw = buchErw;
    Invalidate(bits);
}

// ---- reading -------------------------------------------------------------------------------------

int TBuchungen::Count() {
    Validate();
    return int(List.size());
}

// Validate can change the list, so it runs before the index is tested. The booking stays owned by
// the list; an index outside it gives null.
TBuchung* TBuchungen::GetItem(int i) {
    Validate();
    return i >= 0 && i < int(List.size()) ? List[std::size_t(i)].get() : nullptr;
}

// ---- booking and unbooking -------------------------------------------------------------------------

void TBuchungen::SetListBuchung(qint32 code, bool enable) {
    const TBBasis* basis = GetBasis(code);
    const TZBelegung state = ListState(code);
    if (enable) {
        // A newspaper already booked by itself is not doubled, and one excluded with bfMinus is
        // not booked. One booked merely within a group still gets a booking of its own.
        if (basis && state != zbVGebucht && basis->Buchung->Fix != bfMinus) {
            auto copy = std::make_unique<TBuchung>();
            copy->Assign(*basis->Buchung);
            List.push_back(std::move(copy));
            Touch();
        }
    } else if (state == zbTGebucht || state == zbVGebucht) {
        std::vector<qint32> gone;
        for (qint32 i = qint32(List.size()) - 1; i >= 0; --i) {
            const TBuchung& b = *List[std::size_t(i)];
            // A group booking is removed whole: unbooking newspaper A of a group of A and B takes
            // B out as well.
            if (b.Traeger == code || (b.Traeger == 0 && b.GetTeil(code)))
                gone.push_back(i);
        }
        if (!gone.empty())
            FreeAt(gone);
    }
    // Asked for even when nothing was added or removed.
    Invalidate(ivListBuchung);
}

void TBuchungen::SetBelegung(qint32 code, bool enable) {
    if (Locked)
        return;
    // With the automatic booking on, only the wanted atoms change here and the list follows when
    // the stages run. Without it the list itself is changed at once.
    if (FBuchAuto) {
        if (TBBasis* basis = GetBasis(code)) {
            if (enable) {
                OrXBools(Belegung, basis->Atoms, Belegung);
            } else {
                // Taking the atoms away is not enough: a fixed booking would hold the newspaper in
                // the plan, so the default booking and all fixed bookings containing it are
                // released too.
                SubXBools(Belegung, basis->Atoms);
                basis->Buchung->Fix = bfNicht;
                for (const auto& b : List)
                    if (b->Fix == bfPlus && b->GetTeil(code))
                        b->Fix = bfNicht;
                // Newspapers no longer covered whole lose their own atom from the target.
                for (const auto& x : Basen)
                    if (x->Atom != 0 && !SubsetXBools(x->Atoms, Belegung))
                        ClearXBool(Belegung, x->Atom);
            }
        }
    } else {
        SetListBuchung(code, enable);
    }
    Invalidate(ivRabatt | ivAuto);
    LockRows();
}

// Forced, it empties the list; otherwise fixed bookings stay. Either way the coverage is then
// rebuilt from what is left, so open wishes of the automatic booking end here.
void TBuchungen::Clear(bool force) {
    if (Locked)
        return;
    if (!force) {
        ClearUnfixed();
        return;
    }
    std::vector<qint32> gone;
    for (qint32 i = qint32(List.size()) - 1; i >= 0; --i)
        gone.push_back(i);
    FreeAt(gone);
    UpdateBelegung();
}

// Does not test Locked itself; Clear has done so before.
void TBuchungen::ClearUnfixed() {
    std::vector<qint32> gone;
    for (qint32 i = qint32(List.size()) - 1; i >= 0; --i)
        if (List[std::size_t(i)]->Fix != bfPlus)
            gone.push_back(i);
    FreeAt(gone);
    UpdateBelegung();
}

// Adds a copy, so the caller keeps its own booking. The pointer returned belongs to the list and
// is valid as long as the booking is in it; a locked list gives null.
TBuchung* TBuchungen::AddBuchung(const TBuchung& b) {
    if (Locked)
        return nullptr;
    auto copy = std::make_unique<TBuchung>();
    copy->Assign(b);
    TBuchung* r = copy.get();
    List.push_back(std::move(copy));
    Touch();
    // Must follow the insertion, as the coverage is read from the list.
    UpdateBelegung();
    Invalidate(ivRabatt | ivAuto | ivTermine);
    return r;
}

// Removes the whole booking even when a part is passed. The row given is freed with it and must
// not be used afterwards.
void TBuchungen::Delete(TTeilBuchung& buchung) {
    if (Locked)
        return;
    TBuchung* haupt = buchung.Haupt;
    // What only the rest of a group booking covered stays in the automatic target.
    TXBools keep;
    // Computed before the booking is freed, since both rows are read here. For parts with atoms 1,
    // 2 and 3, 4, deleting the second keeps 1 and 2; deleting the main row keeps nothing.
    AndNotXBools(GetAtoms(*haupt), GetAtoms(buchung), keep);
    const qint32 i = IndexOf(haupt);
    if (i >= 0) {
        FreeAt({i});
        UpdateBelegung();
        // Comes after UpdateBelegung, which would wipe the atoms out again.
        if (FBuchAuto)
            OrXBools(Belegung, keep, Belegung);
    }
    Invalidate(FBuchAuto ? ivRabatt | ivAuto : ivRabatt);
}

// ---- fix and protection ------------------------------------------------------------------------

void TBuchungen::SyncFix(TBuchung& b) { SyncFix(b, InList(&b)); }

// Keeps Fix equal between a newspaper's default booking and its bookings in the list. A booking of
// the list passes it to the default; the default passes it to all bookings of that newspaper. The
// caller states inList to spare the search.
void TBuchungen::SyncFix(TBuchung& b, bool inList) {
    if (inList) {
        if (TBuchung* d = GetDefault(b.Traeger))
            d->Fix = b.Fix;
    } else if (b.Traeger != 0 && GetDefault(b.Traeger) == &b) {
        for (const auto& x : List)
            if (x->Traeger == b.Traeger)
                x->Fix = b.Fix;
    }
    Touch();
}

void TBuchungen::SetState(TBuchung& buchung, TBFix fix, TBSchutz schutz) {
    if (Locked)
        return;
    // A part has no state of its own; it is set on the main booking.
    TBuchung& b = *buchung.Haupt;
    // A booking of neither a newspaper nor a group is the planner's own: always kept.
    if (b.NLGruppe == 0 && b.Traeger == 0) {
        schutz = bsGesetzt;
        fix = bfPlus;
    }
    if (schutz != b.Schutz) {
        b.Schutz = schutz;
        if (schutz == bsNicht)
            Invalidate(ivNeu | ivAuto);
        else if (b.NLGruppe != 0 || ListState(b.Traeger) == zbVGebucht)
            fix = bfPlus;
        Touch();
    }
    if (fix == b.Fix)
        return;
    // Fix is set and passed on before the list is changed, because SetListBuchung refuses a
    // newspaper whose default booking still says bfMinus.
    b.Fix = fix;
    SyncFix(b);
    const qint32 code = b.Traeger;
    if (fix == bfNicht)
        Invalidate(ivAuto);
    else if (fix == bfPlus && code != 0 && ListState(code) != zbVGebucht)
        SetListBuchung(code, true);
    else if (fix == bfMinus && code != 0 && ListState(code) == zbVGebucht)
        SetListBuchung(code, false); // may free b
}

// ---- dates and values ------------------------------------------------------------------------------

void TBuchungen::SetTermin(TBuchung& buchung, qint32 date, bool enable) {
    if (Locked)
        return;
    TBuchung& b = *buchung.Haupt;
    // The number of dates shows whether anything really changed; removing a date that is not there
    // does not fix the booking.
    const std::size_t before = b.Termine.size();
    if (enable) {
        b.AddTermin(date, false, false);
    } else if (b.GetTermin(date)) {
        // Raised before the date is freed, while the tables may still point to it.
        TermineChanging.Raise();
        b.DelTermin(date);
    }
    Invalidate(ivRabatt);
    // A booking changed by hand becomes fixed so that ClearUnfixed does not drop it. The
    // protection is passed on unchanged.
    if (b.Fix == bfNicht && b.Termine.size() != before)
        SetState(b, bfPlus, b.Schutz);
}

// Brings the number of dates to cnt, adding from the reference day on or removing from the end.
// Counts outside 0 to 1000 and a count already reached change nothing, not even Fix.
void TBuchungen::SetFrequenz(TBuchung& buchung, int cnt) {
    if (Locked)
        return;
    TBuchung& b = *buchung.Haupt;
    // Without a day Monday to Sunday no day would ever be found.
    if (!HasWeekday(b.Tage) || cnt < 0 || cnt > 1000 || cnt == int(b.Termine.size()))
        return;
    // Walks day by day and takes free days on the booking's weekdays: with Saturdays alone, no
    // dates yet and cnt 2, the first two Saturdays from FStichtag on, that day included.
    for (qint64 d = FStichtag; int(b.Termine.size()) < cnt; ++d) {
        const qint32 day = qint32(d);
        if (b.Tage.Contains(TTag(WeekdayOf(day))) && !b.GetTermin(day))
            b.AddTermin(day, false, true);
    }
    // The last dates in the list go first: from 5 to 3, the fourth and fifth are removed.
    while (int(b.Termine.size()) > cnt) {
        // The insertion table lets go of the date before it is freed.
        const std::unique_ptr<TTermin> gone = std::move(b.Termine.back());
        b.Termine.pop_back();
        LockTermine();
    }
    Invalidate(ivRabatt);
    if (b.Fix == bfNicht)
        SetState(b, bfPlus, b.Schutz);
}

void TBuchungen::ForceFrequenz(TTeilBuchung* buchung, int cnt) {
    if (Locked || !buchung)
        return;
    TBuchung* b = buchung->Haupt;
    // A frequency of 0 for a booking outside the list asks for nothing, so none is created.
    if (!InList(b)) {
        if (cnt == 0)
            return;
        // A default booking: the newspaper's booking for its own set-up becomes one of the list.
        const std::unique_ptr<TAusstattung> aus = b->GetAusstattung();
        std::unique_ptr<TBuchung> neu = Bucher->GenerateNorm(*aus, b->GVon, b->Traeger, b->Platz);
        // Its dates are the ones the frequency makes, not the generator's blank default date.
        neu->Termine.clear();
        b = neu.get();
        List.push_back(std::move(neu));
        Touch();
    }
    // Starts from no dates for a new booking, so cnt makes them all, and an unfixed booking
    // becomes fixed on the way.
    SetFrequenz(*b, cnt);
    Invalidate(ivRabatt | ivIDs);
}

void TBuchungen::SetValue(TTeilBuchung& buchung, qint32 fid, const QVariant& value) {
    if (Locked)
        return;
    buchung.SetValue(fid, QVariant(value));
    Invalidate(ivRabatt);
}

// For a main row the whole booking is taken over; for a part just that row, leaving the other
// parts alone.
void TBuchungen::Replace(TTeilBuchung& old, const TTeilBuchung& row) {
    if (old.IsMain())
        old.Haupt->Assign(*row.Haupt);
    else
        old.Assign(row);
    Touch();
}

void TBuchungen::SetAusBuchung(TTeilBuchung& buchung, const TAusstattung& aus, const QString& platz, qint32 stichtag) {
    if (Locked)
        return;
    TBuchung& haupt = *buchung.Haupt;
    const TNeueBuchung r = Bucher->GenerateByBuchung(aus, stichtag, platz, buchung);
    // If nothing could be generated the old content stays, yet the booking is still protected
    // below and the stages are asked for.
    if (r && r.Teil) {
        // The rows and dates of the booking are made anew: the tables let go of the old ones first.
        LockRows();
        if (buchung.IsMain() && !haupt.Termine.empty())
            LockTermine();
        Replace(buchung, *r.Teil);
        if (!buchung.IsMain())
            haupt.AusRef = 0;
    }
    Invalidate(ivRabatt | ivZahlung | ivProv | ivTermine | ivIDs);
    // Goes through SetState so that a booking of the list is fixed along with the protection.
    SetState(haupt, haupt.Fix, bsGesetzt);
}

// An empty selection makes a blank booking and returns it. Otherwise the selected bookings are
// copied to the end of the list and the result is null, as it also is for a locked list.
TBuchung* TBuchungen::Duplicate(const std::vector<TBuchung*>& l) {
    if (Locked)
        return nullptr;
    TBuchung* r = nullptr;
    if (l.empty()) {
        auto b = std::make_unique<TBuchung>();
        b->Fix = bfPlus;
        b->Schutz = bsGesetzt;
        b->Art = FAus->Art;
        b->AusArt = FAus->Art;
        r = b.get();
        List.push_back(std::move(b));
    } else {
        for (TBuchung* x : l) {
            // The order decides what Assign sees: Fix is already bfPlus, while Schutz is still as
            // it was and is set on the original after the copy.
            x->Fix = bfPlus;
            auto copy = std::make_unique<TBuchung>();
            copy->Assign(*x);
            List.push_back(std::move(copy));
            x->Schutz = bsGesetzt;
        }
    }
    Touch();
    Invalidate(ivRabatt | ivTermine | ivIDs);
    return r;
}

void TBuchungen::SetAutoFine() { Invalidate(ivAutoFine); }

void TBuchungen::ValidateAbschluss() {
    // The stages are asked for and run at once, so the caller can read the results of changed
    // contracts right after this.
    Invalidate(ivRabatt | ivZahlung);
    Validate();
}

// ---- import ----------------------------------------------------------------------------------------

TTermin* TBuchungen::SetImportSchaltung(qint32 code, qint32 date) {
    // The result has one entry per row, so front exists; it is null if the date could not be
    // booked.
    return SetImportSchaltungen({{code, date}}).front();
}

// The result runs parallel to the rows: entry i is the date made for row i, or null if its
// newspaper is unknown. A locked list or an unloaded store gives nulls throughout.
std::vector<TTermin*> TBuchungen::SetImportSchaltungen(const std::vector<std::pair<qint32, qint32>>& rows) {
    std::vector<TTermin*> termine(rows.size(), nullptr);
    if (Locked || !ZStoreLoaded())
        return termine;
    // The list is brought up to date after the first date, which also does what was left to do
    // before the import, and after the last. Between them each date only asks for the discounts
    // over the whole list and unique IDs anew: work that changes no booking a later row looks
    // for and frees no date of a fixed booking, so the answers stay valid and the list comes out
    // as if brought up to date after every row.
    const auto settle = [this] {
        Invalidate(ivRabatt | ivIDs);
        Validate();
        UpdateBelegung();
    };
    bool first = true, pending = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto [code, date] = rows[i];
        const TTraeger t(ZStore().GetSingle(zkTraeger, code));
        if (!t)
            continue;
        // The weekday decides which booking takes the date, so the dates of one newspaper can
        // spread over two bookings that differ in WE.
        const bool we = t.Tage2().Contains(TTag(WeekdayOf(date)));
        TBuchung* b = nullptr;
        for (const auto& x : List)
            if (x->Traeger == code && x->WE == we) {
                b = x.get();
                break;
            }
        if (!b) {
            // A copy of the set-up, because WE changes here and the plan's own set-up must keep
            // its value.
            TAusstattung aus;
            aus.Assign(*FAus);
            aus.WE = we;
            std::unique_ptr<TBuchung> neu = Bucher->GenerateNorm(aus, date, code);
            // The dates come from the import alone, so those of the generator are dropped.
            neu->Termine.clear();
            b = neu.get();
            List.push_back(std::move(neu));
        }
        b->Fix = bfPlus;
        b->Schutz = bsGesetzt;
        termine[i] = b->AddTermin(date, false, true);
        // One valid row is settled once, right after its date. With three, the first settles and
        // the second and third leave pending set, so the end settles once more: two runs instead
        // of three. Skipped rows do not count.
        pending = !first;
        if (std::exchange(first, false))
            settle();
    }
    if (pending)
        settle();
    return termine;
}

// Makes a new booking at every call, even if the newspaper is already in the list, while
// SetImportSchaltungen adds to a matching one.
TBuchung* TBuchungen::SetImportBuchung(qint32 traeger, qint32 date) {
    if (Locked)
        return nullptr;
    std::unique_ptr<TBuchung> neu = Bucher->GenerateNorm(*FAus, date, traeger);
    neu->Termine.clear();
    TBuchung* b = neu.get();
    List.push_back(std::move(neu));
    b->Fix = bfPlus;
    b->Schutz = bsGesetzt;
    b->AddTermin(date, true, true);
    Invalidate(ivIDs);
    Validate();
    UpdateBelegung();
    return b;
}

// ---- block 4200 ------------------------------------------------------------------------------------

void TBuchungen::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkBuchungen::Section);
    for (const auto& b : List)
        b->BlockStore(s);
    // An excluded newspaper has its mark on the default booking, which is not written with the
    // list, so its code is stored separately.
    for (const auto& b : Basen)
        if (b->Buchung->Fix == bfMinus)
            s.WriteLon(bkBuchungen::Ausgeschlossen, b->Code());
    s.WriteEnd(bkBuchungen::Section);
}

// Appends the stored bookings to those already in the list; nothing is cleared here.
void TBuchungen::BlockLoad(TBlockStream& s, bool insert) {
    // Bookings present before the load, and their parts, drop any OldID left from an earlier load,
    // so it cannot be confused with one read now.
    for (const auto& b : List) {
        b->OldID = 0;
        for (const auto& p : b->Teile)
            p->OldID = 0;
    }
    while (s.ReadBlock(bkBuchungen::Section)) {
        switch (s.ID()) {
        case bkBuchung::Section:
            if (s.Len() == 0) {
                auto b = std::make_unique<TBuchung>();
                b->BlockLoad(s, insert);
                List.push_back(std::move(b));
                Touch();
                // Just appended: looking it up in the list would make a load quadratic.
                SyncFix(*List.back(), true);
            }
            break;
        case bkBuchungen::Ausgeschlossen:
            // The code is read only from an entry of four bytes; codes without a newspaper here
            // are passed over.
            if (s.Len() == 4)
                if (TBuchung* d = GetDefault(s.Lon()))
                    d->Fix = bfMinus;
            break;
        default: break;
        }
    }
    // Loaded bookings may bring IDs that the list already uses, so unique IDs are asked for along
    // with the check.
    Invalidate(ivCheck | ivIDs);
}
