// The gravity and alarm missions: flips as changes of the suit's pull while riding it (the
// sign taking 0 as its own), mounting never a flip, the run's count emptied on the board and
// by a restart, the suit's type asked for until the mission goes; alarm touches counted from
// the run's tally, per run or over all runs, and the records each adds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/AlarmObjective.h"
#include "Game/Missions/GravityObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/ZapperObjective.h"
#include "Game/Vehicles/VehicleGravitySuit.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/VehicleTableSupport.h"

namespace
{
    // A suit whose pull the test sets.
    class PulledSuit : public VehicleGravitySuit
    {
    public:
        // Pull writes the suit's gravity directly, so a test picks the pull for each frame.
        explicit PulledSuit(VehicleInfo* info) : VehicleGravitySuit(info) {}
        void Pull(float gravity) { m_gravity = gravity; }
    };

    // A player who mounts and leaves the vehicle the test gives it.
    class SuitRider : public MissionTest::CountingPlayer
    {
    public:
        // The vehicles belong to the fixture's unique_ptrs; the pointer is cleared before the base
        // destructor runs.
        ~SuitRider() override { m_vehicle = nullptr; }
        void Ride(Vehicle* vehicle) { m_vehicle = vehicle; }
    };

    class GravityAlarmMissions : public MissionTest::Fixture
    {
    protected:
        // Both vehicles are PulledSuit objects that differ only in their name, so the objective
        // must tell the gravity suit from others by its info.
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            EnsureSupportActors();
            game_work.pPlayer = &m_rider;
            game_work.alarmsTouched = 0;
            std::snprintf(m_suitInfo.vehicleName, sizeof m_suitInfo.vehicleName, "Gravity Suit");
            std::snprintf(m_mechInfo.vehicleName, sizeof m_mechInfo.vehicleName, "Mech");
            m_suit.reset(new PulledSuit(&m_suitInfo));
            m_mech.reset(new PulledSuit(&m_mechInfo));
        }
        // The rider lets go of its vehicle before the vehicles are destroyed, so it never points
        // at a freed one.
        void TearDown() override
        {
            m_rider.Ride(nullptr);
            m_suit.reset();
            m_mech.reset();
            game_work.alarmsTouched = 0;
            MissionTest::Fixture::TearDown();
        }

        // One update per step: 'n' on foot, 'm' on another vehicle, else the suit's pull
        // ('+' 1, '0' 0, '-' -1).
        void Ride(GravityObjective& objective, const char* steps)
        {
            for (const char* s = steps; *s; ++s)
            {
                if (*s == 'n')
                    m_rider.Ride(nullptr);
                else if (*s == 'm')
                {
                    // The mech gets a pull of -1 so that a change of pull on another vehicle would
                    // be noticed if it were wrongly counted.
                    m_mech->Pull(-1.0f);
                    m_rider.Ride(m_mech.get());
                }
                else
                {
                    // Any character other than 'n', 'm', '+' or '-' sets a pull of 0.
                    m_suit->Pull(*s == '+' ? 1.0f : (*s == '-' ? -1.0f : 0.0f));
                    m_rider.Ride(m_suit.get());
                }
                objective.Update();
            }
        }

        SuitRider m_rider;
        VehicleInfo m_suitInfo;
        VehicleInfo m_mechInfo;
        std::unique_ptr<PulledSuit> m_suit;
        std::unique_ptr<PulledSuit> m_mech;
    };
}

TEST_F(GravityAlarmMissions, FlipsAreChangesOfTheSuitsPullWhileRidingIt)
{
    struct Case
    {
        const char* steps;
        int flips;
    } cases[] = {
        {"+", 0},      {"-", 0},          {"+0-", 2},       {"+-+-", 3},    {"++++", 0},
        {"+n-", 0},    {"+-n+-", 2},      {"+m-m+", 0},     {"-m+", 0},     {"0+", 1},
    };
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("CHANGE_GRAVITY", "9");
        GravityObjective objective(&info);
        Ride(objective, c.steps);
        EXPECT_EQ(objective.GetCount(), c.flips) << c.steps;
        // Remaining stays at the full target whatever the count, because no running count is
        // shown.
        EXPECT_EQ(objective.GetRemaining(), 9) << "no running count is shown";
    }
}

TEST_F(GravityAlarmMissions, FiveFlipsCompleteInOneRunButNotSpreadOverTwo)
{
    MISSION_INFORMATION info = MissionTest::Definition("CHANGE_GRAVITY", "5");
    GravityObjective oneRun(&info);
    // Four flips, then a step on foot; riding back with "-" is a mount and the "+" that follows is
    // the fifth flip.
    Ride(oneRun, "+-+-+n");
    EXPECT_EQ(oneRun.GetCount(), 4);
    Ride(oneRun, "-+");
    EXPECT_TRUE(info.completed);
    EXPECT_EQ(oneRun.GetRemaining(), 0);

    MISSION_INFORMATION spread = MissionTest::Definition("CHANGE_GRAVITY", "5");
    GravityObjective twoRuns(&spread);
    Ride(twoRuns, "+-+-n");
    // The board (task 4) empties the run's count, and flips ridden in task 5 are not counted.
    SetTask(4);
    twoRuns.Update();
    SetTask(5);
    Ride(twoRuns, "+-");
    EXPECT_EQ(twoRuns.GetCount(), 0) << "flips count only in the run";
    SetTask(2);
    // Back in the play task, the two steps give only one flip.
    Ride(twoRuns, "+-");
    EXPECT_EQ(twoRuns.GetCount(), 1);
    twoRuns.LevelRestarted();
    EXPECT_EQ(twoRuns.GetCount(), 0);
    Ride(twoRuns, "+");
    EXPECT_EQ(twoRuns.GetCount(), 0) << "a restart forgets the pull: riding on is a mount";
    EXPECT_FALSE(spread.completed);
}

TEST_F(GravityAlarmMissions, TheSuitIsAskedForUntilTheMissionIsReplaced)
{
    // The table lists the suit third, so its index is 2.
    VehicleTableTest::Loaded table(SpriteTest::Folder() + "/base",
                                   {"<vehicleName value='Mech'/>", "<vehicleName value='Bird'/>",
                                    "<vehicleName value='Gravity Suit'/>"});
    ASSERT_TRUE(table.loaded);
    MISSION_INFORMATION info = MissionTest::Definition("CHANGE_GRAVITY", "");
    GravityObjective objective(&info);
    // The index is asked for at construction and stays the same after the mission completes.
    EXPECT_EQ(objective.GetVehicleIdx(), 2);
    SetTask(1);
    objective.Update();
    EXPECT_FALSE(info.completed) << "an empty target completes in the run only";
    SetTask(2);
    objective.Update();
    EXPECT_TRUE(info.completed);
    EXPECT_EQ(objective.GetVehicleIdx(), 2);
}

TEST_F(GravityAlarmMissions, AlarmTouchesCountPerRunOrOverAllRuns)
{
    struct Case
    {
        const char* type;
        bool completes;
    } cases[] = {{"TOUCH_ALARM", false}, {"TOUCH_ALARM_TOTAL", true}};
    for (const Case& c : cases)
    {
        game_work.alarmsTouched = 0;
        SetTask(2);
        MISSION_INFORMATION info = MissionTest::Definition(c.type, "3", "", "COINS_RUN", true);
        AlarmObjective objective(&info);
        game_work.alarmsTouched = 2;
        objective.Update();
        EXPECT_EQ(objective.GetRemaining(), 1) << c.type;
        // The run ends; the results screen clears the tally and the next level starts at 0.
        SetTask(4);
        objective.Update();
        SetTask(5);
        // The tally dropping to 0 for the next level must not be read as a loss.
        game_work.alarmsTouched = 0;
        objective.Update();
        SetTask(2);
        objective.Update();
        EXPECT_EQ(objective.GetCount(), c.completes ? 2 : 0) << c.type;
        game_work.alarmsTouched = 1;
        objective.Update();
        EXPECT_EQ(info.completed, c.completes) << c.type;
    }
}

TEST_F(GravityAlarmMissions, ARestartEmptiesThePerRunCountAndNoTouchCountsTwice)
{
    for (const char* type : {"TOUCH_ALARM", "TOUCH_ALARM_TOTAL"})
    {
        game_work.alarmsTouched = 0;
        MISSION_INFORMATION info = MissionTest::Definition(type, "9");
        AlarmObjective objective(&info);
        game_work.alarmsTouched = 2;
        objective.Update();
        // A restart empties the per-run count; the total keeps its 2, and the tally reset to 0
        // afterwards takes nothing away.
        objective.LevelRestarted();
        game_work.alarmsTouched = 0;
        objective.Update();
        const int kept = std::string(type) == "TOUCH_ALARM" ? 0 : 2;
        EXPECT_EQ(objective.GetCount(), kept) << type;
        // Rising from 0 to 1 adds exactly one, so touches from before the restart are not counted
        // again.
        game_work.alarmsTouched = 1;
        objective.Update();
        EXPECT_EQ(objective.GetCount(), kept + 1) << type;
    }
}

TEST_F(GravityAlarmMissions, AnAlarmMadeMidRunCountsOnlyLaterTouches)
{
    // Made with the tally already at 4, the objective counts from there: 6 makes 2, which meets
    // the target.
    game_work.alarmsTouched = 4;
    MISSION_INFORMATION info = MissionTest::Definition("TOUCH_ALARM", "2");
    AlarmObjective objective(&info);
    objective.Update();
    EXPECT_EQ(objective.GetCount(), 0);
    game_work.alarmsTouched = 6;
    objective.Update();
    EXPECT_TRUE(info.completed);
    EXPECT_EQ(objective.GetRemaining(), 0);
}

TEST_F(GravityAlarmMissions, TheRecordsRoundTripAndAShortOneFails)
{
    MISSION_INFORMATION gravityInfo = MissionTest::Definition("CHANGE_GRAVITY", "9");
    GravityObjective gravity(&gravityInfo);
    Ride(gravity, "+-+");
    std::vector<u8> bytes = SavedBytes(gravity, "gravity_record.bin");
    ASSERT_EQ(bytes.size(), MissionObjective::SAVE_RECORD_SIZE + GravityObjective::SAVE_RECORD_SIZE);
    // Count 2 from "+-+" is the first byte after the common record, and the last byte is set
    // because the rider is on the suit.
    EXPECT_EQ(bytes[MissionObjective::SAVE_RECORD_SIZE], 2) << "the count first";
    EXPECT_EQ(bytes.back(), 1) << "riding the suit last";
    GravityObjective loadedGravity(&gravityInfo);
    ASSERT_TRUE(SpriteTest::LoadRecord("gravity_record.bin", loadedGravity));
    // The loaded objective keeps the saved "+" pull, so "-" is a flip and not a mount.
    Ride(loadedGravity, "-");
    EXPECT_EQ(loadedGravity.GetCount(), 3) << "the pull seen before the save is the reference";
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("gravity_short.bin", bytes, bytes.size() - 1));

    game_work.alarmsTouched = 0;
    MISSION_INFORMATION alarmInfo = MissionTest::Definition("TOUCH_ALARM_TOTAL", "9");
    AlarmObjective alarm(&alarmInfo);
    game_work.alarmsTouched = 3;
    alarm.Update();
    bytes = SavedBytes(alarm, "alarm_record.bin");
    ASSERT_EQ(bytes.size(), MissionObjective::SAVE_RECORD_SIZE + AlarmObjective::SAVE_RECORD_SIZE);
    // The alarm record stores the last tally seen (3), then the count 4 bytes later; loaded, 9
    // minus 3 leaves 6.
    EXPECT_EQ(bytes[MissionObjective::SAVE_RECORD_SIZE], 3) << "the tally seen first";
    EXPECT_EQ(bytes[MissionObjective::SAVE_RECORD_SIZE + 4], 3) << "then the count";
    AlarmObjective loadedAlarm(&alarmInfo);
    ASSERT_TRUE(SpriteTest::LoadRecord("alarm_record.bin", loadedAlarm));
    EXPECT_EQ(loadedAlarm.GetRemaining(), 6);
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("alarm_short.bin", bytes, bytes.size() - 1));

    // Fresh objectives load the records that are one byte short; both loads must fail.
    GravityObjective cutGravity(&gravityInfo);
    AlarmObjective cutAlarm(&alarmInfo);
    EXPECT_FALSE(SpriteTest::LoadRecord("gravity_short.bin", cutGravity));
    EXPECT_FALSE(SpriteTest::LoadRecord("alarm_short.bin", cutAlarm));
}

TEST_F(GravityAlarmMissions, TheFactoryBuildsTheZapperAlarmAndGravityKinds)
{
    const struct
    {
        const char* type;
        bool zapper, alarm, gravity;
    } cases[] = {{"FLY_OVER_ZAPPER", true, false, false}, {"FLY_OVER_ZAPPER_TOTAL", true, false, false},
                 {"SLALOM_ZAPPERS", true, false, false},  {"TOUCH_ALARM", false, true, false},
                 {"TOUCH_ALARM_TOTAL", false, true, false}, {"CHANGE_GRAVITY", false, false, true}};
    for (const auto& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition(c.type, "5");
        std::unique_ptr<MissionObjective> objective(
            MissionManager::LoadMissionObjectiveType(&info, MissionManager::GetMissionObjectiveType(&info)));
        ASSERT_NE(objective, nullptr) << c.type;
        EXPECT_EQ(dynamic_cast<ZapperObjective*>(objective.get()) != nullptr, c.zapper) << c.type;
        EXPECT_EQ(dynamic_cast<AlarmObjective*>(objective.get()) != nullptr, c.alarm) << c.type;
        EXPECT_EQ(dynamic_cast<GravityObjective*>(objective.get()) != nullptr, c.gravity) << c.type;
        EXPECT_FALSE(objective->IsDistanceObjective()) << c.type;
        EXPECT_EQ(objective->GetRemaining(), 5) << c.type;
    }
}
