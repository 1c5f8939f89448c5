// tests/core/AFormatTest.cpp
#include "booking/unBuchung.h"
#include "views/unAFormat.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using TSize = std::pair<double, double>;
using TVorlage = std::pair<qint32, qint32>;

// Sets the width tolerance b and the height tolerance h, both in mm, after the last format has
// gone in, then returns the optimizer by value so that a test can ask for its templates or for
// single entries.
TAFormatOptimizer Optimized(const std::vector<TSize>& formats, qint32 b, qint32 h) {
    TAFormatOptimizer o;
    for (const auto& [w, hh] : formats)
        o.Add(w, hh);
    o.SetDelta(b, h);
    return o;
}

} // namespace

TEST(AFormat, FormatsShareTemplatesWithinTheTolerances) {
    struct Case {
        const char* Name;
        std::vector<TSize> Formats;
        qint32 B, H;
        std::vector<TVorlage> Vorlagen;
    };
    // A template takes the smallest width and the greatest height of its group: 45 x 100 and 46.5
    // x 101 give 45 x 101. With a height tolerance of 2, 100 and 102 share 102, but 104 is 4 mm
    // above 100 and starts a template of its own.
    const Case cases[] = {
        {"46.5 counts as 46: one template", {{45.0, 100}, {46.5, 101}}, 2, 2, {{45, 101}}},
        {"width tolerance 1 is enough", {{45.0, 100}, {46.5, 101}}, 1, 2, {{45, 101}}},
        {"width tolerance 0", {{45.0, 100}, {46.5, 101}}, 0, 2, {{45, 100}, {46, 101}}},
        {"heights in two passes", {{45, 100}, {45, 102}, {45, 104}}, 0, 2, {{45, 102}, {45, 104}}},
        {"no tolerance: whole mm", {{45, 100}, {45.3, 100.2}, {45, 101}}, 0, 0, {{45, 100}, {45, 101}}},
        {"never 100 mm higher than a format", {{45, 100}, {45, 201}}, 0, 200, {{45, 100}, {45, 201}}},
        {"a negative tolerance counts as 0", {{45, 100}, {46, 101}}, -3, -3, {{45, 100}, {46, 101}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Optimized(c.Formats, c.B, c.H).Vorlagen(), c.Vorlagen);
    }
}

TEST(AFormat, EachFormatKnowsItsTemplate) {
    const TAFormatOptimizer o = Optimized({{45, 104}, {45, 100}, {45, 102}}, 0, 2);
    ASSERT_EQ(o.Count(), 3);
    // Ordered by width, then height.
    EXPECT_EQ(o[0].HOrig, 100);
    // Added as 104, 100, 102 but read back sorted, so index 0 is the format of 100 mm, raised to
    // 102.
    EXPECT_EQ(std::make_pair(o[0].BOpt, o[0].HOpt), TVorlage(45, 102));
    EXPECT_EQ(std::make_pair(o[1].BOpt, o[1].HOpt), TVorlage(45, 102));
    EXPECT_EQ(std::make_pair(o[2].BOpt, o[2].HOpt), TVorlage(45, 104));
    // The ceiling lies 100 mm above the format, 104 + 100, whatever the tolerance.
    EXPECT_EQ(o[2].HOptMax, 204);
}

TEST(AFormat, BookingsAddTheirDistinctFormats) {
    TBuchung a;
    a.Breite = 45;
    a.Hoehe = 100;
    TTeilBuchung& p = a.AddTeil();
    p.Breite = 45;
    p.Hoehe = 100; // the same size as its booking
    TTeilBuchung& q = a.AddTeil();
    q.Breite = 0; // no area
    q.Hoehe = 80;
    TBuchung b;
    b.Breite = 45.004; // the same to the hundredth of a mm
    b.Hoehe = 100;

    // Four sizes go in and one remains: the part repeats its booking, the part of width 0 is
    // skipped, and 45.004 rounds to 45.00.
    TAFormatOptimizer o;
    o.AddBuchung(a);
    o.AddBuchung(b);
    EXPECT_EQ(o.Count(), 1);
}

TEST(AFormat, SizesBeyondTenMetresKeepTheirOrder) {
    // Keys are numbers, so a width of 10,000 mm or more sorts after 9,999.99 mm.
    TAFormatOptimizer o;
    o.Add(10000.5, 100);
    o.Add(9999.99, 100);
    o.Add(120000, 50);
    ASSERT_EQ(o.Count(), 3);
    // BOrig holds whole millimetres, cut off and not rounded: 9999.99 gives 9999.
    EXPECT_EQ(o[0].BOrig, 9999);
    EXPECT_EQ(o[1].BOrig, 10000);
    EXPECT_EQ(o[2].BOrig, 120000);
}
