// X-in-Y events take their X and Y from data files: a 0 in either must neither divide by
// zero nor size anything from it.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/App/SimpleProbability.h"

TEST(XInYFromData, ZeroTrialsOrSuccessesStayDefined)
{
    struct Case
    {
        int x, y;
    } cases[] = {{0, 0}, {5, 0}, {0, 5}, {-3, -7}, {7, 3}};
    for (const Case& c : cases)
    {
        SimpleProbability p(100);
        p.SetProbabilityXInY(c.x, c.y);
        int successes = 0;
        for (int i = 0; i < 50; ++i)
            successes += p.GetValue();
        EXPECT_TRUE(std::isfinite(p.GetProbability())) << c.x << " in " << c.y;
        EXPECT_GE(successes, 0);
    }
    SimpleProbability zero(0);
    EXPECT_TRUE(std::isfinite(zero.GetProbability()));
    (void)zero.GetValue();
}
