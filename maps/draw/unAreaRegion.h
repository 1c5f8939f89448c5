// maps/draw/unAreaRegion.h
#pragma once
#include <QPainterPath>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <vector>

// The part of the canvas covered by the areas drawn, while the map has no background: later
// layers (postcode borders, water, roads) are clipped to it and labels outside it are left out.
// A path rather than a region: thousands of outlines unite in one pass when the painter clips.
class TAreaRegion {
public:
    void Add(const QPolygon& poly, const QRect& bounds);
    bool Empty() const { return Polys.empty(); }
    // Every outline turned the same way and filled by winding: the union of the outlines.
    const QPainterPath& Path() const { return FPath; }
    // Whether p lies inside one of the outlines.
    bool Contains(QPoint p) const;

private:
    QPainterPath FPath{};
    std::vector<QRect> Bounds;
    std::vector<QPolygon> Polys;
};
