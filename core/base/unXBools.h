// core/base/unXBools.h
#pragma once
#include <QtGlobal>

#include <vector>

// A bit set over 64-bit words: sets of survey interviews, areas, edition atoms and bookings.
// A set made for N bits has N div 64 + 1 words; bit i lives in word i div 64 at position
// i mod 64. The set remembers N and keeps the spare bits of its last word clear, so that
// complement and count only ever see bits 0 .. N-1.
class TXBools {
public:
    TXBools() = default;
    explicit TXBools(qint32 n);
    // A set over given words, as a file holds it; spare bits are cleared.
    TXBools(std::vector<quint64> words, qint32 n);

    // N, the number of bits the set was made for.
    qint32 Bits() const { return Size; }
    qsizetype WordCount() const { return qsizetype(Data.size()); }
    const std::vector<quint64>& Words() const { return Data; }
    // Grows or shrinks the set to n bits; bits it gains are clear.
    void Resize(qint32 n);
    bool operator==(const TXBools& other) const;

private:
    // The routines below keep the spare bits clear.
    friend void NewXBools(qint32 n, TXBools& r);
    friend void ClearXBools(TXBools& a);
    friend void OrXBools(const TXBools& a, const TXBools& b, TXBools& r);
    friend void AndXBools(const TXBools& a, const TXBools& b, TXBools& r);
    friend void AndNotXBools(const TXBools& a, const TXBools& b, TXBools& r);
    friend void AddXBools(TXBools& a, const TXBools& b);
    friend void SubXBools(TXBools& a, const TXBools& b);
    friend void NotXBools(const TXBools& a, TXBools& r);
    friend void SetXBool(TXBools& a, qint64 i);
    friend void ClearXBool(TXBools& a, qint64 i);
    template <class Op> friend void CombineXBools(const TXBools& a, const TXBools& b, TXBools& r, Op op);

    // Clears the bits at and above Size.
    void ClearSpare();

    std::vector<quint64> Data;
    qint32 Size = 0;
};

// The routines work over the words of their first operand; R is sized like A first.
// A second operand with fewer words reads as zero beyond its end.
void NewXBools(qint32 n, TXBools& r);
void ClearXBools(TXBools& a);
void OrXBools(const TXBools& a, const TXBools& b, TXBools& r);
void AndXBools(const TXBools& a, const TXBools& b, TXBools& r);
void AndNotXBools(const TXBools& a, const TXBools& b, TXBools& r);
// A := A or B, in place; B's bits beyond A's size are left out.
void AddXBools(TXBools& a, const TXBools& b);
void SubXBools(TXBools& a, const TXBools& b);
bool SubsetXBools(const TXBools& a, const TXBools& b);
bool IntersectXBools(const TXBools& a, const TXBools& b);
void CopyXBools(const TXBools& a, TXBools& r);
void NotXBools(const TXBools& a, TXBools& r);
bool EqualXBools(const TXBools& a, const TXBools& b);
bool EmptyXBools(const TXBools& a);
int CountXBools(const TXBools& a);

// Bits outside the set's words are ignored (set, clear) or read as clear (get).
// A bit beyond N but within the last word is ignored too, so that the spare bits stay clear.
inline void SetXBool(TXBools& a, qint64 i) {
    if (i >= 0 && i < a.Size)
        a.Data[std::size_t(i >> 6)] |= quint64(1) << (i & 63);
}
inline void ClearXBool(TXBools& a, qint64 i) {
    if (i >= 0 && i < a.Size)
        a.Data[std::size_t(i >> 6)] &= ~(quint64(1) << (i & 63));
}
inline bool GetXBool(const TXBools& a, qint64 i) {
    const std::vector<quint64>& w = a.Words();
    return i >= 0 && std::size_t(i >> 6) < w.size() && ((w[std::size_t(i >> 6)] >> (i & 63)) & 1) != 0;
}
