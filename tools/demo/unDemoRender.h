// tools/demo/unDemoRender.h
#pragma once
#include "unDemoGeo.h"

#include <QImage>

#include <map>

// A picture of the demo geography, drawn only from the model's records (outlines, links,
// water, roads and labels), the way a map of the program would see them: every area of the
// chosen kind filled in its state's colour, district and state borders thicker.
// `box` (map cells) selects a part of the map; empty for the whole country.
// With `gruppen` (area number -> group), areas are coloured by group instead (neighbouring
// groups in different hues), areas without group white: the newspaper editions.
QImage RenderGeoModel(const TGeoModel& model, int width, TGeoArt art, TRect box = {},
                      const std::map<int, int>* gruppen = nullptr);
