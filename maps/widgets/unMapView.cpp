// maps/widgets/unMapView.cpp
#include "widgets/unMapView.h"

// Forwards the base's virtual hooks as Qt signals; while TMapBox's own constructor runs, they
// still reach its empty versions and emit nothing.
TMapView::TMapView(TMap& map, double fMin, double fMax, QWidget* parent)
    : QAbstractScrollArea(parent), TMapBox(map, fMin, fMax) {}

void TMapView::TellHeadText(const QString& text) { Q_EMIT HeadTextChanged(text); }

void TMapView::TellGeoText(const QString& text) { Q_EMIT GeoTextChanged(text); }

void TMapView::TellZoom() { Q_EMIT ZoomChanged(); }

void TMapView::TellAreaToggled(TGBasis* area) { Q_EMIT AreaToggled(area); }

// A directly connected slot sees the caller's own object and must copy what it keeps.
void TMapView::TellAreasCircled(const TBelParam& param) { Q_EMIT AreasCircled(param); }

void TMapView::TellAreaFocused(TGBasis* area) { Q_EMIT AreaFocused(area); }
