// bench/BenchSurvey.h
#pragma once
#include "survey/unMAData.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// The survey of the benchmarks: the file named by ORV_SURVEY (the synthetic one is written there
// when it does not exist), or else a synthetic one of country size (40,000 interviews, about 12
// reading records each, 500 items, 11,000 municipalities under districts, states and the nation).

constexpr int BenchStates = 16, BenchDistricts = 400, BenchMunicipalities = 11000;
constexpr int BenchFirstRegional = 1000, BenchRegionals = 300;

std::unique_ptr<TMAData> SyntheticSurvey(const QString& file);

struct TBenchSurvey {
    QTemporaryDir Dir;
    QString File;
    std::unique_ptr<TMAData> Survey;
    TXBools All;
    TMAPlan Plan;    // the 50 most read editions, 1 to 4 insertions
    TMAPlan PlanOne; // one insertion in every code

    TBenchSurvey();
};

// Made once per program.
const TBenchSurvey& BenchSurvey();

// The reference of every reach operation: each interview and each of its reading records read
// once, a field of each summed.
qint64 ReadEveryRecord(const TMAData& d);
