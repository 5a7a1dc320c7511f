/*
 * Holds the gadget tables and the pairs of gadgets equipped together. The constructor and Reset
 * read "xml/perks.xml" for each gadget's value and "xml/perkCombos.xml" for named pairs. Slots are
 * filled from the inventory by UpdatePerks or set directly by SetPerkInSlot. Both call AddCombo,
 * which records a new pair once and then sets a statistic to the number of recorded pairs that
 * have a name. SaveState and LoadState store the slots and the recorded pairs, and LoadState
 * changes nothing until its whole record has been read.
 */
#include "Game/Progress/PerkSystemManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/ShopScreens/PerkItem.h"
#include "Source/TinyXML/XmlDocument.h"

PerkSystemManager* PerkSystemManager::GetInstance()
{
    static PerkSystemManager s_instance;
    return &s_instance;
}

PerkSystemManager::PerkSystemManager()
{
    m_equippedPerks[0] = m_equippedPerks[1] = 0;
    LoadPerkSettings("xml/perks.xml");
    LoadPerkSettings("xml/perkCombos.xml");
}

PerkSystemManager::~PerkSystemManager() {}

void PerkSystemManager::Reset()
{
    // Clearing m_perks also drops the default entries that GetPerk adds for unknown ids.
    m_perks.clear();
    m_comboList.clear();
    m_usedCombos.clear();
    m_equippedPerks[0] = m_equippedPerks[1] = 0;
    LoadPerkSettings("xml/perks.xml");
    LoadPerkSettings("xml/perkCombos.xml");
}

void PerkSystemManager::LoadPerkSettings(const char* documentName)
{
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument(documentName);
    // When a file fails to load, its tables are left as they are, which is empty after Reset.
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
        LoadXML(document);
    delete document;
}

void PerkSystemManager::LoadXML(TiXmlNode* document)
{
    // Only the children of the first top-level element are scanned.
    TiXmlElement* root = document ? document->FirstChildElement() : nullptr;
    if (!root)
        return;
    for (TiXmlElement* e = root->FirstChildElement("perk"); e; e = e->NextSiblingElement("perk"))
    {
        const char* id = e->Attribute("id");
        const char* value = e->Attribute("value1");
        // A perk without "id" or "value1" is skipped.
        if (!id || !value)
            continue;
        // Keyed by the hash of the id, so a repeated id overwrites the earlier value.
        PERK_INFO& perk = m_perks[StringHash(id)];
        perk.value = static_cast<float>(std::atof(value));
        perk.id = StringHash(id);
    }
    for (TiXmlElement* e = root->FirstChildElement("combo"); e; e = e->NextSiblingElement("combo"))
    {
        const char* stringId = e->Attribute("stringID");
        if (!stringId)
            continue;
        PERK_COMBO_INFO combo;
        u32* perks[2] = {&combo.perk1, &combo.perk2};
        // Reads "perk1" and "perk2"; a missing attribute stores 0.
        for (int i = 1; i <= 2; ++i)
        {
            char name[16];
            std::snprintf(name, sizeof name, "perk%i", i);
            const char* perk = e->Attribute(name);
            *perks[i - 1] = perk ? StringHash(perk) : 0;
        }
        // Keeps the string table's pointer; the text is not copied.
        combo.name = GETSTRING(&game_work.stringTable, stringId);
        m_comboList.push_back(combo);
    }
}

void PerkSystemManager::UpdatePerks()
{
    for (u32 slot = 0; slot < 2; ++slot)
    {
        // Each slot is cleared first, so an empty, "EMPTY" or too-short item leaves it at 0.
        m_equippedPerks[slot] = 0;
        std::string item;
        PerkItem::GetPerkInSlot(slot, item);
        if (item.empty() || item == "EMPTY" || item.size() <= 2)
            continue;
        // A gadget item is the gadget's text and two characters; a text past the buffer is cut.
        char gadget[256];
        // Drops the last two characters before hashing, so an item "ABCDE" hashes "ABC".
        std::snprintf(gadget, sizeof gadget, "%.*s", static_cast<int>(item.size() - 2), item.c_str());
        m_equippedPerks[slot] = StringHash(gadget);
        AddCombo();
    }
}

PerkSystemManager::PERK_INFO* PerkSystemManager::GetPerkIdx(int index)
{
    if (index < 0)
        return nullptr;
    // The index follows std::map order, which is ascending id hash and not file order; each call
    // walks the map from the start.
    for (auto& entry : m_perks)
        if (index-- == 0)
            return &entry.second;
    return nullptr;
}

void PerkSystemManager::SetPerkInSlot(u32 slot, u32 id)
{
    // Only slots 0 and 1 exist; any other slot is ignored.
    if (slot >= 2)
        return;
    m_equippedPerks[slot] = id;
    AddCombo();
}

const char* PerkSystemManager::GetComboName(const u32* ids) const
{
    for (const PERK_COMBO_INFO& combo : m_comboList)
    {
        // Matches in either order, so a combination listed as (A, B) is found for ids {B, A}.
        const bool first = combo.perk1 == ids[0] || combo.perk1 == ids[1];
        const bool second = combo.perk2 == ids[0] || combo.perk2 == ids[1];
        if (first && second)
            return combo.name;
    }
    return nullptr;
}

void PerkSystemManager::AddCombo()
{
    const u32 a = m_equippedPerks[0], b = m_equippedPerks[1];
    // A pair is recorded only when both slots hold a gadget.
    if (a == 0 || b == 0)
        return;
    for (const PERK_COMBO& combo : m_usedCombos)
    {
        // The pair is already recorded in one order or the other; the statistic is still
        // recounted.
        if ((a == combo.perk1 || a == combo.perk2) && (b == combo.perk1 || b == combo.perk2))
        {
            VeryifyUniqueGadgetCombinations();
            return;
        }
    }
    // Pairs are kept in order of first use, the order in which SaveState writes them.
    m_usedCombos.push_back(PERK_COMBO{a, b});
    VeryifyUniqueGadgetCombinations();
}

void PerkSystemManager::VeryifyUniqueGadgetCombinations()
{
    // For example, three recorded pairs of which two are listed in the combination file set the
    // statistic to 2.
    u32 named = 0;
    for (const PERK_COMBO& combo : m_usedCombos)
    {
        const u32 ids[2] = {combo.perk1, combo.perk2};
        if (GetComboName(ids))
            ++named;
    }
    StatisticsManager::GetInstance()->SetValue(StatisticsManager::STATISTICS_TYPE_GADGET_SPECIAL_COMBOS, named);
}

bool PerkSystemManager::SaveState(Ombrel::File* file) const
{
    // Layout: slot count (always 2), the two slot ids, the pair count, then both ids of each pair.
    if (!file || !file->Write(static_cast<u32>(2)) || !file->Write(m_equippedPerks[0]) ||
        !file->Write(m_equippedPerks[1]) || !file->Write(static_cast<u32>(m_usedCombos.size())))
        return false;
    for (const PERK_COMBO& combo : m_usedCombos)
        if (!file->Write(combo.perk1) || !file->Write(combo.perk2))
            return false;
    return true;
}

bool PerkSystemManager::LoadState(Ombrel::File* file)
{
    // Read whole into temporaries; a record cut short changes nothing.
    u32 slots = 0;
    if (!file || !file->Read(slots))
        return false;
    u32 equipped[2] = {m_equippedPerks[0], m_equippedPerks[1]};
    // Any slot count is accepted: ids past the second are read and dropped, and slots the record
    // does not give keep their current ids.
    for (u32 i = 0; i < slots; ++i)
    {
        u32 id = 0;
        if (!file->Read(id))
            return false;
        if (i < 2)
            equipped[i] = id;
    }
    u32 count = 0;
    if (!file->Read(count))
        return false;
    std::vector<PERK_COMBO> combos;
    for (u32 i = 0; i < count; ++i)
    {
        PERK_COMBO combo;
        if (!file->Read(combo.perk1) || !file->Read(combo.perk2))
            return false;
        combos.push_back(combo);
    }
    // The state is replaced only here, after every read has succeeded.
    m_equippedPerks[0] = equipped[0];
    m_equippedPerks[1] = equipped[1];
    m_usedCombos = combos;
    // Records the loaded slot pair if it is new, and recounts the statistic.
    AddCombo();
    return true;
}
