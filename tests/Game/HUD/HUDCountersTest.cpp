// The distance and coin counters: the printed forms and how many characters show, only
// leading zeros dim, the digit rows' places, the spacing easing a fifth per update, the
// coin icon's pop and white flash after a change, its alpha before the first update, and
// the double-coin colours with the dim gold kept.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/HUDElement_Coin.h"
#include "Game/HUD/HUDElement_Distance.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    // Exposes the digit boxes and the spacing scale the tests check.
    class DistanceProbe : public HUDElement_Distance
    {
    public:
        using HUDElement_Distance::HUDElement_Distance;
        using HUDElement_Distance::m_digits;
        using HUDElement_Distance::m_scale;
    };

    class CountersTestPlayer : public Player
    {
    public:
        using Player::m_state;
    };

    // Exposes the coin digit boxes.
    class CoinProbe : public HUDElement_Coin
    {
    public:
        using HUDElement_Coin::HUDElement_Coin;
        using HUDElement_Coin::m_digits;
    };

    class HUDCounters : public HUDTest::Fixture
    {
    protected:
        // Each test starts with 0 coins, tint 0 and no level or player; the saved values are put
        // back in TearDown.
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            m_coin = Ombrel::Texture2DPtr(new FakeTexture(21, 32, 32, true));
            m_white = Ombrel::Texture2DPtr(new FakeTexture(22, 32, 32, true));
            Ombrel::TextureManager::GetInstance().Add("textures/menus/shop/coin.tex", m_coin.Cast<Ombrel::Texture>());
            Ombrel::TextureManager::GetInstance().Add("textures/menus/shop/coinWhite.tex",
                                                      m_white.Cast<Ombrel::Texture>());
            m_coins = game_work.GetCoinCount();
            m_tint = game_work.coinTint;
            m_level = game_work.pLevel;
            m_player = game_work.pPlayer;
            game_work.pLevel = nullptr;
            game_work.pPlayer = nullptr;
            game_work.SetCoinCount(0);
            game_work.coinTint = 0;
        }
        void TearDown() override
        {
            game_work.SetCoinCount(m_coins);
            game_work.coinTint = m_tint;
            game_work.pLevel = m_level;
            game_work.pPlayer = m_player;
            HUDTest::Fixture::TearDown();
        }
        Game& game() { return *Game::GetInstance(); }

        // The icon and its flash as drawn this frame, by texture.
        const HUDTest::DrawnSprite* SpriteOf(const std::vector<HUDTest::DrawnSprite>& sprites,
                                             const Ombrel::Texture2DPtr& texture)
        {
            for (const HUDTest::DrawnSprite& s : sprites)
                if (s.texture == texture.GetPtr())
                    return &s;
            return nullptr;
        }

        HUD m_hud;
        Ombrel::Texture2DPtr m_coin, m_white;
        u32 m_coins;
        u8 m_tint;
        Level* m_level;
        Player* m_player;
    };

    // All four channels must match, alpha included.
    bool SameColour(const Colour& a, const Colour& b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
}

TEST_F(HUDCounters, PrintedFormsAndTheCharactersShown)
{
    struct Case
    {
        bool coins;
        long value;
        const char* shown;
    } const cases[] = {
        {false, 0, "0000"},      {false, 305, "0305"},   {false, 9999, "9999"},  {false, 10000, "10000"},
        {false, 123456, "12345"}, {true, 0, "000"},      {true, 999, "999"},     {true, 1000, "1000"},
        {true, 12345, "1234"},   {true, 4294967295L, "4294"},
    };
    // Distance pads to 4 digits and shows at most 5 characters (123456 gives 12345). Coins pad to
    // 3 and show at most 4 (4294967295 gives 4294). The string is built from the returned length,
    // not from a terminator.
    for (const Case& c : cases)
    {
        char text[16];
        const int n = c.coins ? HUDElement_Coin::Format(static_cast<u32>(c.value), text)
                              : HUDElement_Distance::Format(static_cast<s32>(c.value), text);
        EXPECT_EQ(std::string(text, n), c.shown) << c.value;
    }
}

TEST_F(HUDCounters, OnlyZerosBeforeTheFirstSignificantDigitAreDim)
{
    const Colour full[3] = {Colour(1, 2, 3, 255), Colour(4, 5, 6, 255), Colour(7, 8, 9, 255)};
    const Colour dim[3] = {Colour(10, 0, 0, 255), Colour(11, 0, 0, 255), Colour(12, 0, 0, 255)};
    struct Case
    {
        const char* text;
        const char* dimmed;
    } const cases[] = {{"0305", "x..."}, {"0000", "xxxx"}, {"9999", "...."}, {"0010", "xx.."}, {"1000", "...."}};
    for (const Case& c : cases)
    {
        std::vector<Ombrel::BakedStringBox*> boxes;
        for (int i = 0; i < 4; ++i)
            boxes.push_back(new Ombrel::BakedStringBox(&m_fakeFont, 16, 16, 32, Ombrel::ALIGN_CENTRE, 1, 0));
        _Vector3<float> P(0, 0, 0);
        // P moves on by 4 digits of 12, so it ends at 48.
        DrawHUDDigits(boxes.data(), 4, c.text, P, 12.0f, full, dim);
        EXPECT_FLOAT_EQ(P.x, 48.0f);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(std::string(boxes[i]->m_text), std::string(1, c.text[i])) << c.text;
            // A digit counts as dim when its first colour equals dim[0].
            const bool isDim = SameColour(boxes[i]->m_colours[0], dim[0]);
            EXPECT_EQ(isDim, c.dimmed[i] == 'x') << c.text << " digit " << i;
            delete boxes[i];
        }
    }
}

TEST_F(HUDCounters, TheDistanceRowAtRestAndItsSpacingEasingPerUpdate)
{
    DistanceProbe distance(m_hud);
    distance.Draw(game());
    // At rest the digits show 0000 and all of them are dim, half the top colour of the unit M.
    const Colour dimTop = Colour(149, 150, 159, 255) * 0.5f;
    for (int i = 0; i < 4; ++i)
    {
        const _Vector3<float> at = distance.m_digits[i]->GetTranslation();
        // At rest the digits are 12 apart starting from -238.
        EXPECT_FLOAT_EQ(at.x, -238.0f + 12.0f * i);
        EXPECT_FLOAT_EQ(at.y, 163.0f);
        EXPECT_TRUE(SameColour(distance.m_digits[i]->m_colours[0], dimTop)) << i;
        EXPECT_EQ(std::string(distance.m_digits[i]->m_text), "0");
    }
    EXPECT_EQ(std::string(distance.m_digits[5]->m_text), "M");
    // The unit keeps 6 units more than a step from the last digit.
    EXPECT_FLOAT_EQ(distance.m_digits[5]->GetTranslation().x, -184.0f);
    EXPECT_FLOAT_EQ(distance.m_digits[5]->GetTranslation().y, 161.0f);
    EXPECT_TRUE(SameColour(distance.m_digits[5]->m_colours[0], Colour(149, 150, 159, 255)));

    // A fifth of the way per update, whatever the frame time.
    distance.m_scale = 48.0f;
    game_work.frameTime = 0.5f;
    distance.Update(game());
    // Updates move the scale a fifth of the way to its target of 24: 48 + (24 - 48) / 5 = 43.2.
    // The frame time of 0.5 has no effect.
    EXPECT_FLOAT_EQ(distance.m_scale, 43.2f);
    // GetScale reads back the same value the instance holds.
    EXPECT_FLOAT_EQ(HUDElement_Distance::GetScale(), 43.2f);
}

TEST_F(HUDCounters, RewindingSpreadsTheDigitsAndLowersTheCoinRow)
{
    CountersTestPlayer player;
    game_work.pPlayer = &player;
    DistanceProbe distance(m_hud);
    CoinProbe coin(m_hud);
    struct Case
    {
        s32 state;
        float scale;
    } const cases[] = {
        // Rewind charge and rewind head for 48, anything else back for 24.
        {9, 28.8f}, {10, 32.64f}, {2, 30.912f}, {8, 29.5296f},
    };
    // The trace starts from a scale of 24: state 9 gives 24 + 24/5 = 28.8, state 10 gives 28.8 +
    // 19.2/5 = 32.64, state 2 gives 32.64 - 8.64/5 = 30.912, and state 8 gives 30.912 - 6.912/5 =
    // 29.5296.
    for (const Case& c : cases)
    {
        player.m_state = c.state;
        distance.Update(game());
        EXPECT_NEAR(distance.m_scale, c.scale, 1e-4f) << c.state;
    }
    distance.Draw(game());
    coin.Draw(game());
    // The digits sit half a scale apart.
    EXPECT_NEAR(distance.m_digits[1]->GetTranslation().x - distance.m_digits[0]->GetTranslation().x,
                29.5296f / 2.0f, 1e-4f);
    // The coin row sits one scale below 167, so with the resting scale of 24 it is at 143.
    EXPECT_NEAR(coin.m_digits[0]->GetTranslation().y, 167.0f - 29.5296f, 1e-4f);
    game_work.pPlayer = nullptr;
}

TEST_F(HUDCounters, TheCoinRowFollowsTheDistanceCounter)
{
    CoinProbe coin(m_hud);
    {
        // Scoped so that the counter is destroyed before the second draw.
        DistanceProbe distance(m_hud);
        coin.Draw(game());
        for (int i = 0; i < 3; ++i)
        {
            // Coin digits are 10 apart starting from -239, at 167 - 24.
            EXPECT_FLOAT_EQ(coin.m_digits[i]->GetTranslation().x, -239.0f + 10.0f * i);
            EXPECT_FLOAT_EQ(coin.m_digits[i]->GetTranslation().y, 143.0f);
        }
    }
    // Without a distance counter the row sits 24 units higher.
    EXPECT_FLOAT_EQ(HUDElement_Distance::GetScale(), 0.0f);
    coin.Draw(game());
    EXPECT_FLOAT_EQ(coin.m_digits[0]->GetTranslation().y, 167.0f);
}

TEST_F(HUDCounters, TheCoinIconPopsAndFlashesAfterAChange)
{
    DistanceProbe distance(m_hud);
    CoinProbe coin(m_hud);
    Ombrel::Simple2DSystem::StartFrame();
    coin.Draw(game());
    std::vector<HUDTest::DrawnSprite> sprites = Sprites();
    const HUDTest::DrawnSprite* icon = SpriteOf(sprites, m_coin);
    ASSERT_NE(icon, nullptr);
    // Before the first update the icon is drawn at alpha 191, not full.
    EXPECT_EQ(icon->quad.a, 191) << "alpha before the first update";
    EXPECT_FLOAT_EQ(icon->quad.scale.x, 14.0f);
    EXPECT_FLOAT_EQ(icon->quad.trans.x, -198.0f);
    EXPECT_FLOAT_EQ(icon->quad.trans.y, 124.75f);

    game_work.SetCoinCount(5);
    coin.Update(game());
    Ombrel::Simple2DSystem::StartFrame();
    coin.Draw(game());
    sprites = Sprites();
    icon = SpriteOf(sprites, m_coin);
    const HUDTest::DrawnSprite* flash = SpriteOf(sprites, m_white);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(flash, nullptr);
    // Right after the change the icon is 15% larger (14 * 1.15 = 16.1) and fully opaque, with the
    // white flash at half alpha.
    EXPECT_NEAR(icon->quad.scale.x, 16.1f, 1e-4f);
    EXPECT_EQ(icon->quad.a, 255);
    EXPECT_EQ(flash->quad.a, 128);

    // A tenth of a second later the pop and the flash are over.
    for (int i = 0; i < 7; ++i)
        coin.Update(game());
    Ombrel::Simple2DSystem::StartFrame();
    coin.Draw(game());
    sprites = Sprites();
    icon = SpriteOf(sprites, m_coin);
    flash = SpriteOf(sprites, m_white);
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->quad.scale.x, 14.0f);
    // Once the flash is over it is either not drawn at all or drawn fully transparent; both pass.
    EXPECT_TRUE(flash == nullptr || flash->quad.a == 0);
}

TEST_F(HUDCounters, DoubleCoinsAreCopperWithTheDimGoldKept)
{
    DistanceProbe distance(m_hud);
    CoinProbe coin(m_hud);
    game_work.coinTint = 1;
    game_work.SetCoinCount(50);
    coin.Update(game());
    Ombrel::Simple2DSystem::StartFrame();
    coin.Draw(game());
    // 50 prints as 050, so the leading zero keeps the dim gold while the significant digits take
    // the copper colours.
    EXPECT_TRUE(SameColour(coin.m_digits[0]->m_colours[0], Colour(85, 67, 19, 255)));
    EXPECT_TRUE(SameColour(coin.m_digits[1]->m_colours[0], Colour(186, 156, 131, 255)));
    EXPECT_TRUE(SameColour(coin.m_digits[1]->m_colours[1], Colour(247, 176, 79, 255)));
    EXPECT_TRUE(SameColour(coin.m_digits[2]->m_colours[2], Colour(150, 96, 36, 255)));
    const std::vector<HUDTest::DrawnSprite> sprites = Sprites();
    const HUDTest::DrawnSprite* icon = SpriteOf(sprites, m_coin);
    ASSERT_NE(icon, nullptr);
    // Tint 1 also gives the icon a reddish tint.
    EXPECT_EQ(icon->quad.r, 255);
    EXPECT_EQ(icon->quad.g, 217);
    EXPECT_EQ(icon->quad.b, 217);
}
