// tests/core/XBoolsTest.cpp
#include "base/unXBools.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Copies positions 0 to n-1 only. Bits above n stay out of the comparison, so a test needs
// CountXBools to notice stray ones in the last word.
std::vector<bool> Bits(const TXBools& s, int n) {
    std::vector<bool> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = GetXBool(s, i);
    return v;
}

// Sets just the true positions, so it relies on NewXBools handing back a cleared set.
TXBools FromVector(const std::vector<bool>& v) {
    TXBools s;
    NewXBools(int(v.size()), s);
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i])
            SetXBool(s, qint64(i));
    return s;
}

// Each bit is true with a chance of about percent in 100. Taking the remainder of the raw
// generator value, not a standard distribution, gives the same bits on every platform for a given
// seed.
std::vector<bool> RandomBits(int n, std::mt19937& rng, int percent) {
    std::vector<bool> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = int(rng() % 100) < percent;
    return v;
}

} // namespace

TEST(XBools, OperationsAgreeWithAPlainVector) {
    std::mt19937 rng(42);
    // 63, 64 and 65 lie around the border of a 64-bit word, 0 is the empty set, and 20001 spans
    // many words with a partly used last one.
    for (const int n : {0, 1, 63, 64, 65, 20001}) {
        SCOPED_TRACE(n);
        const std::vector<bool> va = RandomBits(n, rng, 40);
        const std::vector<bool> vb = RandomBits(n, rng, 40);
        const TXBools a = FromVector(va);
        const TXBools b = FromVector(vb);
        // There is one word even for n = 0, and n = 64 gives two, the second holding spare bits
        // only.
        ASSERT_EQ(a.WordCount(), n / 64 + 1);

        std::vector<bool> vor(n), vand(n), vandnot(n), vnot(n);
        int count = 0;
        bool subset = true;
        bool intersect = false;
        for (int i = 0; i < n; ++i) {
            vor[i] = va[i] || vb[i];
            vand[i] = va[i] && vb[i];
            vandnot[i] = va[i] && !vb[i];
            vnot[i] = !va[i];
            count += va[i];
            subset = subset && (!va[i] || vb[i]);
            intersect = intersect || (va[i] && vb[i]);
        }
        TXBools r;
        OrXBools(a, b, r);
        EXPECT_EQ(Bits(r, n), vor);
        AndXBools(a, b, r);
        EXPECT_EQ(Bits(r, n), vand);
        AndNotXBools(a, b, r);
        EXPECT_EQ(Bits(r, n), vandnot);
        // r still holds a without b from the call above, so this comparison has to run before
        // NotXBools overwrites r.
        TXBools sub = a;
        SubXBools(sub, b);
        EXPECT_TRUE(EqualXBools(sub, r));

        NotXBools(a, r);
        EXPECT_EQ(Bits(r, n), vnot);
        EXPECT_EQ(CountXBools(r), n - count); // the spare bits are never counted
        EXPECT_EQ(CountXBools(a), count);
        EXPECT_EQ(SubsetXBools(a, b), subset);
        EXPECT_EQ(IntersectXBools(a, b), intersect);
        EXPECT_TRUE(SubsetXBools(FromVector(vand), a));

        TXBools all;
        NewXBools(n, all);
        // Source and result are the same object here, so the complement has to work in place.
        NotXBools(all, all);
        EXPECT_EQ(CountXBools(all), n);
        EXPECT_TRUE(SubsetXBools(a, all));
        EXPECT_EQ(EmptyXBools(a), count == 0);
    }
}

TEST(XBools, EdgesOfWordsAndEmptySets) {
    TXBools s(100);
    // 63 is the top bit of word 0 and 64 the lowest bit of word 1.
    SetXBool(s, 63);
    SetXBool(s, 64);
    EXPECT_EQ(s.Words()[0], quint64(1) << 63);
    EXPECT_EQ(s.Words()[1], quint64(1));
    ClearXBool(s, 63);
    EXPECT_FALSE(GetXBool(s, 63));

    TXBools empty(10);
    TXBools other(10);
    SetXBool(other, 3);
    EXPECT_TRUE(SubsetXBools(empty, other));
    EXPECT_FALSE(IntersectXBools(empty, empty));
    TXBools none;
    EXPECT_TRUE(SubsetXBools(none, other));
    EXPECT_FALSE(IntersectXBools(none, other));
    EXPECT_TRUE(EqualXBools(none, other));
    EXPECT_TRUE(EmptyXBools(none));

    // Both operands are the same set, which must end up empty.
    SubXBools(other, other);
    EXPECT_TRUE(EmptyXBools(other));

    // Words read from a file keep no spare bits.
    TXBools loaded({~quint64(0)}, 10);
    // The word came in with all 64 bits set; only the ten below the given size may count.
    EXPECT_EQ(CountXBools(loaded), 10);
}
