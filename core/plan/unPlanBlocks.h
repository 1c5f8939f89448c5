// core/plan/unPlanBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the plan document (TPlan) in a plan file: its header leaves and the
// sections of its views, in the order they are written.
namespace bkPlan {
constexpr quint16 Section = 3000;
constexpr quint16 IDNew = 3002;
constexpr quint16 IDEdit = 3003;
constexpr quint16 DateNew = 3004;
constexpr quint16 DateEdit = 3005;
constexpr quint16 Memo = 3006;
constexpr quint16 VerNew = 3008;
constexpr quint16 VerEdit = 3009;
constexpr quint16 DialogColors = 3010;
constexpr quint16 ZView = 3100; // the newspaper view with its settings and bookings
constexpr quint16 GView = 3200; // the area view
constexpr quint16 OView = 4350; // the location view
} // namespace bkPlan
