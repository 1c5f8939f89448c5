#pragma once
#include <QtGlobal>

// The publisher addresses report's setting inside its block 8600, after the page.
namespace bkVADMatrix {
constexpr quint16 Section = 8470;
constexpr quint16 Cols = 8472; // word: the column groups shown, bit g for group g (1 .. 4)
} // namespace bkVADMatrix
