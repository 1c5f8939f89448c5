// maps/draw/unMapPaint.h
#pragma once
#include "base/unColor.h"
#include "gui/unGuiUtils.h"

#include <QColor>

#include <cmath>

// To the nearest whole pixel, halves to the even neighbour, as every position of the map.
inline int Nearest(double x) { return int(std::nearbyint(x)); }

// A colour of the map or the setup; system colours through the palette.
inline QColor MapColor(TColor c) {
    return c & clSystemColor ? ColorFromRef(c) : QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
