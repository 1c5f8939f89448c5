// tests/reports/DrawReportTest.cpp
// A page turned into rectangles, drawn part by part in order, each clipped to its own rectangle;
// the hit test.
#include "ReportFixture.h"

#include <gtest/gtest.h>

namespace {

const char* PartName(TReportPart p) {
    static const char* names[] = {"ReportHead", "PageHead", "TableHead",  "ColHead", "LineHead",
                                  "Cell",       "PageFoot", "ReportFoot", "Page",    "Table"};
    return names[p];
}

// A page 1000 × 1000 with a page head of 50, a report head of 100, a report foot of 60 and a
// page foot of 40; columns G (a 200, b 300) and c 100, two head levels of 30; rows r1 (50) and
// r2 (70).
struct TOnePage : TSizeReport {
    TOnePage() {
        PageHead = 50;
        ReportHead = 100;
        ReportFoot = 60;
        PageFoot = 40;
        TMatrixCol* g = Col(QStringLiteral("G"));
        Col(QStringLiteral("a"), 200, g);
        Col(QStringLiteral("b"), 300, g);
        Col(QStringLiteral("c"), 100);
        Row(QStringLiteral("r1"), 50);
        Row(QStringLiteral("r2"), 70);
        Build();
    }
};

std::string Describe(const TPartInfo& i) {
    std::string s = PartName(i.Part);
    if (i.Col)
        s += " " + ItemName(i.Col).toStdString();
    if (i.Row)
        s += " " + ItemName(i.Row).toStdString();
    return s;
}

} // namespace

TEST(DrawReport, PartsAreDrawnInOrderInTheirRectangles) {
    TOnePage r;
    TRecordCanvas canvas;
    r.SetCanvas(&canvas, QPoint(10, 20), 1.0);
    r.DrawPage(0, true);

    std::vector<std::string> order;
    for (const TPartInfo& i : r.Drawn)
        order.push_back(Describe(i));
    EXPECT_EQ(order, (std::vector<std::string>{"Page", "ReportHead", "PageHead", "TableHead", "ColHead G", "ColHead a",
                                               "LineHead a r1", "Cell a r1", "LineHead a r2", "Cell a r2", "ColHead b",
                                               "Cell b r1", "Cell b r2", "ColHead c", "Cell c r1", "Cell c r2", "Table",
                                               "PageFoot", "ReportFoot"}));

    const std::map<std::string, TRepRect> bounds{
        {"Page", {10, 20, 1010, 1020}},
        {"PageHead", {10, 20, 1010, 70}},
        {"ReportHead", {10, 70, 1010, 170}},
        {"ReportFoot", {10, 920, 1010, 980}},
        {"PageFoot", {10, 980, 1010, 1020}},
        // The table spans everything between report head and foot, rows or not.
        {"Table", {10, 170, 1010, 920}},
        {"TableHead", {10, 170, 110, 230}},
        {"ColHead G", {110, 170, 610, 200}},
        {"ColHead a", {110, 200, 310, 230}},
        {"ColHead b", {310, 200, 610, 230}},
        // A leaf shallower than the deepest column takes the lowest level only.
        {"ColHead c", {610, 200, 710, 230}},
        {"LineHead a r1", {10, 230, 110, 280}},
        {"LineHead a r2", {10, 280, 110, 350}},
        {"Cell b r2", {310, 280, 610, 350}},
        {"Cell c r1", {610, 230, 710, 280}},
    };
    for (const TPartInfo& i : r.Drawn) {
        SCOPED_TRACE(Describe(i));
        EXPECT_EQ(i.Number, 1);
        EXPECT_TRUE(i.Printing);
        EXPECT_EQ(i.Factor, 1.0);
        const auto it = bounds.find(Describe(i));
        if (it != bounds.end()) {
            EXPECT_EQ(i.Bounds, it->second);
        }
        if (i.Part == rpLineHead || i.Part == rpCell) {
            const bool first = ItemName(i.Row) == QStringLiteral("r1");
            EXPECT_EQ(i.LineNumber, first ? 1 : 2);
            EXPECT_EQ(i.FirstLineOfPage, first);
            EXPECT_EQ(i.LastLineOfPage, !first);
        } else {
            EXPECT_EQ(i.LineNumber, 0);
        }
    }
}

TEST(DrawReport, EachPartIsScaledAndClippedToItsRectangle) {
    TOnePage r;
    TRecordCanvas canvas;
    r.SetCanvas(&canvas, QPoint(10, 20), 0.5);
    r.DrawPage(0, false);
    ASSERT_EQ(canvas.Ops.size(), 2 * r.Drawn.size());
    for (std::size_t i = 0; i < r.Drawn.size(); ++i) {
        SCOPED_TRACE(Describe(r.Drawn[i]));
        EXPECT_EQ(canvas.Ops[2 * i].Kind, TCanvasOp::opClip);
        EXPECT_EQ(canvas.Ops[2 * i].Rect, r.Drawn[i].Bounds);
        EXPECT_EQ(canvas.Ops[2 * i + 1].Kind, TCanvasOp::opReset);
    }
    EXPECT_EQ(r.Drawn.front().Bounds, (TRepRect{5, 10, 505, 510}));
    EXPECT_EQ(r.Drawn[3].Bounds, (TRepRect{5, 85, 55, 115})); // the table head
    EXPECT_EQ(r.Drawn[3].Factor, 0.5);
}

TEST(DrawReport, PartsOutsideThePaintedAreaAreSkipped) {
    struct Case {
        TRepRect area;
        std::vector<std::string> drawn;
    };
    // With the page at 10, 20: the page head ends at 70, where the report head begins.
    for (const Case& c : {Case{{0, 0, 1010, 60}, {"Page", "PageHead"}},
                          Case{{0, 0, 1010, 70}, {"Page", "ReportHead", "PageHead"}}, // touching counts
                          Case{{2000, 0, 3000, 100}, {}}}) {
        TOnePage r;
        TRecordCanvas canvas;
        canvas.Bounds = c.area;
        r.SetCanvas(&canvas, QPoint(10, 20), 1.0);
        r.DrawPage(0, false);
        std::vector<std::string> drawn;
        for (const TPartInfo& i : r.Drawn)
            drawn.push_back(Describe(i));
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(DrawReport, NothingIsDrawnWhileAChangeIsPendingOrWithoutAPage) {
    for (TChangeTyp change : {chPages, chMatrix}) {
        TOnePage r;
        TRecordCanvas canvas;
        r.SetCanvas(&canvas, QPoint(), 1.0);
        r.Invalidate(change);
        r.DrawPage(0, false);
        EXPECT_TRUE(r.Drawn.empty());
        EXPECT_TRUE(canvas.Ops.empty());
    }
    TOnePage r;
    TRecordCanvas canvas;
    r.SetCanvas(&canvas, QPoint(), 1.0);
    r.DrawPage(1, false);
    r.DrawPage(-1, false);
    EXPECT_TRUE(r.Drawn.empty());
    // A pending rebuild of the matrix is not weakened by a later change of the pages.
    r.Invalidate(chMatrix);
    r.Invalidate(chPages);
    EXPECT_EQ(r.GetChange(), chMatrix);
}

TEST(DrawReport, AGroupSplitOverTwoPagesHasAHeadOnEach) {
    TSizeReport r;
    TMatrixCol* g = r.Col(QStringLiteral("G"));
    r.Col(QStringLiteral("a"), 400, g);
    r.Col(QStringLiteral("b"), 400, g);
    r.Col(QStringLiteral("c"), 400, g);
    r.Col(QStringLiteral("d"), 950); // wider than the room for columns (900)
    r.Row(QStringLiteral("r1"));
    r.Build();
    ASSERT_EQ(r.PagesText(), (std::vector<std::string>{"1,1 a-b r1-r1", "2,1 c-c r1-r1", "3,1 d-d r1-r1"}));
    TRecordCanvas canvas;
    r.SetCanvas(&canvas, QPoint(), 1.0);
    const TRepRect head{0, 0, 100, 60};
    EXPECT_EQ(r.GetTopColBounds(*r.GetPage(0), head, g), (TRepRect{100, 0, 900, 30}));
    EXPECT_EQ(r.GetTopColBounds(*r.GetPage(1), head, g), (TRepRect{100, 0, 500, 30}));

    auto heads = [&](int page) {
        r.Drawn.clear();
        r.DrawPage(page, false);
        std::vector<std::string> out;
        for (const TPartInfo& i : r.Drawn)
            if (i.Part == rpColHead)
                out.push_back(Describe(i) + " " + std::to_string(i.Bounds.Left) + ".." +
                              std::to_string(i.Bounds.Right));
        return out;
    };
    EXPECT_EQ(heads(0), (std::vector<std::string>{"ColHead G 100..900", "ColHead a 100..500", "ColHead b 500..900"}));
    EXPECT_EQ(heads(1), (std::vector<std::string>{"ColHead G 100..500", "ColHead c 100..500"}));
    // A head wider than the room left is cut at the table frame.
    EXPECT_EQ(heads(2), (std::vector<std::string>{"ColHead d 100..1000"}));
}

TEST(DrawReport, HitTest) {
    TOnePage r;
    r.SetCanvas(nullptr, QPoint(), 1.0);
    // Page head 0..50, report head ..150, table head 0..100 × 150..210, report foot 900..960,
    // page foot ..1000.
    struct Case {
        int x, y;
        TReportSection part;
    };
    for (const Case& c :
         {Case{500, 30, rpPageHead}, Case{500, 100, rpReportHead}, Case{50, 170, rpTableHead},
          Case{300, 180, rpColHead}, Case{50, 300, rpLineHead}, Case{500, 300, rpCell}, Case{500, 950, rpReportFoot},
          Case{500, 980, rpPageFoot}, Case{-5, 300, rpReportHead}, // a page margin
          Case{1000, 300, rpReportHead},                           // right edges are outside
          Case{100, 180, rpReportHead},                            // the table head's right edge belongs to no zone
          Case{50, 210, rpReportHead}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(r.GetSection(*r.GetPage(0), QPoint(c.x, c.y)), c.part);
    }
}
