// reports/gebiete/unGAReportBlocks.h
#pragma once
#include <QtGlobal>

// The areas report's settings inside its block 8600, after the page.
namespace bkGAMatrix {
constexpr quint16 Section = 8420;
constexpr quint16 Grenze = 8421;    // double: the limit
constexpr quint16 FieldID = 8422;   // int16: the column compared with the limit
constexpr quint16 Filter = 8423;    // byte: TGAFilter
constexpr quint16 MultiCopy = 8424; // bool
} // namespace bkGAMatrix
