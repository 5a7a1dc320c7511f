/*
 * Checks the 2D plane helpers. A plane built from a line has a unit normal and a distance that
 * both end points satisfy as dot(p, normal). The tests also cover negation, equality within a
 * margin, and the order CompareLess gives.
 */
#include "Source/Mesh/TriClipper.h"

#include <gtest/gtest.h>

using Plane2 = Ombrel::_Plane<Vector2>;

TEST(Plane, FromLine)
{
    // A line up the y axis gets normal (1,0), to the right of its direction, and distance 0.
    Plane2 p = Ombrel::Plane2DFromLine(Vector2(0, 0), Vector2(0, 2));
    EXPECT_FLOAT_EQ(p.normal.x, 1.0f);
    EXPECT_FLOAT_EQ(p.normal.y, 0.0f);
    EXPECT_FLOAT_EQ(p.distance, 0.0f);

    // Both end points lie on the plane.
    Vector2 a(1, 1), b(4, 5);
    // Direction (3,4) has length 5, so the normal is (4,-3)/5 = (0.8,-0.6). The distance is a·n =
    // 0.8 - 0.6 = 0.2.
    Plane2 q = Ombrel::Plane2DFromLine(a, b);
    EXPECT_FLOAT_EQ(q.normal.Magnitude(), 1.0f);
    EXPECT_NEAR(a.Dot(q.normal), q.distance, 1e-5f);
    EXPECT_NEAR(b.Dot(q.normal), q.distance, 1e-5f);
    EXPECT_FLOAT_EQ(q.normal.x, 0.8f);
    EXPECT_FLOAT_EQ(q.normal.y, -0.6f);
}

TEST(Plane, NegationEqualsAndOrder)
{
    Plane2 p(Vector2(1, 0), 3);
    Plane2 n = -p;
    EXPECT_EQ(n.normal, Vector2(-1, 0));
    EXPECT_EQ(n.distance, -3.0f);

    // Normal x and distance each differ by 0.1, inside 0.125. Each of the next two cases differs
    // by 0.2 in one part.
    EXPECT_TRUE(Plane2::Equals(p, Plane2(Vector2(1.1f, 0), 3.1f), 0.125f));
    EXPECT_FALSE(Plane2::Equals(p, Plane2(Vector2(1, 0), 3.2f), 0.125f));
    EXPECT_FALSE(Plane2::Equals(p, Plane2(Vector2(1, 0.2f), 3), 0.125f));

    // Distances decide first, at a fixed threshold rather than the margin.
    EXPECT_TRUE(Plane2::CompareLess(Plane2(Vector2(5, 5), 1.0f), Plane2(Vector2(0, 0), 1.01f), 0.5f));
    EXPECT_FALSE(Plane2::CompareLess(Plane2(Vector2(0, 0), 1.01f), Plane2(Vector2(5, 5), 1.0f), 0.5f));
    // Equal distances: the normals decide, with the margin.
    EXPECT_TRUE(Plane2::CompareLess(Plane2(Vector2(0, 0), 1), Plane2(Vector2(1, 0), 1), 0.5f));
    // Normals (0,0) and (0.4,0) lie within the 0.5 margin, so neither is less. Against (1,0) the
    // gap is 1, and the smaller x is less.
    EXPECT_FALSE(Plane2::CompareLess(Plane2(Vector2(0, 0), 1), Plane2(Vector2(0.4f, 0), 1), 0.5f));
}
