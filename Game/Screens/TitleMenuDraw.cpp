// The title room on the draw queue: the room's props in level space, the logo at half the
// room's scroll, the button column and the start prompt in screen space.

#include <algorithm>
#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionInformation.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Screens/ButtonFrame.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"

namespace
{
    // The logo's parked y: DrawLogo compares m_titleY with this value for exact equality and draws
    // no logo or glow while they match.
    const float TITLE_LOGO_OFF = 272.0f;
    const Colour TITLE_WHITE(255, 255, 255, 255);
    // A blue-grey tint that only the lost-dog poster is drawn with; every other prop uses full
    // white.
    const Colour POSTER_TINT(169, 178, 196, 255);
    // The gadget monitors hang clear above the logo's top edge (about 44 units up): the middle
    // of each screen, where its icon shows, and the middle of the sprite's cell above it.
    const float MONITOR_SCREEN_Y = 68.0f;
    const float MONITOR_CELL_ABOVE_SCREEN = 5.0f;
    // The monitor sheet is painted at two texels a unit.
    const float MONITOR_SCALE = 0.5f;
    // The largest side of a gadget icon: the shop's icons at half size would fill twice the
    // 28 x 22 screen; at 16 units they keep a margin of 3 inside it.
    const float MONITOR_ICON_SIDE = 16.0f;

    // These dereference the pointer unchecked, so each caller tests the texture before asking for
    // its size.
    float TextureWidth(const Ombrel::Texture2DPtr& texture)
    {
        return static_cast<float>(texture->GetWidth());
    }

    float TextureHeight(const Ombrel::Texture2DPtr& texture)
    {
        return static_cast<float>(texture->GetHeight());
    }

    Colour TitleWhite(u8 alpha)
    {
        return Colour(255, 255, 255, alpha);
    }
}

// Drops the quad when the texture failed to load or no batch exists, so a missing prop is skipped
// rather than drawn. The u range lets a caller show part of a texture across the given size.
void TitleMenu::Queue(int layer, Ombrel::Texture2DPtr& texture, const _Vector2<float>& at, Colour colour,
                      float width, float height, float u0, float u1)
{
    if (texture && game_work.pBatch)
        game_work.pBatch->Add(layer, texture, at, colour, width, height, u0, u1, 0.0f, 1.0f, 0.0f, nullptr, false, 0);
}

float TitleMenu::TitleScale(float x)
{
    if (game_work.screenSize.x >= 512.0f)
        return 1.0f;
    return 1.0f + ((x * 0.5f) / -90.0f) * -0.1f;
}

// The sine swings the value between 0 and 384, and the clamp flattens the top. The prompt
// therefore stays fully opaque from about 19 to 161 degrees (sin above 63/192). It reads 192 at 0
// and 180 degrees and reaches 0 only at 270.
u8 TitleMenu::GetPromptAlpha() const
{
    float alpha = 192.0f + 192.0f * std::sin(m_promptAngle * 3.14159265f / 180.0f);
    alpha = alpha < 0.0f ? 0.0f : alpha > 255.0f ? 255.0f : alpha;
    return static_cast<u8>(alpha);
}

void TitleMenu::Draw(Game&)
{
    if (!m_onScreen)
        return;
    // Placing the room before the origin is read keeps the props in step with the level on the
    // first focused frame.
    if (m_focus)
        PlaceRoom();
    const _Vector2<float> origin = m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets()
                                                                  : _Vector2<float>(0.0f, 0.0f));
    DrawRoom(origin);
    DrawLogo();
    // The stand is drawn at half its texture's width: the left half of the image until the item is
    // collected, then the right half.
    if (m_vorizuvStand)
        Queue(9, m_vorizuvStand, origin + _Vector2<float>(-160.0f, -128.0f), TITLE_WHITE, TextureWidth(m_vorizuvStand) * 0.5f,
              TextureHeight(m_vorizuvStand), m_vorizuvCollected ? 0.5f : 0.0f, m_vorizuvCollected ? 1.0f : 0.5f);
    // The buttons appear only while they can take touches, so they vanish during launch, after the
    // wall breaks and while the alarm rings.
    if (IsMenuInteractive() && m_buttonFrame)
        m_buttonFrame->Draw();
    DrawText();
}

// Layers run from 3 for the foreground panels up to 7 for the table props. The panels show fixed u
// slices stretched to fixed sizes: 416 x 512 and 128 x 512.
void TitleMenu::DrawRoom(const _Vector2<float>& o)
{
    const _Vector2<float> one(1.0f, 1.0f);
    Queue(3, m_foreground1, o + _Vector2<float>(-48.0f, 0.0f), TITLE_WHITE, 416.0f, 512.0f, 0.125f, 0.9375f);
    Queue(3, m_foreground2, o + _Vector2<float>(224.0f, 0.0f), TITLE_WHITE, 128.0f, 512.0f, 0.0625f, 0.3125f);
    if (m_wallBroken && m_wallHole)
        Queue(3, m_wallHole, o + _Vector2<float>(-224.0f, -89.0f), TITLE_WHITE, TextureWidth(m_wallHole) * 0.5f, TextureHeight(m_wallHole),
              0.25f, 0.75f);
    if (m_alarmLight)
        Queue(4, m_alarmLight, o + _Vector2<float>(160.0f, 64.0f), TITLE_WHITE, TextureWidth(m_alarmLight), TextureHeight(m_alarmLight));
    // The glow shows while the alarm rings. With the no-scientists perk in use, it shows only if a
    // mission objective is touching the alarm.
    if (m_alarmRinging && (!PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS) ||
                           MissionManager::GetInstance()->IsObjectiveType(OBJECTIVE_TOUCH_ALARM)))
        m_alarmGlow.Draw(o + _Vector2<float>(138.0f, 27.0f), 0.0f, TITLE_WHITE, one, false);
    if (m_light)
        Queue(5, m_light, o + _Vector2<float>(-160.0f, 96.0f), TITLE_WHITE, TextureWidth(m_light), TextureHeight(m_light));
    if (m_lightEffect2)
        Queue(6, m_lightEffect2, o + _Vector2<float>(-160.0f, 48.0f), TitleWhite(m_flickerAlpha),
              TextureWidth(m_lightEffect2), TextureHeight(m_lightEffect2));
    if (m_lightEffect)
        Queue(6, m_lightEffect, o + _Vector2<float>(-152.0f, -128.0f), TitleWhite(m_flickerAlpha),
              TextureWidth(m_lightEffect), TextureHeight(m_lightEffect));
    if (m_table)
        Queue(7, m_table, o + _Vector2<float>(-172.0f, -100.0f), TITLE_WHITE, TextureWidth(m_table), TextureHeight(m_table));
    // The table props and the do-not-touch sign are cleared away once the wall is broken.
    if (!m_wallBroken)
    {
        m_gramophone.Draw(o + _Vector2<float>(-176.0f, -70.0f), 0.0f, TITLE_WHITE, one, false);
        m_coffeeCup.Draw(o + _Vector2<float>(-160.0f, -86.0f), 0.0f, TITLE_WHITE, one, false);
        if (m_touchSign)
            Queue(7, m_touchSign, o + _Vector2<float>(-208.0f, -120.0f), TITLE_WHITE, TextureWidth(m_touchSign),
                  TextureHeight(m_touchSign));
    }
    // The two monitors sit 26 units either side of the room's centre line. Each sprite is drawn at
    // half size, 5 units above the point where its icon is centred.
    for (int i = 0; i < 2; ++i)
    {
        const _Vector2<float> at = o + _Vector2<float>(-26.0f + 52.0f * static_cast<float>(i), MONITOR_SCREEN_Y);
        m_perkMonitors[i].sprite.Draw(at + _Vector2<float>(0.0f, MONITOR_CELL_ABOVE_SCREEN), 0.0f, TITLE_WHITE,
                                      one * MONITOR_SCALE, false);
        ShopItem* item = GetPerkItem(i);
        Ombrel::Texture2DPtr icon = item ? item->GetIconForced() : Ombrel::Texture2DPtr();
        if (icon)
        {
            const float w = TextureWidth(icon), h = TextureHeight(icon);
            // Icons are fitted to 16 units on their longest side but never drawn above half size.
            // A 64 x 48 icon gets 0.25 and is drawn 16 x 12; a 20 x 20 icon would get 0.8, is
            // capped at 0.5 and is drawn 10 x 10. The max with 1 avoids dividing by zero on an
            // empty texture.
            const float scale = std::min(0.5f, MONITOR_ICON_SIDE / std::max(std::max(w, h), 1.0f));
            Queue(5, icon, at, TitleWhite(IconAlpha(m_perkMonitors[i].brightness)), w * scale, h * scale);
        }
    }
    // The best-distance screen and its text are both skipped until the text box exists.
    if (m_bestText)
    {
        m_bestScreen.Draw(o + _Vector2<float>(173.0f, -75.0f), 0.0f, TITLE_WHITE, one, false);
        if (game_work.pBatch)
            game_work.pBatch->Add(7, m_bestText, _Vector3<float>(o.x + 153.0f, o.y - 53.0f, 0.0f), 1.0f, 0.0f);
    }
    if (m_lostPoster)
        Queue(7, m_lostPoster, o + _Vector2<float>(-80.0f, -32.0f), POSTER_TINT, TextureWidth(m_lostPoster),
              TextureHeight(m_lostPoster));
}

void TitleMenu::DrawLogo()
{
    if (m_titleY == TITLE_LOGO_OFF || !m_title)
        return;
    // Only the level's main x offset moves the logo, not the combined offsets the room uses. At
    // half the room's x, it slides at half the room's scroll speed, while its height comes only
    // from m_titleY.
    const float x = m_position.x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f);
    _Vector2<float> at(x * 0.5f, m_titleY);
    if (m_buttonFrame)
        at = at + m_buttonFrame->GetTitleOffset();
    const float s = TitleScale(x);
    Queue(14, m_title, at, TitleWhite(m_titleAlpha), TextureWidth(m_title) * 0.5f * s, TextureHeight(m_title) * 0.5f * s);
    // The glow is drawn at its full texture size against the logo's half size, and only on fast
    // hardware.
    if (game_work.fastHardware && m_titleGlow)
        Queue(14, m_titleGlow, at, TitleWhite(m_glowAlpha), TextureWidth(m_titleGlow) * s, TextureHeight(m_titleGlow) * s);
}

void TitleMenu::DrawText()
{
    // The prompt is hidden during launch, after the wall breaks, while the alarm rings and until
    // touches are allowed. It is drawn centred, 24 units above the screen's lower edge.
    if (m_launching || m_wallBroken || m_alarmRinging || !m_touchAllowed || !m_startPrompt)
        return;
    m_startPrompt->ApplyGradient(TITLE_WHITE);
    m_startPrompt->ApplyAlpha(GetPromptAlpha());
    if (game_work.pBatch)
        game_work.pBatch->Add(15, m_startPrompt, _Vector3<float>(0.0f, -game_work.screenSize.y / 2.0f + 24.0f, 0.0f),
                              1.0f, 0.0f);
}
