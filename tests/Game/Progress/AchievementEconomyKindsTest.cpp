// The kinds that watch coins, purchases, the slot machine, missions, badges and gadget
// pairs, as scripted frames over the fake game-state record and a stocked inventory.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include "Game/App/Game.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Progress/PerkSystemManager.h"
#include "tests/Game/Progress/AchievementTestSupport.h"

using AchievementTest::Frame;

namespace
{
    // Task ids the frames below run in; the slot-machine frames use task 3 directly.
    const long ECONOMY_TITLE = 1;
    const long ECONOMY_PLAY = 2;
    const long ECONOMY_MISSION_RESULTS = 4;
    const long ECONOMY_RESULTS = 5;
    const long ECONOMY_SHOP = 7;

    class AchievementEconomyKinds : public AchievementTest::Fixture
    {
    protected:
        // Returns a frame action that sets the stocked coin balance; the coin kinds react to how
        // this balance changes from one frame to the next.
        static std::function<void()> Balance(int coins)
        {
            return [coins] { Stocked().m_currencies[COIN_CURRENCY_ID] = coins; };
        }
        static std::function<void()> Own(const char* item, int count)
        {
            // The item pointer itself is captured, so it must outlive the frame; every caller
            // passes a string literal.
            return [item, count] { Stocked().m_items[item] = count; };
        }
    };
}

TEST_F(AchievementEconomyKinds, CoinsSpentAreFallsOfTheBalanceInTheShop)
{
    Define(Element("SPEND_COINS", "SPENT", 1000, "progress='ACH_PROGRESS_GROUPED'"));
    CoinAchievement* spent = static_cast<CoinAchievement*>(At(0));
    // Only falls of the balance seen in the shop task count: 2000 to 1500 adds 500, while the rise
    // to 1700, the fall to 200 during play and the unchanged shop frame add nothing.
    Play({{ECONOMY_TITLE, 0, Balance(2000), false},
          // A 500-coin purchase.
          {ECONOMY_SHOP, 0, Balance(1500), false},
          // Coins gained in the shop, and coins spent outside it.
          {ECONOMY_SHOP, 0, Balance(1700), false},
          {ECONOMY_PLAY, 0, Balance(200), false},
          {ECONOMY_SHOP, 0, Balance(200), false}});
    EXPECT_EQ(spent->GetCount(), 500);
    // 500 of a 1000 target is 50 percent.
    EXPECT_FLOAT_EQ(spent->GetProgressPercent(), 50.0f);
    // A shop fall from 200 to 0 makes 700 and the rise to 500 adds nothing; the description prints
    // both numbers with thousands separators.
    Play({{ECONOMY_SHOP, 0, Balance(0), false}, {ECONOMY_SHOP, 0, Balance(500), false}});
    EXPECT_NE(std::string(spent->GetDescription()).find("Progress: 700 of 1,000"), std::string::npos);
    // The fall from 500 to 200 adds 300, reaching exactly 1000 and unlocking.
    Play({{ECONOMY_SHOP, 0, Balance(200), true}});
    EXPECT_EQ(spent->GetCount(), 1000);
}

TEST_F(AchievementEconomyKinds, ExactEarningsOfOneRunWithAndWithoutThePremiumMachine)
{
    // Without the premium machine only a credit of exactly 100 unlocks. With it, runs of 100
    // (credited 200) and 50 (credited 100) unlock but 75 (credited 150) does not, so both the
    // credit and its half are compared with the target.
    struct Case
    {
        bool premium;
        int runCoins;
        bool unlocks;
    } const cases[] = {
        {false, 100, true}, {false, 50, false}, {false, 101, false},
        {true, 100, true},  {true, 50, true},   {true, 75, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.runCoins) + (c.premium ? " with the premium machine" : ""));
        Stocked().m_items["PREMIUM_MACHINE"] = c.premium ? 1 : 0;
        // Each case defines the achievement anew, so no count carries over from the previous case.
        Define(Element("COINS", "EARNED", 100));
        // The results screen credits the run's coins, doubled with the premium machine.
        const int credited = c.premium ? 2 * c.runCoins : c.runCoins;
        // The last frame changes nothing, and its flag repeats the one before, so an unlock
        // neither appears nor disappears on an unchanged frame.
        Play({{ECONOMY_PLAY, 0, Balance(300), false},
              {ECONOMY_RESULTS, 0, Balance(300 + credited), c.unlocks},
              {ECONOMY_RESULTS, 0, nullptr, c.unlocks}});
    }
    // A credit seen outside the results screen counts nothing.
    Stocked().m_items["PREMIUM_MACHINE"] = 0;
    Define(Element("COINS", "EARNED", 100));
    // The 100-coin rise happens in the shop, and the later results frame sees no further change,
    // so nothing is earned.
    Play({{ECONOMY_PLAY, 0, Balance(300), false}, {ECONOMY_SHOP, 0, Balance(400), false}, {ECONOMY_RESULTS, 0, nullptr, false}});
}

TEST_F(AchievementEconomyKinds, PurchasesCountOnlyInTheShop)
{
    struct Case
    {
        std::string element;
        std::vector<Frame> frames;
    };
    // MATCH: the KING pair is stocked during the title task and is counted only on the next shop
    // frame. GOLD: the lowercase subtype still matches, and the third gold vehicle meets the
    // target of 3. VORIZUVS: VORIZUV_DEFAULT counts nothing even with 4 owned, so SNOW makes 1 and
    // BUBBLE makes 2. HATS: an unrecognised subtype never unlocks, even with a full set owned.
    const std::vector<Case> cases = {
        {Element("PURCHASE", "MATCH", 1, "subtype='MATCHING_SET'"),
         {{ECONOMY_SHOP, 0, [] { Stocked().m_items = {{"TOPHAT", 1}, {"LAB_COAT", 1}}; }, false},
          {ECONOMY_TITLE, 0, [] { Stocked().m_items = {{"KING_HEAD", 1}, {"KING_BODY", 1}}; }, false},
          {ECONOMY_SHOP, 0, nullptr, true}}},
        {Element("PURCHASE", "GOLD", 3, "subtype='gold_vehicle'"),
         {{ECONOMY_SHOP, 0, [] { Stocked().m_items = {{"VEHICLE_GOLD_BIRD", 1}, {"VEHICLE_GOLD_HOG", 1}}; }, false},
          {ECONOMY_SHOP, 0, Own("VEHICLE_GOLD_DRAGON", 1), true}}},
        {Element("PURCHASE", "VORIZUVS", 2, "subtype='VORIZUV'"),
         {{ECONOMY_SHOP, 0, [] { Stocked().m_items = {{"VORIZUV_SNOW", 1}, {"VORIZUV_DEFAULT", 4}}; }, false},
          {ECONOMY_SHOP, 0, Own("VORIZUV_BUBBLE", 1), true}}},
        {Element("PURCHASE", "UNKNOWN", 1, "subtype='HATS'"),
         {{ECONOMY_SHOP, 0, [] { Stocked().m_items = {{"KING_HEAD", 1}, {"KING_BODY", 1}}; }, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        // Cleared so items stocked by an earlier case are not already owned.
        Stocked().m_items.clear();
        Define(c.element);
        Play(c.frames);
    }
}

TEST_F(AchievementEconomyKinds, TheSlotMachinesLegendWinsAndLosses)
{
    // The subtype below is written 'tokens' in lowercase, yet the wins it counts carry the hash of
    // "TOKENS".
    const u32 bell = StringHash("TOKENS");
    // Builds a frame action passing active, legend, rewarding and the symbol hash to SetShowing,
    // in that order.
    auto show = [this](bool active, bool legend, bool rewarding, u32 hash) {
        return [this, active, legend, rewarding, hash] { m_slots.SetShowing(active, legend, rewarding, hash); };
    };
    // Opening the legend counts nothing, closing it counts; an inactive machine is ignored.
    Define(Element("OPEN_CLOSE", "LEGEND", 2));
    SlotsAchievement* legend = static_cast<SlotsAchievement*>(At(0));
    // Two frames with the legend open count nothing, and the first closed frame counts 1. The
    // open-then-closed pair on an inactive machine counts nothing.
    Play({{3, 0, show(true, true, false, 0), false},
          {3, 0, show(true, true, false, 0), false},
          {3, 0, show(true, false, false, 0), false},
          {3, 0, show(false, true, false, 0), false},
          {3, 0, show(false, false, false, 0), false}});
    EXPECT_EQ(legend->GetCount(), 1);
    // A second open-and-close reaches the target of 2.
    Play({{3, 0, show(true, true, false, 0), false}, {3, 0, show(true, false, false, 0), true}});

    // One win of the symbol counts once however long it shows; two wins in a visit twice.
    Define(Element("FINAL_SPIN", "BELLS", 3, "subtype='tokens' progress='ACH_PROGRESS_COUNT'"));
    SlotsAchievement* bells = static_cast<SlotsAchievement*>(At(0));
    // The bell shown for two frames is one win, and after a non-rewarding frame it is a second
    // win; a REVIVE win and an inactive machine's bell add nothing.
    Play({{3, 0, show(true, false, true, bell), false},
          {3, 0, show(true, false, true, bell), false},
          {3, 0, show(true, false, false, 0), false},
          {3, 0, show(true, false, true, bell), false},
          {3, 0, show(true, false, true, StringHash("REVIVE")), false},
          {3, 0, show(false, false, true, bell), false}});
    EXPECT_EQ(bells->GetCount(), 2);
    EXPECT_NE(std::string(bells->GetDescription()).find("Progress: 2 of 3"), std::string::npos);
    // Coming after the inactive frame, this bell is a new win, the third.
    Play({{3, 0, show(true, false, true, bell), true}});

    // Losses are the statistic, in any task.
    Define(Element("FINAL_SPIN", "LOSSES", 50, "subtype='LOSE'"));
    // The LOSE subtype reads TOTAL_PRIZES_LOST from the statistics in the title task as in play:
    // 49 is short of 50, and 50 unlocks.
    Play({{ECONOMY_TITLE, 0, [] { StatisticsManager::GetInstance()->SetValue(StringHash("TOTAL_PRIZES_LOST"), 49); }, false},
          {ECONOMY_PLAY, 0, [] { StatisticsManager::GetInstance()->SetValue(StringHash("TOTAL_PRIZES_LOST"), 50); }, true}});
    // Resets the machine so later tests do not start with it showing.
    m_slots.SetShowing(false, false, false, 0);
}

TEST_F(AchievementEconomyKinds, MissionsBadgesAndGadgetPairs)
{
    // Two badges to collect; every badge counts the fixed missions once more as completed.
    MissionBadgeManager* badges = MissionBadgeManager::GetInstance();
    // The singleton's content is copied out here and copied back after the badge checks, so other
    // tests keep their own badge list.
    const MissionBadgeManager keptBadges = *badges;
    {
        TiXmlDocument document;
        document.Parse("<badgelist><badge id='1' fill='red' border='bronze' icon='flask'/>"
                       "<badge id='2' fill='blue' border='silver' icon='bolt'/></badgelist>");
        // A manager loaded with just the two badges replaces the singleton's content by copy
        // assignment.
        MissionBadgeManager two;
        two.LoadXML(&document);
        *badges = two;
    }
    MissionManager* missions = MissionManager::GetInstance();
    const int fixed = static_cast<int>(missions->GetMissions().size());
    // fixed must be positive, or collecting a badge would add nothing and the mission target would
    // already be met.
    ASSERT_GT(fixed, 0) << "the pack's fixed missions";
    const int before = missions->GetTotalCompletedMissions();
    // The mission target sits exactly fixed above the current total, so one collected badge
    // reaches it.
    Define(Element("MISSION_COMPLETE", "MISSIONS", before + fixed) + Element("PRESTIGE", "BADGES", 2));
    // The mission results frame alone changes nothing; collecting the first badge in the title
    // task brings the unlock.
    Play({{ECONOMY_MISSION_RESULTS, 0, [] {}, false},
          {ECONOMY_TITLE, 0, [] { MissionBadgeManager::GetInstance()->CollectNewBadge(); }, true}});
    EXPECT_EQ(missions->GetTotalCompletedMissions(), before + fixed);
    EXPECT_FLOAT_EQ(At(0)->GetProgressPercent(), 100.0f);
    EXPECT_FALSE(At(1)->IsUnlocked()) << "one badge of two";
    badges->CollectNewBadge();
    Updates();
    EXPECT_TRUE(At(1)->IsUnlocked());
    // Once unlocked, the badge kind reports 0 percent progress.
    EXPECT_EQ(At(1)->GetProgressPercent(), 0.0f);
    *badges = keptBadges;

    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    const u32 combos = perks->GetComboCount();
    // The target asks for two pairs beyond the combos already counted.
    Define(Element("UNIQUE_GADGET_COMBOS", "PAIRS", static_cast<int>(combos) + 2, "progress='ACH_PROGRESS_COUNT'"));
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    inventory->EquipItem("PERK_RUBBER_BONES01", "PERK_SLOT_1");
    inventory->EquipItem("PERK_IDENTIFY_VEHICLES01", "PERK_SLOT_2");
    perks->UpdatePerks();
    Updates();
    // Rubber bones with identify vehicles is one new pair.
    EXPECT_EQ(perks->GetComboCount(), combos + 1);
    EXPECT_FALSE(At(0)->IsUnlocked());
    inventory->EquipItem("PERK_RUBBER_BONES01", "PERK_SLOT_2");
    inventory->EquipItem("PERK_IDENTIFY_VEHICLES01", "PERK_SLOT_1");
    perks->UpdatePerks();
    Updates();
    EXPECT_FALSE(At(0)->IsUnlocked()) << "the same pair either way round";
    // Slot 1 still holds identify vehicles, so the bonus slot makes a second new pair and reaches
    // combos + 2.
    inventory->EquipItem("PERK_BONUS_SLOT01", "PERK_SLOT_2");
    perks->UpdatePerks();
    Updates();
    EXPECT_TRUE(At(0)->IsUnlocked());
    // Both slots are emptied and the perks updated so later tests start without these pairs
    // equipped.
    inventory->EquipItem("EMPTY", "PERK_SLOT_1");
    inventory->EquipItem("EMPTY", "PERK_SLOT_2");
    perks->UpdatePerks();
}
