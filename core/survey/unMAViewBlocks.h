// core/survey/unMAViewBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the target-group sections of a plan file.

// The target groups and MA plans of a plan (TMAView): one section per group of the planner.
namespace bkMAView {
constexpr quint16 Section = 3800;
constexpr quint16 ItemsID = 3801;
constexpr quint16 GIDMax = 3802;
constexpr quint16 Plaene = 3946;
} // namespace bkMAView

// A target group (TMAGroup) with its criteria as one node section.
namespace bkMAGroup {
constexpr quint16 Section = 3830;
constexpr quint16 Name = 3831;
constexpr quint16 ID = 3832;
constexpr quint16 Art = 3833;
constexpr quint16 Bereiche = 3834;
constexpr quint16 Gebiet = 3835; // one leaf per area
} // namespace bkMAGroup

// A node of criteria (TMANode): its items, then its child nodes as nested node sections.
namespace bkMANode {
constexpr quint16 Section = 3870;
constexpr quint16 Selected = 3871;
constexpr quint16 Op = 3872;
constexpr quint16 OpNot = 3873;
} // namespace bkMANode

// An answer of the survey (TMAItem) inside a node.
namespace bkMAItem {
constexpr quint16 Section = 3880;
constexpr quint16 Konst = 3881;
constexpr quint16 Wert = 3882;
constexpr quint16 TName = 3883;
constexpr quint16 MName = 3884;
constexpr quint16 WName = 3885;
} // namespace bkMAItem
