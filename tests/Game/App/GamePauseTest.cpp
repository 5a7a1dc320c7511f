/*
 * Exercises the pause screen's static callbacks and how PausedUpdate consumes the pending action
 * in Game::pause_exit. It also checks that PauseDeinit and UnpauseGame run with no managers, and
 * how LoadGameContent treats indices outside the load table. A fixture records what
 * DrawTitleBarWithoutGadgets draws through Simple2DSystem, then compares each sprite's position,
 * size and u range with the expected title-bar slices and glow pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Source/Display/Simple2DSystem.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"

// Each button's callback returns false and leaves its own action code in pause_exit: resume 5,
// retry 2, quit 1, dev menu 6.
TEST(GamePause, ButtonsSetThePendingAction)
{
    struct Case
    {
        bool (*callback)();
        s32 exitState;
    } const cases[] = {{&Game::ResumeGame, 5}, {&Game::RetryGame, 2}, {&Game::QuitGame, 1}, {&Game::DevMenu, 6}};
    for (const Case& c : cases)
    {
        // Cleared first so that each case shows only its own callback's write.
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
    // A second call flips the setting back, so the test leaves MUSIC_ENABLED as it found it.
    Game::Music();
    EXPECT_EQ(Settings::MUSIC_ENABLED, music);
    u8 markers = game_work.showFriendMarkers;
    Game::MarkerToggle();
    EXPECT_EQ(game_work.showFriendMarkers != 0, markers == 0);
    // The second toggle restores the marker setting for the tests that follow.
    Game::MarkerToggle();
}

TEST(GamePause, RetryFadesOutIntoARunAndDevMenuGoesBack)
{
    Game* game = Game::GetInstance();
    // The dev-menu action is consumed, and pause_exit returns to 0.
    Game::pause_exit = 6;
    game->PausedUpdate();
    EXPECT_EQ(Game::pause_exit, 0);

    game_work.startAtTitle = true;
    // Retry moves pause_exit on to 3 and clears startAtTitle, so the next start goes straight into
    // a run. The flag is set to true again afterwards.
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
    // Neither call may depend on the nulled button manager, HUD or sound; afterwards the game must
    // no longer be paused.
    Game::GetInstance()->PauseDeinit();
    Game::GetInstance()->UnpauseGame();
    EXPECT_FALSE(game_work.paused);
    // The real pointers are put back so later tests see the record unchanged.
    game_work.pButtonManager = buttons;
    game_work.pHud = hud;
    game_work.pSound = sound;
}

TEST(GameLoad, IndicesOutsideTheTableRunNothingAndReportCompletion)
{
    Game* game = Game::GetInstance();
    // The table holds 58 stages, indexed 0 to 57. Both -1 and 58 run nothing and still report
    // completion.
    EXPECT_TRUE(game->LoadGameContent(-1));
    EXPECT_TRUE(game->LoadGameContent(58));
    EXPECT_EQ(game->GetLoadStagesCount(), 58);
}

namespace
{
    // The pause title bar as recorded by the 2D system: one sprite per slice, in drawing order.
    struct PauseTitleBarSprite
    {
        const Ombrel::Texture2D* texture;
        float x, y, width, height, u0, u1;
    };

    class PauseTitleBar : public ::testing::Test
    {
    protected:
        // The fixture draws into transform group 0 on a 480 x 320 logical screen; the previous
        // screen size is restored in TearDown.
        void SetUp() override
        {
            // The first GetInstance resets the record: before the record is filled in.
            Game::GetInstance();
            int sizes[2] = {100, 100};
            Ombrel::Simple2DSystem::Init(2, sizes);
            Ombrel::Simple2DSystem::StartFrame();
            Ombrel::Simple2DSystem::SetCurrGlobalTransform(0);
            m_savedScreen = game_work.screenSize;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
        }
        void TearDown() override
        {
            Game* game = Game::GetInstance();
            // The game's texture slots are cleared so it no longer holds the fake textures once
            // the test ends.
            game->GetTexture(Game::TEXTURE_PAUSE_TITLE_BAR) = Ombrel::Texture2DPtr();
            game->GetTexture(Game::TEXTURE_PAUSE_TITLE_GLOW) = Ombrel::Texture2DPtr();
            game_work.screenSize = m_savedScreen;
            Ombrel::Simple2DSystem::Destroy();
        }

        // Gathers the sprites from both the draw cache and the opaque cache of group 0, then sorts
        // them by depth. This gives drawing order whichever list a sprite went to. Each sprite
        // keeps its quad's translation, scale and u range.
        static std::vector<PauseTitleBarSprite> Recorded()
        {
            const Ombrel::Simple2DSystem::TransformGroup& group = Ombrel::Simple2DSystem::GetInstance().Groups()[0];
            std::vector<const Ombrel::Simple2DSystem::DrawCache*> caches;
            for (const auto* list : {&group.drawCache, &group.opaqueCache})
                for (const Ombrel::Simple2DSystem::DrawCache* dc = list->Begin(); dc != list->End(); ++dc)
                    caches.push_back(dc);
            std::sort(caches.begin(), caches.end(), [](const auto* a, const auto* b) { return a->depth < b->depth; });
            std::vector<PauseTitleBarSprite> out;
            for (const Ombrel::Simple2DSystem::DrawCache* dc : caches)
            {
                const Ombrel::QuadDrawingCache& q = *dc->quadData;
                out.push_back({dc->tex.GetPtr(), q.trans.x, q.trans.y, q.scale.x, q.scale.y, q.u0, q.u1});
            }
            return out;
        }

        _Vector2<float> m_savedScreen;
    };
}

// Bar 256 x 64 texels (drawn 32 high, centred 16 below the top edge), glow 128 x 40.
TEST_F(PauseTitleBar, SlicesAndGlowAreDrawnEachWhenItsTextureExists)
{
    Game* game = Game::GetInstance();
    Ombrel::Texture2DPtr bar(new FakeTexture(1, 256, 64, true));
    Ombrel::Texture2DPtr glow(new FakeTexture(2, 128, 40, true));
    // The bar is drawn at half its texel size: 64 texels give 32 high, and 32 texels give 16 wide.
    // Its centre y is 320 / 2 - 16 = 144, and the corner pieces sit at x = 480 / 2 = 240.
    const std::vector<PauseTitleBarSprite> slices = {
        {bar.GetPtr(), -240, 144, 16, 32, 0, 32 / 256.0f},
        {bar.GetPtr(), 240, 144, 16, 32, 224 / 256.0f, 1},
        {bar.GetPtr(), 0, 144, 184, 32, 96 / 256.0f, 160 / 256.0f},
        {bar.GetPtr(), -108, 144, 32, 32, 32 / 256.0f, 96 / 256.0f},
        {bar.GetPtr(), 108, 144, 32, 32, 152 / 256.0f, 216 / 256.0f},
        {bar.GetPtr(), 178, 144, 108, 32, 216 / 256.0f, 232 / 256.0f},
        {bar.GetPtr(), -178, 144, 108, 32, 24 / 256.0f, 40 / 256.0f},
    };
    // 320 / 2 - 40 / 4 - 26 = 124; the side pieces at +-(128 / 4 + 80).
    const std::vector<PauseTitleBarSprite> glows = {
        {glow.GetPtr(), 0, 124, 160, 20, 0.5f, 1},
        {glow.GetPtr(), -112, 124, 64, 20, 0, 1},
        {glow.GetPtr(), 112, 124, 64, 20, 1, 0},
    };
    struct Case
    {
        bool withBar, withGlow;
    } const cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    // All four combinations of the two textures. Expected output is the bar's seven slices, then
    // the glow's three pieces, each only when its texture is set.
    for (const Case& c : cases)
    {
        game->GetTexture(Game::TEXTURE_PAUSE_TITLE_BAR) = c.withBar ? bar : Ombrel::Texture2DPtr();
        game->GetTexture(Game::TEXTURE_PAUSE_TITLE_GLOW) = c.withGlow ? glow : Ombrel::Texture2DPtr();
        // A new frame per case, so the record holds only this case's sprites.
        Ombrel::Simple2DSystem::StartFrame();
        game->DrawTitleBarWithoutGadgets();
        std::vector<PauseTitleBarSprite> expected;
        if (c.withBar)
            expected.insert(expected.end(), slices.begin(), slices.end());
        if (c.withGlow)
            expected.insert(expected.end(), glows.begin(), glows.end());
        const std::vector<PauseTitleBarSprite> drawn = Recorded();
        // Asserted so that a size mismatch ends the case before the loop indexes past either
        // vector.
        ASSERT_EQ(drawn.size(), expected.size()) << c.withBar << c.withGlow;
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            EXPECT_EQ(drawn[i].texture, expected[i].texture) << i;
            EXPECT_FLOAT_EQ(drawn[i].x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(drawn[i].y, expected[i].y) << i;
            EXPECT_FLOAT_EQ(drawn[i].width, expected[i].width) << i;
            EXPECT_FLOAT_EQ(drawn[i].height, expected[i].height) << i;
            EXPECT_FLOAT_EQ(drawn[i].u0, expected[i].u0) << i;
            EXPECT_FLOAT_EQ(drawn[i].u1, expected[i].u1) << i;
        }
    }
}
