// bench/UndoBench.cpp
// Undo as the main window does it, over the plan file named by ORV_PLAN (else the large plan of the
// benchmarks) on the full demo data: the snapshot taken before every undoable step, and an undo, which writes the
// present plan, reads the snapshot and has every tab follow the plan read. The references copy
// the snapshot's bytes (snapshot) and copy them twice more (undo: write and read).
#include "BenchData.h"
#include "BenchPlan.h"
#include "base/unAppError.h"
#include "files/unBlockStream.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"

#include <QBuffer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Settings of its own: the planner's recent plans and options stay untouched.
QTemporaryDir& SettingsDir() {
    static QTemporaryDir dir;
    return dir;
}

// Made once and never freed: the window must not outlive the application object, which goes first.
struct TUndoSetup {
    std::unique_ptr<TReg> Reg;
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TfrmMain> Main;
    QString Error;

    TUndoSetup() {
        Error = OpenBenchStores();
        if (!Error.isEmpty())
            return;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir().path());
        SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            Error = text;
            return QMessageBox::Ok;
        });
        Reg = std::make_unique<TReg>();
        Reg->OptLastPlan = false;
        Reg->OptStates = 10;
        Survey = TMAData::Open(QDir(BenchDemoDir()).filePath(QStringLiteral("orvm.dat")));
        Main = std::make_unique<TfrmMain>(*Reg);
        const QString plan = qEnvironmentVariable("ORV_PLAN");
        Main->Init(std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026")),
                   plan.isEmpty() ? QStringList() : QStringList{plan});
        if (plan.isEmpty())
            MakeLargePlan(*Main->Plan());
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
