// The flight and running missions: a distance during the run or judged as the results board
// opens, totals over runs, strict stretches with their touch marker, the upside-down and
// vehicle-free distances, the default vorizuv's unfired gun, the slide statistic, segments
// of running or rubbing the ceiling, and their 13-byte records.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/FlyObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Missions/RunRoofObjective.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/ResultsScreen.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Each test drives one objective by hand: m_distance sets the run distance, SetTask picks the
    // game task, and each Update lets the objective sample that state.
    class FlightMissions : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            EnsureSupportActors();
            // Clearing actors makes Markers() count only the touch markers made by the current
            // test.
            ActorManager::Instance()->Clear();
            // The global total is saved and zeroed so booked runs start from 0; TearDown puts it
            // back.
            m_totalBefore = game_work.totalDistance;
            game_work.totalDistance = 0;
            game_work.upsideDownTimer = 0.0f;
            m_player.Fly(0.0f);
            m_distance.Set(0);
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            game_work.totalDistance = m_totalBefore;
            game_work.upsideDownTimer = 0.0f;
            // Leaving a vehicle mounted would spoil the next test's vehicle-free runs.
            m_player.Ride(nullptr);
            MissionTest::Fixture::TearDown();
        }
        // The run ends and the board opens: its opening wait, then the results screen books the run.
        void EndRun(MissionObjective& objective)
        {
            // The objective is updated after every board step because it can only complete during
            // the board's short opening wait; task 5 and the results screen then book the run into
            // totalDistance.
            SetTask(4);
            MissionResultsTask::GetInstance()->Enter(*Game::GetInstance());
            objective.Update();
            for (int i = 0; i < 6; ++i)
            {
                MissionResultsTask::GetInstance()->Update(*Game::GetInstance());
                objective.Update();
            }
            SetTask(5);
            ResultsScreen().Enter(*Game::GetInstance());
            objective.Update();
        }
        void NewRun()
        {
            // Distance goes back to 0 before task 2 so the new run does not inherit the last one's
            // distance.
            m_distance.Set(0);
            SetTask(2);
        }
        static int Markers() { return ActorManager::Instance()->Count(22); }

        MissionTest::RunDistance m_distance;
        u32 m_totalBefore = 0;
    };
}

// Bound "0" means no upper limit and completes during the run at 1000; a bound of 1200 completes
// only at the board, for runs ending between 1000 and 1200 inclusive.
TEST_F(FlightMissions, ABoundedDistanceCompletesOnlyAsTheBoardOpensAfterARunWithinTheBounds)
{
    struct Case
    {
        const char* bound;
        s32 runEndsAt;
        bool duringRun;
        bool atBoard;
    } const cases[] = {
        {"0", 1000, true, true}, {"0", 999, false, false},    {"1200", 1300, false, false},
        {"1200", 1100, false, true}, {"1200", 1200, false, true}, {"1200", 999, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bound) + " " + std::to_string(c.runEndsAt));
        NewRun();
        MISSION_INFORMATION info = MissionTest::Definition("FLY_DIST", "1000", c.bound);
        FlyObjective objective(&info);
        // Distance rises in steps of 100, and the last step is clamped: a run ending at 999 feeds
        // 0 to 900 and then 999.
        for (s32 d = 0; d <= c.runEndsAt; d += 100)
        {
            m_distance.Set(d < c.runEndsAt ? d : c.runEndsAt);
            objective.Update();
        }
        m_distance.Set(c.runEndsAt);
        objective.Update();
        EXPECT_EQ(objective.IsComplete(), c.duringRun);
        EndRun(objective);
        EXPECT_EQ(objective.IsComplete(), c.atBoard);
    }
}

TEST_F(FlightMissions, TheBoardsOpeningWaitIsShort)
{
    m_distance.Set(1100);
    MISSION_INFORMATION info = MissionTest::Definition("FLY_DIST", "1000", "1200");
    FlyObjective objective(&info);
    // Five updates take the board past its wait, and the objective first samples only under task
    // 5.
    SetTask(4);
    MissionResultsTask::GetInstance()->Enter(*Game::GetInstance());
    for (int i = 0; i < 5; ++i)
        MissionResultsTask::GetInstance()->Update(*Game::GetInstance());
    // With nothing completed the board hands over to the results screen after its wait.
    ASSERT_EQ(game_work.pTaskManager->GetNextTask(), 5);
    SetTask(5);
    objective.Update();
    EXPECT_FALSE(objective.IsComplete()) << "past 1/15 s the board no longer completes missions";
}

// The distance already run when the objective is built is not counted: 900 - 400 = 500 leaves
// 4500.
TEST_F(FlightMissions, ATotalStartsFromTheDistanceAlreadyRun)
{
    m_distance.Set(400);
    MISSION_INFORMATION info = MissionTest::Definition("FLY_DIST_TOTAL", "5000");
    FlyObjective objective(&info);
    m_distance.Set(900);
    objective.Update();
    EXPECT_EQ(objective.GetRemaining(), 4500);
    EndRun(objective);
    EXPECT_EQ(game_work.totalDistance, 900u);
    NewRun();
    m_distance.Set(600);
    objective.Update();
    // The booked 500 plus 600 in the new run makes 1100.
    EXPECT_EQ(objective.GetRemaining(), 5000 - 1100);
    // A run restarted from the pause screen is never booked.
    NewRun();
    objective.LevelRestarted();
    m_distance.Set(100);
    objective.Update();
    // LevelRestarted discards the 600 of the restarted run, so 500 + 100 = 600 counts.
    EXPECT_EQ(objective.GetRemaining(), 5000 - 600);
}

// Remaining tracks the longest stretch since the last touch, and it must exceed 500: from 49 to 90
// is 41 (459), from 799 to 1299 is exactly 500 (0, incomplete), and 1300 gives 501 (-1, complete).
TEST_F(FlightMissions, StretchesAreStrictAndRestartOnATouch)
{
    MISSION_INFORMATION info = MissionTest::Definition("NO_TOUCH_CEILING_FLOOR", "500");
    FlyObjective objective(&info);
    struct Step
    {
        s32 d;
        bool touching;
        int markers;
        s32 remaining;
        bool complete;
    } const steps[] = {
        {10, false, 0, 490, false},  {49, true, 0, 490, false},   {90, false, 0, 459, false},
        {99, true, 1, 459, false},   {150, false, 1, 449, false}, {250, true, 2, 449, false},
        {251, true, 2, 449, false},  {300, true, 2, 449, false},  {400, false, 2, 400, false},
        {799, true, 3, 400, false},  {1299, false, 3, 0, false},  {1300, false, 3, -1, true},
    };
    // Markers are cumulative and one is made per new touch after a free stretch; staying in
    // contact at 251 and 300 adds none.
    for (const Step& s : steps)
    {
        // A height of 120 with the touching flag puts the player against a surface; 40 keeps it
        // clear.
        m_player.Fly(s.touching ? 120.0f : 40.0f, 1, s.touching);
        m_distance.Set(s.d);
        objective.Update();
        EXPECT_EQ(Markers(), s.markers) << s.d;
        EXPECT_EQ(objective.GetRemaining(), s.remaining) << s.d;
        EXPECT_EQ(objective.IsComplete(), s.complete) << s.d;
    }
}

TEST_F(FlightMissions, ATouchMarkerStandsBeyondTheSurfaceInRedWithItsSound)
{
    MISSION_INFORMATION info = MissionTest::Definition("NO_TOUCH_CEILING_FLOOR", "500");
    FlyObjective objective(&info);
    // The first Sounds() call empties what earlier steps played, so only the touch sound is
    // compared.
    Sounds();
    for (float height : {-120.0f, 120.0f})
    {
        ActorManager::Instance()->Clear();
        m_player.Fly(0.0f);
        m_distance.Set(0);
        objective.Update();
        m_distance.Set(60);
        objective.Update();
        m_player.Fly(height, 1, true);
        m_player.SetPosition(_Vector2<float>(-80.0f, height));
        objective.Update();
        List<Actor*>::Iterator it;
        Actor* marker = ActorManager::Instance()->GetActor(22, 0, &it);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetPosition().x, -80.0f);
        // The marker sits 16 beyond the surface: -136 for the floor at -120, 136 for the ceiling
        // at 120.
        EXPECT_EQ(marker->GetPosition().y, height + (height < 0.0f ? -16.0f : 16.0f));
        EXPECT_EQ(Sounds(), std::vector<int>{186});
    }
}

// The last upright sample is at 360, so the stretch to 660 is exactly 300 and fails; 661 gives 301
// and completes.
TEST_F(FlightMissions, UpsideDownCountsOnlyAnUnbrokenStretch)
{
    MISSION_INFORMATION info = MissionTest::Definition("FLY_UPSIDE_DOWN", "300");
    FlyObjective objective(&info);
    struct Step
    {
        s32 d;
        bool upsideDown;
        bool complete;
    } const steps[] = {{100, false, false}, {350, true, false}, {360, false, false}, {500, true, false},
                       {660, true, false}, {661, true, true}};
    SetTask(1);
    for (const Step& s : steps)
    {
        game_work.upsideDownTimer = s.upsideDown ? 1.0f : 0.0f;
        m_distance.Set(s.d);
        objective.Update();
        EXPECT_EQ(objective.IsComplete(), s.complete) << s.d;
    }
}

// A vehicle ridden at 100 spoils the run, so 1500 does not complete even though remaining reads
// -500; the board then clears the vehicle flag.
TEST_F(FlightMissions, AVehicleTakenSpoilsTheRunUntilTheBoard)
{
    MISSION_INFORMATION info = MissionTest::Definition("FLY_NO_VEHICLE", "1000");
    FlyObjective objective(&info);
    MissionTest::TypedVehicle vehicle(0);
    m_distance.Set(100);
    m_player.Ride(&vehicle);
    objective.Update();
    m_player.Ride(nullptr);
    m_distance.Set(1500);
    objective.Update();
    EXPECT_FALSE(objective.IsComplete());
    EXPECT_EQ(objective.GetRemaining(), -500);
    EndRun(objective);
    EXPECT_FALSE(objective.HadVehicle());
    // The pickup sequence counts as a vehicle taken.
    SetTask(6);
    objective.Update();
    NewRun();
    m_distance.Set(1000);
    objective.Update();
    EXPECT_FALSE(objective.IsComplete());
    objective.LevelRestarted();
    objective.Update();
    EXPECT_TRUE(objective.IsComplete());
}

// Firing spoils the run only with weapon type 0; completion is judged in task 2 and never in task
// 3.
TEST_F(FlightMissions, OnlyTheDefaultVorizuvsShotSpoilsTheRun)
{
    struct Case
    {
        s32 type;
        bool fired;
        bool complete;
    } const cases[] = {{0, false, true}, {0, true, false}, {3, true, true}};
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("FLY_NOT_MACHINEGUN_DIST", "200");
        FlyObjective objective(&info);
        m_player.SetWeaponType(c.type);
        m_player.SetFired(c.fired);
        m_distance.Set(200);
        SetTask(3);
        objective.Update();
        EXPECT_FALSE(objective.IsComplete()) << "only in the run";
        SetTask(2);
        objective.Update();
        EXPECT_EQ(objective.IsComplete(), c.complete) << c.type << ' ' << c.fired;
    }
    // The weapon state is shared with later tests, so it is reset here.
    m_player.SetWeaponType(0);
    m_player.SetFired(false);
}

// The statistic is 70 when the objective is built and it counts only growth: 110 gives 40 (10
// left), 120 gives exactly 50, which completes.
TEST_F(FlightMissions, TheSlideTotalCountsTheStatisticsGrowthInAnyTask)
{
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    const u32 key = StatisticsManager::STATISTICS_TYPE_DEATH_DISTANCE_SLID;
    const u32 before = statistics->GetValue(key);
    statistics->SetValue(key, 70);
    MISSION_INFORMATION info = MissionTest::Definition("SLIDE_DIST_TOTAL", "50");
    FlyObjective objective(&info);
    SetTask(5);
    statistics->SetValue(key, 110);
    objective.Update();
    EXPECT_EQ(objective.GetRemaining(), 10);
    EXPECT_FALSE(objective.IsComplete());
    statistics->SetValue(key, 120);
    objective.Update();
    EXPECT_TRUE(objective.IsComplete());
    statistics->SetValue(key, before);
}

// Each segment is 40 on the surface and then 10 in the air; three make 120 ≥ 100, but a single-run
// kind loses the first 80 at the board and ends with only 40.
TEST_F(FlightMissions, RunningSegmentsAddUpWithinARunOrOverRuns)
{
    struct Case
    {
        const char* kind;
        bool boardBetween; // two segments, the board, then the third
        bool complete;
    } const cases[] = {{"RUN_DISTANCE", false, true},
                       {"RUN_DISTANCE", true, false},
                       {"RUN_DISTANCE_TOTAL", true, true},
                       {"RUB_HEAD_DISTANCE", false, true},
                       {"RUB_HEAD_DISTANCE_TOTAL", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + (c.boardBetween ? " board" : ""));
        // Rubbing kinds run along the ceiling at height 125 with flag 1; the others run on the
        // floor at -120 with flag 0.
        const bool roof = std::strncmp(c.kind, "RUB", 3) == 0;
        NewRun();
        MISSION_INFORMATION info = MissionTest::Definition(c.kind, "100");
        RunRoofObjective objective(&info);
        s32 d = 0;
        for (int segment = 0; segment < 3; ++segment)
        {
            if (segment == 2 && c.boardBetween)
            {
                EndRun(objective);
                NewRun();
                d = 0;
            }
            // 40 along the floor (or the ceiling), then 10 in the air.
            for (s32 step = 0; step <= 40; step += 10)
            {
                m_player.Fly(roof ? 125.0f : -120.0f, roof ? 1 : 0);
                m_distance.Set(d + step);
                objective.Update();
            }
            // The segment ends where the player leaves the surface.
            d += 40;
            m_player.Fly(0.0f, 1);
            objective.Update();
            d += 10;
            // After two segments only 80 of 100 is covered.
            if (segment < 2)
            {
                EXPECT_FALSE(objective.IsComplete()) << segment;
            }
        }
        EXPECT_EQ(objective.IsComplete(), c.complete);
    }
}

// Entering and leaving the floor without any distance leaves the total at 0 and the text
// unchanged.
TEST_F(FlightMissions, ASegmentUnderOneUnitChangesNothing)
{
    MISSION_INFORMATION info = MissionTest::Definition("RUN_DISTANCE", "100", "", "FLY_TEXT", true);
    RunRoofObjective objective(&info);
    m_player.Fly(-120.0f, 0);
    objective.Update();
    EXPECT_TRUE(objective.IsInSegment());
    EXPECT_EQ(objective.GetRemaining(), 100);
    m_player.Fly(0.0f, 1);
    objective.Update();
    EXPECT_EQ(objective.GetAccumulatedDistance(), 0);
    EXPECT_EQ(objective.GetRemaining(), 100);
    EXPECT_STREQ(objective.GetDisplayText(), "Fly 100");
}

TEST_F(FlightMissions, TheFactoryMarksEveryFlightAndRunningKindAsADistance)
{
    for (const char* kind : {"FLY_DIST", "FLY_DIST_TOTAL", "FLY_NO_VEHICLE", "FLY_UPSIDE_DOWN", "FLY_NOT_MACHINEGUN_DIST",
                             "SLIDE_DIST_TOTAL", "NO_TOUCH_CEILING_FLOOR", "RUN_DISTANCE", "RUN_DISTANCE_TOTAL",
                             "RUB_HEAD_DISTANCE", "RUB_HEAD_DISTANCE_TOTAL"})
    {
        // The factory picks the class from the mission hash; every kind listed must be flagged as
        // a distance and print the target with a thousands separator.
        MISSION_INFORMATION info = MissionTest::Definition(kind, "1500", "", "FLY_TEXT", true);
        std::unique_ptr<MissionObjective> objective(
            MissionManager::LoadMissionObjectiveType(&info, ObjectiveTypeOfHash(info.missionHash)));
        ASSERT_NE(objective, nullptr) << kind;
        EXPECT_TRUE(objective->IsDistanceObjective()) << kind;
        EXPECT_STREQ(objective->GetDisplayText(), "Fly 1,500") << kind;
    }
    MISSION_INFORMATION info = MissionTest::Definition("NO_TOUCH_CEILING_FLOOR", "1500", "", "FLY_TEXT", true);
    FlyObjective objective(&info);
    objective.SetIsDistanceObjective(true);
    m_distance.Set(3);
    objective.Update();
    // Once flagged as a distance, the text adds what is left after the 3 already run, 1500 - 3 =
    // 1497.
    EXPECT_STREQ(objective.GetDisplayText(), "Fly 1,500 1,497\xEE\x80\x85 to go");
}

// Each kind appends 13 bytes after the base record, and a record one byte short must fail to load.
TEST_F(FlightMissions, RecordsHoldTheirFieldsInOrderAndACutOneFails)
{
    MISSION_INFORMATION fly = MissionTest::Definition("FLY_NO_VEHICLE", "700", "9");
    FlyObjective flight(&fly);
    MissionTest::TypedVehicle vehicle(0);
    m_player.Ride(&vehicle);
    flight.Update();
    m_player.Ride(nullptr);
    MISSION_INFORMATION run = MissionTest::Definition("RUN_DISTANCE_TOTAL", "300");
    RunRoofObjective running(&run);
    m_player.Fly(-120.0f, 0);
    m_distance.Set(20);
    running.Update();
    struct Case
    {
        MissionObjective* objective;
        const char* file;
        std::vector<u8> own;
    } const cases[] = {
        {&flight, "fly_record.dat", {0xBC, 2, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1}},
        {&running, "run_record.dat", {0x2C, 1, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const std::vector<u8> bytes = SavedBytes(*c.objective, c.file);
        ASSERT_EQ(bytes.size(), MissionObjective::SAVE_RECORD_SIZE + 13u) << c.file;
        EXPECT_EQ(std::vector<u8>(bytes.begin() + MissionObjective::SAVE_RECORD_SIZE, bytes.end()), c.own) << c.file;
        // Cutting one byte from the end tests the short read.
        ASSERT_TRUE(SpriteTest::WriteRecordBytes(c.file, bytes, bytes.size() - 1));
        EXPECT_FALSE(SpriteTest::LoadRecord(c.file, *c.objective)) << c.file;
    }
    // A full save and load moves the vehicle flag set earlier to a new objective built from the
    // same definition.
    FlyObjective loaded(&fly);
    ASSERT_TRUE(SpriteTest::SaveRecord("fly_whole.dat", flight));
    ASSERT_TRUE(SpriteTest::LoadRecord("fly_whole.dat", loaded));
    EXPECT_TRUE(loaded.HadVehicle());
}
