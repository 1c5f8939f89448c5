// tests/tables/StreuFaceTest.cpp
// The distribution plan's table: week columns of the planning period, day boxes and their hit
// test and colours, holidays, copying, example dates and its block.
#include "BookedPlan.h"
#include "TestSupport.h"
#include "streu/unStreuFace.h"
#include "streu/unStreuFaceBlocks.h"
#include "gui/unGuiUtils.h"
#include "schalt/unSchaltFace.h"
#include "tree/unPainterCanvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Reads the columns by position, so the result holds their order as well as their IDs: a swapped
// pair of columns fails a comparison with FixedAndWeeks just as a missing week does.
std::vector<qint32> ColIDs(const TFace& face) {
    std::vector<qint32> ids;
    for (qint32 i = 0; i < face.Fields.Count(); ++i)
        ids.push_back(face.Fields.Col(i).ID);
    return ids;
}

// Builds the expected column list: the four fixed columns first, then one ID per week counted up
// from fbWocheFirst. With 0 weeks just the fixed four remain.
std::vector<qint32> FixedAndWeeks(int weeks) {
    std::vector<qint32> ids{fbName, fbTechnik, fbFreq, fbFix};
    for (int i = 0; i < weeks; ++i)
        ids.push_back(fbWocheFirst + i);
    return ids;
}

// The base is constructed before the members, so Plan exists when Face takes it. The constructor
// body then lays out the columns and builds the rows, and a test starts with a filled table.
struct TStreuPlan : TBookedPlan {
    TStreuPlan() {
        Face.SetNew();
        Face.NewRows();
    }
    TStreuFace Face{Plan};
    // Looks the row up at the moment of the call. Tests call it again after changing dates instead
    // of relying on a row object to outlive the change. An index past the end throws from at().
    TStreuRow* Row(int i) const { return static_cast<TStreuRow*>(Face.Rows().at(std::size_t(i)).get()); }
};

} // namespace

TEST(StreuFace, DayBoxesShareTheirBordersAndTheLaterDayTakesThem) {
    struct Case {
        int width, x;
        int day;
    };
    // 71 px: boxes 10 px apart from the cell's left edge, box n from 10 (n - 1) to 10 n + 1.
    // 80 px: boxes 11 px apart, centred one pixel in. Below 8 px there are no boxes.
    for (const Case& c : {Case{71, 0, 1}, Case{71, 9, 1}, Case{71, 10, 2}, Case{71, 11, 2}, Case{71, 60, 7},
                          Case{71, 70, 7}, Case{71, 71, 0}, Case{80, 0, 0}, Case{80, 1, 1}, Case{80, 12, 2},
                          Case{80, 78, 7}, Case{7, 0, 0}, Case{7, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " px at " << c.x);
        // The cell lies away from the origin, so a box placed without adding the cell's left and
        // top edges would miss its points.
        const QRect cell(100, 20, c.width, 18);
        int day = 0;
        // Counting down from 7 gives a shared border to the later day: at 71 px, x = 10 lies in
        // box 1 (0 to 10) and in box 2 (10 to 20), and the loop meets box 2 first. If no box
        // contains the point, day stays 0.
        for (int n = 7; n >= 1 && !day; --n)
            if (DayBox(cell, n).contains(cell.left() + c.x, cell.top() + 5))
                day = n;
        EXPECT_EQ(day, c.day);
    }
    // 71 px hold seven steps of 10 px plus the closing border, so a box is 11 px wide with both
    // borders. In an 18 px high cell one pixel stays free above and below, which leaves 16.
    EXPECT_EQ(DayBox(QRect(0, 0, 71, 18), 1), QRect(0, 1, 11, 16));
    EXPECT_EQ(DayBox(QRect(0, 0, 71, 18), 2).left(), 10);
}

TEST(StreuFace, DayAtIsTheDateOfTheBoxInAWeekColumnOnly) {
    TStreuPlan t;
    const QRect cell(0, 0, 71, 18);
    // The second week is used rather than the first, so a result that ignored which column was hit
    // would give the wrong Monday.
    TField* week = t.Face.Fields.GetField(fbWocheFirst + 1);
    ASSERT_TRUE(week);
    const qint32 monday = qint32(t.Face.GetMonday(week));
    EXPECT_EQ(WeekdayOf(monday), 1);
    EXPECT_EQ(monday, qint32(t.Plan.ZView().Setup->WeekMonday(1)));
    // With boxes 10 px apart, x = 10 is the first pixel of box 2, hence Monday + 1, and x = 65
    // falls into box 7 (60 to 70), hence Monday + 6. A cell too narrow for boxes and a column that
    // is no week both answer 0.
    EXPECT_EQ(t.Face.GetDayAt(week, cell, {10, 1}), monday + 1) << "the shared border is Tuesday's";
    EXPECT_EQ(t.Face.GetDayAt(week, cell, {65, 1}), monday + 6);
    EXPECT_EQ(t.Face.GetDayAt(week, QRect(0, 0, 7, 18), {3, 1}), 0);
    EXPECT_EQ(t.Face.GetDayAt(t.Face.Fields.GetField(fbFreq), cell, {10, 1}), 0);
}

TEST(StreuFace, WeekCaptionsNameTheISOWeekOfTheMonday) {
    struct Case {
        QDate monday;
        const char* caption;
    };
    // An ISO week belongs to the year its Thursday falls in. The week of 29.12.2025 has its
    // Thursday on 1.1.2026 and is week 1; that of 28.12.2026 has it on 31.12.2026 and is still
    // week 53.
    for (const Case& c : {Case{QDate(2025, 3, 31), "14.W 31.03."}, Case{QDate(2025, 12, 29), "1.W 29.12."},
                          Case{QDate(2026, 12, 28), "53.W 28.12."}, Case{QDate(2027, 1, 4), "1.W 04.01."}}) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(WeekCaption(EncodeDate(c.monday)), QString::fromUtf8(c.caption));
    }
}

TEST(StreuFace, WeekColumnsFollowThePlanningPeriod) {
    TStreuPlan t;
    TZSetup& s = *t.Plan.ZView().Setup;
    const int weeks = s.WeekCount();
    ASSERT_GT(weeks, 0);
    EXPECT_EQ(ColIDs(t.Face), FixedAndWeeks(weeks));
    EXPECT_EQ(t.Face.Fields.GetField(fbWocheFirst)->Name, WeekCaption(s.WeekMonday(0)));

    t.Face.Fields.SetWidth(fbTechnik, 30);
    const TDateTime von = s.Von;
    // The end is 34 days after the start. Counting both ends that makes 35 days, which is five
    // week columns. The face takes up the new period when SetTime is called, not when the setup is
    // written.
    s.Bis = von + 7 * 4 + 6;
    t.Face.SetTime();
    EXPECT_EQ(ColIDs(t.Face), FixedAndWeeks(5));
    EXPECT_EQ(t.Face.Fields.GetWidth(fbTechnik), 30) << "the fixed columns stay as they are";

    // A period that ends a week before it starts has no weeks.
    s.Bis = von - 7;
    t.Face.SetTime();
    EXPECT_EQ(ColIDs(t.Face), FixedAndWeeks(0));
}

TEST(StreuFace, RowsShowTheDaysWithDatesOfEachWeek) {
    TStreuPlan t;
    ASSERT_EQ(t.Face.Rows().size(), t.Bookings().size());
    TStreuRow* r = t.Row(0);
    TBuchung& b = *r->Buchung;
    EXPECT_EQ(r->Key(), b.ID);
    // The booking's own dates are removed first, so that the single date set below is the one
    // letter expected in its week cell, among six dashes.
    for (qint32 d : TBookedPlan::Tage(b))
        t.Plan.ZView().SetTermin(b, d, false);
    r = t.Row(0);
    const qint32 tag = t.Erscheinungstag(*r->Buchung);
    ASSERT_GT(tag, 0);
    t.Plan.ZView().SetTermin(*r->Buchung, tag, true);
    r = t.Row(0);
    const TZSetup& s = *t.Plan.ZView().Setup;
    // Whole weeks since the start of the period give the column: a day 9 days after Von has index
    // 9 / 7 = 1, the second week column.
    const qint32 week = (tag - qint32(s.Von)) / 7;
    QString expected = QStringLiteral("-------");
    // WeekdayOf counts from 1 for Monday while the string counts from 0. A Wednesday (3) therefore
    // replaces the character at 2, and the cell reads "--M----".
    expected[WeekdayOf(tag) - 1] = QStringLiteral("MDMDFSS")[WeekdayOf(tag) - 1];
    EXPECT_EQ(r->GetValue(fbWocheFirst + week, vfCooked3).toString(), expected);
    EXPECT_TRUE(IsETermin(r->ETermine(), tag));

    // The appearance days follow a planning period that ends before the day, and one that
    // covers it again, each once the face takes the period; the period of a row's last SetTime
    // counts, not the one when the days are first asked for.
    TZSetup& setup = *t.Plan.ZView().Setup;
    const TDateTime bis = setup.Bis;
    setup.Bis = tag - 1;
    t.Face.SetTime();
    // The end is put back without telling the face, so the next check still has to find the day
    // outside the period. Were the appearance days worked out from the current setup, that check
    // would fail.
    setup.Bis = bis;
    EXPECT_FALSE(IsETermin(r->ETermine(), tag));
    t.Face.SetTime();
    EXPECT_TRUE(IsETermin(r->ETermine(), tag));
}

TEST(StreuFace, TheFrequencyGivesTheBookingAsManyDatesAndCopiesAsANumber) {
    TStreuPlan t;
    // The tabs follow the bookings' one event.
    int changed = 0;
    const TSubscription following = t.Plan.ZView().BuchungenChanged.Subscribe([&] { ++changed; });
    // Writing the number into the frequency cell makes the plan find that many dates for the
    // booking. The twelve dates must arrive as one event, or listeners would refresh once per
    // date.
    t.Row(0)->SetValue(t.Face.Fields.GetField(fbFreq), 12);
    EXPECT_EQ(changed, 1);
    TStreuRow* r = t.Row(0);
    EXPECT_EQ(r->Buchung->Termine.size(), 12u);
    t.Row(0)->SetValue(t.Face.Fields.GetField(fbTechnik), QStringLiteral("x"));
    EXPECT_EQ(changed, 1) << "no other column is edited";

    // Cutting the table down to three columns fixes the shape of the copied text: a caption line,
    // then one line per row, with tabs between cells. The name column's caption is empty, so the
    // first line begins with a tab.
    ShowOnly(t.Face, {fbName, fbFreq, fbWocheFirst});
    const QStringList lines = t.Face.GetClipText({t.Row(0)}).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("\tFreq.\t") + t.Face.Fields.GetField(fbWocheFirst)->Name);
    const QStringList cells = lines[1].split(u'\t');
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0], t.Row(0)->Buchung->Name);
    EXPECT_EQ(cells[1], QStringLiteral("12"));
}

TEST(StreuFace, AHolidayCountsInTheBookingsStatesOrInAllOfThem) {
    TStreuPlan t;
    TBuchung& b = *t.Row(0)->Buchung;
    const int year = DecodeDate(Today()).year() + 1;
    const qint32 neujahr = qint32(EncodeDate(QDate(year, 1, 1)));
    const qint32 dreikoenig = qint32(EncodeDate(QDate(year, 1, 6)));
    const qint32 werktag = qint32(EncodeDate(QDate(year, 1, 13)));
    struct Case {
        TLaender laender;
        qint32 tag;
        const char* name;
    };
    const TLaender keine;
    const TLaender bayern{9};
    const TLaender sachsen{14};
    // With no states set, a holiday has to hold in all states, so 6 January does not count. With
    // states set, one that keeps the day is enough: Saxony alone gives nothing, Bavaria and Saxony
    // together give the name.
    for (const Case& c : {Case{keine, neujahr, "Neujahr"}, Case{sachsen, neujahr, "Neujahr"},
                          Case{keine, dreikoenig, ""}, Case{sachsen, dreikoenig, ""},
                          Case{bayern | sachsen, dreikoenig, "Dreikönigstag"}, Case{bayern, werktag, ""}}) {
        SCOPED_TRACE(c.name);
        // The states are written straight into the booking with no event sent, so GetFeiertag has
        // to read them at the time of the call.
        b.Laender = c.laender;
        EXPECT_EQ(t.Face.GetFeiertag(b, c.tag), QString::fromUtf8(c.name));
    }
}

TEST(StreuFace, TheHolidaysCoverThePlanningPeriod) {
    TStreuPlan t;
    TZSetup& s = *t.Plan.ZView().Setup;
    // The period crosses a year's end, so the holidays of both years are needed: the first year
    // covered must reach back to 2015, and New Year's Day 2016 must still be found.
    s.Von = EncodeDate(QDate(2015, 12, 28));
    s.Bis = EncodeDate(QDate(2016, 1, 10));
    t.Face.SetTime();
    EXPECT_LE(t.Face.FeiertageVon(), 2015);
    t.Row(0)->Buchung->Laender = {};
    EXPECT_EQ(t.Face.GetFeiertag(*t.Row(0)->Buchung, qint32(EncodeDate(QDate(2016, 1, 1)))), QStringLiteral("Neujahr"));
}

TEST(StreuFace, WeekCellsPaintTheDaysByAppearanceHolidayAndDate) {
    TStreuPlan t;
    TBuchung& b = *t.Row(0)->Buchung;
    // After this loop and the date set below, the booking has exactly one date, so in the painted
    // week a single box may carry the crossing strokes.
    for (qint32 d : TBookedPlan::Tage(b))
        t.Plan.ZView().SetTermin(b, d, false);
    const qint32 tag = t.Erscheinungstag(*t.Row(0)->Buchung);
    t.Plan.ZView().SetTermin(*t.Row(0)->Buchung, tag, true);
    TStreuRow* r = t.Row(0);
    const TZSetup& s = *t.Plan.ZView().Setup;
    TField* week = t.Face.Fields.GetField(fbWocheFirst + (tag - qint32(s.Von)) / 7);
    const qint32 monday = qint32(t.Face.GetMonday(week));

    const QRect cell(0, 0, 71, 18);
    for (bool focused : {false, true}) {
        SCOPED_TRACE(focused);
        QImage image(cell.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter ends with this inner block, so the drawing is finished before the pixels
            // are read.
            QPainter p(&image);
            TPainterCanvas canvas(p);
            EXPECT_TRUE(t.Face.DrawCell(r, week, canvas, cell, focused));
        }
        for (int n = 1; n <= 7; ++n) {
            SCOPED_TRACE(n);
            const qint32 d = monday + n - 1;
            const QRect box = DayBox(cell, n);
            // Away from the crossing strokes: one pixel inside the box's upper left corner.
            const QColor inner = image.pixelColor(box.left() + 2, box.top() + 1);
            // A day is valid from GVon to GBis, both included; a GBis of 0 means the booking has
            // no end.
            const bool gueltig = d >= r->Buchung->GVon && (r->Buchung->GBis == 0 || d <= r->Buchung->GBis);
            // The expected colour comes from the same DayColor that the face is expected to use,
            // so the loop checks which states reach it. How the colours relate to one another is
            // checked after the loop.
            const TColor want =
                DayColor(IsETermin(r->ETermine(), d), !t.Face.GetFeiertag(*r->Buchung, d).isEmpty(), focused, gueltig);
            EXPECT_EQ(inner, ColorFromRef(want));
            EXPECT_EQ(image.pixelColor(box.left(), box.top() + 5), QColor(Qt::black)) << "the outline";
            const QColor centre = image.pixelColor(box.center());
            if (d == tag)
                EXPECT_EQ(centre, ColorFromRef(ShiftColor(clRed, 50)));
            else
                EXPECT_EQ(centre, ColorFromRef(want));
        }
    }
    EXPECT_NE(DayColor(true, false, true, true), DayColor(false, false, true, true));
    EXPECT_NE(DayColor(true, true, true, true), DayColor(true, false, true, true));
    EXPECT_EQ(DayColor(true, false, false, true), ShiftColor(DayColor(true, false, true, true), -20));
    EXPECT_EQ(DayColor(true, false, true, false), ShiftColor(DayColor(true, false, true, true), -30));
}

TEST(StreuFace, AnExampleGivesItsDatesToTheOtherBookingsInOneChange) {
    TStreuPlan t;
    ASSERT_GE(t.Face.Rows().size(), 3u);
    TSchaltFace insertions(t.Plan);
    insertions.SetNew();
    insertions.NewRows();
    TBuchung& vorbild = *t.Row(0)->Buchung;
    // The example gets 3 dates and the next booking 5, so taking over the example has to remove
    // dates as well as set them.
    t.Plan.ZView().SetFrequenz(vorbild, 3);
    const std::vector<qint32> tage = TBookedPlan::Tage(vorbild);
    t.Plan.ZView().SetFrequenz(*t.Row(1)->Buchung, 5);

    int changes = 0;
    const TSubscription s = t.Plan.Events().BookingsChanged.Subscribe([&] { ++changes; });
    std::vector<TFieldRow*> all;
    for (const auto& r : t.Face.Rows())
        all.push_back(r.get());
    // The example's own row is among the targets. It has to keep its dates, and the whole set of
    // rows has to give one event.
    t.Face.SetAsExample(all, t.Row(0), nullptr);
    EXPECT_EQ(changes, 1);
    for (TBuchung* b : t.Bookings()) {
        // Days a newspaper does not appear on stay without a date.
        std::vector<qint32> want;
        for (qint32 d : tage)
            if (b == &vorbild || b->Tage.Contains(TTag(WeekdayOf(d))))
                want.push_back(d);
        EXPECT_EQ(TBookedPlan::Tage(*b), want);
    }
    // The insertion plan let go of its rows before the dates were freed and shows the new ones.
    ASSERT_FALSE(insertions.Rows().empty());
    // A row of the insertion plan points at a date object owned by its booking. Its pointer is
    // looked for among the booking's present dates without being followed, so a row left over from
    // before the change is noticed.
    for (const auto& r : insertions.Rows()) {
        const auto* row = static_cast<TSchaltRow*>(r.get());
        EXPECT_TRUE(std::any_of(row->Buchung->Termine.begin(), row->Buchung->Termine.end(),
                                [&](const auto& x) { return x.get() == row->Termin; }));
    }

    changes = 0;
    t.Face.SetAsExample({t.Row(0)}, t.Row(0), nullptr);
    t.Face.SetAsExample(all, nullptr, nullptr);
    EXPECT_EQ(TBookedPlan::Tage(*t.Row(0)->Buchung), tage) << "an example for itself changes nothing";
}

TEST(StreuFace, Block4010KeepsTheColumns) {
    TStreuPlan t;
    // The width and the hidden column differ from a new face's state, so a load that left the
    // columns untouched could not pass.
    t.Face.Fields.SetWidth(fbTechnik, 33);
    t.Face.Fields.SetVisible(fbFreq, false);
    const QByteArray bytes = Written([&](TBlockStream& s) { t.Face.BlockStore(s); });
    TStreuFace loaded(t.Plan);
    auto s = OpenSection(bytes);
    ASSERT_EQ(s->ID(), bkStreuFace::Section);
    loaded.BlockLoad(*s, false);
    EXPECT_EQ(ColIDs(loaded), ColIDs(t.Face));
    EXPECT_EQ(loaded.Fields.GetWidth(fbTechnik), 33);
    EXPECT_FALSE(loaded.Fields.GetVisible(fbFreq));
    // Storing the loaded face must give the same bytes again, which also covers stored values that
    // the checks above do not name.
    EXPECT_EQ(Written([&](TBlockStream& w) { loaded.BlockStore(w); }), bytes);
}
