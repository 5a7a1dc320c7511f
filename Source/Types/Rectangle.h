#pragma once
// Axis-aligned rectangle with y growing downwards (top is the smaller y). The edges are
// never reordered: callers keep left <= right and top <= bottom. Default construction
// leaves the edges uninitialised.

#include "Source/Types/Point2D.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{

template <typename T> class OmbrelRectangleT
{
public:
    T left;
    T top;
    T right;
    T bottom;

    OmbrelRectangleT() {}
    OmbrelRectangleT(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}

    void Set(T l, T t, T r, T b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }

    T Width() const { return right - left; }
    T Height() const { return bottom - top; }

    _Vector2<long> GetSize() const
    {
        return _Vector2<long>(static_cast<long>(Width()), static_cast<long>(Height()));
    }

    _Point2D<float> Centre() const
    {
        return _Point2D<float>(static_cast<float>(left + right) / 2.0f,
                               static_cast<float>(top + bottom) / 2.0f);
    }

    // All four edges count as inside.
    bool PointInside(T x, T y) const { return left <= x && x <= right && top <= y && y <= bottom; }

    // Rectangles that only touch along an edge do not intersect.
    bool Intersects(const OmbrelRectangleT& rect) const
    {
        return left < rect.right && rect.left < right && top < rect.bottom && rect.top < bottom;
    }

    // Disjoint rectangles give an empty rectangle at (x0, y0), never an inverted one.
    OmbrelRectangleT Intersection(const OmbrelRectangleT& b) const
    {
        T x0 = left > b.left ? left : b.left;
        T y0 = top > b.top ? top : b.top;
        T x1 = right < b.right ? right : b.right;
        T y1 = bottom < b.bottom ? bottom : b.bottom;
        if (x0 > x1)
            x1 = x0;
        if (y0 > y1)
            y1 = y0;
        return OmbrelRectangleT(x0, y0, x1, y1);
    }

    // Grows to the bounding rectangle of both.
    void ConsumeRect(const OmbrelRectangleT& rect)
    {
        if (rect.top < top)
            top = rect.top;
        if (rect.left < left)
            left = rect.left;
        if (rect.bottom > bottom)
            bottom = rect.bottom;
        if (rect.right > right)
            right = rect.right;
    }

    void Translate(T x, T y)
    {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }

    // About the origin, not the centre.
    void Scale(T s)
    {
        left *= s;
        top *= s;
        right *= s;
        bottom *= s;
    }
};

typedef OmbrelRectangleT<int> OmbrelRectangle;
typedef OmbrelRectangleT<float> OmbrelRectangleDec;

} // namespace Ombrel
