// bench/StartBench.cpp
// The planning program started as a planner starts it, on the full demo data: the time from
// starting the process until the main window is painted (the program logs "Orv 4 läuft" right
// after), and the peak memory of the process by then, against the size of the three data files.
// The program runs as its own process under the offscreen platform, from a folder of its own
// with the data files beside it and settings of its own; ORV_PROGRAM names another build of it to
// start instead. The reference reads the three data files.
#include "BenchData.h"
#include "BenchFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const QStringList DataFiles = {QStringLiteral("orvz.dat"), QStringLiteral("orvg.dat"), QStringLiteral("orvm.dat")};

struct TStartSetup {
    QTemporaryDir Tmp;
    QString Error;
    double DataMiB = 0;        // the three data files
    mutable QString LastError; // the end of the error output of the last start

    TStartSetup() {
        const QDir root(Tmp.path());
        for (const char* d : {"prog", "config", "data"})
            root.mkpath(QString::fromLatin1(d));
        // A copy: the program reads its data beside its own file, not beside a link to it.
        const QString program = qEnvironmentVariable("ORV_PROGRAM", QStringLiteral(ORV4_PROGRAM));
        if (!QFile::copy(program, Prog(QStringLiteral("Orv4")))) {
            Error = QStringLiteral("Orv4 cannot be copied from ") + program;
            return;
        }
        for (const QString& f : DataFiles) {
            const QString data = QDir(BenchDemoDir()).filePath(f);
            if (!QFile::link(data, Prog(f)) || !QFileInfo::exists(data)) {
                Error = QStringLiteral("no demo data in %1 (set ORV_DEMO_DIR)").arg(BenchDemoDir());
                return;
            }
            DataMiB += double(QFileInfo(data).size()) / (1024 * 1024);
        }
        // An updater beside it, as in an installation that is kept up to date (no archive version).
        QFile upd(Prog(QStringLiteral("OrvUpd")));
        upd.open(QIODevice::WriteOnly);
        // This build has run before: no help page for a new build.
        QSettings ini(root.filePath(QStringLiteral("config/Velanto/Orv 4.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Last Build"), 99999);
    }

    QString Prog(const QString& file) const { return QDir(Tmp.path()).filePath(QStringLiteral("prog/") + file); }

    // One start: seconds until the main window is painted and the peak memory (MiB) by then; a
    // negative time when the program did not get there.
    std::pair<double, double> Start() const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(Tmp.path()).filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(Tmp.path()).filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orv.start.info=true"));
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        p.start(Prog(QStringLiteral("Orv4")), {});
        QByteArray err;
        while (!err.contains("Orv 4 l") && p.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
            p.waitForReadyRead(5);
            err += p.readAllStandardError();
        }
        const double seconds = err.contains("Orv 4 l") ? double(clock.nsecsElapsed()) / 1e9 : -1;
        LastError = QString::fromUtf8(err.right(300));
        double peak = 0;
        QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    peak = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        p.terminate();
        if (!p.waitForFinished(30000))
            p.kill();
        return {seconds, peak};
    }
};

TStartSetup& Setup() {
    static TStartSetup setup;
    return setup;
}

void BM_Start(benchmark::State& state) {
    const TStartSetup& s = Setup();
    if (!s.Error.isEmpty()) {
        state.SkipWithError(s.Error.toUtf8().constData());
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const auto [seconds, mib] = s.Start();
        if (seconds < 0) {
            state.SkipWithError(("Orv4 did not show its main window: " + s.LastError.toStdString()).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        peak = std::max(peak, mib);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["x_data"] = peak / s.DataMiB;
}

// The reference: the three data files read into memory.
void BM_StartRef(benchmark::State& state) {
    const TStartSetup& s = Setup();
    if (!s.Error.isEmpty()) {
        state.SkipWithError(s.Error.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (const QString& f : DataFiles)
            benchmark::DoNotOptimize(ReadFileBytes(s.Prog(f)).size());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["data_MiB"] = s.DataMiB;
}

} // namespace

BENCHMARK(BM_Start)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartRef)->UseManualTime()->Unit(benchmark::kMillisecond);
