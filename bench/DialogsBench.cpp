// bench/DialogsBench.cpp
// The live preview of the ad set-up dialog on the full demo data: a combination booking (the one
// with the most member newspapers) edited in the dialog, its height typed anew, each time the
// set-up read, the other parts adapted, the booking generated again and its price and hints shown.
// The reference generates the same booking for the same set-up through the booking generator
// directly, the least any preview must do.
#include "BenchData.h"
#include "base/unUpDownEdit.h"
#include "booking/unBucher.h"
#include "booking/unBuchung.h"
#include "dialogs/booking/foAnzeigeNorm.h"
#include "refdata/unZData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>

namespace {

struct TPreviewSetup {
    qint32 Stichtag = 0;
    TAusstattung Aus;
    std::unique_ptr<TBuchung> Kombi;
    QString Error;

    TPreviewSetup() {
        Error = OpenBenchStores();
        if (!Error.isEmpty())
            return;
        std::set<qint32> starts;
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
            for (const TTarif r : TRecs<TTarif>(ZStore().Get(zkAnzeigenTarif, t.Code())))
                starts.insert(r.GVon());
        // Mid-year of the middle tariff year, as the generator's own benchmark.
        if (!starts.empty())
            Stichtag = *std::next(starts.begin(), qsizetype(starts.size() / 2)) + 165;
        Aus.SetVorgabe();
        TBucher bucher;
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger))) {
            if (!t.Kombi())
                continue;
            std::unique_ptr<TBuchung> b = bucher.GenerateNorm(Aus, Stichtag, t.Code());
            if (b->GetKosten(kaBrutto) > 0 && (!Kombi || b->Teile.size() > Kombi->Teile.size()))
                Kombi = std::move(b);
        }
        if (!Kombi)
            Error = QStringLiteral("no combination with a price in the newspaper data");
    }
};

TPreviewSetup& Setup() {
    static TPreviewSetup s;
    return s;
}

bool Ready(benchmark::State& state) {
    if (!Setup().Error.isEmpty())
        state.SkipWithError(Setup().Error.toUtf8().constData());
    return Setup().Error.isEmpty();
}

constexpr int Heights[2] = {180, 250};

void BM_AnzeigePreview(benchmark::State& state) {
    if (!Ready(state))
        return;
    TfrmAnzeigeNorm d;
    d.SetBuchung(*Setup().Kombi);
    int i = 0;
    for (auto _ : state) {
        d.ediHoe->SetValue(Heights[i++ % 2]);
        benchmark::DoNotOptimize(d.Vorschau());
    }
    state.counters["parts"] = double(Setup().Kombi->Teile.size());
    state.counters["set-up parts"] = double(d.GetAusstattung().Teile.size());
}
BENCHMARK(BM_AnzeigePreview)->Unit(benchmark::kMillisecond);

void BM_AnzeigePreviewRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TBuchung& b = *Setup().Kombi;
    const std::unique_ptr<TAusstattung> aus = b.GetAusstattung();
    TBucher bucher;
    int i = 0;
    for (auto _ : state) {
        for (const auto& t : aus->Teile)
            t->Hoehe = quint16(Heights[i % 2]);
        ++i;
        const TNeueBuchung n = bucher.GenerateByBuchung(*aus, b.GVon, QString(), b);
        benchmark::DoNotOptimize(n.Buchung->GetKosten(kaBrutto));
    }
}
BENCHMARK(BM_AnzeigePreviewRef)->Unit(benchmark::kMillisecond);

} // namespace
