/*
 * Drives one equipped-gadget slot display. Each Update looks up the gadget now in the slot through
 * the shop, then handles touches: the shop's touch when given a tab, or every raw touch otherwise.
 * It also runs the swap animation that shrinks the old icon before showing the new one. Draw
 * renders the tile, highlight and icon from the state Update left. m_currentItem changes only once
 * the shrink ends, so Draw and GetTitle show the old gadget until then.
 */
#include "Game/ShopScreens/ShopPerkDisplay.h"

#include <string>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/App/TransitionInfo.h"
#include "Game/Missions/Interpolation.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"

namespace
{
    // The icon grows in over this time once the slot's gadget is shown, and the old one
    // shrinks away within SHRINK_TIME.
    const float PERK_DISPLAY_GROW_TIME = 0.125f;
    const float PERK_DISPLAY_SHRINK_TIME = 0.05f;
    // A press scales the tile, ring and icon to 90% and darkens them by the same factor.
    const float PERK_DISPLAY_PRESSED = 0.9f;

    Ombrel::Texture2DPtr PerkDisplayLoad(const char* path)
    {
        // Textures load downscaled unless the device has iPad resolution or a retina display.
        return DownScaleTextureLoader::LoadImage(path, !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    }

    void PerkDisplayPlay(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    _Vector2<float> PerkDisplaySize(const Ombrel::Texture2DPtr& texture, float scale)
    {
        // Returns the texture's pixel size times half of scale; hit testing and drawing both size
        // through this.
        return _Vector2<float>(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight())) *
               (0.5f * scale);
    }
}

ShopPerkDisplay::ShopPerkDisplay(s32 slot)
    : m_pos(0.0f, 0.0f), m_highlightTexture(PerkDisplayLoad("textures/menus/shop/ItemIcons/blankHighlight.tex")),
      m_blankTexture(PerkDisplayLoad("textures/menus/shop/ItemIcons/blankNoShadow.tex")),
      m_blankSmallTexture(PerkDisplayLoad("textures/menus/shop/ItemIcons/blankSmall.tex")),
      m_blankSmallNoShadowTexture(PerkDisplayLoad("textures/menus/shop/ItemIcons/blankSmallNoShadow.tex")),
      m_slot(slot), m_selected(false), m_currentItem(nullptr), m_iconScale(0.0f), m_swapTimer(0.0f),
      m_pressScale(1.0f), m_interactive(true)
{
    SetInteractive(true);
}

ShopPerkDisplay::~ShopPerkDisplay()
{
    m_highlightTexture = Ombrel::Texture2DPtr();
    m_blankTexture = Ombrel::Texture2DPtr();
    m_blankSmallTexture = Ombrel::Texture2DPtr();
    m_blankSmallNoShadowTexture = Ombrel::Texture2DPtr();
}

const char* ShopPerkDisplay::GetTitle()
{
    return m_currentItem ? m_currentItem->GetTitle() : nullptr;
}

void ShopPerkDisplay::Update(ShopTab* tab)
{
    std::string identifier;
    PerkItem::GetPerkInSlot(static_cast<u32>(m_slot), identifier);
    // When the shop has no item for the slot's identifier, found is null and the slot counts as
    // empty.
    ShopItem* found = game_work.pShop ? game_work.pShop->GetItem(identifier.c_str()) : nullptr;

    _Vector2<float> e(0.0f, 0.0f);
    if (ShopTab::pBlankIcon)
        e = PerkDisplaySize(ShopTab::pBlankIcon, 0.75f * 0.5f);

    m_pressScale = 1.0f;
    if (m_interactive)
    {
        const _Vector2<float> half = game_work.screenSize * 0.5f;
        auto inside = [&](const Touch& touch) {
            const _Vector2<float> t = touch.GetPosition();
            // Screen pixels with y down become centred, y-up coordinates: on a 1024x768 screen,
            // (512, 384) maps to (0, 0) and (512, 0) maps to (0, 384).
            const _Vector2<float> p(t.x - half.x, -(t.y - half.y));
            return p.x >= m_pos.x - e.x && p.x <= m_pos.x + e.x && p.y >= m_pos.y - e.y && p.y <= m_pos.y + e.y;
        };
        if (tab)
        {
            if (game_work.pShop)
            {
                const Touch& touch = game_work.pShop->GetTouch();
                // A held touch only darkens the display; the action happens on a release inside
                // the bounds.
                if (touch.IsDown() && inside(touch))
                    m_pressScale = PERK_DISPLAY_PRESSED;
                else if (touch.IsReleased() && inside(touch))
                {
                    // A gadget waiting in select mode is equipped into this slot. Select mode ends
                    // even when the waiting item is not a PerkItem.
                    if (ShopItem* waiting = tab->GetPerkSelectMode())
                    {
                        if (PerkItem* gadget = dynamic_cast<PerkItem*>(waiting))
                            gadget->EquipItem(m_slot);
                        tab->SetPerkSelectMode(nullptr);
                        PerkDisplayPlay(71);
                    }
                    else
                    {
                        // Otherwise the tap makes this the only selected slot and scrolls the list
                        // to its gadget. An empty slot plays sound 76 instead of 71.
                        tab->DeselectAllPerkDisplayItems();
                        m_selected = true;
                        if (found)
                        {
                            tab->ScrollTo(found, false, true, 0.0f);
                            PerkDisplayPlay(71);
                        }
                        else
                            PerkDisplayPlay(76);
                    }
                }
            }
        }
        else
        {
            // Outside the shop every touch counts. Any release clears the selection, and a release
            // inside opens the gadgets tab and scrolls to the shown gadget.
            for (const Touch& touch : game_work.touch)
            {
                if (touch.IsDown() && inside(touch))
                    m_pressScale = PERK_DISPLAY_PRESSED;
                else if (touch.IsReleased())
                {
                    m_selected = false;
                    if (!inside(touch))
                        continue;
                    if (game_work.pTaskManager)
                        game_work.pTaskManager->SetTask(7);
                    if (game_work.pShop)
                        game_work.pShop->GotoTab(ShopTab::TAB_PERKS);
                    if (m_currentItem && m_currentItem->GetMyTabPtr())
                        m_currentItem->GetMyTabPtr()->ScrollTo(m_currentItem, true, true, 0.0f);
                    PerkDisplayPlay(71);
                }
            }
        }
    }

    const float dt = game_work.frameTime;
    // For the same non-null gadget, the timer grows and the icon eases in over GROW_TIME. When
    // both items are null, neither branch runs and the scale is left as it was.
    if (m_currentItem == found && m_currentItem)
    {
        m_swapTimer += dt;
        m_iconScale = SinTransition(GetProgressBetween(m_swapTimer, 0.0f, PERK_DISPLAY_GROW_TIME, true), 115.0f);
    }
    else if (m_currentItem != found)
    {
        m_swapTimer -= dt;
        // Clamping first makes the shrink last at most SHRINK_TIME however long the icon was
        // shown. With 0.016 frames, a timer of 1.0 becomes 0.05 (scale 1), then 0.034, 0.018 and
        // 0.002. On the next frame the new gadget is taken with scale 0.
        m_swapTimer = m_swapTimer < 0.0f ? 0.0f : m_swapTimer > PERK_DISPLAY_SHRINK_TIME ? PERK_DISPLAY_SHRINK_TIME
                                                                                        : m_swapTimer;
        const float scale = m_swapTimer / PERK_DISPLAY_SHRINK_TIME;
        m_iconScale = scale < 0.0f ? 0.0f : scale > 1.0f ? 1.0f : scale;
        if (m_swapTimer <= 0.0f)
        {
            m_currentItem = found;
            m_iconScale = 0.0f;
            m_swapTimer = 0.0f;
        }
    }
    if (!m_interactive)
        m_iconScale = 1.0f;
}

void ShopPerkDisplay::Draw(ShopTab*)
{
    Ombrel::Texture2DPtr tile;
    if (m_interactive)
        tile = m_currentItem ? ShopTab::pBlankIcon : m_blankTexture;
    else
        tile = m_currentItem ? m_blankSmallTexture : m_blankSmallNoShadowTexture;
    // The empty slot's tile sets the slot's size; the filled tile, the ring and the gadget's
    // icon are shared with the shop's rows at their own size, so they are fitted to it.
    const Ombrel::Texture2DPtr& frame = m_interactive ? m_blankTexture : m_blankSmallNoShadowTexture;
    auto fitted = [&](const Ombrel::Texture2DPtr& texture, float scale) {
        // Every sprite takes frame's size when that texture loaded and falls back to its own size
        // otherwise.
        return frame ? PerkDisplaySize(frame, scale) : PerkDisplaySize(texture, scale);
    };
    // A press scale of 0.9 gives 229 in each colour channel.
    const Colour colour(static_cast<u8>(255.0f * m_pressScale), static_cast<u8>(255.0f * m_pressScale),
                        static_cast<u8>(255.0f * m_pressScale), Colour::White.a);
    if (tile)
        Ombrel::Simple2DSystem::DrawSprite(tile, m_pos, fitted(tile, m_pressScale), 0.0f, 0.0f, 1.0f, 0.0f, 1.0f,
                                           colour);
    if (m_highlightTexture && m_selected)
        Ombrel::Simple2DSystem::DrawSprite(m_highlightTexture, m_pos, fitted(m_highlightTexture, m_pressScale), 0.0f,
                                           0.0f, 1.0f, 0.0f, 1.0f, Colour(255, 255, 76, 255));
    if (m_currentItem)
    {
        Ombrel::Texture2DPtr icon = m_currentItem->GetIconForced();
        if (icon)
            Ombrel::Simple2DSystem::DrawSprite(icon, m_pos, fitted(icon, m_iconScale * m_pressScale), 0.0f, 0.0f,
                                               1.0f, 0.0f, 1.0f, colour);
    }
}
