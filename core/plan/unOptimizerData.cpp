// core/plan/unOptimizerData.cpp
#include "plan/unOptimizerData.h"

#include "base/unUtils.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

namespace {

// The atoms of a set, ascending.
template <typename F> void ForEachAtom(const TXBools& s, F f) {
    for (std::size_t w = 0; w < s.Words().size(); ++w)
        for (quint64 bits = s.Words()[w]; bits != 0; bits &= bits - 1)
            f(qint32(w * 64 + std::countr_zero(bits)));
}

// 100 x part / whole; 0 for an empty whole.
double Percent(qint64 part, qint64 whole) { return SafeDiv(100.0 * double(part), double(whole)); }

// What a candidate has in one area.
struct TInArea {
    qint32 Kandidat = 0; // position in ZList
    qint64 Auflage = 0;  // over all its atoms, on the plan's days
    qint64 LWert = 0;
    qint64 EigenAuflage = 0; // over its own atom
    qint64 EigenLWert = 0;
};

class TSolver {
public:
    explicit TSolver(const TOptInput& in) : In(in), P(in.Params) {
        NewXBools(MaxAtom, R.Belegt);
        NewXBools(MaxAtom, R.AboBelegt);
    }

    TOptResult Run() {
        FindKandidaten();
        Precompute();
        Notwendige();
        if (P.HHAbd != 100)
            FillAreas(&TSolver::AboPercent, P.HHAbd, TZtgArten{zaRe}, false);
        FillAreas(&TSolver::LWertPercent, P.LWert, P.Art, true);
        if (P.MaAnt != 100)
            FillAreas(&TSolver::MarktPercent, P.MaAnt, P.Art, false);
        return std::move(R);
    }

private:
    const TOptZeitung& Z(qint32 kandidat) const { return In.Zeitungen[std::size_t(R.ZList[std::size_t(kandidat)])]; }

    bool KindsOk(const TOptZeitung& z) const { return (z.Art - P.Art).Empty(); }
    bool PriceOk(const TOptZeitung& z) const { return z.Preis != 0 && !z.Excluded && (!z.NurOrt || P.NurOrt); }

    void AddKandidat(qint32 i) {
        if (std::find(R.ZList.begin(), R.ZList.end(), i) == R.ZList.end())
            R.ZList.push_back(i);
    }

    // The cheapest qualifying ancestor of newspaper n, depth first over its parents; -1 for none.
    // The hierarchy comes from a data file: a cycle in it ends the walk instead of looping.
    qint32 Ersatz(qint32 n) const {
        const TOptZeitung& zn = In.Zeitungen[std::size_t(n)];
        qint32 best = -1;
        std::unordered_set<qint32> seen{n};
        std::vector<qint32> order;
        auto walk = [&](auto&& self, qint32 i) -> void {
            for (qint32 p : In.Zeitungen[std::size_t(i)].Parents) {
                if (p < 0 || std::size_t(p) >= In.Zeitungen.size() || !seen.insert(p).second)
                    continue;
                order.push_back(p);
                self(self, p);
            }
        };
        walk(walk, n);
        for (qint32 a : order) {
            const TOptZeitung& z = In.Zeitungen[std::size_t(a)];
            if (!KindsOk(z) || !PriceOk(z) || z.Auflage >= 10 * zn.Auflage)
                continue;
            if (best < 0 || z.Preis < In.Zeitungen[std::size_t(best)].Preis)
                best = a;
        }
        return best;
    }

    void FindKandidaten() {
        for (qint32 i = 0; i < qint32(In.Zeitungen.size()); ++i) {
            const TOptZeitung& z = In.Zeitungen[std::size_t(i)];
            if (z.Fixed) {
                AddKandidat(i);
                continue;
            }
            if (z.Kombi || !KindsOk(z) || Percent(z.GebietsAuflage, z.Auflage) < P.MiAufl)
                continue;
            const qint32 k = PriceOk(z) ? i : Ersatz(i);
            if (k >= 0)
                AddKandidat(k);
        }
    }

    // Every candidate's circulation and L-value in every target area, once per run: through the
    // candidates holding each atom, so that the work follows the atoms the areas have.
    void Precompute() {
        const std::size_t nk = R.ZList.size();
        std::vector<std::vector<qint32>> holders(MaxAtom + 1), owners(MaxAtom + 1);
        for (std::size_t k = 0; k < nk; ++k) {
            ForEachAtom(Z(qint32(k)).Atoms, [&](qint32 a) {
                if (a <= MaxAtom)
                    holders[std::size_t(a)].push_back(qint32(k));
            });
            ForEachAtom(Z(qint32(k)).Atom, [&](qint32 a) {
                if (a <= MaxAtom)
                    owners[std::size_t(a)].push_back(qint32(k));
            });
        }
        const std::size_t ng = In.Gebiete.size();
        AboGes.assign(ng, 0);
        MarktGes.assign(ng, 0);
        LMarkt.assign(ng, 0);
        InArea.assign(ng, {});
        ByKandidat.assign(nk, {});
        std::vector<qint32> slot(nk, -1);
        for (std::size_t g = 0; g < ng; ++g) {
            std::vector<TInArea>& list = InArea[g];
            for (const TOptAtom& a : In.Gebiete[g].Atoms) {
                if (a.Atom < 0 || a.Atom > MaxAtom)
                    continue;
                if (GetXBool(In.AboGesamt, a.Atom))
                    AboGes[g] += a.Auflage;
                if (GetXBool(In.MarktGesamt, a.Atom)) {
                    MarktGes[g] += a.Auflage;
                    LMarkt[g] += a.LWert;
                }
                auto entry = [&](qint32 k) -> TInArea& {
                    if (slot[std::size_t(k)] < 0) {
                        slot[std::size_t(k)] = qint32(list.size());
                        list.push_back({k});
                    }
                    return list[std::size_t(slot[std::size_t(k)])];
                };
                for (qint32 k : holders[std::size_t(a.Atom)]) {
                    TInArea& e = entry(k);
                    e.Auflage += a.Auflage;
                    e.LWert += a.LWert;
                }
                for (qint32 k : owners[std::size_t(a.Atom)]) {
                    TInArea& e = entry(k);
                    e.EigenAuflage += a.Auflage;
                    e.EigenLWert += a.LWert;
                }
            }
            for (const TInArea& e : list)
                slot[std::size_t(e.Kandidat)] = -1;
            // ZList order, so that ties keep the earlier candidate.
            std::sort(list.begin(), list.end(),
                      [](const TInArea& a, const TInArea& b) { return a.Kandidat < b.Kandidat; });
            for (const TInArea& e : list)
                ByKandidat[std::size_t(e.Kandidat)].push_back({qint32(g), &e - list.data()});
        }
    }

    bool ShareOk(const TOptZeitung& z, qint64 auflageInArea) const {
        return Percent(auflageInArea, z.Auflage) >= P.MiAufl;
    }

    bool Waehle(qint32 kandidat) {
        const TOptZeitung& z = Z(kandidat);
        if (SubsetXBools(z.Atoms, R.Belegt))
            return false;
        R.ZBelegt.push_back(R.ZList[std::size_t(kandidat)]);
        OrXBools(R.Belegt, z.Atoms, R.Belegt);
        if (z.Abo)
            OrXBools(R.AboBelegt, z.Atoms, R.AboBelegt);
        return true;
    }

    bool Unverzichtbar(const TOptZeitung& z, std::size_t g, const TInArea& e) const {
        const TOptGebiet& geb = In.Gebiete[g];
        if (z.Abo && Percent(AboGes[g] - e.EigenAuflage, geb.Haushalte) < P.HHAbd)
            return true;
        if (Percent(MarktGes[g] - e.EigenAuflage, MarktGes[g]) < P.MaAnt)
            return true;
        return e.EigenLWert != 0 && Percent(LMarkt[g] - e.EigenLWert, geb.LWertEinw) < P.LWert;
    }

    // Chosen at once when fixed; otherwise when some target area cannot reach a threshold
    // without it, even with every other newspaper of the market.
    void Notwendige() {
        for (qint32 k = 0; k < qint32(R.ZList.size()); ++k) {
            const TOptZeitung& z = Z(k);
            if (z.Fixed) {
                Waehle(k);
                continue;
            }
            // Every area in order; one without an entry has nothing of the candidate.
            const auto& entries = ByKandidat[std::size_t(k)];
            std::size_t next = 0;
            const TInArea none{k};
            for (std::size_t g = 0; g < In.Gebiete.size(); ++g) {
                const TInArea* e = &none;
                if (next < entries.size() && std::size_t(entries[next].first) == g)
                    e = &InArea[g][std::size_t(entries[next++].second)];
                if (ShareOk(z, e->Auflage) && Unverzichtbar(z, g, *e)) {
                    Waehle(k);
                    break;
                }
            }
        }
    }

    double AboPercent(std::size_t g) const {
        return Percent(SumIn(g, R.AboBelegt, &TOptAtom::Auflage), In.Gebiete[g].Haushalte);
    }
    double LWertPercent(std::size_t g) const {
        return Percent(SumIn(g, R.Belegt, &TOptAtom::LWert), In.Gebiete[g].LWertEinw);
    }
    double MarktPercent(std::size_t g) const { return Percent(SumIn(g, R.Belegt, &TOptAtom::Auflage), MarktGes[g]); }

    qint64 SumIn(std::size_t g, const TXBools& s, qint64 TOptAtom::*field) const {
        qint64 sum = 0;
        for (const TOptAtom& a : In.Gebiete[g].Atoms)
            if (GetXBool(s, a.Atom))
                sum += a.*field;
        return sum;
    }

    // Per area, the cheapest candidate per thousand (copies, or L-value units with byLWert) of
    // the kinds until the area reaches the threshold or no candidate adds atoms.
    void FillAreas(double (TSolver::*percent)(std::size_t) const, qint32 threshold, TZtgArten kinds, bool byLWert) {
        for (std::size_t g = 0; g < In.Gebiete.size(); ++g) {
            while ((this->*percent)(g) < threshold) {
                const qint32 k = Cheapest(g, kinds, byLWert);
                if (k < 0 || !Waehle(k))
                    break;
            }
        }
    }

    qint32 Cheapest(std::size_t g, TZtgArten kinds, bool byLWert) const {
        qint32 best = -1;
        double bestTkp = 0;
        // A candidate without circulation (or L-value) in the area has no cost per thousand there:
        // only those with an entry can count.
        for (const TInArea& e : InArea[g]) {
            const TOptZeitung& z = Z(e.Kandidat);
            if (!ShareOk(z, e.Auflage) || SubsetXBools(z.Atoms, R.Belegt) || (z.Art & kinds).Empty())
                continue;
            const double tkp = SafeDiv(z.Preis, double(byLWert ? e.LWert : e.Auflage) / 1000.0);
            if (tkp == 0)
                continue;
            if (best < 0 || tkp < bestTkp) {
                best = e.Kandidat;
                bestTkp = tkp;
            }
        }
        return best;
    }

    const TOptInput& In;
    const TOptParams& P;
    TOptResult R;
    std::vector<qint64> AboGes, MarktGes, LMarkt;                           // per area
    std::vector<std::vector<TInArea>> InArea;                               // per area, by candidate
    std::vector<std::vector<std::pair<qint32, std::ptrdiff_t>>> ByKandidat; // per candidate: area, entry
};

} // namespace

TOptResult OptimizeZeitungen(const TOptInput& in) { return TSolver(in).Run(); }
