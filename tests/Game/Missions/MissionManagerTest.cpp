// The mission manager: dealing the starters and the next fixed missions, stars and levels
// with their rewards, the objective-type and close-call queries, the slide-in of new
// missions with its sounds and shakes, and where the results rows go meanwhile.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Missions/CoinObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "tests/Game/Missions/MissionTestSupport.h"

namespace
{
    // Four missions: starters 0 and 2, a completed-at-once coin mission first.
    const char* const MANAGER_MISSIONS =
        "<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_GAME' Param1='0' STARTER='YES'/>"
        "<Mission UNIQUE_ID='1' MISSION_HASH='CLOSE_CALL' Param1='GATES' Param2='2' Active='NO'/>"
        "<Mission UNIQUE_ID='2' MISSION_HASH='CLOSE_CALL' Param1='LASERS' Param2='2' STARTER='YES'/>"
        "<Mission UNIQUE_ID='3' MISSION_HASH='COINS_NOT_COLLECT' Param1='200'/>"
        "<Mission UNIQUE_ID='4' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='200'/>";
    // Star needs of 2, 3 and 3 with rewards of 100, 250 and 500, shared by most tests here.
    const char* const MANAGER_LEVELS =
        "<Level AdvanceStars='2' CoinReward='100'/><Level AdvanceStars='3' CoinReward='250'/>"
        "<Level AdvanceStars='3' CoinReward='500'/>";

    class MissionManagerTest : public MissionTest::Fixture
    {
    protected:
        // Reads slots 0 to 2 only; -1 marks an empty one.
        static std::vector<int> SlotIds(const MissionManager& manager)
        {
            std::vector<int> ids;
            for (int i = 0; i < 3; ++i)
                ids.push_back(manager.GetObjective(i) ? manager.GetObjective(i)->GetUniqueID() : -1);
            return ids;
        }
    };
}

TEST_F(MissionManagerTest, StartersFillTheFirstSlotsAndFreeSlotsTakeTheNextFixedMission)
{
    // The files must exist before the manager is built, since construction deals from them.
    WriteMissionFiles(MANAGER_MISSIONS, MANAGER_LEVELS);
    MissionManager manager;
    // Starters go to the first slots in list order: 0 to slot 0 and 2 to slot 1.
    EXPECT_EQ(SlotIds(manager), (std::vector<int>{0, 2, -1})) << "two starters leave slot 2 empty";
    ASSERT_NE(manager.GetEmptySlotText(), nullptr);
    // Indices outside 0 to 2 give null rather than a slot.
    EXPECT_EQ(manager.GetObjective(3), nullptr);
    EXPECT_EQ(manager.GetObjective(-1), nullptr);

    // Slot 0's mission completes in the run; the next deal skips it, the inactive one and
    // the one in slot 1.
    manager.Update();
    // Mission 0 asks for 0 coins, so a single update completes it.
    ASSERT_TRUE(manager.GetObjective(0)->IsComplete());
    EXPECT_TRUE(manager.MissionsCompleted());
    // The next fixed mission is 3: 0 is completed, 1 is inactive and 2 sits in slot 1.
    manager.ChangeOutObjective(0, true);
    EXPECT_EQ(SlotIds(manager), (std::vector<int>{3, 2, -1}));
    // Only 4 is left for the empty slot.
    manager.LoadDifficultyMission(2);
    EXPECT_EQ(SlotIds(manager), (std::vector<int>{3, 2, 4}));
    // The outgoing mission counts as in a slot: nothing else is left for it, so the slot
    // takes its placeholder.
    manager.LoadDifficultyMission(1);
    EXPECT_EQ(SlotIds(manager), (std::vector<int>{3, 10001, 4}));
    // Mission 0 is the only one completed so far.
    EXPECT_EQ(manager.GetTotalCompletedMissions(), 1);
}

TEST_F(MissionManagerTest, ACompletedStarterIsReplacedAtOnce)
{
    // Mission 1 is a starter even though it is inactive; 5 is the only non-starter.
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_GAME' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='5' Active='NO' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='5' MISSION_HASH='SPEND_COINS' Param1='5'/>",
                      MANAGER_LEVELS);
    {
        MissionManager first;
        EXPECT_EQ(SlotIds(first), (std::vector<int>{0, 1, -1})) << "starters ignore Active";
    }
    // The definitions are the manager's own: a second one reads them afresh.
    MissionManager manager;
    // Completes slot 1's starter, mission 1, without any coins.
    manager.CompleteObjective(1);
    EXPECT_TRUE(manager.GetObjective(1)->IsComplete());
    // Dealing again swaps the completed starter for the next fixed mission, 5, and keeps slot 0's
    // mission.
    manager.LoadInitial();
    EXPECT_EQ(SlotIds(manager), (std::vector<int>{0, 5, -1}));
}

TEST_F(MissionManagerTest, StarsRaiseTheLevelWithItsRewardUpToTheLastLevel)
{
    // No missions at all, only the three levels.
    WriteMissionFiles("", MANAGER_LEVELS);
    MissionManager manager;
    EXPECT_EQ(manager.NumMissionLevels(), 3);
    // The shown level is the index plus 1. A fresh manager with no stars shows 5 percent.
    EXPECT_EQ(manager.GetMissionLevel(), 1);
    EXPECT_FLOAT_EQ(manager.GetMissionCompletePercent(), 5.0f);
    EXPECT_EQ(manager.GetMissionReward(), 0);
    // Requirements are asked for 1-based: 1 and 3 give 2 and 3, while 0 and 4 fall outside and
    // give 0.
    EXPECT_EQ(manager.GetMissionCompleteStarRequirement(1), 2);
    EXPECT_EQ(manager.GetMissionCompleteStarRequirement(3), 3);
    EXPECT_EQ(manager.GetMissionCompleteStarRequirement(0), 0);
    EXPECT_EQ(manager.GetMissionCompleteStarRequirement(4), 0);
    struct Step
    {
        int star;
        float percentAfterStar;
        int levelIndex;
        float percentAfterLevelUp;
        int reward, shownLevel;
        bool max;
    } const steps[] = {
        {1, 50.0f, 0, 50.0f, 0, 1, false},          {2, 100.0f, 1, 5.0f, 100, 2, false},
        {3, 100.0f / 3.0f, 1, 100.0f / 3.0f, 100, 2, false}, {4, 200.0f / 3.0f, 1, 200.0f / 3.0f, 100, 2, false},
        {5, 100.0f, 2, 100.0f, 250, 3, false},      {6, 100.0f, 3, 100.0f, 500, 3, false},
        {7, 100.0f, 3, 100.0f, 500, 3, false},      {8, 100.0f, 3, 100.0f, 500, 3, true},
    };
    // Each step adds a star, then tries one level step. Star 1 is 1 of level 0's 2, so 50 percent.
    // Star 2 fills the level: the index moves to 1, the reward becomes 100 and the percentage
    // drops back to 5. Stars 3 and 4 are 1 and 2 of level 1's 3.
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.star);
        manager.LevelUp(1);
        EXPECT_EQ(manager.GetMissionStarsCollected(), s.star);
        EXPECT_NEAR(manager.GetMissionCompletePercent(), s.percentAfterStar, 1e-4f);
        manager.LevelUpLevel();
        EXPECT_EQ(manager.GetLevelIndex(), s.levelIndex);
        EXPECT_NEAR(manager.GetMissionCompletePercent(), s.percentAfterLevelUp, 1e-4f);
        EXPECT_EQ(manager.GetMissionReward(), s.reward);
        EXPECT_EQ(manager.GetMissionLevel(), s.shownLevel);
        // The maximum is first reported at 8 stars, the sum 2 + 3 + 3, though the index already
        // stood at 3 from star 6.
        EXPECT_EQ(manager.ReachedMaxLevel(), s.max);
    }
    // Stars beyond the requirements of the levels before the given one: 8, then 8 - 2 = 6, then 8
    // - 2 - 3 = 3.
    EXPECT_EQ(manager.GetCompletedStars(1), 8);
    EXPECT_EQ(manager.GetCompletedStars(2), 6);
    EXPECT_EQ(manager.GetCompletedStars(3), 3);
    EXPECT_EQ(manager.GetCompletedStars(9), 3) << "the last level's requirement is never subtracted";

    // Clears the stars and the level index.
    manager.RestartMissionSystem();
    EXPECT_EQ(manager.GetMissionStarsCollected(), 0);
    EXPECT_EQ(manager.GetLevelIndex(), 0);
    EXPECT_FLOAT_EQ(manager.GetMissionCompletePercent(), 100.0f) << "the percentage is kept";
}

TEST_F(MissionManagerTest, WithoutLevelsTheMaximumIsNeverReached)
{
    // Empty mission and level files.
    WriteMissionFiles("", "");
    MissionManager manager;
    EXPECT_EQ(manager.NumMissionLevels(), 0);
    EXPECT_FALSE(manager.ReachedMaxLevel());
    // With no levels, three stars already read as full.
    manager.LevelUp(3);
    EXPECT_FLOAT_EQ(manager.GetMissionCompletePercent(), 100.0f);
    // There is no level to move to: the index, reward and shown level all stay 0.
    manager.LevelUpLevel();
    EXPECT_EQ(manager.GetLevelIndex(), 0);
    EXPECT_EQ(manager.GetMissionReward(), 0);
    EXPECT_EQ(manager.GetMissionLevel(), 0);
    EXPECT_FALSE(manager.ReachedMaxLevel());
}

TEST_F(MissionManagerTest, OnlyUnfinishedMissionsCountAsUnderWayAndCloseCallFlagsLastOneUpdate)
{
    WriteMissionFiles(MANAGER_MISSIONS, MANAGER_LEVELS);
    MissionManager manager;
    SetTask(1);
    EXPECT_TRUE(manager.IsObjectiveType(0));
    EXPECT_TRUE(manager.IsObjectiveType(42));
    EXPECT_FALSE(manager.IsObjectiveType(43));
    EXPECT_FALSE(manager.IsObjectiveType(52));
    EXPECT_FALSE(manager.IsObjectiveType(-1));
    SetTask(2);
    // Slot 1 counts laser close calls: each of its updates raises the flag of the one manager
    // the hazards ask, whose next update clears it before its objectives run.
    MissionManager* hazards = MissionManager::GetInstance();
    // Order matters: if manager updated first, the hazards' own update would clear the flag before
    // the checks.
    hazards->Update();
    manager.Update();
    // Slot 0's zero-coin mission completed in this update, so type 0 no longer counts as under
    // way.
    EXPECT_FALSE(manager.IsObjectiveType(0)) << "completed";
    // Only type 4 is raised; its neighbours stay clear.
    EXPECT_TRUE(hazards->IsCloseCallActive(4));
    EXPECT_FALSE(hazards->IsCloseCallActive(3));
    EXPECT_FALSE(hazards->IsCloseCallActive(5));
    // 5 is recorded when set by hand; 7 is not.
    hazards->SetCloseCallActive(5);
    hazards->SetCloseCallActive(7);
    EXPECT_TRUE(hazards->IsCloseCallActive(5));
    EXPECT_FALSE(hazards->IsCloseCallActive(7));
    // With its objective complete, slot 1 no longer raises the flag, and the hazards' update
    // clears both 4 and the hand-set 5.
    manager.CompleteObjective(1);
    hazards->Update();
    manager.Update();
    EXPECT_FALSE(hazards->IsCloseCallActive(4));
    EXPECT_FALSE(hazards->IsCloseCallActive(5));
    // Nothing asks for a vehicle: the pacing system chooses.
    EXPECT_FALSE(manager.IsVehicleInMissions());
    EXPECT_FALSE(manager.IsVehicleTypeInMissions(0));
}

TEST_F(MissionManagerTest, SlidingInPlaysEachSlotsSoundAndShakesTheBoardWhenItEnds)
{
    WriteMissionFiles(MANAGER_MISSIONS, MANAGER_LEVELS);
    MissionManager manager;
    SetTask(4);
    MissionResultsTask* board = MissionResultsTask::GetInstance();
    // Slot 1 slides for 0.25 s from 0.1 s, and slot 2 for 0.25 s from 0.3 s.
    manager.SlideMissionIn(1, 0.25f, 0.1f);
    manager.SlideMissionIn(2, 0.25f, 0.3f);
    EXPECT_TRUE(manager.IsChangingOutObjective());
    // Taken once before the loop, so the first frame's list holds only what that frame played.
    Sounds();
    struct Event
    {
        float t;
        int sound;
        bool shake;
    };
    std::vector<Event> events;
    const float dt = 0.05f;
    game_work.frameTime = dt;
    // Twenty frames of 0.05 s cover 1 s, well past the last end at 0.55 s.
    for (int frame = 0; frame < 20 && manager.IsChangingOutObjective(); ++frame)
    {
        // The timer after this update, used as the event's time.
        const float t = manager.GetChangeTimer() + dt;
        manager.Update();
        // The board plays 167 as it shakes.
        int slideSounds = 0, shakes = 0;
        for (int s : Sounds())
        {
            slideSounds += s == 127 ? 1 : 0;
            shakes += s == 167 ? 1 : 0;
        }
        if (slideSounds || shakes)
            events.push_back(Event{t, slideSounds, shakes == 1});
    }
    // Each in the frame whose timer first reaches its moment.
    ASSERT_EQ(events.size(), 4u);
    // Each slot sounds at its start and shakes at its end: 0.1 + 0.25 = 0.35 and 0.3 + 0.25 =
    // 0.55.
    const Event expected[] = {{0.1f, 1, false}, {0.3f, 1, false}, {0.35f, 0, true}, {0.55f, 0, true}};
    for (size_t i = 0; i < 4; ++i)
    {
        // The event's frame is the first whose timer reaches the moment: t is at or past it, and t
        // - dt is before it.
        EXPECT_GT(events[i].t, expected[i].t - 1e-4f) << i;
        EXPECT_LT(events[i].t - dt, expected[i].t) << i;
        EXPECT_EQ(events[i].sound, expected[i].sound) << i;
        EXPECT_EQ(events[i].shake, expected[i].shake) << i;
    }
    // The last shake leaves 3 in x.
    EXPECT_FLOAT_EQ(board->GetShakeAmount().x, 3.0f);
    EXPECT_FALSE(manager.IsChangingOutObjective());
    // The timer goes back to 0 once both slides are done.
    EXPECT_FLOAT_EQ(manager.GetChangeTimer(), 0.0f);
}

TEST_F(MissionManagerTest, ARowThatIsNotSlidingKeepsItsPlaceWhileAnotherSlidesIn)
{
    WriteMissionFiles(MANAGER_MISSIONS, MANAGER_LEVELS);
    MissionManager manager;
    const _Vector2<float> origin(10.0f, 5.0f);
    EXPECT_FLOAT_EQ(manager.GetResultRowPosition(0, false, origin).y, 66.0f);
    EXPECT_FLOAT_EQ(manager.GetResultRowPosition(2, false, origin).y, -46.0f);
    EXPECT_FLOAT_EQ(manager.GetResultRowPosition(1, true, _Vector2<float>(0.0f, 0.0f)).y, -18.0f);
    manager.SlideMissionIn(1, 0.25f, 0.1f);
    game_work.frameTime = 0.05f;
    // One frame of 0.05 s leaves the timer short of row 1's 0.1 s start.
    manager.Update();
    // Before its start the sliding row waits 600 units to the left; the others stay put.
    EXPECT_FLOAT_EQ(manager.GetResultRowPosition(1, false, origin).x, -600.0f);
    EXPECT_FLOAT_EQ(manager.GetResultRowPosition(0, false, origin).x, 10.0f);
    EXPECT_FLOAT_EQ(manager.GetResultRowPosition(2, false, origin).x, 10.0f);
    // Three more frames take the timer to 0.2 s, 0.1 s into the 0.25 s slide. That is 0.4 of the
    // way, so -600 + 0.4 × 600 = -360.
    manager.Update();
    manager.Update();
    manager.Update();
    // Two fifths of the way: x replaces the origin's x.
    EXPECT_NEAR(manager.GetResultRowPosition(1, false, origin).x, -360.0f, 1e-2f);
    // Ten more frames go well past the 0.35 s end, and the row is back at the origin's x.
    for (int i = 0; i < 10; ++i)
        manager.Update();
    EXPECT_FLOAT_EQ(manager.GetResultRowPosition(1, false, origin).x, 10.0f);
}
