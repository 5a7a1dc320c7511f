/*
 * Tracks the flight and slide missions. The constructor reads a target and a second value from the
 * mission's parameters. For the total and stretch types it also records a reference reading, taken
 * then, that progress is measured from. Each frame until completion, Update sends control to one
 * routine per objective type and then refreshes the display string from m_remaining. Most routines
 * act only while the task manager reports the run task. They read run distance from the level and
 * slide distance from the statistics. The two stretch missions share ContinueStretch. The saved
 * record adds target, second value, reference and the vehicle flag.
 */
#include "Game/Missions/FlyObjective.h"

#include <cstdlib>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Source/File/File.h"

namespace
{
    const long FLY_TASK_RUN = 2;
    const long FLY_TASK_RESULTS_BOARD = 4;
    const long FLY_TASK_VEHICLE_PICKUP = 6;
    const int FLY_TOUCH_SOUND = 186;
    // A touch marks the end of a stretch only when the stretch was at least this long.
    const s32 FLY_TOUCH_MARKER_STRETCH = 49;

    // -1 when there is no task manager; it matches none of the task constants, so every routine
    // that waits for the run task does nothing.
    long FlyTask()
    {
        return game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    }

    s32 FlyDistance()
    {
        return game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    }

    s32 FlySlid()
    {
        return static_cast<s32>(
            StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_DEATH_DISTANCE_SLID));
    }

    // The 4-byte default fits the s32 fields; the vehicle flag passes 1.
    bool FlyWrite(Ombrel::File* file, const void* value, u32 size = 4)
    {
        return file->Write(value, size);
    }
}

FlyObjective::FlyObjective() : MissionObjective(nullptr), m_target(0), m_secondValue(0), m_reference(0), m_hadVehicle(false)
{
}

FlyObjective::FlyObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_target(info ? std::atoi(info->param1) : 0),
      m_secondValue(info ? std::atoi(info->param2) : 0), m_reference(0), m_hadVehicle(false)
{
    // One-run types show nothing remaining. Total and stretch types take a starting reading. For
    // example, a total mission dealt with 5000 run overall and 200 in this run gets reference 5200
    // and remaining equal to the target.
    switch (ObjectiveType())
    {
    case OBJECTIVE_FLY_DIST:
    case OBJECTIVE_FLY_NOT_MACHINEGUN_DIST:
    case OBJECTIVE_FLY_NO_VEHICLE:
        m_remaining = 0;
        break;
    case OBJECTIVE_FLY_DIST_TOTAL:
        m_reference = static_cast<s32>(game_work.totalDistance) + FlyDistance();
        m_remaining = m_target;
        break;
    case OBJECTIVE_NO_TOUCH_CEILING_FLOOR:
    case OBJECTIVE_FLY_UPSIDE_DOWN:
        m_reference = FlyDistance();
        m_remaining = m_target;
        break;
    case OBJECTIVE_SLIDE_DIST_TOTAL:
        m_reference = FlySlid();
        m_remaining = m_target;
        break;
    default:
        break;
    }
    m_displayValue1 = m_target;
    m_displayValue2 = m_secondValue;
    UpdateDisplayString(false);
    BuildFonts();
}

void FlyObjective::Update()
{
    MissionObjective::Update();
    // Nothing is tracked once the objective is complete or has no mission information, so progress
    // stays where it was at completion.
    if (!m_missionInfo || IsComplete())
        return;
    switch (ObjectiveType())
    {
    case OBJECTIVE_FLY_DIST:
        UpdateFly();
        break;
    case OBJECTIVE_FLY_DIST_TOTAL:
        UpdateFlyTotal();
        break;
    case OBJECTIVE_FLY_NO_VEHICLE:
        UpdateFlyVehicle();
        break;
    case OBJECTIVE_FLY_UPSIDE_DOWN:
        UpdateFlyUpsideDown();
        break;
    case OBJECTIVE_FLY_NOT_MACHINEGUN_DIST:
        UpdateFlyNotVorizuv();
        break;
    case OBJECTIVE_SLIDE_DIST_TOTAL:
        UpdateSlideTotal();
        break;
    case OBJECTIVE_NO_TOUCH_CEILING_FLOOR:
        UpdateDontTouch();
        break;
    default:
        break;
    }
    UpdateDisplayString(false);
}

void FlyObjective::UpdateFly()
{
    const s32 d = FlyDistance();
    if (m_secondValue != 0)
    {
        // With an upper bound the run's final distance is judged as the board opens.
        if (MissionResultsTask::GetInstance()->CanCompleteMissions() && m_target <= d && d <= m_secondValue)
            CompleteObjective();
        return;
    }
    // With no upper bound, any frame of a run at or past the target completes it. With bounds 500
    // and 800, a final 650 completes and 900 does not.
    if (FlyTask() == FLY_TASK_RUN && d >= m_target)
        CompleteObjective();
}

void FlyObjective::UpdateFlyNotVorizuv()
{
    Player* player = game_work.pPlayer;
    if (FlyTask() != FLY_TASK_RUN || !player)
        return;
    // The run is clean when the current weapon's type is not 0 or the player has not fired.
    const bool clean = player->GetWeaponInfo()->type != 0 || !player->FiredWeapon();
    if (clean && FlyDistance() >= m_target)
        CompleteObjective();
}

void FlyObjective::UpdateFlyTotal()
{
    if (FlyTask() != FLY_TASK_RUN)
        return;
    // For example, reference 5200, total 5000 and a run distance of 700 give progress 500.
    const s32 progress = static_cast<s32>(game_work.totalDistance) + FlyDistance() - m_reference;
    m_remaining = m_target - progress;
    if (progress >= m_target)
        CompleteObjective();
}

void FlyObjective::UpdateSlideTotal()
{
    // Not gated on the run task: slides are counted whenever the statistic grows.
    const s32 progress = FlySlid() - m_reference;
    m_remaining = m_target - progress;
    if (progress >= m_target)
        CompleteObjective();
}

void FlyObjective::UpdateFlyVehicle()
{
    const long task = FlyTask();
    // The results board clears the flag, so each run is judged on its own.
    if (task == FLY_TASK_RESULTS_BOARD)
    {
        m_hadVehicle = false;
        return;
    }
    // The pickup task, or riding a vehicle, marks the run; the flag stays set for the rest of it.
    if (task == FLY_TASK_VEHICLE_PICKUP || (game_work.pPlayer && game_work.pPlayer->GetVehicle()))
        m_hadVehicle = true;
    if (task != FLY_TASK_RUN)
        return;
    const s32 d = FlyDistance();
    m_remaining = m_target - d;
    // Completes only if no frame of the run had a vehicle.
    if (!m_hadVehicle && d >= m_target)
        CompleteObjective();
}

void FlyObjective::UpdateDontTouch()
{
    if (FlyTask() != FLY_TASK_RUN)
        return;
    const s32 d = FlyDistance();
    if (game_work.pPlayer && game_work.pPlayer->IsTouchingRoofOrGround())
    {
        // A touch starts a new stretch. A marker appears only for stretches over 49: reference 100
        // and a touch at 160 shows it, a touch at 140 does not.
        if (d - m_reference > FLY_TOUCH_MARKER_STRETCH)
            ShowTouchMarker();
        m_reference = d;
        return;
    }
    ContinueStretch(d);
}

void FlyObjective::ContinueStretch(s32 d)
{
    // A new run starts its distance again from 0.
    if (d < m_reference)
        m_reference = d;
    // Target minus the stretch so far: target 300, reference 100 and distance 250 leave 150.
    m_remaining = m_target + m_reference - d;
    // Strictly past the target, so a stretch of exactly the target does not yet complete.
    if (d - m_reference > m_target)
        CompleteObjective();
}

void FlyObjective::ShowTouchMarker()
{
    TouchedEffect* marker = static_cast<TouchedEffect*>(ActorManager::Instance()->Create(22));
    // With no actor made, the sound is skipped too.
    if (!marker)
        return;
    marker->Init(nullptr);
    _Vector2<float> at = game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    // Beyond the surface touched: below the floor, above the ceiling.
    at.y += at.y < 0.0f ? -16.0f : 16.0f;
    marker->SetPosition(at);
    marker->DisablePop();
    marker->SetScreenRelative();
    marker->SetColour(Colour(255, 0, 0, 128));
    marker->SetFinalRingScale(_Vector2<float>(1.0f, 0.5f));
    if (game_work.pSound)
        game_work.pSound->PlayEffect(FLY_TOUCH_SOUND);
}

void FlyObjective::UpdateFlyUpsideDown()
{
    const s32 d = FlyDistance();
    if (!IsDeviceUpsideDown())
    {
        // While the device is upright the reference follows the distance, so the stretch starts
        // again when the device is turned over.
        m_reference = d;
        return;
    }
    ContinueStretch(d);
}

void FlyObjective::LevelRestarted()
{
    m_hadVehicle = false;
}

bool FlyObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    const u8 hadVehicle = m_hadVehicle ? 1 : 0;
    // Fields are written in the order LoadState reads them.
    return FlyWrite(file, &m_target) && FlyWrite(file, &m_secondValue) && FlyWrite(file, &m_reference) &&
           FlyWrite(file, &hadVehicle, 1);
}

bool FlyObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    u8 hadVehicle = 0;
    if (!file->Read(&m_target, 4) || !file->Read(&m_secondValue, 4) || !file->Read(&m_reference, 4) ||
        !file->Read(&hadVehicle, 1))
        return false;
    m_hadVehicle = hadVehicle != 0;
    // The loaded values are forced into the display text.
    UpdateDisplayString(true);
    return true;
}
