// The slot machine's visit: the lever, spins and their stops, the forced wins and the
// guarantee gadget, the prizes, the cash-in, the prize names, and its record in the in-run
// snapshot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/Game/Slots/SlotTestSupport.h"
#include "tests/Support/HeadlessGL.h"
#include "tests/Support/SlotMachineSupport.h"
#include "tools/strtab/StringTableCompiler.h"

using SlotTest::Entry;

namespace
{
    // Compiled by UseStrings. Each line holds a name, then a number or a dash, then the text. The
    // machine formats a number into the %i texts, and BreakLines turns <n> into a newline, as the
    // TOKENS cases below show.
    const char* const SLOT_MACHINE_TEST_STRINGS = "TEXT_0698 698 Lucky spin!\n"
                                                  "TEXT_0826 826 Cashed in for %i coins!\n"
                                                  "TEXT_0828 828 %i coins\n"
                                                  "TEXT_0829 829 %i big coins\n"
                                                  "TEXT_0830 830 %i more coins\n"
                                                  "TEXT_0831 831 Double coins!\n"
                                                  "UI_SLOT_WIN_BOMB_ITEM - Bomb item!\n"
                                                  "TEXT_0832 832 Boom!\n"
                                                  "TEXT_0833 833 Big boom!\n"
                                                  "TEXT_0834 834 Huge boom!\n"
                                                  "TEXT_0852 852 Free revive!\n"
                                                  "TEXT_0853 853 Head start!\n"
                                                  "TEXT_0854 854 Revive!\n"
                                                  "TEXT_0856 856 %i tokens!<n>Spin on\n";

    // Centre of the lever ball at rest.
    const float SLOT_MACHINE_TEST_BALL_X = 184.0f;
    const float SLOT_MACHINE_TEST_BALL_Y = 50.0f;

    // Each test gets a fresh machine, task manager, sound table and string table. SetUp saves the
    // game_work fields and perk slots it overwrites, and TearDown puts them back, so no test leaks
    // coins, tokens, pending prizes or perks into the next.
    class SlotMachineFixture : public SlotTest::SlotFixture
    {
    protected:
        // Headless GL must exist before the base fixture and the sound parts are set up; a failed
        // ASSERT here stops the test before any global is changed.
        void SetUp() override
        {
            ASSERT_TRUE(HeadlessGL::Ensure());
            SlotTest::SlotFixture::SetUp();
            // Every type at one weight; a win halves it until the reset.
            for (int type = 0; type < NUM_SLOT_TYPES; ++type)
                Slot::probabilities.push_back(Entry(type, 10, 0.5f));
            // The machine's sound file: 240 identical sfx entries, loaded by GameParts, whose
            // started effects are later read back through Started.
            std::string table = "<SoundFile>";
            for (int n = 0; n < 240; ++n)
                table += "<sfx filename='long' throttleCount='-1' volume='1'/>";
            table += "</SoundFile>";
            SpriteTest::WriteAsset("xml/slotmachinesounds.xml", table);
            m_parts.reset(new SpriteTest::GameParts("xml/slotmachinesounds.xml"));
            UseStrings();
            SlotTest::ReleaseTouches();
            // Saved before anything below overwrites them, so TearDown restores exactly the values
            // the run had, including the two pending flags that a DOUBLE_COINS or START_500M prize
            // sets.
            m_saved.tokens = game_work.slotTokens;
            m_saved.coins = game_work.GetCoinCount();
            m_saved.machine = game_work.pSlotMachine;
            m_saved.tasks = game_work.pTaskManager;
            m_saved.player = game_work.pPlayer;
            m_saved.doubleCoins = game_work.coinTintPending;
            m_saved.headStart = game_work.introHandOverPending;
            PerkSystemManager* perks = PerkSystemManager::GetInstance();
            m_saved.perks[0] = perks->GetPerkInSlot(0);
            m_saved.perks[1] = perks->GetPerkInSlot(1);
            // Both perk slots are emptied, so the guarantee gadget is off unless a test puts
            // PERK_SLOT_GUARANTEE into a slot.
            perks->SetPerkInSlot(0, 0);
            perks->SetPerkInSlot(1, 0);
            game_work.pPlayer = nullptr;
            // The task manager is installed before the machine is created; the prizes that end a
            // visit ask it for the next task, which EachPrizePaysAndLowersItsWeights reads back.
            m_tasks.reset(new TaskManager());
            game_work.pTaskManager = m_tasks.get();
            game_work.SetCoinCount(0);
            m_machine.reset(new SlotMachineTest::Machine());
            game_work.pSlotMachine = m_machine.get();
        }
        // The order matters. A visit still running is cancelled while the machine and its globals
        // are still valid. Then game_work.pTaskManager is pointed back at the saved manager before
        // m_tasks is freed, so the global never refers to a destroyed manager.
        void TearDown() override
        {
            SlotTest::ReleaseTouches();
            if (m_machine && m_machine->IsActive())
                m_machine->Cancel();
            m_machine.reset();
            game_work.pSlotMachine = m_saved.machine;
            game_work.pTaskManager = m_saved.tasks;
            game_work.pPlayer = m_saved.player;
            m_tasks.reset();
            game_work.slotTokens = m_saved.tokens;
            game_work.SetCoinCount(m_saved.coins);
            game_work.coinTintPending = m_saved.doubleCoins;
            game_work.introHandOverPending = m_saved.headStart;
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, m_saved.perks[0]);
            PerkSystemManager::GetInstance()->SetPerkInSlot(1, m_saved.perks[1]);
            game_work.stringTable.Clear();
            // One last sound update before the parts owning the sound assets are released.
            game_work.pSound->Update();
            m_parts.reset();
            SlotTest::SlotFixture::TearDown();
        }

        // Compiles the source into a header file and a language file, writes both as assets and
        // loads them into the global table. The ASSERTs only return from this helper; the
        // compiler's error text is appended to a failed compile.
        static void UseStrings(const std::string& source = SLOT_MACHINE_TEST_STRINGS)
        {
            std::string header, language, error;
            ASSERT_TRUE(StringTableCompiler::Compile(source, header, language, error)) << error;
            SpriteTest::WriteAsset("stringtables/slotmachine_header.str", header);
            SpriteTest::WriteAsset("stringtables/slotmachine_english.str", language);
            game_work.stringTable.Clear();
            ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/slotmachine_header.str"));
            ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/slotmachine_english.str", false));
        }

        SlotMachineTest::Machine& M() { return *m_machine; }

        // One frame: the touch slot 0 held at a machine point, or let go, then the update.
        void Frame(bool contact, float x = SLOT_MACHINE_TEST_BALL_X, float y = SLOT_MACHINE_TEST_BALL_Y)
        {
            // The touch is set before the sound and machine updates, so the machine sees this
            // frame's contact state in the same update.
            SlotTest::Touching(0, x, y, contact);
            // The frame loop's sound update: it also resets the per-frame count of starts.
            game_work.pSound->Update();
            M().Update();
        }
        // Updates until the machine is in the state; the number of updates, or -1.
        int RunUntilState(int state, int limit = 2000)
        {
            for (int n = 0; n < limit; ++n)
            {
                if (M().GetState() == state)
                    return n;
                Frame(false);
            }
            return M().GetState() == state ? limit : -1;
        }
        // A visit with the tokens, slid in and waiting for the lever.
        void Visit(int tokens)
        {
            game_work.slotTokens = tokens;
            // Start alone does not wait; the frames until STATE_SPINNING play the slide-in.
            M().Start();
            ASSERT_GE(RunUntilState(SlotMachine::STATE_SPINNING), 0);
        }
        // A tap on the ball: pressed, held for two frames, released.
        void TapBall()
        {
            // Three frames with contact. Per ATapOnTheBallPulls..., the lever stays at rest
            // through them and starts falling on the second frame after release.
            for (int n = 0; n < 3; ++n)
                Frame(true);
        }
        // A tapped spin, played until its result is shown and booked.
        void Spin()
        {
            TapBall();
            ASSERT_GE(RunUntilState(SlotMachine::STATE_RESULT), 0);
        }
        // Called on its own, it discards effects started earlier, so that a following
        // StartedEffect sees only what the next action started.
        static std::vector<int> Started() { return SpriteTest::GameParts::TakeStartedEffects(); }
        static bool StartedEffect(int effect)
        {
            const std::vector<int> started = Started();
            return std::find(started.begin(), started.end(), effect) != started.end();
        }

        std::unique_ptr<SpriteTest::GameParts> m_parts;
        std::unique_ptr<TaskManager> m_tasks;
        std::unique_ptr<SlotMachineTest::Machine> m_machine;
        // Zero-initialised and filled in SetUp only.
        struct
        {
            s32 tokens;
            u32 coins;
            SlotMachine* machine;
            TaskManager* tasks;
            Player* player;
            u8 doubleCoins;
            u8 headStart;
            u32 perks[2];
        } m_saved = {};
    };

    // Saves under one fixed name and reads that file back from the cache folder. A failed save is
    // only an EXPECT, so the read still happens, and callers see a wrong size or content instead
    // of a halted test.
    std::vector<u8> SlotMachineRecordBytes(SlotMachine& machine)
    {
        const std::string name = "slot_machine_record.bin";
        EXPECT_TRUE(SpriteTest::SaveRecord(name, machine));
        return SoundTest::ReadBytes(SpriteTest::Folder() + "/cache/" + name);
    }
}

// Reels with two or three equal symbols win that symbol. When all three differ, the middle reel's
// type is the winning type, e.g. COINS_100, COINS_500, COINS_1000 gives COINS_500. The reward hash
// follows the winning type either way.
TEST_F(SlotMachineFixture, TheWinningTypeIsTheCommonOneElseTheMiddleReelsAndOnlyThreeWin)
{
    struct Case
    {
        int t0, t1, t2;
        int winning;
        int matches;
    } const cases[] = {{TOKENS, COINS_500, TOKENS, TOKENS, 2},
                       {COINS_100, COINS_500, COINS_1000, COINS_500, 1},
                       {REVIVE, REVIVE, TOKENS, REVIVE, 2},
                       {TOKENS, REVIVE, REVIVE, REVIVE, 2},
                       {START_500M, START_500M, START_500M, START_500M, 3}};
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.t0 << " " << c.t1 << " " << c.t2);
        M().SetReelTypes(c.t0, c.t1, c.t2);
        EXPECT_EQ(M().GetWinningType(), c.winning);
        EXPECT_EQ(M().GetRewardHash(), Slot::GetSlotHashFromType(c.winning));
    }
    // A spin stopped on TOKENS, COINS_500, TOKENS counts two matches and books a loss.
    Visit(2);
    Spin();
    M().SetReelTypes(TOKENS, COINS_500, TOKENS);
    M().m_matchCount = 2;
    const u32 lost = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_PRIZES_LOST);
    const u32 won = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_PRIZES_WON);
    M().GiveReward();
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_PRIZES_LOST), lost + 1);
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_PRIZES_WON), won);
    EXPECT_EQ(game_work.slotTokens, 1) << "a loss pays nothing";
    EXPECT_EQ(M().GetState(), SlotMachine::STATE_NEXT_TOKEN);
}

TEST_F(SlotMachineFixture, ATapOnTheBallPullsAndTheBallFallsPastTheBottomOnTheThirteenthUpdate)
{
    // Four tokens, so the pull's cost (4 to 3) is visible and the visit does not end.
    Visit(4);
    TapBall();
    ASSERT_EQ(M().GetLeverState(), SlotMachine::LEVER_REST) << "held, not yet pulled";
    Frame(false);
    ASSERT_EQ(M().GetLeverState(), SlotMachine::LEVER_REST) << "down lasts one frame past the contact";
    Frame(false);
    ASSERT_EQ(M().GetLeverState(), SlotMachine::LEVER_FALLING) << "the pull is decided on release";
    EXPECT_EQ(game_work.slotTokens, 4) << "the token is taken when the pull completes";
    // Counts the updates while the ball falls after release. On the 13th it reaches y -96, the
    // reels start stopping and the token is taken in the same update.
    int updates = 0;
    while (M().GetLeverState() == SlotMachine::LEVER_FALLING && updates < 100)
    {
        Frame(false);
        ++updates;
    }
    EXPECT_EQ(updates, 13);
    EXPECT_EQ(M().GetLeverBall().y, -96.0f);
    EXPECT_EQ(M().GetState(), SlotMachine::STATE_STOPPING);
    EXPECT_EQ(game_work.slotTokens, 3);
}

TEST_F(SlotMachineFixture, ADragSpinsOnlyPastTheBottomAndSpringsBackOtherwise)
{
    struct Case
    {
        float drag;
        bool spins;
        bool whileHeld;
    } const cases[] = {{20.0f, false, false}, {100.0f, false, false}, {120.0f, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.drag);
        Visit(3);
        Frame(true);
        // The finger moves 10 units a frame, and fmin clips the last step to the drag. For a drag
        // of 20: d 0 puts it at y 40, d 10 at y 30, then the loop ends.
        for (float d = 0.0f; d < c.drag; d += 10.0f)
            Frame(true, SLOT_MACHINE_TEST_BALL_X, SLOT_MACHINE_TEST_BALL_Y - std::fmin(d + 10.0f, c.drag));
        // The pull completes on the frame the ball passes the bottom, finger still down.
        for (int n = 0; n < 30; ++n)
            Frame(true, SLOT_MACHINE_TEST_BALL_X, SLOT_MACHINE_TEST_BALL_Y - c.drag);
        EXPECT_EQ(M().GetState() == SlotMachine::STATE_STOPPING, c.whileHeld);
        // After release, 60 frames let a short drag spring the ball back to y 50, or let a
        // completed pull's lever return to rest.
        for (int n = 0; n < 60; ++n)
            Frame(false);
        EXPECT_EQ(game_work.slotTokens, c.spins ? 2 : 3);
        EXPECT_EQ(M().GetLeverState(), SlotMachine::LEVER_REST);
        EXPECT_EQ(M().GetLeverBall().y, 50.0f);
        // Cancelled so the next case's Visit starts a new visit on the same machine.
        M().Cancel();
    }
}

TEST_F(SlotMachineFixture, TheThirdOrFourthSpinIsForcedToWinAndTheCounterIsDrawnAnew)
{
    // Coin prizes only, so that no win sends the run on before the forced spin.
    Slot::probabilities.clear();
    for (int type : {COINS_100, COINS_500, COINS_1000})
        Slot::probabilities.push_back(Entry(type, 10));
    for (int forcedAt : {3, 4})
    {
        SCOPED_TRACE(forcedAt);
        // The counter is set directly. Visit gets one token more than the spins played, so the
        // forced spin is not the last token and the visit is still running.
        M().m_spinsUntilForcedWin = forcedAt;
        Visit(forcedAt + 1);
        for (int spin = 1; spin <= forcedAt; ++spin)
        {
            Spin();
            if (spin < forcedAt)
            {
                // Each unforced spin lowers the counter by one. With forcedAt 3 it reads 2 after
                // the first spin and 1 after the second, and the third spin is forced.
                EXPECT_EQ(M().m_spinsUntilForcedWin, forcedAt - spin);
                ASSERT_GE(RunUntilState(SlotMachine::STATE_SPINNING), 0);
            }
            else
            {
                EXPECT_EQ(M().GetMatchCount(), 3) << "the forced spin wins";
                // After the forced win the counter is drawn anew, as 3 or 4.
                EXPECT_TRUE(M().m_spinsUntilForcedWin == 3 || M().m_spinsUntilForcedWin == 4);
            }
        }
        M().Cancel();
    }
}

TEST_F(SlotMachineFixture, TheGuaranteeForcesTheLastTokenOncePerRun)
{
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_SLOT_GUARANTEE);
    // With 4 spins left on the ordinary counter, the ordinary forced win cannot explain a win on
    // the visit's only spin; the guarantee does.
    M().m_spinsUntilForcedWin = 4;
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    const u32 lucky = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_LUCKY_LAST);
    Started();
    // One token, so the first spin is the last token, and the lucky spin is armed as the visit
    // starts, before any tap.
    Visit(1);
    EXPECT_TRUE(M().m_luckySpin);
    EXPECT_TRUE(StartedEffect(238)) << "the lucky spin's sound";
    Spin();
    EXPECT_TRUE(M().m_guaranteeUsed);
    EXPECT_EQ(M().GetMatchCount(), 3);
    // The gadget's statistic is checked once the prize has been handled and the machine has moved
    // on to the next token.
    ASSERT_GE(RunUntilState(SlotMachine::STATE_NEXT_TOKEN), 0);
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_LUCKY_LAST), lucky + 1);
    M().Cancel();

    // A second death in the same run: no lucky spin; a new run arms it again.
    Started();
    Visit(1);
    EXPECT_FALSE(M().m_luckySpin);
    EXPECT_FALSE(StartedEffect(238));
    M().Cancel();
    // ResetPerkGuarantee arms the guarantee again, as a new run does.
    M().ResetPerkGuarantee();
    Visit(1);
    EXPECT_TRUE(M().m_luckySpin);
    M().Cancel();
}

TEST_F(SlotMachineFixture, EveryReelRestsExactlyOnThePayLineWhenTheResultShows)
{
    // The game's weights and steering intensities, less the prizes that end a visit; with the
    // guarantee gadget the stop before the last token has no pause between the reels.
    struct Weight
    {
        int type, weight, intensity;
    } const weights[] = {{COINS_100, 30, 0}, {COINS_500, 15, 1},  {COINS_1000, 8, 2}, {TOKENS, 10, 2},
                         {DOUBLE_COINS, 5, 3}, {START_500M, 5, 3}, {SLOT_SHOP_ITEM_BOMB, 6, 2},
                         {SLOT_SHOP_ITEM_REVIVE, 4, 3}, {SLOT_SHOP_ITEM_HEAD_START, 5, 3}};
    Slot::probabilities.clear();
    for (const Weight& w : weights)
        Slot::probabilities.push_back(Entry(w.type, w.weight, 0.5f, w.intensity));
    // Each case is a seed, whether the guarantee gadget is on, the tokens, and the frame time.
    // Guarantee cases use 2 tokens, so their second spin is the last token and its stop has no
    // pause between the reels. The 1/30 and 1/20 cases make the reels land in coarser steps.
    struct Case
    {
        unsigned long seed;
        bool guarantee;
        int tokens;
        float frameTime;
    } const cases[] = {{5489, false, 12, 1.0f / 60.0f}, {20240501, false, 12, 1.0f / 60.0f},
                       {77, true, 2, 1.0f / 60.0f},     {1234, true, 2, 1.0f / 60.0f},
                       {99, true, 2, 1.0f / 60.0f},     {31337, true, 2, 1.0f / 60.0f},
                       {8, false, 12, 1.0f / 30.0f},    {271828, true, 2, 1.0f / 30.0f},
                       {4242, false, 8, 1.0f / 20.0f},  {1618, true, 2, 1.0f / 20.0f}};
    // The global frame time is restored after the loop, at its end.
    const float frameTime = game_work.frameTime;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        // The shared generator is seeded per case, so each case repeats the same draws and its
        // stops can be replayed.
        mt.init_genrand(c.seed);
        game_work.frameTime = c.frameTime;
        PerkSystemManager::GetInstance()->SetPerkInSlot(0, c.guarantee ? PerkSystemManager::PERK_SLOT_GUARANTEE : 0);
        // The guarantee is spent once per run, so it is armed again for every case.
        M().ResetPerkGuarantee();
        Visit(c.tokens);
        // Until the tokens (a won TOKENS prize adds three) are spent.
        for (int spin = 0; M().GetState() == SlotMachine::STATE_SPINNING; ++spin)
        {
            SCOPED_TRACE("spin " + std::to_string(spin));
            TapBall();
            ASSERT_GE(RunUntilState(SlotMachine::STATE_RESULT, 1200), 0);
            for (int reel = 0; reel < 3; ++reel)
                EXPECT_TRUE(M().GetReel(reel)->IsAtRest()) << "reel " << reel << " of " << M().GetSlotType(0) << ":"
                                                           << M().GetSlotType(1) << ":" << M().GetSlotType(2);
            // The reward wait is skipped, so the loop below goes straight to the next spin or to
            // the end of the tokens.
            M().m_rewardDelay = 0.0f;
            for (int n = 0; n < 1200 && M().GetState() != SlotMachine::STATE_SPINNING &&
                            M().GetState() != SlotMachine::STATE_NO_TOKENS;
                 ++n)
                Frame(false);
        }
        // Every visit ends here, whether by running out of tokens or by a prize that ends it; the
        // weights above omit the latter.
        EXPECT_EQ(M().GetState(), SlotMachine::STATE_NO_TOKENS);
        M().Cancel();
    }
    game_work.frameTime = frameTime;
}

TEST_F(SlotMachineFixture, AResultWaitsForAReelStillEasingOntoThePayLine)
{
    // The third reel has landed while the middle one, stopped first, still eases up from
    // 12 units below the line (as when the third reel's steered stop is quicker than the
    // middle reel's spring back). Coin prizes only, so that the visit goes on.
    Slot::probabilities.clear();
    for (int type : {COINS_100, COINS_500, COINS_1000})
        Slot::probabilities.push_back(Entry(type, 10));
    // Two tokens, so after the first spin the visit is back at the lever, where the reels can be
    // set by hand.
    Visit(2);
    Spin();
    M().m_rewardDelay = 0.0f;
    ASSERT_GE(RunUntilState(SlotMachine::STATE_SPINNING), 0);
    using SlotMachineTest::ReelAccess;
    // The middle reel is placed through the ReelAccess pointer-to-member accessors: stop phase 4,
    // 12 units below the line, no speed.
    Slot* middle = M().m_reels[1];
    middle->*ReelAccess::StopPhase() = 4;
    middle->*ReelAccess::StripOffset() = -12.0f;
    middle->*ReelAccess::Speed() = 0.0f;
    // The machine is sent back to stopping with its timer at zero; the reels already stopped are
    // left as they are.
    M().m_state = SlotMachine::STATE_STOPPING;
    M().m_stopTimer = 0.0f;
    // No tokens left, so this result is the last, and the visit's end must also leave the reels on
    // the line.
    game_work.slotTokens = 0;
    ASSERT_GE(RunUntilState(SlotMachine::STATE_RESULT), 0);
    EXPECT_TRUE(middle->IsAtRest()) << "shown " << middle->*ReelAccess::StripOffset() << " off the line";
    // The last token's result ends the visit with the reels as the result left them.
    M().m_rewardDelay = 0.0f;
    ASSERT_GE(RunUntilState(SlotMachine::STATE_SLIDE_OUT), 0);
    for (int reel = 0; reel < 3; ++reel)
        EXPECT_TRUE(M().GetReel(reel)->IsAtRest()) << "reel " << reel;
}

TEST_F(SlotMachineFixture, EachPrizePaysAndLowersItsWeights)
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    struct Case
    {
        int type;
        u32 coins;
        s32 tokens;
        const char* item;
        int second;
        bool returns;
    } const cases[] = {{COINS_100, 100, 0, nullptr, -1, false},
                       {COINS_500, 500, 0, nullptr, -1, false},
                       {COINS_1000, 1000, 0, nullptr, -1, false},
                       {TOKENS, 0, 3, nullptr, -1, false},
                       {DOUBLE_COINS, 0, 0, nullptr, START_500M, false},
                       {START_500M, 0, 0, nullptr, DOUBLE_COINS, false},
                       {SLOT_SHOP_ITEM_BOMB, 0, 0, "5753", DOUBLE_COINS, false},
                       {SLOT_SHOP_ITEM_REVIVE, 0, 0, "5763", DOUBLE_COINS, false},
                       {SLOT_SHOP_ITEM_HEAD_START, 0, 0, "13143", DOUBLE_COINS, false},
                       {REVIVE, 0, 0, nullptr, -1, true},
                       {EXPLOSION2, 0, 0, nullptr, -1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Weights go back to the values pushed in SetUp, all 10 with factor 0.5, before each
        // prize.
        Slot::ResetProbabilities();
        game_work.coinTintPending = 0;
        game_work.introHandOverPending = 0;
        Visit(2);
        const u32 coins = game_work.GetCoinCount();
        // Quantity of an inventory item, or 0 when the item is not held at all.
        auto held = [inventory](const char* id) {
            const Ombrel::InventoryManager::INVENTORY_ITEM* item = inventory->GetItemPtr(id);
            return item ? item->qty : 0;
        };
        const s32 items = c.item ? held(c.item) : 0;
        M().SetReelTypes(c.type, c.type, c.type);
        M().m_matchCount = 3;
        M().GiveReward();
        EXPECT_EQ(game_work.GetCoinCount(), coins + c.coins);
        EXPECT_EQ(game_work.slotTokens, 2 + c.tokens);
        if (c.item)
        {
            EXPECT_EQ(held(c.item), items + 1);
        }
        EXPECT_EQ(game_work.coinTintPending, c.type == DOUBLE_COINS ? 1 : 0);
        EXPECT_EQ(game_work.introHandOverPending, c.type == START_500M ? 1 : 0);
        // The won type's weight halves: 10 becomes 5, against an unwon type still at 10, giving
        // 0.5. COINS_100 is compared with TOKENS when it is the won type itself.
        EXPECT_FLOAT_EQ(Slot::GetSlotTypeProbability(c.type) / Slot::GetSlotTypeProbability(COINS_100 == c.type ? TOKENS : COINS_100), 0.5f);
        if (c.second >= 0)
        {
            // Some prizes also lower a second type. DOUBLE_COINS and START_500M lower each other,
            // and the three shop items lower DOUBLE_COINS. The second type is compared with
            // REVIVE, which none of these cases wins.
            EXPECT_LT(Slot::GetSlotTypeProbability(c.second), Slot::GetSlotTypeProbability(REVIVE == c.type ? TOKENS : REVIVE));
        }
        // Prizes that keep the visit going leave the machine waiting for the next token.
        if (!c.returns)
        {
            EXPECT_EQ(M().GetState(), SlotMachine::STATE_NEXT_TOKEN);
            M().Cancel();
            continue;
        }
        // The run goes on: the machine slides out, asks for task 2 and keeps the weights.
        EXPECT_EQ(M().GetState(), SlotMachine::STATE_SLIDE_OUT);
        for (int n = 0; n < 100 && M().IsActive(); ++n)
            Frame(false);
        EXPECT_FALSE(M().IsActive());
        EXPECT_EQ(m_tasks->GetNextTask(), 2);
        EXPECT_LT(Slot::GetSlotTypeProbability(c.type), Slot::GetSlotTypeProbability(TOKENS));
        // A new task manager for the next case, since this one has already been asked for task 2.
        m_tasks.reset(new TaskManager());
        game_work.pTaskManager = m_tasks.get();
    }
}

TEST_F(SlotMachineFixture, CashingInPaysAtOnceCountsDownAndLeavesTwoAndAHalfSecondsLater)
{
    Visit(7);
    // While the reels stop, cashing in does nothing, so the coins stay 0.
    M().m_state = SlotMachine::STATE_STOPPING;
    M().CashInTokens();
    EXPECT_EQ(game_work.GetCoinCount(), 0u) << "only while waiting for the lever";
    M().m_state = SlotMachine::STATE_SPINNING;
    Started();
    // At the lever, 7 tokens pay 350 coins at once (50 a token), and the text formats that sum.
    M().CashInTokens();
    EXPECT_EQ(game_work.GetCoinCount(), 350u);
    EXPECT_EQ(M().GetCashinCount(), 7);
    EXPECT_TRUE(M().IsCashingIn());
    EXPECT_TRUE(StartedEffect(107));
    EXPECT_STREQ(M().GetRewardText(), "Cashed in for 350 coins!");
    std::vector<s32> shown;
    int frames = 0;
    // Records each distinct counter value while the tokens count down. It starts at 7 and ends at
    // 1, because the loop stops once the tokens reach 0.
    while (game_work.slotTokens > 0 && frames < 1000)
    {
        Frame(false);
        ++frames;
        if (shown.empty() || shown.back() != M().m_counterValue)
            shown.push_back(M().m_counterValue);
    }
    EXPECT_EQ(shown.front(), 7);
    EXPECT_EQ(shown.back(), 1);
    EXPECT_EQ(game_work.GetCoinCount(), 350u) << "the count-down pays nothing more";
    int after = 0;
    // The cash-in state lasts about 150 more updates after the tokens reach zero before the
    // machine slides out.
    while (M().GetState() == SlotMachine::STATE_CASHING_IN && after < 1000)
    {
        Frame(false);
        ++after;
    }
    EXPECT_NEAR(after, 150, 1) << "2.5 s at 60 updates a second";
    EXPECT_EQ(M().GetState(), SlotMachine::STATE_SLIDE_OUT);
}

TEST_F(SlotMachineFixture, PrizeNamesAreBoundedAndAnUnknownSymbolNamesTheSmallestCoins)
{
    struct Case
    {
        u32 hash;
        int size;
        // Each case gives a hash, a buffer size and the expected text. An unknown hash gets the
        // COINS_100 text. Small sizes cut the text and keep the terminator: size 5 gives "Huge", 4
        // gives "500" and 1 gives "".
        const char* text;
    } const cases[] = {{StringHash("EXPLOSION3"), 64, "Huge boom!"},
                       {StringHash("NO_SUCH_SYMBOL"), 64, "100 coins"},
                       {StringHash("COINS_1000"), 64, "1000 big coins"},
                       {StringHash("TOKENS"), 64, "3 tokens!<n>Spin on"},
                       {StringHash("SLOT_SHOP_ITEM_BOMB"), 64, "Bomb item!"},
                       {StringHash("DOUBLE_COINS"), 64, "Double coins!"},
                       {StringHash("EXPLOSION3"), 5, "Huge"},
                       {StringHash("COINS_500"), 4, "500"},
                       {StringHash("REVIVE"), 1, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        char buffer[80];
        // Filling with 'x' shows any byte written at or past the given size.
        std::memset(buffer, 'x', sizeof buffer);
        SlotMachine::GetRewardString(c.hash, buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.size], 'x') << "nothing past the given size";
    }
    // A null buffer has only to return.
    SlotMachine::GetRewardString(StringHash("TOKENS"), nullptr, 64);
}

TEST_F(SlotMachineFixture, EveryPrizeIsNamedByItsOwnTextsInTheGamesStringTable)
{
    // The game's own English strings, read from the source tree, replace the small table from
    // SetUp.
    std::ifstream in(std::string(OMBREL_SOURCE_DIR) + "/assets/strings/english.txt");
    std::ostringstream source;
    source << in.rdbuf();
    ASSERT_FALSE(source.str().empty());
    UseStrings(source.str());
    // The head-start prize and the head-start item are the same gift, and share their texts.
    auto sameGift = [](int a, int b) {
        return (a == START_500M && b == SLOT_SHOP_ITEM_HEAD_START) || (b == START_500M && a == SLOT_SHOP_ITEM_HEAD_START);
    };
    // Each type needs both texts present, and differing texts from any other type apart from the
    // two exceptions below.
    for (int a = 0; a < NUM_SLOT_TYPES; ++a)
    {
        EXPECT_STRNE(Slot::GetSlotWinText(a), "STRING NOT FOUND") << a;
        EXPECT_STRNE(Slot::GetSlotLegendText(a), "STRING NOT FOUND") << a;
        for (int b = a + 1; b < NUM_SLOT_TYPES; ++b)
        {
            // The coin prizes differ by the amount formatted into their shared wording.
            const bool coins = a <= COINS_1000 && b <= COINS_1000;
            if (sameGift(a, b) || coins)
                continue;
            EXPECT_STRNE(Slot::GetSlotWinText(a), Slot::GetSlotWinText(b)) << "types " << a << " and " << b;
            EXPECT_STRNE(Slot::GetSlotLegendText(a), Slot::GetSlotLegendText(b)) << "types " << a << " and " << b;
        }
    }
    // Won, the bomb says so in the information window and in a slot mission's prize name.
    M().SetReelTypes(SLOT_SHOP_ITEM_BOMB, SLOT_SHOP_ITEM_BOMB, SLOT_SHOP_ITEM_BOMB);
    M().BuildRewardString();
    EXPECT_STREQ(M().GetRewardText(), Slot::GetSlotWinText(SLOT_SHOP_ITEM_BOMB));
    EXPECT_EQ(std::string(M().GetRewardText()).find("oubl"), std::string::npos) << M().GetRewardText();
    char name[64];
    SlotMachine::GetRewardString(StringHash("SLOT_SHOP_ITEM_BOMB"), name, sizeof name);
    EXPECT_STREQ(name, Slot::GetSlotWinText(SLOT_SHOP_ITEM_BOMB));
}

TEST_F(SlotMachineFixture, WinTextsTakeOnlyTheirNumberAndBreakLinesWithinSixtyFourBytes)
{
    struct Case
    {
        const char* format;
        const char* text;
    } const cases[] = {{"%i coins", "100 coins"},
                       {"%s%n%p %i %d", "%s%n%p 100 %d"},
                       {"100%% %i", "100% 100"},
                       {"%05i|%-4d|", "00100|%-4d|"},
                       {"%999999999i", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        char out[64];
        SlotMachine::FormatNumberText(out, sizeof out, c.format, 100);
        if (c.text[0])
        {
            EXPECT_STREQ(out, c.text);
        }
        EXPECT_LT(std::strlen(out), sizeof out);
    }
    const std::string longText(200, 'a');
    char out[64];
    // 200 characters into 64 bytes: 63 kept plus the terminator.
    SlotMachine::FormatNumberText(out, sizeof out, longText.c_str(), 1);
    EXPECT_EQ(std::strlen(out), 63u);
    char broken[64];
    // <n> and <N> become newlines. <x> and an unclosed <n at the end are copied unchanged.
    SlotMachine::BreakLines(broken, sizeof broken, "Won<n>three<N>ways<x>and<n");
    EXPECT_STREQ(broken, "Won\nthree\nways<x>and<n");
    SlotMachine::BreakLines(broken, sizeof broken, longText.c_str());
    EXPECT_EQ(std::strlen(broken), 63u);

    // A TOKENS win shows its text with the line broken.
    M().SetReelTypes(TOKENS, TOKENS, TOKENS);
    M().BuildRewardString();
    EXPECT_STREQ(M().GetRewardText(), "3 tokens!\nSpin on");
}

TEST_F(SlotMachineFixture, ANeverStartedMachineSavesItsConstructedRecordFieldByField)
{
    const std::vector<u8> bytes = SlotMachineRecordBytes(M());
    // The expected size is fixed; any change to the saved layout shows up here first.
    ASSERT_EQ(bytes.size(), 1392u) << "the record and three reels with 13 weights each";
    s32 state;
    // Offsets as this layout uses them: state at 24, stop time at 12, forced-win counter at 8.
    std::memcpy(&state, &bytes[24], 4);
    EXPECT_EQ(state, 4);
    const u8 stop[4] = {0x00, 0x00, 0x00, 0x3E};
    EXPECT_EQ(std::memcmp(&bytes[12], stop, 4), 0) << "0.125";
    s32 forced;
    std::memcpy(&forced, &bytes[8], 4);
    EXPECT_TRUE(forced == 3 || forced == 4);
    for (int at : {0, 1, 2, 3, 4, 16, 20, 28, 40, 44, 48, 52, 56, 57, 569, 573, 574, 575})
        EXPECT_EQ(bytes[at], 0) << at;

    // A three-character reward text: those bytes, then 509 zeros.
    std::memcpy(M().m_rewardString, "abc\0garbage", 11);
    // A visit showing a three-match result, which the loaded copy reports as rewarding.
    M().m_state = SlotMachine::STATE_RESULT;
    M().m_matchCount = 3;
    M().m_active = true;
    const std::vector<u8> text = SlotMachineRecordBytes(M());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&text[57]), 3), "abc");
    EXPECT_EQ(std::count(text.begin() + 60, text.begin() + 569, 0), 509);

    SlotMachineTest::Machine loaded;
    ASSERT_TRUE(SpriteTest::LoadRecord("slot_machine_record.bin", loaded));
    EXPECT_TRUE(loaded.IsRewarding());
    EXPECT_STREQ(loaded.GetRewardText(), "abc");
    EXPECT_EQ(loaded.m_spinsUntilForcedWin, M().m_spinsUntilForcedWin);
    // Both are marked inactive, so TearDown and the destructor do not cancel a visit that was
    // never started.
    loaded.m_active = false;
    M().m_active = false;
}

TEST_F(SlotMachineFixture, ARecordOutsideTheMachinesStatesIsRefusedWhole)
{
    const std::vector<u8> good = SlotMachineRecordBytes(M());
    struct Case
    {
        const char* what;
        size_t offset;
        s32 value;
    } const cases[] = {{"state 10", 24, 10}, {"state -1", 24, -1}, {"matches 4", 4, 4}, {"matches -1", 4, -1}};
    // A refused load must leave the target untouched. The 7.0 stop timer and the constructed state
    // of STATE_NEXT_TOKEN are markers that any partial apply would change.
    auto refused = [](const std::vector<u8>& bytes, const char* what) {
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("slot_machine_bad.bin", bytes, bytes.size()));
        SlotMachineTest::Machine loaded;
        loaded.m_stopTimer = 7.0f;
        EXPECT_FALSE(SpriteTest::LoadRecord("slot_machine_bad.bin", loaded)) << what;
        EXPECT_EQ(loaded.GetState(), SlotMachine::STATE_NEXT_TOKEN) << what;
        EXPECT_EQ(loaded.m_stopTimer, 7.0f) << what << ": nothing applied";
    };
    for (const Case& c : cases)
    {
        // Each bad value is written over a copy of a valid record, so only that one field is out
        // of range.
        std::vector<u8> bytes = good;
        std::memcpy(&bytes[c.offset], &c.value, 4);
        refused(bytes, c.what);
    }
    std::vector<u8> unterminated = good;
    std::fill(unterminated.begin() + 57, unterminated.begin() + 569, 'A');
    refused(unterminated, "a reward text without a terminator");
    // The record cut to its first 575 bytes.
    std::vector<u8> shortRecord(good.begin(), good.begin() + 575);
    refused(shortRecord, "a short record");
    // The last valid values load.
    std::vector<u8> edge = good;
    const s32 nine = 9;
    const s32 three = 3;
    std::memcpy(&edge[24], &nine, 4);
    std::memcpy(&edge[4], &three, 4);
    edge[568] = 0;
    std::fill(edge.begin() + 57, edge.begin() + 568, 'A');
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("slot_machine_edge.bin", edge, edge.size()));
    SlotMachineTest::Machine loaded;
    ASSERT_TRUE(SpriteTest::LoadRecord("slot_machine_edge.bin", loaded));
    EXPECT_EQ(loaded.GetState(), 9);
    EXPECT_EQ(std::strlen(loaded.GetRewardText()), 511u);
}

TEST_F(SlotMachineFixture, ForcedSpinsAlwaysWinAndWinningTypesFollowTheWeights)
{
    // The weights stay as loaded (no lowering) and the prizes that end a visit never come up.
    const int weights[NUM_SLOT_TYPES] = {30, 15, 8, 0, 0, 0, 0, 10, 5, 5, 6, 4, 5};
    Slot::probabilities.clear();
    int total = 0;
    for (int type = 0; type < NUM_SLOT_TYPES; ++type)
    {
        Slot::probabilities.push_back(Entry(type, weights[type], 1.0f));
        total += weights[type];
    }
    Visit(1);
    int counts[NUM_SLOT_TYPES] = {};
    int forcedSpins = 0;
    const int spins = 2000;
    for (int spin = 0; spin < spins; ++spin)
    {
        // One token more for every spin, so that the visit never ends.
        game_work.slotTokens = 2;
        // The counter drops as the spin is played, so a value of 1 or less before it marks this
        // spin as forced.
        const bool forced = M().m_spinsUntilForcedWin - 1 < 1;
        // The lever is set falling directly, skipping the tap; the machine then plays the spin as
        // after a pull.
        M().m_leverState = SlotMachine::LEVER_FALLING;
        ASSERT_GE(RunUntilState(SlotMachine::STATE_RESULT, 600), 0);
        if (forced)
        {
            ++forcedSpins;
            ASSERT_EQ(M().GetMatchCount(), 3) << "spin " << spin;
            // A forced spin shows reel 0's freely stopped symbol on all three reels.
            ++counts[M().GetWinningType()];
        }
        M().m_rewardDelay = 0.0f;
        ASSERT_GE(RunUntilState(SlotMachine::STATE_SPINNING, 600), 0);
    }
    // A forced win every 3 or 4 spins gives roughly 500 to 667 of 2000; more than 400 leaves room
    // for the draws.
    EXPECT_GT(forcedSpins, spins / 5);
    double chi = 0.0;
    int degrees = -1;
    for (int type = 0; type < NUM_SLOT_TYPES; ++type)
    {
        if (weights[type] == 0)
        {
            EXPECT_EQ(counts[type], 0) << type;
            continue;
        }
        // Expected count is the forced spins times weight over the total of 88. For example, 600
        // forced spins give COINS_100 an expectation of 600 × 30 / 88, about 204.5.
        const double expected = static_cast<double>(forcedSpins) * weights[type] / total;
        chi += (counts[type] - expected) * (counts[type] - expected) / expected;
        // Starting at -1, the nine nonzero types give 8 degrees of freedom.
        ++degrees;
    }
    ASSERT_EQ(degrees, 8);
    // 8 degrees of freedom, 0.1 % level.
    EXPECT_LT(chi, 26.12);
}
