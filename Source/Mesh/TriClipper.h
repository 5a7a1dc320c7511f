#pragma once
// 2D boundary planes (lines) and the clipper that splits one triangle by one plane; the
// cache of clipped meshes over it is TriClipperTree (Source/Texture/Utils).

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

namespace Ombrel
{

// The key of a vertex is the vertex itself.
struct PassThroughSelector
{
    template <typename V> const V& operator()(const V& v) const { return v; }
};

// a (1 - t) + b t.
struct OperatorInterpolator
{
    template <typename V> V operator()(const V& a, const V& b, float t) const { return a * (1.0f - t) + b * t; }
};

// Splits one triangle by one plane. The output offers AddInside(x, y, z) and
// AddOutside(x, y, z); the winding of the input is not kept.
template <typename Vertex, typename Key, typename Selector, typename Interpolator>
class TriClipper
{
public:
    typedef _Plane<Key> Plane;

    struct Classify
    {
        float dist;
        const Vertex* vert;
        bool operator<(const Classify& o) const { return dist < o.dist; }
    };

    const Selector& GetSelector() const { return m_selector; }

    template <typename Output>
    void SplitTri(const Vertex& a, const Vertex& b, const Vertex& c, Output& output, const Plane& plane) const
    {
        const Key& n = plane.normal;
        const float d = plane.distance;
        Classify rec[3] = {{n.Dot(m_selector(a)) - d, &a}, {n.Dot(m_selector(b)) - d, &b},
                           {n.Dot(m_selector(c)) - d, &c}};
        int pos = 0, neg = 0;
        for (const Classify& r : rec)
        {
            // A vertex this close to the plane counts for both sides.
            if (r.dist > -1e-7f)
                ++pos;
            if (r.dist < 1e-7f)
                ++neg;
        }
        if (pos == 3)
        {
            output.AddInside(a, b, c);
            return;
        }
        if (neg == 3)
        {
            output.AddOutside(a, b, c);
            return;
        }

        // Insertion sort: equal distances keep the a, b, c order.
        for (int i = 1; i < 3; ++i)
            for (int j = i; j > 0 && rec[j] < rec[j - 1]; --j)
            {
                Classify t = rec[j];
                rec[j] = rec[j - 1];
                rec[j - 1] = t;
            }
        const Classify& m = rec[1];
        const Classify& l = m.dist >= 0.0f ? rec[0] : rec[2];
        const Classify& p = m.dist >= 0.0f ? rec[2] : rec[0];
        const Vertex& L = *l.vert;
        const Vertex& P = *p.vert;
        const Vertex& M = *m.vert;

        // Written as the edge's own distance from the plane, rounded as it is.
        const float tA = (d - (d + (n.Dot(m_selector(P)) - d))) / n.Dot(m_selector(L) - m_selector(P));
        const float tB = (d - (d + (n.Dot(m_selector(M)) - d))) / n.Dot(m_selector(L) - m_selector(M));
        const Vertex XA = m_interpolator(P, L, tA);
        const Vertex XB = m_interpolator(M, L, tB);
        const bool lInside = l.dist >= 0.0f;

        if (tA > -1e-6f && tA < 1e-6f)
        {
            Add(output, lInside, L, P, XB);
            Add(output, !lInside, XB, P, M);
        }
        else if (tB > -1e-6f && tB < 1e-6f)
        {
            Add(output, lInside, L, XA, M);
            Add(output, !lInside, M, XA, P);
        }
        else
        {
            Add(output, lInside, L, XA, XB);
            Add(output, !lInside, XB, XA, M);
            Add(output, !lInside, M, XA, P);
        }
    }

private:
    template <typename Output>
    static void Add(Output& output, bool inside, const Vertex& x, const Vertex& y, const Vertex& z)
    {
        if (inside)
            output.AddInside(x, y, z);
        else
            output.AddOutside(x, y, z);
    }

    Selector m_selector;
    Interpolator m_interpolator;
};

} // namespace Ombrel
