/*
 * Checks that MersenneTwister reproduces std::mt19937 draw for draw across many seeds, after
 * reseeding, through copies and assignment, and in the global instance. It also checks that the
 * derived integer and real forms scale the 32-bit output exactly as the formulas written here do.
 * The file-scope copy of mt is taken during static initialisation, before any test has drawn from
 * the global. It therefore records the state the global was seeded with.
 */
#include "Game/App/MersenneTwister.h"

#include <gtest/gtest.h>

#include <random>

// Taken during static initialisation: mt must already be seeded by then.
static const MersenneTwister s_mtAtStartUp = mt;

TEST(MersenneTwister, MatchesTheStandardGeneratorOverManyDraws)
{
    // The seeds include 0 and all ones as extremes of the 32-bit range. The 200000-draw run
    // crosses many regenerations of the 624-word state.
    const unsigned long seeds[] = {5489ul, 0ul, 1ul, 0x1234ABCDul, 0xFFFFFFFFul, 20261213ul};
    for (unsigned long seed : seeds)
    {
        MersenneTwister ours(seed);
        std::mt19937 standard(static_cast<std::mt19937::result_type>(seed));
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ(ours.genrand_int32(), standard()) << "seed " << seed << " draw " << i;
    }

    MersenneTwister longRun(5489ul);
    std::mt19937 standard;
    for (int i = 0; i < 200000; ++i)
        ASSERT_EQ(longRun.genrand_int32(), standard()) << i;
}

TEST(MersenneTwister, FirstOutputsOfTheDefaultSeed)
{
    MersenneTwister m(5489ul);
    // These are the first three outputs of the default seed 5489.
    EXPECT_EQ(m.genrand_int32(), 3499211612u);
    EXPECT_EQ(m.genrand_int32(), 581869302u);
    EXPECT_EQ(m.genrand_int32(), 3890346734u);
    for (int i = 3; i < 9999; ++i)
        m.genrand_int32();
    EXPECT_EQ(m.genrand_int32(), 4123659995u); // the standard's 10000th output
}

TEST(MersenneTwister, ReseedingRestartsTheSequence)
{
    MersenneTwister m(1ul);
    for (int i = 0; i < 1000; ++i)
        m.genrand_int32();
    // init_genrand replaces the whole state, so the earlier 1000 draws leave no trace.
    m.init_genrand(777ul);
    std::mt19937 standard(777u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(m.genrand_int32(), standard());
    // Only the low 32 bits of the seed count.
    MersenneTwister wide(0x100000005ul);
    std::mt19937 five(5u);
    EXPECT_EQ(wide.genrand_int32(), five());
}

TEST(MersenneTwister, DerivedForms)
{
    MersenneTwister m(42ul);
    std::mt19937 s(42u);
    for (int i = 0; i < 1000; ++i)
    {
        // Each expected value takes fresh draws from s in the same order that m uses them.
        u32 w = s();
        // genrand_int31 is the draw shifted right by one.
        EXPECT_EQ(m.genrand_int31(), static_cast<long>(w >> 1));
        w = s();
        // real1 divides by 2^32 - 1, so both 0 and 1 can occur. real2 divides by 2^32, excluding
        // 1. real3 adds a half step, excluding both ends.
        EXPECT_EQ(m.genrand_real1(), w * (1.0 / 4294967295.0));
        w = s();
        EXPECT_EQ(m.genrand_real2(), w * (1.0 / 4294967296.0));
        w = s();
        EXPECT_EQ(m.genrand_real3(), (w + 0.5) * (1.0 / 4294967296.0));
        // genrand_res53 uses two draws: 27 high bits of the first and 26 of the second form a
        // 53-bit fraction.
        u32 a = s() >> 5, b = s() >> 6;
        EXPECT_EQ(m.genrand_res53(), (a * 67108864.0 + b) * (1.0 / 9007199254740992.0));
    }
}

TEST(MersenneTwister, RangesOfTheRealForms)
{
    MersenneTwister m(3ul);
    for (int i = 0; i < 20000; ++i)
    {
        double r1 = m.genrand_real1();
        // Each bound matches the divisor of its form.
        EXPECT_TRUE(r1 >= 0.0 && r1 <= 1.0);
        double r2 = m.genrand_real2();
        EXPECT_TRUE(r2 >= 0.0 && r2 < 1.0);
        double r3 = m.genrand_real3();
        EXPECT_TRUE(r3 > 0.0 && r3 < 1.0);
        long i31 = m.genrand_int31();
        EXPECT_TRUE(i31 >= 0 && i31 <= 0x7FFFFFFFL);
    }
}

TEST(MersenneTwister, ArraySeedingMatchesTheReference)
{
    unsigned long key[] = {0x123, 0x234, 0x345, 0x456};
    MersenneTwister m(key, 4);
    const u32 expected[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
    for (u32 v : expected)
        EXPECT_EQ(m.genrand_int32(), v);

    // An empty or missing key does not read past it.
    MersenneTwister empty(key, 0);
    MersenneTwister none(nullptr, 3);
    EXPECT_EQ(empty.genrand_int32(), none.genrand_int32());
}

TEST(MersenneTwister, GlobalIsSeededBeforeMain)
{
    // The copy made at start-up must still follow the sequence for seed 0x1234ABCD.
    MersenneTwister copy = s_mtAtStartUp;
    std::mt19937 standard(0x1234ABCDu);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(copy.genrand_int32(), standard()) << i;
}

TEST(MersenneTwister, CopiesDrawFromTheirOwnState)
{
    MersenneTwister original(99ul);
    for (int i = 0; i < 10; ++i)
        original.genrand_int32();
    // Both the copy and the assignment start from the original's position after 10 draws. From
    // there each draws from its own state.
    MersenneTwister copy(original);
    MersenneTwister assigned(1ul);
    assigned = original;
    std::mt19937 standard(99u);
    standard.discard(10);
    for (int i = 0; i < 1000; ++i)
    {
        u32 want = standard();
        ASSERT_EQ(copy.genrand_int32(), want);
        ASSERT_EQ(assigned.genrand_int32(), want);
    }
    // The original was not advanced by its copies.
    std::mt19937 again(99u);
    again.discard(10);
    EXPECT_EQ(original.genrand_int32(), again());
}
