#pragma once
// The gadget row of the shop's gadgets tab, so far the group the tab file puts it in, and
// the slot operations through which the program reads and writes the inventory's gadget
// slots "PERK_SLOT_1" to "PERK_SLOT_3" (slots 0 to 2; only 0 and 1 are used).

#include <string>

#include "Game/ShopScreens/ShopItem.h"
#include "Source/Types/Types.h"

class PerkItem : public ShopItem
{
public:
    PerkItem() : m_groupID(0) {}
    PerkItem(Shop* shop, long storeIndex) : ShopItem(shop, storeIndex), m_groupID(0) {}
    PerkItem(Shop* shop, const Json::Value& sku, const Json::Value& deliverable)
        : ShopItem(shop, sku, deliverable), m_groupID(0)
    {
    }

    // Slot 0 to 2: stores the item under the slot's key and reports it to the provider.
    static void EquipPerk(u32 slot, const char* item);
    // Slot 0 to 2: the item stored under the slot's key; otherwise item stays as passed.
    static void GetPerkInSlot(u32 slot, std::string& item);
    // True when the slot holds nothing or "EMPTY".
    static bool IsSlotEmpty(u32 slot);

    // Stand-in until the gadget rows bring their unlock animation: none runs.
    bool IsAnimating() const { return false; }
    void SetGroupID(s32 group) { m_groupID = group; }
    s32 GetGroupID() const { return m_groupID; }

private:
    s32 m_groupID;
};
