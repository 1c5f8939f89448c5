// reports/engine/unReportCanvas.cpp
#include "engine/unReportCanvas.h"

#include "engine/unRepFont.h"
#include "gui/unGuiUtils.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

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
    Defer = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
}

TPainterReportCanvas::~TPainterReportCanvas() { Flush(); }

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
    if (area.isEmpty())
        return;
    if (!Defer) {
        Painter.fillRect(area, ColorFromRef(color));
        return;
    }
    if (CoversPending(area))
        Flush();
    // One brush object per colour: setting the same one again changes no state of the device.
    auto brush = Brushes.find(color);
    if (brush == Brushes.end())
        brush = Brushes.emplace(color, QBrush(ColorFromRef(color))).first;
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(brush->second);
    Painter.drawRect(area);
}

bool TPainterReportCanvas::CoversPending(const QRect& area) const {
    if (Pending.empty())
        return false;
    const QRectF a(area);
    for (int col = area.left() / BucketSize - 1; col <= area.right() / BucketSize; ++col)
        for (int row = area.top() / BucketSize - 1; row <= area.bottom() / BucketSize; ++row) {
            const auto b = Buckets.find(Bucket(col, row));
            if (b != Buckets.end())
                for (int i : b->second)
                    if (Pending[i].Box.intersects(a))
                        return true;
        }
    return false;
}

void TPainterReportCanvas::SetPainterClip(const QRect& clip) {
    if (clip == DrawnClip)
        return;
    if (!clip.isNull())
        Painter.setClipRect(clip, Qt::ReplaceClip);
    else if (BaseClip.isNull())
        Painter.setClipping(false);
    else
        Painter.setClipRect(BaseClip, Qt::ReplaceClip);
    DrawnClip = clip;
}

void TPainterReportCanvas::Flush() {
    if (Pending.empty())
        return;
    for (const TPendingText& t : Pending) {
        SetPainterClip(t.Clip);
        DrawText(t.X, t.Y, t.Font, t.Color, t.Factor, t.Text);
    }
    SetPainterClip(QRect());
    Pending.clear();
    Buckets.clear();
}

void TPainterReportCanvas::TextOut(double x, int y, const TRepFont& font, double factor, const QString& text,
                                   int width) {
    if (text.isEmpty())
        return;
    if (Defer) {
        const double slack = (font.Style & TFontRec::fsItalic) ? font.Height * factor / 4 : 0;
        QRectF box(x, y - font.BaseLine * factor, width * factor + slack, font.Height * factor);
        QRect clip;
        if (HasPartClip) {
            if (PartClip.isEmpty())
                return;
            if (!QRectF(PartClip).contains(box)) {
                clip = BaseClip.isNull() ? PartClip : PartClip & BaseClip;
                box &= QRectF(clip);
            }
        }
        // A glyph may reach a little beyond its advance; the inner margins leave room for it.
        box.adjust(-1, -1, 1, 1);
        const int index = int(Pending.size());
        Pending.push_back({x, y, factor, font.Font, ColorFromRef(font.Color), text, clip, box});
        const int left = int(std::floor(box.left())) / BucketSize, right = int(std::floor(box.right())) / BucketSize;
        const int top = int(std::floor(box.top())) / BucketSize, bottom = int(std::floor(box.bottom())) / BucketSize;
        for (int col = left; col <= right; ++col)
            for (int row = top; row <= bottom; ++row)
                Buckets[Bucket(col, row)].push_back(index);
        return;
    }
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
    DrawText(x, y, font.Font, ColorFromRef(font.Color), factor, text);
}

void TPainterReportCanvas::DrawText(double x, int y, const QFont& font, const QColor& color, double factor,
                                    const QString& text) {
    // Every change of the painter's state is one of the device's too: only what differs is set.
    if (Painter.font() != font)
        Painter.setFont(font);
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
