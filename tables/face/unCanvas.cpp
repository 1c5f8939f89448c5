// tables/face/unCanvas.cpp
#include "face/unCanvas.h"

#include <algorithm>

namespace {

// Fills by edges, the right and bottom edges left out.
void Fill(TCanvas& canvas, int left, int top, int right, int bottom, TColor color) {
    // Empty or reversed edges draw nothing, so callers need not check the bars they compute for
    // very small boxes.
    if (right > left && bottom > top)
        canvas.FillRect(QRect(left, top, right - left, bottom - top), color);
}

} // namespace

QRect StateGlyphBox(const QRect& cell) {
    const int w = cell.width();
    const int h = cell.height();
    // Integer arithmetic, then rounded down to an even side so that the bars can lie exactly in
    // the middle. A cell of 20 × 15 gives 3 * 15 / 5 = 9, so 8, placed 6 from the left and 3 from
    // the top.
    int s = 3 * std::min(w, h) / 5;
    if (s % 2 != 0)
        --s;
    return QRect(cell.left() + (w - s) / 2, cell.top() + (h - s) / 2, s, s);
}

void DrawStateGlyph(TCanvas& canvas, const QRect& cell, TStateGlyph kind) {
    const QRect box = StateGlyphBox(cell);
    const int s = box.width();
    const int left = box.left();
    const int top = box.top();
    const int right = left + s;
    const int bottom = top + s;

    // The four edges lie just outside the box, so the content drawn later does not cover them.
    Fill(canvas, left - 1, top - 1, right, top, clWhite);
    Fill(canvas, left - 1, top, left, bottom, clWhite);
    Fill(canvas, left, bottom, right + 1, bottom + 1, clGray);
    Fill(canvas, right, top, right + 1, bottom, clGray);

    // For s = 12, a is 5, which leaves a bar of 12 - 2 * 5 = 2 pixels; any even s gives that
    // thickness. b is 5 - 1 = 4, the length of each arm of the cross, with 4 pixels left open
    // between opposite arms.
    const int a = (s - 2) / 2;
    const int b = a - a / 4;
    switch (kind) {
    case sgHalf: canvas.Polygon({{left, bottom}, {right, bottom}, {right, top}}, clBlack, clBlack); break;
    case sgFull: Fill(canvas, left, top, right, bottom, clBlack); break;
    case sgRed: Fill(canvas, left, top, right, bottom, clRed); break;
    case sgYellow: Fill(canvas, left, top, right, bottom, clYellow); break;
    case sgRedHalf:
        Fill(canvas, left, top, right, bottom, clRed);
        canvas.Polygon({{left, top}, {right, top}, {left, bottom}}, clBlack, clBlack);
        break;
    case sgMinus: Fill(canvas, left, top + a, right, bottom - a, clBlack); break;
    case sgPlus:
        Fill(canvas, left, top + a, right, bottom - a, clBlack);
        Fill(canvas, left + a, top, right - a, bottom, clBlack);
        break;
    case sgCross:
        Fill(canvas, left, top + a, left + b, bottom - a, clBlack);
        Fill(canvas, left + a, top, right - a, top + b, clBlack);
        Fill(canvas, right - b, top + a, right, bottom - a, clBlack);
        Fill(canvas, left + a, bottom - b, right - a, bottom, clBlack);
        break;
    default: break;
    }
}
