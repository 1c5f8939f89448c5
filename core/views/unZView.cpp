// The newspaper view: construction over the newspaper data, queries over newspapers and block 3100.
// The booking operations and totals are in unZViewBuchung.cpp.
#include "views/unZView.h"

#include "base/unFormat.h"
#include "base/unMatch.h"
#include "base/unUtils.h"
#include "files/unBlockStream.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "booking/unBuchungenBlocks.h"
#include "booking/unZSetupBlocks.h"
#include "views/unZViewBlocks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace {

// Lookup by code covers the codes of the survey's plans at least; larger codes of the data grow it.
constexpr qint32 ABasenMin = 40001;

} // namespace

// Buchungen, Setup and the lookup table must exist before Build, which registers each newspaper
// with the booking list and writes into ABasen. BindBasisValues has its counterpart in the
// destructor.
TZView::TZView(TMAView& maView, TMAData& survey) : MAView(maView) {
    Buchungen = std::make_unique<TBuchungen>();
    BindBasisValues(this);
    Setup = std::make_unique<TZSetup>();
    ABasen.assign(ABasenMin, nullptr);
    Build(survey);
}

TZView::~TZView() {
    UnbindBasisValues(this);
    // The whole hierarchy goes: no newspaper needs to leave its neighbours' lists one by one.
    for (const auto& b : Basen) {
        // With both lists empty the destructor of a newspaper has no neighbour to touch, so Basen
        // may be freed in any order.
        b->Parents.clear();
        b->Children.clear();
    }
}

void TZView::Build(TMAData& survey) {
    // Without loaded data the view stays without newspapers, and survey is left as it is.
    if (!ZStoreLoaded())
        return;
    const TRecStream& store = ZStore();
    ZISIndex.reserve(std::size_t(store.GetAll(zkTraeger).FCount));
    // The newspapers in record order.
    for (const TTraeger t : TRecs<TTraeger>(store.GetAll(zkTraeger))) {
        auto b = std::make_unique<TZBasis>(*this, t);
        // The place in Basen is the key for the flag and result arrays here and in TZBasis, so the
        // list must not be sorted or thinned out afterwards.
        b->Index = qint32(Basen.size());
        if (b->FOwnAtom != 0)
            SetXBool(b->Atoms, b->FOwnAtom);
        const qint32 code = b->Code();
        // The table is addressed by the code itself: code 45,000 needs 45,001 entries. Places
        // without a newspaper stay null.
        if (code >= qint32(ABasen.size()))
            ABasen.resize(std::size_t(code) + 1, nullptr);
        ABasen[std::size_t(code)] = b.get();
        // The first newspaper with a number stays in the index. A second one only marks the number
        // as shared, and GetBasisByZIS then chooses among them.
        if (t.ZIS() != 0 && !ZISIndex.emplace(t.ZIS(), b.get()).second)
            ZISShared.insert(t.ZIS());
        // The raw pointers taken above stay valid, since moving the unique_ptr does not move the
        // newspaper.
        Basen.push_back(std::move(b));
    }
    // The hierarchy; links naming a missing newspaper, self links and repeated links say nothing.
    for (const TLink l : TRecs<TLink>(store.GetAll(zkLink))) {
        TZBasis* parent = GetBasis(l.Parent());
        TZBasis* child = GetBasis(l.Child());
        if (!parent || !child || parent == child)
            continue;
        if (std::find(parent->Children.begin(), parent->Children.end(), child) != parent->Children.end())
            continue;
        // Children keep the order of the link records, and walks and searches through the
        // hierarchy follow that order.
        parent->Children.push_back(child);
        child->Parents.push_back(parent);
    }
    for (const TPortal p : TRecs<TPortal>(store.GetAll(zkPortal)))
        if (TZBasis* b = GetBasisByZIS(p.ZIS()))
            b->TalmoDigital = ZStr(p.Name()).trimmed();
    // Every newspaper covers its own atom and the atoms of all below it.
    std::vector<quint32> seen(Basen.size(), 0); // the walk that saw a newspaper last
    // A walk number per newspaper saves clearing the array for each start. It counts from 1,
    // because 0 means not seen by any walk.
    std::vector<const TZBasis*> stack;
    quint32 walk = 0;
    for (const auto& b : Basen) {
        ++walk;
        seen[std::size_t(b->Index)] = walk;
        stack.assign(b->Children.begin(), b->Children.end());
        while (!stack.empty()) {
            const TZBasis* c = stack.back();
            stack.pop_back();
            // The check is made on taking from the stack: a newspaper held by two parents can lie
            // there twice before it is first handled.
            if (seen[std::size_t(c->Index)] == walk)
                continue;
            seen[std::size_t(c->Index)] = walk;
            if (c->FOwnAtom != 0)
                SetXBool(b->Atoms, c->FOwnAtom);
            stack.insert(stack.end(), c->Children.begin(), c->Children.end());
        }
        if (b->FOwnAtom != 0)
            AtomBasen.push_back(b.get());
    }
    Aggregate();
    for (const auto& b : Basen) {
        // This needs the finished Children and Atoms of all newspapers, so it cannot move into the
        // loops above.
        b->SetMAKombis(survey);
        Buchungen->AddBasis(b->Traeger, b->Atoms, b->FOwnAtom);
        // The national marketer's own data decide its flag; the record stays as the data hold it.
        const qint32 zis = b->Traeger.ZIS();
        const TZISBuchung z = zis != 0 ? TZISBuchung(store.GetSingle(zkZISBuchung, zis)) : TZISBuchung();
        // Status 1 is the one shown as "ja"; the "situativ" of status 2 does not set the flag. A
        // newspaper without such a record loses the flag unless its code is a special one.
        if ((z && z.Status() == 1) || IsSpecialTraeger(b->Code()))
            b->Vermarkter.Include(nvTLO);
        else
            b->Vermarkter.Exclude(nvTLO);
        if (z)
            b->TalmoVerlag = ZStr(z.Verlag());
    }
    // Combinations get survey data from their parts; the survey merges once, however many views.
    survey.CalcKombis();
}

// The sources are worked out depth first, with each result kept, so a part shared by several
// combinations is calculated once.
void TZView::Aggregate() {
    // A combination's sources are "several" and those of its parts, its year the earliest of all.
    enum : quint8 { open, running, done };
    std::vector<quint8> state(Basen.size(), open);
    std::vector<TAQuellen> result(Basen.size());
    const std::function<const TAQuellen&(TZBasis&)> agg = [&](TZBasis& b) -> const TAQuellen& {
        const std::size_t i = std::size_t(b.Index);
        // This covers finished newspapers and those still being worked on. The latter return their
        // empty start value, which adds neither a source nor a year.
        if (state[i] != open)
            return result[i]; // a cycle of the data ends here
        state[i] = running;
        TAQuellen q = b.Traeger.AQuellen();
        if (b.Traeger.Kombi()) {
            TAQuellen r{TAQuellenSet{aqMehr}, q.Jahr};
            for (TZBasis* c : b.Children) {
                // The reference stays valid through the recursion because result has its full size
                // from the start and does not grow.
                const TAQuellen& p = agg(*c);
                r.Quellen = r.Quellen | p.Quellen;
                // A year of 0 means none and does not win as the earliest: an own year of 2021
                // with parts at 0 and 2019 gives 2019.
                if (p.Jahr != 0 && (r.Jahr == 0 || p.Jahr < r.Jahr))
                    r.Jahr = p.Jahr;
            }
            q = r;
        }
        result[i] = q;
        state[i] = done;
        return result[i];
    };
    for (const auto& b : Basen)
        agg(*b);
    for (const auto& b : Basen)
        b->AQuellen = result[std::size_t(b->Index)];
}

// ---- the plan ------------------------------------------------------------------------------------

void TZView::ClearPlan() {
    for (const auto& b : Basen)
        b->SetNew();
    Extra.clear();
    GAuflagen = {};
    LWerte = {};
    GFocusedAuflagen = {};
    GFocusedName.clear();
    Setup->SetNew();
}

// The setup and the bookings are both reset before ApplySetup runs, so it starts from the new plan
// and not from leftovers of the old one.
void TZView::SetNew() {
    ClearPlan();
    Buchungen->SetNew();
    ApplySetup();
}

// ApplySetup is left out here because BlockLoad calls it once the stored plan has been read.
void TZView::SetNewForLoad() {
    ClearPlan();
    const TZSetup& s = *Setup;
    // The fraction of Von is cut off: 45000.75 is passed as 45000.
    Buchungen->SetNewForLoad(*s.Aus, qint32(std::floor(s.Von)), s.Skonto, s.Prov, s.BuchAuto, s.BuchWahl, s.BuchErw);
}

void TZView::BlockStore(TBlockStream& s) const {
    s.WriteBegin(bkZView::Section);
    for (const auto& b : Basen) {
        // The code must stand directly before the newspaper's section; BlockLoad gives up the
        // pairing as soon as another block comes between them.
        s.WriteLon(bkZView::Basis, b->Code());
        b->BlockStore(s);
    }
    Setup->BlockStore(s);
    for (const qint32 code : Extra)
        s.WriteLon(bkZView::Extra, code);
    Buchungen->BlockStore(s);
    s.WriteEnd(bkZView::Section);
}

void TZView::BlockLoad(TBlockStream& s, bool insert) {
    // The newspaper of a 3102 leaf reads the 3110 section that follows it.
    bool pending = false;
    TZBasis* next = nullptr;
    while (s.ReadBlock(bkZView::Section)) {
        // The mark lasts for exactly one block. It is taken over and cleared on each pass, so a
        // section that does not directly follow a code leaf is not credited to the last newspaper.
        const bool wasPending = pending;
        pending = false;
        switch (s.ID()) {
        case bkZSetup::Section:
            // Sections are taken only with length 0 and code leaves only with length 4, so a block
            // with a known id but another shape is ignored.
            if (s.Len() == 0)
                Setup->BlockLoad(s, insert);
            break;
        case bkZView::Extra:
            if (s.Len() == 4) {
                const qint32 code = s.Lon();
                // Inserting a plan can bring codes that are already listed. A code is not checked
                // against the data, so one without a newspaper stays in the list and is stored
                // again.
                if (std::find(Extra.begin(), Extra.end(), code) == Extra.end())
                    Extra.push_back(code);
            }
            break;
        case bkZView::Basis:
            if (s.Len() == 4) {
                // next may be null for an unknown code; pending is set all the same, and the
                // section that follows is then read past.
                next = GetBasis(s.Lon());
                pending = true;
            }
            break;
        case bkZBasis::Section:
            if (s.Len() != 0)
                break;
            if (wasPending && next)
                next->BlockLoad(s, insert);
            else
                while (s.ReadBlock(bkZBasis::Section)) {
                    // a newspaper the data no longer hold: its values are passed over
                }
            break;
        case bkBuchungen::Section:
            if (s.Len() == 0)
                Buchungen->BlockLoad(s, insert);
            break;
        default: break;
        }
    }
    // The setup is applied after the last block, when setup, extra newspapers and bookings are all
    // in place.
    ApplySetup();
}

// ---- newspapers ----------------------------------------------------------------------------------

TZBasis* TZView::GetBasis(qint32 code) const {
    // Any number may be passed, also one read from a plan or a link; outside the table and in its
    // gaps the answer is null.
    return code >= 0 && code < qint32(ABasen.size()) ? ABasen[std::size_t(code)] : nullptr;
}

TZBasis* TZView::GetBasisByZIS(qint32 zis) const {
    if (zis == 0)
        return nullptr;
    const auto it = ZISIndex.find(zis);
    if (it == ZISIndex.end())
        return nullptr;
    // A number held by one newspaper is answered from the index. So is a shared one when no data
    // are loaded, as the tariffs that decide cannot be counted then.
    if (!ZISShared.contains(zis) || !ZStoreLoaded())
        return it->second;
    TZBasis* best = nullptr;
    qint32 most = -1;
    for (const auto& b : Basen) {
        if (b->Traeger.ZIS() != zis)
            continue;
        const qint32 n = ZStore().Get(zkAnzeigenTarif, b->Code()).FCount;
        // Counts of 2, 5 and 5 choose the second newspaper, since a tie keeps the earlier one.
        // Starting at -1 lets a newspaper without tariffs win if no other has more.
        if (n > most) {
            most = n;
            best = b.get();
        }
    }
    return best;
}

std::vector<TZBasis*> TZView::GetCovers(const TZBasis& b) const {
    std::vector<TZBasis*> r;
    // Two newspapers with the same atoms cover each other. One without atoms gets an empty list,
    // because IsCoveredBy is false for it.
    for (const auto& x : Basen)
        if (x.get() != &b && b.IsCoveredBy(*x))
            r.push_back(x.get());
    return r;
}

TXBools TZView::GetAtoms(bool all, TZtgArten kinds) const {
    const int we = WE() ? 1 : 0;
    // With all set, the result depends on the newspaper data alone and is kept per day choice and
    // set of kinds. The booked atoms change with the bookings and are collected anew on each call.
    if (all) {
        const auto key = std::make_pair(we, quint8(kinds.Bits()));
        auto it = FAllAtoms.find(key);
        if (it == FAllAtoms.end())
            it = FAllAtoms.emplace(key, CollectAtoms(true, kinds, we)).first;
        return it->second;
    }
    return CollectAtoms(false, kinds, we);
}

TXBools TZView::CollectAtoms(bool all, TZtgArten kinds, int we) const {
    TXBools r;
    NewXBools(MaxAtom + 1, r);
    for (const auto& b : Basen) {
        const TTraeger& t = b->Traeger;
        // Combinations are left out, so a booked combination counts only through the state of the
        // single newspapers. Those without circulation on the chosen day contribute no atoms.
        if (t.Kombi() || (t.AuflArt() & kinds).Empty() || t.Auflage()[we] == 0)
            continue;
        if (all || b->GetBelegung() >= zbVoll)
            OrXBools(r, b->Atoms, r);
    }
    return r;
}

qint64 TZView::GetAuflage(const TXBools& atoms, bool we) const {
    qint64 sum = 0;
    // A newspaper counts by its own atom, not by those it covers, so a title above an edition does
    // not bring in the edition's copies a second time.
    for (const TZBasis* b : AtomBasen)
        if (GetXBool(atoms, b->FOwnAtom))
            sum += b->Traeger.EAuflage()[we ? 1 : 0];
    return sum;
}

qint64 TZView::GetGebietsAuflage(const TAuflagen& table, bool we) const {
    return SumAuflagen(table, Buchungen->GetBelegung(), we);
}

std::vector<TZBasis*> TZView::GetMarktBasen() const {
    std::vector<TZBasis*> list;
    const auto inList = [&list](const TZBasis* b) { return std::find(list.begin(), list.end(), b) != list.end(); };
    const auto dropCovered = [&list](const TZBasis& by) {
        // The loop runs backwards because erase moves the later entries forward; going up would
        // skip the one after each removed entry.
        for (qsizetype i = qsizetype(list.size()) - 1; i >= 0; --i)
            if (list[std::size_t(i)]->IsCoveredBy(by))
                list.erase(list.begin() + i);
    };
    for (const auto& b : Basen) {
        if (b->Traeger.Kombi() || (b->Traeger.AuflArt() & Setup->Art).Empty())
            continue;
        // Of two newspapers with the same atoms the first in record order stays, as the second is
        // already covered when its turn comes.
        if (std::any_of(list.begin(), list.end(), [&](const TZBasis* x) { return b->IsCoveredBy(*x); }))
            continue;
        // The new one must be added after this step, or it would remove itself, since its atoms
        // cover themselves. With atoms 1 and 2 listed singly, a newspaper holding both replaces
        // them.
        dropCovered(*b);
        list.push_back(b.get());
    }
    // A bookable combination stands for editions that can be booked only through it.
    for (const auto& c : Basen) {
        if (!c->Traeger.Kombi() || !c->Traeger.Buchbar() || c->Children.empty())
            continue;
        // A child dropped by an earlier combination is no longer listed, so a later combination
        // sharing it fails this test and the list keeps no overlap of that sort.
        const bool all = std::all_of(c->Children.begin(), c->Children.end(),
                                     [&](const TZBasis* x) { return inList(x) && !x->Traeger.Buchbar(); });
        if (!all)
            continue;
        dropCovered(*c);
        list.push_back(c.get());
    }
    return list;
}

std::vector<std::pair<QString, TZBasis*>> TZView::PatternSearch(const QString& text) const {
    std::vector<std::pair<QString, TZBasis*>> r;
    if (text.isEmpty())
        return r;
    bool number = false;
    const qint32 n = text.toInt(&number);
    const QString pattern = u'*' + text + u'*';
    for (const auto& b : Basen) {
        const QString name = b->Name();
        // A number must match the code or the ZIS number exactly, while the name needs only to
        // contain the text. Typing 12 finds code 12 and names with 12 in them, but not code 123.
        if ((number && (b->Code() == n || b->Traeger.ZIS() == n)) || MatchPattern(pattern, name))
            r.emplace_back(name, b.get());
    }
    // Newspapers with equal names stay in record order.
    std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) {
        return LocaleCompare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    return r;
}

void TZView::CopyField(TFieldsID id, const TField& src, TDataField& dst) {
    // Raw values are copied under the key of the row they came from: the newspaper's code, or the
    // booking's DataFieldID. The parts of a booking are copied as rows of their own, and any other
    // id copies nothing.
    if (id == fiZFace) {
        for (const auto& b : Basen)
            dst.SetValue(QString::number(b->Code()), b->GetValue(src, vfRaw));
    } else if (id == fiKFace) {
        for (int i = 0; i < BuchungenCount(); ++i) {
            const TBuchung& b = *GetBuchung(i);
            dst.SetValue(QString::number(b.DataFieldID()), b.GetValue(src, vfRaw));
            for (const auto& p : b.Teile)
                dst.SetValue(QString::number(p->DataFieldID()), p->GetValue(src, vfRaw));
        }
    }
}

TAFormatOptimizer& TZView::GetAnzeigen() {
    // The member is refilled on each call, so a reference kept from an earlier call shows the
    // newer content.
    Anzeigen.Clear();
    for (int i = 0; i < BuchungenCount(); ++i)
        Anzeigen.AddBuchung(*GetBuchung(i));
    return Anzeigen;
}

void TZView::UpdateTime() {
    Setup->UpdateTime();
    ApplySetup();
}

QVariant TZView::GetBasisValue(qint32 code, qint32 fid) const {
    const TZBasis* b = GetBasis(code);
    return b ? b->GetInternalValue(fid) : QVariant(0);
}

qint32 TZView::ExklusivCount(const TZBasis& basis) const {
    Buchungen->Count(); // the states are those of a validated list
    // For each atom the newspapers covering it are listed once, on first use. This holds because
    // Atoms is filled in Build and not altered by the queries here.
    if (AtomHolders.empty()) {
        AtomHolders.assign(MaxAtom + 1, {});
        for (const auto& b : Basen)
            for (std::size_t w = 0; w < b->Atoms.Words().size(); ++w)
                for (quint64 bits = b->Atoms.Words()[w]; bits != 0; bits &= bits - 1) {
                    // The lowest set bit gives the atom and is then cleared by the loop step, so
                    // only set bits cost time. Bit 3 of word 1 is atom 67.
                    const std::size_t a = w * 64 + std::size_t(std::countr_zero(bits));
                    if (a < AtomHolders.size())
                        AtomHolders[a].push_back(b.get());
                }
    }
    // The counts are reused until the booking list reports another generation. The size comparison
    // forces the first calculation while the array is still empty.
    if (FExklusivGeneration != Buchungen->Generation() || FExklusiv.size() != Basen.size()) {
        // Once per state of the list for all newspapers, so that a table refresh stays linear.
        enum : quint8 { open, running, done };
        std::vector<quint8> state(Basen.size(), open);
        FExklusiv.assign(Basen.size(), 0);
        const std::function<qint32(const TZBasis&)> count = [&](const TZBasis& b) -> qint32 {
            const std::size_t i = std::size_t(b.Index);
            if (state[i] != open)
                return FExklusiv[i]; // a cycle of the data counts as 0
            state[i] = running;
            qint32 v = 0;
            // A fully booked newspaper starts at 1 and loses the counts of the others covering its
            // atom. With a booked title above it an edition gets 1 - 1 = 0; if the title is not
            // fully booked the edition keeps 1. A newspaper without an atom of its own counts 0.
            const qint32 a = b.FOwnAtom;
            if (a != 0 && b.GetBelegung() >= zbVoll) {
                v = 1;
                for (const TZBasis* y : AtomHolders[std::size_t(a)])
                    if (y->FOwnAtom != a)
                        v -= count(*y);
            }
            FExklusiv[i] = v;
            state[i] = done;
            return v;
        };
        for (const auto& b : Basen)
            count(*b);
        FExklusivGeneration = Buchungen->Generation();
    }
    return FExklusiv[std::size_t(basis.Index)];
}
