/*
 * A shop row that stands for one in-app store entry, which it looks up through m_storeIndex on
 * every call, so its getters read the entry's current values. A row is built either from catalogue
 * JSON, which finds or adds the store entry, or from an existing store index. In both cases the
 * row binds the entry's purchase callbacks to itself, and the destructor unbinds only those still
 * pointing at it. LoadContent and UnloadContent create and free the text boxes, icon and badge for
 * display. A purchase runs BuyItem, then the store calls ItemPurchased or ItemFailed, which lead
 * to GiveItem and EquipItem; SaveState and LoadState keep the badge index already seen.
 */
#include "Game/ShopScreens/ShopItem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/ParseColour.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Game/Upscale/Downscaler.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InAppStore/StringUtils.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    // The tallest icon that keeps 4 units clear of a closed row's 56-unit band.
    const float SHOP_ITEM_ICON_HEIGHT = 48.0f;
    // The paths are tried in this order. LoadContent stops after the first two, and only
    // GetIconForced reaches the third.
    const char* const SHOP_ITEM_ICON_PATHS[3] = {"textures/menus/shop/ItemIcons/%s.tex",
                                                 "textures/menus/shop/ItemIcons/gadgets/%s.tex",
                                                 "textures/prototypes/gadgets/Icons/%s.tex"};

    bool ShopItemFlagText(const char* text)
    {
        // Only the exact texts true and TRUE count. A null, missing or other text is false.
        return text && (std::strcmp(text, "true") == 0 || std::strcmp(text, "TRUE") == 0);
    }

    // The shop's textures reduce only on a small, low-density screen.
    Ombrel::Texture2DPtr ShopItemLoadScaled(const char* path, bool allowUpScale)
    {
        // Upscaling happens only when the caller allows it and the screen is a retina iPad. Every
        // other case goes through the downscaling loader.
        if (allowUpScale && IsiPadResolution() && IsDeviceRetinaDisplay())
            return UpScaleTextureLoader::LoadImage(path, UPSCALE_2X);
        return DownScaleTextureLoader::LoadImage(path, !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    }

    // A catalogue text: "STR_" names a string-table entry.
    const char* ShopItemLocalised(const char* text)
    {
        // The lookup key drops the four-character prefix. Any other text, null included, is
        // returned unchanged.
        if (text && std::strncmp(text, "STR_", 4) == 0)
            return GETSTRING(&game_work.stringTable, text + 4);
        return text;
    }

    // The identifier must not be null. Every caller checks it before calling.
    bool ShopItemIsVorizuv(const char* identifier) { return std::strncmp(identifier, "VORIZUV", 7) == 0; }

    std::string ShopItemJsonText(const Json::Value& object, const char* key)
    {
        if (!object.isObject() || !object.isMember(key) || !object[key].isString())
            return std::string();
        return object[key].asString();
    }

    Json::Int64 ShopItemJsonNumber(const Json::Value& object, const char* key)
    {
        if (!object.isObject() || !object.isMember(key))
            return 0;
        const Json::Value& value = object[key];
        // Integers are returned as they are. Strings, booleans, null and any other type read as 0.
        if (value.isInt64())
            return value.asInt64();
        if (value.isUInt64())
            return static_cast<Json::Int64>(value.asUInt64());
        // A fraction or an exponent in the catalogue must not convert out of range.
        if (value.isDouble())
        {
            const double d = value.asDouble();
            // A NaN fails both comparisons, so it also reads as 0.
            if (!(d > -9.2e18 && d < 9.2e18))
                return 0;
            return static_cast<Json::Int64>(d);
        }
        return 0;
    }

    void ShopItemShowPopup(Shop* shop, unsigned char kind)
    {
        if (shop)
            shop->SpawnPopup(kind, Ombrel::AppStoreItem::ASI_PurchaseFailed);
    }

    float ShopItemPointSize()
    {
        // Languages 3 to 5 get 10-point text, and every other language gets 12-point.
        return game_work.language >= 3 && game_work.language <= 5 ? 10.0f : 12.0f;
    }
}

// Returns null when the element or child is missing and an empty string when the child has no
// text, so callers can tell absent from empty.
const char* GetItemChar(TiXmlElement* element, const char* name)
{
    if (!element)
        return nullptr;
    TiXmlElement* child = element->FirstChildElement(name);
    if (!child)
        return nullptr;
    const char* text = child->GetText();
    return text ? text : "";
}

// A row with no shop and no store index: every getter that goes through GetProduct returns its
// empty default.
ShopItem::ShopItem()
{
    m_shop = nullptr;
    InitValues();
    m_storeIndex = -1;
}

ShopItem::ShopItem(Shop* shop, const Json::Value& sku, const Json::Value& deliverable)
{
    ShopItemConstructor(shop, sku, deliverable);
}

ShopItem::ShopItem(Shop* shop, long storeIndex)
{
    ShopItemConstructor(shop, storeIndex);
}

ShopItem::~ShopItem()
{
    UnloadContent();
    m_icon = Ombrel::Texture2DPtr();
    m_badgeBackground = Ombrel::Texture2DPtr();
    if (currentPurchaseItem == this)
        currentPurchaseItem = nullptr;
    // A row deleted while its store entry stays would leave the entry calling a dead row.
    Ombrel::AppStoreItem* product = GetProduct();
    if (product)
    {
        // Each callback is reset only if it still points at this row, so an entry that was rebound
        // to another row keeps that binding.
        if (product->successCallback == Ombrel::Delegate0<void>(this, &ShopItem::ItemPurchasedCall))
            product->successCallback = &Ombrel::AppStoreItem::DefaultSuccessCallback;
        if (product->failedCallback ==
            Ombrel::Delegate1<void, Ombrel::AppStoreItem::AppStoreItemFailedStatus>(this, &ShopItem::ItemFailedCall))
            product->failedCallback = &Ombrel::AppStoreItem::DefaultFailedCallback;
        if (product->downloadedCallback == Ombrel::Delegate0<void>(this, &ShopItem::ItemDownloadedCall))
            product->downloadedCallback = &Ombrel::AppStoreItem::DefaultDownloadCallback;
    }
}

void ShopItem::InitValues()
{
    m_position = _Vector2<float>(0.0f, 0.0f);
    m_visible = false;
    m_prompt = true;
    m_purchaseSuccessful = false;
    m_active = false;
    m_highlighted = false;
    m_equipable = false;
    m_unequipable = false;
    m_hidden = false;
    m_contentSkipped = false;
    m_storeIndex = -1;
    m_categoryIdx = 0;
    m_categorySortIdx = 0;
    m_originalSortIdx = 0;
    m_badgeSeenIdx = -1;
    m_clothingType = -1;
    // 56 units is the closed row height, which SetHighlighted doubles to 112 when the row opens.
    m_height = 56.0f;
    m_targetHeight = 56.0f;
    m_itemHash = 0;
    m_myTab = nullptr;
    m_costBuffer[0] = '\0';
    m_iconName[0] = '\0';
    m_icon = Ombrel::Texture2DPtr();
    m_iconSize = _Vector2<float>(64.0f, 64.0f);
    m_iconCentreOffset = 32.0f;
    m_badgeBackingColour = Colour::White;
    m_badgePriority = -1;
    m_nameText = nullptr;
    m_badgeText = nullptr;
    m_badgeBackground = Ombrel::Texture2DPtr();
    m_costText = nullptr;
    m_useLongDescription = false;
    m_wasLocked = false;
}

void ShopItem::BindCallbacks(Ombrel::AppStoreItem* product, bool download)
{
    product->successCallback = Ombrel::Delegate0<void>(this, &ShopItem::ItemPurchasedCall);
    product->failedCallback =
        Ombrel::Delegate1<void, Ombrel::AppStoreItem::AppStoreItemFailedStatus>(this, &ShopItem::ItemFailedCall);
    // Only the JSON constructor asks for the download binding. A row built from a store index
    // leaves the entry's download callback as it was.
    if (download)
        product->downloadedCallback = Ombrel::Delegate0<void>(this, &ShopItem::ItemDownloadedCall);
}

void ShopItem::ShopItemConstructor(Shop* shop, const Json::Value& sku, const Json::Value& deliverable)
{
    m_shop = shop;
    InitValues();
    // Items are consumable unless the deliverable carries a boolean unique that is true.
    const bool consumable = !(deliverable.isObject() && deliverable.isMember("unique") &&
                              deliverable["unique"].isBool() && deliverable["unique"].asBool());
    const std::string deliverableId = ShopItemJsonText(sku, "deliverable_identifier");
    const std::string description = ShopItemJsonText(sku, "description");
    const std::string title = ShopItemJsonText(sku, "title");
    // A category given as JSON null becomes uncategorised. A missing one stays empty in a newly
    // added entry, while an existing entry's empty category is replaced with uncategorised below.
    const bool categoryNull = sku.isObject() && sku.isMember("category") && sku["category"].isNull();
    const std::string category = categoryNull ? std::string("uncategorised") : ShopItemJsonText(sku, "category");
    const std::string currency = ShopItemJsonText(sku, "currency_identifier");
    char uniqueId[16];
    // The numeric id becomes the decimal text used as the store's unique id. It is cast to
    // unsigned first, so it fits the 16-byte buffer in at most 10 digits.
    std::snprintf(uniqueId, sizeof uniqueId, "%u", static_cast<unsigned>(ShopItemJsonNumber(sku, "id")));
    const int cost = static_cast<int>(ShopItemJsonNumber(sku, "cost"));
    const int quantity = static_cast<int>(ShopItemJsonNumber(sku, "quantity"));

    m_itemHash = deliverableId.empty() ? 0 : StringHash(deliverableId.c_str());
    m_equipable = m_unequipable = false;
    FormatCost(m_costBuffer, cost, false);

    Ombrel::AppStoreItem built;
    strncpy_safe(built.title, title.c_str(), 511);
    strncpy_safe(built.description, description.c_str(), 511);
    strncpy_safe(built.localisedPrice, m_costBuffer, 511);
    strncpy_safe(built.category, category.c_str(), 511);
    strncpy_safe(built.deliverableIdentifier, deliverableId.c_str(), 511);
    built.consumable = consumable;
    built.quantity = quantity;
    built.purchaseCurrencyAmount = cost;
    strncpy_safe(built.currencyIdentifier, currency.c_str(), 511);
    built.uniqueItemID = Ombrel::AsciiString(uniqueId);
    built.addedBySync = false;

    Ombrel::InAppStoreManager* store = Ombrel::InAppStoreManager::GetInstance();
    // An entry already known by this unique id keeps its price, quantity, currency and consumable
    // flag. Only its category, identifier, description and title are replaced from the catalogue.
    Ombrel::AppStoreItem* product = store->GetItemFromID(built.uniqueItemID);
    if (product)
    {
        m_storeIndex = static_cast<s32>(store->GetIndexOfItem(built.uniqueItemID));
        strncpy_safe(product->category, category.empty() ? "uncategorised" : category.c_str(), 511);
        strncpy_safe(product->deliverableIdentifier, deliverableId.c_str(), 511);
        strncpy_safe(product->description, description.c_str(), 511);
        strncpy_safe(product->title, title.c_str(), 511);
        // The row now stands for the entry: a catalogue update must not make a second one.
        product->addedBySync = false;
    }
    else
    {
        // Otherwise the built entry is added, and the row reads it back by the returned index so
        // that BindCallbacks works on the entry the store holds.
        m_storeIndex = store->AddPurchasableItem(&built);
        product = store->GetPurchasableInfo(m_storeIndex);
    }
    if (product)
        BindCallbacks(product, true);
    m_active = false;
}

void ShopItem::ShopItemConstructor(Shop* shop, long storeIndex)
{
    m_shop = shop;
    InitValues();
    m_storeIndex = static_cast<s32>(storeIndex);
    Ombrel::AppStoreItem* product = GetProduct();
    // If the index no longer resolves to an entry, the row keeps its InitValues defaults,
    // including a hash of 0 and no callbacks.
    if (!product)
        return;
    const char* identifier = product->GetProductDeliverableIdentifier();
    m_itemHash = identifier[0] ? StringHash(identifier) : 0;
    m_equipable = m_unequipable = m_active = false;
    BindCallbacks(product, false);
    FormatCost(m_costBuffer, product->GetProductPurchaseCurrencyAmount(), false);
}

void ShopItem::FormatCost(char (&buffer)[512], int price, bool freeText)
{
    // Thousands are grouped with commas by hand: 5000 gives 5,000 and 1234567 gives 1,234,567.
    // Zero or a negative price gives FREE when freeText is set and an empty string otherwise; the
    // constructors pass false, while GetCostString passes true.
    if (price <= 0)
        std::snprintf(buffer, sizeof buffer, "%s", freeText ? "FREE" : "");
    else if (price <= 999)
        std::snprintf(buffer, sizeof buffer, "%i", price);
    else if (price <= 999999)
        std::snprintf(buffer, sizeof buffer, "%i,%03i", price / 1000, price % 1000);
    else
        std::snprintf(buffer, sizeof buffer, "%i,%03i,%03i", price / 1000000, (price % 1000000) / 1000,
                      price % 1000);
}

// Only the first %i or %d becomes the count, %% becomes a single %, and everything else is copied.
// For example, Own %i (100%%) with a count of 3 gives Own 3 (100%). Output stops at size - 1
// characters and is always terminated.
void ShopItem::FormatDescription(char* out, size_t size, const char* format, int count)
{
    if (!out || size == 0)
        return;
    size_t n = 0;
    bool counted = false;
    auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
    };
    for (const char* p = format ? format : ""; *p; ++p)
    {
        if (p[0] == '%' && p[1] == '%')
        {
            put('%');
            ++p;
        }
        else if (p[0] == '%' && !counted && (p[1] == 'i' || p[1] == 'd'))
        {
            char number[16];
            std::snprintf(number, sizeof number, "%i", count);
            for (const char* d = number; *d; ++d)
                put(*d);
            counted = true;
            ++p;
        }
        else
            put(*p);
    }
    out[n] = '\0';
}

Ombrel::AppStoreItem* ShopItem::GetProduct()
{
    // A negative index means no entry. Every getter goes through this lookup, so a change in the
    // store list shows on the next call.
    if (m_storeIndex < 0)
        return nullptr;
    return Ombrel::InAppStoreManager::GetInstance()->GetPurchasableInfo(m_storeIndex);
}

const char* ShopItem::GetTitle()
{
    Ombrel::AppStoreItem* product = GetProduct();
    return product ? ShopItemLocalised(product->GetProductTitle()) : nullptr;
}

const char* ShopItem::GetDescription()
{
    Ombrel::AppStoreItem* product = GetProduct();
    return product ? ShopItemLocalised(product->GetProductDescription()) : nullptr;
}

const char* ShopItem::GetCategory()
{
    Ombrel::AppStoreItem* product = GetProduct();
    return product ? product->GetProductCategory() : nullptr;
}

const char* ShopItem::GetDeliverableIdentifier()
{
    Ombrel::AppStoreItem* product = GetProduct();
    return product ? product->GetProductDeliverableIdentifier() : nullptr;
}

int ShopItem::GetCost()
{
    Ombrel::AppStoreItem* product = GetProduct();
    return product ? product->GetProductPurchaseCurrencyAmount() : 0;
}

int ShopItem::GetPurchaseAmount()
{
    return GetCost();
}

int ShopItem::GetDeliverableQty()
{
    Ombrel::AppStoreItem* product = GetProduct();
    return product ? product->GetDeliverableQty() : 0;
}

const char* ShopItem::GetCostString()
{
    FormatCost(m_costBuffer, GetPurchaseAmount(), true);
    return m_costBuffer;
}

const Ombrel::AsciiString* ShopItem::GetUniqueItemID()
{
    Ombrel::AppStoreItem* product = GetProduct();
    // Never returns null; a row without an entry gives the shared empty string.
    return product ? &product->uniqueItemID : &Ombrel::AsciiString::EmptyString;
}

bool ShopItem::IsConsumable()
{
    Ombrel::AppStoreItem* product = GetProduct();
    return product ? product->IsConsumable() : false;
}

bool ShopItem::IsPurchased()
{
    Ombrel::AppStoreItem* product = GetProduct();
    if (!product)
        return false;
    // Ownership is read from the inventory under the entry's unique id, and any quantity above 0
    // counts.
    return Ombrel::InventoryManager::GetInstance()->GetItemQty(product->uniqueItemID.c_str()) > 0;
}

bool ShopItem::IsOnSale()
{
    const char* category = GetCategory();
    // Only the exact category sale counts.
    return category && std::strcmp(category, "sale") == 0;
}

bool ShopItem::CanAfford()
{
    Ombrel::AppStoreItem* product = GetProduct();
    return product ? product->CanAffordItem() : false;
}

void ShopItem::LoadXMLData(TiXmlElement* item)
{
    const char* icon = GetItemChar(item, "icon");
    m_equipable = ShopItemFlagText(GetItemChar(item, "equipable"));
    m_hidden = ShopItemFlagText(GetItemChar(item, "hidden"));
    m_unequipable = ShopItemFlagText(GetItemChar(item, "unequipable"));
    // Being unequipable implies being equipable, whatever the equipable flag says.
    if (m_unequipable)
        m_equipable = true;
    m_iconName[0] = '\0';
    if (icon)
        strncpy_safe(m_iconName, icon, 31);
    // On a retina iPad, the first of the two icon paths that exists is precached at twice the
    // size. Every other screen precaches nothing.
    if (IsiPadResolution() && IsDeviceRetinaDisplay() && m_iconName[0])
    {
        for (int i = 0; i < 2; ++i)
        {
            char path[128];
            std::snprintf(path, sizeof path, SHOP_ITEM_ICON_PATHS[i], m_iconName);
            if (Ombrel::File::Exists(path, 0))
            {
                UpScaleTextureLoader::PreCache(path, UPSCALE_2X);
                break;
            }
        }
    }
}

void ShopItem::NameText(char (&buffer)[512])
{
    const char* title = GetTitle();
    const char* identifier = GetDeliverableIdentifier();
    const int owned = identifier ? Ombrel::InventoryManager::GetInstance()->GetItemQty(identifier) : 0;
    // The owned count is added only for a non-consumable owned more than once. For example, a
    // title Hat with 3 owned gives Hat (x3). A missing title prints as empty.
    if (owned > 1 && !IsConsumable())
        std::snprintf(buffer, sizeof buffer, "%s (x%i)", title ? title : "", owned);
    else
        std::snprintf(buffer, sizeof buffer, "%s", title ? title : "");
}

void ShopItem::SetIconFrom(const Ombrel::Texture2DPtr& texture)
{
    m_icon = texture;
    if (!m_icon)
        return;
    // The size is half the texture's pixel size, and the offset is half that width, fixed before
    // any shrinking. For example, a 128 by 160 texture gives 64 by 80 with an offset of 32. It
    // then scales by 48/80 = 0.6 to 38.4 by 48.
    m_iconSize = _Vector2<float>(static_cast<float>(m_icon->GetWidth()), static_cast<float>(m_icon->GetHeight())) *
                 0.5f;
    m_iconCentreOffset = m_iconSize.x * 0.5f;
    // Icons painted larger than a row would reach over the rows above and below it; a smaller
    // one keeps its centre, so the names of a tab stay in line.
    if (m_iconSize.y > SHOP_ITEM_ICON_HEIGHT)
        m_iconSize = m_iconSize * (SHOP_ITEM_ICON_HEIGHT / m_iconSize.y);
}

void ShopItem::LoadContent()
{
    // A hidden item that is not owned gets no text boxes or icon, and the flag records that this
    // call skipped it.
    m_contentSkipped = m_hidden && !IsPurchased();
    if (m_contentSkipped)
        return;
    const float pointSize = ShopItemPointSize();
    // Old boxes are deleted before new ones are made, so calling LoadContent again does not keep
    // the earlier ones.
    delete m_costText;
    m_costText = new Ombrel::FancyBakedString(game_work.pFont, GetCostString(), pointSize, Colour::White, -1, 0.0f,
                                              1.0f, Colour::Black, 0.0f, Colour::Black, 0.0f, Colour::White, 0, 0.0f,
                                              0.0f, 0.0f, 0.0f, Colour::White, Colour::White);
    delete m_nameText;
    m_nameText = new Ombrel::BakedStringBox(game_work.pFont, pointSize, 260, 24, Ombrel::ALIGN_LEFT_CENTRE, 1, 6);
    m_nameText->SetStroke(1.0f, Colour::Black);
    m_nameText->SetGradient(Colour::White, Colour::White, false);
    char name[512];
    NameText(name);
    m_nameText->SetText(name);

    if (m_iconName[0])
    {
        // The search stops at the first path that gives a texture. If neither of the first two
        // does, the store entry's own icon is used.
        for (int i = 0; i < 2 && !m_icon; ++i)
        {
            char path[128];
            std::snprintf(path, sizeof path, SHOP_ITEM_ICON_PATHS[i], m_iconName);
            SetIconFrom(ShopItemLoadScaled(path, true));
        }
    }
    Ombrel::AppStoreItem* product = GetProduct();
    if (!m_icon && product)
        SetIconFrom(Ombrel::Texture2DPtr(product->GetIconTexture()));

    m_badgePriority = GetBadgePriority();
    m_badgeBackground = GetBadgeBG();
    LoadBadgeBackingColour(m_badgeBackingColour);
    Colour textColour;
    GetBadgeStringColour(textColour);
    // The badge string is preferred over the main badge string. A badge box is made only when one
    // of them exists.
    const char* badge = GetBadgeString();
    if (!badge)
        badge = GetMainBadgeString();
    if (badge)
    {
        delete m_badgeText;
        m_badgeText = new Ombrel::BakedStringBox(game_work.pFont, 8.0f, 52, 20, Ombrel::ALIGN_CENTRE, 1, 5);
        m_badgeText->SetStroke(1.0f, Colour::Black);
        m_badgeText->SetColour(textColour, false);
        m_badgeText->SetText(badge);
    }
}

void ShopItem::UnloadContent()
{
    m_contentSkipped = false;
    m_highlighted = false;
    // Unloading also closes the row and clears its highlight, so a reloaded row starts at 56
    // units.
    m_height = m_targetHeight = 56.0f;
    m_icon = Ombrel::Texture2DPtr();
    m_badgeBackground = Ombrel::Texture2DPtr();
    delete m_costText;
    m_costText = nullptr;
    delete m_nameText;
    m_nameText = nullptr;
    delete m_badgeText;
    m_badgeText = nullptr;
}

Ombrel::Texture2DPtr ShopItem::GetIconForced()
{
    // Unlike LoadContent, this also tries the third path and never upscales. It does nothing once
    // an icon is set.
    if (!m_icon && m_iconName[0])
    {
        for (int i = 0; i < 3 && !m_icon; ++i)
        {
            char path[128];
            std::snprintf(path, sizeof path, SHOP_ITEM_ICON_PATHS[i], m_iconName);
            SetIconFrom(ShopItemLoadScaled(path, false));
        }
    }
    return m_icon;
}

void ShopItem::UpdateInformation(ShopTab* tab, int sortIdx)
{
    // For tab index 5 the row keeps its earlier tab, category index and sort index. The hash,
    // clothing type and name are still refreshed.
    if (tab && tab->GetTabIdx() != 5)
    {
        m_categoryIdx = static_cast<u8>(tab->GetTabIdx());
        m_categorySortIdx = sortIdx;
        m_myTab = tab;
    }
    const char* identifier = GetDeliverableIdentifier();
    m_itemHash = identifier && identifier[0] ? StringHash(identifier) : 0;
    const char* category = GetCategory();
    const u32 hash = StringHash(category ? category : "");
    // Body categories give type 2, and head categories plus Fashion_1_1 give type 1. Any other
    // category keeps the earlier type, which is -1 after InitValues.
    if (hash == StringHash("Fashion_Body") || hash == StringHash("Fashion_Body_1_1_5"))
        m_clothingType = 2;
    else if (hash == StringHash("Fashion_Head") || hash == StringHash("Fashion_Head_1_1_5") ||
             hash == StringHash("Fashion_1_1"))
        m_clothingType = 1;
    if (m_nameText)
    {
        char name[512];
        NameText(name);
        m_nameText->SetText(name);
        m_nameText->Update();
    }
}

void ShopItem::UpdateNameDescription()
{
    if (m_highlighted)
        UpdateDescriptionText();
    if (m_nameText)
    {
        char name[512];
        NameText(name);
        m_nameText->SetText(name);
    }
}

void ShopItem::UpdateDescriptionText()
{
    // The long description box is used only when the item is worn and cannot be taken off. The
    // owned count fills the description's number.
    m_useLongDescription = IsEquiped() && !CanUnequip();
    const char* identifier = GetDeliverableIdentifier();
    const int owned = identifier ? Ombrel::InventoryManager::GetInstance()->GetItemQty(identifier) : 0;
    char text[512];
    FormatDescription(text, sizeof text, GetDescription(), owned);
    Ombrel::BakedStringBox* box = m_useLongDescription ? m_longDescription : m_description;
    if (box)
        box->SetText(text);
}

bool ShopItem::BuyItem(bool prompt)
{
    // The row snaps to its target height. The result is PurchaseFeature's, or false with no store
    // entry; the outcome reaches the row through the callbacks bound at construction.
    m_prompt = prompt;
    m_purchaseSuccessful = false;
    m_height = m_targetHeight;
    Ombrel::AppStoreItem* product = GetProduct();
    if (!product)
        return false;
    return product->PurchaseFeature();
}

void ShopItem::ItemPurchased()
{
    Ombrel::AppStoreItem* product = GetProduct();
    // With m_prompt false this is a silent delivery: no sound, coin statistic, popup or save.
    // GiveItem's EquipItem also returns early, and m_prompt is set back to true at the end.
    if (m_prompt && game_work.pSound)
        game_work.pSound->PlayEffect(75);
    if (m_prompt && product)
        StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT,
                                                         static_cast<u32>(product->GetProductPurchaseCurrencyAmount()));
    if (product && product->RequiresPayloadDownload())
        product->DownloadPayload();
    GiveItem();
    m_badgePriority = GetBadgePriority();
    if (!m_hidden && m_shop && m_prompt)
        ShopItemShowPopup(m_shop, 0);
    if (!game_work.loadingSave && m_prompt)
        GameSaveSystem::GetInstance()->SaveGame();
    m_prompt = true;
}

void ShopItem::ItemFailed(Ombrel::AppStoreItem::AppStoreItemFailedStatus status)
{
    // An already-owned failure is handled as a delivery, giving payload and item as on success but
    // with no purchase sound or success popup. The failure popup below still appears while the
    // shop is active.
    if (status == Ombrel::AppStoreItem::ASI_AlreadyOwned)
    {
        Ombrel::AppStoreItem* product = GetProduct();
        if (product && product->RequiresPayloadDownload())
            product->DownloadPayload();
        GiveItem();
        if (!game_work.loadingSave && m_prompt)
            GameSaveSystem::GetInstance()->SaveGame();
    }
    if (m_shop && m_shop->IsActive() && m_prompt)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(76);
        m_shop->SpawnPopup(3, status);
    }
    m_prompt = true;
}

void ShopItem::GiveItem()
{
    m_purchaseSuccessful = true;
    // With a shop, the refresh goes through the shop by identifier. Without one, only this row
    // refreshes itself.
    if (m_shop)
        m_shop->UpdateNameDescription(GetDeliverableIdentifier());
    else
        UpdateNameDescription();
    EquipItem();
}

bool ShopItem::IsEquiped()
{
    const char* identifier = GetDeliverableIdentifier();
    if (!m_equipable || !identifier || !identifier[0])
        return false;
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    const char* slot = nullptr;
    // Type -1 covers plain items, judged by their enabled flag, and vorizuv identifiers, which are
    // compared with what the vorizuv location wears. Types 0 to 2 compare with their own location,
    // and any other type counts as not worn.
    switch (m_clothingType)
    {
    case -1:
        if (!ShopItemIsVorizuv(identifier))
            return inventory->IsItemEnabled(identifier);
        slot = "CLOTHING_VORIZUV";
        break;
    case 0:
        slot = "CLOTHING_VORIZUV";
        break;
    case 1:
        slot = "CLOTHING_HEAD";
        break;
    case 2:
        slot = "CLOTHING_BODY";
        break;
    default:
        return false;
    }
    std::string worn;
    inventory->GetItem(slot, worn);
    return worn == identifier;
}

bool ShopItem::CanEquip()
{
    return m_equipable && !IsEquiped();
}

bool ShopItem::CanUnequip()
{
    return m_unequipable && IsEquiped();
}

void ShopItem::EquipItem()
{
    // Nothing happens for an unowned item or during a silent delivery.
    if (!IsPurchased() || !m_prompt)
        return;
    const char* identifier = GetDeliverableIdentifier();
    if (!identifier)
        return;
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    static const char* const CLOTHING_SLOTS[3] = {"CLOTHING_VORIZUV", "CLOTHING_HEAD", "CLOTHING_BODY"};
    if (m_clothingType >= 0 && m_clothingType <= 2)
    {
        // The clothing info only confirms that the piece exists. It is released before returning,
        // and without it the item falls through to the rules below.
        ClothingInfo* piece = Clothing::GetClothingInfoPtr(m_clothingType, static_cast<unsigned long>(m_itemHash));
        if (piece)
        {
            inventory->EquipItem(identifier, CLOTHING_SLOTS[m_clothingType]);
            ShopItemShowPopup(m_shop, 1);
            Clothing::ReleaseClothingInfoPtr(piece);
            if (m_myTab)
                m_myTab->UpdateClothingDisplay();
            return;
        }
    }
    // An item that cannot be equipped is only enabled. A vorizuv identifier is worn in the vorizuv
    // location, and anything else is enabled with the extra flag. The popup for both of those
    // shows only while the shop is active.
    if (!m_equipable)
    {
        inventory->EnableItem(identifier);
        return;
    }
    if (ShopItemIsVorizuv(identifier))
    {
        inventory->EquipItem(identifier, "CLOTHING_VORIZUV");
        if (m_myTab)
            m_myTab->UpdateClothingDisplay();
    }
    else
        inventory->EnableItem(identifier, true);
    if (m_shop && m_shop->IsActive())
        ShopItemShowPopup(m_shop, 1);
}

void ShopItem::UnEquipItem()
{
    const char* identifier = GetDeliverableIdentifier();
    if (!m_equipable || !identifier || !identifier[0])
        return;
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    // Taking off clothing wears the location's default piece instead of leaving it empty. Only a
    // plain item is actually disabled, after popup 2.
    switch (m_clothingType)
    {
    case -1:
        if (!ShopItemIsVorizuv(identifier))
        {
            ShopItemShowPopup(m_shop, 2);
            inventory->DisableItem(identifier, true);
        }
        else
            inventory->EquipItem("VORIZUV_DEFAULT", "CLOTHING_VORIZUV");
        break;
    case 1:
        inventory->EquipItem("DEFAULT_HEAD", "CLOTHING_HEAD");
        break;
    case 2:
        inventory->EquipItem("DEFAULT_BODY", "CLOTHING_BODY");
        break;
    case 0:
        inventory->EquipItem("VORIZUV_DEFAULT", "CLOTHING_VORIZUV");
        break;
    default:
        break;
    }
}

bool ShopItem::CustomValue(const char* key, std::string& value)
{
    Ombrel::AppStoreItem* product = GetProduct();
    return product && product->GetCustomData(key, value);
}

int ShopItem::GetBadgeShowIdx()
{
    std::string value;
    if (IsPurchased() || !CustomValue("badge_show_once", value))
        return -1;
    // A value that is not a number reads as 0 through strtol.
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

int ShopItem::GetBadgePriority()
{
    std::string value;
    // No badge for an item owned as a non-consumable or without a priority. A badge already seen
    // at the current show-once index stays hidden. A changed index clears the record and shows the
    // badge again.
    if ((IsPurchased() && !IsConsumable()) || !CustomValue("badge_priority", value))
        return -1;
    if (m_badgeSeenIdx >= 0 && m_badgeSeenIdx == GetBadgeShowIdx())
        return -1;
    m_badgeSeenIdx = -1;
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

Ombrel::Texture2DPtr ShopItem::GetBadgeBG()
{
    std::string value;
    if (!CustomValue("badge_bg_img", value))
        return Ombrel::Texture2DPtr();
    char path[600];
    std::snprintf(path, sizeof path, "textures/menus/shop/%s.tex", value.c_str());
    return Ombrel::Simple2DSystem::LoadImage(path);
}

void ShopItem::LoadBadgeBackingColour(Colour& colour)
{
    // Red is the backing colour when the catalogue gives none.
    colour = Colour(255, 0, 0, 255);
    std::string value;
    if (CustomValue("badge_bg_col", value))
        ParseColour(colour, value.c_str());
}

void ShopItem::GetBadgeStringColour(Colour& colour)
{
    colour = Colour::White;
    std::string value;
    if (CustomValue("badge_string_col", value))
        ParseColour(colour, value.c_str());
}

const char* ShopItem::GetBadgeString()
{
    // This shares m_badgeStringBuffer with GetMainBadgeString, so an unlocalised result stays
    // valid only until the next call of either.
    if (!CustomValue("badge_string_id", m_badgeStringBuffer))
        return nullptr;
    return ShopItemLocalised(m_badgeStringBuffer.c_str());
}

const char* ShopItem::GetMainBadgeString()
{
    if (!CustomValue("badge_main_string_id", m_badgeStringBuffer))
        return nullptr;
    return ShopItemLocalised(m_badgeStringBuffer.c_str());
}

void ShopItem::SetHighlighted(bool on, bool immediate)
{
    const bool was = m_highlighted;
    m_highlighted = on;
    m_targetHeight = on ? 112.0f : 56.0f;
    if (immediate)
        m_height = m_targetHeight;
    // Only the step from closed to open records the seen show-once index, hides a show-once badge
    // and refreshes the description.
    if (!was && on)
    {
        m_badgeSeenIdx = GetBadgeShowIdx();
        if (m_badgeSeenIdx != -1)
            m_badgePriority = -1;
        UpdateDescriptionText();
    }
}

bool ShopItem::SaveState(Ombrel::File* file)
{
    if (!file)
        return false;
    // Written little-endian whatever the platform, and LoadState reads the bytes back in the same
    // order. For example, -1 is stored as four 0xFF bytes and reads back as -1.
    const u8 bytes[4] = {static_cast<u8>(m_badgeSeenIdx), static_cast<u8>(m_badgeSeenIdx >> 8),
                         static_cast<u8>(m_badgeSeenIdx >> 16), static_cast<u8>(m_badgeSeenIdx >> 24)};
    return file->Write(bytes, 4);
}

bool ShopItem::LoadState(Ombrel::File* file)
{
    u8 bytes[4];
    // A failed read leaves the seen index as it was.
    if (!file || !file->Read(bytes, 4))
        return false;
    m_badgeSeenIdx = static_cast<s32>(static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 |
                                      static_cast<u32>(bytes[2]) << 16 | static_cast<u32>(bytes[3]) << 24);
    return true;
}
