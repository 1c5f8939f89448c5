// maps/map/unPunkte.cpp
#include "map/unPunkte.h"

// Gathers the label point records into a list sized beforehand from their count.
TPunkte::TPunkte() {
    if (!GStoreLoaded())
        return;
    const TRecs<TPunkt> recs(GStore().GetAll(gkPunkt));
    Items.reserve(std::size_t(recs.Count()));
    for (const TPunkt p : recs)
        Items.push_back(p);
}
