/*
 * Provides colour arithmetic in which every computed channel is truncated and wrapped into 0 to
 * 255 rather than clamped. For example, 200 times 1.5 gives 300, which becomes 44. Multiplication,
 * division and subtraction by a scalar or colour leave alpha as it is, except for the per-channel
 * product with another colour.
 */
#include "Source/Types/Colour.h"

#include <cmath>
#include <cstdio>

namespace
{

// Truncates towards zero and keeps the low 8 bits. Negative results and NaN give 0;
// fmod keeps huge or infinite results (e.g. a division by zero) from overflowing the
// integer conversion, and equals the low 8 bits for every finite value.
u8 ChannelFromFloat(f32 value)
{
    // The inverted test also rejects NaN, which fails every comparison.
    if (!(value > 0.0f))
        return 0;
    const f32 wrapped = std::fmod(std::trunc(value), 256.0f);
    // fmod of an infinite value is NaN, so an infinite input ends up here as 0.
    if (!(wrapped >= 0.0f))
        return 0;
    return static_cast<u8>(static_cast<u32>(wrapped));
}

u8 ChannelFromDouble(f64 value)
{
    if (!(value > 0.0))
        return 0;
    const f64 wrapped = std::fmod(std::trunc(value), 256.0);
    if (!(wrapped >= 0.0))
        return 0;
    return static_cast<u8>(static_cast<u32>(wrapped));
}

u8 LerpChannel(u8 lhs, u8 rhs, f32 time)
{
    const int difference = static_cast<int>(rhs) - static_cast<int>(lhs);
    // Computes rhs - (rhs - lhs) * time, so time 0 gives rhs and time 1 gives lhs; for example,
    // lhs 0, rhs 200 and time 0.25 give 150.
    return ChannelFromFloat(static_cast<f32>(rhs) - static_cast<f32>(difference) * time);
}

} // namespace

const Colour Colour::Black(0, 0, 0, 255);
const Colour Colour::White(255, 255, 255, 255);
const Colour Colour::Red(255, 0, 0, 255);
const Colour Colour::Green(0, 255, 0, 255);
const Colour Colour::Blue(0, 0, 255, 255);
const Colour Colour::Yellow(255, 255, 0, 255);

Colour::Colour(platColour col) : element(col)
{
    // After storing the platform value whole, r and b are exchanged; PlatformColour packs the
    // channels back with r in the low byte.
    const u8 swap = b;
    b = r;
    r = swap;
}

platColour Colour::PlatformColour() const
{
    return (static_cast<u32>(a) << 24) | (static_cast<u32>(b) << 16) | (static_cast<u32>(g) << 8) | r;
}

Colour Colour::Lerp(Colour lhs, Colour rhs, kf32 time)
{
    Colour result;
    result.r = LerpChannel(lhs.r, rhs.r, time);
    result.g = LerpChannel(lhs.g, rhs.g, time);
    result.b = LerpChannel(lhs.b, rhs.b, time);
    result.a = LerpChannel(lhs.a, rhs.a, time);
    return result;
}

const char* Colour::ToString() const
{
    // A single static buffer: each call overwrites the text returned by the previous one.
    static char s_buffer[256];
    snprintf(s_buffer, sizeof(s_buffer), "%d, %d, %d, %d (argb)", a, r, g, b);
    return s_buffer;
}

Colour Colour::operator*(const kf32& x) const
{
    Colour result(*this);
    result.r = ChannelFromFloat(static_cast<f32>(r) * x);
    result.g = ChannelFromFloat(static_cast<f32>(g) * x);
    result.b = ChannelFromFloat(static_cast<f32>(b) * x);
    return result;
}

Colour Colour::operator/(const kf32& x) const
{
    Colour result(*this);
    result /= x;
    return result;
}

Colour& Colour::operator/=(kf32 x)
{
    // Dividing by zero gives infinity or NaN, both of which become 0, so the colour channels turn
    // black while alpha is kept.
    r = ChannelFromFloat(static_cast<f32>(r) / x);
    g = ChannelFromFloat(static_cast<f32>(g) / x);
    b = ChannelFromFloat(static_cast<f32>(b) / x);
    return *this;
}

Colour Colour::operator*(const Colour& rhs) const
{
    Colour result(*this);
    result *= rhs;
    return result;
}

Colour& Colour::operator*=(const Colour& rhs)
{
    // Each channel is scaled by the other colour's channel over 255; for example, 200 with 128
    // gives about 100.4, which becomes 100.
    r = ChannelFromDouble(r * (rhs.r / 255.0));
    g = ChannelFromDouble(g * (rhs.g / 255.0));
    b = ChannelFromDouble(b * (rhs.b / 255.0));
    a = ChannelFromDouble(a * (rhs.a / 255.0));
    return *this;
}

Colour& Colour::operator-=(const Colour& rhs)
{
    // The subtraction wraps modulo 256, so 10 minus 20 gives 246.
    r = static_cast<u8>(r - rhs.r);
    g = static_cast<u8>(g - rhs.g);
    b = static_cast<u8>(b - rhs.b);
    return *this;
}
