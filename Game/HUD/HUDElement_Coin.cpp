/*
 * Draws the coin counter. Update reads the game's coin count each frame and restarts the pop timer
 * when it changes. Draw prints the count through the shared digit routine, then draws the coin
 * icon after it, scaled and flashed by the timer's progress.
 */
#include "Game/HUD/HUDElement_Coin.h"

#include <cstdio>

#include "Game/App/GameWork.h"
#include "Game/App/TransitionInfo.h"
#include "Game/HUD/HUDElement_Distance.h"
#include "Game/Missions/Interpolation.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"

namespace
{
    const float COIN_ICON_SIZE = 14.0f;
    const float COIN_POP_SECONDS = 0.1f;
}

HUDElement_Coin::HUDElement_Coin(HUD& hud)
    : HUDElement(hud), m_alpha(0.75f), m_count(0), m_popTimer(10.0f)
{
    m_coinTexture = DownScaleTextureLoader::LoadImage("textures/menus/shop/coin.tex", false, 2);
    m_coinWhiteTexture = DownScaleTextureLoader::LoadImage("textures/menus/shop/coinWhite.tex", false, 2);
    m_visible = true;
    for (Ombrel::BakedStringBox*& box : m_digits)
    {
        box = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 16, 32, Ombrel::ALIGN_CENTRE, 1, 0);
        box->SetStroke(2, Colour::Black);
        box->SetText("0");
    }
}

int HUDElement_Coin::Format(u32 count, char (&text)[16])
{
    // Three characters up to 999, four from 1000: 42 prints "042" and returns 3, 1234 prints
    // "1234" and returns 4.
    const bool wide = count > 999;
    std::snprintf(text, sizeof text, wide ? "%04lu" : "%03lu", static_cast<unsigned long>(count));
    return wide ? 4 : 3;
}

HUDElement_Coin::~HUDElement_Coin()
{
    m_coinTexture = Ombrel::Texture2DPtr();
    for (Ombrel::BakedStringBox* box : m_digits)
        delete box;
}

void HUDElement_Coin::Update(Game&)
{
    // The timer keeps growing while the count holds. It starts at 10, so a new element shows no
    // pop until the count first changes.
    m_popTimer += game_work.frameTime;
    const u32 count = game_work.GetCoinCount();
    if (m_count != count)
    {
        m_popTimer = 0.0f;
        m_count = count;
        m_visible = true;
    }
    // Alpha is forced to 1 on every update, so the constructor's 0.75 lasts only until the first
    // Update.
    m_alpha = 1.0f;
}

void HUDElement_Coin::Draw(Game&)
{
    if (!m_visible)
        return;
    static const Colour gold[3] = {Colour(229, 179, 51, 255) * 0.75f, Colour(255, 254, 137, 255),
                                   Colour(216, 159, 36, 255) * 0.75f};
    static const Colour copper[3] = {Colour(248, 208, 175, 255) * 0.75f, Colour(247, 176, 79, 255),
                                     Colour(200, 129, 49, 255) * 0.75f};
    // Made from the gold before the double-coin colours replace it: leading zeros stay gold.
    static const Colour dim[3] = {gold[0] * 0.5f, gold[1] * 0.5f, gold[2] * 0.5f};
    const bool doubleCoins = game_work.coinTint != 0;
    char text[16];
    const int count = Format(m_count, text);
    const float w = game_work.screenSize.x;
    const float h = game_work.screenSize.y;
    // One unit in from the left edge, lowered by the distance counter's scale: at its rest scale
    // of 24 the row sits at H/2 - 17, during rewind at H/2 - 41, and with no distance element at
    // H/2 + 7.
    _Vector3<float> P(1.0f - w / 2.0f, h / 2.0f + 7.0f - HUDElement_Distance::GetScale(), 0.0f);
    // The routine advances P by 10 per printed digit, so the icon placed below starts after the
    // last digit.
    DrawHUDDigits(m_digits, count, text, P, 10.0f, doubleCoins ? copper : gold, dim);

    if (!m_coinTexture)
        return;
    P.x += 13.0f;
    P.y -= 17.0f;
    // The icon is 14 units scaled by k, a blend from 1 toward 1.15 driven by the pop timer's
    // progress.
    const float t = GetProgressBetween(m_popTimer, COIN_POP_SECONDS, 0.0f, true);
    const float k = LerpF<float>(1.0f, 1.15f, SinTransition(t, 115.0f));
    // With double coins the icon takes a reddish tint; the alpha is set separately for each sprite
    // below.
    Colour tint = doubleCoins ? Colour(255, 217, 217, 255) : Colour::White;
    const _Vector2<float> at(P.x - 2.0f, P.y - 1.25f);
    const _Vector2<float> size(COIN_ICON_SIZE * k, COIN_ICON_SIZE * k);
    tint.a = static_cast<u8>(m_alpha * 255.0f);
    Ombrel::Simple2DSystem::DrawSprite(m_coinTexture, at, size, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, tint);
    if (!m_coinWhiteTexture)
        return;
    // The white copy lies over the icon at alpha t * 128, so it is invisible at t = 0 and about
    // half opaque at t = 1.
    tint.a = static_cast<u8>(t * 128.0f);
    Ombrel::Simple2DSystem::DrawSprite(m_coinWhiteTexture, at, size, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, tint);
}
