/*
 * Counts slot machine results for three kinds: wins of the prize named in param1, matched by its
 * string hash; wins of any prize; and cash-ins, which add the machine's cash-in count instead of
 * one. Update reads the machine from game_work each frame. Count raises progress with saturation
 * and sets the counted flag. The flag stays set while the machine keeps rewarding or cashing in
 * and clears on the first frame it does not, so a result shown for many frames counts once.
 */
#include "Game/Missions/SlotsObjective.h"

#include <cstdlib>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionText.h"
#include "Game/Missions/ObjectiveRecord.h"
#include "Game/Missions/ObjectiveText.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"

SlotsObjective::SlotsObjective()
    : MissionObjective(nullptr), m_target(0), m_prizeHash(0), m_progress(0), m_counted(false)
{
}

SlotsObjective::SlotsObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_target(0), m_prizeHash(0), m_progress(0), m_counted(false)
{
    if (info && MissionManager::GetMissionObjectiveType(info) == OBJECTIVE_SLOTS_WIN)
    {
        // An empty param1 leaves the hash 0, which also makes UpdateDisplayString use the format
        // without a prize.
        m_prizeHash = info->param1[0] != '\0' ? StringHash(info->param1) : 0;
        m_target = std::atoi(info->param2);
    }
    else if (info)
        m_target = std::atoi(info->param1);
    m_remaining = m_target - m_progress;
    m_displayValue1 = m_target;
    m_displayValue2 = 0;
    SlotsObjective::UpdateDisplayString(false);
    BuildFonts();
}

void SlotsObjective::Count(s32 amount)
{
    // Saturating add, so a large cash-in cannot wrap progress negative.
    m_progress = ObjectiveSaturate(static_cast<long long>(m_progress) + amount);
    m_counted = true;
    // Example: target 50, progress 40 and a cash-in of 15 give 55 and complete.
    if (m_progress >= m_target)
        CompleteObjective();
}

void SlotsObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const SlotMachine* machine = game_work.pSlotMachine;
    const bool active = machine && machine->IsActive();
    switch (ObjectiveType())
    {
    case OBJECTIVE_SLOTS_WIN:
        // Without an active machine, or while it shows no reward, the flag clears and the next
        // reward can count.
        if (active && machine->IsRewarding())
        {
            // A win of another prize leaves the flag clear.
            if (!m_counted && machine->GetRewardHash() == m_prizeHash)
                Count(1);
        }
        else
            m_counted = false;
        break;
    case OBJECTIVE_SLOTS_WIN_TOTAL:
        if (active && machine->IsRewarding())
        {
            if (!m_counted)
                Count(1);
        }
        else
            m_counted = false;
        break;
    case OBJECTIVE_SLOTS_CASH_IN:
        if (active && machine->IsCashingIn())
        {
            if (!m_counted)
                Count(machine->GetCashinCount());
        }
        else
            m_counted = false;
        break;
    default:
        break;
    }
    // Remaining goes negative when progress overshoots the target; the text then shows no count.
    m_remaining = ObjectiveSaturate(static_cast<long long>(m_target) - m_progress);
    UpdateDisplayString(false);
}

void SlotsObjective::UpdateDisplayString(bool force)
{
    // Rebuilds only when remaining changed or when forced, and never without mission info.
    if ((m_remaining == m_shownRemaining && !force) || !m_missionInfo)
        return;
    m_shownRemaining = m_remaining;
    const char* description = GETSTRING(&game_work.stringTable, m_missionInfo->descriptionString);
    if (m_prizeHash != 0)
    {
        char prize[PRIZE_TEXT_SIZE];
        SlotMachine::GetRewardString(m_prizeHash, prize, sizeof prize);
        // The prize's reward text fills the first argument and the target the second.
        FormatMissionText(m_displayText, sizeof m_displayText, description, {prize, m_target});
    }
    else
        FormatMissionText(m_displayText, sizeof m_displayText, description, {m_target, m_target});
    // The count is appended only strictly between 0 and the target, so the u32 cast below never
    // sees a negative value.
    if (m_missionInfo->showProgress && m_remaining > 0 && m_remaining < m_target)
    {
        char remaining[64];
        itoa_commas(static_cast<u32>(m_remaining), remaining, sizeof remaining);
        ObjectiveAppendProgress(m_displayText, remaining);
    }
    if (m_missionInfo->showProgress)
        m_textDirty = true;
}

bool SlotsObjective::SaveState(Ombrel::File* file)
{
    // Target, prize hash, progress and flag; LoadState reads them in this order.
    return MissionObjective::SaveState(file) && ObjectiveRecordWrite(file, m_target) &&
           ObjectiveRecordWrite(file, m_prizeHash) && ObjectiveRecordWrite(file, m_progress) &&
           ObjectiveRecordWriteFlag(file, m_counted);
}

bool SlotsObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file) || !ObjectiveRecordRead(file, m_target) ||
        !ObjectiveRecordRead(file, m_prizeHash) || !ObjectiveRecordRead(file, m_progress) ||
        !ObjectiveRecordReadFlag(file, m_counted))
        return false;
    UpdateDisplayString(true);
    return true;
}
