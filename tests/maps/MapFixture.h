// tests/maps/MapFixture.h
// A plan with its map over the reference data of the process (built in memory or the small demo
// set), drawing helpers and a window stand-in that answers the areas' booking states.
#pragma once
#include "TestSupport.h"
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"
#include "views/unGView.h"

#include <QImage>
#include <QPainter>

#include <initializer_list>
#include <map>
#include <memory>

struct TMapPlan {
    std::unique_ptr<TMAData> Survey = TMAData::Create(QString(), 2025, 1, 0, 0, 0);
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TMap> Map;

    TMapPlan() {
        Plan = std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        Plan->SetNew(false);
        Map = std::make_unique<TMap>(*Plan);
    }
    TGBasis& Area(qint64 code) const { return *Plan->GView().GetBasis(code); }
    // Basen: the areas of the numbers, at their level.
    void Show(std::initializer_list<qint64> codes, TGebietsArt art) {
        Map->Basen.clear();
        for (const qint64 c : codes)
            Map->Basen.push_back(&Area(c));
        Map->BasenArt = art;
    }
};

// The window's answer to request 40: the states given by area number, 0 for the others; counts
// the questions.
class TBookingStates {
public:
    TBookingStates(std::initializer_list<std::pair<const int, int>> states = {})
        : States(states), Handler([this](quint8 code, const QVariant& arg, QVariant& result) {
              if (code != rqAreaBooking)
                  return;
              ++Asked;
              const TGBasis* b = ArgObject<TGBasis>(arg);
              const auto it = b ? States.find(b->Code()) : States.end();
              result = it == States.end() ? 0 : it->second;
          }) {}

    std::map<int, int> States;
    int Asked = 0;

private:
    THandlerScope Handler;
};

inline QRgb Rgb(TColor c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

// The map drawn into a white image; offset puts cell (31000, 70000) at pixel (20, 20).
inline QImage Render(TMap& m, double cpi, double ppi = 96, QSize size = {140, 140},
                     TPoint offset = {-31000 + 20, -70000 + 20}) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    m.Draw(p, offset, cpi, ppi);
    return img;
}
