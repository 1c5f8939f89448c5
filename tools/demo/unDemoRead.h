// tools/demo/unDemoRead.h
#pragma once
#include "unDemoGeo.h"

// The area data of the loaded area store (GStore) read back into the shape of the demo model,
// through the program's own record classes and polygon decoder: what the tool draws from a file
// and what the validator checks. Vectors come in ascending code order (links, points and
// features in the order of the file); Optionen stays default, MarktJahre are the years of the
// market records found.
TGeoModel ReadGeoModel();
