#include <gtest/gtest.h>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"

TEST(GamePause, ButtonsSetThePendingAction)
{
    struct Case
    {
        bool (*callback)();
        s32 exitState;
    } const cases[] = {{&Game::ResumeGame, 5}, {&Game::RetryGame, 2}, {&Game::QuitGame, 1}, {&Game::DevMenu, 6}};
    for (const Case& c : cases)
    {
        Game::pause_exit = 0;
        EXPECT_FALSE(c.callback());
        EXPECT_EQ(Game::pause_exit, c.exitState);
    }
}

TEST(GamePause, TogglesFlipTheirSetting)
{
    bool music = Settings::MUSIC_ENABLED;
    Game::Music();
    EXPECT_EQ(Settings::MUSIC_ENABLED, !music);
    Game::Music();
    EXPECT_EQ(Settings::MUSIC_ENABLED, music);
    u8 markers = game_work.showFriendMarkers;
    Game::MarkerToggle();
    EXPECT_EQ(game_work.showFriendMarkers != 0, markers == 0);
    Game::MarkerToggle();
}

TEST(GamePause, RetryFadesOutIntoARunAndDevMenuGoesBack)
{
    Game* game = Game::GetInstance();
    Game::pause_exit = 6;
    game->PausedUpdate();
    EXPECT_EQ(Game::pause_exit, 0);

    game_work.startAtTitle = true;
    Game::pause_exit = 2;
    game->PausedUpdate();
    EXPECT_EQ(Game::pause_exit, 3);
    EXPECT_FALSE(game_work.startAtTitle);
    game_work.startAtTitle = true;
}

TEST(GamePause, ClosingBeforeTheManagersExistIsSafe)
{
    // What End does when the window closes in the first loading frames.
    ButtonManager* buttons = game_work.pButtonManager;
    HUD* hud = game_work.pHud;
    GameSound* sound = game_work.pSound;
    game_work.pButtonManager = nullptr;
    game_work.pHud = nullptr;
    game_work.pSound = nullptr;
    Game::GetInstance()->PauseDeinit();
    Game::GetInstance()->UnpauseGame();
    EXPECT_FALSE(game_work.paused);
    game_work.pButtonManager = buttons;
    game_work.pHud = hud;
    game_work.pSound = sound;
}

TEST(GameLoad, IndicesOutsideTheTableRunNothingAndReportCompletion)
{
    Game* game = Game::GetInstance();
    EXPECT_TRUE(game->LoadGameContent(-1));
    EXPECT_TRUE(game->LoadGameContent(58));
    EXPECT_EQ(game->GetLoadStagesCount(), 58);
}
