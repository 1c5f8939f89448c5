// core/views/unOViewBlocks.h
#pragma once
#include <QtGlobal>

// Block numbers of the location view in a plan file: the member kind, then one section per
// location.
namespace bkOView {
constexpr quint16 Section = 4350;
constexpr quint16 GArt = 4351; // the member kind of all locations
} // namespace bkOView

// One location: its name, ID, cores and members.
namespace bkOBasis {
constexpr quint16 Section = 4300;
constexpr quint16 Name = 4301;
constexpr quint16 Member = 4302; // one leaf per member, in member order
constexpr quint16 ID = 4303;
constexpr quint16 KernGem = 4304;
constexpr quint16 KernPLZ = 4305;
} // namespace bkOBasis
