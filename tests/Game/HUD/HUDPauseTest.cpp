// The pause element: its button centred in its 28 x 28 touch corner at the top right, at 0.6 of
// the texture, a press or the back key becoming the record's pause request at the next
// update, two presses giving one request, and the fire input held off while the button
// shows its highlight.

#include <gtest/gtest.h>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/HUD/HUDElement_Pause.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    // Each test gets a fresh pause element on a fake 64 x 64 texture registered under the
    // element's texture path, with the record's button pointer and request saved beforehand and
    // put back in TearDown.
    class PauseElement : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            m_texture = Ombrel::Texture2DPtr(new FakeTexture(31, 64, 64, true));
            Ombrel::TextureManager::GetInstance().Add("textures/pause.tex", m_texture.Cast<Ombrel::Texture>());
            m_pauseButton = game_work.pPauseButton;
            m_request = game_work.pauseRequested;
            game_work.pauseRequested = false;
            // pause_game is static, so a value left by one test would reach the next; it is zeroed
            // here and again in TearDown.
            HUDElement_Pause::pause_game = 0;
            m_hud.Add(new HUDElement_Pause(m_hud));
            m_hud.Enable(true);
        }
        void TearDown() override
        {
            // Clearing first removes the element and its button before the record's pointer is set
            // back to its saved value.
            m_hud.Clear();
            game_work.pPauseButton = m_pauseButton;
            game_work.pauseRequested = m_request;
            HUDElement_Pause::pause_game = 0;
            HUDTest::Fixture::TearDown();
        }
        // Within each frame the touch slots step before the HUD updates, so the HUD sees the same
        // frame's contacts.
        void Frames(int n)
        {
            for (int i = 0; i < n; ++i)
            {
                Step();
                m_hud.Update(*Game::GetInstance());
            }
        }

        HUD m_hud;
        Ombrel::Texture2DPtr m_texture;
        Button* m_pauseButton;
        u8 m_request;
    };
}

TEST_F(PauseElement, TheButtonSitsInTheTopRightCornerAndIsPublished)
{
    ASSERT_EQ(m_hud.m_buttonManager.Count(), 1u);
    EXPECT_TRUE(m_hud.Elements()[0]->IsVisible());
    Button* button = static_cast<HUDElement_Pause*>(m_hud.Elements()[0])->GetButton();
    // Centred in its touch corner.
    EXPECT_FLOAT_EQ(button->GetPos().x, 226.0f);
    EXPECT_FLOAT_EQ(button->GetPos().y, 146.0f);
    // 0.6 of the 64-unit fake texture gives 38.4.
    EXPECT_FLOAT_EQ(button->GetScale().x, 38.4f);
    const GameRect& r = *button->GetRect();
    EXPECT_EQ(r.GetTop(), 0);
    EXPECT_EQ(r.GetLeft(), 452);
    EXPECT_EQ(r.GetBottom(), 28);
    EXPECT_EQ(r.GetRight(), 480);
    ASSERT_NE(button->GetText(), nullptr);
    EXPECT_STREQ(button->GetText()->m_text, "\xEE\x80\x8D");
    // The button reaches game_work only after one update.
    Frames(1);
    EXPECT_EQ(game_work.pPauseButton, button);
}

TEST_F(PauseElement, ATapInTheCornerRequestsThePauseTwoUpdatesAfterTheRelease)
{
    // The edges (452, 0) and (479, 28) still count as inside the corner. (455, 32) lies below the
    // corner and (440, 10) to its left.
    struct Case
    {
        float x, y;
        bool pauses;
    } const cases[] = {
        {470, 10, true}, {452, 0, true}, {479, 28, true},
        // On the sprite but outside the corner, and beside it.
        {455, 32, false}, {440, 10, false},
    };
    for (const Case& c : cases)
    {
        game_work.pauseRequested = false;
        Hold(0, c.x, c.y);
        Frames(1);
        Lift(0);
        // Two frames after the lift, the static pause_game holds the press while the record has no
        // request yet. One frame later it has become pauseRequested and pause_game is back at 0.
        Frames(2);
        EXPECT_EQ(HUDElement_Pause::pause_game, c.pauses ? 1 : 0) << c.x << ',' << c.y;
        EXPECT_FALSE(game_work.pauseRequested);
        Frames(1);
        EXPECT_EQ(game_work.pauseRequested != 0, c.pauses) << c.x << ',' << c.y;
        EXPECT_EQ(HUDElement_Pause::pause_game, 0);
    }
}

TEST_F(PauseElement, TwoPressesBeforeTheNextUpdateGiveOneRequest)
{
    // Both calls land before any update, yet only one request appears. After the record's flag is
    // cleared, a further update raises nothing, so the press is used up.
    EXPECT_FALSE(HUDElement_Pause::PauseGame());
    EXPECT_FALSE(HUDElement_Pause::PauseGame());
    m_hud.Elements()[0]->Update(*Game::GetInstance());
    EXPECT_TRUE(game_work.pauseRequested);
    game_work.pauseRequested = false;
    m_hud.Elements()[0]->Update(*Game::GetInstance());
    EXPECT_FALSE(game_work.pauseRequested);
}

TEST_F(PauseElement, TheBackKeyPausesButNotThroughADisabledHUD)
{
    // While the HUD is disabled, the held back key raises no request. Once the HUD is enabled, the
    // request is seen after one more frame, by which point the key is already released.
    game_work.backRequested = true;
    m_hud.Enable(false);
    Frames(2);
    EXPECT_FALSE(game_work.pauseRequested);
    m_hud.Enable(true);
    Frames(1);
    game_work.backRequested = false;
    Frames(1);
    EXPECT_TRUE(game_work.pauseRequested);
}

// While the finger rests on the button, fire reads as not pressed. After the lift, the pause reads
// as down and no fire release is reported, and two frames later the pause is no longer down.
TEST_F(PauseElement, FireIsHeldOffWhileTheButtonShowsItsHighlight)
{
    Input input;
    Game& game = *Game::GetInstance();
    Frames(1);
    Hold(0, 470, 10);
    Frames(1);
    EXPECT_FALSE(input.IsFirePressed(game));
    Lift(0);
    Frames(2);
    EXPECT_TRUE(input.IsPauseDown());
    EXPECT_FALSE(input.IsFireReleased(game));
    Frames(2);
    EXPECT_FALSE(input.IsPauseDown());
}
