/*
 * Checks the fade's alpha and state over time: FadeToBlack, FadeToWhite and FadeToNormal run a
 * timed fade that Update advances by elapsed milliseconds, while SetBlack, SetWhite and SetNormal
 * jump straight to an end state. The tests trace the alpha at 60 updates a second, show that the
 * colour survives a fade back to normal, and show that a fade ends only once its time has run past
 * zero.
 */
#include "Game/App/FadeManager.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FadeManager, FadeToBlackStepsAtSixtyFramesASecond)
{
    FadeManager f;
    EXPECT_FALSE(f.IsFading());
    EXPECT_FALSE(f.IsFadeVisible());
    f.FadeToBlack(84.0f);
    EXPECT_TRUE(f.IsFading());
    std::vector<int> alphas;
    for (int i = 0; i < 6; ++i)
    {
        f.Update(1000.0f / 60.0f);
        alphas.push_back(f.GetAlpha());
    }
    // An 84 ms fade with 16.67 ms updates: five updates cover 83.3 ms and climb towards full, and
    // the sixth passes the end and lands on the ceiling of 254.
    EXPECT_EQ(alphas, (std::vector<int>{50, 101, 151, 202, 252, 254}));
    EXPECT_FALSE(f.IsFading());
    EXPECT_FALSE(f.IsWhite());

    // Without a running fade the alpha stays.
    f.Update(16.0f);
    EXPECT_EQ(f.GetAlpha(), 254);
}

TEST(FadeManager, FadeToNormalKeepsTheColourAndEndsClear)
{
    FadeManager f;
    f.FadeToWhite(84.0f);
    for (int i = 0; i < 6; ++i)
        f.Update(1000.0f / 60.0f);
    EXPECT_EQ(f.GetAlpha(), 254);
    EXPECT_TRUE(f.IsWhite());

    f.FadeToNormal(84.0f);
    f.Update(1000.0f / 60.0f);
    // The fade back starts from 254 and drops by about the same step as the fade in, 254 - 50 =
    // 204, and stays white.
    EXPECT_EQ(f.GetAlpha(), 204);
    EXPECT_TRUE(f.IsWhite());
    for (int i = 0; i < 5; ++i)
        f.Update(1000.0f / 60.0f);
    EXPECT_EQ(f.GetAlpha(), 0);
    EXPECT_FALSE(f.IsFading());
    EXPECT_FALSE(f.IsFadeVisible());

    f.SetWhite();
    EXPECT_EQ(f.GetAlpha(), 254);
    f.SetNormal();
    EXPECT_FALSE(f.IsWhite());
    EXPECT_EQ(f.GetAlpha(), 0);
    f.SetBlack();
    EXPECT_FALSE(f.IsWhite());
    EXPECT_TRUE(f.IsFadeVisible());
}

TEST(FadeManager, ExactlyNoTimeLeftIsNotYetTheEnd)
{
    FadeManager f;
    f.FadeToBlack(32.0f);
    f.Update(16.0f);
    f.Update(16.0f);
    EXPECT_TRUE(f.IsFading());
    // Two 16 ms updates leave exactly 0 ms of a 32 ms fade: the alpha is already full but the fade
    // still runs until the third update.
    EXPECT_EQ(f.GetAlpha(), 254);
    f.Update(16.0f);
    EXPECT_FALSE(f.IsFading());
    EXPECT_EQ(f.GetAlpha(), 254);

    // A fade of no length ends at its first update instead of dividing by a zero step.
    FadeManager g;
    g.FadeToBlack(0.0f);
    g.Update(0.0f);
    EXPECT_FALSE(g.IsFading());
    EXPECT_EQ(g.GetAlpha(), 254);
    g.FadeToNormal(0.0f);
    g.Update(0.0f);
    EXPECT_EQ(g.GetAlpha(), 0);
}
