#include "Source/Containers/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Quaternion, DefaultIsIdentityAndGivesIdentityMatrix)
{
    _Quaternion<float> q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    Matrix44f m = q.Matrix44();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.a[i], Matrix44f::Identity.a[i]) << i;

    _Quaternion<float> r(1, 2, 3, 4);
    r.Identity();
    EXPECT_EQ(r.element[3], 1.0f);
    EXPECT_EQ(r.element[0], 0.0f);
}

TEST(Quaternion, TurnAboutZIsTheTransposeOfTheRotationBuilder)
{
    // Half-angle form of +90 degrees about z. The conversion writes the column-vector
    // form, so with row vectors it turns the other way: the builder's -90 degrees.
    const float h = std::sqrt(0.5f);
    _Quaternion<float> q(0, 0, h, h);
    Matrix44f m;
    for (float& v : m.a)
        v = 7.0f; // the conversion must overwrite row 3 and column 3
    q.Matrix44(m);

    Matrix44f r;
    Matrix44f::Identity44(r);
    r.RotZ44(-1, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.a[i], r.a[i], 1e-6f) << i;
}

TEST(Quaternion, ConversionWritesOnlyTheUpperLeftAndDoesNotNormalise)
{
    _Quaternion<float> q(1, 2, 3, 4);
    Matrix44f m;
    for (float& v : m.a)
        v = 7.0f;
    _Matrix<float, _Matrix44<float> >(m, q);
    EXPECT_EQ(m._00, 16 + 1 - 4 - 9);
    EXPECT_EQ(m._01, 4 - 24);
    EXPECT_EQ(m._02, 6 + 16);
    EXPECT_EQ(m._10, 4 + 24);
    EXPECT_EQ(m._11, 16 - 1 + 4 - 9);
    EXPECT_EQ(m._12, 12 - 8);
    EXPECT_EQ(m._20, 6 - 16);
    EXPECT_EQ(m._21, 12 + 8);
    EXPECT_EQ(m._22, 16 - 1 - 4 + 9);
    EXPECT_EQ(m._03, 7.0f);
    EXPECT_EQ(m._30, 7.0f);
    EXPECT_EQ(m._33, 7.0f);
}
