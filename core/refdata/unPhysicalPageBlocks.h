// core/refdata/unPhysicalPageBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the printed page (TPhysicalPage) in a plan file.
namespace bkPhysicalPage {
constexpr quint16 Section = 3620;
constexpr quint16 Orientation = 3621;
constexpr quint16 Margins = 3622; // four int32: left, top, right, bottom in mm
} // namespace bkPhysicalPage
