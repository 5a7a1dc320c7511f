#pragma once
// The game's small numeric helpers: degrees, wrapping, smoothing, percentages and random
// values from the game's Mersenne Twister. Angles are in degrees unless stated.

#include "Game/App/MersenneTwister.h"
#include "Game/Missions/Interpolation.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class MathHelper
{
public:
    // The game's generator, the same object as the global mt.
    static MersenneTwister& mt;

    template <typename T> static T DegreesToRads(T x) { return x * T(0.017453292f); }
    // 57.295776 is one float step below 180 / pi; kept as the game's factor.
    template <typename T> static T RadsToDegrees(T angle) { return angle * T(57.295776f); }

    // Moves value into min .. max by whole ranges; min and max themselves stay as they are.
    static float Wrap(float value, float min, float max);
    static void WrapAngle(float& a);
    // a - b the shorter way about the circle.
    static float GetSmalletsDeltaDegrees(float a, float b);
    // From a toward b the short way; t not clamped.
    static float LerpAngle(float a, float b, float t);

    // t clamped to 0 .. 1.
    template <typename T> static T Lerp(const T& a, const T& b, float t);

    // Moves value toward target by at most step, never past it.
    static void LinearTransitionTo(float& value, float target, float step);
    // a / b * 100 in single precision, truncated toward zero.
    static long Percentage(long a, long b);

    static void RandomSeed(u32 seed);
    // 0 .. 100.
    static long RandomProbability();
    // lo .. hi, both ends possible.
    static double RandomDoubleInRange(double lo, double hi);

    template <typename T> static void Swap(T& a, T& b)
    {
        T t = a;
        a = b;
        b = t;
    }

    // vec turned counter-clockwise by angle degrees (y up), at the angle tables' resolution.
    static _Vector2<float> GetPivotedPoint(_Vector2<float> vec, float angle);
};

template <> inline float MathHelper::Lerp<float>(const float& a, const float& b, float t)
{
    if (t <= 0.0f)
        t = 0.0f;
    else if (t >= 1.0f)
        t = 1.0f;
    return (b - a) * t + a;
}

template <>
inline _Vector2<float> MathHelper::Lerp<_Vector2<float> >(const _Vector2<float>& a,
                                                           const _Vector2<float>& b, float t)
{
    if (t <= 0.0f)
        t = 0.0f;
    else if (t >= 1.0f)
        t = 1.0f;
    return a + (b - a) * t;
}

