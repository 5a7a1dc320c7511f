// The frame-time rule, alone and fed by the frame-rate counter as the game's update runs
// them: short frames give exactly 1/60 s, longer ones 1 / the smoothed rate (30 to 60).

#include <gtest/gtest.h>

#include "Game/App/Fps.h"
#include "Game/App/FrameTime.h"
#include "Game/App/GameWork.h"

// ApplyFrameTimeRule takes the raw step, the smoothed frame time and the half-rate flag; the cases
// place the threshold exactly at 1/45 s and show that half rate takes the smoothed time even for a
// short step.
TEST(FrameTimeRule, ShortFramesStepFixedLongerOnesTakeTheSmoothedRate)
{
    struct Case
    {
        float dt, smoothed;
        bool half;
        float expected;
    } cases[] = {
        {1.0f / 45.0f, 1.0f / 45.0f, false, 1.0f / 45.0f},
        {1.0f / 45.0f - 0.0001f, 1.0f / 45.0f, false, 1.0f / 60.0f},
        {0.001f, 1.0f / 30.0f, false, 1.0f / 60.0f},
        {0.0f, 1.0f / 30.0f, false, 1.0f / 60.0f},
        {0.1f, 1.0f / 30.0f, false, 1.0f / 30.0f},
        {0.5f, 1.0f / 40.0f, false, 1.0f / 40.0f},
        {0.001f, 1.0f / 50.0f, true, 1.0f / 50.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ApplyFrameTimeRule(c.dt, c.smoothed, c.half), c.expected) << c.dt;

    smoothFPS = false;
    // With smoothing off, half rate hands back the raw step (0.001) and full rate still gives the
    // fixed 1/60.
    EXPECT_FLOAT_EQ(ApplyFrameTimeRule(0.001f, 1.0f / 50.0f, true), 0.001f);
    EXPECT_FLOAT_EQ(ApplyFrameTimeRule(0.001f, 1.0f / 50.0f, false), 1.0f / 60.0f);
    // The global is put back so later tests see smoothing on.
    smoothFPS = true;
    EXPECT_FLOAT_EQ(UI_FRAME_STEP, 0.016f);
}

TEST(FrameTimeRule, TenFramesASecondGiveAThirtiethWithTheCounter)
{
    const float saved = game_work.frameTime;
    const u8 savedHalf = game_work.halfFrameRate;
    game_work.halfFrameRate = 0;
    Fps fps;
    float frameTime = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        const float dt = 0.1f;
        game_work.frameTime = dt;
        // The counter's update replaces game_work.frameTime with its smoothed frame time, which
        // the rule then reads as its second argument.
        fps.Update();
        frameTime = ApplyFrameTimeRule(dt, game_work.frameTime, false);
    }
    // A steady 10 frames a second averages 10, which the counter clamps up to 30, so the long step
    // becomes 1/30 s.
    EXPECT_FLOAT_EQ(frameTime, 1.0f / 30.0f);
    game_work.frameTime = saved;
    game_work.halfFrameRate = savedHalf;
}
