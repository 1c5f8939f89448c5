// maps/view/unMapBox.h
#pragma once
#include "refdata/unGeometry.h"

#include <QSize>

class TGBasis;
class TMap;

// The drawable plane of every map: 18000 × 18000 cells. The screen map's surface covers exactly
// this square; the print map keeps its centre inside it.
constexpr TRect MapExtent{25000, 65000, 43000, 83000};
constexpr qint32 MapExtentSize = 18000;
// The corner of the extent as the offset of a drawing of the whole surface.
constexpr TPoint MapExtentOffset{-MapExtent.Left, -MapExtent.Top};
// The length of an inch in kilometres as the map's scale counts it (not the exact 2.54e-5).
constexpr double ScaleInchKm = 2.56e-5;

// What a drag with the left button does: nothing, a circle to book areas, moving an element,
// moving the map.
enum TDragMode : quint8 { dmNone, dmCircle, dmElement, dmPosition };

// The view of the plan's map, base of the screen map and the print map: its magnification (map
// cells per inch of the device, within a range of pixels per cell fixed at creation), its centre,
// and the conversions between cells, pixels, the zoom position 0..100, the scale 1:n and degrees.
// The views put their surface, input and painting on top of it; what depends on the surface is
// virtual.
class TMapBox {
public:
    // fMin, fMax: the smallest and largest magnification in pixels per cell.
    TMapBox(TMap& map, double fMin, double fMax);
    virtual ~TMapBox();
    TMapBox(const TMapBox&) = delete;
    TMapBox& operator=(const TMapBox&) = delete;

    TMap* Map;      // not owned
    double CPI = 1; // map cells per inch of the device; larger shows more of the map
    double FMin;
    double FMax;
    TPoint Center; // the cell in the middle of the view
    TDragMode DragMode = dmNone;
    TPoint DragStart; // view pixels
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
};
