// The shop's side of the catalogue and the inventory: the catalogue file's currencies and
// items placed into the tabs, the store entries a synchronisation adds, the default items
// every player owns, the repair of the worn items, and items found or given by identifier,
// by hash or at random.

#include <cstring>
#include <string>
#include <vector>

#include <json/json.h>

#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/HUD/HUDConsumables.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Progress/InventoryBackupSystem.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopMissionItem.h"
#include "Game/ShopScreens/ShopStatItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    // Position i names the category that SetupHashs hashes into m_categoryHashes[i], so this order
    // must follow the CATEGORY_ indices. SetupHashs must run before TabForCategory or
    // CreateShopItems compare against those hashes.
    const char* const SHOP_CATEGORY_NAMES[] = {"Perks",
                                               "Premium",
                                               "Fashion_Head",
                                               "Fashion_Body",
                                               "Fashion_1_1",
                                               "Fashion_Head_1_1_5",
                                               "Fashion_Body_1_1_5",
                                               "Vorizuvs",
                                               "Vorizuvs_1_1",
                                               "Vorizuvs_1_1_5",
                                               "VehicleUpgrades",
                                               "VehicleUpgrades_1_1",
                                               "OtherItems"};

    // The worn-item locations in scan order, with the item every player gets (also worn after
    // a catalogue update that finds no owned item there) and the one worn when the location's
    // item is no longer owned.
    struct WornLocation
    {
        const char* location;
        const char* given;
        const char* fallback;
    };
    // Scan order is vorizuv, head, body. UpdateItems walks the locations by this index, while
    // AutoCorrectInventory visits them as head, body, vorizuv.
    const WornLocation SHOP_WORN[3] = {{"CLOTHING_VORIZUV", "4752", "VORIZUV_DEFAULT"},
                                       {"CLOTHING_HEAD", "4742", "DEFAULT_HEAD"},
                                       {"CLOTHING_BODY", "4732", "DEFAULT_BODY"}};

    // A sku or synchronised entry of this category goes into m_banner and never becomes a row.
    const char* const SHOP_BANNER_CATEGORY = "ShopAdBanners";
    const char* const SHOP_RANDOM_ITEM = "COLLECT_RND_ITEM";

    // Empty when the value is not an object or the key is missing or not a string, so callers
    // compare the result without checking its type.
    std::string ShopJsonText(const Json::Value& object, const char* key)
    {
        if (!object.isObject())
            return std::string();
        const Json::Value& value = object[key];
        return value.isString() ? value.asString() : std::string();
    }

    std::string ShopWorn(const char* location)
    {
        std::string item;
        Ombrel::InventoryManager::GetInstance()->GetItem(location, item);
        return item;
    }

    bool ShopIsMissionUnlockCategory(const char* category)
    {
        // The prefix test covers 13 characters, the length of the literal, so any category that
        // begins with it maps to the Other tab.
        return category && std::strncmp(category, "MissionUnlock", 13) == 0;
    }

    // Whether the deliverable identifier names a magnet, within its first 511 characters.
    bool ShopIsMagnet(const char* identifier)
    {
        if (!identifier)
            return false;
        const std::string head(identifier, strnlen(identifier, 511));
        return head.find("MAGNET") != std::string::npos;
    }
}

void Shop::SetupHashs()
{
    for (int i = 0; i < CATEGORY_COUNT; ++i)
        m_categoryHashes[i] = StringHash(SHOP_CATEGORY_NAMES[i]);
}

// Premium is tested first and the Other group last. A category that matches no hash but starts
// with MissionUnlock still goes to Other. Anything else gives -1, which both callers answer by
// deleting the new row.
int Shop::TabForCategory(u32 hash, const char* category) const
{
    const u32* h = m_categoryHashes;
    if (hash == h[CATEGORY_PREMIUM])
        return TAB_PREMIUM;
    if (hash == h[CATEGORY_FASHION_HEAD] || hash == h[CATEGORY_FASHION_BODY] || hash == h[CATEGORY_FASHION_1_1] ||
        hash == h[CATEGORY_FASHION_HEAD_1_1_5] || hash == h[CATEGORY_FASHION_BODY_1_1_5])
        return ShopTab::TAB_FASHION;
    if (hash == h[CATEGORY_VORIZUVS] || hash == h[CATEGORY_VORIZUVS_1_1] || hash == h[CATEGORY_VORIZUVS_1_1_5])
        return ShopTab::TAB_VORIZUVS;
    // Tab 2 is where CreateShopItems appends its held-back upgrade lists, so upgrades added by a
    // synchronisation join the same tab.
    if (hash == h[CATEGORY_VEHICLE_UPGRADES] || hash == h[CATEGORY_VEHICLE_UPGRADES_1_1])
        return 2;
    if (hash == h[CATEGORY_PERKS])
        return ShopTab::TAB_PERKS;
    if (hash == h[CATEGORY_OTHER_ITEMS] || ShopIsMissionUnlockCategory(category))
        return ShopTab::TAB_OTHER;
    return -1;
}

// Picks the row class for a synchronised store entry by the same rules CreateShopItems uses: an
// exact Perks category first, then an identifier starting with UNLOCK_MISSION, otherwise a plain
// row.
ShopItem* Shop::MakeItem(const char* category, const char* identifier, long storeIndex)
{
    if (category && std::strcmp(category, "Perks") == 0)
        return new PerkItem(this, storeIndex);
    if (identifier && std::strncmp(identifier, "UNLOCK_MISSION", 14) == 0)
        return new ShopMissionItem(this, storeIndex);
    return new ShopItem(this, storeIndex);
}

void Shop::CreateShopItems()
{
    ShopItem::LoadStaticContent();
    PerkItem::LoadStaticContent();

    // Waiting lists: magnet upgrades, magnet upgrades of the later catalogue, other upgrades,
    // other upgrades of the later catalogue, and the later fashion items.
    std::vector<ShopItem*> waiting[5];
    Json::Value root;
    bool parsed = false;
    {
        Ombrel::File file("xml/ios_store.json", Ombrel::File::READ, 0);
        if (file.Load(nullptr, 0) && file.Data())
        {
            const char* text = static_cast<const char*>(file.Data());
            Json::Reader reader;
            // The parse covers exactly the byte range the file reports. An unreadable file, a
            // failed parse or a root that is not an object leaves parsed false; then no catalogue
            // rows are made, but stat items and tab settings below are still set up.
            parsed = reader.parse(text, text + file.Size(), root, true) && root.isObject();
        }
    }

    if (parsed)
    {
        Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
        const Json::Value& currencies = root["currencies"];
        if (currencies.isArray())
            for (const Json::Value& entry : currencies)
            {
                const Json::Value currency = entry.isObject() ? entry["currency"] : Json::Value();
                const std::string identifier = ShopJsonText(currency, "identifier");
                // Currencies without an identifier, or already known to the inventory, are
                // skipped, so a repeated load never resets a balance.
                if (identifier.empty() || inventory->GetCurrencyPtr(identifier.c_str()))
                    continue;
                Ombrel::InventoryManager::CURRENCY_INFO info;
                // Zeroing first and copying one byte short of each field keeps both strings
                // terminated. A new currency starts at 0.
                std::memset(&info, 0, sizeof info);
                std::strncpy(info.identifier, identifier.c_str(), sizeof info.identifier - 1);
                std::strncpy(info.name, ShopJsonText(currency, "name").c_str(), sizeof info.name - 1);
                info.qty = 0;
                inventory->UpdateCurrency(info);
            }

        const Json::Value& skus = root["skus"];
        const Json::Value& deliverables = root["deliverables"];
        if (skus.isArray())
            for (const Json::Value& skuEntry : skus)
            {
                const Json::Value sku = skuEntry.isObject() ? skuEntry["sku"] : Json::Value();
                // The inner loop takes the first deliverable whose identifier equals this sku's,
                // and a sku with no match produces no row.
                const std::string d = ShopJsonText(sku, "deliverable_identifier");
                ShopItem* item = nullptr;
                if (deliverables.isArray())
                    for (const Json::Value& deliverableEntry : deliverables)
                    {
                        if (ShopJsonText(sku, "category") == SHOP_BANNER_CATEGORY)
                        {
                            m_banner.push_back(sku);
                            break;
                        }
                        const Json::Value deliverable =
                            deliverableEntry.isObject() ? deliverableEntry["deliverable"] : Json::Value();
                        if (ShopJsonText(deliverable, "identifier") != d)
                            continue;
                        const std::string category = ShopJsonText(sku, "category");
                        if (category == "Perks")
                            item = new PerkItem(this, sku, deliverable);
                        else if (d.compare(0, 14, "UNLOCK_MISSION") == 0)
                            item = new ShopMissionItem(this, sku, deliverable);
                        else
                            item = new ShopItem(this, sku, deliverable);
                        break;
                    }
                if (!item)
                    continue;

                // Placement reads the category back from the row's store entry. A row with no
                // category hashes to 0 and reaches TabForCategory with a null category.
                const char* category = item->GetCategory();
                const u32 hash = category ? StringHash(category) : 0;
                const u32* h = m_categoryHashes;
                const bool magnet = ShopIsMagnet(item->GetDeliverableIdentifier());
                // Upgrades and later fashion are held back, so they are appended after every row
                // placed directly. For example, a magnet from VehicleUpgrades_1_1 waits in list 1,
                // after the earlier magnets and before every other upgrade.
                if (hash == h[CATEGORY_VEHICLE_UPGRADES])
                    waiting[magnet ? 0 : 2].push_back(item);
                else if (hash == h[CATEGORY_VEHICLE_UPGRADES_1_1])
                    waiting[magnet ? 1 : 3].push_back(item);
                else if (hash == h[CATEGORY_FASHION_1_1] || hash == h[CATEGORY_FASHION_HEAD_1_1_5] ||
                         hash == h[CATEGORY_FASHION_BODY_1_1_5])
                    waiting[4].push_back(item);
                else
                {
                    const int tab = TabForCategory(hash, category);
                    // A row whose category maps to no tab has no owner, so it is deleted here, and
                    // its destructor unbinds the callbacks it set.
                    if (tab >= 0)
                        m_tabs[tab]->AddItem(item);
                    else
                        delete item;
                }
            }
    }

    // Lists 0 to 3 go to tab 2 in order, so all magnets come before all other upgrades, each group
    // with the earlier catalogue first.
    for (int list = 0; list < 4; ++list)
        for (ShopItem* item : waiting[list])
            m_tabs[2]->AddItem(item);
    for (ShopItem* item : waiting[4])
        m_tabs[ShopTab::TAB_FASHION]->AddItem(item);

    // Stat rows follow the catalogue rows, and each tab's settings load only once every row is in
    // place.
    ShopStatItem::AddStatItems(this, m_tabs[ShopTab::TAB_MY_STUFF]);
    for (ShopTab* tab : m_tabs)
        tab->LoadSettings();
}

// Runs after a catalogue update and walks the store entries until GetPurchasableInfo returns null.
// Entries no longer owned are disabled and taken off, worn locations that still hold an owned item
// with a row are confirmed, and synchronised entries become rows. Afterwards each unconfirmed
// location is dressed and the badges are cashed.
void Shop::UpdateItems()
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    Ombrel::InAppStoreManager* store = Ombrel::InAppStoreManager::GetInstance();
    // What each location wears at the start. It is reread after a fallback is equipped, so later
    // entries compare against the current item.
    std::string worn[3];
    bool found[3] = {false, false, false};
    for (int k = 0; k < 3; ++k)
        worn[k] = ShopWorn(SHOP_WORN[k].location);

    for (s32 i = 0;; ++i)
    {
        Ombrel::AppStoreItem* entry = store->GetPurchasableInfo(i);
        if (!entry)
            break;
        const std::string id = entry->GetProductDeliverableIdentifier();
        // A quantity below 1 counts as not owned: the item is disabled if enabled, and a location
        // wearing it switches to its fallback.
        if (inventory->GetItemQty(id.c_str()) < 1)
        {
            if (inventory->IsItemEnabled(id.c_str()))
                inventory->DisableItem(id.c_str());
            for (int k = 0; k < 3; ++k)
                if (worn[k] == id)
                {
                    inventory->EquipItem(SHOP_WORN[k].fallback, SHOP_WORN[k].location);
                    worn[k] = ShopWorn(SHOP_WORN[k].location);
                }
        }
        else
        {
            // A location is confirmed only when its worn item is owned and some tab has a row for
            // it. For example, a worn head piece that is owned but has no row leaves found[1]
            // false.
            for (int k = 0; k < 3; ++k)
                if (worn[k] == id && GetItem(id.c_str()))
                    found[k] = true;
        }

        // Each synchronised entry gets a row once, because the flag is cleared afterwards and the
        // next update skips it.
        if (entry->addedBySync)
        {
            const std::string category = entry->GetProductCategory();
            if (category == SHOP_BANNER_CATEGORY)
                m_banner.push_back(static_cast<long>(i));
            else
            {
                ShopItem* item = MakeItem(category.c_str(), id.c_str(), i);
                const int tab = TabForCategory(StringHash(category.c_str()), category.c_str());
                if (tab >= 0)
                    m_tabs[tab]->AddItem(item);
                else
                    delete item;
            }
            // The constructor may have moved the list: look the entry up again.
            if (Ombrel::AppStoreItem* again = store->GetPurchasableInfo(i))
                again->addedBySync = false;
        }
    }

    // The given pieces are named by their store ids; a location holds the piece an id delivers.
    for (int k = 0; k < 3; ++k)
        if (!found[k])
        {
            // A location whose fallback was equipped during the scan is also unconfirmed, so the
            // given piece replaces that fallback. When the store has no entry for the id, or the
            // entry delivers an empty identifier, the id itself is equipped.
            const Ombrel::AppStoreItem* given = store->GetItemFromID(Ombrel::AsciiString(SHOP_WORN[k].given));
            const char* piece = given ? given->GetProductDeliverableIdentifier() : "";
            inventory->EquipItem(piece[0] ? piece : SHOP_WORN[k].given, SHOP_WORN[k].location);
        }

    CashPrestigeBadges();
}

void Shop::CashPrestigeBadges()
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    const char* const badge = "PRESTIGE_BADGE";
    // Each owned badge becomes one collected mission badge. When none are owned, nothing changes.
    const s32 badges = inventory->GetItemQty(badge);
    if (badges <= 0)
        return;
    for (s32 n = 0; n < badges; ++n)
        MissionBadgeManager::GetInstance()->CollectNewBadge();
    // Setting the quantity reports the change only for an item the local list holds; the
    // service's count would otherwise hand the badges back at the next synchronisation.
    if (!inventory->GetItemPtr(badge))
        inventory->StoreSetInventory(badge, badges);
    inventory->SetItemQty(badge, 0);
}

void Shop::GiveDefaultItems()
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    // These are the three given ids from SHOP_WORN in head, body, vorizuv order. Each quantity is
    // set to exactly 1, whatever was owned before.
    const char* const defaults[3] = {"4742", "4732", "4752"};
    for (const char* id : defaults)
        inventory->SetItemQty(id, 1);
    // Marking the entries non-consumable affects their rows, for instance NameText then shows an
    // owned count above one. An id with no store entry is skipped.
    for (const char* id : defaults)
        if (Ombrel::AppStoreItem* entry = Ombrel::InAppStoreManager::GetInstance()->GetItemFromID(id))
            entry->consumable = false;
}

void Shop::AutoCorrectInventory()
{
    // A nonzero launchUrlValue is taken as an item hash. The item is given, its row refreshed from
    // its own tab and category index, then equipped.
    if (game_work.launchUrlValue != 0)
        if (ShopItem* item = GiveItem(static_cast<unsigned long>(game_work.launchUrlValue)))
        {
            item->UpdateInformation(item->GetMyTabPtr(), item->GetCategoryIdx());
            item->EquipItem();
        }
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    // The fallback is equipped only where nothing at all is worn. An item that is worn but no
    // longer owned is left for UpdateItems.
    for (int k : {1, 2, 0})
        if (ShopWorn(SHOP_WORN[k].location).empty())
            inventory->EquipItem(SHOP_WORN[k].fallback, SHOP_WORN[k].location);
}

void Shop::SyncedCallback()
{
    game_work.shopSynced = true;
    // Emptiness is read before the backup loads. The backup is saved again only when the inventory
    // already held something, after the default quantities of 1 are set.
    const bool wasEmpty = Ombrel::InventoryManager::GetInstance()->IsEmpty();
    InventoryBackupSystem::GetInstance()->Load();
    if (game_work.pShop)
        game_work.pShop->GiveDefaultItems();
    if (!wasEmpty)
        InventoryBackupSystem::GetInstance()->Save();
    if (game_work.pShop)
        game_work.pShop->AutoCorrectInventory();
}

void Shop::CatalogUpdateCallback()
{
    if (game_work.pShop)
        game_work.pShop->UpdateItems();
}

ShopItem* Shop::GetItem(const char* identifier)
{
    for (ShopTab* tab : m_tabs)
        if (ShopItem* item = tab->GetItem(identifier))
            return item;
    return nullptr;
}

ShopItem* Shop::GiveItem(const char* identifier)
{
    if (!identifier)
        return nullptr;
    if (std::strcmp(identifier, SHOP_RANDOM_ITEM) != 0)
    {
        for (ShopTab* tab : m_tabs)
            if (ShopItem* item = tab->GiveItem(identifier))
                return item;
        return nullptr;
    }
    // Each tab reports its quick-pick count, and one random index across all of them picks the
    // tab. For example, with counts 2, 0 and 3 the total is 5, and n = 3 passes tab 0 (indices 0
    // to 1) and the empty tab 1, then lands in tab 2 as its item 3 - 2 = 1.
    int counts[TAB_COUNT];
    int total = 0;
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        counts[i] = m_tabs[i]->GetQuickPickQTY();
        total += counts[i];
    }
    // With no quick-pick items anywhere, the result is null and the modulo below never divides by
    // zero.
    if (total == 0)
        return nullptr;
    const int n = static_cast<int>(static_cast<unsigned long>(mt.genrand_int31()) % static_cast<unsigned long>(total));
    int start = 0;
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        if (n < start + counts[i])
            return m_tabs[i]->GiveItem(n - start);
        start += counts[i];
    }
    return nullptr;
}

ShopItem* Shop::GiveItem(unsigned long itemHash)
{
    for (ShopTab* tab : m_tabs)
        if (ShopItem* item = tab->GiveItem(itemHash))
            return item;
    return nullptr;
}

int Shop::MoveFormerItems()
{
    if (!Ombrel::SNP_CorvixNet::HasInstance())
        return 0;
    // The Other tab sold the head start as item 7001 before it sold it as the item a run's
    // button spends.
    static const char* const FORMER_HEAD_START = "7001";
    return Ombrel::SNP_CorvixNet::GetInstance()->MoveFormerItemCount(FORMER_HEAD_START,
                                                                     HUDElement_HeadStart::GetItemIdentifier());
}
