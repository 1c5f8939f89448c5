// maps/draw/unAreaRegion.cpp
#include "draw/unAreaRegion.h"

#include <QPolygonF>

#include <algorithm>

namespace {

// Twice the signed area: positive for one turning, negative for the other.
qint64 Turning(const QPolygon& p) {
    // Summed in 64 bits, because a product of two pixel positions can exceed 32. The square (0,0),
    // (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0 = 200, twice its area.
    qint64 a = 0;
    for (qsizetype i = 0, n = p.size(); i < n; ++i) {
        const QPoint u = p[i], v = p[(i + 1) % n];
        a += qint64(u.x()) * v.y() - qint64(v.x()) * u.y();
    }
    return a;
}

} // namespace

void TAreaRegion::Add(const QPolygon& poly, const QRect& bounds) {
    if (poly.size() < 3)
        return;
    if (Polys.empty())
        FPath.setFillRule(Qt::WindingFill);
    // Overlapping outlines of opposite turning would cancel to winding 0 and leave a hole, so
    // those with a negative sum are reversed.
    if (Turning(poly) >= 0) {
        FPath.addPolygon(QPolygonF(poly));
    } else {
        QPolygon turned(poly);
        std::reverse(turned.begin(), turned.end());
        FPath.addPolygon(QPolygonF(turned));
    }
    // Bounds and Polys share one index, which Contains relies on.
    Bounds.push_back(bounds);
    Polys.push_back(poly);
}

bool TAreaRegion::Contains(QPoint p) const {
    for (std::size_t i = 0; i < Polys.size(); ++i)
        if (Bounds[i].contains(p) && Polys[i].containsPoint(p, Qt::OddEvenFill))
            return true;
    return false;
}
