#pragma once
// Four-component vector: storage for homogeneous points and effect values.
// Default construction leaves the components uninitialised.

#include "Source/Types/Types.h"

#include <cstring>

template <typename T> struct _Vector4
{
    union
    {
        struct
        {
            T x, y, z, w;
        };
        T element[4];
    };

    _Vector4() {}
    constexpr _Vector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr _Vector4(const _Vector4& v) = default;
    _Vector4& operator=(const _Vector4& v) = default;
};

typedef _Vector4<float> Vector4;

namespace Ombrel
{

inline Vector4* InitPlacementArray(Vector4* iter, u32 Count)
{
    return iter + Count;
}

inline Vector4* InitPlacementArrayCopy(Vector4* iter, const Vector4* source, u32 Count)
{
    if (Count != 0)
        std::memcpy(static_cast<void*>(iter), source, Count * sizeof(Vector4));
    return iter + Count;
}

} // namespace Ombrel
