/*
 * Easing curves read their sines from Math::SinIdx with 16-bit angles. Each float is converted to
 * an angle through guarded helpers, so NaN or out-of-range values give a defined angle.
 * TransitionInfo normalises an input to 0 .. 1, passes it through its curve and scales it into an
 * output range. PulseInfo feeds its transition the phase within each period, 0 .. 1, inside a time
 * window.
 */
#include "Game/App/TransitionInfo.h"

#include <cmath>

#include "Source/Math/EngineMath.h"
#include "Source/Types/Types.h"

namespace
{
// Whole units with the sign kept, cut to 16 bits; NaN and values beyond 32 bits give 0
// rather than an undefined conversion.
u16 SignedAngle(float units)
{
    // The comparison is also false for NaN, which therefore gives 0.
    if (!(units > -2147483648.0f && units < 2147483648.0f))
        return 0;
    // Through s32 and then u16, a negative value wraps: -16384 becomes 49152, the same angle.
    return static_cast<u16>(static_cast<s32>(units));
}

// Whole units as an unsigned number, cut to 16 bits; negative values saturate at 0 and
// values beyond 32 bits at the largest, as the device's conversion does.
u16 UnsignedAngle(float units)
{
    // Catches NaN as well as zero and negatives.
    if (!(units > 0.0f))
        return 0;
    if (units >= 4294967296.0f)
        return 0xFFFF;
    return static_cast<u16>(static_cast<u32>(units));
}

float Sin16Unsigned(float units)
{
    return Math::SinIdx(UnsignedAngle(units));
}
}

float SinTransition(float t, float p)
{
    // p x 182 turns degrees into 16-bit units (65536 / 360 is about 182). With p = 90 the
    // denominator is close to 1, and t = 0.5 gives about 0.707.
    const float denominator = Math::SinIdx(SignedAngle(p * 182.0f));
    if (denominator == 0.0f)
        return t;
    return Math::SinIdx(SignedAngle(t * p * 182.0f)) / denominator;
}

float SquareTransition(float t, float p)
{
    return t * t;
}

float InverseSquareTransition(float t, float p)
{
    return 1.0f - (1.0f - t) * (1.0f - t);
}

float FullTransition(float t, float p)
{
    return 1.0f;
}

float StraightTransition(float t, float p)
{
    // For example, t = 0.5 and p = 4 give 2, clamped to 1.
    const float v = t * p;
    if (v <= 0.0f)
        return 0.0f;
    if (v >= 1.0f)
        return 1.0f;
    return v;
}

float SinPulse(float t, float p)
{
    // 32768 is half a turn: t = 0.5 with p = 1 gives a quarter turn, the peak of 1.
    return Sin16Unsigned(t * 32768.0f * p);
}

float InAndOut(float t, float p)
{
    if (!(p > 0.0f))
        return 1.0f;
    // With p = 0.25, t = 0.1 and t = 0.9 both give 0.4; when p is over 0.5 the ramps overlap and
    // the rising one wins.
    if (t < p)
        return t / p;
    if (t > 1.0f - p)
        return (1.0f - t) / p;
    return 1.0f;
}

float SinInAndOut(float t, float p)
{
    // Sine of 115 degrees is about 0.906, so the curve passes about 1.10 where the ramp reaches
    // about 0.78 and ends at exactly 1.
    return SinTransition(InAndOut(t, p), 115.0f);
}

float JumpyPulse(float t, float p)
{
    if (t <= p)
        return p != 0.0f ? Sin16Unsigned(t / p * 32768.0f) : 0.0f;
    if (p == 1.0f)
        return 0.0f;
    // Half a sine over the rest of t, scaled to reach -0.2 halfway through it.
    return Sin16Unsigned((t - p) / (1.0f - p) * 32768.0f) * -0.2f;
}

float JumpySinPulse(float t, float p)
{
    // grown runs from 0 at t = 0 to 7 at t = 1, so the phase climbs ever faster to p x p / 2 half
    // turns while (1 - t) fades the amplitude.
    const float grown = (t + 1.0f) * (t + 1.0f) * (t + 1.0f) - 1.0f;
    return Sin16Unsigned(p * 0.5f * p * grown / 7.0f * 32768.0f) * (1.0f - t);
}

TransitionInfo::TransitionInfo()
    : curve(nullptr), parameter(0.0f), inputStart(0.0f), inputEnd(1.0f), outputStart(0.0f), outputEnd(1.0f)
{
}

TransitionInfo::TransitionInfo(TransitionFunc c, float p)
    : curve(c), parameter(p), inputStart(0.0f), inputEnd(1.0f), outputStart(0.0f), outputEnd(1.0f)
{
}

float TransitionInfo::GetAmt(float x) const
{
    float a = (x - inputStart) / (inputEnd - inputStart);
    if (a <= 0.0f)
        a = 0.0f;
    else if (a >= 1.0f)
        a = 1.0f;
    // An empty input range (0 / 0) gives NaN, which is neither: count it as the start.
    else if (!(a == a))
        a = 0.0f;
    // Without a curve the mapping stays linear: input 0 .. 2 and output 10 .. 20 give 15 at x = 1.
    if (curve)
        a = curve(a, parameter);
    return outputStart + a * (outputEnd - outputStart);
}

PulseInfo::PulseInfo()
{
    Init(0.0f, 0.0f, 0.0f);
}

PulseInfo::PulseInfo(float s, float p, float e)
{
    Init(s, p, e);
}

PulseInfo::PulseInfo(const TransitionInfo& t, float s, float p, float e)
{
    Init(s, p, e);
    // The given transition replaces the default that Init set up.
    transition = t;
}

void PulseInfo::Init(float s, float p, float e)
{
    restValue = 1.0f;
    start = s;
    period = p;
    end = e;
    // FullTransition always returns 1, so inside the window the default gives 1.25.
    transition = TransitionInfo(FullTransition, 0.0f);
    transition.outputStart = 1.0f;
    transition.outputEnd = 1.25f;
}

float PulseInfo::GetPulseAmt(float x) const
{
    // Before the window opens, or with a period that is not positive (NaN included), the rest
    // value holds.
    if (!(x > start) || !(period > 0.0f))
        return restValue;
    if (x > end && end > start)
        return restValue;
    // Phase within the period: start 2, period 4 and x = 7 give fmod(5, 4) / 4 = 0.25.
    return transition.GetAmt(std::fmod(x - start, period) / period);
}
