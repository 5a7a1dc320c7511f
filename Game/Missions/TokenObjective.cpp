/*
 * Counts rises in game_work's slot tokens. Each Update adds any increase over last frame's count
 * to progress using saturating long long arithmetic, then stores the current count as the new
 * baseline. The constructor takes the starting baseline from the current count, so tokens held
 * before the mission never count. On the results board no gain is taken, and the single-game kind
 * clears progress there and in LevelRestarted.
 */
#include "Game/Missions/TokenObjective.h"

#include <cstdlib>

#include "Game/App/GameWork.h"
#include "Game/Missions/ObjectiveRecord.h"
#include "Source/File/File.h"

namespace
{
    const long TOKEN_TASK_RESULTS_BOARD = 4;
}

TokenObjective::TokenObjective() : MissionObjective(nullptr), m_target(0), m_lastTokenCount(0), m_progress(0) {}

TokenObjective::TokenObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_target(info ? std::atoi(info->param1) : 0), m_lastTokenCount(game_work.slotTokens),
      m_progress(0)
{
    m_displayValue1 = m_target;
    m_displayValue2 = 0;
    m_remaining = m_target - m_progress;
    MissionObjective::UpdateDisplayString(false);
    BuildFonts();
}

void TokenObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const long task = ObjectiveCurrentTask();
    const s32 tokens = game_work.slotTokens;
    if (task != TOKEN_TASK_RESULTS_BOARD)
    {
        // The difference is taken in long long so it cannot overflow. A drop gives a gain of 0 or
        // less and is ignored, yet the baseline follows it: 100 to 80 to 90 counts 10.
        const long long gain = static_cast<long long>(tokens) - m_lastTokenCount;
        if (gain > 0)
        {
            m_progress = ObjectiveSaturate(static_cast<long long>(m_progress) + gain);
            if (m_progress >= m_target)
                CompleteObjective();
        }
    }
    else if (ObjectiveType() == OBJECTIVE_TOKENS_COLLECT_GAME)
        m_progress = 0;
    // Moved on every frame, results board included, so token changes made there are never counted
    // later.
    m_lastTokenCount = tokens;
    m_remaining = ObjectiveSaturate(static_cast<long long>(m_target) - m_progress);
    UpdateDisplayString(false);
}

void TokenObjective::LevelRestarted()
{
    if (ObjectiveType() == OBJECTIVE_TOKENS_COLLECT_GAME)
        m_progress = 0;
}

bool TokenObjective::SaveState(Ombrel::File* file)
{
    return MissionObjective::SaveState(file) && ObjectiveRecordWrite(file, m_target) &&
           ObjectiveRecordWrite(file, m_lastTokenCount) && ObjectiveRecordWrite(file, m_progress);
}

bool TokenObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file) || !ObjectiveRecordRead(file, m_target) ||
        !ObjectiveRecordRead(file, m_lastTokenCount) || !ObjectiveRecordRead(file, m_progress))
        return false;
    // Forced so the loaded progress shows at once.
    UpdateDisplayString(true);
    return true;
}
