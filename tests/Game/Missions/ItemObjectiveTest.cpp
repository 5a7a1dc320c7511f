// The item mission: which watched items are gadgets and which of those take any gadget,
// gadgets judged only on the first frame of a board entered after a run, consumables used up
// only in the play task (the head start together with the long one), a text with an empty
// title for an item the shop does not carry, no progress suffix, and the common record only.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/Missions/ItemObjective.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Source/File/StringHash.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Support/FakeSocialNetworkProvider.h"

namespace
{
    const char* const ITEM_TEST_STRINGS = "TEXT_0604 604 to go\n"
                                          "USE_TEXT - Use %s in a run (%i)\n";

    // The online service's answer for the items held.
    class ItemMissionsStore : public SocialTest::FakeProvider
    {
    public:
        ItemMissionsStore() : SocialTest::FakeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT) {}
        int GetItemQty(const char* id) override
        {
            auto it = held.find(id ? id : "");
            return it == held.end() ? 0 : it->second;
        }
        std::map<std::string, int> held;
    };

    class ItemMissions : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            UseStrings(ITEM_TEST_STRINGS);
            Ombrel::SocialNetworkManager* network = Ombrel::SocialNetworkManager::GetInstance();
            network->RegisterProvider(&m_store);
            network->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT);
            Equip(0, 0);
            MissionResultsTask::state = MissionResultsTask::nextState = 0;
        }
        void TearDown() override
        {
            Equip(0, 0);
            MissionResultsTask::state = MissionResultsTask::nextState = 0;
            Ombrel::SocialNetworkManager::GetInstance()->Destroy();
            MissionTest::Fixture::TearDown();
        }
        static void Equip(u32 first, u32 second)
        {
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, first);
            PerkSystemManager::GetInstance()->SetPerkInSlot(1, second);
        }
        // Frames of the results board: in its opening state after a run, or come back to from the shop.
        void Board(ItemObjective& objective, bool afterRun)
        {
            SetTask(4);
            MissionResultsTask::state = afterRun ? 1 : 2;
            for (int i = 0; i < 4; ++i)
                objective.Update();
            MissionResultsTask::state = 2;
            objective.Update();
        }
        void Held(ItemObjective& objective, long task, const char* item, int quantity)
        {
            SetTask(task);
            m_store.held[item] = quantity;
            objective.Update();
        }

        ItemMissionsStore m_store;
    };
}

TEST_F(ItemMissions, TheWatchedItemNamesAGadgetAnyGadgetOrAConsumable)
{
    struct Case
    {
        const char* item;
        bool gadget, any;
    } const cases[] = {
        {"PERK_ANY", true, true},     {"PERK_", true, true},     {"PERK_A", true, true},
        {"PERK_MAGNET", true, false}, {"PERK_ANYTHING", true, false}, {"42693", true, false},
        {"13143", false, false},      {"", false, false},        {"perk_magnet", false, false},
    };
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("USE_ITEM", c.item, "", "USE_TEXT");
        ItemObjective objective(&info);
        EXPECT_EQ(objective.IsGadget(), c.gadget) << c.item;
        EXPECT_EQ(objective.IsAnyGadget(), c.any) << c.item;
    }
    // A watched item is cut to 63 characters.
    MISSION_INFORMATION info = MissionTest::Definition("USE_ITEM", std::string(100, 'x').c_str(), "", "USE_TEXT");
    ItemObjective objective(&info);
    EXPECT_EQ(std::string(objective.GetWatchedItem()), std::string(63, 'x'));
}

TEST_F(ItemMissions, GadgetsCompleteOnlyAtTheStartOfABoardEnteredAfterARun)
{
    struct Case
    {
        const char* item;
        u32 first, second;
        bool completes;
    } const cases[] = {
        {"PERK_ANY", 0, PerkSystemManager::PERK_REWIND, true},
        {"PERK_ANY", 0, 0, false},
        {"PERK_MAGNET", PerkSystemManager::PERK_REWIND, PerkSystemManager::PERK_MAGNET, true},
        {"perk_magnet", PerkSystemManager::PERK_MAGNET, 0, false},
        {"PERK_MAGNET", PerkSystemManager::PERK_REWIND, 0, false},
        {"42693", StringHash("42693"), 0, true},
    };
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("USE_ITEM", c.item, "", "USE_TEXT");
        ItemObjective objective(&info);
        // Equipped in the shop and taken into the run: nothing before the board.
        Equip(c.first, c.second);
        SetTask(7);
        objective.Update();
        SetTask(2);
        objective.Update();
        EXPECT_FALSE(objective.IsComplete()) << c.item;
        // Back to the board from the shop: not its start.
        Board(objective, false);
        EXPECT_FALSE(objective.IsComplete()) << c.item;
        Board(objective, true);
        EXPECT_EQ(objective.IsComplete(), c.completes) << c.item;
        Equip(0, 0);
    }
}

TEST_F(ItemMissions, AGadgetEquippedOnlyAfterTheBoardsFirstFrameDoesNotCount)
{
    MISSION_INFORMATION info = MissionTest::Definition("USE_ITEM", "PERK_ANY", "", "USE_TEXT");
    ItemObjective objective(&info);
    SetTask(4);
    MissionResultsTask::state = 1;
    objective.Update();
    Equip(PerkSystemManager::PERK_MAGNET, 0);
    objective.Update();
    EXPECT_FALSE(objective.IsComplete());
}

TEST_F(ItemMissions, AConsumableCompletesWhenItsQuantityFallsDuringARun)
{
    struct Step
    {
        long task;
        const char* item;
        int quantity;
    };
    struct Case
    {
        const char* watched;
        std::vector<Step> steps;
        bool completes;
    } const cases[] = {
        // Bought in the shop, then one used in the run.
        {"13143", {{7, "13143", 3}, {2, "13143", 2}}, true},
        // The long head start counts for the head start.
        {"13143", {{7, "36043", 1}, {2, "36043", 0}}, true},
        {"36043", {{7, "13143", 1}, {2, "13143", 0}}, false},
        // Falling in another task counts nothing.
        {"5753", {{7, "5753", 2}, {7, "5753", 1}, {5, "5753", 0}, {2, "5753", 0}}, false},
        {"5753", {{2, "5753", 2}, {2, "5753", 1}}, true},
    };
    for (const Case& c : cases)
    {
        m_store.held.clear();
        MISSION_INFORMATION info = MissionTest::Definition("USE_ITEM", c.watched, "", "USE_TEXT");
        ItemObjective objective(&info);
        for (const Step& s : c.steps)
            Held(objective, s.task, s.item, s.quantity);
        EXPECT_EQ(objective.IsComplete(), c.completes) << c.watched;
        EXPECT_EQ(objective.GetRemaining(), c.completes ? 0 : 1) << c.watched;
    }
}

TEST_F(ItemMissions, AnItemTheShopDoesNotCarryShowsAnEmptyTitleAndNoProgress)
{
    for (bool progress : {false, true})
    {
        MISSION_INFORMATION info = MissionTest::Definition("USE_ITEM", "13143", "", "USE_TEXT", progress);
        ItemObjective objective(&info);
        EXPECT_STREQ(objective.GetDisplayText(), "Use  in a run (0)");
        m_store.held["13143"] = 1;
        objective.Update();
        EXPECT_STREQ(objective.GetDisplayText(), "Use  in a run (0)");
    }
}

TEST_F(ItemMissions, OnlyTheCommonRecordIsSavedAndLoadingRebuildsTheText)
{
    m_store.held["13143"] = 2;
    MISSION_INFORMATION info = MissionTest::Definition("USE_ITEM", "13143", "", "USE_TEXT");
    ItemObjective objective(&info), loaded(&info);
    const std::vector<u8> bytes = SavedBytes(objective, "item_mission.dat");
    EXPECT_EQ(bytes.size(), size_t(MissionObjective::SAVE_RECORD_SIZE));
    ASSERT_TRUE(SpriteTest::LoadRecord("item_mission.dat", loaded));
    EXPECT_STREQ(loaded.GetDisplayText(), "Use  in a run (0)");
    // The last quantity comes from the inventory at construction, not from the record.
    Held(loaded, 2, "13143", 1);
    EXPECT_TRUE(loaded.IsComplete());
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("short_mission.dat", bytes, bytes.size() - 1));
    EXPECT_FALSE(SpriteTest::LoadRecord("short_mission.dat", objective));
}
