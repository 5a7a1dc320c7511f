#pragma once
// The pixel-art magnifier: each texel of an image of 32-bit words becomes a 2x2 or 4x4
// block of copies of it and exact blends of it with its neighbours; which neighbours
// differ from it (an 8-bit pattern) picks the kernel that writes the block.

#include <cmath>

#include "Source/Types/Types.h"

// A plain int underneath: callers may pass a number that names no scale.
enum UPSCALE_TYPE : int
{
    UPSCALE_2X = 0,
    UPSCALE_4X = 1
};

// A texel as the difference test and the blends see it. The keys are whole table
// entries, each by itself, and only ever compared; the bytes are what blends mix.
struct fatcolourf_t
{
    float a;
    float keyHi;
    float keyMid;
    float keyLo;
    float hi;
    float mid;
    float lo;
};

// Three tables of 256: a byte's Y, U and V parts in bits 16-23, 8-15 and 0-7, indexed by
// the hi byte, 256 + the mid byte and 512 + the lo byte.
extern u32 QWX_RGBtoYUV[768];
// w1 ... w9 of the texel being magnified, row by row (w5 the texel); entry 0 is unused.
extern fatcolourf_t QWX_yuvs[10];
// The kernel number of each pattern; both scales group the patterns alike.
inline constexpr u8 QWX_PatternKernels[256] = {
    0, 0, 1, 5, 0, 0, 6, 19, 4, 12, 16, 26, 4, 12, 34, 83,
    2, 2, 13, 27, 7, 7, 23, 76, 18, 42, 43, 47, 37, 55, 51, 43,
    0, 0, 1, 5, 0, 0, 6, 19, 11, 22, 33, 82, 11, 22, 121, 137,
    2, 2, 13, 27, 7, 7, 23, 76, 41, 59, 67, 104, 63, 94, 86, 148,
    3, 3, 17, 35, 3, 3, 36, 60, 15, 32, 46, 54, 15, 32, 71, 107,
    14, 14, 44, 68, 29, 29, 48, 106, 45, 74, 75, 111, 69, 118, 109, 142,
    10, 10, 40, 58, 10, 10, 65, 96, 25, 81, 50, 46, 25, 81, 90, 147,
    30, 30, 73, 117, 123, 123, 88, 135, 53, 105, 108, 141, 84, 128, 126, 156,
    0, 0, 1, 5, 0, 0, 6, 19, 4, 12, 16, 26, 4, 12, 34, 83,
    8, 8, 28, 122, 20, 20, 77, 138, 38, 66, 72, 91, 61, 95, 101, 149,
    0, 0, 1, 5, 0, 0, 6, 113, 11, 22, 33, 82, 11, 114, 121, 137,
    8, 8, 28, 122, 20, 115, 77, 138, 57, 93, 116, 133, 92, 124, 132, 157,
    9, 9, 39, 64, 9, 9, 56, 99, 31, 120, 70, 85, 31, 120, 119, 130,
    24, 24, 52, 87, 78, 78, 44, 150, 49, 89, 110, 127, 100, 129, 143, 158,
    21, 21, 62, 97, 21, 112, 98, 125, 80, 136, 102, 146, 80, 136, 131, 155,
    79, 79, 103, 134, 139, 139, 151, 159, 45, 145, 140, 154, 144, 153, 152, 160,
};

void QWX_Init();

inline void RGBA2YUVA(u32 texel, fatcolourf_t* record)
{
    const u32 hi = (texel >> 16) & 0xFF;
    const u32 mid = (texel >> 8) & 0xFF;
    const u32 lo = texel & 0xFF;
    record->a = static_cast<float>(texel >> 24);
    record->keyHi = static_cast<float>(QWX_RGBtoYUV[hi]);
    record->keyMid = static_cast<float>(QWX_RGBtoYUV[256 + mid]);
    record->keyLo = static_cast<float>(QWX_RGBtoYUV[512 + lo]);
    record->hi = static_cast<float>(hi);
    record->mid = static_cast<float>(mid);
    record->lo = static_cast<float>(lo);
}

// Channels are truncated toward zero and packed as they are: the kernels' weights keep
// them in 0 ... 255, so no clamp or mask is needed.
inline u32 QWX_Pack(float a, float hi, float mid, float lo)
{
    return static_cast<u32>(static_cast<s32>(a)) << 24 | static_cast<u32>(static_cast<s32>(hi)) << 16 |
           static_cast<u32>(static_cast<s32>(mid)) << 8 | static_cast<u32>(static_cast<s32>(lo));
}

inline u32 QWX_Encode(const fatcolourf_t& p)
{
    return QWX_Pack(p.a, p.hi, p.mid, p.lo);
}

// Strict thresholds per field; the colour bytes themselves take no part. All four are
// tested without branching: on pixel art the answers are too mixed to predict.
inline int IsDifferent(const fatcolourf_t& p, const fatcolourf_t& q)
{
    return static_cast<int>(std::fabs(p.a - q.a) > 128.0f) | static_cast<int>(std::fabs(p.keyHi - q.keyHi) > 45.0f) |
           static_cast<int>(std::fabs(p.keyMid - q.keyMid) > 6.0f) |
           static_cast<int>(std::fabs(p.keyLo - q.keyLo) > 6.0f);
}

inline u32 BarycentricLerp2(const fatcolourf_t& p, const fatcolourf_t& q, float wp, float wq)
{
    return QWX_Pack(p.a * wp + q.a * wq, p.hi * wp + q.hi * wq, p.mid * wp + q.mid * wq, p.lo * wp + q.lo * wq);
}

inline u32 BarycentricLerp3(const fatcolourf_t& p, const fatcolourf_t& q, const fatcolourf_t& r, float wp, float wq,
                            float wr)
{
    return QWX_Pack((p.a * wp + q.a * wq) + r.a * wr, (p.hi * wp + q.hi * wq) + r.hi * wr,
                    (p.mid * wp + q.mid * wq) + r.mid * wr, (p.lo * wp + q.lo * wq) + r.lo * wr);
}

// The destination holds (f * width) x (f * height) words, f being 2 or 4; another type
// writes nothing.
void QWX_Upscale(const u32* source, u32* destination, int width, int height, UPSCALE_TYPE type);

// The rule vocabulary both scales' kernels are generated from: an output is a copy of
// w5 or a blend of up to three neighbours, named in the top-left corner's terms and
// mirrored into the other corners at compile time.
namespace QWXRules
{
struct Blend
{
    int count;  // 1: copy of w5; 2 or 3: blend of n[0..count-1] with w[...]
    int n[3];
    float w[3];
};

constexpr Blend Copy5()
{
    return Blend{1, {5, 0, 0}, {1.0f, 0.0f, 0.0f}};
}
constexpr Blend Mix(int a, float wa, int b, float wb)
{
    return Blend{2, {a, b, 0}, {wa, wb, 0.0f}};
}
constexpr Blend Mix(int a, float wa, int b, float wb, int c, float wc)
{
    return Blend{3, {a, b, c}, {wa, wb, wc}};
}

// Neighbour exchanged with n by each mirror: none, left-right, top-bottom, both.
constexpr int MIRRORS[4][10] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    {0, 3, 2, 1, 6, 5, 4, 9, 8, 7},
    {0, 7, 8, 9, 4, 5, 6, 1, 2, 3},
    {0, 9, 8, 7, 6, 5, 4, 3, 2, 1},
};

// The four edge pairs a rule may test, as bits: w4/w2, w2/w6, w8/w4, w6/w8.
constexpr int PairBit(int a, int b)
{
    const int m = (1 << a) | (1 << b);
    return m == ((1 << 2) | (1 << 4)) ? 1 : m == ((1 << 2) | (1 << 6)) ? 2 : m == ((1 << 4) | (1 << 8)) ? 4 : 8;
}

// Evaluates each edge pair named in mask once.
template <int MASK>
inline void TestPairs(bool* d)
{
    if constexpr ((MASK & 1) != 0)
        d[0] = IsDifferent(QWX_yuvs[4], QWX_yuvs[2]) != 0;
    if constexpr ((MASK & 2) != 0)
        d[1] = IsDifferent(QWX_yuvs[2], QWX_yuvs[6]) != 0;
    if constexpr ((MASK & 4) != 0)
        d[2] = IsDifferent(QWX_yuvs[8], QWX_yuvs[4]) != 0;
    if constexpr ((MASK & 8) != 0)
        d[3] = IsDifferent(QWX_yuvs[6], QWX_yuvs[8]) != 0;
}

constexpr int PairIndex(int bit)
{
    return bit == 1 ? 0 : bit == 2 ? 1 : bit == 4 ? 2 : 3;
}

// Output K of rule R of TABLE (TABLE::Get(R, K, differ) a constexpr Blend), in a mirror.
template <int MIRROR, class TABLE, int R, int K, bool DIFFER>
inline u32 Evaluate()
{
    constexpr Blend b = TABLE::Get(R, K, DIFFER);
    constexpr int n0 = MIRRORS[MIRROR][b.n[0]];
    constexpr int n1 = MIRRORS[MIRROR][b.n[1]];
    constexpr int n2 = MIRRORS[MIRROR][b.n[2]];
    if constexpr (b.count == 1)
        return QWX_Encode(QWX_yuvs[5]);
    else if constexpr (b.count == 2)
        return BarycentricLerp2(QWX_yuvs[n0], QWX_yuvs[n1], b.w[0], b.w[1]);
    else
        return BarycentricLerp3(QWX_yuvs[n0], QWX_yuvs[n1], QWX_yuvs[n2], b.w[0], b.w[1], b.w[2]);
}

// Output K of rule R under its test (if any) in a mirror, d holding the pair answers.
template <int MIRROR, class TABLE, int R, int K>
inline u32 Apply(const bool* d)
{
    constexpr int pair = TABLE::Pair(R, MIRROR);
    if constexpr (pair == 0)
        return Evaluate<MIRROR, TABLE, R, K, false>();
    else
        return d[PairIndex(pair)] ? Evaluate<MIRROR, TABLE, R, K, true>() : Evaluate<MIRROR, TABLE, R, K, false>();
}
}  // namespace QWXRules
