#pragma once
// 2D boundary planes (lines) of the triangle clipper. The clipper itself comes with the
// rendering layer; the plane type is shared with the math layer now.

#include "Source/Types/Vector2.h"

namespace Ombrel
{

// Points p on the plane satisfy p . normal = distance. Default construction leaves
// the members uninitialised.
template <typename V> struct _Plane
{
    V normal;
    float distance;

    _Plane() {}
    _Plane(const V& normal_, float distance_) : normal(normal_), distance(distance_) {}
    _Plane(const _Plane& p) = default;
    _Plane& operator=(const _Plane& p) = default;

    _Plane operator-() const { return _Plane(-normal, -distance); }

    static bool Equals(const _Plane& lhs, const _Plane& rhs, float errorMargin)
    {
        float d = lhs.distance - rhs.distance;
        if ((d < 0 ? -d : d) > errorMargin)
            return false;
        return V::Equals(lhs.normal, rhs.normal, errorMargin);
    }

    // Distances are told apart at a fixed 0.000001, not at errorMargin.
    static bool CompareLess(const _Plane& lhs, const _Plane& rhs, float errorMargin)
    {
        float d = lhs.distance - rhs.distance;
        if ((d < 0 ? -d : d) > 0.000001f)
            return lhs.distance < rhs.distance;
        return V::CompareLess(lhs.normal, rhs.normal, errorMargin);
    }
};

// The plane through the line from start to end; its normal is the direction turned
// clockwise (d.y, -d.x).
template <typename T>
inline _Plane<_Vector2<T> > Plane2DFromLine(const _Vector2<T>& start, const _Vector2<T>& end)
{
    _Vector2<T> d = end - start;
    _Vector2<T> normal(d.y, -d.x);
    normal.Normalise();
    return _Plane<_Vector2<T> >(normal, start.Dot(normal));
}

} // namespace Ombrel
