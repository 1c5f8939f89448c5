// tests/reports/ReportTest.cpp
// The report model: traversal of the trees and the pagination in both directions.
#include "ReportFixture.h"

#include <gtest/gtest.h>

// The tree is G(H(a b) c) d. A walk starts with a null item and ends when null comes back; a
// parent is visited before its children, and the bottom walk yields just the items without
// children.
TEST(Report, TreesAreWalkedParentFirst) {
    TSizeReport r;
    TMatrixCol* g = r.Col(QStringLiteral("G"));
    TMatrixCol* h = r.Col(QStringLiteral("H"), 100, g);
    r.Col(QStringLiteral("a"), 100, h);
    r.Col(QStringLiteral("b"), 100, h);
    r.Col(QStringLiteral("c"), 100, g);
    r.Col(QStringLiteral("d"));
    QStringList all, leaves;
    for (TMatrixItem* i = r.NextCol(nullptr); i; i = r.NextCol(i))
        all << ItemName(i);
    for (TMatrixItem* i = r.NextBottomCol(nullptr); i; i = r.NextBottomCol(i))
        leaves << ItemName(i);
    EXPECT_EQ(all.join(QLatin1Char(' ')), QStringLiteral("G H a b c d"));
    EXPECT_EQ(leaves.join(QLatin1Char(' ')), QStringLiteral("a b c d"));
    // The item is b, two levels below G, so HasParent must look past the direct parent H.
    EXPECT_TRUE(r.M.Cols[0]->Children[0]->Children[1]->HasParent(g));
    EXPECT_FALSE(g->HasParent(h));
    // Depth counts the item itself: G, H, a gives 3. The matrix reports the deepest root, although
    // d alone is 1 deep.
    EXPECT_EQ(g->Depth(), 3);
    EXPECT_EQ(r.M.ColDepth(), 3);
    EXPECT_EQ(r.NextRow(nullptr), nullptr); // no rows
}

TEST(Report, Pagination) {
    struct Case {
        const char* name;
        std::function<void(TSizeReport&)> setup;
        std::vector<std::string> pages;
    };
    // Adds n rows of equal height named r1 to rn. The cases capture it by reference, so it has to
    // outlive the loop that runs their setups.
    auto rows = [](TSizeReport& r, int n, int height) {
        for (int i = 1; i <= n; ++i)
            r.Row(QStringLiteral("r%1").arg(i), height);
    };
    // The page is 1000 × 1000, the table head 100 wide (900 left for columns), one head level 30
    // high (970 left for rows).
    const std::vector<Case> cases{
        {"a wide column gets a page of its own",
         [&](TSizeReport& r) {
             // After a (400), b would make 1400 of 900, so a stands alone; b exceeds the width
             // even by itself and still gets a page; c and d fill exactly 900 and share one.
             r.Col(QStringLiteral("a"), 400);
             r.Col(QStringLiteral("b"), 1000);
             r.Col(QStringLiteral("c"), 400);
             r.Col(QStringLiteral("d"), 500);
             rows(r, 1, 50);
         },
         {"1,1 a-a r1-r1", "2,1 b-b r1-r1", "3,1 c-d r1-r1"}},
        {"a tall row gets a page of its own",
         [](TSizeReport& r) {
             r.Col(QStringLiteral("a"));
             r.Row(QStringLiteral("r1"), 50);
             r.Row(QStringLiteral("r2"), 2000);
             r.Row(QStringLiteral("r3"), 50);
         },
         {"1,1 a-a r1-r1", "1,2 a-a r2-r2", "1,3 a-a r3-r3"}},
        {"rows are taken while they fit",
         [&](TSizeReport& r) {
             r.Col(QStringLiteral("a"));
             // Nine rows take 900 of 970 and a tenth would need 1000, so 20 rows split into 9, 9
             // and 2.
             rows(r, 20, 100);
         },
         {"1,1 a-a r1-r9", "1,2 a-a r10-r18", "1,3 a-a r19-r20"}},
        {"no rows: heads only",
         [](TSizeReport& r) {
             r.Col(QStringLiteral("a"), 500);
             r.Col(QStringLiteral("b"), 500);
         },
         {"1,1 a-a -", "2,1 b-b -"}},
        {"no rows, the foot below the heads does not fit",
         [](TSizeReport& r) {
             r.Col(QStringLiteral("a"), 500);
             r.Col(QStringLiteral("b"), 500);
             // One unit more than the 970 left under the heads, so a second band without rows is
             // added for the foot, once for each column band.
             r.ReportFoot = 971;
         },
         {"1,1 a-a -", "2,1 b-b -", "1,2 a-a -", "2,2 b-b -"}},
        {"no leaf columns: no pages", [&](TSizeReport& r) { rows(r, 3, 50); }, {}},
        {"nothing at all", [](TSizeReport&) {}, {}},
        {"the report head takes height on the first row band only",
         [&](TSizeReport& r) {
             r.Col(QStringLiteral("a"));
             // 1000 - 30 - 470 leaves 500, five rows; the next band has the full 970 again and
             // takes nine, and the last row goes over.
             r.ReportHead = 470; // 500 left on the first band
             rows(r, 15, 100);
         },
         {"1,1 a-a r1-r5", "1,2 a-a r6-r14", "1,3 a-a r15-r15"}},
        {"page head and foot take height on every band",
         [&](TSizeReport& r) {
             r.Col(QStringLiteral("a"));
             // 1000 - 30 - 270 - 200 leaves 500 on each band, so the sixth row moves on.
             r.PageHead = 270;
             r.PageFoot = 200;
             rows(r, 6, 100);
         },
         {"1,1 a-a r1-r5", "1,2 a-a r6-r6"}},
        {"a foot that fits below the last row takes no page",
         [&](TSizeReport& r) {
             r.Col(QStringLiteral("a"));
             // Nine rows leave 970 - 900 = 70, an exact fit.
             r.ReportFoot = 70;
             rows(r, 9, 100);
         },
         {"1,1 a-a r1-r9"}},
        {"a foot that does not fit gets a page of each column band",
         [&](TSizeReport& r) {
             r.Col(QStringLiteral("a"), 500);
             r.Col(QStringLiteral("b"), 500);
             // One unit over the 70 left, so the foot moves to pages without rows.
             r.ReportFoot = 71;
             rows(r, 9, 100);
         },
         {"1,1 a-a r1-r9", "2,1 b-b r1-r9", "1,2 a-a -", "2,2 b-b -"}},
        {"the foot never shortens a band",
         [&](TSizeReport& r) {
             r.Col(QStringLiteral("a"));
             // The first band still takes nine rows although the foot would not fit below them.
             // The foot only has to fit below r10, where 870 are left.
             r.ReportFoot = 500;
             rows(r, 10, 100);
         },
         {"1,1 a-a r1-r9", "1,2 a-a r10-r10"}},
        {"three column bands and two row bands are numbered across first",
         [](TSizeReport& r) {
             r.Col(QStringLiteral("a"), 900);
             r.Col(QStringLiteral("b"), 900);
             r.Col(QStringLiteral("c"), 900);
             r.Row(QStringLiteral("r1"), 600);
             r.Row(QStringLiteral("r2"), 600);
         },
         {"1,1 a-a r1-r1", "2,1 b-b r1-r1", "3,1 c-c r1-r1", "1,2 a-a r2-r2", "2,2 b-b r2-r2", "3,2 c-c r2-r2"}},
        {"child rows follow their parent",
         [](TSizeReport& r) {
             r.Col(QStringLiteral("a"));
             // A parent row has a height of its own and is not kept together with its children: p
             // and p1 take 800, p2 would make 1200 and starts the next page with q.
             TMatrixRow* p = r.Row(QStringLiteral("p"), 400);
             r.Row(QStringLiteral("p1"), 400, p);
             r.Row(QStringLiteral("p2"), 400, p);
             r.Row(QStringLiteral("q"), 100);
         },
         {"1,1 a-a p-p1", "1,2 a-a p2-q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSizeReport r;
        c.setup(r);
        r.BuildPages();
        EXPECT_EQ(r.PagesText(), c.pages);
        int xs = 0, ys = 0;
        for (int i = 0; i < r.PageCount(); ++i) {
            xs = std::max(xs, r.GetPage(i)->XNumber);
            ys = std::max(ys, r.GetPage(i)->YNumber);
        }
        // The counts must equal the highest page numbers in use, which is 0 for the cases without
        // pages.
        EXPECT_EQ(r.XPageCount(), xs);
        EXPECT_EQ(r.YPageCount(), ys);
    }
}

TEST(Report, PagesNameTheGroupsAboveTheirLeaves) {
    TSizeReport r;
    TMatrixCol* g = r.Col(QStringLiteral("G"));
    // The widths given to groups do not matter, because GetSize adds up the children of a group
    // and looks up a width only for leaves.
    TMatrixCol* h = r.Col(QStringLiteral("H"), 0, g);
    r.Col(QStringLiteral("a"), 400, h);
    r.Col(QStringLiteral("b"), 400, h);
    r.Col(QStringLiteral("c"), 400, g);
    TMatrixCol* k = r.Col(QStringLiteral("K"));
    r.Col(QStringLiteral("d"), 400, k);
    r.Row(QStringLiteral("r1"));
    r.BuildPages();
    // a and b take 800 of 900, c would make 1200; c and d take 800 again. The break therefore
    // falls inside G.
    ASSERT_EQ(r.PagesText(), (std::vector<std::string>{"1,1 a-b r1-r1", "2,1 c-d r1-r1"}));
    auto names = [](const TPage* p) {
        QStringList out;
        for (const TMatrixItem* i : p->TopCols)
            out << ItemName(i);
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(names(r.GetPage(0)), QStringLiteral("G H"));
    // H is missing because both its leaves are on the first page, while G is named again for c.
    // The order counts too: K stands before G although c comes before d.
    EXPECT_EQ(names(r.GetPage(1)), QStringLiteral("K G"));
}

TEST(Report, WidthsFromThePreviewAreHeldToTheirLimits) {
    struct Case {
        int pageWidth;
        int asked;
        int stored;
    };
    // One per cent of the printable width, rounded (halves to even), up to 95 per cent.
    for (const Case& c : {Case{1000, 500, 500}, Case{1000, 2000, 950}, Case{1000, 3, 10}, Case{1049, 2000, 950},
                          Case{1050, 2000, 950}, Case{1051, 2000, 1045}, Case{1051, -5, 11}}) {
        SCOPED_TRACE(testing::Message() << c.pageWidth << " " << c.asked);
        TSizeReport r;
        r.Page = QSize(c.pageWidth, 1000);
        TMatrixCol* a = r.Col(QStringLiteral("a"));
        r.Row(QStringLiteral("r1"));
        // ChangeWidth passes the limited width to SetWidth, which here only records it; the column
        // stays 100 wide for the pagination.
        r.ChangeWidth(a, c.asked);
        ASSERT_EQ(r.SetWidths.size(), 1u);
        EXPECT_EQ(r.SetWidths[0].first, a);
        EXPECT_EQ(r.SetWidths[0].second, c.stored);
        // BuildPages is not called in this test, so the page can only come from ChangeWidth.
        EXPECT_EQ(r.PageCount(), 1); // paginated anew
    }
}
