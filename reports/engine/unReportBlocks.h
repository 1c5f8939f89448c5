// reports/engine/unReportBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of a report's settings in a plan file.

// The report parameters (TRepParam): captions, fonts, frame lines, widths and two switches.
namespace bkRepParam {
constexpr quint16 Section = 8240;
constexpr quint16 Head = 8241;          // long string
constexpr quint16 Foot = 8243;          // long string
constexpr quint16 PageHeadLeft = 8244;  // string
constexpr quint16 PageHeadRight = 8245; // string
constexpr quint16 TableHead = 8248;     // string
constexpr quint16 ShowFileName = 8249;  // bool
constexpr quint16 MultiLine = 8250;     // bool
} // namespace bkRepParam

// One font, eight times: the section's ordinal, then the font.
namespace bkRepFont {
constexpr quint16 Section = 8750;
constexpr quint16 Index = 8740; // byte: section ordinal 0 .. 7
constexpr quint16 Font = 8751;  // section
constexpr quint16 Name = 8752;  // string
constexpr quint16 Size = 8753;  // int32 points
constexpr quint16 Color = 8754; // int32
constexpr quint16 Style = 8755; // byte: bit 0 bold, 1 italic, 2 underline, 3 strike-out
} // namespace bkRepFont

// One frame line, twice: its index, then the line.
namespace bkRepLine {
constexpr quint16 Section = 8760;
constexpr quint16 Index = 8764; // byte: 0 thin, 1 thick
constexpr quint16 Line = 8761;  // section
constexpr quint16 Width = 8762; // int32 report units
constexpr quint16 Color = 8763; // int32
} // namespace bkRepLine

// One width set in the preview.
namespace bkRepWidth {
constexpr quint16 Section = 8260;
constexpr quint16 ID = 8261;    // int32 column ID, -1 for the line-head column
constexpr quint16 Width = 8262; // int32 report units
} // namespace bkRepWidth

// A report's settings inside its kind's section: the parameters, the physical page (3620) and
// the kind's own matrix block, where it has one.
namespace bkCustomReport {
constexpr quint16 Section = 8600;
} // namespace bkCustomReport
