// bench/PlanBench.cpp
// The plan document on the full demo set: creating a plan with all its views and a new plan with
// its default bookings; a whole-plan snapshot (every undo step) written to memory and read back;
// a large plan file (a state booked, a few hundred bookings with dates) opened. The partners read
// every area and newspaper record once, copy the snapshot's bytes, and read the file's bytes.
#include "BenchData.h"
#include "BenchFiles.h"
#include "BenchPlan.h"
#include "files/unBlockStream.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "survey/unMAData.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

struct TWorld {
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan; // the large plan
    QString Error;
    QString Land;
    QByteArray Snapshot; // block 3000 of the large plan
    QTemporaryDir Dir;
    QString File = Dir.filePath(QStringLiteral("gross.orv4"));

    TWorld() {
        Error = OpenBenchStores();
        if (!Error.isEmpty())
            return;
        try {
            Survey = TMAData::Open(QDir(BenchDemoDir()).filePath(QStringLiteral("orvm.dat")));
        } catch (const EError& e) {
            Error = e.Message();
            return;
        }
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Plan->SetNew(false);
        Land = MakeLargePlan(*Plan);
        auto s = TBlockStream::MemCreate();
        Plan->BlockStore(*s);
        Snapshot = qobject_cast<QBuffer*>(s->Stm())->data();
        auto f = TBlockStream::FileCreate(File, QStringLiteral("Orv 4"));
        Plan->BlockStore(*f);
        f->Commit();
    }
};

TWorld& World() {
    static TWorld w;
    return w;
}

bool Ready(benchmark::State& state) {
    const QString& error = World().Error;
    if (!error.isEmpty())
        state.SkipWithError(error.toUtf8().constData());
    return error.isEmpty();
}

void Label(benchmark::State& state, TPlan& p) {
    state.counters["bookings"] = double(p.ZView().BuchungenCount());
    state.counters["areas"] = double(p.GView().GetBelegungsAtome().size());
}

// ---- a new plan ----------------------------------------------------------------------------

// The plan as the program makes it at start-up: every view built, then a new plan with its
// default bookings priced (the booking list read once).
void BM_PlanCreate(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state) {
        TPlan p(*World().Survey, QStringLiteral("Ausgabe 17.12.2026"));
        p.SetNew(false);
        benchmark::DoNotOptimize(p.ZView().BuchungenCount());
    }
    World().Plan->MakeCurrent();
}

// The reference: every area and newspaper record and every circulation record read once.
void BM_PlanCreateRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state) {
        qint64 sum = 0;
        for (const TGebiet g : TRecs<TGebiet>(GStore().GetAll(gkGebiet)))
            sum += g.Code() + g.GKZ();
        for (const TTraeger t : TRecs<TTraeger>(ZStore().GetAll(zkTraeger)))
            sum += t.Code() + t.Auflage()[0];
        for (const TAtomAuflage a : TRecs<TAtomAuflage>(ZStore().GetAll(zkAtomAuflage)))
            sum += a.Atom();
        benchmark::DoNotOptimize(sum);
    }
}

// File|New on the plan of the program: every view emptied, the default bookings priced again.
void BM_PlanNew(benchmark::State& state) {
    if (!Ready(state))
        return;
    TPlan p(*World().Survey, QStringLiteral("Ausgabe 17.12.2026"));
    for (auto _ : state) {
        p.SetNew(false);
        benchmark::DoNotOptimize(p.ZView().BuchungenCount());
    }
    World().Plan->MakeCurrent();
}

// ---- undo snapshots ----------------------------------------------------------------------

void BM_SnapshotWrite(benchmark::State& state) {
    if (!Ready(state))
        return;
    TPlan& p = *World().Plan;
    qint64 bytes = 0;
    for (auto _ : state) {
        auto s = TBlockStream::MemCreate();
        p.BlockStore(*s);
        bytes = s->Stm()->size();
    }
    state.counters["KB"] = double(bytes) / 1e3;
    Label(state, p);
}

// The blocks of the snapshot: number, length, data.
struct TBlock {
    quint16 ID;
    quint8 Len;
    const char* Data;
};

std::vector<TBlock> Blocks(const QByteArray& bytes) {
    std::vector<TBlock> l;
    for (qsizetype at = 0; at + 3 <= bytes.size();) {
        const quint8 len = quint8(bytes[at + 2]);
        l.push_back({quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8), len, bytes.constData() + at + 3});
        at += 3 + len;
    }
    return l;
}

// The reference: the snapshot's blocks written one by one into a new buffer, as a writer that
// had every value at hand would write them.
void BM_SnapshotWriteRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const std::vector<TBlock> blocks = Blocks(World().Snapshot);
    for (auto _ : state) {
        std::vector<char> out(std::size_t(World().Snapshot.size()));
        char* at = out.data();
        for (const TBlock& b : blocks) {
            at[0] = char(b.ID & 0xff);
            at[1] = char(b.ID >> 8);
            at[2] = char(b.Len);
            std::memcpy(at + 3, b.Data, b.Len);
            at += 3 + b.Len;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["blocks"] = double(blocks.size());
}

// For comparison: the snapshot's bytes copied at once.
void BM_SnapshotCopy(benchmark::State& state) {
    if (!Ready(state))
        return;
    const QByteArray& bytes = World().Snapshot;
    for (auto _ : state) {
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

// An undo: the plan read back from the snapshot, with its booking list brought up to date.
void BM_SnapshotRestore(benchmark::State& state) {
    if (!Ready(state))
        return;
    TPlan& p = *World().Plan;
    for (auto _ : state) {
        auto s = TBlockStream::MemCreate();
        s->Stm()->write(World().Snapshot);
        s->Stm()->seek(0);
        s->ReadBlock(0);
        p.BlockLoad(*s, false);
        benchmark::DoNotOptimize(p.ZView().BuchungenCount());
    }
    Label(state, p);
}

// The reference: the snapshot's blocks walked and each value copied out.
void BM_SnapshotRestoreRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const auto* bytes = reinterpret_cast<const quint8*>(World().Snapshot.constData());
    const std::size_t size = std::size_t(World().Snapshot.size());
    for (auto _ : state) {
        quint64 sum = 0;
        quint8 value[255] = {};
        for (std::size_t at = 0; at + 3 <= size;) {
            const quint8 len = bytes[at + 2];
            std::memcpy(value, bytes + at + 3, std::min<std::size_t>(len, size - at - 3));
            sum += bytes[at] + len + value[0];
            at += 3 + len;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// ---- a large plan file ---------------------------------------------------------------------

void BM_PlanOpen(benchmark::State& state) {
    if (!Ready(state))
        return;
    TPlan& p = *World().Plan;
    for (auto _ : state) {
        // As the window opens a file: priced against the data, nothing taken from the run.
        p.ZView().Buchungen->ForgetPriced();
        auto s = TBlockStream::FileOpen(World().File);
        s->ReadBlock(0);
        p.BlockLoad(*s, false);
        s->TestReadEnd();
        benchmark::DoNotOptimize(p.ZView().BuchungenCount());
    }
    state.counters["KB"] = double(World().Snapshot.size()) / 1e3;
    state.SetLabel(World().Land.toStdString());
    Label(state, p);
}

// The reference: the file's bytes read into memory.
void BM_PlanOpenRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileBytes(World().File).size());
}

// ---- growth over the number of bookings

// The plan of n bookings (MakePlanOf) as a file and as a snapshot, made once.
struct TSized {
    QString File;
    QByteArray Snapshot;
};

const TSized& Sized(int n) {
    static std::map<int, TSized> plans;
    TSized& sized = plans[n];
    if (sized.File.isEmpty()) {
        {
            TPlan p(*World().Survey, QStringLiteral("Ausgabe 17.12.2026"));
            p.SetNew(false);
            MakePlanOf(p, n);
            auto s = TBlockStream::MemCreate();
            p.BlockStore(*s);
            sized.Snapshot = qobject_cast<QBuffer*>(s->Stm())->data();
            sized.File = World().Dir.filePath(QStringLiteral("plan%1.orv4").arg(n));
            auto f = TBlockStream::FileCreate(sized.File, QStringLiteral("Orv 4"));
            p.BlockStore(*f);
            f->Commit();
        }
        World().Plan->MakeCurrent();
    }
    return sized;
}

void BM_PlanOpenGrowth(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TSized& sized = Sized(int(state.range(0)));
    TPlan& p = *World().Plan;
    for (auto _ : state) {
        p.ZView().Buchungen->ForgetPriced();
        auto s = TBlockStream::FileOpen(sized.File);
        s->ReadBlock(0);
        p.BlockLoad(*s, false);
        benchmark::DoNotOptimize(p.ZView().BuchungenCount());
    }
    Label(state, p);
}

void BM_PlanOpenGrowthRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TSized& sized = Sized(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileBytes(sized.File).size());
}

void BM_SnapshotRestoreGrowth(benchmark::State& state) {
    if (!Ready(state))
        return;
    const TSized& sized = Sized(int(state.range(0)));
    TPlan& p = *World().Plan;
    for (auto _ : state) {
        auto s = TBlockStream::MemCreate();
        s->Stm()->write(sized.Snapshot);
        s->Stm()->seek(0);
        s->ReadBlock(0);
        p.BlockLoad(*s, false);
        benchmark::DoNotOptimize(p.ZView().BuchungenCount());
    }
    Label(state, p);
}

// The reference: the snapshot's bytes copied.
void BM_SnapshotRestoreGrowthRef(benchmark::State& state) {
    if (!Ready(state))
        return;
    const QByteArray& bytes = Sized(int(state.range(0))).Snapshot;
    for (auto _ : state) {
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const int n : {100, 300, 600, 643})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_PlanCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanCreateRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanNew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotWriteRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotRestore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotRestoreRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanOpenRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanOpenGrowth)->Apply(Sizes);
BENCHMARK(BM_PlanOpenGrowthRef)->Apply(Sizes);
BENCHMARK(BM_SnapshotRestoreGrowth)->Apply(Sizes);
BENCHMARK(BM_SnapshotRestoreGrowthRef)->Apply(Sizes);
