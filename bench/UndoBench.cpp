// bench/UndoBench.cpp
// Undo as the main window does it, over the plan file named by ORV_PLAN (else the large plan of the
// benchmarks) on the full demo data: the snapshot taken before every undoable step, and an undo, which writes the
// present plan, reads the snapshot and has every tab follow the plan read. The references copy
// the snapshot's bytes (snapshot) and copy them twice more (undo: write and read). Then opening
// a plan file in the window and undo over plans of 100, 300 and 600 bookings and of all 643
// newspapers, with their growth; the references read the file's bytes and copy the snapshot's
// bytes twice.
#include "BenchFiles.h"
#include "BenchPlan.h"
#include "BenchWindow.h"
#include "files/unBlockStream.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "views/unZView.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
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

    // The plan file of n bookings, saved by the window when first asked for.
    const QString& PlanOf(int n) {
        QString& file = Files[n];
        if (file.isEmpty()) {
            Main->PlanNew(true);
            MakePlanOf(*Main->Plan(), n);
            Main->FramesNewPlan();
            file = Dir.filePath(QStringLiteral("plan%1.orv4").arg(n));
            Main->SavePlan(file);
        }
        return file;
    }

    QTemporaryDir Dir;
    std::map<int, QString> Files;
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

// ---- growth over the number of bookings

void Label(benchmark::State& state) {
    state.counters["bookings"] = double(Setup().Main->Plan()->ZView().BuchungenCount());
}

// A plan file opened in the window: read, priced against the data, every tab following it.
void BM_OpenGrowth(benchmark::State& state) {
    if (!Ready(state))
        return;
    TfrmMain& main = *Setup().Main;
    const QString file = Setup().PlanOf(int(state.range(0)));
    for (auto _ : state)
        main.LoadPlan(file, false);
    Label(state);
}

void BM_OpenGrowthRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const QString file = Setup().PlanOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileBytes(file).size());
}

void BM_UndoGrowth(benchmark::State& state) {
    if (!Ready(state))
        return;
    TfrmMain& main = *Setup().Main;
    main.LoadPlan(Setup().PlanOf(int(state.range(0))), false);
    main.SaveUndoState(QStringLiteral("Gebiet belegen"));
    for (auto _ : state) {
        main.Undo();
        state.PauseTiming();
        main.Redo();
        state.ResumeTiming();
    }
    Label(state);
}

void BM_UndoGrowthRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    Setup().Main->LoadPlan(Setup().PlanOf(int(state.range(0))), false);
    const QByteArray bytes = Setup().SnapshotBytes();
    for (auto _ : state) {
        QByteArray present(bytes.constData(), bytes.size());
        QByteArray read(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(present.data());
        benchmark::DoNotOptimize(read.data());
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const int n : {100, 300, 600, 643})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshotRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGrowth)->Apply(Sizes);
BENCHMARK(BM_OpenGrowthRef)->Apply(Sizes);
BENCHMARK(BM_UndoGrowth)->Apply(Sizes);
BENCHMARK(BM_UndoGrowthRef)->Apply(Sizes);
