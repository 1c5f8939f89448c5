// tables/orte/unOGFaceBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the location table in a plan file: its face's section (bkFace) inside.
namespace bkOGFace {
constexpr quint16 Section = 4400;
} // namespace bkOGFace
