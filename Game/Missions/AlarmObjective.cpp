/*
 * Counts alarm-light touches toward the target in param1 by watching how game_work.alarmsTouched
 * changes between updates. The per-run type resets its count on the results screens and on
 * restart. The other type keeps adding across runs.
 */
#include "Game/Missions/AlarmObjective.h"

#include <cstdlib>

#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Source/File/File.h"

namespace
{
    const long ALARM_TASK_RESULTS_BOARD = 4;
    const long ALARM_TASK_RESULTS = 5;
}

AlarmObjective::AlarmObjective() : MissionObjective(nullptr), m_count(0), m_lastAlarmTouches(0) {}

AlarmObjective::AlarmObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_count(0), m_lastAlarmTouches(game_work.alarmsTouched)
{
    // The touch reference already holds the current total, so touches made before the mission
    // existed are not counted.
    m_displayValue1 = m_displayValue2 = m_remaining = info ? std::atoi(info->param1) : 0;
    MissionObjective::UpdateDisplayString(false);
    BuildFonts();
}

bool AlarmObjective::IsPerRun() const
{
    return ObjectiveType() == OBJECTIVE_TOUCH_ALARM;
}

void AlarmObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const long task = game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    if ((task == ALARM_TASK_RESULTS_BOARD || task == ALARM_TASK_RESULTS) && IsPerRun())
        m_count = 0;
    // A drop (a new run) is only the new reference.
    const s32 touches = game_work.alarmsTouched;
    // For example, a reference of 3 with 5 touches now adds 2.
    const s32 d = touches - m_lastAlarmTouches;
    if (d > 0)
        m_count += d;
    m_remaining = m_displayValue1 - m_count;
    if (m_count >= m_displayValue1)
    {
        CompleteObjective();
        m_remaining = 0;
    }
    m_lastAlarmTouches = touches;
    UpdateDisplayString(false);
}

void AlarmObjective::LevelRestarted()
{
    if (IsPerRun())
        m_count = 0;
    // The level loaded again right after sets the run's touches to 0.
    m_lastAlarmTouches = 0;
}

bool AlarmObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    // Two 4-byte fields, the reference and then the count, make up the SAVE_RECORD_SIZE of 8.
    // LoadState reads them in the same order.
    return file->Write(&m_lastAlarmTouches, 4) && file->Write(&m_count, 4);
}

bool AlarmObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    if (!file->Read(&m_lastAlarmTouches, 4) || !file->Read(&m_count, 4))
        return false;
    UpdateDisplayString(true);
    return true;
}
