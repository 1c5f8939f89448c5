// bench/BenchMain.cpp
#include "base/unFormat.h"

#ifdef ORV_BENCH_GUI
#include <QApplication>
using TBenchApp = QApplication;
#else
#include <QCoreApplication>
using TBenchApp = QCoreApplication;
#endif
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Prints the usual table, then each benchmark's time as a multiple of its reference: on a
// noisy machine the ratio means more than the time. With repetitions the ratios are those of the
// medians, whether the single runs are shown or only the aggregates. Both the wall-clock and the
// CPU ratio are shown: the first counts waiting for the disk, the second not the time the
// machine gave to other programs.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
            const TTime t{r.GetAdjustedRealTime() / unit, r.GetAdjustedCPUTime() / unit};
            TTimes& times = Times[r.run_name.str()];
            if (r.run_type == Run::RT_Iteration)
                times.Runs.push_back(t);
            else if (r.aggregate_name == "median")
                times.Median = t;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [name, times] : Times) {
            // "BM_X/10" pairs with "BM_XRef/10".
            const auto slash = name.find('/');
            const std::string base = name.substr(0, slash);
            const std::string args = slash == std::string::npos ? "" : name.substr(slash);
            if (base.size() > 3 && base.compare(base.size() - 3, 3, "Ref") == 0)
                continue;
            const auto ref = Times.find(base + "Ref" + args);
            if (ref == Times.end())
                continue;
            const TTime t = times.Value(), r = ref->second.Value();
            if (t.Real <= 0 || r.Real <= 0 || r.Cpu <= 0)
                continue;
            if (!header) {
                std::printf("\n%-40s %12s %12s %12s %12s\n", "benchmark", "median", "reference", "x reference",
                            "x ref. (CPU)");
                header = true;
            }
            std::printf("%-40s %12s %12s %12.2f %12.2f\n", name.c_str(), Text(t.Real).c_str(), Text(r.Real).c_str(),
                        t.Real / r.Real, t.Cpu / r.Cpu);
        }
        PrintGrowth();
    }

private:
    // For every family "BM_X/N" of three sizes or more: the time per unit of N at each size, and
    // how the time grew against N from the smallest size (1.00: in proportion to N).
    void PrintGrowth() const {
        std::map<std::string, std::map<long, TTime>> families;
        for (const auto& [name, times] : Times) {
            const auto slash = name.find('/');
            if (slash == std::string::npos || name.find('/', slash + 1) != std::string::npos)
                continue;
            const std::string base = name.substr(0, slash);
            if (base.size() > 3 && base.compare(base.size() - 3, 3, "Ref") == 0)
                continue;
            char* end = nullptr;
            const long n = std::strtol(name.c_str() + slash + 1, &end, 10);
            if (n > 0 && end && *end == '\0')
                families[base][n] = times.Value();
        }
        for (const auto& [base, sizes] : families) {
            if (sizes.size() < 3 || sizes.begin()->second.Cpu <= 0)
                continue;
            std::printf("\ngrowth of %s%34s %12s %14s\n", base.c_str(), "median", "per unit", "growth (CPU)");
            const auto& [n0, t0] = *sizes.begin();
            for (const auto& [n, t] : sizes)
                std::printf("  %-40ld %12s %12s %14.2f\n", n, Text(t.Real).c_str(), Text(t.Real / double(n)).c_str(),
                            (t.Cpu / t0.Cpu) / (double(n) / double(n0)));
        }
    }

    struct TTime {
        double Real = 0; // seconds per iteration
        double Cpu = 0;
    };
    struct TTimes {
        std::vector<TTime> Runs; // one per repetition
        TTime Median;            // the aggregate, when the library computed it

        TTime Value() const {
            if (Median.Real > 0 || Runs.empty())
                return Median;
            return {MedianOf(&TTime::Real), MedianOf(&TTime::Cpu)};
        }
        double MedianOf(double TTime::*field) const {
            std::vector<double> v;
            for (const TTime& t : Runs)
                v.push_back(t.*field);
            std::sort(v.begin(), v.end());
            const std::size_t n = v.size();
            return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        }
    };

    static std::string Text(double seconds) {
        char buf[32];
        if (seconds >= 1e-3)
            std::snprintf(buf, sizeof buf, "%.3f ms", seconds * 1e3);
        else if (seconds >= 1e-6)
            std::snprintf(buf, sizeof buf, "%.3f us", seconds * 1e6);
        else
            std::snprintf(buf, sizeof buf, "%.2f ns", seconds * 1e9);
        return buf;
    }

    std::map<std::string, TTimes> Times;
};

} // namespace

int main(int argc, char** argv) {
#ifdef ORV_BENCH_GUI
    // Widgets are measured without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TBenchApp app(argc, argv);
    InitFormatSettings(TFormatSettings::German());
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
