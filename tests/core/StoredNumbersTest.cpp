// tests/core/StoredNumbersTest.cpp
// Numbers of a damaged plan file that the model counts with: the margins of a page, converted to
// units for every layout. Each is read into its range, so that the plan opens and the next step
// works as in a plan that was never damaged.
#include "MemStream.h"
#include "files/unBlockStream.h"
#include "refdata/unPhysicalPage.h"
#include "refdata/unPhysicalPageBlocks.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {

constexpr qint32 Highest = std::numeric_limits<qint32>::max();
constexpr qint32 Lowest = std::numeric_limits<qint32>::min();

// A page whose margin at `at` (0 left, 1 top, 2 right, 3 bottom) is stored as value, read back
// and laid out; the margin it reads.
qint32 LayOutPage(int at, qint32 value) {
    TPhysicalPage stored(720, nullptr);
    const QByteArray damaged = WithLeaf(Stored(stored), bkPhysicalPage::Margins, value, 4 * at);
    TPhysicalPage page(720, nullptr);
    auto s = MemReader(damaged);
    EXPECT_TRUE(s->ReadBlock(0));
    page.BlockLoad(*s, false);
    const TRect m = page.GetMargins();
    const QSize total = page.TotalSize();
    EXPECT_EQ(page.Size(), QSize(total.width() - m.Left - m.Right, total.height() - m.Top - m.Bottom));
    const qint32 read[] = {page.Margins.Left, page.Margins.Top, page.Margins.Right, page.Margins.Bottom};
    return read[at];
}

} // namespace

TEST(StoredNumbers, NumbersOfADamagedPlanStayInTheirRange) {
    struct Case {
        const char* Name;
        std::function<void()> Check;
    };
    // No paper is 10 m wide.
    const std::vector<Case> cases{
        {"left margin (3622)", [] { EXPECT_EQ(LayOutPage(0, Highest), 10'000); }},
        {"top margin (3622)", [] { EXPECT_EQ(LayOutPage(1, Lowest), -10'000); }},
        {"right margin (3622)", [] { EXPECT_EQ(LayOutPage(2, Lowest), -10'000); }},
        {"bottom margin (3622)", [] { EXPECT_EQ(LayOutPage(3, Highest), 10'000); }},
        {"margins a page may have (3622)",
         [] {
             EXPECT_EQ(LayOutPage(0, 9'999), 9'999);
             EXPECT_EQ(LayOutPage(3, -40), -40);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Check();
    }
}
