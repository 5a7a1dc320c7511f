/*
 * Builds the slot machine's text boxes and draws the whole screen each frame: the backdrop, the
 * token counter's drum, the reels and their frames, the lever, its lights and the information area
 * above the reels. LoadText must run before drawing text, since every text step reads boxes it
 * creates, though most of them skip a box that is null. Draw adds m_offset to every position, so
 * the slide in and out moves every piece together. m_stateTimer drives the blinks, the light show
 * and the title roll. m_tickerScroll and m_counterScroll carry the scroll positions from frame to
 * frame, and DrawTicker advances the ticker each time it runs.
 */
#include <cmath>
#include <cstdio>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/Button.h"
#include "Game/HUD/GameButton.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotLegend.h"
#include "Game/Slots/SlotMachine.h"
#include "Game/Slots/SlotTimings.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"

namespace
{
    // The row sequence of the winning light show.
    const int lightTable[12] = {0, 4, 1, 3, 2, 0, 1, 3, 2, 0, 4, 3};
    // Rows of the arrow lights, top down, and the rows the light show's values select.
    const float SLOT_SCREEN_LEVER_ROWS[5] = {42.0f, 10.0f, -22.0f, -54.0f, -86.0f};
    // lightTable's values index this table during the light show, so a value of 0 lights the row
    // at -22, the third arrow row.
    const float SLOT_SCREEN_SHOW_ROWS[5] = {-22.0f, -86.0f, 42.0f, 10.0f, -54.0f};

    // The token counter's drum: the pane inside the token window's rim (the window framed at
    // (179, 117), 114 x 80, with rims of 3.5), where the rows roll in under the rim.
    const float SLOT_SCREEN_COUNTER_X = 179.0f;
    // The pane is 117 ± 36.5: the window's half height of 40 less a rim of 3.5 gives 153.5 at the
    // top and 80.5 at the bottom.
    const float SLOT_SCREEN_COUNTER_Y = 117.0f;
    const float SLOT_SCREEN_COUNTER_TOP = 153.5f;
    const float SLOT_SCREEN_COUNTER_BOTTOM = 80.5f;
    const float SLOT_SCREEN_COUNTER_WIDTH = 108.0f;
    // The digit boxes: as tall as the drum, their middles on the token's row; the digits close
    // together, right of the token.
    const int SLOT_SCREEN_DIGIT_BOX_WIDTH = 70;
    const int SLOT_SCREEN_DIGIT_BOX_HEIGHT = 72;
    // Each row's two digit boxes share this translation; DrawTokens gives the second one a scroll
    // 12 further along.
    const float SLOT_SCREEN_DIGIT_X = 157.0f;
    const float SLOT_SCREEN_DIGIT_PITCH = 12.0f;
    const Colour SLOT_SCREEN_DRUM_COLOUR(250, 240, 214, 255);

    // The information window's pane inside its rim, and the reward line's margin within it.
    const float SLOT_SCREEN_INFO_LEFT = -233.5f;
    // The pane is 355 wide and centred at -56, the same centre Draw gives DrawInfoWindow.
    const float SLOT_SCREEN_INFO_RIGHT = 121.5f;
    const float SLOT_SCREEN_REWARD_MARGIN = 8.0f;
    const float SLOT_SCREEN_REWARD_ICON_GAP = 6.0f;
    // The ticker's boxes span the pane, so its texts run in and out under the rim.
    const float SLOT_SCREEN_TICKER_LEFT = -232.0f;
    const int SLOT_SCREEN_TICKER_WIDTH = 352;

    // The lever's panel, between the token window and the rate line.
    const _Vector2<float> SLOT_SCREEN_LEVER_PANEL_AT(179.0f, -16.0f);
    const _Vector2<float> SLOT_SCREEN_LEVER_PANEL_SIZE(116.0f, 168.0f);

    // The cash-in lamp at the plate's right end, clear of the label's last letter.
    const float SLOT_SCREEN_GLOW_X = 46.0f;
    const float SLOT_SCREEN_GLOW_SCALE = 0.75f;

    // Function-local statics, so the shared gold is built on first use by the title, ticker and
    // reward boxes.
    const Colour& SlotScreenGoldTop()
    {
        static const Colour gold(254, 221, 97, 255);
        return gold;
    }
    const Colour& SlotScreenGoldBottom()
    {
        static const Colour gold(255, 246, 203, 255);
        return gold;
    }

    // Returns half the texture's pixel size, the size every sprite here is drawn at, or zero for a
    // null texture. A 64 x 32 texture gives (32, 16).
    _Vector2<float> SlotScreenScaled(const Ombrel::Texture2DPtr& texture)
    {
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()) * 0.5f,
                               static_cast<float>(texture->GetHeight()) * 0.5f);
    }

    float SlotScreenTextureWidth(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    }

    // The width of a box's first line; 0 before it has one.
    float SlotScreenLineWidth(const Ombrel::BakedStringBox* box)
    {
        // Guards against a null box and against a box with no laid-out line, so callers can
        // measure before any text is set.
        if (box == nullptr || box->GetLines().empty() || box->GetLines()[0] == nullptr)
            return 0.0f;
        return static_cast<float>(box->GetLines()[0]->GetBounds().Width());
    }

    void SlotScreenSprite(Ombrel::Texture2DPtr& texture, _Vector2<float> centre, _Vector2<float> size, float u0,
                          float u1, float v0, float v1, const Colour& colour)
    {
        // A texture that failed to load just leaves a gap instead of a draw call.
        if (texture)
            Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, u0, u1, v0, v1, colour);
    }

    void SlotScreenSprite(Ombrel::Texture2DPtr& texture, _Vector2<float> centre, _Vector2<float> size)
    {
        SlotScreenSprite(texture, centre, size, 0.0f, 1.0f, 0.0f, 1.0f, Colour::White);
    }

    // A window frame's three pieces: the u ranges of the left cap, the middle and the right
    // cap, and the bottom of their common v range (from 0).
    struct SlotScreenFramePieces
    {
        // Each pair is a u0, u1 range on the window texture. All three pieces run from v 0 to v1.
        float left[2];
        float middle[2];
        float right[2];
        float v1;
    };

    // The middle piece at the centre, the caps beside it.
    void SlotScreenFrame(Ombrel::Texture2DPtr& texture, _Vector2<float> centre, _Vector2<float> cap,
                         _Vector2<float> middle, const SlotScreenFramePieces& pieces)
    {
        // Each cap sits half the middle's width plus half its own width from the centre, so the
        // pieces abut. The info window's 318 and 22 give caps at the centre ± 170. The caps are
        // drawn after the middle, so they overlap it.
        const _Vector2<float> side((middle.x + cap.x) / 2.0f, 0.0f);
        SlotScreenSprite(texture, centre, middle, pieces.middle[0], pieces.middle[1], 0.0f, pieces.v1, Colour::White);
        SlotScreenSprite(texture, centre - side, cap, pieces.left[0], pieces.left[1], 0.0f, pieces.v1, Colour::White);
        SlotScreenSprite(texture, centre + side, cap, pieces.right[0], pieces.right[1], 0.0f, pieces.v1, Colour::White);
    }

    // The caller owns the box, which is centred and uses the game's font; SlotScreenDeleteBox
    // frees it.
    Ombrel::BakedStringBox* SlotScreenBox(float pointSize, int width, int height)
    {
        return new Ombrel::BakedStringBox(game_work.pFont, pointSize, width, height, Ombrel::ALIGN_CENTRE, 1, 0);
    }

    // A ticker position wrapped into the range its six boxes cycle through.
    float SlotScreenWrapTicker(float x, float step)
    {
        // The six boxes cover six steps. With a step of 100 the range is -324 to 276. x = -330
        // wraps to 277 - 6 = 271, and x = 280 wraps to -324 + 3 = -321, so a box that leaves at
        // one end comes back at the other.
        const float low = -224.0f - step;
        const float high = 5.0f * step - 224.0f;
        if (x < low)
            return (high + 1.0f) - (low - x);
        if (x > high)
            return low + (x - (high + 1.0f));
        return x;
    }

    // Deleting null does nothing, and the pointer is cleared, so UnloadText can run repeatedly or
    // before anything was loaded.
    void SlotScreenDeleteBox(Ombrel::BakedStringBox*& box)
    {
        delete box;
        box = nullptr;
    }

    void SlotScreenPlaceTicker(Ombrel::BakedStringBox** boxes, _Vector2<float> translation, float start, float scrollY)
    {
        // Every box holds the same text, so the first box's width plus a 22 gap spaces all six.
        // Box i starts at start + i * step, wrapped.
        const float step = SlotScreenLineWidth(boxes[0]) + 22.0f;
        for (int i = 0; i < SlotMachine::TICKER_BOXES; ++i)
        {
            if (boxes[i] == nullptr)
                continue;
            boxes[i]->SetTranslation(_Vector3<float>(translation.x, translation.y, 0.0f), false);
            boxes[i]->SetScrollPos(
                _Vector2<float>(SlotScreenWrapTicker(start + step * static_cast<float>(i), step), scrollY));
        }
    }
}

// Only the glow and gradient change between lucky green and gold. This does nothing before
// LoadText has made the title.
void SlotMachine::SetupTitleColour(bool lucky)
{
    if (m_titleText == nullptr)
        return;
    m_titleText->SetStroke(4.0f, Colour::Black);
    if (lucky)
    {
        m_titleText->SetInnerGlow(2.0f, Colour(224, 253, 188, 255));
        m_titleText->SetGradient(Colour(111, 196, 38, 255), Colour(196, 255, 121, 255), false);
    }
    else
    {
        m_titleText->SetInnerGlow(2.0f, Colour(255, 255, 220, 255));
        m_titleText->SetGradient(SlotScreenGoldTop(), SlotScreenGoldBottom(), false);
    }
}

void SlotMachine::LoadText()
{
    // Frees the previous boxes first, so reloading the text does not leak them.
    UnloadText();
    const float h = game_work.screenSize.y;
    Ombrel::StringTable* strings = &game_work.stringTable;

    m_titleText = SlotScreenBox(40.0f, 336, 54);
    SetupTitleColour(false);
    m_titleText->SetUseLocalClipping(true);
    m_titleText->SetTranslation(_Vector3<float>(-224.0f, 143.0f, 0.0f), false);
    m_titleText->SetText(GETSTRING(strings, 855ul));
    m_titleText->Update();

    m_altTitleText = SlotScreenBox(40.0f, 336, 54);
    m_altTitleText->SetStroke(4.0f, Colour::Black);
    m_altTitleText->SetInnerGlow(2.0f, Colour(255, 255, 220, 255));
    m_altTitleText->SetGradient(SlotScreenGoldTop(), SlotScreenGoldBottom(), false);
    m_altTitleText->SetUseLocalClipping(true);
    m_altTitleText->SetTranslation(_Vector3<float>(-224.0f, 143.0f, 0.0f), false);
    m_altTitleText->SetText(GETSTRING(strings, 851ul));
    m_altTitleText->Update();

    m_rateText = SlotScreenBox(14.0f, 336, 28);
    m_rateText->SetStroke(1.0f, Colour::Black);
    m_rateText->SetGradient(Colour::White, Colour::White, false);
    // Only an initial place; Draw sets it again each frame with m_offset added.
    m_rateText->SetTranslation(_Vector3<float>(16.0f, h / -2.0f + 48.0f + 15.4f, 0.0f), false);
    char rate[16];
    // Builds "=50" from CASH_IN_RATE; it sits next to the coin sprite that Draw places after it.
    std::snprintf(rate, sizeof rate, "=%i", static_cast<int>(CASH_IN_RATE));
    m_rateText->SetText(rate);

    for (int i = 0; i < TICKER_BOXES; ++i)
    {
        m_tickerTexts[i] = SlotScreenBox(12.0f, SLOT_SCREEN_TICKER_WIDTH, 24);
        m_tickerTexts[i]->SetStroke(1.0f, Colour::Black);
        m_tickerTexts[i]->SetGradient(SlotScreenGoldTop(), SlotScreenGoldBottom(), false);
        m_tickerTexts[i]->SetUseLocalClipping(true);
        m_tickerTexts[i]->SetText(GETSTRING(strings, 825ul));

        m_legendTickerTexts[i] = SlotScreenBox(26.0f, 336, 52);
        m_legendTickerTexts[i]->SetStroke(2.0f, Colour::Black);
        m_legendTickerTexts[i]->SetGradient(SlotScreenGoldTop(), SlotScreenGoldBottom(), false);
        m_legendTickerTexts[i]->SetUseLocalClipping(true);
        m_legendTickerTexts[i]->SetText(GETSTRING(strings, 845ul));
        m_legendTickerTexts[i]->Update();
    }
    m_tickerScroll = _Vector2<float>(0.0f, 0.0f);
    // Both tickers start at scroll 0 with the boxes laid out one step apart.
    SlotScreenPlaceTicker(m_tickerTexts, _Vector2<float>(SLOT_SCREEN_TICKER_LEFT, 145.0f), 0.0f, 0.0f);
    SlotScreenPlaceTicker(m_legendTickerTexts, _Vector2<float>(-224.0f, 144.0f), 0.0f, 0.0f);

    // The reward box leaves room for the half-scale coin icon beside the text.
    const int rewardWidth = static_cast<int>(336.0f - SlotScreenTextureWidth(m_coinIconTexture) * 0.5f);
    // A smaller point size is used only when game_work.language is 2.
    m_rewardText = SlotScreenBox(game_work.language == 2 ? 20.0f : 26.0f, rewardWidth, 52);
    m_rewardText->SetStroke(2.0f, Colour::Black);
    m_rewardText->SetGradient(SlotScreenGoldTop(), SlotScreenGoldBottom(), false);
    m_rewardText->SetTranslation(_Vector3<float>(-224.0f, 132.0f, 0.0f), false);

    for (int i = 0; i < 2; ++i)
    {
        // Each of the two digit positions has a box for the current row and one for the next row,
        // all built alike.
        Ombrel::BakedStringBox** rows[2] = {&m_counterTexts[i], &m_nextCounterTexts[i]};
        for (Ombrel::BakedStringBox** box : rows)
        {
            *box = SlotScreenBox(20.0f, SLOT_SCREEN_DIGIT_BOX_WIDTH, SLOT_SCREEN_DIGIT_BOX_HEIGHT);
            (*box)->SetGradient(Colour::Black, Colour::Black, false);
            (*box)->SetUseLocalClipping(true);
            (*box)->SetTranslation(_Vector3<float>(SLOT_SCREEN_DIGIT_X, SLOT_SCREEN_COUNTER_TOP - 1.5f, 0.0f), false);
        }
    }
    // Passes the current token count and the count one lower as the two rows the drum shows.
    SetCounter(game_work.slotTokens, game_work.slotTokens - 1);
    if (m_legend)
        m_legend->LoadText();
}

void SlotMachine::UnloadText()
{
    SlotScreenDeleteBox(m_titleText);
    SlotScreenDeleteBox(m_altTitleText);
    SlotScreenDeleteBox(m_rateText);
    SlotScreenDeleteBox(m_rewardText);
    for (int i = 0; i < TICKER_BOXES; ++i)
    {
        SlotScreenDeleteBox(m_tickerTexts[i]);
        SlotScreenDeleteBox(m_legendTickerTexts[i]);
    }
    for (int i = 0; i < 2; ++i)
    {
        SlotScreenDeleteBox(m_counterTexts[i]);
        SlotScreenDeleteBox(m_nextCounterTexts[i]);
    }
    // The reward text is emptied along with the boxes.
    m_rewardString[0] = 0;
    if (m_legend)
        m_legend->UnloadText();
}

// The legend's keys and this drum share GameButton's clipping, which cuts a sprite's position,
// size and v range to the clip rectangle.
bool SlotMachine::UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* v0, float* v1,
                                    Ombrel::OmbrelRectangleT<float>* clip)
{
    // The legend's keys clip the same way.
    return GameButton::UpdateTextureData(position, size, v0, v1, clip);
}

void SlotMachine::Draw()
{
    const float w = game_work.screenSize.x;
    const float h = game_work.screenSize.y;
    const Colour backdropColour(10, 10, 25, 192);
    Colour backdrop = backdropColour;
    // Slide in fades the backdrop's alpha up from 0: halfway through SLOT_MACHINE_SLIDE_TIME it is
    // 96. Slide out fades it back to 0 when returning to play, and otherwise blends it from black
    // at alpha 192 by the same fraction.
    if (m_state == STATE_SLIDE_IN)
        backdrop.a = static_cast<u8>(m_stateTimer / SLOT_MACHINE_SLIDE_TIME * 192.0f);
    else if (m_state == STATE_SLIDE_OUT && !m_returnToPlay)
        backdrop = Colour::Lerp(Colour(0, 0, 0, 192), backdropColour, m_stateTimer / SLOT_MACHINE_SLIDE_TIME);
    else if (m_state == STATE_SLIDE_OUT)
        backdrop.a = static_cast<u8>((1.0f - m_stateTimer / SLOT_MACHINE_SLIDE_TIME) * 192.0f);
    SlotScreenSprite(m_blankTexture, _Vector2<float>(0.0f, 0.0f), _Vector2<float>(w, h), 0.0f, 1.0f, 0.0f, 1.0f,
                     backdrop);
    // The backdrop is drawn even when inactive, so the fade covers the level; everything else
    // needs the machine active.
    if (!m_active)
        return;

    const _Vector2<float> offset = m_offset;
    // The counter's drum fills the token window's pane, so its rows roll in under the rim.
    SlotScreenSprite(m_blankTexture, offset + _Vector2<float>(SLOT_SCREEN_COUNTER_X, SLOT_SCREEN_COUNTER_Y),
                     _Vector2<float>(SLOT_SCREEN_COUNTER_WIDTH, SLOT_SCREEN_COUNTER_TOP - SLOT_SCREEN_COUNTER_BOTTOM),
                     0.0f, 1.0f, 0.0f, 1.0f, SLOT_SCREEN_DRUM_COLOUR);
    // Every reel is dereferenced without a check, so all three must exist while active. Each gets
    // a blank backing behind its symbols.
    for (Slot* reel : m_reels)
    {
        SlotScreenSprite(m_blankTexture, offset + reel->GetPosition(), _Vector2<float>(101.5f, 176.0f));
        reel->Draw(offset);
    }
    // The drum and tokens are drawn before the windows, so the token window's rim covers rows
    // rolling in and out.
    DrawTokens();
    DrawSlotWindow(offset + _Vector2<float>(-175.0f, -24.0f));
    DrawSlotWindow(offset + _Vector2<float>(-54.0f, -24.0f));
    DrawSlotWindow(offset + _Vector2<float>(64.0f, -24.0f));
    DrawInfoWindow(offset + _Vector2<float>(-56.0f, 117.0f));
    DrawTokenWindow(offset + _Vector2<float>(179.0f, 117.0f));
    SlotScreenSprite(m_leverPanelTexture, offset + SLOT_SCREEN_LEVER_PANEL_AT, SLOT_SCREEN_LEVER_PANEL_SIZE);
    DrawLeverLights();
    m_cashInButton->Draw(true, _Vector2<float>(1.0f, 1.0f));

    _Vector2<float> glowSize = SlotScreenScaled(m_cashInGlowTexture) * SLOT_SCREEN_GLOW_SCALE;
    float glowX = SLOT_SCREEN_GLOW_X;
    Colour glowColour = Colour::White;
    // While held, the lamp moves in from 226 to 221.4 on x, shrinks to 0.9 of its size and greys,
    // following the pressed button.
    if (m_cashInButton->IsSelected())
    {
        glowX = SLOT_SCREEN_GLOW_X * 0.9f;
        glowSize = glowSize * 0.9f;
        glowColour = Colour(128, 128, 128, 255);
    }
    SlotScreenSprite(m_cashInGlowTexture, offset + _Vector2<float>(glowX + 180.0f, h / -2.0f + 19.0f), glowSize, 0.0f,
                     1.0f, 0.0f, 1.0f, glowColour);

    if (m_rateText)
    {
        m_rateText->SetTranslation(_Vector3<float>(offset.x + 16.0f, offset.y + h / -2.0f + 48.0f + 15.4f, 0.0f), false);
        m_rateText->Draw(1.0f, 0.0f, true);
    }
    const _Vector2<float> p = offset + _Vector2<float>(160.0f, h / -2.0f + 48.0f);
    SlotScreenSprite(m_coinMultiplierTexture, p, SlotScreenScaled(m_coinMultiplierTexture));
    // Puts the coin just right of the rate text: half the text's width, less a quarter of the
    // coin's width, plus 40.
    SlotScreenSprite(m_coinTexture,
                     p + _Vector2<float>(SlotScreenLineWidth(m_rateText) / 2.0f -
                                             SlotScreenTextureWidth(m_coinTexture) / 4.0f + 40.0f,
                                         -1.0f),
                     SlotScreenScaled(m_coinTexture));
    DrawLever();
    DrawInformation();
    // The legend is drawn last, over everything else, and must exist.
    m_legend->Draw(offset);
}

void SlotMachine::DrawSlotWindow(_Vector2<float> centre)
{
    // The caps take a quarter of the texture's width and half its height, the half-scale size of
    // its u halves. The thin middle strip is stretched to 72.
    const float texW = SlotScreenTextureWidth(m_reelWindowTexture);
    const float texH = m_reelWindowTexture ? static_cast<float>(m_reelWindowTexture->GetHeight()) : 0.0f;
    const _Vector2<float> cap(0.25f * texW, 0.5f * texH);
    const SlotScreenFramePieces pieces = {{0.0f, 0.5f}, {0.46875f, 0.53125f}, {0.5f, 1.0f}, 1.0f};
    SlotScreenFrame(m_reelWindowTexture, centre, cap, _Vector2<float>(72.0f, cap.y), pieces);
}

void SlotMachine::DrawInfoWindow(_Vector2<float> centre)
{
    // The info and token windows share one texture, using its top 0.625 in v with different u
    // ranges.
    const SlotScreenFramePieces pieces = {{0.0f, 0.171875f}, {0.140625f, 0.203125f}, {0.171875f, 0.34375f}, 0.625f};
    SlotScreenFrame(m_infoWindowsTexture, centre, _Vector2<float>(22.0f, 80.0f), _Vector2<float>(318.0f, 80.0f), pieces);
}

void SlotMachine::DrawTokenWindow(_Vector2<float> centre)
{
    const SlotScreenFramePieces pieces = {
        {0.3515625f, 0.5234375f}, {0.53515625f, 0.5390625f}, {0.5234375f, 0.6953125f}, 0.625f};
    SlotScreenFrame(m_infoWindowsTexture, centre, _Vector2<float>(22.0f, 80.0f), _Vector2<float>(70.0f, 80.0f), pieces);
}

void SlotMachine::DrawTokens()
{
    const PerkSystemManager* perks = PerkSystemManager::GetInstance();
    // With the guarantee armed, the row showing 1, the last token, uses the lucky token picture.
    const bool armed =
        m_guaranteedSpin || (perks && perks->IsUsingPerk(PerkSystemManager::PERK_SLOT_GUARANTEE) && !m_guaranteeUsed);
    const _Vector2<float> offset = m_offset;
    // Clips to the drum's top and bottom, from the machine's x to the screen's right edge.
    Ombrel::OmbrelRectangleT<float> clip(offset.x, offset.y + SLOT_SCREEN_COUNTER_TOP,
                                         offset.x + game_work.screenSize.x / 2.0f, offset.y + SLOT_SCREEN_COUNTER_BOTTOM);
    const s32 values[2] = {m_counterValue, m_nextCounterValue};
    for (int row = 0; row < 2; ++row)
    {
        Ombrel::Texture2DPtr& picture = armed && values[row] == 1 ? m_luckyTokenTexture : m_tokenTexture;
        // Row 1, the next count, sits 64 above row 0, and both move by m_counterScroll.y as the
        // counter rolls.
        _Vector2<float> centre = offset + _Vector2<float>(156.0f, m_counterScroll.y + 116.0f + 64.0f * row);
        _Vector2<float> size = SlotScreenScaled(picture);
        float v0 = 0.0f;
        float v1 = 1.0f;
        // A token entirely outside the clip is skipped; otherwise its size and v range come back
        // trimmed to the drum.
        if (UpdateTextureData(&centre, &size, &v0, &v1, &clip))
            SlotScreenSprite(picture, centre, size, 0.0f, 1.0f, v0, v1, Colour::White);
    }
    Ombrel::BakedStringBox* const* rows[2] = {m_counterTexts, m_nextCounterTexts};
    for (int row = 0; row < 2; ++row)
    {
        for (int i = 0; i < 2; ++i)
        {
            Ombrel::BakedStringBox* box = rows[row][i];
            if (box == nullptr)
                continue;
            box->SetTranslation(
                _Vector3<float>(offset.x + SLOT_SCREEN_DIGIT_X, offset.y + SLOT_SCREEN_COUNTER_TOP - 1.5f, 0.0f), false);
            // Each box shares the drum's scroll, shifted 12 per digit and 64 for the next row, so
            // digits and tokens roll together.
            box->SetScrollPos(m_counterScroll + _Vector2<float>(SLOT_SCREEN_DIGIT_PITCH * i, 64.0f * row));
            box->Draw(1.0f, 0.0f, true);
        }
    }
}

void SlotMachine::DrawLever()
{
    const _Vector2<float> offset = m_offset;
    const _Vector2<float> s = SlotScreenScaled(m_stickTexture);
    const _Vector2<float> b = SlotScreenScaled(m_ballTexture);
    // Maps the ball's height to -1..1: y = 50 gives 1, y = -23 gives 0 and y = -96 gives -1. The
    // stick's height and offset scale by it, so it shrinks to nothing at -23 and flips below that.
    const float t = ((m_leverBall.y + 96.0f) / 146.0f - 0.5f) * 2.0f;
    const float base = b.y / -2.0f + s.y / -3.0f;
    // The pivot is drawn first, then the stick, the ball's shadow 16 below the ball and the ball
    // on top.
    SlotScreenSprite(m_pivotTexture, offset + _Vector2<float>(-4.0f, base) + _Vector2<float>(184.0f, 18.0f),
                     SlotScreenScaled(m_pivotTexture));
    SlotScreenSprite(m_stickTexture, offset + m_leverBall + _Vector2<float>(-4.0f, base * t),
                     _Vector2<float>(s.x, s.y * t));
    const _Vector2<float> shadow = SlotScreenScaled(m_ballShadowTexture) * 2.0f;
    SlotScreenSprite(m_ballShadowTexture, offset + m_leverBall + _Vector2<float>(0.0f, -16.0f), shadow);
    SlotScreenSprite(m_ballTexture, offset + m_leverBall, b);
}

void SlotMachine::DrawLeverLights()
{
    const _Vector2<float> offset = m_offset;
    const _Vector2<float> arrow = SlotScreenScaled(m_arrowTexture);
    const float columns[2] = {136.0f, 224.0f};
    // All ten arrows, five rows in two columns, are drawn unlit; then at most one row gets the
    // glow.
    for (float y : SLOT_SCREEN_LEVER_ROWS)
        for (float x : columns)
            SlotScreenSprite(m_arrowTexture, offset + _Vector2<float>(x, y), arrow);
    int row = -1;
    const float* rows = SLOT_SCREEN_LEVER_ROWS;
    // While spinning, the lit row steps down once per SLOT_MACHINE_LEVER_LIGHT_STEP. Past the
    // fifth row nothing lights.
    if (m_state == STATE_SPINNING)
        row = static_cast<int>(m_leverLightTimer / SLOT_MACHINE_LEVER_LIGHT_STEP);
    else if ((m_state == STATE_RESULT && m_matchCount == 3) || m_state == STATE_CASHING_IN)
    {
        // A win or a cash-in cycles through lightTable, reading rows from the show table. Entry 1
        // gives 4, which is the row at -54.
        row = lightTable[static_cast<int>(m_stateTimer * SLOT_MACHINE_LIGHT_SHOW_RATE) % 12];
        rows = SLOT_SCREEN_SHOW_ROWS;
    }
    if (row < 0 || row > 4)
        return;
    const _Vector2<float> glow = SlotScreenScaled(m_arrowGlowTexture);
    for (float x : columns)
        SlotScreenSprite(m_arrowGlowTexture, offset + _Vector2<float>(x, rows[row]), glow);
}

void SlotMachine::DrawTicker(Ombrel::BakedStringBox** boxes, _Vector2<float> translation, float scrollY)
{
    // Does nothing before LoadText has built the boxes.
    if (boxes[0] == nullptr)
        return;
    const float step = SlotScreenLineWidth(boxes[0]) + 22.0f;
    // Moves the ticker one step per drawn frame. The legend and reward tickers share
    // m_tickerScroll, so one carries on where the other left it.
    m_tickerScroll.x = SlotScreenWrapTicker(m_tickerScroll.x - SLOT_MACHINE_TICKER_STEP, step);
    SlotScreenPlaceTicker(boxes, translation, m_tickerScroll.x, scrollY);
    for (int i = 0; i < TICKER_BOXES; ++i)
        if (boxes[i])
            boxes[i]->Draw(1.0f, 0.0f, true);
}

void SlotMachine::DrawInformation()
{
    const _Vector2<float> offset = m_offset;
    const _Vector3<float> titleAt(offset.x - 224.0f, offset.y + 143.0f, 0.0f);
    auto drawTitle = [titleAt](Ombrel::BakedStringBox* box, float scrollY) {
        if (box == nullptr)
            return;
        box->SetTranslation(titleAt, false);
        box->SetScrollPos(_Vector2<float>(0.0f, scrollY));
        box->Draw(1.0f, 0.0f, true);
    };
    // Counts frames at 60 a second and shows the reward for the first
    // SLOT_MACHINE_BLINK_SHOWN_FRAMES of each SLOT_MACHINE_BLINK_FRAMES.
    const bool blinkShows =
        static_cast<int>(m_stateTimer * 60.0f) % SLOT_MACHINE_BLINK_FRAMES < SLOT_MACHINE_BLINK_SHOWN_FRAMES;
    // The first case that holds wins: legend, three-of-a-kind after the third reel has finished
    // uncovering, cash-in, no tokens, title hold, then title swap.
    if (IsLegendActive())
    {
        const float slide = m_legend->GetSlidingPercent();
        // As the legend slides in, the title scrolls away by up to 64 while the legend ticker
        // comes in from -64.
        drawTitle(m_titleText, slide * 64.0f);
        DrawTicker(m_legendTickerTexts, _Vector2<float>(offset.x - 224.0f, offset.y + 144.0f), (1.0f - slide) * -64.0f);
    }
    else if (m_state == STATE_RESULT && m_matchCount == 3 && !m_reels[2]->IsUncovering())
    {
        DrawTicker(m_tickerTexts, _Vector2<float>(offset.x + SLOT_SCREEN_TICKER_LEFT, offset.y + 145.0f), 0.0f);
        if (blinkShows && m_rewardText)
            DrawRewardIcons();
    }
    else if (m_state == STATE_CASHING_IN)
    {
        DrawTicker(m_tickerTexts, _Vector2<float>(offset.x + SLOT_SCREEN_TICKER_LEFT, offset.y + 145.0f), 0.0f);
        if (blinkShows && m_rewardText)
            DrawRewardLine(m_coinIconTexture);
    }
    else if (m_state == STATE_NO_TOKENS)
    {
        // The same blink with its phase moved by SLOT_MACHINE_BLINK_SHOWN_FRAMES.
        if ((static_cast<int>(m_stateTimer * 60.0f) + SLOT_MACHINE_BLINK_SHOWN_FRAMES) % SLOT_MACHINE_BLINK_FRAMES <
                 SLOT_MACHINE_BLINK_SHOWN_FRAMES)
            drawTitle(m_titleText, 0.0f);
    }
    else if (m_stateTimer < SLOT_MACHINE_TITLE_HOLD)
        drawTitle(m_titleText, 0.0f);
    else
    {
        const float u = m_stateTimer - SLOT_MACHINE_TITLE_HOLD;
        // The titles roll back over the cycle's last moments.
        const float left = SLOT_MACHINE_IDLE_CYCLE - SLOT_MACHINE_TITLE_HOLD - u;
        // p climbs by u / SLOT_MACHINE_TITLE_ROLL up to 1, and after SLOT_MACHINE_TITLE_SWAP_BACK
        // falls with the time left. At p = 0.5 the title has scrolled 32 out and the other title
        // is 32 from its place.
        const float p = u < SLOT_MACHINE_TITLE_SWAP_BACK ? std::fmin(1.0f, u / SLOT_MACHINE_TITLE_ROLL)
                                                         : std::fmin(1.0f, left / SLOT_MACHINE_TITLE_ROLL);
        drawTitle(m_titleText, p * 64.0f);
        drawTitle(m_altTitleText, (1.0f - p) * -64.0f);
    }
}

void SlotMachine::DrawRewardIcons()
{
    const int type = GetWinningType();
    // Coin prizes show the coin icon and tokens show the token; any other type gets an empty
    // pointer and so a line of text alone.
    if (type == COINS_100 || type == COINS_500 || type == COINS_1000 || type == DOUBLE_COINS)
        DrawRewardLine(m_coinIconTexture);
    else if (type == TOKENS)
        DrawRewardLine(m_tokenTexture);
    else
    {
        Ombrel::Texture2DPtr none;
        DrawRewardLine(none);
    }
}

void SlotMachine::DrawRewardLine(Ombrel::Texture2DPtr& icon)
{
    if (m_rewardText == nullptr)
        return;
    const _Vector2<float> offset = m_offset;
    const float boxWidth = static_cast<float>(m_rewardText->GetWidth());
    const float boxHeight = static_cast<float>(m_rewardText->GetHeight());
    const _Vector2<float> iconSize = SlotScreenScaled(icon);
    const float gap = icon ? SLOT_SCREEN_REWARD_ICON_GAP : 0.0f;
    // With an icon drawn 20 wide, the room is 355 - 16 - 20 - 6 = 313. Text 400 wide then scales
    // to 0.7825, the line is 339 wide and it starts at -225.5 plus the offset.
    const float room = SLOT_SCREEN_INFO_RIGHT - SLOT_SCREEN_INFO_LEFT - 2.0f * SLOT_SCREEN_REWARD_MARGIN - iconSize.x - gap;
    const float textWidth = SlotScreenLineWidth(m_rewardText);
    // Text that fits keeps scale 1; the width check also avoids dividing by zero before the box
    // has a line.
    const float scale = textWidth > room && textWidth > 0.0f ? room / textWidth : 1.0f;
    const float lineWidth = textWidth * scale + gap + iconSize.x;
    const float left = offset.x + (SLOT_SCREEN_INFO_LEFT + SLOT_SCREEN_INFO_RIGHT) / 2.0f - lineWidth / 2.0f;
    // The box's middle (its text is centred in it) on the text's share of the line; the
    // box's middle 102 above the screen's, clear below the ticker's band.
    const float textCentre = left + textWidth * scale / 2.0f;
    const float top = offset.y + 102.0f + boxHeight / 2.0f;
    m_rewardText->SetTranslation(_Vector3<float>(textCentre - boxWidth / 2.0f, top, 0.0f), false);
    m_rewardText->Draw(scale, 0.0f, true);
    if (icon)
        SlotScreenSprite(icon, _Vector2<float>(left + textWidth * scale + gap + iconSize.x / 2.0f, top - boxHeight / 2.0f),
                         iconSize);
}
