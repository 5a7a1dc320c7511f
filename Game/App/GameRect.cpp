/*
 * Implements the integer rectangle. Set and Resize store their long arguments narrowed to int and
 * then call VerifyCoords, which puts the edges back in order and caches width and height. Move
 * shifts all four edges by the same amount and does not re-verify, because a translation keeps the
 * edge order and the size. The queries read the edges as inclusive.
 */
#include "Game/App/GameRect.h"

#include <cstdio>

GameRect::GameRect(long t, long l, long b, long r)
{
    Set(t, l, b, r);
}

void GameRect::Set(long t, long l, long b, long r)
{
    top = static_cast<int>(t);
    left = static_cast<int>(l);
    bottom = static_cast<int>(b);
    right = static_cast<int>(r);
    VerifyCoords();
}

// Resize adds each delta to its own edge and then reorders the edges. For example, the rectangle
// 0,0,10,10 with Resize(0, 0, -20, 0) gets bottom -10, which is above top 0, so the two are
// swapped: top -10, bottom 0, height 10.
void GameRect::Resize(long dTop, long dLeft, long dBottom, long dRight)
{
    top = static_cast<int>(top + dTop);
    left = static_cast<int>(left + dLeft);
    bottom = static_cast<int>(bottom + dBottom);
    right = static_cast<int>(right + dRight);
    VerifyCoords();
}

void GameRect::VerifyCoords()
{
    if (right < left)
    {
        int t = left;
        left = right;
        right = t;
    }
    if (bottom < top)
    {
        int t = top;
        top = bottom;
        bottom = t;
    }
    width = right - left;
    height = bottom - top;
}

// The cached width and height stay valid because every edge moves by the same delta.
void GameRect::Move(long dx, long dy)
{
    left = static_cast<int>(left + dx);
    right = static_cast<int>(right + dx);
    top = static_cast<int>(top + dy);
    bottom = static_cast<int>(bottom + dy);
}

bool GameRect::IsEmpty() const
{
    return left == right && top == bottom;
}

bool GameRect::PointInside(long x, long y) const
{
    if (IsEmpty())
        return false;
    return left <= x && x <= right && top <= y && y <= bottom;
}

// Unlike PointInside, this does not treat an empty rectangle as a special case.
bool GameRect::Intersect(const GameRect& other) const
{
    return !(right < other.left || other.right < left || bottom < other.top || other.bottom < top);
}

bool GameRect::CalculateIntersection(const GameRect&) const
{
    return false;
}

const char* GameRect::ToString() const
{
    static char s_text[256];
    // The fields are printed in the order top, left, bottom, right, then the cached width and
    // height.
    std::snprintf(s_text, sizeof s_text, "R: %i, %i, %i, %i - (W:%i, H:%i)", top, left, bottom, right, width, height);
    return s_text;
}
