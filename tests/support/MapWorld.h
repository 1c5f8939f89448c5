// tests/support/MapWorld.h
#pragma once
#include "map/unMap.h"
#include "plan/unPlan.h"
#include "survey/unMAData.h"

#include <QString>

#include <memory>

// A planner's map over the newspaper and area data of the process (the demo sets): every
// municipality shown and coloured by the households its subscription newspapers reach
// ("Abo-Abd. [%]", a formula column over all subscription papers), one state booked and hatched,
// every water and road layer on. For the map pictures and the map benchmark.
struct TMapWorld {
    // stateName: the state to book; without one, or where the data lack it, the one with the most
    // municipalities.
    explicit TMapWorld(const QString& stateName = QString());

    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TPlan> Plan;
    std::unique_ptr<TMap> Map;
    TGBasis* Land = nullptr; // the booked state
};
