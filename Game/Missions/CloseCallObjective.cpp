/*
 * Counts near misses of one hazard kind toward a target by watching the player's close-call count
 * for that kind between updates. The hazard name in param1 is hashed and matched to a kind, and
 * param2 gives the target. While unfinished, the objective tells the MissionManager each update
 * which kind it watches. The per-run type clears its count on the results board and when the
 * player's count drops; the other type keeps its total across runs.
 */
#include "Game/Missions/CloseCallObjective.h"

#include <cstdlib>
#include <cstring>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionText.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"

namespace
{
    const u32 CLOSE_LASERS = StringHash("LASERS");
    const u32 CLOSE_MISSILES = StringHash("MISSILES");
    const u32 CLOSE_OBSTACLES = StringHash("GATES");
    const long CLOSE_CALL_TASK_RESULTS_BOARD = 4;

    bool CloseCallWrite(Ombrel::File* file, const void* value)
    {
        return file->Write(value, 4);
    }
}

CloseCallObjective::CloseCallObjective()
    : MissionObjective(nullptr), m_hazardKind(-1), m_hazardHash(0), m_target(0), m_lastPlayerCount(0), m_count(0)
{
}

CloseCallObjective::CloseCallObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_hazardKind(-1), m_hazardHash(info && info->param1[0] ? StringHash(info->param1) : 0),
      m_target(info ? std::atoi(info->param2) : 0), m_lastPlayerCount(0), m_count(0)
{
    // An unmatched or empty param1 leaves the kind at -1. The "GATES" name selects the obstacles
    // kind.
    if (m_hazardHash == CLOSE_LASERS)
        m_hazardKind = 4;
    else if (m_hazardHash == CLOSE_MISSILES)
        m_hazardKind = 5;
    else if (m_hazardHash == CLOSE_OBSTACLES)
        m_hazardKind = 3;
    // A mission dealt after a run (on the results board) finds that run's player still there:
    // its near misses happened before the mission existed and must not count for it.
    if (game_work.pPlayer)
        m_lastPlayerCount = game_work.pPlayer->GetCloseCallCount(m_hazardKind);
    m_displayValue1 = m_target;
    m_displayValue2 = 0;
    UpdateDisplayString(false);
    BuildFonts();
}

void CloseCallObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    MissionManager::GetInstance()->SetCloseCallActive(m_hazardKind);
    const bool perRun = ObjectiveType() == OBJECTIVE_CLOSE_CALL;
    const long task = game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    // Without a player object nothing new can have happened.
    const s32 playerCount = game_work.pPlayer ? game_work.pPlayer->GetCloseCallCount(m_hazardKind) : m_lastPlayerCount;
    // The per-run count is held at 0 on every update during the results board, so progress can
    // only come from a run.
    if (perRun && task == CLOSE_CALL_TASK_RESULTS_BOARD)
        m_count = 0;
    else
    {
        const s32 d = playerCount - m_lastPlayerCount;
        // For example, with target 5 and count 3, a player count going from 7 to 9 makes the count
        // 5 and completes the objective.
        if (d > 0)
        {
            m_count += d;
            if (m_count >= m_target)
                CompleteObjective();
        }
        else if (d < 0 && perRun)
            m_count = 0;
    }
    m_lastPlayerCount = playerCount;
    // remaining goes below 0 when the last difference overshoots the target.
    m_remaining = m_target - m_count;
    UpdateDisplayString(false);
}

void CloseCallObjective::UpdateDisplayString(bool force)
{
    // The text is rebuilt only when remaining changed or force is set, as LoadState does.
    if (m_shownRemaining == m_remaining && !force)
        return;
    m_shownRemaining = m_remaining;
    if (!m_missionInfo)
        return;
    // Plain numbers here, no thousands commas.
    const char* description = GETSTRING(&game_work.stringTable, m_missionInfo->descriptionString);
    FormatMissionText(m_displayText, sizeof m_displayText, description, {m_target, m_target});
    // The suffix appears only when remaining lies strictly between the ends. With target 10,
    // remaining 4 shows it, while 10 or 0 show the plain description.
    if (m_missionInfo->showProgress && m_remaining > 0 && m_remaining < m_target)
    {
        char text[DISPLAY_TEXT_SIZE];
        // The current text is copied aside first because it is both an argument and the
        // destination of the next format.
        std::memcpy(text, m_displayText, sizeof text);
        FormatMissionText(m_displayText, sizeof m_displayText, "%s %i %s",
                          {text, m_remaining, GETSTRING(&game_work.stringTable, 604ul)});
    }
    if (m_missionInfo->showProgress)
        m_textDirty = true;
}

bool CloseCallObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    // Four 4-byte fields are written in the order target, hash, reference, count, and LoadState
    // reads them in the same order.
    return CloseCallWrite(file, &m_target) && CloseCallWrite(file, &m_hazardHash) &&
           CloseCallWrite(file, &m_lastPlayerCount) && CloseCallWrite(file, &m_count);
}

bool CloseCallObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    if (!file->Read(&m_target, 4) || !file->Read(&m_hazardHash, 4) || !file->Read(&m_lastPlayerCount, 4) ||
        !file->Read(&m_count, 4))
        return false;
    UpdateDisplayString(true);
    return true;
}
