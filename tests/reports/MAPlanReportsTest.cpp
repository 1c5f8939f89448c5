// The MA plans report and the contact classes report on the MA plans table of a plan of the small
// demo set with two booked newspapers.
#include "KindsFixture.h"
#include "ReportFixture.h"
#include "fields/unBuchungFIDs.h"
#include "gui/unControls.h"
#include "makk/frMAKKReport.h"
#include "makk/unMAKKReport.h"
#include "maplan/frMAPReport.h"
#include "maplan/unMAPReport.h"
#include "maplan/unMAPlanFace.h"
#include "plan/unPlan.h"
#include "survey/unMAView.h"

#include <QComboBox>

namespace {

// The members are built in the order written, and each needs the one before: P refers to the plan
// inside D, and Face is built on P. Papers holds plain pointers to newspapers that the plan owns,
// so they are good as long as D lives.
struct MAPlans : ::testing::Test {
    TDemoPlan D;
    TPlan& P = D.Plan;
    TMAPlanFace Face{P};
    std::vector<TZBasis*> Papers;

    // Automatic booking is switched off before anything is booked, so the two bookings made below
    // are the ones the tests count on. NewRows has to follow the bookings, because Fill looks up
    // the rows of both newspapers and uses the result unchecked.
    void SetUp() override {
        P.ZView().SetBuchAuto(false);
        Face.SetNew();
        // The first two newspapers that have a price, no parts of their own and a state other than
        // msNo in the survey. The size test comes first and keeps the list at two while the loop
        // runs on.
        for (const auto& b : P.ZView().Basen)
            if (Papers.size() < 2 && b->Preis() > 0 && b->Children.empty() &&
                P.MAView().Data().GetState(b->Code()) != msNo)
                Papers.push_back(b.get());
        // A fatal failure in SetUp keeps the test body from running, so the tests may use
        // Papers[0] and Papers[1] without a check.
        ASSERT_EQ(Papers.size(), 2u);
        for (TZBasis* b : Papers)
            P.ZView().SetBelegung(*b, true, true);
        Face.NewRows();
        Face.Unlock();
    }
    // Counts of plan pid for the two newspapers.
    void Fill(TMAPID pid, qint32 first, qint32 second) {
        // A plan's column has the ID MAPlanFID0 plus the plan's number: plan 0 is column 250 and
        // plan 3 column 253.
        Face.BasisToRow(Papers[0])->SetValue(Face.Fields.GetField(MAPlanFID0 + pid), first);
        Face.BasisToRow(Papers[1])->SetValue(Face.Fields.GetField(MAPlanFID0 + pid), second);
    }
    // Moves the column to the end of the table.
    void MoveLast(qint32 id) {
        // The wanted order is copied first, because MakeFirst reorders the very list that the
        // index runs over. Moving A to the end of A B C gives the list B C A.
        std::vector<const TField*> order;
        for (qint32 i = 0; i < Face.Fields.Count(); ++i)
            if (Face.Fields.Get(i)->ID != id)
                order.push_back(Face.Fields.Get(i));
        order.push_back(Face.Fields.GetField(id));
        // Each call puts its column in front of those moved before, so the list is run backwards:
        // for B C A the calls are A, C, B, which leaves B C A.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            Face.Fields.MakeFirst(*it);
    }
    // The group gets its ID and name before it is handed over. After the move g is empty, so the
    // ID is read from the group that AddGroup returns.
    qint32 AddGroup(const QString& name) {
        auto g = P.MAView().NewGroup();
        g->ID = P.MAView().GetNewGID();
        g->Name = name;
        return P.MAView().AddGroup(std::move(g))->ID;
    }
};

// Keeps the order of the matrix columns, so comparing the result with a list checks the positions
// of the plans as well as which ones are shown.
std::vector<qint32> PlanColIDs(const TMatrix& m) {
    std::vector<qint32> ids;
    for (qint32 id : ColIDs(m))
        if (IsMAPlanFID(id))
            ids.push_back(id);
    return ids;
}

// The cast is unchecked and holds for lists of matrix rows only; an index past the end throws.
const TMatrixRow& Row(const TMatrixItems& items, std::size_t i) { return static_cast<const TMatrixRow&>(*items.at(i)); }

} // namespace

// ---- MA plans --------------------------------------------------------------------------------

TEST_F(MAPlans, PlansShownUpToTheLastWithInsertions) {
    struct Case {
        const char* name;
        std::vector<TMAPID> filled;
        // A negative number sends that column to the end instead: -251 puts column 251, plan 1,
        // behind the other columns.
        qint32 moved; // a plan column moved to the front of the movable columns; 0 none
        // Not read when moved is negative; the expected list is then put together from "all"
        // below.
        std::vector<qint32> plans;
    };
    // The plan columns after plan 1 has gone to the end: 252 up to the last plan, then 251. As the
    // last column is the filled one, no empty plan follows it and none is dropped.
    std::vector<qint32> all;
    for (qint32 id = MAPlanFID0 + 2; id <= MAPlanFIDMax; ++id)
        all.push_back(id);
    all.push_back(MAPlanFID0 + 1);
    for (const Case& c : {
             Case{"none", {}, 0, {250}},
             Case{"plans 1-3", {1, 2, 3}, 0, {250, 251, 252, 253}},
             Case{"plan 2 empty between", {1, 3}, 0, {250, 251, 252, 253}},
             // Columns in another order: the empty plans after the last filled one go, wherever
             // the plans stand.
             Case{"plan 3 moved first", {3}, 253, {253, 250}},
             Case{"plan 1 moved last", {1}, -251, {}},
         }) {
        SCOPED_TRACE(c.name);
        // Each case needs the counts and the column order of the one before gone. Plan 3 alone is
        // expected to give 253 and 250; plan 1, filled in the case before, would add 251.
        Face.SetNew();
        Face.NewRows();
        Face.Unlock();
        for (TMAPID pid : c.filled)
            Fill(pid, 2, 1);
        if (c.moved > 0)
            Face.Fields.MakeFirst(Face.Fields.GetField(c.moved));
        else if (c.moved < 0)
            MoveLast(-c.moved);
        TMAPReport r(Face);
        TMAPMatrix& m = r.MAP();
        m.Build();
        std::vector<qint32> plans = c.plans;
        if (c.moved < 0) {
            plans = {250};
            plans.insert(plans.end(), all.begin(), all.end());
        }
        EXPECT_EQ(PlanColIDs(m), plans);
        // The booking columns stay, the name column is the line head.
        const std::vector<qint32> ids = ColIDs(m);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), fbName), 0);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), fbBrutto), 1);
    }
}

TEST_F(MAPlans, TotalsLastWithValuesInPlanColumnsOnly) {
    // The second newspaper gets no insertions and still has its line: the three rows expected
    // below are both newspapers and the totals.
    Fill(1, 3, 0);
    TMAPReport r(Face);
    TMAPMatrix& m = r.MAP();
    m.Build();
    ASSERT_EQ(m.Rows.size(), 3u);
    // The table's order (by name), the totals after it.
    QStringList names{Row(m.Rows, 0).Name, Row(m.Rows, 1).Name};
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(names, sorted);
    const TMatrixRow& totals = Row(m.Rows, 2);
    EXPECT_EQ(totals.Name, QStringLiteral("Gesamtwerte"));
    ASSERT_EQ(totals.Children.size(), std::size_t(MAPlanResultCount));
    EXPECT_EQ(Row(totals.Children, 5).Name, QStringLiteral("   Reichweite [%]"));
    const auto& brutto = static_cast<const TMatrixCol&>(*m.GetCol(fbBrutto));
    // Plan 1 has a column because it has insertions. The column is dereferenced unchecked, so
    // reading a plan that is not shown would need a count for it first.
    const auto& plan1 = static_cast<const TMatrixCol&>(*m.GetCol(MAPlanFID0 + 1));
    for (const auto& c : m.Cols)
        EXPECT_EQ(m.GetValue(totals, static_cast<const TMatrixCol&>(*c), vfCooked2).toString(), QString());
    // Child number ri of the totals is the result with index ri of the table, so the order of the
    // lines and the index given to GetResultStr must stay the same.
    for (int ri = 0; ri < MAPlanResultCount; ++ri) {
        const TMatrixRow& line = Row(totals.Children, std::size_t(ri));
        EXPECT_EQ(m.GetValue(line, brutto, vfCooked2).toString(), QString());
        EXPECT_EQ(m.GetValue(line, plan1, vfCooked2).toString(), Face.GetResultStr(1, ri));
    }
    // The ID of a newspaper's row is its index in Face.AllRows(), which ties it to its table row
    // wherever the sort has put it. The totals row carries RowTotals instead and must not be used
    // as such an index.
    EXPECT_EQ(m.GetValue(Row(m.Rows, 0), plan1, vfCooked2), Face.AllRows()[std::size_t(Row(m.Rows, 0).ID)]->GetValue(
                                                                Face.Fields.GetField(MAPlanFID0 + 1), vfCooked2));
    // Sorted the other way in the tab: the rows follow, the totals stay last.
    Face.ClearSortItems();
    Face.AddSortItem(fbName, false);
    m.Build();
    EXPECT_EQ((QStringList{Row(m.Rows, 0).Name, Row(m.Rows, 1).Name}), (QStringList{names[1], names[0]}));
    EXPECT_EQ(Row(m.Rows, 2).ID, TMAPMatrix::RowTotals);
}

// A group deleted after the report chose it: the report, the table and the box use the whole
// population, at every build.
TEST_F(MAPlans, AGroupThatIsGoneCountsAsTheWholePopulation) {
    TReportTables tables;
    tables.MFace = &Face;
    // The two numbers just tell the frames apart in this test: 5 makes the frame of the plans
    // report, 11 that of the contact classes.
    for (int kind : {5, 11}) {
        SCOPED_TRACE(kind);
        const qint32 gid = AddGroup(QStringLiteral("Leser"));
        std::unique_ptr<TfraMAPlanGroupReport> frame;
        if (kind == 5)
            frame = std::make_unique<TfraMAPReport>();
        else
            frame = std::make_unique<TfraMAKKReport>();
        frame->Init(tables, nullptr);
        frame->ShowValues();
        ComboSelectObject(*frame->cmbGroup, gid);
        // Qt emits activated for a choice made by the user, not for one set in code, so the test
        // emits it to reach the frame's handler.
        Q_EMIT frame->cmbGroup->activated(frame->cmbGroup->currentIndex());
        EXPECT_EQ(Face.GID, gid);
        // Both reports read the same table, and its group may be changed from elsewhere. With a
        // foreign ID in place, the build has to put the report's own group back.
        Face.GID = 4711;
        frame->Report()->Build();
        EXPECT_EQ(Face.GID, gid);

        P.MAView().DeleteGroup(gid);
        // The box falls back as soon as the values are shown, before any build; the table's group
        // follows with the build after it.
        frame->ShowValues();
        EXPECT_EQ(ComboObject(*frame->cmbGroup).toInt(), GIDGesamt);
        frame->Report()->Build();
        EXPECT_EQ(Face.GID, GIDGesamt);
        TPartInfo head;
        head.Part = rpTableHead;
        // The head ends with the name of the group in use, which the plans report takes raw and
        // the contact classes report formatted.
        EXPECT_TRUE(
            frame->Report()->GetText(head).endsWith(Face.GetBasisStr(GIDGesamt, kind == 5 ? vfRaw : vfCooked2)));
    }
}

// ---- contact classes -------------------------------------------------------------------------

TEST_F(MAPlans, ContactClassColumnsPerPlanShown) {
    struct Case {
        const char* name;
        std::vector<TMAPID> filled;
        TKKCols chosen;
        // A plan's column followed by its children. A child's ID is ten times the plan's number
        // plus the number of the class column, so 2, 3 and 4 become 32, 33 and 34 under plan 3.
        std::vector<qint32> ids;
    };
    // Nine bits set, 0 to 8. Two of them give no column, which leaves the seven children 2 to 8.
    const TKKCols all = TKKCols::FromBits(0x1FF);
    for (const Case& c : {
             Case{"current plan only", {}, TMAPlanFace::DefaultKKCols(), {250, 2, 3, 4}},
             Case{
                 "three plans", {1, 3}, TMAPlanFace::DefaultKKCols(), {250, 2, 3, 4, 251, 12, 13, 14, 253, 32, 33, 34}},
             // "Kontakte pro Person" and the separator never become columns.
             Case{"every column", {}, all, {250, 2, 3, 4, 5, 6, 7, 8}},
             Case{"no bar", {}, TKKCols{kkRWTsd}, {250, 3}},
         }) {
        SCOPED_TRACE(c.name);
        // The stored plans are emptied before the table is set up anew. Otherwise plans 1 and 3 of
        // the second case would still have columns in the third, which expects plan 0 alone.
        P.MAView().Plaene->Clear();
        Face.SetNew();
        Face.NewRows();
        Face.Unlock();
        for (TMAPID pid : c.filled)
            Fill(pid, 3, 1);
        Face.KKCols = c.chosen;
        TMAKKReport r(Face);
        r.MAKK().Build();
        std::vector<qint32> ids;
        for (const auto& plan : r.MAKK().Cols) {
            ids.push_back(static_cast<const TMatrixCol&>(*plan).ID);
            for (const auto& k : plan->Children)
                ids.push_back(static_cast<const TMatrixCol&>(*k).ID);
        }
        // Unlike the plans report, this one leaves out an empty plan between two filled ones: with
        // plans 1 and 3 filled there is no 252.
        EXPECT_EQ(ids, c.ids);
    }
}

// The expected bars start at the cell's left edge, keep 2 units free above and below and reach
// nine tenths of the width at 100. In a cell 200 wide, 50 gives 90; from left edge 10, 100 gives
// 10 + 180 = 190.
TEST(ContactClasses, BarRectangle) {
    struct Case {
        TRepRect cell;
        double v;
        TRepRect bar;
    };
    for (const Case& c :
         {Case{{0, 0, 200, 20}, 50, {0, 2, 90, 18}}, Case{{10, 100, 210, 120}, 100, {10, 102, 190, 118}},
          Case{{0, 0, 200, 20}, 0, {0, 2, 0, 18}}}) {
        const TRepRect r = KKBarRect(c.cell, c.v);
        EXPECT_EQ((std::array{r.Left, r.Top, r.Right, r.Bottom}),
                  (std::array{c.bar.Left, c.bar.Top, c.bar.Right, c.bar.Bottom}));
    }
}

// Plan 1 has more classes than plan 2: the rows are plan 1's, plan 2's cells below its last class
// are empty and draw no bar; the bars read the raw reach.
TEST_F(MAPlans, ClassesBeyondAPlanAreEmpty) {
    Fill(1, 6, 6);
    Fill(2, 1, 0);
    TMAKKReport r(Face);
    TMAKKMatrix& m = r.MAKK();
    m.Build();
    ASSERT_EQ(Face.GetKKMasterPID(), 1);
    const qint32 classes = Face.GetKKCount(1, false), fewer = Face.GetKKCount(2, false);
    ASSERT_EQ(qint32(m.Rows.size()), classes);
    // Both checks are needed for the cells picked below: the last row must lie past plan 2's
    // classes, and the first row must be one that plan 2 has.
    ASSERT_GT(classes, fewer);
    ASSERT_GE(fewer, 1);
    EXPECT_EQ(Row(m.Rows, 0).Name, Face.GetKKValue(1, false, 0, kkKontakte, vfCooked2).toString());
    // Column IDs are ten times the plan's number plus the class column; kkRWTsd is 3, so this is
    // column 23.
    auto* rw2 = static_cast<TMatrixCol*>(m.GetCol(2 * 10 + kkRWTsd));
    auto* bar2 = static_cast<TMatrixCol*>(m.GetCol(2 * 10 + kkBar));
    auto* bar1 = static_cast<TMatrixCol*>(m.GetCol(1 * 10 + kkBar));
    ASSERT_TRUE(rw2 && bar2 && bar1);
    // Row gives const references, while the part info takes pointers that may be written through.
    // The rows belong to the matrix m, which is not const, so casting the const away is allowed.
    auto* inside = const_cast<TMatrixRow*>(&Row(m.Rows, 0));
    auto* beyond = const_cast<TMatrixRow*>(&Row(m.Rows, std::size_t(classes - 1)));
    EXPECT_EQ(m.GetValue(*inside, *rw2, vfCooked2).toString(),
              Face.GetKKValue(2, false, 0, kkRWTsd, vfCooked2).toString());
    EXPECT_EQ(m.GetValue(*beyond, *rw2, vfCooked2).toString(), QString());

    // Draws one cell of 200 by 20 on a recording canvas and returns its filled rectangles. The
    // report must set done, even for an empty cell, to show that it has dealt with the drawing
    // itself.
    const auto draw = [&](TMatrixItem* row, TMatrixItem* col) {
        TRecordCanvas canvas;
        bool done = false;
        TPartInfo info;
        info.Part = rpCell;
        info.Row = row;
        info.Col = col;
        r.CustomDrawPart(canvas, {0, 0, 200, 20}, info, done);
        EXPECT_TRUE(done);
        return canvas.Of(TCanvasOp::opFill);
    };
    EXPECT_TRUE(draw(beyond, bar2).empty());
    // The largest class of plan 1 is the full bar.
    double largest = 0;
    qint32 at = 0;
    for (qint32 k = 0; k < classes; ++k)
        if (const double v = Face.GetKKValue(1, false, k, kkBar, vfRaw).toDouble(); v > largest) {
            largest = v;
            at = k;
        }
    const auto fills = draw(const_cast<TMatrixRow*>(&Row(m.Rows, std::size_t(at))), bar1);
    ASSERT_EQ(fills.size(), 1u);
    // Nine tenths of the cell's width of 200, the length of a bar at 100.
    EXPECT_EQ(fills[0].Rect.Right, 180);
    EXPECT_EQ(fills[0].Color, KKBarColor);
    // Other cells are drawn as text.
    bool done = true;
    TRecordCanvas canvas;
    TPartInfo info;
    info.Part = rpCell;
    info.Row = inside;
    info.Col = rw2;
    r.CustomDrawPart(canvas, {0, 0, 200, 20}, info, done);
    EXPECT_FALSE(done);
}

// The group is kept in the report's own section; inserting a plan leaves it, a new plan resets it.
TEST_F(MAPlans, GroupKeptInThePlanFile) {
    const qint32 gid = AddGroup(QStringLiteral("Leser"));
    TMAPReport map(Face);
    TMAKKReport makk(Face);
    // The loading and storing run through the common base, but the group sits in each report's own
    // matrix, so it is fetched by comparing addresses.
    for (TCustomReport* r : std::initializer_list<TCustomReport*>{&map, &makk}) {
        TMAPlanGroup& g = r == &map ? map.MAP().Group : makk.MAKK().Group;
        g.GID = gid;
        const QByteArray bytes = Stored(*r);
        // A marker between storing and loading: inserting must leave the 7 alone, while loading as
        // a new plan must replace it with the stored group.
        g.GID = 7;
        r->BlockLoad(*OpenSection(bytes), true);
        EXPECT_EQ(g.GID, 7);
        r->BlockLoad(*OpenSection(bytes), false);
        EXPECT_EQ(g.GID, gid);
        r->SetNew();
        EXPECT_EQ(g.GID, GIDGesamt);
    }
    // Each in its own section: the other report's is passed over.
    map.MAP().Group.GID = gid;
    // The loop ended with SetNew on this report, so its group is GIDGesamt here. It has to stay
    // that way, although the bytes hold gid for the other report.
    makk.BlockLoad(*OpenSection(Stored(map)), false);
    EXPECT_EQ(makk.MAKK().Group.GID, GIDGesamt);
}
