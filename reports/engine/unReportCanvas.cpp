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
    Painter.setClipRect(BaseClip.isNull() ? r.ToQRect() : r.ToQRect() & BaseClip, Qt::ReplaceClip);
}

void TPainterReportCanvas::ResetClip() {
    if (BaseClip.isNull())
        Painter.setClipping(false);
    else
        Painter.setClipRect(BaseClip, Qt::ReplaceClip);
}

void TPainterReportCanvas::FillRect(const TRepRect& r, TColor color) {
    Painter.fillRect(r.ToQRect(), ColorFromRef(color));
}

void TPainterReportCanvas::TextOut(double x, int y, const TRepFont& font, double factor, const QString& text) {
    if (text.isEmpty())
        return;
    Painter.setFont(font.Font);
    Painter.setPen(ColorFromRef(font.Color));
    // The font keeps its size in report units; the painter scales it, as it scales every position.
    const QTransform saved = Painter.worldTransform();
    QTransform t = saved;
    t.translate(x, y);
    t.scale(factor, factor);
    Painter.setWorldTransform(t);
    Painter.drawText(QPointF(0, 0), text);
    Painter.setWorldTransform(saved);
}
