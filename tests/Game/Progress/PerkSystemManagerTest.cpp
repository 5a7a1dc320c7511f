// The gadget slots: refreshed from the inventory's slot items (gadget text plus two
// characters), asked by gadget id; gadget values default to 0.

#include <gtest/gtest.h>

#include "Game/Progress/PerkSystemManager.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"

TEST(PerkSystemManager, SlotsComeFromTheInventoryItems)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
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
    for (const Case& c : cases)
    {
        inventory->SetItem("PERK_SLOT_1", c.slot1);
        inventory->SetItem("PERK_SLOT_2", c.slot2);
        perks->UpdatePerks();
        EXPECT_EQ(perks->GetPerkInSlot(0), c.id1) << c.slot1;
        EXPECT_EQ(perks->GetPerkInSlot(1), c.id2) << c.slot2;
        EXPECT_EQ(perks->GetEquippedPerkCount(), (c.id1 != 0) + (c.id2 != 0)) << c.slot1;
    }
    inventory->SetItem("PERK_SLOT_1", "PERK_GROUND_BOOST01");
    inventory->SetItem("PERK_SLOT_2", "");
    perks->UpdatePerks();
    EXPECT_TRUE(perks->IsUsingPerk(PerkSystemManager::PERK_GROUND_BOOST));
    EXPECT_FALSE(perks->IsUsingPerk(PerkSystemManager::PERK_IDENTIFY_VEHICLES));
    EXPECT_EQ(perks->GetPerkInSlot(2), 0u);

    inventory->SetItem("PERK_SLOT_1", "");
    perks->UpdatePerks();
    EXPECT_EQ(perks->GetEquippedPerkCount(), 0);
}

TEST(PerkSystemManager, ValuesDefaultToZero)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    EXPECT_EQ(perks->GetPerkValue(PerkSystemManager::PERK_RUBBER_BONES), 0.0f);
    perks->GetPerk(PerkSystemManager::PERK_RUBBER_BONES)->value = 3.0f;
    EXPECT_EQ(perks->GetPerkValue(PerkSystemManager::PERK_RUBBER_BONES), 3.0f);
    perks->GetPerk(PerkSystemManager::PERK_RUBBER_BONES)->value = 0.0f;
}
