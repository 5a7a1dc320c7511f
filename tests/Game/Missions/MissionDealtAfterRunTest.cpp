// A mission dealt after a run (on the results board, which replaces the completed ones) finds
// that run's counts still there: the player with its near misses, the run's statistics, coins,
// tokens, alarms and distance. None of them may complete it before it has been played.

#include <gtest/gtest.h>

#include "Game/Missions/MissionInformation.h"
#include "Game/Missions/MissionObjective.h"
#include "tests/Game/Missions/MissionTestSupport.h"

namespace
{
    class MissionDealtAfterRun : public MissionTest::Fixture
    {
    protected:
        // Everything a long run leaves behind it.
        void EndABigRun(MissionTest::RunDistance& distance)
        {
            SetTask(2);
            distance.Set(5000);
            m_player.SetCloseCalls(50, 50, 50);
            game_work.runStats.scientistsKnockedOver = 50;
            game_work.runStats.scientistsTouched = 50;
            game_work.runStats.ceilingLightsTouched = 50;
            game_work.runStats.missilesPassed = 50;
            game_work.runStats.distanceFlown = 5000;
            game_work.runStats.zappersPassed = 50;
            game_work.alarmsTouched = 50;
            game_work.slotTokens = 50;
            game_work.SetCoinCount(5000);
        }
    };

    // What the type's first parameter names: a vehicle, a hazard, or else the target.
    const char* FirstParameter(unsigned type)
    {
        const unsigned vehicleTypes[] = {19, 20, 21, 22, 23, 24, 25, 33};
        for (unsigned v : vehicleTypes)
            if (type == v)
                return "Mech";
        return type == 42 || type == 43 ? "MISSILES" : "3";
    }
}

TEST_F(MissionDealtAfterRun, NoMissionIsCompletedByTheRunBeforeIt)
{
    WriteMissionFiles("", "<Level AdvanceStars='100' CoinReward='1'/>");
    MissionManager manager;
    MissionTest::RunDistance distance;
    const long after[] = {4, 5, 1};
    // Every type but the placeholder, with a target of 3 (of the vehicle or hazard named first
    // where the type names one).
    for (unsigned type = 0; type + 1 < OBJECTIVE_TYPE_COUNT; ++type)
    {
        EndABigRun(distance);
        SetTask(4);
        MISSION_INFORMATION info = MissionTest::Definition(ObjectiveTypeName(type), FirstParameter(type), "3");
        manager.SetupMissionObjective(&info, 0);
        MissionObjective* dealt = manager.GetObjective(0);
        ASSERT_NE(dealt, nullptr) << ObjectiveTypeName(type);
        for (long task : after)
        {
            SetTask(task);
            for (int frame = 0; frame < 3; ++frame)
                manager.Update();
            EXPECT_FALSE(dealt->IsComplete()) << ObjectiveTypeName(type) << " in task " << task;
        }
    }
}
