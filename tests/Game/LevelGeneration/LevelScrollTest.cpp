// The level's scroll: the velocity ramp, the distance, boosts, freezes, the title's hold,
// the shake and the flash, and the tuning divisors that may be 0.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/TitleMenu.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"

namespace
{
class LevelScrollTest : public ::testing::Test
{
protected:
    void Update(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Set again before every frame because a rewind step leaves its own size in
            // game_work.frameTime (see the rewind test), and the next frame would otherwise run at
            // that size.
            game_work.frameTime = m_frameTime;
            m_parts.level->Update(*Game::GetInstance());
        }
    }

    LevelTest::Parts m_parts;
    // At the start velocity of 300 one frame of 1/60 scrolls 300/60 = 5 units, the step the scroll
    // tests expect.
    float m_frameTime = 1.0f / 60.0f;
};

TEST_F(LevelScrollTest, VelocityRampsWithTheDistanceAndHoldsAtTheEnd)
{
    // The ramp follows the truncated distance: travel 29999 is distance 2999, so 300 +
    // 300·2999/3000 = 599.9, and from 30000 on it holds at 600.
    struct Case
    {
        float travel;
        float velocity;
    } cases[] = {{0.0f, 300.0f}, {15000.0f, 450.0f}, {29999.0f, 599.9f}, {30000.0f, 600.0f}, {90000.0f, 600.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.travel);
        // MoveLevel takes a delta, so the current travel is subtracted to land on each case's
        // travel.
        m_parts.level->MoveLevel(c.travel - m_parts.level->GetTravel());
        m_parts.level->UpdateVelocity();
        EXPECT_NEAR(Settings::CURRENT_LEVEL_VELOCITY, c.velocity, 0.001f);
        EXPECT_FLOAT_EQ(m_parts.level->Velocity(), c.velocity);
    }
}

TEST_F(LevelScrollTest, DistanceIsTravelOverTheDivisorTruncated)
{
    // Travel 99.9 gives 9, so the distance is cut down rather than rounded.
    m_parts.level->MoveLevel(99.9f);
    EXPECT_EQ(m_parts.level->GetDistanceRan(), 9);
    // Travel is then -100.1 and the distance is 10, so the distance follows the travel's size, not
    // its sign.
    m_parts.level->MoveLevel(-200.0f);
    EXPECT_EQ(m_parts.level->GetDistanceRan(), 10);
}

// Each stop distance of 0 or below must give the end velocity at either travel, with no division
// by it.
TEST_F(LevelScrollTest, ZeroDivisorsAreNeverDividedBy)
{
    // A ramp of no length is over at once: the end velocity from the first metre on.
    for (float stop : {0.0f, -10.0f})
        for (float travel : {0.0f, 5000.0f})
        {
            SCOPED_TRACE(stop);
            SCOPED_TRACE(travel);
            m_parts.level->MoveLevel(travel - m_parts.level->GetTravel());
            Settings::VELOCITY_STOP_DISTANCE = stop;
            m_parts.level->UpdateVelocity();
            EXPECT_FLOAT_EQ(Settings::CURRENT_LEVEL_VELOCITY, 600.0f);
        }

    // A distance divisor of 0 gives distance 0, and a marker range of 0 makes no marker actor.
    Settings::DISTANCE_DIVISOR = 0.0f;
    EXPECT_EQ(m_parts.level->GetDistanceRan(), 0);
    Settings::MARKER_RANGE = 0.0f;
    m_parts.level->UpdateFriendsMarkers(0.0f);
    EXPECT_EQ(ActorManager::Instance()->Count(), 0u);
}

TEST_F(LevelScrollTest, FlashFadesFromItsPeakToNothing)
{
    m_parts.Image("textures/blank.tex", 4, 4);
    m_parts.level->LoadContent();
    // Peak alpha 180 over 0.5 s; after 0.25 s half is left, so 180·0.25/0.5 = 90.
    m_parts.level->StartFlash(0.5f, Colour(255, 0, 0, 255), 180);
    game_work.frameTime = 0.25f;
    m_parts.level->UpdateFlashing();
    EXPECT_EQ(m_parts.level->FlashAlpha(), 90);
    game_work.pBatch->Begin();
    m_parts.level->DrawFlash();
    const List<QuadBatchEntry*>& quads = game_work.pBatch->Quads(Level::FLASH_LAYER);
    ASSERT_EQ(quads.Size(), 1);
    const QuadBatchEntry* q = *quads.Begin();
    EXPECT_EQ(q->colour.a, 90);
    EXPECT_EQ(q->colour.r, 255);
    // The flash quad is scaled to the 480 by 320 screen and placed at its left edge.
    EXPECT_FLOAT_EQ(q->scale.x, 480.0f);
    EXPECT_FLOAT_EQ(q->scale.y, 320.0f);
    EXPECT_FLOAT_EQ(q->position.x, 0.0f);

    // At 0 left it still flashes (with nothing to show); below 0 it is over.
    m_parts.level->UpdateFlashing();
    // The second 0.25 s leaves exactly 0, which still counts as flashing; 0.01 s more ends it.
    EXPECT_TRUE(m_parts.level->IsScreenFlashing());
    game_work.frameTime = 0.01f;
    m_parts.level->UpdateFlashing();
    EXPECT_FALSE(m_parts.level->IsScreenFlashing());
}

TEST_F(LevelScrollTest, FlashWithoutADurationIsNoFlash)
{
    // Durations of 0 or below set up no flash, leave alpha 0 and draw no quad.
    for (float seconds : {0.0f, -1.0f})
    {
        SCOPED_TRACE(seconds);
        m_parts.level->StartFlash(seconds, Colour::White, 200);
        EXPECT_FALSE(m_parts.level->IsScreenFlashing());
        EXPECT_EQ(m_parts.level->FlashAlpha(), 0);
        game_work.pBatch->Begin();
        m_parts.level->DrawFlash();
        EXPECT_EQ(game_work.pBatch->Quads(Level::FLASH_LAYER).Size(), 0);
    }
}

TEST_F(LevelScrollTest, BoostDecaysByAFixedFactorPerFrameWhateverTheFrameTime)
{
    struct Case
    {
        bool ring;
        float frameTime;
        float before;
        float after;
        bool boosting;
    } cases[] = {
        {false, 1.0f / 60.0f, 100.0f, 90.0f, true}, {false, 0.1f, 100.0f, 90.0f, true},
        {true, 1.0f / 60.0f, 300.0f, 294.0f, true}, {true, 0.1f, 200.0f, 196.0f, false},
        {false, 1.0f / 60.0f, 1.0f, 0.0f, false},   {true, 1.0f / 60.0f, 0.5f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        m_parts.level->boostRingBoost = c.ring;
        m_parts.level->IncreaseSpeed(c.before, true);
        m_frameTime = c.frameTime;
        Update();
        EXPECT_NEAR(m_parts.level->GetSpeedIncreaseValue(), c.after, 0.001f);
        EXPECT_EQ(m_parts.level->IsPlayerBoosting(), c.boosting);
    }
}

TEST_F(LevelScrollTest, ScrollStepUsesTheVelocityOfThePreviousFrame)
{
    // The level moves first and ramps after, so this frame scrolls at 300 and, with distance still
    // 0, the velocity stays 300.
    Update();
    EXPECT_FLOAT_EQ(m_parts.level->GetTravel(), 5.0f);
    EXPECT_FLOAT_EQ(m_parts.level->GetOffset().x, -5.0f);
    // Distance 0 after the move: the ramp keeps the start velocity.
    EXPECT_FLOAT_EQ(Settings::CURRENT_LEVEL_VELOCITY, 300.0f);
    m_parts.level->KillMovement(true);
    Settings::CURRENT_LEVEL_VELOCITY = 120.0f;
    // Thirty frames at 120 add 30·120/60 = 60 to the earlier 5, giving 65.
    Update(30);
    // Killed movement leaves the velocity to whoever sets it, and still scrolls with it.
    EXPECT_FLOAT_EQ(Settings::CURRENT_LEVEL_VELOCITY, 120.0f);
    EXPECT_NEAR(m_parts.level->GetTravel(), 65.0f, 0.01f);
}

TEST_F(LevelScrollTest, ARewindRunsTheLevelBackAtItsStepsSizeUntilItTurnsRound)
{
    // Starting 1000 in leaves room for the rewind cases to run back.
    m_parts.level->MoveLevel(1000.0f);
    m_frameTime = 0.05f;
    // Reversing: the frame time is the step's size; rewinding: the level runs back, and the
    // velocity ramp holds.
    struct Case
    {
        bool reversing, rewinding;
        // Cases in order: back 300/60 = 5 to 995; a negative step runs back its size, 2.5, to
        // 992.5; a step of 0 moves nothing; reversing without a rewind runs forward 2.5 to 995 and
        // ramps to 309.9; a normal frame of 0.05 adds 15 to 1010 and ramps to 310.1.
        float step, travel, frameTime, velocity;
    } const cases[] = {
        {true, true, 1.0f / 60.0f, 995.0f, 1.0f / 60.0f, 300.0f},
        {true, true, -1.0f / 120.0f, 992.5f, 1.0f / 120.0f, 300.0f},
        {true, true, 0.0f, 992.5f, 0.0f, 300.0f},
        {true, false, 1.0f / 120.0f, 995.0f, 1.0f / 120.0f, 309.9f},
        {false, false, 1.0f / 120.0f, 1010.0f, 0.05f, 310.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.travel);
        m_parts.level->SetReversing(c.reversing);
        m_parts.level->SetRewindStep(c.step);
        game_work.rewinding = c.rewinding;
        Update();
        EXPECT_NEAR(m_parts.level->GetTravel(), c.travel, 1e-3f);
        EXPECT_FLOAT_EQ(game_work.frameTime, c.frameTime) << "the rest of the frame sees it too";
        EXPECT_NEAR(Settings::CURRENT_LEVEL_VELOCITY, c.velocity, 1e-3f);
        // Put back so each case scrolls from 300 whatever the last case ramped to.
        Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
    }
    // The furthest travel keeps 1010, the most reached, whatever the rewinds did.
    EXPECT_FLOAT_EQ(m_parts.level->GetFurthestTravel(), 1010.0f);
    game_work.rewinding = 0;
}

TEST_F(LevelScrollTest, FreezeHoldsScrollUntilItsUnscaledTimerRunsOut)
{
    // Frozen for 2 s: 119 frames of 1/60 fall just short, so nothing scrolls; two more run the
    // timer out and the next frame scrolls 5.
    m_parts.level->FreezeGame(2.0f, 0.0f);
    Update(119);
    EXPECT_FLOAT_EQ(m_parts.level->GetTravel(), 0.0f);
    // Everything after the actors sees the frame time as the game gave it.
    EXPECT_FLOAT_EQ(game_work.frameTime, 1.0f / 60.0f);
    Update(2);
    EXPECT_LE(m_parts.level->GetFreezeTimer(), 0.0f);
    Update();
    EXPECT_FLOAT_EQ(m_parts.level->GetTravel(), 5.0f);
}

TEST_F(LevelScrollTest, ActiveTitleHoldsOffsetAndTravel)
{
    TitleMenu title;
    title.Enter(*Game::GetInstance());
    // While game_work points at an entered title, updates hold travel and offset at 0; the pointer
    // is cleared before the local title goes out of scope.
    game_work.pTitleMenu = &title;
    Update(10);
    game_work.pTitleMenu = nullptr;
    EXPECT_FLOAT_EQ(m_parts.level->GetTravel(), 0.0f);
    EXPECT_FLOAT_EQ(m_parts.level->GetOffset().x, 0.0f);
}

TEST_F(LevelScrollTest, ShakeFallsFromItsAmplitudeToOne)
{
    // Right after the start the offset is about the amplitude of 8; once the frames add up to
    // 0.999 it has fallen to 1, and stopping keeps that offset while the combined offsets show 0.
    m_parts.level->StartShake(1000.0f, 8.0f, 0.0f);
    game_work.frameTime = 0.001f;
    m_parts.level->UpdateShake(*Game::GetInstance());
    EXPECT_NEAR(m_parts.level->ShakeOffset().y, 8.0f, 0.01f);
    game_work.frameTime = 0.998f;
    m_parts.level->UpdateShake(*Game::GetInstance());
    EXPECT_NEAR(m_parts.level->ShakeOffset().y, 1.0f, 0.01f);
    m_parts.level->StopShake();
    EXPECT_NEAR(m_parts.level->ShakeOffset().y, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(m_parts.level->GetAllOffsets().y, 0.0f);
}
}
