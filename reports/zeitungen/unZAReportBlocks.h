// reports/zeitungen/unZAReportBlocks.h
#pragma once
#include <QtGlobal>

// The newspapers report's settings inside its block 8600, after the page.
namespace bkZAMatrix {
constexpr quint16 Section = 8430;
constexpr quint16 Level = 8431;     // int32: the deepest level shown, 0 .. 9
constexpr quint16 Group = 8432;     // int32: TZAGroup
constexpr quint16 Treeview = 8433;  // bool; missing means the tree view
constexpr quint16 MultiCopy = 8434; // bool
} // namespace bkZAMatrix
