/*
 * Counts runs played, or runs started from the title, toward a target read from the first
 * parameter. Each frame, Update watches one condition and counts only on its rising edge. It keeps
 * the previous frame's state in m_wallFlag and m_edgeFlag, then refreshes what remains and the
 * display. CountOne completes the objective once progress reaches the target. The record saves
 * target, progress and both flags, so a condition still holding after a reload is not counted
 * again.
 */
#include "Game/Missions/GameObjective.h"

#include <cstdlib>

#include "Game/App/GameWork.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Missions/ObjectiveRecord.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Screens/TitleMenu.h"
#include "Source/File/File.h"

namespace
{
    // Player states compared to spot the intro passing straight into the boost.
    const s32 GAME_PLAYER_INTRO = 1;
    const s32 GAME_PLAYER_BOOST = 4;
}

GameObjective::GameObjective()
    : MissionObjective(nullptr), m_target(0), m_progress(0), m_wallFlag(false), m_edgeFlag(false)
{
}

GameObjective::GameObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_target(info ? std::atoi(info->param1) : 0), m_progress(0), m_wallFlag(false),
      m_edgeFlag(false)
{
    m_remaining = m_target;
    m_displayValue1 = m_target;
    m_displayValue2 = 0;
    MissionObjective::UpdateDisplayString(false);
    BuildFonts();
}

void GameObjective::CountOne()
{
    // Adds in 64 bits, and ObjectiveSaturate narrows the sum back to s32.
    m_progress = ObjectiveSaturate(static_cast<long long>(m_progress) + 1);
    if (m_progress >= m_target)
        CompleteObjective();
}

void GameObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete() || IsNew())
        return;
    switch (ObjectiveType())
    {
    case OBJECTIVE_START_FROM_MENU:
    {
        const bool broken = game_work.pTitleMenu && game_work.pTitleMenu->IsWallBroken();
        // Counts only the frame on which the wall goes from intact to broken.
        if (broken && !m_wallFlag)
            CountOne();
        const Player* player = game_work.pPlayer;
        const bool change =
            player && player->State() == GAME_PLAYER_BOOST && player->PrevState() == GAME_PLAYER_INTRO;
        // A head start after the wall burst is the same run: it counted with the wall.
        if (change && !m_edgeFlag && !broken)
            CountOne();
        m_wallFlag = broken;
        m_edgeFlag = change;
        break;
    }
    case OBJECTIVE_PLAY_GAME:
    {
        const bool start = MissionResultsTask::GetInstance()->CanCompleteMissions();
        // Counts the first frame on which the results board can complete missions.
        if (start && !m_edgeFlag)
            CountOne();
        m_edgeFlag = start;
        break;
    }
    default:
        break;
    }
    // Target 5 with progress 2 leaves 3.
    m_remaining = ObjectiveSaturate(static_cast<long long>(m_target) - m_progress);
    UpdateDisplayString(false);
}

bool GameObjective::SaveState(Ombrel::File* file)
{
    return MissionObjective::SaveState(file) && ObjectiveRecordWrite(file, m_target) &&
           ObjectiveRecordWrite(file, m_progress) && ObjectiveRecordWriteFlag(file, m_edgeFlag) &&
           ObjectiveRecordWriteFlag(file, m_wallFlag);
}

bool GameObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file) || !ObjectiveRecordRead(file, m_target) ||
        !ObjectiveRecordRead(file, m_progress) || !ObjectiveRecordReadFlag(file, m_edgeFlag) ||
        !ObjectiveRecordReadFlag(file, m_wallFlag))
        return false;
    // Forces the loaded values into the display text.
    m_textDirty = true;
    UpdateDisplayString(true);
    return true;
}
