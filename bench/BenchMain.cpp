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

#include <cstdio>
#include <map>
#include <string>

namespace {

// Prints the usual table, then each benchmark's time as a multiple of its reference: on a
// noisy machine the ratio means more than the time.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                Times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [name, time] : Times) {
            // "BM_X/10" pairs with "BM_XRef/10".
            const auto slash = name.find('/');
            const std::string base = name.substr(0, slash);
            const std::string args = slash == std::string::npos ? "" : name.substr(slash);
            if (base.size() > 3 && base.compare(base.size() - 3, 3, "Ref") == 0)
                continue;
            const auto ref = Times.find(base + "Ref" + args);
            if (ref == Times.end() || ref->second <= 0)
                continue;
            if (!header) {
                std::printf("\n%-50s %12s\n", "benchmark", "x reference");
                header = true;
            }
            std::printf("%-50s %12.2f\n", name.c_str(), time / ref->second);
        }
    }

private:
    std::map<std::string, double> Times;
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
