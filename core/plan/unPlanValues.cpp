// core/plan/unPlanValues.cpp
// The plan's questions that need two views at once: results of the booked plan, circulation of
// titles in an area, a column's value for a newspaper within an area, the distribution area of a
// title, the booked circulation of a booking, and copying columns into data columns.
#include "plan/unPlan.h"

#include "base/unError.h"
#include "base/unUtils.h"
#include "booking/unBuchung.h"
#include "fields/unGViewFIDs.h"
#include "fields/unZViewFIDs.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <algorithm>

namespace {

// The name of a title record (kind 8); null for a code without one.
QString TitelName(qint32 code) {
    // A null name, as opposed to an empty one, tells GetAuflageItems that no title record was
    // found, so it can try the second title or fall back to a common name.
    if (code == 0 || !ZStoreLoaded())
        return {};
    const TNameRec r(ZStore().GetSingle(zkTitel, code));
    return r ? ZStr(r.Name()) : QString();
}

// A second circulation pair below a twentieth (5 %) of the first marks a title whose editions
// carry the circulation: its parts stand for it.
constexpr qint64 EigeneAuflageTeiler = 20;

// Each half is widened to 64 bits before the addition, so the sum cannot overflow a narrower
// element type.
qint64 Sum(TWAuflage a) { return qint64(a[0]) + qint64(a[1]); }

} // namespace

QString TPlan::GetMAResult(qint32 grpID, TMAPResult mp) {
    if (mp == mpBPr || mp == mpBPrNRW || mp == mpBPrBRW)
        RaiseError(QStringLiteral("Ungültige Parameter"));
    return FMAView->GetPResultStr(0, grpID, FZView->GetKosten(kaGesamt), mp);
}

void TPlan::CopyField(TFieldsID id, const TField& src, TDataField& dst) {
    if (id != fiGView) {
        FZView->CopyField(id, src, dst);
        return;
    }
    // Values are stored under the decimal text of DataID, locations first and areas after them,
    // both read raw so that no formatting gets into the data column.
    for (const auto& o : FOView->Basen)
        dst.SetValue(QString::number(o->DataID()), o->GetValue(src, vfRaw));
    for (const auto& g : FGView->Basen)
        dst.SetValue(QString::number(g->DataID()), g->GetValue(src, vfRaw));
}

// ---- circulation ---------------------------------------------------------------------------

std::vector<TAuflageItem> TPlan::GetAuflageItems(const TGBasis& b, TAuflageLevel level, bool mark,
                                                 bool nurBelegte) const {
    const TZtgArten art = FZView->Setup->Art;
    const bool we = FZView->WE();
    const TXBools atoms = FZView->GetAtoms(!nurBelegte, art);
    std::vector<TAuflageItem> items;
    TXBools own;
    for (const auto& z : FZView->Basen) {
        const TTraeger& t = z->Traeger;
        // Combinations never count here, nor do newspapers without circulation for the current WE
        // setting (index 1 when it is on, else 0) or of a kind outside the settings.
        if (t.Kombi() || t.Auflage()[we ? 1 : 0] == 0 || (t.AuflArt() & art).Empty())
            continue;
        // With nurBelegte a newspaper whose atoms are not among the booked ones leaves own empty,
        // so its circulation comes out as 0 and it makes no item.
        AndXBools(z->Atom, atoms, own);
        const qint64 c = b.GetAuflage(own, we);
        if (c <= 0)
            continue;
        QString name;
        switch (level) {
        case lvTitel1:
            // The first title falls back to the second, so a newspaper with only a second title
            // still appears under a real name at this level.
            name = TitelName(t.Titel1());
            if (name.isNull())
                name = TitelName(t.Titel2());
            break;
        case lvTitel2: name = TitelName(t.Titel2()); break;
        case lvAusgabe: name = z->Name(); break;
        }
        // All newspapers without a title record share this one name and so add up to a single
        // item.
        if (level != lvAusgabe && name.isNull())
            name = QStringLiteral("Unbekannter Titel");
        // The star becomes part of the name before the lookup below, so booked and other editions
        // of one title form two items: 300 booked and 200 unbooked under "A" give "*A" with 300
        // and "A" with 200. A newspaper at zbTeil itself gets no star.
        if (mark && z->GetBelegung() > zbTeil)
            name.prepend(u'*');
        auto it = std::find_if(items.begin(), items.end(), [&name](const TAuflageItem& i) { return i.Name == name; });
        if (it == items.end())
            it = items.insert(items.end(), TAuflageItem{name, 0, 0});
        it->Auflage += c;
    }
    // Shares refer to the circulation collected here, not to the whole market: items of 300 and
    // 100 get 0.75 and 0.25. They can only be computed once every item is complete.
    qint64 total = 0;
    for (const TAuflageItem& i : items)
        total += i.Auflage;
    for (TAuflageItem& i : items)
        i.Anteil = SafeDiv(double(i.Auflage), double(total));
    // The stable sort leaves items of equal circulation in the order in which their names were
    // first met.
    std::stable_sort(items.begin(), items.end(),
                     [](const TAuflageItem& a, const TAuflageItem& b) { return a.Auflage > b.Auflage; });
    return items;
}

qint64 TPlan::GetGebAuflage(const TTeilBuchung& b) const {
    TXBools atoms;
    NewXBools(MaxAtom + 1, atoms);
    // A booking of a known newspaper uses that newspaper's atoms. Otherwise only a main booking,
    // which is its own Haupt, takes the union of its parts' atoms, so an atom shared by two parts
    // counts once. In the remaining case the set stays empty.
    if (const TZBasis* z = FZView->GetBasis(b.Traeger)) {
        CopyXBools(z->Atoms, atoms);
    } else if (b.Haupt == &b) {
        for (const auto& p : b.Haupt->Teile)
            if (const TZBasis* z = FZView->GetBasis(p->Traeger))
                OrXBools(atoms, z->Atoms, atoms);
    }
    return SumAuflagen(FZView->GAuflagen, atoms, b.WE);
}

// ---- a column of a newspaper within an area -------------------------------------------------

QVariant TPlan::GetZGMAValue(const TZBasis* zb, const TGBasis* gb, const TMAField& f, TValueFormat vf) const {
    const qint32 code = zb ? zb->Code() : 0;
    if (code == 0)
        return {};
    double v;
    // Without an area the survey is asked with area code 0. A gaOrt area is passed as its list
    // from GetMAGList, any other area by its own code.
    if (!gb)
        v = FMAView->GetZGResult(f.GId, code, 0, f.Schaltung, f.MAResult);
    else if (gb->Art() == gaOrt)
        v = FMAView->GetZGResultByList(f.GId, code, gb->GetMAGList(), f.Schaltung, f.MAResult);
    else
        v = FMAView->GetZGResult(f.GId, code, gb->Code(), f.Schaltung, f.MAResult);
    return FormatFieldValue(f, vf, v);
}

QVariant TPlan::GetZGValue(const TZBasis* zb, const TGBasis* gb, const TField& f, TValueFormat vf) const {
    const bool we = FZView->WE();
    const auto* ma = dynamic_cast<const TMAField*>(&f);
    QVariant v;
    // A field that belongs to no catalogue takes the default branch and ends as the empty result
    // below.
    switch (f.Fields ? f.Fields->ID : fiNull) {
    case fiZFace:
        if (gb) {
            if (f.ID == zvGebietsAuflage) {
                const TAuflagen table = gb->GetAuflagen();
                v = FormatFieldValue(f, vf,
                                     zb ? zb->GetGebietsAuflage(table, we) : FZView->GetGebietsAuflage(table, we));
            } else if (ma) {
                v = GetZGMAValue(zb, gb, *ma, vf);
            } else if (zb) {
                // Other newspaper columns do not depend on the area, so the newspaper's own value
                // stands. An area without a newspaper leaves the result null here.
                v = zb->GetValue(f, vf);
            }
        } else if (zb) {
            v = zb->GetValue(f, vf);
        } else if (f.HasTotal()) {
            v = FZView->GetTotalValue(f, vf, true);
        }
        break;
    case fiGView:
        if (zb) {
            // Without an area the booked areas' tables stand in, so the atoms count as shared. An
            // area with no atom in common gives 0 without any summing.
            const bool shared = !gb || IntersectXBools(gb->Atoms, zb->Atoms);
            switch (f.ID) {
            case gvLWert:
            case gvLWertProzent: {
                double x = 0;
                if (shared) {
                    // The newspaper's atoms select from the L-values of the area, or of the booked
                    // areas when none is given. For the percentage, 50 out of an inhabitants'
                    // L-value of 200 gives 25.
                    x = double(SumLWerte(gb ? gb->GetLWerte() : FZView->LWerte, zb->Atoms));
                    if (f.ID == gvLWertProzent)
                        x = SafeDiv(x * 100, double(gb ? gb->GetEinwohnerLWert() : FGView->GetEinwohnerLWert()));
                }
                v = FormatFieldValue(f, vf, x);
                break;
            }
            case gvHaushAbd:
            case gvMarktAnt: {
                double x = 0;
                if (shared) {
                    const TAuflagen table = gb ? gb->GetAuflagen() : FZView->GAuflagen;
                    TXBools atoms;
                    // The two columns differ in atoms and in base: gvHaushAbd divides by
                    // households, gvMarktAnt by the circulation of all MarktGesamt atoms in the
                    // same table. A newspaper with 300 of 1200 there has a share of 25.
                    AndXBools(zb->Atoms, f.ID == gvHaushAbd ? FGView->AboGesamt : FGView->MarktGesamt, atoms);
                    x = double(SumAuflagen(table, atoms, we));
                    if (f.ID == gvHaushAbd)
                        x = SafeDiv(x * 100, double(gb ? gb->GetHaushalte() : FGView->GetHaushalte()));
                    else if (x != 0)
                        x = SafeDiv(x * 100, double(SumAuflagen(table, FGView->MarktGesamt, we)));
                }
                v = FormatFieldValue(f, vf, x);
                break;
            }
            default:
                if (ma)
                    v = GetZGMAValue(zb, gb, *ma, vf);
                else if (gb)
                    v = gb->GetValue(f, vf);
                break;
            }
        } else if (gb) {
            v = gb->GetValue(f, vf);
        } else if (f.HasTotal()) {
            v = FGView->GetTotalValue(f, vf);
        }
        break;
    case fiKFace:
        if (!zb) {
            if (f.HasTotal())
                v = FZView->GetTotalValue(f, vf, true);
        } else if (const auto* ivw = dynamic_cast<const TIVWField*>(&f)) {
            v = zb->GetQuartalsauflage(ivw->Jahr, ivw->Quartal, ivw->Tag, ivw->Typ, ivw->EPaper, f.GetFormat(), vf);
        } else if (f.ID == fbBeilAdresse || f.ID == fbBeilTechnik) {
            // These two columns come from the newspaper itself and so have a value even when it is
            // not booked; the columns below need a booking.
            v = zb->GetValue(f, vf);
        } else if (const TBuchung* b = zb->Buchung()) {
            v = b->GetValue(f, vf);
        }
        break;
    default: break;
    }
    if (v.isNull())
        return vf != vfRaw || f.Kind == fkStr ? QVariant(QString()) : QVariant(0);
    return v;
}

// ---- the distribution area of a title ------------------------------------------------------

bool TPlan::AddVGebietGem(std::vector<TGBasis*>& l, const TZBasis& start) const {
    // Depth first over the parts, in their order; a newspaper met again (the data may link in a
    // cycle, or reach a part twice) adds nothing new.
    std::vector<const TZBasis*> stack{&start};
    std::vector<bool> seen(FZView->Basen.size(), false);
    std::vector<bool> inList(FGView->ABasen.size(), false);
    // Areas the caller already collected are marked first, so calls for several titles can fill
    // one list without adding an area twice.
    for (const TGBasis* g : l)
        if (g && g->Code() < inList.size())
            inList[g->Code()] = true;
    while (!stack.empty()) {
        const TZBasis& b = *stack.back();
        stack.pop_back();
        if (seen[std::size_t(b.ListIndex())])
            continue;
        seen[std::size_t(b.ListIndex())] = true;
        const TRecs<TVGebiet> records(ZStore().Get(zkVGebiet, b.Code()));
        // Records end the descent: the parts of a newspaper that has them are not visited, even if
        // none of the recorded areas is known to the area view.
        if (!records.Empty()) {
            for (const TVGebiet r : records)
                if (TGBasis* g = FGView->GetBasis(r.Gebiet()); g && !inList[g->Code()]) {
                    inList[g->Code()] = true;
                    l.push_back(g);
                }
            continue;
        }
        const TTraeger& t = b.Traeger;
        const qint64 auflage = Sum(t.Auflage());
        // With a circulation of 1000, a second pair of 50 reaches the limit (50 * 20 = 1000) and
        // aborts the search, while 49 gives 980 and the parts are searched instead. Combinations
        // and newspapers without circulation always pass on to their parts.
        if (!t.Kombi() && auflage != 0 && Sum(t.EAuflage()) * EigeneAuflageTeiler >= auflage)
            return false;
        // Pushed in reverse because the stack is taken from its end: children A, B, C go on as C,
        // B, A, so A and everything below it is handled before B.
        stack.insert(stack.end(), b.Children.rbegin(), b.Children.rend());
    }
    return true;
}

std::vector<TGBasis*> TPlan::GetVGebiet(const TZBasis& b) const {
    std::vector<TGBasis*> l;
    if (!AddVGebietGem(l, b))
        return {};
    std::vector<bool> inList(FGView->ABasen.size(), false);
    for (const TGBasis* g : l)
        inList[g->Code()] = true;
    const auto listed = [&inList](const TGBasis* c) { return c->Code() < inList.size() && inList[c->Code()]; };
    for (const auto& k : FGView->Basen) {
        // The check for children is needed because all_of is true for an empty range, which would
        // add every district without municipalities.
        if (k->Art() != gaKreis || k->Children.empty() || !std::all_of(k->Children.begin(), k->Children.end(), listed))
            continue;
        // Clearing the marks first lets the erase below drop exactly these municipalities: with 1,
        // 2, 3 and 7 listed and a district made of 1, 2 and 3, the list becomes 7 followed by the
        // district.
        for (const TGBasis* c : k->Children)
            inList[c->Code()] = false;
        l.erase(std::remove_if(l.begin(), l.end(), [&inList](const TGBasis* g) { return !inList[g->Code()]; }),
                l.end());
        l.push_back(k.get());
        // The district must be marked as listed, or the erase for the next complete district would
        // remove it again.
        inList[k->Code()] = true;
    }
    return l;
}
