#pragma once
#include <QtGlobal>

// The locations report's settings inside its block 8600, after the page.
namespace bkStaMatrix {
constexpr quint16 Section = 8410;
constexpr quint16 StandortGebiet = 8411; // bool: locations outer
constexpr quint16 NurKern = 8412;        // bool: core municipalities only
constexpr quint16 Hier = 8413;           // bool: hierarchical
} // namespace bkStaMatrix
