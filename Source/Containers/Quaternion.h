/*
 * Rotation quaternion stored as x, y, z, w, with element[0] to element[3] naming the same four
 * values through the union. The matrix conversion lets _Matrix fill dest from the quaternion and
 * then sets the fourth row and column to those of the identity.
 */
#pragma once
// Rotation quaternion (x, y, z, w). Unlike the vector and matrix types, default
// construction gives the identity.

#include "Source/Containers/Matrix.h"
#include "Source/Mesh/MatrixFromQuaternion.h"

template <typename T> struct _Quaternion
{
    union
    {
        struct
        {
            T x, y, z, w;
        };
        T element[4];
    };

    constexpr _Quaternion() : x(T(0)), y(T(0)), z(T(0)), w(T(1)) {}
    constexpr _Quaternion(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr _Quaternion(const _Quaternion& q) = default;
    _Quaternion& operator=(const _Quaternion& q) = default;

    void Identity()
    {
        x = T(0);
        y = T(0);
        z = T(0);
        w = T(1);
    }

    // Every entry of the fourth row and column is overwritten, so dest never carries translation,
    // whatever it held before.
    void Matrix44(_Matrix44<T>& dest) const
    {
        _Matrix<T, _Matrix44<T> >(dest, *this);
        dest._03 = T(0);
        dest._13 = T(0);
        dest._23 = T(0);
        dest._30 = T(0);
        dest._31 = T(0);
        dest._32 = T(0);
        dest._33 = T(1);
    }

    _Matrix44<T> Matrix44() const
    {
        _Matrix44<T> out;
        Matrix44(out);
        return out;
    }
};
