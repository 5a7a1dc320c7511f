// A run's start: the order of the generator's draws around the re-seed, the first room
// laid from the cursor, and the game record's per-run fields.

#include <gtest/gtest.h>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/PerkSystemManager.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"

namespace
{
class LevelRunStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parts.Image("textures/rs/in.tex", 256, 320);
        m_parts.Image("textures/rs/floor.tex", 256, 96);
        // Weight 0: choosing chunks draws nothing; a long room: the first screen is one room.
        const std::string body = LevelTest::Chunk("transitionIn='true'", "rs/in.tex", 256, 0, 256) +
                                 LevelTest::Chunk("type='1' probability='0'", "rs/floor.tex", 256, 0, 256);
        LevelTest::Parts::Room("rs_a.xml", LevelTest::RoomFile("chunkMaxSize='100000' type='0'", body));
        LevelTest::Parts::Room("rs_b.xml", LevelTest::RoomFile("chunkMaxSize='100000' type='1'", body));
        m_parts.Load({{"rs_a.xml", "5"}, {"rs_b.xml", "5"}});
        Settings::MAX_MENU_WORKERS = 0.0f;
        Settings::START_MIN_SPAWN_INTERVAL = 300.0f;
        Settings::START_MAX_SPAWN_INTERVAL = 500.0f;
    }
    void TearDown() override
    {
        Settings::START_MIN_SPAWN_INTERVAL = Settings::START_MAX_SPAWN_INTERVAL = 0.0f;
        game_work.randomSeedCounter = 0;
        game_work.coinTint = game_work.coinTintPending = 0;
        game_work.forceDudMissile = 0;
        game_work.lostDogCounter = 0;
    }

    LevelTest::Parts m_parts;
};

TEST_F(LevelRunStartTest, DrawsAfterTheReseedAreTwoForTheFirstTokenAndPigThenTheSpawnPoint)
{
    game_work.randomSeedCounter = 4242;
    MathHelper::RandomSeed(7);
    m_parts.level->Load(*Game::GetInstance());
    MersenneTwister expected(4242);
    expected.genrand_real2();
    expected.genrand_real2();
    expected.genrand_real1();
    // Then each chunk laid (one strip each) takes its two draws for a scientist.
    for (int i = 0; i < 2 * m_parts.level->ChunkCount(); ++i)
        expected.genrand_int31();
    EXPECT_EQ(MathHelper::mt.genrand_int31(), expected.genrand_int31());

    // The same seed counter lays the same level, whatever came before.
    const float last = m_parts.level->GetLastChunk()->GetPos().x;
    MathHelper::RandomSeed(99);
    m_parts.level->Unload();
    m_parts.level->Load(*Game::GetInstance());
    EXPECT_FLOAT_EQ(m_parts.level->GetLastChunk()->GetPos().x, last);
}

TEST_F(LevelRunStartTest, TheFirstTokenAndPigAreDueBetweenTheirFirstDistances)
{
    // The generator's default seed: its first draw in [0, 1) is 0.81472.
    game_work.randomSeedCounter = 5489;
    m_parts.level->Load(*Game::GetInstance());
    EXPECT_NEAR(m_parts.level->GetLastSlotTokenDistance(), -637.06f, 0.01f);
    EXPECT_EQ(m_parts.level->GetSlotTokensThisKilometre(), 0);
    MersenneTwister draws(5489);
    draws.genrand_real2();
    const float pig = 200.0f + 200.0f * static_cast<float>(draws.genrand_real2()) - 1000.0f;
    EXPECT_FLOAT_EQ(m_parts.level->GetLastFlyingPigDistance(), pig);
    EXPECT_EQ(m_parts.level->GetFlyingPigsThisKilometre(), 0);
}

TEST_F(LevelRunStartTest, RunStartsStillAtTheCursorWithTheStartVelocity)
{
    m_parts.level->MoveLevel(5000.0f);
    Settings::CURRENT_LEVEL_VELOCITY = 555.0f;
    m_parts.level->IncreaseSpeed(300.0f, true);
    m_parts.level->StartFlash(1.0f, Colour::White, 255);
    m_parts.level->boostRingBoost = true;
    game_work.coinTintPending = 1;
    m_parts.level->Load(*Game::GetInstance());
    EXPECT_FLOAT_EQ(m_parts.level->GetTravel(), 0.0f);
    EXPECT_FLOAT_EQ(m_parts.level->GetOffset().x, 128.0f);
    EXPECT_FLOAT_EQ(Settings::CURRENT_LEVEL_VELOCITY, 300.0f);
    EXPECT_FLOAT_EQ(m_parts.level->GetSpeedIncreaseValue(), 0.0f);
    EXPECT_FALSE(m_parts.level->IsScreenFlashing());
    EXPECT_FALSE(m_parts.level->boostRingBoost);
    EXPECT_TRUE(m_parts.level->IsTutorial());
    EXPECT_FLOAT_EQ(Settings::MIN_SPAWN_INTERVAL, 300.0f);
    EXPECT_FLOAT_EQ(Settings::MAX_SPAWN_INTERVAL, 500.0f);
    EXPECT_EQ(game_work.coinTint, 1);
    EXPECT_EQ(game_work.coinTintPending, 0);
    EXPECT_EQ(game_work.forceDudMissile, 1);
    // The first room's way in starts 65 left of the cursor at 128.
    ASSERT_GT(m_parts.level->ChunkCount(), 1);
    EXPECT_FLOAT_EQ(m_parts.level->Chunks().Begin().Curr()->item->GetPos().x, 63.0f + 128.0f);
    EXPECT_EQ(LevelGeneration::sectorIdx, 1);
}

TEST_F(LevelRunStartTest, RunsWithoutThePetDogAreCountedUpToFive)
{
    game_work.lostDogCounter = 0;
    const int expected[] = {1, 2, 3, 4, 5, 5};
    for (int e : expected)
    {
        m_parts.level->Load(*Game::GetInstance());
        EXPECT_EQ(game_work.lostDogCounter, e);
    }
}

TEST_F(LevelRunStartTest, RewindRebuildsTheLevelBehindWhereItStarted)
{
    PerkSystemManager::GetInstance()->GetPerk(PerkSystemManager::PERK_REWIND)->value = 100.0f;
    m_parts.level->Load(*Game::GetInstance());
    m_parts.level->MoveLevel(5000.0f);
    m_parts.level->SetRewindStart(-5000.0f, 500);
    game_work.pGame = Game::GetInstance();
    m_parts.level->ResetAtDistance();
    // Back by the gadget's 100 + 10 (less than 500 - 30), then 75 more for the view.
    EXPECT_FLOAT_EQ(m_parts.level->GetOffset().x, -5000.0f + 1100.0f - 750.0f);
    EXPECT_FLOAT_EQ(m_parts.level->GetTravel(), 5000.0f);
    // The first room laid afresh from 3900 - 480, its way in 65 left of that.
    ASSERT_GT(m_parts.level->ChunkCount(), 0);
    EXPECT_FLOAT_EQ(m_parts.level->Chunks().Begin().Curr()->item->GetPos().x, 3420.0f - 65.0f + 128.0f);
    EXPECT_TRUE(m_parts.level->IsTutorial());
    PerkSystemManager::GetInstance()->GetPerk(PerkSystemManager::PERK_REWIND)->value = 0.0f;
}
}
