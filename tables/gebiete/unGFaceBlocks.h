// tables/gebiete/unGFaceBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the area table in a plan file: the face's section (bkFace) and its own leaves.
namespace bkGFace {
constexpr quint16 Section = 3370;
constexpr quint16 Filter = 3372;      // bool: the rows are a filtered set
constexpr quint16 BelegteOben = 3373; // bool: booked areas sort first
constexpr quint16 Row = 3390;         // int32, one per top-level row of a filtered set: its area number
} // namespace bkGFace
