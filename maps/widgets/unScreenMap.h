// maps/widgets/unScreenMap.h
#pragma once
#include "widgets/unMapView.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QRegion>

class TBlockStream;

// The map of the selection and locations tabs: the whole map extent as one surface at the
// current magnification, of which the view shows the part at its scroll position. The surface is
// virtual: the map is drawn into a picture of the view's size, and only what was invalidated or
// scrolled into view is drawn again; the drag feedback is painted over it. The magnification
// never lets the extent become smaller than the view.
//
// Both tabs' maps show the one map of the plan; each keeps its own position (block 3600).
class TScreenMap : public TMapView {
    Q_OBJECT
public:
    TScreenMap(TMap& map, double fMin, double fMax, QWidget* parent = nullptr);
    ~TScreenMap() override;

    TPoint CellToPixel(TPoint cell) const override;
    TPoint PixelToCell(TPoint pixel) const override;
    double GetFactor() const override;
    // Keeps the centre; at least the magnification at which the extent covers the view.
    void SetFactor(double pixelsPerCell) override;
    bool IsVisible(const TGBasis& area) const override;
    QSize GetClientSize() const override;

    // A new plan: fitted to its bookings.
    void SetNew() { FitBelegung(); }
    // Zooms to the booked municipalities and postcode areas, or to the country when none is
    // booked, within the view's range. A view not shown yet fits once it has its size.
    void FitBelegung();
    // Section 3600: centre and magnification. An inserted plan's is passed over; a magnification
    // that is no positive finite number is ignored.
    void BlockLoad(TBlockStream& s, bool insert);
    void BlockStore(TBlockStream& s) const;
    // The visible part as a picture on the clipboard: PNG and PDF in one.
    void ToClipboard();
    // The visible part drawn anew, as a picture and as a one-page PDF.
    QImage VisibleImage();
    QByteArray VisiblePdf();

    // The surface's width and height in pixels.
    int SurfaceSize() const { return FSurface; }
    TPoint ScrollPos() const { return GetScrollPos(); }

protected:
    TPoint GetScrollPos() const override;
    void SetScrollPos(TPoint pos) override;
    QSize GetScrollRange() const override;
    void InvalidateView(const QRect& rect) override;
    void RepaintView(const QRect& rect) override;
    void FocusView() override;
    void MovePointer(TPoint pixel) override;
    void SetDragCursor(bool dragging) override;

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TPoint SurfacePixel(const QPointF& viewportPos) const;
    // The scroll bars' ranges for the surface and the view's size.
    void SetRanges();
    // The map drawn over what was invalidated, into the picture of the view.
    void RenderDirty();
    // The visible part drawn onto a canvas of the view's size at its resolution.
    void DrawVisible(QPainter& p, double ppi);

    int FSurface = 0;
    bool FPlacing = false;    // the ranges change: the scroll position clamped keeps the centre
    bool FFitPending = false; // FitBelegung waits for the view's size
    QPixmap FCache;           // the map as drawn at FCachePos
    QRegion FDirty;           // client pixels of FCache to draw anew
};
