#pragma once
// The least of the shop that the game application and the rows need until the shop screen
// lands: a shop that closes at its first update, the equipped-gadget displays (with no
// gadget to show), the shop items that a launch address can give (none yet), the two store
// callbacks, the switch to the premium tab, the touch slot and coin texture the rows use,
// the popup kind a row asks for, and the tabs whose rows a delivery refreshes (none until
// the screen builds its tabs; SetTab hands one over).

#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Source/File/File.h"
#include "Source/InAppStore/AppStoreItem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Vector2.h"

class ShopTab;
class Game;

class ShopPerkDisplay
{
public:
    explicit ShopPerkDisplay(int slot) : position(0.0f, 0.0f), m_slot(slot), m_interactive(true), m_selected(false) {}
    _Vector2<float> position;

    void SetInteractive(bool interactive) { m_interactive = interactive; }
    void Update(ShopTab*) {}
    void Draw(ShopTab*) {}
    int GetSlot() const { return m_slot; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    // The gadget the slot shows: none until the displays land.
    ShopItem* GetCurrentItem() const { return nullptr; }

private:
    int m_slot;
    bool m_interactive;
    bool m_selected;
};

class Shop
{
public:
    enum
    {
        TAB_PREMIUM = 7,
    };

    Shop() : m_active(false), m_corrections(0), m_currentTab(0)
    {
        for (ShopTab*& tab : m_tabs)
            tab = nullptr;
        m_touch.Init(-1);
    }
    ~Shop() {}

    void Enter() { m_active = true; }
    void Update(Game&) { m_active = false; }
    void Draw(Game&) {}
    bool IsActive() const { return m_active; }
    void AutoCorrectInventory() { ++m_corrections; }
    // No catalogue yet: no identifier names an item.
    ShopItem* GiveItem(unsigned long) { return nullptr; }
    ShopItem* GetItem(const char*) { return nullptr; }
    int Corrections() const { return m_corrections; }
    // Makes the premium tab current, with its sound.
    void GotoPremuimTab()
    {
        m_currentTab = TAB_PREMIUM;
        if (game_work.pSound)
            game_work.pSound->PlayEffect(72);
    }
    int CurrentTab() const { return m_currentTab; }
    // The open tab; -1, the category menu, until the tabs land (or a test opens one).
    int GetCurrentCategory() const { return m_category; }
    void SetCurrentCategory(int category) { m_category = category; }

    static void SyncedCallback() {}
    static void CatalogUpdateCallback() {}

    // Replaces the popup; one is shown only while the shop is up on a tab, and a status
    // without a text (silent, or unknown) shows none.
    void SpawnPopup(unsigned char kind, Ombrel::AppStoreItem::AppStoreItemFailedStatus status)
    {
        m_popupKind = -1;
        if (!m_active || m_category == -1)
            return;
        if (kind == 3 && (status < Ombrel::AppStoreItem::ASI_PurchaseFailed ||
                          status >= Ombrel::AppStoreItem::ASI_PurchaseFailed_Silent))
            return;
        m_popupKind = kind;
        m_popupStatus = status;
    }
    bool PopupActive() const { return m_popupKind != -1; }
    // -1 without a popup.
    int GetPopupKind() const { return m_popupKind; }
    Ombrel::AppStoreItem::AppStoreItemFailedStatus GetPopupStatus() const { return m_popupStatus; }
    Ombrel::Texture2DPtr GetCoinTexture();
    Touch& GetTouch() { return m_touch; }
    // Refreshes every row of every tab with that deliverable identifier.
    void UpdateNameDescription(const char* identifier);
    // The shop's progress file: one empty record (u32 0) per tab until the tabs save their rows.
    bool SaveState(Ombrel::File* file)
    {
        const u32 empty = 0;
        for (int i = 0; i < 8; ++i)
            if (!file || !file->Write(empty))
                return false;
        return true;
    }
    bool LoadState(Ombrel::File* file)
    {
        for (int i = 0; i < 8; ++i)
        {
            u32 rows = 0;
            if (!file || !file->Read(rows))
                return false;
        }
        return true;
    }
    // Refreshes the rows after the progress was loaded; nothing to refresh without tabs.
    void UpdateInformation() {}
    void SetTab(int index, ShopTab* tab)
    {
        if (index >= 0 && index < 8)
            m_tabs[index] = tab;
    }

private:
    bool m_active;
    int m_corrections;
    int m_currentTab;
    int m_category = -1;
    int m_popupKind = -1;
    Ombrel::AppStoreItem::AppStoreItemFailedStatus m_popupStatus = Ombrel::AppStoreItem::ASI_PurchaseFailed;
    Touch m_touch;
    Ombrel::Texture2DPtr m_coin;
    ShopTab* m_tabs[8];
};
