// core/base/unRandom.cpp
#include "base/unRandom.h"

#include "base/unDate.h"

quint32 RandSeed = 0;

qint32 Random(qint32 n) {
    // Unsigned overflow wraps modulo 2^32. The seed advances even for n <= 0, which shifts later
    // draws.
    RandSeed = RandSeed * 134775813u + 1u;
    if (n <= 0)
        return 0;
    return static_cast<qint32>((quint64(RandSeed) * quint64(n)) >> 32);
}

void Randomize() { RandSeed = TickCount(); }
