#include "Game/App/GameRect.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    void ExpectEdges(const GameRect& r, long top, long left, long bottom, long right)
    {
        EXPECT_EQ(r.GetTop(), top);
        EXPECT_EQ(r.GetLeft(), left);
        EXPECT_EQ(r.GetBottom(), bottom);
        EXPECT_EQ(r.GetRight(), right);
        EXPECT_EQ(r.GetWidth(), right - left);
        EXPECT_EQ(r.GetHeight(), bottom - top);
    }
}

TEST(GameRect, EdgesAreKeptInOrder)
{
    ExpectEdges(GameRect(), 0, 0, 0, 0);
    ExpectEdges(GameRect(10, 20, 0, 5), 0, 5, 10, 20);

    GameRect r;
    r.Set(-3, 7, 4, -9);
    ExpectEdges(r, -3, -9, 4, 7);

    // Moving the bottom above the top swaps the y edges.
    GameRect tall(0, 0, 10, 4);
    tall.Resize(5, 0, -20, 0);
    ExpectEdges(tall, -10, 0, 5, 4);
    EXPECT_EQ(tall.GetHeight(), 15);

    GameRect moved(1, 2, 3, 5);
    moved.Move(10, -20);
    ExpectEdges(moved, -19, 12, -17, 15);
}

TEST(GameRect, PointsAndOverlaps)
{
    // A single column is not empty: its points are inside.
    GameRect column(0, 5, 10, 5);
    EXPECT_FALSE(column.IsEmpty());
    EXPECT_TRUE(column.PointInside(5, 0));
    EXPECT_TRUE(column.PointInside(5, 10));
    EXPECT_FALSE(column.PointInside(6, 5));

    // A single point is empty: nothing is inside it, but it still overlaps what surrounds it.
    GameRect point(3, 3, 3, 3);
    EXPECT_TRUE(point.IsEmpty());
    EXPECT_FALSE(point.PointInside(3, 3));
    EXPECT_TRUE(point.Intersect(GameRect(0, 0, 10, 10)));

    GameRect box(0, 0, 10, 10);
    struct Case
    {
        GameRect other;
        bool overlaps;
    } cases[] = {
        {GameRect(10, 0, 20, 10), true},   // shares the bottom edge
        {GameRect(0, 10, 10, 20), true},   // shares the right edge
        {GameRect(11, 0, 20, 10), false},  // just below
        {GameRect(0, -5, 10, -1), false},  // just left
        {GameRect(2, 2, 3, 3), true},      // inside
        {GameRect(-5, -5, 20, 20), true},  // around
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(box.Intersect(c.other), c.overlaps) << c.other.ToString();
        EXPECT_EQ(c.other.Intersect(box), c.overlaps) << c.other.ToString();
        EXPECT_FALSE(box.CalculateIntersection(c.other));
    }
    EXPECT_TRUE(box.PointInside(0, 0));
    EXPECT_TRUE(box.PointInside(10, 10));
    EXPECT_FALSE(box.PointInside(-1, 5));
}

TEST(GameRect, TextSharesOneBuffer)
{
    GameRect a(10, 20, 0, 5);
    const char* first = a.ToString();
    EXPECT_EQ(std::string(first), "R: 0, 5, 10, 20 - (W:15, H:10)");
    const char* second = GameRect(1, 2, 3, 4).ToString();
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::string(first), "R: 1, 2, 3, 4 - (W:2, H:2)");
}
