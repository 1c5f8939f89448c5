// tables/schalt/unSchaltFaceBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the insertion plan in a plan file: its face's section (bkFace) inside, which
// holds the table's own column catalogue.
namespace bkSchaltFace {
constexpr quint16 Section = 4020;
} // namespace bkSchaltFace
