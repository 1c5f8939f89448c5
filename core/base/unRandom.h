// core/base/unRandom.h
#pragma once
#include <QtGlobal>

// The process's one random generator. Code that needs repeatable results (booking row IDs,
// the cheapest-cover search) seeds it from its input and calls Randomize afterwards.
extern quint32 RandSeed;

// 0 .. n-1: the high 32 bits of the next seed times n.
qint32 Random(qint32 n);
// Seeds the generator from the clock.
void Randomize();

// Seeds the generator for the lifetime of the scope and reseeds it from the clock at its end.
class TRandSeedScope {
public:
    explicit TRandSeedScope(quint32 seed) { RandSeed = seed; }
    ~TRandSeedScope() { Randomize(); }
    TRandSeedScope(const TRandSeedScope&) = delete;
    TRandSeedScope& operator=(const TRandSeedScope&) = delete;
};
