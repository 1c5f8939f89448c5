// tests/reports/TextReportTest.cpp
// Part texts with inline codes, laid out and drawn: checked by positions in report units with
// fonts of fixed measures (a font of n points: base line 8n, height 10n, 6n per character).
#include "ReportFixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A report that draws one part of a given text and format. Its fonts are the defaults: 0 and 2
// are 12 points (2 bold), 5 is 9 points.
class TTextProbe : public TFrameReport {
public:
    TTextProbe() : TFrameReport(FixedMetrics()) {}
    QString Text;
    TFormat Format;
    std::vector<int> FontsAsked;
    TMatrix M;

    QSize GetSize(TReportPart, const TPage*, const TMatrixItem*, bool) override { return {}; }
    void SetWidth(TMatrixItem*, int) override {}
    TMatrix& GetMatrix() override { return M; }
    void Build() override {}
    void ToClipboard() override {}
    QString GetText(const TPartInfo&) override { return Text; }
    TFormat GetFormat(const TPartInfo&) override { return Format; }
    const TRepFont& GetFont(int index) override {
        FontsAsked.push_back(index);
        return TFrameReport::GetFont(index);
    }

    TRecordCanvas Draw(const TRepRect& bounds, double factor = 1, TReportPart part = rpCell) {
        TRecordCanvas canvas;
        TPartInfo info;
        info.Part = part;
        info.Bounds = bounds;
        info.Factor = factor;
        DrawPart(canvas, info);
        return canvas;
    }
};

// "text@x,y/size", "b" after the size for bold.
std::vector<std::string> Placed(const TRecordCanvas& canvas) {
    std::vector<std::string> out;
    for (const TCanvasOp& op : canvas.Of(TCanvasOp::opText))
        out.push_back(QStringLiteral("%1@%2,%3/%4%5")
                          .arg(op.Text)
                          .arg(op.X)
                          .arg(op.Y)
                          .arg(op.FontSize)
                          .arg(op.Bold ? QStringLiteral("b") : QString())
                          .toStdString());
    return out;
}

} // namespace

TEST(TextReport, CodesAndAlignment) {
    struct Case {
        const char* text;
        std::vector<std::string> placed;
    };
    // The part is 2000 wide; the text lies between the inner margins at 20 and 1980.
    const std::vector<Case> cases{
        {"#JLleft#JRright", {"left@20,96/12", "right@1620,96/12"}},
        {"#JCmid", {"mid@892,96/12"}},
        // Font and alignment carry on to the following lines.
        {"#F2word\r\nsecond", {"word@20,96/12b", "second@20,216/12b"}},
        {"#JR#F5a\nb", {"a@1926,72/9", "b@1926,162/9"}},
        // A line mixing 12 and 9 points takes the higher font's height and base line.
        {"#F0big#F5small\r\nnext", {"big@20,96/12", "small@236,96/9", "next@20,192/9"}},
        // Text before the first code of its kind goes with the run that follows.
        {"ab#JRcd", {"abcd@1692,96/12"}},
        {"x#F5y", {"xy@20,72/9"}},
        // An empty line keeps the height of its font.
        {"a\r\n\r\nb", {"a@20,96/12", "b@20,336/12"}},
        // Codes that name no font, and codes cut off at the end, are text as written.
        {"#F9a", {"#F9a@20,96/12"}},
        {"#F8", {"#F8@20,96/12"}},
        {"#Fx", {"#Fx@20,96/12"}},
        {"a#F", {"a#F@20,96/12"}},
        {"a#J", {"a#J@20,96/12"}},
        {"#F5a#F", {"a#F@20,72/9"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTextProbe r;
        r.Text = QString::fromUtf8(c.text);
        EXPECT_EQ(Placed(r.Draw({0, 0, 2000, 400})), c.placed);
        for (int i : r.FontsAsked)
            EXPECT_TRUE(i >= 0 && i <= 7) << i;
    }
}

TEST(TextReport, Wrapping) {
    struct Case {
        const char* text;
        TRepRect bounds;
        std::vector<std::string> placed;
        bool keepLineBreaks = false;
    };
    // Font 5: 54 units per character, lines 90 high, base line 72.
    const std::vector<Case> cases{
        // Cut after the blanks; 700 units between the margins.
        {"#F5Zeitungen in Gebieten", {0, 0, 740, 400}, {"Zeitungen @20,72/9", "in @20,162/9", "Gebieten@182,162/9"}},
        // A word wider than the column stands on its own line, cut at its end with an ellipsis.
        {"#F5ab Zeitungsverlag", {0, 0, 740, 400}, {"ab @20,72/9", "Zeitungsver…@20,162/9"}},
        // More lines than fit: the rest is appended to the last line that fits, which is cut.
        {"#F5aa bb cc dd", {0, 0, 240, 200}, {"aa @20,72/9", "bb…@20,162/9"}},
        // Hard line ends are not honoured, unless the format keeps them (a table head's lines).
        {"#F5a\r\nb", {0, 0, 740, 400}, {"a@20,72/9", "b@74,72/9"}},
        {"#F5a\r\nb", {0, 0, 740, 400}, {"a@20,72/9", "b@20,162/9"}, true},
        {"#F5Zeitungen in Gebieten\r\nb",
         {0, 0, 740, 400},
         {"Zeitungen @20,72/9", "in @20,162/9", "Gebieten@182,162/9", "b@20,252/9"},
         true},
        // Break characters other than blanks, none at the last two characters.
        {"#F5a-b/c)d\\ef-g",
         {0, 0, 200, 500},
         {"a-@20,72/9", "b/@20,162/9", "c)@20,252/9", "d\\@20,342/9", "e…@20,432/9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTextProbe r;
        r.Text = QString::fromUtf8(c.text);
        r.Format.DoWrap = true;
        r.Format.KeepLineBreaks = c.keepLineBreaks;
        EXPECT_EQ(Placed(r.Draw(c.bounds)), c.placed);
    }
}

TEST(TextReport, TextsThatDoNotFitAreCutAtTheirEndOrMarked) {
    struct Case {
        const char* text;
        int width; // of the part; the text has 40 units less
        bool figures;
        std::vector<std::string> placed;
    };
    // Font 5: 54 units per character (the ellipsis and "#" too).
    const std::vector<Case> cases{
        // A centred text too wide keeps its beginning: cut at its end only, never on both sides.
        {"#JC#F5Standorte/Gemeinden", 500, false, {"Standor…@20,72/9"}},
        // So does a right-aligned text that is no figure.
        {"#JR#F5Aschaffenburger Allgemeine", 500, false, {"Aschaff…@20,72/9"}},
        // A blank before the cut is left out.
        {"#F5Nach lass", 320, false, {"Nach…@20,72/9"}},
        // A figure is never shown with digits missing: the overflow mark instead, flush right.
        {"#JR#F512.784.038,16", 500, true, {"###@318,72/9"}},
        // As much of the mark as there is room for.
        {"#JR#F512.784.038,16", 100, true, {"#@26,72/9"}},
        // A figure that fits exactly is drawn whole.
        {"#JR#F5123", 202, true, {"123@20,72/9"}},
        // A label beside its value: the label is cut, the value keeps its place.
        {"#JL#F5Kontakte pro Nutzer#JR#F51,1", 700, true, {"Kontakt…@20,72/9", "1,1@518,72/9"}},
        // No room for even a character: the ellipsis alone.
        {"#F5Zeitung", 100, false, {"…@20,72/9"}},
        // Each line of several is cut on its own.
        {"#JC#F5Standorte/Gemeinden\r\nKern", 500, false, {"Standor…@20,72/9", "Kern@142,162/9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTextProbe r;
        r.Text = QString::fromUtf8(c.text);
        r.Format.Figures = c.figures;
        EXPECT_EQ(Placed(r.Draw({0, 0, c.width, 400})), c.placed);
        // The same cut at the scale of a screen: decided in report units, not in pixels.
        TTextProbe s;
        s.Text = r.Text;
        s.Format = r.Format;
        const double f = 96.0 / 720;
        const TRecordCanvas scaled = s.Draw({0, 0, int(std::nearbyint(c.width * f)), int(std::nearbyint(400 * f))}, f);
        QStringList texts;
        for (const std::string& p : c.placed)
            texts << QString::fromStdString(p.substr(0, p.find('@')));
        EXPECT_EQ(scaled.Texts(), texts);
    }
}

TEST(TextReport, BackgroundFramesAndCentring) {
    TTextProbe r;
    r.Text = QStringLiteral("#F5a");
    // White draws no background; without frame lines the client area is the whole part.
    TRecordCanvas plain = r.Draw({0, 0, 100, 300});
    EXPECT_TRUE(plain.Of(TCanvasOp::opFill).empty());
    EXPECT_EQ(Placed(plain), std::vector<std::string>{"a@20,72/9"});

    r.Format.VCenter = true;
    EXPECT_EQ(Placed(r.Draw({0, 0, 100, 300})), std::vector<std::string>{"a@20,177/9"}); // (300 - 90) / 2 + 72

    // A frame line of 3 units at a factor of 0.1 is still one pixel wide; line 1 is 10 units.
    r.Format.VCenter = false;
    r.Format.Background = clSilver;
    r.Format.Frame = {0, 0, 1, -1};
    const TRecordCanvas framed = r.Draw({0, 0, 100, 50}, 0.1);
    const std::vector<TCanvasOp> fills = framed.Of(TCanvasOp::opFill);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].Rect, (TRepRect{0, 0, 100, 50}));
    EXPECT_EQ(fills[0].Color, clSilver);
    EXPECT_EQ(fills[1].Rect, (TRepRect{0, 0, 1, 50}));
    EXPECT_EQ(fills[2].Rect, (TRepRect{0, 0, 100, 1}));
    EXPECT_EQ(fills[3].Rect, (TRepRect{99, 0, 100, 50}));
    // The text begins inside the frame: 1 pixel, then the margin of 20 × 0.1.
    ASSERT_EQ(framed.Of(TCanvasOp::opText).size(), 1u);
    EXPECT_EQ(framed.Of(TCanvasOp::opText)[0].X, 3);
    EXPECT_EQ(framed.Of(TCanvasOp::opText)[0].Y, 1 + 7); // 72 × 0.1 rounded

    // The page is white before anything else.
    r.Format = TFormat();
    const TRecordCanvas page = r.Draw({0, 0, 100, 50}, 1, rpPage);
    ASSERT_FALSE(page.Ops.empty());
    EXPECT_EQ(page.Ops[0].Kind, TCanvasOp::opFill);
    EXPECT_EQ(page.Ops[0].Color, clWhite);
}

TEST(TextReport, MeasuredHeights) {
    struct Case {
        const char* text;
        TFormat format;
        int height;
    };
    TFormat framed;
    framed.Frame = {1, 0, 1, 1}; // top 3, bottom 10; the sides do not count
    TFormat wrapped;
    wrapped.DoWrap = true;
    for (const Case& c :
         {Case{"#F5X", {}, 90}, Case{"#F5a\r\nb\r\nc", {}, 270}, Case{"#F0X", {}, 120}, Case{"#F4X#F0X", {}, 120},
          Case{"#F5X", framed, 103}, Case{"", {}, 0}, Case{"#F5aa bb", wrapped, 180}}) {
        SCOPED_TRACE(c.text);
        TTextProbe r;
        EXPECT_EQ(r.GetHeight(QString::fromUtf8(c.text), c.format), c.height);
    }
}

TEST(TextReport, TextLines) {
    EXPECT_EQ(TextLines(QString()), QStringList());
    EXPECT_EQ(TextLines(QStringLiteral("a")), QStringList{QStringLiteral("a")});
    EXPECT_EQ(TextLines(QStringLiteral("a\r\nb\rc\nd\r\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(TextLines(QStringLiteral("\n\n")), (QStringList{QString(), QString()}));
}

// The painter's canvas: fills cover exactly their pixels, every part's clip lies within the
// painter's own, and text measured in report units is drawn as wide, whatever the scale.
TEST(TextReport, PainterCanvas) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setClipRect(0, 0, 30, 30);
        TPainterReportCanvas canvas(p);
        EXPECT_EQ(canvas.ClipBounds(), (TRepRect{0, 0, 30, 30}));
        canvas.SetClip({20, 20, 80, 80});
        canvas.FillRect({0, 0, 100, 100}, clRed);
        canvas.ResetClip();
        canvas.FillRect({0, 0, 2, 2}, clBlue);
        canvas.FillRect({50, 50, 60, 60}, clBlue); // outside the painter's clip
    }
    EXPECT_EQ(image.pixelColor(19, 19), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(29, 29), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(55, 55), QColor(Qt::white));

    TRepFont font;
    SetRepFont(font, QStringLiteral("Tahoma"), 9, 0, clBlack, QtReportMetrics());
    const QString text = QStringLiteral("Zeitungen in Gebieten, Auflage 1.234.567");
    const int width = QtReportMetrics().TextWidth(font, text);
    ASSERT_GT(width, 0);
    for (double factor : {96.0 / 720, 0.25, 600.0 / 720}) {
        SCOPED_TRACE(factor);
        const int expected = int(std::nearbyint(width * factor));
        QImage line(expected + 40, int(font.Height * factor) + 10, QImage::Format_RGB32);
        line.fill(Qt::white);
        {
            QPainter p(&line);
            TPainterReportCanvas canvas(p);
            canvas.TextOut(10, int(font.BaseLine * factor) + 2, font, factor, text, width);
        }
        int left = line.width(), right = -1;
        for (int x = 0; x < line.width(); ++x)
            for (int y = 0; y < line.height(); ++y)
                if (line.pixelColor(x, y).lightness() < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // The ink ends where the measure ends, give or take the last glyph's side bearing.
        const double slack = 1 + 20 * factor;
        EXPECT_GE(left, 10 - slack);
        EXPECT_NEAR(right + 1, 10 + expected, slack);
    }

    // A text that crosses its part's rectangle is cut at its edge; one that fits is drawn whole.
    auto inkRight = [&](const TRepRect& clip, int width) {
        QImage img(400, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            TPainterReportCanvas canvas(p);
            canvas.SetClip(clip);
            canvas.TextOut(2, 26, font, 0.25, text, width);
            canvas.ResetClip();
        }
        int right = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixelColor(x, y).lightness() < 160)
                    right = std::max(right, x);
        return right;
    };
    EXPECT_GT(inkRight({0, 0, 400, 40}, width), 60);
    EXPECT_LT(inkRight({0, 0, 60, 40}, width), 60);
    EXPECT_EQ(inkRight({0, 0, 0, 40}, width), -1);

    // A text flush with its part's edge sets no clip of the painter: on a PDF each clip is a path
    // of its own, written and compressed for every cell.
    QImage img(400, 40, QImage::Format_RGB32);
    QPainter p(&img);
    TPainterReportCanvas canvas(p);
    canvas.SetClip({0, 0, int(std::ceil(2 + width * 0.25)), 40});
    canvas.TextOut(2, 26, font, 0.25, text, width);
    EXPECT_FALSE(p.hasClipping());
}

// On a PDF the canvas holds texts back to write a page's fills in one run: what lies over what
// stays as drawn: a fill over an earlier text still covers it, a text after a fill lies on it.
TEST(TextReport, PdfCanvasKeepsOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("order.pdf"));
    TRepFont font;
    SetRepFont(font, QStringLiteral("Tahoma"), 40, 0, clBlack, QtReportMetrics());
    const QString text = QStringLiteral("MMMMMMMM");
    const int width = QtReportMetrics().TextWidth(font, text);
    const int height = font.Height;
    {
        QPdfWriter pdf(file);
        pdf.setResolution(720); // a report unit per device pixel
        QPainter p(&pdf);
        TPainterReportCanvas canvas(p);
        // Row 1: a text, then a red fill over its left half.
        canvas.TextOut(100, 100 + font.BaseLine, font, 1, text, width);
        canvas.FillRect({100, 100, 100 + width / 2, 100 + height}, clRed);
        // Row 2: a blue fill, then a text on it.
        canvas.FillRect({100, 400, 100 + width, 400 + height}, clBlue);
        canvas.TextOut(100, 400 + font.BaseLine, font, 1, text, width);
        canvas.Flush();
    }
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"),
                  file, dir.filePath(QStringLiteral("order"))});
    ASSERT_TRUE(render.waitForFinished(20000));
    QImage image(dir.filePath(QStringLiteral("order.png")));
    ASSERT_FALSE(image.isNull());
    // 720 report units per inch drawn at 72 pixels per inch: a tenth.
    auto dark = [&](int left, int top, int right, int bottom) {
        int n = 0;
        for (int x = left / 10 + 1; x < right / 10 - 1; ++x)
            for (int y = top / 10 + 1; y < bottom / 10 - 1; ++y)
                if (image.pixelColor(x, y).lightness() < 60)
                    ++n;
        return n;
    };
    const int half = 100 + width / 2;
    EXPECT_EQ(dark(100, 100, half, 100 + height), 0);         // covered by the red fill
    EXPECT_GT(dark(half, 100, 100 + width, 100 + height), 0); // beside it
    EXPECT_GT(dark(100, 400, 100 + width, 400 + height), 0);  // on the blue fill
}
