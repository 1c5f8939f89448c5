// bench/BlockStreamBench.cpp
// The block stream of plan files and undo snapshots: small leaves read and written in memory
// against a plain loop copying the same bytes, and large records read from and written to a file
// against reading or saving the file's bytes.
#include "BenchFiles.h"
#include "files/unBlockStream.h"
#include "files/unSaveFile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int LeafCount = 260000;
constexpr int RecordCount = 10000, RecordSize = 200;
constexpr quint16 RecordID = 1001;

// The leaves cycle through eight kinds, as a booking's block holds numbers, flags and enumerations.
enum : quint16 { idLon = 1, idDou, idByt, idWor, idDou2, idLon2, idSma, idBoo, LeafKinds = 8 };

void WriteLeaves(TBlockStream& s) {
    for (int i = 0; i < LeafCount; ++i) {
        switch (quint16(i % LeafKinds + 1)) {
        case idLon: s.WriteLon(idLon, i); break;
        case idDou: s.WriteDou(idDou, i * 0.5); break;
        case idByt: s.WriteByt(idByt, quint8(i)); break;
        case idWor: s.WriteWor(idWor, quint16(i)); break;
        case idDou2: s.WriteDou(idDou2, i * 0.25); break;
        case idLon2: s.WriteLon(idLon2, -i); break;
        case idSma: s.WriteSma(idSma, qint16(i)); break;
        case idBoo: s.WriteBoo(idBoo, i % 3 == 0); break;
        }
    }
}

const QByteArray& LeafBytes() {
    static const QByteArray bytes = [] {
        auto s = TBlockStream::MemCreate();
        WriteLeaves(*s);
        return qobject_cast<QBuffer*>(s->Stm())->data();
    }();
    return bytes;
}

std::unique_ptr<TBlockStream> Reader(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return std::make_unique<TBlockStream>(std::move(buffer));
}

// Reads the leaves as the loaders do: one block after the other, taken by its number.
void BM_ReadLeaves(benchmark::State& state) {
    const QByteArray& bytes = LeafBytes();
    for (auto _ : state) {
        auto s = Reader(bytes);
        double sum = 0;
        while (s->ReadBlock(0)) {
            switch (s->ID()) {
            case idLon:
            case idLon2: sum += s->Lon(); break;
            case idDou:
            case idDou2: sum += s->Dou(); break;
            case idByt: sum += s->Byt(); break;
            case idWor: sum += s->Wor(); break;
            case idSma: sum += s->Sma(); break;
            case idBoo: sum += s->Boo(); break;
            default: break;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * LeafCount);
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

// The reference: the same bytes walked in a plain loop, each leaf's value copied out.
void BM_ReadLeavesRef(benchmark::State& state) {
    const QByteArray& bytes = LeafBytes();
    for (auto _ : state) {
        const char* p = bytes.constData();
        const char* const end = p + bytes.size();
        double sum = 0;
        while (end - p >= 3) {
            const quint16 id = LE::Load<quint16>(p);
            const int len = quint8(p[2]);
            p += 3;
            switch (id) {
            case idLon:
            case idLon2: sum += LE::Load<qint32>(p); break;
            case idDou:
            case idDou2: sum += LE::Load<double>(p); break;
            case idByt: sum += quint8(*p); break;
            case idWor: sum += LE::Load<quint16>(p); break;
            case idSma: sum += LE::Load<qint16>(p); break;
            case idBoo: sum += *p != 0; break;
            default: break;
            }
            p += len;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * LeafCount);
}

void BM_WriteLeaves(benchmark::State& state) {
    for (auto _ : state) {
        auto s = TBlockStream::MemCreate();
        WriteLeaves(*s);
        benchmark::DoNotOptimize(qobject_cast<QBuffer*>(s->Stm())->data().size());
    }
    state.SetItemsProcessed(state.iterations() * LeafCount);
}

// The reference: the same bytes stored in a plain loop into a buffer of their size.
void BM_WriteLeavesRef(benchmark::State& state) {
    const qsizetype size = LeafBytes().size();
    for (auto _ : state) {
        QByteArray out(size, Qt::Uninitialized);
        char* p = out.data();
        auto put = [&p](quint16 id, auto v) {
            LE::Store<quint16>(p, id);
            p[2] = char(sizeof v);
            LE::Store(p + 3, v);
            p += 3 + sizeof v;
        };
        for (int i = 0; i < LeafCount; ++i) {
            switch (quint16(i % LeafKinds + 1)) {
            case idLon: put(idLon, qint32(i)); break;
            case idDou: put(idDou, i * 0.5); break;
            case idByt: put(idByt, quint8(i)); break;
            case idWor: put(idWor, quint16(i)); break;
            case idDou2: put(idDou2, i * 0.25); break;
            case idLon2: put(idLon2, qint32(-i)); break;
            case idSma: put(idSma, qint16(i)); break;
            case idBoo: put(idBoo, quint8(i % 3 == 0)); break;
            }
        }
        benchmark::DoNotOptimize(out.size());
    }
    state.SetItemsProcessed(state.iterations() * LeafCount);
}

// ---- large records in a file

struct TRecordFile {
    QTemporaryDir Dir;
    QString Name = Dir.filePath(QStringLiteral("records.orv4"));
    QByteArray Record = QByteArray(RecordSize, 'r');
    QByteArray Bytes; // the file as written

    TRecordFile() {
        Write(Name);
        Bytes = ReadFileBytes(Name);
    }
    void Write(const QString& name) const {
        auto s = TBlockStream::FileCreate(name, QStringLiteral("Benchmark"));
        for (int i = 0; i < RecordCount; ++i)
            s->WriteRec(RecordID, Record);
        s->Commit();
    }
};

const TRecordFile& RecordFile() {
    static const TRecordFile f;
    return f;
}

void BM_ReadRecords(benchmark::State& state) {
    const TRecordFile& f = RecordFile();
    QByteArray rec(RecordSize, '\0');
    for (auto _ : state) {
        auto s = TBlockStream::FileOpen(f.Name);
        qint64 n = 0;
        while (s->ReadBlock(0)) {
            s->ReadRec(RecordID, rec);
            ++n;
        }
        s->TestReadEnd();
        benchmark::DoNotOptimize(n);
    }
    state.counters["MB"] = double(f.Bytes.size()) / 1e6;
}

// The reference: the file's bytes read into memory.
void BM_ReadRecordsRef(benchmark::State& state) {
    const TRecordFile& f = RecordFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileBytes(f.Name).size());
}

void BM_WriteRecords(benchmark::State& state) {
    const TRecordFile& f = RecordFile();
    const QString name = f.Dir.filePath(QStringLiteral("written.orv4"));
    for (auto _ : state)
        f.Write(name);
}

// The reference: the same bytes saved through a temporary file in one write.
void BM_WriteRecordsRef(benchmark::State& state) {
    const TRecordFile& f = RecordFile();
    const QString name = f.Dir.filePath(QStringLiteral("written.orv4"));
    for (auto _ : state)
        SaveBytes(name, f.Bytes);
}

} // namespace

BENCHMARK(BM_ReadLeaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLeavesRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLeaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLeavesRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRecordsRef)->Unit(benchmark::kMillisecond);
