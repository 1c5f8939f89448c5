// maps/map/unPunkte.h
#pragma once
#include "refdata/unGData.h"

#include <vector>

// The label points of the area data (every record of kind 8) in store order: places, motorway
// and road numbers, lakes and rivers. The records are views of the store, which outlives them.
class TPunkte {
public:
    // Reads the records of the area store; none when no store is open.
    TPunkte();

    std::vector<TPunkt> Items;

    qint32 Count() const { return qint32(Items.size()); }
};
