// bench/PlanFileBench.cpp
// Plan files and undo snapshots of priced bookings from the full demo data: saving and loading a
// plan of 10,000 bookings against writing and reading its bytes, and a snapshot of a few hundred
// bookings written and restored in memory against copying its bytes.
#include "BenchData.h"
#include "BenchFiles.h"
#include "booking/unBuchung.h"
#include "booking/unBuchungBlocks.h"
#include "files/unBlockStream.h"
#include "files/unSaveFile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using TBookings = std::vector<std::unique_ptr<TBuchung>>;

// n bookings priced from the ad tariffs of the data, one after the other, each with three dates
// inside its tariff's validity and the payment terms of its newspaper.
TBookings MakeBookings(int n) {
    TAusstattung aus;
    aus.SetVorgabe();
    aus.SetArt(taAN);
    const TRecs<TTarif> tarife(ZStore().GetAll(zkAnzeigenTarif));
    TBookings list;
    for (int i = 0; i < n; ++i) {
        const TTarif tarif = tarife[qint32((qint64(i) * 7919) % tarife.Count())];
        auto b = std::make_unique<TBuchung>();
        b->SetTarif(aus, tarif, AllowedTarifArten(aus));
        b->Complete(aus);
        for (const qint32 day : {30, 61, 92})
            b->AddTermin(tarif.GVon() + day, false, true);
        b->SetZahlung(svMaxBank);
        list.push_back(std::move(b));
    }
    return list;
}

const TBookings& Bookings(int n) {
    static std::map<int, TBookings> made;
    auto it = made.find(n);
    if (it == made.end())
        it = made.emplace(n, MakeBookings(n)).first;
    return it->second;
}

void Store(TBlockStream& s, const TBookings& list) {
    for (const auto& b : list)
        b->BlockStore(s);
}

TBookings Load(TBlockStream& s) {
    TBookings list;
    while (s.ReadBlock(0)) {
        if (s.ID() == bkBuchung::Section && s.Len() == 0) {
            list.push_back(std::make_unique<TBuchung>());
            list.back()->BlockLoad(s, false);
        }
    }
    return list;
}

struct TPlanFile {
    QTemporaryDir Dir;
    QString Name = Dir.filePath(QStringLiteral("plan.orv4"));
    QByteArray Bytes;

    void Save(const QString& name, const TBookings& list) const {
        auto s = TBlockStream::FileCreate(name, QStringLiteral("Benchmark"));
        Store(*s, list);
        s->Commit();
    }
};

const TPlanFile& PlanFile() {
    static const TPlanFile plan = [] {
        TPlanFile p;
        p.Save(p.Name, Bookings(10000));
        p.Bytes = ReadFileBytes(p.Name);
        return p;
    }();
    return plan;
}

void BM_SavePlan(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    const TPlanFile& plan = PlanFile();
    const TBookings& list = Bookings(10000);
    const QString name = plan.Dir.filePath(QStringLiteral("saved.orv4"));
    for (auto _ : state)
        plan.Save(name, list);
    state.counters["MB"] = double(plan.Bytes.size()) / 1e6;
}

// The reference: the plan's bytes saved through a temporary file in one write.
void BM_SavePlanRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    const TPlanFile& plan = PlanFile();
    const QString name = plan.Dir.filePath(QStringLiteral("saved.orv4"));
    for (auto _ : state)
        SaveBytes(name, plan.Bytes);
}

void BM_LoadPlan(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    const TPlanFile& plan = PlanFile();
    for (auto _ : state) {
        auto s = TBlockStream::FileOpen(plan.Name);
        benchmark::DoNotOptimize(Load(*s).size());
        s->TestReadEnd();
    }
}

// The reference: the plan's bytes read into memory.
void BM_LoadPlanRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    const TPlanFile& plan = PlanFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileBytes(plan.Name).size());
}

// An undo step: the bookings written to a memory stream and restored from it.
void BM_Snapshot(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    const TBookings& list = Bookings(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        auto s = TBlockStream::MemCreate();
        Store(*s, list);
        s->Stm()->seek(0);
        const TBookings restored = Load(*s);
        bytes = s->ReadCnt();
        benchmark::DoNotOptimize(restored.size());
    }
    state.counters["KB"] = double(bytes) / 1e3;
}

// The reference: the snapshot's bytes copied into a buffer and out again.
void BM_SnapshotRef(benchmark::State& state) {
    if (!BenchStoresReady(state))
        return;
    auto s = TBlockStream::MemCreate();
    Store(*s, Bookings(int(state.range(0))));
    const QByteArray bytes = qobject_cast<QBuffer*>(s->Stm())->data();
    for (auto _ : state) {
        QByteArray in(bytes.constData(), bytes.size());
        QByteArray out(in.constData(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

BENCHMARK(BM_SavePlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlanRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlanRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotRef)->Arg(300)->Unit(benchmark::kMillisecond);
