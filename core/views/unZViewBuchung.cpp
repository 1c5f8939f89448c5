// The newspaper view's booking operations, which every change of bookings goes through, and the
// totals of the newspaper and booking columns.
#include "views/unZView.h"

#include "base/unUtils.h"
#include "fields/unBuchungFIDs.h"
#include "survey/unMAView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The code whose contract discounts a booking row reads (its booking's newspaper, else its own).
qint32 AbschlussCode(const TTeilBuchung& b) { return b.Haupt->Traeger != 0 ? b.Haupt->Traeger : b.Traeger; }

} // namespace

// ---- settings ------------------------------------------------------------------------------------

void TZView::ApplySetup() {
    // The booking list gets the new parameters before MA plan 0 is rebuilt from it, and listeners
    // hear of the change last, so they read bookings and plan as the new settings leave them.
    // Inside a running update the rebuild waits for its end, but SetupChanged is raised at once.
    const TZSetup& s = *Setup;
    // The booking list takes a whole day: a Von of 45000.75 is passed as 45000.
    Buchungen->SetParams(qint32(std::floor(s.Von)), s.Skonto, s.Prov, s.BuchAuto, s.BuchWahl, s.BuchErw);
    Buchungen->SetAusstattung(*s.Aus);
    UpdateMAPlan();
    SetupChanged.Raise();
}

void TZView::SetSetup(const TZSetup& setup) {
    Setup->Assign(setup);
    ApplySetup();
}

void TZView::SetAus(const TAusstattung& aus) {
    Setup->Aus->Assign(aus);
    ApplySetup();
}

void TZView::SetBuchAuto(bool enable) {
    Setup->BuchAuto = enable;
    ApplySetup();
}

// ---- suspension ----------------------------------------------------------------------------------

void TZView::BeginUpdate() { ++FUpdating; }

// With two nested updates the first call lowers the count from 2 to 1 and returns, and the second
// reaches 0 and does the work. A call without a running update leaves the count at 0 and still
// rebuilds and raises.
void TZView::EndUpdate() {
    if (FUpdating > 0)
        --FUpdating;
    if (FUpdating > 0)
        return;
    // Works only with the count already at 0, since UpdateMAPlan returns at once while an update
    // is running.
    UpdateMAPlan();
    ValidateAbschluss();
    // The flag is read and cleared in one step: one failed inner update silences the event of the
    // whole outermost one, and the next update starts without the mark.
    if (!std::exchange(FAborted, false))
        BuchungenChanged.Raise();
}

void TZView::AbortUpdate() {
    // Set before EndUpdate, which reads the flag straight away when this was the outermost update.
    FAborted = true;
    EndUpdate();
}

void TZView::EndChange() {
    if (Updating())
        return;
    UpdateMAPlan();
    BuchungenChanged.Raise();
}

// ---- bookings ------------------------------------------------------------------------------------

void TZView::SetBelegung(TZBasis& b, bool enable, bool update) {
    Buchungen->SetBelegung(b.Code(), enable);
    if (update)
        EndChange();
}

void TZView::MakeBelegung(const std::vector<TZBasis*>& l) {
    Buchungen->Clear(false);
    for (const TZBasis* b : l)
        Buchungen->SetBelegung(b->Code(), true);
    // Runs once the whole selection is booked, so the automatic choice works on all of it and not
    // on a half-built list.
    if (Setup->BuchAuto)
        Buchungen->SetAutoFine();
    EndChange();
}

TBuchung* TZView::AddBuchung(const TBuchung& b) {
    // The copy is watched from before EndChange on, because ending the change may free it; a plain
    // pointer would then dangle, while the watch answers null.
    const TBuchungen::TWatch copy(*Buchungen, Buchungen->AddBuchung(b));
    EndChange();
    return copy.Get();
}

void TZView::SetFix(TBuchung& b, TBFix fix, bool update) {
    // SetState takes both states together, so the protection is handed back as it stands;
    // SetSchutz does the same with the fix.
    Buchungen->SetState(b, fix, b.Haupt->Schutz);
    if (update)
        EndChange();
}

void TZView::SetSchutz(TBuchung& b, TBSchutz schutz, bool update) {
    Buchungen->SetState(b, b.Haupt->Fix, schutz);
    if (update)
        EndChange();
}

void TZView::SetAutoFine() {
    Buchungen->SetAutoFine();
    EndChange();
}

void TZView::SetFrequenz(TTeilBuchung& b, int cnt) {
    // The frequency belongs to the whole booking, so a part row is replaced by its booking.
    Buchungen->SetFrequenz(*b.Haupt, cnt);
    EndChange();
}

void TZView::ForceFrequenz(TTeilBuchung* b, int cnt) {
    Buchungen->ForceFrequenz(b, cnt);
    EndChange();
}

void TZView::DeleteBuchungen(const std::vector<TTeilBuchung*>& l) {
    // Two rows of one booking (a group booking and its part, two parts) free the booking with the
    // first: the rows are held by their booking, and a booking already gone is never reached again.
    struct TRow {
        // A copy of the row's pointer, so that the booking can still be compared after the row
        // itself has been freed.
        TBuchung* Haupt;
        TTeilBuchung* Row;
        bool Listed;
    };
    std::vector<TRow> rows;
    std::vector<TBuchung*> listed;
    // Collected before the first delete, as the list shrinks while rows are being deleted.
    for (int i = 0; i < BuchungenCount(); ++i)
        listed.push_back(GetBuchung(i));
    const auto isListed = [&listed](const TBuchung* b) {
        return std::find(listed.begin(), listed.end(), b) != listed.end();
    };
    // Null rows are dropped here, and Haupt is read now, while all rows still exist.
    for (TTeilBuchung* r : l)
        if (r)
            rows.push_back({r->Haupt, r, isListed(r->Haupt)});
    // Addresses for comparison only; the bookings behind them are freed and must not be
    // dereferenced.
    std::vector<const TBuchung*> gone;
    for (const TRow& r : rows) {
        // With parts A and B of one booking selected, A deletes the booking and records it, and B
        // is skipped before its freed row is touched.
        if (r.Listed && std::find(gone.begin(), gone.end(), r.Haupt) != gone.end())
            continue;
        Buchungen->Delete(*r.Row);
        if (r.Listed)
            gone.push_back(r.Haupt);
    }
    EndChange();
}

void TZView::ClearBuchungen() {
    Buchungen->SetNew();
    EndChange();
}

void TZView::SetAusBuchung(TTeilBuchung& b, const TAusstattung& aus, const QString& platz, qint32 stichtag) {
    Buchungen->SetAusBuchung(b, aus, platz, stichtag);
    EndChange();
}

void TZView::SetTermin(TBuchung& b, qint32 date, bool enable) {
    Buchungen->SetTermin(b, date, enable);
    EndChange();
}

TBuchung* TZView::DuplicateBuchungen(const std::vector<TBuchung*>& l) {
    TBuchung* r = Buchungen->Duplicate(l);
    EndChange();
    return r;
}

TTermin* TZView::SetImportSchaltung(qint32 code, qint32 date) {
    TTermin* r = Buchungen->SetImportSchaltung(code, date);
    EndChange();
    return r;
}

std::vector<TTermin*> TZView::SetImportSchaltungen(const std::vector<std::pair<qint32, qint32>>& rows) {
    // The change ends once for all rows, so a long import rebuilds MA plan 0 a single time instead
    // of once per row.
    std::vector<TTermin*> r = Buchungen->SetImportSchaltungen(rows);
    EndChange();
    return r;
}

TBuchung* TZView::SetImportBuchung(qint32 code) {
    TBuchung* r = Buchungen->SetImportBuchung(code, qint32(std::floor(Setup->Von)));
    EndChange();
    return r;
}

// ---- cell edits ----------------------------------------------------------------------------------

void TZView::SetValueBuchung(TTeilBuchung& b, qint32 fid, const QVariant& value) {
    // Fix, protection and frequency hold for the whole booking, also when the edited row is one of
    // its parts.
    TBuchung& haupt = *b.Haupt;
    switch (fid) {
    case fbFix: {
        // A number that names no fix state leaves the booking as it is.
        const int v = value.toInt();
        if (v >= 0 && v < BFixCount)
            SetFix(haupt, TBFix(v), false);
        return;
    }
    case fbSchutz: {
        const int v = value.toInt();
        if (v >= 0 && v < BSchutzCount)
            SetSchutz(haupt, TBSchutz(v), false);
        return;
    }
    // SetFrequenz ends the change itself; the other cases leave that to the caller, who has to
    // call EndChange or run an update around the edit.
    case fbFreq: SetFrequenz(haupt, value.toInt()); return;
    case zvAbschlussRabatt:
    case zvAbschlussSkonto:
        // The discount is stored at the newspaper and not in the booking, so it reaches beyond the
        // edited row. A code without a newspaper changes nothing.
        if (TZBasis* z = GetBasis(AbschlussCode(b))) {
            // Infinity and NaN become 0, as they would otherwise spread into whatever is
            // calculated with the discount.
            const double v = value.toDouble();
            (fid == zvAbschlussRabatt ? z->AbschlussRabatt : z->AbschlussSkonto) = std::isfinite(v) ? v : 0;
        }
        return;
    default:
        Buchungen->SetValue(b, fid, value);
        // What the planner typed in is kept: the booking counts as fixed by hand.
        Buchungen->SetState(haupt, bfPlus, haupt.Schutz);
        return;
    }
}

void TZView::SetValueTermin(TTermin& t, qint32 fid, const QVariant& value) {
    t.SetValue(fid, value);
    // An edit of the fix itself is left out, because setting bfPlus on the booking would count
    // that edit as a typed-in value.
    if (fid != fbFix) {
        TBuchung& haupt = *t.Buchung->Haupt;
        Buchungen->SetState(haupt, bfPlus, haupt.Schutz);
    }
}

// ---- contract discounts ----------------------------------------------------------------------------

double TZView::GetAbschlussRabatt(qint32 code) const {
    const TZBasis* b = GetBasis(code);
    return b ? b->AbschlussRabatt : 0.0;
}

double TZView::GetAbschlussSkonto(qint32 code) const {
    const TZBasis* b = GetBasis(code);
    return b ? b->AbschlussSkonto : 0.0;
}

void TZView::ValidateAbschluss() { Buchungen->ValidateAbschluss(); }

// ---- MA plan 0 -----------------------------------------------------------------------------------

void TZView::UpdateMAPlan() {
    if (Updating())
        return;
    // Cleared first, so that newspapers no longer booked do not keep their old count.
    MAView.ClearPlan(0);
    for (int i = 0; i < BuchungenCount(); ++i) {
        const TBuchung& b = *GetBuchung(i);
        const qint32 n = qint32(b.Termine.size());
        // A Traeger of 0 marks a booking made of parts. Each part gets the full number of dates: 3
        // dates and two parts give both newspapers 3 insertions. Codes without a newspaper are
        // passed over.
        if (b.Traeger != 0) {
            if (GetBasis(b.Traeger))
                MAView.SetPlanCnt(0, b.Traeger, n);
        } else {
            for (const auto& p : b.Teile)
                if (GetBasis(p->Traeger))
                    MAView.SetPlanCnt(0, p->Traeger, n);
        }
    }
}

// ---- totals --------------------------------------------------------------------------------------

double TZView::GetKosten(TKostenart k) const {
    const int count = BuchungenCount(); // the list brought up to date first
    // Besides the bookings, the costs read the bases the settings give.
    const TZSetup& s = CurrentSetup();
    // Built after the count above, which may bring the list up to date and so move its generation.
    // The final 0 is only a placeholder that the comparison ignores.
    const TTotal key{Buchungen->Generation(), k, s.KPBasis, s.ProvBasis, s.GesBasis, 0};
    const auto same = [&](const TTotal& t) {
        return t.Generation == key.Generation && t.Kind == k && t.KPBasis == key.KPBasis &&
               t.ProvBasis == key.ProvBasis && t.GesBasis == key.GesBasis;
    };
    // Outside a TTotalsScope nothing is looked up or kept, and the sum is made anew at each call.
    if (FTotalsHeld > 0)
        if (const auto it = std::find_if(FTotals.begin(), FTotals.end(), same); it != FTotals.end())
            return it->Value;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const TBuchung& b = *GetBuchung(i);
        // The total already counts the dates; every other kind is the cost of one insertion.
        sum += k == kaGesamt ? b.GetKosten(kaGesamt) : b.GetKosten(k) * double(b.Termine.size());
    }
    // Only the sum is rounded: three bookings of 0.004 give 0.012 and so 0.01, where rounding them
    // one by one would give 0.
    const double total = RoundDec(sum, 2);
    if (FTotalsHeld > 0) {
        TTotal t = key;
        t.Value = total;
        FTotals.push_back(t);
    }
    return total;
}

qint32 TZView::GetFrequenz() const {
    // Summed in 64 bits and capped at INT32_MAX, so that a huge plan cannot wrap to a negative
    // number. A booking's dates count once, however many parts it has.
    qint64 n = 0;
    for (int i = 0; i < BuchungenCount(); ++i)
        n += qint64(GetBuchung(i)->Termine.size());
    return qint32(std::min<qint64>(n, INT32_MAX));
}

qint64 TZView::GebuchteAuflage(const TTeilBuchung& row, qint32 fid) const {
    // Reads the row's own newspaper, so a booking made of parts has to be passed in part by part,
    // as GetGebuchteAuflage does.
    const TZBasis* z = GetBasis(row.Traeger);
    if (!z)
        return 0;
    const bool we = row.WE;
    switch (fid) {
    case zvAuflage: return z->Traeger.Auflage()[we ? 1 : 0];
    case zvGebietsAuflage: return z->GetGebietsAuflage(GAuflagen, we);
    case zvBAuflage:
    case zvBPrint:
    case zvBDigital: return row.GetInternalValue(fid).toLongLong();
    default:
        // Only even distances from the first id count: an id 2 above it gives a circulation, an id
        // 1 above it gives 0.
        if (fid >= zvTalmoAuflage2019 && fid <= zvTalmoAuflage2023 && (fid - zvTalmoAuflage2019) % 2 == 0)
            return z->GetTalmoVMVAuflage(TalmoJahr(fid));
        return 0;
    }
}

qint64 TZView::GetGebuchteAuflage(qint32 fid, bool mitTerminen) const {
    qint64 sum = 0;
    for (int i = 0; i < BuchungenCount(); ++i) {
        const TBuchung& b = *GetBuchung(i);
        qint64 v = 0;
        if (b.Traeger != 0)
            v = GebuchteAuflage(b, fid);
        else
            for (const auto& p : b.Teile)
                v += GebuchteAuflage(*p, fid);
        // A circulation of 100,000 with 3 dates adds 300,000 with mitTerminen and 100,000 without;
        // a booking without dates adds 0 in the first case only.
        sum += mitTerminen ? v * qint64(b.Termine.size()) : v;
    }
    return sum;
}

double TZView::GetGebuchteQAuflage(const TIVWField& f) const {
    double sum = 0;
    const auto add = [&](qint32 code) {
        if (const TZBasis* z = GetBasis(code))
            sum += z->GetQuartalsauflage(f.Jahr, f.Quartal, f.Tag, f.Typ, f.EPaper, {}, vfRaw).toDouble();
    };
    for (int i = 0; i < BuchungenCount(); ++i) {
        const TBuchung& b = *GetBuchung(i);
        if (b.Traeger != 0)
            add(b.Traeger);
        else
            for (const auto& p : b.Teile)
                add(p->Traeger);
    }
    return sum;
}

QVariant TZView::GetTotalValue(const TField& f, TValueFormat vf, bool mitTerminen) const {
    // Stays 0 for a column without a total and for ids that no case below handles.
    QVariant v = 0;
    if (f.HasTotal()) {
        if (const auto* m = dynamic_cast<const TMathField*>(&f)) {
            // Operands come back through GetMathValue into this method, so a formula is worked out
            // from the column totals and not summed over the rows.
            v = m->GetValue([this](const TField& x) { return GetMathValue(x); });
        } else if (const auto* ma = dynamic_cast<const TMAField*>(&f)) {
            v = MAView.GetPResult(ma->GId, 0, GetKosten(kaBrutto), ma->MAResult);
        } else if (const auto* ivw = dynamic_cast<const TIVWField*>(&f)) {
            v = GetGebuchteQAuflage(*ivw);
        } else {
            switch (f.ID) {
            case zvAuflage:
            case zvGebietsAuflage: v = GetGebuchteAuflage(f.ID, mitTerminen); break;
            case zvPreis:
            case fbBrutto: v = GetKosten(kaBrutto); break;
            // The total cost covers all dates, so the circulation is taken with dates whatever
            // mitTerminen says: 5,000 for 2 dates at 100,000 copies is 5,000 * 1000 / 200,000 =
            // 25.
            case zvTKP: v = SafeDiv(GetKosten(kaGesamt) * 1000, double(GetGebuchteAuflage(zvAuflage, true))); break;
            case zvGebietsTKP:
                v = SafeDiv(GetKosten(kaGesamt) * 1000, double(GetGebuchteAuflage(zvGebietsAuflage, true)));
                break;
            case fbKNetto: v = GetKosten(kaKNetto); break;
            case fbANetto: v = GetKosten(kaANetto); break;
            case fbANettoSkt: v = GetKosten(kaANettoSkt); break;
            case fbKPreis: v = GetKosten(kaKPreis); break;
            case fbGesamt: v = GetKosten(kaGesamt); break;
            case fbFreq: v = GetFrequenz(); break;
            case zvBAuflage:
            case zvBPrint:
            case zvBDigital: v = GetGebuchteAuflage(f.ID, mitTerminen); break;
            default:
                // The same id test as in GebuchteAuflage, and both must change together. These
                // totals ignore mitTerminen and count a booking once.
                if (f.ID >= zvTalmoAuflage2019 && f.ID <= zvTalmoAuflage2023 && (f.ID - zvTalmoAuflage2019) % 2 == 0)
                    v = GetGebuchteAuflage(f.ID, false);
                break;
            }
        }
    }
    return FormatNumValue(f.GetFormat(), vf, v);
}

// Raw, because a formatted text might not convert back to a number, and with dates, so that the
// operands of a formula share one basis.
double TZView::GetMathValue(const TField& f) const { return GetTotalValue(f, vfRaw, true).toDouble(); }
