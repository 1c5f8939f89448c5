// reports/macross/unMAKReportBlocks.h
#pragma once
#include <QtGlobal>

// The cross table report's setting inside its block 8600, after the page.
namespace bkMAKMatrix {
constexpr quint16 Section = 8460;
constexpr quint16 GID = 8461; // int32: the target group
} // namespace bkMAKMatrix
