// The mission results board after a run: the wait in which end-of-run missions complete,
// the stars flying into the medal with their level-up, the ticks and the statistic, the
// level's coin reward paid once, the prestige cash-in with its flash and badge, the new
// missions, the hand-over to the results screen, and what the board queues to draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/AchievementNotification.h"
#include "Game/HUD/Button.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/Missions/MissionObjective.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/ResultsScreen.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/Game/Missions/MedalTestSupport.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Source/Font/FakeFont.h"
#include "tools/strtab/StringTableCompiler.h"

namespace
{
    // Three starters of 1, 3 and 2 stars, then the missions that refill their slots.
    const char* const BOARD_MISSIONS =
        "<Mission UNIQUE_ID='0' MISSION_HASH='CLOSE_CALL' Param1='GATES' Param2='2' DIFFICULTY='1' STARTER='YES'/>"
        "<Mission UNIQUE_ID='1' MISSION_HASH='CLOSE_CALL' Param1='LASERS' Param2='2' DIFFICULTY='3' STARTER='YES'/>"
        "<Mission UNIQUE_ID='2' MISSION_HASH='CLOSE_CALL' Param1='MISSILES' Param2='2' DIFFICULTY='2' STARTER='YES'/>"
        "<Mission UNIQUE_ID='3' MISSION_HASH='CLOSE_CALL' Param1='GATES' Param2='5' DIFFICULTY='2'/>"
        "<Mission UNIQUE_ID='4' MISSION_HASH='CLOSE_CALL' Param1='LASERS' Param2='5' DIFFICULTY='2'/>"
        "<Mission UNIQUE_ID='5' MISSION_HASH='CLOSE_CALL' Param1='MISSILES' Param2='5' DIFFICULTY='2'/>";

    // The registered sizes feed the drawing checks. The tick test halves 64 by 48 to 32 by 24, and
    // the backing test cuts the 128 by 160 border into 32-unit corners and 48-texel insets.
    const int BOARD_TEST_COIN_W = 40, BOARD_TEST_COIN_H = 36;
    const int BOARD_TEST_TICK_W = 64, BOARD_TEST_TICK_H = 48;
    const int BOARD_TEST_BORDER_W = 128, BOARD_TEST_BORDER_H = 160;

    class MissionResultsBoard : public MedalTest::Fixture
    {
    protected:
        // Each test starts with the board as task 4 and task 2 before it, a fresh string table,
        // the board's textures at known sizes, one badge and a coin currency at zero.
        void SetUp() override
        {
            MedalTest::Fixture::SetUp();
            // An earlier test's objective may have been removed with its banner up, which
            // only a draw clears; pop-ups would wait for it.
            MissionObjective::showingObjectiveComplete = nullptr;
            // The five global pointers are saved here and put back in TearDown. Until then the
            // board reads this fixture's font, task manager and results screen, with no player or
            // level.
            m_saved = {game_work.pFont, game_work.pTaskManager, game_work.pResults, game_work.pPlayer,
                       game_work.pLevel};
            game_work.pFont = &m_font;
            game_work.pTaskManager = &m_tasks;
            game_work.pResults = &m_results;
            game_work.pPlayer = nullptr;
            game_work.pLevel = nullptr;
            // These are the ids the board looks up, given short texts so results can be compared
            // whole. For example, the two prompt lines join as Level 1 Again? in the cash-in test.
            std::string lines = "TEXT_0325 325 Current missions\nTEXT_0501 501 Level up\nTEXT_0525 525 Top\n"
                                "TEXT_0546 546 Missions\nTEXT_0591 591 Next\nTEXT_0592 592 OK\n"
                                "TEXT_0593 593 Reward\nTEXT_0610 610 Restart\nMISSION_LATER - Later\n"
                                "MISSION_CASH_IN - Cash in\nMISSION_RESULTS_BUTTON_CONTINUE - Go\n"
                                "MISSION_CASH_IN_PROMPT_1 - Level %i\nMISSION_CASH_IN_PROMPT_2 - Again?\n";
            // Titles for levels 1 to 15, one per MISSION_LEVEL id.
            for (int i = 1; i <= 15; ++i)
                lines += "MISSION_LEVEL_" + std::to_string(i) + " - Title " + std::to_string(i) + "\n";
            std::string header, language, error;
            ASSERT_TRUE(StringTableCompiler::Compile(lines.c_str(), header, language, error)) << error;
            SpriteTest::WriteAsset("stringtables/board_header.str", header);
            SpriteTest::WriteAsset("stringtables/board_english.str", language);
            // The table is cleared first, so only this test's entries are in it when the header
            // and language load.
            game_work.stringTable.Clear();
            ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/board_header.str"));
            ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/board_english.str", false));
            // These are registered before LoadContent, and the tick test reads mCompleteTick's
            // size back as the 64 by 48 given here.
            m_coin = SpriteTest::RegisterTexture("textures/shop/coin_icon.tex", BOARD_TEST_COIN_W, BOARD_TEST_COIN_H);
            m_tick = SpriteTest::RegisterTexture("textures/missionsystem/completetick.tex", BOARD_TEST_TICK_W,
                                                 BOARD_TEST_TICK_H);
            m_border = SpriteTest::RegisterTexture("textures/menus/paused/missionsborder.tex", BOARD_TEST_BORDER_W,
                                                   BOARD_TEST_BORDER_H);
            m_button = SpriteTest::RegisterTexture("textures/menus/buttonbacking.tex", 128, 64);
            m_white = SpriteTest::RegisterTexture("textures/menus/missions/metalgoldedgewhite.tex", 256, 96);
            MissionResultsTask::LoadContent();
            // One badge, with no artwork.
            *MissionBadgeManager::GetInstance() = MissionBadgeManager();
            // The badge manager is reset to empty and given one badge, which the cash-in test
            // expects to be the only one collected.
            TiXmlDocument badges;
            badges.Parse("<badgelist><badge id='4' fill='orange' border='bronze' icon='coin'/></badgelist>");
            MissionBadgeManager::GetInstance()->LoadXML(&badges);
            // A zeroed currency record under the coin id sets the quantity Coins() reads to 0, so
            // every reward paid shows up as the exact balance.
            Ombrel::InventoryManager::CURRENCY_INFO coins = {};
            std::snprintf(coins.identifier, sizeof coins.identifier, "%s", COIN_CURRENCY_ID);
            Ombrel::InventoryManager::GetInstance()->UpdateCurrency(coins);
            Game::GetInstance()->SetCurrency(0);
            // Task 2 and then task 4 leave 4 current and 2 last, the arrangement in which
            // CanCompleteMissions answers true.
            SetTask(2);
            SetTask(4);
        }

        // Exit runs before UnloadContent. frameTime goes back to the fixture's step because
        // several tests set it to land on exact times.
        void TearDown() override
        {
            Board()->Exit(*Game::GetInstance());
            MissionResultsTask::UnloadContent();
            *MissionBadgeManager::GetInstance() = MissionBadgeManager();
            game_work.pFont = m_saved.pFont;
            game_work.pTaskManager = m_saved.pTaskManager;
            game_work.pResults = m_saved.pResults;
            game_work.pPlayer = m_saved.pPlayer;
            game_work.pLevel = m_saved.pLevel;
            game_work.frameTime = MedalTest::FRAME;
            MedalTest::Fixture::TearDown();
        }

        static MissionResultsTask* Board() { return MissionResultsTask::GetInstance(); }
        static MissionManager* Missions() { return MissionManager::GetInstance(); }
        static int Coins() { return Ombrel::InventoryManager::GetInstance()->GetCurrencyPtr(COIN_CURRENCY_ID)->qty; }
        static u32 MissionsCompletedStat()
        {
            return StatisticsManager::GetInstance()->GetValue(
                StatisticsManager::STATISTICS_TYPE_TOTAL_MISSIONS_COMPLETED);
        }

        // The current task from now on, the one before it as the last, entering no task.
        void SetTask(long task)
        {
            MissionTest::SwitchTaskQuietly(m_tasks, task);
        }

        // One frame of the game while the board is the task: its update, then the missions'.
        void Frame()
        {
            Board()->Update(*Game::GetInstance());
            Missions()->Update();
            // m_sounds keeps only this frame's sounds, while m_allSounds gathers everything since
            // Start, which is what Count searches.
            m_sounds = TakeSounds();
            m_allSounds.insert(m_allSounds.end(), m_sounds.begin(), m_sounds.end());
            // A state is added only when it differs from the last one seen, so m_visited lists
            // changes, not frames. A state entered and left within one Update never appears.
            if (m_visited.empty() || m_visited.back() != MissionResultsTask::GetState())
                m_visited.push_back(MissionResultsTask::GetState());
        }

        // Frames until the board is in the state (at most the limit); the frames run.
        int RunTo(int wanted, int limit = 1200)
        {
            // Returns how many frames ran. Reaching the limit first fails the expectation instead
            // of hanging.
            int n = 0;
            while (MissionResultsTask::GetState() != wanted && n < limit)
            {
                Frame();
                ++n;
            }
            EXPECT_EQ(MissionResultsTask::GetState(), wanted) << "after " << n << " frames";
            return n;
        }

        // The board's record as LoadState sees it, then its answer.
        static bool LoadBoardBytes(const std::vector<u8>& bytes)
        {
            // The bytes are written as a record file and then fed to the board's load, so
            // truncated or altered records take the same path as a real one.
            EXPECT_TRUE(SpriteTest::WriteRecordBytes("board_in.dat", bytes, bytes.size()));
            return SpriteTest::LoadRecord("board_in.dat", *Board());
        }

        // memcpy reads the four bytes whatever their alignment, as at offsets 23 and 43, in the
        // machine's own byte order.
        static s32 BoardWord(const std::vector<u8>& bytes, int offset)
        {
            s32 value = 0;
            std::memcpy(&value, bytes.data() + offset, 4);
            return value;
        }

        static void PutBoardWord(std::vector<u8>& bytes, int offset, s32 value)
        {
            std::memcpy(bytes.data() + offset, &value, 4);
        }

        // The board of slot 1's three-star mission, its second star in flight.
        void FlySecondOfThreeStars(const std::vector<int>& requirements = {50, 50, 50})
        {
            // By default three levels of 50 stars keep the first stars from reaching a level. The
            // 10, 20 and 30 rewards matter only when a caller passes a lower requirement.
            UseLevels(requirements, {10, 20, 30}, BOARD_MISSIONS);
            Missions()->CompleteObjective(1);
            Start();
            int frames = 0;
            // Stops once the board is in STAR_TRAVEL with two stars sent, so the first star has
            // landed and the second is in the air. The 1200 cap bounds the loop.
            while (!(MissionResultsTask::GetState() == MissionResultsTask::MISSION_RESULTS_STATE_STAR_TRAVEL &&
                     Board()->GetStarsSent() == 2) &&
                   frames++ < 1200)
            {
                // A level reached on the way waits for its continue.
                if (MissionResultsTask::GetState() == MissionResultsTask::MISSION_RESULTS_STATE_MEDAL_WAIT)
                    Tap();
                Frame();
            }
            ASSERT_EQ(Board()->GetStarsSent(), 2);
            ASSERT_NE(Board()->GetStar(), nullptr);
        }

        // The release of the board's continue button: it answers in its states' updates.
        void Tap() { MissionResultsTask::ResultCallback(); }

        int Count(int sound) const { return static_cast<int>(std::count(m_allSounds.begin(), m_allSounds.end(), sound)); }

        void Start()
        {
            // Enter runs first, then the lists are cleared and sounds dropped, so counts start
            // after whatever Enter itself plays.
            Board()->Enter(*Game::GetInstance());
            m_visited.clear();
            m_allSounds.clear();
            TakeSounds();
        }

        // A one-level pack's first star, the reward, the continue: the board at the prestige
        // prompt with its buttons up.
        void ReachThePrompt(int reward)
        {
            // A one-level pack needing one star, with no badges, so slot 0's first star reaches
            // the top. Each 60-frame wait lets the buttons rise before the tap.
            UseLevels({1}, {reward}, BOARD_MISSIONS);
            SetBadges(0);
            Missions()->CompleteObjective(0);
            Start();
            RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MEDAL_WAIT);
            for (int i = 0; i < 60; ++i)
                Frame();
            Tap();
            RunTo(MissionResultsTask::MISSION_RESULTS_STATE_ALL_COMPLETE_WAIT);
            for (int i = 0; i < 60; ++i)
                Frame();
        }

        std::vector<int> m_visited;
        std::vector<int> m_sounds;
        std::vector<int> m_allSounds;
        Ombrel::Texture2DPtr m_coin, m_tick, m_border, m_button, m_white;
        TaskManager m_tasks;
        ResultsScreen m_results;

    private:
        // The game_work pointers that SetUp replaces, kept for TearDown.
        struct Saved
        {
            Ombrel::FontCacheObjectTTF* pFont;
            TaskManager* pTaskManager;
            ResultsScreen* pResults;
            Player* pPlayer;
            Level* pLevel;
        } m_saved = {};
        FakeFont m_font;
    };
}

TEST_F(MissionResultsBoard, ARunWithoutACompletedMissionLeavesAfterAFifteenthOfASecond)
{
    UseLevels({3, 3}, {}, BOARD_MISSIONS);
    Start();
    // Entering with no completed mission starts in the waiting state, where end-of-run missions
    // may still complete.
    EXPECT_EQ(MissionResultsTask::GetState(), MissionResultsTask::MISSION_RESULTS_STATE_WAIT_MISSION_OBJS);
    EXPECT_TRUE(MissionResultsTask::CanCompleteMissions());
    int frames = 0;
    // Runs until the results screen's darkening begins. The cap of 10 frames stops a board that
    // never hands over from looping.
    while (m_results.GetAlpha() == 0 && frames < 10)
    {
        EXPECT_TRUE(MissionResultsTask::CanCompleteMissions());
        Frame();
        ++frames;
    }
    // 1/15 s of 1/60 s frames, the darkening rising 13 a frame meanwhile and handed over.
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 5);
    // The alpha rises by 13 a frame while waiting, so 5 frames give 65. The board then names task
    // 5, having visited no state but 1.
    EXPECT_EQ(m_results.GetAlpha(), 13 * frames);
    EXPECT_EQ(m_tasks.GetNextTask(), 5);
    EXPECT_EQ(m_visited, std::vector<int>{1});
    // Only the board's own task in its waiting state lets the end-of-run missions complete.
    SetTask(2);
    EXPECT_FALSE(MissionResultsTask::CanCompleteMissions());
}

TEST_F(MissionResultsBoard, OneMissionsStarsFlyInThenItIsTickedReplacedAndTheBoardHandsOver)
{
    UseLevels({5, 5}, {}, BOARD_MISSIONS);
    // The statistic is read first, so the test can check that each completed mission is counted
    // only once.
    const u32 stat = MissionsCompletedStat();
    Missions()->CompleteObjective(1);
    Start();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_STAR_TRAVEL);
    // Once stars fly, end-of-run missions can no longer complete.
    EXPECT_FALSE(MissionResultsTask::CanCompleteMissions()) << "past the waiting state";
    EXPECT_EQ(Board()->GetObjectiveIdx(), 1);
    EXPECT_EQ(Board()->GetStarsSent(), 1);
    ASSERT_NE(Board()->GetStar(), nullptr);

    // The first star waits 0.5 s, flies, lands (one star added) and is locked.
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_STAR_LOCK);
    // The first star lands and adds one star, and the board drops its pointer to it.
    EXPECT_EQ(Missions()->GetMissionStarsCollected(), 1);
    EXPECT_EQ(Board()->GetStar(), nullptr);
    // Shaken across the star's path as it landed, a quarter gone since.
    EXPECT_EQ(Board()->GetShakeTime(), 0.75f);
    // Only the shake vector's length is fixed, at 2; its direction follows the star's path.
    EXPECT_NEAR(std::hypot(Board()->GetShakeAmount().x, Board()->GetShakeAmount().y), 2.0f, 1e-5f);
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_TICK);
    // By the tick, all three stars of the slot 1 mission have landed and the completed count has
    // risen by one.
    EXPECT_EQ(Missions()->GetMissionStarsCollected(), 3);
    EXPECT_EQ(MissionsCompletedStat(), stat + 1);
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MISSION_COMPLETE);
    // The tick is fully drawn on entering MISSION_COMPLETE, and its sound has played once.
    EXPECT_EQ(Board()->GetTickProgress(), 1.0f);
    EXPECT_EQ(Count(131), 1) << "the tick's sound once";
    // The continue button rises after 0.25 s and answers there.
    for (int i = 0; i < 40; ++i)
        Frame();
    // 40 frames pass the 0.25 s rise, and the button's resting height is -118.
    ASSERT_NE(Board()->GetContinueButton(), nullptr);
    EXPECT_EQ(Board()->GetContinueButton()->GetPos().y, -118.0f);
    Tap();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_CURRENT_MISSIONS);
    // The tap replaces slot 1 with the next fixed mission, id 3, flagged new, and the manager
    // reports a change-out in progress.
    ASSERT_NE(Missions()->GetObjective(1), nullptr);
    EXPECT_EQ(Missions()->GetObjective(1)->GetUniqueID(), 3) << "the next fixed mission";
    EXPECT_TRUE(Missions()->GetObjective(1)->IsNew());
    EXPECT_TRUE(Missions()->IsChangingOutObjective());
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_CURRENT_MISSIONS_WAIT);
    // A tap in CURRENT_MISSIONS_WAIT hands over in one frame: next task 5, with the results screen
    // at the board's darkening of 192.
    Tap();
    Frame();
    EXPECT_EQ(m_tasks.GetNextTask(), 5);
    EXPECT_EQ(m_results.GetAlpha(), 192);
    // The last star's state 2 goes straight on to the tick in the same frame.
    EXPECT_EQ(m_visited, (std::vector<int>{1, 2, 3, 2, 3, 2, 3, 4, 14, 19, 20, 21}));
    // The hand-over adds nothing to the statistic; the mission was counted once, at its tick.
    EXPECT_EQ(MissionsCompletedStat(), stat + 1);
}

TEST_F(MissionResultsBoard, AnObjectivesStarsAndTickFollowInSlotOrderEachCountedOnce)
{
    UseLevels({20, 20}, {}, BOARD_MISSIONS);
    const u32 stat = MissionsCompletedStat();
    // Slot 2 is completed before slot 0, yet the board still handles slot 0 first.
    Missions()->CompleteObjective(2);
    Missions()->CompleteObjective(0);
    Start();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MISSION_COMPLETE, 2000);
    // Slot 0's star, its tick, the slide out and in, slot 2's two stars, its tick.
    EXPECT_EQ(m_visited, (std::vector<int>{1, 2, 3, 4, 12, 13, 2, 3, 2, 3, 4, 14}));
    // Three stars in all, one from slot 0 and two from slot 2. The statistic rises by two and the
    // tick sound plays twice.
    EXPECT_EQ(Missions()->GetMissionStarsCollected(), 3);
    EXPECT_EQ(MissionsCompletedStat(), stat + 2);
    EXPECT_EQ(Board()->GetObjectiveIdx(), 2);
    EXPECT_EQ(Count(131), 2);
    // Both refilled together, sliding in 0.2 s apart.
    Tap();
    // One frame after the tap both slots hold their replacements, ids 3 and 4 in slot order, and
    // the statistic stays at two more.
    Frame();
    EXPECT_EQ(Missions()->GetObjective(0)->GetUniqueID(), 3);
    EXPECT_EQ(Missions()->GetObjective(2)->GetUniqueID(), 4);
    EXPECT_EQ(MissionsCompletedStat(), stat + 2);
}

TEST_F(MissionResultsBoard, ALevelUpOnTheFirstStarPaysOnceAndTheRemainingStarsGoToTheNextMedal)
{
    // Level 1 needs one star, so slot 1's first star reaches level 2, whose announced reward is
    // 1500.
    UseLevels({1, 5, 5}, {1500, 10, 10}, BOARD_MISSIONS);
    Missions()->CompleteObjective(1);
    Start();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MEDAL_DARKEN);
    EXPECT_EQ(Missions()->GetMissionLevel(), 2);
    // The reward is held in the board and shown as 0 until the count-up; nothing is paid yet.
    EXPECT_EQ(Board()->GetRewardCoins(), 1500);
    EXPECT_EQ(Board()->GetRewardShown(), 0);
    ASSERT_NE(MissionResultsTask::GetRewardCoinText(), nullptr);
    EXPECT_STREQ(MissionResultsTask::GetRewardCoinText()->m_text, "0");
    // The full amount's width, measured before the count-up writes "0".
    EXPECT_GT(Board()->GetRewardTextWidth(), 20);
    // In the reward state the board has slid to -320, the darkening reads 223 and the level-up
    // text sits at 124.
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MEDAL_REWARD);
    EXPECT_EQ(Board()->GetBoardY(), -320.0f);
    EXPECT_EQ(Board()->GetDarkenAlpha(), 223);
    EXPECT_EQ(Board()->GetLvlUpY(), 124.0f);
    // The count-up: 1 s, about 25 coins a frame, never past the reward; paid once.
    int last = 0, frames = 0;
    // Counts 1500 up over about a second. 1500 over 60 frames is 25 a frame, and the bound of 26
    // leaves room for rounding. The shown value never falls, and the balance stays 0 until the
    // count ends.
    while (Board()->GetRewardCoins() > 0 && frames < 200)
    {
        Frame();
        ++frames;
        EXPECT_GE(Board()->GetRewardShown(), last);
        EXPECT_LE(Board()->GetRewardShown() - last, 26);
        last = Board()->GetRewardShown();
        if (Board()->GetRewardCoins() > 0)
        {
            EXPECT_EQ(Coins(), 0);
        }
    }
    // At the end the full amount shows with its comma and the balance gains it once. The coin icon
    // is at 1.5 scale and eases to 1.375 a frame later.
    EXPECT_EQ(last, 1500);
    EXPECT_STREQ(MissionResultsTask::GetRewardCoinText()->m_text, "1,500");
    EXPECT_EQ(Coins(), 1500);
    EXPECT_EQ(Board()->GetCoinScale(), 1.5f);
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 70);
    Frame();
    EXPECT_EQ(Board()->GetCoinScale(), 1.375f);
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MEDAL_WAIT);
    // Each of these two sounds plays once across the whole reward.
    EXPECT_EQ(Count(137), 1);
    EXPECT_EQ(Count(145), 1);
    for (int i = 0; i < 60; ++i)
        Frame();
    // The continue tap sends the texts out, swaps in the level-2 medal and brings the board back
    // to 0 with the 192 darkening; then the next star flies.
    Tap();
    // Texts out, the level-2 medal replaces the first, the board comes back.
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_STAR_TRAVEL);
    EXPECT_EQ(m_visited, (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 2}));
    ASSERT_NE(Board()->GetMedal(), nullptr);
    EXPECT_EQ(Board()->GetMedal()->GetMissionLevel(), 2);
    EXPECT_EQ(Board()->GetNextMedal(), nullptr);
    EXPECT_EQ(Board()->GetBoardY(), 0.0f);
    EXPECT_EQ(Board()->GetDarkenAlpha(), 192);
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MISSION_COMPLETE, 2000);
    // The other two stars count toward the new level, so the 3 collected split as 1 and then 2,
    // and no second reward is paid.
    EXPECT_EQ(Missions()->GetMissionStarsCollected(), 3);
    EXPECT_EQ(Missions()->GetCompletedStars(2), 2);
    EXPECT_EQ(Coins(), 1500) << "one reward per level-up";
}

TEST_F(MissionResultsBoard, ARewardOfNothingShowsZeroAndCountsWithOneSound)
{
    // A zero reward still passes through the count-up: sound 145 once, no 137, the text 0 and the
    // coin icon unscaled.
    UseLevels({1, 5}, {0, 0}, BOARD_MISSIONS);
    Missions()->CompleteObjective(0);
    Start();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MEDAL_WAIT);
    EXPECT_EQ(Count(145), 1) << "not once a frame of the hold";
    EXPECT_EQ(Count(137), 0);
    EXPECT_EQ(Coins(), 0);
    EXPECT_STREQ(MissionResultsTask::GetRewardCoinText()->m_text, "0");
    EXPECT_EQ(Board()->GetCoinScale(), 1.0f);
}

TEST_F(MissionResultsBoard, TheLastLevelsCashInFlashesAwardsABadgeAndRestartsTheMissions)
{
    // The one-level pack: the first star reaches the top.
    UseLevels({1}, {250}, BOARD_MISSIONS);
    // No badges yet, so the cash-in below awards the first one.
    SetBadges(0);
    Missions()->CompleteObjective(0);
    Start();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MEDAL_WAIT);
    EXPECT_TRUE(Missions()->ReachedMaxLevel());
    // Reaching the top level pays the 250 reward before the prompt.
    EXPECT_EQ(Coins(), 250);
    for (int i = 0; i < 60; ++i)
        Frame();
    Tap();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_ALL_COMPLETE_WAIT);
    ASSERT_NE(MissionResultsTask::GetMissionsCompleteText(), nullptr);
    // The two prompt strings are joined, with %i given level 1.
    EXPECT_STREQ(MissionResultsTask::GetMissionsCompleteText()->m_text, "Level 1 Again?");
    ASSERT_NE(Board()->GetLaterButton(), nullptr);
    for (int i = 0; i < 60; ++i)
        Frame();
    // After 60 frames both buttons are up: continue at y -118, and later at x -110 on the same
    // row.
    EXPECT_EQ(Count(111), 2) << "the medal's rise, then the prompt's";
    EXPECT_EQ(Board()->GetContinueButton()->GetPos().y, -118.0f);
    EXPECT_EQ(Board()->GetLaterButton()->GetPos().x, -110.0f);
    EXPECT_EQ(Board()->GetLaterButton()->GetPos().y, -118.0f);
    // Cash in moves to ALL_COMPLETE_OUT with its sound.
    Tap();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_ALL_COMPLETE_OUT);
    EXPECT_EQ(Count(146), 1);

    // The glow grows with the time and the flash from 1 s; then the badge, the restart.
    struct Step
    {
        float time, glow, flash;
    } const steps[] = {{0.5f, 0.5f, -4.0f}, {1.0625f, 1.0625f, 0.5f}, {1.1875f, 1.1875f, 1.5f}};
    for (const Step& s : steps)
    {
        game_work.frameTime = s.time - Board()->GetHoldTime();
        Frame();
        EXPECT_FLOAT_EQ(MissionResultsTask::GetMedalBrightness(), s.glow);
        EXPECT_FLOAT_EQ(MissionResultsTask::GetScreenFlashBrightness(), s.flash);
    }
    // Past the flash's full strength the borders turn white.
    EXPECT_TRUE(MissionResultsTask::GetBordersWhite());
    // A half-second frame runs past the end of the out state, which names PRESTIGE_CASH_IN as
    // next; the following ordinary frame enters it.
    game_work.frameTime = 0.5f;
    Frame();
    EXPECT_EQ(MissionResultsTask::GetNextState(), MissionResultsTask::MISSION_RESULTS_STATE_PRESTIGE_CASH_IN);
    game_work.frameTime = MedalTest::FRAME;
    Frame();
    EXPECT_EQ(MissionResultsTask::GetState(), MissionResultsTask::MISSION_RESULTS_STATE_PRESTIGE_CASH_IN);
    // Entering the cash-in awards the badge and swaps the medal for it. It also marks the missions
    // to restart with no stars, holds the flash at 1.5 and turns the borders back.
    EXPECT_EQ(MissionBadgeManager::GetInstance()->GetNumCollectedBadges(), 1);
    EXPECT_EQ(Board()->GetMedal(), nullptr);
    EXPECT_NE(Board()->GetBadge(), nullptr);
    EXPECT_TRUE(Missions()->WillRestart());
    EXPECT_EQ(Missions()->GetMissionStarsCollected(), 0);
    EXPECT_FLOAT_EQ(MissionResultsTask::GetScreenFlashBrightness(), 1.5f) << "held to 1.5 first";
    EXPECT_FALSE(MissionResultsTask::GetBordersWhite());
    // The flash fades; sound 147 as it falls below 1, the prestige loop below 0.9.
    while (MissionResultsTask::GetScreenFlashBrightness() >= 0.9f)
    {
        // The prestige loop stays off while the flash is 0.9 or more, and sound 147 plays once as
        // it falls below 1.
        EXPECT_FALSE(MissionResultsTask::IsPrestigeLoopPlaying());
        Frame();
    }
    EXPECT_EQ(Count(147), 1);
    EXPECT_TRUE(MissionResultsTask::IsPrestigeLoopPlaying());
    for (int i = 0; i < 200; ++i)
        Frame();
    // After 200 frames the continue button sits at -160 + 42, the same -118 as elsewhere.
    EXPECT_EQ(Board()->GetContinueButton()->GetPos().y, -160.0f + 42.0f);
    Tap();
    // Continue brings back a level-1 medal, drops the badge and shows the Restart title from
    // TEXT_0610.
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MISSION_COMPLETE);
    EXPECT_FALSE(MissionResultsTask::IsPrestigeLoopPlaying());
    ASSERT_NE(Board()->GetMedal(), nullptr);
    EXPECT_EQ(Board()->GetMedal()->GetMissionLevel(), 1);
    EXPECT_EQ(Board()->GetBadge(), nullptr);
    ASSERT_NE(MissionResultsTask::GetMissionTitle(), nullptr);
    EXPECT_STREQ(MissionResultsTask::GetMissionTitle()->m_text, "Restart");
    // States 15 to 18 are the cash-in path; 10 and 11 bring the board back as after a level-up,
    // and then 14 waits for the tap.
    EXPECT_EQ(m_visited, (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 15, 16, 17, 18, 10, 11, 14}));
    for (int i = 0; i < 40; ++i)
        Frame();
    Tap();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_CURRENT_MISSIONS_WAIT);
    // Reads each slot's id, with -1 for an empty slot, so a missing mission shows plainly in the
    // comparison.
    std::vector<int> ids;
    for (int slot = 0; slot < 3; ++slot)
        ids.push_back(Missions()->GetObjective(slot) ? Missions()->GetObjective(slot)->GetUniqueID() : -1);
    // From the first badge on the missions come from the dynamic groups, of which this
    // fixture has none: every slot holds the placeholder.
    EXPECT_EQ(ids, (std::vector<int>{10000, 10001, 10002})) << "the missions start over";
    // The restart keeps the one badge.
    EXPECT_EQ(MissionBadgeManager::GetInstance()->GetNumCollectedBadges(), 1);
}

TEST_F(MissionResultsBoard, AnAchievementPopUpWaitsForTheCashInFlashToFade)
{
    // The board waits at the prompt with a 250 reward, and the tap cashes in until the flash is
    // showing.
    ReachThePrompt(250);
    Tap();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_PRESTIGE_CASH_IN);
    ASSERT_GT(MissionResultsTask::GetScreenFlashBrightness(), 0.0f);
    // Pushed as the cash-in awards the badge, as its achievement's pop-up would be.
    AchievementManager* achievements = AchievementManager::GetInstance();
    // The notification queue starts empty, so this pop-up is the only one queued.
    ASSERT_TRUE(achievements->Notifications().empty());
    AchievementNotification* popup = new AchievementNotification("Prestige", -1, Ombrel::Texture2DPtr());
    achievements->PushNotification(popup);
    int frames = 0;
    bool flashing = true;
    while (flashing && frames++ < 600)
    {
        // The game's order: the board, then the pop-ups.
        Frame();
        // The flash is read after the board's frame and before the pop-ups update. While it is
        // above 0 the pop-up must neither start nor set achievementShowing.
        flashing = MissionResultsTask::GetScreenFlashBrightness() > 0.0f;
        achievements->Update(*Game::GetInstance());
        if (flashing)
        {
            ASSERT_FALSE(popup->Started()) << "frame " << frames;
            EXPECT_FALSE(game_work.achievementShowing);
        }
    }
    // The pop-up starts on the very update after the flash reaches 0.
    EXPECT_TRUE(popup->Started()) << "the frame the flash is over";
    // Runs the pop-ups until the queue empties and clears the flag, so the next test starts with
    // none showing.
    for (int i = 0; i < 10000 && !achievements->Notifications().empty(); ++i)
        achievements->Update(*Game::GetInstance());
    game_work.achievementShowing = false;
}

TEST_F(MissionResultsBoard, LaterLeavesThePromptAndLaterVisitsSendNoStars)
{
    ReachThePrompt(250);
    // Later leaves the prompt for EXIT and task 5 with no badge awarded.
    MissionResultsTask::SecondaryCallback();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_EXIT);
    EXPECT_EQ(m_tasks.GetNextTask(), 5);
    EXPECT_EQ(MissionBadgeManager::GetInstance()->GetNumCollectedBadges(), 0);
    // Exit runs here, as after a hand-over, before the next visit enters.
    Board()->Exit(*Game::GetInstance());

    // The top level stays reached: the next completed mission brings the prompt back.
    Missions()->CompleteObjective(1);
    SetTask(4);
    Start();
    Frame();
    // The later button exists only at the prompt, so the fresh visit has none after one frame.
    EXPECT_EQ(Board()->GetLaterButton(), nullptr) << "gone outside the prompt";
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MISSION_COMPLETE);
    // With the top level kept, the board goes from state 2 straight to MISSION_COMPLETE, giving 1,
    // 2, 14 with no star travel.
    EXPECT_EQ(m_visited, (std::vector<int>{1, 2, 14}));
}

TEST_F(MissionResultsBoard, ComingBackFromTheShopKeepsTheBoardWhereItWas)
{
    UseLevels({20}, {}, BOARD_MISSIONS);
    Missions()->CompleteObjective(0);
    Start();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_TICK);
    // Entering again with task 7 as the last task keeps the state, its elapsed time and the 192
    // darkening.
    const float stateTime = Board()->GetStateTime();
    SetTask(7);
    SetTask(4);
    Board()->Enter(*Game::GetInstance());
    EXPECT_EQ(MissionResultsTask::GetState(), MissionResultsTask::MISSION_RESULTS_STATE_TICK);
    EXPECT_EQ(Board()->GetStateTime(), stateTime);
    EXPECT_EQ(Board()->GetDarkenAlpha(), 192);
}

TEST(MissionResultsCoins, AmountsAreGroupedInThousands)
{
    struct Case
    {
        int amount;
        const char* text;
    } const cases[] = {{0, "0"},          {999, "999"},         {1000, "1,000"},
                       {1500, "1,500"},   {999999, "999,999"},  {1000000, "1,000,000"},
                       {1234567, "1,234,567"}};
    // Commas go between each group of three digits from the right, with none below 1000, written
    // into the caller's 32-byte buffer.
    for (const Case& c : cases)
    {
        char text[32];
        MissionResultsTask::FormatCoins(text, sizeof text, c.amount);
        EXPECT_STREQ(text, c.text) << c.amount;
    }
}

TEST_F(MissionResultsBoard, TheBackingsNinePiecesAndTheListsPlaces)
{
    UseLevels({3}, {}, BOARD_MISSIONS);
    game_work.pBatch->Begin();
    // The backing is drawn at (0, 26), and its nine pieces are read back from queue 16 in corner,
    // edge and centre order.
    Board()->DrawBacking(*Game::GetInstance(), _Vector2<float>(0.0f, 26.0f), false);
    const std::vector<MedalTest::Quad> pieces = MedalTest::QueuedQuads(16);
    ASSERT_EQ(pieces.size(), 9u);
    // With the 128 by 160 border the corners are tw/4 = 32 wide, the top row 44 high and the
    // bottom row 20. The stretched pieces sample u from 48/128 to 80/128, and the side and centre
    // pieces are centred at y 5.5.
    const float tw = BOARD_TEST_BORDER_W, th = BOARD_TEST_BORDER_H;
    struct Piece
    {
        float x, y, w, h, u0, u1;
    } const expected[] = {{-176, 107, tw / 4, 44, 0, 0.5f},
                          {-176, -86, tw / 4, 20, 0, 0.5f},
                          {176, -86, tw / 4, 20, 0.5f, 1},
                          {176, 107, tw / 4, 44, 0.5f, 1},
                          {0, 107, 352 - tw / 4, 44, 48 / tw, 1 - 48 / tw},
                          {0, -86, 352 - tw / 4, 20, 48 / tw, 1 - 48 / tw},
                          {-176, 5.5f, tw / 4, 195 - th / 4, 0, 0.5f},
                          {176, 5.5f, tw / 4, 195 - th / 4, 0.5f, 1},
                          {0, 5.5f, 320, 164, 48 / tw, 1 - 48 / tw}};
    for (size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].texture, m_border.GetPtr());
        EXPECT_FLOAT_EQ(pieces[i].position.x, expected[i].x);
        EXPECT_FLOAT_EQ(pieces[i].position.y, expected[i].y);
        EXPECT_FLOAT_EQ(pieces[i].scale.x, expected[i].w);
        EXPECT_FLOAT_EQ(pieces[i].scale.y, expected[i].h);
        EXPECT_FLOAT_EQ(pieces[i].u0, expected[i].u0);
        EXPECT_FLOAT_EQ(pieces[i].u1, expected[i].u1);
    }

    // The queued list: backing 26 above the origin, its title 89 above that.
    game_work.pBatch->Begin();
    // The list drawn at (10, -20) puts the backing quad 26 + 81 above that origin, at y 87. Its
    // single title text sits at x -156, y 95.
    Board()->DrawObjectives(*Game::GetInstance(), false, _Vector2<float>(10.0f, -20.0f));
    EXPECT_FLOAT_EQ(MedalTest::QueuedQuads(16)[0].position.y, -20.0f + 26.0f + 81.0f);
    const List<FontBatchEntry*>& texts = game_work.pBatch->Texts(16);
    ASSERT_EQ(texts.Size(), 1u);
    EXPECT_EQ((*texts.Begin())->box, MissionResultsTask::GetMissionTitleThree());
    EXPECT_FLOAT_EQ((*texts.Begin())->position.x, 10.0f - 166.0f);
    EXPECT_FLOAT_EQ((*texts.Begin())->position.y, -20.0f + 26.0f + 89.0f);
}

TEST_F(MissionResultsBoard, TheTickIsUncoveredFromItsLeftEdge)
{
    UseLevels({20}, {}, BOARD_MISSIONS);
    Missions()->CompleteObjective(0);
    Start();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_TICK);
    // The tick grows between 0.5 s and 0.75 s of the state's time; each frame lands on a share.
    const float w = MissionResultsTask::mCompleteTick->GetWidth() / 2.0f;
    const float h = MissionResultsTask::mCompleteTick->GetHeight() / 2.0f;
    for (float share : {0.25f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(share);
        // frameTime is set so the state's time lands on 0.5 + 0.25 times share, for example 0.625
        // s for a half share.
        game_work.frameTime = 0.5f + 0.25f * share - Board()->GetStateTime();
        Frame();
        const float progress = Board()->GetTickProgress();
        ASSERT_NEAR(progress, share, 1e-4f);
        game_work.pBatch->Begin();
        Board()->QueueFrame(*Game::GetInstance());
        std::vector<MedalTest::Quad> ticks;
        for (const MedalTest::Quad& q : MedalTest::QueuedQuads(17))
            if (q.texture == m_tick.GetPtr())
                ticks.push_back(q);
        ASSERT_EQ(ticks.size(), 1u);
        // The tick shares the board's shake, offset by the shake amount times sin(pi times the
        // shake time).
        const float shakeX = Board()->GetShakeAmount().x * std::sin(3.14159265f * Board()->GetShakeTime());
        // The left edge stays at shake - 148 - 16 while the width grows to progress times 32. With
        // u1 = progress only the texture's left part shows, so the tick is uncovered rather than
        // squeezed.
        EXPECT_NEAR(ticks[0].position.x - ticks[0].scale.x / 2.0f, shakeX - 148.0f - w / 2.0f, 1e-3f) << "the left edge";
        EXPECT_FLOAT_EQ(ticks[0].scale.x, progress * w);
        EXPECT_FLOAT_EQ(ticks[0].scale.y, h);
        EXPECT_FLOAT_EQ(ticks[0].u0, 0.0f);
        EXPECT_FLOAT_EQ(ticks[0].u1, progress);
    }
}

TEST_F(MissionResultsBoard, TheFlashCoversTheScreenWithItsStrengthAsAlpha)
{
    ReachThePrompt(0);
    Tap();
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_ALL_COMPLETE_OUT);
    // The flash's strength is the time past 1 s in eighths of a second.
    struct Case
    {
        float time;
        int alpha;
    } const cases[] = {{1.0f, -1}, {1.0625f, 127}, {1.1875f, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        game_work.frameTime = c.time - Board()->GetHoldTime();
        Frame();
        game_work.pBatch->Begin();
        Board()->QueueFrame(*Game::GetInstance());
        std::vector<MedalTest::Quad> flashes;
        for (const MedalTest::Quad& q : MedalTest::QueuedQuads(19))
            if (q.colour.r == 255 && q.colour.g == 255 && q.colour.b == 255 && q.scale.x == 480.0f)
                flashes.push_back(q);
        if (c.alpha < 0)
        {
            EXPECT_TRUE(flashes.empty()) << "no flash before 1 s";
            continue;
        }
        ASSERT_EQ(flashes.size(), 1u);
        EXPECT_EQ(flashes[0].colour.a, c.alpha);
        EXPECT_EQ(flashes[0].scale.y, 320.0f);
    }
}

TEST_F(MissionResultsBoard, TheSavedRecordHoldsTheFieldsThenMedalsAndStarAndReadsBackToTheSameBytes)
{
    FlySecondOfThreeStars();
    const std::vector<u8> flying = MedalTest::SavedBytes(*Board());
    // With one medal and the star the record is 179 bytes. That is 64 bytes of fields, a presence
    // byte and 64 bytes for the medal, a byte for the absent next medal, and a byte and 48 bytes
    // for the star.
    ASSERT_EQ(flying.size(), 67u + 64u + 48u);
    // The fields sit at known offsets: the objective's id at 0, its slot at 4, the state at 20 and
    // the stars sent at 23.
    EXPECT_EQ(BoardWord(flying, 0), Missions()->GetObjective(1)->GetUniqueID());
    EXPECT_EQ(BoardWord(flying, 4), 1);
    EXPECT_EQ(flying[20], MissionResultsTask::MISSION_RESULTS_STATE_STAR_TRAVEL);
    EXPECT_EQ(BoardWord(flying, 23), 2);
    EXPECT_EQ(flying[64], 1);
    EXPECT_EQ(flying[64 + 1 + 64], 0) << "no next medal";
    EXPECT_EQ(flying[64 + 1 + 64 + 1], 1);

    // Both medals and the star: 67 + 64 + 64 + 48; the board's own fields and the star
    // read and written again unchanged (the medal keeps its own rules).
    std::vector<u8> full(flying.begin(), flying.begin() + 64 + 1 + 64);
    // The record is rebuilt with the medal copied in again as the next medal, giving fields and
    // medal, the same presence byte and medal again, then the star: 243 bytes.
    full.insert(full.end(), flying.begin() + 64, flying.begin() + 64 + 1 + 64);
    full.insert(full.end(), flying.begin() + 64 + 1 + 64 + 1, flying.end());
    ASSERT_EQ(full.size(), 243u);
    ASSERT_TRUE(LoadBoardBytes(full));
    EXPECT_NE(Board()->GetNextMedal(), nullptr);
    const std::vector<u8> again = MedalTest::SavedBytes(*Board());
    ASSERT_EQ(again.size(), full.size());
    // Only the board's fields with the first presence byte, the next medal's presence byte and the
    // star part are compared.
    for (size_t i = 0; i < full.size(); ++i)
        if (i < 65 || i == 129 || i >= 194)
        {
            EXPECT_EQ(again[i], full[i]) << "byte " << i;
        }

    // No objective under way: id 0.
    Board()->Exit(*Game::GetInstance());
    UseLevels({50, 50, 50}, {10, 10, 10}, BOARD_MISSIONS);
    Start();
    // With no completed mission the board saves id 0.
    EXPECT_EQ(BoardWord(MedalTest::SavedBytes(*Board()), 0), 0);
}

TEST_F(MissionResultsBoard, AReloadedBoardFindsItsMissionByIdAndFinishesItsStars)
{
    FlySecondOfThreeStars();
    std::vector<u8> bytes = MedalTest::SavedBytes(*Board());
    PutBoardWord(bytes, 4, 2); // the slot is found again by the id
    Board()->Exit(*Game::GetInstance());
    Start();
    ASSERT_TRUE(LoadBoardBytes(bytes));
    EXPECT_EQ(MissionResultsTask::GetState(), MissionResultsTask::MISSION_RESULTS_STATE_STAR_TRAVEL);
    // The slot word was set to 2, yet the id puts the board back on slot 1's objective, with two
    // stars sent and the second in flight.
    EXPECT_EQ(Board()->GetCurrentObjective(), Missions()->GetObjective(1));
    EXPECT_EQ(Board()->GetObjectiveIdx(), 1);
    EXPECT_EQ(Board()->GetStarsSent(), 2);
    ASSERT_NE(Board()->GetStar(), nullptr);
    const u32 counted = MissionsCompletedStat();
    // The reloaded board lands the last stars and counts the mission once.
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MISSION_COMPLETE, 2000);
    EXPECT_EQ(Missions()->GetMissionStarsCollected(), 3);
    EXPECT_EQ(MissionsCompletedStat(), counted + 1);
}

TEST_F(MissionResultsBoard, ADamagedRecordIsRefusedWholeAndOutOfRangeCountsAreClamped)
{
    // The first star reaches a level, so the level has a reward to clamp to.
    FlySecondOfThreeStars({1, 50, 50});
    // The reward must be at least 3, so the clamp case that keeps 3 stays within the level's
    // amount.
    ASSERT_GE(Missions()->GetMissionReward(), 3);
    const std::vector<u8> good = MedalTest::SavedBytes(*Board());
    Board()->Exit(*Game::GetInstance());
    Start();
    // The state and star from entering are kept, to check that each refused load changes neither.
    const u8 enteredState = MissionResultsTask::GetState();
    const MissionStar* enteredStar = Board()->GetStar();
    struct Damage
    {
        const char* what;
        size_t length;
        int offset;
        u8 value;
    };
    // Records cut at various points, and a state of 22 and a next state of 200, both past the last
    // state.
    const Damage cases[] = {
        {"one byte", 1, -1, 0},
        {"cut in the fields", 30, -1, 0},
        {"cut before the medal", 64, -1, 0},
        {"cut in the medal", 100, -1, 0},
        {"cut in the star", good.size() - 1, -1, 0},
        {"state past the last", good.size(), 20, 22},
        {"next state past the last", good.size(), 21, 200},
    };
    for (const Damage& damage : cases)
    {
        std::vector<u8> bytes(good.begin(), good.begin() + damage.length);
        if (damage.offset >= 0)
            bytes[damage.offset] = damage.value;
        EXPECT_FALSE(LoadBoardBytes(bytes)) << damage.what;
        EXPECT_EQ(MissionResultsTask::GetState(), enteredState) << damage.what;
        EXPECT_EQ(Board()->GetStar(), enteredStar) << damage.what;
        // A refused record also leaves the board without a current objective.
        EXPECT_EQ(Board()->GetCurrentObjective(), nullptr) << damage.what;
    }

    // Stars sent past the mission's three and a reward past the level's own.
    struct Clamp
    {
        s32 starsSent, rewardCoins;
        int wantStars, wantReward;
    };
    // Stars sent are held to 0 through 3, and the reward to 0 through the level's own amount; the
    // in-range values 1 and 3 pass unchanged.
    const Clamp clamps[] = {{0x7fffffff, 0x7fffffff, 3, Missions()->GetMissionReward()},
                            {-5, -100, 0, 0},
                            {1, 3, 1, 3}};
    for (const Clamp& clamp : clamps)
    {
        std::vector<u8> bytes = good;
        PutBoardWord(bytes, 23, clamp.starsSent);
        PutBoardWord(bytes, 43, clamp.rewardCoins);
        ASSERT_TRUE(LoadBoardBytes(bytes));
        EXPECT_EQ(Board()->GetStarsSent(), clamp.wantStars) << clamp.starsSent;
        EXPECT_EQ(Board()->GetRewardCoins(), clamp.wantReward) << clamp.rewardCoins;
    }
}

TEST_F(MissionResultsBoard, ARecordAtThePromptRebuildsItsTextAndTheOkButton)
{
    ReachThePrompt(10);
    ASSERT_EQ(MissionResultsTask::GetState(), MissionResultsTask::MISSION_RESULTS_STATE_ALL_COMPLETE_WAIT);
    // Saved at the prompt, the record alone lets a reloaded board rebuild the prompt's text and
    // its continue button.
    const std::vector<u8> bytes = MedalTest::SavedBytes(*Board());
    Board()->Exit(*Game::GetInstance());
    Start();
    ASSERT_TRUE(LoadBoardBytes(bytes));
    ASSERT_NE(MissionResultsTask::GetMissionsCompleteText(), nullptr);
    EXPECT_NE(std::string(MissionResultsTask::GetMissionsCompleteText()->m_text).find("Again?"), std::string::npos);
    ASSERT_NE(Board()->GetContinueButton(), nullptr);
}

TEST_F(MissionResultsBoard, AutoCompletionGivesTheStarsStillOwedAndReplacesTheCompletedMissions)
{
    FlySecondOfThreeStars();
    Missions()->CompleteObjective(2); // a later completed mission of two stars
    const s32 finished[] = {Missions()->GetObjective(1)->GetUniqueID(), Missions()->GetObjective(2)->GetUniqueID()};
    const int before = Missions()->GetMissionStarsCollected();
    const u32 counted = MissionsCompletedStat();
    // Auto-completion lands the star in flight and the third, then slot 2's two, giving four stars
    // and two counted missions.
    Board()->VersionAutoComplete();
    EXPECT_EQ(Missions()->GetMissionStarsCollected(), before + 2 + 2) << "the star in flight, the third, then two";
    EXPECT_EQ(MissionsCompletedStat(), counted + 2);
    for (int slot : {1, 2})
    {
        // Both slots hold fresh, incomplete, new missions with other ids.
        MissionObjective* objective = Missions()->GetObjective(slot);
        ASSERT_NE(objective, nullptr);
        EXPECT_NE(objective->GetUniqueID(), finished[slot - 1]);
        EXPECT_FALSE(objective->IsComplete());
        EXPECT_TRUE(objective->IsNew());
    }
    // The 50-star levels are not reached, so no coins are paid.
    EXPECT_EQ(Coins(), 0) << "no level reached";
}

TEST_F(MissionResultsBoard, AutoCompletionPaysEachLevelReachedAndAnAnnouncedRewardOnce)
{
    // Slot 1's three stars reach levels 2 and 3 on the way.
    UseLevels({1, 1, 50}, {100, 1000, 10000}, BOARD_MISSIONS);
    Missions()->CompleteObjective(1);
    Start();
    // Stops with level 2's reward of 100 announced and unpaid.
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MEDAL_REWARD);
    ASSERT_EQ(Board()->GetRewardCoins(), 100);
    ASSERT_EQ(Coins(), 0);
    const int level = Missions()->GetMissionLevel();
    // Auto-completion pays the announced 100 once and level 3's 1000 as the later stars reach it,
    // leaving no reward held.
    Board()->VersionAutoComplete();
    EXPECT_EQ(Missions()->GetMissionLevel(), level + 1);
    EXPECT_EQ(Coins(), 100 + 1000);
    EXPECT_EQ(Board()->GetRewardCoins(), 0);
}

TEST_F(MissionResultsBoard, AutoCompletionCountsTheCurrentMissionOnlyBeforeItsTickWasShown)
{
    UseLevels({50, 50, 50}, {10, 10, 10}, BOARD_MISSIONS);
    Missions()->CompleteObjective(0);
    Start();
    // Runs until the tick has been shown, by which point the mission already counts.
    RunTo(MissionResultsTask::MISSION_RESULTS_STATE_MISSION_COMPLETE);
    ASSERT_EQ(Board()->GetCurrentObjective(), Missions()->GetObjective(0));
    const u32 counted = MissionsCompletedStat();
    const int stars = Missions()->GetMissionStarsCollected();
    // Auto-completion then adds neither a star nor a count, and still replaces the slot 0 mission.
    Board()->VersionAutoComplete();
    EXPECT_EQ(MissionsCompletedStat(), counted);
    EXPECT_EQ(Missions()->GetMissionStarsCollected(), stars);
    EXPECT_FALSE(Missions()->GetObjective(0)->IsComplete());
}

TEST_F(MissionResultsBoard, AnUnreadableSaveAutoCompletesTheBoardUnlessTwoEarlierAttemptsCrashed)
{
    struct Attempt
    {
        s32 crashes;
        int starsGiven;
    };
    // Crash counts of 0, 1 and -7 let auto-completion give the two owed stars, while a count of 2
    // skips it. Every attempt leaves the counter at 0.
    const Attempt attempts[] = {{0, 2}, {1, 2}, {2, 0}, {-7, 2}};
    // The save folder and its backup, empty, as the progress code finds them.
    for (const char* root : {"savedir", "savecache"})
    {
        // Each root gets an empty folder and a direct file system registered under its hash, so
        // File calls with that root land in that folder.
        const std::string folder = std::string("board_") + root;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Ombrel::FileSystem_Direct* files = new Ombrel::FileSystem_Direct();
        files->Initialise((std::filesystem::relative(folder).string() + "/").c_str(), false);
        FileManager::GetInstance().AddSystem(files, StringHash(root), 0);
    }
    for (const Attempt& attempt : attempts)
    {
        Board()->Exit(*Game::GetInstance());
        // Each attempt starts from a fresh board with the second star in flight.
        FlySecondOfThreeStars();
        SetTask(4);
        std::vector<u8> counter(4);
        // The crash count is written as four bytes to the fallback file.
        std::memcpy(counter.data(), &attempt.crashes, 4);
        {
            Ombrel::File out("MissionSafetyFallback.dat",
                             Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, StringHash("savedir"));
            ASSERT_TRUE(out.Open(nullptr));
            ASSERT_TRUE(out.Write(counter.data(), 4));
            out.Close();
        }
        // A main record that does not read: the saved run cannot be restored.
        for (const char* root : {"savedir", "savecache"})
        {
            Ombrel::File out("MainSaveData.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                             StringHash(root));
            ASSERT_TRUE(out.Open(nullptr));
            // A one-byte main record in both folders, which LoadGame cannot restore.
            ASSERT_TRUE(out.Write(counter.data(), 1));
            out.Close();
        }
        const int stars = Missions()->GetMissionStarsCollected();
        // LoadGame, failing to read the save, decides by the crash count whether to auto-complete
        // the board.
        GameSaveSystem::GetInstance()->LoadGame();
        EXPECT_EQ(Missions()->GetMissionStarsCollected(), stars + attempt.starsGiven) << attempt.crashes;
        Ombrel::File in("MissionSafetyFallback.dat", Ombrel::File::READ, StringHash("savedir"));
        ASSERT_TRUE(in.Open(nullptr));
        s32 left = -1;
        EXPECT_TRUE(in.Read(&left, 4));
        in.Close();
        EXPECT_EQ(left, 0) << attempt.crashes;
    }
}
