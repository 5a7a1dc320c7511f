// The My Stuff statistics page: which blocks and headings it builds from the categories
// (at most 12, untitled statistics left out), a category block's texts and height, the
// badge grid in both orders, and the profile block's heights and order buttons.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "Game/App/GameHelpers.h"
#include "Game/HUD/ToggleButton.h"
#include "Game/Missions/MissionBadge.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/ShopScreens/ShopDivider.h"
#include "Game/ShopScreens/ShopStatItem.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // A statistic of this test with the pack's title string id (or none) and a value.
    u32 Stat(const char* name, const char* titleId, u32 value)
    {
        // The key is the hash of the name, so the same name always gives the same key, and the
        // fields are written through the reference GetStat returns. Calling Stat again with a name
        // already used overwrites that entry's title, format and value.
        const u32 key = StringHash(name);
        StatisticsManager::STAT_INFO& stat = StatisticsManager::GetInstance()->GetStat(key);
        // A null title id becomes an empty title. The first test relies on this to make a
        // statistic that the page leaves out.
        stat.m_title = titleId ? titleId : "";
        // The format is emptied, and with it the third test expects 1234567 to be shown as
        // "1,234,567" and 0 as "0".
        stat.m_format = "";
        stat.m_value = value;
        return key;
    }

    // Keys stay in the order given. The title and value colours are distinct so the first test can
    // see that each reaches the block unchanged.
    StatisticsManager::STAT_CATEGORY Category(const char* title, std::vector<u32> keys)
    {
        StatisticsManager::STAT_CATEGORY category;
        category.m_title = title;
        category.m_statKeys = std::move(keys);
        category.m_statTitlesColour = Colour(10, 20, 30, 255);
        category.m_statValuesColour = Colour(40, 50, 60, 255);
        return category;
    }

    // The expected texts go through the same string table as the page, so the assertions hold
    // whatever that table holds for an id.
    std::string Text(const char* id)
    {
        return GETSTRING(&game_work.stringTable, id);
    }

    class StatisticsPage : public ShopTest::Fixture
    {
    protected:
        // The badge manager singleton is reset to a default-constructed one before the base
        // teardown. Without this, badges loaded by Collected would remain in the next test.
        void TearDown() override
        {
            *MissionBadgeManager::GetInstance() = MissionBadgeManager();
            ShopTest::Fixture::TearDown();
        }

        ShopTab* MyStuff(const std::vector<StatisticsManager::STAT_CATEGORY>& categories)
        {
            // Each call adds a new tab kept alive by m_tabs, so one test can build several pages,
            // as the second test does.
            m_tabs.emplace_back(new ShopTab(&m_shop, ShopTab::TAB_MY_STUFF));
            ShopTab* tab = m_tabs.back().get();
            // Every divider is switched on first. The tests can then see which ones AddStatItems
            // turns off: one should stay active per kept category, and the rest should be turned
            // off.
            for (int j = 0; j < ShopTab::MAX_DIVIDERS; ++j)
                tab->GetTabDivider(j)->SetActive(true);
            // The list holds pointers into the caller's vector, so they are valid only while that
            // vector lives.
            std::vector<const StatisticsManager::STAT_CATEGORY*> list;
            for (const auto& c : categories)
                list.push_back(&c);
            // The full count is passed even when it is above twelve, so any cap has to come from
            // AddStatItems itself.
            ShopStatItem::AddStatItems(&m_shop, tab, list.data(), static_cast<int>(list.size()));
            return tab;
        }
        static ShopStatCollection* Block(ShopTab* tab, int i)
        {
            // at() throws for an index past the item count. dynamic_cast gives null when the row
            // is not a ShopStatCollection, and the first test checks for that.
            return dynamic_cast<ShopStatCollection*>(tab->GetItems().at(i));
        }
        static std::string Heading(ShopTab* tab, int j)
        {
            // Update lays out the box's text before its lines are read. A box with no lines reads
            // as "".
            Ombrel::BakedStringBox* box = tab->GetTabDivider(j)->GetTextBox();
            box->Update();
            return box->GetLineStrings().empty() ? "" : box->GetLineStrings()[0];
        }

        // The definitions of badges 1 to 9, and the collected list as given.
        static void Collected(const std::vector<u32>& ids)
        {
            // Nine badge definitions are built inline with ids 1 to 9, so every id a test collects
            // has a definition.
            TiXmlDocument document;
            std::string xml = "<badgelist>";
            for (int id = 1; id <= 9; ++id)
                xml += "<badge id='" + std::to_string(id) + "' fill='red' border='gold' icon='star'/>";
            document.Parse((xml + "</badgelist>").c_str());
            MissionBadgeManager badges;
            badges.LoadXML(&document);
            *MissionBadgeManager::GetInstance() = badges;
            // One CollectNewBadge per requested id makes the collected count match, and each call
            // must find a badge.
            for (size_t i = 0; i < ids.size(); ++i)
                ASSERT_NE(MissionBadgeManager::GetInstance()->CollectNewBadge(), nullptr);
            // The draw is random: put the ids asked for in their place.
            const_cast<std::vector<u32>&>(MissionBadgeManager::GetInstance()->GetCollected()) = ids;
        }
    };
}

TEST_F(StatisticsPage, TheProfileThenABlockPerCategoryUnderItsHeadingWithoutUntitledStatistics)
{
    // The second of the three statistics has no title, and the second category has no keys. So the
    // page holds the profile plus two blocks, three items in all.
    const u32 best = Stat("PAGE_TEST_BEST", "STAT_BEST_DISTANCE", 1500);
    const u32 untitled = Stat("PAGE_TEST_UNTITLED", nullptr, 9);
    const u32 games = Stat("PAGE_TEST_GAMES", "STAT_TOTAL_GAMES_PLAYED", 12);
    std::vector<StatisticsManager::STAT_CATEGORY> categories = {
        Category("STAT_CATEGORY_BEST", {best, untitled, games}), Category("STAT_CATEGORY_TOTALS", {})};
    // Only the first category gets a title colour base, and its red has to show up in divider 0's
    // arrow.
    categories[0].m_titleColourBase = Colour(255, 0, 0, 255);
    ShopTab* tab = MyStuff(categories);

    ASSERT_EQ(tab->GetItemsTotalSize(), 3);
    EXPECT_NE(dynamic_cast<ShopProfileItem*>(tab->GetItems()[0]), nullptr);
    // A category index of 255 marks the profile as a row with no heading above it.
    EXPECT_EQ(tab->GetItems()[0]->GetCategoryIdx(), 255) << "no heading above the profile";
    ShopStatCollection* first = Block(tab, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCategoryIdx(), 0);
    // Titles are joined with "\n" in key order, and the untitled statistic adds no line.
    EXPECT_EQ(first->GetTitlesText(), Text("STAT_BEST_DISTANCE") + "\n" + Text("STAT_TOTAL_GAMES_PLAYED"));
    EXPECT_EQ(first->GetStatKeys(), (std::vector<u32>{best, games})) << "the untitled statistic has no line";
    EXPECT_TRUE(first->GetTitlesColour() == Colour(10, 20, 30, 255));
    EXPECT_TRUE(first->GetValuesColour() == Colour(40, 50, 60, 255));
    EXPECT_EQ(Block(tab, 2)->GetCategoryIdx(), 1);
    // An empty category still gets its own block, with an empty titles text.
    EXPECT_EQ(Block(tab, 2)->GetTitlesText(), "");

    EXPECT_EQ(Heading(tab, 0), Text("STAT_CATEGORY_BEST"));
    EXPECT_EQ(tab->GetTabDivider(0)->GetArrowColour().r, 255);
    EXPECT_EQ(tab->GetTabDivider(0)->GetArrowColour().g, 0);
    EXPECT_EQ(Heading(tab, 1), Text("STAT_CATEGORY_TOTALS"));
    EXPECT_TRUE(tab->GetTabDivider(1)->IsActive());
    // Dividers past the two categories are turned off again, even though MyStuff switched them all
    // on.
    for (int j = 2; j < ShopTab::MAX_DIVIDERS; ++j)
        EXPECT_FALSE(tab->GetTabDivider(j)->IsActive()) << j;

    // The rows' fixed answers.
    for (ShopItem* row : tab->GetItems())
    {
        // Every row, the profile included, gives the same fixed answers, and a request to
        // highlight it is ignored.
        EXPECT_TRUE(row->IsPurchased());
        EXPECT_FALSE(row->IsConsumable());
        EXPECT_FALSE(row->CanEquip());
        EXPECT_FALSE(row->CanUnequip());
        EXPECT_EQ(row->GetDeliverableIdentifier(), nullptr);
        row->SetHighlighted(true, true);
        EXPECT_FALSE(row->IsHighlighted());
    }
    // A statistics block has no title string, while the profile row has one.
    EXPECT_EQ(first->GetTitle(), nullptr);
    EXPECT_STREQ(tab->GetItems()[0]->GetTitle(), "Tovlo Pannikel");
}

TEST_F(StatisticsPage, AtMostTwelveCategoriesAndNoneLeavesTheProfileAlone)
{
    const u32 best = Stat("PAGE_TEST_BEST", "STAT_BEST_DISTANCE", 1);
    // Thirteen copies are made, and the last is given a different title so that its heading would
    // show if it were kept.
    std::vector<StatisticsManager::STAT_CATEGORY> thirteen(13, Category("STAT_CATEGORY_BEST", {best}));
    thirteen[12].m_title = "STAT_CATEGORY_TOTALS";
    ShopTab* tab = MyStuff(thirteen);
    // One profile plus twelve blocks: the thirteenth category is dropped.
    ASSERT_EQ(tab->GetItemsTotalSize(), 1 + 12);
    // The last item, at index 12, belongs to category 11.
    EXPECT_EQ(Block(tab, 12)->GetCategoryIdx(), 11);
    for (int j = 0; j < ShopTab::MAX_DIVIDERS; ++j)
    {
        EXPECT_TRUE(tab->GetTabDivider(j)->IsActive()) << j;
        // Every divider shows the first title, so none of them carries the dropped thirteenth
        // category.
        EXPECT_EQ(Heading(tab, j), Text("STAT_CATEGORY_BEST")) << j;
    }

    // With no categories only the profile is built, and every divider is off.
    ShopTab* empty = MyStuff({});
    ASSERT_EQ(empty->GetItemsTotalSize(), 1);
    for (int j = 0; j < ShopTab::MAX_DIVIDERS; ++j)
        EXPECT_FALSE(empty->GetTabDivider(j)->IsActive()) << j;
}

TEST_F(StatisticsPage, ABlockIsTwentyOneALaidOutLinePlusSixteenWithItsValuesLineByLine)
{
    const u32 a = Stat("PAGE_TEST_A", "STAT_BEST_DISTANCE", 1234567);
    const u32 b = Stat("PAGE_TEST_B", "STAT_TOTAL_GAMES_PLAYED", 0);
    const u32 c = Stat("PAGE_TEST_C", "STAT_TOTAL_COINS_COLLECTED", 7);
    const u32 wrapped = Stat("PAGE_TEST_D", "STAT_BEST_SCIENTISTS_SCATTERED", 3);
    // The blocks are built directly with category indices 0 to 3 and white colours, outside any
    // tab.
    ShopStatCollection three(&m_shop, 0, Colour::White, Colour::White), none(&m_shop, 1, Colour::White, Colour::White),
        twice(&m_shop, 2, Colour::White, Colour::White), longer(&m_shop, 3, Colour::White, Colour::White);
    // The height stays 0 until the first Update makes the block active.
    EXPECT_EQ(three.GetHeight(), 0.0f) << "not active before its first update";
    EXPECT_EQ(three.GetTargetHeight(), 0.0f);
    StatisticsManager* stats = StatisticsManager::GetInstance();
    for (u32 key : {a, b, c})
        three.AppendStat(stats->GetTitle(key), key, 0);
    twice.AppendStat("Twice", a, 2);
    // The same key appended twice gives two lines, because nothing removes duplicates.
    twice.AppendStat("Twice", a, 2);
    for (u32 key : {a, wrapped})
        longer.AppendStat(stats->GetTitle(key), key, 3);

    for (ShopStatCollection* block : {&three, &none, &twice, &longer})
        block->UpdateInformation(nullptr, 0);
    ASSERT_EQ(three.GetTitlesBox()->GetNumberOfLines(), 3);
    Game& game = *Game::GetInstance();
    _Vector2<float> at(0.0f, 0.0f);
    for (ShopStatCollection* block : {&three, &none, &longer})
        block->Update(game, nullptr, 0, &at);
    // Three laid-out lines give 3 × 21 + 16 = 79.
    EXPECT_EQ(three.GetHeight(), 79.0f);
    EXPECT_EQ(three.GetTargetHeight(), 79.0f);
    // With no lines the formula would give 16, but the block stays at 56.
    EXPECT_EQ(none.GetHeight(), 56.0f) << "an empty category keeps its height";
    ASSERT_EQ(longer.GetTitlesBox()->GetNumberOfLines(), 3) << "the long title takes two lines";
    // The height follows laid-out title lines, not statistics. Two statistics whose second title
    // wraps make three lines, so the height is again 79.
    EXPECT_EQ(longer.GetHeight(), 79.0f);
    EXPECT_EQ(three.GetValuesBox()->GetLineStrings(), (std::vector<std::string>{"1,234,567", "0", "7"}));
    EXPECT_EQ(twice.GetValuesBox()->GetLineStrings(), (std::vector<std::string>{"1,234,567", "1,234,567"}));

    // Always drawn and never open, even far off the screen.
    _Vector2<float> far(0.0f, 5000.0f);
    // A y of 5000 puts the block far below any screen.
    three.Update(game, nullptr, 0, &far);
    EXPECT_TRUE(three.IsVisible());
    EXPECT_FALSE(three.IsHighlighted());
    // UnloadContent releases both text boxes, and their getters then return null.
    three.UnloadContent();
    EXPECT_EQ(three.GetTitlesBox(), nullptr);
    EXPECT_EQ(three.GetValuesBox(), nullptr);
}

TEST_F(StatisticsPage, BadgesInRowsOfFiveByEarningAndStackedByNumber)
{
    // Each case gives a badge count, the height of its rows, and the expected x of each badge in
    // earned order.
    struct Case
    {
        int n;
        float rows;
        std::vector<float> xs;
    } const cases[] = {
        {0, 0.0f, {}},
        {5, 84.0f, {-168, -84, 0, 84, 168}},
        {7, 168.0f, {-168, -84, 0, 84, 168, -42, 42}},
        {11, 252.0f, {-168, -84, 0, 84, 168, -168, -84, 0, 84, 168, 0}},
    };
    // Rows hold five badges 84 apart and are centred on 0. Seven badges make a full row from -168
    // to 168, then two at -42 and 42. The height is the number of rows × 84, so 7 badges give 2 ×
    // 84 = 168.
    for (const Case& c : cases)
    {
        std::vector<u32> ids;
        for (int i = 0; i < c.n; ++i)
            ids.push_back(static_cast<u32>(i + 1));
        std::vector<ShopProfileItem::BadgePlace> places;
        EXPECT_EQ(ShopProfileItem::LayoutBadges(ids, -36.0f, places), c.rows) << c.n;
        ASSERT_EQ(places.size(), c.xs.size());
        for (int i = 0; i < c.n; ++i)
        {
            EXPECT_EQ(places[i].earned.x, c.xs[i]) << c.n << " badge " << i;
            // The y is the row times -84, minus 104, plus the offset passed in. Badge 5 of seven
            // is in row 1, so y = -84 - 104 - 36 = -224.
            EXPECT_EQ(places[i].earned.y, -(i / 5) * 84.0f - 104.0f - 36.0f) << c.n << " badge " << i;
            EXPECT_EQ(places[i].ascending.x, places[i].earned.x) << "distinct numbers in order keep their cell";
            EXPECT_EQ(places[i].depth, 0);
        }
    }

    // Earned 9, 4, 9, 9, 9, 200: by number 4 comes first, the copies of 9 stack in the next
    // cell, and a number past 125 keeps its earned place.
    std::vector<ShopProfileItem::BadgePlace> p;
    // Six badges make two rows, so the height is 168. In ascending order 4 takes the first cell at
    // (-168, -104).
    EXPECT_EQ(ShopProfileItem::LayoutBadges({9, 4, 9, 9, 9, 200}, 0.0f, p), 168.0f);
    EXPECT_EQ(p[1].ascending.x, -168.0f);
    EXPECT_EQ(p[1].ascending.y, -104.0f);
    struct Copy
    {
        int index;
        float dx, dy;
        int depth;
    } const copies[] = {{0, 0, 0, 0}, {2, -4, -3, -1}, {3, -8, -6, -2}, {4, -8, -6, -2}};
    // The first 9 sits in the second cell at x -84. Its second copy is shifted (-4, -3) with depth
    // -1. The third and fourth copies both sit at (-8, -6) with depth -2, so the shift stops
    // growing after two.
    for (const Copy& c : copies)
    {
        EXPECT_EQ(p[c.index].ascending.x, -84.0f + c.dx) << c.index;
        EXPECT_EQ(p[c.index].ascending.y, -104.0f + c.dy) << c.index;
        EXPECT_EQ(p[c.index].depth, c.depth) << c.index;
    }
    EXPECT_EQ(p[5].ascending.x, p[5].earned.x);
    EXPECT_EQ(p[5].ascending.y, p[5].earned.y);
    // In earned order the sixth badge starts the second row alone, centred at x 0.
    EXPECT_EQ(p[5].earned.x, 0.0f) << "the sixth badge alone on its row";
}

TEST_F(StatisticsPage, TheProfileHeightFollowsTheBadgesAndTheOrderButtonsSwitchIt)
{
    // Seven collected badges give two rows in either order.
    Collected({1, 2, 3, 4, 5, 6, 7});
    ShopProfileItem profile(&m_shop);
    // Building a profile makes it the current one that the button callbacks reach.
    EXPECT_EQ(ShopProfileItem::curProfile, &profile);
    profile.LoadContent();
    ASSERT_NE(profile.GetMedal(), nullptr);
    ASSERT_LE(profile.GetMedal()->GetMissionLevel(), 5);
    EXPECT_EQ(profile.GetMedalOffset().y, -40.0f);
    // 96 for the medal, two rows of badges, the buttons' 36 and the block's 56.
    EXPECT_EQ(profile.GetEarnedHeight(), 96.0f + 168.0f + 36.0f + 56.0f);
    // Both orders use the same count of badges and so the same rows, which makes the two heights
    // equal.
    EXPECT_EQ(profile.GetAscendingHeight(), profile.GetEarnedHeight());
    EXPECT_EQ(profile.GetTargetHeight(), 0.0f) << "not active before its first update";
    ASSERT_EQ(profile.GetBadges().size(), 7u);
    // The seventh badge is second on row 1, at x 42 and y -84 - 104 - 36.
    EXPECT_EQ(profile.GetBadges()[6]->GetPosition().x, 42.0f);
    EXPECT_EQ(profile.GetBadges()[6]->GetPosition().y, -84.0f - 104.0f - 36.0f);
    // Loading puts the badges in place without starting a move.
    EXPECT_EQ(profile.GetBadges()[6]->GetState(), MissionBadge::BADGE_STATE_NORMAL) << "no move on entry";

    Game& game = *Game::GetInstance();
    _Vector2<float> at(0.0f, 40.0f);
    // The buttons follow the place of the frame before.
    profile.Update(game, nullptr, 0, &at);
    // On the first update the buttons still use the earlier place: 0 - 40 - 90.5 = -130.5, even
    // though at.y is 40.
    EXPECT_EQ(profile.GetEarnedButton()->GetPos().y, 0.0f - 40.0f - 90.5f);
    profile.Update(game, nullptr, 0, &at);
    // The second update reaches 356, which is the earned height 96 + 168 + 36 + 56.
    EXPECT_EQ(profile.GetHeight(), 356.0f);
    EXPECT_TRUE(profile.GetEarnedButton()->IsSelected());
    EXPECT_FALSE(profile.GetAscendingButton()->IsSelected());
    EXPECT_EQ(profile.GetAscendingButton()->GetPos().x, -111.5f);
    EXPECT_EQ(profile.GetEarnedButton()->GetPos().y, 40.0f - 40.0f - 90.5f);

    // The callback reports false, yet it switches the live profile to ascending order. The buttons
    // show the change after the next Update.
    EXPECT_FALSE(ShopProfileItem::AscendingOrderCalled());
    EXPECT_FALSE(profile.IsEarnedOrder());
    profile.Update(game, nullptr, 0, &at);
    EXPECT_TRUE(profile.GetAscendingButton()->IsSelected());
    EXPECT_FALSE(profile.GetEarnedButton()->IsSelected());
    EXPECT_FALSE(profile.GetBadges()[0]->IsEarnedOrder());
    // The order survives a new entry, where the badges stand in it at once.
    profile.UnloadContent();
    EXPECT_TRUE(profile.GetBadges().empty());
    profile.LoadContent();
    EXPECT_FALSE(profile.IsEarnedOrder());
    EXPECT_FALSE(profile.GetBadges()[0]->IsEarnedOrder());
    EXPECT_EQ(profile.GetBadges()[0]->GetState(), MissionBadge::BADGE_STATE_NORMAL);
    // The earned callback also reports false, and it switches the order back.
    EXPECT_TRUE(ShopProfileItem::EarnedOrderCalled() == false && profile.IsEarnedOrder());

    // Two badges: one row, no buttons.
    profile.UnloadContent();
    Collected({3, 3});
    profile.LoadContent();
    // Two badges fit in one row, and the buttons' 36 is not counted: 96 + 84 + 56 = 236.
    EXPECT_EQ(profile.GetEarnedHeight(), 96.0f + 84.0f + 56.0f);
}

TEST_F(StatisticsPage, TheButtonCallbacksReachOnlyTheLiveProfile)
{
    {
        // Destroying the current profile clears curProfile.
        ShopProfileItem gone(&m_shop);
    }
    EXPECT_EQ(ShopProfileItem::curProfile, nullptr);
    // With no live profile the callback reports false and changes nothing.
    EXPECT_FALSE(ShopProfileItem::AscendingOrderCalled()) << "no profile: nothing to switch";
    ShopProfileItem first(&m_shop);
    {
        ShopProfileItem second(&m_shop);
        // A newer profile takes curProfile from the older one, so the callback reaches only the
        // newer profile.
        EXPECT_EQ(ShopProfileItem::curProfile, &second);
        ShopProfileItem::AscendingOrderCalled();
        EXPECT_FALSE(second.IsEarnedOrder());
        EXPECT_TRUE(first.IsEarnedOrder());
    }
    // curProfile is left null and does not go back to first, which is still alive.
    EXPECT_EQ(ShopProfileItem::curProfile, nullptr) << "cleared by the profile it pointed at";
}

TEST_F(StatisticsPage, ATouchHighlightsTheBadgeUnderItAndASecondTouchClearsIt)
{
    Collected({1, 2, 3});
    ShopProfileItem profile(&m_shop);
    profile.LoadContent();
    Game& game = *Game::GetInstance();
    _Vector2<float> at(10.0f, 20.0f);
    profile.Update(game, nullptr, 0, &at);
    const std::vector<MissionBadge*>& badges = profile.GetBadges();
    ASSERT_EQ(badges.size(), 3u);
    // Badge positions are relative to the item's place plus the medal offset, so touches are aimed
    // from this origin.
    const _Vector2<float> origin = at + profile.GetMedalOffset();
    auto states = [&] {
        std::vector<int> s;
        for (MissionBadge* badge : badges)
            s.push_back(badge->GetState());
        return s;
    };
    const int N = MissionBadge::BADGE_STATE_NORMAL, H = MissionBadge::BADGE_STATE_HIGHLIGHTED,
              D = MissionBadge::BADGE_STATE_DIMMED;

    // InputUpdate returns false even when it hits a badge. The touched badge is highlighted and
    // the others are dimmed.
    EXPECT_FALSE(profile.InputUpdate(game, origin + badges[1]->GetPosition()));
    EXPECT_EQ(states(), (std::vector<int>{D, H, D}));
    // A touch on another badge returns that badge and moves the highlight to it.
    EXPECT_EQ(profile.SelectBadgeAtPosition(origin + badges[2]->GetPosition()), badges[2]) << "the highlight moves";
    EXPECT_EQ(states(), (std::vector<int>{D, D, H}));
    // Touching the highlighted badge again returns null and sets every badge back to normal.
    EXPECT_EQ(profile.SelectBadgeAtPosition(origin + badges[2]->GetPosition()), nullptr);
    EXPECT_EQ(states(), (std::vector<int>{N, N, N})) << "the highlighted one again: all back to normal";
    profile.SelectBadgeAtPosition(origin + badges[0]->GetPosition());
    // After badge 0 has been selected, a touch 200 below the origin hits no badge, returns null
    // and clears the states.
    EXPECT_EQ(profile.SelectBadgeAtPosition(origin + _Vector2<float>(0.0f, 200.0f)), nullptr);
    EXPECT_EQ(states(), (std::vector<int>{N, N, N})) << "a touch beside the badges";
}
