// The engine's inventory: quantities come only from the inventory provider, every change
// the game makes is pushed to it as a difference, and what the provider mirrors back is
// not; the metadata map in its own order.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Support/FakeSocialNetworkProvider.h"

namespace
{
    // Records every push and answers fixed quantities.
    class InventoryTestProvider : public SocialTest::FakeProvider
    {
    public:
        InventoryTestProvider() : SocialTest::FakeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT) {}
        int GetCurrencyQty(const char*) override { return 77; }
        int GetItemQty(const char*) override { return m_itemQty; }
        void UpdateCurrency(const char* id, long qty) override { m_pushes.push_back("currency " + std::string(id) + " " + std::to_string(qty)); }
        void UpdateItem(const char* id, long qty) override { m_pushes.push_back("item " + std::string(id) + " " + std::to_string(qty)); }
        void EquipItem(const char* id, const char* location) override
        {
            m_pushes.push_back("equip " + std::string(id) + " " + location);
        }
        std::vector<std::string> m_pushes;
        int m_itemQty = 0;
    };

    class InventoryWithProvider : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
            manager->RegisterProvider(&m_provider);
            manager->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT);
        }
        void TearDown() override { Ombrel::SocialNetworkManager::GetInstance()->Destroy(); }

        static Ombrel::InventoryManager::CURRENCY_INFO Currency(const char* id, int qty)
        {
            Ombrel::InventoryManager::CURRENCY_INFO info = {};
            std::snprintf(info.identifier, sizeof info.identifier, "%s", id);
            info.qty = qty;
            return info;
        }

        InventoryTestProvider m_provider;
        Ombrel::InventoryManager* m_inventory = Ombrel::InventoryManager::GetInstance();
    };
}

TEST_F(InventoryWithProvider, QuantitiesComeFromTheProviderNotTheLocalRecords)
{
    m_inventory->UpdateCurrency(Currency("inv.coins", 5));
    m_inventory->StoreSetInventory("inv.item", 9);
    m_provider.m_itemQty = 3;
    EXPECT_EQ(m_inventory->GetCurrencyQty("inv.coins"), 77);
    EXPECT_EQ(m_inventory->GetCurrencyQty(nullptr), 0);
    EXPECT_EQ(m_inventory->GetItemQty("inv.item"), 3);
    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
    EXPECT_EQ(m_inventory->GetCurrencyQty("inv.coins"), 0);
    EXPECT_EQ(m_inventory->GetItemQty("inv.item"), 0);
}

TEST_F(InventoryWithProvider, AddingPushesAndSettingDoesNot)
{
    m_inventory->UpdateCurrency(Currency("push.coins", 10));
    struct Case
    {
        void (*change)(Ombrel::InventoryManager*);
        std::vector<std::string> pushes;
    } cases[] = {
        {[](Ombrel::InventoryManager* i) { i->StoreAddInventory("push.coins", 5); }, {"currency push.coins 5"}},
        {[](Ombrel::InventoryManager* i) { i->StoreAddInventory("push.new", 2); }, {"item push.new 2"}},
        {[](Ombrel::InventoryManager* i) { i->StoreAddInventory("push.new", 3); }, {"item push.new 3"}},
        {[](Ombrel::InventoryManager* i) { i->StoreSetInventory("push.new", 8); }, {}},
        {[](Ombrel::InventoryManager* i) { i->StoreSetInventory("push.coins", 8); }, {}},
        {[](Ombrel::InventoryManager* i) { i->SetItemQty("push.absent", 4); }, {}},
        {[](Ombrel::InventoryManager* i) { i->ModifyCurrency("push.nothing", 4); }, {}},
        {[](Ombrel::InventoryManager* i) { i->ModifyItemQty("push.new", -50); }, {"item push.new -50"}},
        {[](Ombrel::InventoryManager* i) { i->EnableItem("push.new", true); }, {"equip Enabled push.new"}},
        {[](Ombrel::InventoryManager* i) { i->DisableItem("push.new"); }, {}},
        {[](Ombrel::InventoryManager* i) { i->EquipItem("push.new", "CLOTHING_HEAD"); }, {"equip push.new CLOTHING_HEAD"}},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        m_provider.m_pushes.clear();
        c.change(m_inventory);
        EXPECT_EQ(m_provider.m_pushes, c.pushes) << "case " << index++;
    }
    EXPECT_EQ(m_inventory->GetItemPtr("push.new")->qty, 0);
    EXPECT_EQ(m_inventory->GetCurrencyPtr("push.coins")->qty, 8);
    EXPECT_EQ(m_inventory->GetItemPtr("push.coins"), nullptr);
    EXPECT_EQ(m_inventory->GetItemPtr("push.absent")->qty, 4);
    EXPECT_FALSE(m_inventory->IsItemEnabled("push.new"));
}

TEST_F(InventoryWithProvider, SetItemQtyPushesTheDifferenceToTheProviderCount)
{
    m_inventory->StoreSetInventory("diff.item", 1);
    m_provider.m_itemQty = 6;
    m_provider.m_pushes.clear();
    m_inventory->SetItemQty("diff.item", 10);
    EXPECT_EQ(m_provider.m_pushes, std::vector<std::string>{"item diff.item 4"});
    EXPECT_EQ(m_inventory->GetItemPtr("diff.item")->qty, 10);
}

TEST(InventoryManager, LongIdentifiersAreCutTo63Characters)
{
    const std::string id(80, 'q');
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    inventory->StoreSetInventory(id.c_str(), 1);
    EXPECT_EQ(inventory->GetItemPtr(id.substr(0, 63).c_str())->qty, 1);
    EXPECT_EQ(inventory->GetItemIdentifierFromHash(0), nullptr);
}

TEST(InventoryManager, TheMetadataIsOrderedByLengthThenHash)
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    inventory->ClearMetaData();
    for (const char* location : {"CLOTHING_VORIZUV", "PERK_MAGNET01", "CLOTHING_BODY", "CLOTHING_HEAD", "PERK_SLOT_1",
                                 "PERK_SLOT_2"})
        inventory->EnableItem(location);
    const char* expected[] = {"PERK_SLOT_2", "PERK_SLOT_1", "CLOTHING_HEAD", "CLOTHING_BODY", "PERK_MAGNET01",
                              "CLOTHING_VORIZUV"};
    ASSERT_EQ(inventory->GetMetaDataSize(), 6);
    for (int i = 0; i < 6; ++i)
    {
        char item[64], location[64];
        ASSERT_TRUE(inventory->GetItemMetaData(i, item, location, sizeof location));
        EXPECT_STREQ(location, expected[i]) << i;
        EXPECT_STREQ(item, "Enabled");
    }
    char untouched[8] = "same";
    EXPECT_FALSE(inventory->GetItemMetaData(6, untouched, untouched, sizeof untouched));
    EXPECT_STREQ(untouched, "same");
    std::string item = "kept";
    EXPECT_FALSE(inventory->GetItem("", item));
    EXPECT_FALSE(inventory->GetItem("NO_SUCH_SLOT", item));
    EXPECT_EQ(item, "kept");
    inventory->ClearMetaData();
}
