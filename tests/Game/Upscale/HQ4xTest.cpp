#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Game/Upscale/HQ4X_QW.h"
#include "Game/Upscale/QWX.h"
#include "tests/Game/Upscale/MirrorTables.h"

namespace
{
// The quadrant rule of the top-left quadrant for each (mirrored) pattern.
const int HQ4X_TEST_RULE_GRID[256] = {
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 5, 6, 3, 4, 7, 8,
    0, 0, 1, 9, 0, 0, 1, 9, 3, 4, 6, 6, 3, 4, 10, 6,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 11, 12, 3, 4, 13, 14,
    0, 0, 1, 9, 0, 0, 1, 9, 3, 4, 13, 6, 3, 4, 10, 14,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 15, 6, 6, 3, 15, 13, 6,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 13, 6, 3, 4, 13, 6,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 15, 10, 6, 3, 15, 10, 14,
    0, 0, 1, 2, 0, 0, 1, 9, 3, 4, 13, 6, 3, 15, 10, 14,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 5, 6, 3, 4, 7, 8,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 13, 6, 3, 4, 13, 6,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 11, 12, 3, 4, 13, 14,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 13, 12, 3, 4, 10, 14,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 13, 6, 3, 4, 13, 8,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 13, 6, 3, 4, 10, 6,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 13, 6, 3, 4, 10, 14,
    0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 10, 6, 3, 4, 10, 14,};

// Outputs of each quadrant in the places of 0, 1, 4 and 5.
const int HQ4X_TEST_QUADRANT[4][4] = {{0, 1, 4, 5}, {3, 2, 7, 6}, {12, 13, 8, 9}, {15, 14, 11, 10}};

void Hq4xTestFill(const u32 (&texels)[10])
{
    for (int n = 1; n <= 9; ++n)
        RGBA2YUVA(texels[n], &QWX_yuvs[n]);
}

std::vector<u32> Hq4xTestBlock(u32 pattern)
{
    std::vector<u32> block(16, 0);
    HQ4X_QW(block.data(), 0, 0, 1, 1, pattern);
    return block;
}

u32 Hq4xMix(int a, float wa, int b, float wb)
{
    return BarycentricLerp2(QWX_yuvs[a], QWX_yuvs[b], wa, wb);
}

u32 Hq4xMix(int a, float wa, int b, float wb, int c, float wc)
{
    return BarycentricLerp3(QWX_yuvs[a], QWX_yuvs[b], QWX_yuvs[c], wa, wb, wc);
}

class Hq4xRules : public ::testing::Test
{
protected:
    void SetUp() override { QWX_Init(); }
};
}

TEST_F(Hq4xRules, QuadrantsFollowTheRuleGridThroughTheirMirrors)
{
    // Any two patterns with the same rule number write the same top-left quadrant, and
    // each other quadrant is the top-left quadrant of the mirrored pattern over the
    // mirrored neighbourhood.
    static const u32 palette[] = {0xFF000000, 0xFF010101, 0xFFFFFFFF, 0xFF0000FF, 0x00000000, 0x7F808080};
    std::mt19937 random(4);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int round = 0; round < 30; ++round)
    {
        u32 texels[10] = {};
        for (int n = 1; n <= 9; ++n)
            texels[n] = palette[pick(random)];
        std::vector<u32> byRule[16];
        for (u32 pattern = 0; pattern < 256; ++pattern)
        {
            Hq4xTestFill(texels);
            const std::vector<u32> block = Hq4xTestBlock(pattern);
            for (int quadrant = 0; quadrant < 4; ++quadrant)
            {
                u32 mirrored[10] = {};
                for (int n = 1; n <= 9; ++n)
                    mirrored[n] = texels[UpscaleTestMirrors::MIRROR[quadrant][n]];
                Hq4xTestFill(mirrored);
                const u32 mirroredPattern = UpscaleTestMirrors::MirrorPattern(pattern, quadrant);
                const std::vector<u32> reference = Hq4xTestBlock(mirroredPattern);
                std::vector<u32> quad, refQuad;
                for (int k = 0; k < 4; ++k)
                {
                    quad.push_back(block[HQ4X_TEST_QUADRANT[quadrant][k]]);
                    refQuad.push_back(reference[HQ4X_TEST_QUADRANT[0][k]]);
                }
                ASSERT_EQ(quad, refQuad) << "pattern " << pattern << " quadrant " << quadrant;
                if (quadrant != 0)
                    continue;
                std::vector<u32>& seen = byRule[HQ4X_TEST_RULE_GRID[pattern]];
                if (seen.empty())
                    seen = quad;
                ASSERT_EQ(quad, seen) << "pattern " << pattern;
            }
        }
    }
}

TEST_F(Hq4xRules, PatternZeroBlendsTheEdgeNeighbours)
{
    const u32 texels[10] = {0, 0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040,
                            0xFF505050, 0xFF606060, 0xFF707070, 0xFF808080, 0xFF909090};
    Hq4xTestFill(texels);
    const std::vector<u32> block = Hq4xTestBlock(0);
    EXPECT_EQ(block[0], Hq4xMix(5, 0.5f, 2, 0.25f, 4, 0.25f));
    EXPECT_EQ(block[3], Hq4xMix(5, 0.5f, 2, 0.25f, 6, 0.25f));
    EXPECT_EQ(block[12], Hq4xMix(5, 0.5f, 8, 0.25f, 4, 0.25f));
    EXPECT_EQ(block[15], Hq4xMix(5, 0.5f, 8, 0.25f, 6, 0.25f));
    EXPECT_EQ(block[5], Hq4xMix(5, 0.75f, 4, 0.125f, 2, 0.125f));
    EXPECT_EQ(block[6], Hq4xMix(5, 0.75f, 6, 0.125f, 2, 0.125f));
    for (int n = 1; n <= 9; ++n)
        RGBA2YUVA(0x12345678, &QWX_yuvs[n]);
    EXPECT_EQ(Hq4xTestBlock(0), std::vector<u32>(16, 0x12345678));
}

TEST_F(Hq4xRules, PatternTenFollowsTheTopLeftPair)
{
    const u32 w = 0xFFFFFFFF, b = 0xFF000000, blue = 0xFF0000FF;
    // w2 and w4 alike.
    Hq4xTestFill({0, w, b, w, b, w, w, w, w, w});
    std::vector<u32> block = Hq4xTestBlock(10);
    EXPECT_EQ(block[0], Hq4xMix(2, 0.5f, 4, 0.5f));
    EXPECT_EQ(block[1], Hq4xMix(2, 0.5f, 5, 0.5f));
    EXPECT_EQ(block[4], Hq4xMix(4, 0.5f, 5, 0.5f));
    EXPECT_EQ(block[5], w);
    // w2 and w4 differ.
    Hq4xTestFill({0, 0xFF808080, b, w, blue, w, w, w, w, w});
    block = Hq4xTestBlock(10);
    EXPECT_EQ(block[0], Hq4xMix(5, 0.625f, 1, 0.375f));
    EXPECT_EQ(block[1], Hq4xMix(5, 0.75f, 1, 0.25f));
    EXPECT_EQ(block[4], Hq4xMix(5, 0.75f, 1, 0.25f));
    EXPECT_EQ(block[5], Hq4xMix(5, 0.875f, 1, 0.125f));
}

TEST_F(Hq4xRules, PatternNineteenDependsOnlyOnTheTopRightPair)
{
    const u32 w = 0xFFFFFFFF, b = 0xFF000000, blue = 0xFF0000FF;
    for (bool differ : {true, false})
    {
        SCOPED_TRACE(differ);
        // w1, w2, w6 set; w4 alike to w5 (and to w2 only in the second case, which must not matter).
        Hq4xTestFill({0, 0xFF404040, b, 0xFFE0E0E0, w, w, differ ? blue : b, 0xFFF0F0F0, w, 0xFFF8F8F8});
        const std::vector<u32> block = Hq4xTestBlock(19);
        const std::vector<u32> expected =
            differ ? std::vector<u32>{Hq4xMix(5, 0.625f, 4, 0.375f), Hq4xMix(5, 0.875f, 4, 0.125f),
                                      Hq4xMix(5, 0.75f, 3, 0.25f), Hq4xMix(5, 0.625f, 3, 0.375f)}
                   : std::vector<u32>{Hq4xMix(5, 0.75f, 2, 0.25f), Hq4xMix(2, 0.75f, 5, 0.25f),
                                      Hq4xMix(2, 0.625f, 6, 0.375f), Hq4xMix(2, 0.5f, 6, 0.5f)};
        EXPECT_EQ(std::vector<u32>(block.begin(), block.begin() + 4), expected);
        EXPECT_EQ(block[6], differ ? Hq4xMix(5, 0.875f, 3, 0.125f) : Hq4xMix(5, 0.75f, 6, 0.125f, 2, 0.125f));
        EXPECT_EQ(block[7], differ ? Hq4xMix(5, 0.75f, 3, 0.25f) : Hq4xMix(6, 0.5f, 5, 0.25f, 2, 0.25f));
        EXPECT_EQ(block[8], Hq4xMix(5, 0.625f, 4, 0.25f, 8, 0.125f));
        EXPECT_EQ(block[15], Hq4xMix(5, 0.625f, 9, 0.375f));
    }
}

TEST_F(Hq4xRules, PatternAllSetKeepsTheCentreSaveAlikeCorners)
{
    const u32 w = 0xFFFFFFFF, b = 0xFF000000, blue = 0xFF0000FF;
    Hq4xTestFill({0, b, blue, b, b, w, b, b, b, b});
    const std::vector<u32> block = Hq4xTestBlock(255);
    for (int i = 0; i < 16; ++i)
    {
        if (i == 12)
            EXPECT_EQ(block[i], Hq4xMix(5, 0.5f, 8, 0.25f, 4, 0.25f));
        else if (i == 15)
            EXPECT_EQ(block[i], Hq4xMix(5, 0.5f, 8, 0.25f, 6, 0.25f));
        else
            EXPECT_EQ(block[i], w) << i;
    }
}

TEST_F(Hq4xRules, KernelPairsWithTheSameRulesGiveTheSameBlock)
{
    const u32 pairs[4][2] = {{7, 167}, {148, 181}, {224, 229}, {41, 173}};
    static const u32 palette[] = {0xFF000000, 0xFFFFFFFF, 0xFF0000FF, 0xFF010101};
    std::mt19937 random(5);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int round = 0; round < 50; ++round)
    {
        u32 texels[10] = {};
        for (int n = 1; n <= 9; ++n)
            texels[n] = palette[pick(random)];
        for (const auto& pair : pairs)
        {
            Hq4xTestFill(texels);
            EXPECT_EQ(Hq4xTestBlock(pair[0]), Hq4xTestBlock(pair[1])) << pair[0];
        }
    }
}
