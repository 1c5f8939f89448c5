// bench/ZInfoBench.cpp
// The newspaper information window on the full demo set (shown, 1920 × 1080 offscreen): filled for
// the newspaper with the most tariff records on its first page, and switched between that
// newspaper and the next one with conditions while a condition page is shown (the window finds
// the same kind of page for each). Every step is painted. The references read the same records
// from the store: the newspaper's tariffs, conditions, dates, payment terms, standard formats and
// discount memberships, and the quarters of the statistics.
#include "BenchData.h"
#include "dialogs/zeitungen/foZInfo.h"
#include "plan/unPlan.h"
#include "refdata/unZData.h"
#include "survey/unMAData.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The kinds of tariff data a newspaper's periods are built from.
constexpr int TariffKinds[] = {zkAnzeigenTarif, zkBeilagenTarif, zkKondi, zkTerminRegel, zkZahlung, zkSFTarif};

qint32 TariffRecords(qint32 code) {
    qint32 n = 0;
    for (const int kind : TariffKinds)
        n += ZStore().Get(kind, code).FCount;
    return n;
}

struct TInfoSetup {
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TfrmZInfo> Fill;   // stays on the first page
    std::unique_ptr<TfrmZInfo> Switch; // stays on a condition page
    const TZBasis* Richest = nullptr;
    const TZBasis* Next = nullptr;
    QString Error;

    TInfoSetup() {
        Error = OpenBenchStores();
        if (!Error.isEmpty())
            return;
        try {
            Survey = TMAData::Open(QDir(BenchDemoDir()).filePath(QStringLiteral("orvm.dat")));
        } catch (const EError& e) {
            Error = e.Message();
            return;
        }
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Benchmark"));
        Plan->SetNew(false);
        const auto& basen = Plan->ZView().Basen;
        qint32 most = -1;
        std::size_t at = 0;
        for (std::size_t i = 0; i < basen.size(); ++i)
            if (const qint32 n = TariffRecords(basen[i]->Code()); n > most) {
                most = n;
                at = i;
            }
        Richest = basen[at].get();
        for (std::size_t i = 1; i < basen.size() && !Next; ++i) {
            const TZBasis* b = basen[(at + i) % basen.size()].get();
            if (ZStore().Get(zkKondi, b->Code()).FCount > 0)
                Next = b;
        }
        if (!Next) {
            Error = QStringLiteral("no second newspaper with conditions");
            return;
        }
        for (auto* w : {&Fill, &Switch}) {
            *w = std::make_unique<TfrmZInfo>(nullptr);
            (*w)->setGeometry(0, 0, 1920, 1080);
            (*w)->show();
        }
        Fill->SetValues(Richest);
        Switch->SetValues(Richest);
        const ZInfo::TTree& t = Switch->Tree();
        for (int i = 0; i < int(t.Nodes.size()); ++i)
            if (t.Nodes[std::size_t(i)].Cls() == ZInfo::clKon) {
                Switch->ChooseNode(i);
                break;
            }
        QApplication::processEvents();
    }
};

TInfoSetup& Setup() {
    // Never freed: the windows must not outlive the application object, which goes first.
    static TInfoSetup* setup = new TInfoSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    const QString& error = Setup().Error;
    if (!error.isEmpty())
        state.SkipWithError(error.toUtf8().constData());
    return error.isEmpty();
}

// Reads every record the window's tree is built from, one field of each.
qint64 ReadRecords(qint32 code) {
    qint64 sum = 0;
    for (const int kind : TariffKinds) {
        const TRecFind f = ZStore().Get(kind, code);
        for (qint32 i = 0; i < f.FCount; ++i)
            sum += f.GetRec(i).I32(6);
    }
    for (const TNLAusgabe& m : NLAusgabenOf(code))
        sum += m.GVon();
    const TRecFind q = ZStore().Get(zkQAuflage, 0);
    for (qint32 i = 0; i < q.FCount; ++i)
        sum += q.GetRec(i).U16(2);
    return sum;
}

void BM_ZInfoFill(benchmark::State& state) {
    if (!Ready(state))
        return;
    TInfoSetup& s = Setup();
    for (auto _ : state) {
        s.Fill->SetValues(s.Richest);
        s.Fill->repaint();
    }
    state.counters["nodes"] = double(s.Fill->Tree().Nodes.size());
    state.counters["records"] = double(TariffRecords(s.Richest->Code()));
}
BENCHMARK(BM_ZInfoFill)->Unit(benchmark::kMillisecond);

void BM_ZInfoFillRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const qint32 code = Setup().Richest->Code();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRecords(code));
}
BENCHMARK(BM_ZInfoFillRef)->Unit(benchmark::kMillisecond);

// One switch per iteration, to the other newspaper each time.
void BM_ZInfoSwitch(benchmark::State& state) {
    if (!Ready(state))
        return;
    TInfoSetup& s = Setup();
    bool next = true;
    for (auto _ : state) {
        s.Switch->SetValues(next ? s.Next : s.Richest);
        s.Switch->repaint();
        next = !next;
    }
    if (s.Switch->Tree().Nodes[std::size_t(s.Switch->SelectedNode())].Cls() != ZInfo::clKon)
        state.SkipWithError("the condition page was not found again");
}
BENCHMARK(BM_ZInfoSwitch)->Unit(benchmark::kMillisecond);

void BM_ZInfoSwitchRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    TInfoSetup& s = Setup();
    bool next = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadRecords((next ? s.Next : s.Richest)->Code()));
        next = !next;
    }
}
BENCHMARK(BM_ZInfoSwitchRef)->Unit(benchmark::kMillisecond);

} // namespace
