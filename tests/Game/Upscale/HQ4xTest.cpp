/*
 * Checks the 4x magnifier kernel HQ4X_QW against a model written here. For a given pattern, the
 * test fills the shared QWX_yuvs neighbourhood, runs the kernel into a 16-texel block and compares
 * that block with blends built from the rule text. The rule grid gives a rule number only for the
 * top-left quadrant. The other three quadrants are modelled by mirroring both the pattern and the
 * neighbour indices through UpscaleTestMirrors and reusing that rule. The kernel and the model
 * both read the global QWX_yuvs, so each comparison must fill it first.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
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

// Converts neighbours 1 to 9 into the shared QWX_yuvs records that the kernel and the blends read;
// texels[0] is never read and only keeps indices equal to the w1 ... w9 names.
void Hq4xTestFill(const u32 (&texels)[10])
{
    for (int n = 1; n <= 9; ++n)
        RGBA2YUVA(texels[n], &QWX_yuvs[n]);
}

// The pattern is passed in directly rather than derived from the colours, so any of the 256
// patterns can be tried over any neighbourhood; the 16 outputs are read as a 4 x 4 row-major
// block.
std::vector<u32> Hq4xTestBlock(u32 pattern)
{
    std::vector<u32> block(16, 0);
    HQ4X_QW(block.data(), 0, 0, 1, 1, pattern);
    return block;
}

// Expected two-term blend of neighbours a and b, taken from QWX_yuvs as it is currently filled.
u32 Hq4xMix(int a, float wa, int b, float wb)
{
    return BarycentricLerp2(QWX_yuvs[a], QWX_yuvs[b], wa, wb);
}

u32 Hq4xMix(int a, float wa, int b, float wb, int c, float wc)
{
    return BarycentricLerp3(QWX_yuvs[a], QWX_yuvs[b], QWX_yuvs[c], wa, wb, wc);
}

// The quadrant rules for the top-left quadrant, as the rule text writes them: the pair of
// neighbours a condition compares (0 for none), the values of outputs 0, 1, 4 and 5 when
// they differ (or always), and when they are alike.
struct Hq4xTestRule
{
    // The pair whose difference chooses between differ and alike; a of 0 marks a rule with no
    // condition, for which differ always applies.
    int a, b;
    const char* differ[4];
    // Left empty for unconditional rules, which never read it.
    const char* alike[4];
};
const Hq4xTestRule HQ4X_TEST_RULES[16] = {
    /*  0 */ {0, 0, {"w5 x 0.5 + w2 x 0.25 + w4 x 0.25", "w5 x 0.625 + w2 x 0.25 + w4 x 0.125", "w5 x 0.625 + w4 x 0.25 + w2 x 0.125", "w5 x 0.75 + w4 x 0.125 + w2 x 0.125"}, {}},
    /*  1 */ {0, 0, {"w5 x 0.625 + w1 x 0.375", "w5 x 0.75 + w1 x 0.25", "w5 x 0.625 + w4 x 0.25 + w1 x 0.125", "w5 x 0.875 + w1 x 0.125"}, {}},
    /*  2 */ {0, 0, {"w5 x 0.625 + w4 x 0.375", "w5 x 0.875 + w4 x 0.125", "w5 x 0.625 + w4 x 0.375", "w5 x 0.875 + w4 x 0.125"}, {}},
    /*  3 */ {0, 0, {"w5 x 0.625 + w1 x 0.375", "w5 x 0.625 + w2 x 0.25 + w1 x 0.125", "w5 x 0.75 + w1 x 0.25", "w5 x 0.875 + w1 x 0.125"}, {}},
    /*  4 */ {0, 0, {"w5 x 0.625 + w2 x 0.375", "w5 x 0.625 + w2 x 0.375", "w5 x 0.875 + w2 x 0.125", "w5 x 0.875 + w2 x 0.125"}, {}},
    /*  5 */ {2, 4, {"w5 x 0.625 + w1 x 0.375", "w5 x 0.75 + w1 x 0.25", "w5 x 0.75 + w1 x 0.25", "w5 x 0.875 + w1 x 0.125"},
              {"w2 x 0.5 + w4 x 0.5", "w2 x 0.5 + w5 x 0.5", "w4 x 0.5 + w5 x 0.5", "w5"}},
    /*  6 */ {2, 4, {"w5", "w5", "w5", "w5"},
              {"w2 x 0.5 + w4 x 0.5", "w2 x 0.5 + w5 x 0.5", "w4 x 0.5 + w5 x 0.5", "w5"}},
    /*  7 */ {2, 4, {"w5 x 0.625 + w1 x 0.375", "w5 x 0.75 + w1 x 0.25", "w5 x 0.75 + w1 x 0.25", "w5 x 0.875 + w1 x 0.125"},
              {"w2 x 0.5 + w4 x 0.5", "w2 x 0.625 + w4 x 0.375", "w4 x 0.5 + w5 x 0.25 + w2 x 0.25", "w5 x 0.75 + w4 x 0.125 + w2 x 0.125"}},
    /*  8 */ {2, 4, {"w5", "w5", "w5", "w5"},
              {"w2 x 0.5 + w4 x 0.5", "w2 x 0.625 + w4 x 0.375", "w4 x 0.5 + w5 x 0.25 + w2 x 0.25", "w5 x 0.75 + w4 x 0.125 + w2 x 0.125"}},
    /*  9 */ {2, 6, {"w5 x 0.625 + w4 x 0.375", "w5 x 0.875 + w4 x 0.125", "w5 x 0.625 + w4 x 0.375", "w5 x 0.875 + w4 x 0.125"},
              {"w5 x 0.75 + w2 x 0.25", "w2 x 0.75 + w5 x 0.25", "w5 x 0.625 + w4 x 0.375", "w5 x 0.875 + w4 x 0.125"}},
    /* 10 */ {0, 0, {"w5 x 0.625 + w1 x 0.375", "w5 x 0.75 + w1 x 0.25", "w5 x 0.75 + w1 x 0.25", "w5 x 0.875 + w1 x 0.125"}, {}},
    /* 11 */ {2, 4, {"w5 x 0.625 + w1 x 0.375", "w5 x 0.75 + w1 x 0.25", "w5 x 0.75 + w1 x 0.25", "w5 x 0.875 + w1 x 0.125"},
              {"w2 x 0.5 + w4 x 0.5", "w2 x 0.5 + w5 x 0.25 + w4 x 0.25", "w4 x 0.625 + w2 x 0.375", "w5 x 0.75 + w4 x 0.125 + w2 x 0.125"}},
    /* 12 */ {2, 4, {"w5", "w5", "w5", "w5"},
              {"w2 x 0.5 + w4 x 0.5", "w2 x 0.5 + w5 x 0.25 + w4 x 0.25", "w4 x 0.625 + w2 x 0.375", "w5 x 0.75 + w4 x 0.125 + w2 x 0.125"}},
    /* 13 */ {2, 4, {"w5 x 0.625 + w1 x 0.375", "w5 x 0.75 + w1 x 0.25", "w5 x 0.75 + w1 x 0.25", "w5 x 0.875 + w1 x 0.125"},
              {"w5 x 0.5 + w2 x 0.25 + w4 x 0.25", "w5 x 0.75 + w2 x 0.25", "w5 x 0.75 + w4 x 0.25", "w5"}},
    /* 14 */ {2, 4, {"w5", "w5", "w5", "w5"},
              {"w5 x 0.5 + w2 x 0.25 + w4 x 0.25", "w5", "w5", "w5"}},
    /* 15 */ {4, 8, {"w5 x 0.625 + w2 x 0.375", "w5 x 0.625 + w2 x 0.375", "w5 x 0.875 + w2 x 0.125", "w5 x 0.875 + w2 x 0.125"},
              {"w5 x 0.75 + w4 x 0.25", "w5 x 0.625 + w2 x 0.375", "w4 x 0.75 + w5 x 0.25", "w5 x 0.875 + w2 x 0.125"}},
};

// One value of the rule text ("w5", "w5 x 0.625 + w1 x 0.375", ...) over the neighbourhood
// read through a mirror.
u32 Hq4xTestValue(const std::string& text, int mirror)
{
    // Neighbour index and weight of each term, kept in step: a w token adds a term of weight 1,
    // and a following x token overwrites that weight.
    std::vector<int> n;
    std::vector<float> w;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
    {
        if (word[0] == 'w')
        {
            // Only the single digit after w is read, and it is mapped through the mirror; under
            // mirror 1 the term w4 becomes neighbour 6. Plus signs match neither branch and are
            // skipped.
            n.push_back(UpscaleTestMirrors::MIRROR[mirror][word[1] - '0']);
            w.push_back(1.0f);
        }
        else if (word == "x")
        {
            in >> w.back();
        }
    }
    switch (n.size())
    {
    // A lone term is the neighbour encoded unchanged, which is why a bare "w5" needs no weight.
    case 1: return QWX_Encode(QWX_yuvs[n[0]]);
    case 2: return BarycentricLerp2(QWX_yuvs[n[0]], QWX_yuvs[n[1]], w[0], w[1]);
    case 3: return BarycentricLerp3(QWX_yuvs[n[0]], QWX_yuvs[n[1]], QWX_yuvs[n[2]], w[0], w[1], w[2]);
    }
    // Any other term count, such as an empty string, fails the test but still lets the caller go
    // on with 0.
    ADD_FAILURE() << text;
    return 0;
}

// The block the rule text gives for a pattern over the current neighbourhood: each
// quadrant takes the rule of its mirrored pattern, read through its mirror.
std::vector<u32> Hq4xTestModelBlock(u32 pattern)
{
    std::vector<u32> block(16, 0);
    for (int quadrant = 0; quadrant < 4; ++quadrant)
    {
        // The rule comes from the pattern as this quadrant sees it: MirrorPattern moves each set
        // bit to its mirrored neighbour before the grid lookup.
        const Hq4xTestRule& rule =
            HQ4X_TEST_RULES[HQ4X_TEST_RULE_GRID[UpscaleTestMirrors::MirrorPattern(pattern, quadrant)]];
        const int* m = UpscaleTestMirrors::MIRROR[quadrant];
        // The compared pair is mirrored too, so for quadrant 1 rule 5 compares w2 with w6 instead
        // of w4.
        const bool differ = rule.a == 0 || IsDifferent(QWX_yuvs[m[rule.a]], QWX_yuvs[m[rule.b]]) != 0;
        // Output k lands at the index HQ4X_TEST_QUADRANT gives; for example, quadrant 3's output 0
        // fills index 15.
        for (int k = 0; k < 4; ++k)
            block[HQ4X_TEST_QUADRANT[quadrant][k]] = Hq4xTestValue(differ ? rule.differ[k] : rule.alike[k], quadrant);
    }
    return block;
}

class Hq4xRules : public ::testing::Test
{
protected:
    // QWX_Init runs before every test, so the QWX tables are set up before any conversion or
    // kernel call.
    void SetUp() override { QWX_Init(); }
};
}

TEST_F(Hq4xRules, QuadrantsFollowTheRuleGridThroughTheirMirrors)
{
    // Any two patterns with the same rule number write the same top-left quadrant, and
    // each other quadrant is the top-left quadrant of the mirrored pattern over the
    // mirrored neighbourhood.
    static const u32 palette[] = {0xFF000000, 0xFF010101, 0xFFFFFFFF, 0xFF0000FF, 0x00000000, 0x7F808080};
    // The fixed seed gives the same neighbourhoods, and so the same failure messages, on every
    // run.
    std::mt19937 random(4);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int round = 0; round < 30; ++round)
    {
        u32 texels[10] = {};
        for (int n = 1; n <= 9; ++n)
            texels[n] = palette[pick(random)];
        // Reset each round because a rule's quadrant values depend on the round's colours; the
        // first pattern seen with each rule number sets the expected quadrant.
        std::vector<u32> byRule[16];
        for (u32 pattern = 0; pattern < 256; ++pattern)
        {
            // Refilled for every pattern because the quadrant loop below leaves QWX_yuvs holding
            // the last mirrored neighbourhood.
            Hq4xTestFill(texels);
            const std::vector<u32> block = Hq4xTestBlock(pattern);
            for (int quadrant = 0; quadrant < 4; ++quadrant)
            {
                u32 mirrored[10] = {};
                // Neighbour n of the mirrored neighbourhood is the texel the mirror exchanges with
                // n, so the mirrored top-left quadrant sees what this quadrant sees.
                for (int n = 1; n <= 9; ++n)
                    mirrored[n] = texels[UpscaleTestMirrors::MIRROR[quadrant][n]];
                Hq4xTestFill(mirrored);
                const u32 mirroredPattern = UpscaleTestMirrors::MirrorPattern(pattern, quadrant);
                const std::vector<u32> reference = Hq4xTestBlock(mirroredPattern);
                std::vector<u32> quad, refQuad;
                for (int k = 0; k < 4; ++k)
                {
                    // Both quadrants are gathered in the order of their own HQ4X_TEST_QUADRANT
                    // rows, so matching entries are the same output.
                    quad.push_back(block[HQ4X_TEST_QUADRANT[quadrant][k]]);
                    refQuad.push_back(reference[HQ4X_TEST_QUADRANT[0][k]]);
                }
                ASSERT_EQ(quad, refQuad) << "pattern " << pattern << " quadrant " << quadrant;
                // Grouping by rule number is checked only for the top-left quadrant, the one the
                // grid describes.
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

TEST_F(Hq4xRules, EveryKernelWritesTheBlockTheRuleTextGives)
{
    // Over neighbourhoods from a palette whose colours are partly alike, so that every
    // condition goes both ways, each pattern's whole block is the model's.
    static const u32 palette[] = {0xFF000000, 0xFF010101, 0xFFFFFFFF, 0xFF0000FF,
                                  0x00000000, 0x7F808080, 0xFF00FF00, 0xFFFEFEFE};
    std::mt19937 random(6);
    std::uniform_int_distribution<int> pick(0, 7);
    for (int round = 0; round < 40; ++round)
    {
        u32 texels[10] = {};
        for (int n = 1; n <= 9; ++n)
            texels[n] = palette[pick(random)];
        // Filled once per round; all 256 patterns are then run over the same records.
        Hq4xTestFill(texels);
        for (u32 pattern = 0; pattern < 256; ++pattern)
            ASSERT_EQ(Hq4xTestBlock(pattern), Hq4xTestModelBlock(pattern)) << "pattern " << pattern << " round " << round;
    }
}

TEST_F(Hq4xRules, PatternZeroBlendsTheEdgeNeighbours)
{
    // Distinct grey levels make each neighbour's share visible, so a wrong neighbour or weight
    // changes the texel.
    const u32 texels[10] = {0, 0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040,
                            0xFF505050, 0xFF606060, 0xFF707070, 0xFF808080, 0xFF909090};
    Hq4xTestFill(texels);
    const std::vector<u32> block = Hq4xTestBlock(0);
    // The four corners are rule 0's output 0 read through each mirror: mirror 1 turns w4 into w6,
    // mirror 2 turns w2 into w8, and mirror 3 does both.
    EXPECT_EQ(block[0], Hq4xMix(5, 0.5f, 2, 0.25f, 4, 0.25f));
    EXPECT_EQ(block[3], Hq4xMix(5, 0.5f, 2, 0.25f, 6, 0.25f));
    EXPECT_EQ(block[12], Hq4xMix(5, 0.5f, 8, 0.25f, 4, 0.25f));
    EXPECT_EQ(block[15], Hq4xMix(5, 0.5f, 8, 0.25f, 6, 0.25f));
    // Index 5 is output 5 of the top-left quadrant, and index 6 is the same output of the
    // top-right quadrant, where w4 becomes w6.
    EXPECT_EQ(block[5], Hq4xMix(5, 0.75f, 4, 0.125f, 2, 0.125f));
    EXPECT_EQ(block[6], Hq4xMix(5, 0.75f, 6, 0.125f, 2, 0.125f));
    // With all nine records equal, every weighted blend must give the texel back, so the block is
    // sixteen copies.
    for (int n = 1; n <= 9; ++n)
        RGBA2YUVA(0x12345678, &QWX_yuvs[n]);
    EXPECT_EQ(Hq4xTestBlock(0), std::vector<u32>(16, 0x12345678));
}

TEST_F(Hq4xRules, PatternTenFollowsTheTopLeftPair)
{
    // The grid maps pattern 10 to rule 5, which compares w2 with w4.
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
    // Pattern 19 sets the bits of w1, w2 and w6, and the grid maps it to rule 9, which compares w2
    // with w6.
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
        // The first row holds outputs 0 and 1 of the top-left quadrant, then outputs 1 and 0 of
        // the top-right quadrant.
        EXPECT_EQ(std::vector<u32>(block.begin(), block.begin() + 4), expected);
        EXPECT_EQ(block[6], differ ? Hq4xMix(5, 0.875f, 3, 0.125f) : Hq4xMix(5, 0.75f, 6, 0.125f, 2, 0.125f));
        EXPECT_EQ(block[7], differ ? Hq4xMix(5, 0.75f, 3, 0.25f) : Hq4xMix(6, 0.5f, 5, 0.25f, 2, 0.25f));
        // Indices 8 and 15 lie in the bottom quadrants and expect the same value in both runs.
        EXPECT_EQ(block[8], Hq4xMix(5, 0.625f, 4, 0.25f, 8, 0.125f));
        EXPECT_EQ(block[15], Hq4xMix(5, 0.625f, 9, 0.375f));
    }
}

TEST_F(Hq4xRules, PatternAllSetKeepsTheCentreSaveAlikeCorners)
{
    const u32 w = 0xFFFFFFFF, b = 0xFF000000, blue = 0xFF0000FF;
    // Pattern 255 maps to rule 14, which keeps w5 unless its edge pair is alike. Blue w2 against
    // black w4 and w6 keeps both top quadrants white, while black w8 with w4, and w8 with w6,
    // blend the bottom corners.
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
    // Each pair shares a top-left rule; for example, 7 and 167 both map to rule 2. Whole blocks
    // are compared, so every quadrant of the two patterns must give the same outputs.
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
            // Refilled before each pair so both calls read this round's neighbourhood.
            Hq4xTestFill(texels);
            EXPECT_EQ(Hq4xTestBlock(pair[0]), Hq4xTestBlock(pair[1])) << pair[0];
        }
    }
}
