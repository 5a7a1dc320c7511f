// Easing curves, transitions over ranges and pulses, with the guarded zero-sine case.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/App/TransitionInfo.h"

TEST(Transition, CurveValues)
{
    // The second argument's meaning depends on the curve. For example, square gives 0.5 * 0.5 =
    // 0.25, and inverse square gives 1 - (1 - 0.5)^2 = 0.75.
    struct Case
    {
        TransitionFunc f;
        float t, p, expected;
        const char* what;
    } cases[] = {
        {SinTransition, 1.0f, 90.0f, 1.0f, "sin end"},
        {SinTransition, 1.0f, 115.0f, 1.0f, "sin overshoot end"},
        {SinTransition, 0.0f, 90.0f, 0.0f, "sin start"},
        {SquareTransition, 0.5f, 0.0f, 0.25f, "square"},
        {InverseSquareTransition, 0.5f, 0.0f, 0.75f, "inverse square"},
        {FullTransition, 0.2f, 7.0f, 1.0f, "full"},
        {StraightTransition, 0.5f, 3.0f, 1.0f, "straight clamps high"},
        {StraightTransition, -1.0f, 1.0f, 0.0f, "straight clamps low"},
        {StraightTransition, 0.25f, 2.0f, 0.5f, "straight"},
        {InAndOut, 0.05f, 0.1f, 0.5f, "in"},
        {InAndOut, 0.5f, 0.1f, 1.0f, "hold"},
        {InAndOut, 0.95f, 0.1f, 0.5f, "out"},
        // The sine arc over the in-and-out ramp: halfway up the ramp is sin 57.5 / sin 115.
        {SinInAndOut, 0.05f, 0.1f, 0.9302f, "sin in"},
        {SinInAndOut, 0.5f, 0.1f, 1.0f, "sin hold"},
        {SinInAndOut, 0.0f, 0.1f, 0.0f, "sin rest"},
        {SinPulse, 0.0f, 1.0f, 0.0f, "pulse start"},
        {SinPulse, 0.5f, 1.0f, 1.0f, "pulse middle"},
        {JumpyPulse, 0.25f, 0.5f, 1.0f, "jumpy top"},
        {JumpyPulse, 0.75f, 0.5f, -0.2f, "jumpy dip"},
        {JumpySinPulse, 1.0f, 3.0f, 0.0f, "dies out"},
    };
    // A tolerance of 0.002 allows for rounded expected values such as 0.9302.
    for (const Case& c : cases)
        EXPECT_NEAR(c.f(c.t, c.p), c.expected, 0.002f) << c.what;
}

TEST(Transition, SinTransitionWithAZeroSineNeverDividesByZero)
{
    // These angles have a sine of zero or close to it, which the curve must not divide by.
    for (float p : {0.0f, 180.0f, 180.05f, 360.0f, 360.1f})
        for (float t : {0.0f, 0.3f, 1.0f})
        {
            const float v = SinTransition(t, p);
            EXPECT_TRUE(std::isfinite(v)) << "t " << t << " p " << p;
        }
    // An angle of 0 falls back to the straight line, so t comes back unchanged.
    EXPECT_FLOAT_EQ(SinTransition(0.4f, 0.0f), 0.4f);
}

TEST(Transition, OutOfRangeAnglesStayDefined)
{
    for (float t : {-5.0f, 1e12f, NAN, INFINITY})
    {
        // A NaN input may give NaN; every other input must give a finite value.
        EXPECT_TRUE(std::isfinite(SinPulse(t, 1.0f)) || std::isnan(t));
        EXPECT_TRUE(std::isfinite(SinTransition(t, 90.0f)) || std::isnan(t));
        (void)JumpySinPulse(t, 2.0f);
        (void)JumpyPulse(t, 0.0f);
    }
    // A zero-width ramp holds at full in the middle.
    EXPECT_FLOAT_EQ(InAndOut(0.5f, 0.0f), 1.0f);
}

TEST(Transition, GetAmtClampsTheInputAndMapsTheOutput)
{
    TransitionInfo info(SquareTransition, 0.0f);
    info.inputStart = 2.0f;
    info.inputEnd = 4.0f;
    info.outputStart = 10.0f;
    info.outputEnd = 20.0f;
    EXPECT_FLOAT_EQ(info.GetAmt(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(info.GetAmt(9.0f), 20.0f);
    // 3 lies halfway through 2..4, the square curve turns 0.5 into 0.25, and 10 + 0.25 * 10 =
    // 12.5. Inputs 0 and 9 clamp to 2 and 4.
    EXPECT_FLOAT_EQ(info.GetAmt(3.0f), 12.5f);

    TransitionInfo identity;
    EXPECT_FLOAT_EQ(identity.GetAmt(0.3f), 0.3f);

    // An empty input range counts as its start rather than producing NaN.
    TransitionInfo empty;
    empty.inputEnd = 0.0f;
    // With start and end both 0 the range is empty, and the result must not be NaN.
    EXPECT_FALSE(std::isnan(empty.GetAmt(0.0f)));
}

TEST(Transition, PulseWindow)
{
    PulseInfo open(2.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(open.GetPulseAmt(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(open.GetPulseAmt(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(open.GetPulseAmt(2.5f), 1.25f);
    // With a last argument of 0 the pulse keeps its later value, so 1000 gives the same as 2.5.
    EXPECT_FLOAT_EQ(open.GetPulseAmt(1000.0f), 1.25f);

    PulseInfo closed(2.0f, 1.0f, 5.0f);
    EXPECT_FLOAT_EQ(closed.GetPulseAmt(4.0f), 1.25f);
    // With a last argument of 5 the value is back at 1 by 5.5.
    EXPECT_FLOAT_EQ(closed.GetPulseAmt(5.5f), 1.0f);

    PulseInfo noPeriod(0.0f, 0.0f, 0.0f);
    // A zero first argument gives a steady 1.
    EXPECT_FLOAT_EQ(noPeriod.GetPulseAmt(3.0f), 1.0f);

    TransitionInfo ramp(nullptr, 0.0f);
    ramp.outputStart = 0.0f;
    ramp.outputEnd = 10.0f;
    PulseInfo sawtooth(ramp, 0.0f, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(sawtooth.GetPulseAmt(1.0f), 5.0f);
    // With a null curve the ramp repeats every 2, so 1 and 3 both give halfway, 5.
    EXPECT_FLOAT_EQ(sawtooth.GetPulseAmt(3.0f), 5.0f);
}
