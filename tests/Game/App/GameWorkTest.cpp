#include "Game/App/GameWork.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GameWork, RecordStartsZeroedUntilInit)
{
    EXPECT_TRUE(GameWorkBuiltAfterTasks());
    EXPECT_EQ(game_work.screenSize.x, 0.0f);
    EXPECT_EQ(game_work.screenSize.y, 0.0f);
    EXPECT_EQ(game_work.windowSize.x, 0.0f);
    const void* pointers[] = {game_work.pGame,        game_work.pPlayer,     game_work.pTaskManager,
                              game_work.pFont,        game_work.pFpsFont,    game_work.pHud,
                              game_work.pInput,       game_work.pLevel,      game_work.pButtonManager,
                              game_work.pBatch,       game_work.pSound,      game_work.pLoadingScreen,
                              game_work.pTitleMenu,   game_work.pShop,       game_work.pResults,
                              game_work.pSlotMachine, game_work.pVehiclePickup, game_work.pConfiguration,
                              game_work.pPauseButton, game_work.pFriends,    game_work.pBombHud,
                              game_work.pReviveHud,   game_work.pConsumableHud};
    for (const void* p : pointers)
        EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(game_work.backgroundSnapshot);
    EXPECT_FALSE(game_work.actionShots[0].renderTarget);
    EXPECT_EQ(game_work.actionShots[0].score, -1);
    EXPECT_EQ(game_work.actionShots[0].taken, 0);
    EXPECT_EQ(game_work.orientation, Ombrel::OrientationPortrait);
    EXPECT_FALSE(game_work.fades.IsFadeVisible());
    EXPECT_FALSE(game_work.touch[3].IsInitialised());
    EXPECT_EQ(game_work.touch[3].GetPendingPosition().x, -1.0f);
}

TEST(GameWork, CoinCountKeepsEveryThirtyTwoBitValue)
{
    const unsigned long values[] = {0ul, 1ul, 999ul, 0x7FFFFFFFul, 0x80000000ul, 0xFFFFFFFFul};
    for (unsigned long v : values)
    {
        game_work.SetCoinCount(v);
        EXPECT_EQ(game_work.GetCoinCount(), static_cast<u32>(v));
    }
    game_work.SetCoinCount(0);
}

TEST(GameWork, RunStatsClearAllSeven)
{
    GAME_STATS stats;
    std::memset(&stats, 0x5A, sizeof stats);
    stats.clear();
    const s32* words = reinterpret_cast<const s32*>(&stats);
    static_assert(sizeof(GAME_STATS) == 7 * sizeof(s32), "seven raw words, saved as they are");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(words[i], 0);
}
