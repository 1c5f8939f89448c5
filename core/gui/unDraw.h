// core/gui/unDraw.h
#pragma once
#include "base/unColor.h"

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

// Drawing helpers that the windows, tables, maps and reports share, so that all draw alike.

// The resolution the windows were laid out for.
constexpr int LayoutPPI = 96;
// The logical resolution of the primary screen, in pixels per inch.
int ScreenPPI();
// Pixels of the layout resolution at the current one, rounded to the nearest (ties to even).
int ScalePPI(int pixels);
int ScalePPI(int pixels, int currentPPI);

// Adds delta to red, green and blue, each held within 0..255.
QColor ShiftColor(const QColor& color, int delta);

// One square hatch pattern of one pixel wide lines, made on first use and drawn afresh on every
// request; the maps fill areas with it where a plain brush pattern would not scale.
class THatchBitmap {
public:
    // The bitmap of size × size filled with back and the lines of style in fore (each line
    // leaves out its end point). Styles without lines leave the plain fill. Valid until the
    // next call.
    const QImage& Get(const QColor& fore, const QColor& back, TBrushStyle style, int size);

private:
    void Line(int x0, int y0, int x1, int y1, QRgb color);

    QImage Bitmap;
};

// Sets the painter's brush for a fill: solid in back, none, or a hatch of lines in line over
// an opaque background of back.
void SetBrush(QPainter& painter, const QColor& line, const QColor& back, TBrushStyle style);

// Writes text with its top left corner at x, y, turned counter-clockwise by escapement tenths of
// a degree; the painter is left as it was.
void TextOutAngle(QPainter& painter, int escapement, int x, int y, const QString& text);
