// core/base/unXBools.cpp
#include "base/unXBools.h"

#include <algorithm>
#include <bit>

namespace {

// Lets a loop over the first operand's words run past the end of a shorter second operand without
// a bounds check of its own.
quint64 WordAt(const TXBools& b, std::size_t i) { return i < b.Words().size() ? b.Words()[i] : 0; }

} // namespace

template <class Op> void CombineXBools(const TXBools& a, const TXBools& b, TXBools& r, Op op) {
    const std::size_t n = a.Data.size();
    // r may be a or b itself: read before writing, word by word.
    std::vector<quint64> out(n);
    // The first operand alone sets the length, so r ends with a's words and a's Size even when b
    // is longer.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = op(a.Data[i], WordAt(b, i));
    r.Data = std::move(out);
    r.Size = a.Size;
    r.ClearSpare(); // a longer b has bits there
}

TXBools::TXBools(qint32 n) { NewXBools(n, *this); }

TXBools::TXBools(std::vector<quint64> words, qint32 n) : Data(std::move(words)), Size(n) { ClearSpare(); }

bool TXBools::operator==(const TXBools& other) const { return Size == other.Size && Data == other.Data; }

void TXBools::Resize(qint32 n) {
    Size = std::max(n, 0);
    // The extra word means Size 64 takes two words and Size 0 still has one. Shrinking needs the
    // clearing below, or bits cut off inside the last word would reappear when the set grows
    // again.
    Data.resize(std::size_t(Size / 64 + 1), 0);
    ClearSpare();
}

void TXBools::ClearSpare() {
    const qint64 total = qint64(Data.size()) * 64;
    for (qint64 i = std::max<qint64>(Size, 0); i < total;) {
        const std::size_t w = std::size_t(i >> 6);
        const int bit = int(i & 63);
        // Keeps the bits below Size in its own word and empties the words after it. With Size 70,
        // i starts at 70: word 1, bit 6, mask 63, so bits 64 to 69 stay. With Size 64 the bit is 0
        // and word 1 is cleared whole.
        Data[w] &= bit == 0 ? 0 : (quint64(1) << bit) - 1;
        i = qint64(w + 1) * 64;
    }
}

void NewXBools(qint32 n, TXBools& r) {
    r.Size = std::max(n, 0);
    r.Data.assign(std::size_t(r.Size / 64 + 1), 0);
}

void ClearXBools(TXBools& a) { std::fill(a.Data.begin(), a.Data.end(), 0); }

void OrXBools(const TXBools& a, const TXBools& b, TXBools& r) {
    CombineXBools(a, b, r, [](quint64 x, quint64 y) { return x | y; });
}

void AndXBools(const TXBools& a, const TXBools& b, TXBools& r) {
    CombineXBools(a, b, r, [](quint64 x, quint64 y) { return x & y; });
}

void AndNotXBools(const TXBools& a, const TXBools& b, TXBools& r) {
    CombineXBools(a, b, r, [](quint64 x, quint64 y) { return x & ~y; });
}

void AddXBools(TXBools& a, const TXBools& b) {
    const std::size_t n = std::min(a.Data.size(), b.Data.size());
    for (std::size_t i = 0; i < n; ++i)
        a.Data[i] |= b.Data[i];
    // A b of 20 bits shares the single word of an a of 10 bits, so its bits 10 to 19 may just have
    // been copied in. SubXBools needs no such step, as it can only remove bits.
    a.ClearSpare();
}

void SubXBools(TXBools& a, const TXBools& b) {
    const std::size_t n = std::min(a.Data.size(), b.Data.size());
    for (std::size_t i = 0; i < n; ++i)
        a.Data[i] &= ~b.Data[i];
}

bool SubsetXBools(const TXBools& a, const TXBools& b) {
    for (std::size_t i = 0; i < a.Words().size(); ++i)
        if ((a.Words()[i] & ~WordAt(b, i)) != 0)
            return false;
    return true;
}

bool IntersectXBools(const TXBools& a, const TXBools& b) {
    const std::size_t n = std::min(a.Words().size(), b.Words().size());
    for (std::size_t i = 0; i < n; ++i)
        if ((a.Words()[i] & b.Words()[i]) != 0)
            return true;
    return false;
}

void CopyXBools(const TXBools& a, TXBools& r) {
    if (&a != &r)
        r = a;
}

void NotXBools(const TXBools& a, TXBools& r) {
    // The complement turns the spare bits on; CombineXBools clears them again before it returns.
    CombineXBools(a, a, r, [](quint64 x, quint64) { return ~x; });
}

bool EqualXBools(const TXBools& a, const TXBools& b) {
    // Unlike operator==, this ignores Size and the words of b beyond a's, so the order of the
    // operands can matter.
    for (std::size_t i = 0; i < a.Words().size(); ++i)
        if (a.Words()[i] != WordAt(b, i))
            return false;
    return true;
}

bool EmptyXBools(const TXBools& a) {
    return std::all_of(a.Words().begin(), a.Words().end(), [](quint64 w) { return w == 0; });
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// GCC builds the function twice and picks the popcnt version at load time where the processor has
// that instruction.
__attribute__((target_clones("popcnt", "default")))
#endif
int CountXBools(const TXBools& a) {
    int count = 0;
    for (const quint64 w : a.Words())
        count += std::popcount(w);
    return count;
}
