/*
 * Checks the HQ2X kernels and the QWX upscaler. The kernel tests fill the shared QWX_yuvs
 * neighbourhood through RGBA2YUVA, using entries 1 to 9 with 5 as the centre, then ask HQ2X_QW for
 * the 2 by 2 block of one pattern. QWX_Init runs first in every test. One test compares every
 * pattern and output with the letter-grid model, one shows that paired kernels agree, and one
 * traces named patterns by hand. The last checks that the whole upscaler commutes with flips and a
 * transpose at 2x and 4x.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Game/Upscale/HQ2x_QW.h"
#include "Game/Upscale/HQ4X_QW.h"
#include "Game/Upscale/QWX.h"
#include "tests/Game/Upscale/Hq2xModel.h"
#include "tests/Game/Upscale/MirrorTables.h"

namespace
{
// Nine records from a palette whose colours are partly alike, so the tests go both ways.
void Hq2xTestFillNeighbourhood(std::mt19937& random)
{
    // The palette holds near neighbours, black with 0xFF010101 and white with 0xFFFEFEFE, along
    // with a fully transparent entry and a half-alpha entry.
    static const u32 palette[] = {0xFF000000, 0xFF010101, 0xFFFFFFFF, 0xFF0000FF, 0x00000000,
                                  0x7F808080, 0xFF00FF00, 0xFFFEFEFE};
    std::uniform_int_distribution<int> pick(0, 7);
    for (int n = 1; n <= 9; ++n)
        RGBA2YUVA(palette[pick(random)], &QWX_yuvs[n]);
}

class Hq2xRules : public ::testing::Test
{
protected:
    void SetUp() override { QWX_Init(); }

    // The block HQ2X_QW writes for a pattern over the current neighbourhood.
    static std::vector<u32> Block(u32 pattern)
    {
        // The block starts zeroed, and all four outputs are compared.
        std::vector<u32> block(4, 0);
        HQ2X_QW(block.data(), 0, 0, 1, 1, pattern);
        return block;
    }
};
}

TEST_F(Hq2xRules, EveryKernelFollowsTheLetterGridInEachMirror)
{
    // 40 random neighbourhoods, each checked over 256 patterns and 4 outputs.
    std::mt19937 random(2);
    for (int round = 0; round < 40; ++round)
    {
        Hq2xTestFillNeighbourhood(random);
        for (u32 pattern = 0; pattern < 256; ++pattern)
        {
            const std::vector<u32> block = Block(pattern);
            for (int output = 0; output < 4; ++output)
            {
                // Each output corner looks up its letter at the pattern as MirrorPattern maps it
                // for that corner, so one grid serves all four mirrors.
                const char letter = HQ2X_TEST_LETTER_GRID[UpscaleTestMirrors::MirrorPattern(pattern, output)];
                ASSERT_EQ(block[output], Hq2xTestRule(letter, output))
                    << "pattern " << pattern << " output " << output << " letter " << letter;
            }
        }
    }
}

TEST_F(Hq2xRules, KernelPairsWithTheSameRulesGiveTheSameBlock)
{
    // Kernels 19/113, 20/115, 21/112 and 22/114 serve these patterns.
    const u32 pairs[4][2] = {{7, 167}, {148, 181}, {224, 229}, {41, 173}};
    const int kernels[4][2] = {{19, 113}, {20, 115}, {21, 112}, {22, 114}};
    // The kernel table is checked first, so the block comparison is between the named kernels.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(QWX_PatternKernels[pairs[i][0]], kernels[i][0]);
        EXPECT_EQ(QWX_PatternKernels[pairs[i][1]], kernels[i][1]);
    }
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round)
    {
        Hq2xTestFillNeighbourhood(random);
        for (const auto& pair : pairs)
        {
            EXPECT_EQ(Block(pair[0]), Block(pair[1])) << pair[0];
        }
    }
}

TEST_F(Hq2xRules, PatternsNamedForTheirRules)
{
    const u32 w = 0xFFFFFFFF, b = 0xFF000000;
    // Nine equal texels: four copies.
    for (int n = 1; n <= 9; ++n)
        RGBA2YUVA(0x80402010, &QWX_yuvs[n]);
    EXPECT_EQ(Block(0), std::vector<u32>(4, 0x80402010));
    // Pattern 255, white centre, black edges alike: 0.875 white at every corner.
    for (int n = 1; n <= 9; ++n)
        RGBA2YUVA(n == 5 ? w : b, &QWX_yuvs[n]);
    // 0xDF is 223, which is 0.875 of 255 (223.125) rounded down.
    EXPECT_EQ(Block(255), std::vector<u32>(4, 0xFFDFDFDF));
    // ... and with w2 unlike w4 the top corners stay white.
    RGBA2YUVA(0xFF0000FF, &QWX_yuvs[2]);
    // Making w2 blue breaks its likeness to w4, so the two top outputs stay pure white while the
    // bottom two keep the blend.
    EXPECT_EQ(Block(255), (std::vector<u32>{w, w, 0xFFDFDFDF, 0xFFDFDFDF}));
    // Pattern 10 (w2, w4 set): letter G at output 0.
    for (int n = 1; n <= 9; ++n)
        RGBA2YUVA(n == 2 || n == 4 ? b : w, &QWX_yuvs[n]);
    EXPECT_EQ(Block(10)[0], BarycentricLerp3(QWX_yuvs[5], QWX_yuvs[4], QWX_yuvs[2], 0.5f, 0.25f, 0.25f));
    // Pattern 19: rule N at output 0, deciding on w2 against w6.
    RGBA2YUVA(b, &QWX_yuvs[6]);
    // With w2 and w6 alike, the rule blends three texels at 5/8, 2/8 and 1/8; making w6 blue
    // switches it to 3/4 of the centre and 1/4 of w4.
    EXPECT_EQ(Block(19)[0], BarycentricLerp3(QWX_yuvs[5], QWX_yuvs[2], QWX_yuvs[4], 0.625f, 0.25f, 0.125f));
    RGBA2YUVA(0xFF0000FF, &QWX_yuvs[6]);
    EXPECT_EQ(Block(19)[0], BarycentricLerp2(QWX_yuvs[5], QWX_yuvs[4], 0.75f, 0.25f));
}

namespace
{
std::vector<u32> QwxTestImage(int width, int height, unsigned seed)
{
    // Six colours, including full transparency, a quarter-alpha red and a near-black, drawn from a
    // fixed seed so the same image comes back for the same seed.
    static const u32 palette[] = {0xFF000000, 0xFFFFFFFF, 0xFF2040C0, 0x40FF0000, 0xFF020202, 0x00000000};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, 5);
    std::vector<u32> image(width * height);
    for (u32& texel : image)
        texel = palette[pick(random)];
    return image;
}

enum QwxTestSymmetry
{
    QwxFlipX,
    QwxFlipY,
    QwxTranspose
};

// Transpose writes texel (x, y) into row x of an image that is height wide, so its result is
// height wide and width tall; the flips keep the size.
std::vector<u32> QwxTestApply(const std::vector<u32>& image, int width, int height, QwxTestSymmetry symmetry)
{
    std::vector<u32> out(image.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const u32 texel = image[y * width + x];
            if (symmetry == QwxFlipX)
                out[y * width + (width - 1 - x)] = texel;
            else if (symmetry == QwxFlipY)
                out[(height - 1 - y) * width + x] = texel;
            else
                out[x * height + y] = texel;
        }
    return out;
}

std::vector<u32> QwxTestMagnify(const std::vector<u32>& image, int width, int height, UPSCALE_TYPE type)
{
    // f is the magnification on each side; the output holds f * f texels for each source texel and
    // starts zeroed.
    const int f = type == UPSCALE_2X ? 2 : 4;
    std::vector<u32> out(image.size() * f * f, 0);
    QWX_Upscale(image.data(), out.data(), width, height, type);
    return out;
}
}

TEST(QwxSymmetry, AMirroredOrTurnedSourceGivesTheMirroredOrTurnedResult)
{
    QWX_Init();
    const int width = 13, height = 9;
    const std::vector<u32> image = QwxTestImage(width, height, 7);
    for (UPSCALE_TYPE type : {UPSCALE_2X, UPSCALE_4X})
    {
        const int f = type == UPSCALE_2X ? 2 : 4;
        const std::vector<u32> plain = QwxTestMagnify(image, width, height, type);
        for (QwxTestSymmetry symmetry : {QwxFlipX, QwxFlipY, QwxTranspose})
        {
            // The transposed source swaps width and height before it is magnified; the plain
            // magnified result is then turned by the same symmetry at its own scaled size.
            const int w2 = symmetry == QwxTranspose ? height : width;
            const int h2 = symmetry == QwxTranspose ? width : height;
            const std::vector<u32> turned = QwxTestMagnify(QwxTestApply(image, width, height, symmetry), w2, h2, type);
            EXPECT_EQ(turned, QwxTestApply(plain, width * f, height * f, symmetry))
                << "type " << type << " symmetry " << symmetry;
        }
    }
}
