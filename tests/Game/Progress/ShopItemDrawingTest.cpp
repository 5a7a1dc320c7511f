// A shop row's frame: where it answers a tap, when it counts as on screen, how it opens,
// and which tabs it takes its place from.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // The tests place one catalogue row and probe it in several ways: InputUpdate taps, IsVisible,
    // the height it eases toward when opened or closed, and the tab and sort index it keeps from
    // Update. Placed builds a row, sets its open state without easing and runs one Update at the
    // given y. Geometry tests therefore see the final height straight away. Rows come from the
    // shared fixture. Several tests also set the static ShopItem::buttonWasSelected and
    // currentPurchaseItem directly, so each test sets them before relying on them.
    class ShopItemFrame : public ShopTest::Fixture
    {
    protected:
        ShopItem* Placed(float y, bool open)
        {
            ShopItem* row = Row({100, "FRAME_ROW", "Other", true, 1});
            // Passing true sets the height at once, giving 56 closed or 112 open. The opening test
            // passes false so it can watch the height ease.
            row->SetHighlighted(open, true);
            _Vector2<float> position(0.0f, y);
            // A null tab and index 0 leave the row without a tab. The position's y becomes the
            // row's centre for the taps below.
            row->Update(*Game::GetInstance(), nullptr, 0, &position);
            return row;
        }
    };
}

TEST_F(ShopItemFrame, AClosedRowAnswersTapsOnItsWholeAreaEdgesIncluded)
{
    ShopItem* row = Placed(0.0f, false);
    struct
    {
        float x, y;
        bool inside;
    } const taps[] = {
        {222.5f, 28.0f, true}, {-222.5f, -28.0f, true}, {0.0f, 0.0f, true},
        {223.0f, 0.0f, false}, {0.0f, 28.5f, false},    {-223.0f, -28.0f, false},
    };
    // At y 0 a closed row covers x −222.5 to 222.5 and y −28 to 28, with both bounds inclusive.
    // Taps at 223 or 28.5 miss.
    for (const auto& t : taps)
        EXPECT_EQ(row->InputUpdate(*Game::GetInstance(), _Vector2<float>(t.x, t.y)), t.inside) << t.x << "," << t.y;
}

TEST_F(ShopItemFrame, AnOpenRowKeepsTheTapsOnWhatItRevealedAndGivesUpItsStrip)
{
    // Open from y 28 down to -84: its top 56 (the closed row's strip) does not answer, so a
    // tap there closes it; the revealed part below answers and keeps it open.
    ShopItem* row = Placed(0.0f, true);
    struct
    {
        float x, y;
        bool inside;
    } const plain[] = {{0.0f, 0.0f, false},   {0.0f, 28.0f, false},  {0.0f, -28.0f, false}, {0.0f, -28.5f, true},
                       {222.5f, -84.0f, true}, {0.0f, -84.5f, false}, {223.0f, -50.0f, false}};
    // None of these plain taps sets buttonWasSelected, whether it lands or not.
    for (const auto& t : plain)
    {
        EXPECT_EQ(row->InputUpdate(*Game::GetInstance(), _Vector2<float>(t.x, t.y)), t.inside) << t.x << "," << t.y;
        EXPECT_FALSE(ShopItem::buttonWasSelected);
    }
    // A button pressed during the touch makes the whole open row answer.
    struct
    {
        float y;
        bool inside;
    } const taps[] = {{28.0f, true}, {-84.0f, true}, {0.0f, true}, {28.5f, false}, {-84.5f, false}};
    // The flag is set before every tap because the open row's test clears it each time, even for
    // the taps at 28.5 and −84.5 that miss.
    for (const auto& t : taps)
    {
        ShopItem::buttonWasSelected = true;
        EXPECT_EQ(row->InputUpdate(*Game::GetInstance(), _Vector2<float>(0.0f, t.y)), t.inside) << t.y;
        EXPECT_FALSE(ShopItem::buttonWasSelected) << "the open row's test takes the flag";
    }
}

TEST_F(ShopItemFrame, ARowIsOnScreenWhileAnyOfItReachesTheListBand)
{
    struct
    {
        bool open;
        float y;
        bool visible;
    } const cases[] = {
        {false, -196.0f, true}, {false, -196.5f, false}, {false, 164.0f, true}, {false, 164.5f, false},
        {true, -224.0f, true},  {true, -224.5f, false},  {true, 192.0f, true},  {true, 192.5f, false},
    };
    // A closed row, 56 tall, is visible from y −196 to 164 inclusive. An open row's limits, −224
    // and 192, lie 28 further out, which is half of the 56 it adds.
    for (const auto& c : cases)
    {
        // A tap at the row's own y lands in an open row's top strip, which never answers. So only
        // a visible closed row reports a tap.
        ShopItem* row = Placed(c.y, c.open);
        EXPECT_EQ(row->IsVisible(), c.visible) << c.open << " " << c.y;
        // Off screen it answers no tap either.
        EXPECT_EQ(row->InputUpdate(*Game::GetInstance(), _Vector2<float>(0.0f, c.y)), c.visible && !c.open);
    }
}

TEST_F(ShopItemFrame, OpeningAndClosingHalveTheRestEachUpdateAndStopAtOnceOnAPurchase)
{
    ShopItem* row = Row({100, "FRAME_ROW", "Other", true, 1});
    _Vector2<float> position(0.0f, 0.0f);
    row->SetHighlighted(true, false);
    game_work.frameTime = 0.25f;
    // With a frame time of 0.25, each Update halves the gap to the target. From 56 toward 112 the
    // height goes 84, 98, 105, 108.5, 110.25, 111.125. With 0.875 left, the next step lands
    // exactly on 112.
    for (float h : {84.0f, 98.0f, 105.0f, 108.5f, 110.25f, 111.125f, 112.0f})
    {
        row->Update(*Game::GetInstance(), nullptr, 0, &position);
        EXPECT_EQ(row->GetHeight(), h);
    }
    // Closing eases back toward 56 in the same halving steps: 112 goes to 84, then to 70.
    row->SetHighlighted(false, false);
    for (float h : {84.0f, 70.0f})
    {
        row->Update(*Game::GetInstance(), nullptr, 0, &position);
        EXPECT_EQ(row->GetHeight(), h);
    }
    // A purchase snaps the row to its closed height of 56 instead of easing it there.
    row->BuyItem(false);
    EXPECT_EQ(row->GetHeight(), 56.0f);
}

TEST_F(ShopItemFrame, MyStuffLeavesARowsTabAndPlaceAsTheOtherTabsGaveThem)
{
    ShopTab other(&m_shop, 3);
    ShopTab myStuff(&m_shop, 5);
    ShopItem* row = Row({100, "FRAME_ROW", "Other", true, 1});
    _Vector2<float> position(0.0f, 0.0f);
    // The first Update, with the tab built with 3 at sort index 4, records both the category and
    // the tab. The later My Stuff calls, through Update and through UpdateInformation alike,
    // change neither.
    row->Update(*Game::GetInstance(), &other, 4, &position);
    row->Update(*Game::GetInstance(), &myStuff, 9, &position);
    row->UpdateInformation(&myStuff, 11);
    EXPECT_EQ(row->GetCategoryIdx(), 3);
    EXPECT_EQ(row->GetCategorySortIdx(), 4);
    EXPECT_EQ(row->GetMyTabPtr(), &other);
}

TEST_F(ShopItemFrame, AHiddenRowStaysOutOfTheListUntilOwned)
{
    ShopItem* row = Row({100, "FRAME_HIDDEN", "Other", true, 1});
    // A hidden row has no height and no target height. It stays inactive, and LoadContent builds
    // no name text for it.
    Apply(row, "<item><hidden>true</hidden></item>");
    _Vector2<float> position(0.0f, 0.0f);
    row->Update(*Game::GetInstance(), nullptr, 0, &position);
    EXPECT_FALSE(row->IsActive());
    EXPECT_EQ(row->GetHeight(), 0.0f);
    EXPECT_EQ(row->GetTargetHeight(), 0.0f);
    row->LoadContent();
    EXPECT_EQ(row->GetNameText(), nullptr) << "nothing built for it";
    // Owning one copy is enough for the next Update to make the row active at the closed height of
    // 56.
    Owned(Unique(row)) = 1;
    row->Update(*Game::GetInstance(), nullptr, 0, &position);
    EXPECT_TRUE(row->IsActive());
    EXPECT_EQ(row->GetHeight(), 56.0f);
}

TEST_F(ShopItemFrame, TheSharedButtonsActOnTheLastRowThatUpdatedThemAndEquipAndUnequipClick)
{
    ShopItem* row = Row({250, "FRAME_GADGET", "Other", true, 1});
    Apply(row, "<item><unequipable>true</unequipable></item>");
    // With no current row, EquipCallback still clears the selection flag and plays effect 71.
    // BuyCallback returns false and plays nothing.
    ShopItem::currentPurchaseItem = nullptr;
    ShopItem::buttonWasSelected = true;
    EXPECT_FALSE(ShopItem::EquipCallback());
    EXPECT_FALSE(ShopItem::buttonWasSelected);
    EXPECT_EQ(TakeEffects(), std::vector<int>{71}) << "the click sounds without a row";
    EXPECT_FALSE(ShopItem::BuyCallback());
    EXPECT_TRUE(TakeEffects().empty());

    // 300 coins cover the 250 cost. The unequipable flag also makes the row equipable, so
    // BuyCallback equips what it bought.
    Coins() = 300;
    ShopItem::currentPurchaseItem = row;
    ShopItem::BuyCallback();
    EXPECT_EQ(Owned(Unique(row)), 1);
    EXPECT_TRUE(row->IsEquiped());
    EXPECT_EQ(TakeEffects(), std::vector<int>{75});
    // Unequipping through the shared button shows popup kind 2 and plays effect 71. Equipping
    // again shows kind 1.
    ShopItem::UnequipCallback();
    EXPECT_FALSE(row->IsEquiped());
    EXPECT_EQ(m_shop.GetPopupKind(), 2);
    EXPECT_EQ(TakeEffects(), std::vector<int>{71});
    ShopItem::EquipCallback();
    EXPECT_TRUE(row->IsEquiped());
    EXPECT_EQ(m_shop.GetPopupKind(), 1);
}
