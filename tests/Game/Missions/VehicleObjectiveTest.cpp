// The vehicle missions: rides counted on their first frame, wrecks on their last, one ride's
// distance against the sum of rides, tokens only on the named vehicle, the per-run count
// that the results board empties, the any-vehicle kinds' drawn type and its save, and the
// texts with the vehicle named in either place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/VehicleObjective.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Support/VehicleTableSupport.h"

namespace
{
    const char* const VEHICLE_MISSION_STRINGS = "VEHICLE_MISSION_MECH - the Mech\n"
                                                "VEHICLE_MISSION_BIRD - the Bird\n"
                                                "VEHICLE_MISSION_DRAGON - the Dragon\n"
                                                "RIDE_TEXT - Ride %s %i times\n"
                                                "RIDE_DIST_TEXT - Ride %i m on %s\n"
                                                "RIDE_ANY_TEXT - Ride %i vehicles\n";
    // These indexes follow the order of the entries that LoadVehicles hands the table: Mech first,
    // then Bird, then Dragon. The name tests rely on that order.
    const s32 VEHICLE_TEST_MECH = 0;
    const s32 VEHICLE_TEST_BIRD = 1;
    const s32 VEHICLE_TEST_DRAGON = 2;

    class VehicleMissions : public MissionTest::Fixture
    {
    protected:
        // The base fixture sets up first. Then its strings are replaced by the base STRINGS plus
        // the vehicle keys. Then the vehicles are read. Slot tokens are zeroed last, so every test
        // starts from no tokens.
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            UseStrings((std::string(MissionTest::STRINGS) + VEHICLE_MISSION_STRINGS).c_str());
            LoadVehicles();
            game_work.slotTokens = 0;
        }
        // The mech, the bird and the dragon (which no pickup brings) as the pacing's vehicles.
        void LoadVehicles()
        {
            // The old table is destroyed before the new one is read. A bare reset(new ...) would
            // build the new table while the old one still existed.
            m_table.reset();
            // The Dragon has probability 0, so the any-vehicle kinds can never draw it. It still
            // has a MissionText, so a mission that names it gets a readable text.
            m_table.reset(new VehicleTableTest::Loaded(
                SpriteTest::Folder() + "/base",
                {"<vehicleName value='Mech'/><probability value='10'/><MissionText value='VEHICLE_MISSION_MECH'/>",
                 "<vehicleName value='Bird'/><probability value='10'/><MissionText value='VEHICLE_MISSION_BIRD'/>",
                 "<vehicleName value='Dragon'/><probability value='0'/>"
                 "<MissionText value='VEHICLE_MISSION_DRAGON'/>"}));
            // A fatal assertion inside this void helper only returns from the helper, so SetUp
            // goes on even when the table failed to load.
            ASSERT_TRUE(m_table->loaded);
        }
        void TearDown() override
        {
            // The rider is put on foot before the table and base fixture go, so no test leaves the
            // player inside a vehicle.
            m_rider.Board(-1);
            m_table.reset();
            game_work.slotTokens = 0;
            MissionTest::Fixture::TearDown();
        }
        void Board(s32 type) { m_rider.Board(type); }

        std::unique_ptr<VehicleTableTest::Loaded> m_table;
        // Base-class members are built before this one, so m_player already exists when the rider
        // binds to it.
        MissionTest::Rider m_rider{m_player};
        MissionTest::RunDistance m_distance;
    };

    // One frame: riding `type` (-1: on foot) at run distance d.
    struct VehicleFrame
    {
        s32 type;
        s32 d;
    };
}

TEST_F(VehicleMissions, DistanceKindsMeasureOneRideOrTheSumOfRides)
{
    struct Case
    {
        const char* kind;
        std::vector<VehicleFrame> frames;
        // This is an index into frames. The objective must report complete on that frame and on
        // every later one.
        s32 completesAtFrame; // -1: never
    } const cases[] = {
        // Two rides of 300 are no ride of 500.
        {"VEHICLE_DISTANCE", {{0, 0}, {0, 300}, {-1, 300}, {0, 400}, {0, 700}, {-1, 700}}, -1},
        // One ride of 500 completes while riding.
        {"VEHICLE_DISTANCE", {{0, 100}, {0, 599}, {0, 600}}, 2},
        // Another vehicle starts nothing; boarding the named one later starts from there.
        {"VEHICLE_DISTANCE", {{1, 0}, {1, 450}, {-1, 450}, {0, 460}, {0, 959}, {0, 960}}, 5},
        // 300, then 250 more: complete during the second ride when the sum reaches 500.
        {"VEHICLE_FLY_TOTAL", {{0, 0}, {0, 300}, {-1, 300}, {0, 1000}, {0, 1199}, {0, 1200}}, 5},
        {"VEHICLE_FLY_TOTAL", {{1, 0}, {1, 900}, {-1, 900}}, -1},
        // A ride that ends exactly on the target completes as it ends.
        {"VEHICLE_FLY_TOTAL_ANY", {{1, 0}, {1, 300}, {-1, 300}, {2, 300}, {2, 499}, {-1, 500}}, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // The any-vehicle kind takes its target as Param1 and names no vehicle. The other kinds
        // take the vehicle name and then the target.
        const bool any = std::string(c.kind) == "VEHICLE_FLY_TOTAL_ANY";
        MISSION_INFORMATION info = MissionTest::Definition(c.kind, any ? "500" : "Mech", any ? "" : "500");
        // The run distance goes back to 0 before the objective is built, so no case inherits the
        // last case's distance.
        m_distance.Set(0);
        VehicleObjective objective(&info);
        for (size_t i = 0; i < c.frames.size(); ++i)
        {
            Board(c.frames[i].type);
            m_distance.Set(c.frames[i].d);
            // Boarding and distance are both set before Update, so each Update sees one frame's
            // whole state. In the second case the ride starts at 100, so 599 gives 499 and 600
            // gives 500, which completes on frame 2.
            objective.Update();
            EXPECT_EQ(objective.IsComplete(), c.completesAtFrame >= 0 && static_cast<s32>(i) >= c.completesAtFrame)
                << "frame " << i;
        }
        // Stepping off after each case makes the next case's first frame a fresh boarding.
        Board(-1);
    }
}

TEST_F(VehicleMissions, RidesCountOnBoardingAndWrecksOnLeaving)
{
    struct Case
    {
        const char* kind;
        std::vector<s32> rides; // the type ridden on each frame, -1 on foot
        s32 progress;
    } const cases[] = {
        {"VEHICLE_COLLECT", {0, 0, 0, -1, 1, -1, 0}, 2},
        {"VEHICLE_COLLECT", {0}, 1},
        {"VEHICLE_DESTROY_TOTAL", {0, 0}, 0},
        {"VEHICLE_DESTROY_TOTAL", {0, 0, -1, 1, -1, 0, -1}, 2},
        {"VEHICLE_COLLECT_ANY", {0, -1, 1, 1, -1, 2}, 3},
    };
    // In the first case, three frames on the Mech are one boarding. The Bird is ignored, and the
    // Mech boarded again on the last frame makes 2. Wrecks count only when a ride of the Mech
    // ends, so {0, 0} still riding gives 0. The any kind counts the Bird and the Dragon too, which
    // makes 3.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const bool any = std::string(c.kind) == "VEHICLE_COLLECT_ANY";
        MISSION_INFORMATION info = MissionTest::Definition(c.kind, any ? "10" : "Mech", any ? "" : "10");
        VehicleObjective objective(&info);
        for (s32 type : c.rides)
        {
            Board(type);
            objective.Update();
        }
        EXPECT_EQ(objective.GetProgress(), c.progress);
        // Remaining is the target of 10 minus the progress.
        EXPECT_EQ(objective.GetRemaining(), 10 - c.progress);
        Board(-1);
    }
}

TEST_F(VehicleMissions, TheRunsRideCountEmptiesAtTheBoardAndARestart)
{
    MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_COLLECT_GAME", "Bird", "3");
    VehicleObjective objective(&info);
    for (s32 type : {1, -1, 1, -1})
    {
        Board(type);
        objective.Update();
    }
    // Two Bird boardings, each followed by a step off, give 2 toward the target of 3.
    EXPECT_EQ(objective.GetProgress(), 2);
    // The task set here empties the per-run count on the next Update. Setting task 2 afterwards
    // lets counting resume with a new boarding, which gives 1.
    SetTask(4);
    objective.Update();
    SetTask(2);
    Board(1);
    objective.Update();
    EXPECT_EQ(objective.GetProgress(), 1);
    EXPECT_FALSE(objective.IsComplete());
    // The restart clears the count while the Bird is still being ridden.
    objective.LevelRestarted();
    EXPECT_EQ(objective.GetProgress(), 0);
    objective.Update();
    EXPECT_EQ(objective.GetProgress(), 1) << "the ride under way at a restart counts again in the new run";
}

TEST_F(VehicleMissions, ARestartWhileRidingIsNoWreck)
{
    MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_DESTROY_TOTAL", "Mech", "1");
    VehicleObjective objective(&info);
    // The ride begins before the restart. The restart drops the riding state, so stepping off
    // afterwards ends no ride and counts no wreck.
    Board(0);
    objective.Update();
    objective.LevelRestarted();
    Board(-1);
    objective.Update();
    EXPECT_EQ(objective.GetProgress(), 0);
    EXPECT_FALSE(objective.IsComplete());
}

TEST_F(VehicleMissions, TokensCountOnlyOnTheNamedVehicleAndNeverFall)
{
    MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_COLLECT_TOKEN", "Bird", "5");
    // The token baseline is set before construction, so the first rise is measured from 4.
    game_work.slotTokens = 4;
    VehicleObjective objective(&info);
    struct Step
    {
        s32 type;
        s32 tokens;
        s32 progress;
    } const steps[] = {
        {-1, 6, 0}, {0, 7, 0}, {1, 9, 2}, {1, 6, 2}, {1, 8, 4}, {-1, 9, 4}, {1, 10, 5},
    };
    // In the steps, the rise from 4 to 6 on foot and from 6 to 7 on the Mech counts nothing. The
    // rise from 7 to 9 on the Bird gives 2. The fall from 9 to 6 takes nothing away but lowers the
    // baseline, so 6 to 8 adds 2 for a total of 4. On foot, 8 to 9 counts nothing, and 9 to 10 on
    // the Bird completes at 5.
    for (const Step& s : steps)
    {
        Board(s.type);
        game_work.slotTokens = s.tokens;
        objective.Update();
        EXPECT_EQ(objective.GetProgress(), s.progress) << s.type << ' ' << s.tokens;
    }
    EXPECT_TRUE(objective.IsComplete());
}

TEST_F(VehicleMissions, AfterARideTheStoredTypeIsNoMatch)
{
    // The player keeps no type once out of the vehicle state, so a token after a ride of
    // the named vehicle counts nothing.
    MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_COLLECT_TOKEN", "Mech", "5");
    VehicleObjective objective(&info);
    Board(-1);
    // The player's stored type is set to -1 directly, without the rider, so the token rise from 0
    // to 3 matches no vehicle.
    m_player.Ride(nullptr, -1);
    game_work.slotTokens = 3;
    objective.Update();
    EXPECT_EQ(objective.GetProgress(), 0);
    // Only the stored type changes here, with no boarding. The rise from 3 to 4 counts as a Mech
    // token.
    m_player.Ride(nullptr, VEHICLE_TEST_MECH);
    game_work.slotTokens = 4;
    objective.Update();
    EXPECT_EQ(objective.GetProgress(), 1) << "a given vehicle's stored type matches";
    // The stored type goes back to -1, so the player keeps no vehicle after the test.
    m_player.Ride(nullptr, -1);
}

TEST_F(VehicleMissions, VehicleNamesSelectTheirTypeAndUnknownNamesTheFirst)
{
    struct Case
    {
        const char* name;
        s32 type;
    } const cases[] = {{"Mech", VEHICLE_TEST_MECH}, {"Bird", VEHICLE_TEST_BIRD}, {"Dragon", VEHICLE_TEST_DRAGON},
                       {"dragon", VEHICLE_TEST_MECH}, {"", VEHICLE_TEST_MECH}, {"Submarine", VEHICLE_TEST_MECH}};
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_COLLECT", c.name, "2");
        VehicleObjective objective(&info);
        EXPECT_EQ(objective.GetVehicleIdx(), c.type) << c.name;
    }
    // An unknown name behaves as the Mech. A Bird ride leaves the target of 1 unmet, and boarding
    // the Mech afterwards completes it.
    MISSION_INFORMATION unknown = MissionTest::Definition("VEHICLE_COLLECT", "Submarine", "1");
    VehicleObjective objective(&unknown);
    Board(VEHICLE_TEST_BIRD);
    objective.Update();
    EXPECT_FALSE(objective.IsComplete());
    Board(-1);
    objective.Update();
    Board(VEHICLE_TEST_MECH);
    objective.Update();
    EXPECT_TRUE(objective.IsComplete());
}

TEST_F(VehicleMissions, AnyVehicleKindsDrawASpawningTypeAndKeepTheSavedOne)
{
    std::vector<int> drawn;
    // The generator is reseeded before each constructor, so each draw can be repeated. Over 12
    // seeds both the Mech and the Bird must come up at least once.
    for (u32 seed = 1; seed <= 12; ++seed)
    {
        mt.init_genrand(seed);
        // This is the two-argument form: the kind and its target.
        MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_COLLECT_ANY", "4");
        VehicleObjective objective(&info);
        drawn.push_back(objective.GetVehicleIdx());
        EXPECT_NE(objective.GetVehicleIdx(), VEHICLE_TEST_DRAGON) << "the dragon never spawns";
    }
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), VEHICLE_TEST_MECH), 0);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), VEHICLE_TEST_BIRD), 0);

    mt.init_genrand(5);
    MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_FLY_TOTAL_ANY", "900");
    VehicleObjective saved(&info);
    const s32 savedType = saved.GetVehicleIdx();
    ASSERT_TRUE(SpriteTest::SaveRecord("vehicle_any.dat", saved));
    // Each load runs under a different seed. The record's type must win over whatever the
    // constructor drew.
    for (u32 seed = 1; seed <= 12; ++seed)
    {
        mt.init_genrand(seed);
        VehicleObjective loaded(&info);
        ASSERT_TRUE(SpriteTest::LoadRecord("vehicle_any.dat", loaded));
        EXPECT_EQ(loaded.GetVehicleIdx(), savedType);
    }
}

TEST_F(VehicleMissions, ASavedTypeThatNamesNoVehicleKeepsTheConstructorsChoice)
{
    MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_COLLECT", "Bird", "4");
    VehicleObjective objective(&info);
    // The record is the base objective's bytes followed by the vehicle objective's own bytes.
    std::vector<u8> bytes = SavedBytes(objective, "vehicle_type.dat");
    ASSERT_EQ(bytes.size(), MissionObjective::SAVE_RECORD_SIZE + VehicleObjective::SAVE_RECORD_SIZE);
    // Three is one past the last of the three vehicles, and 77 and -1 are out of range too. Each
    // one loads without error but leaves the Mech that the constructor chose.
    for (s32 type : {3, 77, -1})
    {
        // Offset 8 of the vehicle's own record holds the type, as the record-layout test also
        // checks.
        std::memcpy(&bytes[MissionObjective::SAVE_RECORD_SIZE + 8], &type, 4);
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("vehicle_type_bad.dat", bytes, bytes.size()));
        MISSION_INFORMATION other = MissionTest::Definition("VEHICLE_COLLECT", "Mech", "4");
        VehicleObjective loaded(&other);
        ASSERT_TRUE(SpriteTest::LoadRecord("vehicle_type_bad.dat", loaded)) << type;
        EXPECT_EQ(loaded.GetVehicleIdx(), VEHICLE_TEST_MECH) << type;
        ASSERT_NE(loaded.GetVehicleInfo(), nullptr);
    }
}

TEST_F(VehicleMissions, TheRecordHoldsTheCountsInOrderAndACutRecordFails)
{
    MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_FLY_TOTAL", "Bird", "900");
    game_work.slotTokens = 7;
    VehicleObjective objective(&info);
    Board(VEHICLE_TEST_BIRD);
    m_distance.Set(40);
    objective.Update();
    m_distance.Set(100);
    objective.Update();
    const std::vector<u8> bytes = SavedBytes(objective, "vehicle_record.dat");
    ASSERT_EQ(bytes.size(), MissionObjective::SAVE_RECORD_SIZE + VehicleObjective::SAVE_RECORD_SIZE);
    const u8* own = bytes.data() + MissionObjective::SAVE_RECORD_SIZE;
    // The fields after the one-byte flag sit at odd offsets, so each word is copied out with
    // memcpy rather than read through a cast pointer.
    auto word = [own](int at) {
        s32 v;
        std::memcpy(&v, own + at, 4);
        return v;
    };
    // The ride began at 40 and reached 100, so progress is 60.
    EXPECT_EQ(word(0), 60);
    EXPECT_EQ(word(4), 900);
    EXPECT_EQ(word(8), VEHICLE_TEST_BIRD);
    // Byte 12 is 1 while the Bird is being ridden, which is why the loaded copy reports IsRiding.
    EXPECT_EQ(own[12], 1);
    EXPECT_EQ(word(13), 0);
    // Offset 17 holds 40, the distance at which the ride began. Offset 21 holds the token count of
    // 7 set before construction.
    EXPECT_EQ(word(17), 40);
    EXPECT_EQ(word(21), 7);

    MISSION_INFORMATION fresh = MissionTest::Definition("VEHICLE_FLY_TOTAL", "Bird", "900");
    VehicleObjective loaded(&fresh);
    ASSERT_TRUE(SpriteTest::LoadRecord("vehicle_record.dat", loaded));
    EXPECT_EQ(loaded.GetProgress(), 60);
    EXPECT_TRUE(loaded.IsRiding());
    // One byte short of the full record is enough to make the load fail.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("vehicle_record_cut.dat", bytes, bytes.size() - 1));
    VehicleObjective short_(&fresh);
    EXPECT_FALSE(SpriteTest::LoadRecord("vehicle_record_cut.dat", short_));
}

TEST_F(VehicleMissions, TextsNameTheVehicleFirstOrLastAndShowWhatRemains)
{
    struct Case
    {
        const char* kind;
        const char* description;
        const char* param1;
        const char* param2;
        bool distance;
        const char* text;
    } const cases[] = {
        {"VEHICLE_COLLECT", "RIDE_TEXT", "Bird", "3", false, "Ride the Bird 3 times"},
        {"VEHICLE_DESTROY_TOTAL", "RIDE_TEXT", "Mech", "1500", false, "Ride the Mech 1,500 times"},
        {"VEHICLE_DISTANCE", "RIDE_DIST_TEXT", "Dragon", "2500", true, "Ride 2,500 m on the Dragon"},
        {"VEHICLE_FLY_TOTAL", "RIDE_DIST_TEXT", "Bird", "1000", true, "Ride 1,000 m on the Bird"},
        {"VEHICLE_COLLECT_TOKEN", "RIDE_TEXT", "Bird", "999", false, "Ride the Bird 999 times"},
        {"VEHICLE_COLLECT_ANY", "RIDE_ANY_TEXT", "2500", "", false, "Ride 2,500 vehicles"},
    };
    // Amounts are printed with thousands separators. The vehicle's MissionText string fills %s,
    // and the kind decides whether RIDE_TEXT or RIDE_DIST_TEXT is used. The any kind reads its
    // amount from Param1.
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition(c.kind, c.param1, c.param2, c.description, true);
        std::unique_ptr<MissionObjective> objective(
            MissionManager::LoadMissionObjectiveType(&info, ObjectiveTypeOfHash(info.missionHash)));
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(objective->IsDistanceObjective(), c.distance) << c.kind;
        EXPECT_STREQ(objective->GetDisplayText(), c.text);
    }
    MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_DISTANCE", "Mech", "2500", "RIDE_DIST_TEXT", true);
    std::unique_ptr<MissionObjective> objective(
        MissionManager::LoadMissionObjectiveType(&info, ObjectiveTypeOfHash(info.missionHash)));
    Board(VEHICLE_TEST_MECH);
    m_distance.Set(0);
    objective->Update();
    // At distance 0 nothing has been ridden, so the text stays bare.
    EXPECT_STREQ(objective->GetDisplayText(), "Ride 2,500 m on the Mech") << "nothing ridden yet";
    m_distance.Set(1);
    objective->Update();
    // One metre ridden of 2,500 leaves 2,499, which is appended after the bare text.
    EXPECT_STREQ(objective->GetDisplayText(), "Ride 2,500 m on the Mech 2,499\xEE\x80\x85 to go");
}

// An objective made before the vehicles are read names its vehicle, shows its text in every
// box and counts only its own vehicle once they are.
TEST_F(VehicleMissions, AMissionDealtBeforeTheVehiclesAreReadNamesAndCountsItsOwnOnceTheyAre)
{
    struct Case
    {
        const char* kind;
        const char* description;
        const char* param1;
        const char* param2;
        s32 own, other;
        const char* text;
    } const cases[] = {
        {"VEHICLE_DISTANCE", "RIDE_DIST_TEXT", "Dragon", "500", VEHICLE_TEST_DRAGON, VEHICLE_TEST_MECH,
         "Ride 500 m on the Dragon"},
        {"VEHICLE_FLY_TOTAL", "RIDE_DIST_TEXT", "Bird", "1000", VEHICLE_TEST_BIRD, VEHICLE_TEST_MECH,
         "Ride 1,000 m on the Bird"},
        {"VEHICLE_COLLECT", "RIDE_TEXT", "Bird", "2", VEHICLE_TEST_BIRD, VEHICLE_TEST_MECH, "Ride the Bird 2 times"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The table is dropped before the objective is built, so the objective is made while no
        // vehicles are known.
        m_table.reset();
        MISSION_INFORMATION info = MissionTest::Definition(c.kind, c.param1, c.param2, c.description, false);
        std::unique_ptr<MissionObjective> objective(
            MissionManager::LoadMissionObjectiveType(&info, ObjectiveTypeOfHash(info.missionHash)));
        ASSERT_NE(objective, nullptr);
        // The vehicles are read only after construction. The first Update must then resolve the
        // name into its type and its text.
        LoadVehicles();
        m_distance.Set(0);
        objective->Update();
        EXPECT_STREQ(objective->GetDisplayText(), c.text);
        // The fonts are built after the text is resolved, so every box carries the vehicle's name.
        objective->BuildFonts();
        for (Ombrel::BakedStringBox* box : {objective->GetPopupText(), objective->GetResultText(),
                                            objective->GetListText(), objective->GetCompletedText()})
        {
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->m_text, nullptr);
            EXPECT_STREQ(box->m_text, c.text);
        }
        EXPECT_EQ(objective->GetVehicleIdx(), c.own);
        // The other vehicle's ride is no ride of this mission's.
        Board(c.other);
        objective->Update();
        m_distance.Set(1500);
        objective->Update();
        Board(-1);
        objective->Update();
        EXPECT_FALSE(objective->IsComplete());
    }
}

TEST_F(VehicleMissions, PickupsFavourTheVehicleAMissionWants)
{
    // One starter mission names the Bird, so the manager sees the Bird among its missions and not
    // the Mech.
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='VEHICLE_COLLECT' Param1='Bird' Param2='2' "
                      "STARTER='YES' DESCRIPTION_STRING='RIDE_TEXT'/>",
                      "<Level AdvanceStars='3'/>");
    MissionManager manager;
    EXPECT_TRUE(manager.IsVehicleInMissions());
    EXPECT_TRUE(manager.IsVehicleTypeInMissions(VEHICLE_TEST_BIRD));
    EXPECT_FALSE(manager.IsVehicleTypeInMissions(VEHICLE_TEST_MECH));
    // Whatever the seed, the only vehicle wanted is the Bird, so each pick returns it.
    for (u32 seed = 1; seed <= 4; ++seed)
    {
        mt.init_genrand(seed);
        EXPECT_EQ(manager.GetVehicleTypeFromMissions(), VEHICLE_TEST_BIRD);
    }
}

TEST_F(VehicleMissions, ATextLongerThanTheFieldIsCut)
{
    // A 120-character vehicle name after 200 characters of description overflows the display text
    // field.
    const std::string vehicle(120, 'v');
    const std::string description = "LONG_RIDE_TEXT - " + std::string(200, 'd') + " %s %i\n";
    UseStrings((std::string(MissionTest::STRINGS) + "VEHICLE_MISSION_MECH - " + vehicle + "\n" + description).c_str());
    m_table.reset();
    m_table.reset(new VehicleTableTest::Loaded(
        SpriteTest::Folder() + "/base",
        {"<vehicleName value='Mech'/><probability value='10'/><MissionText value='VEHICLE_MISSION_MECH'/>"}));
    ASSERT_TRUE(m_table->loaded);
    MISSION_INFORMATION info = MissionTest::Definition("VEHICLE_COLLECT", "Mech", "123456", "LONG_RIDE_TEXT", true);
    VehicleObjective objective(&info);
    const std::string text = objective.GetDisplayText();
    // The text is cut to one character short of the field size.
    EXPECT_EQ(text.size(), static_cast<size_t>(MissionObjective::DISPLAY_TEXT_SIZE - 1));
    // The first 201 characters are the 200 'd's and the space before the vehicle name.
    EXPECT_EQ(text.substr(0, 201), std::string(200, 'd') + " ");
    Board(VEHICLE_TEST_MECH);
    objective.Update();
    // After a boarding updates the text, it is still cut to the same length.
    EXPECT_EQ(std::string(objective.GetDisplayText()).size(), static_cast<size_t>(MissionObjective::DISPLAY_TEXT_SIZE - 1));
}
