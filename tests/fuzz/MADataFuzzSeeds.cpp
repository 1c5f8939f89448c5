// tests/fuzz/MADataFuzzSeeds.cpp
// Writes starting inputs for MADataFuzz into the folder given: small surveys built with the
// survey's own builder, as whole files and in the short form without the parent table.
#include "files/unBytes.h"
#include "survey/unMAData.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Makes a survey of the given size whose values depend only on interviews and seed, so the same
// arguments give the same survey on each run.
std::unique_ptr<TMAData> Survey(qint32 interviews, int seed) {
    auto d = TMAData::Create("seed.dat", 2025, 1, interviews, 1, interviews / 1000.0);
    TMAItem* total = d->AddMAItem("Gesamt", "Gesamt", "Gesamt", 1, 1, 1);
    TMAItem* a = d->AddMAItem("Person", "Geschlecht", "männlich", 300, 300, 1);
    TMAItem* b = d->AddMAItem("Person", "Geschlecht", "weiblich", 300, 300, 2);
    TMAItem* c = d->AddMAItem("Person", "Geschlecht", "divers", 301, 300, 3);
    for (qint32 i = 0; i < interviews; ++i) {
        SetXBool(total->Bools, i);
        // Each interview gets the total and exactly one of the three answers. The seed shifts only
        // the first: seed 3 spreads interviews 0, 1, 2 over a, b, c, while with seed 2 a takes all
        // those with i % 3 == 1 and b stays empty.
        SetXBool((i + seed) % 3 == 0 ? a->Bools : (i % 3 == 1 ? b->Bools : c->Bools), i);
        // The remainder is taken after the product: 97 * 16 % 1500 is 52, giving 552. The areas
        // stay within 4..9.
        d->SetInterview(i, quint16(4 + i % 6), quint16(500 + 97 * i % 1500), quint8(14 + i % 80),
                        quint16(100 * i % 8000), quint16(500 + 300 * i % 12000));
        // One to four records with codes from 7 upwards. The remainder by 101 keeps n within
        // 0..100; the last value is 0 at both ends and 25 at n = 50.
        for (int r = 0; r < 1 + (i + seed) % 4; ++r) {
            const quint8 n = quint8((17 * i + 31 * r + seed) % 101);
            d->AddNKVValue(i, {quint16(7 + r), n, quint16(n + r), quint16(n * (100 - n) / 100)});
        }
        for (int e = 0; e < i % 3; ++e)
            d->AddEinkaufsort(i, {quint8(e), quint16(3 + e)});
    }
    // Nation 1, state 2, districts 3 and 10, municipalities 4..9.
    d->SetGOber(3, std::vector<quint16>{2, 1});
    d->SetGOber(10, std::vector<quint16>{2, 1});
    // Parents go from the nearest up: 6 gets 3, 2, 1 and 7 gets 10, 2, 1. Area codes stay at 10 or
    // below, so the 32 lists of the short form hold them all.
    for (quint16 k = 4; k <= 9; ++k)
        d->SetGOber(k, std::vector<quint16>{quint16(k < 7 ? 3 : 10), 2, 1});
    d->SetState(7, msRaw);
    d->SetState(8, msRaw);
    d->AddMMAList(0, 39901, "Regionale Abonnementzeitungen");
    d->AddPBereich(0, "Lebensmittel");
    d->AddPBereich(2, "Möbel");
    return d;
}

bool Write(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path()))
        return 1;
    // lists must equal the length MADataFuzz cuts from the end of a short input.
    constexpr qsizetype table = MAGebietMax * MAOberCount * 2, lists = 32 * MAOberCount * 2;
    int n = 0;
    for (const auto& [interviews, seed] : {std::pair{0, 0}, {3, 1}, {64, 2}, {65, 3}, {130, 4}}) {
        const QByteArray file = Survey(interviews, seed)->ToBytes();
        // The short form also keeps only the states of codes 0..15 (the rest read as "no data").
        const qsizetype states = file.size() - table - MATraegerCount;
        // Before the table stand the state bytes, and before those their 4-byte count, which is
        // cut off here and replaced by 16.
        QByteArray body = file.left(states - 4);
        AppendI32(body, 16);
        body += file.mid(states, 16);
        const QByteArray parents = file.mid(file.size() - table, lists);
        if (!Write(dir.filePath(QStringLiteral("short-%1").arg(interviews)), QByteArray(1, '\1') + body + parents) ||
            !Write(dir.filePath(QStringLiteral("whole-%1").arg(interviews)), QByteArray(1, '\0') + file))
            return 1;
        n += 2;
    }
    std::printf("%d inputs written to %s\n", n, qPrintable(dir.path()));
    return 0;
}
