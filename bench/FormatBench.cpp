// bench/FormatBench.cpp
// Number formatting of the table columns against the platform's own formatting of the same
// numbers with the same decimals and grouping.
#include "base/unFormat.h"

#include <QLocale>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct TCase {
    const char* Format;
    int Decimals;
};
// Formats of the columns: whole numbers, money, shares.
constexpr TCase Cases[] = {{"#,##0;;-", 0}, {"#,##0.00;;-", 2}, {"#,##0.0;;-", 1}};

const std::vector<double>& Values() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        double x = 0.37;
        for (int i = 0; i < 1000; ++i) {
            x = x * 7.3 + 0.61;
            while (x > 5e6)
                x /= 997;
            v.push_back(i % 7 == 0 ? -x : x);
        }
        return v;
    }();
    return values;
}

void BM_FormatFloat(benchmark::State& state) {
    const TCase& c = Cases[state.range(0)];
    const QString format = QString::fromLatin1(c.Format);
    for (auto _ : state)
        for (const double v : Values())
            benchmark::DoNotOptimize(FormatFloat(format, v, FormatDE));
    state.SetItemsProcessed(state.iterations() * qint64(Values().size()));
    state.SetLabel(c.Format);
}

// The reference: the platform's formatting with German grouping and the same decimals.
void BM_FormatFloatRef(benchmark::State& state) {
    const TCase& c = Cases[state.range(0)];
    const QLocale locale(QLocale::German, QLocale::Germany);
    for (auto _ : state)
        for (const double v : Values())
            benchmark::DoNotOptimize(locale.toString(v, 'f', c.Decimals));
    state.SetItemsProcessed(state.iterations() * qint64(Values().size()));
}

} // namespace

BENCHMARK(BM_FormatFloat)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatFloatRef)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
