/*
 * Implements the 16-bit angle functions on top of sinTable and the atan table, the LCG that
 * g_random uses, and several segment, line, plane and spline helpers. Inverse tangents reduce
 * every input to a ratio in 0..1, read the table there, and then rebuild the angle from octant
 * offsets, wrapping through Wrap16. The "async" helpers compute at once and leave the result in
 * one global slot per pair, so each Get returns the most recent Set.
 */
#include "Source/Math/EngineMath.h"

#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"

namespace Math
{

Random g_random;

// Result slots of the start/fetch pairs.
float async_sqrtRes = 0.0f;
float async_devRes = 0.0f;

namespace
{

// Table read at ratio r (0 <= r <= 1), index truncated.
inline u16 AtanAt(float r)
{
    // This also catches NaN and negative ratios, which read entry 0. Otherwise, for example, r =
    // 0.5 reads entry 64.
    if (!(r > 0.0f))
        return FX_AtanIdxTable_[0];
    if (r >= 1.0f)
        return FX_AtanIdxTable_[128];
    return FX_AtanIdxTable_[static_cast<int>(r * 128.0f)];
}

inline u16 Wrap16(int v)
{
    // Maps a negative angle onto the turn. For example, -16384 becomes 0xC000.
    return static_cast<u16>(v & 0xFFFF);
}

// Truncates toward zero; NaN (asin/acos outside -1 .. 1) gives 0.
inline int TruncAngle(float v)
{
    if (v != v)
        return 0;
    return static_cast<int>(v);
}

} // namespace

float TanIdx(u16 idx)
{
    float c = CosIdx(idx);
    if (c == 0.0f)
        return 100000.0f;
    // The sine entry is divided by the cosine entry, so the result carries the tables' rounding.
    return SinIdx(idx) / c;
}

u16 AsinIdx(float x)
{
    // For example, asin(1) * 32768 / Pi is 16384 (0x4000), and asin(-1) wraps to 0xC000.
    float a = std::asin(x) * 32768.0f / Pi;
    return Wrap16(TruncAngle(a));
}

u16 AcosIdx(float x)
{
    float a = std::acos(x) * 32768.0f / Pi;
    return Wrap16(TruncAngle(a));
}

u16 AtanIdx(float x)
{
    if (x >= 0.0f)
    {
        // When |x| > 1, the complement of atan(1/x) keeps the table's ratio inside 0..1. For
        // example, x = 2 gives 0x4000 minus entry 64.
        if (x > 1.0f)
            return Wrap16(0x4000 - AtanAt(1.0f / x));
        if (x < 1.0f)
            return AtanAt(x);
        return 0x2000;
    }
    if (x < -1.0f)
        return Wrap16(AtanAt(-1.0f / x) - 0x4000);
    if (x > -1.0f)
        return Wrap16(-AtanAt(-x));
    return 0xE000;
}

// Each branch is one octant, measured from the nearest axis. For example, (y = 1, x = -2) falls in
// the second octant above -x and gives 0x8000 minus the entry for 0.5. Exact diagonals return the
// multiples of 0x2000 directly.
u16 Atan2Idx(float y, float x)
{
    if (y > 0.0f)
    {
        if (x > 0.0f)
        {
            if (x > y)
                return AtanAt(y / x);
            if (x < y)
                return Wrap16(0x4000 - AtanAt(x / y));
            return 0x2000;
        }
        if (x < 0.0f)
        {
            float ax = -x;
            if (ax < y)
                return Wrap16(0x4000 + AtanAt(ax / y));
            if (ax > y)
                return Wrap16(0x8000 - AtanAt(y / ax));
            return 0x6000;
        }
        return 0x4000;
    }
    if (y < 0.0f)
    {
        float ay = -y;
        if (x < 0.0f)
        {
            float ax = -x;
            if (ax > ay)
                return Wrap16(0x8000 + AtanAt(ay / ax));
            if (ax < ay)
                return Wrap16(0xC000 - AtanAt(ax / ay));
            return 0xA000;
        }
        if (x > 0.0f)
        {
            if (x < ay)
                return Wrap16(0xC000 + AtanAt(x / ay));
            if (x > ay)
                return Wrap16(0x10000 - AtanAt(ay / x));
            return 0xE000;
        }
        return 0xC000;
    }
    // On the x axis, and for (0, 0), the result is 0 for x >= 0 and 0x8000 otherwise.
    return x >= 0.0f ? 0 : 0x8000;
}

void Random::Seed(u32 seed)
{
    x = seed;
    mul = 0x5D588B656C078965ull;
    add = 2531011u;
}

u32 Random::Rand32(u32 max)
{
    // The state wraps modulo 2^64, and only its upper half is used.
    x = x * mul + add;
    u32 hi = static_cast<u32>(x >> 32);
    if (max == 0 || max == 0xFFFFFFFFu)
        return hi;
    // Scales hi into 0..max-1 by a 64-bit multiply instead of a modulo. For example, hi =
    // 0x80000000 with max = 10 gives 5.
    return static_cast<u32>((static_cast<u64>(hi) * max) >> 32);
}

float Random::RandF(float max)
{
    // Rand32(0x7FFFF) draws from 0..524286, so the result never quite reaches max.
    return static_cast<float>(Rand32(0x7FFFF)) / 524287.0f * max;
}

bool LineIntersect2D(const Vector2& p1, const Vector2& p2, const Vector2& p3, const Vector2& p4,
                     Vector2& intersect)
{
    // Each segment becomes the line a*x + b*y = c. A zero determinant means the lines are parallel
    // or coincident, and that counts as no hit.
    float a1 = p2.y - p1.y;
    float b1 = p1.x - p2.x;
    float c1 = p1.x * a1 + p1.y * b1;
    float a2 = p4.y - p3.y;
    float b2 = p3.x - p4.x;
    float c2 = p3.x * a2 + p3.y * b2;
    float det = a1 * b2 - a2 * b1;
    if (det == 0.0f)
        return false;
    float x = (b2 * c1 - b1 * c2) / det;
    float y = (a1 * c2 - a2 * c1) / det;
    // The crossing point must lie inside both segments' bounding boxes. This is what turns the
    // line test into a segment test.
    if (x < Min(p1.x, p2.x) || x > Max(p1.x, p2.x) || y < Min(p1.y, p2.y) || y > Max(p1.y, p2.y))
        return false;
    if (x < Min(p3.x, p4.x) || x > Max(p3.x, p4.x) || y < Min(p3.y, p4.y) || y > Max(p3.y, p4.y))
        return false;
    intersect.x = x;
    intersect.y = y;
    return true;
}

bool LineIntersect(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                   Vector3& intersect)
{
    // The hit starts as intersect's own x and y, so a false result writes those same values back
    // unchanged.
    Vector2 hit(intersect.x, intersect.y);
    bool found = LineIntersect2D(p1.GetXY(), p2.GetXY(), p3.GetXY(), p4.GetXY(), hit);
    intersect.x = hit.x;
    intersect.y = hit.y;
    intersect.z = p1.z;
    return found;
}

void ClosestPointOnLine(const Vector3& lineStart, const Vector3& lineDir, const Vector3& point,
                        Vector3& result)
{
    const Vector3& A = lineStart;
    const Vector3& B = lineDir;
    if (A.y == B.y)
    {
        result.x = point.x;
        result.y = A.y;
    }
    else if (A.x == B.x)
    {
        result.x = A.x;
        result.y = point.y;
    }
    else
    {
        // The foot of the perpendicular from point onto the line through A and B. Example: A =
        // (0,0), B = (1,1), point = (2,0) gives grad 1 and result (1,1).
        float grad = (B.y - A.y) / (B.x - A.x);
        float inv_grad = -1.0f / grad;
        result.x = (-inv_grad * point.x + point.y - A.y + A.x * grad) / (grad - inv_grad);
        result.y = (result.x - A.x) * grad + A.y;
        result.z = 0.0f;
    }
}

bool PointOnPlaneSide(const Vector3& pos, const Vector3& planeCenter, const Vector3& normal,
                      float& dist)
{
    // The sign tells the side: positive means the normal's side. A point on the plane gives 0,
    // which returns false.
    dist = normal.Dot(pos) - normal.Dot(planeCenter);
    return dist > 0.0f;
}

bool PointOnLineSide(const Vector3* pos, const Vector3* v1, const Vector3* v2,
                     const Vector3* normal, float* dist)
{
    return PointOnPlaneSide(*pos, *v1, *normal, *dist);
}

Vector3 CatmullRom(const Vector3& previousPoint, const Vector3& startPoint,
                   const Vector3& endPoint, const Vector3& nextPoint, float time)
{
    const Vector3& p0 = previousPoint;
    const Vector3& p1 = startPoint;
    const Vector3& p2 = endPoint;
    const Vector3& p3 = nextPoint;
    float t2 = time * time;
    float t3 = time * time * time;
    // At time 0 this gives p1 and at time 1 it gives p2. The bracket sums to 2*p1 and 2*p2, which
    // the final division by 2 halves.
    Vector3 r = p1 * 2.0f + (-p0 + p2) * time + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                (-p0 + p1 * 3.0f - p2 * 3.0f + p3) * t3;
    return r / 2.0f;
}

void SqrtAsyncSet(float number)
{
    async_sqrtRes = Sqrt(number);
}

float SqrtAsyncGet()
{
    return async_sqrtRes;
}

void DivAsyncSet(float numer, float denom)
{
    // The quotient is computed immediately with no check on denom.
    async_devRes = numer / denom;
}

float DivAsyncGet()
{
    return async_devRes;
}

} // namespace Math
