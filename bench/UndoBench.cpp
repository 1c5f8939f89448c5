// bench/UndoBench.cpp
// Undo as the main window does it, over the plan file named by ORV_PLAN (else the large plan of the
// benchmarks) on the full demo data: the snapshot taken before every undoable step, and an undo, which writes the
// present plan, reads the snapshot and has every tab follow the plan read. The references copy
// the snapshot's bytes (snapshot) and copy them twice more (undo: write and read).
#include "BenchPlan.h"
#include "BenchWindow.h"
#include "files/unBlockStream.h"
#include "main/foMain.h"
#include "plan/unPlan.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct TUndoSetup : TBenchWindow {
    TUndoSetup() : TBenchWindow(PlanFile()) {
        if (Error.isEmpty() && PlanFile().isEmpty())
            MakeLargePlan(*Main->Plan());
    }

    static QStringList PlanFile() {
        const QString plan = qEnvironmentVariable("ORV_PLAN");
        return plan.isEmpty() ? QStringList() : QStringList{plan};
    }

    QByteArray SnapshotBytes() {
        auto s = TBlockStream::MemCreate();
        Main->StoreBlocks(*s);
        return qobject_cast<QBuffer*>(s->Stm())->data();
    }
};

TUndoSetup& Setup() {
    static TUndoSetup* setup = new TUndoSetup;
    return *setup;
}

bool Ready(benchmark::State& state) {
    TUndoSetup& s = Setup();
    if (!s.Error.isEmpty())
        state.SkipWithError(s.Error.toUtf8().constData());
    return s.Error.isEmpty();
}

void BM_UndoSnapshot(benchmark::State& state) {
    if (!Ready(state))
        return;
    TfrmMain& main = *Setup().Main;
    for (auto _ : state)
        main.SaveUndoState(QStringLiteral("Gebiet belegen"));
    state.counters["KB"] = double(Setup().SnapshotBytes().size()) / 1e3;
}

void BM_UndoSnapshotRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const QByteArray bytes = Setup().SnapshotBytes();
    for (auto _ : state) {
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

// One undo; the redo that brings the plan back for the next one is not counted.
void BM_Undo(benchmark::State& state) {
    if (!Ready(state))
        return;
    TfrmMain& main = *Setup().Main;
    main.SaveUndoState(QStringLiteral("Gebiet belegen"));
    for (auto _ : state) {
        main.Undo();
        state.PauseTiming();
        main.Redo();
        state.ResumeTiming();
    }
}

void BM_UndoRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const QByteArray bytes = Setup().SnapshotBytes();
    for (auto _ : state) {
        QByteArray present(bytes.constData(), bytes.size());
        QByteArray read(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(present.data());
        benchmark::DoNotOptimize(read.data());
    }
}

} // namespace

BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshotRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRef)->Unit(benchmark::kMillisecond);
