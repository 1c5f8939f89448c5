// core/views/unGViewBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the area view's section of a plan file.

// The area view (TGView): its column catalogue (a nested section), the display level and, for
// every booked area, its number and key followed by the area's own section.
namespace bkGView {
constexpr quint16 Section = 3200;
constexpr quint16 Art = 3201;
constexpr quint16 Code = 3202; // int32 area number
constexpr quint16 GKZ = 3203;  // int32 official key, written for other readers and not read back
} // namespace bkGView

// One booked area (TGBasis).
namespace bkGBasis {
constexpr quint16 Section = 3210;
constexpr quint16 Belegung = 3211;  // byte: 2, fully booked
constexpr quint16 AbstandZu = 3212; // word: the area number of the distance reference, when set
} // namespace bkGBasis
