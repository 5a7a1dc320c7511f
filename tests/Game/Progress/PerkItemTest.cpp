// Gadget rows and the equipped-gadget slot displays: where a bought gadget goes, what an
// unequip empties, the lock of a closed group and its two-step opening, and the displays'
// swap animation and taps in and outside the shop.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/App/TaskManager.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/ShopPerkDisplay.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // SetUp writes an override shop file with two gadget groups and registers a direct file system
    // over "override/" so that the tabs read that file. It also pins the frame time to 1/60 s so
    // that timers advance by fixed steps. TearDown puts back the global frame time and clears the
    // static unlockingPerk again.
    class GadgetRows : public ShopTest::LogicalWindowFixture
    {
    protected:
        void SetUp() override
        {
            ShopTest::LogicalWindowFixture::SetUp();
            // Two groups: the second opens once two gadgets are bought.
            std::filesystem::create_directories(m_folder + "/override/xml/shop");
            // The first group opens with no purchases. The hint of GADGET_A01 is longer than 63
            // characters, which lets the hint test see it cut.
            std::ofstream(m_folder + "/override/xml/shop/perks.xml")
                << "<?xml version='1.0'?><shopItems_file>"
                   "<itemGroup unlockCount='0'><item><itemHash>GADGET_A01</itemHash><equipable>true</equipable>"
                   "<hint>GADGET_HINT_WITH_A_KEY_LONGER_THAN_SIXTY_THREE_CHARACTERS_0123456789_ABCDEFG</hint></item>"
                   "<item><itemHash>GADGET_B01</itemHash><equipable>true</equipable></item>"
                   "<item><itemHash>GADGET_C01</itemHash><equipable>true</equipable></item></itemGroup>"
                   "<itemGroup unlockCount='2'><item><itemHash>GADGET_D01</itemHash><equipable>true</equipable></item>"
                   "<item><itemHash>GADGET_E01</itemHash><equipable>true</equipable></item></itemGroup>"
                   "</shopItems_file>";
            Ombrel::FileSystem_Direct* files = new Ombrel::FileSystem_Direct();
            files->Initialise("override/", true);
            FileManager::GetInstance().AddSystem(files, StringHash("override"), 9);
            // unlockingPerk is static and shared by all rows, so it keeps its value between tests
            // unless it is reset here.
            PerkItem::unlockingPerk = nullptr;
            // game_work is global, so the frame time is saved before it is changed and restored in
            // TearDown.
            m_frameTime = game_work.frameTime;
            game_work.frameTime = 1.0f / 60.0f;
        }
        void TearDown() override
        {
            game_work.frameTime = m_frameTime;
            PerkItem::unlockingPerk = nullptr;
            ShopTest::LogicalWindowFixture::TearDown();
        }

        // A tab of the test's own with the five gadgets, read against the tab file.
        ShopTab* GadgetTab()
        {
            // The tab lives in m_tabs, so every call makes a fresh tab with its own rows. Each row
            // costs 100 coins.
            m_tabs.emplace_back(new ShopTab(&m_shop, ShopTab::TAB_PERKS));
            ShopTab* tab = m_tabs.back().get();
            for (const char* id : {"GADGET_A01", "GADGET_B01", "GADGET_C01", "GADGET_D01", "GADGET_E01"})
                tab->AddItem(new PerkItem(&m_shop, ShopTest::Sku(ShopTest::NewUniqueId(), {100, id, "Perks", true, 1}),
                                          ShopTest::Deliverable(true)));
            // LoadSettings reads the override file, so the rows take their groups and hints from
            // it. UpdateInformation then refreshes their state.
            tab->LoadSettings();
            tab->UpdateInformation();
            return tab;
        }
        static PerkItem* Gadget(ShopTab* tab, const char* id) { return static_cast<PerkItem*>(tab->GetItem(id)); }
        // GetPerkInSlot leaves its string untouched for a slot it does not accept, and Slot then
        // returns "none". An emptied slot reads "EMPTY" instead.
        static std::string Slot(u32 slot)
        {
            std::string held = "none";
            PerkItem::GetPerkInSlot(slot, held);
            return held;
        }
        // The row is marked owned without a purchase, so no coins are spent.
        static void Own(PerkItem* row) { Owned(Unique(row)) = 1; }

        float m_frameTime = 0.0f;
    };
}

// The rules under test: if exactly one display is selected, the gadget goes to its slot. Otherwise
// it goes to the first slot that is unset or "EMPTY". If both slots are full and the row is in the
// tab, the row becomes the tab's select mode. A row outside the tab changes nothing.
TEST_F(GadgetRows, ABoughtGadgetGoesToTheSelectedDisplayElseTheFirstEmptySlotElseSelectMode)
{
    struct
    {
        const char* name;
        const char* slot0;
        const char* slot1;
        bool select0, select1;
        bool withTab;
        const char* expect0;
        const char* expect1;
        bool selectMode;
    } const cases[] = {
        {"both empty", "", "", false, false, true, "GADGET_A01", "none", false},
        {"slot 0 taken", "GADGET_B01", "EMPTY", false, false, true, "GADGET_B01", "GADGET_A01", false},
        {"both full", "GADGET_B01", "GADGET_C01", false, false, true, "GADGET_B01", "GADGET_C01", true},
        {"display 1 selected", "", "GADGET_C01", false, true, true, "none", "GADGET_A01", false},
        {"display 0 selected", "GADGET_B01", "GADGET_C01", true, false, true, "GADGET_A01", "GADGET_C01", false},
        {"two selected count as none", "", "GADGET_C01", true, true, true, "GADGET_A01", "GADGET_C01", false},
        {"two selected, both full", "GADGET_B01", "GADGET_C01", true, true, true, "GADGET_B01", "GADGET_C01", true},
        {"no tab, both full", "GADGET_B01", "GADGET_C01", false, false, false, "GADGET_B01", "GADGET_C01", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing the metadata removes the slots and owned counts left by the previous case.
        Ombrel::InventoryManager::GetInstance()->ClearMetaData();
        if (c.slot0[0])
            PerkItem::EquipPerk(0, c.slot0);
        if (c.slot1[0])
            PerkItem::EquipPerk(1, c.slot1);
        ShopTab* tab = GadgetTab();
        PerkItem* row = c.withTab
                            ? Gadget(tab, "GADGET_A01")
                            : new PerkItem(&m_shop, ShopTest::Sku(ShopTest::NewUniqueId(), {100, "GADGET_A01", "Perks", true, 1}),
                                           ShopTest::Deliverable(true));
        // A row that is not in the tab is kept in m_rows so that the fixture releases it.
        if (!c.withTab)
            m_rows.emplace_back(row);
        tab->GetPerkDisplayItem(0)->SetSelected(c.select0);
        tab->GetPerkDisplayItem(1)->SetSelected(c.select1);
        Own(row);
        row->EquipItem();
        EXPECT_EQ(Slot(0), c.expect0);
        EXPECT_EQ(Slot(1), c.expect1);
        EXPECT_EQ(tab->GetPerkSelectMode() == row, c.selectMode);
        const bool oneSelected = c.select0 != c.select1;
        // Equipping into the one selected display clears that selection.
        if (oneSelected)
        {
            EXPECT_FALSE(tab->GetPerkDisplayItem(0)->IsSelected() || tab->GetPerkDisplayItem(1)->IsSelected());
        }
    }
    // The perk system follows every slot change.
    Ombrel::InventoryManager::GetInstance()->ClearMetaData();
    ShopTab* tab = GadgetTab();
    Own(Gadget(tab, "GADGET_B01"));
    Gadget(tab, "GADGET_B01")->EquipItem();
    // The perk system holds the hash of the id without its last two characters, so GADGET_B01
    // becomes GADGET_B.
    EXPECT_EQ(PerkSystemManager::GetInstance()->GetPerkInSlot(0), StringHash("GADGET_B"));
}

TEST_F(GadgetRows, ASilentGrantCountsTheGadgetButEquipsNothing)
{
    ShopTab* tab = GadgetTab();
    PerkItem* row = Gadget(tab, "GADGET_A01");
    Coins() = 500;
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 before = stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_BOUGHT);
    // BuyItem(false) counts the purchase in the statistics but fills no slot.
    ASSERT_TRUE(row->BuyItem(false));
    EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_BOUGHT), before + 1);
    EXPECT_TRUE(PerkItem::IsSlotEmpty(0));
    EXPECT_TRUE(PerkItem::IsSlotEmpty(1));

    PerkItem* second = Gadget(tab, "GADGET_B01");
    ASSERT_TRUE(second->BuyItem(true));
    EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_BOUGHT), before + 2);
    EXPECT_EQ(Slot(0), "GADGET_B01");
    // Two buys at 100 each take the 500 coins down to 300.
    EXPECT_EQ(Coins(), 300);
}

// A gadget the player owns in a group that is still locked (one bought, the group opens at
// two): its row shows no lock, answers a tap, and the gadget is worn and taken off; the row
// beside it, not owned, stays locked.
TEST_F(GadgetRows, AnOwnedGadgetInALockedGroupAnswersAndIsWornAndTakenOff)
{
    ShopTab* tab = GadgetTab();
    PerkItem* owned = Gadget(tab, "GADGET_D01");
    PerkItem* locked = Gadget(tab, "GADGET_E01");
    Own(owned);
    Game& game = *Game::GetInstance();
    m_shop.GetTouch().Clear();
    tab->Update(game);
    tab->UpdateInformation();
    tab->Update(game);
    // Only GADGET_D01 of group 1 is owned, and that group opens at two bought gadgets, so it is
    // still locked.
    ASSERT_FALSE(tab->IsPerkGroupUnlocked(1));
    // A lock timer of 1 is a full lock, and InputUpdate returns false because the locked row
    // refuses the tap.
    EXPECT_EQ(locked->GetLockTimer(), 1.0f);
    EXPECT_FALSE(locked->InputUpdate(game, locked->GetPosition()));
    EXPECT_EQ(owned->GetLockTimer(), 0.0f) << "a lock over an owned gadget";
    EXPECT_TRUE(owned->InputUpdate(game, owned->GetPosition())) << "the owned row takes no tap";
    // The tap on the owned row did not start the group's opening animation.
    EXPECT_FALSE(tab->IsAnimating());

    owned->EquipItem();
    EXPECT_EQ(Slot(0), "GADGET_D01");
    EXPECT_TRUE(owned->IsEquiped());
    // Unequipping writes "EMPTY" into the slot instead of clearing it.
    owned->UnEquipItem();
    EXPECT_EQ(Slot(0), "EMPTY");
    EXPECT_FALSE(owned->IsEquiped());
}

TEST_F(GadgetRows, UnequippingAGadgetHeldInBothSlotsEmptiesSlotZeroOnly)
{
    ShopTab* tab = GadgetTab();
    PerkItem* row = Gadget(tab, "GADGET_A01");
    PerkItem::EquipPerk(0, "GADGET_A01");
    PerkItem::EquipPerk(1, "GADGET_A01");
    tab->GetPerkDisplayItem(1)->SetSelected(true);
    EXPECT_TRUE(row->IsEquiped());
    // The first unequip empties slot 0 even though display 1 is selected, and it also clears that
    // selection. The second unequip then empties slot 1.
    row->UnEquipItem();
    EXPECT_EQ(Slot(0), "EMPTY");
    EXPECT_EQ(Slot(1), "GADGET_A01");
    EXPECT_TRUE(row->IsEquiped());
    EXPECT_FALSE(tab->GetPerkDisplayItem(1)->IsSelected());
    row->UnEquipItem();
    EXPECT_EQ(Slot(1), "EMPTY");
    EXPECT_FALSE(row->IsEquiped());
    EXPECT_TRUE(PerkItem::IsSlotEmpty(0));

    // Slot 2 is accepted, any other number is not.
    PerkItem::EquipPerk(2, "GADGET_C01");
    EXPECT_EQ(Slot(2), "GADGET_C01");
    // Slots 0 to 2 are accepted. Slot 3 is ignored, so Slot returns its default "none".
    PerkItem::EquipPerk(3, "GADGET_C01");
    EXPECT_EQ(Slot(3), "none");
}

TEST_F(GadgetRows, TheHintKeyIsCutTo63AndTheBadgeIsTheNewOne)
{
    ShopTab* tab = GadgetTab();
    PerkItem* row = Gadget(tab, "GADGET_A01");
    EXPECT_EQ(std::string(row->GetHintKey()),
              std::string("GADGET_HINT_WITH_A_KEY_LONGER_THAN_SIXTY_THREE_CHARACTERS_0123456789_ABCDEFG").substr(0, 63));
    // A gadget that is open and not yet bought shows badge index 1 with priority 1. A priority of
    // -1 hides the badge.
    EXPECT_EQ(row->GetBadgeShowIdx(), 1);
    EXPECT_EQ(row->GetBadgePriority(), 1) << "an open gadget not yet bought";
    Colour colour;
    row->LoadBadgeBackingColour(colour);
    EXPECT_EQ(colour, Colour(255, 220, 30, 255));
    // Opening the row marks the gadget as seen.
    row->SetHighlighted(true, true);
    EXPECT_EQ(row->GetBadgePriority(), -1) << "seen once the row is opened";
    EXPECT_EQ(Gadget(tab, "GADGET_D01")->GetBadgePriority(), -1) << "a locked gadget";
    Own(Gadget(tab, "GADGET_B01"));
    EXPECT_EQ(Gadget(tab, "GADGET_B01")->GetBadgePriority(), -1) << "a bought gadget";
}

TEST_F(GadgetRows, TheLockThresholdIsTheFloatJustBelowTwoTenths)
{
    EXPECT_EQ(static_cast<double>(PerkItem::LOCK_SHAKE_END), 0.199999988079071044921875);
    EXPECT_EQ(PerkItem::LOCK_SHAKE_END, std::nextafter(0.2f, 0.0f));
    // The shake phases keep to [0, 1] by steps of 2.
    EXPECT_FLOAT_EQ(PerkItem::AdvanceShakePhase(0.5f, 0.25f), 0.75f);
    // 0.9 + 0.25 = 1.15 passes 1 and loses 2, giving -0.85. Likewise, -0.5 + 0.25 = -0.25 falls
    // below 0 and gains 2, giving 1.75.
    EXPECT_FLOAT_EQ(PerkItem::AdvanceShakePhase(0.9f, 0.25f), -0.85f);
    EXPECT_FLOAT_EQ(PerkItem::AdvanceShakePhase(-0.5f, 0.25f), 1.75f);
}

TEST_F(GadgetRows, AnOpeningGroupShakesItsLocksTogetherThenBurstsThemOneByOne)
{
    ShopTab* tab = GadgetTab();
    PerkItem* d = Gadget(tab, "GADGET_D01");
    PerkItem* e = Gadget(tab, "GADGET_E01");
    Game& game = *Game::GetInstance();
    m_shop.GetTouch().Clear();
    tab->Update(game);
    // Before any purchase, both rows of the closed group are fully locked, show no price, cannot
    // be bought and refuse taps.
    for (PerkItem* row : {d, e})
    {
        EXPECT_EQ(row->GetLockTimer(), 1.0f);
        EXPECT_EQ(row->GetPriceAlpha(), 0);
        EXPECT_FALSE(row->CanPurchase());
        EXPECT_FALSE(row->InputUpdate(game, row->GetPosition()));
    }
    EXPECT_TRUE(Gadget(tab, "GADGET_A01")->CanPurchase());

    Own(Gadget(tab, "GADGET_A01"));
    Own(Gadget(tab, "GADGET_B01"));
    // The first layout pass that counts two bought gadgets opens the group: the tab scrolls to
    // the first opened row and the locks wait for the scroll to end.
    tab->Update(game);
    EXPECT_TRUE(tab->IsAutoScrolling());
    EXPECT_TRUE(tab->IsAnimating());
    // The lock stays at 1 for as long as the tab is scrolling.
    EXPECT_EQ(d->GetLockTimer(), 1.0f);
    int frames = 0;
    // The cap of 120 updates, which is 2 s, ends the wait if the scroll never stops.
    while (tab->IsAutoScrolling() && frames++ < 120)
        tab->Update(game);
    ASSERT_FALSE(tab->IsAutoScrolling());

    // Both shake down to the threshold together; then one burst at a time.
    std::vector<std::pair<float, float>> timers;
    for (int i = 0; i < 200 && (d->GetLockTimer() > 0.0f || e->GetLockTimer() > 0.0f); ++i)
    {
        tab->Update(game);
        timers.emplace_back(d->GetLockTimer(), e->GetLockTimer());
        // A lock is bursting while its timer is between 0 and LOCK_SHAKE_END. At most one lock may
        // burst at a time, and the two locks must cross the threshold on the same update.
        const bool dBursting = d->GetLockTimer() < PerkItem::LOCK_SHAKE_END && d->GetLockTimer() > 0.0f;
        const bool eBursting = e->GetLockTimer() < PerkItem::LOCK_SHAKE_END && e->GetLockTimer() > 0.0f;
        EXPECT_FALSE(dBursting && eBursting) << i;
        EXPECT_EQ(d->GetLockTimer() > PerkItem::LOCK_SHAKE_END, e->GetLockTimer() > PerkItem::LOCK_SHAKE_END) << i;
    }
    ASSERT_FALSE(timers.empty());
    EXPECT_EQ(d->GetLockTimer(), 0.0f);
    EXPECT_EQ(e->GetLockTimer(), 0.0f);
    // unlockingPerk is cleared once the last burst has ended.
    EXPECT_EQ(PerkItem::unlockingPerk, nullptr);
    // 0.8 s of shaking, then 0.2 s for each burst, at 60 updates a second.
    EXPECT_NEAR(static_cast<double>(timers.size()), 48.0 + 12.0 + 12.0, 3.0);
    EXPECT_TRUE(d->CanPurchase());
    // The prices fade in by 8 an update.
    const int alpha = d->GetPriceAlpha();
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
    tab->Update(game);
    // The alpha rises by 8 each update and stops at 255.
    EXPECT_EQ(d->GetPriceAlpha(), std::min(alpha + 8, 255));

    // A tab refresh puts an open row straight into its end state.
    Ombrel::InventoryManager::GetInstance()->ClearMetaData();
    tab->UpdateInformation();
    EXPECT_EQ(e->GetPriceAlpha(), 255);
}

TEST_F(GadgetRows, ASlotDisplayFollowsItsSlotWithAShrinkAndAGrow)
{
    // The shop's own gadget tab is used here, so the display finds a and b through it.
    ShopTab* tab = m_shop.GetTabPtr(ShopTab::TAB_PERKS);
    PerkItem* a = new PerkItem(&m_shop, ShopTest::Sku(ShopTest::NewUniqueId(), {100, "GADGET_A01", "Perks", true, 1}),
                               ShopTest::Deliverable(true));
    PerkItem* b = new PerkItem(&m_shop, ShopTest::Sku(ShopTest::NewUniqueId(), {100, "GADGET_B01", "Perks", true, 1}),
                               ShopTest::Deliverable(true));
    tab->AddItem(a);
    tab->AddItem(b);
    PerkItem::EquipPerk(0, "GADGET_A01");
    ShopPerkDisplay display(0);
    // The first update takes the item at scale 0, and the icon starts growing on the next update.
    display.Update(tab);
    EXPECT_EQ(display.GetCurrentItem(), a) << "taken in the first update";
    EXPECT_EQ(display.GetIconScale(), 0.0f);
    display.Update(tab);
    EXPECT_GT(display.GetIconScale(), 0.0f) << "growing from the second update";
    for (int i = 0; i < 8; ++i)
        display.Update(tab);
    // At 1/60 s per update, 0.125 s is 7.5 updates, so the scale reaches 1 within the eight and
    // stays there.
    EXPECT_FLOAT_EQ(display.GetIconScale(), 1.0f) << "full size after 0.125 s";
    EXPECT_STREQ(display.GetTitle(), "Row");

    PerkItem::EquipPerk(0, "GADGET_B01");
    int shrinking = 0;
    // The cap of 10 updates ends the loop if the display never swaps. Four updates cover about
    // 0.05 s of shrinking plus the swap itself.
    while (display.GetCurrentItem() == a && shrinking < 10)
    {
        display.Update(tab);
        ++shrinking;
    }
    EXPECT_EQ(display.GetCurrentItem(), b);
    EXPECT_LE(shrinking, 4) << "the old icon goes within 0.05 s";

    // A slot set to "EMPTY" leaves the display with no item and no title.
    PerkItem::EquipPerk(0, "EMPTY");
    for (int i = 0; i < 4; ++i)
        display.Update(tab);
    EXPECT_EQ(display.GetCurrentItem(), nullptr);
    EXPECT_EQ(display.GetTitle(), nullptr);
}

TEST_F(GadgetRows, TapsOnASlotDisplaySelectItOrPutTheWaitingGadgetInIt)
{
    ShopTab* tab = m_shop.GetTabPtr(ShopTab::TAB_PERKS);
    PerkItem* a = new PerkItem(&m_shop, ShopTest::Sku(ShopTest::NewUniqueId(), {100, "GADGET_A01", "Perks", true, 1}),
                               ShopTest::Deliverable(true));
    PerkItem* c = new PerkItem(&m_shop, ShopTest::Sku(ShopTest::NewUniqueId(), {100, "GADGET_C01", "Perks", true, 1}),
                               ShopTest::Deliverable(true));
    tab->AddItem(a);
    tab->AddItem(c);
    Own(a);
    Own(c);
    ShopPerkDisplay* empty = tab->GetPerkDisplayItem(1);
    ShopPerkDisplay* holding = tab->GetPerkDisplayItem(0);
    PerkItem::EquipPerk(0, "GADGET_A01");
    Touch& touch = m_shop.GetTouch();
    // The tap presses at the display's position plus an offset and runs one update. A press at the
    // centre shrinks the display to 0.9, while an off-centre press leaves it at 1. The tap then
    // releases over up to three updates and returns the effects that were played.
    auto tap = [&](ShopPerkDisplay* display, _Vector2<float> at) {
        const _Vector2<float> point = display->m_pos + at;
        ShopTest::FeedTouch(touch, &point);
        display->Update(tab);
        EXPECT_FLOAT_EQ(display->GetPressScale(), at.x == 0.0f ? 0.9f : 1.0f);
        for (int i = 0; i < 3 && !touch.IsReleased(); ++i)
        {
            ShopTest::FeedTouch(touch, nullptr);
            display->Update(tab);
        }
        return TakeEffects();
    };
    holding->Update(tab);

    EXPECT_EQ(tap(empty, _Vector2<float>(0.0f, 0.0f)), std::vector<int>{76}) << "an empty slot";
    EXPECT_TRUE(empty->IsSelected());
    EXPECT_FALSE(tab->IsAutoScrolling());

    // Tapping a slot that holds a gadget selects it, deselects the other display, and scrolls the
    // tab to the gadget's row, which it highlights.
    EXPECT_EQ(tap(holding, _Vector2<float>(0.0f, 0.0f)), (std::vector<int>{110, 71})) << "a slot with a gadget";
    EXPECT_TRUE(holding->IsSelected());
    EXPECT_FALSE(empty->IsSelected());
    EXPECT_TRUE(tab->IsAutoScrolling());
    EXPECT_TRUE(a->IsHighlighted());

    // The blank icon sets the touch area; without a texture it is the display's centre alone.
    const float outside = (ShopTab::pBlankIcon ? ShopTab::pBlankIcon->GetWidth() * 0.1875f : 0.0f) + 1.0f;
    tap(empty, _Vector2<float>(outside, 0.0f));
    EXPECT_FALSE(empty->IsSelected()) << "a release outside does nothing";

    tab->SetPerkSelectMode(c);
    // When a gadget is waiting in select mode, tapping a display puts that gadget in the display's
    // slot and clears select mode.
    EXPECT_EQ(tap(holding, _Vector2<float>(0.0f, 0.0f)), std::vector<int>{71});
    EXPECT_EQ(Slot(0), "GADGET_C01");
    EXPECT_EQ(tab->GetPerkSelectMode(), nullptr);
}

TEST_F(GadgetRows, OutsideTheShopAnyReleaseDeselectsAndThePauseScreensDisplayIgnoresTouches)
{
    ShopPerkDisplay paused(0);
    paused.SetInteractive(false);
    paused.m_pos = _Vector2<float>(0.0f, 0.0f);
    ShopPerkDisplay results(1);
    results.m_pos = _Vector2<float>(0.0f, 0.0f);
    results.SetSelected(true);
    // All four global touches are reset so that no state is left from an earlier test. The press
    // is fed on touch 2, far from both displays.
    for (int i = 0; i < 4; ++i)
        game_work.touch[i].Init(i);
    const _Vector2<float> far(200.0f, 100.0f);
    ShopTest::FeedTouch(game_work.touch[2], &far);
    // Passing a null tab stands for a display outside the shop.
    paused.Update(nullptr);
    results.Update(nullptr);
    for (int i = 0; i < 3 && !game_work.touch[2].IsReleased(); ++i)
    {
        ShopTest::FeedTouch(game_work.touch[2], nullptr);
        paused.Update(nullptr);
        results.Update(nullptr);
        // A display that is not interactive never shows a pressed scale.
        EXPECT_EQ(paused.GetPressScale(), 1.0f);
    }
    EXPECT_FALSE(results.IsSelected()) << "a release anywhere";
    EXPECT_EQ(paused.GetIconScale(), 1.0f) << "no size animation on the pause screen";
    EXPECT_TRUE(TakeEffects().empty());
}
