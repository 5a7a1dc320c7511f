// The gadget slots: refreshed from the inventory's slot items (gadget text plus two
// characters), asked by gadget id; gadget values default to 0.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/ShopScreens/PerkItem.h"
#include "tests/Support/DirectFiles.h"
#include <tinyxml.h>
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    // Every test starts from the managers' first-use state, with the pack's gadget files
    // read and both inventory slots empty, whatever ran before it.
    class PerkSystemManagerTest : public ::testing::Test
    {
    protected:
        // SetUp reaches the first-use state in a fixed order: the statistics are reset first, then
        // both inventory slots are emptied, and only then are the gadgets reset. That way the
        // gadget reset sees no leftover slot items from an earlier test.
        void SetUp() override
        {
            // The pack's files stay reachable only while `pack` lives, so the reset and the
            // pair-count check below both have to run inside this scope.
            TestFiles::DirectFiles pack(TestFiles::AssetPack());
            StatisticsManager::GetInstance()->Reset();
            Ombrel::InventoryManager::GetInstance()->EquipItem("", "PERK_SLOT_1");
            Ombrel::InventoryManager::GetInstance()->EquipItem("", "PERK_SLOT_2");
            PerkSystemManager::GetInstance()->Reset();
            // A pack that yields no pairs would let the pair tests further down pass without
            // testing anything, so SetUp stops here instead.
            ASSERT_GT(PerkSystemManager::GetInstance()->GetComboListCount(), 0u) << "the pack's pairs";
        }
    };
}

TEST_F(PerkSystemManagerTest, SlotsComeFromTheInventoryItems)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    // Each case gives the two slot items and the gadget ids the refresh must derive from them; 0
    // means the slot counts as empty.
    struct Case
    {
        const char* slot1;
        const char* slot2;
        u32 id1, id2;
    } cases[] = {
        {"PERK_MAGNET01", "PERK_IDENTIFY_VEHICLES02", PerkSystemManager::PERK_MAGNET,
         PerkSystemManager::PERK_IDENTIFY_VEHICLES},
        {"EMPTY", "perk_ground_boost_1", 0, PerkSystemManager::PERK_GROUND_BOOST},
        {"AB", "", 0, 0},
        {"XYZ", "EMPTY", StringHash("X"), 0},
    };
    // Worked cases: "PERK_MAGNET01" loses its last two characters and gives PERK_MAGNET.
    // "perk_ground_boost_1" shows that lowercase text yields the same id as PERK_GROUND_BOOST.
    // "AB" leaves no text, so it gives 0. "XYZ" gives the hash of "X". "EMPTY" and "" both give 0.
    for (const Case& c : cases)
    {
        inventory->EquipItem(c.slot1, "PERK_SLOT_1");
        inventory->EquipItem(c.slot2, "PERK_SLOT_2");
        perks->UpdatePerks();
        EXPECT_EQ(perks->GetPerkInSlot(0), c.id1) << c.slot1;
        EXPECT_EQ(perks->GetPerkInSlot(1), c.id2) << c.slot2;
        // The equipped count is the number of nonzero slot ids, so (MAGNET, 0) counts 1.
        EXPECT_EQ(perks->GetEquippedPerkCount(), (c.id1 != 0) + (c.id2 != 0)) << c.slot1;
    }
    inventory->EquipItem("PERK_GROUND_BOOST01", "PERK_SLOT_1");
    inventory->EquipItem("", "PERK_SLOT_2");
    perks->UpdatePerks();
    EXPECT_TRUE(perks->IsUsingPerk(PerkSystemManager::PERK_GROUND_BOOST));
    EXPECT_FALSE(perks->IsUsingPerk(PerkSystemManager::PERK_IDENTIFY_VEHICLES));
    // Only slots 0 and 1 exist; asking for slot 2 answers 0 rather than failing.
    EXPECT_EQ(perks->GetPerkInSlot(2), 0u);

    inventory->EquipItem("", "PERK_SLOT_1");
    perks->UpdatePerks();
    EXPECT_EQ(perks->GetEquippedPerkCount(), 0);
}

TEST_F(PerkSystemManagerTest, ValuesDefaultToZero)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    EXPECT_EQ(perks->GetPerkValue(StringHash("PERK_NOT_IN_THE_FILES")), 0.0f);
    // This expected value comes from the pack's gadget file read in SetUp, not from a default.
    EXPECT_EQ(perks->GetPerkValue(PerkSystemManager::PERK_RUBBER_BONES), 3.0f) << "the pack's value";
}

namespace
{
    // Goes through the shop item's slot setter and then refreshes, so the pair and stack
    // bookkeeping runs just as it does in the game.
    void EquipPerkSlotsForTest(const char* first, const char* second)
    {
        PerkItem::EquipPerk(0, first);
        PerkItem::EquipPerk(1, second);
        PerkSystemManager::GetInstance()->UpdatePerks();
    }
}

TEST_F(PerkSystemManagerTest, GadgetIdsAreTheHashesOfTheirTexts)
{
    // Pins the id's constant value, so a change to the hashing breaks here first.
    EXPECT_EQ(PerkSystemManager::PERK_MAGNET, 0xEA812C25u);
    EXPECT_EQ(PerkSystemManager::PERK_ROBOT_DOG, StringHash("PERK_ROBOT_DOG"));
}

TEST_F(PerkSystemManagerTest, PairsAreRecordedOnceInEitherOrderAndTheRefreshSeesTheOldSecondSlot)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    // A fresh reset holds no recorded pairs.
    EXPECT_EQ(perks->GetComboCount(), 0u);
    EquipPerkSlotsForTest("PERK_REWIND01", "PERK_LEAD_BOOTS01");
    EquipPerkSlotsForTest("PERK_LEAD_BOOTS01", "PERK_REWIND01");
    // The reversed pair is not recorded again, so the order within a pair does not matter.
    EXPECT_EQ(perks->GetComboCount(), 1u);
    // From (A, B) to (C, D): the refresh also records (C, B).
    EquipPerkSlotsForTest("PERK_SLOW_MISSILES01", "PERK_DUD_ZAPPERS01");
    // Worked case: the slots held (LEAD_BOOTS, REWIND) and now hold (SLOW_MISSILES, DUD_ZAPPERS).
    // The refresh records (SLOW_MISSILES, REWIND) and (SLOW_MISSILES, DUD_ZAPPERS), which takes
    // the count from 1 to 3.
    EXPECT_EQ(perks->GetComboCount(), 3u);
    // One slot empty records nothing.
    EquipPerkSlotsForTest("EMPTY", "PERK_DUD_ZAPPERS01");
    EXPECT_EQ(perks->GetComboCount(), 3u);
    EXPECT_EQ(perks->GetPerkStackCount(PerkSystemManager::PERK_DUD_ZAPPERS), 1);
    EquipPerkSlotsForTest("PERK_DUD_ZAPPERS01", "PERK_DUD_ZAPPERS02");
    // The same gadget in both slots counts as a stack of 2.
    EXPECT_EQ(perks->GetPerkStackCount(PerkSystemManager::PERK_DUD_ZAPPERS), 2);
    // Slot index 2 is past the two slots and reads as empty.
    EXPECT_TRUE(PerkItem::IsSlotEmpty(2));
    EquipPerkSlotsForTest("EMPTY", "EMPTY");
    EXPECT_TRUE(PerkItem::IsSlotEmpty(0));
}

TEST_F(PerkSystemManagerTest, TheNamedComboStatisticIsSetNotAdded)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    const char* text = "<r><combo perk1=\"PERK_GROUND_BOOST\" perk2=\"PERK_RUBBER_BONES\" stringID=\"X\"/>"
                       "<perk id=\"PERK_SPIDEY_SENSE\" value1=\"2.5\"/></r>";
    TiXmlDocument document;
    document.Parse(text);
    // LoadXML adds a named pair and a gadget value on top of the pack's data; the value is
    // readable right after the load.
    perks->LoadXML(&document);
    EXPECT_EQ(perks->GetPerkValue(PerkSystemManager::PERK_SPIDEY_SENSE), 2.5f);
    const u32 key = StatisticsManager::STATISTICS_TYPE_GADGET_SPECIAL_COMBOS;
    // A nonzero starting value of 40 shows the statistic is overwritten with the named-pair count,
    // not added to: the check expects 1, not 41.
    StatisticsManager::GetInstance()->SetValue(key, 40);
    EquipPerkSlotsForTest("PERK_RUBBER_BONES01", "PERK_GROUND_BOOST01");
    const u32 named = StatisticsManager::GetInstance()->GetValue(key);
    EXPECT_EQ(named, 1u) << "the one named pair used";
    EquipPerkSlotsForTest("PERK_GROUND_BOOST01", "PERK_RUBBER_BONES01");
    EXPECT_EQ(StatisticsManager::GetInstance()->GetValue(key), named);
    EXPECT_NE(perks->GetComboName(), nullptr);
    // Empties both slots again so later tests start from empty slots.
    EquipPerkSlotsForTest("EMPTY", "EMPTY");
}

TEST_F(PerkSystemManagerTest, TheRecordKeepsTwoSlotsAndDropsFurtherOnes)
{
    // The record files are written to a scratch folder that stands in for the save folder of the
    // file layer.
    const std::string path = testing::TempDir() + "perk_record_test";
    std::filesystem::create_directories(path);
    TestFiles::DirectFiles files(path);
    FileManager::GetInstance().RemoveSystem(StringHash("base"));
    TestFiles::AddSaveOverWorkingFolder();
    // Layout traced by this test: a slot count of 3, three slot ids (the third is 77), then a pair
    // count of 1 and the pair itself. The load keeps two slots and drops the 77.
    const u32 record[] = {3, PerkSystemManager::PERK_MAGNET, PerkSystemManager::PERK_REWIND, 77, 1,
                          PerkSystemManager::PERK_MAGNET, PerkSystemManager::PERK_REWIND};
    {
        Ombrel::File out("perks.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, 0);
        ASSERT_TRUE(out.Open(nullptr));
        out.Write(record, sizeof record);
        out.Close();
    }
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    {
        Ombrel::File in("perks.dat", Ombrel::File::READ, 0);
        ASSERT_TRUE(in.Open(nullptr));
        EXPECT_TRUE(perks->LoadState(&in));
    }
    EXPECT_EQ(perks->GetPerkInSlot(0), PerkSystemManager::PERK_MAGNET);
    EXPECT_EQ(perks->GetPerkInSlot(1), PerkSystemManager::PERK_REWIND);
    EXPECT_EQ(perks->GetComboCount(), 1u);
    {
        Ombrel::File out("again.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, 0);
        ASSERT_TRUE(out.Open(nullptr));
        EXPECT_TRUE(perks->SaveState(&out));
        out.Close();
    }
    const u32 expected[] = {2, PerkSystemManager::PERK_MAGNET, PerkSystemManager::PERK_REWIND, 1,
                            PerkSystemManager::PERK_MAGNET, PerkSystemManager::PERK_REWIND};
    Ombrel::File in("again.dat", Ombrel::File::READ, 0);
    ASSERT_TRUE(in.Load(nullptr, 0));
    // The saved record is exactly `expected`: the slot count is now 2, followed by the same pair
    // list.
    ASSERT_EQ(in.Size(), sizeof expected);
    EXPECT_EQ(std::memcmp(in.Data(), expected, sizeof expected), 0);
    perks->SetPerkInSlot(0, 0);
    perks->SetPerkInSlot(1, 0);
    // Slot 2 is out of range and is ignored, so the count stays 0 once the two real slots are
    // cleared.
    perks->SetPerkInSlot(2, PerkSystemManager::PERK_MAGNET);
    EXPECT_EQ(perks->GetEquippedPerkCount(), 0);
}
