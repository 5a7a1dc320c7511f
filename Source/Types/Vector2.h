#pragma once
// Two-component vector. Default construction leaves the components uninitialised.

#include "Source/Math/EngineMath.h"
#include "Source/Types/Types.h"

#include <cstring>

template <typename T> struct _Vector2;
// Integer vector (pixel sizes): construction only.
template <> struct _Vector2<long>
{
    union
    {
        struct
        {
            long x, y;
        };
        long element[2];
    };

    _Vector2() {}
    constexpr _Vector2(long x_, long y_) : x(x_), y(y_) {}
};

template <typename T> struct _Vector2
{
    union
    {
        struct
        {
            T x, y;
        };
        T element[2];
    };

    _Vector2() {}
    constexpr _Vector2(T x_, T y_) : x(x_), y(y_) {}
    // The third component is dropped; lets 3D call sites build a 2D vector.
    constexpr _Vector2(T x_, T y_, T) : x(x_), y(y_) {}
    _Vector2(const _Vector2<long>& v) : x(static_cast<T>(v.x)), y(static_cast<T>(v.y)) {}
    constexpr _Vector2(const _Vector2& v) = default;
    _Vector2& operator=(const _Vector2& v) = default;

    _Vector2 operator+(const _Vector2& v) const { return _Vector2(x + v.x, y + v.y); }
    _Vector2 operator-(const _Vector2& v) const { return _Vector2(x - v.x, y - v.y); }
    _Vector2 operator*(const T& s) const { return _Vector2(x * s, y * s); }
    _Vector2 operator/(const T& s) const { return _Vector2(x / s, y / s); }
    _Vector2 operator*(const _Vector2& v) const { return _Vector2(x * v.x, y * v.y); }
    _Vector2 operator-() const { return _Vector2(-x, -y); }

    _Vector2& operator+=(const _Vector2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    _Vector2& operator-=(const _Vector2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    _Vector2& operator*=(const T& s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    _Vector2& operator/=(const T& s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    // Returns a copy, not a reference: callers must not chain on it.
    _Vector2 operator*=(const _Vector2& v)
    {
        x *= v.x;
        y *= v.y;
        return *this;
    }

    bool operator==(const _Vector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const _Vector2& v) const { return x != v.x || y != v.y; }
    // Ordering for sorted containers: equal within 0.00001 counts as equivalent.
    bool operator<(const _Vector2& v) const { return CompareLess(*this, v, T(0.00001)); }

    T Dot(const _Vector2& v) const { return x * v.x + y * v.y; }
    T MagnitudeSqr() const { return Dot(*this); }
    T Magnitude() const { return Math::Sqrt(MagnitudeSqr()); }

    // Returns the length before normalising; the zero vector is left alone.
    T Normalise()
    {
        if (x == T(0) && y == T(0))
            return T(0);
        T mag = Magnitude();
        if (mag != T(0))
        {
            x /= mag;
            y /= mag;
            return mag;
        }
        // The squares underflowed: scale up and try again; the reported length is 0.
        x *= T(1000000);
        y *= T(1000000);
        Normalise();
        return T(0);
    }

    _Vector2 Lerp(const _Vector2& rhs, T time) const { return *this + (rhs - *this) * time; }
    static _Vector2 Lerp(const _Vector2& lhs, const _Vector2& rhs, T time)
    {
        return lhs.Lerp(rhs, time);
    }

    // Both bounds inclusive.
    bool Equals(const _Vector2& v, T tolerance) const
    {
        T dx = x - v.x;
        T dy = y - v.y;
        return -tolerance <= dx && dx <= tolerance && -tolerance <= dy && dy <= tolerance;
    }
    static bool Equals(const _Vector2& lhs, const _Vector2& rhs, T tolerance)
    {
        return lhs.Equals(rhs, tolerance);
    }

    // Strict weak order on x, then y; differences within tolerance count as equal.
    static bool CompareLess(const _Vector2& lhs, const _Vector2& rhs, T tolerance)
    {
        T dx = lhs.x - rhs.x;
        if ((dx < 0 ? -dx : dx) > tolerance)
            return lhs.x < rhs.x;
        T dy = lhs.y - rhs.y;
        if ((dy < 0 ? -dy : dy) > tolerance)
            return lhs.y < rhs.y;
        return false;
    }

    static const _Vector2 Zero;
    static const _Vector2 One;
    static const _Vector2 UnitX;
    static const _Vector2 UnitY;
};

// Constant-initialised (constexpr constructor), so usable from any static initialiser.
template <typename T> const _Vector2<T> _Vector2<T>::Zero(T(0), T(0));
template <typename T> const _Vector2<T> _Vector2<T>::One(T(1), T(1));
template <typename T> const _Vector2<T> _Vector2<T>::UnitX(T(1), T(0));
template <typename T> const _Vector2<T> _Vector2<T>::UnitY(T(0), T(1));

template <typename T> inline _Vector2<T> operator*(const T& s, const _Vector2<T>& v)
{
    return _Vector2<T>(s * v.x, s * v.y);
}

typedef _Vector2<float> Vector2;

namespace Ombrel
{

// Vector arrays in effect buffers are raw storage: no construction, one block copy.
inline Vector2* InitPlacementArray(Vector2* iter, u32 Count)
{
    return iter + Count;
}

inline Vector2* InitPlacementArrayCopy(Vector2* iter, const Vector2* source, u32 Count)
{
    if (Count != 0)
        std::memcpy(static_cast<void*>(iter), source, Count * sizeof(Vector2));
    return iter + Count;
}

} // namespace Ombrel
