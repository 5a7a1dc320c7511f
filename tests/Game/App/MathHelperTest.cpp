/*
 * Tests MathHelper's angle, interpolation, percentage and random helpers against hand-worked
 * values. Wrap is checked at both ends of its range, far outside it, and with invalid ranges and
 * non-finite values. The random helpers are compared with std::mt19937, and the test confirms they
 * share the global generator object. As a result, seeding both the same way must give the same
 * values draw for draw.
 */
#include "Game/App/MathHelper.h"
#include "Source/Math/EngineMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

TEST(MathHelper, DegreeFactors)
{
    // Exact equality is expected, so the results match the literal constants checked here.
    // RadsToDegrees(1) comes out a little below 180/pi computed in double.
    EXPECT_EQ(MathHelper::DegreesToRads<float>(1.0f), 0.017453292f);
    EXPECT_EQ(MathHelper::DegreesToRads<float>(180.0f), 180.0f * 0.017453292f);
    EXPECT_EQ(MathHelper::RadsToDegrees<float>(1.0f), 57.2957763671875f);
    EXPECT_LT(MathHelper::RadsToDegrees<float>(1.0f), static_cast<float>(180.0 / M_PI));
}

TEST(MathHelper, WrapKeepsTheEnds)
{
    const struct
    {
        float value, min, max, expected;
    } cases[] = {
        {360, 0, 360, 360}, {0, 0, 360, 0},     {-30, 0, 360, 330}, {725, 0, 360, 5},
        {720, 0, 360, 360}, {-360, 0, 360, 0},  {5, -1, 1, 1},      {-2.5f, -1, 1, -0.5f},
        {180, 0, 360, 180}, {-720, 0, 360, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MathHelper::Wrap(c.value, c.min, c.max), c.expected) << c.value;

    float a = -90;
    // WrapAngle wraps in place over 0..360: -90 becomes 270.
    MathHelper::WrapAngle(a);
    EXPECT_EQ(a, 270.0f);
}

TEST(MathHelper, WrapOfFarOrInvalidValuesFinishes)
{
    // Past the float step of 360 the loop alone would never finish.
    float far = MathHelper::Wrap(1e20f, 0, 360);
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, 360.0f);
    float farBelow = MathHelper::Wrap(-3e12f, 0, 360);
    EXPECT_GE(farBelow, 0.0f);
    EXPECT_LE(farBelow, 360.0f);
    // 36000008 is still finite enough to wrap exactly to 8.
    EXPECT_FLOAT_EQ(MathHelper::Wrap(360.0f * 100000 + 8, 0, 360), 8.0f);
    // Invalid ranges and non-finite values come back unchanged.
    EXPECT_EQ(MathHelper::Wrap(5, 10, 10), 5.0f);
    EXPECT_EQ(MathHelper::Wrap(500, 360, 0), 500.0f);
    EXPECT_TRUE(std::isinf(MathHelper::Wrap(std::numeric_limits<float>::infinity(), 0, 360)));
    EXPECT_TRUE(std::isnan(MathHelper::Wrap(std::numeric_limits<float>::quiet_NaN(), 0, 360)));
}

TEST(MathHelper, ShortestDeltaAndAngleLerp)
{
    // GetSmalletsDeltaDegrees(a, b) moves a - b into -180..180: 10 - 350 = -340 becomes 20. At
    // exactly 180 apart, the sign follows the argument order.
    EXPECT_EQ(MathHelper::GetSmalletsDeltaDegrees(10, 350), 20.0f);
    EXPECT_EQ(MathHelper::GetSmalletsDeltaDegrees(350, 10), -20.0f);
    EXPECT_EQ(MathHelper::GetSmalletsDeltaDegrees(180, 0), 180.0f);
    EXPECT_EQ(MathHelper::GetSmalletsDeltaDegrees(0, 180), -180.0f);
    EXPECT_EQ(MathHelper::GetSmalletsDeltaDegrees(30, 10), 20.0f);
    // LerpAngle(a, b, t) adds t times the shortest delta from a to b. For 10 to 350 the delta is
    // -20, giving 0. For 350 to 10 it is +20, and the sum of 360 is kept by the wrap.
    EXPECT_EQ(MathHelper::LerpAngle(10, 350, 0.5f), 0.0f);
    EXPECT_EQ(MathHelper::LerpAngle(350, 10, 0.5f), 360.0f); // the wrap keeps the upper end
    // t is not clamped here: 90 plus 2 × 90 gives 270.
    EXPECT_EQ(MathHelper::LerpAngle(90, 180, 2.0f), 270.0f);
}

TEST(MathHelper, ClampedAndUnclampedLerps)
{
    // MathHelper::Lerp clamps t to 0..1, so 1.5 gives the end and -1 gives the start. LerpF does
    // not clamp, so 1.5 reaches (15, 15).
    EXPECT_EQ(MathHelper::Lerp<float>(10, 20, 1.5f), 20.0f);
    EXPECT_EQ(MathHelper::Lerp<float>(10, 20, -1), 10.0f);
    EXPECT_EQ(MathHelper::Lerp<float>(10, 20, 0.25f), 12.5f);
    Vector2 v = MathHelper::Lerp<_Vector2<float> >(Vector2(0, 0), Vector2(10, 10), 1.5f);
    EXPECT_EQ(v, Vector2(10, 10));
    v = MathHelper::Lerp<_Vector2<float> >(Vector2(0, 0), Vector2(10, 10), -3);
    EXPECT_EQ(v, Vector2(0, 0));
    EXPECT_EQ(LerpF<_Vector2<float> >(Vector2(0, 0), Vector2(10, 10), 1.5f), Vector2(15, 15));
}

TEST(MathHelper, LinearTransitionNeverOvershoots)
{
    float v = 0;
    // Each call moves by at most the step. From 0.9 the fourth call stops at 1 rather than 1.2,
    // and later calls stay there.
    MathHelper::LinearTransitionTo(v, 1, 0.3f);
    EXPECT_FLOAT_EQ(v, 0.3f);
    MathHelper::LinearTransitionTo(v, 1, 0.3f);
    EXPECT_FLOAT_EQ(v, 0.6f);
    MathHelper::LinearTransitionTo(v, 1, 0.3f);
    EXPECT_FLOAT_EQ(v, 0.9f);
    MathHelper::LinearTransitionTo(v, 1, 0.3f);
    EXPECT_EQ(v, 1.0f);
    MathHelper::LinearTransitionTo(v, 1, 0.3f);
    EXPECT_EQ(v, 1.0f);

    float down = 5;
    // A target nearer than the step is reached exactly, going down as well: 5 to 4.5. Toward 0 the
    // value moves one full step, from 4.5 to 3.5.
    MathHelper::LinearTransitionTo(down, 4.5f, 1);
    EXPECT_EQ(down, 4.5f);
    MathHelper::LinearTransitionTo(down, 0, 1);
    EXPECT_EQ(down, 3.5f);
}

TEST(MathHelper, PercentageTruncatesTowardZero)
{
    // The result is part × 100 / whole, truncated toward zero: 1 of 3 gives 33, and -1 of 3 gives
    // -33.
    EXPECT_EQ(MathHelper::Percentage(1, 3), 33);
    EXPECT_EQ(MathHelper::Percentage(-1, 3), -33);
    EXPECT_EQ(MathHelper::Percentage(3, 3), 100);
    // The maximum int as both arguments still gives 100, so the product does not overflow.
    EXPECT_EQ(MathHelper::Percentage(0x7FFFFFFF, 0x7FFFFFFF), 100);
    // A zero divisor gives a defined value, not an undefined conversion.
    EXPECT_EQ(MathHelper::Percentage(0, 0), 0);
    // With a zero divisor, the sign of the dividend picks the result: 0 gives 0, a positive value
    // gives LONG_MAX, and a negative one gives LONG_MIN.
    EXPECT_EQ(MathHelper::Percentage(5, 0), LONG_MAX);
    EXPECT_EQ(MathHelper::Percentage(-5, 0), LONG_MIN);
}

TEST(MathHelper, RandomValuesComeFromTheGameGenerator)
{
    // Both names refer to one global generator, so seeding through MathHelper seeds the same
    // state.
    EXPECT_EQ(&MathHelper::mt, &mt);
    MathHelper::RandomSeed(2024);
    std::mt19937 standard(2024u);
    for (int i = 0; i < 2000; ++i)
    {
        long p = MathHelper::RandomProbability();
        // RandomProbability drops the low bit of a 32-bit draw and divides by 0x7FFFFFFF as float.
        // It then scales by 100 and truncates, always giving 0..100.
        long expected = static_cast<long>(static_cast<float>(standard() >> 1) /
                                          static_cast<float>(0x7FFFFFFF) * 100.0f);
        ASSERT_EQ(p, expected);
        ASSERT_GE(p, 0);
        ASSERT_LE(p, 100);
    }
    MathHelper::RandomSeed(7);
    std::mt19937 seven(7u);
    for (int i = 0; i < 1000; ++i)
    {
        double r = MathHelper::RandomDoubleInRange(-2.0, 3.0);
        // RandomDoubleInRange scales one 32-bit draw onto the closed interval [0, 1], then maps it
        // to min + span. Here the span is 5 and min is -2.
        ASSERT_EQ(r, seven() * (1.0 / 4294967295.0) * 5.0 + -2.0);
        ASSERT_GE(r, -2.0);
        ASSERT_LE(r, 3.0);
    }
    // Equal ends return that value.
    EXPECT_EQ(MathHelper::RandomDoubleInRange(4.0, 4.0), 4.0);
}

TEST(MathHelper, SwapExchanges)
{
    long a = 1, b = 2;
    MathHelper::Swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    float x = 1.5f, y = -1;
    MathHelper::Swap(x, y);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, 1.5f);
}

TEST(MathHelper, PivotedPointTurnsCounterClockwiseWithYUp)
{
    // The point turns counter-clockwise with y up: (0, 10) by 90 degrees gives (-10, 0). The zero
    // vector stays at the origin.
    Vector2 p = MathHelper::GetPivotedPoint(Vector2(0, 10), 90);
    EXPECT_NEAR(p.x, -10, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_EQ(MathHelper::GetPivotedPoint(Vector2(0, 0), 45), Vector2(0, 0));

    // The direction is read as Atan2Idx(x, y), the turn subtracted as degrees * 182.
    Vector2 v(3, 4);
    p = MathHelper::GetPivotedPoint(v, 30);
    u16 a = static_cast<u16>(Math::Atan2Idx(3, 4) - 30 * 182);
    // x is taken from the sine and y from the cosine of the index angle, each times the length of
    // 5. The length is therefore kept within the table's precision.
    EXPECT_EQ(p.x, Math::SinIdx(a) * 5.0f);
    EXPECT_EQ(p.y, Math::CosIdx(a) * 5.0f);
    EXPECT_NEAR(p.Magnitude(), 5.0f, 1e-3f);

    // 10 (from +y) to -10 x: a positive angle; with -90 it goes to +x.
    p = MathHelper::GetPivotedPoint(Vector2(0, 10), -90);
    // The looser tolerances allow for the table-based angle.
    EXPECT_NEAR(p.x, 10, 1e-2f);
    EXPECT_NEAR(p.y, 0, 0.02f);
}
