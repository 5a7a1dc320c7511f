#pragma once
// One of the shop's eight tabs: its rows, read against the tab file for their data and
// order, kept sorted, grouped under headings; the gadget groups and the gadget selection of
// the gadgets tab; the queries and rewards the shop asks of it; and its part of the shop's
// save record. Its scrolling, taps, layout pass and drawing are in ShopTabScrolling.cpp.

#include <vector>

#include "Source/Texture/Texture.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
class Shop;
class ShopDivider;
class ShopItem;
class ShopPerkDisplay;
class TiXmlElement;

namespace Ombrel
{
    class BakedStringBox;
    class File;
}

class ShopTab
{
public:
    enum
    {
        MAX_DIVIDERS = 12,
        TAB_FASHION = 0,
        TAB_VORIZUVS = 1,
        TAB_OTHER = 3,
        TAB_PERKS = 4,
        TAB_MY_STUFF = 5,
        TAB_ACHIEVEMENTS = 6,
        TAB_PREMIUM = 7,
    };

    static const char* const xmlFilenames[8];

    ShopTab(Shop* shop, int index);
    ~ShopTab();

    // The tab owns what it holds; a pointer it holds already changes nothing.
    void AddItem(ShopItem* item);
    // The caller owns the item again.
    void RemoveItem(ShopItem* item);
    void LoadSettings();
    void LoadContent();
    void UnloadContent();
    void UpdateInformation();

    int GetTabIdx() const { return m_tabIdx; }
    ShopItem* GetItem(const char* identifier);
    ShopItem* GetShopItemWithBadge();
    int GetItemsSize();
    int GetItemsPurchasedSize();
    int GetItemsTotalSize() const { return static_cast<int>(m_items.size()); }
    float GetTotalHeight() const { return m_totalHeight; }
    ShopDivider* GetTabDivider(int j) const;
    ShopPerkDisplay* GetPerkDisplayItem(int i) const;
    Ombrel::Texture2DPtr& GetButtonTexture() { return pButtonTexture; }
    Ombrel::Texture2DPtr& GetButtonGlowTexture() { return m_buttonGlow; }
    Ombrel::Texture2DPtr& GetHeaderGlowTexture() { return m_headerGlow; }
    Ombrel::Texture2DPtr& GetItemGlowTexture() { return m_itemGlow; }
    Ombrel::Texture2DPtr& GetBlankIconTexture() { return pBlankIcon; }
    bool IsPerkGroupUnlocked(int group) const;
    // An automatic scroll, or on the gadgets tab a gadget animation, is running: taps are
    // ignored and the scroll physics rest.
    bool IsAnimating();
    bool IsAutoScrolling() const { return m_autoScrolling; }

    void UpdateNameDescription(const char* identifier);
    void UnEquipItem(unsigned long itemHash);
    ShopItem* GiveItem(const char* identifier);
    ShopItem* GiveItem(unsigned long itemHash);
    ShopItem* GiveItem(int n);
    int GetQuickPickQTY();
    void SetPerkSelectMode(ShopItem* gadget) { m_selectingPerk = gadget; }
    ShopItem* GetPerkSelectMode() const { return m_selectingPerk; }
    void DeselectAllPerkDisplayItems();

    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file);

    void Update(Game& game);
    void UpdateOffset();
    // Scrolls the row to the top of the list; with highlight it opens that row (at once
    // with immediate) and closes the others. extra is added to the clamped target.
    void ScrollTo(ShopItem* item, bool immediate, bool highlight, float extra);
    void Draw(Game& game);
    void DrawPerkSelectMode(Game& game);
    void PostDraw(Game& game);
    // Costume preview hooks: this platform shows none.
    void DrawClothing(_Vector2<float>) {}
    void UpdateClothingDisplay() {}
    // The scroll thumb's length and centre y, and the bottom shade's alpha, as the last Draw
    // measured them.
    float GetScrollThumbHeight() const { return m_thumbHeight; }
    float GetScrollThumbPos() const { return m_thumbPos; }
    int GetShadeAlpha() const { return m_shadeAlpha; }
    // Whether the last Draw showed the scroll indicator: only a list that can scroll has one.
    bool ShowsScrollBar() const { return m_showsScrollBar; }

    // The order of the sort mode: whether a goes before b.
    bool SortItems(ShopItem* a, ShopItem* b);
    static bool MyDataSortPredicate(ShopItem* a, ShopItem* b);
    // Stable: rows the predicate does not order keep their places.
    void Sort();
    // The headings of the gadget groups after a count of the purchased gadgets: how many
    // are still to buy, or the tier's name once none are.
    void UpdatePerkGroupTexts();

    int GetSortMode() const { return m_sortMode; }
    void SetSortMode(int mode) { m_sortMode = mode; }
    float GetScrollOffset() const { return m_scrollOffset; }
    void SetScrollOffset(float offset) { m_scrollOffset = offset; }
    float GetScrollTarget() const { return m_scrollTarget; }
    float GetVelocity() const { return m_velocity; }
    bool IsDragging() const { return m_dragging; }
    void SetPurchasedPerks(int count) { m_purchasedPerks = count; }
    const std::vector<int>& GetGroupUnlockCounts() const { return m_groupUnlockCounts; }
    const std::vector<ShopItem*>& GetItems() const { return m_items; }
    Ombrel::BakedStringBox* GetHelpText() const { return m_helpText; }
    const char* GetHeaderGlowName() const { return m_headerGlowName; }
    const char* GetItemGlowName() const { return m_itemGlowName; }

    static Ombrel::Texture2DPtr pButtonTexture;
    static Ombrel::Texture2DPtr pFade;
    static Ombrel::Texture2DPtr pPerkHelpTexture;
    static Ombrel::Texture2DPtr pBlankIcon;
    static Ombrel::Texture2DPtr pScrollGroove;
    static Ombrel::Texture2DPtr pScrollBar;

private:
    ShopTab(const ShopTab&);
    ShopTab& operator=(const ShopTab&);

    void LoadItems(TiXmlElement* file);
    void LoadPerkGroups(TiXmlElement* file);
    void LoadAchievements();
    ShopItem* GiveChosen(ShopItem* item);
    // The heading step of the list walks: whether a heading goes before item, given the
    // previous row's key (updated); heading is its number.
    bool HeadingStep(ShopItem* item, int& previousKey, bool needActive, int& heading) const;
    float LowestOffset() const;
    // The offset at which the last row's bottom is on the screen's bottom edge, or 0.
    float HighestOffset() const;
    // The scroll thumb and bottom shade for the current offset and total height.
    void MeasureScroll();
    void DrawScrollBar();
    void UpdatePerkGroupText(int group);

    Ombrel::Delegate2<bool, ShopItem*, ShopItem*> m_sortPredicate;
    bool m_dragging;
    s32 m_stillFrames;
    s32 m_tabIdx;
    float m_scrollOffset;
    float m_scrollTarget;
    bool m_autoScrolling;
    float m_velocity;
    _Vector2<float> m_lastTouch;
    float m_totalHeight;
    Ombrel::Texture2DPtr m_buttonGlow;
    Ombrel::Texture2DPtr m_headerGlow;
    Ombrel::Texture2DPtr m_itemGlow;
    char m_headerGlowName[32];
    char m_itemGlowName[32];
    std::vector<ShopItem*> m_items;
    ShopDivider* m_dividers[MAX_DIVIDERS];
    Shop* m_shop;
    ShopItem* m_selectingPerk;
    std::vector<int> m_groupUnlockCounts;
    s32 m_purchasedPerks;
    Ombrel::BakedStringBox* m_helpText;
    ShopPerkDisplay* m_perkDisplays[2];
    s32 m_sortMode;
    float m_thumbHeight;
    float m_thumbPos;
    s32 m_shadeAlpha;
    bool m_showsScrollBar;
};
