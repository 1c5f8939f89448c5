// reports/zig/unZiGReportBlocks.h
#pragma once
#include <QtGlobal>

// The newspapers-in-areas report's settings inside its block 8600, after the page.
namespace bkZiGMatrix {
constexpr quint16 Section = 8400;
constexpr quint16 Anteil = 8401;           // double: the minimum share in per cent
constexpr quint16 GebietsArt = 8402;       // byte: TZiGGebietsArt
constexpr quint16 Anteilsart = 8403;       // byte: TZiGAnteilArt
constexpr quint16 Hier = 8404;             // bool
constexpr quint16 GebieteZeitungen = 8405; // bool
constexpr quint16 ColID = 8406;            // int32, once per shown column in display order
constexpr quint16 MultiCopy = 8407;        // bool
} // namespace bkZiGMatrix
