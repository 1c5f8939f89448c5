// core/files/unRecSizes.h
#pragma once
#include <QtGlobal>

#include <array>

// Record sizes of the data files as their writers lay them out (the demo data generator, the
// test data builder), by record kind; 0 for a kind the file does not use. The readers take the
// sizes from the files themselves and check them on their own account, so that other files in
// the same formats load too.

// "orvz.dat". Kind 20 holds one area number per record; kinds 0, 4 and 21 are unused.
inline constexpr std::array<qint32, 31> ZRecSizes = {0, 162, 4,  22, 0, 6, 20, 19, 6,  54, 54, 104, 104, 35, 22, 110,
                                                     8, 23,  35, 30, 2, 0, 12, 18, 35, 13, 9,  16,  56,  12, 8};
// "orvg.dat". Kinds 5 and 10 are runs of 1-byte records holding a polygon blob.
inline constexpr std::array<qint32, 17> GRecSizes = {0, 60, 4, 4, 15, 1, 4, 8, 24, 25, 1, 8, 56, 56, 56, 144, 160};
