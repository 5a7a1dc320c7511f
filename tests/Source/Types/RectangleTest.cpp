/*
 * Tests the templated rectangle with float and long edges. Width and height are right minus left
 * and bottom minus top, point tests include the edges, overlap tests exclude touching, and
 * intersection is clamped so it never comes out inverted. ExpectRect checks all four edges after
 * each operation.
 */
#include "Source/Types/Rectangle.h"

#include <gtest/gtest.h>

using RectF = Ombrel::OmbrelRectangleT<float>;
using RectL = Ombrel::OmbrelRectangleT<long>;

namespace
{

template <typename T>
void ExpectRect(const Ombrel::OmbrelRectangleT<T>& r, T l, T t, T rt, T b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

} // namespace

TEST(Rectangle, EdgesSizeAndCentre)
{
    RectF r(1, 2, 4, 8);
    EXPECT_EQ(r.Width(), 3.0f);
    EXPECT_EQ(r.Height(), 6.0f);
    r.Set(0, 0, 3, 1);
    // The centre is the midpoint of each edge pair: (0+3)/2 = 1.5 and (0+1)/2 = 0.5.
    _Point2D<float> c = r.Centre();
    EXPECT_EQ(c.x, 1.5f);
    EXPECT_EQ(c.y, 0.5f);

    RectL px(10, 20, 110, 70);
    _Vector2<long> size = px.GetSize();
    EXPECT_EQ(size.x, 100);
    EXPECT_EQ(size.y, 50);

    // Nothing reorders the edges.
    RectL inverted(10, 0, 5, 3);
    // Width is taken with no absolute value: 5 - 10 = -5.
    EXPECT_EQ(inverted.Width(), -5);
}

TEST(Rectangle, PointsOnTheEdgeAreInside)
{
    // Edges count as inside, so the corners (0,0) and (10,5) pass, while a point a hundredth
    // beyond any edge fails.
    RectF r(0, 0, 10, 5);
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {
        {0, 0, true},  {10, 5, true},  {10, 0, true}, {5, 2.5f, true},
        {-0.01f, 2, false}, {10.01f, 2, false}, {5, -0.01f, false}, {5, 5.01f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.PointInside(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// Overlap needs a shared area, so rectangles that only share an edge count as apart. Each case is
// checked both ways round.
TEST(Rectangle, TouchingRectanglesDoNotIntersect)
{
    RectL a(0, 0, 10, 10);
    const struct
    {
        RectL b;
        bool intersects;
    } cases[] = {
        {RectL(10, 0, 20, 10), false}, // right edge touches
        {RectL(-10, 0, 0, 10), false}, // left edge touches
        {RectL(0, 10, 10, 20), false}, // bottom edge touches
        {RectL(0, -10, 10, 0), false}, // top edge touches
        {RectL(9, 9, 20, 20), true},
        {RectL(2, 2, 3, 3), true},     // inside
        {RectL(-5, -5, 20, 20), true}, // around
        {RectL(20, 20, 30, 30), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(a.Intersects(c.b), c.intersects) << c.b.left << "," << c.b.top;
        EXPECT_EQ(c.b.Intersects(a), c.intersects);
    }
    EXPECT_FALSE(RectF(0, 0, 1, 1).Intersects(RectF(1, 0, 2, 1)));
    EXPECT_TRUE(RectF(0, 0, 1, 1).Intersects(RectF(0.99f, 0, 2, 1)));
}

TEST(Rectangle, IntersectionIsNeverInverted)
{
    // Disjoint inputs give an empty rectangle, not an inverted one. For (20,0,30,10), left is
    // max(0,20) = 20 and right, min(10,30) = 10, is raised to 20, giving zero width; the vertical
    // case gives top = bottom = 30.
    ExpectRect<long>(RectL(0, 0, 10, 10).Intersection(RectL(5, 5, 20, 20)), 5, 5, 10, 10);
    ExpectRect<long>(RectL(0, 0, 10, 10).Intersection(RectL(20, 0, 30, 10)), 20, 0, 20, 10);
    ExpectRect<long>(RectL(0, 0, 10, 10).Intersection(RectL(0, 30, 10, 40)), 0, 30, 10, 30);
    ExpectRect<long>(RectL(0, 0, 10, 10).Intersection(RectL(2, 3, 4, 5)), 2, 3, 4, 5);
}

TEST(Rectangle, ConsumeTranslateScale)
{
    RectF r(0, 0, 10, 10);
    // ConsumeRect grows to the union: left min(0,-5) = -5, top stays 0, right stays 10, bottom
    // max(10,20) = 20.
    r.ConsumeRect(RectF(-5, 2, 3, 20));
    ExpectRect<float>(r, -5, 0, 10, 20);

    RectF t(1, 1, 2, 2);
    t.Translate(3, -1);
    ExpectRect<float>(t, 4, 0, 5, 1);

    RectF s(1, 1, 2, 2);
    // Scale multiplies every edge, so the rectangle grows about the origin and not its centre:
    // (1,1,2,2) becomes (2,2,4,4).
    s.Scale(2);
    ExpectRect<float>(s, 2, 2, 4, 4);
}
