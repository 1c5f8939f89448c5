// tools/demo/unDemoNachbarn.h
#pragma once
#include "unDemoGeo.h"

#include <map>
#include <vector>

// Neighbourhood of the municipalities, from their outlines alone: two municipalities are
// neighbours when their outlines share an edge (neighbouring outlines run through the same
// points), or when one encloses the other. The newspaper generator grows editions over it and
// the validator checks with it that every edition covers a connected piece of the country; both
// work from a model, the generator from the one it built, the validator from the one read back.
using TGemNachbarn = std::map<quint16, std::vector<quint16>>;

TGemNachbarn GemNachbarn(const TGeoModel& m);

// The connected pieces of a set of municipalities under the neighbourhood, largest first (by
// number of municipalities; ties by smallest number).
std::vector<std::vector<quint16>> GemStuecke(const TGemNachbarn& nb, const std::vector<quint16>& gems);
