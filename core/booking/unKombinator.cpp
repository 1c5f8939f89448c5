// The cheapest-cover search over candidate bookings and the choice combinations of discount groups.
#include "booking/unKombinator.h"

#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "base/unUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr double NotCovered = 2147483647; // the cost of a state that leaves atoms uncovered

// Additions and factors of the weighted price: every booking costs a little handling, a group
// booking more; sold instead of printed circulation and old tariffs are less certain.
constexpr double Handling = 15, GroupHandling = 30, VerkAufFactor = 1.1, AltFactor = 1.05;

// A list per candidate in one array: items Start[i] .. Start[i + 1] - 1.
struct TLists {
    std::vector<int> Start{0};
    std::vector<int> Items;
    void Close() { Start.push_back(int(Items.size())); }
    const int* begin(int i) const { return Items.data() + Start[std::size_t(i)]; }
    const int* end(int i) const { return Items.data() + Start[std::size_t(i) + 1]; }
};

bool Test(const std::vector<quint64>& f, int i) { return (f[std::size_t(i) >> 6] >> (i & 63)) & 1; }
void Set(std::vector<quint64>& f, int i) { f[std::size_t(i) >> 6] |= quint64(1) << (i & 63); }
void Reset(std::vector<quint64>& f, int i) { f[std::size_t(i) >> 6] &= ~(quint64(1) << (i & 63)); }

// Calls fn with every member of a flag set, in ascending order.
template <typename Fn> void ForEach(const std::vector<quint64>& f, Fn fn) {
    for (std::size_t w = 0; w < f.size(); ++w)
        for (quint64 bits = f[w]; bits != 0; bits &= bits - 1)
            fn(int(w * 64 + std::size_t(std::countr_zero(bits))));
}

} // namespace

// The search's data as plain arrays: atom sets of a fixed number of words each, the words in
// which each set has atoms, and the two relations the moves test, computed once per run.
struct TNormKombinator::TWork {
    int N = 0;              // candidates
    int W = 0;              // words of an atom set
    std::vector<quint64> A; // atom set of candidate i at i * W
    std::vector<double> Preis;
    TLists Nz;                              // the words in which a candidate has atoms
    TLists Cut;                             // the other candidates whose atoms meet this one's
    TLists Covered;                         // the other candidates whose atoms are a subset of this one's
    std::vector<quint64> Bel;               // atoms to cover
    std::vector<quint64> Start, Cur, Trial; // flag sets of the states
    std::vector<quint64> U;                 // atoms the trial leaves uncovered
    std::vector<int> UNz;                   // words of U with atoms

    const quint64* Atoms(int i) const { return A.data() + std::size_t(i) * std::size_t(W); }

    double Cost(const std::vector<quint64>& f) const {
        double sum = 0;
        ForEach(f, [&](int i) { sum += Preis[std::size_t(i)]; });
        return sum;
    }

    // Removes a candidate's atoms from U.
    void Uncover(int i) {
        const quint64* a = Atoms(i);
        for (const int* w = Nz.begin(i); w != Nz.end(i); ++w)
            U[std::size_t(*w)] &= ~a[*w];
    }

    void ShrinkUNz() {
        std::erase_if(UNz, [&](int w) { return U[std::size_t(w)] == 0; });
    }

    // The search's own generator: the process's generator seeded with 0 draws the same numbers,
    // but this one no other code can advance while the search runs, on whatever thread.
    quint32 Seed = 0;
    int Random(int n) {
        Seed = Seed * 134775813u + 1u;
        return int((quint64(Seed) * quint64(n)) >> 32);
    }

    // A trial state from the current state: one candidate flipped, the chosen ones that meet it
    // dropped, and the atoms left uncovered filled by candidates drawn at random.
    void Move() {
        Trial = Cur;
        const int p = Random(N);
        Trial[std::size_t(p) >> 6] ^= quint64(1) << (p & 63);
        if (Test(Trial, p))
            for (const int* q = Cut.begin(p); q != Cut.end(p); ++q)
                Reset(Trial, *q);
        U = Bel;
        ForEach(Trial, [&](int i) { Uncover(i); });
        UNz.clear();
        for (int w = 0; w < W; ++w)
            if (U[std::size_t(w)] != 0)
                UNz.push_back(w);
        // Every atom left is covered by a candidate that is not chosen (the chosen ones took
        // theirs out of U), so the drawing ends.
        quint64* trial = Trial.data();
        quint64* u = U.data();
        while (!UNz.empty()) {
            const int q = Random(N);
            if ((trial[q >> 6] >> (q & 63)) & 1)
                continue;
            const quint64* a = Atoms(q);
            bool meets = false;
            for (const int w : UNz)
                meets = meets || (a[w] & u[w]) != 0;
            if (!meets)
                continue;
            for (const int* c = Covered.begin(q); c != Covered.end(q); ++c)
                trial[*c >> 6] &= ~(quint64(1) << (*c & 63));
            trial[q >> 6] |= quint64(1) << (q & 63);
            Uncover(q);
            ShrinkUNz();
        }
    }
};

// ---- the cheapest-cover search -------------------------------------------------------------

TNormKombinator::TNormKombinator() {
    OnProgress = [](const QString& text) { SendProgress(text); };
}

void TNormKombinator::Init(const TXBools& b) {
    CopyXBools(b, FBelegung);
    FAtoms = TXBools(b.Bits());
    FBasen.clear();
    FSteps = 0;
}

void TNormKombinator::AddBuchung(TBuchung* bb, const TXBools& a, bool g) {
    const TZSetup& setup = CurrentSetup();
    double preis = 0;
    if (bb && setup.AutoBasis == kaBrutto)
        preis = bb->GetInternalValue(fbBrutto).toDouble();
    else if (bb && setup.AutoBasis == kaKNetto)
        preis = bb->GetInternalValue(fbKNetto).toDouble();
    if (preis != 0) {
        preis += Handling;
        if (bb->NLGruppe != 0)
            preis += GroupHandling;
        if (bb->Errors.Contains(beVerkAuf))
            preis *= VerkAufFactor;
        if (bb->Errors.Contains(beAlt))
            preis *= AltFactor;
    }
    AddBasis(bb, preis, a, g);
}

void TNormKombinator::AddBasis(TBuchung* bb, double preis, const TXBools& a, bool g) {
    TBasis& b = FBasen.emplace_back();
    b.Buchung = bb;
    b.Preis = preis;
    b.Atoms = TXBools(FBelegung.Bits());
    // A candidate without a price covers nothing: the refill never takes it.
    if (preis != 0)
        OrXBools(b.Atoms, a, b.Atoms);
    b.Gebucht0 = b.Gebucht2 = g;
    OrXBools(FAtoms, b.Atoms, FAtoms);
}

void TNormKombinator::Run(bool fine) {
    FSteps = 0;
    const int n = int(FBasen.size());
    if (n == 0)
        return;
    // Atoms no candidate covers are given up.
    if (!SubsetXBools(FBelegung, FAtoms))
        AndXBools(FBelegung, FAtoms, FBelegung);

    TWork w;
    w.N = n;
    w.W = int(FBelegung.WordCount());
    const std::size_t words = std::size_t(w.W);
    w.A.assign(std::size_t(n) * words, 0);
    w.Preis.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const TBasis& b = FBasen[std::size_t(i)];
        std::copy_n(b.Atoms.Words().begin(), std::min(words, b.Atoms.Words().size()), w.A.begin() + qsizetype(i) * w.W);
        w.Preis[std::size_t(i)] = b.Preis;
        for (int k = 0; k < w.W; ++k)
            if (w.Atoms(i)[k] != 0)
                w.Nz.Items.push_back(k);
        w.Nz.Close();
    }
    for (int i = 0; i < n; ++i) {
        TBasis& b = FBasen[std::size_t(i)];
        b.Covered.clear();
        const quint64* ai = w.Atoms(i);
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const quint64* aj = w.Atoms(j);
            bool subset = true, meets = false;
            for (const int* k = w.Nz.begin(j); k != w.Nz.end(j); ++k) {
                subset = subset && (aj[*k] & ~ai[*k]) == 0;
                meets = meets || (aj[*k] & ai[*k]) != 0;
            }
            if (subset) {
                b.Covered.push_back(j);
                w.Covered.Items.push_back(j);
            }
            if (meets)
                w.Cut.Items.push_back(j);
        }
        w.Covered.Close();
        w.Cut.Close();
    }
    w.Bel = FBelegung.Words();
    const std::size_t flagWords = std::size_t(n + 63) / 64;
    w.Start.assign(flagWords, 0);
    w.Cur.assign(flagWords, 0);
    w.Trial.assign(flagWords, 0);
    for (int i = 0; i < n; ++i) {
        if (FBasen[std::size_t(i)].Gebucht0)
            Set(w.Start, i);
        if (FBasen[std::size_t(i)].Gebucht2)
            Set(w.Trial, i);
    }

    // The same candidates give the same search.
    w.Seed = 0;
    Anneal(w, fine);

    const double current = w.Cost(w.Cur);
    double start = w.Cost(w.Start);
    w.U = w.Bel;
    ForEach(w.Start, [&](int i) { w.Uncover(i); });
    if (std::any_of(w.U.begin(), w.U.end(), [](quint64 x) { return x != 0; }))
        start = NotCovered;
    // The search keeps its current state only when it is strictly cheaper than the start.
    if (!(current < start))
        w.Cur = w.Start;
    for (int i = 0; i < n; ++i) {
        FBasen[std::size_t(i)].Gebucht1 = Test(w.Cur, i);
        FBasen[std::size_t(i)].Gebucht2 = Test(w.Trial, i);
    }
}

void TNormKombinator::Anneal(TWork& w, bool fine) {
    // Threshold accepting: a trial no dearer than the current cost plus the temperature is taken;
    // the temperature falls by the factor every step, and once more for a rejected trial.
    const double f = fine ? (w.N <= 500 ? 0.99998 : 0.99997) : (w.N <= 500 ? 0.9999 : 0.9991);
    double t = 100000;
    double c = NotCovered;
    qint64 k = 0;
    do {
        if (k % 5000 == 0 && OnProgress)
            OnProgress(QStringLiteral("Kostenreduktion: ") +
                       FormatFloat(QStringLiteral("#0 %"), std::log(t / 100000) / std::log(10.0 / 100000) * 100) +
                       QStringLiteral(" - ") + FormatFloat(QStringLiteral("#,##0 €"), c));
        w.Move();
        const double d = w.Cost(w.Trial);
        if (!(d >= c + t)) {
            w.Cur = w.Trial;
            c = d;
        } else {
            t *= f;
        }
        t *= f;
        ++k;
    } while (t >= 10);
    FSteps = k;
}

std::vector<TBuchung*> TNormKombinator::GetBuchungen() const {
    std::vector<TBuchung*> list;
    for (const TBasis& b : FBasen)
        if (b.Gebucht1)
            list.push_back(b.Buchung);
    return list;
}

// ---- choice combinations ---------------------------------------------------------------------

TWahlKombinator::TWahlKombinator() : Bucher(std::make_unique<TBucher>()) {}

TWahlKombinator::~TWahlKombinator() = default;

void TWahlKombinator::SetGruppe(const TNLGruppe& g) {
    Gruppe = g;
    NLA.clear();
    for (const TNLAusgabe a : TRecs<TNLAusgabe>(ZStore().Get(zkNLAusgabe, g.Code())))
        NLA.push_back(a);
}

TNLAusgabe TWahlKombinator::GetAusgabe(const TBuchung& b) const {
    if (b.Fix != bfNicht || b.Art == taBE || Gruppe.Sperre().Contains(b.Art))
        return {};
    for (const TNLAusgabe& a : NLA)
        if (a.Traeger() == b.Traeger && PeriodsOverlap(a.GVon(), a.GBis(), b.GVon, b.GBis))
            return a;
    return {};
}

void TWahlKombinator::CollectTeile(const std::vector<std::unique_ptr<TBuchung>>& buchungen) {
    Teile.clear();
    Ausgaben.clear();
    for (const auto& b : buchungen)
        if (const TNLAusgabe a = GetAusgabe(*b)) {
            Teile.push_back(b.get());
            Ausgaben.push_back(a);
            Stichtag = qint32((qint64(a.GVon()) + a.GBis()) / 2);
        }
    if (Teile.size() < 2) {
        Teile.clear();
        Ausgaben.clear();
        return;
    }
    // Editions of incomplete sections leave the group, and their bookings with them: a booking
    // whose edition the group booking does not hold is never replaced by it.
    std::vector<TNLAusgabe> komplett = Ausgaben;
    if (!NLGruppeKomplett(Gruppe, komplett)) {
        Teile.clear();
        Ausgaben.clear();
        return;
    }
    for (qsizetype i = qsizetype(Ausgaben.size()) - 1; i >= 0; --i) {
        const char* rec = Ausgaben[std::size_t(i)].Bytes().Data();
        if (std::none_of(komplett.begin(), komplett.end(),
                         [&](const TNLAusgabe& a) { return a.Bytes().Data() == rec; })) {
            Teile.erase(Teile.begin() + i);
            Ausgaben.erase(Ausgaben.begin() + i);
        }
    }

    // Editions that are neither necessary nor active go as long as more remain than the group's
    // largest minimum number of editions.
    std::size_t m = 0;
    for (const TNLStaffel s : TRecs<TNLStaffel>(ZStore().Get(zkNLStaffel, Gruppe.Code())))
        m = std::max<std::size_t>(m, s.Von());
    for (const TNLTarif t : TRecs<TNLTarif>(ZStore().Get(zkNLTarif, Gruppe.Code())))
        m = std::max<std::size_t>(m, t.MinAusgaben());
    for (qsizetype i = qsizetype(Teile.size()) - 1; i >= 0 && Teile.size() > m; --i) {
        const TNLAusgabe& a = Ausgaben[std::size_t(i)];
        if (!a.Notwendig() && !a.Aktiv()) {
            Teile.erase(Teile.begin() + i);
            Ausgaben.erase(Ausgaben.begin() + i);
        }
    }
}

std::unique_ptr<TBuchung> TWahlKombinator::TryGruppe(const TAusstattung& aus) {
    if (Teile.size() < 2)
        return nullptr;
    std::vector<TNLAusgabe> ausgaben = Ausgaben;
    std::unique_ptr<TBuchung> g = Bucher->GenerateWahl(aus, Stichtag, Gruppe, ausgaben);
    // A group booking that left an edition out would drop that edition's booking.
    if (ausgaben.size() != Ausgaben.size())
        return nullptr;
    // Compared to the cent, so that equal prices summed from parts count as equal.
    double sum = 0;
    for (const TBuchung* t : Teile)
        sum += t->GetInternalValue(fbKNetto).toDouble();
    const qint64 netto = RoundHalf(g->GetInternalValue(fbKNetto).toDouble() * 100);
    if (netto == 0 || netto > RoundHalf(sum * 100))
        return nullptr;
    return g;
}

std::vector<std::unique_ptr<TBuchung>> TWahlKombinator::Run(const TAusstattung& aus,
                                                            std::vector<std::unique_ptr<TBuchung>>& buchungen) {
    std::vector<std::unique_ptr<TBuchung>> removed;
    if (!ZStoreLoaded())
        return removed;
    for (const TNLGruppe g : TRecs<TNLGruppe>(ZStore().GetAll(zkNLGruppe))) {
        SetGruppe(g);
        CollectTeile(buchungen);
        std::unique_ptr<TBuchung> gruppe = TryGruppe(aus);
        if (!gruppe)
            continue;
        for (TBuchung* t : Teile) {
            const auto it =
                std::find_if(buchungen.begin(), buchungen.end(), [&](const auto& b) { return b.get() == t; });
            removed.push_back(std::move(*it));
            buchungen.erase(it);
        }
        buchungen.push_back(std::move(gruppe));
    }
    Teile.clear();
    return removed;
}
