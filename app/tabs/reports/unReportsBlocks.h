// app/tabs/reports/unReportsBlocks.h
#pragma once
#include "shell/unMainBlocks.h"

// Block numbers of the reports tab: its section holds one section per report kind, each holding
// the report's block 8600.
namespace bkReports {
constexpr quint16 Section = bkTab::Reports;
constexpr quint16 GA = 8620;  // "Gebietssauswahl"
constexpr quint16 ZA = 8630;  // "Zeitungsauswahl"
constexpr quint16 KO = 8640;  // "Kostenplan"
constexpr quint16 Str = 8650; // "Streuplan"
constexpr quint16 Sch = 8660; // "Schaltungsplan"
constexpr quint16 MAP = 8670; // "MA-Pläne"
constexpr quint16 MAG = 8680; // "MA-Gruppen"
constexpr quint16 MAK = 8690; // "MA-Kreuztabelle"
constexpr quint16 Tot = 8700; // "Zusammenfassung"
constexpr quint16 VAD = 8710; // "Verlagsadressen"
constexpr quint16 ZiG = 8610; // "Zeitungen in Gebieten"
constexpr quint16 KK = 8720;  // "MA-Kontaktklassen"
constexpr quint16 STA = 8730; // "Standorte"
} // namespace bkReports
