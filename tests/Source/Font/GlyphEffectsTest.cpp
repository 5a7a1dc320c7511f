/*
 * Runs the font cache's static pixel routines on small hand-built buffers and checks chosen
 * pixels. Each pixel is 16 bits, with alpha in the high byte and luminance in the low byte. The
 * angle wrapping and float packing helpers of the effect settings are checked too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Source/Font/FontCacheObjectTTF.h"

using namespace Ombrel;

namespace
{

typedef FontCacheObjectTTF::EffectSettings Effect;

unsigned Alpha(unsigned short p)
{
    return p >> 8;
}

unsigned Lum(unsigned short p)
{
    return p & 0xFF;
}

// A transparent buffer (luminance 255) with the given pixels opaque.
std::vector<unsigned short> Buffer(int w, int h)
{
    // 0x00FF is alpha 0 with luminance 255.
    return std::vector<unsigned short>((size_t)(w * h), 0x00FF);
}

} // namespace

TEST(GlyphEffectsTest, WrapAngleRadians)
{
    // 7 - 2π gives 0.71682 and -1 + 2π gives 5.28318; 6.28318 is just under 2π and comes back
    // unchanged. Infinities and NaN give 0, and 1e30 still lands in range.
    EXPECT_NEAR(0.71682f, Effect::WrapAngleRadians(7.0f), 1e-4f);
    EXPECT_NEAR(5.28318f, Effect::WrapAngleRadians(-1.0f), 1e-4f);
    EXPECT_EQ(6.28318f, Effect::WrapAngleRadians(6.28318f));
    // Angles whose repeated reduction would never end.
    EXPECT_EQ(0.0f, Effect::WrapAngleRadians(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(0.0f, Effect::WrapAngleRadians(-std::numeric_limits<float>::infinity()));
    EXPECT_EQ(0.0f, Effect::WrapAngleRadians(std::numeric_limits<float>::quiet_NaN()));
    const float huge = Effect::WrapAngleRadians(1e30f);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LE(huge, 6.28318f);
}

TEST(GlyphEffectsTest, PackAndQuantise)
{
    // Six bits map [0, 10] onto 0..63, so 5 gives 31.5, rounded to 32. Values outside clamp to 0
    // or 63, NaN gives 0, and 63 unpacks back to 10.
    EXPECT_EQ(32u, Effect::PackFloat(5, 0, 10, 6));
    EXPECT_EQ(0u, Effect::PackFloat(-3, 0, 10, 6));
    EXPECT_EQ(63u, Effect::PackFloat(12, 0, 10, 6));
    EXPECT_EQ(0u, Effect::PackFloat(std::numeric_limits<float>::quiet_NaN(), 0, 10, 6));
    EXPECT_FLOAT_EQ(10.0f, Effect::UnpackFloat(63, 0, 10, 6));

    const Effect bevel = Effect::Bevel(2.0f, 5.0f, 6.28318f, 1.0f);
    EXPECT_EQ(2u, bevel.bevel.GetPackedZenith());
    // A zenith packed as 2 reads back as π/3.
    EXPECT_NEAR(3.14159f / 3.0f, bevel.bevel.GetQuantizedZenith(), 1e-5f);
    EXPECT_EQ(15u, bevel.bevel.GetPackedAzimuth());
    EXPECT_EQ(32u, bevel.bevel.GetPackedDepth());
}

TEST(GlyphEffectsTest, StrokeAroundOnePixel)
{
    const int w = 15;
    const int h = 15;
    std::vector<unsigned short> buffer = Buffer(w, h);
    buffer[7 * w + 7] = 0xFFFF;
    FontCacheObjectTTF::BuildStrokes(buffer.data(), w, h, 2);

    struct Expect
    {
        int dx, dy;
        unsigned alpha;
    };
    // Stroke radius 2 around the lone opaque pixel: alpha falls with distance, 254 at 1, 252 at
    // √2, 220 at 2, 190 at √5, 51 at 2√2 and 0 at 3. Luminance stays 255.
    const Expect expected[] = {{0, 0, 255}, {1, 0, 254}, {1, 1, 252}, {2, 0, 220}, {2, 1, 190}, {2, 2, 51}, {3, 0, 0}, {0, 3, 0}};
    for (const Expect& e : expected)
    {
        const unsigned short p = buffer[(7 + e.dy) * w + 7 + e.dx];
        EXPECT_EQ(e.alpha, Alpha(p)) << e.dx << "," << e.dy;
        EXPECT_EQ(255u, Lum(p));
    }
    // Symmetric on the other side.
    EXPECT_EQ(220u, Alpha(buffer[7 * w + 5]));
    EXPECT_EQ(220u, Alpha(buffer[5 * w + 7]));
}

TEST(GlyphEffectsTest, StrokeSkipsTheBorder)
{
    const int w = 8;
    const int h = 8;
    std::vector<unsigned short> buffer = Buffer(w, h);
    for (int x = 0; x < w; ++x)
        buffer[x] = 0xFFFF;
    const std::vector<unsigned short> before = buffer;
    FontCacheObjectTTF::BuildStrokes(buffer.data(), w, h, 2);
    // Opaque pixels only on the top row produce no stroke, so pixels on the buffer's edge are not
    // used.
    EXPECT_EQ(before, buffer);
}

TEST(GlyphEffectsTest, BlurWeights)
{
    // Size 1: weights 0.04, 1, 0.04 before normalisation.
    const int w = 5;
    const int h = 5;
    std::vector<unsigned short> buffer = Buffer(w, h);
    buffer[2 * w + 2] = 0xFF00;
    FontCacheObjectTTF::BuildBlur(buffer.data(), w, h, 1);
    const float centre = 1.0f / 1.08f;
    const float side = 0.04f / 1.08f;
    // The vertical pass is truncated before the horizontal one. At the centre, 255 / 1.08 gives
    // 236, then 236 / 1.08 gives 218. Beside it, 236 * 0.04 / 1.08 gives 8.
    const unsigned vertical = (unsigned)(255.0f * centre);
    EXPECT_EQ((unsigned)((float)vertical * centre), Alpha(buffer[2 * w + 2]));
    EXPECT_EQ((unsigned)((float)vertical * side), Alpha(buffer[2 * w + 3]));
    EXPECT_EQ((unsigned)((float)(unsigned)(255.0f * side) * centre), Alpha(buffer[1 * w + 2]));
    // A corner far from the pixel keeps alpha 0 and luminance 255.
    EXPECT_EQ(255u, Lum(buffer[0]));
    EXPECT_EQ(0u, Alpha(buffer[0]));
}

TEST(GlyphEffectsTest, BlurOfSizeZeroKeepsAlpha)
{
    const int w = 4;
    const int h = 3;
    std::vector<unsigned short> buffer = Buffer(w, h);
    buffer[5] = 0x8012;
    buffer[6] = 0xFF00;
    FontCacheObjectTTF::BuildBlur(buffer.data(), w, h, 0);
    // With size 0 the alpha is kept and the luminance is set to 255: 0x8012 becomes 0x80FF.
    EXPECT_EQ(0x80FFu, buffer[5]);
    EXPECT_EQ(0xFFFFu, buffer[6]);
    EXPECT_EQ(0x00FFu, buffer[0]);
    // Negative sizes count as 0.
    FontCacheObjectTTF::BuildBlur(buffer.data(), w, h, -4);
    EXPECT_EQ(0x80FFu, buffer[5]);
}

TEST(GlyphEffectsTest, InnerGlowStaysInside)
{
    const int w = 12;
    const int h = 12;
    std::vector<unsigned short> buffer = Buffer(w, h);
    // An opaque 8 by 8 square with luminance 0x7F; the glow must not reach outside it.
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x)
            buffer[y * w + x] = 0xFF7F;
    FontCacheObjectTTF::BuildInnerGlow(buffer.data(), w, h, 2);
    EXPECT_EQ(0u, Alpha(buffer[0]));
    EXPECT_EQ(0u, Alpha(buffer[1 * w + 5]));
    // Strongest along the edge inside, weaker in the middle.
    EXPECT_GT(Alpha(buffer[2 * w + 5]), Alpha(buffer[5 * w + 5]));
    EXPECT_GT(Alpha(buffer[2 * w + 5]), 0u);
    // Luminance comes from the glyph.
    EXPECT_EQ(0x7Fu, Lum(buffer[5 * w + 5]));
}

TEST(GlyphEffectsTest, BevelKeepsTheLitRim)
{
    const int w = 20;
    const int h = 20;
    std::vector<unsigned short> empty = Buffer(w, h);
    const Effect bevel = Effect::Bevel(2.0f, 5.0f, 0.0f, 0.0f);
    FontCacheObjectTTF::BuildBevel(empty.data(), w, h, bevel.bevel);
    for (unsigned short p : empty)
        EXPECT_EQ(0u, Alpha(p));

    std::vector<unsigned short> solid = Buffer(w, h);
    for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 17; ++x)
            solid[y * w + x] = 0xFFFF;
    FontCacheObjectTTF::BuildBevel(solid.data(), w, h, bevel.bevel);
    // Light from +x: the right edge keeps alpha, the left edge and the interior lose it.
    EXPECT_GT(Alpha(solid[10 * w + 16]), 0u);
    EXPECT_EQ(0u, Alpha(solid[10 * w + 3]));
    EXPECT_EQ(0u, Alpha(solid[10 * w + 10]));
    // The lit right edge has luminance 255.
    EXPECT_EQ(255u, Lum(solid[10 * w + 16]));
}

TEST(GlyphEffectsTest, UpsizeAndDownsize)
{
    const unsigned short in[4] = {0x1020, 0x3040, 0x5060, 0x7080};
    unsigned short big[16];
    FontCacheObjectTTF::BuildUpsize(in, 2, 2, big, 2);
    // Upsizing by 2 copies each pixel into a 2 by 2 block, so big[5] (row 1, column 1) comes from
    // in[0]. Downsizing the result gives the input back exactly.
    EXPECT_EQ(0x1020u, big[0]);
    EXPECT_EQ(0x1020u, big[5]);
    EXPECT_EQ(0x7080u, big[15]);
    unsigned short small[4];
    FontCacheObjectTTF::BuildDownsize(big, small, 2, 2, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(in[i], small[i]);
    // A multiplier below 1 does nothing.
    unsigned short untouched[4] = {1, 2, 3, 4};
    FontCacheObjectTTF::BuildDownsize(in, untouched, 2, 2, 0);
    EXPECT_EQ(1u, untouched[0]);
}

TEST(GlyphEffectsTest, PlotBrushRaisesAlphaOnly)
{
    std::vector<unsigned short> buffer = Buffer(4, 4);
    unsigned char brush[4] = {0, 200, 100, 0};
    // A 2 by 2 brush at the corner raises alpha to the brush values, 200 giving 0xC8 and 100
    // giving 0x64. Luminance is left as it was, and a zero brush value leaves alpha 0.
    FontCacheObjectTTF::PlotBrush(0, 0, brush, 2, 2, buffer.data(), 4, 4, 0);
    EXPECT_EQ(0x00FFu, buffer[0]);
    EXPECT_EQ(0xC8FFu, buffer[1]);
    EXPECT_EQ(0x64FFu, buffer[4]);
    // Off the buffer: nothing written.
    FontCacheObjectTTF::PlotBrush(0, 0, brush, 2, 2, buffer.data(), 4, 4, 5);
}
