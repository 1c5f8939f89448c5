// reports/engine/unReportCanvas.cpp
#include "engine/unReportCanvas.h"

#include "engine/unRepFont.h"
#include "gui/unGuiUtils.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

TRepRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

TPainterReportCanvas::TPainterReportCanvas(QPainter& painter, const QRect& paintRect) : Painter(painter) {
    if (painter.hasClipping())
        BaseClip = painter.clipBoundingRect().toAlignedRect();
    QRect bounds = paintRect;
    if (bounds.isEmpty())
        bounds = BaseClip;
    if (bounds.isEmpty() && painter.device()) {
        const QRect device(0, 0, painter.device()->width(), painter.device()->height());
        bounds = painter.combinedTransform().inverted().mapRect(device);
    }
    FBounds = FromQRect(bounds);
}

void TPainterReportCanvas::SetClip(const TRepRect& r) {
    ResetClip();
    HasPartClip = true;
    PartClip = QRect(r.Left, r.Top, r.Width(), r.Height());
}

void TPainterReportCanvas::ResetClip() {
    if (PainterClipped) {
        if (BaseClip.isNull())
            Painter.setClipping(false);
        else
            Painter.setClipRect(BaseClip, Qt::ReplaceClip);
    }
    PainterClipped = false;
    HasPartClip = false;
}

void TPainterReportCanvas::FillRect(const TRepRect& r, TColor color) {
    QRect area = r.ToQRect();
    if (HasPartClip)
        area &= PartClip;
    if (!area.isEmpty())
        Painter.fillRect(area, ColorFromRef(color));
}

void TPainterReportCanvas::TextOut(double x, int y, const TRepFont& font, double factor, const QString& text,
                                   int width) {
    if (text.isEmpty())
        return;
    if (HasPartClip && !PainterClipped) {
        if (PartClip.isEmpty())
            return;
        // The text's box: its advance, with room for an overhang of an italic's last glyph. Only
        // a text beyond its part sets a clip: on a PDF every clip is a path of its own.
        const double slack = (font.Style & TFontRec::fsItalic) ? font.Height * factor / 4 : 0;
        const QRectF box(x, y - font.BaseLine * factor, width * factor + slack, font.Height * factor);
        if (!QRectF(PartClip).contains(box)) {
            Painter.setClipRect(BaseClip.isNull() ? PartClip : PartClip & BaseClip, Qt::ReplaceClip);
            PainterClipped = true;
        }
    }
    // Every change of the painter's state is one of the device's too: only what differs is set.
    if (Painter.font() != font.Font)
        Painter.setFont(font.Font);
    const QColor color = ColorFromRef(font.Color);
    if (Painter.pen().color() != color || Painter.pen().style() != Qt::SolidLine)
        Painter.setPen(color);
    // A device of a pixel per report unit (the PDF) draws the font as it is.
    if (factor == 1.0) {
        Painter.drawText(QPointF(x, y), text);
        return;
    }
    // The font keeps its size in report units; the painter scales it, as it scales every position.
    const QTransform saved = Painter.worldTransform();
    QTransform t = saved;
    t.translate(x, y);
    t.scale(factor, factor);
    Painter.setWorldTransform(t);
    Painter.drawText(QPointF(0, 0), text);
    Painter.setWorldTransform(saved);
}
