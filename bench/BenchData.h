// bench/BenchData.h
#pragma once
#include <QString>

#include <benchmark/benchmark.h>

// The full demo data set of the benchmarks: the folder named by ORV_DEMO_DIR, else "demo_full"
// beside the programs' folder, which is where the README's command writes it
// (build/bench/demo_full).
QString BenchDemoDir();

// Opens the newspaper and area data of the set once per program. Answers the reason when they
// cannot be opened, empty when they are there; a benchmark skips itself with that reason.
QString OpenBenchStores();
// The same for a benchmark: false, with the benchmark skipped, when they cannot be opened.
bool BenchStoresReady(benchmark::State& state);
