#include "Game/ShopScreens/PerkItem.h"

#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    const char* const PERK_SLOT_KEYS[3] = {"PERK_SLOT_1", "PERK_SLOT_2", "PERK_SLOT_3"};
}

void PerkItem::EquipPerk(u32 slot, const char* item)
{
    if (slot < 3)
        Ombrel::InventoryManager::GetInstance()->EquipItem(item, PERK_SLOT_KEYS[slot]);
}

void PerkItem::GetPerkInSlot(u32 slot, std::string& item)
{
    if (slot < 3)
        Ombrel::InventoryManager::GetInstance()->GetItem(PERK_SLOT_KEYS[slot], item);
}

bool PerkItem::IsSlotEmpty(u32 slot)
{
    std::string item;
    GetPerkInSlot(slot, item);
    return item.empty() || item == "EMPTY";
}
