#pragma once
// The least of the shop that the game application needs until the shop lands: a shop that
// closes at its first update, the equipped-gadget displays (with no gadget to show), the
// shop items that a launch address can give (none yet), the two store callbacks and the
// switch to the premium tab (with no tab content to load yet).

#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Source/Types/Vector2.h"

class ShopTab;
class Game;

class ShopItem
{
public:
    virtual ~ShopItem() {}
    virtual void UpdateInformation(ShopTab*, int) {}
    virtual void EquipItem() {}
    virtual const char* GetTitle() { return ""; }
    ShopTab* GetMyTabPtr() const { return nullptr; }
    int GetCategoryIdx() const { return 0; }
};

class ShopPerkDisplay
{
public:
    explicit ShopPerkDisplay(int slot) : position(0.0f, 0.0f), m_slot(slot), m_interactive(true) {}
    _Vector2<float> position;

    void SetInteractive(bool interactive) { m_interactive = interactive; }
    void Update(ShopTab*) {}
    void Draw(ShopTab*) {}
    int GetSlot() const { return m_slot; }

private:
    int m_slot;
    bool m_interactive;
};

class Shop
{
public:
    enum
    {
        TAB_PREMIUM = 7,
    };

    Shop() : m_active(false), m_corrections(0), m_currentTab(0) {}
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

private:
    bool m_active;
    int m_corrections;
    int m_currentTab;
    int m_category = -1;
};
