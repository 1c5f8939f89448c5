// core/refdata/unEnumSet.h
#pragma once
#include <QtGlobal>

#include <initializer_list>

// A small set over an enumeration as the data files and plan files store it: bit n for the
// member with ordinal n, in 1, 2 or 4 bytes. Bits that name no member (a newer file, a damaged
// one) are dropped when a set is read, so they never reach a lookup by member.
template <typename E, typename TBits, int N> class TEnumSet {
    static_assert(N > 0 && N <= int(sizeof(TBits) * 8));

public:
    using TEnum = E;
    static constexpr int Count = N;
    static constexpr TBits Mask = N == int(sizeof(TBits) * 8) ? TBits(~TBits(0)) : TBits((quint64(1) << N) - 1);

    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> members) {
        for (E e : members)
            Include(e);
    }
    static constexpr TEnumSet FromBits(quint64 bits) {
        TEnumSet s;
        s.B = TBits(bits & Mask);
        return s;
    }

    constexpr TBits Bits() const { return B; }
    constexpr bool Contains(E e) const {
        const int i = int(e);
        return i >= 0 && i < N && ((quint64(B) >> i) & 1) != 0;
    }
    constexpr void Include(E e) {
        const int i = int(e);
        if (i >= 0 && i < N)
            B = TBits(B | TBits(quint64(1) << i));
    }
    constexpr void Exclude(E e) {
        const int i = int(e);
        if (i >= 0 && i < N)
            B = TBits(B & TBits(~(quint64(1) << i)));
    }
    constexpr bool Empty() const { return B == 0; }

    constexpr bool operator==(const TEnumSet&) const = default;
    constexpr TEnumSet operator|(TEnumSet o) const { return FromBits(quint64(B | o.B)); }
    constexpr TEnumSet operator&(TEnumSet o) const { return FromBits(quint64(B & o.B)); }
    constexpr TEnumSet operator-(TEnumSet o) const { return FromBits(quint64(B & ~o.B)); }

private:
    TBits B = 0;
};
