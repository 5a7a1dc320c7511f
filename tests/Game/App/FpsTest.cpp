// The frame-rate counter: samples, the climbing write index, group averages, the weighted
// average with its 30 to 60 clamp, and the frame time it hands back.

#include <gtest/gtest.h>

#include "Game/App/Fps.h"
#include "Game/App/GameWork.h"

namespace
{
struct FpsCounter : public ::testing::Test
{
    void SetUp() override
    {
        savedFrameTime = game_work.frameTime;
        savedHalf = game_work.halfFrameRate;
        game_work.halfFrameRate = 0;
    }
    void TearDown() override
    {
        game_work.frameTime = savedFrameTime;
        game_work.halfFrameRate = savedHalf;
    }
    void Frames(Fps& fps, int n, float seconds)
    {
        for (int i = 0; i < n; ++i)
        {
            game_work.frameTime = seconds;
            fps.Update();
        }
    }
    float savedFrameTime;
    u8 savedHalf;
};
} // namespace

TEST_F(FpsCounter, StartsAtSixtyWithNoGroupsAndAZeroWriteIndex)
{
    Fps fps;
    EXPECT_EQ(fps.GetWriteIndex(), 0);
    for (int g = 0; g < Fps::NUM_GROUPS; ++g)
        EXPECT_EQ(fps.GetGroupAverage(g), -1);
    EXPECT_EQ(fps.GetAverage(), 60);

    Frames(fps, 1, 1.0f / 90.0f);
    for (int g = 0; g < Fps::NUM_GROUPS; ++g)
        EXPECT_EQ(fps.GetGroupAverage(g), 60);
    EXPECT_FLOAT_EQ(game_work.frameTime, 1.0f / 60.0f);
}

TEST_F(FpsCounter, SampleOfOneFrame)
{
    struct Case
    {
        float seconds;
        int sample;
    // 1 / (1/60 in float) is a hair below 60 and truncates to 59.
    } cases[] = {{0.1f, 10}, {1.0f / 90.0f, 60}, {1.0f / 60.0f, 59}, {1.0f / 45.0f, 45}, {0.0f, 60}, {-0.5f, 60}, {1000.0f, 0}};
    for (const Case& c : cases)
    {
        Fps fps;
        Frames(fps, 1, c.seconds);
        // The first update writes slot 0, which no shift has touched yet.
        EXPECT_EQ(fps.GetSample(0), c.sample) << c.seconds;
        EXPECT_EQ(fps.GetWriteIndex(), 1);
    }
}

TEST_F(FpsCounter, SamplesSitInEveryOtherSlotUntilTheWindowFills)
{
    Fps fps;
    Frames(fps, 3, 0.05f);
    // Written at 0, 1, 2 and shifted down after each: slots 0 and 1 hold the first two.
    EXPECT_EQ(fps.GetSample(0), 20);
    EXPECT_EQ(fps.GetSample(1), 60);
    EXPECT_EQ(fps.GetSample(2), 20);
    EXPECT_EQ(fps.GetSample(3), 60);
    Frames(fps, 300, 0.05f);
    EXPECT_EQ(fps.GetWriteIndex(), 99);
}

TEST_F(FpsCounter, AverageIsClampedToThirtyAndSixty)
{
    struct Case
    {
        float seconds;
        int average;
    } cases[] = {{1.0f / 90.0f, 60}, {1.0f / 59.0f, 59}, {0.05f, 30}, {1.0f / 45.0f, 45}, {1.0f / 200.0f, 60}};
    for (const Case& c : cases)
    {
        Fps fps;
        Frames(fps, 200, c.seconds);
        EXPECT_EQ(fps.GetAverage(), c.average) << c.seconds;
        EXPECT_FLOAT_EQ(game_work.frameTime, 1.0f / static_cast<float>(c.average));
    }
}

TEST_F(FpsCounter, ConstantFortyFiveFillsTheWholeWindow)
{
    Fps fps;
    Frames(fps, 200, 1.0f / 45.0f);
    for (int i = 0; i < Fps::NUM_SAMPLES; ++i)
        EXPECT_EQ(fps.GetSample(i), 45) << i;
    for (int g = 0; g < Fps::NUM_GROUPS; ++g)
        EXPECT_EQ(fps.GetGroupAverage(g), 45);
}

TEST_F(FpsCounter, TheOldestFourSamplesCountOnlyAtHalfRate)
{
    Fps fps;
    Frames(fps, 200, 1.0f / 40.0f);
    // A single slow frame: it moves down the window and only reaches slot 3 after 96 more.
    Frames(fps, 1, 1.0f);
    Frames(fps, 96, 1.0f / 40.0f);
    EXPECT_EQ(fps.GetSample(3), 1);
    EXPECT_EQ(fps.GetAverage(), 40);
    game_work.halfFrameRate = 1;
    // total = 40 * 5150 - 39 * 5 = 205805 over weights 5150: 39.96 -> 39.
    EXPECT_EQ(fps.GetAverage(), 39);
}
