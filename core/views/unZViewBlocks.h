// core/views/unZViewBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the newspaper view in a plan file. Inside its section: one leaf with a
// newspaper's code followed by that newspaper's section, the newspaper settings (section 1300),
// the extra list and the booking list (section 4200).
namespace bkZView {
constexpr quint16 Section = 3100;
constexpr quint16 Extra = 3101; // a newspaper added to the selection by hand
constexpr quint16 Basis = 3102; // the code of the newspaper whose section follows
} // namespace bkZView

// What the planner entered for one newspaper.
namespace bkZBasis {
constexpr quint16 Section = 3110;
constexpr quint16 AbschlussRabatt = 3111;
constexpr quint16 AbschlussSkonto = 3112;
} // namespace bkZBasis
