// reports/engine/unReportCanvas.h
#pragma once
#include "base/unColor.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <unordered_map>
#include <vector>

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
    // Everything drawn so far reaches the device: called at the end of each page.
    virtual void Flush() {}
};

// The canvas over a painter. Its device pixels are the painter's logical coordinates, so the
// caller may translate the painter to place a page. paintRect is the area to be painted (the
// paint event's rectangle); empty means the painter's clip, or the whole device without one.
//
// A part's clip reaches the painter only for a text that would cross it: fills are cut to it by
// hand, and a text that fits is drawn without. Every clip is a state change of the device, and
// on a printer or in a PDF a costly one.
//
// On a PDF the texts wait until a fill would cover one of them or the page ends, so that a page's
// fills and texts reach the device in two runs, each with one graphics state, instead of
// switching it for every cell; what lies over what stays as drawn.
class TPainterReportCanvas : public TReportCanvas {
public:
    explicit TPainterReportCanvas(QPainter& painter, const QRect& paintRect = QRect());
    ~TPainterReportCanvas() override;
    TPainterReportCanvas(const TPainterReportCanvas&) = delete;
    TPainterReportCanvas& operator=(const TPainterReportCanvas&) = delete;

    TRepRect ClipBounds() const override { return FBounds; }
    void SetClip(const TRepRect& r) override;
    void ResetClip() override;
    void FillRect(const TRepRect& r, TColor color) override;
    void TextOut(double x, int y, const TRepFont& font, double factor, const QString& text, int width) override;
    void Flush() override;

private:
    struct TPendingText {
        double X;
        int Y;
        double Factor;
        QFont Font;
        QColor Color;
        QString Text;
        QRect Clip; // the clip it is drawn in; null for the painter's own
        QRectF Box; // where its ink may lie
    };
    void DrawText(double x, int y, const QFont& font, const QColor& color, double factor, const QString& text);
    void SetPainterClip(const QRect& clip);
    bool CoversPending(const QRect& area) const;
    static qint64 Bucket(int col, int row) { return (qint64(col) << 32) ^ quint32(row); }

    bool Defer = false; // the device is a PDF
    std::vector<TPendingText> Pending;
    // The pending texts by squares of BucketSize units, for the fills' overlap test.
    static constexpr int BucketSize = 512;
    std::unordered_map<qint64, std::vector<int>> Buckets;
    QRect DrawnClip; // the clip set for a flushed text; null for the painter's own
    std::unordered_map<quint32, QBrush> Brushes;

    QPainter& Painter;
    TRepRect FBounds;
    QRect BaseClip; // the painter's own clip, kept under every part's clip; null for none
    bool HasPartClip = false;
    QRect PartClip;              // the part's clip, while there is one
    bool PainterClipped = false; // the part's clip is set on the painter
};
