// Its own program: the game object resets the record only when the first call creates
// it, and in a program shared with other tests an earlier one may already have made it.

#include "Game/App/Game.h"

#include <gtest/gtest.h>

#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"

TEST(GameFirstInstance, OneObjectResetsTheRecordAndAnswersTheDevice)
{
    game_work.bestDistance = 77;
    game_work.paused = true;
    game_work.SetCoinCount(12);
    Settings::MUSIC_ENABLED = false;
    Ombrel::OmbrelGame* first = ReturnsAnInstanceOfThisOmbrelGame();
    EXPECT_EQ(ReturnsAnInstanceOfThisOmbrelGame(), first);
    Game* game = Game::GetInstance();
    EXPECT_EQ(static_cast<Ombrel::OmbrelGame*>(game), first);

    EXPECT_EQ(game_work.bestDistance, 0u);
    EXPECT_FALSE(game_work.paused);
    EXPECT_EQ(game_work.GetCoinCount(), 0u);
    EXPECT_TRUE(Settings::MUSIC_ENABLED);
    EXPECT_EQ(game->GetTotalVersion(), 13050);
    EXPECT_STREQ(game->GetFormattedVerisonString(), "0001.30.50");
    EXPECT_FALSE(game->IsGameInitialised());
    EXPECT_EQ(game->GetPreviousVersionTotal(), 0);

    EXPECT_TRUE(game->IsFastHardware());
    EXPECT_TRUE(game->IsDualCore());
    EXPECT_EQ(game->GetHighResolutionScale(), 2.0f);
    EXPECT_EQ(game->GetHurtzRate("", "iPhone 3G"), 40.0);
    EXPECT_EQ(game->GetHurtzRate("", "iPhone 4"), 60.0);
    EXPECT_EQ(game->GetHurtzRate("", nullptr), 60.0);
    game_work.halfFrameRate = true;
    EXPECT_FALSE(game->RenderAtHalfFrames("", ""));
    EXPECT_FALSE(game_work.halfFrameRate);

    game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
    EXPECT_EQ(game->GetDevicePerformanceLevel(), 2);
    game_work.screenSize = _Vector2<float>(320.0f, 480.0f);
    EXPECT_EQ(game->GetDevicePerformanceLevel(), 0);
    game_work.screenSize = _Vector2<float>(0.0f, 0.0f);
}
