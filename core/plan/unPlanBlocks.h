// core/plan/unPlanBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the plan document (TPlan) in a plan file: its header leaves, in the order they
// are written. The sections of its views follow them: the target-group view (3800), the newspaper
// view (3100), the area view (3200) and the locations (4350), each under its own numbers.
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
} // namespace bkPlan
