// A shop row's texts, its adoption of store entries, its purchase and equip rules, and its
// saved record.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // The tests cover ShopItem's static text formatters, how a row reads its tab-file flags and
    // catalogue JSON, and how it adopts or releases its in-app store entry. They also check what
    // buying, failing, equipping and saving do to coins, owned counts, popups, sound effects and
    // save requests. Rows made through the fixture's Row are registered with the store and kept
    // until m_rows is cleared. Coins, Owned, CoinsSpent, SaveRequests and TakeEffects read or set
    // the shared game state around each call. Some tests construct a ShopItem directly from JSON
    // to reach the constructor's handling of odd values.
    class ShopItemRow : public ShopTest::Fixture
    {
    };

    // This entry costs 250 and is marked unique. Tests give it 300 or 200 coins to land either
    // side of that cost.
    const ShopTest::Entry SHOP_ITEM_GADGET = {250, "GADGET_A", "Other", true, 1};
}

TEST(ShopItemText, CostsAreWholeCoinsWithCommasBetweenThousands)
{
    struct
    {
        int price;
        const char* shown;
        const char* built;
    } const cases[] = {
        {-5, "FREE", ""},         {0, "FREE", ""},          {1, "1", "1"},
        {999, "999", "999"},      {1000, "1,000", "1,000"}, {1005, "1,005", "1,005"},
        {2500, "2,500", "2,500"}, {999999, "999,999", "999,999"}, {1000000, "1,000,000", "1,000,000"},
        {12034005, "12,034,005", "12,034,005"},
    };
    for (const auto& c : cases)
    {
        char buffer[512];
        // With the flag true, prices of zero or below show FREE; with it false they give an empty
        // string. Positive prices get a comma before each group of three digits from the right, so
        // 12034005 becomes 12,034,005.
        ShopItem::FormatCost(buffer, c.price, true);
        EXPECT_STREQ(buffer, c.shown) << c.price;
        ShopItem::FormatCost(buffer, c.price, false);
        EXPECT_STREQ(buffer, c.built) << c.price;
    }
}

TEST(ShopItemText, ADescriptionShowsTheOwnedCountOnceAndNoOtherConversion)
{
    struct
    {
        const char* format;
        const char* shown;
    } const cases[] = {
        {"You own %i of these", "You own 3 of these"},
        {"Owned: %d", "Owned: 3"},
        {"%i and %i", "3 and %i"},
        {"50%% more coins, %i owned", "50% more coins, 3 owned"},
        // From the service: conversions that would read arguments never passed.
        {"%s%s%n %x", "%s%s%n %x"},
        {"100% sure", "100% sure"},
        {"ends in %", "ends in %"},
        {"", ""},
    };
    // Only the first %i or %d takes the count, and %% becomes a single %. Any other conversion, a
    // lone % or a trailing % is copied as written, so no argument beyond the count is read.
    for (const auto& c : cases)
    {
        char out[512];
        ShopItem::FormatDescription(out, sizeof out, c.format, 3);
        EXPECT_STREQ(out, c.shown) << c.format;
    }
    char small[6];
    // Output is cut to fit the buffer. The expansion "12345678%i%i" keeps only five characters
    // plus the terminator in 6 bytes.
    ShopItem::FormatDescription(small, sizeof small, "%i%i%i", 12345678);
    EXPECT_STREQ(small, "12345");
    // A null format gives an empty string rather than touching the format.
    ShopItem::FormatDescription(small, sizeof small, nullptr, 1);
    EXPECT_STREQ(small, "");
}

TEST_F(ShopItemRow, TheTabFileFlagsTakeOnlyTrueInEitherCase)
{
    struct
    {
        const char* element;
        bool equipable, unequipable, hidden;
        const char* icon;
    } const cases[] = {
        {"<item><icon>tophat</icon><equipable>true</equipable><unequipable>true</unequipable></item>", true, true,
         false, "tophat"},
        {"<item><equipable>True</equipable></item>", false, false, false, ""},
        {"<item><unequipable>TRUE</unequipable></item>", true, true, false, ""},
        {"<item><equipable>true</equipable><hidden>TRUE</hidden><icon/></item>", true, false, true, ""},
        {"<item><icon>an_icon_name_well_past_thirty_one_characters</icon></item>", false, false, false,
         "an_icon_name_well_past_thirty_o"},
    };
    for (const auto& c : cases)
    {
        ShopItem* row = Row(SHOP_ITEM_GADGET);
        // Only the spellings true and TRUE set a flag, so True is ignored. An unequipable flag
        // also makes the row equipable, and the icon name keeps at most 31 characters.
        Apply(row, c.element);
        EXPECT_EQ(row->CanEquip(), c.equipable) << c.element;
        EXPECT_EQ(row->IsHidden(), c.hidden) << c.element;
        EXPECT_STREQ(row->GetIconName(), c.icon) << c.element;
        // An equipable row that is enabled shows the unequip button only when unequipable.
        Ombrel::InventoryManager::GetInstance()->EnableItem("GADGET_A");
        EXPECT_EQ(row->CanUnequip(), c.unequipable) << c.element;
        // The item is disabled again so that the next case starts with it not enabled.
        Ombrel::InventoryManager::GetInstance()->DisableItem("GADGET_A");
    }
}

TEST_F(ShopItemRow, TheCatalogueAdoptsAnEntryOfTheServiceKeepingItsPriceAndClearingItsSyncMark)
{
    // A new id ensures the lookup below can match only the entry made here.
    const unsigned id = ShopTest::NewUniqueId();
    Ombrel::AppStoreItem synced;
    std::strcpy(synced.title, "Old");
    std::strcpy(synced.currencyIdentifier, "gems");
    synced.purchaseCurrencyAmount = 40;
    synced.quantity = 5;
    synced.consumable = true;
    // This entry poses as one that the store's sync added.
    synced.addedBySync = true;
    synced.uniqueItemID = Ombrel::AsciiString(std::to_string(id).c_str());
    Ombrel::InAppStoreManager* store = Ombrel::InAppStoreManager::GetInstance();
    const int index = store->AddPurchasableItem(&synced);
    const int count = store->GetPurchasableCount();

    // The row finds the entry by unique id and reuses it. Title, deliverable and category come
    // from the catalogue. The price of 40 gems, the quantity and the consumable flag stay as the
    // entry had them, so the catalogue cost of 900 is not applied.
    ShopItem row(&m_shop, ShopTest::Sku(id, {900, "THING", "Other", true, 1}, "New title"), ShopTest::Deliverable(true));
    EXPECT_EQ(store->GetPurchasableCount(), count) << "no second entry";
    EXPECT_EQ(row.GetStoreIndex(), index);
    Ombrel::AppStoreItem* entry = store->GetPurchasableInfo(index);
    EXPECT_STREQ(entry->title, "New title");
    EXPECT_STREQ(entry->deliverableIdentifier, "THING");
    EXPECT_STREQ(entry->category, "Other");
    EXPECT_EQ(entry->purchaseCurrencyAmount, 40);
    EXPECT_STREQ(entry->currencyIdentifier, "gems");
    EXPECT_EQ(entry->quantity, 5);
    EXPECT_TRUE(entry->consumable);
    EXPECT_FALSE(entry->addedBySync) << "a catalogue update would make a second row for it";
}

TEST_F(ShopItemRow, ACatalogueEntryWithoutUniqueIsConsumableAndANullCategoryIsUncategorised)
{
    Json::Value sku = ShopTest::Sku(ShopTest::NewUniqueId(), SHOP_ITEM_GADGET);
    sku["category"] = Json::Value(Json::nullValue);
    // The deliverable object is empty, so nothing marks the row unique and it counts as
    // consumable.
    ShopItem row(&m_shop, sku, Json::Value(Json::objectValue));
    EXPECT_TRUE(row.IsConsumable());
    EXPECT_STREQ(row.GetCategory(), "uncategorised");
}

TEST_F(ShopItemRow, ADeletedRowLeavesItsStoreEntryCallingNothing)
{
    ShopItem* row = Row(SHOP_ITEM_GADGET);
    Ombrel::AppStoreItem* entry = row->GetProduct();
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(entry->successCallback.IsNull());
    const int index = row->GetStoreIndex();
    // Clearing the fixture's rows destroys the row, which sets its store entry's callbacks back to
    // AppStoreItem's defaults.
    m_rows.clear();
    // The entry is fetched again by index instead of through the destroyed row.
    entry = Ombrel::InAppStoreManager::GetInstance()->GetPurchasableInfo(index);
    EXPECT_TRUE(entry->successCallback == Ombrel::Delegate0<void>(&Ombrel::AppStoreItem::DefaultSuccessCallback));
    typedef Ombrel::Delegate1<void, Ombrel::AppStoreItem::AppStoreItemFailedStatus> FailedCallback;
    EXPECT_TRUE(entry->failedCallback == FailedCallback(&Ombrel::AppStoreItem::DefaultFailedCallback));
    // A purchase still completes through the entry, and calls into no freed row.
    Coins() = 1000;
    const int saves = SaveRequests();
    // With 1000 coins the purchase still succeeds through the default callbacks and asks for no
    // save.
    EXPECT_TRUE(entry->PurchaseFeature());
    EXPECT_EQ(SaveRequests(), saves);
}

TEST_F(ShopItemRow, ABoughtEquipableRowPaysCountsEquipsSavesAndShowsTheBoughtPopup)
{
    ShopItem* row = Row(SHOP_ITEM_GADGET);
    Apply(row, "<item><equipable>true</equipable></item>");
    Coins() = 300;
    const int saves = SaveRequests();
    // Paying 250 from 300 leaves 50. The purchase counts one owned copy, adds 250 to coins spent,
    // equips the row, asks for one save and plays effect 75.
    EXPECT_TRUE(row->BuyItem(true));
    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(Owned(Unique(row)), 1);
    EXPECT_EQ(CoinsSpent(), 250u);
    EXPECT_TRUE(row->IsEquiped());
    EXPECT_EQ(SaveRequests(), saves + 1);
    EXPECT_EQ(m_shop.GetPopupKind(), 0) << "the bought popup replaces the equipped one";
    EXPECT_TRUE(row->PurchaseSuccessful());
    EXPECT_EQ(TakeEffects(), std::vector<int>{75});
}

TEST_F(ShopItemRow, ARefusedPurchaseShowsTheFailureOnlyWhileTheShopIsUp)
{
    for (bool shown : {false, true})
    {
        ShopItem* row = Row(SHOP_ITEM_GADGET);
        Coins() = 200;
        if (shown)
        {
            // Entering the shop and selecting a category is what allows the refusal to show popup
            // kind 3 and play effect 76.
            m_shop.Enter();
            m_shop.SetCurrentCategory(3);
        }
        else
            CloseShop();
        const int saves = SaveRequests();
        // 200 is short of the 250 cost, so in both cases nothing is paid, owned, counted or saved.
        EXPECT_FALSE(row->BuyItem(true));
        EXPECT_EQ(Coins(), 200);
        EXPECT_EQ(Owned(Unique(row)), 0);
        EXPECT_EQ(CoinsSpent(), 0u);
        EXPECT_EQ(SaveRequests(), saves);
        EXPECT_EQ(m_shop.GetPopupKind(), shown ? 3 : -1) << shown;
        EXPECT_EQ(TakeEffects(), shown ? std::vector<int>{76} : std::vector<int>{}) << shown;
        if (shown)
        {
            // The popup carries the store's insufficient-funds status for the refused purchase.
            EXPECT_EQ(m_shop.GetPopupStatus(), Ombrel::AppStoreItem::ASI_InsufficientFunds);
        }
    }
}

TEST_F(ShopItemRow, ASilentPurchaseDeliversOnlyAndPromptsAgainAfterwards)
{
    ShopItem* row = Row(SHOP_ITEM_GADGET);
    Apply(row, "<item><equipable>true</equipable></item>");
    Coins() = 250;
    const int saves = SaveRequests();
    // A silent purchase still takes the 250 coins and delivers one copy. It skips equipping, the
    // spent count, the save, the popup and the sound.
    EXPECT_TRUE(row->BuyItem(false));
    EXPECT_EQ(Owned(Unique(row)), 1);
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(row->IsEquiped());
    EXPECT_EQ(CoinsSpent(), 0u);
    EXPECT_EQ(SaveRequests(), saves);
    EXPECT_EQ(m_shop.GetPopupKind(), -1);
    EXPECT_TRUE(TakeEffects().empty());
    // The prompt is back: an equip now acts and announces itself.
    row->EquipItem();
    EXPECT_TRUE(row->IsEquiped());
    EXPECT_EQ(m_shop.GetPopupKind(), 1);
}

TEST_F(ShopItemRow, AlreadyOwnedDeliversAndSavesWhileOtherRefusalsDoNot)
{
    ShopItem* owned = Row(SHOP_ITEM_GADGET);
    const int saves = SaveRequests();
    Owned(Unique(owned)) = 1;
    // AlreadyOwned with one copy owned counts as a delivery: success, one save request and popup
    // kind 3.
    owned->ItemFailed(Ombrel::AppStoreItem::ASI_AlreadyOwned);
    EXPECT_TRUE(owned->PurchaseSuccessful());
    EXPECT_EQ(SaveRequests(), saves + 1);
    EXPECT_EQ(m_shop.GetPopupKind(), 3);
    ShopItem* cancelled = Row(SHOP_ITEM_GADGET);
    // A cancelled purchase leaves the row unsuccessful and makes no save request.
    cancelled->ItemFailed(Ombrel::AppStoreItem::ASI_PurchaseCancelled);
    EXPECT_FALSE(cancelled->PurchaseSuccessful());
    EXPECT_EQ(SaveRequests(), saves + 1);
}

TEST_F(ShopItemRow, ADeliveryWhileASaveIsReadDoesNotSave)
{
    ShopItem* row = Row(SHOP_ITEM_GADGET);
    Coins() = 300;
    const int saves = SaveRequests();
    // While loadingSave is set, the delivery still counts the copy but requests no save. The flag
    // is cleared right after so that later purchases save.
    game_work.loadingSave = true;
    row->BuyItem(true);
    game_work.loadingSave = false;
    EXPECT_EQ(Owned(Unique(row)), 1);
    EXPECT_EQ(SaveRequests(), saves);
}

TEST_F(ShopItemRow, TheNameCountsCopiesOnlyOfAnOwnedOneOff)
{
    struct
    {
        bool unique;
        int owned;
        const char* name;
    } const cases[] = {
        {true, 3, "Top Hat (x3)"}, {true, 1, "Top Hat"}, {true, 0, "Top Hat"}, {false, 3, "Top Hat"},
    };
    for (const auto& c : cases)
    {
        // A unique row with 3 owned shows "(x3)" after its title. One copy, none, or a non-unique
        // row with any count shows the title alone.
        ShopItem* row = Row({100, "HEAD_TOPHAT_TEST", "Other", c.unique, 1}, "Top Hat");
        Owned("HEAD_TOPHAT_TEST") = c.owned;
        row->LoadContent();
        ASSERT_NE(row->GetNameText(), nullptr);
        // The name text is updated to lay out its line before that line is read.
        row->GetNameText()->Update();
        ASSERT_EQ(row->GetNameText()->GetLineStrings().size(), 1u);
        EXPECT_EQ(row->GetNameText()->GetLineStrings()[0], c.name) << c.unique << " " << c.owned;
    }
}

TEST_F(ShopItemRow, ClothingTypesComeFromTheCategoryAndUnequippingPutsTheDefaultBack)
{
    struct
    {
        const char* category;
        const char* deliverable;
        int type;
        const char* slot;
        const char* fallback;
    } const cases[] = {
        {"Fashion_Head", "HEAD_A", 1, "CLOTHING_HEAD", "DEFAULT_HEAD"},
        {"Fashion_1_1", "HEAD_B", 1, "CLOTHING_HEAD", "DEFAULT_HEAD"},
        {"Fashion_Head_1_1_5", "HEAD_C", 1, "CLOTHING_HEAD", "DEFAULT_HEAD"},
        {"Fashion_Body", "BODY_A", 2, "CLOTHING_BODY", "DEFAULT_BODY"},
        {"Fashion_Body_1_1_5", "BODY_B", 2, "CLOTHING_BODY", "DEFAULT_BODY"},
        {"Vorizuvs", "VORIZUV_A", -1, "CLOTHING_VORIZUV", "VORIZUV_DEFAULT"},
    };
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    for (const auto& c : cases)
    {
        ShopItem* row = Row({100, c.deliverable, c.category, true, 1});
        Apply(row, "<item><unequipable>true</unequipable></item>");
        // UpdateInformation with no tab derives the clothing type from the category. Fashion_Head,
        // Fashion_1_1 and Fashion_Head_1_1_5 give 1, the Fashion_Body names give 2, and Vorizuvs
        // gives −1.
        row->UpdateInformation(nullptr, 0);
        EXPECT_EQ(row->GetClothingType(), c.type) << c.category;
        // Equipping through the inventory alone makes IsEquiped true. UnEquipItem then puts the
        // slot's default back, for example DEFAULT_HEAD in CLOTHING_HEAD.
        inventory->EquipItem(c.deliverable, c.slot);
        EXPECT_TRUE(row->IsEquiped()) << c.category;
        row->UnEquipItem();
        std::string worn;
        inventory->GetItem(c.slot, worn);
        EXPECT_EQ(worn, c.fallback) << c.category;
        EXPECT_FALSE(row->IsEquiped()) << c.category;
    }
}

TEST_F(ShopItemRow, TheRecordIsTheSeenBadgeIndexInFourBytes)
{
    ShopItem* row = Row(SHOP_ITEM_GADGET);
    {
        // The writer is scoped so that it ends before row.dat is rewritten below.
        Ombrel::File out("row.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, 0);
        ASSERT_TRUE(out.Open(nullptr));
        EXPECT_TRUE(row->SaveState(&out));
    }
    // The rewritten file holds one four-byte record, which loads as badge index 4, followed by two
    // more bytes, too few for a second record.
    std::ofstream(m_folder + "/row.dat", std::ios::binary).write("\x04\x00\x00\x00\x07\x00", 6);
    Ombrel::File in("row.dat", Ombrel::File::READ, 0);
    ASSERT_TRUE(in.Open(nullptr));
    EXPECT_TRUE(row->LoadState(&in));
    EXPECT_EQ(row->GetBadgeSeenIdx(), 4);
    EXPECT_FALSE(row->LoadState(&in)) << "two bytes left";
    // A null file fails both saving and loading.
    EXPECT_FALSE(row->SaveState(nullptr));
    EXPECT_FALSE(row->LoadState(nullptr));
}

TEST_F(ShopItemRow, CatalogueValuesOfTheWrongKindOrOutOfRangeGiveTheDefaults)
{
    Json::Value sku = ShopTest::Sku(ShopTest::NewUniqueId(), SHOP_ITEM_GADGET);
    // Each field gets a wrong kind or an out-of-range value: a cost too big for an int, a text
    // quantity, a numeric title and an array identifier.
    sku["cost"] = 1e300;
    sku["quantity"] = "many";
    sku["title"] = 5;
    sku["deliverable_identifier"] = Json::Value(Json::arrayValue);
    // Every bad field falls back to 0 or an empty string. A deliverable that is not an object
    // leaves the row consumable.
    ShopItem row(&m_shop, sku, Json::Value("not an object"));
    EXPECT_EQ(row.GetCost(), 0);
    EXPECT_EQ(row.GetDeliverableQty(), 0);
    EXPECT_STREQ(row.GetTitle(), "");
    EXPECT_STREQ(row.GetDeliverableIdentifier(), "");
    EXPECT_EQ(row.GetItemHash(), 0u);
    EXPECT_TRUE(row.IsConsumable());
    // A whole array given as the SKU still yields a row, with unique id "0".
    ShopItem fromArray(&m_shop, Json::Value(Json::arrayValue), Json::Value());
    EXPECT_STREQ(fromArray.GetUniqueItemID()->c_str(), "0");
}
