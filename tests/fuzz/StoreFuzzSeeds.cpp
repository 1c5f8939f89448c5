// tests/fuzz/StoreFuzzSeeds.cpp
// Writes starting inputs for RecStreamFuzz and RefDataFuzz into the corpus folder: cut-down copies
// of the area and newspaper files of a demo set, with a few keys of every record kind, a few
// records under each and the start of the string pool. Whole files hold every kind too, but
// they are so large that the fuzzers get through only a few runs a second.
#include "files/unRecStream.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

struct TCut {
    qint32 Keys;    // keys of each record kind
    qint32 Records; // records under each key at most
    bool Middle;    // keys from the middle of the kind, else from its start
};

constexpr qint32 PoolLines = 150;
constexpr qint64 WholeRun = 1500; // bytes

QByteArray CutDown(const TRecStream& src, const TCut& cut) {
    auto out = TRecStream::Create(qint64(src.RecTypeCount()) * cut.Keys * cut.Records * 256 + 1024);
    for (int t = 0; t < src.RecTypeCount(); ++t)
        if (src.RecSize(t) > 0)
            out->SetRecSize(t, src.RecSize(t));
    // Records name pool lines beyond the kept ones too: those read as empty texts.
    for (qint32 i = 1; i < std::min(src.StrCount(), PoolLines); ++i)
        out->AddStr(src.GetStr(i));
    for (int t = 0; t < src.RecTypeCount(); ++t) {
        const TRecCodeFind codes = src.GetCodes(t);
        if (codes.FCount == 0 || src.RecSize(t) <= 0)
            continue;
        const qint32 first = cut.Middle ? codes.FCount / 2 : 0;
        for (qint32 i = first; i < std::min(codes.FCount, first + cut.Keys); ++i) {
            const TRecFind f = src.Get(t, codes.Code(i));
            // Runs of bytes (outlines) stay whole while they are small, so that they still decode.
            const qint32 n = qint64(f.FCount) * f.FSize <= WholeRun ? f.FCount : std::min(f.FCount, cut.Records);
            if (n > 0)
                out->Append(t, codes.Code(i), n, f.FRec0);
        }
    }
    return out->ToBytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <demo data folder> <corpus folder>\n", argv[0]);
        return 2;
    }
    const QDir demo(QString::fromLocal8Bit(argv[1]));
    const QDir corpus(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(corpus.path()))
        return 1;
    try {
        int n = 0;
        for (const QString& name : {QStringLiteral("orvg"), QStringLiteral("orvz")}) {
            const auto src = TRecStream::Open(demo.filePath(name + QStringLiteral(".dat")));
            for (const TCut& cut : {TCut{1, 2, false}, TCut{2, 3, false}, TCut{2, 3, true}, TCut{3, 4, true}}) {
                const QByteArray bytes = CutDown(*src, cut);
                const QString file = corpus.filePath(QStringLiteral("%1-%2-%3%4.dat")
                                                         .arg(name)
                                                         .arg(cut.Keys)
                                                         .arg(cut.Records)
                                                         .arg(cut.Middle ? QStringLiteral("m") : QString()));
                QFile f(file);
                if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                    return 1;
                std::printf("%s: %lld bytes\n", qPrintable(file), (long long)bytes.size());
                ++n;
            }
        }
        std::printf("%d inputs written to %s\n", n, qPrintable(corpus.path()));
    } catch (const EError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
