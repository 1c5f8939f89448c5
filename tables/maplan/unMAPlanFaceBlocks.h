// tables/maplan/unMAPlanFaceBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the MA plans table (TMAPlanFace) inside the MA plans tab's section.
namespace bkMAPlanFace {
constexpr quint16 Section = 4030;
constexpr quint16 GID = 4031;
constexpr quint16 MAListIDS = 4032;   // byte, bit i = survey list i
constexpr quint16 Extra = 4033;       // one per extra title: its newspaper code
constexpr quint16 Counts = 4034;      // the counts as text lines "row*plan#count"
constexpr quint16 KKCols = 4035;      // word, bit k = contact-class column k
constexpr quint16 NotKKSep = 4036;    // one per cleared separator: its index
constexpr quint16 ColDefaults = 4037; // 13 int32, the default value of plans 0..12
} // namespace bkMAPlanFace
