/*
 * Watches one item named by the first parameter. Gadgets are the items with the perk prefix, plus
 * one id without it. They are judged once as each results board opens: complete when that perk is
 * in use or, for the any-gadget form, when any perk is equipped. Other items complete when their
 * inventory quantity drops during a run, compared each frame with the previous frame. The
 * head-start item also counts its long form. The display names the item by its shop title. Only
 * the common record is saved; the last quantity is taken from the inventory when the objective is
 * made.
 */
#include "Game/Missions/ItemObjective.h"

#include <cstdio>
#include <cstring>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/HUDConsumables.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Missions/MissionText.h"
#include "Game/Missions/ObjectiveRecord.h"
#include "Game/Missions/ObjectiveText.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/ShopScreens/Shop.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    const long ITEM_TASK_RUN = 2;
    const char* const ITEM_GADGET_PREFIX = "PERK_";
    const char* const ITEM_ANY_GADGET = "PERK_ANY";
    // Handled as a gadget although it lacks the prefix.
    const char* const ITEM_PREFIXLESS_GADGET = "42693";

    s32 ItemQuantity(const char* identifier)
    {
        return Ombrel::InventoryManager::GetInstance()->GetItemQty(identifier);
    }
}

ItemObjective::ItemObjective()
    : MissionObjective(nullptr), m_lastQuantity(0), m_gadget(false), m_anyGadget(false), m_resultsFlag(false)
{
    m_watchedItem[0] = '\0';
}

ItemObjective::ItemObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_lastQuantity(0), m_gadget(false), m_anyGadget(false), m_resultsFlag(false)
{
    // The item's name, cut to what the field holds.
    const char* item = info ? info->param1 : "";
    // Copies at most the field size minus one, leaving room for the terminator; with no mission
    // information the name is empty.
    const size_t length = strnlen(item, sizeof m_watchedItem - 1);
    std::memcpy(m_watchedItem, item, length);
    m_watchedItem[length] = '\0';
    // The first Update compares against this quantity.
    m_lastQuantity = ItemQuantity(m_watchedItem);
    m_remaining = 1;
    m_displayValue1 = 0;
    m_displayValue2 = 0;
    m_gadget = std::strncmp(m_watchedItem, ITEM_GADGET_PREFIX, std::strlen(ITEM_GADGET_PREFIX)) == 0 ||
               std::strcmp(m_watchedItem, ITEM_PREFIXLESS_GADGET) == 0;
    // "PERK_ANY" or any leading part of it, such as "PERK_".
    m_anyGadget = m_gadget && std::strncmp(m_watchedItem, ITEM_ANY_GADGET, std::strlen(m_watchedItem)) == 0;
    ItemObjective::UpdateDisplayString(false);
    BuildFonts();
}

s32 ItemObjective::WatchedQuantity() const
{
    const s32 quantity = ItemQuantity(m_watchedItem);
    // The head start also adds the long head start, so using either one lowers the watched
    // quantity.
    if (std::strcmp(m_watchedItem, HUDElement_HeadStart::GetItemIdentifier()) != 0)
        return quantity;
    const s32 longQuantity = ItemQuantity(HUDElement_HeadStartLong::GetItemIdentifier());
    return ObjectiveSaturate(static_cast<long long>(quantity) + longQuantity);
}

void ItemObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    if (m_gadget)
    {
        const bool start = MissionResultsTask::GetInstance()->CanCompleteMissions();
        // Judged once, on the frame the results board first allows completion.
        if (start && !m_resultsFlag)
        {
            PerkSystemManager* perks = PerkSystemManager::GetInstance();
            if (perks->IsUsingPerk(StringHash(m_watchedItem)))
                CompleteObjective();
            // The any-gadget check runs only if the named perk has not already completed it.
            if (!IsComplete() && m_anyGadget && perks->GetEquippedPerkCount() != 0)
                CompleteObjective();
        }
        m_resultsFlag = start;
    }
    else
    {
        const s32 quantity = WatchedQuantity();
        // Only a drop during the run counts; changes at other times just move the baseline.
        if (ObjectiveCurrentTask() == ITEM_TASK_RUN && quantity < m_lastQuantity)
        {
            CompleteObjective();
            m_remaining = 0;
        }
        m_lastQuantity = quantity;
    }
    UpdateDisplayString(false);
}

void ItemObjective::UpdateDisplayString(bool force)
{
    // The text is rebuilt only when the remaining count changed, or when forced.
    if ((m_remaining == m_shownRemaining && !force) || !m_missionInfo)
        return;
    m_shownRemaining = m_remaining;
    const char* description = GETSTRING(&game_work.stringTable, m_missionInfo->descriptionString);
    // An item the shop does not carry has no title: the description shows an empty text.
    ShopItem* item = game_work.pShop ? game_work.pShop->GetItem(m_watchedItem) : nullptr;
    const char* title = item ? item->GetTitle() : "";
    FormatMissionText(m_displayText, sizeof m_displayText, description, {title, m_displayValue1, m_displayValue2});
    if (m_missionInfo->showProgress && m_remaining > 0 && m_remaining < m_displayValue1)
        ObjectiveAppendProgress(m_displayText, m_remaining);
    if (m_missionInfo->showProgress)
        m_textDirty = true;
}

bool ItemObjective::SaveState(Ombrel::File* file)
{
    // Adds nothing to the common record.
    return MissionObjective::SaveState(file);
}

bool ItemObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    // Forces the display text to be rebuilt after loading.
    UpdateDisplayString(true);
    return true;
}
