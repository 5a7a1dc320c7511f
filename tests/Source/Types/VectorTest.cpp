/*
 * Tests the float vectors with two, three and four components. It covers the named constants and
 * their readiness during static initialisation, construction and layout, componentwise and scalar
 * arithmetic, dot and cross products, normalisation, interpolation, tolerance comparisons, the
 * ordering used by sets, and the placement-array helpers. Exact equality is used where the float
 * arithmetic is exact, and EXPECT_FLOAT_EQ elsewhere.
 */
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"
#include "Source/Types/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <type_traits>

TEST(Vector, ConstantsHoldTheirValues)
{
    EXPECT_EQ(Vector2::Zero, Vector2(0, 0));
    EXPECT_EQ(Vector2::One, Vector2(1, 1));
    EXPECT_EQ(Vector2::UnitX, Vector2(1, 0));
    EXPECT_EQ(Vector2::UnitY, Vector2(0, 1));
    EXPECT_EQ(Vector3::Zero, Vector3(0, 0, 0));
    EXPECT_EQ(Vector3::One, Vector3(1, 1, 1));
}

// The constants are read by other static initialisers, so they must not wait for
// dynamic initialisation.
static const Vector2 s_copiedAtStartUp = Vector2::UnitY;
// These copies run before main, so they hold the right values only if the constants are already
// set at that point.
static const Vector3 s_copiedAtStartUp3 = Vector3::One;

TEST(Vector, ConstantsAreReadyForStaticInitialisers)
{
    EXPECT_EQ(s_copiedAtStartUp, Vector2(0, 1));
    EXPECT_EQ(s_copiedAtStartUp3, Vector3(1, 1, 1));
}

TEST(Vector, ConstructionForms)
{
    // A third argument is accepted and dropped.
    Vector2 dropped(1, 2, 3);
    EXPECT_EQ(dropped, Vector2(1, 2));
    Vector2 fromLong(_Vector2<long>(-7, 40000));
    EXPECT_EQ(fromLong, Vector2(-7, 40000));
    Vector4 v(1, 2, 3, 4);
    EXPECT_EQ(v.element[3], 4.0f);
    EXPECT_EQ(Vector3(5, 6, 7).element[1], 6.0f);
    // Sizes of exactly four bytes per component show there are no extra members or padding.
    static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16,
                  "vectors are plain packed floats");
}

TEST(Vector, Arithmetic)
{
    Vector2 a(1, 2), b(3, 5);
    EXPECT_EQ(a + b, Vector2(4, 7));
    EXPECT_EQ(b - a, Vector2(2, 3));
    EXPECT_EQ(a * 2.0f, Vector2(2, 4));
    EXPECT_EQ(2.0f * a, Vector2(2, 4));
    EXPECT_EQ(b / 2.0f, Vector2(1.5f, 2.5f));
    // Vector times vector is componentwise, not a dot product: (1*3, 2*5).
    EXPECT_EQ(a * b, Vector2(3, 10));
    EXPECT_EQ(-a, Vector2(-1, -2));
    EXPECT_TRUE(a != Vector2(1, 3));
    EXPECT_FALSE(a != Vector2(1, 2));

    Vector3 c(1, 2, 3), d(4, 5, 6);
    EXPECT_EQ(c + d, Vector3(5, 7, 9));
    EXPECT_EQ(d - c, Vector3(3, 3, 3));
    EXPECT_EQ(c * d, Vector3(4, 10, 18));
    EXPECT_EQ(2.0f * c, Vector3(2, 4, 6));
    EXPECT_FLOAT_EQ(c.Dot(d), 32.0f);
    EXPECT_FLOAT_EQ(Vector3::Dot(c, d), 32.0f);
    EXPECT_EQ(Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
    // The cross product of (1,2,3) and (4,5,6) is (2*6-3*5, 3*4-1*6, 1*5-2*4) = (-3, 6, -3).
    EXPECT_EQ(Vector3::Cross(c, d), Vector3(-3, 6, -3));

    Vector3 e = c;
    e += d;
    e -= Vector3(1, 1, 1);
    e *= 2.0f;
    e /= 4.0f;
    // Trace: (5,7,9), minus one gives (4,6,8), doubled gives (8,12,16), quartered gives (2,3,4).
    EXPECT_EQ(e, Vector3(2, 3, 4));
}

TEST(Vector, ComponentwiseMultiplyInPlaceReturnsACopy)
{
    Vector2 v(2, 3);
    // The result is a separate copy, so changing r later leaves v untouched.
    Vector2 r = (v *= Vector2(4, 5));
    EXPECT_EQ(v, Vector2(8, 15));
    EXPECT_EQ(r, Vector2(8, 15));
    r.x = 100;
    EXPECT_EQ(v, Vector2(8, 15));
    EXPECT_NE(r, v);
    static_assert(std::is_same<decltype(v *= Vector2(1, 1)), Vector2>::value, "returns by value");

    Vector3 w(1, 2, 3);
    Vector3 c = (w *= Vector3(2, 2, 2));
    c.y = 99;
    EXPECT_EQ(w, Vector3(2, 4, 6));
    EXPECT_NE(c, w);
    static_assert(std::is_same<decltype(w *= Vector3(1, 1, 1)), Vector3>::value, "returns by value");
}

TEST(Vector, NormaliseReturnsTheOldLength)
{
    Vector2 zero(0, 0);
    // A zero vector returns 0 and stays at (0,0).
    EXPECT_EQ(zero.Normalise(), 0.0f);
    EXPECT_EQ(zero, Vector2(0, 0));

    Vector2 v(3, 4);
    EXPECT_FLOAT_EQ(v.Normalise(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    // Squared length underflows: the vector still becomes a unit vector, length reported 0.
    Vector2 tiny(1e-30f, 0);
    // Squaring 1e-30 falls below the smallest float and gives 0, so the returned length is 0,
    // though the components are still scaled to a unit vector.
    EXPECT_EQ(tiny.Normalise(), 0.0f);
    EXPECT_FLOAT_EQ(tiny.x, 1.0f);
    EXPECT_EQ(tiny.y, 0.0f);

    Vector3 t3(0, 0, 1e-30f);
    EXPECT_EQ(t3.Normalise(), 0.0f);
    EXPECT_FLOAT_EQ(t3.z, 1.0f);

    Vector3 u(2, 3, 6);
    EXPECT_FLOAT_EQ(u.Normalise(), 7.0f);
    EXPECT_FLOAT_EQ(u.Magnitude(), 1.0f);

    Vector3 src(0, 5, 0);
    Vector3 n = Vector3::Normalise(src);
    EXPECT_EQ(n, Vector3(0, 1, 0));
    // The static form returns a normalised copy and leaves its argument unchanged.
    EXPECT_EQ(src, Vector3(0, 5, 0));
}

TEST(Vector, MagnitudeLerpMinMax)
{
    EXPECT_FLOAT_EQ(Vector2(3, 4).MagnitudeSqr(), 25.0f);
    EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
    // Lerp does not clamp its factor, so 1.5 extrapolates to (15,30) and -0.5 to (-5,-10).
    EXPECT_EQ(Vector2(0, 0).Lerp(Vector2(10, 20), 1.5f), Vector2(15, 30));
    EXPECT_EQ(Vector2::Lerp(Vector2(0, 0), Vector2(10, 20), -0.5f), Vector2(-5, -10));
    EXPECT_EQ(Vector3::Lerp(Vector3(0, 0, 0), Vector3(2, 4, 8), 0.5f), Vector3(1, 2, 4));
    EXPECT_EQ(Vector3(1, 2, 3).GetXY(), Vector2(1, 2));
    EXPECT_EQ(Vector3(1, 2, 3).ToVector2(), Vector2(1, 2));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, -2), Vector3(2, 4, -2)), Vector3(1, 4, -2));
    EXPECT_EQ(Vector3::Max(Vector3(1, 5, -2), Vector3(2, 4, -3)), Vector3(2, 5, -2));
}

TEST(Vector, EqualsWithToleranceIsInclusive)
{
    // The bound is inclusive: a difference of exactly 0.5 per component passes, while 0.51 fails.
    EXPECT_TRUE(Vector2(1, 1).Equals(Vector2(1.5f, 0.5f), 0.5f));
    EXPECT_FALSE(Vector2(1, 1).Equals(Vector2(1.5f, 0.49f), 0.5f));
    EXPECT_TRUE(Vector2::Equals(Vector2(0, 0), Vector2(-0.25f, 0.25f), 0.25f));
    EXPECT_FALSE(Vector2::Equals(Vector2(0, 0), Vector2(0, 0.3f), 0.25f));
}

TEST(Vector, CompareLessOrdersByXThenYWithTolerance)
{
    struct Case
    {
        Vector2 a, b;
        float tolerance;
        bool less;
    };
    const Case cases[] = {
        {Vector2(1.0f, 5), Vector2(1.05f, 2), 0.1f, false}, // x within tolerance: y decides
        {Vector2(1.05f, 2), Vector2(1.0f, 5), 0.1f, true},
        {Vector2(1.0f, 5), Vector2(1.2f, 2), 0.1f, true},   // x apart: x decides
        {Vector2(1, 1), Vector2(1.05f, 1.05f), 0.1f, false}, // equivalent both ways
        {Vector2(1.05f, 1.05f), Vector2(1, 1), 0.1f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vector2::CompareLess(c.a, c.b, c.tolerance), c.less)
            << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;

    // operator< uses 0.00001: near-equal points collapse in a set.
    std::set<Vector2> points;
    points.insert(Vector2(1, 1));
    // 1.000001 lies within 0.00001 of 1, so the set treats it as equal and keeps the first; (0,2)
    // sorts first on x.
    points.insert(Vector2(1.000001f, 1));
    points.insert(Vector2(0, 2));
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(points.begin()->x, 0.0f);
}

TEST(Vector, PlacementArraysCopyAsOneBlock)
{
    Vector3 src[3] = {Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)};
    Vector3 dst[3];
    EXPECT_EQ(Ombrel::InitPlacementArray(dst, 3), dst + 3);
    // Both helpers return one past the last element they set up.
    EXPECT_EQ(Ombrel::InitPlacementArrayCopy(dst, src, 3), dst + 3);
    EXPECT_EQ(dst[2], Vector3(7, 8, 9));
    Vector2 s2[2] = {Vector2(1, 2), Vector2(3, 4)};
    Vector2 d2[2];
    EXPECT_EQ(Ombrel::InitPlacementArrayCopy(d2, s2, 2), d2 + 2);
    EXPECT_EQ(d2[1], Vector2(3, 4));
    Vector4 s4[1] = {Vector4(1, 2, 3, 4)};
    Vector4 d4[1];
    EXPECT_EQ(Ombrel::InitPlacementArrayCopy(d4, s4, 1), d4 + 1);
    EXPECT_EQ(d4[0].w, 4.0f);
}
