#pragma once
// The four mirrors of a 3 x 3 neighbourhood (w1 ... w9 row by row, w5 the centre) that the
// magnifier tests read their corner rules through, written out here rather than taken
// from the code under test.

#include "Source/Types/Types.h"

namespace UpscaleTestMirrors
{
// Neighbour exchanged with n by each mirror: none, left-right, top-bottom, both.
inline constexpr int MIRROR[4][10] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    {0, 3, 2, 1, 6, 5, 4, 9, 8, 7},
    {0, 7, 8, 9, 4, 5, 6, 1, 2, 3},
    {0, 9, 8, 7, 6, 5, 4, 3, 2, 1},
};
// Pattern bit of neighbour n (-1 for w5).
inline constexpr int PATTERN_BIT[10] = {-1, 0, 1, 2, 3, -1, 4, 5, 6, 7};

// The pattern of the mirrored neighbourhood: each neighbour's bit moves with it.
inline u32 MirrorPattern(u32 pattern, int mirror)
{
    u32 result = 0;
    for (int n = 1; n <= 9; ++n)
    {
        if (n != 5 && (pattern >> PATTERN_BIT[n]) & 1)
            result |= 1u << PATTERN_BIT[MIRROR[mirror][n]];
    }
    return result;
}
}
