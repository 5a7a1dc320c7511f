// A shop tab: its file matched against its rows, its orders, its gadget groups and their
// headings, its rewards and its part of the shop's record.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/ShopScreens/AchievementItem.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/ShopDivider.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // Fixture for tab-level tests. Each test builds tabs by index, gives them rows made from new
    // catalogue entries, and may write a tab file into an override folder. Every tab is kept in
    // m_tabs, so the base fixture's TearDown destroys them with their rows.
    class ShopTabRows : public ShopTest::Fixture
    {
    protected:
        // The base set-up runs first. The override folder is created before the file system over
        // it is initialised and registered.
        void SetUp() override
        {
            ShopTest::Fixture::SetUp();
            // Searched before the asset pack, so a test's tab file replaces the pack's.
            std::filesystem::create_directories(m_folder + "/override/xml/shop");
            Ombrel::FileSystem_Direct* files = new Ombrel::FileSystem_Direct();
            files->Initialise("override/", true);
            FileManager::GetInstance().AddSystem(files, StringHash("override"), 9);
        }

        // Writes the file with an XML declaration in front, so callers pass only the elements. The
        // stream is a temporary, so it is closed by the end of the statement, before LoadSettings
        // reads the file.
        void TabFile(const char* name, const std::string& body)
        {
            std::ofstream(m_folder + "/override/xml/shop/" + name) << "<?xml version='1.0'?>\n" << body;
        }
        // Only constructs the tab for the given index. Nothing is loaded or laid out, so tests
        // call LoadSettings or UpdateInformation themselves.
        ShopTab* Tab(int index)
        {
            m_tabs.emplace_back(new ShopTab(&m_shop, index));
            return m_tabs.back().get();
        }
        // A row given to the tab, which owns it.
        template <class Row = ShopItem>
        Row* Give(ShopTab* tab, unsigned id, const ShopTest::Entry& e)
        {
            Row* row = new Row(&m_shop, ShopTest::Sku(id, e), ShopTest::Deliverable(e.unique));
            tab->AddItem(row);
            return row;
        }
        // Decimal text of an identifier, for the uniqueID elements of a tab file.
        static std::string Id(unsigned id) { return std::to_string(id); }

        // Saves the tab through the engine's File, then reads the same file back under m_folder as
        // raw bytes. The inner scope ends the writing File's life before the read.
        std::vector<u8> Record(ShopTab* tab)
        {
            {
                Ombrel::File out("tab.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, 0);
                EXPECT_TRUE(out.Open(nullptr));
                EXPECT_TRUE(tab->SaveState(&out));
            }
            std::ifstream in(m_folder + "/tab.dat", std::ios::binary);
            return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        // Replaces tab.dat with exactly these bytes, so LoadState can be fed hand-built, empty or
        // cut-short records.
        void WriteRecord(const std::vector<u8>& bytes)
        {
            std::ofstream(m_folder + "/tab.dat", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    };

    // A unique row of quantity 1 costing 100 in the Other category, shared by most tests here.
    const ShopTest::Entry SHOP_TAB_PLAIN = {100, "TAB_ROW", "Other", true, 1};
}

// Places count over every item element from 0: a at 0, the unmatched 1 at 1, b at 2 and a again at
// 3. The later element for a wins both its icon and its place.
TEST_F(ShopTabRows, FileItemsApplyInOrderAndCountTheirPlaceEvenWhenTheyMatchNothing)
{
    const unsigned a = ShopTest::NewUniqueId(), b = ShopTest::NewUniqueId();
    TabFile("other.xml", "<root><shopItems_file><HeaderGlow>a_header_glow_name_longer_than_thirty_one</HeaderGlow>"
                         "<ItemGlow>itemglow</ItemGlow>"
                         "<item><uniqueID>" + Id(a) + "</uniqueID><icon>first</icon></item>"
                         "<item><uniqueID>1</uniqueID><icon>nothing</icon></item>"
                         "<item><uniqueID>" + Id(b) + "</uniqueID><icon>second</icon></item>"
                         "<item><uniqueID>" + Id(a) + "</uniqueID><icon>again</icon></item>"
                         "</shopItems_file></root>");
    ShopTab* tab = Tab(3);
    ShopItem* rowB = Give(tab, b, SHOP_TAB_PLAIN);
    ShopItem* rowA = Give(tab, a, SHOP_TAB_PLAIN);
    tab->LoadSettings();
    EXPECT_STREQ(rowA->GetIconName(), "again");
    EXPECT_EQ(rowA->GetOriginalSortIdx(), 3) << "the later element's place stays";
    EXPECT_EQ(rowA->GetCategorySortIdx(), 3);
    EXPECT_STREQ(rowB->GetIconName(), "second");
    EXPECT_EQ(rowB->GetOriginalSortIdx(), 2) << "the unmatched element still counts";
    // A header glow name longer than the field keeps only its first 31 characters.
    EXPECT_STREQ(tab->GetHeaderGlowName(), "a_header_glow_name_longer_than_");
    EXPECT_STREQ(tab->GetItemGlowName(), "itemglow");
    tab->UpdateInformation();
    EXPECT_EQ(tab->GetItems()[0], rowB);
}

// After LoadSettings the rows keep the places their adds gave them, 0 and 1, and the item glow
// name stays empty.
TEST_F(ShopTabRows, AMissingTabFileLeavesTheRowsAsAdded)
{
    ShopTab* tab = Tab(2);
    TabFile("upgrades.xml", "<shopItems_file><item>");
    ShopItem* first = Give(tab, ShopTest::NewUniqueId(), SHOP_TAB_PLAIN);
    ShopItem* second = Give(tab, ShopTest::NewUniqueId(), SHOP_TAB_PLAIN);
    tab->LoadSettings();
    EXPECT_EQ(first->GetOriginalSortIdx(), 0);
    EXPECT_EQ(second->GetOriginalSortIdx(), 1);
    EXPECT_STREQ(tab->GetItemGlowName(), "");
}

// A second add of a held row leaves the count at 2 and its place at 0. RemoveItem hands the row
// back, so the test deletes it itself.
TEST_F(ShopTabRows, AddingARowTheTabHoldsChangesNothing)
{
    ShopTab* tab = Tab(3);
    ShopItem* first = Give(tab, ShopTest::NewUniqueId(), SHOP_TAB_PLAIN);
    Give(tab, ShopTest::NewUniqueId(), SHOP_TAB_PLAIN);
    tab->AddItem(first);
    EXPECT_EQ(tab->GetItemsTotalSize(), 2);
    EXPECT_EQ(first->GetOriginalSortIdx(), 0);
    tab->RemoveItem(first);
    EXPECT_EQ(tab->GetItemsTotalSize(), 1);
    delete first;
}

// Tab 1 uses sort mode 4. The owned row 5 comes first. The rest follow by cost, 100, 100, 300,
// 500, 500, and rows of equal cost keep the order they were added in.
TEST_F(ShopTabRows, TheVorizuvOrderPutsOwnedFirstThenCheapestKeepingTiesInPlace)
{
    ShopTab* tab = Tab(1);
    ASSERT_EQ(tab->GetSortMode(), 4);
    const int costs[] = {500, 100, 500, 100, 300, 900};
    std::vector<ShopItem*> rows;
    for (int cost : costs)
        rows.push_back(Give(tab, ShopTest::NewUniqueId(), {cost, "VORIZUV_ROW", "Vorizuvs", true, 1}));
    Owned(Unique(rows[5])) = 1;
    tab->UpdateInformation();
    const std::vector<ShopItem*> expected = {rows[5], rows[1], rows[3], rows[4], rows[0], rows[2]};
    EXPECT_EQ(tab->GetItems(), expected);
}

// Expected sort mode for each tab index 0 to 7.
TEST_F(ShopTabRows, TheTabsSortModesByIndex)
{
    const int modes[8] = {1, 4, 1, 0, 0, 1, 1, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Tab(i)->GetSortMode(), modes[i]) << i;
}

// GiveItem(n) counts only unowned rows. With one row owned, index 0 is the second row, and index 1
// or a negative index gives nothing. The row becomes owned without taking the 400 price from the
// 10 coins, without a save request and without a popup. Once the row is owned, asking by its
// deliverable name or by that name's hash returns null.
TEST_F(ShopTabRows, GivingBuysSilentlyWithCoinsForThePriceAndPastTheUnownedGivesNothing)
{
    ShopTab* tab = Tab(3);
    ShopItem* owned = Give(tab, ShopTest::NewUniqueId(), {300, "GIFT_A", "Other", true, 1});
    ShopItem* second = Give(tab, ShopTest::NewUniqueId(), {400, "GIFT_B", "Other", true, 1});
    Owned(Unique(owned)) = 1;
    Coins() = 10;
    const int saves = SaveRequests();
    ASSERT_EQ(tab->GetQuickPickQTY(), 1);
    EXPECT_EQ(tab->GiveItem(1), nullptr);
    EXPECT_EQ(tab->GiveItem(-1), nullptr);
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(tab->GiveItem(0), second);
    EXPECT_EQ(Owned(Unique(second)), 1);
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(SaveRequests(), saves);
    EXPECT_EQ(m_shop.GetPopupKind(), -1);
    EXPECT_EQ(tab->GiveItem("GIFT_B"), nullptr) << "owned now";
    EXPECT_EQ(tab->GiveItem(static_cast<unsigned long>(StringHash("GIFT_B"))), nullptr);
}

// The record is a count word, then, for each row in tab order, its identifier and its badge-seen
// index. A fresh row writes 0xFFFFFFFF for the index.
TEST_F(ShopTabRows, TheRecordRoundTripsAndPassesOverEntriesOfRowsItNoLongerHas)
{
    ShopTab* tab = Tab(3);
    const unsigned a = ShopTest::NewUniqueId(), b = ShopTest::NewUniqueId();
    ShopItem* rowA = Give(tab, a, SHOP_TAB_PLAIN);
    ShopItem* rowB = Give(tab, b, SHOP_TAB_PLAIN);
    // A row without a store entry (statistics, achievements) has no number: it writes 0.
    tab->AddItem(new AchievementItem(nullptr));

    std::vector<u8> expected;
    AchievementTest::PutWord(expected, 3);
    AchievementTest::PutWord(expected, a);
    AchievementTest::PutWord(expected, 0xFFFFFFFF);
    AchievementTest::PutWord(expected, b);
    AchievementTest::PutWord(expected, 0xFFFFFFFF);
    AchievementTest::PutWord(expected, 0);
    AchievementTest::PutWord(expected, 0xFFFFFFFF);
    EXPECT_EQ(Record(tab), expected);

    // Entries of a gone row and of the unnumbered row, between known ones; then a second
    // tab's record after it in the same file.
    std::vector<u8> bytes;
    // Count 4: an unknown identifier 12345678 with 9, then b with 6, then the unnumbered 0 with 8,
    // then a with 7. All four pairs must be consumed, or the next tab would start reading in the
    // middle of them.
    AchievementTest::PutWord(bytes, 4);
    AchievementTest::PutWord(bytes, 12345678);
    AchievementTest::PutWord(bytes, 9);
    AchievementTest::PutWord(bytes, b);
    AchievementTest::PutWord(bytes, 6);
    AchievementTest::PutWord(bytes, 0);
    AchievementTest::PutWord(bytes, 8);
    AchievementTest::PutWord(bytes, a);
    AchievementTest::PutWord(bytes, 7);
    ShopTab* next = Tab(7);
    const unsigned c = ShopTest::NewUniqueId();
    ShopItem* rowC = Give(next, c, SHOP_TAB_PLAIN);
    AchievementTest::PutWord(bytes, 1);
    AchievementTest::PutWord(bytes, c);
    AchievementTest::PutWord(bytes, 5);
    WriteRecord(bytes);
    // Both tabs read in turn from this one open File, the second starting where the first stopped.
    Ombrel::File in("tab.dat", Ombrel::File::READ, 0);
    ASSERT_TRUE(in.Open(nullptr));
    EXPECT_TRUE(tab->LoadState(&in));
    EXPECT_EQ(rowA->GetBadgeSeenIdx(), 7);
    EXPECT_EQ(rowB->GetBadgeSeenIdx(), 6);
    EXPECT_TRUE(next->LoadState(&in)) << "the following tab still reads its record";
    EXPECT_EQ(rowC->GetBadgeSeenIdx(), 5);
}

// Only the lone zero count loads. The failures are an empty file, half a word, a count of 1 with
// its index missing or only partly present, and a huge count backed by a single pair.
TEST_F(ShopTabRows, EmptyAndTruncatedRecords)
{
    struct
    {
        std::vector<u8> bytes;
        bool loads;
    } const cases[] = {
        {{0, 0, 0, 0}, true},
        {{}, false},
        {{0, 0}, false},
        {{1, 0, 0, 0, 1, 0, 0, 0}, false},
        {{1, 0, 0, 0, 1, 0, 0, 0, 0, 0}, false},
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    // Tab 4 is the gadgets tab, so a successful load puts its scroll offset back at -6.
    ShopTab* tab = Tab(4);
    for (const auto& c : cases)
    {
        WriteRecord(c.bytes);
        Ombrel::File in("tab.dat", Ombrel::File::READ, 0);
        ASSERT_TRUE(in.Open(nullptr));
        EXPECT_EQ(tab->LoadState(&in), c.loads) << c.bytes.size();
        if (c.loads)
        {
            EXPECT_EQ(tab->GetScrollOffset(), -6.0f) << "refreshed: the gadgets list back at its top";
        }
    }
    // A null file fails both to load and to save.
    EXPECT_FALSE(tab->LoadState(nullptr));
    EXPECT_FALSE(tab->SaveState(nullptr));
}

// Group 0's first item matches GADGET_ANY at any quantity. Its second item has no itemHash but
// still takes place 1. Group 1 holds GADGET_THREE of quantity 3 at place 2, marked equipable. The
// quantity-1 row of the same name matches no element and ends in group 0.
TEST_F(ShopTabRows, GadgetGroupsPlaceTheirGadgetsAndNameTheirHeadings)
{
    TabFile("perks.xml",
            "<shopItems_file>"
            "<itemGroup titleColourBase='255,200,80'>"
            "<item><itemHash>GADGET_ANY</itemHash><hint>H</hint></item>"
            "<item><QTY>2</QTY></item>"
            "</itemGroup>"
            "<itemGroup unlockCount='2' titleColourStroke='80,40,0'>"
            "<item><itemHash>GADGET_THREE</itemHash><QTY>3</QTY><equipable>true</equipable></item>"
            "</itemGroup>"
            "</shopItems_file>");
    ShopTab* tab = Tab(4);
    PerkItem* any = Give<PerkItem>(tab, ShopTest::NewUniqueId(), {100, "GADGET_ANY", "Perks", true, 5});
    PerkItem* three = Give<PerkItem>(tab, ShopTest::NewUniqueId(), {100, "GADGET_THREE", "Perks", true, 3});
    PerkItem* one = Give<PerkItem>(tab, ShopTest::NewUniqueId(), {100, "GADGET_THREE", "Perks", true, 1});
    tab->LoadSettings();
    EXPECT_EQ(any->GetGroupID(), 0);
    EXPECT_EQ(any->GetOriginalSortIdx(), 0) << "no QTY matches any quantity";
    EXPECT_EQ(three->GetGroupID(), 1);
    EXPECT_EQ(three->GetOriginalSortIdx(), 2) << "the item without itemHash still counts";
    EXPECT_TRUE(three->CanEquip());
    EXPECT_EQ(one->GetGroupID(), 0) << "QTY 3 passes over a quantity of 1";
    EXPECT_FALSE(one->CanEquip());

    // Group 0 is unlocked even with nothing bought. Group 1 needs purchases to reach its
    // unlockCount of 2. A group index of -1, or a group beyond those defined, is never unlocked,
    // even at 5 purchases.
    struct
    {
        int purchased;
        int group;
        bool unlocked;
    } const unlocks[] = {{0, -1, false}, {0, 0, true}, {0, 1, false}, {1, 1, false}, {2, 1, true}, {5, 2, false}};
    for (const auto& u : unlocks)
    {
        tab->SetPurchasedPerks(u.purchased);
        EXPECT_EQ(tab->IsPerkGroupUnlocked(u.group), u.unlocked) << u.purchased << " " << u.group;
    }

    // The text box is updated before its lines are read, so the strings reflect the divider's
    // latest text.
    auto heading = [tab](int g) {
        tab->GetTabDivider(g)->GetTextBox()->Update();
        return tab->GetTabDivider(g)->GetTextBox()->GetLineStrings();
    };
    EXPECT_TRUE(tab->GetTabDivider(1)->IsActive());
    EXPECT_FALSE(tab->GetTabDivider(2)->IsActive());
    // The titleColourBase of group 0, 255,200,80, becomes its heading's arrow colour.
    EXPECT_EQ(tab->GetTabDivider(0)->GetArrowColour().r, 255);
    EXPECT_EQ(tab->GetTabDivider(0)->GetArrowColour().g, 200);
    EXPECT_EQ(heading(1), std::vector<std::string>{"2 gadgets left to buy"});
    // The locked heading counts the purchases still needed, 2 minus those made, using the singular
    // at 1. Once group 1 unlocks, the heading shows the group's title and its down arrows are
    // hidden.
    struct
    {
        int purchased;
        const char* text;
        bool arrows;
    } const texts[] = {{0, "2 gadgets left to buy", true},
                       {1, "1 gadget left to buy", true},
                       {2, "Advanced Gadgets", false}};
    for (const auto& t : texts)
    {
        tab->SetPurchasedPerks(t.purchased);
        tab->UpdatePerkGroupTexts();
        EXPECT_EQ(heading(1), std::vector<std::string>{t.text}) << t.purchased;
        EXPECT_EQ(tab->GetTabDivider(1)->AreDownArrowsVisible(), t.arrows) << t.purchased;
    }
    EXPECT_EQ(heading(0), std::vector<std::string>{"Standard Gadgets"});
}

// Tab 6 builds one row per defined achievement, in definition order, until an unlocked one is
// sorted to the front by UpdateInformation.
TEST_F(ShopTabRows, TheAchievementsTabListsEveryAchievementUnlockedFirst)
{
    Define(Element("distance", "ACH_A", 1000) + Element("distance", "ACH_B", 1000));
    ShopTab* tab = Tab(6);
    tab->LoadSettings();
    ASSERT_EQ(tab->GetItemsTotalSize(), 2);
    EXPECT_EQ(static_cast<AchievementItem*>(tab->GetItems()[0])->GetAchievement(), At(0));
    At(1)->UnlockAchievement();
    tab->UpdateInformation();
    EXPECT_EQ(static_cast<AchievementItem*>(tab->GetItems()[0])->GetAchievement(), At(1));
}

// For each index the test checks slot displays and help text, present only on tab 4, headings up
// to divider 11, present only on tabs 4 and 5, and the starting scroll offset. Divider 12 never
// exists.
TEST_F(ShopTabRows, OnlyTheGadgetsTabHasSlotDisplaysAndHelpAndOnlyItAndMyStuffHaveHeadings)
{
    for (int index = 0; index < 8; ++index)
    {
        ShopTab* tab = Tab(index);
        const bool gadgets = index == 4;
        const bool headings = index == 4 || index == 5;
        EXPECT_EQ(tab->GetPerkDisplayItem(0) != nullptr, gadgets) << index;
        EXPECT_EQ(tab->GetHelpText() != nullptr, gadgets) << index;
        EXPECT_EQ(tab->GetTabDivider(11) != nullptr, headings) << index;
        EXPECT_EQ(tab->GetTabDivider(12), nullptr);
        EXPECT_EQ(tab->GetScrollOffset(), gadgets ? -6.0f : 0.0f) << index;
        if (headings)
        {
            EXPECT_EQ(tab->GetTabDivider(0)->AreDownArrowsVisible(), gadgets) << index;
        }
    }
    // The gadgets tab has exactly two slot displays, at x 36 and 96 with y 134. UnloadContent
    // clears their selection.
    ShopTab* gadgets = Tab(4);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(gadgets->GetPerkDisplayItem(i)->m_pos.x, 36.0f + 60.0f * i);
        EXPECT_EQ(gadgets->GetPerkDisplayItem(i)->m_pos.y, 134.0f);
        gadgets->GetPerkDisplayItem(i)->SetSelected(true);
    }
    EXPECT_EQ(gadgets->GetPerkDisplayItem(2), nullptr);
    gadgets->UnloadContent();
    EXPECT_FALSE(gadgets->GetPerkDisplayItem(0)->IsSelected());
    EXPECT_FALSE(gadgets->GetPerkDisplayItem(1)->IsSelected());
}
