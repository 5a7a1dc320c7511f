// The missions' progress bodies and the dynamic mission files over randomly damaged copies:
// fixed seeds, bounded rounds. Each loads what it can or nothing at all, never a crash or an
// overflow; what loads keeps the manager in range and saves again; the pool deals from any
// file it could read.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Game/App/MersenneTwister.h"
#include "Game/Missions/DynamicMissionManager.h"
#include "Game/Missions/MissionManager.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/TextMutation.h"

namespace
{
    // With the fixed seeds below, every run damages the same copies in the same order, so a
    // failing round reproduces. These counts keep each test bounded.
    const int MISSION_BODY_FUZZ_ROUNDS = 50;
    const int DYNAMIC_FILE_FUZZ_ROUNDS = 40;

    // Builds all 256 byte values as the mutation alphabet, so damage to a binary body can insert
    // any byte, zero and high bytes included.
    std::string MissionFuzzAllBytes()
    {
        std::string alphabet;
        for (int b = 0; b < 256; ++b)
            alphabet += static_cast<char>(b);
        return alphabet;
    }

    // Reads a shipped asset whole in binary mode. An asset that fails to open yields an empty
    // string, since the stream iterators then read nothing.
    std::string MissionFuzzPackFile(const char* rel)
    {
        std::ifstream in(std::string(OMBREL_SOURCE_DIR) + "/assets/" + rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    class MissionSaveFuzz : public MissionTest::Fixture
    {
    protected:
        // Removes this test's damaged dynamic file and reloads the shared DynamicMissionManager,
        // so the last round's definitions do not carry into later tests.
        void TearDown() override
        {
            SpriteTest::RemoveAsset("xml/dynamicmissionsystem/dynamicmissions.xml");
            DynamicMissionManager::GetInstance()->LoadXML();
            MissionTest::Fixture::TearDown();
        }
    };
}

TEST_F(MissionSaveFuzz, DamagedMissionBodiesLoadWholeOrNotAtAll)
{
    WriteMissionFiles(MissionFuzzPackFile("xml/missionsystem/missions.xml"),
                      MissionFuzzPackFile("xml/missionsystem/missionlevelsystem.xml"));
    // The seed body is saved from a manager that has been levelled up and updated with a coin
    // count of 7, so it holds more than a fresh manager would.
    MissionManager saved;
    saved.LevelUp(3);
    saved.LevelUpLevel();
    game_work.SetCoinCount(7);
    saved.Update();
    const std::vector<u8> seed = SavedBytes(saved, "fuzz_seed.dat");
    // The seed must be more than 40 bytes, so the rounds have a real body to damage.
    ASSERT_GT(seed.size(), 40u);
    // Resets the coins so the managers loaded below are not run against the seed's count.
    game_work.SetCoinCount(0);

    const std::string alphabet = MissionFuzzAllBytes();
    std::mt19937 rng(4631);
    // One manager serves every round, so each load lands on what the previous round left. A
    // refused load must therefore still leave a state in range.
    MissionManager manager;
    for (int round = 0; round < MISSION_BODY_FUZZ_ROUNDS; ++round)
    {
        const std::string text =
            TextMutation::Mutate(std::string(seed.begin(), seed.end()), rng, alphabet, 4, 12);
        const std::vector<u8> bytes(text.begin(), text.end());
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(bytes.size()) + " bytes");
        // Mutation can leave nothing; an empty body is not written.
        if (bytes.empty())
            continue;
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("fuzz_in.dat", bytes, bytes.size()));
        const bool loaded = SpriteTest::LoadRecord("fuzz_in.dat", manager);
        // Runs after every load, whether or not it succeeded, before the range checks.
        manager.RefillUnrestoredSlots();
        EXPECT_GE(manager.GetLevelIndex(), 0);
        // The level index may equal the number of levels but never exceed it.
        EXPECT_LE(manager.GetLevelIndex(), manager.NumMissionLevels());
        EXPECT_GE(manager.GetMissionStarsCollected(), 0);
        const float percent = manager.GetMissionCompletePercent();
        EXPECT_TRUE(percent >= 0.0f && percent <= 100.0f) << percent;
        for (int slot = 0; slot < MissionManager::NUM_SLOTS; ++slot)
            if (const MissionObjective* objective = manager.GetObjective(slot))
            {
                // Whatever loads, any objective in a slot must have a unique ID under 120.
                EXPECT_LT(objective->GetUniqueID(), 120) << "a fixed mission of the file";
            }
        if (loaded)
        {
            // A body that loaded must save again to a non-empty body.
            EXPECT_FALSE(SavedBytes(manager, "fuzz_again.dat").empty());
        }
        // Updating each round means the next round's load starts from a manager that has been
        // updated.
        manager.Update();
    }
}

TEST_F(MissionSaveFuzz, DamagedDynamicFilesAndBodiesStillDeal)
{
    const std::string seedXml = MissionFuzzPackFile("xml/dynamicmissionsystem/dynamicmissions.xml");
    ASSERT_FALSE(seedXml.empty());
    std::mt19937 rng(4632);
    // Seeds the game's own generator, so the pool's dealing repeats from run to run.
    mt.init_genrand(4633);
    const std::string alphabet = MissionFuzzAllBytes();
    for (int round = 0; round < DYNAMIC_FILE_FUZZ_ROUNDS; ++round)
    {
        // This alphabet is XML punctuation, digits and capitals, so the damage yields broken tags
        // and attribute values rather than only noise.
        const std::string text = TextMutation::Mutate(seedXml, rng, "<>/=\"' -0123456789ABCDEFGIKLMNOPRSTU_", 6, 40);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + text);
        SpriteTest::WriteAsset("xml/dynamicmissionsystem/dynamicmissions.xml", text);
        DynamicMissionManager& dynamic = *DynamicMissionManager::GetInstance();
        dynamic.LoadXML();
        // Whatever the damaged file held, the tag probability table is non-empty and its first
        // entry is 0.
        ASSERT_FALSE(dynamic.GetTagProbabilities().empty());
        EXPECT_EQ(dynamic.GetTagProbabilities()[0], 0u);
        {
            MissionManager manager;
            // Each round deals at a random level below 120.
            manager.LevelUp(static_cast<int>(rng() % 120));
            for (int slot = 0; slot < MissionManager::NUM_SLOTS; ++slot)
            {
                dynamic.LoadDifficultyMission(manager, slot);
                if (const MissionObjective* objective = manager.GetObjective(slot))
                {
                    // A dealt objective either carries the ID 10000 plus its slot or is a mission
                    // the pool can find by its ID.
                    EXPECT_TRUE(objective->GetUniqueID() == 10000 + slot ||
                                dynamic.GetMission(static_cast<unsigned>(objective->GetUniqueID())) != nullptr);
                }
            }
        }
        // The body of what was read, damaged, reads whole or changes nothing.
        const std::vector<u8> body = SavedBytes(dynamic, "fuzz_dynamic.dat");
        const std::string damaged =
            TextMutation::Mutate(std::string(body.begin(), body.end()), rng, alphabet, 3, 8);
        if (damaged.empty())
            continue;
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("fuzz_dynamic_in.dat", std::vector<u8>(damaged.begin(), damaged.end()),
                                                 damaged.size()));
        // Only a refused load is checked: saving again must then give back exactly the body read
        // before the damage.
        if (!SpriteTest::LoadRecord("fuzz_dynamic_in.dat", dynamic))
        {
            EXPECT_EQ(SavedBytes(dynamic, "fuzz_dynamic_again.dat"), body);
        }
    }
}
