// tests/reports/CustomReportTest.cpp
// The custom report base and its matrix: part sizes, row heights, widths, texts and formats, the
// page foot, the settings blocks 8240 and 8600, sorting and the clipboard text. Fonts have fixed
// measures (a font of n points is 10n high), the page is the one without a printer: A4, 5103 × 7569
// units within the margins.
#include "MemStream.h"
#include "ReportFixture.h"
#include "base/unMainRequest.h"
#include "engine/unReportBlocks.h"
#include "face/unClipboard.h"
#include "refdata/unPhysicalPageBlocks.h"

#include <QScopeGuard>

#include <gtest/gtest.h>
#include <limits>

namespace {

// Columns 1 and 2, rows 1 .. n with the cells "<row>/<column>".
void FlatMatrix(TTestMatrix& m, int rows) {
    // The rows and columns are made inside OnBuild, so each rebuild of the matrix makes them
    // again. rows is captured by value because the lambda runs long after FlatMatrix has returned.
    m.OnBuild = [rows](TTestMatrix& x) {
        x.NewCol(1, QStringLiteral("Eins"), nullptr, true);
        x.NewCol(2, QStringLiteral("Zwei"), nullptr, false);
        for (int i = 1; i <= rows; ++i)
            x.NewRow(i, QStringLiteral("Zeile %1").arg(i), nullptr);
    };
    // The cell values are filled once, outside OnBuild, and are keyed by row ID and column ID. A
    // test can therefore overwrite one of them after this call and find it in the next build, as
    // {1, 2} in CellTextsAndRowHeights.
    for (int i = 1; i <= rows; ++i)
        for (int c = 1; c <= 2; ++c)
            m.Values[{i, c}] = QStringLiteral("%1/%2").arg(i).arg(c);
}

// Returns the numbers of the blocks directly inside a section, in stored order and with repeats.
// The caller must already have read the section's opening block. The loop reads up to the end of
// the section, so a test that wants to load the same data afterwards has to go back with
// ReadFromStart.
QList<quint16> SectionIDs(TBlockStream& s, quint16 section) {
    QList<quint16> ids;
    while (s.ReadBlock(section)) {
        const quint16 id = s.ID();
        ids << id;
        // Length 0 is taken as the mark of a nested section. Its contents are read away with its
        // own number, otherwise they would be listed among the blocks of the outer section.
        if (s.Len() == 0) // a nested section: passed over
            while (s.ReadBlock(id)) {
            }
    }
    return ids;
}

// The clock, the foot texts, the clipboard and the main request are hooks outside any report, so
// they outlast a test. Some tests install lambdas that hold references to their locals, such as
// copied and progress. Clearing the hooks after each test keeps such a lambda from being called
// once those locals are gone, and keeps one test's fixed clock out of the next.
class CustomReport : public testing::Test {
protected:
    void TearDown() override {
        SetReportFootFunc({});
        SetClock({});
        SetClipboardFunc({});
        SetOnMainRequest({});
    }
};

} // namespace

// Checks a parameter object straight after construction, with no report around it.
// DamagedParametersKeepWhatWasThere compares against the same defaults, so a changed default has
// to be changed here and in the tests that count in these sizes.
TEST_F(CustomReport, ParametersStartWithTheirDefaults) {
    const TRepParam p(FixedMetrics());
    struct Font {
        int size;
        bool bold;
    };
    // The position in this array is the font number of the parts, the same number that follows #F
    // in the texts of TextsOfTheParts. Number 5 is the cell font, as the check of RSToFont below
    // confirms.
    const std::array<Font, 8> fonts{
        {{12, false}, {14, false}, {12, true}, {9, true}, {9, false}, {9, false}, {6, false}, {9, false}}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.Fonts[std::size_t(i)].Name, QStringLiteral("Tahoma"));
        EXPECT_EQ(p.Fonts[std::size_t(i)].Size, fonts[std::size_t(i)].size);
        EXPECT_EQ(bool(p.Fonts[std::size_t(i)].Style & TFontRec::fsBold), fonts[std::size_t(i)].bold);
        EXPECT_EQ(p.Fonts[std::size_t(i)].Color, clBlack);
        // Ten times the size is what the fixed metrics give, so the constructor has measured each
        // font already. The heights can be used without a further call.
        EXPECT_EQ(p.Fonts[std::size_t(i)].Height, fonts[std::size_t(i)].size * 10); // measured
    }
    EXPECT_EQ(p.Lines[0].Width, 3);
    EXPECT_EQ(p.Lines[1].Width, 10);
    EXPECT_TRUE(p.MultiLine);
    EXPECT_FALSE(p.ShowFileName);
    EXPECT_TRUE(p.Head.isEmpty() && p.TableHead.isEmpty() && p.Widths.empty());
    EXPECT_EQ(TRepParam::RSToFont(rpCell), QStringLiteral("#F5"));
}

TEST_F(CustomReport, PartSizesFollowFontsAndLines) {
    struct Case {
        const char* name;
        std::function<void(TTestReport&)> setup;
        TReportPart part;
        int height;
    };
    // A line is 1.1 times its font's height, rounded; column heads have three lines, the page
    // foot two.
    const std::vector<Case> cases{
        {"empty report head", [](TTestReport&) {}, rpReportHead, 0},
        {"head of three lines", [](TTestReport& r) { r.Params.Head = QStringLiteral("a\r\nb\r\nc"); }, rpReportHead,
         3 * 132},
        {"page head", [](TTestReport&) {}, rpPageHead, 154},
        {"table head", [](TTestReport&) {}, rpTableHead, 132},
        {"column head level", [](TTestReport&) {}, rpColHead, 3 * 99},
        {"line", [](TTestReport&) {}, rpLineHead, 99},
        {"line with a larger cell font",
         [](TTestReport& r) { r.Params.InitFont(rpCell, QStringLiteral("Tahoma"), 12, 0, clBlack); }, rpLineHead, 132},
        {"page foot", [](TTestReport&) {}, rpPageFoot, 2 * 66},
        {"report foot of two lines", [](TTestReport& r) { r.Params.Foot = QStringLiteral("a\nb\n"); }, rpReportFoot,
         2 * 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestReport r;
        c.setup(r);
        r.Build();
        // The stored sizes of these parts carry a height only. Their width is 0 here, as it
        // depends on the column or page that GetSize is asked about.
        EXPECT_EQ(r.Sizes[c.part], QSize(0, c.height));
    }
    TTestReport r;
    r.Build();
    EXPECT_EQ(r.Sizes[rpPage], QSize(5953 - 850, 8419 - 850)); // A4 less margins of 15 mm
    // Turning the sheet touches the pagination and not the matrix, so marking the pages as changed
    // and calling BuildPages is enough. Without Invalidate the report would still count as up to
    // date. The margins are equal on all sides, so width and height simply change places.
    r.PhysicalPage.Orientation = 1;
    r.Invalidate(chPages);
    r.BuildPages();
    EXPECT_EQ(r.Sizes[rpPage], QSize(8419 - 850, 5953 - 850));
}

// A row is as high as its cell with the most lines. Semicolons separate items and become line
// breaks when MultiLine is on; a line break in the value itself counts either way. One line gives
// 1.3 × 94 = 122.2, so 122; two give 216, three 310, and 21 give 21.3 × 94 = 2002.2, so 2002.
TEST_F(CustomReport, CellTextsAndRowHeights) {
    // Gives the strings "1" to "n". Joined with semicolons they make a value with n - 1
    // separators: 20 items have 19 line breaks and stay whole, while 21 items have 20 and reach
    // the limit.
    auto items = [](int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i)
            l << QString::number(i);
        return l;
    };
    const QString crlf = QStringLiteral("\r\n");
    struct Case {
        const char* name;
        bool multiLine;
        QString value;
        QString text;
        int rowHeight; // (lines + 0.3) × (99 - 5), rounded
    };
    const std::vector<Case> cases{
        {"one line", true, QStringLiteral("a"), QStringLiteral("a"), 122},
        {"three items", true, QStringLiteral("a;b;c"), QStringLiteral("a\r\nb\r\nc"), 310},
        {"three items, one line", false, QStringLiteral("a;b;c"), QStringLiteral("a;b;c"), 122},
        {"a line break of the value", false, QStringLiteral("a\nb"), QStringLiteral("a\nb"), 216},
        {"20 lines", true, items(20).join(QLatin1Char(';')), items(20).join(crlf), 1908},
        // 20 line breaks or more: cut after the 20th, "..." in the 21st line.
        {"21 items", true, items(21).join(QLatin1Char(';')), items(20).join(crlf) + crlf + QStringLiteral("..."), 2002},
        {"26 items", true, items(26).join(QLatin1Char(';')), items(20).join(crlf) + crlf + QStringLiteral("..."), 2002},
        {"empty", true, QString(), QString(), 122},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestReport r;
        FlatMatrix(r.M(), 2);
        // Only the cell in row 1, column 2 is replaced. Row 2 keeps its short texts and serves as
        // the control: its height must stay 122 however high row 1 becomes.
        r.M().Values[{1, 2}] = c.value;
        r.Params.MultiLine = c.multiLine;
        r.Build();
        const auto* row = static_cast<const TMatrixRow*>(r.M().Rows[0].get());
        EXPECT_EQ(r.GetCellText(row, r.M().GetCol(2)), c.text);
        EXPECT_EQ(r.GetSize(rpLineHead, r.GetPage(0), row, false).height(), c.rowHeight);
        EXPECT_EQ(r.GetSize(rpLineHead, r.GetPage(0), r.M().Rows[1].get(), false).height(), 122);
    }
    TTestReport r;
    // A missing row or column is allowed and gives an empty text, so callers need no check of
    // their own for parts without a cell.
    EXPECT_EQ(r.GetCellText(nullptr, nullptr), QString());
}

// Widths are stored per column ID, with -1 for the line-head column, which is passed as nullptr.
// The test uses the columns without building the report, so ColWidth has to answer from the stored
// widths and the defaults alone.
TEST_F(CustomReport, Widths) {
    TTestReport r;
    TTestMatrix& m = r.M();
    TMatrixCol* g = m.NewCol(10, QStringLiteral("G"), nullptr, false);
    TMatrixCol* a = m.NewCol(11, QStringLiteral("a"), g, false);
    TMatrixCol* b = m.NewCol(12, QStringLiteral("b"), g, false);
    TMatrixCol* c = m.NewCol(13, QStringLiteral("c"), nullptr, false);
    // Defaults of 100 points; a group is its leaves together.
    EXPECT_EQ(r.ColWidth(nullptr), 1000);
    EXPECT_EQ(r.ColWidth(c), 1000);
    EXPECT_EQ(r.ColWidth(g), 2000);

    r.SetWidth(a, 100);
    r.SetWidth(b, 300);
    r.SetWidth(nullptr, 1500);
    EXPECT_EQ(r.ColWidth(g), 400);
    EXPECT_EQ(r.ColWidth(nullptr), 1500);
    // Widening the group keeps its leaves' proportions; the group stores nothing itself.
    r.SetWidth(g, 800);
    EXPECT_EQ(r.Params.Widths, (std::vector<TWidth>{{11, 200}, {12, 600}, {-1, 1500}}));
    EXPECT_EQ(r.ColWidth(g), 800);
    // The table head is as wide as the line-head column.
    EXPECT_EQ(r.GetSize(rpTableHead, nullptr, nullptr, false).width(), 1500);

    // The first entry of a column wins.
    TRepParam p(FixedMetrics());
    // Two entries for one ID can come from a stored plan. GetWidth and SetWidth must agree on the
    // first of them: if SetWidth changed the second, the new width would have no effect. The
    // second entry is left in place.
    p.Widths = {{7, 300}, {7, 500}};
    qint32 w = 0;
    EXPECT_TRUE(p.GetWidth(7, w));
    EXPECT_EQ(w, 300);
    p.SetWidth(7, 400);
    EXPECT_EQ(p.Widths, (std::vector<TWidth>{{7, 400}, {7, 500}}));
    // The return value tells whether the column has a stored width at all, so that the caller can
    // fall back to its default.
    EXPECT_FALSE(p.GetWidth(8, w));
}

// Each case makes one text too wide for its place and checks how the layout answers. Figures are
// drawn whole or replaced by a mark, because a cut figure would read as a different amount; names
// and other texts may lose their end if an ellipsis says so. The widest figure has 21 characters,
// 21 × 54 = 1134 units, and so needs more than the default column of 1000.
TEST_F(CustomReport, CellsShowTheirTextsWholeOrVisiblyCut) {
    // One row under the line head; column 1 holds figures (right-aligned), column 2 text. Fonts
    // of 9 points are 54 units a character, the table head's 12 points 72; a column is 1000 units
    // wide unless set; half the printable width is about 2550 units.
    struct Case {
        const char* what;
        QString lineHead;
        QString figure;
        QString text;
        QString tableHead;
        QString figureHead;
        int figureWidth;   // stored, 0 for the default
        // The entry "cut" is no text but a marker: it asks for a text that ends in an ellipsis.
        // Any other entry must appear among the drawn texts exactly as written, including the
        // blank that ends a wrapped piece.
        QStringList drawn; // of the part concerned, as drawn
    };
    // The two names lie on either side of half the page: 40 × 54 = 2160 units fit within about
    // 2550, 66 × 54 = 3564 do not.
    const QString longName = QStringLiteral("Aschaffenburger Allgemeine Zeitung Milte"); // 40 characters
    const QString tooLong = longName + QStringLiteral(" Ausgabe Obernburg am Main");     // 66
    // 120 × 54 = 6480 units, more than the 5103 of the whole printable width, so no widening of
    // the column can make room for it.
    const QString digits(120, QLatin1Char('9'));
    // 53 characters of 12 points: wider than half the page, two lines of the head row's height.
    const QString wrapsWhole = QStringLiteral("Kostenplan Frühjahrskampagne Niedersachsen und Bremen");
    const std::vector<Case> cases{
        {"the widest figure widens its column",
         QStringLiteral("Gesamt"),
         QStringLiteral("12.784.038.123.456,16"),
         QString(),
         QString(),
         QStringLiteral("Brutto"),
         0,
         {QStringLiteral("12.784.038.123.456,16")}},
        {"a stored width narrower than the figure",
         QStringLiteral("Gesamt"),
         QStringLiteral("105.156,00"),
         QString(),
         QString(),
         QStringLiteral("Brutto"),
         200,
         {QStringLiteral("105.156,00")}},
        {"a figure wider than the page shows the mark",
         QStringLiteral("Gesamt"),
         digits,
         QString(),
         QString(),
         QStringLiteral("Brutto"),
         0,
         {QStringLiteral("###")}},
        {"the line heads fit their longest name",
         longName,
         QStringLiteral("1"),
         QString(),
         QString(),
         QStringLiteral("Brutto"),
         0,
         {longName}},
        {"a name longer than half the page is cut at its end",
         tooLong,
         QStringLiteral("1"),
         QString(),
         QString(),
         QStringLiteral("Brutto"),
         0,
         {QStringLiteral("cut")}},
        {"a table head too wide for a line wraps into the head row",
         QStringLiteral("Gesamt"),
         QStringLiteral("1"),
         QString(),
         wrapsWhole,
         QStringLiteral("Brutto"),
         0,
         {QStringLiteral("Kostenplan "), QStringLiteral("Frühjahrskampagne "), QStringLiteral("Niedersachsen "),
          QStringLiteral("und "), QStringLiteral("Bremen")}},
        {"a centred table head too wide for its lines is cut at its end only",
         QStringLiteral("Gesamt"),
         QStringLiteral("1"),
         QString(),
         tooLong + QLatin1Char(' ') + tooLong,
         QStringLiteral("Brutto"),
         0,
         {QStringLiteral("cut")}},
        {"a column head word widens its column",
         QStringLiteral("Gesamt"),
         QStringLiteral("1"),
         QString(),
         QString(),
         QStringLiteral("Nachlassbetrag [%]"),
         300,
         {QStringLiteral("Nachlassbetrag "), QStringLiteral("[%]")}},
        {"a text cell too long is cut at its end",
         QStringLiteral("Gesamt"),
         QStringLiteral("1"),
         tooLong,
         QString(),
         QStringLiteral("Brutto"),
         0,
         {QStringLiteral("cut")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTestReport r;
        TTestMatrix& m = r.M();
        // The lambda holds a reference to the case. That is enough, since the report is built and
        // destroyed within the same pass of the loop.
        m.OnBuild = [&c](TTestMatrix& x) {
            x.NewCol(1, c.figureHead, nullptr, false);
            x.NewCol(2, QStringLiteral("Name"), nullptr, true);
            x.NewRow(1, c.lineHead, nullptr);
        };
        m.Values[{1, 1}] = c.figure;
        m.Values[{1, 2}] = c.text;
        // An empty head is left unset, so that the report falls back to its own table head as in
        // TextsOfTheParts.
        if (!c.tableHead.isEmpty())
            r.Params.TableHead = c.tableHead;
        if (c.figureWidth > 0)
            r.Params.SetWidth(1, c.figureWidth);
        r.Build();
        ASSERT_GE(r.PageCount(), 1);
        // On paper (a unit a pixel) and on a screen at 100 %: every text inside its part, the same
        // texts on both.
        QStringList texts[2];
        int k = 0;
        // 720 units make an inch, so 96.0 / 720 is a screen of 96 pixels an inch: a column of 1000
        // units becomes about 133 pixels. Rounding at that scale could make a text a little wider
        // than its part, which the first check would find. The comparison after the loop requires
        // that wrapping and cutting do not depend on the scale.
        for (double factor : {1.0, 96.0 / 720}) {
            TRecordCanvas canvas;
            r.SetCanvas(&canvas, QPoint(), factor);
            r.DrawPage(0, true);
            EXPECT_EQ(TextsOutsideTheirParts(canvas), QStringList()) << factor;
            texts[k++] = canvas.Texts();
        }
        EXPECT_EQ(texts[0], texts[1]);
        // Picks the text the case is about. The line head comes last because every case sets one,
        // while the cell text and the table head are filled only where they are under test.
        const QString& full = !c.text.isEmpty() ? c.text : !c.tableHead.isEmpty() ? c.tableHead : c.lineHead;
        const auto cutAt = std::find_if(texts[0].begin(), texts[0].end(),
                                        [](const QString& t) { return t.endsWith(QStringLiteral("…")); });
        // Where no cut is expected, none of the texts on the page may end in an ellipsis, not just
        // the one under test. Making room for one column must not cost another its text.
        if (!c.drawn.contains(QStringLiteral("cut"))) {
            EXPECT_EQ(cutAt, texts[0].end()) << texts[0].join(QLatin1Char('|')).toStdString();
        }
        for (const QString& want : c.drawn) {
            if (want != QStringLiteral("cut")) {
                EXPECT_TRUE(texts[0].contains(want))
                    << want.toStdString() << " in " << texts[0].join(QLatin1Char('|')).toStdString();
                continue;
            }
            // Its beginning, and an ellipsis that says that the rest is missing; a wrapped text is
            // drawn in pieces, the pieces before the cut one belong to it.
            ASSERT_NE(cutAt, texts[0].end()) << texts[0].join(QLatin1Char('|')).toStdString();
            // Puts a wrapped text together again, going backwards from the piece with the
            // ellipsis. A preceding piece is added as long as the joined text, without the
            // ellipsis, still occurs in the full one. The pieces "Aschaffenburger " and
            // "Allgemeine Zei…" would give "Aschaffenburger Allgemeine Zei…", whose beginning can
            // then be compared.
            QString cut = *cutAt;
            for (auto it = cutAt; it != texts[0].begin() && full.contains(*(it - 1) + cut.chopped(1)); --it)
                cut.prepend(*(it - 1));
            // An ellipsis alone, or after a few letters, would pass the comparison below but tell
            // the reader nothing. More than ten characters must be left.
            EXPECT_GT(cut.size(), 10);
            EXPECT_TRUE(full.startsWith(cut.chopped(1))) << cut.toStdString();
        }
        // No figure is drawn with digits missing.
        for (const QString& t : texts[0]) {
            // A drawn text that starts with a digit can only be a whole figure: that of the case,
            // or the "1" used where the figure does not matter. The mark ### does not start with a
            // digit and passes.
            if (!t.isEmpty() && t.at(0).isDigit()) {
                EXPECT_TRUE(t == c.figure || t == QStringLiteral("1")) << t.toStdString();
            }
        }
    }
}

// In the first case 34 characters need 34 × 54 = 1836 units, more than a quarter of the page, and
// 1000 + 2 × 1836 = 4672 still fit into one band. With stored widths of 2500 the columns need 6000
// units and fall into two bands. Each band then has 5103 - 1000 = 4103 units for its one column:
// enough for the 2862 of edition, not for the 8586 of its threefold text.
TEST_F(CustomReport, TextsTakeTheRoomEveryColumnBandLeaves) {
    // Two columns of texts beside line heads of 1000 units; 9 points are 54 units a character. A
    // text column asks for a quarter of the page (1275 units) unless it is wider; what a band of
    // the 5103 units leaves goes to the texts cut in it.
    const QString phone = QStringLiteral("Telefon 05 20 99 12 34, Telefax 05 20 99 21 34 56");       // 48 characters
    const QString edition = QStringLiteral("   Nordbote Husum Stadt (Beilagenauflage: ca. 13.500)"); // 53
    struct Case {
        const char* what;
        qint32 width;          // stored for both columns, 0 for none
        QString first, second; // the texts of the columns
        int bands;
        bool whole; // both drawn whole, else the second one cut at its end
    };
    const std::vector<Case> cases{
        {"one column band", 0, phone.left(34), edition.left(34), 1, true},
        {"two column bands, each with room", 2500, phone, edition, 2, true},
        {"a text longer than its band", 2500, phone, edition + edition + edition, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTestReport r;
        TTestMatrix& m = r.M();
        m.OnBuild = [](TTestMatrix& x) {
            x.NewCol(1, QStringLiteral("Auftragsannahme"), nullptr, true);
            x.NewCol(2, QStringLiteral("Beilagenanlieferung"), nullptr, true);
            x.NewRow(1, QStringLiteral("Nordbote"), nullptr);
        };
        m.Values[{1, 1}] = c.first;
        m.Values[{1, 2}] = c.second;
        if (c.width > 0) {
            r.Params.SetWidth(1, c.width);
            r.Params.SetWidth(2, c.width);
        }
        r.Build();
        // The bands must come from the stored widths. If a column were widened before the bands
        // are fixed, the widening itself could push a column onto a further page.
        ASSERT_EQ(r.XPageCount(), c.bands); // the room is given within the bands
        // The two columns may be on different pages, so the texts of all pages are collected
        // before looking for either one.
        QStringList texts;
        for (int page = 0; page < r.PageCount(); ++page) {
            TRecordCanvas canvas;
            r.SetCanvas(&canvas, QPoint(), 1);
            r.DrawPage(page, true);
            EXPECT_EQ(TextsOutsideTheirParts(canvas), QStringList());
            texts << canvas.Texts();
        }
        EXPECT_TRUE(texts.contains(c.first)) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(texts.contains(c.second), c.whole) << texts.join(QLatin1Char('|')).toStdString();
        if (!c.whole) {
            // Cut at its end, in a column as wide as its band allows.
            const auto cut = std::find_if(texts.begin(), texts.end(),
                                          [](const QString& t) { return t.endsWith(QStringLiteral("…")); });
            ASSERT_NE(cut, texts.end());
            EXPECT_TRUE(c.second.startsWith(cut->chopped(1)));
            // After the build ColWidth gives the width as laid out, 4103, and not the stored 2500.
            EXPECT_EQ(r.ColWidth(r.Matrix().GetCol(2)), 5103 - 1000);
        }
    }
}

// A page needs 154 + 297 + 122 + 132 = 705 units of height. A4 landscape with 95 mm above and
// below leaves 20 mm, about 567, and is too low. Across, margins of 85 mm leave 40 mm of A4, about
// 1134 units; the line heads take 1000 and the mark of three characters 162, together 1162, so it
// is too narrow. A6 landscape passes on both counts.
TEST_F(CustomReport, APageThatCannotHoldALineAndAColumnMakesNoPages) {
    // The paper is a setting outside the report and outside what TearDown resets. The guard puts
    // A4 back even if the test is left early; otherwise later tests would count on the wrong page
    // size.
    const auto restore = qScopeGuard([] { SetNoPrinterPaper(QSizeF(210, 297)); });
    // Down, a page needs its head (154 units), three lines of column heads (297), a row of one
    // line (122) and its foot (132); across, line heads of 1000 units and the overflow mark.
    struct Case {
        const char* what;
        QSizeF paper; // mm
        TRect margins;
        quint8 orientation;
        bool tooSmall;
    };
    const std::vector<Case> cases{
        {"A4", {210, 297}, {15, 15, 15, 15}, 0, false},
        {"A6 landscape", {105, 148}, {15, 15, 15, 15}, 1, false},
        {"B9 with margins of 15 mm", {31, 44}, {15, 15, 15, 15}, 0, true},
        {"B9 landscape", {31, 44}, {15, 15, 15, 15}, 1, true},
        {"narrower than the line heads and a column", {210, 297}, {85, 15, 85, 15}, 0, true},
        {"lower than the heads, a line and the foot", {210, 297}, {15, 95, 15, 95}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetNoPrinterPaper(c.paper);
        TTestReport r;
        FlatMatrix(r.M(), 30);
        r.PhysicalPage.Init(c.margins, c.orientation);
        // Asked before the report is built (the map's page setup asks every report), and after.
        EXPECT_EQ(r.SheetTooSmall(), c.tooSmall);
        r.Build();
        // A sheet that is too small does not leave the report waiting. The build counts as done,
        // with no pages, and PaperTooSmall gives the reason.
        EXPECT_EQ(r.GetChange(), chNone);
        EXPECT_EQ(r.PaperTooSmall(), c.tooSmall);
        EXPECT_EQ(r.SheetTooSmall(), c.tooSmall);
        EXPECT_EQ(r.PageCount() == 0, c.tooSmall) << r.PageCount();
    }
}

// The texts carry their format in front: #J with L, C or R for the alignment, #F with one digit
// for the font. "#F51/1" is therefore font 5 followed by the cell text "1/1". Column 1 was made
// with true as its last argument and is aligned left, column 2 with false and is aligned right.
TEST_F(CustomReport, TextsOfTheParts) {
    TTestReport r;
    r.Params.Head = QStringLiteral("Kopf");
    r.Params.Foot = QStringLiteral("Fuß");
    r.Params.PageHeadLeft = QStringLiteral("L");
    r.Params.PageHeadRight = QStringLiteral("R");
    FlatMatrix(r.M(), 1);
    r.Build();
    TPartInfo info;
    info.Row = r.M().Rows[0].get();
    // Row stays the first row for all parts, also for those that have none. Only the part and the
    // column change, so a head or foot must not be disturbed by a row it does not need.
    auto text = [&](TReportPart part, TMatrixItem* col) {
        info.Part = part;
        info.Col = col;
        return r.GetText(info);
    };
    EXPECT_EQ(text(rpReportHead, nullptr), QStringLiteral("#JL#F0Kopf"));
    EXPECT_EQ(text(rpPageHead, nullptr), QStringLiteral("#JL#F1L#JR#F1R"));
    EXPECT_EQ(text(rpTableHead, nullptr), QStringLiteral("#JC#F2Test"));
    EXPECT_EQ(text(rpColHead, r.M().GetCol(1)), QStringLiteral("#F3Eins"));
    EXPECT_EQ(text(rpLineHead, r.M().GetCol(1)), QStringLiteral("#F4Zeile 1"));
    EXPECT_EQ(text(rpCell, r.M().GetCol(1)), QStringLiteral("#JL#F51/1"));
    EXPECT_EQ(text(rpCell, r.M().GetCol(2)), QStringLiteral("#JR#F51/2"));
    EXPECT_EQ(text(rpReportFoot, nullptr), QStringLiteral("#JL#F7Fuß"));
    EXPECT_EQ(text(rpTable, nullptr), QString());
}

// With columns of 4000 units only one fits beside the 1000 of the line heads, which gives two
// column bands and, with three row bands, six pages. The fourth page is (2/2) because the pages
// run across the column bands first and then down: 1/1, 2/1, 1/2, 2/2. With a single column band
// the pair in brackets is left out.
TEST_F(CustomReport, PageFootNamesPageBandsAndDate) {
    SetClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
    SetReportFootFunc([] {
        return TReportFootTexts{QStringLiteral("Orv 4 - Test"), QStringLiteral("Zusätzliche Quellen: X"),
                                QStringLiteral("/home/p/plan.orv4")};
    });
    struct Case {
        const char* name;
        int colWidth; // the line-head column is 1000 of 5103
        bool fileName;
        QString foot;
    };
    const QString left = QStringLiteral("#JL#F6Orv 4 - Test#JR");
    const QString second = QStringLiteral("\r\n#JLZusätzliche Quellen: X");
    // 120 rows of 122 units make three row bands (57 rows fit beside the heads).
    const std::vector<Case> cases{
        {"two column bands", 4000, false, left + QStringLiteral("Seite 4 (2/2) von 6 - 05.03.2026") + second},
        {"one column band", 1000, false, left + QStringLiteral("Seite 2 von 3 - 05.03.2026") + second},
        {"with the file name", 1000, true,
         left + QStringLiteral("Seite 2 von 3 - 05.03.2026") + second + QStringLiteral("#JR/home/p/plan.orv4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestReport r;
        FlatMatrix(r.M(), 120);
        r.Params.Widths = {{1, c.colWidth}, {2, c.colWidth}};
        r.Params.ShowFileName = c.fileName;
        r.Build();
        // Page indexes count from 0, the numbers in the foot from 1: index 3 is "Seite 4", index 1
        // is "Seite 2". The count is asserted first, since GetPage is asked for that index next.
        const int index = c.colWidth == 4000 ? 3 : 1;
        ASSERT_EQ(r.PageCount(), c.colWidth == 4000 ? 6 : 3);
        TPartInfo info;
        info.Part = rpPageFoot;
        info.Number = index + 1;
        info.XNumber = r.GetPage(index)->XNumber;
        info.YNumber = r.GetPage(index)->YNumber;
        EXPECT_EQ(r.GetText(info), c.foot);
    }
    // Without the shell's texts the plan is a new one.
    SetReportFootFunc({});
    EXPECT_EQ(ReportFootTexts().PlanName, QStringLiteral("Neuer Plan"));
}

// GetFormat works from the part info and the parameters, so the report is not built here. The info
// is filled by hand with combinations that a small page would not show together, such as a line
// that is both first and last.
TEST_F(CustomReport, Formats) {
    TTestReport r;
    TTestMatrix& m = r.M();
    TMatrixCol* g = m.NewCol(1, QStringLiteral("G"), nullptr, false);
    TMatrixCol* a = m.NewCol(2, QStringLiteral("a"), g, false);
    TMatrixRow* p = m.NewRow(1, QStringLiteral("p"), nullptr);
    TMatrixRow* q = m.NewRow(2, QStringLiteral("q"), p);
    struct Case {
        const char* name;
        TReportPart part;
        TMatrixItem* col;
        TMatrixItem* row;
        int number;
        bool first, last;
        // In a frame -1 means no line. For cells the second number is 0 for a row of the top level
        // that is not the first of its page, and -1 for a child row; the fourth is 0 on the last
        // line of the page.
        TRepRect frame;
        TColor background;
        bool wrap, vcenter;
    };
    const TColor grey = RGBColor(240, 240, 240);
    const std::vector<Case> cases{
        {"table head", rpTableHead, nullptr, nullptr, 0, false, false, {1, 1, 1, 1}, clWhite, true, true},
        {"table", rpTable, nullptr, nullptr, 0, false, false, {1, 1, 1, 1}, clWhite, false, false},
        {"page head", rpPageHead, nullptr, nullptr, 0, false, false, {-1, -1, -1, -1}, clWhite, false, false},
        {"empty report head", rpReportHead, nullptr, nullptr, 0, false, false, {-1, -1, -1, -1}, clWhite, false, false},
        {"root column head", rpColHead, g, nullptr, 0, false, false, {-1, 1, 0, 1}, clWhite, true, true},
        {"child column head", rpColHead, a, nullptr, 0, false, false, {-1, -1, 0, 1}, clWhite, true, true},
        // Odd rows of the page are shaded; the first row has no line above, the last one below.
        {"first line head", rpLineHead, a, p, 1, true, false, {1, -1, 1, -1}, grey, false, true},
        {"second line head, a child", rpLineHead, a, q, 2, false, false, {1, -1, 1, -1}, clWhite, false, true},
        {"root row cell", rpCell, a, p, 4, false, false, {-1, 0, 0, -1}, clWhite, false, true},
        {"last cell", rpCell, a, q, 3, false, true, {-1, -1, 0, 0}, grey, false, true},
        {"only cell", rpCell, a, p, 1, true, true, {-1, -1, 0, 0}, grey, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPartInfo info;
        info.Part = c.part;
        info.Col = c.col;
        info.Row = c.row;
        // The shading follows the line number on the page and not the row's place in the matrix: 1
        // and 3 are grey, 2 and 4 white, whatever row is passed.
        info.LineNumber = c.number;
        info.FirstLineOfPage = c.first;
        info.LastLineOfPage = c.last;
        const TFormat f = r.GetFormat(info);
        EXPECT_EQ(f.Frame, c.frame);
        EXPECT_EQ(f.Background, c.background);
        EXPECT_EQ(f.DoWrap, c.wrap);
        EXPECT_EQ(f.VCenter, c.vcenter);
    }
    // The same report head had no frame in the table above because its text was empty. With texts
    // set, head and foot get frames, each open on the side where the other has its line.
    r.Params.Head = QStringLiteral("Kopf");
    r.Params.Foot = QStringLiteral("Fuß");
    TPartInfo info;
    info.Part = rpReportHead;
    EXPECT_EQ(r.GetFormat(info).Frame, (TRepRect{1, 1, 1, -1}));
    info.Part = rpReportFoot;
    EXPECT_EQ(r.GetFormat(info).Frame, (TRepRect{1, -1, 1, 1}));
    // Without rows line heads and cells keep the plain format.
    m.Rows.clear();
    info.Part = rpCell;
    info.LineNumber = 1;
    EXPECT_EQ(r.GetFormat(info).Frame, (TRepRect{-1, -1, -1, -1}));
}

// Draws at a tenth of the size and checks the recorded operations rather than pixels. The clock is
// fixed because the page foot contains the current date.
TEST_F(CustomReport, DrawsItsPages) {
    SetClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
    TTestReport r;
    FlatMatrix(r.M(), 2);
    r.Params.Head = QStringLiteral("Bericht");
    r.Build();
    ASSERT_EQ(r.PageCount(), 1);
    TRecordCanvas canvas;
    r.SetCanvas(&canvas, QPoint(), 0.1);
    r.DrawPage(0, false);
    const QStringList texts = canvas.Texts();
    for (const char* t : {"Bericht", "Test", "Eins", "Zwei", "Zeile 1", "2/2", "Seite 1 von 1 - 05.03.2026"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // The first row of the page is shaded, the second is not.
    const auto fills = canvas.Of(TCanvasOp::opFill);
    const int grey = int(std::count_if(fills.begin(), fills.end(),
                                       [](const TCanvasOp& op) { return op.Color == RGBColor(240, 240, 240); }));
    EXPECT_EQ(grey, 3); // line head and two cells
}

// A pending change of the matrix outranks a pending change of the pages. While it waits,
// BuildPages only clears the pages, and invalidating the pages does not lower the state to
// chPages. A lower state would let the next BuildPages lay out rows that are out of date.
TEST_F(CustomReport, AMatrixPendingARebuildIsNeverRead) {
    TTestReport r;
    FlatMatrix(r.M(), 3);
    EXPECT_EQ(r.GetChange(), chMatrix); // a new report waits for its matrix
    r.Build();
    EXPECT_EQ(r.GetChange(), chNone);
    EXPECT_EQ(r.PageCount(), 1);

    // The plan changed: the rows may stand for positions that no longer exist.
    r.Invalidate(chMatrix);
    // Build has read the matrix, so the counter starts again at 0 here. From this point each read
    // through the report would show up in the check below.
    r.M().Reads = 0;
    r.BuildPages();
    // The width is stored although the matrix is out of date, since it is kept with the
    // parameters. It is found again after the rebuild at the end of the test.
    r.ChangeWidth(r.M().GetCol(1), 2000);
    r.Invalidate(chPages);
    r.BuildPages();
    EXPECT_EQ(r.PageCount(), 0);
    EXPECT_EQ(r.GetChange(), chMatrix);
    EXPECT_EQ(r.M().Reads, 0);

    // Copying builds first.
    QString copied;
    SetClipboardFunc([&](const QString& t) { copied = t; });
    // The changed value is not announced to the report. It reaches the copied text only if
    // ToClipboard rebuilds the matrix itself, and the counter shows that it does so exactly once.
    const int builds = r.M().Builds;
    r.M().Values[{1, 1}] = QStringLiteral("neu");
    r.ToClipboard();
    EXPECT_EQ(r.M().Builds, builds + 1);
    EXPECT_TRUE(copied.contains(QStringLiteral("Zeile 1\tneu\t1/2")));
    EXPECT_EQ(r.GetChange(), chNone);
    EXPECT_EQ(r.PageCount(), 1);
    // A stored width counts from the next pagination on.
    EXPECT_EQ(r.ColWidth(r.M().GetCol(1)), 2000);

    // Resetting clears the pages with the matrix.
    r.SetNew();
    EXPECT_EQ(r.PageCount(), 0);
    EXPECT_EQ(r.GetChange(), chMatrix);
}

// The sort must be stable on every level. b1, a1, b2, a2 become a1, a2, b1, b2, and the children
// y1, x1, y2 become x1, y1, y2 under each parent. The rows all have ID 0, so no order can come
// from their IDs.
TEST_F(CustomReport, RowsAreSortedLevelByLevelKeepingTies) {
    TTestReport r;
    TTestMatrix& m = r.M();
    // Sorted by the first letter only: rows with the same letter keep the order they were built in.
    m.SortKeys = [](const TMatrixRow& row) { return TCompareValues{{row.Name.left(1), true}}; };
    m.OnBuild = [](TTestMatrix& x) {
        x.NewCol(1, QStringLiteral("a"), nullptr, false);
        for (const char* n : {"b1", "a1", "b2", "a2"}) {
            TMatrixRow* row = x.NewRow(0, QString::fromUtf8(n), nullptr);
            for (const char* c : {"y1", "x1", "y2"})
                x.NewRow(0, QString::fromUtf8(c), row);
        }
    };
    m.Build();
    QStringList order;
    for (const auto& row : m.Rows) {
        order << static_cast<TMatrixRow*>(row.get())->Name;
        for (const auto& child : row->Children)
            order << static_cast<TMatrixRow*>(child.get())->Name;
    }
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("a1 x1 y1 y2 a2 x1 y1 y2 b1 x1 y1 y2 b2 x1 y1 y2"));
    // Index is the place after sorting, not the order of creation: a1 was made second and has
    // index 0.
    for (std::size_t i = 0; i < m.Rows.size(); ++i)
        EXPECT_EQ(m.Rows[i]->Index, int(i));

    // The first column of an ID in pre-order.
    m.Clear();
    TMatrixCol* g = m.NewCol(5, QStringLiteral("G"), nullptr, false);
    TMatrixCol* child = m.NewCol(7, QStringLiteral("a"), g, false);
    m.NewCol(7, QStringLiteral("b"), nullptr, false);
    EXPECT_EQ(m.GetCol(7), child);
    EXPECT_EQ(m.GetCol(5), g);
    EXPECT_EQ(m.GetCol(8), nullptr);
}

// The heading has one line for each column level, and each line starts with the tab that stands
// over the line heads. With G over a and b, and c beside it, the first line is "\tG\t\t": the
// caption over a and empty fields over b and c. Every line ends with a line break. The title line
// is left out when the title is empty, and without leaf columns the heading is a single empty
// line.
TEST_F(CustomReport, ClipboardText) {
    struct Case {
        const char* name;
        std::function<void(TTestMatrix&)> cols;
        QString title;
        QString text;
    };
    // Rows r1 (child r11) and r2; every cell "<row>:<column>".
    const std::vector<Case> cases{
        {"flat",
         [](TTestMatrix& m) {
             m.NewCol(1, QStringLiteral("a"), nullptr, false);
             m.NewCol(2, QStringLiteral("b"), nullptr, false);
         },
         QString(), QStringLiteral("\ta\tb\r\nr1\t1:1\t1:2\r\n   r11\t11:1\t11:2\r\nr2\t2:1\t2:2 sagt Hallo\r\n")},
        {"a group over two leaves",
         [](TTestMatrix& m) {
             TMatrixCol* g = m.NewCol(9, QStringLiteral("G"), nullptr, false);
             m.NewCol(1, QStringLiteral("a"), g, false);
             m.NewCol(2, QStringLiteral("b"), g, false);
             m.NewCol(3, QStringLiteral("c"), nullptr, false);
         },
         QStringLiteral("Titel"),
         QStringLiteral("Titel\r\n\tG\t\t\r\n\ta\tb\tc\r\n"
                        "r1\t1:1\t1:2\t1:3\r\n   r11\t11:1\t11:2\t11:3\r\nr2\t2:1\t2:2 sagt Hallo\t2:3\r\n")},
        // A group's caption stands over its first leaf only, and a shallow leaf is on the bottom line.
        {"three levels",
         [](TTestMatrix& m) {
             TMatrixCol* g = m.NewCol(9, QStringLiteral("G"), nullptr, false);
             TMatrixCol* h = m.NewCol(8, QStringLiteral("H"), g, false);
             m.NewCol(1, QStringLiteral("a"), h, false);
             m.NewCol(2, QStringLiteral("b"), h, false);
             m.NewCol(3, QStringLiteral("c"), g, false);
             m.NewCol(4, QStringLiteral("d"), nullptr, false);
         },
         QString(),
         QStringLiteral(
             "\tG\t\t\t\r\n\tH\t\t\t\r\n\ta\tb\tc\td\r\n"
             "r1\t1:1\t1:2\t1:3\t1:4\r\n   r11\t11:1\t11:2\t11:3\t11:4\r\nr2\t2:1\t2:2 sagt Hallo\t2:3\t2:4\r\n")},
        {"no leaf columns", [](TTestMatrix&) {}, QString(), QStringLiteral("\r\nr1\r\n   r11\r\nr2\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestReport r;
        TTestMatrix& m = r.M();
        m.OnBuild = [&](TTestMatrix& x) {
            c.cols(x);
            TMatrixRow* r1 = x.NewRow(1, QStringLiteral("r1"), nullptr);
            // The blanks belong to the row's name. The copy takes the name as it is and adds no
            // indentation for the level.
            x.NewRow(11, QStringLiteral("   r11"), r1);
            x.NewRow(2, QStringLiteral("r2"), nullptr);
        };
        // Cells are filled for four columns in every case. Values for columns that a case does not
        // create are simply not used.
        for (int row : {1, 11, 2})
            for (int col = 1; col <= 4; ++col)
                m.Values[{row, col}] = QStringLiteral("%1:%2").arg(row).arg(col);
        // Double quotes are left out of the copy only.
        m.Values[{2, 2}] = QStringLiteral("2:2 sagt \"Hallo\"");
        r.Build();
        std::vector<QString> progress;
        // Other requests than the progress are ignored. The progress counts top-level rows: r1
        // with its child makes 50 %, r2 makes 100 %, and r11 has no step of its own.
        SetOnMainRequest([&](quint8 code, const QVariant& arg, QVariant&) {
            if (code == rqProgress)
                progress.push_back(arg.toString());
        });
        EXPECT_EQ(m.ClipboardText(c.title), c.text);
        EXPECT_EQ(progress, (std::vector<QString>{QStringLiteral("Bericht kopieren: 50%"),
                                                  QStringLiteral("Bericht kopieren: 100%")}));
        // The last case has no columns, so there is no cell to ask for. Rows holds the top level
        // only, which makes Rows[1] r2 and not the child r11.
        if (m.GetCol(2)) {
            EXPECT_EQ(r.GetCellText(static_cast<TMatrixRow*>(m.Rows[1].get()), m.GetCol(2)),
                      QStringLiteral("2:2 sagt \"Hallo\""));
        }
    }
}

// The test looks at the stored blocks first, for their numbers and order, and then loads them into
// new parameters. A mistake made alike in storing and loading would pass the second part alone.
TEST_F(CustomReport, ParametersBlockRoundTrip) {
    TRepParam p(FixedMetrics());
    p.Head = QStringLiteral("Kopf\r\nZeile 2");
    p.Foot = QStringLiteral("Fuß");
    p.PageHeadLeft = QStringLiteral("Links");
    p.PageHeadRight = QStringLiteral("Rechts");
    p.TableHead = QStringLiteral("Tabelle");
    p.InitFont(rpCell, QStringLiteral("Arial"), 11, TFontRec::fsBold | TFontRec::fsItalic, RGBColor(1, 2, 3));
    p.Lines[1] = {7, clRed};
    p.ShowFileName = true;
    p.MultiLine = false;
    p.Widths = {{-1, 1500}, {7, 800}};
    auto s = TBlockStream::MemCreate();
    p.BlockStore(*s);

    ASSERT_TRUE(ReadFromStart(*s));
    EXPECT_EQ(s->ID(), bkRepParam::Section);
    const QList<quint16> ids = SectionIDs(*s, bkRepParam::Section);
    QList<quint16> expected{bkRepParam::Head, bkRepParam::Foot, bkRepParam::PageHeadLeft, bkRepParam::PageHeadRight,
                            bkRepParam::TableHead};
    for (int i = 0; i < 8; ++i)
        expected << bkRepFont::Section;
    expected << bkRepLine::Section << bkRepLine::Section << bkRepWidth::Section << bkRepWidth::Section
             << bkRepParam::ShowFileName << bkRepParam::MultiLine;
    // A long string's byte count and chunk share its number.
    QList<quint16> seen = ids;
    seen.removeAt(1);
    seen.removeAt(2);
    EXPECT_EQ(seen, expected);

    TRepParam q(FixedMetrics());
    // SectionIDs has read the section to its end. BlockLoad needs the stream just behind the
    // opening block, which is where ReadFromStart leaves it.
    ASSERT_TRUE(ReadFromStart(*s));
    q.BlockLoad(*s, false);
    EXPECT_EQ(q.Head, p.Head);
    EXPECT_EQ(q.Foot, p.Foot);
    EXPECT_EQ(q.PageHeadLeft, p.PageHeadLeft);
    EXPECT_EQ(q.PageHeadRight, p.PageHeadRight);
    EXPECT_EQ(q.TableHead, p.TableHead);
    for (int i = 0; i < 8; ++i) {
        // Height and BaseLine are compared with the stored values, because a wrong measurement
        // after loading would change the height of every line.
        const TRepFont &a = p.Fonts[std::size_t(i)], &b = q.Fonts[std::size_t(i)];
        EXPECT_EQ(std::tie(a.Name, a.Size, a.Style, a.Color, a.Height, a.BaseLine),
                  std::tie(b.Name, b.Size, b.Style, b.Color, b.Height, b.BaseLine));
    }
    EXPECT_EQ(q.Fonts[rpCell].Height, 110); // measured anew
    EXPECT_EQ(q.Lines[1].Width, 7);
    EXPECT_EQ(q.Lines[1].Color, clRed);
    EXPECT_TRUE(q.ShowFileName);
    EXPECT_FALSE(q.MultiLine);
    EXPECT_EQ(q.Widths, p.Widths);
}

// Damage is judged value by value, not section by section: a font with an impossible size keeps
// the default size but takes the stored name. The blocks are written by hand, since parameters set
// in the normal way would not contain such values.
TEST_F(CustomReport, DamagedParametersKeepWhatWasThere) {
    auto s = TBlockStream::MemCreate();
    // Writes a font section with its index and an inner block with name and size only. Style and
    // colour are missing on purpose or not, but loading has to manage without them.
    auto font = [&](int index, const char* name, qint32 size) {
        s->WriteBegin(bkRepFont::Section);
        s->WriteByt(bkRepFont::Index, quint8(index));
        s->WriteBegin(bkRepFont::Font);
        s->WriteStr(bkRepFont::Name, QString::fromUtf8(name));
        s->WriteLon(bkRepFont::Size, size);
        s->WriteEnd(bkRepFont::Font);
        s->WriteEnd(bkRepFont::Section);
    };
    auto line = [&](int index, qint32 width) {
        s->WriteBegin(bkRepLine::Section);
        s->WriteByt(bkRepLine::Index, quint8(index));
        s->WriteBegin(bkRepLine::Line);
        s->WriteLon(bkRepLine::Width, width);
        s->WriteLon(bkRepLine::Color, qint32(clRed));
        s->WriteEnd(bkRepLine::Line);
        s->WriteEnd(bkRepLine::Section);
    };
    // Writes one width entry. The calls below store 0, -5, 300 and 500 for the same ID; the first
    // two are dropped and the others both stay in the list.
    auto width = [&](qint32 id, qint32 w) {
        s->WriteBegin(bkRepWidth::Section);
        s->WriteLon(bkRepWidth::ID, id);
        s->WriteLon(bkRepWidth::Width, w);
        s->WriteEnd(bkRepWidth::Section);
    };
    s->WriteBegin(bkRepParam::Section);
    font(9, "Arial", 20); // no such part
    font(0, "Arial", 0);  // no such size
    font(1, "Arial", 501);
    font(2, "Arial", -3);
    font(3, "Arial", 500); // the largest size there is
    line(2, 5);            // no such line
    line(0, -1);           // no such width
    line(1, 0);
    width(7, 0);
    width(7, -5);
    width(7, 300);
    width(7, 500);        // the first entry wins
    s->WriteLon(8246, 1); // an unknown number
    // This text comes after the unknown number. It is read correctly only if the unknown block was
    // skipped by its exact length.
    s->WriteStr(bkRepParam::TableHead, QStringLiteral("T"));
    s->WriteEnd(bkRepParam::Section);

    TRepParam p(FixedMetrics());
    ASSERT_TRUE(ReadFromStart(*s));
    p.BlockLoad(*s, false);
    const TRepParam defaults(FixedMetrics());
    for (int i : {0, 1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.Fonts[std::size_t(i)].Size, defaults.Fonts[std::size_t(i)].Size);
        EXPECT_EQ(p.Fonts[std::size_t(i)].Name, QStringLiteral("Arial"));
    }
    EXPECT_EQ(p.Fonts[3].Size, 500);
    // The font with index 9 must not have landed in one of the eight places. The fonts from 4 on
    // were not written at all and keep their defaults.
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(p.Fonts[std::size_t(i)].Name, QStringLiteral("Tahoma"));
    EXPECT_EQ(p.Lines[0].Width, 3);
    EXPECT_EQ(p.Lines[0].Color, clRed);
    EXPECT_EQ(p.Lines[1].Width, 0);
    EXPECT_EQ(p.Widths, (std::vector<TWidth>{{7, 300}, {7, 500}}));
    qint32 w = 0;
    EXPECT_TRUE(p.GetWidth(7, w));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(p.TableHead, QStringLiteral("T"));

    // A font size of 0 would have made rows of no height.
    TTestReport r;
    FlatMatrix(r.M(), 1);
    ASSERT_TRUE(ReadFromStart(*s));
    r.Params.BlockLoad(*s, false);
    r.Build();
    EXPECT_GT(r.GetSize(rpLineHead, r.GetPage(0), r.M().Rows[0].get(), false).height(), 0);
}

// A report stores three sections within its own: the parameters, the page and the section of its
// matrix. The order is checked, and loading must take exactly this section and nothing behind it.
TEST_F(CustomReport, SettingsBlockRoundTripAndInsert) {
    TTestReport r;
    r.Params.Head = QStringLiteral("Kopf");
    r.Params.Widths = {{1, 700}};
    r.PhysicalPage.Init({10, 20, 30, 40}, 1);
    r.M().Setting = 42;
    auto s = TBlockStream::MemCreate();
    r.BlockStore(*s);
    // If BlockLoad stopped too early or read too far, the next ReadBlock would not meet this
    // number.
    s->WriteLon(9999, 7); // what follows the section stays the caller's

    ASSERT_TRUE(ReadFromStart(*s));
    EXPECT_EQ(s->ID(), bkCustomReport::Section);
    EXPECT_EQ(SectionIDs(*s, bkCustomReport::Section),
              (QList<quint16>{bkRepParam::Section, bkPhysicalPage::Section, TTestMatrix::Section}));

    TTestReport loaded;
    ASSERT_TRUE(ReadFromStart(*s));
    loaded.BlockLoad(*s, false);
    EXPECT_EQ(loaded.Params.Head, QStringLiteral("Kopf"));
    EXPECT_EQ(loaded.Params.Widths, r.Params.Widths);
    EXPECT_EQ(loaded.PhysicalPage.Margins, (TRect{10, 20, 30, 40}));
    EXPECT_EQ(loaded.PhysicalPage.Orientation, 1);
    EXPECT_EQ(loaded.M().Setting, 42);
    // Loaded settings can change what the matrix contains, so the report must wait for a new
    // matrix after loading.
    EXPECT_EQ(loaded.GetChange(), chMatrix);
    ASSERT_TRUE(s->ReadBlock(0));
    EXPECT_EQ(s->ID(), 9999);

    // Inserting a plan changes no report's settings.
    TTestReport mine;
    mine.Params.Head = QStringLiteral("Meiner");
    ASSERT_TRUE(ReadFromStart(*s));
    // With true the section is read but not applied. It still has to be read to its end, since the
    // caller goes on with the block behind it, as the check of 9999 shows.
    mine.BlockLoad(*s, true);
    EXPECT_EQ(mine.Params.Head, QStringLiteral("Meiner"));
    EXPECT_TRUE(mine.Params.Widths.empty());
    EXPECT_EQ(mine.PhysicalPage.Orientation, 0);
    EXPECT_EQ(mine.M().Setting, 0);
    ASSERT_TRUE(s->ReadBlock(0));
    EXPECT_EQ(s->ID(), 9999);
}

// The limits matter because widths are added up: the highest integer plus any other width would
// overflow. Each case takes a sound block, replaces the value of one kind of leaf and loads it. At
// 720 units an inch, 721 is just over an inch and 72'001 just over 100 inches.
TEST_F(CustomReport, NumbersOfADamagedPlanStayInTheirRange) {
    // A frame line an inch thick and a column of 100 inches or more are no report's: they are
    // passed over like a width below 0 or 1, and the report still lays out and draws its pages.
    constexpr qint32 Highest = std::numeric_limits<qint32>::max();
    struct Case {
        const char* Name;
        quint16 Leaf;
        qint32 Value;
    };
    for (const Case& c : {Case{"frame lines (8762)", bkRepLine::Width, Highest},
                          Case{"frame lines an inch thick (8762)", bkRepLine::Width, 721},
                          Case{"column widths (8262)", bkRepWidth::Width, Highest},
                          Case{"column widths of 100 inches (8262)", bkRepWidth::Width, 72'001}}) {
        SCOPED_TRACE(c.Name);
        TTestReport stored;
        stored.Params.SetWidth(-1, 900);
        stored.Params.SetWidth(1, 500);
        stored.Params.SetWidth(2, 700);
        // The damage is done to the stored bytes, after the block was written with good values, so
        // that only the chosen number differs from what a report stores.
        const QByteArray damaged = WithLeaf(Stored(stored.Params), c.Leaf, c.Value);
        TTestReport r;
        FlatMatrix(r.M(), 3);
        auto s = MemReader(damaged);
        ASSERT_TRUE(s->ReadBlock(0));
        r.Params.BlockLoad(*s, false);
        const TRepParam defaults(FixedMetrics());
        if (c.Leaf == bkRepLine::Width) {
            EXPECT_EQ(r.Params.Lines[0].Width, defaults.Lines[0].Width);
            EXPECT_EQ(r.Params.Lines[1].Width, defaults.Lines[1].Width);
        } else {
            // Three widths were stored, for the line heads and both columns. None of them may
            // survive, and the report falls back to its default widths.
            EXPECT_TRUE(r.Params.Widths.empty());
        }
        r.Build();
        ASSERT_GE(r.PageCount(), 1);
        TRecordCanvas canvas;
        r.SetCanvas(&canvas, QPoint(), 0.1);
        r.DrawPage(0, false);
        EXPECT_FALSE(canvas.Texts().isEmpty());
    }
    // The widest that stays.
    TTestReport stored;
    stored.Params.SetWidth(1, 72'000);
    TRepParam p(FixedMetrics());
    auto s = MemReader(Stored(stored.Params));
    ASSERT_TRUE(s->ReadBlock(0));
    p.BlockLoad(*s, false);
    EXPECT_EQ(p.Widths, (std::vector<TWidth>{{1, 72'000}}));
}
