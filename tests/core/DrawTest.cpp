// tests/core/DrawTest.cpp
#include "TestSupport.h"
#include "base/unColor.h"
#include "gui/unDraw.h"

#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

// Checks the drawing helpers by numbers and pixels: colour shifts, scaled lengths, hatch pictures,
// brushes and turned text. What is drawn is read back from the image, and brushes from the
// painter's state. ShiftColor is tried with a QColor and with the value of RGBColor, which must
// agree; a channel of 240 shifted by 30 is held at 255.
TEST(Draw, ShiftColorHoldsEachChannelInRange) {
    struct Case {
        QColor Color;
        int Delta;
        QColor Result;
    };
    for (const Case& c :
         {Case{Qt::white, 40, Qt::white}, Case{Qt::black, -40, Qt::black},
          Case{QColor(100, 150, 240), 30, QColor(130, 180, 255)}, Case{QColor(10, 200, 30), -20, QColor(0, 180, 10)}}) {
        EXPECT_EQ(ShiftColor(c.Color, c.Delta), c.Result);
        EXPECT_EQ(ShiftColor(RGBColor(c.Color.red(), c.Color.green(), c.Color.blue()), c.Delta),
                  RGBColor(c.Result.red(), c.Result.green(), c.Result.blue()));
    }
    // System colours are resolved first.
    EXPECT_EQ(ShiftColor(clInfoBk, 20), RGBColor(255, 255, 245));
    // Shifts in a row do not simply add up: the first one holds green and blue at 255, so taking
    // off 30 leaves 225, where a single shift by 120 would give 255.
    EXPECT_EQ(ShiftColor(ShiftColor(clAqua, 150), -30), RGBColor(120, 225, 225));
}

TEST(Draw, ScalePPIRoundsToTheEvenNeighbour) {
    struct Case {
        int Pixels;
        int PPI;
        int Result;
    };
    // Lengths are meant for 96 PPI. 10 * 120 / 96 is 12.5 and goes to 12, while 14 * 120 / 96 is
    // 17.5 and goes to 18.
    for (const Case& c :
         {Case{18, 96, 18}, Case{18, 144, 27}, Case{15, 120, 19}, Case{10, 120, 12}, Case{14, 120, 18}}) {
        SCOPED_TRACE(c.Pixels);
        EXPECT_EQ(ScalePPI(c.Pixels, c.PPI), c.Result);
    }
}

TEST(Draw, HatchBitmapsDrawTheirLines) {
    using TPixels = QSet<std::pair<int, int>>;
    // Gives one point per row, starting at x0 and leaving out those outside the 8 by 8 picture.
    // diagonal(8, -1) thus loses its first point and runs from (7, 1) to (1, 7), one pixel to the
    // right of diagonal(7, -1).
    const auto diagonal = [](int x0, int dx) {
        TPixels p;
        for (int i = 0; i < 8; ++i)
            if (x0 + dx * i >= 0 && x0 + dx * i < 8)
                p.insert({x0 + dx * i, i});
        return p;
    };
    TPixels row, column;
    for (int i = 0; i < 8; ++i) {
        row.insert({i, 4});
        column.insert({4, i});
    }
    struct Case {
        TBrushStyle Style;
        // The pixels expected in the foreground colour; an empty set means a picture wholly in the
        // background colour.
        TPixels Fore;
    };
    const Case cases[] = {
        {bsSolid, {}},
        {bsClear, {}},
        {bsHorizontal, row},
        {bsVertical, column},
        {bsFDiagonal, diagonal(0, 1)},
        {bsBDiagonal, diagonal(7, -1)},
        {bsCross, row + column},
        {bsDiagCross, diagonal(0, 1) + diagonal(8, -1)},
    };
    THatchBitmap hatch;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Style));
        const QImage& img = hatch.Get(Qt::red, Qt::white, c.Style, 8);
        ASSERT_EQ(img.size(), QSize(8, 8));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(img.pixelColor(x, y), c.Fore.contains({x, y}) ? QColor(Qt::red) : QColor(Qt::white))
                    << x << "," << y;
    }
    EXPECT_EQ(hatch.Get(Qt::red, Qt::white, bsFDiagonal, 5).size(), QSize(5, 5)); // drawn afresh in the new size
}

TEST(Draw, SetBrushChoosesFillOrHatch) {
    QImage img(4, 4, QImage::Format_RGB32);
    QPainter p(&img);
    SetBrush(p, Qt::red, Qt::blue, bsSolid);
    EXPECT_EQ(p.brush(), QBrush(Qt::blue));
    SetBrush(p, Qt::red, Qt::blue, bsClear);
    EXPECT_EQ(p.brush().style(), Qt::NoBrush);
    SetBrush(p, Qt::red, Qt::blue, bsDiagCross);
    EXPECT_EQ(p.brush(), QBrush(Qt::red, Qt::DiagCrossPattern));
    EXPECT_EQ(p.background().color(), QColor(Qt::blue));
    EXPECT_EQ(p.backgroundMode(), Qt::OpaqueMode);
}

TEST(Draw, TextOutAngleTurnsTheTextCounterClockwise) {
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(20);
    p.setFont(f);
    p.setPen(Qt::black);
    // The angle counts in tenths of a degree, and the painter must come back unturned.
    TextOutAngle(p, 900, 100, 100, QStringLiteral("MMMM"));
    EXPECT_TRUE(p.transform().isIdentity());
    p.end();
    // Turned by 90°, the text runs upwards from (100, 100) with its glyphs right of x = 100.
    int above = 0;
    // Unturned, four letters M at 20 pixels would reach past x = 130 and be counted here.
    int elsewhere = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (img.pixelColor(x, y).lightness() < 128)
                ++(x >= 100 && x < 130 && y < 100 ? above : elsewhere);
    EXPECT_GT(above, 50);
    EXPECT_EQ(elsewhere, 0);
}
