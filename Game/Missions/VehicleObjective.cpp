/*
 * Tracks the vehicle missions: distance ridden in one ride or over rides, tokens gained on the
 * named vehicle, rides that end, and vehicles boarded, in total, per game or of any type. The
 * vehicle type comes from the pacing system: its mission vehicle for the any-vehicle kinds,
 * otherwise the name in param1, with the target then in param2. Update and UpdateDisplayString
 * retry ResolveVehicle while no vehicle info has been found. Each routine Update dispatches to
 * uses the riding flag to see a ride start or end between frames. Each routine raises progress,
 * and Update then recomputes remaining.
 */
#include "Game/Missions/VehicleObjective.h"

#include <cstdlib>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/Missions/MissionText.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Source/File/File.h"

namespace
{
    const long VEHICLE_MISSION_TASK_RESULTS_BOARD = 4;

    // Returns 0 when no level exists.
    s32 VehicleMissionDistance()
    {
        return game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    }

    bool VehicleMissionWrite(Ombrel::File* file, const void* value, u32 size = 4)
    {
        return file->Write(value, size);
    }
}

VehicleObjective::VehicleObjective()
    : MissionObjective(nullptr), m_progress(0), m_accumulatedDistance(0), m_target(0), m_vehicleType(0),
      m_lastTokenCount(0), m_rideStartDistance(0), m_riding(false), m_vehicleInfo(nullptr)
{
}

VehicleObjective::VehicleObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_progress(0), m_accumulatedDistance(0), m_target(0), m_vehicleType(0),
      m_lastTokenCount(0), m_rideStartDistance(0), m_riding(false), m_vehicleInfo(nullptr)
{
    if (info)
        m_target = std::atoi(IsAnyVehicleKind() ? info->param1 : info->param2);
    ResolveVehicle();
    m_displayValue1 = m_displayValue2 = m_target;
    m_remaining = m_target - m_progress;
    // Baseline for the token kind, so tokens held before the mission never count.
    m_lastTokenCount = game_work.slotTokens;
    VehicleObjective::UpdateDisplayString(false);
    BuildFonts();
}

void VehicleObjective::ResolveVehicle()
{
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    if (m_missionInfo && IsAnyVehicleKind())
        m_vehicleType = static_cast<s32>(pacing->GetMissionVehicleType());
    else if (m_missionInfo)
        m_vehicleType = static_cast<s32>(pacing->GetVehicleTypeFromName(0, m_missionInfo->param1));
    // The info may be null if the vehicles are not loaded yet; callers retry while it is.
    m_vehicleInfo = pacing->GetVehicleInfoPtr(0, m_vehicleType);
}

bool VehicleObjective::IsAnyVehicleKind() const
{
    const unsigned kind = ObjectiveType();
    return kind == OBJECTIVE_VEHICLE_COLLECT_ANY || kind == OBJECTIVE_VEHICLE_FLY_TOTAL_ANY;
}

bool VehicleObjective::Riding()
{
    return game_work.pPlayer && game_work.pPlayer->IsUsingVehicle();
}

bool VehicleObjective::TypeMatches() const
{
    return game_work.pPlayer && game_work.pPlayer->GetVehicleTypeIdx() == m_vehicleType;
}

void VehicleObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    // Dealt before the vehicles were read (nothing to name or match yet): they are known now.
    if (!m_vehicleInfo)
        ResolveVehicle();
    switch (ObjectiveType())
    {
    case OBJECTIVE_VEHICLE_DISTANCE:
    case OBJECTIVE_VEHICLE_FLY_TOTAL:
    case OBJECTIVE_VEHICLE_FLY_TOTAL_ANY:
        UpdateVehicleDistanceObjectives();
        break;
    case OBJECTIVE_VEHICLE_COLLECT_TOKEN:
        UpdateTokens();
        break;
    case OBJECTIVE_VEHICLE_DESTROY_TOTAL:
        UpdateVehicleDestroyObjectives();
        break;
    case OBJECTIVE_VEHICLE_COLLECT:
    case OBJECTIVE_VEHICLE_COLLECT_GAME:
    case OBJECTIVE_VEHICLE_COLLECT_ANY:
        UpdateVehicleCollectObjectives();
        break;
    default:
        break;
    }
    m_remaining = m_target - m_progress;
    UpdateDisplayString(false);
}

void VehicleObjective::UpdateTokens()
{
    const s32 tokens = game_work.slotTokens;
    // Gains count only when the player's vehicle type index matches. The baseline moves either
    // way, so other tokens are dropped.
    const s32 gain = tokens - m_lastTokenCount;
    if (gain > 0 && TypeMatches())
    {
        m_progress += gain;
        if (m_progress >= m_target)
            CompleteObjective();
    }
    m_lastTokenCount = tokens;
}

void VehicleObjective::UpdateVehicleDistanceObjectives()
{
    const s32 d = VehicleMissionDistance();
    // Every distance kind except the single-ride one adds to a bank kept across rides.
    const bool total = ObjectiveType() != OBJECTIVE_VEHICLE_DISTANCE;
    if (Riding())
    {
        if (!m_riding)
        {
            // The first frame of a counted ride only marks where it began.
            if (ObjectiveType() == OBJECTIVE_VEHICLE_FLY_TOTAL_ANY || TypeMatches())
            {
                m_riding = true;
                m_rideStartDistance = d;
            }
            return;
        }
        // Example: target 1000, bank 400 and a ride begun at 2000. At distance 2500 progress shows
        // 900, and at 2600 the objective completes.
        s32 ridden = d - m_rideStartDistance;
        if (total)
            ridden += m_accumulatedDistance;
        if (ridden >= m_target)
            CompleteObjective();
        m_progress = ridden;
        return;
    }
    if (!m_riding)
        return;
    if (!total)
    {
        // A single ride is judged once more on its final distance when it ends.
        if (d - m_rideStartDistance >= m_target)
            CompleteObjective();
    }
    else
    {
        // The finished ride is banked; progress keeps its last live value until the next ride.
        m_accumulatedDistance += d - m_rideStartDistance;
        if (m_accumulatedDistance >= m_target)
            CompleteObjective();
    }
    m_riding = false;
}

void VehicleObjective::UpdateVehicleDestroyObjectives()
{
    if (Riding())
    {
        // Only a ride begun on the named vehicle is armed, so ending any other ride counts
        // nothing.
        if (!m_riding && TypeMatches())
            m_riding = true;
        return;
    }
    if (!m_riding)
        return;
    // A ride that ends is a wrecked vehicle.
    m_progress += 1;
    if (m_progress >= m_target)
        CompleteObjective();
    m_riding = false;
}

void VehicleObjective::UpdateVehicleCollectObjectives()
{
    if (!Riding())
        m_riding = false;
    else if (!m_riding)
    {
        // The flag is set on any boarding, so a vehicle that doesn't match is checked only once
        // per ride.
        m_riding = true;
        if (ObjectiveType() == OBJECTIVE_VEHICLE_COLLECT_ANY || TypeMatches())
        {
            m_progress += 1;
            if (m_progress >= m_target)
                CompleteObjective();
        }
    }
    const long task = game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    // The per-game kind drops its count on every frame of the results board.
    if (task == VEHICLE_MISSION_TASK_RESULTS_BOARD && ObjectiveType() == OBJECTIVE_VEHICLE_COLLECT_GAME)
    {
        m_progress = 0;
        m_riding = false;
    }
}

void VehicleObjective::LevelRestarted()
{
    const unsigned kind = ObjectiveType();
    // Restart clears progress for the per-game and single-ride kinds; the total kinds keep it, and
    // any open ride is dropped.
    if (kind == OBJECTIVE_VEHICLE_COLLECT_GAME || kind == OBJECTIVE_VEHICLE_DISTANCE)
        m_progress = 0;
    m_riding = false;
}

void VehicleObjective::UpdateDisplayString(bool force)
{
    if (!m_missionInfo)
        return;
    // Resolved before the remaining check, so the text is built only once the vehicle is known,
    // even unforced.
    if (!m_vehicleInfo)
        ResolveVehicle();
    if (!m_vehicleInfo)
        return;
    if (m_remaining == m_shownRemaining && !force)
        return;
    if (IsAnyVehicleKind())
    {
        // The any-vehicle kinds name no vehicle and use the common text.
        MissionObjective::UpdateDisplayString(false);
        return;
    }
    m_shownRemaining = m_remaining;
    const char* description = GETSTRING(&game_work.stringTable, m_missionInfo->descriptionString);
    const char* vehicleText = m_vehicleInfo->missionText;
    const unsigned kind = ObjectiveType();
    // The target with thousands commas, as every mission's count; the descriptions name the
    // vehicle first or last.
    char target[32];
    itoa_commas(static_cast<u32>(m_target), target, sizeof target);
    // The distance kinds put the target first and the vehicle second; the other kinds reverse
    // them.
    if (kind == OBJECTIVE_VEHICLE_DISTANCE || kind == OBJECTIVE_VEHICLE_FLY_TOTAL)
        FormatMissionText(m_displayText, sizeof m_displayText, description, {target, vehicleText});
    else
        FormatMissionText(m_displayText, sizeof m_displayText, description, {vehicleText, target});
    AppendRemaining(m_target);
}

bool VehicleObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    const u8 riding = m_riding ? 1 : 0;
    // Record of 25 bytes: progress, target, type, one riding byte, bank, ride start and token
    // baseline.
    return VehicleMissionWrite(file, &m_progress) && VehicleMissionWrite(file, &m_target) &&
           VehicleMissionWrite(file, &m_vehicleType) && VehicleMissionWrite(file, &riding, 1) &&
           VehicleMissionWrite(file, &m_accumulatedDistance) && VehicleMissionWrite(file, &m_rideStartDistance) &&
           VehicleMissionWrite(file, &m_lastTokenCount);
}

bool VehicleObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    // Reads must follow SaveState's order exactly.
    if (!file->Read(&m_progress, 4) || !file->Read(&m_target, 4))
        return false;
    s32 type = 0;
    if (!file->Read(&type, 4))
        return false;
    // A type that names no vehicle of set 0 (the vehicle file changed since the save) would
    // reach the pacing system's vehicle table out of range: the constructor's choice stays.
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    if (pacing->GetVehicleInfoPtr(0, type))
        m_vehicleType = type;
    u8 riding = 0;
    if (!file->Read(&riding, 1))
        return false;
    m_riding = riding != 0;
    if (!file->Read(&m_accumulatedDistance, 4) || !file->Read(&m_rideStartDistance, 4) ||
        !file->Read(&m_lastTokenCount, 4))
        return false;
    // The info is fetched again for the loaded or kept type before the text is rebuilt.
    m_vehicleInfo = pacing->GetVehicleInfoPtr(0, m_vehicleType);
    UpdateDisplayString(true);
    return true;
}
