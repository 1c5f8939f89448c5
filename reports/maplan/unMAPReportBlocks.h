#pragma once
#include <QtGlobal>

// The MA plans report's setting inside its block 8600, after the page.
namespace bkMAPMatrix {
constexpr quint16 Section = 8480;
constexpr quint16 GID = 8481; // int32: the target group
} // namespace bkMAPMatrix
