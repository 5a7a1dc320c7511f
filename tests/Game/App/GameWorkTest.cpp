/*
 * Records game_work's state in a global test environment before any test runs, then checks the
 * start values. It also checks that the coin count keeps every 32-bit value and that
 * GAME_STATS::clear zeroes its seven raw words.
 */
#include "Game/App/GameWork.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    // The record as the program found it, taken before any test runs (other tests of this
    // program create the game and initialise it).
    struct GameWorkAtStart
    {
        bool builtAfterTasks;
        _Vector2<float> screenSize, windowSize;
        std::vector<const void*> pointers;
        bool backgroundSnapshot, actionShotTarget;
        int actionShotScore, actionShotTaken;
        Ombrel::Orientation orientation;
        bool fadeVisible, touchInitialised;
        float touchPendingX;
    };
    // Filled once by the environment and read only by RecordStartsZeroedUntilInit.
    GameWorkAtStart s_gameWorkAtStart;

    // gtest runs an environment's SetUp before any test in the program, so this sees game_work
    // before other test files create or initialise the Game.
    class GameWorkSnapshot : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            GameWorkAtStart& w = s_gameWorkAtStart;
            w.builtAfterTasks = GameWorkBuiltAfterTasks();
            w.screenSize = game_work.screenSize;
            w.windowSize = game_work.windowSize;
            // Twenty-three manager and screen pointers. The check below asserts that count, so
            // this list and that number change together.
            w.pointers = {game_work.pGame,        game_work.pPlayer,     game_work.pTaskManager,
                          game_work.pFont,        game_work.pFpsFont,    game_work.pHud,
                          game_work.pInput,       game_work.pLevel,      game_work.pButtonManager,
                          game_work.pBatch,       game_work.pSound,      game_work.pLoadingScreen,
                          game_work.pTitleMenu,   game_work.pShop,       game_work.pResults,
                          game_work.pSlotMachine, game_work.pVehiclePickup, game_work.pConfiguration,
                          game_work.pPauseButton, game_work.pFriends,    game_work.pBombHud,
                          game_work.pReviveHud,   game_work.pConsumableHud};
            // Only whether each handle is set is kept.
            w.backgroundSnapshot = static_cast<bool>(game_work.backgroundSnapshot);
            w.actionShotTarget = static_cast<bool>(game_work.actionShots[0].renderTarget);
            w.actionShotScore = game_work.actionShots[0].score;
            w.actionShotTaken = game_work.actionShots[0].taken;
            w.orientation = game_work.orientation;
            w.fadeVisible = game_work.fades.IsFadeVisible();
            w.touchInitialised = game_work.touch[3].IsInitialised();
            w.touchPendingX = game_work.touch[3].GetPendingPosition().x;
        }
    };
    ::testing::Environment* const s_gameWorkSnapshot = ::testing::AddGlobalTestEnvironment(new GameWorkSnapshot);
}

TEST(GameWork, RecordStartsZeroedUntilInit)
{
    const GameWorkAtStart& w = s_gameWorkAtStart;
    EXPECT_TRUE(w.builtAfterTasks);
    EXPECT_EQ(w.screenSize.x, 0.0f);
    EXPECT_EQ(w.screenSize.y, 0.0f);
    EXPECT_EQ(w.windowSize.x, 0.0f);
    ASSERT_EQ(w.pointers.size(), 23u);
    for (const void* p : w.pointers)
        EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(w.backgroundSnapshot);
    EXPECT_FALSE(w.actionShotTarget);
    // The action shot's score starts at -1 and slot 3's pending touch x at -1.0f, rather than 0.
    EXPECT_EQ(w.actionShotScore, -1);
    EXPECT_EQ(w.actionShotTaken, 0);
    EXPECT_EQ(w.orientation, Ombrel::OrientationPortrait);
    EXPECT_FALSE(w.fadeVisible);
    EXPECT_FALSE(w.touchInitialised);
    EXPECT_EQ(w.touchPendingX, -1.0f);
}

TEST(GameWork, CoinCountKeepsEveryThirtyTwoBitValue)
{
    // The values either side of 0x80000000 check that values past the signed range survive the
    // store and the u32 read-back.
    const unsigned long values[] = {0ul, 1ul, 999ul, 0x7FFFFFFFul, 0x80000000ul, 0xFFFFFFFFul};
    for (unsigned long v : values)
    {
        game_work.SetCoinCount(v);
        EXPECT_EQ(game_work.GetCoinCount(), static_cast<u32>(v));
    }
    // Reset so the shared record is left with no coins.
    game_work.SetCoinCount(0);
}

TEST(GameWork, RunStatsClearAllSeven)
{
    GAME_STATS stats;
    // Filling with 0x5A makes any word that clear leaves alone show up as non-zero.
    std::memset(&stats, 0x5A, sizeof stats);
    stats.clear();
    // Reading the struct as seven s32 words is valid only because of the size check below.
    const s32* words = reinterpret_cast<const s32*>(&stats);
    static_assert(sizeof(GAME_STATS) == 7 * sizeof(s32), "seven raw words, saved as they are");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(words[i], 0);
}
