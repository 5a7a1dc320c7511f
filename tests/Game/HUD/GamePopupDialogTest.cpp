// The yes/no dialog: its buttons follow the pop's factor, only the shown state reads input,
// a touch outside the box closes it silently after a 0.15 s delay (the box's edges count as
// inside), yes switches the shop to its premium tab and closes, no closes, it never times
// out, it darkens the screen with the factor, and without its backing it draws nothing.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/Button.h"
#include "Game/HUD/GamePopupDialog.h"
#include "Game/ShopScreens/Shop.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    // Fake textures are registered under the paths the dialog draws from; the glow test finds the
    // yes glow's sprites by this texture pointer.
    class YesNoDialog : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            m_backing = Ombrel::Texture2DPtr(new FakeTexture(71, 64, 64, true));
            m_button = Ombrel::Texture2DPtr(new FakeTexture(72, 130, 130, true));
            m_yesGlow = Ombrel::Texture2DPtr(new FakeTexture(73, 64, 16, true));
            m_noGlow = Ombrel::Texture2DPtr(new FakeTexture(74, 64, 16, true));
            Ombrel::TextureManager& textures = Ombrel::TextureManager::GetInstance();
            textures.Add("textures/menus/popupBacking.tex", m_backing.Cast<Ombrel::Texture>());
            textures.Add("textures/menus/buttonBacking.tex", m_button.Cast<Ombrel::Texture>());
            textures.Add("textures/menus/shop/buttonBuyGlow.tex", m_yesGlow.Cast<Ombrel::Texture>());
            textures.Add("textures/menus/shop/buttonEquipGlow.tex", m_noGlow.Cast<Ombrel::Texture>());
            // The shop and sound globals are saved, cleared for each test and put back in
            // TearDown, so the dialog never reaches the real ones.
            m_savedShop = game_work.pShop;
            m_savedSound = game_work.pSound;
            game_work.pShop = nullptr;
            game_work.pSound = nullptr;
        }
        void TearDown() override
        {
            game_work.pShop = m_savedShop;
            game_work.pSound = m_savedSound;
            HUDTest::Fixture::TearDown();
        }

        // Frames of the fingers and the dialog; true when the dialog answered done.
        static bool Frames(HUDTest::Fixture& fixture, GamePopupDialog& dialog, int n)
        {
            bool done = false;
            for (int i = 0; i < n; ++i)
            {
                static_cast<YesNoDialog&>(fixture).Step();
                // Update sits left of || so it runs on every frame, even after an earlier frame
                // already answered done.
                done = dialog.Update() || done;
            }
            return done;
        }
        // Opening (8 frames) and the 0.15 s input delay (9 more, 10 to be clear of it).
        void OpenAndWait(GamePopupDialog& dialog) { Frames(*this, dialog, 8 + 10); }
        // Three frames per tap: one held, then two lifted, since the release is only read on the
        // second lifted frame.
        void Tap(GamePopupDialog& dialog, float x, float y)
        {
            // A lifted finger reads as released at the second frame.
            Hold(0, x, y);
            Frames(*this, dialog, 1);
            Lift(0);
            Frames(*this, dialog, 2);
        }
        std::vector<HUDTest::DrawnSprite> Drawn(GamePopupDialog& dialog)
        {
            Ombrel::Simple2DSystem::StartFrame();
            dialog.Draw();
            return Sprites();
        }

        Ombrel::Texture2DPtr m_backing, m_button, m_yesGlow, m_noGlow;
        Shop* m_savedShop;
        GameSound* m_savedSound;
    };
}

TEST_F(YesNoDialog, TheButtonsFollowThePopsFactor)
{
    // The box is 260 by 140, with yes at (-65, -44) and no at (65, -44) before the pop starts.
    GamePopupDialog dialog("Need more coins?", "Visit the premium tab");
    EXPECT_FLOAT_EQ(dialog.BoxSize().x, 260.0f);
    EXPECT_FLOAT_EQ(dialog.BoxSize().y, 140.0f);
    EXPECT_FLOAT_EQ(dialog.YesButton()->GetPos().x, -65.0f);
    EXPECT_FLOAT_EQ(dialog.YesButton()->GetPos().y, -44.0f);
    EXPECT_FLOAT_EQ(dialog.NoButton()->GetPos().x, 65.0f);
    EXPECT_FLOAT_EQ(dialog.NoButton()->GetPos().y, -44.0f);
    // The peak of the pop, 5 frames in.
    Frames(*this, dialog, 5);
    EXPECT_NEAR(dialog.AnimationFactor(), 1.41421f, 0.005f);
    EXPECT_NEAR(dialog.YesButton()->GetPos().x, -91.9f, 0.4f);
    EXPECT_NEAR(dialog.YesButton()->GetPos().y, -62.2f, 0.4f);
    EXPECT_NEAR(dialog.NoButton()->GetPos().x, 91.9f, 0.4f);
    // The title sits 32 x f higher than a message popup's.
    Drawn(dialog);
    // At that factor the title sits at 32 x 1.414 + 25, about 70.3, and the message at -12 x 1.414
    // + 12.5, about -4.5.
    EXPECT_NEAR(dialog.TextBox()->GetTranslation().y, 32.0f * dialog.AnimationFactor() + 25.0f, 1e-3f);
    EXPECT_NEAR(dialog.MessageBox()->GetTranslation().y, dialog.AnimationFactor() * -12.0f + 12.5f, 1e-3f);
}

TEST_F(YesNoDialog, AnOutsideTouchClosesItOnlyAfterTheInputDelayAndEdgesCountAsInside)
{
    // The taps map to box coordinates by px = x - 240 and py = 160 - y, so x = 370 gives px = 130
    // (the half width) and y = 86 gives py = 74, four past the half height of 70.
    struct Case
    {
        const char* what;
        float x, y;
        bool closes;
    } const cases[] = {
        {"right edge px = 130", 370, 160, false},
        {"bottom edge py = -70", 240, 230, false},
        {"top edge py = 70", 240, 90, false},
        {"past the right edge", 371, 160, true},
        {"on the border above the box", 240, 86, true},
        {"far corner", 5, 5, true},
    };
    for (const Case& c : cases)
    {
        GamePopupDialog dialog("Title", "Message");
        // Eight updates finish the opening, so the state is shown before any tap.
        Frames(*this, dialog, 8);
        ASSERT_EQ(dialog.State(), GamePopup::POPUP_SHOWN);
        // During the delay even a touch far outside is ignored.
        Tap(dialog, 5, 5);
        EXPECT_EQ(dialog.State(), GamePopup::POPUP_SHOWN) << c.what;
        // The early tap already used 3 frames; 10 more clear the 9-frame delay counted from the
        // end of opening.
        Frames(*this, dialog, 10);
        Tap(dialog, c.x, c.y);
        EXPECT_EQ(dialog.State() != GamePopup::POPUP_SHOWN, c.closes) << c.what;
        Settle();
    }
}

TEST_F(YesNoDialog, YesSwitchesTheShopToItsPremiumTabAndNoOrAnOutsideTouchOnlyClose)
{
    // Tapping (175, 204) lands on the yes button's centre (-65, -44), and (305, 204) on no's
    // centre (65, -44); a tab of -1 means the shop's category was left unchanged.
    struct Case
    {
        const char* what;
        bool withShop;
        float x, y;
        int tab;
    } const cases[] = {
        {"yes with a shop", true, 175, 204, Shop::TAB_PREMIUM},
        {"yes without a shop", false, 175, 204, -1},
        {"no", true, 305, 204, -1},
        {"outside", true, 5, 5, -1},
    };
    for (const Case& c : cases)
    {
        Shop shop;
        game_work.pShop = c.withShop ? &shop : nullptr;
        GamePopupDialog dialog("Title", "Message");
        OpenAndWait(dialog);
        Tap(dialog, c.x, c.y);
        // Each answer, and an outside touch, moves the dialog straight to closing; with no shop,
        // yes still closes.
        EXPECT_EQ(dialog.State(), GamePopup::POPUP_CLOSING) << c.what;
        EXPECT_EQ(shop.GetCurrentCategory(), c.tab) << c.what;
        bool done = false;
        // Update alone, without stepping the fingers, finishes the close within 10 frames.
        for (int i = 0; i < 10 && !done; ++i)
            done = dialog.Update();
        EXPECT_TRUE(done) << c.what;
        Settle();
    }
    // pShop last pointed at a shop local to the loop body, so it is cleared here.
    game_work.pShop = nullptr;
}

TEST_F(YesNoDialog, TheShownStateNeverTimesOut)
{
    GamePopupDialog dialog("Title", "Message");
    // 3600 updates with no input never return done and never leave the shown state.
    for (int i = 0; i < 60 * 60; ++i)
        ASSERT_FALSE(dialog.Update());
    EXPECT_EQ(dialog.State(), GamePopup::POPUP_SHOWN);
}

TEST_F(YesNoDialog, TheDarkeningFollowsTheFactorUpTo128)
{
    // The shade is found by comparing texture pointers, so a white texture is made if the game has
    // none.
    const Ombrel::Texture2D* white = Game::GetInstance()->GetWhiteTexture().GetPtr();
    if (!white)
        Game::GetInstance()->GetWhiteTexture() = Ombrel::Texture2DPtr(new FakeTexture(75, 4, 4, true));
    white = Game::GetInstance()->GetWhiteTexture().GetPtr();
    GamePopupDialog dialog("Title", "Message");
    struct Step
    {
        int updates;
        bool full;
    } const steps[] = {{1, false}, {2, true}, {5, true}};
    for (const Step& s : steps)
    {
        Frames(*this, dialog, s.updates);
        const std::vector<HUDTest::DrawnSprite> sprites = Drawn(dialog);
        const HUDTest::DrawnSprite* shade = nullptr;
        for (const HUDTest::DrawnSprite& d : sprites)
            if (d.texture == white)
                shade = &d;
        ASSERT_NE(shade, nullptr);
        const float f = dialog.AnimationFactor();
        // Below the cap, the alpha is f x 128 truncated through u8.
        EXPECT_EQ(shade->quad.a, s.full ? 128 : static_cast<int>(static_cast<u8>(f * 128.0f))) << f;
        // The shade is a black quad 480 wide, whatever the factor.
        EXPECT_FLOAT_EQ(shade->quad.scale.x, 480.0f);
        EXPECT_EQ(shade->quad.r, 0);
    }
    // Closing follows f x 128 down; the frame that reaches done draws only the shade.
    dialog.Kill();
    Frames(*this, dialog, 2);
    std::vector<HUDTest::DrawnSprite> sprites = Drawn(dialog);
    bool shaded = false;
    for (const HUDTest::DrawnSprite& d : sprites)
        if (d.texture == white)
        {
            shaded = true;
            EXPECT_EQ(d.quad.a, static_cast<int>(static_cast<u8>(dialog.AnimationFactor() * 128.0f)));
        }
    EXPECT_TRUE(shaded);
    Frames(*this, dialog, 2);
    ASSERT_EQ(dialog.State(), GamePopup::POPUP_DONE);
    sprites = Drawn(dialog);
    // Once done, a draw emits the white shade alone and no box, text or buttons.
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].texture, white);
}

TEST_F(YesNoDialog, APressedAnswerDrawsItsGlowSmallerAndCloser)
{
    GamePopupDialog dialog("Title", "Message");
    OpenAndWait(dialog);
    auto glowOf = [this](GamePopupDialog& d) {
        std::vector<HUDTest::DrawnSprite> glow;
        for (const HUDTest::DrawnSprite& s : Drawn(d))
            if (s.texture == m_yesGlow.GetPtr())
                glow.push_back(s);
        return glow;
    };
    std::vector<HUDTest::DrawnSprite> glow = glowOf(dialog);
    ASSERT_EQ(glow.size(), 3u);
    // Caps of 64 x 0.5 x 0.5 = 16 wide, a middle of 30, 10 below the button.
    EXPECT_FLOAT_EQ(glow[0].quad.scale.x, 16.0f);
    EXPECT_FLOAT_EQ(glow[1].quad.scale.x, 30.0f);
    EXPECT_FLOAT_EQ(glow[0].quad.trans.x, -65.0f - 23.0f);
    EXPECT_FLOAT_EQ(glow[2].quad.trans.x, -65.0f + 23.0f);
    EXPECT_FLOAT_EQ(glow[1].quad.trans.y, -54.0f);
    // u0 and u1 are both 0.5, so the stretched middle samples a single texel column.
    EXPECT_FLOAT_EQ(glow[1].quad.u0, 0.5f);
    EXPECT_FLOAT_EQ(glow[1].quad.u1, 0.5f);
    Hold(0, 175, 204);
    Frames(*this, dialog, 1);
    glow = glowOf(dialog);
    ASSERT_EQ(glow.size(), 3u);
    // Held down, the glow shrinks to 90%: caps 14.4 wide and a drop of 9 instead of 10, putting
    // the middle at y -53.
    EXPECT_FLOAT_EQ(glow[0].quad.scale.x, 16.0f * 0.9f);
    EXPECT_FLOAT_EQ(glow[1].quad.trans.y, -44.0f - 9.0f);
    // The finger is lifted so the held touch does not carry into later tests.
    Lift(0);
}

TEST_F(YesNoDialog, WithoutItsBackingItDrawsNothing)
{
    GamePopupDialog dialog("Title", "Message");
    // With its content unloaded, the dialog draws nothing at all after ten updates, not even the
    // shade.
    dialog.UnloadContent();
    Frames(*this, dialog, 10);
    EXPECT_TRUE(Drawn(dialog).empty());
}
