// tables/kosten/unKFaceBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the cost plan table in a plan file: its face's section (bkFace) inside, which
// holds the table's own column catalogue. The cost plan tab's section (1130) holds it.
namespace bkKFace {
constexpr quint16 Section = 4000;
} // namespace bkKFace
