// reports/zielgruppen/unMAGReportBlocks.h
#pragma once
#include <QtGlobal>

// The MA group report's setting inside its block 8600, after the page.
namespace bkMAGMatrix {
constexpr quint16 Section = 8440;
constexpr quint16 GID = 8441; // int32: the group shown
} // namespace bkMAGMatrix
