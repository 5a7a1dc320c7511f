// The message popup: its open, show and close timings at 60 frames a second with the pop's
// overshoot, the waiting form's size, text, spinner and 30 s limit, Kill from any state, the
// nine-slice frame whose border stays 13 pixels, and no drawing once done or without its
// backing texture.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/HUD/GamePopup.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    // Fixture that puts fake textures under the backing and spinner paths before each test body
    // builds its popups; m_backing and m_spinner keep the pointers so drawn sprites can be picked
    // out by texture.
    class MessagePopup : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            // The backing is 64 pixels wide, which is why the frame test measures its 13-pixel
            // border as u = 13/64.
            m_backing = Ombrel::Texture2DPtr(new FakeTexture(51, 64, 64, true));
            // The spinner texture is 2:1, the same ratio as the 48 by 24 quad it is drawn with.
            m_spinner = Ombrel::Texture2DPtr(new FakeTexture(52, 64, 32, true));
            Ombrel::TextureManager& textures = Ombrel::TextureManager::GetInstance();
            textures.Add("textures/menus/popupBacking.tex", m_backing.Cast<Ombrel::Texture>());
            textures.Add("textures/loading.tex", m_spinner.Cast<Ombrel::Texture>());
        }

        // Updates while the state stays; the count of updates that ran, the last included.
        static int UpdatesInState(GamePopup& popup)
        {
            const int state = popup.State();
            int n = 0;
            while (popup.State() == state && n < 100000)
            {
                // Update answers false while the popup is live; it starts answering true only once
                // the popup is DONE.
                EXPECT_FALSE(popup.Update());
                ++n;
            }
            return n;
        }
        // Sprites come back in draw order, so the frame test can match the nine pieces by index.
        std::vector<HUDTest::DrawnSprite> DrawnOf(GamePopup& popup, const Ombrel::Texture2DPtr& texture)
        {
            // A new frame first, so the sprites read afterwards come from this one Draw.
            Ombrel::Simple2DSystem::StartFrame();
            popup.Draw();
            std::vector<HUDTest::DrawnSprite> of;
            for (const HUDTest::DrawnSprite& s : Sprites())
                if (s.texture == texture.GetPtr())
                    of.push_back(s);
            return of;
        }

        Ombrel::Texture2DPtr m_backing, m_spinner;
    };
}

TEST_F(MessagePopup, OpensInEightFramesShowsAboutSixtyClosesInFourAndAnswersOneFrameLater)
{
    GamePopup popup("Bought!", false);
    EXPECT_EQ(popup.State(), GamePopup::POPUP_OPENING);
    // The plain form is 260 by 100; the waiting form keeps the width and grows to 160 tall.
    EXPECT_FLOAT_EQ(popup.BoxSize().x, 260.0f);
    EXPECT_FLOAT_EQ(popup.BoxSize().y, 100.0f);
    EXPECT_EQ(UpdatesInState(popup), 8);
    // About one second of shown updates; one extra update is allowed for rounding as frame times
    // accumulate.
    const int shown = UpdatesInState(popup);
    EXPECT_GE(shown, 60);
    EXPECT_LE(shown, 61);
    EXPECT_EQ(popup.State(), GamePopup::POPUP_CLOSING);
    EXPECT_EQ(UpdatesInState(popup), 4);
    EXPECT_EQ(popup.State(), GamePopup::POPUP_DONE);
    // Closing stops at about half the factor.
    EXPECT_NEAR(popup.AnimationFactor(), 1.0f - (4.0f / 60.0f) / 0.125f, 1e-4f);
    // Update keeps answering true on every call after DONE.
    EXPECT_TRUE(popup.Update());
    EXPECT_TRUE(popup.Update());
}

TEST_F(MessagePopup, TheOpeningOvershootsToAbout1414AndSettlesAtOne)
{
    GamePopup popup("Pop", false);
    struct Step
    {
        int updates;
        float factor;
    } const steps[] = {
        // 5 frames is 0.0833 s: e = 2/3, 90 degrees.
        {5, 1.41421f},
        {3, 1.0f},
    };
    // The counts add up: 5 updates then 3 more make the 8 opening frames. After them the factor
    // has come back to 1 within 0.005.
    for (const Step& s : steps)
    {
        for (int i = 0; i < s.updates; ++i)
            popup.Update();
        EXPECT_NEAR(popup.AnimationFactor(), s.factor, 0.005f) << s.updates;
    }
    EXPECT_EQ(popup.State(), GamePopup::POPUP_SHOWN);
    // One update in SHOWN sets the factor to exactly 1.0, which is why this check is exact and not
    // near.
    popup.Update();
    EXPECT_EQ(popup.AnimationFactor(), 1.0f);
}

TEST_F(MessagePopup, KillClosesFromAnyStateAtTheNextUpdate)
{
    // Kill right after construction, 3 updates into the opening, and at 20 updates, which is past
    // the 8-frame opening and into SHOWN.
    for (int before : {0, 3, 20})
    {
        GamePopup popup("Killed", true);
        for (int i = 0; i < before; ++i)
            popup.Update();
        popup.Kill();
        EXPECT_EQ(popup.State(), GamePopup::POPUP_CLOSING);
        popup.Update();
        // In every case one update after Kill gives 1 - (1/60) / 0.125 = 0.867. The closing factor
        // depends only on the time since Kill, not on how far the opening had got.
        EXPECT_NEAR(popup.AnimationFactor(), 1.0f - (1.0f / 60.0f) / 0.125f, 1e-4f) << before;
    }
    // A popup already done runs the closing once more.
    GamePopup done("Done", false);
    done.Kill();
    UpdatesInState(done);
    ASSERT_EQ(done.State(), GamePopup::POPUP_DONE);
    // Kill on a DONE popup puts it back into CLOSING, so the next Update answers false again.
    done.Kill();
    EXPECT_FALSE(done.Update());
    EXPECT_EQ(done.State(), GamePopup::POPUP_CLOSING);
}

TEST_F(MessagePopup, TheWaitingFormIsTallerLiftsItsTextTurnsItsSpinnerAndEndsAfterThirtySeconds)
{
    GamePopup popup("Buying...", true);
    EXPECT_FLOAT_EQ(popup.BoxSize().y, 160.0f);
    for (int i = 0; i < 8; ++i)
        popup.Update();
    // Eight opening updates and one in SHOWN, so the factor is 1 and the positions below are
    // unscaled.
    popup.Update();
    const std::vector<HUDTest::DrawnSprite> spinner = DrawnOf(popup, m_spinner);
    ASSERT_EQ(spinner.size(), 1u);
    EXPECT_FLOAT_EQ(spinner[0].quad.trans.x, 0.0f);
    EXPECT_FLOAT_EQ(spinner[0].quad.trans.y, -42.0f);
    EXPECT_FLOAT_EQ(spinner[0].quad.scale.x, 48.0f);
    EXPECT_FLOAT_EQ(spinner[0].quad.scale.y, 24.0f);
    // The text sits up at y 49 and the spinner 42 below the centre, in the room the extra height
    // gives.
    EXPECT_FLOAT_EQ(popup.TextBox()->GetTranslation().x, -110.0f);
    EXPECT_FLOAT_EQ(popup.TextBox()->GetTranslation().y, 49.0f);

    // 45-degree steps eight times a second, from 360 down to 45 before the timer wraps.
    while (popup.SpinnerTimer() > 0.0f)
        popup.Update();
    // The angle seen on the previous frame; over the loop the angle may only step down.
    int degrees = 360;
    for (int frame = 0; frame < 60; ++frame)
    {
        const float timer = popup.SpinnerTimer();
        const std::vector<HUDTest::DrawnSprite> s = DrawnOf(popup, m_spinner);
        ASSERT_EQ(s.size(), 1u);
        // For example, a timer of 0.2 gives floor(1.6) = 1, so 360 - 45 = 315.
        EXPECT_FLOAT_EQ(s[0].quad.rot, static_cast<float>(static_cast<int>(timer * 8.0f) * -45 + 360)) << timer;
        // An angle of at least 45 means floor(timer * 8) never goes past 7, so the timer stays
        // below one second.
        EXPECT_GE(s[0].quad.rot, 45.0f);
        EXPECT_LE(s[0].quad.rot, static_cast<float>(degrees));
        degrees = static_cast<int>(s[0].quad.rot);
        popup.Update();
    }

    GamePopup unattended("Buying...", true);
    EXPECT_EQ(UpdatesInState(unattended), 8);
    // Nobody kills this popup, yet it closes on its own after 30 s of SHOWN updates (1800 at 60
    // fps). The two-update tolerance covers rounding in the accumulated timer.
    EXPECT_NEAR(UpdatesInState(unattended), 30 * 60, 2);
    EXPECT_EQ(unattended.State(), GamePopup::POPUP_CLOSING);
}

TEST_F(MessagePopup, TheFrameKeepsItsThirteenPixelBorderAtEveryFactor)
{
    GamePopup popup("Frame", false);
    // Nine updates takes it past the opening, so the factor is 1.
    for (int i = 0; i < 9; ++i)
        popup.Update();
    const std::vector<HUDTest::DrawnSprite> pieces = DrawnOf(popup, m_backing);
    // The pieces come in this order: centre, top, bottom, left, right, then the four corners.
    ASSERT_EQ(pieces.size(), 9u);
    const float uL = 13.0f / 64.0f;
    // The places follow from the centre: the top edge's 51.5 is half of the 90-tall centre plus
    // half of the 13 border, and the sides' 131.5 is 125 + 6.5. The u ranges cut the texture at
    // 13/64 from each side.
    struct Piece
    {
        float x, y, w, h, u0, u1;
    } const expected[] = {
        {0, 0, 250, 90, uL, 1 - uL},          {0, 51.5f, 250, 13, uL, 1 - uL},     {0, -51.5f, 250, 13, uL, 1 - uL},
        {-131.5f, 0, 13, 90, 0, uL},          {131.5f, 0, 13, 90, 1 - uL, 1},      {-131.5f, 51.5f, 13, 13, 0, uL},
        {131.5f, 51.5f, 13, 13, 1 - uL, 1},   {-131.5f, -51.5f, 13, 13, 0, uL},    {131.5f, -51.5f, 13, 13, 1 - uL, 1},
    };
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(pieces[i].quad.trans.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(pieces[i].quad.trans.y, expected[i].y, 1e-3f) << i;
        EXPECT_NEAR(pieces[i].quad.scale.x, expected[i].w, 1e-3f) << i;
        EXPECT_NEAR(pieces[i].quad.scale.y, expected[i].h, 1e-3f) << i;
        EXPECT_NEAR(pieces[i].quad.u0, expected[i].u0, 1e-6f) << i;
        EXPECT_NEAR(pieces[i].quad.u1, expected[i].u1, 1e-6f) << i;
    }
    // Mid-opening only the centre follows the factor.
    GamePopup opening("Frame", false);
    for (int i = 0; i < 5; ++i)
        opening.Update();
    const std::vector<HUDTest::DrawnSprite> scaled = DrawnOf(opening, m_backing);
    ASSERT_EQ(scaled.size(), 9u);
    const float f = opening.AnimationFactor();
    // At 5 updates the factor is about 1.414, so the centre is about 357.7 wide while the corner
    // stays 13 by 13.
    EXPECT_NEAR(scaled[0].quad.scale.x, 260.0f * f - 10.0f, 1e-3f);
    EXPECT_NEAR(scaled[5].quad.scale.x, 13.0f, 1e-4f);
    EXPECT_NEAR(scaled[5].quad.scale.y, 13.0f, 1e-4f);
}

TEST_F(MessagePopup, NothingIsDrawnOnceDoneOrWithoutTheBacking)
{
    GamePopup popup("Gone", false);
    popup.Kill();
    UpdatesInState(popup);
    ASSERT_EQ(popup.State(), GamePopup::POPUP_DONE);
    // Closing stopped with the factor above zero, so it is the DONE state alone that suppresses
    // drawing.
    ASSERT_GT(popup.AnimationFactor(), 0.0f);
    Ombrel::Simple2DSystem::StartFrame();
    popup.Draw();
    EXPECT_TRUE(Sprites().empty());

    // No backing texture: nothing drawn, nothing read from it.
    GamePopup bare("Bare", true);
    // Without the backing, even the waiting form's spinner is not drawn, although updates still
    // run.
    bare.UnloadContent();
    for (int i = 0; i < 10; ++i)
        bare.Update();
    Ombrel::Simple2DSystem::StartFrame();
    bare.Draw();
    EXPECT_TRUE(Sprites().empty());
    // A null text leaves the box empty.
    GamePopup empty(nullptr, false);
    EXPECT_EQ(empty.TextBox()->GetNumberOfLines(), 0);
}
