// The shop screen: its fades, the category menu and the back button driven by touches, the
// counters and their slide, and the message popups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/HUD/GamePopup.h"
#include "Game/Progress/InventoryBackupSystem.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopTab.h"
#include "Source/Input/InputEvent.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // Fixture for the shop screen driven frame by frame. A logical point (x, y), centred with y
    // up, maps to the touch position (x + 240, 160 - y). For example, the back button at (-200,
    // 141) is touched at (40, 19).
    class ShopScreen : public ShopTest::LogicalWindowFixture
    {
    protected:
        void SetUp() override
        {
            ShopTest::LogicalWindowFixture::SetUp();
            // The old frame time is saved for TearDown and pinned at 1/60 s so the fade and slide
            // timings below come out exact. For example, the 0.0625 s fade is still running after
            // 3 frames (0.05 s) and is done after 4 (0.0667 s).
            m_frameTime = game_work.frameTime;
            game_work.frameTime = 1.0f / 60.0f;
            // A shop of the test's screen, on the category menu with the fade in done.
            m_screen.reset(new Shop());
            m_screen->Enter();
            Run(4);
            // Effects played while entering are taken here, so a test's first TakeEffects sees
            // only what that test caused.
            TakeEffects();
        }
        void TearDown() override
        {
            // Any finger still down is lifted and three more frames run, so the touch slot ends
            // released before the screen is reset.
            m_finger = false;
            Run(3);
            game_work.frameTime = m_frameTime;
            m_screen.reset();
            game_work.pShop = &m_shop;
            ShopTest::LogicalWindowFixture::TearDown();
        }

        // One frame: the game's first touch slot (a finger at a touch position, top-left
        // origin, y down, or none) and the shop's update.
        void Frame()
        {
            Touch& t = game_work.touch[0];
            if (m_finger)
            {
                // The position goes in as two axis events, X then Y, followed by a down. They are
                // sent on every held frame, so the slot keeps the finger at m_x, m_y.
                InputEvent x, y;
                x.axis.axis = t.GetXAxis();
                x.axis.absolutePos = m_x;
                y.axis.axis = t.GetYAxis();
                y.axis.absolutePos = m_y;
                t._Moved(&x);
                t._Moved(&y);
                t._Down(nullptr);
            }
            // Update runs whether or not a finger is down. A frame with no _Down is what the slot
            // reads as the finger having been lifted.
            t.Update();
            m_screen->Update(*Game::GetInstance());
        }
        void Run(int frames)
        {
            for (int i = 0; i < frames; ++i)
                Frame();
        }
        // A finger held two frames at the touch position and lifted; the slot sees it down one
        // frame more, and the caller's next frame is the one that releases it.
        void Press(float x, float y)
        {
            m_finger = true;
            m_x = x;
            m_y = y;
            Run(2);
            m_finger = false;
            Frame();
        }

        std::unique_ptr<Shop> m_screen;
        bool m_finger = false;
        float m_x = 0.0f, m_y = 0.0f;
        float m_frameTime = 0.0f;
    };
}

// FormatCoins writes into the caller's buffer. The table pins the exact text for each quantity,
// including the largest u32, whose leading group stays four digits long.
TEST(ShopCoins, TheCounterGroupsDigitsInThrees)
{
    struct
    {
        u32 quantity;
        const char* text;
    } const cases[] = {{0, "0"},           {999, "999"},         {1000, "1,000"},           {999999, "999,999"},
                       {1000000, "1,000,000"}, {1002003, "1,002,003"}, {4294967295u, "4294,967,295"}};
    for (const auto& c : cases)
    {
        char text[32];
        Shop::FormatCoins(c.quantity, text);
        EXPECT_STREQ(text, c.text) << c.quantity;
    }
}

// Buttons act on release, not on press. The frame after Press opens the tab, but the previous
// category stays 255 for one more frame before it catches up to 0.
TEST_F(ShopScreen, ACategoryButtonOpensItsTabAfterTheMenusLastFrameAndBackReturns)
{
    ASSERT_EQ(m_screen->GetState(), Shop::STATE_ACTIVE);
    ASSERT_EQ(m_screen->GetCurrentCategory(), -1);
    // Category 0 is centred at (-180, 52): touch (60, 108).
    Press(60.0f, 108.0f);
    EXPECT_EQ(m_screen->GetCurrentCategory(), -1) << "a held button opens nothing";
    Frame();
    EXPECT_EQ(m_screen->GetCurrentCategory(), 0);
    EXPECT_EQ(m_screen->GetPreviousCategory(), 255) << "the releasing frame still draws the menu";
    EXPECT_EQ(TakeEffects(), std::vector<int>({71}));
    Frame();
    EXPECT_EQ(m_screen->GetPreviousCategory(), 0);

    // The back button stands at (-200, 141): touch (40, 19).
    Press(40.0f, 19.0f);
    Frame();
    EXPECT_EQ(m_screen->GetCurrentCategory(), -1);
    EXPECT_TRUE(m_screen->IsActive());
    EXPECT_EQ(TakeEffects(), std::vector<int>({72}));
}

// After the releasing frame starts the fade out, three frames leave it running and a fourth ends
// it. Entering again takes the same four frames to become active.
TEST_F(ShopScreen, BackOnTheMenuFadesOutAndEndsTheShop)
{
    Press(40.0f, 19.0f);
    Frame();
    EXPECT_EQ(m_screen->GetState(), Shop::STATE_TRANSITION_OUT);
    EXPECT_EQ(TakeEffects(), std::vector<int>({72}));
    Run(3);
    EXPECT_TRUE(m_screen->IsActive()) << "0.05 s of the 0.0625 s fade";
    Frame();
    EXPECT_FALSE(m_screen->IsActive());
    EXPECT_EQ(m_screen->GetTitleText(), nullptr) << "content unloaded";

    m_screen->Enter();
    EXPECT_EQ(m_screen->GetState(), Shop::STATE_TRANSITION_IN);
    Run(3);
    EXPECT_EQ(m_screen->GetState(), Shop::STATE_TRANSITION_IN);
    Frame();
    EXPECT_EQ(m_screen->GetState(), Shop::STATE_ACTIVE);
    EXPECT_EQ(m_screen->GetCurrentCategory(), -1) << "the menu again after leaving through it";
}

// The slide grows with elapsed time over 0.125 s up to 64. After 4 frames that is 64 × (4/60) /
// 0.125 ≈ 34.1, and after 8 frames (0.133 s) it is clamped at 64. GotoTab reaches the same tab
// without sliding.
TEST_F(ShopScreen, TheAchievementsTabSlidesTheCountersButGotoTabDoesNot)
{
    m_screen->SetCurrentCategory(Shop::TAB_ACHIEVEMENTS);
    Run(4);
    EXPECT_NEAR(m_screen->GetCounterSlide(), 64.0f * (1.0f - (0.125f - 4.0f / 60.0f) / 0.125f), 0.01f);
    Run(4);
    EXPECT_FLOAT_EQ(m_screen->GetCounterSlide(), 64.0f);

    m_screen->BackCalled();
    Run(8);
    EXPECT_FLOAT_EQ(m_screen->GetCounterSlide(), 0.0f) << "leaving the tab slides them back";

    m_screen->GotoTab(Shop::TAB_ACHIEVEMENTS);
    Run(8);
    EXPECT_FLOAT_EQ(m_screen->GetCounterSlide(), 0.0f);
    EXPECT_EQ(m_screen->GetPreviousCategory(), Shop::TAB_ACHIEVEMENTS);
}

// The counter's baked string keeps the same address across frames while the balance does not
// change.
TEST_F(ShopScreen, TheCoinCounterFollowsTheBalanceAndIsRebuiltOnlyOnAChange)
{
    Coins() = 1000;
    Frame();
    EXPECT_EQ(m_screen->GetShownCoins(), 1000);
    const Ombrel::FancyBakedString* counter = m_screen->GetCoinCounter();
    Run(3);
    EXPECT_EQ(m_screen->GetCoinCounter(), counter);
    Coins() = 900;
    Frame();
    EXPECT_EQ(m_screen->GetShownCoins(), 900);
}

// SpawnPopup shows nothing while the category is -1. On an open tab, each call removes the popup
// already up, even when the new status is silent and no popup replaces it.
TEST_F(ShopScreen, APopupNeedsAnOpenTabAndATextAndReplacesTheLastOne)
{
    typedef Ombrel::AppStoreItem S;
    m_screen->SpawnPopup(0, S::ASI_PurchaseFailed);
    EXPECT_FALSE(m_screen->PopupActive()) << "none on the category menu";

    m_screen->SetCurrentCategory(3);
    struct
    {
        unsigned char kind;
        S::AppStoreItemFailedStatus status;
        bool shown;
    } const cases[] = {
        {0, S::ASI_PurchaseFailed, true},        {1, S::ASI_PurchaseFailed, true},
        {2, S::ASI_PurchaseFailed, true},        {3, S::ASI_InsufficientFunds, true},
        {3, S::ASI_MustBeOnline, true},          {3, S::ASI_PurchaseFailed_Silent, false},
    };
    for (const auto& c : cases)
    {
        // A fresh popup is spawned before each case, so every case checks that it gets replaced.
        m_screen->SpawnPopup(0, S::ASI_PurchaseFailed);
        const GamePopup* old = m_screen->GetPopup();
        m_screen->SpawnPopup(c.kind, c.status);
        EXPECT_EQ(m_screen->PopupActive(), c.shown) << int(c.kind) << " " << c.status;
        EXPECT_NE(m_screen->GetPopup(), old) << "the old popup is gone";
        if (c.shown)
        {
            EXPECT_EQ(m_screen->GetPopupKind(), c.kind);
        }
    }

    m_screen->SetCurrentCategory(-1);
    m_screen->SpawnPopup(0, S::ASI_PurchaseFailed);
    EXPECT_FALSE(m_screen->PopupActive());
}

TEST_F(ShopScreen, WhileAPopupIsUpTheBackButtonWaits)
{
    m_screen->SetCurrentCategory(3);
    Frame();
    m_screen->SpawnPopup(0, Ombrel::AppStoreItem::ASI_PurchaseFailed);
    Press(40.0f, 19.0f);
    Frame();
    EXPECT_EQ(m_screen->GetCurrentCategory(), 3);
    // The loop allows up to 240 frames (4 s at 1/60 s) for the popup to close by itself before the
    // back button is tried again.
    for (int i = 0; i < 240 && m_screen->PopupActive(); ++i)
        Frame();
    ASSERT_FALSE(m_screen->PopupActive()) << "the popup closes by itself";
    Press(40.0f, 19.0f);
    Frame();
    EXPECT_EQ(m_screen->GetCurrentCategory(), -1);
}

// Once Press and six more frames have hidden the screen, GotoPremuimTab plays effect 72. The next
// Enter then lands on the premium tab with its own back text, not on the menu.
TEST_F(ShopScreen, ThePremiumSwitchWhileHiddenOpensTheShopOnThatTab)
{
    Press(40.0f, 19.0f);
    Run(6);
    ASSERT_FALSE(m_screen->IsActive());
    TakeEffects();
    m_screen->GotoPremuimTab();
    EXPECT_EQ(TakeEffects(), std::vector<int>({72}));
    m_screen->Enter();
    Run(5);
    EXPECT_EQ(m_screen->GetCurrentCategory(), Shop::TAB_PREMIUM);
    EXPECT_EQ(m_screen->GetBackText(), GETSTRING(&game_work.stringTable, 791UL));
}

TEST_F(ShopScreen, MyStuffTakesAnItemOnceAndGivesItBackLeavingTheOtherTabsAlone)
{
    ShopTab* myStuff = m_screen->GetTabPtr(ShopTab::TAB_MY_STUFF);
    ShopTab* first = m_screen->GetTabPtr(0);
    ASSERT_NE(myStuff, nullptr);
    ASSERT_NE(first, nullptr);
    const std::vector<ShopItem*> before = myStuff->GetItems();
    const size_t firstBefore = first->GetItems().size();
    // The test owns the item through unique_ptr. My Stuff is given only its pointer, and the item
    // is removed from the list before it is freed.
    std::unique_ptr<ShopItem> item(new ShopItem());

    m_screen->AddItemToMyStuff(item.get());
    // The second add of the same pointer leaves a single entry, and the other tabs' lists keep
    // their sizes.
    m_screen->AddItemToMyStuff(item.get());
    const std::vector<ShopItem*>& added = myStuff->GetItems();
    EXPECT_EQ(added.size(), before.size() + 1);
    EXPECT_EQ(std::count(added.begin(), added.end(), item.get()), 1) << "an item is listed once";
    EXPECT_EQ(first->GetItems().size(), firstBefore);

    m_screen->RemoveItemFromMyStuff(item.get());
    EXPECT_EQ(myStuff->GetItems(), before);
    m_screen->RemoveItemFromMyStuff(item.get());
    EXPECT_EQ(myStuff->GetItems(), before) << "removing an item not listed changes nothing";
}
