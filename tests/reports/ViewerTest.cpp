// tests/reports/ViewerTest.cpp
// The preview, the report frame and printing into PDF, offscreen, on reports of fixed measures.
#include "FontDialogAnswers.h"
#include "PdfSheets.h"
#include "ReportFixture.h"
#include "WhenModal.h"
#include "base/unMainRequest.h"
#include "face/unClipboard.h"
#include "gui/unBusy.h"
#include "gui/unFileDialog.h"
#include "gui/unFontDialog.h"
#include "refdata/unPhysicalPage.h"
#include "viewer/frReport.h"
#include "viewer/unReportPrint.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <cmath>
#include <string>

namespace {

// cols × rows cells; every column 100 points (1000 units) wide. The page without printer is
// 6000 × 8400 units, 15 mm margins: four columns beside the line heads, 57 rows a page.
void Grid(TTestReport& r, int cols, int rows) {
    // The builder is only stored here and runs when the report is next built, after Grid has
    // returned, so the two counts are captured by value. Captured by reference they would dangle.
    r.M().OnBuild = [cols, rows](TTestMatrix& m) {
        for (int c = 0; c < cols; ++c)
            m.NewCol(c + 1, QStringLiteral("C%1").arg(c + 1), nullptr, false);
        // Cells get no values, and the captions R1, R2 and so on are what the copy test later
        // finds in the text.
        for (int i = 0; i < rows; ++i)
            m.NewRow(i + 1, QStringLiteral("R%1").arg(i + 1), nullptr);
    };
    // Marks the matrix as changed, so that the next build calls OnBuild. Without it the report
    // would keep the rows and columns it already has.
    r.Invalidate(chMatrix);
}

// Mouse events straight to the paint box, wherever it lies in its window.
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons = Qt::NoButton) {
    // Qt reports a move with no causing button, while the buttons still held travel in the
    // separate buttons argument. For a release it is the other way round: the left button is the
    // cause and none is held any more, hence the default.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, without the event queue, so a test can check the viewer's drag
    // state on the next line.
    QApplication::sendEvent(w, &e);
}
// With pressed set the move counts as dragging, without it as hovering. The column drag needs
// both: hovering arms it, dragging changes the width.
void Move(QWidget* w, QPoint p, bool pressed = false) {
    Mouse(w, QEvent::MouseMove, p, pressed ? Qt::LeftButton : Qt::NoButton);
}
void Press(QWidget* w, QPoint p) { Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton); }
void Release(QWidget* w, QPoint p) { Mouse(w, QEvent::MouseButtonRelease, p); }

// Counts the page objects in the raw PDF text. The search also hits the page tree node, which
// starts with the same 11 characters, so 12 are compared and "/Type /Pages" is left out. Empty
// data gives 0.
int PdfPages(const QByteArray& pdf) {
    int n = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at, 12) != "/Type /Pages")
            ++n;
    return n;
}

// A viewer of 800 × 600 at 96 pixels an inch over a test report.
class Viewer : public ::testing::Test {
protected:
    // Fixing the resolution makes the zoom independent of the machine's screen. A unit is a tenth
    // of a point, 720 to the inch, so 100 per cent at 96 pixels an inch is a factor of 96 / 720.
    void SetUp() override {
        V.resize(800, 600);
        V.show();
        V.SetScreenPPI(96);
        V.SetReport(QStringLiteral("Orv-Report"), &R);
    }
    // Builds the report directly and then tells the viewer, in that order, because NewPages has to
    // find the finished pages. The frame tests go through UpdateReport instead.
    void Update(int cols, int rows) {
        Grid(R, cols, rows);
        R.Build();
        V.NewPages();
    }
    // Turns report units into paint box pixels at the current zoom. At 100 per cent 1000 units
    // become 133 pixels (1000 × 96 / 720 = 133.3).
    QPoint Px(int unitsX, int unitsY) const {
        return {int(std::nearbyint(unitsX * V.Factor())), int(std::nearbyint(unitsY * V.Factor()))};
    }

    // Declared before the viewer, so it is destroyed after it: the viewer was given this report's
    // address in SetUp.
    TTestReport R;
    TReportViewer V;
};

} // namespace

TEST_F(Viewer, ZoomByPercentOrFit) {
    Update(2, 3);
    const QSize paper = R.PhysicalPage.TotalSize();
    // The smaller of the two ratios wins, so the whole sheet stays visible in both directions.
    const double fit =
        std::min(double(V.viewport()->width()) / paper.width(), double(V.viewport()->height()) / paper.height());
    struct Case {
        int percent;
        double factor;
        int shown;
    };
    // A percentage of 0 asks for fitting. GetPercent then gives the zoom that results, worked back
    // from the factor: a factor of 0.0667 would show as 50.
    for (const Case& c : {Case{100, 96.0 / 720, 100}, Case{150, 1.5 * 96 / 720, 150}, Case{10, 0.1 * 96 / 720, 10},
                          Case{0, fit, int(std::nearbyint(fit * 100 / 96 * 720))}}) {
        SCOPED_TRACE(c.percent);
        V.SetPercent(c.percent);
        EXPECT_DOUBLE_EQ(V.Factor(), c.factor);
        EXPECT_EQ(V.GetPercent(), c.shown);
        EXPECT_EQ(V.PaintBox()->size(),
                  QSize(int(std::nearbyint(paper.width() * c.factor)), int(std::nearbyint(paper.height() * c.factor))));
    }
    // Fitting follows the window.
    V.resize(400, 900);
    // No new SetPercent is called after the resize, so the viewer itself has to work out the fit
    // again.
    EXPECT_DOUBLE_EQ(V.Factor(), std::min(double(V.viewport()->width()) / paper.width(),
                                          double(V.viewport()->height()) / paper.height()));
    V.SetPercent(100);
    V.resize(300, 300);
    // A fixed percentage must not react to the window size, unlike the fit above.
    EXPECT_DOUBLE_EQ(V.Factor(), 96.0 / 720);
}

TEST_F(Viewer, TotalViewLaysSheetsOutByBands) {
    // Twelve columns at four a page give 3 pages across, and 80 rows at 57 a page give 2 down, six
    // sheets in all.
    Update(12, 80);
    ASSERT_EQ(R.XPageCount(), 3);
    ASSERT_EQ(R.YPageCount(), 2);
    const QSize paper = R.PhysicalPage.TotalSize();
    const double f = V.Factor();
    // Rounds once, after scaling the whole extent. Adding up sheets rounded one by one could
    // differ by a pixel or more.
    auto px = [f](double units) { return int(std::nearbyint(units * f)); };
    EXPECT_EQ(V.PaintBox()->size(), QSize(px(3.0 * paper.width()), px(2.0 * paper.height())));
    // Page 5 is the second band across in the second band down.
    EXPECT_EQ(V.SheetRect(4).topLeft(), QPoint(px(paper.width()), px(paper.height())));
    // Indexes count from 0 along a band across before going down: second row, second column is 1 ×
    // 3 + 1 = 4.
    EXPECT_EQ(V.PixelToPageIndex(V.SheetRect(4).center()), 4);
    // Page origins are in report units, not pixels. The origin of page 1 is the offset inside its
    // own sheet, which repeats on the others.
    EXPECT_EQ(V.PageOrigin(4), QPoint(paper.width(), paper.height()) + V.PageOrigin(0));
    // The single view shows the current page only, at the top left.
    V.SetPage(4);
    // SetPage takes an index from 0 while GetPage returns a number from 1, so the page chosen just
    // before is page 5, and the hit test below answers 4.
    V.SetView(vwSingle);
    EXPECT_EQ(V.PaintBox()->size(), QSize(px(paper.width()), px(paper.height())));
    EXPECT_EQ(V.SheetRect(4).topLeft(), QPoint(0, 0));
    EXPECT_EQ(V.PixelToPageIndex(QPoint(5, 5)), 4);
    // Pages are clamped to those there are.
    V.SetPage(99);
    // Index 99 is held to the last index, 5, which reads back as page 6. A negative index ends at
    // page 1.
    EXPECT_EQ(V.GetPage(), 6);
    V.SetPage(-3);
    EXPECT_EQ(V.GetPage(), 1);
}

TEST_F(Viewer, AReportWithoutPagesShowsTheGroundOnly) {
    Update(0, 5);
    EXPECT_EQ(R.PageCount(), 0);
    // Zero means that there is no page at all, so the lower limit of 1 holds only for a report
    // that has pages.
    EXPECT_EQ(V.GetPage(), 0);
    EXPECT_EQ(V.PaintBox()->size(), QSize(0, 0));
}

TEST_F(Viewer, DraggingAColumnEdgeSetsItsWidth) {
    Update(3, 2);
    const int printable = R.PhysicalPage.Size().width();
    // Dragged widths are held between 1 and 95 per cent of the printable width, and both limits
    // are built from this rounded step.
    const int onePercent = int(std::nearbyint(printable / 100.0));
    // Sets origin and scale without a painter, only to measure. GetBounds then includes the page's
    // origin, so Px can turn its results straight into paint box positions.
    R.SetCanvas(nullptr, V.PageOrigin(0), V.Factor());
    const TRepRect head = R.GetBounds(*R.GetPage(0), rpTableHead);
    // Just above the lower edge of the table head, where the column edges can be grabbed.
    const int y = Px(0, head.Bottom - 20).y();
    QWidget* box = V.PaintBox();
    struct Case {
        const char* what;
        int edgeX; // units
        int toX;   // pixels; -1 far right
        qint32 id; // stored under
        int width; // units; -1: 95 %
    };
    const int c1Right = head.Right + 1000;
    // The line heads have no column of their own, so their width is stored under -1. Moving their
    // right edge by 300 units must make them 300 units wider.
    for (const Case& c :
         {Case{"far right", c1Right, 5000, 1, 95 * onePercent}, Case{"under 2 pixels", c1Right, 0, 1, onePercent},
          Case{"line heads", head.Right, Px(head.Right + 300, 0).x(), -1, head.Right - head.Left + 300}}) {
        SCOPED_TRACE(c.what);
        // The edges in the table belong to columns of 1000 units, so each case starts from a
        // layout built anew, without the width left by the case before.
        Update(3, 2);
        R.SetCanvas(nullptr, V.PageOrigin(0), V.Factor());
        const QPoint edge(Px(c.edgeX, 0).x(), y);
        // Hovering over the edge arms the drag, and the press that follows begins it. A press
        // without this move would not test how a user gets there.
        Move(box, edge);
        ASSERT_TRUE(V.DragArmed());
        Press(box, edge);
        ASSERT_GE(V.DragWidth(), 2);
        Move(box, QPoint(c.toX, y), true);
        // The pointer is now left of the column's own left edge, yet the width being dragged stops
        // at 2 pixels and does not turn negative.
        if (c.toX == 0) {
            EXPECT_EQ(V.DragWidth(), 2);
        }
        Release(box, QPoint(c.toX, y));
        // A width of -1 means that no drag is going on.
        EXPECT_EQ(V.DragWidth(), -1);
        qint32 stored = 0;
        ASSERT_TRUE(R.Params.GetWidth(c.id, stored));
        if (c.toX == 0) {
            EXPECT_EQ(stored, onePercent); // 2 pixels are less than one per cent
        } else {
            // The mouse moves in whole pixels, and at 100 per cent one pixel covers 7.5 units, so
            // the stored width can't be matched to the unit.
            EXPECT_NEAR(stored, c.width, 8);
        }
        // Takes back the stored width, otherwise the next build would lay the column out with it
        // and the edge would lie elsewhere.
        R.Params.Widths.clear();
    }
}

TEST_F(Viewer, NoColumnDragWhileAChangeIsPending) {
    Update(3, 2);
    R.SetCanvas(nullptr, V.PageOrigin(0), V.Factor());
    const TRepRect head = R.GetBounds(*R.GetPage(0), rpTableHead);
    const QPoint edge(Px(head.Right + 1000, 0).x(), Px(0, head.Bottom - 20).y());
    // Invalidated only after the edge was measured, so the pointer does hit a column edge of the
    // pages on view. The pending change alone has to keep the drag from arming.
    R.Invalidate(chMatrix);
    Move(V.PaintBox(), edge);
    EXPECT_FALSE(V.DragArmed());
    Press(V.PaintBox(), edge);
    Move(V.PaintBox(), edge + QPoint(40, 0), true);
    Release(V.PaintBox(), edge + QPoint(40, 0));
    EXPECT_TRUE(R.Params.Widths.empty());
}

TEST_F(Viewer, PrintsTheRangeOfPagesThatExist) {
    Update(2, 80); // 2 pages
    ASSERT_EQ(R.PageCount(), 2);
    struct Case {
        int from, to, pages;
    };
    // The range is cut to the pages there are: 2 to 3 prints page 2 alone, and 3 to 5 prints
    // nothing.
    for (const Case& c : {Case{1, 2, 2}, Case{2, 3, 1}, Case{3, 5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The writer lives in a block of its own, so it is gone before the buffer is read
            // below.
            QPdfWriter pdf(&buffer);
            V.Print(c.from, c.to, PdfTarget(pdf, R.PhysicalPage, V.Title()));
        }
        // Nothing to print makes no document at all.
        if (c.pages == 0)
            EXPECT_TRUE(buffer.data().isEmpty());
        else
            EXPECT_EQ(PdfPages(buffer.data()), c.pages);
        EXPECT_FALSE(V.Printing());
    }
}

TEST_F(Viewer, KeysAndWheelScroll) {
    Update(12, 80);
    V.show();
    auto pos = [this] { return QPoint(V.horizontalScrollBar()->value(), V.verticalScrollBar()->value()); };
    const int h = V.viewport()->height();
    const int w = V.viewport()->width();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QPoint by;
    };
    // A plain arrow moves by 8 pixels, with Ctrl by a whole window in its direction, and Page Down
    // does the same as Ctrl with Down.
    for (const Case& c : {Case{Qt::Key_Down, {}, {0, 8}}, Case{Qt::Key_Right, {}, {8, 0}},
                          Case{Qt::Key_Down, Qt::ControlModifier, {0, h}},
                          Case{Qt::Key_Right, Qt::ControlModifier, {w, 0}}, Case{Qt::Key_PageDown, {}, {0, h}}}) {
        SCOPED_TRACE(c.key);
        // Both bars start at 20, so a key that also moved the other bar would show: Down has to
        // end at (20, 28).
        V.horizontalScrollBar()->setValue(20);
        V.verticalScrollBar()->setValue(20);
        QTest::keyClick(&V, c.key, c.mods);
        EXPECT_EQ(pos(), QPoint(20, 20) + c.by);
    }
    QTest::keyClick(&V, Qt::Key_End);
    EXPECT_EQ(V.horizontalScrollBar()->value(), V.horizontalScrollBar()->maximum());
    QTest::keyClick(&V, Qt::Key_Home);
    EXPECT_EQ(V.horizontalScrollBar()->value(), 0);
}

// ---- the report frame ----------------------------------------------------------------------

TEST(TypedZoom, IsHeldTo10To1000OrFits) {
    struct Case {
        const char* text;
        bool ok;
        int percent;
    };
    // Zero is let through as the wish to fit, while other numbers are held to the limits: 5
    // becomes 10 and 5000 becomes 1000. A negative number is refused, not raised to 10.
    for (const Case& c : {Case{"150 %", true, 150}, Case{" 75% ", true, 75}, Case{"0", true, 0}, Case{"5", true, 10},
                          Case{"5000", true, 1000}, Case{"abc", false, 0}, Case{"-20", false, 0}, Case{"", false, 0}}) {
        SCOPED_TRACE(c.text);
        int p = -1;
        EXPECT_EQ(TypedPercent(QString::fromUtf8(c.text), p), c.ok);
        if (c.ok) {
            EXPECT_EQ(p, c.percent);
        }
    }
}

namespace {

// A report frame over a test report, with the requests it sends recorded.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps only the busy and idle requests, with the busy text, so a test can compare their
        // order. The handler is global and holds this fixture, which is why TearDown removes it.
        SetOnMainRequest([this](quint8 code, const QVariant& arg, QVariant&) {
            if (code == rqBusy || code == rqIdle)
                Requests << (code == rqBusy ? QStringLiteral("Busy ") + arg.toString() : QStringLiteral("Idle"));
        });
        auto report = std::make_unique<TTestReport>();
        // The frame takes over the report in Init. This plain pointer only looks at it and is good
        // for as long as the frame keeps the report.
        R = report.get();
        F.resize(1000, 700);
        F.Init(std::move(report), QStringLiteral("Gebietssauswahl"), nullptr);
        F.Viewer()->SetScreenPPI(96);
        Grid(*R, 3, 10);
        F.UpdateReport();
    }
    // The three handlers are global and capture the fixture or variables of a test, so none may be
    // left for the next test.
    void TearDown() override {
        SetOnMainRequest({});
        SetFileDialog({});
        SetClipboardFunc({});
    }
    // Clicks a point of page 1 given in report units.
    void ClickUnits(QPoint units) {
        TReportViewer& v = *F.Viewer();
        const QPoint o = v.PageOrigin(0);
        const QPoint p(int(std::nearbyint((o.x() + units.x()) * v.Factor())),
                       int(std::nearbyint((o.y() + units.y()) * v.Factor())));
        Press(v.PaintBox(), p);
        Release(v.PaintBox(), p);
    }

    QStringList Requests;
    TfraReport F;
    TTestReport* R = nullptr;
};

} // namespace

TEST_F(Frame, TypedZoomTakesEffectOnEnter) {
    F.show();
    QLineEdit* edit = F.cmbPercent->lineEdit();
    struct Case {
        const char* typed;
        int percent;
    };
    // The order matters, as each case starts from the zoom left by the one before: "abc" is
    // refused and leaves the 150.
    for (const Case& c : {Case{"150 %", 150}, Case{"abc", 150}, Case{"7", 10}, Case{"0", 0}}) {
        SCOPED_TRACE(c.typed);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(F.Viewer()->Percent(), c.percent);
    }
    // Leaving the box after a fit keeps the fit.
    F.butCopy->setFocus();
    // Percent is the setting, 0 for fitting, and GetPercent the zoom that comes of it. The box
    // shows the latter, and leaving it must not turn that number into a fixed zoom.
    EXPECT_EQ(F.Viewer()->Percent(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("%1%").arg(F.Viewer()->GetPercent()));
}

TEST_F(Frame, AClickChoosesPageAndFontOfThePart) {
    // With no origin and a scale of 1 the bounds count from the page's origin, as ClickUnits
    // expects, which adds the origin itself.
    R->SetCanvas(nullptr, QPoint(), 1);
    const TPage& page = *R->GetPage(0);
    const TRepRect head = R->GetBounds(page, rpTableHead);
    struct Case {
        QPoint at;
        const char* font;
    };
    // Each point lies in another part: 80 units below the head is the first row, left or right of
    // the line heads' edge. The last one lies in the margin, outside the table, and chooses the
    // report head.
    for (const Case& c :
         {Case{{head.Left + 50, head.Bottom + 80}, "Zeilenkopf"}, Case{{head.Right + 300, head.Bottom + 80}, "Zelle"},
          Case{{head.Right + 300, head.Top + 20}, "Spaltenkopf"}, Case{{-200, -200}, "Berichtskopf"}}) {
        SCOPED_TRACE(c.font);
        ClickUnits(c.at);
        EXPECT_EQ(F.cmbFonts->currentText(), QString::fromUtf8(c.font));
    }
    EXPECT_EQ(F.spiPages->value(), 1);
    EXPECT_EQ(F.labPages->text(), QStringLiteral("von 1"));
}

TEST_F(Frame, ThePreviewTakesTheFocusOnAClickOnly) {
    // 200 rows at 57 a page make four pages, so the page 3 typed below exists.
    Grid(*R, 3, 200);
    F.UpdateReport();
    F.show();
    F.activateWindow();
    F.spiPages->setFocus();
    // Activation and focus arrive as events, so they have to be handled before the focus is
    // checked.
    QApplication::processEvents();
    ASSERT_TRUE(F.spiPages->hasFocus());
    // Typing a page number repaints the preview: the number keeps the focus.
    F.spiPages->selectAll();
    QTest::keyClicks(F.spiPages, QStringLiteral("3"));
    F.Viewer()->PaintBox()->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(F.spiPages->hasFocus());
    // The page turns while the number is being typed, with no Enter, so the preview repaints with
    // the focus still in the box.
    EXPECT_EQ(F.Viewer()->GetPage(), 3);
    ClickUnits({100, 100});
    EXPECT_TRUE(F.Viewer()->hasFocus());
}

TEST_F(Frame, ChoosingAFontOpensTheDialog) {
    QStringList asked;
    bool answer = false;
    F.FontDialog = [&](QFont& font, QColor& color) {
        asked << font.family() + QLatin1Char(' ') + QString::number(font.pointSize()) + (font.bold() ? " fett" : "") +
                     QLatin1Char(' ') + color.name();
        font = QFont(QStringLiteral("Arial"), 11);
        font.setItalic(true);
        color = QColor(0, 0, 255);
        return answer;
    };
    const int rowHeight = R->GetSize(rpLineHead, R->GetPage(0), R->Matrix().Rows[0].get(), false).height();
    F.cmbFonts->setCurrentIndex(4);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    Q_EMIT F.cmbFonts->activated(4);
    EXPECT_EQ(asked, QStringList{"Tahoma 9 #000000"});
    EXPECT_EQ(R->Params.Fonts[rpLineHead].Size, 9); // cancelled
    EXPECT_EQ(R->Params.Fonts[rpLineHead].Color, clBlack);
    answer = true;
    // The button opens the dialog for the part already chosen in the box.
    F.butFonts->click();
    EXPECT_EQ(R->Params.Fonts[rpLineHead].Name, QStringLiteral("Arial"));
    EXPECT_EQ(R->Params.Fonts[rpLineHead].Size, 11);
    EXPECT_EQ(R->Params.Fonts[rpLineHead].Style, TFontRec::fsItalic);
    EXPECT_EQ(R->Params.Fonts[rpLineHead].Color, clBlue);
    // Paginated anew with the taller rows.
    EXPECT_EQ(R->GetChange(), chNone);
    EXPECT_GT(R->GetSize(rpLineHead, R->GetPage(0), R->Matrix().Rows[0].get(), false).height(), rowHeight);
}

TEST_F(Frame, TheFontDialogChoosesTheColourOfAPart) {
    // Has to be set up before the click, because the click opens the dialog modally and the answer
    // must come while it is open.
    WhenModal([](QDialog& d) {
        auto& f = As<TFontColorDialog>(d);
        f.SetColor(QColor(128, 0, 0));
        f.accept();
    });
    F.cmbFonts->setCurrentIndex(5);
    F.butFonts->click();
    EXPECT_EQ(R->Params.Fonts[rpCell].Color, clMaroon);
    // Only the colour was touched, so accepting must not disturb the size.
    EXPECT_EQ(R->Params.Fonts[rpCell].Size, 9);
}

TEST_F(Frame, TheFontDialogLeftAsItWasKeepsThePartsFont) {
    // The parts' fonts of a new report: Tahoma, drawn here by a stand-in; the heads bold.
    const auto kept = [](const TRepFont& f) {
        return QStringLiteral("%1 %2 %3 %4").arg(f.Name).arg(f.Size).arg(f.Style).arg(f.Color).toStdString();
    };
    for (const TFontDialogAnswer& a : FontDialogLeftAsItWas())
        for (int s = 0; s < ReportSectionCount; ++s) {
            SCOPED_TRACE(std::string(a.name) + " " + F.cmbFonts->itemText(s).toStdString());
            const std::string before = kept(R->Params.Fonts[std::size_t(s)]);
            WhenModal([&a](QDialog& d) { a.act(As<TFontColorDialog>(d)); });
            F.cmbFonts->setCurrentIndex(s);
            F.butFonts->click();
            EXPECT_EQ(kept(R->Params.Fonts[std::size_t(s)]), before);
        }
    // Checks a known value after all rounds: bold has to survive the way into the dialog and back.
    EXPECT_EQ(R->Params.Fonts[rpTableHead].Style, TFontRec::fsBold);
}

TEST_F(Frame, AColumnDraggedToANewWidthIsAChangedSetting) {
    F.show();
    QSignalSpy changed(&F, &TfraReport::SettingsChanged);
    TReportViewer& v = *F.Viewer();
    R->SetCanvas(nullptr, v.PageOrigin(0), v.Factor());
    const TRepRect head = R->GetBounds(*R->GetPage(0), rpTableHead);
    const auto px = [&v](int units) { return int(std::nearbyint(units * v.Factor())); };
    const QPoint edge(px(head.Right + 1000), px(head.Bottom - 20));
    QWidget* box = v.PaintBox();
    Move(box, edge);
    ASSERT_TRUE(v.DragArmed());
    Press(box, edge);
    Move(box, edge + QPoint(40, 0), true);
    Release(box, edge + QPoint(40, 0));
    qint32 stored = 0;
    EXPECT_TRUE(R->Params.GetWidth(1, stored));
    // Several mouse events make up the drag, but the settings change once.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(Frame, AFailingBuildLeavesNoBusyState) {
    R->M().OnBuild = [](TTestMatrix&) { throw EError(QStringLiteral("kaputt")); };
    R->Invalidate(chMatrix);
    // SetUp has already built a report and recorded its requests, which would spoil the exact
    // comparison below.
    Requests.clear();
    EXPECT_THROW(F.UpdateReport(), EError);
    // The error leaves UpdateReport, yet Idle still follows Busy and the busy cursor's depth is
    // back at 0. Otherwise the program would go on looking busy.
    EXPECT_EQ(Requests, (QStringList{"Busy Berichtsaufbau", "Idle"}));
    EXPECT_EQ(TBusyCursor::Depth(), 0);
}

TEST_F(Frame, CopyBringsAPendingReportUpToDate) {
    QString copied;
    SetClipboardFunc([&](const QString& t) { copied = t; });
    // The new grid is only pending, as UpdateReport is not called. Copying has to build it first,
    // or the old three columns would reach the clipboard.
    Grid(*R, 2, 4);
    F.butCopy->click();
    // Tabs part the cells and CR LF ends a line. The corner above the line heads is empty, and so
    // are the cells without values. Five line ends are the head and four rows.
    EXPECT_TRUE(copied.startsWith(QStringLiteral("\tC1\tC2\r\nR1\t\t\r\n")));
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 5);
    EXPECT_EQ(R->GetChange(), chNone);
    EXPECT_EQ(R->PageCount(), 1);
    EXPECT_EQ(F.spiPages->maximum(), 1);
    EXPECT_TRUE(Requests.contains(QStringLiteral("Busy Bericht kopieren")));
}

TEST_F(Frame, PrintingWithoutPrinterWritesAPdf) {
    QTemporaryDir dir;
    std::vector<TFileDialog> asked;
    QString answer = dir.filePath(QStringLiteral("bericht.pdf"));
    // The answer is captured by reference, so changing it further down redirects the second Print
    // to another path.
    SetFileDialog([&](const TFileDialog& d) {
        asked.push_back(d);
        return answer;
    });
    F.Print();
    ASSERT_EQ(asked.size(), 1u);
    // The name offered is the report's title with the ending .pdf.
    EXPECT_EQ(asked[0].FileName, QStringLiteral("Gebietssauswahl.pdf"));
    QFile pdf(answer);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_EQ(PdfPages(bytes), 1);
    // On A4, the paper of a page without printer.
    EXPECT_TRUE(QString::fromLatin1(bytes).contains(
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 (595|842)(\\.0+)? (842|595)(\\.0+)?\\]"))));

    // A folder that is not there: a German error, nothing written.
    answer = dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
    try {
        F.Print();
        ADD_FAILURE() << "no error";
    } catch (const EError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Datei")));
    }
    EXPECT_FALSE(QFile::exists(answer));

    // A report without pages offers no printing.
    asked.clear();
    Grid(*R, 0, 3);
    F.UpdateReport();
    EXPECT_FALSE(F.butPrint->isEnabled());
    // Called past the disabled button, Print returns without even asking for a file.
    F.Print();
    EXPECT_TRUE(asked.empty());
}

TEST_F(Frame, PagesAreLaidOutForTheSheetTheyArePrintedAndShownOn) {
    // The paper is one for all reports and the map: another report's page setup changes it under
    // this report's pages.
    const auto restore = qScopeGuard([] { SetNoPrinterPaper(QSizeF(210, 297)); });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bericht.pdf"));
    SetFileDialog([&](const TFileDialog&) { return file; });
    // Counts the pages a separate report gets on a paper, as the expected value. It leaves the
    // shared paper changed, so the steps below set theirs before they build.
    auto pagesOn = [](const QSizeF& paper) {
        SetNoPrinterPaper(paper);
        TTestReport fresh;
        fresh.PhysicalPage.Orientation = 1;
        Grid(fresh, 12, 80);
        fresh.Build();
        return fresh.PageCount();
    };
    const QSizeF a4(210, 297), a3Extra(322, 445);
    struct Case {
        const char* what;
        QSizeF made, printed;
        QString sheet; // landscape, in points
    };
    for (const Case& c : {Case{"A3 Extra pages printed on A4", a3Extra, a4, QStringLiteral("0 0 842 595")},
                          Case{"A4 pages printed on A3 Extra", a4, a3Extra, QStringLiteral("0 0 1262 913")}}) {
        SCOPED_TRACE(c.what);
        const int onMade = pagesOn(c.made);
        const int onPrinted = pagesOn(c.printed);
        // With equal counts the case could not tell a new layout from the old one.
        ASSERT_NE(onMade, onPrinted);
        R->PhysicalPage.Orientation = 1;
        // The report built anew on the paper it was made for.
        auto madeOnIts = [&] {
            SetNoPrinterPaper(c.made);
            Grid(*R, 12, 80);
            F.UpdateReport();
            EXPECT_EQ(R->PageCount(), onMade);
        };

        // Printed after the paper changed: every page on the sheet, as many as the sheet takes,
        // and the preview shows them.
        madeOnIts();
        SetNoPrinterPaper(c.printed);
        F.Print();
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        // One entry is expected for each page, all with the same sheet size, so a page left on the
        // old paper would show up.
        EXPECT_EQ(PdfSheets(pdf.readAll()), QStringList(onPrinted, c.sheet));
        EXPECT_EQ(R->Sizes[rpPage], R->PhysicalPage.Size());
        EXPECT_EQ(F.labPages->text(), QStringLiteral("von %1").arg(onPrinted));

        // Shown again after the paper changed: the preview follows, sheets and all.
        madeOnIts();
        SetNoPrinterPaper(c.printed);
        // Nothing was invalidated since the last build. UpdateReport has to notice by itself that
        // the paper is another one.
        F.UpdateReport();
        EXPECT_EQ(R->PageCount(), onPrinted);
        EXPECT_EQ(F.labPages->text(), QStringLiteral("von %1").arg(onPrinted));
        EXPECT_EQ(F.Viewer()->PaintBox()->size().width(),
                  int(std::nearbyint(R->PhysicalPage.TotalSize().width() * F.Viewer()->Factor() * R->XPageCount())));
    }
}

TEST_F(Frame, APaperTooSmallForALineAndAColumnIsRefused) {
    // The paper outlives this test, so a guard puts A4 back even when an assertion or an error
    // ends the test early.
    const auto restore = qScopeGuard([] { SetNoPrinterPaper(QSizeF(210, 297)); });
    QTemporaryDir dir;
    std::vector<TFileDialog> asked;
    SetFileDialog([&](const TFileDialog& d) {
        asked.push_back(d);
        return dir.filePath(QStringLiteral("bericht.pdf"));
    });
    const QString refused = QStringLiteral("Das Papier ist für den Bericht „Gebietssauswahl“ zu klein");

    // Chosen in the page setup: refused, the page and the paper stay as they were.
    R->PhysicalPage.Init({15, 15, 15, 15}, 1);
    F.UpdateReport();
    const int pages = R->PageCount();
    // The choice has to be ready before PageSetup opens its dialog.
    WhenPageSetupChooses(QStringLiteral("B9"));
    try {
        F.PageSetup();
        ADD_FAILURE() << "no error";
    } catch (const EError& e) {
        EXPECT_TRUE(e.Message().startsWith(refused)) << e.Message().toStdString();
    }
    // A refused paper is taken back as a whole: paper, orientation and pages are as before, and no
    // note appears.
    EXPECT_EQ(NoPrinterPaper(), QSizeF(210, 297));
    EXPECT_EQ(R->PhysicalPage.Orientation, 1);
    EXPECT_EQ(R->PageCount(), pages);
    EXPECT_TRUE(F.labPaper->isHidden());

    // Chosen for another report or the map: no pages, the preview says why, and printing says
    // so too, writing nothing.
    SetNoPrinterPaper(QSizeF(31, 44)); // B9
    // Margins of 15 mm on each side leave 1 × 14 mm of a sheet of 31 × 44 mm, too little for the
    // heads with a line and a column.
    F.UpdateReport();
    EXPECT_EQ(R->PageCount(), 0);
    EXPECT_EQ(F.labPages->text(), QStringLiteral("von 0"));
    EXPECT_FALSE(F.labPaper->isHidden());
    EXPECT_TRUE(F.labPaper->text().startsWith(refused)) << F.labPaper->text().toStdString();
    EXPECT_TRUE(F.labPaper->text().contains(QStringLiteral("„Seite einrichten...“")));
    // Unlike for a report without columns, printing stays enabled here, so that the attempt can
    // tell the user why there are no pages.
    EXPECT_TRUE(F.butPrint->isEnabled());
    try {
        F.Print();
        ADD_FAILURE() << "no error";
    } catch (const EError& e) {
        EXPECT_TRUE(e.Message().startsWith(refused)) << e.Message().toStdString();
    }
    // The refusal comes before the file dialog, so the user is not asked for a name in vain.
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bericht.pdf"))));

    // A paper that holds the report again: the pages come back and the note goes.
    SetNoPrinterPaper(QSizeF(210, 297));
    // The paper alone decides, so the pages return with no new grid and no page setup.
    F.UpdateReport();
    EXPECT_EQ(R->PageCount(), pages);
    EXPECT_TRUE(F.labPaper->isHidden());
}
