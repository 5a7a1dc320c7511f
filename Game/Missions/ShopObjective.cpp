/*
 * Counts entries into the shop task. Update compares the current task with the shop task and keeps
 * the answer of the previous frame in the shop flag, so only the frame the shop becomes current
 * adds one. A stay of many frames therefore counts once. Progress and remaining are computed in
 * long long and passed through ObjectiveSaturate.
 */
#include "Game/Missions/ShopObjective.h"

#include <cstdlib>

#include "Game/Missions/ObjectiveRecord.h"
#include "Source/File/File.h"

namespace
{
    const long SHOP_OBJECTIVE_TASK_SHOP = 7;
}

ShopObjective::ShopObjective() : MissionObjective(nullptr), m_shopFlag(false), m_target(0), m_progress(0) {}

ShopObjective::ShopObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_shopFlag(false), m_target(info ? std::atoi(info->param1) : 0), m_progress(0)
{
    // Progress is 0 here, so remaining starts as the parsed target; text in param1 that is not a
    // number gives 0.
    m_remaining = m_target - m_progress;
    m_displayValue1 = m_target;
    m_displayValue2 = 0;
    MissionObjective::UpdateDisplayString(false);
    BuildFonts();
}

void ShopObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const bool inShop = ObjectiveCurrentTask() == SHOP_OBJECTIVE_TASK_SHOP;
    if (inShop && !m_shopFlag)
    {
        // One step per entry, saturated rather than wrapping.
        m_progress = ObjectiveSaturate(static_cast<long long>(m_progress) + 1);
        if (m_progress >= m_target)
            CompleteObjective();
    }
    // Stored on every frame, so leaving the shop re-arms the count for the next entry.
    m_shopFlag = inShop;
    m_remaining = ObjectiveSaturate(static_cast<long long>(m_target) - m_progress);
    UpdateDisplayString(false);
}

bool ShopObjective::SaveState(Ombrel::File* file)
{
    return MissionObjective::SaveState(file) && ObjectiveRecordWriteFlag(file, m_shopFlag) &&
           ObjectiveRecordWrite(file, m_target) && ObjectiveRecordWrite(file, m_progress);
}

bool ShopObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file) || !ObjectiveRecordReadFlag(file, m_shopFlag) ||
        !ObjectiveRecordRead(file, m_target) || !ObjectiveRecordRead(file, m_progress))
        return false;
    // After loading, the text is flagged dirty and rebuilt whether or not remaining changed.
    m_textDirty = true;
    UpdateDisplayString(true);
    return true;
}
