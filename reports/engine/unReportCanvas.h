// reports/engine/unReportCanvas.h
#pragma once
#include "base/unColor.h"

#include <QRect>
#include <QString>

class QPainter;
struct TRepFont;

// A rectangle of a page in report units or, scaled, in device pixels. The right and bottom edges
// lie outside it: it is Right - Left wide, and a fill covers Left .. Right - 1.
struct TRepRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // Right and bottom edges excluded.
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const TRepRect&) const = default;
};

// The surface a report draws on, in device pixels: a painter over the screen, a printer, a PDF or
// an image; tests record what is drawn.
class TReportCanvas {
public:
    virtual ~TReportCanvas() = default;

    // The area to be painted: a part that does not touch it is skipped.
    virtual TRepRect ClipBounds() const = 0;
    // Nothing is painted outside r until ResetClip.
    virtual void SetClip(const TRepRect& r) = 0;
    virtual void ResetClip() = 0;
    virtual void FillRect(const TRepRect& r, TColor color) = 0;
    // Text from x on, standing on the base line y, in the font (its sizes in report units) scaled
    // by factor device pixels per unit; width is the text's measured width in report units.
    virtual void TextOut(double x, int y, const TRepFont& font, double factor, const QString& text, int width) = 0;
};

// The canvas over a painter. Its device pixels are the painter's logical coordinates, so the
// caller may translate the painter to place a page. paintRect is the area to be painted (the
// paint event's rectangle); empty means the painter's clip, or the whole device without one.
//
// A part's clip reaches the painter only for a text that would cross it: fills are cut to it by
// hand, and a text that fits is drawn without. Every clip is a state change of the device, and
// on a printer or in a PDF a costly one.
class TPainterReportCanvas : public TReportCanvas {
public:
    explicit TPainterReportCanvas(QPainter& painter, const QRect& paintRect = QRect());

    TRepRect ClipBounds() const override { return FBounds; }
    void SetClip(const TRepRect& r) override;
    void ResetClip() override;
    void FillRect(const TRepRect& r, TColor color) override;
    void TextOut(double x, int y, const TRepFont& font, double factor, const QString& text, int width) override;

private:
    QPainter& Painter;
    TRepRect FBounds;
    QRect BaseClip; // the painter's own clip, kept under every part's clip; null for none
    bool HasPartClip = false;
    QRect PartClip;              // the part's clip, while there is one
    bool PainterClipped = false; // the part's clip is set on the painter
};
