// tests/core/StoredNumbersTest.cpp
// Numbers of a damaged plan file that the model counts with: the margins of a page, converted to
// units for every layout; the IDs of the planner's columns, counted on for the next column and
// shifted when a plan is inserted; and a booking's dates, from which its deadlines are counted. Each is read into its
// range, so that the plan opens and the next step works as in a plan that was never damaged.
#include "BuchungFixture.h"
#include "MemStream.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unFields.h"
#include "files/unBlockStream.h"
#include "refdata/unPhysicalPage.h"
#include "refdata/unPhysicalPageBlocks.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <set>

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

// A catalogue with a data column, a column stored under id and a formula over both, read into an
// open plan's catalogue that has a column of its own, then asked for the next column's ID; whether
// the column of id came back.
bool LoadColumns(qint32 id, bool insert) {
    const std::unique_ptr<TMAData> data = TMAData::Create(QString(), 0, 1, 0, 0, 0);
    TMAView ma(*data);
    ma.SetNew();
    const auto addData = [](TFields& f, qint32 fid) {
        auto d = std::make_unique<TDataField>(fkNum);
        d->ID = fid;
        f.Add(std::move(d));
    };
    TFields file(fiGView);
    addData(file, 10001);
    addData(file, id);
    file.AddMathField(10002, QStringLiteral("Formel"), QString(), QStringLiteral("A+B"), {}, {10001, id});
    TFields open(fiGView);
    addData(open, 10005);
    auto s = MemReader(Stored(file));
    EXPECT_TRUE(s->ReadBlock(bkFields::Section));
    open.BlockLoad(*s, insert, ma);
    std::set<qint32> ids;
    for (qint32 i = 0; i < open.Count(); ++i) {
        EXPECT_LT(open[i]->ID, UserFieldIDLimit);
        ids.insert(open[i]->ID);
    }
    const qint32 next = open.GetNewID();
    EXPECT_LT(next, UserFieldIDLimit);
    EXPECT_FALSE(ids.count(next)) << "the next column's ID is free";
    EXPECT_LE(open.GetLoadID(Highest), UserFieldIDLimit);
    const bool kept = open.GetField(open.GetLoadID(id)) != nullptr;
    // A formula over a column left out goes with it.
    EXPECT_EQ(open.GetField(open.GetLoadID(10002)) != nullptr, kept);
    return kept;
}

// A booking of the test newspaper on Monday 17 March 2025 whose date leaf is stored as value, read
// back, its days between date and deadline shown and its deadlines worked out again (a variable
// date moving to the next day it may have); the date it reads.
qint32 DatedBooking(quint16 leaf, qint32 value) {
    using namespace buchung_test;
    TRefDataBuilder rb = Testblatt();
    Tarif(rb, 1, 900, taTE, 2.40);
    TerminRegel(rb, 900, taTS, 0x1F, 126, true, 3, 2, 0.5);
    TRefDataScope scope(rb);
    const auto aus = Ausstattung(taTS, afSpHo, 3, 100);
    TBuchung b;
    const TTarif tarif(ZStore().GetSingle(zkAnzeigenTarif, 900));
    b.SetTarif(*aus, tarif, {taTE});
    b.Complete(*aus);
    EXPECT_NE(b.AddTermin(Day(2025, 3, 17), false, false), nullptr);
    TBuchung back;
    auto s = MemReader(WithLeaf(Stored(b), leaf, value));
    EXPECT_TRUE(s->ReadBlock(0));
    back.BlockLoad(*s, false);
    EXPECT_EQ(back.Termine.size(), 1u);
    TTermin& t = *back.Termine.at(0);
    (void)t.GetInternalValue(ftAbschlussTage);
    t.Calculate(true);
    EXPECT_LE(t.Abschluss, t.Erscheinung);
    return t.Erscheinung;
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
        {"column ID at the top of the range (3301)", [] { EXPECT_FALSE(LoadColumns(Highest, false)); }},
        {"column ID at the top of the range, inserted (3301)", [] { EXPECT_FALSE(LoadColumns(Highest, true)); }},
        {"column ID at the limit (3301)", [] { EXPECT_FALSE(LoadColumns(UserFieldIDLimit, false)); }},
        {"column ID an insert moves past the limit (3301)",
         [] { EXPECT_FALSE(LoadColumns(UserFieldIDLimit - 5, true)); }},
        {"column ID below the limit (3301)", [] { EXPECT_TRUE(LoadColumns(UserFieldIDLimit - 1, false)); }},
        {"insertion date before the calendar (4191)",
         [] {
             const qint32 d = DatedBooking(bkTermin::Erscheinung, Lowest);
             EXPECT_TRUE(d >= FirstCalendarDay && d < FirstCalendarDay + 7) << d;
         }},
        {"insertion date after the calendar (4191)",
         [] { EXPECT_GE(DatedBooking(bkTermin::Erscheinung, Highest), LastCalendarDay); }},
        {"closing date before the calendar (4192)", [] { DatedBooking(bkTermin::Abschluss, Lowest); }},
        {"delivery date after the calendar (4193)", [] { DatedBooking(bkTermin::Anlieferung, Highest); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Check();
    }
}
