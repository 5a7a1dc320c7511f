// The offers to complete an active mission: which one a slot's mission lists, what buying one
// does, prompted or silent, its text and its difficulty stars.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <string>

#include "Game/App/GameHelpers.h"
#include "Game/Missions/MissionInformation.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionObjective.h"
#include "Game/ShopScreens/ShopMissionItem.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // Fixture whose SetUp gives mission slot index 1 a coin-collecting objective at difficulty 2,
    // and whose TearDown empties every slot again so no objective carries into the next test.
    class MissionOffers : public ShopTest::Fixture
    {
    protected:
        void SetUp() override
        {
            ShopTest::Fixture::SetUp();
            m_mission.missionHash = StringHash("COINS_COLLECT_GAME");
            std::snprintf(m_mission.param1, sizeof m_mission.param1, "500");
            std::snprintf(m_mission.descriptionString, sizeof m_mission.descriptionString, "COINS_RUN");
            m_mission.showProgress = true;
            m_mission.difficulty = 2;
            MissionManager::GetInstance()->SetupMissionObjective(&m_mission, 1);
            // A failed ASSERT here ends SetUp only, and gtest then skips the test body.
            ASSERT_NE(MissionManager::GetInstance()->GetObjective(1), nullptr);
        }
        void TearDown() override
        {
            // Passing null for each slot index from 0 to NUM_SLOTS - 1 clears whatever a test left
            // behind, including missions it completed.
            for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
                MissionManager::GetInstance()->SetupMissionObjective(nullptr, i);
            ShopTest::Fixture::TearDown();
        }
        // An offer for slot (1 to 3) at a difficulty.
        ShopMissionItem* Offer(int slot, int difficulty, int cost = 500)
        {
            const std::string id = "UNLOCK_MISSION_" + std::to_string(slot);
            const std::string category = "MissionUnlockDifficulty_" + std::to_string(difficulty);
            // The identifiers live in std::list because the Sku keeps their c_str() pointers; list
            // elements never move when more are pushed, so earlier offers' strings stay valid.
            m_ids.push_back(id);
            m_categories.push_back(category);
            ShopMissionItem* row = new ShopMissionItem(
                &m_shop, ShopTest::Sku(ShopTest::NewUniqueId(), {cost, m_ids.back().c_str(), m_categories.back().c_str(), false, 1}),
                ShopTest::Deliverable(false));
            m_rows.emplace_back(row);
            return row;
        }

        MISSION_INFORMATION m_mission;
        std::list<std::string> m_ids, m_categories;
    };
}

TEST_F(MissionOffers, OnlyTheOfferOfTheSlotsDifficultyIsListedInSlotOrder)
{
    // Slot 2 maps to objective index 1 (GetMissionSlot returns 1 below), so only the difficulty-2
    // offer matches the mission set up in SetUp.
    ShopMissionItem* offers[3] = {Offer(2, 1), Offer(2, 2), Offer(2, 3)};
    ShopMissionItem* otherSlot = Offer(1, 2);
    ShopMissionItem* noSlot = Offer(4, 2);
    for (ShopMissionItem* offer : offers)
        EXPECT_TRUE(offer->ShouldSkip()) << "skipped until the first refresh";
    // UpdateInformation with null and 0 is the refresh that decides skipping, description and
    // purchased state.
    for (ShopMissionItem* offer : {offers[0], offers[1], offers[2], otherSlot, noSlot})
        offer->UpdateInformation(nullptr, 0);
    EXPECT_TRUE(offers[0]->ShouldSkip());
    EXPECT_FALSE(offers[1]->ShouldSkip());
    EXPECT_TRUE(offers[2]->ShouldSkip());
    EXPECT_EQ(offers[1]->GetOriginalSortIdx(), 112);
    EXPECT_EQ(offers[1]->GetDifficulty(), 2);
    EXPECT_EQ(offers[1]->GetMissionSlot(), 1);
    EXPECT_TRUE(otherSlot->ShouldSkip()) << "slot 0 holds no mission";
    EXPECT_TRUE(noSlot->ShouldSkip());
    EXPECT_FALSE(noSlot->IsPurchased());
    EXPECT_STREQ(noSlot->GetDescription(), "");
    EXPECT_FALSE(offers[1]->IsPurchased());
    const std::string description = offers[1]->GetDescription();
    // rfind with position 0 is a starts-with test: the text opens with the purchase string and a
    // space.
    EXPECT_EQ(description.rfind(std::string(GETSTRING(&game_work.stringTable, "SHOP_MISSION_PURCHASE")) + " ", 0), 0u)
        << description;

    _Vector2<float> stars[8];
    ASSERT_EQ(ShopMissionItem::StarPositions(2, _Vector2<float>(0.0f, 0.0f), 20.0f, stars, 8), 2);
    EXPECT_FLOAT_EQ(stars[0].x, -4.5f) << "0.9 x half the star apart, centred";
    EXPECT_FLOAT_EQ(stars[1].x, 4.5f);
    EXPECT_EQ(stars[0].y, stars[1].y);
}

TEST_F(MissionOffers, BuyingCompletesTheMissionCountsTheCoinsAndKeepsNoQuantity)
{
    // The silent purchase plays no effect, opens no popup (-1) and requests no save; the prompted
    // one plays effect 75, opens popup kind 0 and requests one save.
    struct
    {
        bool prompt;
        std::vector<int> effects;
        int popup;
        int saves;
    } const cases[] = {{false, {}, -1, 0}, {true, {75}, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.prompt);
        // Resetting completed and setting the objective up again gives each case an unfinished
        // mission, since the previous case completed it.
        m_mission.completed = false;
        MissionManager::GetInstance()->SetupMissionObjective(&m_mission, 1);
        ShopMissionItem* offer = Offer(2, 2, 300);
        offer->UpdateInformation(nullptr, 0);
        // Dropping the popup and the queued effects from earlier steps leaves only what BuyItem
        // produces to be compared.
        m_shop.DismissPopup();
        TakeEffects();
        // With 1,000 coins the price of 300 leaves exactly 700.
        Coins() = 1000;
        const u32 spent = CoinsSpent();
        const int saves = SaveRequests();
        ASSERT_TRUE(offer->BuyItem(c.prompt));
        EXPECT_TRUE(MissionManager::GetInstance()->GetObjective(1)->IsComplete());
        EXPECT_TRUE(offer->IsPurchased());
        EXPECT_EQ(CoinsSpent(), spent + 300);
        EXPECT_EQ(Coins(), 700);
        EXPECT_EQ(Owned(Unique(offer)), 0) << "never kept, though the purchase granted it";
        EXPECT_EQ(TakeEffects(), c.effects);
        EXPECT_EQ(m_shop.GetPopupKind(), c.popup);
        EXPECT_EQ(SaveRequests(), saves + c.saves);
    }
    // The text of a complete mission shows no progress count.
    ShopMissionItem* offer = Offer(2, 2);
    // After refresh the completed mission's text is the already-purchased string, a space, then
    // the objective's own display text with nothing remaining.
    offer->UpdateInformation(nullptr, 0);
    const std::string description = offer->GetDescription();
    const std::string lead = GETSTRING(&game_work.stringTable, "SHOP_MISSION_ALREADY_PURCHASED");
    EXPECT_EQ(description.rfind(lead + " ", 0), 0u) << description;
    EXPECT_EQ(MissionManager::GetInstance()->GetObjective(1)->GetRemaining(), 0);
    EXPECT_EQ(description.substr(lead.size() + 1), MissionManager::GetInstance()->GetObjective(1)->GetDisplayText());
}

TEST_F(MissionOffers, FiveStarsAlternateBetweenTwoHeights)
{
    _Vector2<float> stars[8];
    ASSERT_EQ(ShopMissionItem::StarPositions(5, _Vector2<float>(10.0f, 8.0f), 20.0f, stars, 8), 5);
    for (int i = 0; i < 5; ++i)
    {
        // Spacing 8 at size 20, centred on x 10: the stars sit at -6, 2, 10, 18 and 26.
        EXPECT_FLOAT_EQ(stars[i].x, 10.0f + (i - 2) * 8.0f) << i;
        // Even indices stay at the centre's y of 8; odd ones sit 4 lower in y, at 4.
        EXPECT_FLOAT_EQ(stars[i].y, i % 2 ? 4.0f : 8.0f) << i;
    }
}
