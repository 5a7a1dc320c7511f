// The shop's catalogue: skus placed into tabs by category, the store entries a
// synchronisation adds, the default and worn items, the random quick pick, and the
// consumables the pack's Other tab sells.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "Game/App/GameHelpers.h"
#include "Game/App/MersenneTwister.h"
#include "Game/HUD/HUDConsumables.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopMissionItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // One catalogue line for Build: the deliverable identifier and the category string the shop
    // uses to choose a tab and row class.
    struct Sku
    {
        const char* deliverable;
        const char* category;
    };

    class ShopCatalogue : public ShopTest::Fixture
    {
    protected:
        // The base fixture's SetUp runs first. The folder is then created before the direct file
        // system is initialised on "override/", so the file system has a place to read the
        // catalogue from. It is registered under the hash of "override" with priority 9.
        void SetUp() override
        {
            ShopTest::Fixture::SetUp();
            // Searched before the asset pack, so the test's catalogue replaces the pack's.
            std::filesystem::create_directories(m_folder + "/override/xml");
            Ombrel::FileSystem_Direct* files = new Ombrel::FileSystem_Direct();
            files->Initialise("override/", true);
            FileManager::GetInstance().AddSystem(files, StringHash("override"), 9);
        }
        // The built shop is destroyed first. game_work.pShop is then pointed back at the fixture's
        // m_shop, and the base TearDown runs with that pointer in place.
        void TearDown() override
        {
            m_built.reset();
            game_work.pShop = &m_shop;
            ShopTest::Fixture::TearDown();
        }

        // A catalogue of the skus, each with new unique identifiers and its own deliverable
        // (unless told otherwise), then a shop built from it.
        Shop& Build(const std::vector<Sku>& skus, bool deliverables = true, const char* extraCurrency = nullptr)
        {
            // The coin currency is listed under the name "Renamed". The currency test expects the
            // inventory to keep its own name for it and ignore this one.
            Json::Value root;
            Json::Value currency;
            currency["currency"]["identifier"] = COIN_CURRENCY_ID;
            currency["currency"]["name"] = "Renamed";
            root["currencies"].append(currency);
            // Adds a named second currency and an entry with an empty identifier. Only the named
            // one is checked to arrive.
            if (extraCurrency)
            {
                Json::Value extra;
                extra["currency"]["identifier"] = extraCurrency;
                extra["currency"]["name"] = "Gems";
                root["currencies"].append(extra);
                Json::Value empty;
                empty["currency"]["identifier"] = "";
                root["currencies"].append(empty);
            }
            // Set to an empty array up front, so the key holds an array even when no skus are
            // given or deliverables is false.
            root["deliverables"] = Json::Value(Json::arrayValue);
            for (const Sku& s : skus)
            {
                Json::Value sku;
                // Every sku takes a fresh id from ShopTest::NewUniqueId, so two skus with the same
                // deliverable (TWIN) stay separate entries; the other fields come from
                // ShopTest::Sku.
                sku["sku"] = ShopTest::Sku(ShopTest::NewUniqueId(), {10, s.deliverable, s.category, true, 1});
                root["skus"].append(sku);
                Json::Value deliverable;
                deliverable["deliverable"]["identifier"] = s.deliverable;
                deliverable["deliverable"]["unique"] = true;
                // With deliverables false, the deliverable is built but never appended. This is
                // how the tests make a sku that has no matching deliverable.
                if (deliverables)
                    root["deliverables"].append(deliverable);
            }
            // The styled JSON overwrites the override catalogue, and a new Shop is then
            // constructed to read it.
            Write(Json::StyledWriter().write(root));
            return Rebuild();
        }
        // Always the same path, so the last Write or Build before a Rebuild decides what the shop
        // reads.
        void Write(const std::string& text) { std::ofstream(m_folder + "/override/xml/ios_store.json") << text; }
        Shop& Rebuild()
        {
            // The old shop is destroyed before the new one is constructed, so two Shop objects
            // never exist at the same time.
            m_built.reset();
            m_built.reset(new Shop());
            return *m_built;
        }

        // The deliverable identifiers of a tab's rows, in order.
        static std::vector<std::string> Rows(Shop& shop, int tab)
        {
            // Keeps the tab's own GetItems order, which the placement tests compare element by
            // element.
            std::vector<std::string> rows;
            for (ShopItem* item : shop.GetTabPtr(tab)->GetItems())
                rows.push_back(item->GetDeliverableIdentifier());
            return rows;
        }

        // Owns the shop under test. Rebuild replaces it and TearDown releases it.
        std::unique_ptr<Shop> m_built;
    };
}

TEST_F(ShopCatalogue, SkusGoToTheirTabsByCategoryInTheirGroups)
{
    Shop& shop = Build({{"LATE_HAT", "Fashion_1_1"},
                        {"HAT", "Fashion_Head"},
                        {"LATE_COAT", "Fashion_Body_1_1_5"},
                        {"COAT", "Fashion_Body"},
                        {"PLAIN_OLD", "VehicleUpgrades"},
                        {"NEW_MAGNET_BIRD", "VehicleUpgrades_1_1"},
                        {"PLAIN_NEW", "VehicleUpgrades_1_1"},
                        {"MAGNET_MECH", "VehicleUpgrades"},
                        {"PET", "Vorizuvs_1_1"},
                        {"EXTRA", "OtherItems"},
                        {"UNLOCK_MISSION_4", "MissionUnlockDifficulty_2"},
                        {"GOLD", "Premium"},
                        {"NOWHERE", "Nonsense"},
                        {"LOWER_GADGET", "perks"}});
    // The catalogue lists LATE_HAT first, yet the rows from the unsuffixed categories
    // (Fashion_Head, Fashion_Body) must come before those from the suffixed ones (_1_1, _1_1_5).
    EXPECT_EQ(Rows(shop, 0), std::vector<std::string>({"HAT", "COAT", "LATE_HAT", "LATE_COAT"}));
    // Vorizuvs_1_1 still lands in tab 1: the suffix changes the group, not the tab.
    EXPECT_EQ(Rows(shop, 1), std::vector<std::string>({"PET"}));
    // The catalogue order is PLAIN_OLD, NEW_MAGNET_BIRD, PLAIN_NEW, MAGNET_MECH. The expected
    // order puts the two identifiers that contain MAGNET first, and within each pair the
    // unsuffixed category comes before _1_1.
    EXPECT_EQ(Rows(shop, 2), std::vector<std::string>({"MAGNET_MECH", "NEW_MAGNET_BIRD", "PLAIN_OLD", "PLAIN_NEW"}));
    // OtherItems and MissionUnlockDifficulty_2 share tab 3.
    EXPECT_EQ(Rows(shop, 3), std::vector<std::string>({"EXTRA", "UNLOCK_MISSION_4"}));
    // Lowercase "perks" still places the row in tab 4.
    EXPECT_EQ(Rows(shop, 4), std::vector<std::string>({"LOWER_GADGET"}));
    EXPECT_EQ(Rows(shop, 7), std::vector<std::string>({"GOLD"}));
    // "Nonsense" matches no tab, so GetItem finds nothing.
    EXPECT_EQ(shop.GetItem("NOWHERE"), nullptr) << "an unplaced category leaves no row";
    bool registered = false;
    Ombrel::InAppStoreManager* store = Ombrel::InAppStoreManager::GetInstance();
    // Scans every purchasable entry: an unplaced sku is still registered in the store even though
    // no tab shows it.
    for (s32 i = 0; i < store->GetPurchasableCount(); ++i)
        registered = registered || std::string(store->GetPurchasableInfo(i)->GetProductDeliverableIdentifier()) == "NOWHERE";
    EXPECT_TRUE(registered) << "its store entry stays";
}

TEST_F(ShopCatalogue, TheClassFollowsTheExactCategoryThenTheMissionPrefix)
{
    // The same identifiers are given different categories, so the row class can be shown to follow
    // the category and not the name.
    Shop& shop = Build({{"UNLOCK_MISSION_7", "Perks"},
                        {"UNLOCK_MISSION_8", "MissionUnlockDifficulty_1"},
                        {"LOWER_GADGET", "perks"},
                        {"GADGET", "Perks"}});
    struct
    {
        const char* id;
        bool perk;
        bool mission;
    } const cases[] = {{"UNLOCK_MISSION_7", true, false},
                       {"UNLOCK_MISSION_8", false, true},
                       {"LOWER_GADGET", false, false},
                       {"GADGET", true, false}};
    // "Perks" exactly gives a PerkItem, even for an UNLOCK_MISSION identifier. Lowercase "perks"
    // gives neither class. A MissionUnlockDifficulty category gives a ShopMissionItem.
    for (const auto& c : cases)
    {
        ShopItem* item = shop.GetItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(dynamic_cast<PerkItem*>(item) != nullptr, c.perk) << c.id;
        EXPECT_EQ(dynamic_cast<ShopMissionItem*>(item) != nullptr, c.mission) << c.id;
    }
    // Three of the four land in tab 4 (the two "Perks" rows and the lowercase one);
    // UNLOCK_MISSION_8 goes to tab 3.
    EXPECT_EQ(shop.GetTabPtr(4)->GetItemsTotalSize(), 3);
}

TEST_F(ShopCatalogue, SkusNeedAMatchingDeliverableAndBannersANonEmptyList)
{
    // The ShopAdBanners sku becomes one banner ad and no row. The two TWIN skus have different
    // ids, so each gives its own row.
    Shop& withList = Build({{"SALE", "ShopAdBanners"}, {"TWIN", "OtherItems"}, {"TWIN", "OtherItems"}});
    ASSERT_EQ(withList.GetBanner().GetAds().size(), 1u);
    EXPECT_EQ(Rows(withList, 3), std::vector<std::string>({"TWIN", "TWIN"})) << "two skus, two rows";

    // With no deliverables listed, the banner list stays empty and no row is made.
    Shop& without = Build({{"SALE", "ShopAdBanners"}, {"LONELY", "OtherItems"}}, false);
    EXPECT_TRUE(without.GetBanner().GetAds().empty());
    EXPECT_EQ(without.GetItem("LONELY"), nullptr);
}

TEST_F(ShopCatalogue, CurrenciesAreAddedOnceAndKeepWhatTheInventoryHolds)
{
    // The inventory is given 1234 coins before the shop reads a catalogue that renames the coin
    // currency.
    Coins() = 1234;
    Build({}, true, "net.skarvel.test.gems");
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    ASSERT_NE(inventory->GetCurrencyPtr("net.skarvel.test.gems"), nullptr);
    EXPECT_STREQ(inventory->GetCurrencyPtr("net.skarvel.test.gems")->name, "Gems");
    EXPECT_STRNE(inventory->GetCurrencyPtr(COIN_CURRENCY_ID)->name, "Renamed");
    // The coin quantity held before the build survives it unchanged.
    EXPECT_EQ(inventory->GetCurrencyQty(COIN_CURRENCY_ID), 1234);
}

TEST_F(ShopCatalogue, ABrokenCatalogueGivesAShopWithoutCatalogueRows)
{
    // Whitespace, truncated JSON, an array root, and an object whose skus and deliverables have
    // the wrong types. Each must still construct a Shop.
    for (const char* text : {" ", "{\"skus\": [", "[1, 2]", "{\"skus\": 5, \"deliverables\": {}}"})
    {
        Write(text);
        Shop& shop = Rebuild();
        // Only the catalogue tabs 0 to 4 are checked for emptiness.
        for (int tab = 0; tab < 5; ++tab)
            EXPECT_EQ(shop.GetTabPtr(tab)->GetItemsTotalSize(), 0) << text;
    }
}

TEST_F(ShopCatalogue, ARandomItemIsPickedAcrossTheTabsUnboughtRows)
{
    // Quick-pick counts 0, 2, 0, 3 in tabs 0 to 3: n = r mod 5 picks tab 1's row n for n
    // of 0 and 1, and tab 3's row n - 2 for n of 2 to 4.
    for (int n = 0; n < 5; ++n)
    {
        // Finds the smallest seed whose first genrand_int31 gives n modulo 5. The separate probe
        // generator leaves mt untouched.
        u32 seed = 1;
        for (;; ++seed)
        {
            MersenneTwister probe(seed);
            if (probe.genrand_int31() % 5 == n)
                break;
        }
        // Rebuilt for each n, so the five rows carry new ids and none is bought yet when GiveItem
        // picks.
        Shop& shop = Build({{"PET_A", "Vorizuvs"},
                            {"PET_B", "Vorizuvs"},
                            {"THING_A", "OtherItems"},
                            {"THING_B", "OtherItems"},
                            {"THING_C", "OtherItems"}});
        std::vector<int> counts;
        for (int tab = 0; tab < 8; ++tab)
            counts.push_back(shop.GetTabPtr(tab)->GetQuickPickQTY());
        // Confirms the layout the leading comment's arithmetic assumes before the pick is made.
        ASSERT_EQ(counts, std::vector<int>({0, 2, 0, 3, 0, 0, 0, 0}));
        const char* const expected[5] = {"PET_A", "PET_B", "THING_A", "THING_B", "THING_C"};
        // Seeding mt just before GiveItem makes its draw the probed one. For example, a remainder
        // of 3 picks tab 3's row 1, THING_B.
        mt.init_genrand(seed);
        ShopItem* given = shop.GiveItem("COLLECT_RND_ITEM");
        ASSERT_NE(given, nullptr) << n;
        EXPECT_STREQ(given->GetDeliverableIdentifier(), expected[n]) << n;
    }
    // With no catalogue rows there is nothing to pick, and GiveItem returns nullptr.
    Shop& empty = Build({});
    EXPECT_EQ(empty.GiveItem("COLLECT_RND_ITEM"), nullptr);
}

TEST_F(ShopCatalogue, ASynchronisationTakesEachAddedEntryOnce)
{
    // The entries are added straight to the store after the shop exists, marked addedBySync, and
    // only UpdateItems brings them into the tabs.
    Shop& shop = Build({});
    Ombrel::InAppStoreManager* store = Ombrel::InAppStoreManager::GetInstance();
    struct
    {
        const char* deliverable;
        const char* category;
        int tab;
    } const added[] = {{"SYNC_PET", "Vorizuvs_1_1_5", 1},
                       {"SYNC_BANNER", "ShopAdBanners", -1},
                       {"SYNC_ODD", "Odd", -1},
                       {"SYNC_GADGET", "Perks", 4},
                       {"SYNC_UNLOCK", "MissionUnlockDifficulty_3", 3}};
    for (const auto& a : added)
    {
        Ombrel::AppStoreItem entry;
        entry.uniqueItemID = Ombrel::AsciiString(std::to_string(ShopTest::NewUniqueId()).c_str());
        // Copies at most the field size minus one characters of each name.
        std::strncpy(entry.deliverableIdentifier, a.deliverable, sizeof entry.deliverableIdentifier - 1);
        std::strncpy(entry.category, a.category, sizeof entry.category - 1);
        entry.addedBySync = true;
        store->AddPurchasableItem(&entry);
    }
    // Called twice: the second pass must not add the same entries again, which the one-row checks
    // below confirm.
    shop.UpdateItems();
    shop.UpdateItems();
    for (const auto& a : added)
    {
        int tab = -1;
        for (int t = 0; t < 8; ++t)
            if (shop.GetTabPtr(t)->GetItem(a.deliverable))
                tab = t;
        // -1 means no tab holds the entry: the banner sku and the "Odd" category get no row. The
        // suffixed Vorizuvs category goes to tab 1, Perks to tab 4 and the mission unlock to tab
        // 3.
        EXPECT_EQ(tab, a.tab) << a.deliverable;
        if (tab >= 0)
        {
            EXPECT_EQ(shop.GetTabPtr(tab)->GetItemsTotalSize(), 1) << a.deliverable;
        }
    }
    EXPECT_TRUE(dynamic_cast<PerkItem*>(shop.GetItem("SYNC_GADGET")) != nullptr);
    ASSERT_EQ(shop.GetBanner().GetAds().size(), 1u);
    // The ad's m_storeIndex is a store index, and it must lead back to the SYNC_BANNER entry.
    EXPECT_STREQ(store->GetPurchasableInfo(shop.GetBanner().GetAds()[0].m_storeIndex)->GetProductDeliverableIdentifier(),
                 "SYNC_BANNER");
}

TEST_F(ShopCatalogue, ASynchronisationRepairsWornItemsAndCashesPrestigeBadges)
{
    // OLD_PET is in the shop but not owned, OWNED_HAT is owned, and LOST_COAT has no store entry
    // at all; each is worn before the synchronisation.
    Shop& shop = Build({{"OLD_PET", "Vorizuvs"}, {"OWNED_HAT", "Fashion_Head"}});
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    Owned("OWNED_HAT") = 1;
    // Three prestige badges are held before UpdateItems and must be at 0 afterwards.
    Owned("PRESTIGE_BADGE") = 3;
    inventory->EquipItem("OLD_PET", "CLOTHING_VORIZUV");
    inventory->EquipItem("OWNED_HAT", "CLOTHING_HEAD");
    inventory->EquipItem("LOST_COAT", "CLOTHING_BODY");
    shop.UpdateItems();
    std::string worn[3];
    inventory->GetItem("CLOTHING_VORIZUV", worn[0]);
    inventory->GetItem("CLOTHING_HEAD", worn[1]);
    inventory->GetItem("CLOTHING_BODY", worn[2]);
    // This catalogue has no store entries for 4752 or 4732, so the slots end with those ids as
    // they are. The given-item test below adds entries for them and sees piece names instead.
    EXPECT_EQ(worn[0], "4752") << "an unowned vorizuv, then no owned one found";
    EXPECT_EQ(worn[1], "OWNED_HAT") << "owned and in the shop";
    EXPECT_EQ(worn[2], "4732") << "no store entry for it: nothing owned found";
    ASSERT_NE(inventory->GetItemPtr("PRESTIGE_BADGE"), nullptr);
    EXPECT_EQ(inventory->GetItemPtr("PRESTIGE_BADGE")->qty, 0);
}

TEST_F(ShopCatalogue, DefaultsAreGivenOnlyAfterSynchronisingAndEmptySlotsAreFilled)
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    // Starts unsynchronised with none of the three default ids owned, so the build alone can be
    // shown not to grant them.
    game_work.shopSynced = false;
    for (const char* id : {"4742", "4732", "4752"})
        inventory->SetItemQty(id, 0);
    Build({});
    EXPECT_EQ(inventory->GetItemPtr("4742")->qty, 0)
        << "not owned before the first synchronisation";
    // Even before synchronising, each slot already holds its default piece name.
    const char* const slots[3][2] = {
        {"CLOTHING_HEAD", "DEFAULT_HEAD"}, {"CLOTHING_BODY", "DEFAULT_BODY"}, {"CLOTHING_VORIZUV", "VORIZUV_DEFAULT"}};
    for (const auto& s : slots)
    {
        std::string worn;
        inventory->GetItem(s[0], worn);
        EXPECT_EQ(worn, s[1]);
    }

    // The static callback marks the shop synchronised and gives one of each default id.
    Shop::SyncedCallback();
    EXPECT_TRUE(game_work.shopSynced);
    for (const char* id : {"4742", "4732", "4752"})
    {
        ASSERT_NE(inventory->GetItemPtr(id), nullptr) << id;
        EXPECT_EQ(inventory->GetItemPtr(id)->qty, 1) << id;
    }
    // Restores the unsynchronised flag so later tests do not start synchronised.
    game_work.shopSynced = false;
}

// The pack's Other tab sells the consumables a run spends: each row's unique identifier, the
// inventory item a coin purchase adds, is the identifier the run's button reads, and so is
// its deliverable, under which every start's catalogue refresh keeps the inventory record
// that a use lowers. The service's catalogue lists each one too (an unlisted item is never
// recorded), at the same price and texts, and every row the tab file names exists.
TEST_F(ShopCatalogue, ThePacksOtherTabSellsTheConsumablesTheRunSpends)
{
    // Rebuilt without a Write, so the rows checked here are those of the catalogue the file system
    // finds.
    Shop& shop = Rebuild();
    const std::vector<ShopItem*>& rows = shop.GetTabPtr(3)->GetItems();

    std::ifstream tabFile(TestFiles::AssetPack() + "/xml/shop/other.xml");
    std::stringstream tabText;
    tabText << tabFile.rdbuf();
    const std::string text = tabText.str();
    // Captures the digits of each uniqueID element. Every id the tab file names must match the
    // unique id of some row.
    const std::regex uniqueId("<uniqueID>([0-9]+)</uniqueID>");
    int listed = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), uniqueId), end; it != end; ++it, ++listed)
    {
        const std::string id = (*it)[1];
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [&](ShopItem* row) { return *row->GetUniqueItemID() == id.c_str(); }))
            << "the tab file names " << id << ", which the catalogue lacks";
    }
    // The tab file names exactly four rows, one for each consumable below.
    EXPECT_EQ(listed, 4);

    std::ifstream offlineFile(TestFiles::AssetPack() + "/xml/offline.json");
    std::stringstream offlineText;
    offlineText << offlineFile.rdbuf();
    Json::Value offline;
    // The service's catalogue must parse; its items are keyed by catalogue id.
    ASSERT_TRUE(Ombrel::ParseJsonText(offlineText.str(), offline));
    const Json::Value& service = offline["catalogue"]["items"];

    struct Consumable
    {
        const char* id;
        const char* icon;
    };
    // The run's identifier for each consumable and the icon its row must show. The array order is
    // the order the tab's first four rows must follow.
    const Consumable consumables[] = {{HUDElement_Bomb::GetItemIdentifier(), "consumablebomb"},
                                      {HUDElement_Revive::GetItemIdentifier(), "consumablerevive"},
                                      {HUDElement_HeadStart::GetItemIdentifier(), "consumableskip"},
                                      {HUDElement_HeadStartLong::GetItemIdentifier(), "consumableskiplong"}};
    const size_t sold = sizeof consumables / sizeof consumables[0];
    // Guarantees rows[i] stays in range for every consumable.
    ASSERT_GE(rows.size(), sold);
    std::set<std::string> titles;
    int total = 0;
    for (size_t i = 0; i < sold; ++i)
    {
        const Consumable& c = consumables[i];
        ShopItem* row = rows[i];
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(row->GetUniqueItemID()->c_str(), c.id) << "the tab's order";
        EXPECT_STREQ(row->GetDeliverableIdentifier(), c.id);
        EXPECT_STREQ(row->GetIconName(), c.icon);
        EXPECT_TRUE(std::filesystem::exists(TestFiles::AssetPack() + "/textures/menus/shop/itemicons/" + c.icon + ".tex"));
        EXPECT_TRUE(row->IsConsumable());
        EXPECT_EQ(row->GetDeliverableQty(), 1);
        EXPECT_GT(row->GetCost(), 0);
        ASSERT_NE(row->GetTitle(), nullptr);
        // insert returns false for a title already seen, so two consumables with one name fail
        // here.
        EXPECT_TRUE(titles.insert(row->GetTitle()).second) << "a name of its own";
        // The sum of the four prices funds exactly one purchase of each below.
        total += row->GetCost();

        const Json::Value& entry = service[c.id];
        ASSERT_TRUE(entry.isObject()) << "the service's catalogue lacks it";
        EXPECT_EQ(entry["catalogueId"].asString(), c.id);
        // The service stores the price as a string, so the row's integer cost is formatted before
        // comparing.
        EXPECT_EQ(entry["cost"].asString(), std::to_string(row->GetCost()));
        EXPECT_EQ(entry["qtyInPack"].asInt(), 1);
        EXPECT_TRUE(entry["consumable"].asBool());
        // A text of the string table is named by its key in both catalogues.
        auto shown = [](const Json::Value& text) {
            const std::string raw = text.asString();
            // A value starting with "STR_" is looked up without those four characters:
            // "STR_SHOP_MISSION_PURCHASE" reads the key "SHOP_MISSION_PURCHASE". Any other value
            // is compared as written.
            return raw.rfind("STR_", 0) == 0 ? std::string(GETSTRING(&game_work.stringTable, raw.c_str() + 4)) : raw;
        };
        EXPECT_EQ(shown(entry["name"]), row->GetTitle());
        EXPECT_EQ(shown(entry["description"]), row->GetDescription());
    }

    // Each purchase lands where the run's button counts.
    Stocked().m_currencies[COIN_CURRENCY_ID] = total;
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    for (size_t i = 0; i < sold; ++i)
    {
        // Each purchase must add exactly one of the item under the run's identifier.
        EXPECT_TRUE(rows[i]->BuyItem(false)) << consumables[i].id;
        EXPECT_EQ(inventory->GetItemQty(consumables[i].id), 1) << consumables[i].id;
    }
    // The coins were set to the summed prices, so 0 shows each purchase was charged its full cost.
    EXPECT_EQ(inventory->GetCurrencyQty(COIN_CURRENCY_ID), 0);
}

// Every row a tab file of the pack names is sold: the store's catalogue has a sku for it (by
// unique identifier, or in the gadgets file by deliverable) whose deliverable is listed, the
// pack's shop has the row in that tab with a name that resolves and an icon painted for it
// (a picture no other row of the tab shows; a vorizuv's painted for its kind),
// and the service's catalogue lists it at the store's price and texts (an item it lacks is
// never recorded when bought).
TEST_F(ShopCatalogue, EveryRowATabFileNamesIsInBothCataloguesWithANameAndAnIcon)
{
    Shop& shop = Rebuild();
    // Reads a file from the pack's xml folder and returns whether it parsed as JSON.
    auto load = [](const std::string& name, Json::Value& into) {
        std::ifstream file(TestFiles::AssetPack() + "/xml/" + name);
        std::stringstream text;
        text << file.rdbuf();
        return Ombrel::ParseJsonText(text.str(), into);
    };
    Json::Value store, offline;
    ASSERT_TRUE(load("ios_store.json", store));
    ASSERT_TRUE(load("offline.json", offline));
    const Json::Value& service = offline["catalogue"]["items"];

    struct TabFile
    {
        int tab;
        const char* file;
        const char* key; // the element that matches a row to the catalogue
        const char* icons; // the folder of the rows' icons
    };
    // Only the gadgets file matches its rows by itemHash, compared with the sku's deliverable
    // identifier, and keeps its icons in a gadgets subfolder.
    const TabFile files[] = {{0, "fashion.xml", "uniqueID", "itemicons/"},
                             {1, "vorizuvs.xml", "uniqueID", "itemicons/"},
                             {2, "upgrades.xml", "uniqueID", "itemicons/"},
                             {3, "other.xml", "uniqueID", "itemicons/"},
                             {4, "perks.xml", "itemHash", "itemicons/gadgets/"},
                             {5, "mystuff.xml", "uniqueID", "itemicons/"},
                             {6, "achievements.xml", "uniqueID", "itemicons/"},
                             {7, "premium.xml", "uniqueID", "itemicons/"}};
    // With std::regex's default grammar, '.' does not match a line break, so only an item written
    // on a single line is found.
    const std::regex item("<item>(.*?)</item>");
    int rows = 0;
    // The costume catalogue the rows are worn from.
    if (Clothing::Count(2) == 0)
        ASSERT_TRUE(Clothing::LoadContent());
    // Per tab: the icon names seen so far, and each icon file's bytes mapped to the first name
    // that used them. A repeated name or a repeated picture is caught this way.
    std::set<std::string> icons[8];
    std::map<std::string, std::string> paintings[8]; // a tab's icon images, by their bytes
    for (const TabFile& f : files)
    {
        std::ifstream in(TestFiles::AssetPack() + "/xml/shop/" + f.file);
        ASSERT_TRUE(in.good()) << f.file;
        std::stringstream tabText;
        tabText << in.rdbuf();
        const std::string text = tabText.str();
        // As when the tab is shown: the rows learn their slots from their categories.
        shop.GetTabPtr(f.tab)->UpdateInformation();
        for (std::sregex_iterator it(text.begin(), text.end(), item), end; it != end; ++it, ++rows)
        {
            const std::string body = (*it)[1];
            std::smatch key, icon;
            // The key's text runs up to the next '<'; an item without the key element fails the
            // test.
            ASSERT_TRUE(std::regex_search(body, key, std::regex(std::string("<") + f.key + ">([^<]+)<"))) << body;
            ASSERT_TRUE(std::regex_search(body, icon, std::regex("<icon>([^<]+)<"))) << body;
            const std::string id = key[1];
            SCOPED_TRACE(std::string(f.file) + " " + id);

            const bool byUniqueId = std::string(f.key) == "uniqueID";
            const Json::Value* sku = nullptr;
            // Every matching sku is visited, and the last one found is kept.
            for (const Json::Value& entry : store["skus"])
                if (byUniqueId ? std::to_string(entry["sku"]["id"].asUInt()) == id
                               : entry["sku"]["deliverable_identifier"].asString() == id)
                    sku = &entry["sku"];
            ASSERT_NE(sku, nullptr) << "no sku in the store's catalogue";
            // Taken from the sku even when matched by deliverable, because rows and the service's
            // entries are found by this unique id.
            const std::string uniqueId = std::to_string((*sku)["id"].asUInt());
            const std::string deliverable = (*sku)["deliverable_identifier"].asString();
            bool delivered = false;
            for (const Json::Value& entry : store["deliverables"])
                delivered = delivered || entry["deliverable"]["identifier"].asString() == deliverable;
            EXPECT_TRUE(delivered) << "its deliverable is not listed";

            ShopItem* row = nullptr;
            for (ShopItem* candidate : shop.GetTabPtr(f.tab)->GetItems())
                if (*candidate->GetUniqueItemID() == uniqueId.c_str())
                    row = candidate;
            ASSERT_NE(row, nullptr) << "no row in tab " << f.tab;
            EXPECT_STREQ(row->GetIconName(), icon.str(1).c_str());
            EXPECT_TRUE(std::filesystem::exists(TestFiles::AssetPack() + "/textures/menus/shop/" + f.icons +
                                                icon.str(1) + ".tex"))
                << icon.str(1);
            ASSERT_NE(row->GetTitle(), nullptr);
            const std::string title = row->GetTitle();
            EXPECT_FALSE(title.empty());
            // A title equal to STRING_NOT_FOUND or still starting with STR_ means the string-table
            // lookup did not resolve.
            EXPECT_NE(title, STRING_NOT_FOUND) << (*sku)["title"];
            EXPECT_NE(title.rfind("STR_", 0), 0u);
            ASSERT_NE(row->GetDescription(), nullptr);
            EXPECT_STRNE(row->GetDescription(), STRING_NOT_FOUND) << (*sku)["description"];

            const Json::Value& listed = service[uniqueId];
            ASSERT_TRUE(listed.isObject()) << "the service's catalogue lacks " << uniqueId;
            EXPECT_EQ(listed["catalogueId"].asString(), uniqueId);
            EXPECT_EQ(listed["name"].asString(), (*sku)["title"].asString());
            EXPECT_EQ(listed["description"].asString(), (*sku)["description"].asString());
            EXPECT_EQ(listed["cost"].asString(), std::to_string((*sku)["cost"].asInt()));
            EXPECT_EQ(listed["consumable"].asBool(), row->IsConsumable());
            // A gadget, matched by deliverable, must also have a service entry under that
            // deliverable, priced the same as its entry under the unique id.
            if (!byUniqueId)
            {
                EXPECT_TRUE(service[id].isObject()) << "a gadget is recorded under its deliverable";
                // The entry under the deliverable is the same item: never another price.
                EXPECT_EQ(service[id]["cost"].asString(), listed["cost"].asString());
            }
            // A costume or vorizuv row is a piece the character can wear, of the row's kind.
            if (f.tab <= 1)
            {
                // Vorizuvs are looked up as kind 0; a fashion row uses the clothing type it
                // learned in UpdateInformation, and a negative type fails.
                const int kind = f.tab == 1 ? 0 : row->GetClothingType();
                ASSERT_GE(kind, 0) << "a fashion row is a head or a body";
                ClothingInfo* piece =
                    Clothing::GetClothingInfoPtr(kind, static_cast<unsigned long>(StringHash(deliverable.c_str())));
                EXPECT_NE(piece, nullptr) << "the costume catalogue has no piece " << deliverable;
                // The piece is looked up only to prove it exists, and is released once found.
                if (piece)
                    Clothing::ReleaseClothingInfoPtr(piece);
            }
            EXPECT_TRUE(icons[f.tab].insert(icon.str(1)).second) << "a row of the tab shows another row's icon";
            std::ifstream painted(TestFiles::AssetPack() + "/textures/menus/shop/" + f.icons + icon.str(1) + ".tex",
                                  std::ios::binary);
            std::stringstream image;
            image << painted.rdbuf();
            // emplace fails if these bytes are already stored for the tab, and then
            // shown.first->second names the icon that first used the same picture.
            const auto shown = paintings[f.tab].emplace(image.str(), icon.str(1));
            EXPECT_TRUE(shown.second) << icon.str(1) << " is painted as " << shown.first->second;
            // A vorizuv's icon is painted for its own kind.
            if (f.tab == 1)
            {
                ASSERT_EQ(deliverable.rfind("VORIZUV_", 0), 0u) << deliverable;
                // Drops the 8-character "VORIZUV_" prefix and lowercases the rest, so
                // VORIZUV_STEAM must show the icon "vorizuvsteam".
                std::string kind = deliverable.substr(8);
                for (char& c : kind)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(icon.str(1), "vorizuv" + kind);
            }
        }
    }
    // Fails if no item was found in any tab file, which would make every check above vacuous.
    EXPECT_GT(rows, 0);
}

// Bought in the pack's fashion tab, the top hat and the suit are worn at once in the head and
// body slots, so the matching outfit can be put on; bought in the vorizuvs tab, a vorizuv goes
// on the back.
TEST_F(ShopCatalogue, ThePacksCostumesAndVorizuvsAreWornWhenBought)
{
    Shop& shop = Rebuild();
    struct Bought
    {
        int tab;
        const char* deliverable;
        const char* slot;
    } const cases[] = {{0, "TOPHAT", "CLOTHING_HEAD"},
                       {0, "SUIT_UP", "CLOTHING_BODY"},
                       {1, "VORIZUV_STEAM", "CLOTHING_VORIZUV"},
                       {1, "VORIZUV_LASER", "CLOTHING_VORIZUV"}};
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    for (const Bought& c : cases)
    {
        SCOPED_TRACE(c.deliverable);
        // The tab is refreshed before searching, as the screen does, so the row knows its slot
        // before it is bought.
        shop.GetTabPtr(c.tab)->UpdateInformation();
        ShopItem* row = nullptr;
        for (ShopItem* candidate : shop.GetTabPtr(c.tab)->GetItems())
            if (std::string(candidate->GetDeliverableIdentifier()) == c.deliverable)
                row = candidate;
        ASSERT_NE(row, nullptr);
        // Coins are set to exactly the price, so a balance of 0 afterwards shows the full cost was
        // taken.
        Coins() = row->GetCost();
        // After BuyItem(true) the test expects the piece in its slot and the row equipped.
        EXPECT_TRUE(row->BuyItem(true));
        EXPECT_EQ(Coins(), 0);
        std::string worn;
        EXPECT_TRUE(inventory->GetItem(c.slot, worn));
        EXPECT_EQ(worn, c.deliverable);
        EXPECT_TRUE(row->IsEquiped());
    }
}

// A location left without an owned piece wears the piece its given item delivers: the store
// names the default pieces by id ("4742"), the locations hold piece names.
TEST_F(ShopCatalogue, ASynchronisationWearsThePieceAGivenItemDelivers)
{
    // The catalogue holds only OWNED_HAT. The given items are added as store entries without
    // addedBySync, each naming a piece as its deliverable.
    Shop& shop = Build({{"OWNED_HAT", "Fashion_Head"}});
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    Ombrel::InAppStoreManager* store = Ombrel::InAppStoreManager::GetInstance();
    struct
    {
        const char* id;
        const char* piece;
    } const given[] = {{"4752", "VORIZUV_DEFAULT"}, {"4742", "DEFAULT_HEAD"}, {"4732", "DEFAULT_BODY"}};
    for (const auto& g : given)
    {
        Ombrel::AppStoreItem entry;
        entry.uniqueItemID = Ombrel::AsciiString(g.id);
        std::strncpy(entry.deliverableIdentifier, g.piece, sizeof entry.deliverableIdentifier - 1);
        store->AddPurchasableItem(&entry);
    }
    // LOST_PET and LOST_COAT are not owned, while DEFAULT_HEAD is the head's default piece. The
    // synchronisation replaces only the first two.
    inventory->EquipItem("LOST_PET", "CLOTHING_VORIZUV");
    inventory->EquipItem("DEFAULT_HEAD", "CLOTHING_HEAD");
    inventory->EquipItem("LOST_COAT", "CLOTHING_BODY");
    shop.UpdateItems();
    std::string worn[3];
    inventory->GetItem("CLOTHING_VORIZUV", worn[0]);
    inventory->GetItem("CLOTHING_HEAD", worn[1]);
    inventory->GetItem("CLOTHING_BODY", worn[2]);
    EXPECT_EQ(worn[0], "VORIZUV_DEFAULT") << "the piece 4752 delivers";
    EXPECT_EQ(worn[1], "DEFAULT_HEAD") << "the default head stays";
    EXPECT_EQ(worn[2], "DEFAULT_BODY") << "the piece 4732 delivers";
}

// The pack's gadgets tab sells every gadget but the spidey sense: in the order of the gadget
// table, five to a group and four in the last, each row bought once its group has opened (the
// purchases before it open the next group) and equipped into the emptied first slot, where
// the perk system finds it.
TEST_F(ShopCatalogue, EveryGadgetIsBoughtFromItsRowAndEquipped)
{
    Shop& shop = Rebuild();
    ShopTab* tab = shop.GetTabPtr(ShopTab::TAB_PERKS);
    struct Gadget
    {
        const char* deliverable;
        u32 id;
        int group;
    } const gadgets[] = {
        {"PERK_MAGNET01", PerkSystemManager::PERK_MAGNET, 0},
        {"PERK_TOKEN_MAGNET01", PerkSystemManager::PERK_TOKEN_MAGNET, 0},
        {"PERK_COIN_MULTIPLIER01", PerkSystemManager::PERK_COIN_MULTIPLIER, 0},
        {"PERK_BONUS_SLOT01", PerkSystemManager::PERK_BONUS_SLOT, 0},
        {"PERK_GROUND_BOOST01", PerkSystemManager::PERK_GROUND_BOOST, 0},
        {"PERK_RUBBER_BONES01", PerkSystemManager::PERK_RUBBER_BONES, 1},
        {"PERK_ICY_EXTERIOR01", PerkSystemManager::PERK_ICY_EXTERIOR, 1},
        {"PERK_REWIND01", PerkSystemManager::PERK_REWIND, 1},
        {"PERK_LEAD_BOOTS01", PerkSystemManager::PERK_LEAD_BOOTS, 1},
        {"PERK_SLOW_MISSILES01", PerkSystemManager::PERK_SLOW_MISSILES, 1},
        {"PERK_NO_SCIENTISTS01", PerkSystemManager::PERK_NO_SCIENTISTS, 2},
        {"PERK_DUD_MISSILES01", PerkSystemManager::PERK_DUD_MISSILES, 2},
        {"PERK_IDENTIFY_VEHICLES01", PerkSystemManager::PERK_IDENTIFY_VEHICLES, 2},
        {"PERK_START_IN_VEHICLE01", PerkSystemManager::PERK_START_IN_VEHICLE, 2},
        {"PERK_SLOT_GUARANTEE01", PerkSystemManager::PERK_SLOT_GUARANTEE, 2},
        {"PERK_FLYING_PIG01", PerkSystemManager::PERK_FLYING_PIG, 3},
        {"PERK_DUD_ZAPPERS01", PerkSystemManager::PERK_DUD_ZAPPERS, 3},
        {"PERK_ROBOT_DOG01", PerkSystemManager::PERK_ROBOT_DOG, 3},
        {"PERK_BOOST_MACHINE01", PerkSystemManager::PERK_BOOST_MACHINE, 3},
    };
    // 20 rows: the 19 gadgets below plus the spidey sense.
    ASSERT_EQ(tab->GetItemsTotalSize(), 20) << "a row for each gadget, none more";
    tab->UpdateInformation();
    std::vector<ShopItem*> shown;
    for (ShopItem* row : tab->GetItems())
        if (!row->ShouldSkip())
            shown.push_back(row);
    // Rows that ShouldSkip marks are left out, which leaves the 19 sold gadgets in tab order.
    ASSERT_EQ(shown.size(), sizeof gadgets / sizeof gadgets[0]) << "every gadget but one for sale";
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    int bought = 0;
    for (const Gadget& g : gadgets)
    {
        SCOPED_TRACE(g.deliverable);
        PerkItem* row = dynamic_cast<PerkItem*>(tab->GetItem(g.deliverable));
        ASSERT_NE(row, nullptr) << "no row in the gadgets tab";
        // bought counts earlier purchases, so it indexes this gadget's place among the shown rows.
        EXPECT_EQ(shown[static_cast<size_t>(bought)], row) << "the table's order";
        EXPECT_EQ(row->GetGroupID(), g.group);
        // A layout pass counts the purchases so far; the refresh after it opens the rows.
        tab->Update(*Game::GetInstance());
        tab->UpdateInformation();
        EXPECT_TRUE(tab->IsPerkGroupUnlocked(row->GetGroupID()));
        EXPECT_TRUE(row->CanPurchase());
        EXPECT_FALSE(row->IsPurchased());

        // Metadata is cleared and the perks refreshed before each purchase, so what the first slot
        // holds afterwards comes from this purchase alone.
        Ombrel::InventoryManager::GetInstance()->ClearMetaData();
        perks->UpdatePerks();
        Coins() = row->GetCost();
        ASSERT_GT(row->GetCost(), 0);
        EXPECT_TRUE(row->BuyItem(true));
        EXPECT_EQ(Coins(), 0);
        EXPECT_TRUE(row->IsPurchased());
        std::string slot;
        // Slot 0 must hold the bought gadget's deliverable, and the perk system must report it in
        // use.
        PerkItem::GetPerkInSlot(0, slot);
        EXPECT_EQ(slot, g.deliverable);
        EXPECT_TRUE(row->IsEquiped());
        EXPECT_TRUE(perks->IsUsingPerk(g.id));
        ++bought;
    }
}

// No run asks for the spidey sense, so the pack's gadgets tab does not sell it: its row
// keeps its catalogue entry and price but takes no place in the list, which shows five rows
// in each group but the last. A player who bought it before sees its row in the second group
// and wears it and takes it off there.
TEST_F(ShopCatalogue, TheSpideySenseIsNotSoldButItsOwnerWearsIt)
{
    Shop& shop = Rebuild();
    ShopTab* tab = shop.GetTabPtr(ShopTab::TAB_PERKS);
    PerkItem* spidey = dynamic_cast<PerkItem*>(tab->GetItem("PERK_SPIDEY_SENSE01"));
    ASSERT_NE(spidey, nullptr) << "the row and its catalogue entry are kept";
    EXPECT_EQ(spidey->GetCost(), 1750);
    Game& game = *Game::GetInstance();
    // Runs a layout pass, then counts the active, unskipped gadget rows in each of groups 0 to 3.
    auto groups = [tab, &game]() {
        tab->Update(game);
        std::vector<int> rows(4, 0);
        for (ShopItem* row : tab->GetItems())
        {
            PerkItem* gadget = dynamic_cast<PerkItem*>(row);
            if (gadget && !row->ShouldSkip() && row->IsActive() && gadget->GetGroupID() < 4)
                ++rows[static_cast<size_t>(gadget->GetGroupID())];
        }
        return rows;
    };
    EXPECT_TRUE(spidey->ShouldSkip());
    // Without the spidey sense the groups hold 5, 5, 5 and 4 rows.
    EXPECT_EQ(groups(), std::vector<int>({5, 5, 5, 4}));
    EXPECT_FALSE(spidey->IsActive()) << "on sale";
    EXPECT_NE(tab->GetShopItemWithBadge(), spidey);

    // Owning the row's unique id makes it shown again, and it joins group 1, which rises to 6.
    Owned(spidey->GetUniqueItemID()->c_str()) = 1;
    EXPECT_FALSE(spidey->ShouldSkip());
    EXPECT_EQ(groups(), std::vector<int>({5, 6, 5, 4}));
    EXPECT_TRUE(spidey->IsActive());
    EXPECT_EQ(spidey->GetGroupID(), 1);
    spidey->EquipItem();
    std::string slot;
    PerkItem::GetPerkInSlot(0, slot);
    EXPECT_EQ(slot, "PERK_SPIDEY_SENSE01");
    spidey->UnEquipItem();
    // Taking the gadget off must empty slot 0 again.
    EXPECT_TRUE(PerkItem::IsSlotEmpty(0));
}

// The pack's costume catalogue holds the heads and bodies the fashion tab sells, and no
// other: a piece no row sells can never be worn.
TEST_F(ShopCatalogue, EveryHeadAndBodyOfTheCostumesHasAFashionRow)
{
    Shop& shop = Rebuild();
    // Loads the costume catalogue only if no heads are loaded yet.
    if (Clothing::Count(CLOTHING_KIND_HEAD) == 0)
        ASSERT_TRUE(Clothing::LoadContent());
    std::set<u32> sold;
    for (ShopItem* row : shop.GetTabPtr(0)->GetItems())
        sold.insert(StringHash(row->GetDeliverableIdentifier()));
    for (int kind : {CLOTHING_KIND_HEAD, CLOTHING_KIND_BODY})
    {
        ASSERT_GT(Clothing::Count(kind), 0);
        for (int i = 0; i < Clothing::Count(kind); ++i)
        {
            const ClothingInfo* piece = Clothing::GetClothingInfoPtrFromIdx(kind, i);
            ASSERT_NE(piece, nullptr);
            // A head or body whose hash no fashion row sells fails here, naming its index and
            // kind.
            EXPECT_EQ(sold.count(piece->nameHash), 1u) << "piece " << i << " of kind " << kind << " has no row";
        }
    }
}
