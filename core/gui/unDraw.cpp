// core/gui/unDraw.cpp
#include "gui/unDraw.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Without a screen the layout resolution is returned, so that ScalePPI leaves sizes unchanged.
int ScreenPPI() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::nearbyint(screen->logicalDotsPerInch())) : LayoutPPI;
}

int ScalePPI(int pixels) { return ScalePPI(pixels, ScreenPPI()); }

// At 144 pixels per inch 3 becomes 4.5 and is rounded to 4, while 5 becomes 7.5 and is rounded to
// 8.
int ScalePPI(int pixels, int currentPPI) { return int(std::nearbyint(double(pixels) * currentPPI / LayoutPPI)); }

QColor ShiftColor(const QColor& color, int delta) {
    // Converted first, since the colour may be held in another model such as HSV. Alpha is not
    // carried over; the result is opaque.
    const QColor c = color.toRgb();
    const auto shift = [delta](int v) { return std::clamp(v + delta, 0, 255); };
    return QColor(shift(c.red()), shift(c.green()), shift(c.blue()));
}

const QImage& THatchBitmap::Get(const QColor& fore, const QColor& back, TBrushStyle style, int size) {
    size = std::max(size, 1);
    // The image is allocated anew only when the size changes; otherwise the next call draws over
    // the one returned before.
    if (Bitmap.width() != size || Bitmap.height() != size)
        Bitmap = QImage(size, size, QImage::Format_RGB32);
    Bitmap.fill(back.rgb());
    const QRgb f = fore.rgb();
    const int s = size;
    switch (style) {
    case bsHorizontal: Line(0, s / 2, s, s / 2, f); break;
    case bsVertical: Line(s / 2, 0, s / 2, s, f); break;
    case bsFDiagonal: Line(0, 0, s, s, f); break;
    // Runs from the top right pixel to the bottom left one; for size 8 from (7,0) to (0,7).
    case bsBDiagonal: Line(s - 1, 0, -1, s, f); break;
    case bsCross:
        Line(0, s / 2, s, s / 2, f);
        Line(s / 2, 0, s / 2, s, f);
        break;
    case bsDiagCross:
        // For size 8 the second line starts outside at (8,0), which Line skips, and covers (7,1)
        // to (1,7). Both lines meet in the pixel (4,4), and the pattern continues without a break
        // when tiled, as the corner (0,0) belongs to the first line.
        Line(0, 0, s, s, f);
        Line(s, 0, 0, s, f);
        break;
    default: break;
    }
    return Bitmap;
}

void THatchBitmap::Line(int x0, int y0, int x1, int y1, QRgb color) {
    // Only straight and 45° lines occur; like a pen the line stops before its end point.
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    for (int i = 0; i < steps; ++i) {
        const int x = x0 + i * sx;
        const int y = y0 + i * sy;
        // Lines may start outside the image, as one of the diagonal cross does; setPixel needs
        // coordinates within it.
        if (x >= 0 && y >= 0 && x < Bitmap.width() && y < Bitmap.height())
            Bitmap.setPixel(x, y, color);
    }
}

void SetBrush(QPainter& painter, const QColor& line, const QColor& back, TBrushStyle style) {
    switch (style) {
    case bsSolid: painter.setBrush(QBrush(back, Qt::SolidPattern)); return;
    case bsClear: painter.setBrush(Qt::NoBrush); return;
    default: break;
    }
    Qt::BrushStyle pattern = Qt::SolidPattern;
    switch (style) {
    case bsHorizontal: pattern = Qt::HorPattern; break;
    case bsVertical: pattern = Qt::VerPattern; break;
    case bsFDiagonal: pattern = Qt::FDiagPattern; break;
    case bsBDiagonal: pattern = Qt::BDiagPattern; break;
    case bsCross: pattern = Qt::CrossPattern; break;
    case bsDiagCross: pattern = Qt::DiagCrossPattern; break;
    default: break;
    }
    painter.setBrush(QBrush(line, pattern));
    painter.setBackground(QBrush(back));
    // Opaque mode fills the gaps between the hatch lines with back. It stays set on the painter,
    // also through later solid or clear brushes, and then affects text drawn afterwards too.
    painter.setBackgroundMode(Qt::OpaqueMode);
}

void TextOutAngle(QPainter& painter, int escapement, int x, int y, const QString& text) {
    painter.save();
    // Moved before turning, so that the text turns about x, y. An escapement of 900 becomes -90
    // degrees and the text reads upwards.
    painter.translate(x, y);
    // Escapement turns counter-clockwise; the painter's y axis points down.
    painter.rotate(-escapement / 10.0);
    // drawText takes the baseline; the ascent lowers it so that the top of the text lies at the
    // origin.
    painter.drawText(0, painter.fontMetrics().ascent(), text);
    painter.restore();
}
