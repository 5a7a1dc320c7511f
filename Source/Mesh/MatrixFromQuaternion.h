#pragma once
// The rendering layer's quaternion-to-rotation conversion.

template <typename T> struct _Quaternion;

// Writes the rotation of q = (x, y, z, w) into the upper-left 3x3 of m and nothing else.
// q is not normalised first.
template <typename T, typename M> inline void _Matrix(M& m, const _Quaternion<T>& q)
{
    const T x = q.x, y = q.y, z = q.z, w = q.w;
    m._00 = w * w + x * x - y * y - z * z;
    m._01 = T(2) * x * y - T(2) * w * z;
    m._02 = T(2) * x * z + T(2) * w * y;
    m._10 = T(2) * x * y + T(2) * w * z;
    m._11 = w * w - x * x + y * y - z * z;
    m._12 = T(2) * y * z - T(2) * w * x;
    m._20 = T(2) * x * z - T(2) * w * y;
    m._21 = T(2) * y * z + T(2) * w * x;
    m._22 = w * w - x * x - y * y + z * z;
}
