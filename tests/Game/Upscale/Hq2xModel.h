#pragma once
// The 2x magnification rules as their text states them, written out here rather than taken
// from the code under test: the rule letter of each pattern, the letters' blends, and the
// driver that turns an image into its magnification through them.

#include <gtest/gtest.h>

#include <vector>

#include "Game/Upscale/QWX.h"
#include "tests/Game/Upscale/MirrorTables.h"

// The rule letter of output 0 for each pattern.
inline const char HQ2X_TEST_LETTER_GRID[256] = {
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'K', 'G', 'B', 'D', 'M', 'J',
    'A', 'A', 'C', 'N', 'A', 'A', 'C', 'N', 'B', 'D', 'G', 'G', 'B', 'D', 'F', 'G',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'M', 'J', 'B', 'D', 'L', 'H',
    'A', 'A', 'C', 'N', 'A', 'A', 'C', 'N', 'B', 'D', 'L', 'G', 'B', 'D', 'F', 'H',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'P', 'G', 'G', 'B', 'P', 'L', 'G',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'L', 'G', 'B', 'D', 'L', 'G',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'P', 'F', 'G', 'B', 'P', 'F', 'H',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'N', 'B', 'D', 'L', 'G', 'B', 'P', 'F', 'H',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'K', 'G', 'B', 'D', 'M', 'J',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'L', 'G', 'B', 'D', 'L', 'G',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'M', 'J', 'B', 'D', 'L', 'H',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'L', 'J', 'B', 'D', 'F', 'H',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'L', 'G', 'B', 'D', 'L', 'J',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'L', 'G', 'B', 'D', 'F', 'G',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'L', 'G', 'B', 'D', 'F', 'H',
    'A', 'A', 'C', 'E', 'A', 'A', 'C', 'E', 'B', 'D', 'F', 'G', 'B', 'D', 'F', 'H',};

// The letter rules as the grid states them, in output 0's terms, read through a mirror.
inline u32 Hq2xTestRule(char letter, int mirror)
{
    auto w = [mirror](int n) -> const fatcolourf_t& {
        return QWX_yuvs[UpscaleTestMirrors::MIRROR[mirror][n]];
    };
    auto differ = [&w](int a, int b) { return IsDifferent(w(a), w(b)) != 0; };
    const fatcolourf_t& w5 = QWX_yuvs[5];
    switch (letter)
    {
    case 'A': return BarycentricLerp3(w5, w(4), w(2), 0.5f, 0.25f, 0.25f);
    case 'B': return BarycentricLerp3(w5, w(1), w(2), 0.5f, 0.25f, 0.25f);
    case 'C': return BarycentricLerp3(w5, w(1), w(4), 0.5f, 0.25f, 0.25f);
    case 'D': return BarycentricLerp2(w5, w(2), 0.75f, 0.25f);
    case 'E': return BarycentricLerp2(w5, w(4), 0.75f, 0.25f);
    case 'F': return BarycentricLerp2(w5, w(1), 0.75f, 0.25f);
    case 'G': return differ(4, 2) ? QWX_Encode(w5) : BarycentricLerp3(w5, w(4), w(2), 0.5f, 0.25f, 0.25f);
    case 'H': return differ(4, 2) ? QWX_Encode(w5) : BarycentricLerp3(w5, w(4), w(2), 0.875f, 0.0625f, 0.0625f);
    case 'J': return differ(4, 2) ? QWX_Encode(w5) : BarycentricLerp3(w5, w(4), w(2), 0.25f, 0.375f, 0.375f);
    case 'K':
        return differ(4, 2) ? BarycentricLerp2(w5, w(1), 0.75f, 0.25f)
                            : BarycentricLerp3(w5, w(4), w(2), 0.5f, 0.25f, 0.25f);
    case 'L':
        return differ(4, 2) ? BarycentricLerp2(w5, w(1), 0.75f, 0.25f)
                            : BarycentricLerp3(w5, w(4), w(2), 0.75f, 0.125f, 0.125f);
    case 'M':
        return differ(4, 2) ? BarycentricLerp2(w5, w(1), 0.75f, 0.25f)
                            : BarycentricLerp3(w5, w(4), w(2), 0.25f, 0.375f, 0.375f);
    case 'N':
        return differ(2, 6) ? BarycentricLerp2(w5, w(4), 0.75f, 0.25f)
                            : BarycentricLerp3(w5, w(2), w(4), 0.625f, 0.25f, 0.125f);
    case 'P':
        return differ(8, 4) ? BarycentricLerp2(w5, w(2), 0.75f, 0.25f)
                            : BarycentricLerp3(w5, w(4), w(2), 0.625f, 0.25f, 0.125f);
    }
    ADD_FAILURE() << "letter " << letter;
    return 0;
}

// The image magnified 2x by the rules: for each source texel its 3 x 3 neighbourhood (a
// neighbour outside the image is the centre), its pattern of neighbours that differ from
// the centre, and each output's letter read through the output's mirror.
inline std::vector<u32> Hq2xTestMagnify(const std::vector<u32>& source, int width, int height)
{
    std::vector<u32> result(static_cast<size_t>(4 * width * height), 0);
    static const int dx[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
    static const int dy[10] = {0, -1, -1, -1, 0, 0, 0, 1, 1, 1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            u32 pattern = 0;
            for (int n = 1; n <= 9; ++n)
            {
                const int nx = x + dx[n], ny = y + dy[n];
                const bool inside = nx >= 0 && nx < width && ny >= 0 && ny < height;
                RGBA2YUVA(source[static_cast<size_t>(inside ? ny * width + nx : y * width + x)], &QWX_yuvs[n]);
            }
            for (int n = 1; n <= 9; ++n)
                if (n != 5 && IsDifferent(QWX_yuvs[n], QWX_yuvs[5]))
                    pattern |= 1u << UpscaleTestMirrors::PATTERN_BIT[n];
            for (int output = 0; output < 4; ++output)
            {
                const char letter = HQ2X_TEST_LETTER_GRID[UpscaleTestMirrors::MirrorPattern(pattern, output)];
                result[static_cast<size_t>((2 * y + output / 2) * 2 * width + 2 * x + output % 2)] =
                    Hq2xTestRule(letter, output);
            }
        }
    return result;
}
