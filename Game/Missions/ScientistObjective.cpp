/*
 * Counts scientist events from the run statistics in game_work for several mission kinds. Each
 * frame the current counter is compared with the last one seen, so only increases add to progress,
 * which is kept in the first display value against the target in the second. The knock-over and
 * don't-knock-over kinds name a vehicle in param1, resolved through the pacing system, with the
 * target in param2; the other kinds take the target from param1. Update clears per-run state on
 * the results screens for all but the knock-over and high-five-total kinds. It then runs the
 * branch for the kind and completes the objective once progress reaches the target.
 */
#include "Game/Missions/ScientistObjective.h"

#include <cstdlib>
#include <cstring>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/Missions/MissionText.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/File/File.h"

namespace
{
    const long SCIENTIST_TASK_RUN = 2;
    const long SCIENTIST_TASK_RESULTS_BOARD = 4;
    const long SCIENTIST_TASK_RESULTS = 5;
    // String id of the word appended after the remaining count.
    const unsigned long SCIENTIST_PROGRESS_WORD = 604;

    bool ScientistWrite(Ombrel::File* file, const void* value, u32 size = 4)
    {
        return file->Write(value, size);
    }
}

ScientistObjective::ScientistObjective()
    : MissionObjective(nullptr), m_vehicleType(0), m_lastSeenCount(0), m_rideStartDistance(0), m_riding(false),
      m_vehicleInfo(nullptr)
{
}

ScientistObjective::ScientistObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_vehicleType(0), m_lastSeenCount(0), m_rideStartDistance(0), m_riding(false),
      m_vehicleInfo(nullptr)
{
    if (info && NamesVehicle())
    {
        LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
        // The vehicle is looked up by name in vehicle set 0, as in every pacing call here.
        m_vehicleType = static_cast<s32>(pacing->GetVehicleTypeFromName(0, info->param1));
        m_vehicleInfo = pacing->GetVehicleInfoPtr(0, m_vehicleType);
        m_displayValue2 = std::atoi(info->param2);
        // The baseline is the current counter, so knock-overs from before the mission was dealt
        // never count.
        m_lastSeenCount = game_work.runStats.scientistsKnockedOver;
    }
    else
    {
        // Kinds that name no vehicle read their target from param1 and start counting from the
        // current touch counter.
        m_displayValue2 = info ? std::atoi(info->param1) : 0;
        m_lastSeenCount = game_work.runStats.scientistsTouched;
    }
    m_displayValue1 = 0;
    m_remaining = m_displayValue2;
    // Builds the initial text from the target; remaining equals the target because progress starts
    // at 0.
    ScientistObjective::UpdateDisplayString(false);
    BuildFonts();
}

bool ScientistObjective::NamesVehicle() const
{
    const unsigned kind = ObjectiveType();
    return kind == OBJECTIVE_SCIENTISTS_KNOCK_OVER || kind == OBJECTIVE_SCIENTISTS_DONT_KNOCK_OVER;
}

int ScientistObjective::GetVehicleIdx()
{
    // Returns -1 for the kinds that name no vehicle.
    return NamesVehicle() ? m_vehicleType : -1;
}

void ScientistObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const unsigned kind = ObjectiveType();
    const long task = game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    const s32 d = game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    const s32 knockedOver = game_work.runStats.scientistsKnockedOver;
    const s32 highFives = game_work.runStats.scientistsTouched;
    Player* player = game_work.pPlayer;
    const bool riding = player && player->IsUsingVehicle();
    const bool lifetime = kind == OBJECTIVE_SCIENTISTS_KNOCK_OVER || kind == OBJECTIVE_SCIENTISTS_HIGH_FIVE_TOTAL;
    // Per-run kinds drop progress and any ride on the results board and results tasks, on every
    // frame those tasks last.
    if (!lifetime && (task == SCIENTIST_TASK_RESULTS_BOARD || task == SCIENTIST_TASK_RESULTS))
    {
        m_displayValue1 = 0;
        m_riding = false;
        m_rideStartDistance = 0;
    }
    else if (kind == OBJECTIVE_NO_HARM_SCIENTIST)
    {
        // The no-harm kind uses the second display value as a distance. It completes during the
        // run task once the run reaches that distance with no scientist knocked over.
        if (task == SCIENTIST_TASK_RUN && d >= m_displayValue2 && knockedOver == 0)
            CompleteObjective();
        m_lastSeenCount = knockedOver;
    }
    else if (kind == OBJECTIVE_SCIENTISTS_KNOCK_OVER)
    {
        const s32 gain = knockedOver - m_lastSeenCount;
        // Knock-overs made on foot or from another vehicle are dropped, because the baseline moves
        // on below either way.
        if (gain > 0 && riding && player->GetVehicleTypeIdx() == m_vehicleType)
            m_displayValue1 += gain;
        m_lastSeenCount = knockedOver;
    }
    else if (kind == OBJECTIVE_SCIENTISTS_DONT_KNOCK_OVER)
    {
        if (riding)
        {
            if (!m_riding)
            {
                // A ride is only armed on the named vehicle. The first frame of that ride records
                // the distance it began at.
                if (player->GetVehicleTypeIdx() == m_vehicleType)
                {
                    m_riding = true;
                    m_rideStartDistance = d;
                }
            }
            else if (d - m_rideStartDistance >= m_displayValue2)
                CompleteObjective();
        }
        else
        {
            // A ride that ends is judged once more on its last distance before the flag clears.
            if (m_riding && d - m_rideStartDistance >= m_displayValue2)
                CompleteObjective();
            m_riding = false;
        }
    }
    else if (kind == OBJECTIVE_SCIENTISTS_HIGH_FIVE || kind == OBJECTIVE_SCIENTISTS_HIGH_FIVE_TOTAL)
    {
        const s32 gain = highFives - m_lastSeenCount;
        if (gain > 0)
            m_displayValue1 += gain;
        m_lastSeenCount = highFives;
    }
    // For the ride and no-harm kinds progress stays 0, so remaining shows the full target until
    // completion.
    m_remaining = m_displayValue2 - m_displayValue1;
    if (m_displayValue1 >= m_displayValue2)
    {
        CompleteObjective();
        m_remaining = 0;
    }
    UpdateDisplayString(false);
}

void ScientistObjective::LevelRestarted()
{
    const unsigned kind = ObjectiveType();
    // The knock-over and high-five-total kinds keep their progress across restarts.
    if (kind != OBJECTIVE_SCIENTISTS_KNOCK_OVER && kind != OBJECTIVE_SCIENTISTS_HIGH_FIVE_TOTAL)
    {
        m_displayValue1 = 0;
        m_rideStartDistance = 0;
    }
    // A ride open at a restart is always dropped so it is never measured across runs.
    m_riding = false;
}

void ScientistObjective::UpdateDisplayString(bool force)
{
    // Rebuilds only when remaining changed since the last build, unless forced.
    if (m_remaining == m_shownRemaining && !force)
        return;
    m_shownRemaining = m_remaining;
    if (!m_missionInfo)
        return;
    const char* description = GETSTRING(&game_work.stringTable, m_missionInfo->descriptionString);
    // Plain numbers here; the vehicle's mission text follows the target where there is one.
    if (NamesVehicle() && m_vehicleInfo)
        FormatMissionText(m_displayText, sizeof m_displayText, description,
                          {m_displayValue2, m_vehicleInfo->missionText});
    else
        FormatMissionText(m_displayText, sizeof m_displayText, description, {m_displayValue2});
    // The count is appended only strictly between 0 and the target. With target 10, a remaining of
    // 4 appends, while 10 or 0 does not.
    if (m_missionInfo->showProgress && m_remaining > 0 && m_remaining < m_displayValue2)
    {
        char text[DISPLAY_TEXT_SIZE];
        // The text is copied first because it is both a format argument and the destination.
        std::memcpy(text, m_displayText, sizeof text);
        FormatMissionText(m_displayText, sizeof m_displayText, "%s %i %s",
                          {text, m_remaining, GETSTRING(&game_work.stringTable, SCIENTIST_PROGRESS_WORD)});
    }
    // The text is flagged dirty on every rebuild when progress is shown, even if only the count
    // changed.
    if (m_missionInfo->showProgress)
        m_textDirty = true;
}

bool ScientistObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    const u8 riding = m_riding ? 1 : 0;
    // Record of 17 bytes: progress, vehicle type, last seen count, ride start, then one riding
    // byte.
    return ScientistWrite(file, &m_displayValue1) && ScientistWrite(file, &m_vehicleType) &&
           ScientistWrite(file, &m_lastSeenCount) && ScientistWrite(file, &m_rideStartDistance) &&
           ScientistWrite(file, &riding, 1);
}

bool ScientistObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    s32 type = 0;
    // Reads must follow SaveState's order exactly.
    if (!file->Read(&m_displayValue1, 4) || !file->Read(&type, 4))
        return false;
    // As for the vehicle missions: a type that names no vehicle of set 0 any more leaves the
    // constructor's choice, which the vehicle pickups would otherwise ask for out of range.
    if (LevelPacingSystem::GetInstance()->GetVehicleInfoPtr(0, type))
        m_vehicleType = type;
    u8 riding = 0;
    if (!file->Read(&m_lastSeenCount, 4) || !file->Read(&m_rideStartDistance, 4) || !file->Read(&riding, 1))
        return false;
    m_riding = riding != 0;
    // Forced so the text is rebuilt from the loaded values.
    UpdateDisplayString(true);
    return true;
}
