// core/booking/unBuchungenBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the booking list in a plan file: one booking section (4150) per booking, then
// the newspapers the planner excluded.
namespace bkBuchungen {
constexpr quint16 Section = 4200;
constexpr quint16 Ausgeschlossen = 4201; // the code of an excluded newspaper
} // namespace bkBuchungen
