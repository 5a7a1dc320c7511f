#pragma once
// The least of the gadget manager until progress lands: every gadget id, the two equipped
// slots refreshed from the inventory, and the table of gadget values, which nothing fills
// yet (the perk files come with progress).

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Types/Types.h"

class PerkSystemManager
{
public:
    struct PERK_INFO
    {
        PERK_INFO() : value(0.0f), id(0) {}
        float value;
        u32 id;
    };

    static inline const u32 PERK_MAGNET = StringHash("PERK_MAGNET");
    static inline const u32 PERK_TOKEN_MAGNET = StringHash("PERK_TOKEN_MAGNET");
    static inline const u32 PERK_COIN_MULTIPLIER = StringHash("PERK_COIN_MULTIPLIER");
    static inline const u32 PERK_BONUS_SLOT = StringHash("PERK_BONUS_SLOT");
    static inline const u32 PERK_GROUND_BOOST = StringHash("PERK_GROUND_BOOST");
    static inline const u32 PERK_RUBBER_BONES = StringHash("PERK_RUBBER_BONES");
    static inline const u32 PERK_ICY_EXTERIOR = StringHash("PERK_ICY_EXTERIOR");
    static inline const u32 PERK_SPIDEY_SENSE = StringHash("PERK_SPIDEY_SENSE");
    static inline const u32 PERK_REWIND = StringHash("PERK_REWIND");
    static inline const u32 PERK_LEAD_BOOTS = StringHash("PERK_LEAD_BOOTS");
    static inline const u32 PERK_SLOW_MISSILES = StringHash("PERK_SLOW_MISSILES");
    static inline const u32 PERK_NO_SCIENTISTS = StringHash("PERK_NO_SCIENTISTS");
    static inline const u32 PERK_DUD_MISSILES = StringHash("PERK_DUD_MISSILES");
    static inline const u32 PERK_IDENTIFY_VEHICLES = StringHash("PERK_IDENTIFY_VEHICLES");
    static inline const u32 PERK_START_IN_VEHICLE = StringHash("PERK_START_IN_VEHICLE");
    static inline const u32 PERK_SLOT_GUARANTEE = StringHash("PERK_SLOT_GUARANTEE");
    static inline const u32 PERK_FLYING_PIG = StringHash("PERK_FLYING_PIG");
    static inline const u32 PERK_DUD_ZAPPERS = StringHash("PERK_DUD_ZAPPERS");
    static inline const u32 PERK_ROBOT_DOG = StringHash("PERK_ROBOT_DOG");
    static inline const u32 PERK_BOOST_MACHINE = StringHash("PERK_BOOST_MACHINE");

    static PerkSystemManager* GetInstance()
    {
        static PerkSystemManager s_instance;
        return &s_instance;
    }

    // The table entry of the gadget, a default one (value 0) added when there is none.
    PERK_INFO* GetPerk(u32 id) { return &m_perks[id]; }
    float GetPerkValue(u32 id) { return GetPerk(id)->value; }
    u32 GetPerkInSlot(u32 slot) const { return slot < 2 ? m_equippedPerks[slot] : 0; }
    void SetPerkInSlot(u32 slot, u32 id)
    {
        if (slot < 2)
            m_equippedPerks[slot] = id;
    }
    int GetEquippedPerkCount() const { return (m_equippedPerks[0] != 0) + (m_equippedPerks[1] != 0); }
    bool IsUsingPerk(u32 id) const { return m_equippedPerks[0] == id || m_equippedPerks[1] == id; }

    // Each slot from the inventory's "PERK_SLOT_1" and "PERK_SLOT_2": an item identifier is
    // the gadget's text and two more characters; "EMPTY" or no text leaves the slot empty.
    void UpdatePerks()
    {
        const char* const keys[2] = {"PERK_SLOT_1", "PERK_SLOT_2"};
        for (u32 slot = 0; slot < 2; ++slot)
        {
            m_equippedPerks[slot] = 0;
            std::string item;
            Ombrel::InventoryManager::GetInstance()->GetItem(keys[slot], item);
            if (item.empty() || item == "EMPTY" || item.size() <= 2)
                continue;
            char gadget[256];
            std::snprintf(gadget, sizeof gadget, "%s", item.substr(0, item.size() - 2).c_str());
            m_equippedPerks[slot] = StringHash(gadget);
        }
    }

private:
    PerkSystemManager() { m_equippedPerks[0] = m_equippedPerks[1] = 0; }

    std::map<u32, PERK_INFO> m_perks;
    u32 m_equippedPerks[2];
};
