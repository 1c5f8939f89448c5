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
#include <map>
#include <string>
#include <vector>

namespace {

// Prints the usual table, then each benchmark's time as a multiple of its reference: on a
// noisy machine the ratio means more than the time. With repetitions the ratio is that of the
// medians, whether the single runs are shown or only the aggregates.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Iteration)
                Times[name].Runs.push_back(seconds);
            else if (r.aggregate_name == "median")
                Times[name].Median = seconds;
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
            const double time = times.Value(), refTime = ref->second.Value();
            if (time <= 0 || refTime <= 0)
                continue;
            if (!header) {
                std::printf("\n%-50s %12s %12s %12s\n", "benchmark", "median", "reference", "x reference");
                header = true;
            }
            std::printf("%-50s %12s %12s %12.2f\n", name.c_str(), Text(time).c_str(), Text(refTime).c_str(),
                        time / refTime);
        }
    }

private:
    struct TTimes {
        std::vector<double> Runs; // seconds per iteration, one per repetition
        double Median = 0;        // the aggregate, when the library computed it

        double Value() const {
            if (Median > 0 || Runs.empty())
                return Median;
            std::vector<double> v = Runs;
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
