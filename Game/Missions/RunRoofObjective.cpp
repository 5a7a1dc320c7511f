/*
 * Measures distance covered while the player runs along the floor or rubs the roof, counting only
 * while the task manager reports the run task. Update picks the player test by objective kind and
 * passes it to UpdateSegments. UpdateSegments opens a segment at the level's current distance when
 * the test turns true and judges progress as that segment plus the distance banked from earlier
 * segments. When the test turns false it banks the segment. LevelRestarted drops any open segment
 * and clears the bank for the single-run kinds, and the results board reaches it every frame.
 */
#include "Game/Missions/RunRoofObjective.h"

#include <cstdlib>

#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/File/File.h"

namespace
{
    // Task ids compared with the task manager's current task; only the run task measures distance.
    const long RUN_ROOF_TASK_RUN = 2;
    const long RUN_ROOF_TASK_RESULTS_BOARD = 4;

    bool RunRoofWrite(Ombrel::File* file, const void* value, u32 size = 4)
    {
        return file->Write(value, size);
    }
}

RunRoofObjective::RunRoofObjective()
    : MissionObjective(nullptr), m_target(0), m_accumulatedDistance(0), m_segmentStartDistance(0), m_inSegment(false)
{
}

// The target is parsed from param1 with atoi, so text that is not a number gives 0. The first
// display value holds the target because UpdateSegments computes remaining from it.
RunRoofObjective::RunRoofObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_target(info ? std::atoi(info->param1) : 0), m_accumulatedDistance(0),
      m_segmentStartDistance(0), m_inSegment(false)
{
    m_displayValue1 = m_displayValue2 = m_target;
    m_remaining = m_target;
    UpdateDisplayString(false);
    BuildFonts();
}

void RunRoofObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const unsigned kind = ObjectiveType();
    if (kind == OBJECTIVE_RUN_DISTANCE || kind == OBJECTIVE_RUN_DISTANCE_TOTAL)
        UpdateRun();
    else if (kind == OBJECTIVE_RUB_HEAD_DISTANCE || kind == OBJECTIVE_RUB_HEAD_DISTANCE_TOTAL)
        UpdateRoof();
    UpdateDisplayString(false);
}

void RunRoofObjective::UpdateRun()
{
    UpdateSegments(game_work.pPlayer && game_work.pPlayer->IsRunning());
}

void RunRoofObjective::UpdateRoof()
{
    UpdateSegments(game_work.pPlayer && game_work.pPlayer->IsRubbingRoof());
}

void RunRoofObjective::UpdateSegments(bool inSegmentNow)
{
    // With no task manager the task reads -1, so the segment is closed without banking.
    const long task = game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    if (task != RUN_ROOF_TASK_RUN)
    {
        // The results board calls LevelRestarted on every frame it lasts, not once.
        if (task == RUN_ROOF_TASK_RESULTS_BOARD)
            LevelRestarted();
        // Leaving the run task mid-segment drops the open segment without banking its distance.
        m_inSegment = false;
        return;
    }
    const s32 d = game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    if (inSegmentNow)
    {
        if (!m_inSegment)
        {
            m_segmentStartDistance = d;
            m_inSegment = true;
        }
        const s32 a = d - m_segmentStartDistance;
        // On a segment's first frame a is 0, so remaining keeps its last value until the player
        // has moved at least one unit.
        if (a < 1)
            return;
        // Example: target 500, bank 200, segment started at 1000 and distance now 1150: a is 150
        // and remaining is 500 - 150 - 200 = 150.
        m_remaining = m_displayValue1 - a - m_accumulatedDistance;
        // Completes as soon as the live total reaches the target, without waiting for the segment
        // to end.
        if (a + m_accumulatedDistance >= m_target)
        {
            m_remaining = 0;
            CompleteObjective();
        }
        return;
    }
    if (m_inSegment)
    {
        const s32 a = d - m_segmentStartDistance;
        if (a > 0)
        {
            // Only a positive span is banked when a segment ends.
            m_accumulatedDistance += a;
            if (m_accumulatedDistance >= m_target)
                CompleteObjective();
        }
    }
    m_inSegment = false;
    // Outside a segment, remaining comes from the bank alone.
    m_remaining = m_displayValue1 - m_accumulatedDistance;
}

void RunRoofObjective::LevelRestarted()
{
    m_inSegment = false;
    const unsigned kind = ObjectiveType();
    // The total kinds keep their bank across runs and restarts.
    if (kind == OBJECTIVE_RUN_DISTANCE || kind == OBJECTIVE_RUB_HEAD_DISTANCE)
        m_accumulatedDistance = 0;
}

bool RunRoofObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    const u8 inSegment = m_inSegment ? 1 : 0;
    // Written as target, segment start, one flag byte and bank, 13 bytes; LoadState must read them
    // in the same order.
    return RunRoofWrite(file, &m_target) && RunRoofWrite(file, &m_segmentStartDistance) &&
           RunRoofWrite(file, &inSegment, 1) && RunRoofWrite(file, &m_accumulatedDistance);
}

bool RunRoofObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    u8 inSegment = 0;
    if (!file->Read(&m_target, 4) || !file->Read(&m_segmentStartDistance, 4) || !file->Read(&inSegment, 1))
        return false;
    m_inSegment = inSegment != 0;
    if (!file->Read(&m_accumulatedDistance, 4))
        return false;
    // Forced because the loaded remaining may equal the shown one while the text is stale.
    UpdateDisplayString(true);
    return true;
}
