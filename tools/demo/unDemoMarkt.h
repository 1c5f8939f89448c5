// tools/demo/unDemoMarkt.h
#pragma once
#include "unDemoGeo.h"

#include <vector>

// What the market values of a municipality are derived from.
struct TDemoMarktGemeinde {
    qint32 GKZ = 0;
    int Land = 0;    // state key 1..16
    qint64 Einw = 0; // inhabitants in the current year
    qint64 Haushalte = 0;
    double FlaecheKm2 = 0;
    double StadtNaehe = 0; // 0..1: how close a large city is (suburbs are richer)
};

// Market values (kinds 12-16) of every municipality for the current year and the one before,
// ordered by key and year. Shares per mille are of the sum over all municipalities of the set.
std::vector<TGeoMarkt> BuildMarkt(const std::vector<TDemoMarktGemeinde>& gemeinden, quint64 seed, int jahr,
                                  std::vector<int>& jahre);
