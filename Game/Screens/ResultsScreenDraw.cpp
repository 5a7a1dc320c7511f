// The results screen's drawing: the overlay, the buttons with their glows, the next-run
// prize message, the distance block and the coins row along a line tilted by 5 degrees, the
// wallet, the missions panel and the action shot. Every position follows the slide offset.

#include <cmath>
#include <cstdio>

#include "Game/App/Game.h"
#include "Game/App/TransitionInfo.h"
#include "Game/HUD/Button.h"
#include "Game/HUD/ButtonManager.h"
#include "Game/Missions/Interpolation.h"
#include "Game/Screens/MissionList.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Screens/ResultsStatsMenu.h"
#include "Game/Screens/ScreenShot.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    // Written out so that the angle conversions below can be made at namespace scope.
    const float PI = 3.14159265358979f;
    // The tilted text line and its normal.
    const _Vector2<float> I(std::sin(85.0f * PI / 180.0f), std::cos(85.0f * PI / 180.0f));
    const _Vector2<float> N(-std::cos(85.0f * PI / 180.0f), std::sin(85.0f * PI / 180.0f));
    // The rotation given to every tilted text and sprite draw on this screen, matching the
    // direction of I.
    const float TILT = 5.0f;
    // Button places relative to the slide offset. DrawGlows adds the same points, so each glow
    // stays with its button.
    const _Vector2<float> HOME_AT(213.0f, -41.0f);
    const _Vector2<float> PLAY_AGAIN_AT(119.0f, -112.0f);
    const _Vector2<float> SHOP_AT(97.0f, -19.0f);
    // The eased pop-in of a coins-row item: rises from 0, overshoots to about 1.103 and
    // settles at 1 at the window's end.
    const float POP_ARC = 115.0f;

    // A missing string counts as zero width, so the layout closes up around it instead of failing.
    float WidthOf(const Ombrel::FancyBakedString* text)
    {
        return text ? static_cast<float>(text->GetBounds().Width()) : 0.0f;
    }


    _Vector3<float> At(const _Vector2<float>& p)
    {
        return _Vector3<float>(p.x, p.y, 0.0f);
    }

    // Null strings are skipped, so callers may pass text that has not been built.
    void DrawText(Ombrel::FancyBakedString* text, const _Vector2<float>& at, float scale, float rotation,
                  Ombrel::ALIGNMENT_TYPE alignment)
    {
        if (text)
            text->Draw(At(at), scale, rotation, alignment);
    }
}

// Groups thousands with commas: 999 stays "999", 45000 becomes "45,000" and 1234567 becomes
// "1,234,567". %03i pads the inner groups, so 1005 gives "1,005" and not "1,5".
void ResultsScreen::FormatWallet(u32 quantity, char* buffer, size_t size)
{
    const s32 q = static_cast<s32>(quantity);
    if (quantity <= 999)
        std::snprintf(buffer, size, "%lu", static_cast<unsigned long>(quantity));
    else if (quantity <= 999999)
        std::snprintf(buffer, size, "%i,%03i", q / 1000, q % 1000);
    else
        std::snprintf(buffer, size, "%i,%03i,%03i", q / 1000000, (q % 1000000) / 1000, q % 1000);
}

// The wallet text is rebuilt only when the coin count differs from the last one shown. On most
// frames the per-frame call from Draw therefore costs only a comparison.
void ResultsScreen::RefreshWallet()
{
    const u32 q = static_cast<u32>(Ombrel::InventoryManager::GetInstance()->GetCurrencyQty(COIN_CURRENCY_ID));
    if (q == m_bankedCoins)
        return;
    char text[64];
    FormatWallet(q, text, sizeof(text));
    m_bankedCoins = q;
    Rebuild(m_bankedCoinsText, text, 12.0f, Colour::White);
}

ResultsScreen::CoinsRow ResultsScreen::LayOutCoinsRow() const
{
    CoinsRow row = {};
    auto pop = [this](float from, float to) {
        return SinTransition(GetProgressBetween(m_timeOnScreen, from, to, true), POP_ARC);
    };
    row.labelScale = 1.0f;
    // With doubled coins and bonus text present, the items pop in one after another in the windows
    // 0.2–0.4, 0.6–0.8 and 1.0–1.2 of time on screen. Before its window an item's scale is 0, and
    // DrawCoinsRow skips it.
    if (m_coinsDoubled && m_bonusCoinsText)
    {
        row.bonusScale = pop(0.2f, 0.4f);
        row.multiplierScale = pop(0.6f, 0.8f);
        row.coinsScale = row.iconScale = pop(1.0f, 1.2f);
    }
    else
    {
        // Without the doubling, only the label, count and icon show, all at full size.
        row.bonusScale = row.multiplierScale = 0.0f;
        row.coinsScale = row.iconScale = 1.0f;
    }
    const float L = WidthOf(m_coinsLabel) * row.labelScale;
    const float B = WidthOf(m_bonusCoinsText) * row.bonusScale;
    const float M = WidthOf(m_multiplierText) * row.multiplierScale;
    const float C = WidthOf(m_coinsText) * row.coinsScale;
    // The icon is drawn at half its texel size, so K is its drawn width.
    const float K = TextureSize(m_coinTexture).x * 0.5f * row.iconScale;
    row.labelAt = 0.0f;
    row.bonusAt = L + 2.0f + 2.0f * row.bonusScale;
    row.multiplierAt = row.bonusAt + B + 2.0f * row.multiplierScale;
    row.coinsAt = row.multiplierAt + M + 2.0f * row.coinsScale;
    // The icon's centre sits half its drawn width past the end of the count.
    row.iconAt = row.coinsAt + C + K / 2.0f;
    // Checked term by term, length always equals iconAt + K / 2 + 2, the row's far end plus a
    // 2-unit trailing gap. DrawCoinsRow centres the row by starting half of this before its
    // anchor.
    row.length = L + 4.0f + B + 2.0f * row.bonusScale + M + 2.0f * row.multiplierScale + C + 2.0f * row.coinsScale + K;
    return row;
}

// The dimming overlay is drawn first and even while inactive, so its m_alpha still shows.
// Everything after the early return draws only while active.
void ResultsScreen::Draw(Game& game)
{
    const _Vector2<float> screen = game_work.screenSize;
    if (m_blankTexture)
        Ombrel::Simple2DSystem::DrawSprite(m_blankTexture, _Vector2<float>(0.0f, 0.0f), screen,
                                           Colour(0, 0, 0, m_alpha));
    if (!m_active)
        return;
    const _Vector2<float> o = m_offset;

    if (m_statsMenu)
        m_statsMenu->Draw(game);
    // The buttons are placed again every frame before the button manager draws them, so they
    // follow the slide offset.
    const _Vector2<float> home = o + HOME_AT, playAgain = o + PLAY_AGAIN_AT, shop = o + SHOP_AT;
    if (m_homeButton)
        m_homeButton->SetPos(home.x, home.y);
    if (m_playAgainButton)
        m_playAgainButton->SetPos(playAgain.x, playAgain.y);
    if (m_shopButton)
        m_shopButton->SetPos(shop.x, shop.y);
    if (game_work.pButtonManager)
        game_work.pButtonManager->Draw(true);

    // The prize message shows only while one of the three next-run flags is pending. Its box is
    // placed from PLAY_AGAIN_AT (119, -112), shifted 110 left and 24 down.
    if (m_messageBox && (game_work.coinTintPending || game_work.vehicleStartPending || game_work.introHandOverPending))
    {
        m_messageBox->SetTranslation(_Vector3<float>(o.x + 119.0f - 110.0f, o.y - 112.0f - 24.0f, 0.0f), false);
        m_messageBox->Draw(1.0f, 0.0f, true);
    }

    // Refreshed before drawing, so a changed balance shows in the same frame.
    RefreshWallet();
    DrawDistance();
    DrawCoinsRow();
    DrawWallet();
    DrawGlows();

    // A priority action shot is drawn after the missions panel and covers it; otherwise the panel
    // covers the shot.
    const bool shotFirst = m_actionShot && m_actionShot->IsPriority();
    if (m_actionShot && !shotFirst)
        m_actionShot->Draw(*Game::GetInstance());
    if (m_missionList)
        m_missionList->Draw(true);
    if (m_actionShot && shotFirst)
        m_actionShot->Draw(*Game::GetInstance());
}

void ResultsScreen::DrawDistance()
{
    // A run equal to the best distance counts as a new best. It moves the block 8 units up and
    // makes room for the badge.
    const bool newBest = game_work.bestDistance == game_work.lastRunDistance;
    const _Vector2<float> A = m_offset + _Vector2<float>(-112.0f, 98.0f + (newBest ? 8.0f : 0.0f));
    const float wD = WidthOf(m_distanceText);
    // The label sits 40 along the normal from the figure. Both start half their own width before A
    // along I, so each is centred on the anchor.
    DrawText(m_distanceLabel, A + N * 40.0f - I * (WidthOf(m_distanceLabel) / 2.0f), 1.0f, TILT,
             Ombrel::ALIGN_LEFT_CENTRE);
    DrawText(m_distanceText, A - I * (wD / 2.0f), 1.0f, TILT, Ombrel::ALIGN_LEFT_CENTRE);
    if (newBest)
        DrawText(m_newBestBadge, A + I - N * 30.0f + _Vector2<float>(wD / 2.0f, 60.0f * N.y),
                 1.0f + 0.0625f * SinPulse(m_timeOnScreen, 2.0f), -15.0f, Ombrel::ALIGN_CENTRE);
}

void ResultsScreen::DrawCoinsRow()
{
    const bool newBest = game_work.bestDistance == game_work.lastRunDistance;
    const _Vector2<float> A = m_offset + _Vector2<float>(-112.0f, 98.0f + (newBest ? 8.0f : 0.0f));
    // Uses the same anchor as DrawDistance. The coins row sits 40 units against N, or 48 with a
    // new best.
    const _Vector2<float> R = A + N * (newBest ? -48.0f : -40.0f);
    const CoinsRow row = LayOutCoinsRow();
    const _Vector2<float> start = R - I * (row.length / 2.0f);
    const struct
    {
        Ombrel::FancyBakedString* text;
        float at, scale;
    } items[] = {{m_coinsLabel, row.labelAt, row.labelScale},
                 {m_bonusCoinsText, row.bonusAt, row.bonusScale},
                 {m_multiplierText, row.multiplierAt, row.multiplierScale},
                 {m_coinsText, row.coinsAt, row.coinsScale}};
    // Items at scale 0 are skipped: the bonus and multiplier without doubling, or any item not yet
    // in its pop window.
    for (const auto& item : items)
        if (item.scale > 0.0f)
            DrawText(item.text, start + I * item.at, item.scale, TILT, Ombrel::ALIGN_LEFT_CENTRE);
    if (m_coinTexture && row.iconScale > 0.0f)
        Ombrel::Simple2DSystem::DrawSprite(m_coinTexture, start + I * row.iconAt,
                                           TextureSize(m_coinTexture) * (0.5f * row.iconScale), TILT, 0.0f, 1.0f, 0.0f,
                                           1.0f, Colour::White);
}

void ResultsScreen::DrawWallet()
{
    const _Vector2<float> o = m_offset;
    DrawText(m_bankedCoinsText, o + _Vector2<float>(97.0f, -41.0f), 1.0f, 0.0f, Ombrel::ALIGN_CENTRE);
    if (!m_coinTexture)
        return;
    const _Vector2<float> icon = TextureSize(m_coinTexture);
    // The icon's centre lies 0.3 of the texture width, which is 0.6 of its drawn width, past the
    // right end of the centred wallet text.
    Ombrel::Simple2DSystem::DrawSprite(
        m_coinTexture, _Vector2<float>(o.x + WidthOf(m_bankedCoinsText) / 2.0f + 97.0f + 0.3f * icon.x, o.y - 42.0f),
        icon * 0.5f, Colour::White);
}

// A selected button shrinks its glow to 0.9 and pulls the glow's offset k in by the same factor.
// For example, the play-again glow's x offset goes from -101 to -90.9.
void ResultsScreen::DrawGlows()
{
    const struct
    {
        Ombrel::Texture2DPtr* glow;
        Button* button;
        _Vector2<float> at, k;
    } glows[] = {{&m_homeGlow, m_homeButton, HOME_AT, _Vector2<float>(0.0f, -10.0f)},
                 {&m_playAgainGlow, m_playAgainButton, PLAY_AGAIN_AT, _Vector2<float>(-101.0f, 0.0f)},
                 {&m_myStashGlow, m_shopButton, SHOP_AT, _Vector2<float>(-80.0f, 0.0f)}};
    for (const auto& g : glows)
    {
        // A glow whose texture did not load is skipped. A missing button only leaves its glow
        // unshrunk.
        if (!*g.glow)
            continue;
        const float shrink = g.button && g.button->IsSelected() ? 0.9f : 1.0f;
        Ombrel::Simple2DSystem::DrawSprite(*g.glow, m_offset + g.at + g.k * shrink,
                                           TextureSize(*g.glow) * (0.5f * shrink), Colour::White);
    }
}
