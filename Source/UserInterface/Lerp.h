#pragma once
// Keyframe interpolation of the UI animations: unclamped, arguments left unchanged. Only
// the float and vector rules exist until the UI framework lands.

#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"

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
