// The visible side of a shop row: height animation, tap test, drawing, and the resources
// every row shares.

#include <algorithm>
#include <cmath>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"

// Row art that every row shares. LoadTextures fills each slot only while it is empty, and
// UnloadTextures empties all of them, so repeated loads keep the textures already held.
Ombrel::Texture2DPtr ShopItem::pBackingLight;
Ombrel::Texture2DPtr ShopItem::pBackingDark;
Ombrel::Texture2DPtr ShopItem::pBackingSelected;
Ombrel::Texture2DPtr ShopItem::pBackingArrowGlowDown;
Ombrel::Texture2DPtr ShopItem::pBackingArrowGlowRight;
Ombrel::Texture2DPtr ShopItem::pEquippedTick;
Ombrel::Texture2DPtr ShopItem::pBuyGlow;
Ombrel::Texture2DPtr ShopItem::pEquipGlow;
// One buy, equip and unequip button for the whole shop. LoadStaticContent creates them and
// UnloadStaticContent deletes them. Each row's UpdateButtons moves them onto that row before they
// are updated.
GameButton* ShopItem::m_buyButton = nullptr;
GameButton* ShopItem::m_equipButton = nullptr;
GameButton* ShopItem::m_unequipButton = nullptr;
Ombrel::BakedStringBox* ShopItem::m_description = nullptr;
Ombrel::BakedStringBox* ShopItem::m_longDescription = nullptr;
// Set by UpdateButtons to the last row that updated a button it shows. The static button callbacks
// act on this row, since a callback takes no arguments.
ShopItem* ShopItem::currentPurchaseItem = nullptr;
// Raised in Update while a touch is down and any shared button is selected. It stays raised until
// a callback or InputUpdate's open-row branch clears it.
bool ShopItem::buttonWasSelected = false;
// Outline colour of the buy button's text. equiopStrokeCol is the outline for the equip and
// unequip buttons.
const Colour ShopItem::strokeCol(47, 117, 0, 255);
const Colour ShopItem::equiopStrokeCol(117, 116, 0, 255);

namespace
{
    // Full width of a row. The half width sets the left and right edges that the tap test and the
    // band caps use.
    const float SHOP_ROW_WIDTH = 445.0f;
    const float SHOP_ROW_HALF_WIDTH = 222.5f;
    // The badge plate's length beyond its word, and its height.
    const float SHOP_BADGE_MARGIN = 6.0f;
    const float SHOP_BADGE_HEIGHT = 14.0f;

    // Gives half the texture's pixel size, the size every sprite here is drawn at. For example, a
    // 128×64 texture gives 64×32. A null texture gives zero, so offsets built from it fall back to
    // zero.
    _Vector2<float> ShopDrawnSize(const Ombrel::Texture2DPtr& texture)
    {
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight())) *
               0.5f;
    }

    // Draws the whole texture (u and v from 0 to 1) unrotated and untinted. A null texture draws
    // nothing.
    void ShopDrawWhole(Ombrel::Texture2DPtr& texture, _Vector2<float> centre, _Vector2<float> size)
    {
        if (texture)
            Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, Colour::White);
    }

    // A band of the row backing: a stretched middle and two caps of width capWidth whose
    // u reaches capU in from each edge.
    void ShopDrawBand(Ombrel::Texture2DPtr& texture, _Vector2<float> centre, float height, float v0, float v1,
                      float capWidth, float capU)
    {
        // The stretched middle samples u from 0.25 to 0.5, and its width is the row width less
        // both caps. For example, capWidth 60 gives a middle 325 wide, and the caps are centred at
        // x−192.5 and x+192.5.
        Ombrel::Simple2DSystem::DrawSprite(texture, centre, _Vector2<float>(SHOP_ROW_WIDTH - 2.0f * capWidth, height),
                                           0.0f, 0.25f, 0.5f, v0, v1, Colour::White);
        Ombrel::Simple2DSystem::DrawSprite(
            texture, centre + _Vector2<float>(capWidth / 2.0f - SHOP_ROW_HALF_WIDTH, 0.0f),
            _Vector2<float>(capWidth, height), 0.0f, 0.0f, capU, v0, v1, Colour::White);
        Ombrel::Simple2DSystem::DrawSprite(
            texture, centre + _Vector2<float>(SHOP_ROW_HALF_WIDTH - capWidth / 2.0f, 0.0f),
            _Vector2<float>(capWidth, height), 0.0f, 1.0f - capU, 1.0f, v0, v1, Colour::White);
    }

    // Each button loads its own copy of the shared backing. The image is requested downscaled
    // unless the device is iPad-resolution or retina. The label is looked up in the string table
    // by its id, and is drawn with a top/middle/top gradient, a stroke of width 1 and an offset of
    // (0, 3).
    GameButton* ShopMakeButton(bool (*callback)(), unsigned long text, Colour top, Colour middle, Colour stroke)
    {
        GameButton* button =
            new GameButton(DownScaleTextureLoader::LoadImage("textures/menus/buttonBacking.tex",
                                                             !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2),
                           0.0f, 0.0f, callback, _Vector2<float>(72.0f, 34.0f), 0.5f);
        button->SetupFancyText(GETSTRING(&game_work.stringTable, text), 14.0f, top, middle, top, 1.0f, stroke,
                               _Vector2<float>(0.0f, 3.0f), 1, 0);
        return button;
    }

    Ombrel::BakedStringBox* ShopMakeDescription(int width)
    {
        // The shadow falls 1 right and 1 down, and the flat white gradient keeps the text a single
        // colour.
        Ombrel::BakedStringBox* box =
            new Ombrel::BakedStringBox(game_work.pFont, 9.0f, width, 40, Ombrel::ALIGN_TOP_LEFT, 3, 5);
        box->SetShadow(2.0f, Colour::Black, _Vector3<float>(1.0f, -1.0f, 0.0f), 0);
        box->SetGradient(Colour::White, Colour::White, false);
        return box;
    }

    // Loads only into an empty slot, so calling LoadTextures again never reloads a texture it
    // already has.
    void ShopLoadShared(Ombrel::Texture2DPtr& texture, const char* path)
    {
        if (!texture)
            texture = DownScaleTextureLoader::LoadImage(path, !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    }
}

Ombrel::BakedStringBox* ShopItem::NewDescriptionBox(int width)
{
    // The caller owns the returned box and must delete it.
    return ShopMakeDescription(width);
}

void ShopItem::LoadTextures()
{
    ShopLoadShared(pBackingLight, "textures/menus/shop/itemsButtonLighter.tex");
    ShopLoadShared(pBackingDark, "textures/menus/shop/itemsButtonDark.tex");
    ShopLoadShared(pBackingSelected, "textures/menus/shop/itemsButtonSelected.tex");
    ShopLoadShared(pBackingArrowGlowDown, "textures/menus/shop/itemsArrowGlowDown.tex");
    ShopLoadShared(pBackingArrowGlowRight, "textures/menus/shop/itemsArrowGlowRight.tex");
    ShopLoadShared(pEquippedTick, "textures/menus/shop/tick.tex");
    ShopLoadShared(pBuyGlow, "textures/menus/shop/buttonBuyGlow.tex");
    ShopLoadShared(pEquipGlow, "textures/menus/shop/buttonEquipGlow.tex");
}

void ShopItem::UnloadTextures()
{
    // The braced list holds pointers to the statics, so resetting through each pointer empties the
    // shared slot itself.
    for (Ombrel::Texture2DPtr* texture : {&pBackingLight, &pBackingDark, &pBackingSelected, &pBackingArrowGlowDown,
                                          &pBackingArrowGlowRight, &pEquippedTick, &pBuyGlow, &pEquipGlow})
        *texture = Ombrel::Texture2DPtr();
}

void ShopItem::LoadStaticContent()
{
    // Creates only what is missing. Widths 335 and 420 give the short and long description boxes;
    // each row picks one through m_useLongDescription.
    if (!m_buyButton)
        m_buyButton = ShopMakeButton(&ShopItem::BuyCallback, 792, Colour(123, 255, 108, 255),
                                     Colour(192, 255, 177, 255), strokeCol);
    if (!m_equipButton)
        m_equipButton = ShopMakeButton(&ShopItem::EquipCallback, 793, Colour(255, 233, 107, 255),
                                       Colour(247, 246, 176, 255), equiopStrokeCol);
    if (!m_unequipButton)
        m_unequipButton = ShopMakeButton(&ShopItem::UnequipCallback, 795, Colour(255, 233, 107, 255),
                                         Colour(247, 246, 176, 255), equiopStrokeCol);
    if (!m_description)
        m_description = ShopMakeDescription(335);
    if (!m_longDescription)
        m_longDescription = ShopMakeDescription(420);
}

void ShopItem::UnloadStaticContent()
{
    // Each pointer is nulled after the delete so that a later LoadStaticContent builds the object
    // again. Deleting a null pointer does nothing.
    delete m_buyButton;
    m_buyButton = nullptr;
    delete m_equipButton;
    m_equipButton = nullptr;
    delete m_unequipButton;
    m_unequipButton = nullptr;
    delete m_description;
    m_description = nullptr;
    delete m_longDescription;
    m_longDescription = nullptr;
}

void ShopItem::Update(Game&, ShopTab* tab, int sortIdx, _Vector2<float>* position)
{
    // Both flags drop first, so a hidden, unbought row returns inactive and GetHeight gives 0 for
    // it.
    m_visible = false;
    m_active = false;
    // Tab 5 never becomes the row's own tab or category. ShowsTick and ShowsCost also treat tab 5
    // apart.
    if (tab && tab->GetTabIdx() != 5)
    {
        m_categoryIdx = static_cast<u8>(tab->GetTabIdx());
        m_categorySortIdx = sortIdx;
        m_myTab = tab;
    }
    if (m_hidden && !IsPurchased())
        return;
    // A hidden row skipped its content, so it loads that content once buying it makes it show.
    if (m_contentSkipped)
        LoadContent();
    Ombrel::AppStoreItem* product = GetProduct();
    // The download is requested on every update for as long as the product reports that it still
    // needs its payload.
    if (product && product->RequiresPayloadDownload())
        product->DownloadPayload();
    // The height eases before the 112 test, so the buttons appear in the frame the row reaches
    // full height.
    EaseHeight();
    m_active = true;
    if (position)
        m_position = *position;
    if (m_height >= 112.0f)
        UpdateButtons();
    // Once raised, the flag stays up for the rest of the touch, even after the button stops being
    // selected.
    if (m_shop && m_shop->GetTouch().IsDown())
        buttonWasSelected = buttonWasSelected || (m_buyButton && m_buyButton->IsSelected()) ||
                            (m_equipButton && m_equipButton->IsSelected()) ||
                            (m_unequipButton && m_unequipButton->IsSelected());
    // Visibility is worked out last, from this frame's position and height; Draw skips the row
    // when it is false.
    m_visible = OnScreen();
}

void ShopItem::EaseHeight()
{
    // Per update, not per second: the opening always takes the same seven frames.
    const float d = m_targetHeight - m_height;
    // Halving alone would never reach the target, so a gap of 1 or less snaps. For example, from
    // 56 to 112 the height goes 84, 98, 105, 108.5, 110.25, 111.125, then snaps to 112.
    if (d < -1.0f || d > 1.0f)
        m_height += d * 0.5f;
    else
        m_height = m_targetHeight;
}

bool ShopItem::OnScreen() const
{
    // Reach is half the row height plus 8. For example, with a screen 640 high and a row height of
    // 56, the reach is 36, and centres from −356 up to 324 count as on screen.
    const float H = game_work.screenSize.y;
    const float reach = (m_height + 16.0f) / 2.0f;
    return m_position.y >= -H / 2.0f - reach && m_position.y <= H / 2.0f - 32.0f + reach;
}

void ShopItem::DrawBacking(ShopTab* tab, int index)
{
    // A highlighted row draws the open backing even before it reaches 112. The arrow glows are
    // always requested.
    if (m_height >= 112.0f || m_highlighted)
        DrawHighlighted(tab, index, true);
    else
        DrawUnHighlighted(tab, index, true);
}

void ShopItem::UpdateButtonsPositions()
{
    // All three buttons sit on the point where Draw puts the price: 174.5 right of the row centre
    // and 48 below it.
    const float x = m_position.x + 174.5f;
    const float y = m_position.y - 48.0f;
    for (GameButton* button : {m_equipButton, m_unequipButton, m_buyButton})
        if (button)
            button->SetPos(x, y);
}

void ShopItem::UpdateButtons()
{
    UpdateButtonsPositions();
    GameButton* shown[2] = {nullptr, nullptr};
    // A bought one-off offers equip and/or unequip; anything else offers buy when CanPurchase
    // allows it. Only a button that is shown claims currentPurchaseItem.
    if (IsPurchased() && !IsConsumable())
    {
        if (m_equipButton && CanEquip())
        {
            m_equipButton->Update();
            currentPurchaseItem = this;
            shown[0] = m_equipButton;
        }
        if (m_unequipButton && CanUnequip())
        {
            m_unequipButton->Update();
            currentPurchaseItem = this;
            shown[1] = m_unequipButton;
        }
    }
    else if (m_buyButton && CanPurchase())
    {
        m_buyButton->Update();
        currentPurchaseItem = this;
        shown[0] = m_buyButton;
    }
    // A button its own press took away (buy once bought, equip once worn) is no longer updated:
    // its highlight would never run down and every later touch would count as a button press.
    for (GameButton* button : {m_buyButton, m_equipButton, m_unequipButton})
        if (button && button != shown[0] && button != shown[1])
            button->Reset();
}

bool ShopItem::BuyCallback()
{
    // Clearing the flag here keeps InputUpdate from treating a later touch as another button
    // press.
    buttonWasSelected = false;
    if (currentPurchaseItem)
    {
        // Buying may change which button shows and what the description says, so both are
        // refreshed right after the purchase.
        currentPurchaseItem->BuyItem(true);
        currentPurchaseItem->UpdateButtonsPositions();
        currentPurchaseItem->UpdateDescriptionText();
    }
    return false;
}

bool ShopItem::EquipCallback()
{
    buttonWasSelected = false;
    if (currentPurchaseItem)
    {
        // The prompt flag is set before EquipItem runs, so the equip goes through with prompting
        // on.
        currentPurchaseItem->SetPrompt(true);
        currentPurchaseItem->EquipItem();
        currentPurchaseItem->UpdateButtonsPositions();
        currentPurchaseItem->UpdateDescriptionText();
    }
    // The effect plays whenever a sound system exists, even when no row currently owns the
    // buttons.
    if (game_work.pSound)
        game_work.pSound->PlayEffect(71);
    return false;
}

bool ShopItem::UnequipCallback()
{
    buttonWasSelected = false;
    if (currentPurchaseItem)
    {
        currentPurchaseItem->SetPrompt(true);
        currentPurchaseItem->UnEquipItem();
        currentPurchaseItem->UpdateButtonsPositions();
    }
    if (game_work.pSound)
        game_work.pSound->PlayEffect(71);
    return false;
}

bool ShopItem::InputUpdate(Game&, _Vector2<float> point)
{
    const float h = m_height;
    const _Vector2<float> centre = m_position;
    // 56 is the closed height, so any height above it counts as open, including a row still
    // opening.
    const bool open = h > 56.0f;
    const bool across = point.x >= centre.x - SHOP_ROW_HALF_WIDTH && point.x <= centre.x + SHOP_ROW_HALF_WIDTH;
    if (open)
    {
        // The strip the closed row shows (the top 56) closes the open row; the part that
        // opening revealed, with the text and buttons, keeps it open, so that a tap that
        // misses a button does not fold the button away.
        const float top = m_position.y + 28.0f;
        // The open row hangs down from the closed strip's top edge at y+28. For example, with
        // y=100 and h=112, the row spans 16 to 128 and the strip spans 72 to 128. Without a button
        // press, only 16 up to 72 returns true.
        const float stripBottom = m_position.y - 28.0f;
        if (buttonWasSelected)
        {
            buttonWasSelected = false;
            // After a button press, the whole open row counts, strip included, and the flag is
            // used up.
            return m_visible && across && point.y >= top - h && point.y <= top;
        }
        return m_visible && across && point.y >= top - h && point.y < stripBottom;
    }
    // A closed row is tested as a box centred on its position.
    const bool inside = across && point.y >= centre.y - h / 2.0f && point.y <= centre.y + h / 2.0f;
    return m_visible && inside;
}

bool ShopItem::ShowsTick(ShopTab* tab)
{
    // The tick needs an icon to sit on. Consumables never show it, and neither does any row drawn
    // in tab 5.
    return m_icon && IsEquiped() && !IsConsumable() && !(tab && tab->GetTabIdx() == 5);
}

bool ShopItem::ShowsCost(ShopTab* tab)
{
    // A consumable keeps showing its price after it has been bought; a bought one-off hides its
    // price.
    return m_costText && !(tab && tab->GetTabIdx() == 5) && (!IsPurchased() || IsConsumable());
}

void ShopItem::Draw(Game&, ShopTab* tab, int index)
{
    // Draw relies on the m_visible that Update set this frame, so Update must run first.
    if (!m_visible)
        return;
    const float x = m_position.x;
    const float y = m_position.y;
    DrawBacking(tab, index);
    // Odd indices get the light backing and even ones the dark. Its half drawn width places the
    // icon: a 256-wide backing gives bw 128, so the icon sits at x−190.5 plus the icon offset.
    const Ombrel::Texture2DPtr& backing = (index & 1) ? pBackingLight : pBackingDark;
    const float bw = ShopDrawnSize(backing).x;
    if (IsPurchased())
    {
        // The glow comes from the row's own tab and falls back to the tab it is drawn in.
        ShopTab* glowTab = m_myTab ? m_myTab : tab;
        if (glowTab)
        {
            Ombrel::Texture2DPtr& glow = glowTab->GetItemGlowTexture();
            ShopDrawWhole(glow, _Vector2<float>(x - 212.5f, y), ShopDrawnSize(glow));
        }
    }
    const _Vector2<float> icon(x + bw / 4.0f - SHOP_ROW_HALF_WIDTH + m_iconCentreOffset, y);
    if (m_icon)
    {
        ShopDrawWhole(m_icon, icon, m_iconSize);
        if (ShowsTick(tab))
            ShopDrawWhole(pEquippedTick, icon + _Vector2<float>(16.0f, -16.0f), ShopDrawnSize(pEquippedTick));
    }
    // The badge is drawn for any priority of 0 or more, whether or not the row has an icon.
    if (m_badgePriority >= 0)
        DrawBadge(icon + _Vector2<float>(-14.0f, 16.0f));
    if (m_nameText)
    {
        // With an icon, the name starts further right by the icon's centre offset and 12 higher;
        // without one, it starts at the icon's point.
        const _Vector2<float> corner = m_icon ? icon + _Vector2<float>(m_iconCentreOffset, 12.0f) : icon;
        m_nameText->SetTranslation(_Vector3<float>(corner.x, corner.y, 0.0f), false);
        m_nameText->Draw(1.0f, 0.0f, true);
    }
    if (ShowsCost(tab))
    {
        const _Vector2<float> c(x + 174.5f, y);
        m_costText->Draw(_Vector3<float>(c.x - 4.0f, c.y, 0.0f), 1.0f, 0.0f, Ombrel::ALIGN_RIGHT_CENTRE);
        if (m_shop)
        {
            Ombrel::Texture2DPtr coin = m_shop->GetCoinTexture();
            if (coin)
                ShopDrawWhole(coin, _Vector2<float>(c.x + coin->GetWidth() * 0.125f, c.y + 1.0f), ShopDrawnSize(coin));
        }
    }
}

void ShopItem::DrawBadge(_Vector2<float> q)
{
    const float degrees = 17.0f;
    // The plate turns with its word and is cut to the word's length, so that the word lies on
    // it and the plate stays small.
    _Vector2<float> plate = ShopDrawnSize(m_badgeBackground);
    if (m_badgeText)
    {
        // The text updates before its bounds are read, so the plate fits the current word.
        m_badgeText->Update();
        const Ombrel::OmbrelRectangleT<long> bounds = m_badgeText->GetBounds();
        plate.x = static_cast<float>(bounds.right - bounds.left) + SHOP_BADGE_MARGIN;
        plate.y = SHOP_BADGE_HEIGHT;
    }
    if (m_badgeBackground)
        Ombrel::Simple2DSystem::DrawSprite(m_badgeBackground, q, plate, degrees, 0.0f, 1.0f, 0.0f, 1.0f,
                                           m_badgeBackingColour);
    if (m_badgeText)
    {
        const int w = m_badgeText->GetWidth();
        const int hh = m_badgeText->GetHeight();
        const _Vector2<float> c(w / 2.0f, -hh / 2.0f);
        // The constant is π/180 and turns degrees into radians for sin and cos. Draw itself takes
        // degrees.
        const float angle = degrees * 0.017453292f;
        const _Vector2<float> rc(c.x * std::cos(angle) - c.y * std::sin(angle),
                                 c.x * std::sin(angle) + c.y * std::cos(angle));
        // The box's half-size offset is turned by 17° and then taken off, so that the turned text
        // ends up centred on q. For example, with w=40 and hh=12, rc is about (20.88, 0.11), so t
        // is q+(−0.88, −6.11).
        const _Vector2<float> t = q - rc + _Vector2<float>(static_cast<float>(w / 2), -static_cast<float>(hh / 2));
        m_badgeText->SetTranslation(_Vector3<float>(t.x, t.y, 0.0f), true);
        m_badgeText->Draw(1.0f, degrees, true);
    }
}

void ShopItem::DrawHighlighted(ShopTab*, int, bool)
{
    DrawItemBackingHighlighted();
    const float x = m_position.x;
    const float y = m_position.y;
    if (m_height >= 112.0f)
    {
        // When both equip and unequip apply, unequip is drawn, because its assignment comes last.
        // In every case where a button is set, glow is set too.
        GameButton* button = nullptr;
        Ombrel::Texture2DPtr* glow = nullptr;
        if (IsPurchased() && !IsConsumable())
        {
            if (CanEquip())
                button = m_equipButton;
            if (CanUnequip())
                button = m_unequipButton;
            glow = &pEquipGlow;
        }
        else if (m_buyButton && CanPurchase())
        {
            button = m_buyButton;
            glow = &pBuyGlow;
        }
        if (button)
        {
            button->Draw(true, _Vector2<float>(1.0f, 1.0f));
            _Vector2<float> g(0.0f, -10.0f);
            _Vector2<float> size = ShopDrawnSize(*glow);
            // While the button is pressed, the glow shrinks to 90% along with its offset.
            if (button->IsSelected())
            {
                g = g * 0.9f;
                size = size * 0.9f;
            }
            ShopDrawWhole(*glow, _Vector2<float>(x + 174.5f, y - 48.0f) + g, size);
        }
    }
    ShopDrawWhole(pBackingArrowGlowDown,
                  _Vector2<float>(x + 218.5f - ShopDrawnSize(pBackingSelected).x / 4.0f, y),
                  ShopDrawnSize(pBackingArrowGlowDown));
    // The description shows from 104, before the buttons at 112. Opening from 56, it appears on
    // the third update, at 105.
    if (m_height >= 104.0f)
    {
        Ombrel::BakedStringBox* box = m_useLongDescription ? m_longDescription : m_description;
        if (box)
        {
            box->SetTranslation(_Vector3<float>(x - 206.5f, y - 34.0f, 0.0f), false);
            box->Draw(1.0f, 0.0f, true);
        }
    }
}

void ShopItem::DrawItemBackingHighlighted()
{
    if (!pBackingSelected)
        return;
    const _Vector2<float> s = ShopDrawnSize(pBackingSelected);
    // t is 16 texels expressed as a fraction of the texture's height.
    const float t = 16.0f / static_cast<float>(pBackingSelected->GetHeight());
    const float H = m_height + 8.0f;
    const _Vector2<float> centre(m_position.x, m_position.y + 36.0f - m_height / 2.0f);
    // The main band covers y+36 down to y+36−h, and its v grows with height. For example, with a
    // 256-high texture and h=112, v runs 0 to 0.875, and the 8-high bottom strip then samples
    // 0.875 to 0.9375.
    ShopDrawBand(pBackingSelected, centre, H - 8.0f, 0.0f, H / s.y - t, s.x / 2.0f, 0.5f);
    ShopDrawBand(pBackingSelected, centre - _Vector2<float>(0.0f, H / 2.0f), 8.0f, 1.0f - 2.0f * t, 1.0f - t,
                 s.x / 2.0f, 0.5f);
}

void ShopItem::DrawUnHighlighted(ShopTab*, int index, bool arrows)
{
    Ombrel::Texture2DPtr& backing = (index & 1) ? pBackingLight : pBackingDark;
    const _Vector2<float> b = ShopDrawnSize(backing);
    const float x = m_position.x;
    const float y = m_position.y;
    if (backing)
    {
        // With arrows, each cap takes half the texture's width; without them, each cap takes 1/16.
        const float k = arrows ? 0.5f : 0.0625f;
        const float cap = k * b.x;
        // Only the exact closed height of 56 draws the art unsplit, at its natural height.
        if (m_height == 56.0f)
            ShopDrawBand(backing, m_position, b.y, 0.0f, 1.0f, cap, k);
        else
        {
            // The top and bottom of the art keep their size; one texel row fills the gap.
            const float split = arrows ? 0.975f : 0.5f;
            const float l0 = 0.0625f;
            const float ls = 0.0625f + 0.875f * split;
            const float l1 = 0.0625f + 0.875f;
            const float h1 = (ls - l0) * b.y;
            const float topY = y + (0.9375f - ls) * b.y / 2.0f;
            const float h3 = (l1 - ls) * b.y;
            // For example, with a 64-high drawn backing, arrows on and h=84: the top band is 54.6
            // high at y+0.7, the bottom band is 1.4 high at y−67.6, and the gap band is about 40.3
            // high.
            const float bottomY = y + h3 - m_height + 15.0f;
            ShopDrawBand(backing, _Vector2<float>(x, topY), h1, l0, ls, cap, k);
            ShopDrawBand(backing, _Vector2<float>(x, bottomY), h3, ls, l1, cap, k);
            const float gapTop = topY - h1 / 2.0f;
            const float gapBottom = bottomY + h3 / 2.0f;
            ShopDrawBand(backing, _Vector2<float>(x, (gapTop + gapBottom) / 2.0f), gapTop - gapBottom, ls, ls, cap, k);
        }
    }
    // The right-pointing arrow glow sits at the same x as the down arrow in DrawHighlighted, but
    // uses this backing's width.
    if (arrows && pBackingArrowGlowRight)
        ShopDrawWhole(pBackingArrowGlowRight, _Vector2<float>(x + 218.5f - b.x / 4.0f, y),
                      ShopDrawnSize(pBackingArrowGlowRight));
}
