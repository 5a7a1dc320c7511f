// The token and slot-machine missions: which rises of the run's tokens count in which task,
// per-run counts cleared by the board and a restart, a win or a cash-in counted once however
// long it shows, the prize compared by its name hash, the display text with the prize's win
// text, and the records of 12 and 13 bytes after the common one.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/SlotsObjective.h"
#include "Game/Missions/TokenObjective.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/StringHash.h"
#include "tests/Support/SlotMachineSupport.h"
#include "tests/Game/Missions/MissionTestSupport.h"

namespace
{
    // Drives TokenObjective and SlotsObjective through game_work. Tokens sets the run's token
    // count and updates once, while Show and CashIn set what the installed
    // SlotMachineTest::Machine is doing and update for a number of frames. Token objectives count
    // rises of slotTokens between frames, so the tests move that count up and down across tasks 2
    // to 5 and check which rises count. Slot objectives count a win or a cash-in once per showing,
    // and compare wins against the mission's prize hash. The fixture swaps in its machine and a
    // zero token count, restores both afterwards, and later tests check the saved records byte by
    // byte.
    const char* const TOKEN_TEST_STRINGS = "TEXT_0604 604 to go\n"
                                           "TEXT_0828 828 %i coins\n"
                                           "TEXT_0830 830 %i coins\n"
                                           "TEXT_0831 831 Double coins!\n"
                                           "TEXT_0856 856 %i tokens!\n"
                                           "TOKENS_TEXT - Collect %i tokens\n"
                                           "WIN_TEXT - Win %s %i times\n"
                                           "WINS_TEXT - Win %i prizes (%i)\n"
                                           "CASH_TEXT - Cash in %i tokens\n";

    class TokenMissions : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            UseStrings(TOKEN_TEST_STRINGS);
            // The previous machine and token count are kept so that teardown restores the shared
            // game_work state.
            m_savedMachine = game_work.pSlotMachine;
            m_savedTokens = game_work.slotTokens;
            game_work.pSlotMachine = &m_machine;
            game_work.slotTokens = 0;
        }
        void TearDown() override
        {
            game_work.pSlotMachine = m_savedMachine;
            game_work.slotTokens = m_savedTokens;
            MissionTest::Fixture::TearDown();
        }
        // One frame with the run's tokens at n.
        static void Tokens(MissionObjective& objective, s32 n)
        {
            game_work.slotTokens = n;
            objective.Update();
        }
        // Frames of the machine showing a win of the named prize (or no win for null).
        void Show(MissionObjective& objective, const char* prize, int frames = 1)
        {
            // In the tests the first argument marks the machine active, the third says whether a
            // win is on show, and the hash names the prize, or 0 for no prize.
            m_machine.SetShowing(true, false, prize != nullptr, prize ? StringHash(prize) : 0);
            for (int i = 0; i < frames; ++i)
                objective.Update();
        }
        void CashIn(MissionObjective& objective, int tokens, int frames = 1)
        {
            // Active, whether a cash-in is under way (any positive amount), and the amount.
            m_machine.SetCashingIn(true, tokens > 0, tokens);
            for (int i = 0; i < frames; ++i)
                objective.Update();
        }

        SlotMachineTest::Machine m_machine;
        SlotMachine* m_savedMachine = nullptr;
        s32 m_savedTokens = 0;
    };
}

TEST_F(TokenMissions, PerRunTokensStartAgainOnTheBoardAndCountTheMachinesPrize)
{
    // Target 5 tokens within one run; param2 is empty.
    MISSION_INFORMATION info = MissionTest::Definition("TOKENS_COLLECT_GAME", "5", "", "TOKENS_TEXT");
    TokenObjective objective(&info);
    EXPECT_EQ(objective.GetRemaining(), 5);
    // Three in a run, then the board.
    for (s32 n = 1; n <= 3; ++n)
        Tokens(objective, n);
    EXPECT_EQ(objective.GetProgress(), 3);
    // On the board (task 4), the per-run count reads 0 while slotTokens still holds 3.
    SetTask(4);
    Tokens(objective, 3);
    EXPECT_EQ(objective.GetProgress(), 0);
    // The results screen clears the count; the next run collects four.
    SetTask(5);
    Tokens(objective, 0);
    SetTask(2);
    for (s32 n = 1; n <= 4; ++n)
        Tokens(objective, n);
    EXPECT_EQ(objective.GetProgress(), 4);
    EXPECT_FALSE(objective.IsComplete());
    // The machine takes one for a spin, then pays three for a "TOKENS" prize: the fifth.
    SetTask(3);
    Tokens(objective, 3);
    EXPECT_EQ(objective.GetProgress(), 4) << "a spin lowers nothing";
    Tokens(objective, 6);
    EXPECT_TRUE(objective.IsComplete());
    EXPECT_EQ(objective.GetProgress(), 7);
}

TEST_F(TokenMissions, AllRunsTokensAddUpOverRunsAndTwoInOneFrameCountTwo)
{
    MISSION_INFORMATION info = MissionTest::Definition("TOKENS_COLLECT_TOTAL", "10", "", "TOKENS_TEXT");
    TokenObjective objective(&info);
    // Each run rises from 0 to 2 to 4, adding 4 each time; the third run would reach 12, and the
    // expected progress there is the target 10.
    for (int run = 0; run < 3; ++run)
    {
        SetTask(2);
        Tokens(objective, 0);
        Tokens(objective, 2);
        Tokens(objective, 4);
        EXPECT_EQ(objective.IsComplete(), run == 2) << run;
        // Spent on spins, then booked by the results screen.
        SetTask(3);
        // The drop to 1 on the machine and the board frame at 1 add nothing.
        Tokens(objective, 1);
        SetTask(4);
        Tokens(objective, 1);
        EXPECT_EQ(objective.GetProgress(), run < 2 ? 4 * (run + 1) : 10) << run << ": nothing counts once complete";
        SetTask(5);
        // Task 5 resets slotTokens to 0, and the next run's start at 0 is not a rise.
        Tokens(objective, 0);
    }
}

TEST_F(TokenMissions, ARestartClearsOnlyThePerRunCount)
{
    MISSION_INFORMATION game = MissionTest::Definition("TOKENS_COLLECT_GAME", "9", "", "TOKENS_TEXT");
    MISSION_INFORMATION total = MissionTest::Definition("TOKENS_COLLECT_TOTAL", "9", "", "TOKENS_TEXT");
    TokenObjective perRun(&game), allRuns(&total);
    // Both objectives see a rise to 3 and then a restart.
    for (TokenObjective* o : {&perRun, &allRuns})
    {
        Tokens(*o, 3);
        o->LevelRestarted();
    }
    EXPECT_EQ(perRun.GetProgress(), 0);
    EXPECT_EQ(allRuns.GetProgress(), 3);
    // The restarted run keeps its tokens; the next frame catches up without counting.
    Tokens(perRun, 3);
    EXPECT_EQ(perRun.GetProgress(), 0);
    // A default-built objective has no mission information and counts nothing, even after a rise
    // to 8.
    TokenObjective none;
    none.LevelRestarted();
    Tokens(none, 8);
    EXPECT_EQ(none.GetProgress(), 0) << "without a mission nothing counts";
}

TEST_F(TokenMissions, AWinCountsOnceHoweverLongItShowsAndOnlyForItsPrize)
{
    // The prize name in any case names the same symbol.
    MISSION_INFORMATION named = MissionTest::Definition("SLOTS_WIN", "coins_500", "2", "WIN_TEXT");
    MISSION_INFORMATION any = MissionTest::Definition("SLOTS_WIN_TOTAL", "3", "", "WINS_TEXT");
    SlotsObjective prize(&named), wins(&any);
    EXPECT_EQ(prize.GetPrizeHash(), StringHash("COINS_500"));
    // param2 gives the target 2; the total kind has no prize hash and counts wins of any prize.
    EXPECT_EQ(prize.GetTarget(), 2);
    EXPECT_EQ(wins.GetPrizeHash(), 0u);
    // 2.5 s of one win, then a spin, then two wins in consecutive spins.
    struct Step
    {
        const char* prize;
        int frames;
        s32 prizeCount, winCount;
    } const steps[] = {
        {"COINS_500", 150, 1, 1}, {nullptr, 10, 1, 1}, {"TOKENS", 30, 1, 2}, {nullptr, 1, 1, 2}, {"COINS_500", 1, 2, 3},
    };
    for (const Step& s : steps)
    {
        Show(prize, s.prize, s.frames);
        Show(wins, s.prize, s.frames);
        EXPECT_EQ(prize.GetProgress(), s.prizeCount) << (s.prize ? s.prize : "-");
        EXPECT_EQ(wins.GetProgress(), s.winCount) << (s.prize ? s.prize : "-");
    }
    EXPECT_TRUE(prize.IsComplete());
    EXPECT_TRUE(wins.IsComplete());
}

TEST_F(TokenMissions, AWinOrCashInOfAnInactiveOrMissingMachineCountsNothing)
{
    MISSION_INFORMATION any = MissionTest::Definition("SLOTS_WIN_TOTAL", "1", "", "WINS_TEXT");
    MISSION_INFORMATION cash = MissionTest::Definition("SLOTS_CASH_IN", "1", "", "CASH_TEXT");
    SlotsObjective wins(&any), cashed(&cash);
    // An inactive machine counts nothing for either a win or a cash-in of 5; after that, with no
    // machine at all, Update still counts nothing.
    m_machine.SetShowing(false, false, true, StringHash("TOKENS"));
    wins.Update();
    m_machine.SetCashingIn(false, true, 5);
    cashed.Update();
    game_work.pSlotMachine = nullptr;
    wins.Update();
    cashed.Update();
    EXPECT_EQ(wins.GetProgress(), 0);
    EXPECT_EQ(cashed.GetProgress(), 0);
}

TEST_F(TokenMissions, CashInsAddTheirTokensOnceEach)
{
    struct Case
    {
        std::vector<int> cashIns;
        s32 progress;
        size_t completesAt;
    } const cases[] = {
        {{7, 3}, 10, 1},
        {{12}, 12, 0},
        {{4, 5}, 9, 2},
    };
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("SLOTS_CASH_IN", "10", "", "CASH_TEXT");
        SlotsObjective objective(&info);
        for (size_t i = 0; i < c.cashIns.size(); ++i)
        {
            CashIn(objective, c.cashIns[i], 40);
            EXPECT_EQ(objective.IsComplete(), i >= c.completesAt) << c.progress << ' ' << i;
            CashIn(objective, 0);
        }
        EXPECT_EQ(objective.GetProgress(), c.progress);
    }
}

TEST_F(TokenMissions, AnEmptyTargetCompletesAtTheFirstCountedEvent)
{
    struct Case
    {
        const char* type;
        const char* param1;
    } const cases[] = {
        {"TOKENS_COLLECT_GAME", ""}, {"SLOTS_WIN", "TOKENS"}, {"SLOTS_WIN_TOTAL", "x"}, {"SLOTS_CASH_IN", ""},
    };
    for (const Case& c : cases)
    {
        // An empty param (or x for the total kind) leaves no numeric target, and the kind is then
        // complete after its first counted event.
        MISSION_INFORMATION info = MissionTest::Definition(c.type, c.param1, "", "CASH_TEXT");
        std::unique_ptr<MissionObjective> objective(MissionManager::LoadMissionObjectiveType(
            &info, MissionManager::GetMissionObjectiveType(&info)));
        ASSERT_NE(objective, nullptr) << c.type;
        m_machine.SetShowing(false, false, false, 0);
        m_machine.SetCashingIn(false, false, 0);
        objective->Update();
        EXPECT_FALSE(objective->IsComplete()) << c.type << ": nothing happened yet";
        // In one frame, tokens rise from 0 to 1 for the token kind, and the machine shows a TOKENS
        // win, or for the cash-in kind a cash-in of 1.
        game_work.slotTokens = 1;
        // The machine shows a win or cashes in, one at a time.
        const bool cashIn = std::strcmp(c.type, "SLOTS_CASH_IN") == 0;
        m_machine.SetShowing(true, false, !cashIn, StringHash("TOKENS"));
        m_machine.SetCashingIn(true, cashIn, 1);
        objective->Update();
        EXPECT_TRUE(objective->IsComplete()) << c.type;
        // Resetting to 0 lets the next case see a rise again.
        game_work.slotTokens = 0;
    }
}

TEST_F(TokenMissions, TheTextCarriesThePrizesWinTextAndTheProgressOnlyInBetween)
{
    struct Case
    {
        const char* type;
        const char* param1;
        const char* param2;
        const char* description;
        const char* text;
    } const cases[] = {
        {"SLOTS_WIN", "COINS_500", "3", "WIN_TEXT", "Win 500 coins 3 times"},
        {"SLOTS_WIN", "TOKENS", "2", "WIN_TEXT", "Win 3 tokens! 2 times"},
        {"SLOTS_WIN", "DOUBLE_COINS", "2", "WIN_TEXT", "Win Double coins! 2 times"},
        // A name of no prize shows the first prize's text.
        {"SLOTS_WIN", "JACKPOT", "2", "WIN_TEXT", "Win 100 coins 2 times"},
        {"SLOTS_WIN_TOTAL", "1500", "", "WINS_TEXT", "Win 1500 prizes (1500)"},
    };
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition(c.type, c.param1, c.param2, c.description, true);
        SlotsObjective objective(&info);
        EXPECT_STREQ(objective.GetDisplayText(), c.text) << c.param1;
    }
    MISSION_INFORMATION cash = MissionTest::Definition("SLOTS_CASH_IN", "2500", "", "CASH_TEXT", true);
    SlotsObjective objective(&cash);
    // A cash-in of 1000 leaves 1500, shown with a thousands comma.
    CashIn(objective, 1000);
    EXPECT_STREQ(objective.GetDisplayText(), "Cash in 2500 tokens 1,500 to go");
    CashIn(objective, 0);
    // CashIn(0) ends the first showing so that the 1500 counts; with nothing left, the remainder
    // is dropped from the text.
    CashIn(objective, 1500);
    EXPECT_STREQ(objective.GetDisplayText(), "Cash in 2500 tokens") << "nothing left";
}

TEST_F(TokenMissions, RecordsFollowTheCommonOneAndLoadBackTheirCountsAndText)
{
    MISSION_INFORMATION tokens = MissionTest::Definition("TOKENS_COLLECT_TOTAL", "20", "", "TOKENS_TEXT", true);
    MISSION_INFORMATION win = MissionTest::Definition("SLOTS_WIN", "TOKENS", "4", "WIN_TEXT", true);
    TokenObjective token(&tokens), tokenLoaded(&tokens);
    SlotsObjective slots(&win), slotsLoaded(&win);
    // A rise from 0 to 6 tokens, and three frames of one TOKENS win, give progress 6 and 1.
    Tokens(token, 6);
    Show(slots, "TOKENS", 3);
    const std::vector<u8> tokenBytes = SavedBytes(token, "token_mission.dat");
    const std::vector<u8> slotsBytes = SavedBytes(slots, "slots_mission.dat");
    ASSERT_EQ(tokenBytes.size(), MissionObjective::SAVE_RECORD_SIZE + TokenObjective::SAVE_RECORD_SIZE);
    ASSERT_EQ(slotsBytes.size(), MissionObjective::SAVE_RECORD_SIZE + SlotsObjective::SAVE_RECORD_SIZE);
    // Target, last token count, progress; target, prize hash, progress, counted flag.
    const u8* t = tokenBytes.data() + MissionObjective::SAVE_RECORD_SIZE;
    EXPECT_EQ(std::vector<u8>(t, t + 12), (std::vector<u8>{20, 0, 0, 0, 6, 0, 0, 0, 6, 0, 0, 0}));
    const u8* s = slotsBytes.data() + MissionObjective::SAVE_RECORD_SIZE;
    u32 hash = 0;
    // In the slots part, the prize hash sits at offset 4, the progress at 8 and the counted flag
    // at 12.
    std::memcpy(&hash, s + 4, 4);
    EXPECT_EQ(hash, StringHash("TOKENS"));
    EXPECT_EQ(s[8], 1);
    EXPECT_EQ(s[12], 1) << "the win showing was counted";

    ASSERT_TRUE(SpriteTest::LoadRecord("token_mission.dat", tokenLoaded));
    ASSERT_TRUE(SpriteTest::LoadRecord("slots_mission.dat", slotsLoaded));
    EXPECT_EQ(tokenLoaded.GetProgress(), 6);
    EXPECT_STREQ(tokenLoaded.GetDisplayText(), "Collect 20 tokens 14 to go");
    EXPECT_STREQ(slotsLoaded.GetDisplayText(), "Win 3 tokens! 4 times 3 to go");
    // The loaded counted flag keeps the win on show from counting again.
    Show(slotsLoaded, "TOKENS");
    EXPECT_EQ(slotsLoaded.GetProgress(), 1);
    // Each length cuts the token record short and must fail; the slots record is cut one byte
    // longer and must fail too.
    for (size_t cut : {size_t(10), size_t(29), size_t(33), size_t(40)})
    {
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("short_mission.dat", tokenBytes, cut));
        EXPECT_FALSE(SpriteTest::LoadRecord("short_mission.dat", tokenLoaded)) << cut;
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("short_mission.dat", slotsBytes, cut + 1));
        EXPECT_FALSE(SpriteTest::LoadRecord("short_mission.dat", slotsLoaded)) << cut + 1;
    }
}

TEST_F(TokenMissions, AHostileRecordNeitherWrapsTheCountNorTheRemainder)
{
    MISSION_INFORMATION tokens = MissionTest::Definition("TOKENS_COLLECT_TOTAL", "20", "", "TOKENS_TEXT");
    TokenObjective token(&tokens);
    std::vector<u8> bytes = SavedBytes(token, "token_mission.dat");
    // Target -2^31, last count -2^31, progress 2^31 - 1.
    const u8 hostile[12] = {0, 0, 0, 0x80, 0, 0, 0, 0x80, 0xff, 0xff, 0xff, 0x7f};
    std::memcpy(bytes.data() + MissionObjective::SAVE_RECORD_SIZE, hostile, sizeof hostile);
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("token_mission.dat", bytes, bytes.size()));
    ASSERT_TRUE(SpriteTest::LoadRecord("token_mission.dat", token));
    // The rise from -2^31 to 2^31 - 1 does not fit in 32 bits; progress must stay at 2^31 - 1, and
    // the negative target counts as reached.
    Tokens(token, 0x7fffffff);
    EXPECT_EQ(token.GetProgress(), 0x7fffffff);
    EXPECT_TRUE(token.IsComplete());
}
