// bench/OptimizerBench.cpp
// The newspaper optimiser on the full demo set, over all municipalities of the state with the
// most municipalities (booked, shown at the municipality level): gathering its inputs from the
// views and choosing, and the same followed by booking the choice and reading the booking list,
// against reading the inputs the run needs (every target area's circulation tables, every
// newspaper's price, atoms and circulation in the booked area).
#include "BenchData.h"
#include "base/unMainRequest.h"
#include "plan/unOptimizer.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TPlanViews {
    std::unique_ptr<TMAData> Data;
    std::unique_ptr<TMAView> MA;
    std::unique_ptr<TZView> Z;
    std::unique_ptr<TGView> G;
    std::unique_ptr<TOptimizer> O;
    TGBasis* Land = nullptr;
    std::size_t Gemeinden = 0;
    QString Error;

    TPlanViews() {
        Error = OpenBenchStores();
        if (!Error.isEmpty())
            return;
        try {
            Data = TMAData::Open(QDir(BenchDemoDir()).filePath(QStringLiteral("orvm.dat")));
        } catch (const EError& e) {
            Error = e.Message();
            return;
        }
        MA = std::make_unique<TMAView>(*Data);
        MA->SetNew();
        Z = std::make_unique<TZView>(*MA, *Data);
        SetOnMainRequest([this](quint8 code, const QVariant& arg, QVariant& result) {
            switch (code) {
            case rqNewspaperSetup: result = ObjectArg(Z->Setup.get()); break;
            case rqContractDiscount: result = Z->GetAbschlussRabatt(arg.toInt()); break;
            case rqContractCashDiscount: result = Z->GetAbschlussSkonto(arg.toInt()); break;
            default: break;
            }
        });
        Z->SetNew();
        Z->SetBuchAuto(false);
        G = std::make_unique<TGView>(*MA);
        G->SetNew();
        O = std::make_unique<TOptimizer>(*Z, *G);

        for (const auto& b : G->Basen) {
            if (b->Art() != gaLand)
                continue;
            std::size_t n = 0;
            for (const auto& a : G->Basen)
                n += a->Art() == gaGem && a->GetParentByArt(gaLand) == b.get();
            if (n > Gemeinden) {
                Gemeinden = n;
                Land = b.get();
            }
        }
        // The selection tab's part: the level, the booked circulation and the market.
        G->Art = gaGem;
        G->SetBelegung(*Land, true);
        Z->GAuflagen = G->GetAuflagen();
        Z->LWerte = G->GetLWerte();
        G->SetZGesamt(Z->GetAtoms(true, {zaRe}), Z->GetAtoms(true, {zaKa}), Z->GetAtoms(true, Z->Setup->Art));
        Z->BuchungenCount();
    }
};

TPlanViews& Views() {
    static TPlanViews v;
    return v;
}

bool Ready(benchmark::State& state) {
    const QString& error = Views().Error;
    if (!error.isEmpty())
        state.SkipWithError(error.toUtf8().constData());
    return error.isEmpty();
}

void Label(benchmark::State& state, TPlanViews& v) {
    state.counters["targets"] = double(v.O->GList.size());
    state.counters["candidates"] = double(v.O->ZList.size());
    state.counters["chosen"] = double(v.O->ZBelegt.size());
    state.SetLabel(v.Land->Name().toStdString());
}

void BM_Optimize(benchmark::State& state) {
    if (!Ready(state))
        return;
    TPlanViews& v = Views();
    for (auto _ : state)
        v.O->Choose(v.O->Gather());
    Label(state, v);
}

void BM_OptimizeAndBook(benchmark::State& state) {
    if (!Ready(state))
        return;
    TPlanViews& v = Views();
    for (auto _ : state) {
        v.O->Run();
        benchmark::DoNotOptimize(v.Z->BuchungenCount());
    }
    Label(state, v);
}

// Reading what a run reads, once each: the target areas' circulation and L-value tables, and
// every newspaper's price, kinds, atoms and circulation in the booked area.
void BM_OptimizeRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TPlanViews& v = Views();
    for (auto _ : state) {
        qint64 sum = 0;
        for (const auto& b : v.G->Basen) {
            if (b->Belegung() != gbVoll || b->Art() != gaGem)
                continue;
            const TAuflagen a = b->GetAuflagen();
            const TLWerte l = b->GetLWerte();
            sum += a[1][0] + l[1];
        }
        double preis = 0;
        for (const auto& z : v.Z->Basen) {
            preis += z->Preis();
            sum += z->GetGebietsAuflage(v.Z->GAuflagen, false) + z->Traeger.Art().Bits() + CountXBools(z->Atoms);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(preis);
    }
}

} // namespace

BENCHMARK(BM_Optimize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeAndBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeRef)->Unit(benchmark::kMillisecond);
