/*
 * Drives one gadget row in the shop's gadget tab and the static helpers that read and write the
 * inventory's gadget slots. While a row's group is locked, Update pins its lock timer at 1. When
 * the group opens, the row scrolls into view, its lock shakes, and then one row at a time bursts
 * and fades its lock. Draw reads the timer and shake phases that Update leaves and draws the
 * overlay from them. Rows share a scroll delay and an unlocking-row pointer through statics in
 * this file, and Draw resets the per-frame flag that Update checks.
 */
#include "Game/ShopScreens/PerkItem.h"

#include <cmath>
#include <cstring>

#include <tinyxml.h>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/InAppStore/StringUtils.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Types/Vector3.h"

Ombrel::BakedStringBox* PerkItem::m_hint = nullptr;
Ombrel::Texture2DPtr PerkItem::pLockTexture;
// At most one row runs its burst and fade at a time; any other row whose shake has ended holds its
// timer at LOCK_SHAKE_END until this pointer is free again.
PerkItem* PerkItem::unlockingPerk = nullptr;
// The float one step below the float nearest to 0.2.
const float PerkItem::LOCK_SHAKE_END = 0.19999999f;

namespace
{
    // Indexed by slot number, so the slot helpers below reject any slot of 3 or more before
    // indexing.
    const char* const PERK_SLOT_KEYS[3] = {"PERK_SLOT_1", "PERK_SLOT_2", "PERK_SLOT_3"};

    // Shared by every gadget row: the delay between two scrolls to a newly opened row runs
    // once a frame, whichever row updates first; the tab's auto-scrolling as the last drawn
    // row saw it.
    float scrollDelay = 0.0f;
    bool scrollDelayUpdatedThisFrame = false;
    // Draw sets this and the next frame's Update reads it, so Update can tell the frame when the
    // tab's auto-scroll stopped.
    bool wasAutoScrolling = false;

    const Colour LOCK_GREY(64, 64, 64, 255);
    const Colour LOCK_GOLD_CLEAR(255, 206, 0, 0);

    float PerkClamp(float value, float low, float high)
    {
        return value < low ? low : value > high ? high : value;
    }

    _Vector2<float> PerkTextureSize(const Ombrel::Texture2DPtr& texture)
    {
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    }

    void PerkDraw(Ombrel::Texture2DPtr texture, _Vector2<float> centre, _Vector2<float> size,
                  const Colour& colour)
    {
        if (texture)
            Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, colour);
    }

    void PerkPlayEffect(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    void PerkUpdateSlots()
    {
        PerkSystemManager::GetInstance()->UpdatePerks();
    }
}

PerkItem::PerkItem()
{
    InitPerkValues();
}

PerkItem::PerkItem(Shop* shop, long storeIndex) : ShopItem(shop, storeIndex)
{
    InitPerkValues();
}

PerkItem::PerkItem(Shop* shop, const Json::Value& sku, const Json::Value& deliverable)
    : ShopItem(shop, sku, deliverable)
{
    InitPerkValues();
}

// Releases the shared unlocking pointer if this row holds it; otherwise every other row would wait
// at the end of its shake for good.
PerkItem::~PerkItem()
{
    if (unlockingPerk == this)
        unlockingPerk = nullptr;
    ShopItem::UnloadContent();
}

void PerkItem::InitPerkValues()
{
    m_hintKey[0] = '\0';
    m_groupID = 0;
    m_lockTimer = 0.0f;
    m_priceAlpha = 255;
    m_lockPos = _Vector2<float>(0.0f, 0.0f);
    // Each row starts its two shake phases at random so that several locks opening together do not
    // shake in step.
    m_lockShakePhaseX = static_cast<float>(mt.genrand_real1());
    m_lockShakePhaseY = static_cast<float>(mt.genrand_real1());
}

// Builds the shared hint box only once, however many rows or shops call it; UnloadStaticContent
// deletes it and clears the pointer so a later call builds it again.
void PerkItem::LoadStaticContent()
{
    if (m_hint)
        return;
    m_hint = new Ombrel::BakedStringBox(game_work.pFont, 9.0f, 335, 40, Ombrel::ALIGN_TOP_LEFT, 1, 5);
    m_hint->SetShadow(2.0f, Colour::Black, _Vector3<float>(1.0f, -1.0f, 0.0f), 0);
    m_hint->SetGradient(Colour(255, 192, 0, 255), Colour(255, 192, 0, 255), false);
}

void PerkItem::UnloadStaticContent()
{
    delete m_hint;
    m_hint = nullptr;
}

void PerkItem::LoadTextures()
{
    if (!pLockTexture)
        pLockTexture = DownScaleTextureLoader::LoadImage("textures/powerups/Menus/lockedIcon.tex",
                                                         !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
}

void PerkItem::UnloadTextures()
{
    pLockTexture = Ombrel::Texture2DPtr();
}

void PerkItem::EquipPerk(u32 slot, const char* item)
{
    if (slot < 3)
        Ombrel::InventoryManager::GetInstance()->EquipItem(item, PERK_SLOT_KEYS[slot]);
}

void PerkItem::GetPerkInSlot(u32 slot, std::string& item)
{
    if (slot < 3)
        Ombrel::InventoryManager::GetInstance()->GetItem(PERK_SLOT_KEYS[slot], item);
}

// A slot of 3 or more leaves the string empty, so it counts as empty here.
bool PerkItem::IsSlotEmpty(u32 slot)
{
    std::string item;
    GetPerkInSlot(slot, item);
    return item.empty() || item == "EMPTY";
}

// A hint element with no text leaves an empty key, and UpdateDescriptionText then shows an empty
// hint. The copy stops at 63 characters so the key always fits the 64-byte buffer with its
// terminator.
void PerkItem::LoadXMLData(TiXmlElement* item)
{
    if (item)
    {
        TiXmlElement* hint = item->FirstChildElement("hint");
        if (hint)
            strncpy_safe(m_hintKey, hint->GetText() ? hint->GetText() : "", 63);
    }
    ShopItem::LoadXMLData(item);
}

bool PerkItem::IsLocked()
{
    // A gadget the player owns can always be worn and taken off, whatever its group.
    return m_myTab && !m_myTab->IsPerkGroupUnlocked(m_groupID) && !IsPurchased();
}

bool PerkItem::ShouldSkip()
{
    // A hidden gadget is not for sale: the list keeps no place, lock or turn in the unlock
    // for it until it is owned.
    return IsHidden() && !IsPurchased();
}

// Unlocked but with the timer still above zero, which means the shake or the burst and fade is
// still running.
bool PerkItem::IsAnimating()
{
    return !IsLocked() && m_lockTimer > 0.0f;
}

// Rows that are locked or still unlocking cannot be bought; InputUpdate, ShowsCost and the badge
// all rely on this.
bool PerkItem::CanPurchase()
{
    return !IsLocked() && m_lockTimer <= 0.0f;
}

bool PerkItem::ShowsCost(ShopTab*)
{
    // Needs a built cost text, an item that is unowned or consumable, and a row that can be
    // bought.
    return m_costText && (!IsPurchased() || IsConsumable()) && CanPurchase();
}

bool PerkItem::InputUpdate(Game& game, _Vector2<float> point)
{
    // Touches on a row that cannot be bought are dropped here and never reach the base class.
    if (!CanPurchase())
        return false;
    return ShopItem::InputUpdate(game, point);
}

void PerkItem::UpdateInformation(ShopTab* tab, int sortIdx)
{
    // A refresh that finds the group open skips the lock animation and shows the price at full
    // alpha at once. Because m_wasLocked is set here as well, the next Update does not scroll to
    // this row.
    m_wasLocked = IsLocked();
    if (!m_wasLocked)
    {
        m_lockTimer = 0.0f;
        m_priceAlpha = 255;
    }
    ShopItem::UpdateInformation(tab, sortIdx);
}

float PerkItem::AdvanceShakePhase(float phase, float dt)
{
    phase += dt;
    if (phase > 1.0f)
        phase -= 2.0f;
    else if (phase < 0.0f)
        phase += 2.0f;
    return phase;
}

// Locked rows hold timer 1 and price alpha 0. Once the group opens, the timer runs from 1 down to
// LOCK_SHAKE_END while the lock shakes, which takes about 0.8 s. After that the row waits for the
// shared unlocking slot, then bursts and runs down to 0, and only then does its price fade in.
void PerkItem::Update(Game& game, ShopTab* tab, int sortIdx, _Vector2<float>* position)
{
    ShopItem::Update(game, tab, sortIdx, position);
    const float dt = game_work.frameTime;
    const bool locked = IsLocked();
    // Only the first row updated after a draw lowers the shared delay, so the delay counts real
    // time rather than time multiplied by the number of rows.
    if (!scrollDelayUpdatedThisFrame)
    {
        scrollDelay -= dt;
        scrollDelayUpdatedThisFrame = true;
    }
    m_lockShakePhaseX = AdvanceShakePhase(m_lockShakePhaseX, dt);
    m_lockShakePhaseY = AdvanceShakePhase(m_lockShakePhaseY, dt);

    if (locked)
    {
        m_lockTimer = 1.0f;
        m_priceAlpha = 0;
    }
    else
    {
        // Runs on the first frame after the group opens. The one-second delay stops several rows
        // opening together from each pulling the list to themselves.
        if (m_wasLocked && scrollDelay <= 0.0f && m_myTab)
        {
            m_myTab->ScrollTo(this, false, false, -32.0f);
            scrollDelay = 1.0f;
        }
        // The lock stays frozen while the tab auto-scrolls, so the player sees the shake once the
        // row is on screen.
        if (!m_myTab || !m_myTab->IsAutoScrolling())
        {
            // Plays once, on the frame the auto-scroll ends, and only if the row is still shaking.
            if (wasAutoScrolling && m_lockTimer > LOCK_SHAKE_END)
                PerkPlayEffect(222);
            if (m_lockTimer > LOCK_SHAKE_END)
                m_lockTimer = PerkClamp(m_lockTimer - dt, LOCK_SHAKE_END, 1.0f);
            else if (!unlockingPerk || unlockingPerk == this)
            {
                // A timer that is already 0 does not claim the slot. This avoids a burst for a row
                // whose animation is finished.
                if (!unlockingPerk && m_lockTimer != 0.0f)
                {
                    PerkPlayEffect(135);
                    PSPParticleEmitter* burst =
                        PSPParticleManager::GetInstance()->AddEmitter(StringHash("Star_Splash"), nullptr, nullptr);
                    unlockingPerk = this;
                    if (burst)
                    {
                        burst->m_screenSpace = 1;
                        burst->m_position = m_lockPos;
                    }
                }
                // When the timer reaches 0 the slot is freed, and the next waiting row bursts on
                // its next Update.
                m_lockTimer = PerkClamp(m_lockTimer - dt, 0.0f, 1.0f);
                if (m_lockTimer == 0.0f)
                    unlockingPerk = nullptr;
            }
        }
    }
    // Adds 8 a frame up to 255: starting from 0 it goes 0, 8, …, 248, then 255, so 32 frames in
    // all.
    if (m_lockTimer <= 0.0f)
        m_priceAlpha = static_cast<u8>(m_priceAlpha > 255 - 8 ? 255 : m_priceAlpha + 8);
    m_badgePriority = GetBadgePriority();
    m_wasLocked = locked;
}

// Draw clears the shared per-frame flag and records the tab's auto-scroll state before any early
// return, so invisible rows still keep the frame's bookkeeping.
void PerkItem::Draw(Game& game, ShopTab* tab, int index)
{
    wasAutoScrolling = tab && tab->IsAutoScrolling();
    scrollDelayUpdatedThisFrame = false;
    if (!m_visible)
        return;
    const _Vector2<float> p = m_position;
    const float h = m_height;
    // B is half the size of the backing texture. Even and odd rows choose between the dark and
    // light backing by the index's low bit.
    const _Vector2<float> B = PerkTextureSize((index & 1) ? pBackingLight : pBackingDark) * 0.5f;
    _Vector2<float> I = p + _Vector2<float>(B.x / 4.0f - 222.5f + m_iconCentreOffset, 0.0f);

    // A row counts as expanded once it is at least 112 high or highlighted. The hint appears only
    // from a height of 104, so a highlighted row that is still shorter shows no hint yet.
    if (h >= 112.0f || m_highlighted)
    {
        DrawHighlighted(tab, index, true);
        if (h >= 104.0f && m_hint)
        {
            m_hint->SetTranslation(_Vector3<float>(p.x - 206.5f, p.y - 62.0f, 0.0f), false);
            m_hint->Draw(1.0f, 0.0f, true);
        }
    }
    else
        DrawUnHighlighted(tab, index, true);

    if (IsPurchased())
    {
        ShopTab* glowTab = m_myTab ? m_myTab : tab;
        if (glowTab)
        {
            Ombrel::Texture2DPtr& glow = glowTab->GetItemGlowTexture();
            PerkDraw(glow, p + _Vector2<float>(-212.5f, 0.0f), PerkTextureSize(glow) * 0.5f, Colour::White);
        }
    }
    if (m_icon)
    {
        if (tab && tab->GetBlankIconTexture())
        {
            Ombrel::Texture2DPtr& blank = tab->GetBlankIconTexture();
            PerkDraw(blank, I, PerkTextureSize(blank) * 0.5f, Colour::White);
            m_iconCentreOffset = PerkTextureSize(blank).x / 4.0f;
            I = p + _Vector2<float>(B.x / 4.0f - 222.5f + m_iconCentreOffset, 0.0f);
        }
        PerkDraw(m_icon, I, m_iconSize, Colour::White);
        if (IsEquiped() && !IsConsumable())
            PerkDraw(pEquippedTick, I + _Vector2<float>(16.0f, -16.0f), PerkTextureSize(pEquippedTick) * 0.5f,
                     Colour::White);
    }
    // The badge stands in the row's corner left of the icon's disc, clear of it.
    if (m_badgePriority >= 0)
        DrawBadge(I + _Vector2<float>(-30.0f, 16.0f));
    if (m_nameText)
    {
        // The name sits to the right of the icon by the offset and 12 below it; a row with no icon
        // puts it at I.
        const _Vector2<float> corner = m_icon ? I + _Vector2<float>(m_iconCentreOffset, 12.0f) : I;
        m_nameText->SetTranslation(_Vector3<float>(corner.x, corner.y, 0.0f), false);
        m_nameText->Draw(1.0f, 0.0f, true);
    }
    if (ShowsCost(tab))
    {
        m_costText->ApplyAlpha(m_priceAlpha);
        m_costText->Draw(_Vector3<float>(p.x + 170.5f, p.y, 0.0f), 1.0f, 0.0f, Ombrel::ALIGN_RIGHT_CENTRE);
        if (m_shop)
        {
            Ombrel::Texture2DPtr coin = m_shop->GetCoinTexture();
            if (coin)
                PerkDraw(coin, p + _Vector2<float>(174.5f + 0.125f * coin->GetWidth(), 1.0f),
                         PerkTextureSize(coin) * 0.5f, Colour::White);
        }
    }
    if (m_lockTimer > 0.0f)
    {
        const float t = m_lockTimer;
        const float a = PerkClamp(t, 0.0f, 1.0f);
        // The dark cover over the row is 445 wide with alpha up to 192 at timer 1. While the row
        // is shrinking toward a smaller target, it is 16 taller.
        const float H = h + (m_targetHeight < h ? 16.0f : 0.0f);
        PerkDraw(game.GetWhiteTexture(), p + _Vector2<float>(0.0f, (H - 56.0f) / -2.0f + 1.0f),
                 _Vector2<float>(445.0f, H), Colour(0, 0, 0, static_cast<u8>(a * 192.0f)));
        // This is stored for Update so that the burst starts where the lock was last drawn, near
        // the row's right end.
        m_lockPos = p + _Vector2<float>(-B.x / 4.0f + 222.5f - 4.0f, 0.0f);
        _Vector2<float> shake(0.0f, 0.0f);
        Colour colour = LOCK_GREY;
        float scale = 0.5f;
        if (t < 1.0f && t >= LOCK_SHAKE_END)
        {
            const float degrees = 3.14159265f / 180.0f;
            // The phases scale to 2880° and 2160° a unit, so when AdvanceShakePhase wraps a phase
            // by 2 the angle moves by 16 or 12 whole turns, and the cosine does not jump.
            shake = _Vector2<float>(std::cos(m_lockShakePhaseX * 2880.0f * degrees),
                                    std::cos(m_lockShakePhaseY * 2160.0f * degrees));
            colour = Colour::Lerp(LOCK_GREY, Colour::White, PerkClamp((t - 0.6f) / 0.4f, 0.0f, 1.0f));
        }
        else if (t < LOCK_SHAKE_END)
        {
            // During the burst the lock blends between white and a transparent gold by the timer,
            // and its scale runs from 0.9 of the texture size at the start up to 1.0 at zero.
            colour = Colour::Lerp(Colour::White, LOCK_GOLD_CLEAR, a);
            scale = (2.0f - a) * 0.5f;
        }
        PerkDraw(pLockTexture, m_lockPos + shake, PerkTextureSize(pLockTexture) * scale, colour);
    }
}

// Only slots 0 and 1 are checked. A row that is not equipable, or that has no identifier, is never
// equipped.
bool PerkItem::IsEquiped()
{
    const char* identifier = GetDeliverableIdentifier();
    if (!m_equipable || !identifier || !identifier[0])
        return false;
    for (u32 slot = 0; slot < 2; ++slot)
    {
        std::string held;
        GetPerkInSlot(slot, held);
        if (held == identifier)
            return true;
    }
    return false;
}

// Does nothing unless the item is owned and m_prompt is set. A null identifier is stored as an
// empty string.
void PerkItem::EquipItem(int slot)
{
    if (!IsPurchased() || !m_prompt)
        return;
    const char* identifier = GetDeliverableIdentifier();
    EquipPerk(static_cast<u32>(slot), identifier ? identifier : "");
    PerkUpdateSlots();
}

// Needs the same owned and m_prompt conditions as EquipItem(int) above.
void PerkItem::EquipItem()
{
    if (!IsPurchased() || !m_prompt)
        return;
    const char* identifier = GetDeliverableIdentifier();
    if (!identifier)
        identifier = "";
    if (m_myTab)
    {
        ShopPerkDisplay* first = m_myTab->GetPerkDisplayItem(0);
        ShopPerkDisplay* second = m_myTab->GetPerkDisplayItem(1);
        const bool firstSelected = first && first->IsSelected();
        const bool secondSelected = second && second->IsSelected();
        // Two selected displays count as none.
        if (firstSelected != secondSelected)
        {
            EquipPerk(firstSelected ? 0 : 1, identifier);
            PerkUpdateSlots();
            m_myTab->DeselectAllPerkDisplayItems();
            return;
        }
    }
    // With no single selected display, the item goes into the first of slots 0 and 1 that is empty
    // or holds "EMPTY".
    for (u32 slot = 0; slot < 2; ++slot)
    {
        if (IsSlotEmpty(slot))
        {
            EquipPerk(slot, identifier);
            PerkUpdateSlots();
            return;
        }
    }
    // Both slots are full, so the tab's select mode lets the player pick a slot, and the display
    // then calls EquipItem(int).
    if (m_myTab)
        m_myTab->SetPerkSelectMode(this);
}

// Clears only the first slot holding this identifier, writing "EMPTY" so that IsSlotEmpty counts
// it as free.
void PerkItem::UnEquipItem()
{
    const char* identifier = GetDeliverableIdentifier();
    if (!m_equipable || !identifier || !identifier[0])
        return;
    for (u32 slot = 0; slot < 2; ++slot)
    {
        std::string held;
        GetPerkInSlot(slot, held);
        if (held != identifier)
            continue;
        EquipPerk(slot, "EMPTY");
        PerkUpdateSlots();
        if (m_myTab)
            m_myTab->DeselectAllPerkDisplayItems();
        return;
    }
}

void PerkItem::UpdateDescriptionText()
{
    ShopItem::UpdateDescriptionText();
    if (m_hint)
        m_hint->SetText(m_hintKey[0] ? GETSTRING(&game_work.stringTable, m_hintKey) : "");
}

int PerkItem::GetBadgeShowIdx()
{
    return 1;
}

// Owned items show no badge, nor does one whose seen index matches 1. In any other case the seen
// index is reset, and the badge appears only while the row can be bought.
int PerkItem::GetBadgePriority()
{
    if (IsPurchased())
        return -1;
    if (m_badgeSeenIdx >= 0 && m_badgeSeenIdx == GetBadgeShowIdx())
        return -1;
    m_badgeSeenIdx = -1;
    return CanPurchase() ? 1 : -1;
}

Ombrel::Texture2DPtr PerkItem::GetBadgeBG()
{
    return Ombrel::Simple2DSystem::LoadImage("textures/menus/shop/badgeNew.tex");
}

void PerkItem::LoadBadgeBackingColour(Colour& colour)
{
    colour = Colour(255, 220, 30, 255);
}

const char* PerkItem::GetBadgeString()
{
    return GETSTRING(&game_work.stringTable, 801);
}

const char* PerkItem::GetMainBadgeString()
{
    return GetBadgeString();
}

void PerkItem::GetBadgeStringColour(Colour& colour)
{
    colour = Colour::White;
}

// The gadget statistic goes up before the base class delivers the item.
void PerkItem::GiveItem()
{
    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_BOUGHT, 1);
    ShopItem::GiveItem();
}
