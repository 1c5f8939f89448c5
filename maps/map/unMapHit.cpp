// maps/map/unMapHit.cpp
#include "map/unMapHit.h"

#include "files/unRecStream.h"
#include "views/unGBasis.h"
#include "views/unGView.h"

namespace {

// One buffer for the outlines tested: a hover tests an outline or two at every mouse move.
TPolyLine& Buffer() {
    thread_local TPolyLine b;
    return b;
}

} // namespace

bool AreaHolds(const TGBasis& area, TPoint cell) {
    if (!PointInRectangle(area.Gebiet.GrenzenClip(), cell))
        return false;
    TPolyLine& pts = Buffer();
    for (const TByteView blob : area.Grenzen)
        if (blob && DecodePolygon(blob, pts) && PointInPoly(pts, cell))
            return true;
    return false;
}

TGBasis* AreaAt(const TGView& view, const std::vector<TGBasis*>& areas, TPoint cell) {
    for (TGBasis* a : areas) {
        if (!AreaHolds(*a, cell))
            continue;
        for (const TEnklave& e : a->Enklaven)
            if (TGBasis* enclosed = view.GetBasis(e.Gebiet()); enclosed && AreaHolds(*enclosed, cell))
                return enclosed;
        return a;
    }
    return nullptr;
}

std::optional<TFlaeche> FindFlaeche(TFlaechenarten arten, TPoint cell, double dist) {
    if (arten.Empty() || !GStoreLoaded())
        return std::nullopt;
    TPolyLine& pts = Buffer();
    for (const TFlaeche fl : TRecs<TFlaeche>(GStore().GetAll(gkFlaeche))) {
        if (!arten.Contains(fl.Art()) || !PointInRectangle(fl.Clip(), cell))
            continue;
        if (!DecodePolygon(GetPolygon(gkFlaechenPolygon, fl.Code()), pts))
            continue;
        // The decoded line is closed; a river or road ends where it was drawn to.
        pts.pop_back();
        if (PointNearPoly(cell, pts, dist))
            return fl;
    }
    return std::nullopt;
}
