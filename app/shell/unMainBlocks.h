// app/shell/unMainBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the main window in a plan file: the root section, which holds the plan's
// section and then one section per tab in frame order.
namespace bkMain {
constexpr quint16 Root = 1000;
} // namespace bkMain

// The sections of the tabs.
namespace bkTab {
constexpr quint16 Auswahl = 1100;
constexpr quint16 Map = 1120;
constexpr quint16 Kosten = 1130;
constexpr quint16 Streu = 1140;
constexpr quint16 Schalt = 1150;
constexpr quint16 MAPlan = 1160;
constexpr quint16 MACross = 1170;
constexpr quint16 Orte = 1180;
constexpr quint16 Reports = 1200;
} // namespace bkTab
