// maps/map/unMapBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the plan's map (TMap) in a plan file; the section lies in the selection tab's
// block.
namespace bkMap {
constexpr quint16 Section = 3400;
constexpr quint16 Setup = 3420;    // TMSetup
constexpr quint16 Elements = 3440; // the planner's texts, circles and pie charts
constexpr quint16 Outlines = 3550; // outlines of newspaper and location areas
} // namespace bkMap

// The map setup (TMSetup), inside bkMap::Setup.
namespace bkMSetup {
constexpr quint16 Section = bkMap::Setup;
constexpr quint16 Styles = 3428;
constexpr quint16 Bold = 3429;
constexpr quint16 FCaptions = 3431;
constexpr quint16 Flaechen = 3432;
constexpr quint16 StadtColor = 3433;
} // namespace bkMSetup

// The theme (TThemeMan), inside bkMSetup::Section.
namespace bkThemeMan {
constexpr quint16 Section = 3580;
constexpr quint16 FieldID = 3581;
constexpr quint16 Min = 3582;
constexpr quint16 Max = 3583;
constexpr quint16 Mins = 3584;   // 8 limits of 24 bytes: a double and 16 bytes kept as they are
constexpr quint16 Colors = 3585; // 9 colours of 4 bytes
constexpr quint16 Color = 3586;
constexpr quint16 Count = 3587;
constexpr quint16 Spread = 3588;
constexpr quint16 Auto = 3589;
} // namespace bkThemeMan

// A screen map's view (TScreenMap), written by the tab that shows it (selection tab, locations
// tab) into its own section.
namespace bkScreenMap {
constexpr quint16 Section = 3600;
constexpr quint16 CenterX = 3601;
constexpr quint16 CenterY = 3602;
constexpr quint16 CPI = 3603;
} // namespace bkScreenMap
