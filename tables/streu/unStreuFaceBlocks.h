// tables/streu/unStreuFaceBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the distribution plan in a plan file: its face's section (bkFace) inside, which
// holds the table's own column catalogue.
namespace bkStreuFace {
constexpr quint16 Section = 4010;
} // namespace bkStreuFace
