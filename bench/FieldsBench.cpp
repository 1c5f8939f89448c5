// bench/FieldsBench.cpp
// A data column imported for every municipality of the country: the file's rows come in under
// their row numbers and move to the municipalities' codes, as the tables' imports move them;
// against the same values moved between two plain arrays.
#include "fields/unFields.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr qint32 Municipalities = 10649;

// The code of the municipality of import row p.
qint64 TargetCode(qint32 p) { return 1000000 + qint64(p) * 1000; }

void BM_DataColumnImport(benchmark::State& state) {
    for (auto _ : state) {
        TDataField column(fkNum);
        for (qint32 p = 1; p <= Municipalities; ++p)
            column.SetValue(QString::number(p), double(p) * 1.5);
        for (qint32 p = 1; p <= Municipalities; ++p) {
            const QString row = QString::number(p);
            const QVariant v = column.GetValue(row);
            column.SetValue(row, QString());
            column.SetValue(QString::number(TargetCode(p)), v);
        }
        benchmark::DoNotOptimize(column.GetValue(QString::number(TargetCode(Municipalities))));
    }
    state.SetItemsProcessed(state.iterations() * Municipalities);
}
BENCHMARK(BM_DataColumnImport)->Unit(benchmark::kMillisecond);

void BM_DataColumnImportRef(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<QString> rows(std::size_t(Municipalities) + 1), targets(std::size_t(Municipalities) + 1);
        for (qint32 p = 1; p <= Municipalities; ++p)
            rows[std::size_t(p)] = QString::number(double(p) * 1.5);
        for (qint32 p = 1; p <= Municipalities; ++p) {
            targets[std::size_t(p)] = rows[std::size_t(p)];
            rows[std::size_t(p)] = QString();
        }
        benchmark::DoNotOptimize(targets.back());
    }
    state.SetItemsProcessed(state.iterations() * Municipalities);
}
BENCHMARK(BM_DataColumnImportRef)->Unit(benchmark::kMillisecond);

} // namespace
