#pragma once
// The gadgets: each gadget's tuning value ("xml/perks.xml"), the named combinations
// ("xml/perkCombos.xml"), the two equipped slots as gadget ids (the StringHash of the
// gadget's text) and every pair of gadgets the player has had equipped together.

#include <map>
#include <vector>

#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Types/Types.h"

class TiXmlNode;

class PerkSystemManager
{
public:
    struct PERK_INFO
    {
        PERK_INFO() : value(0.0f), id(0) {}
        float value;
        u32 id;
    };
    struct PERK_COMBO_INFO
    {
        u32 perk1;
        u32 perk2;
        // The string table's text; not owned.
        const char* name;
    };
    struct PERK_COMBO
    {
        u32 perk1;
        u32 perk2;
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

    // Constructed on first use, which reads both gadget files.
    static PerkSystemManager* GetInstance();
    ~PerkSystemManager();
    // Back to the state of first use: both slots empty, no pair recorded, both gadget files
    // read again.
    void Reset();

    void LoadPerkSettings(const char* documentName);
    void LoadXML(TiXmlNode* document);
    // Both slots from the inventory's "PERK_SLOT_1" and "PERK_SLOT_2", recording the pairs.
    void UpdatePerks();

    // The table entry, a default one (value 0, id 0) added when there is none.
    PERK_INFO* GetPerk(u32 id) { return &m_perks[id]; }
    PERK_INFO* GetPerkIdx(int index);
    u32 GetPerkInSlot(u32 slot) const { return slot < 2 ? m_equippedPerks[slot] : 0; }
    int GetEquippedPerkCount() const { return (m_equippedPerks[0] != 0) + (m_equippedPerks[1] != 0); }
    int GetPerkStackCount(u32 id) const { return (m_equippedPerks[0] == id) + (m_equippedPerks[1] == id); }
    float GetPerkValue(u32 id) { return GetPerk(id)->value; }
    void SetPerkInSlot(u32 slot, u32 id);
    bool IsUsingPerk(u32 id) const { return m_equippedPerks[0] == id || m_equippedPerks[1] == id; }
    bool SaveState(Ombrel::File* file) const;
    bool LoadState(Ombrel::File* file);
    const char* GetComboName() const { return GetComboName(m_equippedPerks); }
    // The first listed combination of the two ids, in either order; null when none.
    const char* GetComboName(const u32* ids) const;
    u32 GetComboCount() const { return static_cast<u32>(m_usedCombos.size()); }
    u32 GetComboListCount() const { return static_cast<u32>(m_comboList.size()); }
    void AddCombo();
    // Sets (not adds to) the statistic of named combinations to their number.
    void VeryifyUniqueGadgetCombinations();

    size_t GetPerkCount() const { return m_perks.size(); }

private:
    PerkSystemManager();
    PerkSystemManager(const PerkSystemManager&) = delete;
    PerkSystemManager& operator=(const PerkSystemManager&) = delete;

    std::map<u32, PERK_INFO> m_perks;
    u32 m_equippedPerks[2];
    std::vector<PERK_COMBO_INFO> m_comboList;
    std::vector<PERK_COMBO> m_usedCombos;
};
