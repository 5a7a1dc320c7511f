/*
 * Tests the row-major Matrix44f and its 4x3 and 3x3 relatives. Points are row vectors multiplied
 * on the left: MultVec44(p, m, out) computes p x m, so in a product a * b the left operand acts on
 * the point first. This one rule explains the order checks for products, rotations, scales and
 * translations. Apply wraps that call for Vector3 results, and Sample supplies a fixed invertible
 * affine matrix shared by the product and inverse tests.
 */
#include "Source/Containers/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace
{

void ExpectNear(const Vector3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Compares all 16 floats by index and reports a failure as a row digit followed by a column digit,
// so index 11 prints as "23".
void ExpectMatrixNear(const Matrix44f& a, const Matrix44f& b, float tol = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.a[i], b.a[i], tol) << "element " << i / 4 << i % 4;
}

// The point is treated as having w = 1, which is why a translation moves the origin here.
Vector3 Apply(const Matrix44f& m, const Vector3& p)
{
    Vector3 out;
    Matrix44f::MultVec44(p, m, out);
    return out;
}

// The last column is 0,0,0,1 and the bottom row (4, -2, 7) is the translation. The upper 3x3 has
// determinant 9.8125, so the matrix has a proper inverse.
Matrix44f Sample()
{
    return Matrix44f(2, 0.5f, 0, 0, -1, 3, 0.25f, 0, 0.5f, 0, 1.5f, 0, 4, -2, 7, 1);
}

} // namespace

TEST(Matrix, LayoutIsRowByRowAndGoesToGlAsStored)
{
    // Mtx44 is only another name for Matrix44f, and each matrix size is just its floats with no
    // padding.
    static_assert(std::is_same<Mtx44, Matrix44f>::value, "short names");
    static_assert(sizeof(Matrix44f) == 64 && sizeof(_Matrix43<float>) == 48 &&
                      sizeof(_Matrix33<float>) == 36,
                  "plain floats");
    // Arguments fill the matrix row by row, so _rc, m[r][c] and a[4r+c] all name row r, column c:
    // for example, m[3][2] is a[14], which holds 14.
    Matrix44f m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    EXPECT_EQ(m._01, 1.0f);
    EXPECT_EQ(m._10, 4.0f);
    EXPECT_EQ(m.m[3][2], 14.0f);
    EXPECT_EQ(m.a[11], 11.0f);

    // The translation sits at floats 12, 13, 14: where GL's column-major matrix keeps it.
    Matrix44f t;
    Matrix44f::Translate44(1, 2, 3, t);
    // PlatformMatrix returns the storage itself, untransposed, so row-major translation floats
    // land where GL reads column-major ones.
    const float* gl = t.PlatformMatrix();
    EXPECT_EQ(gl, &t._00);
    EXPECT_EQ(gl[12], 1.0f);
    EXPECT_EQ(gl[13], 2.0f);
    EXPECT_EQ(gl[14], 3.0f);
    EXPECT_EQ(gl[3], 0.0f);
    EXPECT_EQ(gl[15], 1.0f);
}

TEST(Matrix, IdentityBuildersAndConstant)
{
    Matrix44f i;
    Matrix44f::Identity44(i);
    ExpectMatrixNear(i, Matrix44f::Identity, 0);
    EXPECT_EQ(Matrix44f::Identity._00, 1.0f);
    EXPECT_EQ(Matrix44f::Identity._30, 0.0f);
    EXPECT_EQ(Matrix44f::Identity._33, 1.0f);

    _Matrix43<float> i43;
    _Matrix43<float>::Identity43(i43);
    EXPECT_EQ(i43._00, 1.0f);
    EXPECT_EQ(i43._22, 1.0f);
    EXPECT_EQ(i43._30, 0.0f);
    EXPECT_EQ(i43._32, 0.0f);

    _Matrix33<float> i33;
    _Matrix33<float>::Identity33(i33);
    EXPECT_EQ(i33._11, 1.0f);
    EXPECT_EQ(i33._12, 0.0f);
}

TEST(Matrix, ProductAppliesLeftOperandFirst)
{
    Matrix44f t, r;
    Matrix44f::Translate44(Vector3(1, 0, 0), t);
    Matrix44f::Identity44(r);
    // RotZ44 takes the sine and then the cosine of the angle, so (1, 0) is a quarter turn.
    r.RotZ44(1, 0); // +90 degrees about z

    // p x (T x R): move first, then turn.
    ExpectNear(Apply(t * r, Vector3(0, 0, 0)), 0, 1, 0);
    // p x (R x T): turn first, then move.
    ExpectNear(Apply(r * t, Vector3(0, 0, 0)), 1, 0, 0);

    Matrix44f viaMul;
    // Mul44 gives exactly the same floats as operator*.
    Matrix44f::Mul44(t, r, viaMul);
    ExpectMatrixNear(viaMul, t * r, 0);
}

TEST(Matrix, MulAndTransposeMayWriteIntoTheirInput)
{
    Matrix44f a = Sample();
    Matrix44f b(1, 2, 0, 0, 0, 1, 0, 0, 3, 0, 1, 0, 0, 0, 5, 1);
    Matrix44f expected = a * b;

    Matrix44f inPlace = a;
    // The destination is also the left operand, and the result must still equal a * b.
    Matrix44f::Mul44(inPlace, b, inPlace);
    ExpectMatrixNear(inPlace, expected, 0);

    Matrix44f right = b;
    // The destination is also the right operand, with the same result.
    Matrix44f::Mul44(a, right, right);
    ExpectMatrixNear(right, expected, 0);

    Matrix44f m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Transposing in place swaps each pair across the diagonal: _01 and _10 exchange 1 and 4.
    Matrix44f::Transpose44(m, m);
    EXPECT_EQ(m._01, 4.0f);
    EXPECT_EQ(m._10, 1.0f);
    EXPECT_EQ(m._32, 11.0f);
    EXPECT_EQ(m._23, 14.0f);
}

TEST(Matrix, TranslateAndRotationsTurnTheStatedWay)
{
    Matrix44f t;
    Matrix44f::Translate44(1, 2, 3, t);
    ExpectNear(Apply(t, Vector3(0, 0, 0)), 1, 2, 3);

    struct Case
    {
        // Pointer to one of the in-place rotation members, each called as (sine, cosine).
        void (Matrix44f::*rot)(float, float);
        Vector3 from, to;
    };
    const Case cases[] = {
        {&Matrix44f::RotZ44, Vector3(1, 0, 0), Vector3(0, 1, 0)}, // x toward y
        {&Matrix44f::RotX44, Vector3(0, 1, 0), Vector3(0, 0, 1)}, // y toward z
        {&Matrix44f::RotY44, Vector3(0, 0, 1), Vector3(1, 0, 0)}, // z toward x
    };
    for (const Case& c : cases)
    {
        Matrix44f m;
        Matrix44f::Identity44(m);
        (m.*c.rot)(1, 0);
        ExpectNear(Apply(m, c.from), c.to.x, c.to.y, c.to.z);
        // A rotation leaves the last column as 0,0,0,1.
        EXPECT_EQ(m._03, 0.0f);
        EXPECT_EQ(m._33, 1.0f);
    }

    // A rotation appended to a translated matrix also turns the translation.
    Matrix44f moved;
    Matrix44f::Translate44(2, 0, 0, moved);
    float s = std::sin(0.5f), co = std::cos(0.5f);
    // RotZ44 multiplies on the right, so the translation (2,0,0) turns by 0.5 rad as well. The
    // origin goes to (2cos0.5, 2sin0.5, 0), about (1.755, 0.959, 0).
    moved.RotZ44(s, co);
    ExpectNear(Apply(moved, Vector3(0, 0, 0)), 2 * co, 2 * s, 0);
}

TEST(Matrix, ScaleAndTranslationsApplyOnTheirSide)
{
    Matrix44f m;
    Matrix44f::Translate44(1, 2, 3, m);
    // The scale comes after the move, so the translation (1,2,3) becomes (2,6,12), and (1,1,1)
    // goes to (2,3,4) scaled, which is (4,9,16).
    m.Scale44(2, 3, 4); // after the move
    ExpectNear(Apply(m, Vector3(0, 0, 0)), 2, 6, 12);
    ExpectNear(Apply(m, Vector3(1, 1, 1)), 4, 9, 16);

    Matrix44f g;
    Matrix44f::Identity44(g);
    g.Scale44(Vector3(2, 2, 2));
    // The translation is added after the scale and is not scaled, so the origin goes to (1,0,0).
    g.GlobalTranslate44(1, 0, 0); // after the scale
    ExpectNear(Apply(g, Vector3(0, 0, 0)), 1, 0, 0);
    g.GlobalTranslate44(Vector3(0, 1, 0));
    ExpectNear(Apply(g, Vector3(0, 0, 0)), 1, 1, 0);

    Matrix44f l;
    Matrix44f::Identity44(l);
    l.Scale44(2, 2, 2);
    // The move is applied before the scale, so one unit becomes 2.
    l.LocalTranslate44(1, 0, 0); // before the scale: moves in scaled units
    ExpectNear(Apply(l, Vector3(0, 0, 0)), 2, 0, 0);
    EXPECT_EQ(l._33, 1.0f);
}

TEST(Matrix, MultVecWithFourComponentsKeepsW)
{
    Matrix44f p;
    // The projection's w column is (0,0,-1,0), so w = -z. A point at z = -2 gets w = 2.
    Matrix44f::PerspectiveW(1, 1, 1, 1, 3, 1, p);
    Vector4 out;
    Matrix44f::MultVec44(Vector3(0, 0, -2), p, out);
    EXPECT_FLOAT_EQ(out.w, 2.0f);
}

TEST(Matrix, InverseByCofactors)
{
    Matrix44f inv;
    // Inverse44 returns 0 in every case tested, including the singular one, so the result is
    // checked through products instead.
    EXPECT_EQ(Matrix44f::Inverse44(&Matrix44f::Identity, &inv), 0);
    ExpectMatrixNear(inv, Matrix44f::Identity, 0);

    Matrix44f m = Sample();
    EXPECT_EQ(Matrix44f::Inverse44(&m, &inv), 0);
    ExpectMatrixNear(m * inv, Matrix44f::Identity, 1e-5f);
    // The inverse must work on both sides.
    ExpectMatrixNear(inv * m, Matrix44f::Identity, 1e-5f);

    // A non-affine matrix too.
    Matrix44f q(1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 1, 1, 1, 2);
    Matrix44f::Inverse44(&q, &inv);
    ExpectMatrixNear(q * inv, Matrix44f::Identity, 1e-5f);

    // Source and destination may be the same matrix.
    Matrix44f self = Sample();
    // Inverting in place must give the same floats as inverting into a separate matrix.
    Matrix44f::Inverse44(&self, &self);
    Matrix44f::Inverse44(&m, &inv);
    ExpectMatrixNear(self, inv, 0);
}

TEST(Matrix, InverseOfSingularMatrixGivesNonFiniteEntriesAndStillZero)
{
    // The second row is all zeros, so the determinant is zero. The entries come out non-finite
    // instead of the call reporting an error.
    Matrix44f z(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3);
    Matrix44f inv;
    EXPECT_EQ(Matrix44f::Inverse44(&z, &inv), 0);
    bool nonFinite = false;
    for (float v : inv.a)
        nonFinite = nonFinite || !std::isfinite(v);
    EXPECT_TRUE(nonFinite);
}

TEST(Matrix, PerspectiveProjection)
{
    Matrix44f p;
    // 45 degrees from the axis to the top edge, aspect 2, near 1, far 3.
    Matrix44f::PerspectiveW(1, 1, 2, 1, 3, 1, p);
    // Aspect 2 halves the x scale. With near n = 1 and far f = 3, _22 = (n+f)/(n-f) = 4/-2 = -2
    // and _32 = 2nf/(n-f) = 6/-2 = -3, while _23 = -1 makes w = -z.
    Matrix44f expected(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0);
    ExpectMatrixNear(p, expected, 0);

    Vector4 clip;
    // At the near plane z = -1: z' = (-1)(-2) - 3 = -1 and w = 1, giving -1. At the far plane z =
    // -3: z' = 6 - 3 = 3 and w = 3, giving 1.
    Matrix44f::MultVec44(Vector3(0, 0, -1), p, clip);
    EXPECT_FLOAT_EQ(clip.z / clip.w, -1.0f);
    Matrix44f::MultVec44(Vector3(0, 0, -3), p, clip);
    EXPECT_FLOAT_EQ(clip.z / clip.w, 1.0f);

    // scaleW scales the whole matrix.
    Matrix44f s;
    // The last argument, scaleW, multiplies all 16 entries. Here 2 doubles every entry.
    Matrix44f::PerspectiveW(1, 1, 2, 1, 3, 2, s);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(s.a[i], 2 * p.a[i]);
}

TEST(Matrix, OrthoMapsTheBoxAndIgnoresScale)
{
    Matrix44f o;
    // Maps the box x 0..480, y 0..320, z 0..1 to x and y from -1 to 1, z from 0 to 1, and w = 1.
    // The last argument, 5 here, changes nothing, as the comparison below shows.
    Matrix44f::OrthoW(320, 0, 0, 480, 0, 1, 5, o);
    Vector4 a, b;
    Matrix44f::MultVec44(Vector3(0, 0, 0), o, a);
    Matrix44f::MultVec44(Vector3(480, 320, 1), o, b);
    EXPECT_FLOAT_EQ(a.x, -1);
    EXPECT_FLOAT_EQ(a.y, -1);
    EXPECT_FLOAT_EQ(a.z, 0);
    EXPECT_FLOAT_EQ(a.w, 1);
    EXPECT_FLOAT_EQ(b.x, 1);
    EXPECT_FLOAT_EQ(b.y, 1);
    EXPECT_FLOAT_EQ(b.z, 1);
    EXPECT_FLOAT_EQ(b.w, 1);

    Matrix44f unscaled;
    Matrix44f::OrthoW(320, 0, 0, 480, 0, 1, 1, unscaled);
    ExpectMatrixNear(o, unscaled, 0);
}

TEST(Matrix, LookAtBuildsARightHandedView)
{
    _Matrix43<float> v;
    // The eye is first, up second and target third. An eye at (0,0,10) looking at the origin needs
    // no rotation, only the translation (0,0,-10) in the bottom row.
    _Matrix43<float>::LookAt43(Vector3(0, 0, 10), Vector3(0, 1, 0), Vector3(0, 0, 0), v);
    const float expected[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -10};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(v.a[i], expected[i]) << i;

    Matrix44f v44;
    Matrix44f::LookAt44(Vector3(5, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 0), v44);
    // The camera sits at the origin of view space and the target straight ahead (-z).
    ExpectNear(Apply(v44, Vector3(5, 0, 0)), 0, 0, 0);
    // The target, 5 units away, ends 5 units ahead along -z.
    ExpectNear(Apply(v44, Vector3(0, 0, 0)), 0, 0, -5);
    // One unit above the eye stays one unit up in view space.
    ExpectNear(Apply(v44, Vector3(5, 1, 0)), 0, 1, 0);
    EXPECT_EQ(v44._03, 0.0f);
    EXPECT_EQ(v44._33, 1.0f);
}

TEST(Matrix, ConversionsBetweenSizes)
{
    Matrix44f m(1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9);
    // Going to 4x3 drops the last column, which holds the 9s.
    _Matrix43<float> m43 = m;
    EXPECT_EQ(m43._02, 3.0f);
    EXPECT_EQ(m43._32, 12.0f);
    // Going back to 4x4 restores the last column as 0,0,0,1.
    Matrix44f back = m43;
    EXPECT_EQ(back._30, 10.0f);
    EXPECT_EQ(back._03, 0.0f);
    EXPECT_EQ(back._23, 0.0f);
    EXPECT_EQ(back._33, 1.0f);

    _Matrix33<float> r;
    for (int i = 0; i < 9; ++i)
        r.a[i] = float(i + 1);
    // Each 3x3 row is padded with 0, and the new fourth row is 0,0,0,1.
    Matrix44f r44 = r;
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r44.a[i], expected[i]) << i;
}

TEST(Matrix, PlacementArraysCopyAsOneBlock)
{
    Matrix44f src[2] = {Matrix44f::Identity, Sample()};
    Matrix44f dst[2];
    // Both placement helpers return one past the last element filled.
    EXPECT_EQ(Ombrel::InitPlacementArray(dst, 2), dst + 2);
    EXPECT_EQ(Ombrel::InitPlacementArrayCopy(dst, src, 2), dst + 2);
    ExpectMatrixNear(dst[1], Sample(), 0);
}
