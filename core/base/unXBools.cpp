// core/base/unXBools.cpp
#include "base/unXBools.h"

#include <algorithm>
#include <bit>

namespace {

quint64 WordAt(const TXBools& b, std::size_t i) { return i < b.Words.size() ? b.Words[i] : 0; }

template <class Op> void Combine(const TXBools& a, const TXBools& b, TXBools& r, Op op) {
    const std::size_t n = a.Words.size();
    // r may be a or b itself: read before writing, word by word.
    std::vector<quint64> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = op(a.Words[i], WordAt(b, i));
    r.Words = std::move(out);
    r.Bits = a.Bits;
}

} // namespace

TXBools::TXBools(qint32 n) { NewXBools(n, *this); }

TXBools::TXBools(std::vector<quint64> words, qint32 n) : Words(std::move(words)), Bits(n) { ClearSpare(); }

bool TXBools::operator==(const TXBools& other) const { return Bits == other.Bits && Words == other.Words; }

void TXBools::ClearSpare() {
    const qint64 total = qint64(Words.size()) * 64;
    for (qint64 i = std::max<qint64>(Bits, 0); i < total;) {
        const std::size_t w = std::size_t(i >> 6);
        const int bit = int(i & 63);
        Words[w] &= bit == 0 ? 0 : (quint64(1) << bit) - 1;
        i = qint64(w + 1) * 64;
    }
}

void NewXBools(qint32 n, TXBools& r) {
    r.Bits = std::max(n, 0);
    r.Words.assign(std::size_t(r.Bits / 64 + 1), 0);
}

void ClearXBools(TXBools& a) { std::fill(a.Words.begin(), a.Words.end(), 0); }

void OrXBools(const TXBools& a, const TXBools& b, TXBools& r) {
    Combine(a, b, r, [](quint64 x, quint64 y) { return x | y; });
}

void AndXBools(const TXBools& a, const TXBools& b, TXBools& r) {
    Combine(a, b, r, [](quint64 x, quint64 y) { return x & y; });
}

void AndNotXBools(const TXBools& a, const TXBools& b, TXBools& r) {
    Combine(a, b, r, [](quint64 x, quint64 y) { return x & ~y; });
}

void SubXBools(TXBools& a, const TXBools& b) {
    const std::size_t n = std::min(a.Words.size(), b.Words.size());
    for (std::size_t i = 0; i < n; ++i)
        a.Words[i] &= ~b.Words[i];
}

bool SubsetXBools(const TXBools& a, const TXBools& b) {
    for (std::size_t i = 0; i < a.Words.size(); ++i)
        if ((a.Words[i] & ~WordAt(b, i)) != 0)
            return false;
    return true;
}

bool IntersectXBools(const TXBools& a, const TXBools& b) {
    const std::size_t n = std::min(a.Words.size(), b.Words.size());
    for (std::size_t i = 0; i < n; ++i)
        if ((a.Words[i] & b.Words[i]) != 0)
            return true;
    return false;
}

void CopyXBools(const TXBools& a, TXBools& r) {
    if (&a != &r)
        r = a;
}

void NotXBools(const TXBools& a, TXBools& r) {
    Combine(a, a, r, [](quint64 x, quint64) { return ~x; });
    r.ClearSpare();
}

bool EqualXBools(const TXBools& a, const TXBools& b) {
    for (std::size_t i = 0; i < a.Words.size(); ++i)
        if (a.Words[i] != WordAt(b, i))
            return false;
    return true;
}

bool EmptyXBools(const TXBools& a) {
    return std::all_of(a.Words.begin(), a.Words.end(), [](quint64 w) { return w == 0; });
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
int CountXBools(const TXBools& a) {
    int count = 0;
    for (const quint64 w : a.Words)
        count += std::popcount(w);
    return count;
}
