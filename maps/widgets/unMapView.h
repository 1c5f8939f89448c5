// maps/widgets/unMapView.h
#pragma once
#include "view/unMapBox.h"
#include "views/unGView.h"

#include <QAbstractScrollArea>
#include <QString>

// A map view as a widget, base of the screen map and the print map. What the view has to tell
// comes as its own signals, which the panel or tab that owns the view connects: a view never
// speaks to the main window, and what it says reaches its own tab only.
class TMapView : public QAbstractScrollArea, public TMapBox {
    Q_OBJECT
public:
    TMapView(TMap& map, double fMin, double fMax, QWidget* parent = nullptr);

Q_SIGNALS:
    // What lies under the mouse; while a circle is dragged its radius, while an element is
    // dragged what the element answers.
    void HeadTextChanged(const QString& text);
    // The geographic position under the mouse; empty once it left the view.
    void GeoTextChanged(const QString& text);
    // The magnification changed (GetZoom).
    void ZoomChanged();
    // A double-click on a bookable area: its booking is to toggle.
    void AreaToggled(TGBasis* area);
    // A circle dragged around areas: they are to be booked or released, the pressed one first.
    void AreasCircled(const TBelParam& param);
    // A press on an area: its row is to take the focus, without booking.
    void AreaFocused(TGBasis* area);

protected:
    void TellHeadText(const QString& text) override;
    void TellGeoText(const QString& text) override;
    void TellZoom() override;
    void TellAreaToggled(TGBasis* area) override;
    void TellAreasCircled(const TBelParam& param) override;
    void TellAreaFocused(TGBasis* area) override;
};
