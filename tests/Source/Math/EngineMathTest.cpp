/*
 * Checks the engine's angle math against its lookup tables: a 4096-entry sine table built with pi
 * taken as 3.14159, a 129-entry arctangent table, and functions that take or return 16-bit angles
 * in which 0x10000 units make a full turn. It also pins the exact outputs of the seeded random
 * generator, the 2D and 3D segment intersection and closest-point helpers, the plane and line side
 * tests, Catmull-Rom interpolation and the small arithmetic helpers. Because the expected values
 * are fixed, any change in rounding or table contents shows up as a failed test.
 */
#include "Source/Math/EngineMath.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(EngineMathTables, SineTableUsesItsOwnPi)
{
    EXPECT_EQ(Math::sinTable[0], 0.0f);
    EXPECT_NEAR(Math::sinTable[1], 0.00153398f, 5e-9);
    EXPECT_NEAR(Math::sinTable[256], 0.38268313f, 5e-9);
    EXPECT_NEAR(Math::sinTable[512], 0.70710629f, 5e-9);
    EXPECT_NEAR(Math::sinTable[683], 0.8662805f, 5e-8);
    EXPECT_EQ(Math::sinTable[1024], 1.0f);
    // Index 2048 is half a turn. Because 3.14159 falls short of pi, the entry is a small positive
    // value rather than 0. The same value returns below as the cosine of a quarter turn.
    EXPECT_EQ(Math::sinTable[2048], 0.0000026536f);
    EXPECT_EQ(Math::sinTable[3072], -1.0f);

    // Every entry: sin(2 * 3.14159 * i / 4096) to ten decimals, then to float.
    for (int i = 0; i < 4096; ++i)
    {
        // Index i is i/4096 of a turn measured with the table's pi; for example, i = 1024 gives a
        // quarter turn and the entry 1.0.
        double s = std::sin(2.0 * 3.14159 * i / 4096.0);
        double rounded = std::round(s * 1e10) / 1e10;
        ASSERT_NEAR(Math::sinTable[i], static_cast<float>(rounded), 1e-9) << i;
    }
    // Not the true sine: 180 degrees is off by the table's pi.
    EXPECT_NE(Math::sinTable[2048], static_cast<float>(std::sin(M_PI)));
}

TEST(EngineMathTables, ArcTangentTable)
{
    const struct
    {
        int index;
        u16 value;
    } samples[] = {{0, 0}, {1, 81}, {32, 2555}, {64, 4836}, {96, 6712}, {127, 8151}, {128, 8192}};
    for (const auto& s : samples)
        EXPECT_EQ(Math::FX_AtanIdxTable_[s.index], s.value) << s.index;
    // Entry i is atan(i/128) scaled so that pi maps to 32768, which is the same 16-bit angle unit.
    // For example, i = 64 gives atan(0.5) = 0.46365 rad, which is 4836 units, and i = 128 gives 45
    // degrees, which is 0x2000.
    for (int i = 0; i <= 128; ++i)
        EXPECT_EQ(Math::FX_AtanIdxTable_[i],
                  static_cast<u16>(std::lround(std::atan(i / 128.0) * 32768.0 / M_PI)))
            << i;
}

TEST(EngineMath, SineCosineTangentReadTheTable)
{
    EXPECT_EQ(Math::SinIdx(0x4000), 1.0f);
    EXPECT_EQ(Math::CosIdx(0), 1.0f);
    EXPECT_EQ(Math::SinIdx(0xC000), -1.0f);
    EXPECT_EQ(Math::CosIdx(0x4000), 0.0000026536f);
    // There are 65536 / 4096 = 16 angle units per entry, so angles 0 to 15 all read entry 0.
    EXPECT_EQ(Math::SinIdx(15), 0.0f); // low 4 bits dropped, no interpolation
    EXPECT_EQ(Math::SinIdx(16), Math::sinTable[1]);
    // Cosine reads the entry a quarter turn ahead: 0xFFFF + 0x4000 wraps to 0x3FFF, and 0x3FFF >>
    // 4 is entry 1023.
    EXPECT_EQ(Math::CosIdx(0xFFFF), Math::sinTable[1023]); // index wraps past the end
    EXPECT_EQ(Math::CosIdx(0x8000), -1.0f);

    // At three quarters of a turn the cosine entry is exactly 0, and tangent returns 100000
    // instead of a quotient. Angle 0xC00F reads the same entry and gives the same result.
    EXPECT_EQ(Math::TanIdx(0xC000), 100000.0f);
    EXPECT_EQ(Math::TanIdx(0xC00F), 100000.0f);
    // Everywhere else tangent is the plain quotient of the two table reads.
    EXPECT_EQ(Math::TanIdx(0x2000), Math::SinIdx(0x2000) / Math::CosIdx(0x2000));
    // At a quarter turn the cosine is the table's 0.0000026536, not 0, so the quotient 1 /
    // 0.0000026536 is about 376846 and is not clamped.
    EXPECT_NEAR(Math::TanIdx(0x4000), 376846.56f, 0.5f);
}

TEST(EngineMath, ArcSineAndCosineInSinglePrecision)
{
    const struct
    {
        float x;
        u16 asinIdx;
        // Results are truncated, not rounded: 30 degrees is 5461.33 units and 60 degrees is
        // 10922.67 units, which give 5461 and 10922. Negative angles wrap to 16 bits, so -5461
        // becomes 60075.
        u16 acosIdx;
    } cases[] = {
        {0.5f, 5461, 10922},
        {-0.5f, 60075, 21845},
        {1.0f, 16384, 0},
        {-1.0f, 49152, 32768},
        {0.0f, 0, 16384},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Math::AsinIdx(c.x), c.asinIdx) << c.x;
        EXPECT_EQ(Math::AcosIdx(c.x), c.acosIdx) << c.x;
    }
    // Outside -1 .. 1 the NaN inside converts to 0.
    EXPECT_EQ(Math::AsinIdx(1.5f), 0);
    // Acos also gives 0 outside the range, even though acos(1) itself is 0 as well.
    EXPECT_EQ(Math::AcosIdx(-2.0f), 0);
    EXPECT_EQ(Math::AsinIdx(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(EngineMath, ArcTangent)
{
    EXPECT_EQ(Math::AtanIdx(1.0f), 0x2000);
    EXPECT_EQ(Math::AtanIdx(-1.0f), 0xE000);
    EXPECT_EQ(Math::AtanIdx(0.5f), 4836);
    // For |x| > 1 the result is a quarter turn minus the angle of 1/x: 0x4000 - 4836.
    EXPECT_EQ(Math::AtanIdx(2.0f), 0x4000 - 4836);
    EXPECT_EQ(Math::AtanIdx(-0.5f), 65536 - 4836);
    // Negative inputs mirror the positive ones and wrap to 16 bits.
    EXPECT_EQ(Math::AtanIdx(-2.0f), (4836 - 0x4000) & 0xFFFF);
    EXPECT_EQ(Math::AtanIdx(0.0f), 0);
    // Infinity gives exactly a quarter turn, in both directions.
    EXPECT_EQ(Math::AtanIdx(std::numeric_limits<float>::infinity()), 0x4000);
    EXPECT_EQ(Math::AtanIdx(-std::numeric_limits<float>::infinity()), 0xC000);
}

TEST(EngineMath, ArcTangentOfTwoArguments)
{
    const struct
    {
        float y, x;
        u16 expected;
    } cases[] = {
        {1, 2, 0x12E4},  {2, 1, 0x2D1C},  {-1, 2, 0xED1C}, {0.5f, -2, 0x7605}, {0, 0, 0},
        {0, 1, 0},       {1, 1, 0x2000},  {1, 0, 0x4000},  {1, -1, 0x6000},    {0, -1, 0x8000},
        {-1, -1, 0xA000}, {-1, 0, 0xC000}, {-1, 1, 0xE000}, {0, -0.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Math::Atan2Idx(c.y, c.x), c.expected) << c.y << ", " << c.x;

    // Every octant within the table's error of about 82 units.
    for (int deg10 = 0; deg10 < 3600; deg10 += 7)
    {
        // The loop steps 0.7 degrees at a time round a circle of radius 3. The expected value
        // converts radians to units, with pi mapping to 32768, and is masked to 16 bits.
        double rad = deg10 / 10.0 * M_PI / 180.0;
        float y = static_cast<float>(std::sin(rad) * 3.0);
        float x = static_cast<float>(std::cos(rad) * 3.0);
        int got = Math::Atan2Idx(y, x);
        int want = static_cast<int>(std::lround(rad * 32768.0 / M_PI)) & 0xFFFF;
        int diff = std::abs(got - want);
        // The difference is taken the short way round the circle, so 65530 against 5 counts as 11.
        diff = std::min(diff, 65536 - diff);
        EXPECT_LE(diff, 83) << deg10 / 10.0;
    }

    // Odd inputs give some angle, never a read outside the table.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Math::Atan2Idx(nan, 1);
    Math::Atan2Idx(1, nan);
    Math::Atan2Idx(inf, inf);
    EXPECT_EQ(Math::Atan2Idx(inf, 1), 0x4000);
    // The ratio of the two inputs is 1e-60, which is far below one table step, so the angle is 0.
    EXPECT_EQ(Math::Atan2Idx(1e-30f, 1e30f), 0);
}

TEST(EngineMathRandom, SequencesUseTheUpperHalfOfTheState)
{
    Math::Random r;
    // Seeding with the same value as the default state reproduces the default sequence. A bound of
    // 0 and a bound of 0xFFFFFFFF both return the raw values here.
    EXPECT_EQ(r.x, 0xDEADBEEFull);
    const u32 fromDefault[] = {0x0457F41A, 0xA48F2C2E, 0x2B332719, 0x77070A26, 0xC75D8E4C};
    for (u32 v : fromDefault)
        EXPECT_EQ(r.Rand32(0), v);

    r.Seed(0xDEADBEEF);
    for (u32 v : fromDefault)
        EXPECT_EQ(r.Rand32(0xFFFFFFFF), v);

    r.Seed(0);
    EXPECT_EQ(r.mul, 0x5D588B656C078965ull);
    EXPECT_EQ(r.add, 2531011ull);
    const u32 fromZero[] = {0x00000000, 0x7188D00C, 0x0AF528D3, 0x0A8B4E34, 0xC83FB970};
    for (u32 v : fromZero)
        EXPECT_EQ(r.Rand32(0), v);

    r.Seed(0);
    // These are the raw values after seed 0, taken as a fraction of 2^32, multiplied by 100 and
    // rounded down. For example, 0x7188D00C is 0.4435 of 2^32, which gives 44; RandF(1) on the
    // same draw gives 0.44349372.
    const u32 scaled[] = {0, 44, 4, 4, 78};
    for (u32 v : scaled)
        EXPECT_EQ(r.Rand32(100), v);

    r.Seed(0);
    EXPECT_EQ(r.RandF(1), 0.0f);
    EXPECT_FLOAT_EQ(r.RandF(1), 0.44349372f);
    EXPECT_FLOAT_EQ(r.RandF(1), 0.04280289f);
}

TEST(EngineMathRandom, BoundedDrawsStayBelowMax)
{
    Math::Random r;
    r.Seed(12345);
    for (int i = 0; i < 10000; ++i)
    {
        EXPECT_LT(r.Rand32(7), 7u);
        float f = r.RandF(2.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 2.0f);
    }
    // With a bound of 1 the only value below the bound is 0.
    EXPECT_EQ(r.Rand32(1), 0u);
}

TEST(EngineMathRandom, EngineGeneratorReseededWithZeroFollowsThatSequence)
{
    // Start-up reseeds the engine generator with 0 before any game code.
    Math::g_random.Seed(0);
    // After seeding with 0 the first draw is 0 whatever the bound.
    EXPECT_EQ(Math::g_random.Rand32(12345), 0u);
    EXPECT_EQ(Math::g_random.Rand32(0), 0x7188D00Cu);
    Math::Random reference;
    reference.Seed(0);
    Math::g_random.Seed(0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Math::g_random.Rand32(1000), reference.Rand32(1000));
}

// The engine generator is ready (constant-initialised) for static initialisers.
static const u64 s_stateSeenAtStartUp = Math::g_random.x;

TEST(EngineMathRandom, EngineGeneratorIsSeededBeforeStaticInitialisers)
{
    EXPECT_EQ(s_stateSeenAtStartUp, 0xDEADBEEFull);
}

TEST(EngineMathGeometry, SegmentIntersection)
{
    Vector2 hit(-7, -7);
    // The diagonals of the 2 by 2 square cross at (1, 1).
    EXPECT_TRUE(Math::LineIntersect2D(Vector2(0, 0), Vector2(2, 2), Vector2(0, 2), Vector2(2, 0), hit));
    EXPECT_FLOAT_EQ(hit.x, 1);
    EXPECT_FLOAT_EQ(hit.y, 1);

    struct Case
    {
        Vector2 p1, p2, p3, p4;
        bool meets;
    };
    const Case cases[] = {
        {Vector2(0, 0), Vector2(1, 1), Vector2(0, 4), Vector2(4, 0), false},   // beyond an end
        {Vector2(0, 0), Vector2(2, 0), Vector2(0, 1), Vector2(2, 1), false},   // parallel
        {Vector2(0, 0), Vector2(2, 0), Vector2(0, 0), Vector2(4, 0), false},   // collinear
        {Vector2(0, 0), Vector2(2, 0), Vector2(2, 0), Vector2(2, 5), true},    // meet at an end
        {Vector2(0, 0), Vector2(0, 0), Vector2(0, 0), Vector2(1, 1), false},   // degenerate
        {Vector2(-1, 0), Vector2(1, 0), Vector2(0, -1), Vector2(0, 1), true},
    };
    for (const Case& c : cases)
    {
        Vector2 out(-7, -7);
        EXPECT_EQ(Math::LineIntersect2D(c.p1, c.p2, c.p3, c.p4, out), c.meets);
        // A false result leaves the output point as it was.
        if (!c.meets)
        {
            EXPECT_EQ(out, Vector2(-7, -7));
        }
    }

    Vector3 hit3(-7, -7, -7);
    // The segments cross at (1, 1) in x and y, and the hit takes z 5 from the first segment's
    // start, not the second segment's z of 1. The false call below still changes z, from 5 to 3.
    EXPECT_TRUE(Math::LineIntersect(Vector3(0, 0, 5), Vector3(2, 2, 9), Vector3(0, 2, 1),
                                    Vector3(2, 0, 1), hit3));
    EXPECT_FLOAT_EQ(hit3.x, 1);
    EXPECT_FLOAT_EQ(hit3.y, 1);
    EXPECT_EQ(hit3.z, 5.0f);
    EXPECT_FALSE(Math::LineIntersect(Vector3(0, 0, 3), Vector3(1, 0, 3), Vector3(0, 1, 3),
                                     Vector3(1, 1, 3), hit3));
    EXPECT_EQ(hit3.z, 3.0f);
}

TEST(EngineMathGeometry, ClosestPointOnLine)
{
    Vector3 r(0, 0, 9);
    // The closest point to (3, 7) on the line y = 2 is (3, 2). Only x and y are written for
    // axis-aligned lines, so r keeps z 9. In the general diagonal case z is written too, becoming
    // 0.
    Math::ClosestPointOnLine(Vector3(0, 2, 0), Vector3(5, 2, 0), Vector3(3, 7, 0), r);
    EXPECT_EQ(r, Vector3(3, 2, 9)); // horizontal: z untouched
    Math::ClosestPointOnLine(Vector3(4, 0, 0), Vector3(4, 1, 0), Vector3(3, 7, 0), r);
    EXPECT_EQ(r, Vector3(4, 7, 9)); // vertical: z untouched
    Math::ClosestPointOnLine(Vector3(0, 0, 0), Vector3(1, 1, 0), Vector3(2, 0, 0), r);
    EXPECT_FLOAT_EQ(r.x, 1);
    EXPECT_FLOAT_EQ(r.y, 1);
    EXPECT_EQ(r.z, 0.0f);
}

TEST(EngineMathGeometry, PlaneSideAndCatmullRom)
{
    float dist = 0;
    EXPECT_TRUE(Math::PointOnPlaneSide(Vector3(0, 5, 0), Vector3(0, 1, 0), Vector3(0, 2, 0), dist));
    // The distance is (point - planePoint) · normal: (5 - 1) * 2 = 8. A point lying on the plane
    // gives 0 and false.
    EXPECT_FLOAT_EQ(dist, 8.0f); // not divided by the normal's length
    EXPECT_FALSE(Math::PointOnPlaneSide(Vector3(0, 1, 0), Vector3(0, 1, 0), Vector3(0, 1, 0), dist));
    EXPECT_EQ(dist, 0.0f);

    Vector3 pos(3, 4, 0), v1(1, 1, 0), normal(1, 0, 0), a(100, 100, 100), b(-5, 0, 0);
    float d1 = 0, d2 = 0;
    bool s1 = Math::PointOnLineSide(&pos, &v1, &a, &normal, &d1);
    bool s2 = Math::PointOnLineSide(&pos, &v1, &b, &normal, &d2);
    // The third argument differs widely between the two calls without changing either result. The
    // distance is (3 - 1) along the normal (1, 0, 0), which is 2.
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(d1, d2);
    EXPECT_FLOAT_EQ(d1, 2.0f);

    Vector3 p0(0, 0, 0), p1(1, 0, 0), p2(2, 1, 0), p3(3, 3, 0);
    EXPECT_EQ(Math::CatmullRom(p0, p1, p2, p3, 0), p1);
    Vector3 end = Math::CatmullRom(p0, p1, p2, p3, 1);
    EXPECT_FLOAT_EQ(end.x, 2);
    EXPECT_FLOAT_EQ(end.y, 1);
    Vector3 mid = Math::CatmullRom(p0, p1, p2, p3, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.5f);
    // By the standard Catmull-Rom form, y = 0.5 * (0 + (1 - 0) * 0.5 + (0 - 0 + 4 - 3) * 0.25 + 0)
    // = 0.375, and x = 0.5 * (2 + 1) = 1.5.
    EXPECT_FLOAT_EQ(mid.y, 0.375f);
}

TEST(EngineMath, ArithmeticHelpers)
{
    EXPECT_EQ(Math::Sqrt(16.0f), 4.0f);
    Math::SqrtAsyncSet(9.0f);
    Math::SqrtAsyncSet(25.0f); // one slot: the second overwrites the first
    EXPECT_EQ(Math::SqrtAsyncGet(), 5.0f);
    Math::DivAsyncSet(1.0f, 4.0f);
    EXPECT_EQ(Math::DivAsyncGet(), 0.25f);
    // Division is not guarded, so dividing by zero yields infinity.
    Math::DivAsyncSet(1.0f, 0.0f);
    EXPECT_TRUE(std::isinf(Math::DivAsyncGet()));

    EXPECT_EQ(Math::Abs(-3), 3);
    EXPECT_EQ(Math::Abs(-3L), 3L);
    EXPECT_EQ(Math::Abs(-2.5f), 2.5f);
    EXPECT_EQ(Math::Min(2.0f, -1.0f), -1.0f);
    EXPECT_EQ(Math::Max<u16>(7, 9), 9);
    EXPECT_EQ(Math::Max(2.0f, -1.0f), 2.0f);
}
