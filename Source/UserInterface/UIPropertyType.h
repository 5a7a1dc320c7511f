#pragma once
// Default values and text forms of UI property values. Only the vector types exist until
// the UI framework lands.

#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"
#include "Source/UserInterface/IsNullOrEmpty.h"

#include <cstdio>

namespace Ombrel
{

template <typename T> T UIPropertyType_DefaultValue();
template <typename T> T Deserialize(const char* text);

template <> inline _Vector2<float> UIPropertyType_DefaultValue<_Vector2<float> >()
{
    return _Vector2<float>::Zero;
}

template <> inline _Vector3<float> UIPropertyType_DefaultValue<_Vector3<float> >()
{
    return _Vector3<float>::Zero;
}

// "x,y". Components the text does not supply are 0.
template <> inline _Vector2<float> Deserialize<_Vector2<float> >(const char* text)
{
    _Vector2<float> v = UIPropertyType_DefaultValue<_Vector2<float> >();
    if (IsNullOrEmpty(text))
        return v;
    std::sscanf(text, "%f,%f", &v.x, &v.y);
    return v;
}

// "x,y,z". Components the text does not supply are 0.
template <> inline _Vector3<float> Deserialize<_Vector3<float> >(const char* text)
{
    _Vector3<float> v = UIPropertyType_DefaultValue<_Vector3<float> >();
    if (IsNullOrEmpty(text))
        return v;
    std::sscanf(text, "%f,%f,%f", &v.x, &v.y, &v.z);
    return v;
}

} // namespace Ombrel
