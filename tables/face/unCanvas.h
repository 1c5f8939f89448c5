// tables/face/unCanvas.h
#pragma once
#include "base/unColor.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

// The surface a face draws a table cell on. The table models know no widgets; the tree-list
// binding hands them a canvas over its painter, tests one that records or paints into an image.
//
// A rectangle covers exactly the pixels it names: a fill of QRect(x, y, w, h) sets the columns x
// to x + w - 1 and the rows y to y + h - 1.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    virtual void FillRect(const QRect& rect, TColor color) = 0;
    // The rectangle filled with brush and outlined inside its pixels by a pen of penWidth.
    virtual void Rectangle(const QRect& rect, TColor pen, int penWidth, TColor brush) = 0;
    // A line that leaves out its end point, as a pen draws it.
    virtual void Line(const QPoint& from, const QPoint& to, TColor pen, int penWidth) = 0;
    // A polygon filled with brush and outlined by a pen one pixel wide.
    virtual void Polygon(const std::vector<QPoint>& points, TColor pen, TColor brush) = 0;
    // Text in the cell's font, placed in rect by alignment (Qt::Alignment flags).
    virtual void TextRect(const QRect& rect, const QString& text, int alignment) = 0;
};

// The state marks of table cells (booking, fix and core marks). Numbers outside the members draw
// nothing; 0 draws an empty box, as sgEmpty does.
enum TStateGlyph : qint8 {
    sgNone = -1,   // no mark at all, not even the box
    sgEmpty = 1,   // an empty box
    sgHalf = 2,    // the lower right half filled black
    sgFull = 3,    // filled black
    sgRed = 4,     // filled red
    sgYellow = 5,  // filled yellow
    sgRedHalf = 6, // red with the upper left half black
    sgMinus = 7,
    sgPlus = 8,
    sgCross = 9, // a cross with an open centre
};

// A state mark: the box centred in the cell, 60 % of its smaller side, with a light upper and a
// dark lower edge, and the kind's content.
void DrawStateGlyph(TCanvas& canvas, const QRect& cell, TStateGlyph kind);
// The box of a state mark within a cell (its frame lies one pixel outside).
QRect StateGlyphBox(const QRect& cell);
