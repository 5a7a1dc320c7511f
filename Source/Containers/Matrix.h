#pragma once
// 3x3, 4x3 and 4x4 matrices, stored row by row (_rc is row r, column c).
//
// Points are row vectors multiplied on the left (p' = p x M), so the translation of an
// affine matrix is in the last row and A x B applies A first. A _Matrix44<float> goes to
// GL exactly as stored: GL reads it column-major acting on column vectors, which is the
// same transform. Default construction leaves the elements uninitialised.

#include "Source/Types/Types.h"
#include "Source/Types/Vector3.h"
#include "Source/Types/Vector4.h"

#include <cstring>

template <typename T> struct _Matrix33;
template <typename T> struct _Matrix43;
template <typename T> struct _Matrix44;

template <typename T> struct _Matrix33
{
    union
    {
        struct
        {
            T _00, _01, _02;
            T _10, _11, _12;
            T _20, _21, _22;
        };
        T m[3][3];
        T a[9];
    };

    _Matrix33() {}

    static void Identity33(_Matrix33& dest)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                dest.m[r][c] = r == c ? T(1) : T(0);
    }

    void Copy33To44(_Matrix44<T>& dest) const;
    operator _Matrix44<T>() const;
};

// Affine matrix without its last column, which is implicitly (0, 0, 0, 1).
template <typename T> struct _Matrix43
{
    union
    {
        struct
        {
            T _00, _01, _02;
            T _10, _11, _12;
            T _20, _21, _22;
            T _30, _31, _32;
        };
        T m[4][3];
        T a[12];
    };

    _Matrix43() {}

    static void Identity43(_Matrix43& dest)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                dest.m[r][c] = r == c ? T(1) : T(0);
    }

    // Right-handed view matrix looking from camPos at target.
    static void LookAt43(const _Vector3<T>& camPos, const _Vector3<T>& camUp,
                         const _Vector3<T>& target, _Matrix43& mtx)
    {
        _Vector3<T> vLook = camPos - target;
        vLook.Normalise();
        _Vector3<T> vRight = camUp.Cross(vLook);
        vRight.Normalise();
        _Vector3<T> vUp = vLook.Cross(vRight);

        mtx._00 = vRight.x;
        mtx._10 = vRight.y;
        mtx._20 = vRight.z;
        mtx._01 = vUp.x;
        mtx._11 = vUp.y;
        mtx._21 = vUp.z;
        mtx._02 = vLook.x;
        mtx._12 = vLook.y;
        mtx._22 = vLook.z;
        mtx._30 = -camPos.Dot(vRight);
        mtx._31 = -camPos.Dot(vUp);
        mtx._32 = -camPos.Dot(vLook);
    }

    void Copy43To44(_Matrix44<T>& dest) const;
    operator _Matrix44<T>() const;
};

template <typename T> struct _Matrix44
{
    union
    {
        struct
        {
            T _00, _01, _02, _03;
            T _10, _11, _12, _13;
            T _20, _21, _22, _23;
            T _30, _31, _32, _33;
        };
        T m[4][4];
        T a[16];
    };

    _Matrix44() {}
    constexpr _Matrix44(T e00, T e01, T e02, T e03, T e10, T e11, T e12, T e13, T e20, T e21,
                        T e22, T e23, T e30, T e31, T e32, T e33)
        : _00(e00), _01(e01), _02(e02), _03(e03), _10(e10), _11(e11), _12(e12), _13(e13),
          _20(e20), _21(e21), _22(e22), _23(e23), _30(e30), _31(e31), _32(e32), _33(e33)
    {
    }
    constexpr _Matrix44(const _Matrix44& o) = default;
    _Matrix44& operator=(const _Matrix44& o) = default;

    static void Identity44(_Matrix44& dest)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                dest.m[r][c] = r == c ? T(1) : T(0);
    }

    static void Translate44(T x, T y, T z, _Matrix44& dest)
    {
        Identity44(dest);
        dest._30 = x;
        dest._31 = y;
        dest._32 = z;
    }
    static void Translate44(const _Vector3<T>& v, _Matrix44& dest) { Translate44(v.x, v.y, v.z, dest); }

    // Built in a temporary: dest may be src.
    static void Transpose44(const _Matrix44& src, _Matrix44& dest)
    {
        _Matrix44 t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t.m[r][c] = src.m[c][r];
        dest = t;
    }

    // ab = a x b (a applies first). Built in a temporary: ab may be a or b.
    static void Mul44(const _Matrix44& a, const _Matrix44& b, _Matrix44& ab)
    {
        _Matrix44 t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] +
                            a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
        ab = t;
    }

    _Matrix44 operator*(const _Matrix44& rhs) const
    {
        _Matrix44 out;
        Mul44(*this, rhs, out);
        return out;
    }

    // this := this x S
    void Scale44(T x, T y, T z)
    {
        for (int r = 0; r < 4; ++r)
        {
            m[r][0] *= x;
            m[r][1] *= y;
            m[r][2] *= z;
        }
    }
    void Scale44(const _Vector3<T>& v) { Scale44(v.x, v.y, v.z); }

    // this := this x T: a move applied after everything else.
    void GlobalTranslate44(T x, T y, T z)
    {
        _30 += x;
        _31 += y;
        _32 += z;
    }
    void GlobalTranslate44(const _Vector3<T>& v) { GlobalTranslate44(v.x, v.y, v.z); }

    // this := T x this for an affine matrix: a move in the matrix's own axes.
    void LocalTranslate44(T x, T y, T z)
    {
        for (int c = 0; c < 3; ++c)
            m[3][c] += x * m[0][c] + y * m[1][c] + z * m[2][c];
    }

    // this := this x R; a positive angle turns y toward z. Column 3 is untouched.
    void RotX44(T sin_ang, T cos_ang)
    {
        for (int r = 0; r < 4; ++r)
        {
            T o1 = m[r][1], o2 = m[r][2];
            m[r][1] = o1 * cos_ang - o2 * sin_ang;
            m[r][2] = o1 * sin_ang + o2 * cos_ang;
        }
    }
    // this := this x R; a positive angle turns z toward x.
    void RotY44(T sin_ang, T cos_ang)
    {
        for (int r = 0; r < 4; ++r)
        {
            T o0 = m[r][0], o2 = m[r][2];
            m[r][0] = o0 * cos_ang + o2 * sin_ang;
            m[r][2] = -o0 * sin_ang + o2 * cos_ang;
        }
    }
    // this := this x R; a positive angle turns x toward y.
    void RotZ44(T sin_ang, T cos_ang)
    {
        for (int r = 0; r < 4; ++r)
        {
            T o0 = m[r][0], o1 = m[r][1];
            m[r][0] = o0 * cos_ang - o1 * sin_ang;
            m[r][1] = o0 * sin_ang + o1 * cos_ang;
        }
    }

    // vec as a point (w = 1), no division by w.
    static void MultVec44(const _Vector3<T>& vec, const _Matrix44& mtx, _Vector3<T>& dest)
    {
        _Vector3<T> t;
        for (int c = 0; c < 3; ++c)
            t.element[c] = vec.x * mtx.m[0][c] + vec.y * mtx.m[1][c] + vec.z * mtx.m[2][c] +
                           mtx.m[3][c];
        dest = t;
    }
    static void MultVec44(const _Vector3<T>& vec, const _Matrix44& mtx, _Vector4<T>& dest)
    {
        _Vector4<T> t;
        for (int c = 0; c < 4; ++c)
            t.element[c] = vec.x * mtx.m[0][c] + vec.y * mtx.m[1][c] + vec.z * mtx.m[2][c] +
                           mtx.m[3][c];
        dest = t;
    }

    // Cofactor expansion along row 0, no pivoting and no test of the determinant: a
    // singular matrix gives infinities and NaNs. Always returns 0. Built in a temporary,
    // so pDst may be pSrc.
    static int Inverse44(const _Matrix44* pSrc, _Matrix44* pDst)
    {
        _Matrix44 out;
        T D = T(0);
        for (int a = 0; a < 4; ++a)
        {
            for (int c = 0; c < 4; ++c)
            {
                _Vector3<T> vs[3];
                int row = 0;
                for (int r = 0; r < 4; ++r)
                {
                    if (r == a)
                        continue;
                    int col = 0;
                    for (int k = 0; k < 4; ++k)
                    {
                        if (k == c)
                            continue;
                        vs[row].element[col++] = pSrc->m[r][k];
                    }
                    ++row;
                }
                T CON = vs[0].Cross(vs[1]).Dot(vs[2]);
                if ((a + c) & 1)
                    CON = -CON;
                if (a == 0)
                {
                    D += pSrc->m[0][c] * CON;
                    out.m[c][0] = CON;
                }
                else
                {
                    out.m[c][a] = CON / D;
                }
            }
        }
        out._00 /= D;
        out._10 /= D;
        out._20 /= D;
        out._30 /= D;
        *pDst = out;
        return 0;
    }

    // Right-handed perspective, depth to -1 .. 1 after the divide. fovySin and fovyCos are
    // the sine and cosine of the angle between the view axis and the top edge.
    static void PerspectiveW(T fovySin, T fovyCos, T aspect, T n, T f, T scaleW, _Matrix44& mtx)
    {
        T one_tan = fovyCos / fovySin;
        T t = T(1) / (n - f);
        if (scaleW != T(1))
        {
            one_tan *= scaleW;
            t *= scaleW;
        }
        for (int i = 0; i < 16; ++i)
            mtx.a[i] = T(0);
        mtx._00 = one_tan / aspect;
        mtx._11 = one_tan;
        mtx._22 = (f + n) * t;
        mtx._23 = -scaleW;
        mtx._32 = (f + f) * n * t;
    }

    // Argument order top, bottom, left, right, near, far; z maps near .. far to 0 .. 1.
    // scaleW is accepted and ignored: callers rely on the unscaled matrix.
    static void OrthoW(T t, T b, T l, T r, T n, T f, T scaleW, _Matrix44& mtx)
    {
        Identity44(mtx);
        mtx._00 = T(1) / (r - l);
        mtx._11 = T(1) / (t - b);
        mtx._22 = T(1) / (f - n);
        mtx._30 = -(r + l) * mtx._00;
        mtx._31 = -(t + b) * mtx._11;
        mtx._32 = n / (n - f);
        mtx._00 *= T(2);
        mtx._11 *= T(2);
        mtx._33 = T(1);
    }

    static void LookAt44(const _Vector3<T>& camPos, const _Vector3<T>& camUp,
                         const _Vector3<T>& target, _Matrix44& mtx)
    {
        _Matrix43<T> t;
        _Matrix43<T>::LookAt43(camPos, camUp, target, t);
        t.Copy43To44(mtx);
    }

    // The same 16 floats as GL's matrix argument.
    T (&PlatformMatrix())[16] { return a; }
    const T (&PlatformMatrix() const)[16] { return a; }

    void Copy44To43(_Matrix43<T>& dest) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                dest.m[r][c] = m[r][c];
    }
    operator _Matrix43<T>() const
    {
        _Matrix43<T> out;
        Copy44To43(out);
        return out;
    }

    static const _Matrix44 Identity;
};

template <typename T> inline void _Matrix33<T>::Copy33To44(_Matrix44<T>& dest) const
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            dest.m[r][c] = m[r][c];
        dest.m[r][3] = T(0);
    }
    dest._30 = T(0);
    dest._31 = T(0);
    dest._32 = T(0);
    dest._33 = T(1);
}

template <typename T> inline _Matrix33<T>::operator _Matrix44<T>() const
{
    _Matrix44<T> out;
    Copy33To44(out);
    return out;
}

template <typename T> inline void _Matrix43<T>::Copy43To44(_Matrix44<T>& dest) const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
            dest.m[r][c] = m[r][c];
        dest.m[r][3] = r == 3 ? T(1) : T(0);
    }
}

template <typename T> inline _Matrix43<T>::operator _Matrix44<T>() const
{
    _Matrix44<T> out;
    Copy43To44(out);
    return out;
}

// Constant-initialised (constexpr constructor), so usable from any static initialiser.
template <typename T>
const _Matrix44<T> _Matrix44<T>::Identity(T(1), T(0), T(0), T(0), T(0), T(1), T(0), T(0), T(0),
                                          T(0), T(1), T(0), T(0), T(0), T(0), T(1));

typedef _Matrix44<float> Matrix44f;
typedef _Matrix44<float> Mtx44;

namespace Ombrel
{

// Matrix arrays in effect buffers are raw storage: no construction, one block copy.
inline Matrix44f* InitPlacementArray(Matrix44f* iter, u32 Count)
{
    return iter + Count;
}

inline Matrix44f* InitPlacementArrayCopy(Matrix44f* iter, const Matrix44f* source, u32 Count)
{
    if (Count != 0)
        std::memcpy(static_cast<void*>(iter), source, Count * sizeof(Matrix44f));
    return iter + Count;
}

} // namespace Ombrel
