#pragma once
#include <QtGlobal>

// The contact classes report's setting inside its block 8600, after the page.
namespace bkMAKKMatrix {
constexpr quint16 Section = 8450;
constexpr quint16 GID = 8451; // int32: the target group
} // namespace bkMAKKMatrix
