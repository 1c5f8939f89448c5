// tables/tree/unPainterCanvas.cpp
#include "tree/unPainterCanvas.h"

#include "gui/unGuiUtils.h"

#include <QLineF>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

// Draws a face's shapes and text through a QPainter, with colours resolved by ColorFromRef. The
// outlined shapes turn antialiasing off between save and restore, so that neither the hint nor
// their pen and brush stay with the caller's painter.
void TPainterCanvas::FillRect(const QRect& rect, TColor color) { Painter.fillRect(rect, ColorFromRef(color)); }

void TPainterCanvas::Rectangle(const QRect& rect, TColor pen, int penWidth, TColor brush) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.fillRect(rect, ColorFromRef(brush));
    // The outline lies inside the rectangle, as a pen of that width draws it.
    const int w = std::max(penWidth, 1);
    const QColor c = ColorFromRef(pen);
    Painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), w), c);
    // QRect's bottom is its last row of pixels: with height 8 from 0 and w 2, the strip starts at
    // 7 - 2 + 1 = 6 and fills rows 6 and 7.
    Painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), c);
    Painter.fillRect(QRect(rect.left(), rect.top(), w, rect.height()), c);
    Painter.fillRect(QRect(rect.right() - w + 1, rect.top(), w, rect.height()), c);
    Painter.restore();
}

void TPainterCanvas::Line(const QPoint& from, const QPoint& to, TColor pen, int penWidth) {
    if (from == to)
        return;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(ColorFromRef(pen), std::max(penWidth, 1)));
    // A pen leaves out the end point.
    QLineF line(from, to);
    // From (0,0) to (10,0) the length drops from 10 to 9, so the pixels 0 to 9 are drawn.
    line.setLength(line.length() - 1);
    Painter.drawLine(line);
    Painter.restore();
}

void TPainterCanvas::Polygon(const std::vector<QPoint>& points, TColor pen, TColor brush) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    // Width 0 is Qt's cosmetic pen: one pixel under any scaling.
    Painter.setPen(QPen(ColorFromRef(pen), 0));
    Painter.setBrush(ColorFromRef(brush));
    Painter.drawPolygon(QPolygon(QList<QPoint>(points.begin(), points.end())));
    Painter.restore();
}

void TPainterCanvas::TextRect(const QRect& rect, const QString& text, int alignment) {
    Painter.drawText(rect, alignment, text);
}
