// The vehicle table: what its file sets, the window of the next pickup, the weighted choice
// with its recency factors, the lookups, the pacing system's forwarding, and the pack's
// own table.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/LevelGeneration/VehicleManager.h"
#include "Source/File/StringHash.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/VehicleTableSupport.h"

namespace
{
    class VehicleManagerTest : public ::testing::Test
    {
    protected:
        // Tables and Update write these Settings globals, so they are reset to stop one test's
        // values from reaching the next.
        void TearDown() override
        {
            SpriteTest::RemoveAsset("xml/vehicles_test.xml");
            Settings::SPAWN_VEHICLE_DIST = Settings::VEHICLE_EXCLUSION_DISTANCE = 0.0f;
        }

        // A table of the settings and one definition file per body.
        Ombrel::SmartPtr<VehicleManager> Table(const std::string& settings, const std::vector<std::string>& bodies)
        {
            // The settings come before the vehicleType list inside vehicle_file. Each body gets
            // its own file under xml/vehicles, named by the index.
            std::string table = "<t><vehicle_file>" + settings;
            for (size_t i = 0; i < bodies.size(); ++i)
            {
                const std::string name = "vehicle_unit_" + std::to_string(i) + ".xml";
                SpriteTest::WriteAsset("xml/vehicles/" + name, "<v>" + bodies[i] + "</v>");
                table += "<vehicleType filename='" + name + "'/>";
            }
            SpriteTest::WriteAsset("xml/vehicles_test.xml", table + "</vehicle_file></t>");
            // The table file is read when the manager is constructed, with its name taken relative
            // to xml/.
            return Ombrel::SmartPtr<VehicleManager>(new VehicleManager("vehicles_test.xml"));
        }

        static std::string Definition(const std::string& name, float probability)
        {
            return "<vehicle_file><vehicleName value='" + name + "'/><probability value='" +
                   std::to_string(probability) + "'/></vehicle_file>";
        }

        // Moves the level so that the distance ran is d.
        void RunTo(int d)
        {
            // The move is the difference from the current travel, so repeated calls land on
            // absolute distances. For example, d 750 leaves travel at 750 * DISTANCE_DIVISOR.
            m_parts.level->MoveLevel(static_cast<float>(d) * Settings::DISTANCE_DIVISOR - m_parts.level->GetTravel());
            ASSERT_EQ(m_parts.level->GetStreakDistanceRan(), d);
        }

        LevelTest::Parts m_parts;
    };
}

TEST_F(VehicleManagerTest, TheFileSetsTheTableAndItsDefinitionsInOrder)
{
    Settings::VEHICLE_EXCLUSION_DISTANCE = 77.0f;
    // The last spawnRange (500) and the last BottomHalfWeight (45) win, and a valueless
    // TopHalfWeight gives 0. A vehicleType without a filename, or naming a missing file, adds
    // nothing. A definition nested in group still counts, so the first file yields Mech and then
    // Bird.
    Ombrel::SmartPtr<VehicleManager> table =
        Table("<spawnRange value='300'/><spawnRange value='500'/><DestroyExclusionDistance value='150'/>"
              "<TopWeight value='10'/><BottomWeight value='20'/><TopHalfWeight/><BottomHalfWeight value='40'/>"
              "<BottomHalfWeight value='45'/><vehicleType/><vehicleType filename='no_such_vehicle.xml'/>",
              {Definition("Mech", 10) + "<group>" + Definition("Bird", 4) + "</group>", Definition("Dragon", 2)});
    ASSERT_TRUE(table->IsLoaded());
    EXPECT_EQ(table->spawnRange, 500.0f);
    EXPECT_EQ(Settings::VEHICLE_EXCLUSION_DISTANCE, 150.0f);
    EXPECT_EQ(table->GetTopWeightPercent(), 10);
    EXPECT_EQ(table->GetBottomWeightPercent(), 20);
    EXPECT_EQ(table->GetTopHalfWeightPercent(), 0);
    EXPECT_EQ(table->GetBottomHalfWeightPercent(), 45);
    ASSERT_EQ(table->GetVehicleCount(), 3u);
    EXPECT_STREQ(table->GetVehicleInfoPtr(0)->vehicleName, "Mech");
    EXPECT_STREQ(table->GetVehicleInfoPtr(1)->vehicleName, "Bird");
    EXPECT_STREQ(table->GetVehicleInfoPtr(2)->vehicleName, "Dragon");
    EXPECT_EQ(table->GetVehicleInfoPtr(-1), nullptr);
    EXPECT_EQ(table->GetVehicleInfoPtr(3), nullptr);

    // The table built last decides the exclusion distance, 0 when it names none.
    Table("<spawnRange value='500'/>", {});
    EXPECT_EQ(Settings::VEHICLE_EXCLUSION_DISTANCE, 0.0f);

    SpriteTest::RemoveAsset("xml/vehicles_test.xml");
    testing::internal::CaptureStderr();
    // Without the table file, the manager reports that it is not loaded. The log line is captured
    // only to keep it out of the test output.
    VehicleManager missing("vehicles_test.xml");
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(missing.IsLoaded());
}

TEST_F(VehicleManagerTest, TheNextPickupFallsInTheWindowAtOrAfterTheStreakDistance)
{
    Ombrel::SmartPtr<VehicleManager> table = Table("<spawnRange value='500'/>", {});
    struct Case
    {
        int distance;
        bool afterReset;
        float windowStart;
    } const cases[] = {
        {0, true, 0.0f},     {750, false, 1000.0f}, {1000, false, 1000.0f},
        {499, true, 0.0f},   {500, true, 0.0f},     {501, true, 1000.0f},
        {0, false, 0.0f},    {1, false, 500.0f},
    };
    for (const Case& c : cases)
    {
        RunTo(c.distance);
        table->Reset();
        if (!c.afterReset)
        {
            Settings::SPAWN_VEHICLE_DIST = 0.0f;
            table->firstSpawn = false;
        }
        // The global generator is copied so that the expected draw can be predicted without
        // advancing the real one. The pickup falls at the window start plus a draw taken modulo
        // 500.
        MersenneTwister next = mt;
        table->Update();
        EXPECT_EQ(Settings::SPAWN_VEHICLE_DIST, c.windowStart + static_cast<float>(next.genrand_int31() % 500))
            << c.distance << (c.afterReset ? " after Reset" : "");
        EXPECT_FALSE(table->firstSpawn);

        // A pending pickup is left alone.
        Settings::SPAWN_VEHICLE_DIST = 123.0f;
        next = mt;
        table->Update();
        EXPECT_EQ(Settings::SPAWN_VEHICLE_DIST, 123.0f);
        // Equal next draws show that Update took nothing from mt while the pickup was pending.
        EXPECT_EQ(mt.genrand_int31(), next.genrand_int31());
    }
}

TEST_F(VehicleManagerTest, AWindowShorterThanOneUnitPlansNothing)
{
    // Each listed range is below one unit or missing, including 0.5. The table logs once at load,
    // and Update never sets a pickup distance, whether right after Reset or later.
    for (const char* range : {"<spawnRange value='0'/>", "<spawnRange value='-500'/>", "<spawnRange value='0.5'/>", ""})
    {
        testing::internal::CaptureStderr();
        Ombrel::SmartPtr<VehicleManager> table = Table(range, {Definition("Mech", 1)});
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("no vehicle pickups are planned"), std::string::npos) << range << log;
        for (int d : {0, 750})
        {
            RunTo(d);
            table->Reset();
            table->Update();
            table->Update();
            EXPECT_EQ(Settings::SPAWN_VEHICLE_DIST, 0.0f) << range << " at " << d;
        }
    }
}

TEST_F(VehicleManagerTest, AChosenTypeWaitsWhileTheOthersRegainAQuarterAChoice)
{
    Ombrel::SmartPtr<VehicleManager> table =
        Table("<spawnRange value='500'/>", {Definition("A", 10), Definition("B", 10), Definition("C", 0)});
    // The type just chosen drops to recency 0, and each other type gains a quarter, capped at 1.
    // Type C has probability 0, so its weight is 0 and it cannot be chosen.
    const int first = table->GetVehicleType(true);
    ASSERT_LT(first, 2);
    EXPECT_EQ(table->GetVehicleInfoPtr(first)->recency, 0.0f);
    EXPECT_EQ(table->GetVehicleInfoPtr(1 - first)->recency, 1.0f);
    EXPECT_EQ(table->GetVehicleInfoPtr(2)->recency, 1.0f);
    // The first has no weight now: the second is certain.
    EXPECT_EQ(table->GetVehicleType(true), 1 - first);
    EXPECT_EQ(table->GetVehicleInfoPtr(first)->recency, 0.25f);
    EXPECT_EQ(table->GetVehicleInfoPtr(1 - first)->recency, 0.0f);
    EXPECT_EQ(table->GetVehicleInfoPtr(2)->recency, 1.0f);
    // Without the update nothing changes, and the zero-weight type never comes.
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(table->GetVehicleType(false), 2);
    EXPECT_EQ(table->GetVehicleInfoPtr(first)->recency, 0.25f);
}

TEST_F(VehicleManagerTest, WeightsAreTruncatedAndAllZeroGivesTypeZeroWithoutADraw)
{
    Ombrel::SmartPtr<VehicleManager> table =
        Table("<spawnRange value='500'/>", {Definition("A", 3), Definition("B", 1), Definition("C", -5)});
    // Weights are truncated to integers: A gives 3 * 0.25 = 0.75, which truncates to 0, and B
    // gives 1 * 1 = 1. C's -5 is never chosen, so only B can come.
    table->GetVehicleInfoPtr(0)->recency = 0.25f;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(table->GetVehicleType(false), 1);

    // B now weighs 0.5, which truncates to 0, so every weight is zero. Type 0 is returned without
    // touching mt, and even true leaves every recency as it was.
    table->GetVehicleInfoPtr(1)->recency = 0.5f;
    const MersenneTwister before = mt;
    EXPECT_EQ(table->GetVehicleType(true), 0);
    EXPECT_EQ(table->GetVehicleInfoPtr(0)->recency, 0.25f);
    EXPECT_EQ(table->GetVehicleInfoPtr(1)->recency, 0.5f);
    EXPECT_EQ(table->GetVehicleInfoPtr(2)->recency, 1.0f);
    MersenneTwister after = mt;
    EXPECT_EQ(after.genrand_int31(), MersenneTwister(before).genrand_int31());

    // An empty table also answers 0 for both kinds of choice.
    Ombrel::SmartPtr<VehicleManager> empty = Table("<spawnRange value='500'/>", {});
    EXPECT_EQ(empty->GetVehicleType(true), 0);
    EXPECT_EQ(empty->GetMissionVehicleType(), 0);
}

TEST_F(VehicleManagerTest, MissionsAskOnlyForTypesThatCanComeAndNamesMatchExactly)
{
    Ombrel::SmartPtr<VehicleManager> table = Table(
        "<spawnRange value='500'/>", {Definition("Mech", 0), Definition("Bird", 2), Definition("Dragon", 0.5f)});
    // Mech, with probability 0, is never asked for. Dragon, with 0.5, can still come here, even
    // though a truncated weight would be 0.
    for (int i = 0; i < 30; ++i)
    {
        const int type = table->GetMissionVehicleType();
        EXPECT_TRUE(type == 1 || type == 2) << type;
    }
    struct Case
    {
        const char* name;
        int type;
    } const cases[] = {{"Dragon", 2}, {"dragon", 0}, {"Bird", 1}, {"Bird ", 0}, {"", 0}, {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(table->GetVehicleTypeFromName(c.name), c.type) << (c.name ? c.name : "null");
}

TEST_F(VehicleManagerTest, ThePacingSystemForwardsToTheTableOfTheSetNamed)
{
    // Set 0 is the loaded table, and every call below passes a set index first.
    VehicleTableTest::Loaded loaded(SpriteTest::Folder() + "/base",
                                    {"<vehicleName value='Mech'/><probability value='5'/>",
                                     "<vehicleName value='Bird'/><probability value='5'/>"},
                                    "<spawnRange value='500'/><TopWeight value='7'/><BottomWeight value='8'/>"
                                    "<TopHalfWeight value='9'/><BottomHalfWeight value='10'/>");
    ASSERT_TRUE(loaded.loaded);
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    EXPECT_STREQ(pacing->GetVehicleInfoPtr(0, 1)->vehicleName, "Bird");
    EXPECT_EQ(pacing->GetVehicleTypeFromName(0, "Bird"), 1);
    EXPECT_EQ(pacing->GetVehicleTopWeightPercent(0), 7);
    EXPECT_EQ(pacing->GetVehicleBottomWeightPercent(0), 8);
    EXPECT_EQ(pacing->GetVehicleTopHalfWeightPercent(0), 9);
    EXPECT_EQ(pacing->GetVehicleBottomHalfWeightPercent(0), 10);
    // Bird's recency drops to 0, so the next choice made without an update is certainly Mech, at
    // index 0.
    pacing->UpdateVehicleTypeProbability(0, 1);
    EXPECT_EQ(pacing->GetVehicleInfoPtr(0, 1)->recency, 0.0f);
    EXPECT_EQ(pacing->GetVehicleType(0, false), 0);
    EXPECT_EQ(pacing->GetMissionVehicleType() < 2, true);

    // A set that does not exist gives the fallbacks.
    EXPECT_EQ(pacing->GetVehicleInfoPtr(1, 0), nullptr);
    EXPECT_EQ(pacing->GetVehicleTypeFromName(1, "Bird"), 0);
    EXPECT_EQ(pacing->GetVehicleTopWeightPercent(1), 0);
    EXPECT_EQ(pacing->GetVehicleType(1, true), 0);

    // A vehicle table that does not load stops the pacing system's load.
    SpriteTest::WriteAsset("xml/levelpacing.xml", "<p><level_sequencing><Default><File type='VEHICLE' "
                                                  "filename='no_such_vehicles.xml'/></Default></level_sequencing></p>");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pacing->LoadContent());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no_such_vehicles.xml"), std::string::npos);
}

TEST_F(VehicleManagerTest, ThePacksTableHoldsTheSixVehiclesWithTheirStreaks)
{
    // The real asset pack is read directly for this test. The file systems are restored at the
    // end.
    std::unique_ptr<TestFiles::DirectFiles> files(new TestFiles::DirectFiles(TestFiles::AssetPack()));
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    ASSERT_TRUE(pacing->LoadContent());
    struct Case
    {
        const char* name;
        const char* components;
        // The teleporter and the dragon draw their rider whole, head and all: no head data.
        bool placesHead;
    } const cases[] = {{"Mech", "mech", true},
                       {"Roz Ari Red", "hog", true},
                       {"Teleporter", "teleporter", false},
                       {"Gravity Suit", "gravitysuit", true},
                       {"Bird", "profitbird", true},
                       {"Dragon", "dragon", false}};
    // The six types are checked in the pack's own order, as listed in cases.
    for (int type = 0; type < 6; ++type)
    {
        const VehicleInfo* info = pacing->GetVehicleInfoPtr(0, type);
        ASSERT_NE(info, nullptr) << type;
        EXPECT_STREQ(info->vehicleName, cases[type].name);
        EXPECT_STREQ(info->componentsDir, cases[type].components);
        EXPECT_GE(info->probability, 1.0f) << info->vehicleName;
        EXPECT_EQ(!info->heads.empty(), cases[type].placesHead) << info->vehicleName;
        // sequenceBarPath is relative to the pack's root and must name an existing file.
        EXPECT_TRUE(std::filesystem::is_regular_file(TestFiles::AssetPack() + "/" + info->sequenceBarPath))
            << info->sequenceBarPath;
        // Riding it locks a streak of its own that no random decision picks.
        bool streak = false;
        for (const LevelPacingSystem::PacingManager& set : pacing->managers)
            if (set.nameHash == info->streakHash)
            {
                // The streak counts only if its hash is nonzero and the matching set has a
                // negative probability. If several sets share the hash, the last one decides.
                streak = info->streakHash != 0 && set.probability < 0.0f;
                EXPECT_TRUE(set.coinManager && set.obstaclePatterns && set.missileManager) << info->vehicleName;
            }
        EXPECT_TRUE(streak) << info->vehicleName;
    }
    // Index 6 is one past the six types, so the lookup gives null.
    EXPECT_EQ(pacing->GetVehicleInfoPtr(0, 6), nullptr);
    EXPECT_EQ(pacing->managers[0].vehicleManager->spawnRange, 500.0f);
    // The content is unloaded and the direct files dropped before the test folder's file systems
    // are registered again, so that later tests read their own assets.
    pacing->UnloadContent();
    files.reset();
    SoundTest::RegisterFileSystems(SpriteTest::Folder());
}
