// The animations' interpolation helpers: fractions between bounds in either order, equal
// bounds, linear interpolation without clamping, the integer form's truncation toward zero
// and saturation, and texel insets as texture coordinates.

#include <gtest/gtest.h>

#include <climits>

#include "Game/Missions/Interpolation.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"

TEST(Interpolation, ProgressBetweenBoundsInEitherOrder)
{
    struct Case
    {
        float value, from, to;
        bool clamp;
        float expected;
    } const cases[] = {
        {5, 0, 10, true, 0.5f},       {-1, 0, 10, true, 0.0f},    {11, 0, 10, true, 1.0f},
        {10, 0, 10, true, 1.0f},      {0.05f, 0.1f, 0, true, 0.5f}, {0.2f, 0.1f, 0, true, 0.0f},
        {15, 0, 10, false, 1.5f},     {-5, 0, 10, false, -0.5f},
        // Equal bounds answer the upper bound, whatever the value and the clamp.
        {3, 7, 7, true, 7.0f},        {3, 7, 7, false, 7.0f},    {0, 2, 2, true, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetProgressBetween(c.value, c.from, c.to, c.clamp), c.expected)
            << c.value << " in " << c.from << ".." << c.to << (c.clamp ? " clamped" : "");
}

TEST(Interpolation, AClampedNaNStaysNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(GetProgressBetween(nan, 0, 1, true)));
}

TEST(Interpolation, LerpExtrapolatesAndTheIntegerFormTruncatesTowardZero)
{
    EXPECT_FLOAT_EQ(LerpF<float>(2, 4, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(LerpF<float>(2, 4, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(LerpF<float>(4, 2, 0.25f), 3.5f);
    struct Case
    {
        int from, to;
        float t;
        int expected;
    } const cases[] = {
        {0, 10, 0.55f, 5}, {10, 0, 0.55f, 4}, {0, -10, 0.55f, -5}, {0, 10, 0.99f, 9}, {0, 10, 1.0f, 10},
        {0, 10, 2.0f, 20},
        // Beyond the int range the result saturates instead of overflowing.
        {0, INT_MAX, 4.0f, INT_MAX}, {0, INT_MIN, 4.0f, INT_MIN},
        // The difference is a wrapping 32-bit subtraction: INT_MAX - INT_MIN is -1.
        {INT_MIN, INT_MAX, 1.0f, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LerpF<int>(c.from, c.to, c.t), c.expected) << c.from << ".." << c.to << " at " << c.t;
}

TEST(Interpolation, TexelInsetsBecomeTextureCoordinates)
{
    Ombrel::Texture2DPtr texture(new FakeTexture(1, 256, 128, true));
    float uLeft = -1, uRight = -1, vTop = -1, vBottom = -1;
    GetUVCoords(texture, uLeft, uRight, vTop, vBottom, 64, 64, 32, 0);
    EXPECT_FLOAT_EQ(uLeft, 0.25f);
    EXPECT_FLOAT_EQ(uRight, 0.75f);
    EXPECT_FLOAT_EQ(vTop, 0.25f);
    EXPECT_FLOAT_EQ(vBottom, 1.0f);
}
