// The client over its local documents: the guest signed in and recorded, the offline
// snapshot applied at every start, quantities answered as confirmed value plus unsent
// difference, changes recorded only for catalogue items, and the equipment brought into
// the engine's inventory.

#include <gtest/gtest.h>

#include <string>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

namespace
{
    // HAT01's cost "250x" and BAG's "nothing" test how cost text is read; FREEBIE has a
    // minimumCount and no cost; 2713 carries customParameters PREMIUM_MACHINE, which UpdateItem
    // accepts in place of its id; 13143 stands for the item that now sells the head start.
    const char* const PROVIDER_TEST_OFFLINE = R"({
        "catalogue": {"lastSyncedServerTime": 1, "items": {
            "2713": {"catalogueId": "2713", "name": "Machine", "description": "d", "cost": "5000",
                     "isBoughtWithCurrencyId": "test.coins", "customParameters": "PREMIUM_MACHINE"},
            "HAT01": {"catalogueId": "HAT01", "name": "Hat", "description": "d", "cost": "250x",
                      "isBoughtWithCurrencyId": "test.coins", "qtyInPack": 1, "position": 4},
            "HATS5": {"catalogueId": "HATS5", "name": "Hats", "description": "d", "cost": "900",
                      "isBoughtWithCurrencyId": "test.coins", "qtyInPack": 5, "bundleOfCatalogueId": "HAT01"},
            "BAG": {"catalogueId": "BAG", "name": "Coins", "description": "d", "cost": "nothing",
                    "qtyInCoinPack": 1000, "qtyInPack": 7, "usedToBuyCurrencyId": "test.coins"},
            "FREEBIE": {"catalogueId": "FREEBIE", "name": "Gift", "description": "d", "minimumCount": 1},
            "13143": {"catalogueId": "13143", "name": "Boost", "description": "d", "cost": "250",
                      "isBoughtWithCurrencyId": "test.coins", "qtyInPack": 1, "consumable": true}}},
        "currencies": {"lastSyncedServerTime": 1, "currencies": {"test.coins": {"currencyId": "test.coins",
                                                                                 "description": "Test coins"}}},
        "bank": {"lastSyncedServerTime": 1, "currencies": {"test.coins": {"qty": 1000}}}})";

    class CorvixNetProvider : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::filesystem::create_directories(m_files.m_dir + "/xml");
            // Written before any start, so every Start and Restart applies this snapshot.
            m_files.WriteRaw("xml/offline.json", PROVIDER_TEST_OFFLINE);
        }
        void TearDown() override
        {
            Ombrel::SocialNetworkManager::GetInstance()->Destroy();
            // The store manager is not destroyed here, so a sync callback replaced by one test is
            // put back to the default for the next.
            Ombrel::InAppStoreManager::GetInstance()->SetSyncCallback(
                Ombrel::Delegate0<void>(&Ombrel::InAppStoreManager::DefaultSyncedCallback));
        }

        Ombrel::SNP_CorvixNet* Start()
        {
            Ombrel::RegisterCorvixNet();
            Ombrel::SNP_CorvixNet* client = Ombrel::SNP_CorvixNet::GetInstance();
            // "skarvel" is the product id that GuestDocument uses to find the guest's folder.
            client->SetProviderSetting("PRODUCT_ID", "skarvel");
            testing::internal::CaptureStderr();
            client->Initialize();
            // Initialize's stderr is kept in m_log, so a test can look for lines such as "Guest
            // signed in".
            m_log = testing::internal::GetCapturedStderr();
            return client;
        }
        Ombrel::SNP_CorvixNet* Restart()
        {
            // Destroying first makes the next start build a new client that reads every document
            // from disk again.
            Ombrel::SocialNetworkManager::GetInstance()->Destroy();
            return Start();
        }

        static std::string GuestDocument(const std::string& file) { return CorvixNetTest::UserDocument("skarvel", "guest", file); }

        CorvixNetTest::ScratchFiles m_files;
        std::string m_log;
    };
}

TEST_F(CorvixNetProvider, RegistersOnceAsProviderAndInventoryProvider)
{
    Ombrel::RegisterCorvixNet();
    Ombrel::SNP_CorvixNet* first = Ombrel::SNP_CorvixNet::GetInstance();
    Ombrel::RegisterCorvixNet();
    // A second registration leaves the first instance in place.
    EXPECT_EQ(Ombrel::SNP_CorvixNet::GetInstance(), first);
    Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
    EXPECT_EQ(manager->GetSpecificProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET), first);
    EXPECT_EQ(manager->GetInventoryProvider(), first);
    EXPECT_EQ(first->GetProviderType(), 4096);
    EXPECT_STREQ(first->GetProviderID(), "CorvixNet");
    // Registered once: destroying the providers releases the one client exactly once.
    manager->Destroy();
    // After Destroy no instance remains, and the manager no longer holds the provider.
    EXPECT_FALSE(Ombrel::SNP_CorvixNet::HasInstance());
    EXPECT_EQ(manager->GetSpecificProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET), nullptr);
}

TEST_F(CorvixNetProvider, AFirstStartSignsTheGuestInAndRecordsIt)
{
    Ombrel::SNP_CorvixNet* client = Start();
    EXPECT_EQ(m_files.Raw(CorvixNetTest::GlobalDocument("corvixnet.json")), "{\"signedInUser\":{\"username\":\"Guest\"}}\n");
    ASSERT_NE(client->GetSignedInCorvixNetUser(), nullptr);
    EXPECT_STREQ(client->GetSignedInUser()->GetDisplayName(), "Guest");
    EXPECT_FALSE(client->GetSignedInUser()->IsRegisteredUser());
    for (const char* name : {"user.json", "bank.json", "messages.json", "realpurchases.json", "virtualpurchases.json",
                             "inventory.json", "leaderboardup.json", "achievementsup.json", "metadata.json", "sync.json"})
    {
        EXPECT_TRUE(m_files.Exists(GuestDocument(name))) << name;
        // Every guest document is written together with its "_meta" companion.
        EXPECT_TRUE(m_files.Exists(GuestDocument(std::string(name) + "_meta"))) << name;
    }
    EXPECT_NE(m_log.find("Guest signed in"), std::string::npos);
    for (int capability : {0, 1, 2, 11, 12, 16, 20, 23, 26, 27})
        EXPECT_TRUE(client->HasCapability(static_cast<Ombrel::SocialNetworkProviderCapability>(capability))) << capability;
    EXPECT_FALSE(client->HasCapability(Ombrel::SOCIAL_NETWORK_PROVIDER_CAPABILITY_CHALLENGES));
}

TEST_F(CorvixNetProvider, AnEmptyOrUnreadableRecordedNameSignsTheGuestIn)
{
    // An empty name, truncated JSON, an array and a signedInUser that is no object: each start
    // falls back to the guest and rewrites the record.
    for (const char* record : {"{\"signedInUser\":{\"username\":\"\"}}", "{\"signedInUser\":", "[]", "{\"signedInUser\":7}"})
    {
        std::filesystem::create_directories(m_files.m_dir + "/quenwick/corvixnet");
        m_files.WriteRaw(CorvixNetTest::GlobalDocument("corvixnet.json"), record);
        Ombrel::SNP_CorvixNet* client = Restart();
        EXPECT_STREQ(client->GetSignedInUser()->GetDisplayName(), "Guest") << record;
        EXPECT_EQ(m_files.Raw(CorvixNetTest::GlobalDocument("corvixnet.json")), "{\"signedInUser\":{\"username\":\"Guest\"}}\n") << record;
    }
}

TEST_F(CorvixNetProvider, TheSnapshotBalanceComesBackEveryStartAndSpendingStaysADifference)
{
    Ombrel::SNP_CorvixNet* client = Start();
    EXPECT_EQ(client->GetCurrencyQty("test.coins"), 1000);
    EXPECT_EQ(m_files.Plain(GuestDocument("bank.json")), "{\"currencies\":{\"test.coins\":{\"qty\":1000}},\"lastSyncedServerTime\":1}\n");
    // +50 and -350 leave 1000 - 300 = 700; a zero change and an empty currency id change nothing.
    client->UpdateCurrency("test.coins", 50);
    client->UpdateCurrency("test.coins", -350);
    client->UpdateCurrency("test.coins", 0);
    client->UpdateCurrency("", 5);
    EXPECT_EQ(client->GetCurrencyQty("test.coins"), 700);
    client = Restart();
    // Still 700 after the restart: the snapshot's 1000 is applied again and the unsent -300 is
    // kept as a separate difference on top of it.
    EXPECT_EQ(client->GetCurrencyQty("test.coins"), 700);
    EXPECT_EQ(client->GetCurrencyQty("other.coins"), 0);
    EXPECT_EQ(client->GetCurrencyQty(""), 0);
    // The engine's record holds the confirmed balance only.
    Ombrel::InventoryManager::CURRENCY_INFO* record = Ombrel::InventoryManager::GetInstance()->GetCurrencyPtr("test.coins");
    ASSERT_NE(record, nullptr);
    // The engine's currency record has the confirmed 1000 without the difference, and its name
    // comes from the currency's description.
    EXPECT_EQ(record->qty, 1000);
    EXPECT_STREQ(record->name, "Test coins");
}

TEST_F(CorvixNetProvider, ItemsAreRecordedOnlyUnderCatalogueIds)
{
    Ombrel::SNP_CorvixNet* client = Start();
    // PREMIUM_MACHINE resolves to 2713 through customParameters, and the count can then be read
    // under either id.
    client->UpdateItem("PREMIUM_MACHINE", 1);
    EXPECT_EQ(client->GetItemQty("2713"), 1);
    EXPECT_EQ(client->GetItemQty("PREMIUM_MACHINE"), 1);
    client->UpdateItem("NOT_LISTED", 4);
    EXPECT_EQ(client->GetItemQty("NOT_LISTED"), 0);
    // An id the catalogue lacks is neither counted nor written to the inventory document.
    EXPECT_EQ(m_files.Plain(GuestDocument("inventory.json")).find("NOT_LISTED"), std::string::npos);

    // A bundle adds its pack of the contained item and one bundle, whatever was asked.
    Ombrel::InventoryManager::GetInstance()->StoreSetInventory("HAT01", 0);
    // HAT01 was set to 0 in the engine just before, so its 5 is exactly the qtyInPack of HATS5;
    // the bundle itself counts 1, not the 3 that was asked.
    client->UpdateItem("HATS5", 3);
    EXPECT_EQ(client->GetItemQty("HATS5"), 1);
    EXPECT_EQ(client->GetItemQty("HAT01"), 5);
    // A coin pack credits its coins and counts one pack.
    const int before = client->GetCurrencyQty("test.coins");
    // BAG credits its qtyInCoinPack of 1000 and counts one pack, ignoring both the 9 asked and its
    // qtyInPack of 7.
    client->UpdateItem("BAG", 9);
    EXPECT_EQ(client->GetItemQty("BAG"), 1);
    EXPECT_EQ(client->GetCurrencyQty("test.coins"), before + 1000);
}

namespace
{
    // What the store's catalogue callback saw of the store: how often it was told, and
    // whether the catalogue's items were in the store by then.
    int s_catalogueTold = 0;
    bool s_hatInStore = false;
    void CatalogueTold()
    {
        ++s_catalogueTold;
        // Reading the store at callback time shows whether the catalogue's items were added before
        // the callback ran.
        s_hatInStore = Ombrel::InAppStoreManager::GetInstance()->GetItemFromID(Ombrel::AsciiString("HAT01")) != nullptr;
    }
}

TEST_F(CorvixNetProvider, TheCatalogueBecomesStoreItems)
{
    Ombrel::InAppStoreManager* store = Ombrel::InAppStoreManager::GetInstance();
    s_catalogueTold = 0;
    s_hatInStore = false;
    store->SetSyncCallback(Ombrel::Delegate0<void>(&CatalogueTold));
    Start();
    // Each refresh ends by telling the store's catalogue callback, once its items are in (the
    // start refreshes after the snapshot and once more).
    const int told = s_catalogueTold;
    // The start's refresh count is kept so the manual refresh below can be shown to add exactly
    // one.
    EXPECT_GE(told, 1);
    EXPECT_TRUE(s_hatInStore);
    struct Case
    {
        const char* id;
        int price;
        int quantity;
    } cases[] = {{"2713", 5000, 0}, {"HAT01", 250, 1}, {"HATS5", 900, 5}, {"BAG", 0, 1000}};
    for (const Case& c : cases)
    {
        Ombrel::AppStoreItem* item = store->GetItemFromID(Ombrel::AsciiString(c.id));
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_TRUE(item->addedBySync);
        EXPECT_STREQ(item->GetProductDeliverableIdentifier(), c.id);
        EXPECT_EQ(item->GetProductPurchaseCurrencyAmount(), c.price) << c.id;
        EXPECT_EQ(item->GetDeliverableQty(), c.quantity) << c.id;
    }
    // A minimum count is topped up once: the unsent difference counts at the next refresh.
    Ombrel::SNP_CorvixNet* client = Ombrel::SNP_CorvixNet::GetInstance();
    EXPECT_EQ(client->GetItemQty("FREEBIE"), 1);
    // A refresh does not top FREEBIE up again: the unsent 1 already meets its minimumCount, so the
    // count stays 1, not 2.
    client->UpdateInventory(Ombrel::Delegate0<void>());
    EXPECT_EQ(client->GetItemQty("FREEBIE"), 1);
    EXPECT_EQ(s_catalogueTold, told + 1);
}

TEST_F(CorvixNetProvider, TheEquipmentOfTheMetadataDocumentReachesTheInventory)
{
    std::filesystem::create_directories(m_files.m_dir + "/" + GuestDocument(""));
    // jsoncpp keeps members in key order, so CLOTHING_HEAD and both perks are copied first;
    // Z_BROKEN holds a number, which stops the copy, leaving Z_ZZ out.
    m_files.WriteDocument(GuestDocument("metadata.json"), R"({"lastSyncedServerTime":0,"value":{"equipped":{
        "PERK_SLOT_2":"PERK_MAGNET01","PERK_SLOT_1":"PERK_ROBOT_DOG01","CLOTHING_HEAD":"HAT01","Z_BROKEN":5,"Z_ZZ":"after"}}})");
    Start();
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    std::string item;
    EXPECT_TRUE(inventory->GetItem("PERK_SLOT_1", item));
    EXPECT_EQ(item, "PERK_ROBOT_DOG01");
    // Copying stops at the first value that is no text.
    EXPECT_FALSE(inventory->GetItemExists("Z_ZZ"));
    // Equipping goes to the document and survives a restart.
    inventory->EquipItem("HATS5", "CLOTHING_BODY");
    // EquipItem writes to the metadata document, so the restart reads the new slot back from disk.
    Restart();
    EXPECT_TRUE(inventory->GetItem("CLOTHING_BODY", item));
    EXPECT_EQ(item, "HATS5");
}

TEST_F(CorvixNetProvider, ASnapshotThatIsNoDocumentChangesNothing)
{
    // An empty file, text that is not JSON, an array, and an object whose sections have the wrong
    // types: none of them changes the start, and the guest still signs in.
    for (const char* snapshot : {"", "not json", "[1,2]", "{\"bank\":[1],\"inventory\":\"x\",\"catalogue\":7}"})
    {
        m_files.WriteRaw("xml/offline.json", snapshot);
        Ombrel::SNP_CorvixNet* client = Restart();
        EXPECT_STREQ(client->GetSignedInUser()->GetDisplayName(), "Guest") << snapshot;
    }
}

// A count held under an identifier the catalogue no longer lists (the head start once sold as
// 7001) moves onto the item that sells it now, confirmed and unsent parts alike, in one
// write that a restart reads back; the rest of the document stays as it was, and a second
// move, or a document without the former item, changes nothing.
TEST_F(CorvixNetProvider, AFormerItemsCountMovesOnceOntoTheItemThatSellsItNow)
{
    std::filesystem::create_directories(m_files.m_dir + "/" + GuestDocument(""));
    struct Case
    {
        const char* items;
        int moved;
        // A positive total under 7001 (count plus unsent difference) moves: 2 + 1 = 3 goes onto
        // 13143's 1, giving 4; a total of 0 or 1 - 3 = -2 moves nothing, leaving 13143 at 1 + 0, 0
        // + 2 or an absent 0.
        int current; // the count under 13143 afterwards
    } const cases[] = {
        {R"({"7001":{"count":2,"differenceSinceLastSync":1},"13143":{"count":1},"HAT01":{"count":4}})", 3, 4},
        {R"({"13143":{"count":1},"HAT01":{"count":4}})", 0, 1},
        {R"({"7001":{"count":0},"13143":{"differenceSinceLastSync":2},"HAT01":{"count":4}})", 0, 2},
        {R"({"7001":{"count":1,"differenceSinceLastSync":-3},"HAT01":{"count":4}})", 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.items);
        m_files.WriteDocument(GuestDocument("inventory.json"),
                              std::string(R"({"lastSyncedServerTime":0,"items":)") + c.items + "}");
        Ombrel::SNP_CorvixNet* client = Restart();
        // The raw bytes are kept so that a move of 0 can be shown to have left the file untouched.
        const std::string before = m_files.Raw(GuestDocument("inventory.json"));
        EXPECT_EQ(client->MoveFormerItemCount("7001", "13143"), c.moved);
        EXPECT_EQ(client->GetItemQty("13143"), c.current);
        EXPECT_EQ(client->GetItemQty("HAT01"), 4) << "other items keep their counts";
        if (c.moved == 0)
            EXPECT_EQ(m_files.Raw(GuestDocument("inventory.json")), before) << "nothing written";

        client = Restart();
        EXPECT_EQ(client->GetItemQty("13143"), c.current) << "kept across a restart";
        const std::string settled = m_files.Raw(GuestDocument("inventory.json"));
        EXPECT_EQ(client->MoveFormerItemCount("7001", "13143"), 0) << "a second move";
        EXPECT_EQ(client->GetItemQty("13143"), c.current);
        EXPECT_EQ(m_files.Raw(GuestDocument("inventory.json")), settled);
        const Json::Value document = CorvixNetTest::ParseJson(m_files.Plain(GuestDocument("inventory.json")));
        // HAT01's entry is still exactly {"count":4}, with no difference field added by the write.
        EXPECT_EQ(document["items"]["HAT01"], CorvixNetTest::ParseJson(R"({"count":4})"));
    }
    // Nothing moves onto an item the catalogue lacks, nor onto the same item.
    m_files.WriteDocument(GuestDocument("inventory.json"), R"({"lastSyncedServerTime":0,"items":{"7001":{"count":2}}})");
    Ombrel::SNP_CorvixNet* client = Restart();
    EXPECT_EQ(client->MoveFormerItemCount("7001", "NOT_LISTED"), 0);
    // Neither an id missing from the catalogue nor the same id is accepted, so the 2 stays under
    // 7001 and then moves onto 13143.
    EXPECT_EQ(client->MoveFormerItemCount("7001", "7001"), 0);
    EXPECT_EQ(client->MoveFormerItemCount("7001", "13143"), 2);
}
