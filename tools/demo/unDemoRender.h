// tools/demo/unDemoRender.h
#pragma once
#include "unDemoGeo.h"

#include <QImage>

// A picture of the demo geography, drawn only from the model's records (outlines, links,
// water, roads and labels), the way a map of the program would see them: every area of the
// chosen kind filled in its state's colour, district and state borders thicker.
// `box` (map cells) selects a part of the map; empty for the whole country.
QImage RenderGeoModel(const TGeoModel& model, int width, TGeoArt art, TRect box = {});
