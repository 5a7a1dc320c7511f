// The store list and a coin purchase: the balance checked against the price, the item
// granted after the coins are taken, exactly one callback told, and items held by value.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Support/FakeSocialNetworkProvider.h"

namespace
{
    // A provider whose balances follow the pushed differences, logging each push.
    class StoreTestProvider : public SocialTest::FakeProvider
    {
    public:
        // Registers under SOCIAL_NETWORK_PROVIDER_GAMECENTER, the id that SetUp then selects as
        // the inventory provider.
        StoreTestProvider() : SocialTest::FakeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER) {}
        // std::map operator[] inserts zero for an unknown id, so an unseeded balance or item count
        // reads as 0.
        int GetCurrencyQty(const char* id) override { return m_balance[id]; }
        int GetItemQty(const char* id) override { return m_items[id]; }
        // Adds the signed difference, so the purchase must pass the price as a negative amount
        // (250 becomes 0 with one call); each call is logged so tests can check the order.
        void UpdateCurrency(const char* id, long qty) override
        {
            m_balance[id] += static_cast<int>(qty);
            m_log.push_back("currency");
        }
        void UpdateItem(const char* id, long qty) override
        {
            m_items[id] += static_cast<int>(qty);
            m_log.push_back("item");
        }
        std::map<std::string, int> m_balance, m_items;
        std::vector<std::string> m_log;
    };

    // Results are kept in statics because the callbacks are set as addresses of static functions,
    // which carry no object; SetUp resets them before each test.
    struct StoreTestOutcome
    {
        static inline int successes = 0;
        static inline std::vector<int> failures;
        static void Success() { ++successes; }
        static void Failure(Ombrel::AppStoreItem::AppStoreItemFailedStatus status) { failures.push_back(status); }
    };

    class CoinPurchase : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Registers the provider, selects it for inventory, and makes the "store.coins"
            // currency known to the inventory manager before any item is priced in it.
            Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
            manager->RegisterProvider(&m_provider);
            manager->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER);
            Ombrel::InventoryManager::CURRENCY_INFO coins = {};
            // snprintf bounds the write to the fixed identifier array and always terminates it.
            std::snprintf(coins.identifier, sizeof coins.identifier, "store.coins");
            Ombrel::InventoryManager::GetInstance()->UpdateCurrency(coins);
            StoreTestOutcome::successes = 0;
            StoreTestOutcome::failures.clear();
            std::snprintf(m_item.currencyIdentifier, sizeof m_item.currencyIdentifier, "store.coins");
            m_item.uniqueItemID = "store.hat";
            m_item.quantity = 1;
            // The price is 250 coins for one hat, so the tests seed 250 for an exact match and 249
            // for one coin short.
            m_item.purchaseCurrencyAmount = 250;
            m_item.successCallback = &StoreTestOutcome::Success;
            m_item.failedCallback = &StoreTestOutcome::Failure;
        }
        // The manager was given a pointer to m_provider, which dies with the fixture, so the
        // manager is destroyed after each test.
        void TearDown() override { Ombrel::SocialNetworkManager::GetInstance()->Destroy(); }

        StoreTestProvider m_provider;
        Ombrel::AppStoreItem m_item;
    };
}

TEST_F(CoinPurchase, APriceEqualToTheBalanceLeavesZeroAndPaysFirst)
{
    m_provider.m_balance["store.coins"] = 250;
    // Equal balance and price count as affordable: 250 minus 250 leaves 0, not a negative balance.
    EXPECT_TRUE(m_item.CanAffordItem());
    EXPECT_TRUE(m_item.PurchaseFeature());
    EXPECT_EQ(m_provider.m_balance["store.coins"], 0);
    EXPECT_EQ(m_provider.m_items["store.hat"], 1);
    // The coins are taken before the item is granted.
    EXPECT_EQ(m_provider.m_log, (std::vector<std::string>{"currency", "item"}));
    EXPECT_EQ(StoreTestOutcome::successes, 1);
    EXPECT_TRUE(StoreTestOutcome::failures.empty());
    EXPECT_TRUE(m_item.IsProductPurchased());
    // A coin purchase completes at once and leaves nothing in the purchase backlog.
    EXPECT_EQ(Ombrel::InAppStoreManager::GetInstance()->GetPurchaseBacklogSize(), 0u);
    EXPECT_TRUE(m_item.CanAffordItem());
}

TEST_F(CoinPurchase, TooFewCoinsCallOnlyTheFailureWithStatus3)
{
    // One coin short: 249 is less than the 250 price.
    m_provider.m_balance["store.coins"] = 249;
    EXPECT_FALSE(m_item.CanAffordItem());
    EXPECT_FALSE(m_item.PurchaseFeature());
    // A refused purchase touches nothing at the provider: the balance stays 249 and nothing is
    // logged.
    EXPECT_EQ(m_provider.m_balance["store.coins"], 249);
    EXPECT_TRUE(m_provider.m_log.empty());
    EXPECT_EQ(StoreTestOutcome::successes, 0);
    // The failure callback gets ASI_InsufficientFunds, which is the status 3 in the test name, and
    // the success callback is never called.
    EXPECT_EQ(StoreTestOutcome::failures, std::vector<int>{Ombrel::AppStoreItem::ASI_InsufficientFunds});
    EXPECT_FALSE(m_item.IsProductPurchased());
    EXPECT_EQ(Ombrel::InAppStoreManager::GetInstance()->GetPurchaseBacklogSize(), 0u);
}

TEST_F(CoinPurchase, AlreadyOwnedCountsAsOwnedButTellsTheFailure)
{
    // Calling PurchaseFailed with ASI_AlreadyOwned marks the product as purchased, yet it still
    // reports a failure and no success.
    m_item.PurchaseFailed(Ombrel::AppStoreItem::ASI_AlreadyOwned);
    EXPECT_TRUE(m_item.IsProductPurchased());
    EXPECT_EQ(StoreTestOutcome::successes, 0);
    EXPECT_EQ(StoreTestOutcome::failures, std::vector<int>{Ombrel::AppStoreItem::ASI_AlreadyOwned});
}

TEST(InAppStoreManager, ItemsLiveByValueAndCopiesShareTheirIcon)
{
    Ombrel::InAppStoreManager* store = Ombrel::InAppStoreManager::GetInstance();
    Ombrel::AppStoreItem item;
    item.uniqueItemID = "list.first";
    // The 600-character title is cut by hand to 511 characters, and the terminator goes at index
    // 511 of the title array.
    std::string longTitle(600, 't');
    std::memcpy(item.title, longTitle.c_str(), 511);
    item.title[511] = 0;
    // The 16 bytes are icon data for a 2 by 2 icon; the stored item is expected to hold the very
    // same pointer.
    item.SetIconData(new u8[16], 2, 2);
    // The item is stored by value in the list, and the returned index finds the stored copy.
    const s32 index = store->AddPurchasableItem(&item);
    Ombrel::AppStoreItem* stored = store->GetPurchasableInfo(index);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->iconData, item.iconData);
    // A length of 511 shows the stored copy kept the whole cut title.
    EXPECT_EQ(std::strlen(stored->GetProductTitle()), 511u);
    // Each local item goes out of scope right after it is added, so the list must keep its own
    // copy; the ids are "list.more" with the number appended.
    for (int i = 0; i < 40; ++i)
    {
        Ombrel::AppStoreItem more;
        more.uniqueItemID = Ombrel::AsciiString("list.more") + static_cast<u32>(i);
        store->AddPurchasableItem(&more);
    }
    // Found again by id after the list grew; the old pointer is not used.
    EXPECT_EQ(store->GetItemFromID(Ombrel::AsciiString("list.first"))->iconData, item.iconData);
    // Out-of-range lookups return null at both ends: index -1, and an index equal to the count.
    EXPECT_EQ(store->GetPurchasableInfo(-1), nullptr);
    EXPECT_EQ(store->GetPurchasableInfo(store->GetPurchasableCount()), nullptr);
    // An unknown id gives index 0, the same value as the first position, not a separate error
    // value.
    EXPECT_EQ(store->GetIndexOfItem(Ombrel::AsciiString("list.absent")), 0u);
    // A null item yields an empty id.
    EXPECT_EQ(store->GetUniqueID(nullptr).Length(), 0u);
}
