/*
 * A template for a three-component vector, with Vector3 as its float form. It provides
 * component-wise arithmetic, dot and cross products, length and normalisation, linear
 * interpolation and per-component min and max. The anonymous union lets the same storage be read
 * as x, y, z or as element[0..2]. The Ombrel helpers treat Vector3 arrays as raw memory: one only
 * moves an iterator past Count slots, and the other block-copies Count vectors into them.
 */
#pragma once
// Three-component vector. Default construction leaves the components uninitialised.

#include "Source/Math/EngineMath.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

#include <cstring>

template <typename T> struct _Vector3
{
    union
    {
        struct
        {
            T x, y, z;
        };
        T element[3];
    };

    _Vector3() {}
    constexpr _Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    constexpr _Vector3(const _Vector3& v) = default;
    _Vector3& operator=(const _Vector3& v) = default;

    _Vector3 operator+(const _Vector3& v) const { return _Vector3(x + v.x, y + v.y, z + v.z); }
    _Vector3 operator-(const _Vector3& v) const { return _Vector3(x - v.x, y - v.y, z - v.z); }
    _Vector3 operator*(const T& s) const { return _Vector3(x * s, y * s, z * s); }
    _Vector3 operator/(const T& s) const { return _Vector3(x / s, y / s, z / s); }
    // This is a component-wise product, not a dot or cross product: (1,2,3)*(4,5,6) gives
    // (4,10,18).
    _Vector3 operator*(const _Vector3& v) const { return _Vector3(x * v.x, y * v.y, z * v.z); }
    _Vector3 operator-() const { return _Vector3(-x, -y, -z); }

    _Vector3& operator+=(const _Vector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    _Vector3& operator-=(const _Vector3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    _Vector3& operator*=(const T& s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    _Vector3& operator/=(const T& s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Returns a copy, not a reference: callers must not chain on it.
    _Vector3 operator*=(const _Vector3& v)
    {
        x *= v.x;
        y *= v.y;
        z *= v.z;
        return *this;
    }

    bool operator==(const _Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const _Vector3& v) const { return x != v.x || y != v.y || z != v.z; }

    T Dot(const _Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    static T Dot(_Vector3 a, _Vector3 b) { return a.Dot(b); }

    _Vector3 Cross(const _Vector3& rhs) const
    {
        // Standard cross product. For this=(1,0,0) and rhs=(0,1,0), the terms are 0*0-1*0, 0*0-0*1
        // and 1*1-0*0, which gives (0,0,1).
        return _Vector3(y * rhs.z - rhs.y * z, z * rhs.x - rhs.z * x, x * rhs.y - rhs.x * y);
    }
    static _Vector3 Cross(_Vector3 a, _Vector3 b) { return a.Cross(b); }

    // Squared length with no square root, so it is cheaper for comparing lengths: (3,4,0) gives
    // 25.
    T MagnitudeSqr() const { return Dot(*this); }
    T Magnitude() const { return Math::Sqrt(MagnitudeSqr()); }

    // Returns the length before normalising; the zero vector is left alone.
    T Normalise()
    {
        if (x == T(0) && y == T(0) && z == T(0))
            return T(0);
        // Example: (3,4,0) has a magnitude of 5, becomes (0.6,0.8,0) and returns 5.
        T mag = Magnitude();
        if (mag != T(0))
        {
            x /= mag;
            y /= mag;
            z /= mag;
            return mag;
        }
        // The squares underflowed: scale up and try again; the reported length is 0.
        x *= T(1000000);
        y *= T(1000000);
        z *= T(1000000);
        Normalise();
        return T(0);
    }
    // Works on a by-value copy, so the caller's vector is unchanged and the length is discarded.
    static _Vector3 Normalise(_Vector3 v)
    {
        v.Normalise();
        return v;
    }

    // A time of 0 gives *this and 1 gives rhs; other times extrapolate. From (0,0,0) to (2,0,0) at
    // time 1.5 gives (3,0,0).
    _Vector3 Lerp(const _Vector3& rhs, T time) const { return *this + (rhs - *this) * time; }
    static _Vector3 Lerp(const _Vector3& lhs, const _Vector3& rhs, T time)
    {
        return lhs.Lerp(rhs, time);
    }

    // GetXY and ToVector2 return the same value: z is dropped.
    _Vector2<T> GetXY() const { return _Vector2<T>(x, y); }
    _Vector2<T> ToVector2() const { return _Vector2<T>(x, y); }

    static _Vector3 Min(const _Vector3& a, const _Vector3& b)
    {
        // Chosen per component, so the result may match neither input: Min((1,5,0),(2,3,0)) is
        // (1,3,0). When a comparison is false, for example with a NaN, b's component is taken.
        return _Vector3(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
    }
    static _Vector3 Max(const _Vector3& a, const _Vector3& b)
    {
        return _Vector3(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
    }

    static const _Vector3 Zero;
    static const _Vector3 One;
};

// Constant-initialised (constexpr constructor), so usable from any static initialiser.
template <typename T> const _Vector3<T> _Vector3<T>::Zero(T(0), T(0), T(0));
template <typename T> const _Vector3<T> _Vector3<T>::One(T(1), T(1), T(1));

// Lets a scalar stand on the left, as in 2*v, with the same result as v*2.
template <typename T> inline _Vector3<T> operator*(const T& s, const _Vector3<T>& v)
{
    return _Vector3<T>(s * v.x, s * v.y, s * v.z);
}

typedef _Vector3<float> Vector3;

namespace Ombrel
{

// Vector arrays in effect buffers are raw storage: no construction, one block copy.
inline Vector3* InitPlacementArray(Vector3* iter, u32 Count)
{
    // Runs no constructor, so the slots keep whatever bytes they held; only the returned iterator
    // moves Count elements on.
    return iter + Count;
}

inline Vector3* InitPlacementArrayCopy(Vector3* iter, const Vector3* source, u32 Count)
{
    // The copy is skipped when Count is 0, so no pointer is then touched. Source and destination
    // must not overlap, since memcpy is used.
    if (Count != 0)
        std::memcpy(static_cast<void*>(iter), source, Count * sizeof(Vector3));
    return iter + Count;
}

} // namespace Ombrel
