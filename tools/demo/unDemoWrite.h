// tools/demo/unDemoWrite.h
#pragma once
#include "unDemoGeo.h"
#include "files/unRecStream.h"

#include <array>
#include <memory>

struct TZtgModel;

// Writing the demo models into the record store format of the data files, in the record sizes of
// files/unRecSizes.h: the smallest that hold every field the program reads; bytes no field
// covers stay 0.

// The area data of the model as a store (still in append mode; ToBytes or ToFile finish it).
std::unique_ptr<TRecStream> BuildGeoStore(const TGeoModel& m);
// The newspaper data likewise.
std::unique_ptr<TRecStream> BuildZtgStore(const TZtgModel& z);

// The blob of a polygon record (kinds 5 and 10) of a ring or line whose first point is not
// repeated at its end: int32 length of what follows the length, the start point, int16 steps.
// EError when a step does not fit in 16 bits.
QByteArray PolygonBlob(const TPolyLine& punkte);
