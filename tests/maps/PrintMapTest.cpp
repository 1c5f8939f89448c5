// tests/maps/PrintMapTest.cpp
// The print map: the page's rectangles, the scale bar's steps, the centre held within the map,
// the blocks, and the page drawn into a picture and a PDF over the sample areas.
#include "MapFixture.h"
#include "MemStream.h"
#include "RefDataBuilder.h"
#include "TextDevice.h"
#include "base/unError.h"
#include "elements/unMElements.h"
#include "files/unBlockStream.h"
#include "map/unXGrenzen.h"
#include "widgets/unPrintMap.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

int N(double v) { return int(std::nearbyint(v)); }
bool IsEmpty(const TRect& r) { return r.Bottom <= r.Top || r.Right <= r.Left; }

// A4 at 600 dpi with a printable area 100 pixels in from every edge.
class TA4Printer : public IPagePrinter {
public:
    bool Available() const override { return true; }
    quint8 Orientation() const override { return FOrientation; }
    void SetOrientation(quint8 o) override { FOrientation = o; }
    int PixelsPerInch() const override { return 600; }
    QSize PhysicalSize() const override { return FOrientation ? QSize(7016, 4961) : QSize(4961, 7016); }
    QSize PrintableSize() const override { return PhysicalSize() - QSize(200, 200); }
    QPoint PhysicalOffset() const override { return {100, 100}; }

private:
    quint8 FOrientation = 0;
};

TEST(PrintLayout, ThePageHasItsHeadFootScaleBarAndLegendsInPlace) {
    struct Case {
        const char* name;
        QSize size;
        bool theme;
        int outlines;
    };
    // 15 mm margins on A4 in 1/720 inch: 5103 × 7569 printable, landscape the other way round.
    for (const Case& c : {Case{"portrait", {5103, 7569}, true, 2}, Case{"landscape", {7569, 5103}, true, 2},
                          Case{"no theme", {5103, 7569}, false, 2}, Case{"no outline", {5103, 7569}, true, 0}}) {
        SCOPED_TRACE(c.name);
        const TPrintLayout l = PrintLayout({425, 425}, c.size, 1, c.theme, 60, c.outlines);
        EXPECT_EQ(l.Page, (TRect{425, 425, 425 + c.size.width(), 425 + c.size.height()}));
        EXPECT_EQ(l.Frame, (TRect{425, 425 + 188, 425 + c.size.width(), 425 + c.size.height() - 150}));
        EXPECT_EQ(l.Scale, (TRect{425, l.Frame.Bottom - 200, 425 + 2000, l.Frame.Bottom}));
        EXPECT_EQ(l.Theme.Left, l.Frame.Right - 2100);
        EXPECT_EQ(l.Theme.Top, c.theme ? l.Frame.Bottom - 400 : l.Frame.Bottom);
        // The outline legend sits on the theme legend, or on the frame's bottom without it.
        EXPECT_EQ(l.Outline.Bottom, c.theme ? l.Theme.Top + 1 : l.Frame.Bottom);
        EXPECT_EQ(l.Outline.Bottom - l.Outline.Top, c.outlines ? 60 * (c.outlines + 1) : 0);
    }
}

TEST(PrintLayout, AnOutlineLegendOfManyLinesEndsAtTheFrameAndSaysItIsIncomplete) {
    const TPrintLayout l = PrintLayout({0, 0}, {5103, 7569}, 1, true, 60, 500);
    EXPECT_EQ(l.Outline.Top, l.Frame.Top);
    const int listed = OutlineLegendRows(500, l.Outline.Top, l.Outline.Bottom, 60);
    EXPECT_LT(listed, 500);
    EXPECT_GT(listed, 100);
    // Two lines that fit, or one more line than fits, are listed whole.
    EXPECT_EQ(OutlineLegendRows(2, 0, 180, 60), 2);
    EXPECT_EQ(OutlineLegendRows(4, 0, 240, 60), 1);
}

TEST(PrintLayout, ScaleStepsArePlainValues) {
    struct Case {
        double km, step;
    };
    for (const Case& c : {Case{437, 400}, Case{73, 50}, Case{170, 100}, Case{17, 10}, Case{7, 5}, Case{3, 3},
                          Case{0.8, 1}, Case{0.3, 0.2}, Case{0.12, 0.1}, Case{0.06, 0.05}, Case{0, 0}}) {
        SCOPED_TRACE(c.km);
        EXPECT_DOUBLE_EQ(ScaleStep(c.km), c.step);
    }
}

class PrintMap : public testing::Test {
protected:
    void SetUp() override {
        SetPagePrinter(&Printer);
        Ref = std::make_unique<TRefDataScope>(TRefDataBuilder::Sample());
        W = std::make_unique<TMapPlan>();
        W->Show({500, 501, 502, 503}, gaGem);
        View = std::make_unique<TPrintMap>(*W->Map, 0.07, 2);
        View->resize(600, 800);
    }
    void TearDown() override {
        View.reset();
        W.reset();
        SetPagePrinter(nullptr);
    }

    TA4Printer Printer;
    TRequestLog Log;
    std::unique_ptr<TRefDataScope> Ref;
    std::unique_ptr<TMapPlan> W;
    std::unique_ptr<TPrintMap> View;
};

TEST_F(PrintMap, TheCentreKeepsTheFrameWithinTheMap) {
    View->SetFactor(1);
    View->SetCenter({0, 0});
    const TPoint low = View->Center;
    EXPECT_GT(low.X, MapExtent.Left);
    EXPECT_GT(low.Y, MapExtent.Top);
    View->SetCenter({100000, 100000});
    EXPECT_EQ(MapExtent.Right - View->Center.X, low.X - MapExtent.Left);
    EXPECT_EQ(MapExtent.Bottom - View->Center.Y, low.Y - MapExtent.Top);
    // A frame wider than the map: the upper bound wins.
    View->SetFactor(0.02);
    View->SetCenter({34000, 74000});
    const QSize size = View->PhysicalPage->Size();
    const qint32 w2 = qRound(size.width() * View->CPI / 720 / 2);
    EXPECT_EQ(View->Center.X, MapExtent.Right - w2);
}

TEST_F(PrintMap, AScaleOf25000ShowsTheScaleBarInFractionsOfAKilometre) {
    View->SetScale(25000);
    EXPECT_EQ(View->GetScale(), 25000);
    // The bar: 2000 page units, three quarters in four steps.
    const double kmPerInch = 25000 * 2.54e-5;
    const double step = ScaleStep(2000.0 / 720 * 0.75 / 4 * kmPerInch);
    EXPECT_GT(step, 0);
    EXPECT_LT(step, 1);
    // Drawn without a failure.
    const QImage img = View->PageImage(72);
    EXPECT_FALSE(img.isNull());
}

TEST_F(PrintMap, TheSectionKeepsPositionTitleAndOptionsAndIgnoresABadMagnification) {
    View->Title = QStringLiteral("Verbreitung");
    View->FileName = true;
    View->Legend2 = false;
    View->SetFactor(0.5);
    View->SetCenter({34000, 74000});
    const TPoint center = View->Center;
    const double cpi = View->CPI;
    const QByteArray bytes = Stored(*View);
    auto load = [&](const QByteArray& b, bool insert) {
        auto s = MemReader(b);
        ASSERT_TRUE(s->ReadBlock(0));
        View->BlockLoad(*s, insert);
    };
    View->SetNew();
    load(bytes, true);
    EXPECT_TRUE(View->Title.isEmpty());
    load(bytes, false);
    EXPECT_EQ(View->Title, QStringLiteral("Verbreitung"));
    EXPECT_TRUE(View->FileName);
    EXPECT_FALSE(View->Legend2);
    EXPECT_EQ(View->Center, center);
    EXPECT_DOUBLE_EQ(View->CPI, cpi);
    // A magnification of 0 or no number at all keeps the current one.
    for (const double bad : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        auto s = TBlockStream::MemCreate();
        s->WriteBegin(bkPrintMap::Section);
        s->WriteDou(bkPrintMap::CPI, bad);
        s->WriteEnd(bkPrintMap::Section);
        load(MemBytes(*s), false);
        EXPECT_DOUBLE_EQ(View->CPI, cpi);
    }
}

TEST_F(PrintMap, PercentAndFitFollowTheView) {
    int told = 0;
    QObject::connect(View.get(), &TPrintMap::PercentChanged, [&told] { ++told; });
    View->SetPercent(125);
    EXPECT_EQ(View->GetPercent(), 125);
    View->SetPercent(0);
    const QSize total = View->PhysicalPage->TotalSize();
    const QSize v = View->viewport()->size();
    const double fit = std::min(double(v.width()) / total.width(), double(v.height()) / total.height());
    EXPECT_DOUBLE_EQ(View->PageFactor(), fit);
    EXPECT_EQ(told, 2);
}

TEST_F(PrintMap, ThePageGoesIntoAOnePagePdf) {
    View->Title = QStringLiteral("Karte Nord");
    W->Map->MElements().PieDefaults.PieSource = psNone;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("karte.pdf"));
    View->WritePdf(file, 150);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 1);
}

TEST_F(PrintMap, TheCopyIsAPngAndAPdfNoLargerThanTheScreen) {
    View->ToClipboard();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
    QImage png;
    ASSERT_TRUE(png.loadFromData(mime->data(QStringLiteral("image/png")), "PNG"));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_LE(png.width(), screen.width());
    EXPECT_LE(png.height(), screen.height());
    // The sheet's proportions stay.
    const QSize total = View->PhysicalPage->TotalSize();
    EXPECT_NEAR(double(png.width()) / png.height(), double(total.width()) / total.height(), 0.01);
    // At the printer's resolution: 600 dpi of the stand-in printer.
    View->ToClipboardAsPrint();
    const QImage print = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    EXPECT_NEAR(print.width(), total.width() * 600.0 / 720, 1);
}

TEST_F(PrintMap, APressOnTheMapSelectsAnElementAndTheDragMovesIt) {
    View->show();
    View->SetPercent(100);
    View->SetFactor(1);
    View->SetCenter({31048, 70048});
    View->DragPos = false;
    TMElements& e = W->Map->MElements();
    e.SetEClass(ecCircle);
    e.CircleRadius = 1;
    TMCircle* c = e.NewCircle({31024, 70024});
    e.SetSelected(nullptr);
    // Where the circle's centre lies in the view: the page's pixel less the scroll position.
    auto at = [&](TPoint cell) {
        const TPoint p = View->CellToPixel(cell);
        const int sx = View->horizontalScrollBar()->value(), sy = View->verticalScrollBar()->value();
        return QPoint(p.X - sx, p.Y - sy); // a page wider and higher than the view has no inset
    };
    QTest::mousePress(View->viewport(), Qt::LeftButton, {}, at({31024, 70024}));
    EXPECT_EQ(e.Selected, c);
    QMouseEvent move(QEvent::MouseMove, QPointF(at({31060, 70060})), QPointF(), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(View->viewport(), &move);
    QTest::mouseRelease(View->viewport(), Qt::LeftButton, {}, at({31060, 70060}));
    const TPoint mid = RectCenter(c->Clip);
    EXPECT_NEAR(mid.X, 31060, 2);
    EXPECT_NEAR(mid.Y, 70060, 2);
}

TEST(ThemeLegend, ShortFiguresHaveThreeSignificantDigitsAndAUnit) {
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    for (const Case& c : {Case{408000, 3, "408 Tsd"}, Case{1220000, 3, "1,22 Mio"}, Case{999600, 3, "1 Mio"},
                          Case{-2500000000, 3, "-2,5 Mrd"}, Case{142, 3, "142"}, Case{0.012345, 3, "0,0123"},
                          Case{0, 3, "0"}, Case{1000100, 5, "1,0001 Mio"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortFigure(c.value, c.digits), QString::fromUtf8(c.text));
    }
}

TEST(ThemeLegend, FiguresThatFitStayWholeUnderTheBar) {
    TThemeMan t;
    t.Auto = true;
    t.Count = 8;
    t.SetMinMax(0, 80);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(50);
    const TRect box{0, 0, 2100, 400};
    const TThemeLegend l = ThemeLegend(t, box, QFontMetrics(f));
    EXPECT_EQ(l.Bar, QRect(QPoint(80, 136), QPoint(2020, 280)));
    ASSERT_EQ(l.Labels.size(), 8u);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(l.Labels[std::size_t(i - 1)].Text, t.GetMinStr(i));
        EXPECT_EQ(l.Labels[std::size_t(i - 1)].Rect.top(), l.Labels[0].Rect.top()) << i;
    }
}

// The widest themes the editor offers (eight classes with limits of seven digits and more,
// automatic or typed, negative, close together), drawn as the screen, the clipboard, a PDF and
// the printer draw the page: no label of the theme legend meets another or leaves the legend,
// and limits that differ read differently.
TEST_F(PrintMap, TheThemeLegendsLabelsNeverMeet) {
    TThemeMan& t = W->Map->Setup.ThemeMan;
    struct Case {
        const char* name;
        bool autoTheme;
        std::vector<double> limits; // manual; for an automatic theme its range
    };
    const std::vector<Case> cases{
        {"seven digits", true, {0, 9999999}},
        {"typed with decimals",
         false,
         {1234567.891, 2345678.912, 3456789.123, 4567891.234, 5678912.345, 6789123.456, 7891234.567, 8912345.678}},
        {"close together", false, {1000000, 1000100, 1000200, 1000300, 1000400, 1000500, 1000600, 1000700}},
        {"negative", false, {-9000000, -8000000, -7000000, -6000000, -5000000, -4000000, -3000000, -2000000}},
        {"billions", true, {0, 98765432109}}};
    for (const Case& c : cases) {
        t.FieldID = DefaultThemeField;
        t.Count = 8;
        t.Auto = c.autoTheme;
        if (c.autoTheme) {
            t.SetMinMax(c.limits[0], c.limits[1]);
        } else {
            for (std::size_t i = 0; i < 8; ++i)
                t.Mins[i].D = c.limits[i];
        }
        for (const int dpi : {96, 150, 300, 600}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " dpi");
            const double x = dpi / 720.0;
            TTextDevice device(View->PhysicalPage->TotalSize() * x, dpi);
            {
                QPainter p(&device);
                View->DrawPage(p, {0, 0}, x, dpi);
            }
            const TPrintLayout layout = View->Layout({0, 0}, x, device);
            const QRectF box(QPointF(layout.Theme.Left, layout.Theme.Top),
                             QPointF(layout.Theme.Right, layout.Theme.Bottom));
            const int labelPixels = std::max(1, int(std::nearbyint(50 * x)));
            std::vector<TTextDevice::TText> labels;
            for (const auto& text : device.Texts())
                if (text.PixelSize == labelPixels && box.intersects(text.Box))
                    labels.push_back(text);
            ASSERT_EQ(labels.size(), 8u);
            std::set<QString> distinct;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                distinct.insert(labels[i].Text);
                EXPECT_TRUE(box.contains(labels[i].Box)) << labels[i].Text.toStdString();
                for (std::size_t j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE(labels[i].Box.intersects(labels[j].Box))
                        << labels[i].Text.toStdString() << " meets " << labels[j].Text.toStdString();
            }
            EXPECT_EQ(distinct.size(), 8u);
        }
    }
}

// The map's page on the papers planners print on, with the preset margins of 15 mm, drawn as the
// preview, the screen copy and the printer draw it: the title, the frame, the scale bar, the
// legends, the date and the foot lines lie inside the printable page, and none is drawn over
// another. Where the page holds the scale bar and the theme legend side by side at their widths,
// they stand where they always stood. A paper too small for the map prints nothing and says why.
TEST(PrintPage, EveryPartLiesInsideThePageAndNoneOverAnother) {
    const auto restore = qScopeGuard([] { SetNoPrinterPaper(QSizeF(210, 297)); });
    TRefDataScope ref(TRefDataBuilder::Sample());
    TMapPlan w; // no areas: every text drawn is the page's own
    TPrintMap view(*w.Map, 0.07, 2);
    view.Title = QStringLiteral("Verbreitung der Tageszeitungen in allen Kreisen Niedersachsens, Stand Dezember 2026");
    view.FootLeft1 = QStringLiteral("Orv 4 - 4.0.0 - Copyright © Velanto - Entwicklung: Velanto Software");
    view.FootLeft2 = QStringLiteral("Zusätzliche Quellen: IVW VA 2022, MA 2025 Tageszeitungen");
    view.PlanFileName = QStringLiteral("/home/planer/Kampagnen/2027/Frühjahr/Niedersachsen Nord.orv4");
    view.FileName = true;
    TThemeMan& theme = w.Map->Setup.ThemeMan;
    theme.FieldID = DefaultThemeField;
    theme.Count = 8;
    theme.Auto = true;
    theme.SetMinMax(0, 9999999);
    for (const qint32 id : {901, 902}) {
        TXGrenze* xg = w.Map->XGrenzen.Add(id, xgStandort);
        xg->Name = id == 901 ? QStringLiteral("Nord") : QStringLiteral("Süd");
        xg->Visible = true;
    }

    struct Case {
        const char* name;
        QSizeF paper; // mm, portrait
        quint8 orientation;
        bool asAlways; // the scale bar and the theme legend at their widths
    };
    const Case cases[] = {
        {"A4", {210, 297}, 0, true},
        {"A4 quer", {210, 297}, 1, true},
        {"Letter", {215.9, 279.4}, 0, true},
        {"Letter quer", {215.9, 279.4}, 1, true},
        {"A5", {148, 210}, 0, false},
        {"A5 quer", {148, 210}, 1, true},
        {"A6", {105, 148}, 0, false},
        {"A6 quer", {105, 148}, 1, false},
        {"B7", {88, 125}, 0, false},
        {"B7 quer", {88, 125}, 1, false},
        {"the least page, 50 × 48 mm", {78, 80}, 1, false},
    };
    const auto inside = [](const QRectF& box, const TRect& r) {
        return box.left() >= r.Left && box.top() >= r.Top && box.right() <= r.Right && box.bottom() <= r.Bottom;
    };
    const auto meet = [](const TRect& a, const TRect& b) {
        return !IsEmpty(a) && !IsEmpty(b) && a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom &&
               b.Top < a.Bottom;
    };
    const auto apart = [](const std::vector<TTextDevice::TText>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].Box.intersects(texts[j].Box))
                    << texts[i].Text.toStdString() << " meets " << texts[j].Text.toStdString();
    };
    for (const Case& c : cases) {
        SetNoPrinterPaper(c.paper);
        view.PhysicalPage->Init({15, 15, 15, 15}, c.orientation);
        EXPECT_TRUE(view.PaperFits()) << c.name;
        const TRect m = view.PhysicalPage->GetMargins();
        for (const int dpi : {72, 150, 600}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " dpi");
            const double x = dpi / 720.0;
            TTextDevice device(view.PhysicalPage->TotalSize() * x, dpi);
            {
                QPainter p(&device);
                view.DrawPage(p, {m.Left, m.Top}, x, dpi);
            }
            const TPrintLayout l = view.Layout({m.Left, m.Top}, x, device);
            EXPECT_TRUE(inside(
                QRectF(l.Frame.Left, l.Frame.Top, l.Frame.Right - l.Frame.Left, l.Frame.Bottom - l.Frame.Top), l.Page));
            for (const TRect* box : {&l.Scale, &l.Theme, &l.Outline}) {
                EXPECT_FALSE(IsEmpty(*box));
                EXPECT_TRUE(
                    inside(QRectF(box->Left, box->Top, box->Right - box->Left, box->Bottom - box->Top), l.Frame));
            }
            EXPECT_FALSE(meet(l.Scale, l.Theme));
            EXPECT_FALSE(meet(l.Scale, l.Outline));
            if (c.asAlways) {
                EXPECT_EQ(l.Scale, (TRect{l.Frame.Left, l.Frame.Bottom - N(200 * x), N(l.Frame.Left + 2000 * x),
                                          l.Frame.Bottom}));
                EXPECT_EQ(l.Theme, (TRect{N(l.Frame.Right - 2100 * x), l.Frame.Bottom - N(400 * x), l.Frame.Right,
                                          l.Frame.Bottom}));
            }

            // Every text in the head, in the foot or in its box, never over the map. The page lays
            // its texts out by whole pixels, which may fall a fraction short of a text's own box.
            std::vector<TTextDevice::TText> foot, scale, legend;
            for (TTextDevice::TText t : device.Texts()) {
                t.Box.adjust(1, 1, -1, -1);
                EXPECT_TRUE(inside(t.Box, l.Page)) << t.Text.toStdString();
                if (t.Box.bottom() <= l.Frame.Top)
                    EXPECT_EQ(t.PixelSize, N(150 * x)) << t.Text.toStdString() << " the title alone above the map";
                else if (t.Box.top() >= l.Frame.Bottom)
                    foot.push_back(t);
                else if (inside(t.Box, l.Scale)) {
                    if (t.Text != QStringLiteral(" km")) // beside the last mark
                        scale.push_back(t);
                } else if (inside(t.Box, l.Theme))
                    legend.push_back(t);
                else
                    EXPECT_TRUE(inside(t.Box, l.Outline)) << t.Text.toStdString() << " over the map";
            }
            EXPECT_EQ(foot.size(), 4u) << "program line, date, sources, file";
            EXPECT_EQ(scale.size(), 5u) << "the marks 0 to 4";
            EXPECT_EQ(legend.size(), 9u) << "the theme's caption and its eight limits";
            apart(foot);
            apart(scale);
            apart(legend);
        }
    }

    // Narrower or lower than 50 × 48 mm within the margins, the map has no page.
    struct Small {
        const char* name;
        QSizeF paper;
        quint8 orientation;
    };
    for (const Small& c :
         {Small{"49 × 48 mm", {78, 79}, 1}, Small{"50 × 47 mm", {77, 80}, 1}, Small{"B8", {62, 88}, 0}}) {
        SCOPED_TRACE(c.name);
        SetNoPrinterPaper(c.paper);
        view.PhysicalPage->Init({15, 15, 15, 15}, c.orientation);
        EXPECT_FALSE(view.PaperFits());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("karte.pdf"));
        try {
            view.WritePdf(file);
            ADD_FAILURE() << "written";
        } catch (const EError& e) {
            EXPECT_EQ(e.Message(), MapPaperTooSmallText());
        }
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_THROW(view.ToClipboard(), EError);
    }
    EXPECT_EQ(MapPaperTooSmallText(),
              QStringLiteral("Das Papier ist für die Karte zu klein: Innerhalb der Ränder braucht sie mindestens 50 × "
                             "48 mm. Bitte unter „Seite einrichten...“ ein größeres Papier oder schmalere Ränder "
                             "wählen."));
}

} // namespace
