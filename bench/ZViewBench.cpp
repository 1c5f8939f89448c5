// bench/ZViewBench.cpp
// The newspaper view and its booking list on the full demo set: building the view (part of
// start-up and of every new plan view) against reading every newspaper and link record once; a
// newspaper table's column of exclusive booking counts after a change against a column that asks
// each newspaper for a number; a new plan's first recomputation, which generates every default
// booking, against finding and reading every tariff record once; booking a whole state in
// automatic mode and reading the list against reading the state's default bookings; and the
// discounts of a plan that books every newspaper, with the list-wide volumes against discounts
// without them.
#include "BenchData.h"
#include "base/unMainRequest.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unZViewFIDs.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "views/unZView.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// The plan whose settings the request handler answers.
TZView* Current = nullptr;

struct TSurvey {
    std::unique_ptr<TMAData> Data;
    std::unique_ptr<TMAView> MA;
    QString Error;
};

TSurvey& Survey() {
    static TSurvey s = [] {
        TSurvey r;
        r.Error = OpenBenchStores();
        if (!r.Error.isEmpty())
            return r;
        try {
            r.Data = TMAData::Open(QDir(BenchDemoDir()).filePath(QStringLiteral("orvm.dat")));
        } catch (const EError& e) {
            r.Error = e.Message();
            return r;
        }
        r.MA = std::make_unique<TMAView>(*r.Data);
        r.MA->SetNew();
        // The main window answers the plan's settings and contract discounts.
        SetOnMainRequest([](quint8 code, const QVariant& arg, QVariant& result) {
            if (!Current)
                return;
            switch (code) {
            case rqNewspaperSetup: result = ObjectArg(Current->Setup.get()); break;
            case rqContractDiscount: result = Current->GetAbschlussRabatt(arg.toInt()); break;
            case rqContractCashDiscount: result = Current->GetAbschlussSkonto(arg.toInt()); break;
            default: break;
            }
        });
        return r;
    }();
    return s;
}

bool Ready(benchmark::State& state) {
    const QString& error = Survey().Error;
    if (!error.isEmpty())
        state.SkipWithError(error.toUtf8().constData());
    return error.isEmpty();
}

void BM_ZView(benchmark::State& state) {
    if (!Ready(state))
        return;
    TSurvey& s = Survey();
    qint64 n = 0;
    for (auto _ : state) {
        TZView v(*s.MA, *s.Data);
        n = qint64(v.Basen.size());
        benchmark::DoNotOptimize(v.Basen.data());
    }
    state.counters["newspapers"] = double(n);
}
BENCHMARK(BM_ZView)->Unit(benchmark::kMillisecond);

void BM_ZViewRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state) {
        qint64 sum = 0;
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
            sum += t.Code() + t.Atom() + t.Auflage()[0];
        for (const TLink l : TRecs<TLink>(ZStore().GetAll(zkLink)))
            sum += l.Parent() + l.Child();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ZViewRef)->Unit(benchmark::kMillisecond);

// A new plan, booked by hand or automatically.
std::unique_ptr<TZView> NewPlan(bool automatisch) {
    TSurvey& s = Survey();
    auto v = std::make_unique<TZView>(*s.MA, *s.Data);
    Current = v.get();
    v->SetNew();
    v->SetBuchAuto(automatisch);
    return v;
}

// A plan with the first hundred newspapers booked by hand.
TZView& BookedView() {
    static std::unique_ptr<TZView> v = [] {
        auto r = NewPlan(false);
        TZUpdateScope update(*r);
        for (std::size_t i = 0; i < r->Basen.size() && i < 100; ++i)
            r->SetBelegung(*r->Basen[i], true, false);
        return r;
    }();
    Current = v.get();
    return *v;
}

// A change of the list, then one column of every newspaper.
void Column(benchmark::State& state, qint32 fid) {
    if (!Ready(state))
        return;
    TZView& v = BookedView();
    for (auto _ : state) {
        v.Buchungen->SetAutoFine();
        qint64 sum = 0;
        for (const auto& b : v.Basen)
            sum += b->GetInternalValue(fid).toInt();
        benchmark::DoNotOptimize(sum);
    }
}

void BM_ExklusivColumn(benchmark::State& state) { Column(state, zvExklusiv); }
BENCHMARK(BM_ExklusivColumn)->Unit(benchmark::kMillisecond);

void BM_ExklusivColumnRef(benchmark::State& state) { Column(state, zvBelegung); }
BENCHMARK(BM_ExklusivColumnRef)->Unit(benchmark::kMillisecond);

// ---- a new plan -------------------------------------------------------------------------------------

void BM_NewPlan(benchmark::State& state) {
    if (!Ready(state))
        return;
    std::unique_ptr<TZView> v = NewPlan(true);
    for (auto _ : state)
        v->SetNew(); // regenerates every default booking on the read that follows, in SetNew
    int priced = 0;
    for (const auto& b : v->Basen)
        priced += b->Preis() != 0;
    state.counters["priced"] = priced;
}
BENCHMARK(BM_NewPlan)->Unit(benchmark::kMillisecond);

void BM_NewPlanRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state) {
        double sum = 0;
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
            for (const int kind : {zkAnzeigenTarif, zkBeilagenTarif})
                for (const TTarif r : TRecs<TTarif>(ZStore().Get(kind, t.Code())))
                    sum += r.GVon() + r.GBis() + r.Art() + r.Preis();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_NewPlanRef)->Unit(benchmark::kMillisecond);

// ---- a whole state in automatic mode ---------------------------------------------------------------------

// The newspapers (no combinations) of the state with the most atoms: an atom belongs to the state
// whose areas hold most of its circulation.
std::vector<TZBasis*> StateBasen(const TZView& v) {
    std::map<qint64, std::vector<qint64>> perState;
    std::vector<qint64> total(MaxAtom + 1);
    const TRecCodeFind codes = ZStore().GetCodes(zkAtomAuflage);
    for (qint32 i = 0; i < codes.FCount; ++i) {
        std::vector<qint64>& st = perState[codes.Code(i).toLongLong() / 1000000];
        st.resize(MaxAtom + 1);
        for (const TAtomAuflage a : TRecs<TAtomAuflage>(ZStore().Get(zkAtomAuflage, codes.Code(i)))) {
            st[a.Atom()] += a.Auflage()[0];
            total[a.Atom()] += a.Auflage()[0];
        }
    }
    TXBools best;
    int most = 0;
    for (const auto& [key, st] : perState) {
        TXBools atoms(MaxAtom + 1);
        for (int a = 1; a <= MaxAtom; ++a)
            if (total[std::size_t(a)] > 0 && 2 * st[std::size_t(a)] >= total[std::size_t(a)])
                SetXBool(atoms, a);
        if (key > 0 && CountXBools(atoms) > most) {
            most = CountXBools(atoms);
            best = atoms;
        }
    }
    std::vector<TZBasis*> r;
    for (const auto& b : v.Basen)
        if (!b->Traeger.Kombi() && !EmptyXBools(b->Atoms) && SubsetXBools(b->Atoms, best))
            r.push_back(b.get());
    return r;
}

void BM_AutoBookState(benchmark::State& state) {
    if (!Ready(state))
        return;
    std::unique_ptr<TZView> v = NewPlan(true);
    v->BuchungenCount(); // the fine search asked for by switching automatic booking on
    const std::vector<TZBasis*> basen = StateBasen(*v);
    double bookings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (TZBasis* b : basen)
            v->SetBelegung(*b, false, false);
        v->BuchungenCount();
        state.ResumeTiming();
        for (TZBasis* b : basen)
            v->SetBelegung(*b, true, false);
        v->UpdateMAPlan();
        double sum = 0;
        for (int i = 0; i < v->BuchungenCount(); ++i)
            sum += v->GetBuchung(i)->GetKosten(kaGesamt);
        benchmark::DoNotOptimize(sum);
        bookings = v->BuchungenCount();
    }
    state.counters["newspapers"] = double(basen.size());
    state.counters["bookings"] = bookings;
}
BENCHMARK(BM_AutoBookState)->Unit(benchmark::kMillisecond);

void BM_AutoBookStateRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    std::unique_ptr<TZView> v = NewPlan(true);
    const std::vector<TZBasis*> basen = StateBasen(*v);
    for (auto _ : state) {
        double sum = 0;
        for (const TZBasis* b : basen)
            sum += b->Buchung()->GetKosten(kaBrutto) + CountXBools(b->Atoms);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_AutoBookStateRef)->Unit(benchmark::kMillisecond);

// ---- discounts over the whole list -------------------------------------------------------------------------

TZView& AllBooked() {
    static std::unique_ptr<TZView> v = [] {
        auto r = NewPlan(false);
        TZUpdateScope update(*r);
        for (const auto& b : r->Basen)
            r->SetBelegung(*b, true, false);
        return r;
    }();
    Current = v.get();
    return *v;
}

void BM_Discounts(benchmark::State& state) {
    if (!Ready(state))
        return;
    TZView& v = AllBooked();
    for (auto _ : state)
        v.ValidateAbschluss(); // payment terms and discounts of every booking
    state.counters["bookings"] = v.BuchungenCount();
}
BENCHMARK(BM_Discounts)->Unit(benchmark::kMillisecond);

void BM_DiscountsRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TZView& v = AllBooked();
    const TSkontoVorgabe sv = v.Setup->Skonto;
    for (auto _ : state)
        for (int i = 0; i < v.BuchungenCount(); ++i) {
            TBuchung& b = *v.GetBuchung(i);
            b.SetZahlung(sv);
            b.SetRabatt({}); // each booking's own volume only
        }
}
BENCHMARK(BM_DiscountsRef)->Unit(benchmark::kMillisecond);

} // namespace
