#include "Game/App/MathHelper.h"

#include "Source/Math/EngineMath.h"

#include <climits>
#include <cmath>

MersenneTwister& MathHelper::mt = ::mt;

namespace
{

// Past this many passes the wrap loop is replaced by one remainder: far-away values would
// otherwise take millions of passes, or never finish once a step is lost to rounding.
const float kMaxWrapPasses = 65536.0f;

// Truncation toward zero without the undefined conversions: NaN gives 0, values past the
// range of long are clamped.
long TruncateToLong(float v)
{
    if (v != v)
        return 0;
    if (v >= 9.2233720e18f)
        return LONG_MAX;
    if (v <= -9.2233720e18f)
        return LONG_MIN;
    return static_cast<long>(v);
}

} // namespace

float MathHelper::Wrap(float value, float min, float max)
{
    const float range = max - min;
    // Invalid ranges and non-finite values would loop forever: give the value back.
    if (!(range > 0.0f) || !std::isfinite(range) || !std::isfinite(value))
        return value;
    if (value < min)
    {
        if ((min - value) / range > kMaxWrapPasses)
            value = min + std::fmod(value - min, range) - range;
        while (value < min)
            value += range;
        return value;
    }
    if (value > max)
    {
        if ((value - max) / range > kMaxWrapPasses)
            value = min + std::fmod(value - min, range) + range;
        while (value > max)
            value -= range;
        return value;
    }
    return value;
}

void MathHelper::WrapAngle(float& a)
{
    a = Wrap(a, 0.0f, 360.0f);
}

float MathHelper::GetSmalletsDeltaDegrees(float a, float b)
{
    float d = a - b;
    if ((d < 0.0f && d < -180.0f) || (d >= 0.0f && d > 180.0f))
    {
        if (a > b)
            return d - 360.0f;
        return (a + 360.0f) - b;
    }
    return d;
}

float MathHelper::LerpAngle(float a, float b, float t)
{
    return Wrap(GetSmalletsDeltaDegrees(b, a) * t + a, 0.0f, 360.0f);
}

void MathHelper::LinearTransitionTo(float& value, float target, float step)
{
    if (value > target)
    {
        float v = value - step;
        value = v > target ? v : target;
    }
    else if (value < target)
    {
        float v = value + step;
        value = v < target ? v : target;
    }
    else
    {
        value = target;
    }
}

long MathHelper::Percentage(long a, long b)
{
    return TruncateToLong(static_cast<float>(a) / static_cast<float>(b) * 100.0f);
}

void MathHelper::RandomSeed(u32 seed)
{
    mt.init_genrand(seed);
}

long MathHelper::RandomProbability()
{
    return Percentage(mt.genrand_int31(), 0x7FFFFFFF);
}

double MathHelper::RandomDoubleInRange(double lo, double hi)
{
    return mt.genrand_real1() * (hi - lo) + lo;
}

_Vector2<float> MathHelper::GetPivotedPoint(_Vector2<float> vec, float angle)
{
    float mag = vec.Magnitude();
    // Measured from +y toward +x: the arguments go in as (x, y) on purpose.
    int a = Math::Atan2Idx(vec.x, vec.y);
    // The factor is 182, not 65536 / 360.
    a -= static_cast<int>(TruncateToLong(angle * 182.0f) & 0xFFFF);
    u16 idx = static_cast<u16>(a & 0xFFFF);
    return _Vector2<float>(Math::SinIdx(idx) * mag, Math::CosIdx(idx) * mag);
}
