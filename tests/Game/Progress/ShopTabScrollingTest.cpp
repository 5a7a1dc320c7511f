// The open tab's frame: the spring back to either end, drags and flings, taps on the rows,
// the automatic scroll, the scroll thumb and bottom shade, and the end of a gadget selection.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/App/Touch.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    class ShopTabScrolling : public ShopTest::LogicalWindowFixture
    {
    protected:

        // A tab of rows rows, each 56 high when closed; one layout pass done.
        ShopTab* Tab(int rows, int index = ShopTab::TAB_OTHER)
        {
            m_tabs.emplace_back(new ShopTab(&m_shop, index));
            ShopTab* tab = m_tabs.back().get();
            for (int i = 0; i < rows; ++i)
                tab->AddItem(new ShopItem(&m_shop, ShopTest::Sku(ShopTest::NewUniqueId(), {100, "SCROLL_ROW", "Other", true, 1}),
                                          ShopTest::Deliverable(true)));
            Frame(tab, nullptr);
            TakeEffects();
            return tab;
        }

        // One frame of the shop's touch slot (a finger at the logical point, or none) and the tab.
        void Frame(ShopTab* tab, const _Vector2<float>* finger)
        {
            ShopTest::FeedTouch(m_shop.GetTouch(), finger);
            tab->Update(*Game::GetInstance());
        }
        void Hold(ShopTab* tab, float x, float y, int frames = 1)
        {
            const _Vector2<float> finger(x, y);
            for (int i = 0; i < frames; ++i)
                Frame(tab, &finger);
        }
        // Frames without a finger until the release has been seen.
        void Lift(ShopTab* tab)
        {
            Frame(tab, nullptr);
            Frame(tab, nullptr);
        }
        // pressButton: as if one of the open row's buttons took the press.
        void Tap(ShopTab* tab, float x, float y, bool pressButton = false)
        {
            Hold(tab, x, y, 2);
            if (pressButton)
                ShopItem::buttonWasSelected = true;
            Lift(tab);
        }
    };
}

TEST_F(ShopTabScrolling, TheListSpringsBackToEitherEndAtItsOwnPace)
{
    struct
    {
        int tab;
        float start;
        std::vector<float> steps;
    } const cases[] = {
        // Above the end: a quarter while more than 2, then 2, then the rest at once.
        {ShopTab::TAB_OTHER, 10.0f, {2.5f, 2.0f, 2.0f, 2.0f, 1.5f, 0.0f}},
        // Below the top: a quarter of what is left each frame.
        {ShopTab::TAB_OTHER, -16.0f, {-4.0f, -3.0f, -2.25f}},
        // The gadgets tab's top is 6 below the others'.
        {ShopTab::TAB_PERKS, -22.0f, {-4.0f, -3.0f}},
    };
    for (const auto& c : cases)
    {
        ShopTab* tab = Tab(3, c.tab);
        tab->SetScrollOffset(c.start);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const float before = tab->GetScrollOffset();
            tab->UpdateOffset();
            EXPECT_FLOAT_EQ(before - tab->GetScrollOffset(), c.steps[i]) << "tab " << c.tab << " step " << i;
        }
    }
}

TEST_F(ShopTabScrolling, ADragMovesAtOnceByAllItsTravelThenFollowsTheFingerAndAQuarterBeyondAnEnd)
{
    ShopTab* tab = Tab(10);
    Hold(tab, 10.0f, 0.0f);
    Hold(tab, 10.0f, 8.0f);
    EXPECT_FALSE(tab->IsDragging()) << "8 units is still a touch";
    EXPECT_FLOAT_EQ(tab->GetScrollOffset(), 0.0f);
    Hold(tab, 10.0f, 30.0f);
    EXPECT_TRUE(tab->IsDragging());
    EXPECT_FLOAT_EQ(tab->GetScrollOffset(), 30.0f);
    Hold(tab, 10.0f, 40.0f);
    EXPECT_FLOAT_EQ(tab->GetScrollOffset(), 40.0f);
    // Pulled down past the top: a quarter of the movement.
    Hold(tab, 10.0f, -40.0f);
    EXPECT_FLOAT_EQ(tab->GetScrollOffset(), 20.0f);
    Hold(tab, 10.0f, -80.0f);
    EXPECT_FLOAT_EQ(tab->GetScrollOffset(), 10.0f);
}

TEST_F(ShopTabScrolling, AReleaseEndingADragIsNoTapAndFlingsUnlessTheFingerRested)
{
    for (bool rest : {false, true})
    {
        ShopTab* tab = Tab(10);
        Hold(tab, 10.0f, 0.0f);
        Hold(tab, 10.0f, 20.0f);
        Hold(tab, 10.0f, 40.0f);
        if (rest)
            Hold(tab, 10.0f, 40.0f, 9);
        Frame(tab, nullptr);
        const float released = tab->GetScrollOffset();
        Frame(tab, nullptr);
        for (ShopItem* row : tab->GetItems())
            EXPECT_FALSE(row->IsHighlighted()) << "rest " << rest;
        EXPECT_TRUE(TakeEffects().empty());
        if (rest)
            EXPECT_FLOAT_EQ(tab->GetScrollOffset(), released) << "no fling after resting";
        else
            EXPECT_GT(tab->GetScrollOffset(), released) << "the fling carries on";
    }
}

TEST_F(ShopTabScrolling, AFlingFarBeyondTheEndStopsThereAndSpringsBack)
{
    ShopTab* tab = Tab(3);
    Hold(tab, 10.0f, 0.0f);
    Hold(tab, 10.0f, 200.0f);
    Hold(tab, 10.0f, 400.0f);
    const float pulled = tab->GetScrollOffset();
    ASSERT_GT(pulled, 28.0f);
    Lift(tab);
    EXPECT_FLOAT_EQ(tab->GetVelocity(), 0.0f);
    EXPECT_LT(tab->GetScrollOffset(), pulled);
    for (int i = 0; i < 60; ++i)
        Frame(tab, nullptr);
    EXPECT_FLOAT_EQ(tab->GetScrollOffset(), 0.0f);
}

TEST_F(ShopTabScrolling, TapsOpenARowKeepItOpenBelowItsStripAndCloseItOnTheStripOrBelowTheList)
{
    ShopTab* tab = Tab(3);
    ShopItem* first = tab->GetItems()[0];
    struct
    {
        float y;
        bool button;
        bool open;
        std::vector<int> effects;
    } const taps[] = {
        {80.0f, false, true, {88}},    // on the first row, whose top is at 112
        {80.0f, true, true, {}},       // on the open row's button: it stays open
        {30.0f, false, true, {}},      // on what opening revealed: it stays open
        {80.0f, false, false, {108}},  // on the open row's strip: it closes
        {80.0f, false, true, {88}},
        {-150.0f, false, false, {108}}, // below the list
        {80.0f, false, true, {88}},
        {114.0f, false, true, {}},     // the title band: the list is left alone
        {113.0f, false, false, {108}}, // just below the band, above the open row
    };
    for (const auto& t : taps)
    {
        // A closing row still taller than 56 counts as open: let it settle first.
        for (int i = 0; i < 8; ++i)
            Frame(tab, nullptr);
        Tap(tab, 10.0f, t.y, t.button);
        EXPECT_EQ(first->IsHighlighted(), t.open) << t.y;
        EXPECT_EQ(TakeEffects(), t.effects) << t.y;
    }
}

TEST_F(ShopTabScrolling, ATapOnARowNearTheBottomBringsItsOpenHeightOnScreen)
{
    ShopTab* tab = Tab(5);
    // The fifth row spans -112 to -168 closed, past the bottom edge at -160.
    Tap(tab, 10.0f, -140.0f);
    ShopItem* fifth = tab->GetItems()[4];
    ASSERT_TRUE(fifth->IsHighlighted());
    // Open it reaches 84 lower: its bottom comes up to the screen's bottom edge.
    EXPECT_FLOAT_EQ(tab->GetScrollOffset(), 64.0f);
}

TEST_F(ShopTabScrolling, ScrollToRunsAQuarterEachFrameToTheClampedTargetIgnoringTaps)
{
    ShopTab* tab = Tab(10);
    ShopItem* eighth = tab->GetItems()[7];
    tab->ScrollTo(eighth, false, true, 0.0f);
    EXPECT_EQ(TakeEffects(), std::vector<int>{110});
    EXPECT_TRUE(tab->IsAnimating());
    // Row 8's top would need 392, but the list, row 8 open, ends at 344.
    EXPECT_FLOAT_EQ(tab->GetScrollTarget(), 344.0f);
    EXPECT_TRUE(eighth->IsHighlighted());
    tab->UpdateOffset();
    EXPECT_FLOAT_EQ(tab->GetScrollOffset(), 86.0f);
    Tap(tab, 10.0f, 80.0f);
    EXPECT_TRUE(eighth->IsHighlighted()) << "a tap during the scroll is ignored";
    for (int i = 0; i < 40 && tab->IsAnimating(); ++i)
        tab->UpdateOffset();
    EXPECT_FALSE(tab->IsAnimating());
    EXPECT_FLOAT_EQ(tab->GetScrollOffset(), 344.0f);
}

TEST_F(ShopTabScrolling, TheThumbAndShadeFollowTheListsLengthAndOffset)
{
    struct
    {
        int rows;
        float offset;
        float length, centre;
        int shade;
        bool bar;
    } const cases[] = {
        {10, 0.0f, 124.0f, 50.0f, 255, true},    // 560 units: twice the track
        {10, 280.0f, 124.0f, -90.0f, 0, true},   // at its end
        {10, 271.0f, 124.0f, -85.5f, 127, true}, // the shade fades over the last 18
        {5, 0.0f, 264.0f, -20.0f, 113, true},    // 280 units: the full track, range 8, 8 to scroll
        {3, -8.0f, 40.0f, 92.0f, 226, false},    // pulled down: the thumb would shrink
        {4, 0.0f, 264.0f, -20.0f, 113, false},   // 224 units: nothing to scroll, no bar
    };
    for (const auto& c : cases)
    {
        ShopTab* tab = Tab(c.rows);
        tab->SetScrollOffset(c.offset);
        tab->Draw(*Game::GetInstance());
        EXPECT_FLOAT_EQ(tab->GetScrollThumbHeight(), c.length) << c.rows << " rows at " << c.offset;
        EXPECT_FLOAT_EQ(tab->GetScrollThumbPos(), c.centre) << c.rows << " rows at " << c.offset;
        EXPECT_EQ(tab->GetShadeAlpha(), c.shade) << c.rows << " rows at " << c.offset;
        EXPECT_EQ(tab->ShowsScrollBar(), c.bar) << c.rows << " rows at " << c.offset;
    }
}

TEST_F(ShopTabScrolling, AReleaseBelowTheSlotDisplaysEndsAGadgetSelection)
{
    struct
    {
        float y;
        bool ends;
    } const releases[] = {{96.0f, true}, {0.0f, true}, {97.0f, false}, {106.0f, false}};
    for (const auto& r : releases)
    {
        ShopTab* tab = Tab(2, ShopTab::TAB_PERKS);
        tab->SetPerkSelectMode(tab->GetItems()[0]);
        Tap(tab, 36.0f, r.y);
        EXPECT_EQ(tab->GetPerkSelectMode() == nullptr, r.ends) << r.y;
        EXPECT_FALSE(tab->GetItems()[0]->IsHighlighted()) << "the selection takes the tap";
    }
}
