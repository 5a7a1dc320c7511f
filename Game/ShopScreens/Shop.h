#pragma once
// The shop, the screen of task 7: the category menu with its eight buttons and the promotion
// banner, the open tab's list, the title bar, the coin and achievement counters, the back
// button and the one message popup. Shop.cpp holds the screen; ShopCatalogue.cpp reads the
// catalogue into the tabs, takes store synchronisations in, gives the default items and
// repairs the worn ones.

#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"
#include "Game/ShopScreens/ShopAdBanner.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopPerkDisplay.h"
#include "Source/File/File.h"
#include "Source/InAppStore/AppStoreItem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Button;
class Game;
class GameButton;
class GamePopup;
class ShopTab;

namespace Ombrel
{
    class BakedStringBox;
    class FancyBakedString;
    class File;
}

class Shop
{
public:
    enum
    {
        TAB_COUNT = 8,
        TAB_ACHIEVEMENTS = 6,
        TAB_PREMIUM = 7,
        STATE_IDLE = 0,
        STATE_TRANSITION_IN = 1,
        STATE_ACTIVE = 2,
        STATE_TRANSITION_OUT = 3,
    };

    Shop();
    ~Shop();

    void LoadContent();
    void UnloadContent();

    void Enter();
    bool IsActive() const { return m_state != STATE_IDLE; }
    void Update(Game& game);
    void Draw(Game& game);
    void DrawTitleBar();
    // The header's band from the list's top edge (y) up to the screen's top, in the
    // background as it lies there: rows scrolled above their list disappear under it.
    void DrawHeaderBackdrop(float listTop);
    void DrawBadgeInfo(int index, _Vector2<float> position, float scale);

    void SetCurrentCategory(int category);
    signed char GetCurrentCategory() const { return m_currentCategory; }
    void GotoTab(int category);
    void GotoPremuimTab();
    void BackCalled();
    static bool BackCallback();
    static bool CategoryCallback1();
    static bool CategoryCallback2();
    static bool CategoryCallback3();
    static bool CategoryCallback4();
    static bool CategoryCallback5();
    static bool CategoryCallback6();
    static bool CategoryCallback7();
    static bool CategoryCallback8();

    void SpawnPopup(unsigned char kind, Ombrel::AppStoreItem::AppStoreItemFailedStatus status);
    void DismissPopup();
    bool PopupActive() const { return m_popup != nullptr; }
    // The kind of the popup that is up (0 bought, 1 equipped, 2 unequipped, 3 failed), -1
    // without one; the failure status goes with kind 3.
    int GetPopupKind() const { return m_popup ? m_popupKind : -1; }
    Ombrel::AppStoreItem::AppStoreItemFailedStatus GetPopupStatus() const { return m_popupStatus; }
    GamePopup* GetPopup() const { return m_popup; }

    Ombrel::Texture2DPtr GetCoinTexture() { return m_coinTexture; }
    ShopTab* GetTabPtr(int index) const;
    void UpdateInformation();
    void UpdateNameDescription(const char* text);
    void UnEquipItem(unsigned long itemHash);
    void AddItemToMyStuff(ShopItem* item);
    void RemoveItemFromMyStuff(ShopItem* item);
    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file);
    Touch& GetTouch() { return m_touch; }

    // The catalogue and the inventory (ShopCatalogue.cpp).
    void SetupHashs();
    void CreateShopItems();
    void UpdateItems();
    void GiveDefaultItems();
    void AutoCorrectInventory();
    // Prestige badges held in the inventory become collected badges; the held count is spent.
    static void CashPrestigeBadges();
    // Counts the inventory still holds under identifiers the shop sold things as before move
    // to the identifiers that sell them now (the head start, once 7001); run once the online
    // client has read its documents at load. The total moved.
    static int MoveFormerItems();
    static void SyncedCallback();
    static void CatalogUpdateCallback();
    ShopItem* GetItem(const char* identifier);
    ShopItem* GiveItem(const char* identifier);
    ShopItem* GiveItem(unsigned long itemHash);
    ShopAdBanner& GetBanner() { return m_banner; }

    // A coin quantity as the counter shows it: digits in groups of three split by commas.
    static void FormatCoins(u32 quantity, char (&text)[32]);

    // What the screen shows, for the launcher's trace and the tests.
    u8 GetState() const { return m_state; }
    u8 GetPreviousCategory() const { return m_previousCategory; }
    s32 GetShownCoins() const { return m_shownCoins; }
    float GetCounterSlide() const { return m_counterSlide; }
    Ombrel::FancyBakedString* GetCoinCounter() const { return m_coinCounter; }
    Ombrel::FancyBakedString* GetAchievementCounter() const { return m_achievementCounter; }
    Ombrel::BakedStringBox* GetTitleText() const { return m_titleText; }
    GameButton* GetCategoryButton(int index) const;
    Button* GetBackButton() const { return m_backButton; }
    const char* GetBackText() const;

private:
    Shop(const Shop&);
    Shop& operator=(const Shop&);

    enum
    {
        CATEGORY_PERKS,
        CATEGORY_PREMIUM,
        CATEGORY_FASHION_HEAD,
        CATEGORY_FASHION_BODY,
        CATEGORY_FASHION_1_1,
        CATEGORY_FASHION_HEAD_1_1_5,
        CATEGORY_FASHION_BODY_1_1_5,
        CATEGORY_VORIZUVS,
        CATEGORY_VORIZUVS_1_1,
        CATEGORY_VORIZUVS_1_1_5,
        CATEGORY_VEHICLE_UPGRADES,
        CATEGORY_VEHICLE_UPGRADES_1_1,
        CATEGORY_OTHER_ITEMS,
        CATEGORY_COUNT,
    };

    void TransitionInUpdate(Game& game);
    void ActiveUpdate(Game& game);
    void TransitionOutUpdate(Game& game);
    void TransitionInDraw(Game& game);
    void ActiveDraw(Game& game);
    void TransitionOutDraw(Game& game);
    void DrawBackground(Game& game, bool overBlack, float alpha);
    void SetTitle(int stringId);
    void SetBackText(int stringId);
    void ResetButtons();
    void RebuildCoinCounter(s32 quantity);
    void RebuildAchievementCounter();
    // The tab an item of this category hash goes to, -1 for none.
    int TabForCategory(u32 hash, const char* category) const;
    ShopItem* MakeItem(const char* category, const char* identifier, long storeIndex);

    Touch m_touch;
    Ombrel::Texture2DPtr m_backTexture;
    Ombrel::Texture2DPtr m_coinTexture;
    Ombrel::Texture2DPtr m_titleBarTexture;
    Ombrel::Texture2DPtr m_perkTitleBarTexture;
    Ombrel::Texture2DPtr m_backgroundTexture;
    Ombrel::Texture2DPtr m_headingGlowTexture;
    Ombrel::Texture2DPtr m_bottomBarTexture;
    Ombrel::Texture2DPtr m_bottomBarOverlayTexture;
    Ombrel::Texture2DPtr m_soldStripTexture;
    Ombrel::BakedStringBox* m_titleText;
    Ombrel::FancyBakedString* m_coinLabel;
    Ombrel::FancyBakedString* m_achievementCounter;
    s32 m_unlockedCount;
    Ombrel::FancyBakedString* m_coinCounter;
    GamePopup* m_popup;
    int m_popupKind;
    Ombrel::AppStoreItem::AppStoreItemFailedStatus m_popupStatus;
    float m_counterSlide;
    float m_slideTimer;
    ShopAdBanner m_banner;
    Button* m_backButton;
    int m_backTextId;
    u8 m_state;
    s8 m_currentCategory;
    u8 m_previousCategory;
    s32 m_shownCoins;
    float m_transitionTimer;
    ShopTab* m_tabs[TAB_COUNT];
    GameButton* m_categoryButtons[TAB_COUNT];
    Ombrel::BakedStringBox* m_badgeTexts[TAB_COUNT];
    u32 m_categoryHashes[CATEGORY_COUNT];
};
