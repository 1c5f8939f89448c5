// bench/ZViewBench.cpp
// The newspaper view on the full demo set: building it (part of start-up and of every new plan
// view) against reading every newspaper and link record once, and a newspaper table's column of
// exclusive booking counts after a change against a column that asks each newspaper for a number.
#include "BenchData.h"
#include "fields/unZViewFIDs.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "views/unZView.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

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

// A plan with the first hundred newspapers booked by hand.
TZView& BookedView() {
    static std::unique_ptr<TZView> v = [] {
        TSurvey& s = Survey();
        auto r = std::make_unique<TZView>(*s.MA, *s.Data);
        r->SetNew();
        r->SetBuchAuto(false);
        TZUpdateScope update(*r);
        for (std::size_t i = 0; i < r->Basen.size() && i < 100; ++i)
            r->SetBelegung(*r->Basen[i], true, false);
        return r;
    }();
    return *v;
}

void BM_ExklusivColumn(benchmark::State& state) {
    if (!Ready(state))
        return;
    TZView& v = BookedView();
    for (auto _ : state) {
        // A change of the list, then the column of every newspaper.
        v.Buchungen->SetAutoFine();
        qint64 sum = 0;
        for (const auto& b : v.Basen)
            sum += b->GetInternalValue(zvExklusiv).toInt();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ExklusivColumn)->Unit(benchmark::kMillisecond);

void BM_ExklusivColumnRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TZView& v = BookedView();
    for (auto _ : state) {
        v.Buchungen->SetAutoFine();
        qint64 sum = 0;
        for (const auto& b : v.Basen)
            sum += b->GetInternalValue(zvBelegung).toInt();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ExklusivColumnRef)->Unit(benchmark::kMillisecond);

} // namespace
