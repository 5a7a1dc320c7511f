/*
 * Tests the shared QWX core: the RGBtoYUV table QWX_Init builds, the IsDifferent comparison of
 * converted records, QWX_Encode, the two- and three-term blends, and QWX_Upscale on whole images.
 * QwxRecord converts a texel through RGBA2YUVA, and SetUp runs QWX_Init before each test. The
 * upscale tests check how the image border acts. They also check locality by comparing each block
 * of a whole image with the same texel magnified alone inside its 3 x 3 neighbourhood.
 */
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "Game/Upscale/QWX.h"

namespace
{
fatcolourf_t QwxRecord(u32 texel)
{
    // Returns a separate record so cases are compared without touching QWX_yuvs.
    fatcolourf_t record;
    RGBA2YUVA(texel, &record);
    return record;
}

class QwxCore : public ::testing::Test
{
protected:
    void SetUp() override { QWX_Init(); }
};
}

TEST_F(QwxCore, TableEntriesTakeTheirPartsFromTheThreeTransforms)
{
    struct Case
    {
        // Expected entries at index i of each of the table's three 256-entry sections.
        int i;
        u32 high, middle, low;
    } const cases[] = {
        {0, 0x002B00, 0x00546B, 0x000015},   {1, 0x002B00, 0x00546A, 0x000015}, {2, 0x002B01, 0x01546A, 0x000114},
        {4, 0x012A02, 0x025369, 0x000214},   {128, 0x261540, 0x4B2A35, 0x0E400A},
        {255, 0x4C007F, 0x950000, 0x1D7F00},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(QWX_RGBtoYUV[c.i], c.high);
        EXPECT_EQ(QWX_RGBtoYUV[256 + c.i], c.middle);
        EXPECT_EQ(QWX_RGBtoYUV[512 + c.i], c.low);
    }
}

TEST_F(QwxCore, DifferenceComparesAlphaAndEachTableEntryStrictly)
{
    struct Case
    {
        u32 p, q;
        bool different;
    } const cases[] = {
        {0x00102030, 0x80102030, false},  // alpha 128 apart
        {0x00102030, 0x81102030, true},   // 129
        {0x00102030, 0xFF102030, true},   // same colour, alpha 0 against 255
        {0xFF000000, 0xFF030000, false},  // hi 0 and 3: 002B00, 002B01
        {0xFF030000, 0xFF040000, true},   // hi 3 and 4: 002B01, 012A02
        {0xFF000000, 0xFF000100, false},  // mid 0 and 1: key difference 1
        {0xFF000100, 0xFF000200, true},   // mid 1 and 2
        {0xFF000000, 0xFF000001, false},  // lo 0 and 1: equal entries
        {0xFF000001, 0xFF000002, true},   // lo 1 and 2
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << std::hex << c.p << " " << c.q);
        // Checked in both argument orders, so the comparison must be symmetric at every threshold.
        EXPECT_EQ(IsDifferent(QwxRecord(c.p), QwxRecord(c.q)) != 0, c.different);
        EXPECT_EQ(IsDifferent(QwxRecord(c.q), QwxRecord(c.p)) != 0, c.different);
    }
}

TEST_F(QwxCore, EncodingARecordGivesBackItsTexel)
{
    // Zero, all-ones and mixed alpha and channel values must survive conversion and encoding
    // exactly.
    for (u32 texel : {0x00000000u, 0xFFFFFFFFu, 0x80FF0001u, 0x12345678u, 0xFEDCBA98u})
        EXPECT_EQ(QWX_Encode(QwxRecord(texel)), texel);
}

TEST_F(QwxCore, BlendsTruncateEveryChannelAlphaIncluded)
{
    // Half of 255 is 127.5, which truncates to 0x7F; the next line shows alpha follows the same
    // rule.
    EXPECT_EQ(BarycentricLerp2(QwxRecord(0x00FF0000), QwxRecord(0x00000000), 0.5f, 0.5f), 0x007F0000u);
    EXPECT_EQ(BarycentricLerp2(QwxRecord(0xFF000000), QwxRecord(0x00000000), 0.5f, 0.5f), 0x7F000000u);
    // 0.875 * 255 + 0.0625 * 0 + 0.0625 * 1 = 223.1875
    EXPECT_EQ(BarycentricLerp3(QwxRecord(0xFFFFFFFF), QwxRecord(0), QwxRecord(0x01010101), 0.875f, 0.0625f, 0.0625f),
              0xDFDFDFDFu);
}

TEST_F(QwxCore, ASingleTexelIsCopiedIntoItsBlock)
{
    for (UPSCALE_TYPE type : {UPSCALE_2X, UPSCALE_4X})
    {
        // A 1 x 1 image has only its centre, which also stands in for every neighbour, so the
        // whole f x f block must be copies of it.
        const int f = type == UPSCALE_2X ? 2 : 4;
        const u32 source = 0x80402010;
        std::vector<u32> destination(f * f, 0);
        QWX_Upscale(&source, destination.data(), 1, 1, type);
        for (u32 texel : destination)
            EXPECT_EQ(texel, source);
    }
}

TEST_F(QwxCore, OutsideNeighboursAreCopiesOfTheCentre)
{
    // Alpha 0 and 128 are alike: pattern 0 everywhere, and the image edge adds nothing.
    const u32 source[2] = {0x00000000, 0x80000000};
    u32 destination[8];
    QWX_Upscale(source, destination, 2, 1, UPSCALE_2X);
    // Left texel: w6 blends in on the right half, w4/w2/w8 are itself.
    EXPECT_EQ(destination[0], 0x00000000u);
    // 0x20 is a quarter of the right texel's alpha 0x80, with the other weights falling on alpha
    // 0.
    EXPECT_EQ(destination[1], 0x20000000u);
    // The right texel's 0x60 is half its own 0x80 plus a quarter from w2, which is itself, with w4
    // being the left texel's 0.
    EXPECT_EQ(destination[2], 0x60000000u);
    EXPECT_EQ(destination[3], 0x80000000u);
    // The second row repeats the first because w2 and w8 are the centre in a one-row image.
    EXPECT_EQ(destination[4], 0x00000000u);
    EXPECT_EQ(destination[5], 0x20000000u);
    EXPECT_EQ(destination[6], 0x60000000u);
    EXPECT_EQ(destination[7], 0x80000000u);
}

TEST_F(QwxCore, AWhiteCentreOnBlackKeepsCornerBlends)
{
    // Every neighbour of the centre differs (pattern 255) and its edge pairs are alike,
    // so each corner of its block is 0.875 white.
    std::vector<u32> source(9, 0xFF000000);
    source[4] = 0xFFFFFFFF;
    std::vector<u32> destination(36, 0);
    QWX_Upscale(source.data(), destination.data(), 3, 3, UPSCALE_2X);
    // These four indices are the centre texel's block in the 6-wide result: rows 2 and 3, columns
    // 2 and 3; 0.875 x 255 = 223.125 truncates to 0xDF.
    for (int i : {2 * 6 + 2, 2 * 6 + 3, 3 * 6 + 2, 3 * 6 + 3})
        EXPECT_EQ(destination[i], 0xFFDFDFDFu) << i;
}

TEST_F(QwxCore, AnUnknownTypeWritesNothing)
{
    const u32 source[4] = {1, 2, 3, 4};
    // The sentinel fill shows any write; 64 entries is the size of a 2 x 2 image at 4x.
    std::vector<u32> destination(64, 0xDEADBEEF);
    QWX_Upscale(source, destination.data(), 2, 2, static_cast<UPSCALE_TYPE>(2));
    for (u32 texel : destination)
        EXPECT_EQ(texel, 0xDEADBEEFu);
}

TEST_F(QwxCore, EachBlockDependsOnlyOnItsTexelsNeighbourhood)
{
    // The block of a texel of a whole image equals the centre block of its 3 x 3
    // neighbourhood magnified alone, with the centre standing in for what lies outside.
    static const u32 palette[] = {0xFF000000, 0xFFFFFFFF, 0xFF2040C0, 0x40FF0000, 0xFF020202, 0x00000000};
    std::mt19937 random(11);
    // The sizes include single rows and single columns, so the border is tried on one side and on
    // both.
    for (const std::pair<int, int>& size :
         {std::make_pair(1, 1), std::make_pair(5, 1), std::make_pair(1, 4), std::make_pair(4, 3), std::make_pair(7, 5)})
    {
        const int w = size.first, h = size.second;
        std::vector<u32> image(w * h);
        for (u32& texel : image)
            texel = palette[random() % 6];
        for (UPSCALE_TYPE type : {UPSCALE_2X, UPSCALE_4X})
        {
            const int f = type == UPSCALE_2X ? 2 : 4;
            std::vector<u32> whole(w * h * f * f);
            QWX_Upscale(image.data(), whole.data(), w, h, type);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    u32 around[9];
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                        {
                            const bool inside = x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h;
                            // Neighbours outside the image take the centre's texel, the same
                            // border rule the whole-image upscale must follow for the blocks to
                            // match.
                            around[(dy + 1) * 3 + dx + 1] = image[inside ? (y + dy) * w + x + dx : y * w + x];
                        }
                    std::vector<u32> alone(9 * f * f);
                    QWX_Upscale(around, alone.data(), 3, 3, type);
                    for (int by = 0; by < f; ++by)
                        for (int bx = 0; bx < f; ++bx)
                            ASSERT_EQ(whole[(y * f + by) * w * f + x * f + bx], alone[(f + by) * 3 * f + f + bx])
                                << w << " x " << h << " at " << x << ", " << y << ", scale " << f;
                }
        }
    }
}
