// bench/BenchData.cpp
#include "BenchData.h"

#include "base/unError.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <QCoreApplication>
#include <QDir>

// Finds the demo data and opens both stores for the benchmarks. BenchStoresReady asks
// OpenBenchStores, which takes the folder from BenchDemoDir, and turns a reported reason into a
// skipped benchmark.
QString BenchDemoDir() {
    const QString dir = qEnvironmentVariable("ORV_DEMO_DIR");
    if (!dir.isEmpty())
        return dir;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../demo_full"));
}

QString OpenBenchStores() {
    // The static keeps the first outcome: after a failed open, later calls return the same text
    // without trying again, even if ORV_DEMO_DIR has changed since.
    static const QString error = [] {
        const QDir dir(BenchDemoDir());
        try {
            OpenZStore(dir.filePath(QStringLiteral("orvz.dat")));
            OpenGStore(dir.filePath(QStringLiteral("orvg.dat")));
        } catch (const EError& e) {
            return QStringLiteral("no demo data in %1 (set ORV_DEMO_DIR): %2").arg(dir.path(), e.Message());
        }
        return QString();
    }();
    return error;
}

bool BenchStoresReady(benchmark::State& state) {
    const QString error = OpenBenchStores();
    if (!error.isEmpty())
        state.SkipWithError(error.toUtf8().constData());
    return error.isEmpty();
}
