// bench/KombinatorBench.cpp
// The cheapest-cover search in fine mode: on a synthetic case of 1,000 candidates over 1,100 atoms
// and on the candidates of a whole state of the newspaper data named by ORV_ZDATA (the full demo
// set's "orvz.dat"). Each has a reference partner that runs as many steps, and in each step only
// intersects the atom set of a candidate drawn at random with the atom sets of the chosen ones.
#include "base/unRandom.h"
#include "booking/unKombinator.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

constexpr qint32 AtomBits = MaxAtom + 1;

// 1,100 atoms: 600 single editions of one atom each, titles of 2 to 8 neighbouring atoms that
// tile all atoms (the last 500 atoms can be had only through them), and combinations of two to
// four neighbouring titles, 1,000 candidates in all, a little cheaper per atom the larger they
// are. The singles are chosen at the start, every atom is booked.
struct TSynthetic {
    std::vector<TXBools> Atoms;
    std::vector<double> Preis;
    std::vector<bool> Start;
    TXBools Belegung{AtomBits};

    TSynthetic() {
        quint32 seed = 12345;
        const auto rnd = [&](int n) {
            seed = seed * 1664525u + 1013904223u;
            return int((quint64(seed) * quint64(n)) >> 32);
        };
        std::vector<double> atomPreis(MaxAtom + 1);
        for (int a = 1; a <= MaxAtom; ++a) {
            atomPreis[std::size_t(a)] = 300 + rnd(700);
            SetXBool(Belegung, a);
        }
        const auto add = [&](const TXBools& set, double preis, bool start) {
            Atoms.push_back(set);
            Preis.push_back(preis);
            Start.push_back(start);
        };
        for (int a = 1; a <= 600; ++a) {
            TXBools s(AtomBits);
            SetXBool(s, a);
            add(s, atomPreis[std::size_t(a)], true);
        }
        std::vector<std::pair<int, int>> titles; // first atom, last atom
        for (int a = 1; a <= MaxAtom;) {
            const int last = std::min(MaxAtom, a + 1 + rnd(7));
            titles.push_back({a, last});
            a = last + 1;
        }
        const auto range = [&](int first, int last, TXBools& s, double& sum) {
            for (int a = first; a <= last; ++a) {
                SetXBool(s, a);
                sum += atomPreis[std::size_t(a)];
            }
        };
        for (const auto& [first, last] : titles) {
            TXBools s(AtomBits);
            double sum = 0;
            range(first, last, s, sum);
            add(s, sum * (0.85 + rnd(15) / 100.0), false);
        }
        while (Atoms.size() < 1000) {
            const int t = rnd(int(titles.size()) - 4), k = 2 + rnd(3);
            TXBools s(AtomBits);
            double sum = 0;
            range(titles[std::size_t(t)].first, titles[std::size_t(t + k - 1)].second, s, sum);
            add(s, sum * (0.75 + rnd(20) / 100.0), false);
        }
    }

    void Fill(TNormKombinator& k) const {
        k.Init(Belegung);
        for (std::size_t i = 0; i < Atoms.size(); ++i)
            k.AddBasis(nullptr, Preis[i], Atoms[i], Start[i]);
    }
};

const TSynthetic& Synthetic() {
    static const TSynthetic s;
    return s;
}

// The candidates of the state with the most booked atoms: the atoms whose circulation lies
// mostly in the state are booked; every newspaper whose atoms are all booked and whose default
// booking has a price is a single candidate, and every discount group with at least two such
// members that do not share atoms a group candidate, as the automatic booking gathers them.
struct TStateCandidates {
    std::vector<std::unique_ptr<TBuchung>> Buchungen;
    std::vector<TXBools> Atoms;
    TXBools Belegung{AtomBits};
    int State = 0;
    bool Loaded = false;

    TStateCandidates() {
        const QString file = qEnvironmentVariable("ORV_ZDATA");
        if (file.isEmpty())
            return;
        OpenZStore(file);
        Loaded = true;

        // Circulation of each atom in each state and in all, over the runs of areas (a state's
        // keys lie between state × 1,000,000 and the next state's).
        std::map<int, std::vector<qint64>> perState;
        std::vector<qint64> total(MaxAtom + 1);
        const TRecCodeFind codes = ZStore().GetCodes(zkAtomAuflage);
        for (qint32 i = 0; i < codes.FCount; ++i) {
            const qint64 gkz = codes.Code(i).toLongLong();
            std::vector<qint64>& st = perState[int(gkz / 1000000)];
            st.resize(MaxAtom + 1);
            for (const TAtomAuflage a : TRecs<TAtomAuflage>(ZStore().Get(zkAtomAuflage, codes.Code(i)))) {
                st[a.Atom()] += a.Auflage()[0];
                total[a.Atom()] += a.Auflage()[0];
            }
        }
        int best = 0;
        for (const auto& [key, st] : perState) {
            int count = 0;
            for (int a = 1; a <= MaxAtom; ++a)
                count += total[std::size_t(a)] > 0 && 2 * st[std::size_t(a)] >= total[std::size_t(a)];
            if (key > 0 && count > best) {
                best = count;
                State = key;
            }
        }
        for (int a = 1; a <= MaxAtom; ++a)
            if (total[std::size_t(a)] > 0 && 2 * perState[State][std::size_t(a)] >= total[std::size_t(a)])
                SetXBool(Belegung, a);

        // Atoms of every newspaper: its own, and those of its parts.
        std::map<qint32, TXBools> atoms;
        std::vector<qint32> codesZ;
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
            codesZ.push_back(t.Code());
        std::function<const TXBools&(qint32, int)> atomsOf = [&](qint32 code, int depth) -> const TXBools& {
            auto it = atoms.find(code);
            if (it != atoms.end())
                return it->second;
            TXBools s(AtomBits);
            if (const TTraeger t = TTraeger(ZStore().GetSingle(zkTraeger, code)); t && t.Atom() != 0)
                SetXBool(s, t.Atom());
            if (depth < 8)
                for (const TLink l : TRecs<TLink>(ZStore().Get(zkLink, code)))
                    OrXBools(s, atomsOf(l.Child(), depth + 1), s);
            return atoms[code] = s;
        };
        for (const qint32 c : codesZ)
            atomsOf(c, 0);

        TAusstattung aus;
        aus.SetVorgabe();
        std::set<qint32> starts;
        for (const qint32 c : codesZ)
            for (const TTarif r : TRecs<TTarif>(ZStore().Get(zkAnzeigenTarif, c)))
                starts.insert(r.GVon());
        const qint32 stichtag = starts.empty() ? 0 : *std::next(starts.begin(), qsizetype(starts.size() / 2)) + 165;
        TBucher bucher;
        std::map<qint32, double> brutto;
        for (const qint32 c : codesZ) {
            const TXBools& a = atoms[c];
            if (EmptyXBools(a) || !SubsetXBools(a, Belegung))
                continue;
            auto b = bucher.GenerateNorm(aus, stichtag, c);
            brutto[c] = b->GetKosten(kaBrutto);
            if (brutto[c] == 0)
                continue;
            Buchungen.push_back(std::move(b));
            Atoms.push_back(a);
        }
        for (const TNLGruppe g : TRecs<TNLGruppe>(ZStore().GetAll(zkNLGruppe))) {
            if (g.Sperre().Contains(aus.Art))
                continue;
            std::vector<TNLAusgabe> members;
            for (const TNLAusgabe m : TRecs<TNLAusgabe>(ZStore().Get(zkNLAusgabe, g.Code())))
                members.push_back(m);
            std::stable_sort(members.begin(), members.end(), [&](const TNLAusgabe& x, const TNLAusgabe& y) {
                return CountXBools(atoms[x.Traeger()]) > CountXBools(atoms[y.Traeger()]);
            });
            std::vector<TNLAusgabe> taken;
            TXBools union_(AtomBits);
            for (const TNLAusgabe& m : members) {
                const TXBools& a = atoms[m.Traeger()];
                if (!EmptyXBools(a) && SubsetXBools(a, Belegung) && !IntersectXBools(a, union_) &&
                    brutto[m.Traeger()] > 0) {
                    taken.push_back(m);
                    OrXBools(union_, a, union_);
                }
            }
            if (taken.size() < 2 || !NLGruppeKomplett(g, taken) || taken.size() < 2)
                continue;
            auto b = bucher.GenerateWahl(aus, stichtag, g, taken);
            if (b->GetKosten(kaBrutto) == 0)
                continue;
            Buchungen.push_back(std::move(b));
            Atoms.push_back(union_);
        }
    }

    void Fill(TNormKombinator& k) const {
        k.Init(Belegung);
        for (std::size_t i = 0; i < Buchungen.size(); ++i)
            k.AddBuchung(Buchungen[i].get(), Atoms[i], false);
    }
};

const TStateCandidates& State() {
    static const TStateCandidates s;
    return s;
}

// Steps and final choice of one search, for the reference to repeat.
struct TRunInfo {
    qint64 Steps = 0;
    std::vector<int> Chosen;
};

TRunInfo RunOnce(TNormKombinator& k) {
    k.Run(true);
    TRunInfo r{k.Steps(), {}};
    for (std::size_t i = 0; i < k.Basen().size(); ++i)
        if (k.Basen()[i].Gebucht1)
            r.Chosen.push_back(int(i));
    return r;
}

void Search(benchmark::State& state, TNormKombinator& k) {
    k.OnProgress = {};
    qint64 steps = 0;
    for (auto _ : state) {
        k.Run(true);
        steps = k.Steps();
    }
    double cost = 0;
    int chosen = 0;
    for (const TBasis& b : k.Basen())
        if (b.Gebucht1) {
            cost += b.Preis;
            ++chosen;
        }
    state.counters["candidates"] = double(k.Basen().size());
    state.counters["steps"] = double(steps);
    state.counters["chosen"] = chosen;
    state.counters["cost"] = cost;
}

// As many steps as the search took: a candidate drawn at random, its atom set intersected with
// the atom set of every chosen one.
void Reference(benchmark::State& state, const std::vector<TXBools>& atoms, const TRunInfo& info) {
    const int n = int(atoms.size());
    for (auto _ : state) {
        const TRandSeedScope seed(0);
        qint64 meets = 0;
        for (qint64 s = 0; s < info.Steps; ++s) {
            const TXBools& p = atoms[std::size_t(Random(n))];
            for (const int q : info.Chosen)
                meets += IntersectXBools(p, atoms[std::size_t(q)]);
        }
        benchmark::DoNotOptimize(meets);
    }
    state.counters["steps"] = double(info.Steps);
}

void BM_SearchSynthetic(benchmark::State& state) {
    TNormKombinator k;
    Synthetic().Fill(k);
    Search(state, k);
}
BENCHMARK(BM_SearchSynthetic)->Unit(benchmark::kMillisecond);

void BM_SearchSyntheticRef(benchmark::State& state) {
    TNormKombinator k;
    k.OnProgress = {};
    Synthetic().Fill(k);
    Reference(state, Synthetic().Atoms, RunOnce(k));
}
BENCHMARK(BM_SearchSyntheticRef)->Unit(benchmark::kMillisecond);

void BM_SearchState(benchmark::State& state) {
    if (!State().Loaded) {
        state.SkipWithError("ORV_ZDATA names no newspaper data file");
        return;
    }
    TNormKombinator k;
    State().Fill(k);
    Search(state, k);
    state.counters["state"] = State().State;
    state.counters["atoms"] = CountXBools(State().Belegung);
}
BENCHMARK(BM_SearchState)->Unit(benchmark::kMillisecond);

void BM_SearchStateRef(benchmark::State& state) {
    if (!State().Loaded) {
        state.SkipWithError("ORV_ZDATA names no newspaper data file");
        return;
    }
    TNormKombinator k;
    k.OnProgress = {};
    State().Fill(k);
    Reference(state, State().Atoms, RunOnce(k));
}
BENCHMARK(BM_SearchStateRef)->Unit(benchmark::kMillisecond);

} // namespace
