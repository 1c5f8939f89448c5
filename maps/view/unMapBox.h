// maps/view/unMapBox.h
#pragma once
#include "base/unEvent.h"
#include "base/unStepHost.h"
#include "refdata/unGData.h"
#include "refdata/unGeometry.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QTimer;
class TGBasis;
class TMap;
struct TBelParam;

// The drawable plane of every map: 18000 × 18000 cells. The screen map's surface covers exactly
// this square; the print map keeps its centre inside it.
constexpr TRect MapExtent{25000, 65000, 43000, 83000};
constexpr qint32 MapExtentSize = 18000;
// The corner of the extent as the offset of a drawing of the whole surface.
constexpr TPoint MapExtentOffset{-MapExtent.Left, -MapExtent.Top};
// The length of an inch in kilometres as the map's scale counts it (not the exact 2.54e-5).
constexpr double ScaleInchKm = 2.56e-5;
// Cells per inch of the paper at the scale 1:n.
double ScaleCells(double n);

// What a drag with the left button does: nothing, a circle to book areas, moving an element,
// moving the map.
enum TDragMode : quint8 { dmNone, dmCircle, dmElement, dmPosition };

// The undo captions of the map's steps.
inline QString MapBookingCaption() { return QStringLiteral("Gebietsbelegung ändern"); }
inline QString MapElementDeleteCaption() { return QStringLiteral("Kartenelement löschen"); }

// The view of the plan's map, base of the screen map and the print map: its magnification (map
// cells per inch of the device, within a range of pixels per cell fixed at creation), its centre,
// the conversions between cells, pixels, the zoom position 0..100, the scale 1:n and degrees, and
// what the planner does on it: scrolling and zooming by keys and wheel, booking areas by a
// double-click or a circle dragged around them, moving elements, panning, and the head text of
// what lies under the mouse. The views never book themselves: they tell their owner (the Tell...
// hooks, which the widgets pass on as signals), and the owner's tab books.
//
// Pixels here are the view's surface pixels (the whole extent at the magnification, as though it
// were one picture); the view's client area shows the part of it at the scroll position. The
// widget of a view passes its input on and paints what the base asks it to repaint; what depends
// on the surface is virtual.
class TMapBox {
public:
    // fMin, fMax: the smallest and largest magnification in pixels per cell.
    TMapBox(TMap& map, double fMin, double fMax);
    virtual ~TMapBox();
    TMapBox(const TMapBox&) = delete;
    TMapBox& operator=(const TMapBox&) = delete;

    TMap* Map; // not owned
    // Takes the undo steps of bookings and deletions on the map: the owner's tab hands in its
    // shell. Without one the view takes no step.
    TStepHost* Steps = nullptr;
    double CPI = 1; // map cells per inch of the device; larger shows more of the map
    double FMin;
    double FMax;
    TPoint Center; // the cell in the middle of the view
    TDragMode DragMode = dmNone;
    TPoint DragStart; // surface pixels
    TPoint DragEnd;
    bool DragPos = false;            // a drag moves the map (the print map's panning)
    TGBasis* BasisAtMouse = nullptr; // the area under the last press

    virtual TPoint CellToPixel(TPoint cell) const = 0;
    virtual TPoint PixelToCell(TPoint pixel) const = 0;
    // Pixels per cell.
    virtual double GetFactor() const = 0;
    virtual TPoint GetOrigin() const { return {}; }
    // Sets the magnification in pixels per cell and brings the view up to date.
    virtual void SetFactor(double pixelsPerCell) = 0;
    virtual bool IsVisible(const TGBasis& area) const = 0;
    virtual QSize GetClientSize() const = 0;
    // The main window's current pixels per inch; magnifications of screen and paper both count
    // by it.
    virtual double GetPPI() const;

    // The scale denominator n of 1:n, in whole thousands.
    qint32 GetScale() const;
    // The magnification of the scale 1:value (whole thousands of it). Below 1000 nothing changes.
    void SetScale(qint32 value);
    // The zoom position 0..100: FMin × r^value pixels per cell, r the hundredth root of FMax / FMin.
    // Nothing happens when value is the current position; others are held within 0..100.
    void SetZoom(qint32 value);
    // The position of the current magnification; outside 0..100 when the magnification is.
    qint32 GetZoom() const;
    // Degrees of the drag's start while a drag is under way, else of the centre.
    void GetCenterGeo(double& lat, double& lon) const;

    // ---- repainting
    void Invalidate() { InvalidateView(QRect(QPoint(0, 0), GetClientSize())); }
    // A rectangle of cells, with the pens drawn on its edges.
    void InvalidateRect(const TRect& cells);
    // An area as the map draws it: the area of the map's level it lies in (a location as itself),
    // with a margin of two cells for its border.
    void InvalidateBasis(TGBasis* area);
    // Scrolls so that the cell lies in the middle of the view.
    virtual void ShowCenterCell(TPoint cell);
    // Brings the area into view and shows it in lime for 0.4 s. The map holds it by its number
    // meanwhile; a new flash, a new plan or EndFlash ends it at once.
    void ShowGebiet(TGBasis* area);
    void EndFlash();
    bool Flashing() const { return FFlashCode >= 0; }

    // ---- what lies under a cell
    // The area of the kind under the cell, an enclosed area before the one that encloses it.
    TGBasis* GetBasisAt(TGebietsArt art, TPoint cell) const;
    // The head text of what lies under the cell: an element's caption, an outline, a water or
    // road feature ("Gewässer: ", "Autobahn: ", "Straße: "), else the area's name with its
    // postcode (" (PLZ: 01234)").
    QString HeadTextAt(TPoint cell) const;
    // The bounding rectangle of every municipality and postcode area booked as the map shows
    // it; the whole country when none is.
    TRect GetBelegungRect() const;

    // ---- input from the view's widget (surface pixels)
    // Answers whether the view took the key.
    bool KeyDown(int key, bool ctrl);
    // "+" zooms in by two positions, "-" out.
    bool KeyPress(const QString& text);
    // A wheel turned by delta eighths of a degree: every 120 together, one zoom position (so the
    // small steps of a touchpad add up).
    void MouseWheel(int delta);
    void MouseDown(bool left, TPoint pixel);
    void MouseMove(bool left, TPoint pixel);
    void MouseUp(TPoint pixel);
    void DblClick();
    // What the drag shows (the circle, the element's place or the panning line) and the surface
    // pixels it covers; empty while none. Drawn over the map by the view's paint, never by
    // inverting pixels.
    QRect DragFeedbackRect() const;
    void DrawDrag(QPainter& p) const;

protected:
    // ---- what the view tells its owner; nothing here, the widgets pass each on as a signal
    virtual void TellHeadText(const QString&) {}
    virtual void TellGeoText(const QString&) {}
    virtual void TellZoom() {}
    virtual void TellAreaToggled(TGBasis*) {}
    virtual void TellAreasCircled(const TBelParam&) {}
    virtual void TellAreaFocused(TGBasis*) {}

    // ---- the view's surface, for the input and the repainting above
    // The scroll position: the surface pixel at the client area's top left.
    virtual TPoint GetScrollPos() const { return {}; }
    // Scrolls to the position, held within the scroll range by the view.
    virtual void SetScrollPos(TPoint) {}
    // How far the view scrolls each way.
    virtual QSize GetScrollRange() const { return {}; }
    // Client pixels whose map is to be drawn anew.
    virtual void InvalidateView(const QRect&) {}
    // Client pixels to paint again over an unchanged map (the drag feedback moved).
    virtual void RepaintView(const QRect& rect) { InvalidateView(rect); }
    virtual void FocusView() {}
    // The mouse pointer to a surface pixel of the view.
    virtual void MovePointer(TPoint) {}
    virtual void SetDragCursor(bool) {}

    void ScrollBy(int dx, int dy);
    void DragReset();
    TRect CellRectToPixel(const TRect& cells) const;
    TRect PixelRectToCell(const TRect& pixels) const;

private:
    void InvalidateFeedback();
    void CircleUp();

    int FWheel = 0;    // wheel delta not yet a zoom position
    TPoint FPanClient; // the client pixel the panning drag last moved the map to
    std::vector<TSubscription> FMapFollowed;
    std::unique_ptr<QTimer> FFlash;
    qint64 FFlashCode = -1; // the area flashing, by number
    TRect FFlashRect;       // its cells, for the repaint at the end
};
