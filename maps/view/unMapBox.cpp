// maps/view/unMapBox.cpp
#include "view/unMapBox.h"

#include "gui/unDraw.h"
#include "refdata/unGData.h"
#include "views/unGBasis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Cells per inch of the paper at the scale 1:n.
double ScaleCells(double n) { return n * MapUnitsPerKm * ScaleInchKm; }

} // namespace

TMapBox::TMapBox(TMap& map, double fMin, double fMax) : Map(&map), FMin(fMin), FMax(fMax) {}

TMapBox::~TMapBox() = default;

double TMapBox::GetPPI() const { return ScreenPPI(); }

qint32 TMapBox::GetScale() const {
    const double q = std::nearbyint(CPI / ScaleCells(1));
    if (!(q < std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max() / 1000 * 1000;
    return qint32(q) / 1000 * 1000;
}

void TMapBox::SetScale(qint32 value) {
    const qint32 n = value / 1000 * 1000;
    // No whole thousand has no magnification: the view stays as it is.
    if (n <= 0)
        return;
    SetFactor(GetPPI() / ScaleCells(n));
}

void TMapBox::SetZoom(qint32 value) {
    if (value == GetZoom() || !(FMin > 0) || !(FMax > FMin))
        return;
    value = std::clamp(value, 0, 100);
    const double r = std::pow(FMax / FMin, 0.01);
    SetFactor(FMin * std::pow(r, value));
}

qint32 TMapBox::GetZoom() const {
    if (!(FMin > 0) || !(FMax > FMin) || !(CPI > 0))
        return 0;
    const double z = std::nearbyint(std::log(GetPPI() / CPI / FMin) / std::log(std::pow(FMax / FMin, 0.01)));
    return qint32(std::clamp(z, -1e9, 1e9));
}

void TMapBox::GetCenterGeo(double& lat, double& lon) const {
    const TPoint cell = DragMode != dmNone ? PixelToCell(DragStart) : Center;
    const TPoint g = CellToGeo(cell);
    lat = g.Y / 100000.0;
    lon = g.X / 100000.0;
}
