// The missile table: its two speeds, the spawn weight by streak distance, and files that
// leave things out or go beyond the table's limit.

#include <gtest/gtest.h>

#include <string>

#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/LevelGeneration/MissileManager.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"

namespace
{
    // Each test gets its own LevelTest::Parts, so the level, pools and tuning values are fresh.
    // TearDown zeroes SPAWN_MISSILE_PROB because Update and Reset write that global, and the value
    // would otherwise carry into later tests.
    class MissileManagerTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            SpriteTest::RemoveAsset("xml/missiles_test.xml");
            Settings::SPAWN_MISSILE_PROB = 0.0f;
        }

        // Every call overwrites the same scratch file inside the <m><missile_file> wrapper, so
        // each table must read its file when it is constructed, before the next call replaces it.
        Ombrel::SmartPtr<MissileManager> Table(const std::string& body)
        {
            SpriteTest::WriteAsset("xml/missiles_test.xml", "<m><missile_file>" + body + "</missile_file></m>");
            return Ombrel::SmartPtr<MissileManager>(new MissileManager("missiles_test.xml"));
        }

        LevelTest::Parts m_parts;
    };
}

TEST_F(MissileManagerTest, TheFirstOfEachSpeedCountsAndAMissingOneIsZero)
{
    // In the first case the first chaseSpeed (3) wins over the later 5. A speed that is absent or
    // has no value attribute reads 0, and an empty body still counts as loaded.
    struct Case
    {
        const char* body;
        float chase, speed;
    } const cases[] = {
        {"<chaseSpeed value='3'/><missileSpeed value='8'/><chaseSpeed value='5'/>", 3.0f, 8.0f},
        {"<missileSpeed value='8.5'/>", 0.0f, 8.5f},
        {"<chaseSpeed/><missileSpeed value='2'/>", 0.0f, 2.0f},
        {"", 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Ombrel::SmartPtr<MissileManager> table = Table(c.body);
        ASSERT_TRUE(table->IsLoaded()) << c.body;
        EXPECT_EQ(table->GetChaseSpeed(), c.chase) << c.body;
        EXPECT_EQ(table->GetMissileSpeed(), c.speed) << c.body;
    }
}

TEST_F(MissileManagerTest, TheSpawnWeightFollowsTheStreakDistance)
{
    // Parts sets DISTANCE_DIVISOR to 10. So 2990 of travel stays short of the step at 300 and
    // keeps the first value 10, while 3000 reaches it and gives 20. A table whose only step starts
    // at 300 gives 20 even before any travel.
    struct Case
    {
        const char* steps;
        float move;
        float value;
    } const cases[] = {
        {"<probability value='10' startDistance='0'/><probability value='20' startDistance='300'/>", 2990.0f, 10.0f},
        {"<probability value='10' startDistance='0'/><probability value='20' startDistance='300'/>", 3000.0f, 20.0f},
        {"<probability value='20' startDistance='300'/>", 0.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        Ombrel::SmartPtr<MissileManager> table = Table(c.steps);
        const float before = m_parts.level->GetTravel();
        m_parts.level->MoveLevel(c.move);
        table->Update();
        EXPECT_EQ(Settings::SPAWN_MISSILE_PROB, c.value) << c.steps << " at " << m_parts.level->GetStreakDistanceRan();
        // The move is negative, by the travel this case added, so every case starts from the same
        // travel.
        m_parts.level->MoveLevel(before - m_parts.level->GetTravel());
    }
    // Reset of a table with no steps sets the weight to 0. With steps, Reset takes the first
    // step's value (7) even though its startDistance of 500 has not been reached.
    Table("")->Reset();
    EXPECT_EQ(Settings::SPAWN_MISSILE_PROB, 0.0f) << "no steps";
    Table("<probability value='7' startDistance='500'/><probability value='9'/>")->Reset();
    EXPECT_EQ(Settings::SPAWN_MISSILE_PROB, 7.0f) << "the first step";
}

TEST_F(MissileManagerTest, ExcessStepsAreDroppedWithALogLineAndAMissingFileIsReadOnce)
{
    std::string steps;
    // Twenty steps go past the limit of 16. The table keeps 16 and reports the overflow on stderr.
    for (int i = 0; i < 20; ++i)
        steps += "<probability value='" + std::to_string(i) + "'/>";
    testing::internal::CaptureStderr();
    Ombrel::SmartPtr<MissileManager> table = Table(steps);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(table->spawnStepCount, 16u);
    EXPECT_NE(err.find("missile table spawn: more than 16 steps"), std::string::npos) << err;

    // The file is removed first so it is surely absent. The manager then reports not loaded rather
    // than failing.
    SpriteTest::RemoveAsset("xml/missiles_missing.xml");
    MissileManager missing("missiles_missing.xml");
    EXPECT_FALSE(missing.IsLoaded());
}

TEST_F(MissileManagerTest, ThePacingSystemForwardsTheSpeedsOfASetsTable)
{
    // The returned table is dropped; only the file it wrote matters, because the pacing file names
    // it as the default MISSILE table.
    Table("<chaseSpeed value='3'/><missileSpeed value='8'/>");
    SpriteTest::WriteAsset("xml/levelpacing.xml",
                           "<p><level_sequencing><Default><File type='MISSILE' filename='missiles_test.xml'/>"
                           "</Default><Streak name='none'/></level_sequencing></p>");
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    ASSERT_TRUE(pacing->LoadContent());
    EXPECT_EQ(pacing->GetChaseSpeed(0), 3.0f);
    EXPECT_EQ(pacing->GetMissileSpeed(0), 8.0f);
    // Index 1 has no missile table in this file, so both of its speeds are expected to be 0.
    EXPECT_EQ(pacing->GetChaseSpeed(1), 0.0f);
    EXPECT_EQ(pacing->GetMissileSpeed(1), 0.0f);
    // The pacing system is a singleton, so it is unloaded and its file removed to keep later tests
    // from seeing this table.
    pacing->UnloadContent();
    SpriteTest::RemoveAsset("xml/levelpacing.xml");
}
