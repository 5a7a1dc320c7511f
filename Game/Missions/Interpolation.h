#pragma once
// The animations' interpolation helpers: where a value lies between two bounds, linear
// interpolation with the integer form truncating toward zero, and texel insets of a
// texture as texture coordinates. No state; all in single precision.

#include <cstdint>

#include "Source/Texture/Texture.h"

// (value - from) / (to - from), limited to 0..1 when clamped; `to` itself, unclamped, when
// the bounds are equal. The bounds may come in either order.
inline float GetProgressBetween(float value, float from, float to, bool clamp)
{
    if (from == to)
        return to;
    const float t = (value - from) / (to - from);
    if (!clamp)
        return t;
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    return t;
}

// Unclamped: t outside 0..1 extrapolates.
template <typename T> inline T LerpF(const T& from, const T& to, float t)
{
    return (to - from) * t + from;
}

// The difference wraps as a 32-bit subtraction; the result truncates toward zero and
// saturates at the ends of the int range.
template <> inline int LerpF<int>(const int& from, const int& to, float t)
{
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
    const float r = static_cast<float>(from) + static_cast<float>(d) * t;
    if (r != r)
        return 0;
    if (r >= 2147483648.0f)
        return INT32_MAX;
    if (r <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(r);
}

// Insets in texels from each side as texture coordinates (v = 0 is the top row).
inline void GetUVCoords(const Ombrel::Texture2DPtr& texture, float& uLeft, float& uRight, float& vTop, float& vBottom,
                        float left, float right, float top, float bottom)
{
    const float invW = 1.0f / static_cast<float>(texture->GetWidth());
    const float invH = 1.0f / static_cast<float>(texture->GetHeight());
    uLeft = left * invW;
    uRight = 1.0f - right * invW;
    vTop = top * invH;
    vBottom = 1.0f - bottom * invH;
}
