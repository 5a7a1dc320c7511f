#pragma once
// One row of the shop: a store item with its texts, icon, badge, equip rules and purchase
// flow, and (ShopItemDrawing.cpp) its height animation, tap test, drawing and the buy,
// equip and unequip buttons that all rows share.

#include <string>

#include <json/json.h>

#include "Source/InAppStore/AppStoreItem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
class GameButton;
class Shop;
class ShopTab;
class TiXmlElement;

namespace Ombrel
{
    class BakedStringBox;
    class FancyBakedString;
    class File;
}

// The text of the first child element called name: "" when it has no child node, null
// when there is no such element.
const char* GetItemChar(TiXmlElement* element, const char* name);

class ShopItem
{
public:
    ShopItem();
    ShopItem(Shop* shop, const Json::Value& sku, const Json::Value& deliverable);
    ShopItem(Shop* shop, long storeIndex);
    virtual ~ShopItem();

    void InitValues();
    void ShopItemConstructor(Shop* shop, const Json::Value& sku, const Json::Value& deliverable);
    void ShopItemConstructor(Shop* shop, long storeIndex);

    virtual void LoadContent();
    virtual void UnloadContent();
    virtual void LoadXMLData(TiXmlElement* item);
    virtual void Update(Game& game, ShopTab* tab, int sortIdx, _Vector2<float>* position);
    virtual void Draw(Game& game, ShopTab* tab, int index);
    virtual void UpdateInformation(ShopTab* tab, int sortIdx);
    virtual void UpdateNameDescription();
    virtual bool InputUpdate(Game& game, _Vector2<float> point);
    virtual bool CanPurchase() { return true; }
    virtual const char* GetTitle();
    virtual const char* GetDescription();
    virtual const char* GetCostString();
    virtual int GetCost();
    virtual const char* GetDeliverableIdentifier();
    virtual bool BuyItem(bool prompt);
    virtual bool IsActive() { return m_active; }
    virtual bool ShouldSkip() { return false; }
    virtual bool IsOnSale();
    virtual bool CanAfford();
    virtual bool IsPurchased();
    virtual bool PurchaseSuccessful() { return m_purchaseSuccessful; }
    virtual bool IsConsumable();
    virtual int GetDeliverableQty();
    virtual bool CanEquip();
    virtual bool CanUnequip();
    virtual bool IsEquiped();
    virtual void SetHighlighted(bool on, bool immediate);
    virtual bool IsHighlighted() { return m_highlighted; }
    virtual void EquipItem();
    virtual void SetPrompt(bool prompt) { m_prompt = prompt; }
    virtual void UnEquipItem();
    virtual u32 GetItemHash() { return m_itemHash; }
    virtual Ombrel::Texture2DPtr GetIcon() { return m_icon; }
    virtual Ombrel::Texture2DPtr GetIconForced();
    virtual float GetHeight() { return m_active ? m_height : 0.0f; }
    virtual float GetTargetHeight() { return m_active ? m_targetHeight : 0.0f; }
    virtual int GetPurchaseAmount();
    virtual void UpdateDescriptionText();
    virtual void DrawHighlighted(ShopTab* tab, int index, bool arrows);
    virtual void DrawUnHighlighted(ShopTab* tab, int index, bool arrows);
    virtual int GetBadgeShowIdx();
    virtual int GetBadgePriority();
    virtual Ombrel::Texture2DPtr GetBadgeBG();
    virtual void LoadBadgeBackingColour(Colour& colour);
    virtual const char* GetBadgeString();
    virtual const char* GetMainBadgeString();
    virtual void GetBadgeStringColour(Colour& colour);
    virtual bool SaveState(Ombrel::File* file);
    virtual bool LoadState(Ombrel::File* file);
    virtual void GiveItem();
    virtual void ItemPurchased();
    virtual void ItemFailed(Ombrel::AppStoreItem::AppStoreItemFailedStatus status);
    virtual void EquipVorizuv(int) {}

    const char* GetCategory();
    const Ombrel::AsciiString* GetUniqueItemID();
    Ombrel::AppStoreItem* GetProduct();
    ShopTab* GetMyTabPtr() const { return m_myTab; }
    int GetCategoryIdx() const { return m_categoryIdx; }
    int GetCategorySortIdx() const { return m_categorySortIdx; }
    int GetOriginalSortIdx() const { return m_originalSortIdx; }
    void SetCategorySortIdx(int idx) { m_categorySortIdx = idx; }
    void SetOriginalSortIdx(int idx) { m_originalSortIdx = idx; }
    bool IsVisible() const { return m_visible; }
    bool IsHidden() const { return m_hidden; }
    _Vector2<float> GetPosition() const { return m_position; }
    s32 GetStoreIndex() const { return m_storeIndex; }
    s32 GetBadgeSeenIdx() const { return m_badgeSeenIdx; }
    s8 GetClothingType() const { return m_clothingType; }
    const char* GetIconName() const { return m_iconName; }
    bool UsesLongDescription() const { return m_useLongDescription; }
    Ombrel::BakedStringBox* GetNameText() const { return m_nameText; }
    Ombrel::FancyBakedString* GetCostText() const { return m_costText; }

    void ItemPurchasedCall() { ItemPurchased(); }
    void ItemFailedCall(Ombrel::AppStoreItem::AppStoreItemFailedStatus status) { ItemFailed(status); }
    void ItemDownloadedCall() {}

    // Whether the row, drawn in the tab, shows the equipped tick on its icon, and its price
    // with the coin.
    bool ShowsTick(ShopTab* tab);
    virtual bool ShowsCost(ShopTab* tab);

    // Drawing, tap test and the shared resources.
    void DrawItemBackingHighlighted();
    void UpdateButtons();
    void UpdateButtonsPositions();
    static bool BuyCallback();
    static bool EquipCallback();
    static bool UnequipCallback();
    static void LoadTextures();
    static void UnloadTextures();
    static void LoadStaticContent();
    static void UnloadStaticContent();

    // The price as the rows show it: "FREE" at 0 or below, commas between thousands.
    static void FormatCost(char (&buffer)[512], int price, bool freeText);
    // The description with its one "%i" or "%d" replaced by count; "%%" gives "%", any
    // other "%" stays as written (a description may come from the service's catalogue).
    static void FormatDescription(char* out, size_t size, const char* format, int count);
    // A box for the shared description: font size 9, 40 high, three lines, shadowed.
    static Ombrel::BakedStringBox* NewDescriptionBox(int width);

    static Ombrel::Texture2DPtr pBackingLight;
    static Ombrel::Texture2DPtr pBackingDark;
    static Ombrel::Texture2DPtr pBackingSelected;
    static Ombrel::Texture2DPtr pBackingArrowGlowDown;
    static Ombrel::Texture2DPtr pBackingArrowGlowRight;
    static Ombrel::Texture2DPtr pEquippedTick;
    static Ombrel::Texture2DPtr pBuyGlow;
    static Ombrel::Texture2DPtr pEquipGlow;
    static GameButton* m_buyButton;
    static GameButton* m_equipButton;
    static GameButton* m_unequipButton;
    static Ombrel::BakedStringBox* m_description;
    static Ombrel::BakedStringBox* m_longDescription;
    static ShopItem* currentPurchaseItem;
    static bool buttonWasSelected;
    static const Colour strokeCol;
    static const Colour equiopStrokeCol;

protected:
    // The title, or "%s (x%i)" with the owned count for a one-off owned more than once.
    void NameText(char (&buffer)[512]);
    void SetIconFrom(const Ombrel::Texture2DPtr& texture);
    // The badge backing and its text turned by 17 degrees, centred on q.
    void DrawBadge(_Vector2<float> q);
    // The height halves its way to the target height, snapping within 1.
    void EaseHeight();
    // Whether the row reaches into the list's part of the screen.
    bool OnScreen() const;
    // The open backing when the row is open or opening, else the closed one.
    void DrawBacking(ShopTab* tab, int index);
    void BindCallbacks(Ombrel::AppStoreItem* product, bool download);
    bool CustomValue(const char* key, std::string& value);

    _Vector2<float> m_position;
    bool m_visible;
    bool m_prompt;
    bool m_purchaseSuccessful;
    bool m_active;
    bool m_highlighted;
    bool m_equipable;
    bool m_unequipable;
    bool m_hidden;
    // Its content was passed over while hidden: the row loads it when a purchase shows it.
    bool m_contentSkipped;
    s32 m_storeIndex;
    u8 m_categoryIdx;
    s32 m_categorySortIdx;
    s32 m_originalSortIdx;
    s32 m_badgeSeenIdx;
    s8 m_clothingType;
    float m_height;
    float m_targetHeight;
    u32 m_itemHash;
    Shop* m_shop;
    ShopTab* m_myTab;
    char m_costBuffer[512];
    char m_iconName[32];
    Ombrel::Texture2DPtr m_icon;
    _Vector2<float> m_iconSize;
    float m_iconCentreOffset;
    Colour m_badgeBackingColour;
    s32 m_badgePriority;
    Ombrel::BakedStringBox* m_nameText;
    Ombrel::BakedStringBox* m_badgeText;
    Ombrel::Texture2DPtr m_badgeBackground;
    Ombrel::FancyBakedString* m_costText;
    bool m_useLongDescription;
    bool m_wasLocked;

private:
    ShopItem(const ShopItem&);
    ShopItem& operator=(const ShopItem&);

    std::string m_badgeStringBuffer;
};
