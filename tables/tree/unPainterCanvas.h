// tables/tree/unPainterCanvas.h
#pragma once
#include "face/unCanvas.h"

class QPainter;

// The canvas of a face over a painter: table cells on screen, pictures in tests. Colours are
// plain or system colours (resolved through the palette); text takes the painter's font and pen.
class TPainterCanvas : public TCanvas {
public:
    explicit TPainterCanvas(QPainter& painter) : Painter(painter) {}

    void FillRect(const QRect& rect, TColor color) override;
    void Rectangle(const QRect& rect, TColor pen, int penWidth, TColor brush) override;
    void Line(const QPoint& from, const QPoint& to, TColor pen, int penWidth) override;
    void Polygon(const std::vector<QPoint>& points, TColor pen, TColor brush) override;
    void TextRect(const QRect& rect, const QString& text, int alignment) override;

private:
    QPainter& Painter;
};
