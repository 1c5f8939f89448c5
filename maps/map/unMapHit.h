// maps/map/unMapHit.h
#pragma once
#include "refdata/unGData.h"
#include "refdata/unGeometry.h"

#include <optional>
#include <vector>

class TGBasis;
class TGView;

// What lies under a cell of the map: the area of a kind (an enclosed area before its encloser)
// and the water or road feature near it. The map views ask at every press and mouse move.

// The first area of the list whose bounding rectangle (edges inclusive) and one of whose outlines
// hold the cell, or the first of its enclosed areas that holds it by the same test; null for none.
// Outlines are tested unscaled, by crossing parity.
TGBasis* AreaAt(const TGView& view, const std::vector<TGBasis*>& areas, TPoint cell);
// Whether the area's bounding rectangle and one of its outlines hold the cell.
bool AreaHolds(const TGBasis& area, TPoint cell);

// The first water or road feature of the area data, in store order, of one of the kinds, whose
// bounding rectangle holds the cell and whose line passes within dist cells of it (a lake's
// outline as a line: its inside far from the shore is no hit); none when there is none.
std::optional<TFlaeche> FindFlaeche(TFlaechenarten arten, TPoint cell, double dist);
