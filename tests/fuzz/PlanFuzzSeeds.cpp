// tests/fuzz/PlanFuzzSeeds.cpp
// Writes starting inputs for PlanFuzz into the folder given: a few plans as a planner makes them,
// each as block 3000.
#include "PlanFuzzWorld.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: PlanFuzzSeeds <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    for (const auto& [name, bytes] : SeedPlans()) {
        QFile f(dir.filePath(name + QStringLiteral(".plan")));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
        std::printf("%s: %lld bytes\n", qPrintable(f.fileName()), static_cast<long long>(bytes.size()));
    }
    return 0;
}
