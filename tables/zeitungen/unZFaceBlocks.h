// tables/zeitungen/unZFaceBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the newspaper table in a plan file: its face's section (bkFace) inside, which
// holds the table's own column catalogue.
namespace bkZFace {
constexpr quint16 Section = 3380;
} // namespace bkZFace
