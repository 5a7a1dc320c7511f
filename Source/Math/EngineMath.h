#pragma once
// The engine's table-driven angle functions, its 64-bit random generator, a few line
// and plane tests and small arithmetic helpers.
//
// Angles here are 16-bit: 65536 units to the turn, counter-clockwise from +x toward +y,
// wrapping modulo 65536. Code working in degrees converts with degrees * 182, truncated.

#include "Source/Types/Types.h"

#include <cmath>

template <typename T> struct _Vector2;
template <typename T> struct _Vector3;
typedef _Vector2<float> Vector2;
typedef _Vector3<float> Vector3;

namespace Math
{

// The float nearest to pi.
constexpr float Pi = 3.14159274f;

// One entry per 16 angle units. Built with pi taken as 3.14159 and each value rounded
// to ten decimals, so entry 1024 is exactly 1 but entry 2048 is 0.0000026536, not 0.
extern const float sinTable[4096];
// Entry i is atan(i / 128) in 16-bit angle units, rounded; entry 128 is 45 degrees.
extern const u16 FX_AtanIdxTable_[129];

inline float SinIdx(u16 idx)
{
    return sinTable[idx >> 4];
}

inline float CosIdx(u16 idx)
{
    return sinTable[((idx >> 4) + 1024) & 4095];
}

// 100000 where the cosine entry is exactly 0 (only around 270 degrees).
float TanIdx(u16 idx);
// Single precision throughout: in double the ends come out one unit short.
u16 AsinIdx(float x);
u16 AcosIdx(float x);
u16 AtanIdx(float x);
// Direction of the vector (x, y); y comes first.
u16 Atan2Idx(float y, float x);

// 64-bit linear congruential generator; draws use the upper 32 bits of the state.
class Random
{
public:
    // Seeded with 0xDEADBEEF; constant-initialised so g_random is ready before any
    // static initialiser runs.
    constexpr Random() : x(0xDEADBEEFu), mul(0x5D588B656C078965ull), add(2531011u) {}

    void Seed(u32 seed);
    // 0 and 0xFFFFFFFF give the full 32 bits; any other max gives 0 .. max - 1.
    u32 Rand32(u32 max);
    // 0 .. max * 524286 / 524287.
    float RandF(float max);

    u64 x;
    u64 mul;
    u64 add;
};

// Engine-wide generator (particles). Constructed seeded with 0xDEADBEEF; the system
// manager's start-up reseeds it with 0 before any game code runs.
extern Random g_random;

// Segment p1-p2 against segment p3-p4, end points included. On false, intersect is untouched.
bool LineIntersect2D(const Vector2& p1, const Vector2& p2, const Vector2& p3, const Vector2& p4,
                     Vector2& intersect);
// The 2D test on x and y; intersect.z = p1.z. Only a true result gives a meaningful x and y.
bool LineIntersect(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                   Vector3& intersect);
// lineDir is a second point on the line, not a direction. For horizontal and vertical
// lines result.z is not written.
void ClosestPointOnLine(const Vector3& lineStart, const Vector3& lineDir, const Vector3& point,
                        Vector3& result);
// dist is not divided by the normal's length.
bool PointOnPlaneSide(const Vector3& pos, const Vector3& planeCenter, const Vector3& normal,
                      float& dist);
// v2 is not used.
bool PointOnLineSide(const Vector3* pos, const Vector3* v1, const Vector3* v2,
                     const Vector3* normal, float* dist);
Vector3 CatmullRom(const Vector3& previousPoint, const Vector3& startPoint,
                   const Vector3& endPoint, const Vector3& nextPoint, float time);

inline float Sqrt(float v)
{
    return std::sqrt(v);
}

// Kept as start/fetch pairs; the work is done inside Set. One slot each.
void SqrtAsyncSet(float number);
float SqrtAsyncGet();
void DivAsyncSet(float numer, float denom);
float DivAsyncGet();

template <typename T> inline T Abs(T a)
{
    return a < 0 ? -a : a;
}

template <typename T> inline T Min(T a, T b)
{
    return a < b ? a : b;
}

template <typename T> inline T Max(T a, T b)
{
    return a > b ? a : b;
}

} // namespace Math
