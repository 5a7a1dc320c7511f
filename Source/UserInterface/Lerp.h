#pragma once
// Keyframe interpolation of the UI animations: unclamped, arguments left unchanged, and
// the curves that reshape a segment's factor before it is applied.

#include <cmath>

#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"
#include "Source/UserInterface/UIPropertyType.h"

template <typename T> T lerp(const T& a, const T& b, float factor);

template <> inline float lerp<float>(const float& a, const float& b, float factor)
{
    return a + (b - a) * factor;
}

// Each component by the float rule.
template <>
inline _Vector2<float> lerp<_Vector2<float> >(const _Vector2<float>& a, const _Vector2<float>& b,
                                              float factor)
{
    return _Vector2<float>(lerp<float>(a.x, b.x, factor), lerp<float>(a.y, b.y, factor));
}

template <>
inline _Vector3<float> lerp<_Vector3<float> >(const _Vector3<float>& a, const _Vector3<float>& b,
                                              float factor)
{
    return _Vector3<float>(lerp<float>(a.x, b.x, factor), lerp<float>(a.y, b.y, factor),
                           lerp<float>(a.z, b.z, factor));
}

// Angles as plain numbers: 350 to 10 turns back through 180.
template <>
inline Ombrel::ComponentRotation lerp<Ombrel::ComponentRotation>(const Ombrel::ComponentRotation& a,
                                                                 const Ombrel::ComponentRotation& b, float factor)
{
    return Ombrel::ComponentRotation(lerp<float>(a.x, b.x, factor), lerp<float>(a.y, b.y, factor),
                                     lerp<float>(a.z, b.z, factor));
}

// The difference in integers (wrapping rather than overflowing), the result truncated
// toward zero and held inside the int range.
template <> inline int lerp<int>(const int& a, const int& b, float factor)
{
    const int difference = static_cast<int>(static_cast<unsigned>(b) - static_cast<unsigned>(a));
    const float value = static_cast<float>(a) + static_cast<float>(difference) * factor;
    if (!(value > -2147483648.0f))
        return value != value ? 0 : -2147483647 - 1;
    if (value >= 2147483648.0f)
        return 2147483647;
    return static_cast<int>(value);
}

template <> inline Colour lerp<Colour>(const Colour& a, const Colour& b, float factor)
{
    return Colour::Lerp(a, b, 1.0f - factor);
}

// Values that do not blend change only at the next keyframe.
template <> inline bool lerp<bool>(const bool& a, const bool&, float) { return a; }

template <> inline Ombrel::AsciiString lerp<Ombrel::AsciiString>(const Ombrel::AsciiString& a,
                                                                 const Ombrel::AsciiString&, float)
{
    return a;
}

// Ease in and out: 0 at 0, 0.5 at 0.5, 1 at 1.
inline float LerpSin(float factor)
{
    const float pi = 3.1415927f;
    return (sinf((factor + 1.5f) * pi) + 1.0f) / 2.0f;
}

// A logistic curve of steepness 6; it never quite reaches 0 or 1.
inline float LerpSCurve(float factor)
{
    const float e = 2.7182817f;
    return 1.0f / (powf(e, (factor * -2.0f + 1.0f) * 6.0f) + 1.0f);
}

// Holds the segment's first value until the next keyframe.
inline float LerpSnap(float) { return 0.0f; }
