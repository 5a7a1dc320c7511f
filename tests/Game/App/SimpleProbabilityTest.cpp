#include "Game/App/SimpleProbability.h"

#include <gtest/gtest.h>

#include <vector>

#include "Game/App/MathHelper.h"

namespace
{
    // Whether mt was drawn from between two copies: a new cycle draws its offsets.
    bool Drew(const MersenneTwister& before)
    {
        MersenneTwister a(before), b(MathHelper::mt);
        for (int i = 0; i < 4; ++i)
            if (a.genrand_int32() != b.genrand_int32())
                return true;
        return false;
    }

    // Runs trials and returns, per finished cycle, its length and its successes.
    struct Cycle
    {
        int trials;
        int successes;
    };

    std::vector<Cycle> RunCycles(SimpleProbability& p, int count)
    {
        std::vector<Cycle> cycles;
        Cycle current = {0, 0};
        while (static_cast<int>(cycles.size()) < count)
        {
            MersenneTwister before(MathHelper::mt);
            bool hit = p.GetValue();
            ++current.trials;
            current.successes += hit ? 1 : 0;
            if (Drew(before))
            {
                cycles.push_back(current);
                current = Cycle{0, 0};
            }
        }
        return cycles;
    }
}

TEST(SimpleProbability, FloatProgressMakesTheFirstCycleOfAHundredLast101Trials)
{
    MathHelper::RandomSeed(20261213u);
    SimpleProbability p(100);
    p.SetProbabilityOneInX(100);
    std::vector<Cycle> cycles = RunCycles(p, 6);
    EXPECT_EQ(cycles[0].trials, 101);
    // The excess carried into the next cycle shortens it.
    EXPECT_LT(cycles[1].trials, 101);
    for (const Cycle& c : cycles)
    {
        EXPECT_GE(c.trials, 99);
        EXPECT_LE(c.trials, 101);
        EXPECT_LE(c.successes, 1);
    }
}

TEST(SimpleProbability, TwoInElevenGivesAtMostTwoPerCycle)
{
    MathHelper::RandomSeed(77u);
    SimpleProbability p(100);
    p.SetProbabilityXInY(2, 11);
    EXPECT_FLOAT_EQ(p.GetProbability(), 2.0f / 11.0f);
    std::vector<Cycle> cycles = RunCycles(p, 200);
    int twice = 0;
    for (const Cycle& c : cycles)
    {
        EXPECT_LE(c.successes, 2);
        EXPECT_GE(c.trials, 10);
        EXPECT_LE(c.trials, 12);
        twice += c.successes == 2 ? 1 : 0;
    }
    // Only cycles whose two offsets share a step of 1/11 give fewer.
    EXPECT_GT(twice, 150);
}

TEST(SimpleProbability, SettingTheSameValuesKeepsTheCycle)
{
    MathHelper::RandomSeed(5u);
    SimpleProbability p(10);
    p.SetProbabilityXInY(3, 10);
    for (int i = 0; i < 4; ++i)
        p.GetValue();
    MersenneTwister before(MathHelper::mt);
    p.SetProbabilityXInY(3, 10);
    EXPECT_FALSE(Drew(before));
    // Six more trials end the cycle that was not restarted (4 + 6 = 10 steps of 0.1,
    // which in float stay just below 1, so the eleventh ends it).
    int trialsToEnd = 0;
    for (;;)
    {
        MersenneTwister mark(MathHelper::mt);
        p.GetValue();
        ++trialsToEnd;
        if (Drew(mark))
            break;
        ASSERT_LT(trialsToEnd, 20);
    }
    EXPECT_LE(trialsToEnd, 7);
    EXPECT_GE(trialsToEnd, 6);
}

TEST(SimpleProbability, UnsetSourceUsesItsDefault)
{
    SimpleProbability p(100);
    EXPECT_FLOAT_EQ(p.GetProbability(), 0.01f);
    SimpleProbability q(4);
    MathHelper::RandomSeed(9u);
    int hits = 0;
    for (int i = 0; i < 400; ++i)
        hits += q.GetValue() ? 1 : 0;
    EXPECT_GE(hits, 95);
    EXPECT_LE(hits, 101);
}

TEST(SimpleProbability, OutOfRangeValuesAreKeptSafe)
{
    MathHelper::RandomSeed(1u);
    // No successes: never succeeds (and never reads an offset that is not there).
    SimpleProbability none(100);
    none.SetProbabilityXInY(0, 5);
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(none.GetValue());

    // A zero or negative cycle counts as one trial: every trial succeeds.
    struct Case
    {
        int x, y;
        float probability;
    } cases[] = {{1, 0, 1.0f}, {1, -7, 1.0f}, {-3, 10, 0.0f}, {50, 10, 1.0f}};
    for (const Case& c : cases)
    {
        SimpleProbability p(100);
        p.SetProbabilityXInY(c.x, c.y);
        EXPECT_FLOAT_EQ(p.GetProbability(), c.probability) << c.x << " in " << c.y;
        for (int i = 0; i < 30; ++i)
            p.GetValue();
    }
    SimpleProbability zeroDefault(0);
    EXPECT_FLOAT_EQ(zeroDefault.GetProbability(), 1.0f);
    EXPECT_TRUE(zeroDefault.GetValue());
}
