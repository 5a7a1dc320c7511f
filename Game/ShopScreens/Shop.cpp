/*
 * Runs the shop screen as a small state machine: idle, transition in, active, transition out.
 * Update and Draw each switch on the same m_state. While active, the shop shows either the grid of
 * category buttons or the one open ShopTab, tracked in m_currentCategory (-1 means the grid).
 * Category and back buttons call static callbacks that reach this object through game_work.pShop.
 * Above either view, the title bar, the coin and achievement counters, the back button and any
 * popup are drawn. Enter must come before the first Update, because it loads content and starts
 * the fade in. The fade out unloads content, saves the inventory backup and leaves the store.
 */
#include "Game/ShopScreens/Shop.h"

#include <cmath>
#include <cstdio>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/HUD/GamePopup.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/InventoryBackupSystem.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Types/Vector3.h"

extern const char* const COIN_CURRENCY_ID;

namespace
{
    // A fade takes 1/16 s. The counters' slide takes 1/8 s and moves them by 64.
    const float SHOP_TRANSITION_SECONDS = 0.0625f;
    const float SHOP_SLIDE_SECONDS = 0.125f;
    const float SHOP_SLIDE_DISTANCE = 64.0f;
    const int SHOP_STRING_BACK = 791;
    const int SHOP_STRING_DONE = 794;
    const int SHOP_STRING_COINS = 796;
    const int SHOP_STRING_FIRST_TAB = 814;
    const int SHOP_STRING_MENU_TITLE = 822;
    const int SHOP_EFFECT_CATEGORY = 71;
    const int SHOP_EFFECT_BACK = 72;

    // Asks the loader to downscale by 2 on devices that are neither iPad resolution nor Retina.
    Ombrel::Texture2DPtr ShopLoadTexture(const char* path)
    {
        return DownScaleTextureLoader::LoadImage(path, !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    }

    void ShopPlayEffect(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    const char* ShopString(int id)
    {
        return GETSTRING(&game_work.stringTable, static_cast<unsigned long>(id));
    }

    float ShopTexelWidth(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    }

    float ShopTexelHeight(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    }

    void ShopDrawPiece(Ombrel::Texture2DPtr& texture, _Vector2<float> centre, _Vector2<float> size, float u0, float u1,
                       float v0, float v1, const Colour& colour)
    {
        if (texture)
            Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, 0.0f, u0, u1, v0, v1, colour);
    }

    // The counters' look: white with a black stroke, shaded from light grey to blue-grey.
    Ombrel::FancyBakedString* ShopCounterText(const char* text, float pointSize)
    {
        if (!game_work.pFont)
            return nullptr;
        Ombrel::FancyBakedString* s = new Ombrel::FancyBakedString(
            game_work.pFont, text, pointSize, Colour::White, -1, 0.0f, 1.0f, Colour::Black, 0.0f, Colour::Black, 0.0f,
            Colour::Black, 0, 0.0f, 0.0f, 0.0f, 0.0f, Colour::Black, Colour::Black);
        s->ApplyGradient(Colour(218, 218, 218, 255), Colour(181, 186, 198, 255));
        return s;
    }

    void ShopSetButtonText(Button* button, int stringId, _Vector2<float> offset, int lines, int width)
    {
        if (button)
            button->SetupText(ShopString(stringId), 10.0f, Colour::White, offset, lines, width, 0.0f);
    }

    // Always returns false, the same as BackCallback; the button class reads the return value.
    bool ShopOpenCategory(int category)
    {
        if (game_work.pShop)
        {
            game_work.pShop->SetCurrentCategory(category);
            ShopPlayEffect(SHOP_EFFECT_CATEGORY);
        }
        return false;
    }

    // Maps category button i to the callback that opens tab i, so buttons and tabs share one
    // index.
    bool (*const SHOP_CATEGORY_CALLBACKS[Shop::TAB_COUNT])() = {
        &Shop::CategoryCallback1, &Shop::CategoryCallback2, &Shop::CategoryCallback3, &Shop::CategoryCallback4,
        &Shop::CategoryCallback5, &Shop::CategoryCallback6, &Shop::CategoryCallback7, &Shop::CategoryCallback8};
}

// Inserts thousands separators by hand. For example, 999 prints "999", 5000 prints "5,000", and
// 1234567 prints 1 for the millions, 234 for the thousands and 567, giving "1,234,567". The %03i
// keeps inner zeros, so 1005 prints "1,005".
void Shop::FormatCoins(u32 q, char (&text)[32])
{
    if (q <= 999u)
        std::snprintf(text, sizeof text, "%i", static_cast<int>(q));
    else if (q > 999999u)
        std::snprintf(text, sizeof text, "%i,%03i,%03i", static_cast<int>(q / 1000000u),
                      static_cast<int>((q % 1000000u) / 1000u), static_cast<int>(q % 1000u));
    else
        std::snprintf(text, sizeof text, "%i,%03i", static_cast<int>(q / 1000u), static_cast<int>(q % 1000u));
}

Shop::Shop()
    : m_titleText(nullptr), m_coinLabel(nullptr), m_achievementCounter(nullptr), m_unlockedCount(0),
      m_coinCounter(nullptr), m_popup(nullptr), m_popupKind(-1),
      m_popupStatus(Ombrel::AppStoreItem::ASI_PurchaseFailed), m_counterSlide(0.0f), m_slideTimer(0.0f),
      m_backButton(nullptr), m_backTextId(SHOP_STRING_DONE), m_state(STATE_IDLE), m_currentCategory(-1),
      m_previousCategory(255), m_shownCoins(0), m_transitionTimer(0.0f)
{
    // Set first, because the static button callbacks and the items built below reach the shop only
    // through this global.
    game_work.pShop = this;
    SetupHashs();
    m_touch.Init(-1);
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        m_tabs[i] = nullptr;
        m_categoryButtons[i] = nullptr;
        m_badgeTexts[i] = nullptr;
    }

    m_backTexture = ShopLoadTexture("textures/menus/shop/ButtonBack.tex");
    const float H = game_work.screenSize.y;
    m_backButton =
        new Button(m_backTexture, -200.0f, H / 2.0f - 19.0f, &Shop::BackCallback, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f);
    ShopSetButtonText(m_backButton, SHOP_STRING_DONE, _Vector2<float>(-2.0f, 0.0f), 1, 42);
    m_backButton->SetRespondsToBackButton(true);

    m_coinLabel = ShopCounterText(ShopString(SHOP_STRING_COINS), 8.0f);
    // Starts the coin counter at 0 to match m_shownCoins. The first ActiveUpdate then rebuilds it
    // with the real balance.
    RebuildCoinCounter(0);
    m_unlockedCount = AchievementManager::GetInstance()->GetAchievementUnlockedCount();
    RebuildAchievementCounter();

    for (int i = 0; i < TAB_COUNT; ++i)
        m_tabs[i] = new ShopTab(this, i);

    CreateShopItems();

    for (int i = 0; i < TAB_COUNT; ++i)
    {
        // Two rows of four buttons, 120 apart. For example, i = 5 gives x = -60 and, on a non-iPad
        // screen, y = 38 - 120 = -82.
        const float x = -180.0f + 120.0f * static_cast<float>(i % 4);
        const float y = (IsiPadResolution() ? 52.0f : 38.0f) - 120.0f * static_cast<float>(i / 4);
        m_categoryButtons[i] = new GameButton(ShopTab::pButtonTexture, x, y, SHOP_CATEGORY_CALLBACKS[i],
                                              _Vector2<float>(100.0f, 100.0f), 0.5f);
        ShopSetButtonText(m_categoryButtons[i], SHOP_STRING_FIRST_TAB + i, _Vector2<float>(0.0f, -34.0f), 2, 98);
    }

    // Only a synced shop refills an empty inventory from the backup and then hands out the default
    // items. The correction below runs in every case.
    if (game_work.shopSynced)
    {
        Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
        if (inventory->IsEmpty())
            InventoryBackupSystem::GetInstance()->Load();
        GiveDefaultItems();
    }
    AutoCorrectInventory();
}

// Releases the shared row content and textures, then the tabs. The global pointer is cleared only
// if it still points here.
Shop::~Shop()
{
    ShopItem::UnloadStaticContent();
    PerkItem::UnloadStaticContent();
    delete m_backButton;
    delete m_titleText;
    delete m_coinCounter;
    delete m_coinLabel;
    delete m_popup;
    delete m_achievementCounter;
    for (Ombrel::Texture2DPtr* texture :
         {&m_backTexture, &m_coinTexture, &m_titleBarTexture, &m_perkTitleBarTexture, &m_backgroundTexture,
          &m_headingGlowTexture, &m_bottomBarTexture, &m_bottomBarOverlayTexture, &m_soldStripTexture})
        *texture = Ombrel::Texture2DPtr();
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        if (i != ShopTab::TAB_MY_STUFF)
        {
            delete m_tabs[i];
            delete m_categoryButtons[i];
        }
        delete m_badgeTexts[i];
    }
    // My Stuff goes last: the other tabs' rows may be listed there too.
    delete m_tabs[ShopTab::TAB_MY_STUFF];
    delete m_categoryButtons[ShopTab::TAB_MY_STUFF];
    if (game_work.pShop == this)
        game_work.pShop = nullptr;
}

// Rebuilds the title box each time. The title and back label depend on whether a tab was open when
// the shop closed.
void Shop::LoadContent()
{
    const float H = game_work.screenSize.y;
    delete m_titleText;
    m_titleText = nullptr;
    if (game_work.pFont)
    {
        m_titleText = new Ombrel::BakedStringBox(game_work.pFont, 24.0f, 290, 0, Ombrel::ALIGN_BOTTOM_CENTRE, 1, 0);
        m_titleText->SetHorizontalLineSpacing(2);
        m_titleText->SetStroke(2.0f, Colour::Black);
        m_titleText->SetGradient(Colour(255, 255, 255, 255), Colour(240, 240, 240, 255), false);
        m_titleText->SetTranslation(_Vector3<float>(-145.0f, H / 2.0f - 34.0f, 0.0f), false);
    }
    if (m_currentCategory < 0)
    {
        SetTitle(SHOP_STRING_MENU_TITLE);
        SetBackText(SHOP_STRING_DONE);
    }
    else
    {
        SetTitle(SHOP_STRING_FIRST_TAB + m_currentCategory);
        SetBackText(SHOP_STRING_BACK);
    }

    m_backgroundTexture = ShopLoadTexture("textures/menus/results/backingGradient.tex");
    m_titleBarTexture = ShopLoadTexture("textures/menus/paused/titleBar.tex");
    m_perkTitleBarTexture = ShopLoadTexture("textures/menus/shop/perksTitleBar.tex");
    m_coinTexture = ShopLoadTexture("textures/menus/shop/coin.tex");
    m_headingGlowTexture = ShopLoadTexture("textures/menus/shop/HeadingGlow.tex");
    m_bottomBarTexture = ShopLoadTexture("textures/menus/shop/bottomBar.tex");
    m_bottomBarOverlayTexture = ShopLoadTexture("textures/menus/shop/bottomBarOverlay.tex");
    m_soldStripTexture = ShopLoadTexture("textures/menus/shop/soldStrip.tex");
    ShopItem::LoadTextures();
    PerkItem::LoadTextures();
}

void Shop::UnloadContent()
{
    for (Ombrel::BakedStringBox*& badge : m_badgeTexts)
    {
        delete badge;
        badge = nullptr;
    }
    m_banner.Exit();
    delete m_titleText;
    m_titleText = nullptr;
    for (Ombrel::Texture2DPtr* texture :
         {&m_coinTexture, &m_titleBarTexture, &m_perkTitleBarTexture, &m_backgroundTexture, &m_headingGlowTexture,
          &m_bottomBarTexture, &m_bottomBarOverlayTexture, &m_soldStripTexture})
        *texture = Ombrel::Texture2DPtr();
    ShopItem::UnloadTextures();
    PerkItem::UnloadTextures();
}

// Content is loaded before the tabs refresh, and the touch state and buttons are reset so that no
// press carries over from the last visit.
void Shop::Enter()
{
    Ombrel::InAppStoreManager::GetInstance()->EnterStore();
    LoadContent();
    m_touch.Clear();
    m_transitionTimer = 0.0f;
    m_state = STATE_TRANSITION_IN;
    m_banner.Enter();
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        m_tabs[i]->UpdateInformation();
        m_categoryButtons[i]->Reset();
    }
    m_backButton->Reset();
}

void Shop::Update(Game& game)
{
    m_touch.Update();
    switch (m_state)
    {
    case STATE_TRANSITION_IN:
        TransitionInUpdate(game);
        break;
    case STATE_ACTIVE:
        ActiveUpdate(game);
        break;
    case STATE_TRANSITION_OUT:
        TransitionOutUpdate(game);
        break;
    default:
        break;
    }
}

void Shop::TransitionInUpdate(Game&)
{
    m_transitionTimer += game_work.frameTime;
    if (m_transitionTimer >= SHOP_TRANSITION_SECONDS)
    {
        m_transitionTimer = 0.0f;
        m_state = STATE_ACTIVE;
    }
}

// When the fade ends, the shop goes idle, frees its content, saves the inventory backup and leaves
// the store, in that order.
void Shop::TransitionOutUpdate(Game&)
{
    m_transitionTimer += game_work.frameTime;
    if (m_transitionTimer >= SHOP_TRANSITION_SECONDS)
    {
        m_transitionTimer = 0.0f;
        m_state = STATE_IDLE;
        m_touch.Clear();
        UnloadContent();
        InventoryBackupSystem::GetInstance()->Save();
        Ombrel::InAppStoreManager::GetInstance()->LeaveStore();
    }
}

void Shop::ActiveUpdate(Game& game)
{
    // Records the category from before this frame's input. A value of -1 becomes 255, which
    // ActiveDraw reads as "the grid was showing".
    m_previousCategory = static_cast<u8>(m_currentCategory);
    if (m_currentCategory < 0)
    {
        for (GameButton* button : m_categoryButtons)
            button->Update();
        m_banner.Update();
    }
    else
    {
        if (m_currentCategory == TAB_ACHIEVEMENTS)
        {
            const s32 unlocked = AchievementManager::GetInstance()->GetAchievementUnlockedCount();
            if (unlocked != m_unlockedCount)
            {
                m_unlockedCount = unlocked;
                RebuildAchievementCounter();
            }
        }
        // A category button's callback may have changed the category above: read it again.
        ShopTab* tab = m_currentCategory >= 0 ? m_tabs[m_currentCategory] : nullptr;
        if (m_popup)
        {
            if (m_popup->Update())
            {
                delete m_popup;
                m_popup = nullptr;
            }
            // While a popup is up, the tab still updates only in gadget select mode. Every other
            // tab freezes until the popup reports that it is done, and the popup is then deleted.
            if (tab && tab->GetPerkSelectMode())
                tab->Update(game);
        }
        else if (tab)
            tab->Update(game);
    }

    if (m_slideTimer > 0.0f)
    {
        m_slideTimer -= game_work.frameTime;
        float r = m_slideTimer / SHOP_SLIDE_SECONDS;
        r = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
        // r falls from 1 to 0 over the slide. Opening achievements moves the slide from 0 to 64,
        // and leaving moves it from 64 to 0; halfway through, r = 0.5 gives 32 either way. When
        // the timer ends, the slide snaps to its end value.
        m_counterSlide = (m_currentCategory == TAB_ACHIEVEMENTS ? 1.0f - r : r) * SHOP_SLIDE_DISTANCE;
        if (m_slideTimer <= 0.0f)
            m_counterSlide = m_currentCategory == TAB_ACHIEVEMENTS ? SHOP_SLIDE_DISTANCE : 0.0f;
    }

    // The counter text is rebuilt only when the balance changes, not every frame.
    const s32 coins = Ombrel::InventoryManager::GetInstance()->GetCurrencyQty(COIN_CURRENCY_ID);
    if (coins != m_shownCoins)
    {
        RebuildCoinCounter(coins);
        m_shownCoins = coins;
    }

    // The back button is inert while a popup is showing.
    if (!m_popup)
        m_backButton->Update();
}

void Shop::RebuildCoinCounter(s32 quantity)
{
    char text[32];
    FormatCoins(static_cast<u32>(quantity), text);
    delete m_coinCounter;
    m_coinCounter = ShopCounterText(text, 12.0f);
}

// Formats unlocked over total, for example "12/40", as a new counter string.
void Shop::RebuildAchievementCounter()
{
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", m_unlockedCount,
                  AchievementManager::GetInstance()->GetAchievementCount());
    delete m_achievementCounter;
    m_achievementCounter = ShopCounterText(text, 12.0f);
}

void Shop::SetTitle(int stringId)
{
    if (m_titleText)
        m_titleText->SetText(ShopString(stringId));
}

void Shop::SetBackText(int stringId)
{
    m_backTextId = stringId;
    ShopSetButtonText(m_backButton, stringId, _Vector2<float>(-2.0f, 0.0f), 1, 42);
}

const char* Shop::GetBackText() const
{
    return ShopString(m_backTextId);
}

void Shop::ResetButtons()
{
    for (GameButton* button : m_categoryButtons)
        button->Reset();
    m_backButton->Reset();
}

bool Shop::CategoryCallback1() { return ShopOpenCategory(0); }
bool Shop::CategoryCallback2() { return ShopOpenCategory(1); }
bool Shop::CategoryCallback3() { return ShopOpenCategory(2); }
bool Shop::CategoryCallback4() { return ShopOpenCategory(3); }
bool Shop::CategoryCallback5() { return ShopOpenCategory(4); }
bool Shop::CategoryCallback6() { return ShopOpenCategory(5); }
bool Shop::CategoryCallback7() { return ShopOpenCategory(6); }
bool Shop::CategoryCallback8() { return ShopOpenCategory(7); }

bool Shop::BackCallback()
{
    if (game_work.pShop)
        game_work.pShop->BackCalled();
    return false;
}

void Shop::SetCurrentCategory(int c)
{
    // Entering or leaving achievements restarts the counter slide. The direction comes from the
    // category that is current once the slide updates.
    if (m_currentCategory == TAB_ACHIEVEMENTS || c == TAB_ACHIEVEMENTS)
        m_slideTimer = SHOP_SLIDE_SECONDS;
    // Tab content is swapped only on a real change; choosing the open tab again just refreshes it
    // below.
    if (c != m_currentCategory)
    {
        if (m_currentCategory >= 0)
            m_tabs[m_currentCategory]->UnloadContent();
        if (c >= 0 && c < TAB_COUNT)
            m_tabs[c]->LoadContent();
    }
    // Stored as a signed byte, so -1 still reads as the grid.
    m_currentCategory = static_cast<s8>(c);
    if (c >= 0 && c < TAB_COUNT)
        m_tabs[c]->UpdateInformation();
    SetTitle(SHOP_STRING_FIRST_TAB + c);
    SetBackText(SHOP_STRING_BACK);
    ResetButtons();
}

// On the grid, Back starts the fade out. In a tab that is still animating, Back does nothing but
// the sound still plays. In select mode it leaves select mode first; otherwise it closes the tab
// and returns to the grid.
void Shop::BackCalled()
{
    if (m_currentCategory < 0)
    {
        m_transitionTimer = 0.0f;
        m_state = STATE_TRANSITION_OUT;
    }
    else
    {
        ShopTab* tab = m_tabs[m_currentCategory];
        if (!tab->IsAnimating())
        {
            if (tab->GetPerkSelectMode())
                tab->SetPerkSelectMode(nullptr);
            else
            {
                tab->UnloadContent();
                if (m_currentCategory == TAB_ACHIEVEMENTS)
                    m_slideTimer = SHOP_SLIDE_SECONDS;
                m_currentCategory = -1;
                SetTitle(SHOP_STRING_MENU_TITLE);
                SetBackText(SHOP_STRING_DONE);
                for (GameButton* button : m_categoryButtons)
                    button->Reset();
            }
        }
    }
    ShopPlayEffect(SHOP_EFFECT_BACK);
}

// Indexes outside the tab range are ignored. The current tab is unloaded and reloaded even when c
// is already open. Setting the previous category too makes ActiveDraw show the tab on this frame
// rather than the grid.
void Shop::GotoTab(int c)
{
    if (c < 0 || c >= TAB_COUNT)
        return;
    if (m_currentCategory >= 0)
        m_tabs[m_currentCategory]->UnloadContent();
    if (m_currentCategory == TAB_ACHIEVEMENTS)
        m_slideTimer = SHOP_SLIDE_SECONDS;
    m_currentCategory = static_cast<s8>(c);
    m_previousCategory = static_cast<u8>(c);
    m_tabs[c]->LoadContent();
    m_tabs[c]->UpdateInformation();
}

// Unlike GotoTab, this does not refresh the premium tab's information, and it plays the back
// sound.
void Shop::GotoPremuimTab()
{
    if (m_currentCategory >= 0)
        m_tabs[m_currentCategory]->UnloadContent();
    if (m_currentCategory == TAB_ACHIEVEMENTS)
        m_slideTimer = SHOP_SLIDE_SECONDS;
    m_currentCategory = TAB_PREMIUM;
    m_previousCategory = TAB_PREMIUM;
    m_tabs[TAB_PREMIUM]->LoadContent();
    ShopPlayEffect(SHOP_EFFECT_BACK);
}

// Any old popup is removed first. No new one appears unless the shop is active with a tab open,
// and a kind or status with no text leaves no popup.
void Shop::SpawnPopup(unsigned char kind, Ombrel::AppStoreItem::AppStoreItemFailedStatus status)
{
    delete m_popup;
    m_popup = nullptr;
    if (!IsActive() || m_currentCategory < 0)
        return;
    int text = -1;
    switch (kind)
    {
    case 0:
        text = 804;
        break;
    case 1:
        text = 797;
        break;
    case 2:
        text = 823;
        break;
    case 3:
    {
        static const int FAILURE_TEXTS[] = {808, 806, 807, 809, 811, 805, 810};
        // Only statuses from ASI_PurchaseFailed up to, but not including,
        // ASI_PurchaseFailed_Silent get a message, so silent failures and any later statuses show
        // nothing.
        if (status >= Ombrel::AppStoreItem::ASI_PurchaseFailed && status < Ombrel::AppStoreItem::ASI_PurchaseFailed_Silent)
            text = FAILURE_TEXTS[status];
        break;
    }
    default:
        break;
    }
    if (text < 0)
        return;
    m_popup = new GamePopup(ShopString(text), false);
    m_popupKind = kind;
    m_popupStatus = status;
}

// Only asks the popup to close. ActiveUpdate deletes it once its Update returns true.
void Shop::DismissPopup()
{
    if (m_popup)
        m_popup->Kill();
}

ShopTab* Shop::GetTabPtr(int index) const
{
    return index >= 0 && index < TAB_COUNT ? m_tabs[index] : nullptr;
}

GameButton* Shop::GetCategoryButton(int index) const
{
    return index >= 0 && index < TAB_COUNT ? m_categoryButtons[index] : nullptr;
}

void Shop::UpdateInformation()
{
    for (ShopTab* tab : m_tabs)
        tab->UpdateInformation();
}

void Shop::UpdateNameDescription(const char* text)
{
    for (ShopTab* tab : m_tabs)
        tab->UpdateNameDescription(text);
}

void Shop::UnEquipItem(unsigned long itemHash)
{
    if (m_currentCategory >= 0)
        m_tabs[m_currentCategory]->UnEquipItem(itemHash);
}

void Shop::AddItemToMyStuff(ShopItem* item)
{
    m_tabs[ShopTab::TAB_MY_STUFF]->AddItem(item);
}

void Shop::RemoveItemFromMyStuff(ShopItem* item)
{
    m_tabs[ShopTab::TAB_MY_STUFF]->RemoveItem(item);
}

// Saves the tabs in array order and stops at the first failure. LoadState reads them in the same
// order, so the file layout matches.
bool Shop::SaveState(Ombrel::File* file)
{
    for (ShopTab* tab : m_tabs)
        if (!tab->SaveState(file))
            return false;
    return true;
}

bool Shop::LoadState(Ombrel::File* file)
{
    for (ShopTab* tab : m_tabs)
        if (!tab->LoadState(file))
            return false;
    return true;
}

void Shop::Draw(Game& game)
{
    switch (m_state)
    {
    // Idle fills the whole screen with black.
    case STATE_IDLE:
        ShopDrawPiece(game.GetWhiteTexture(), _Vector2<float>(0.0f, 0.0f), game_work.screenSize, 0.0f, 1.0f, 0.0f,
                      1.0f, Colour::Black);
        break;
    case STATE_TRANSITION_IN:
        TransitionInDraw(game);
        break;
    case STATE_ACTIVE:
        ActiveDraw(game);
        break;
    case STATE_TRANSITION_OUT:
        TransitionOutDraw(game);
        break;
    default:
        break;
    }
}

void Shop::DrawBackground(Game& game, bool overBlack, float alpha)
{
    const float H = game_work.screenSize.y;
    const float gh = ShopTexelHeight(m_backgroundTexture);
    // Shows texel rows 0.5 ± H/gh of the gradient. For example, H = 320 and gh = 1024 give v from
    // 0.1875 to 0.8125, which is 640 texel rows, so each screen point covers two texel rows.
    const float v0 = gh > 0.0f ? 0.5f - H / gh : 0.0f;
    const float v1 = gh > 0.0f ? 0.5f + H / gh : 1.0f;
    if (overBlack)
        ShopDrawPiece(game.GetWhiteTexture(), _Vector2<float>(0.0f, 0.0f), game_work.screenSize, 0.0f, 1.0f, v0, v1,
                      Colour::Black);
    ShopDrawPiece(m_backgroundTexture, _Vector2<float>(0.0f, 0.0f), game_work.screenSize, 0.0f, 1.0f, v0, v1,
                  Colour(255, 255, 255, static_cast<u8>(alpha * 255.0f)));
}

// Draws the background again from the top of the screen down to listTop with matching v, covering
// whatever was drawn there. For example, H = 320 and listTop = 100 give a strip 60 high centred at
// y = 130, ending at v0 plus 60/320 of the full range.
void Shop::DrawHeaderBackdrop(float listTop)
{
    const float H = game_work.screenSize.y;
    const float gh = ShopTexelHeight(m_backgroundTexture);
    if (gh <= 0.0f || listTop >= H / 2.0f)
        return;
    // The whole screen shows v from 0.5 - H/gh at its top to 0.5 + H/gh at its bottom.
    const float v0 = 0.5f - H / gh, v1 = 0.5f + H / gh;
    const float vBottom = v0 + (v1 - v0) * (H / 2.0f - listTop) / H;
    const float height = H / 2.0f - listTop;
    ShopDrawPiece(m_backgroundTexture, _Vector2<float>(0.0f, listTop + height / 2.0f),
                  _Vector2<float>(game_work.screenSize.x, height), 0.0f, 1.0f, v0, vBottom, Colour::White);
}

// Fades the gradient in over black, with alpha going from 0 to 1 across the transition.
void Shop::TransitionInDraw(Game& game)
{
    float a = m_transitionTimer / SHOP_TRANSITION_SECONDS;
    if (a > 1.0f)
        a = 1.0f;
    DrawBackground(game, true, a);
}

// The reverse of the fade in: alpha goes from 1 down to 0, ending on black.
void Shop::TransitionOutDraw(Game& game)
{
    const float t = m_transitionTimer / SHOP_TRANSITION_SECONDS;
    DrawBackground(game, true, t < 1.0f ? 1.0f - t : 0.0f);
}

void Shop::ActiveDraw(Game& game)
{
    const float H = game_work.screenSize.y;
    DrawBackground(game, false, 1.0f);

    // The grid stays up for the frame on which a tab opens, because the previous category is still
    // 255 until the next ActiveUpdate.
    if (m_currentCategory == -1 || m_previousCategory == 255)
    {
        for (int i = 0; i < TAB_COUNT; ++i)
        {
            GameButton* button = m_categoryButtons[i];
            button->Draw(true, _Vector2<float>(1.0f, 1.0f));
            // A pressed button's glow and badge are drawn at 0.9 scale.
            const float f = button->IsSelected() ? 0.9f : 1.0f;
            const _Vector2<float> centre = button->GetPos() + _Vector2<float>(0.0f, 10.0f);
            Ombrel::Texture2DPtr& glow = m_tabs[i]->GetButtonGlowTexture();
            ShopDrawPiece(glow, centre,
                          _Vector2<float>(ShopTexelWidth(glow), ShopTexelHeight(glow)) * (0.5f * f), 0.0f, 1.0f, 0.0f,
                          1.0f, Colour::White);
            DrawBadgeInfo(i, centre, f);
        }
    }
    else
        m_tabs[m_currentCategory]->Draw(game);

    DrawTitleBar();

    if (m_titleText)
    {
        const float x = m_currentCategory == ShopTab::TAB_PERKS ? -212.0f : -145.0f;
        m_titleText->SetTranslation(_Vector3<float>(x, H / 2.0f - 34.0f, 0.0f), false);
        m_titleText->Draw(1.0f, 0.0f, true);
    }

    // The coin group moves by s and the achievement counter by 64 - s. At s = 0 the achievement
    // counter sits 64 higher than at s = 64, and the coin group is at its base place; at s = 64
    // the coins have moved up by 64 and the achievement counter is at its base place.
    const float s = m_counterSlide;
    ShopDrawPiece(m_coinTexture, _Vector2<float>(220.0f, H / 2.0f - 25.0f + s),
                  _Vector2<float>(ShopTexelWidth(m_coinTexture), ShopTexelHeight(m_coinTexture)) * 0.5f, 0.0f, 1.0f,
                  0.0f, 1.0f, Colour::White);
    if (m_coinLabel)
        m_coinLabel->Draw(_Vector3<float>(158.0f, H / 2.0f - 11.0f + s, 0.0f), 1.0f, 0.0f, Ombrel::ALIGN_LEFT_CENTRE);
    if (m_coinCounter)
        m_coinCounter->Draw(_Vector3<float>(210.0f, H / 2.0f - 26.0f + s, 0.0f), 1.0f, 0.0f,
                            Ombrel::ALIGN_RIGHT_CENTRE);
    if (m_achievementCounter)
        m_achievementCounter->Draw(_Vector3<float>(210.0f, H / 2.0f - 20.0f + SHOP_SLIDE_DISTANCE - s, 0.0f), 1.0f,
                                   0.0f, Ombrel::ALIGN_RIGHT_CENTRE);

    m_backButton->Draw(true, _Vector2<float>(1.0f, 1.0f));

    if (m_currentCategory < 0)
    {
        if (IsiPadResolution())
        {
            const float yb = -H / 2.0f + 16.0f;
            const float bw = ShopTexelWidth(m_bottomBarTexture), bh = ShopTexelHeight(m_bottomBarTexture);
            const float ow = ShopTexelWidth(m_bottomBarOverlayTexture),
                        oh = ShopTexelHeight(m_bottomBarOverlayTexture);
            // The iPad bottom bar is a middle strip taken from u 0.375 to 0.625 and stretched to
            // 448, with the texture's left and right halves as end caps. The banner is drawn
            // between the bar and its overlay caps.
            ShopDrawPiece(m_bottomBarTexture, _Vector2<float>(0.0f, yb), _Vector2<float>(448.0f, bh / 2.0f), 0.375f,
                          0.625f, 0.0f, 1.0f, Colour::White);
            ShopDrawPiece(m_bottomBarTexture, _Vector2<float>(-232.0f, yb), _Vector2<float>(bw / 4.0f, bh / 2.0f),
                          0.0f, 0.5f, 0.0f, 1.0f, Colour::White);
            ShopDrawPiece(m_bottomBarTexture, _Vector2<float>(232.0f, yb), _Vector2<float>(bw / 4.0f, bh / 2.0f),
                          0.5f, 1.0f, 0.0f, 1.0f, Colour::White);
            m_banner.Draw();
            ShopDrawPiece(m_bottomBarOverlayTexture, _Vector2<float>(-224.0f, yb),
                          _Vector2<float>(ow / 4.0f, oh / 2.0f), 0.0f, 0.5f, 0.0f, 1.0f, Colour::White);
            ShopDrawPiece(m_bottomBarOverlayTexture, _Vector2<float>(224.0f, yb),
                          _Vector2<float>(ow / 4.0f, oh / 2.0f), 0.5f, 1.0f, 0.0f, 1.0f, Colour::White);
        }
    }
    else
        m_tabs[m_currentCategory]->PostDraw(game);

    if (m_popup)
        m_popup->Draw();
}

// Builds the title bar from horizontal slices of one texture. The gadget tab uses its own bar and
// a longer slice list, then adds the glow.
void Shop::DrawTitleBar()
{
    const bool perks = m_currentCategory == ShopTab::TAB_PERKS;
    Ombrel::Texture2DPtr& bar = perks ? m_perkTitleBarTexture : m_titleBarTexture;
    if (!bar)
        return;
    const float H = game_work.screenSize.y;
    const float texw = ShopTexelWidth(bar), texh = ShopTexelHeight(bar);
    struct Piece
    {
        float x, width, a, b;
    };
    // Each slice gives its centre x and drawn width, plus its texel columns a to b, which become u
    // by dividing by the texture width. For example, a = 96 and b = 160 on a 256-wide texture give
    // u from 0.375 to 0.625.
    const Piece normal[] = {{-230.0f, 16.0f, 0.0f, 32.0f},    {230.0f, 16.0f, texw - 32.0f, texw},
                            {0.0f, 252.0f, 96.0f, 160.0f},    {-142.0f, 32.0f, 32.0f, 96.0f},
                            {142.0f, 32.0f, 152.0f, 216.0f},  {190.0f, 64.0f, 216.0f, 232.0f},
                            {-190.0f, 64.0f, 24.0f, 40.0f}};
    const Piece gadget[] = {{-230.0f, 16.0f, 0.0f, 32.0f},   {230.0f, 16.0f, texw - 32.0f, texw},
                            {-67.0f, 118.0f, 104.0f, 120.0f}, {-2.0f, 12.0f, 122.0f, 146.0f},
                            {65.0f, 122.0f, 145.0f, 147.0f},  {-142.0f, 32.0f, 40.0f, 104.0f},
                            {142.0f, 32.0f, 148.0f, 212.0f},  {190.0f, 64.0f, 216.0f, 232.0f},
                            {-190.0f, 64.0f, 24.0f, 40.0f}};
    const float yt = H / 2.0f - 31.0f;
    const Piece* pieces = perks ? gadget : normal;
    const size_t count = perks ? sizeof gadget / sizeof gadget[0] : sizeof normal / sizeof normal[0];
    for (size_t i = 0; i < count; ++i)
        ShopDrawPiece(bar, _Vector2<float>(pieces[i].x, yt), _Vector2<float>(pieces[i].width, texh / 2.0f),
                      pieces[i].a / texw, pieces[i].b / texw, 0.0f, 1.0f, Colour::White);

    // An open tab supplies its own header glow; the grid uses the shop's.
    Ombrel::Texture2DPtr& glow =
        m_currentCategory >= 0 ? m_tabs[m_currentCategory]->GetHeaderGlowTexture() : m_headingGlowTexture;
    if (!glow)
        return;
    const float gw = ShopTexelWidth(glow), gh = ShopTexelHeight(glow);
    // Here a and b are already u values. Pairs that run from 1 to 0.5 or from 0.5 to 0 draw the
    // matching half mirrored, so the right slices reflect the left ones.
    const Piece normalGlow[] = {{-65.0f, 130.0f, 0.5f, 1.0f},
                                {65.0f, 130.0f, 1.0f, 0.5f},
                                {-(gw / 2.0f + 106.0f), gw / 4.0f, 0.0f, 0.5f},
                                {gw / 2.0f + 106.0f, gw / 4.0f, 0.5f, 0.0f}};
    const Piece gadgetGlow[] = {{-97.0f, 58.0f, 0.5f, 1.0f},
                                {-134.0f, 16.0f, 0.0f, 0.5f},
                                {-39.0f, 58.0f, 1.0f, 0.5f},
                                {-2.0f, 16.0f, 0.5f, 0.0f}};
    const float yg = H / 2.0f - (perks ? 45.0f : 41.0f);
    for (const Piece& p : perks ? gadgetGlow : normalGlow)
        ShopDrawPiece(glow, _Vector2<float>(p.x, yg), _Vector2<float>(p.width, gh / 2.0f), p.a, p.b, 0.0f, 1.0f,
                      Colour::White);
}

// Draws a diagonal strip and text on the top-left corner of category button index, scaled by t.
// The badge text box is freed when the tab has no badged row, and a new one is made the next time
// it does.
void Shop::DrawBadgeInfo(int index, _Vector2<float>, float t)
{
    ShopItem* item = m_tabs[index]->GetShopItemWithBadge();
    if (!item)
    {
        delete m_badgeTexts[index];
        m_badgeTexts[index] = nullptr;
        return;
    }
    GameButton* button = m_categoryButtons[index];
    _Vector2<float> p = button->GetPos();
    if (!m_badgeTexts[index])
    {
        if (!game_work.pFont)
            return;
        m_badgeTexts[index] = new Ombrel::BakedStringBox(game_work.pFont, 10.0f, 48, 20, Ombrel::ALIGN_CENTRE, 1, 5);
        m_badgeTexts[index]->SetStroke(1.0f, Colour::Black);
    }
    Ombrel::BakedStringBox* text = m_badgeTexts[index];

    Colour colour;
    item->GetBadgeStringColour(colour);
    text->SetColour(Colour::Lerp(colour, Colour::Black, t), false);
    const char* badge = item->GetMainBadgeString();
    if (!badge)
        badge = item->GetBadgeString();
    text->SetText(badge ? badge : "");

    Colour strip;
    item->LoadBadgeBackingColour(strip);
    strip = Colour::Lerp(strip, Colour::Black, t);
    // The strip is drawn at 0.75·t of its texture size, and its top-left corner is placed one unit
    // outside the button's top-left corner at scale t.
    const _Vector2<float> S =
        _Vector2<float>(ShopTexelWidth(m_soldStripTexture), ShopTexelHeight(m_soldStripTexture)) * (t * 0.75f);
    const _Vector2<float> B = button->GetScale() * t;
    p = p + _Vector2<float>(S.x / 2.0f, -S.y / 2.0f);
    p = p + _Vector2<float>(-B.x / 2.0f - 1.0f, B.y / 2.0f + 1.0f);
    ShopDrawPiece(m_soldStripTexture, p, S, 0.0f, 1.0f, 0.0f, 1.0f, strip);

    // Moves in from the strip's centre toward its inner corner, at the same 0.75·t scale.
    p = p + _Vector2<float>(-9.0f, 9.0f) * (t * 0.75f);
    const int w = static_cast<int>(static_cast<float>(text->GetWidth()) * t);
    const int h = static_cast<int>(static_cast<float>(text->GetHeight()) * t);
    const float a = 45.0f * 0.017453292f;
    // Shifts the translation by the difference between the half-size vector (w/2, −h/2) and that
    // vector turned by 45°, with the angle in radians, to suit the 45° rotation given to Draw.
    const float dx = static_cast<float>(w) / 2.0f, dy = -static_cast<float>(h) / 2.0f;
    text->SetTranslation(_Vector3<float>(p.x - (std::cos(a) * dx - std::sin(a) * dy) + static_cast<float>(w) / 2.0f,
                                         p.y - (std::sin(a) * dx + std::cos(a) * dy) - static_cast<float>(h) / 2.0f,
                                         0.0f),
                         true);
    text->Draw(t, 45.0f, true);
}
