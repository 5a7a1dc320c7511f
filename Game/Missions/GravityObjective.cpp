/*
 * Counts gravity flips made while riding the gravity suit in one run. During the run task, Update
 * reads the ridden suit's gravity each frame and counts a change of sign from the previous
 * reading. Leaving the suit forgets that reading, and the results board task resets everything
 * through LevelRestarted. The target is kept in m_displayValue1. The suit's vehicle type is looked
 * up by name when the objective is made and is given out through GetVehicleIdx. The record saves
 * the count, the last gravity and the in-suit flag.
 */
#include "Game/Missions/GravityObjective.h"

#include <cstdlib>
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Vehicles/VehicleGravitySuit.h"
#include "Source/File/File.h"

namespace
{
    const char* const GRAVITY_SUIT_NAME = "Gravity Suit";
    const long GRAVITY_TASK_RUN = 2;
    const long GRAVITY_TASK_RESULTS_BOARD = 4;

    int GravitySign(float g)
    {
        // Zero has its own sign, so going from 9.8 to -9.8 counts one flip, while passing through
        // 0 counts two.
        return g > 0.0f ? 1 : (g < 0.0f ? -1 : 0);
    }

    // The suit's index in the vehicle set; 0 when the set names none.
    s32 GravitySuitType()
    {
        return static_cast<s32>(LevelPacingSystem::GetInstance()->GetVehicleTypeFromName(0, GRAVITY_SUIT_NAME));
    }

    // The suit the player rides now, or null on foot or on another vehicle.
    const VehicleGravitySuit* GravityRiddenSuit()
    {
        const Player* player = game_work.pPlayer;
        if (!player || !player->IsUsingVehicle() || !player->GetVehicle())
            return nullptr;
        // The suit is recognised by its type name; a null name counts as not the suit.
        const char* name = player->GetVehicle()->Type();
        if (!name || std::strcmp(name, GRAVITY_SUIT_NAME) != 0)
            return nullptr;
        return static_cast<const VehicleGravitySuit*>(player->GetVehicle());
    }
}

GravityObjective::GravityObjective()
    : MissionObjective(nullptr), m_count(0), m_suitVehicleType(GravitySuitType()), m_lastGravity(0.0f),
      m_inSuit(false)
{
}

GravityObjective::GravityObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_count(0), m_suitVehicleType(GravitySuitType()), m_lastGravity(0.0f),
      m_inSuit(false)
{
    m_displayValue1 = m_displayValue2 = m_remaining = info ? std::atoi(info->param1) : 0;
    MissionObjective::UpdateDisplayString(false);
    BuildFonts();
}

void GravityObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const long task = game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    if (task == GRAVITY_TASK_RUN)
    {
        if (const VehicleGravitySuit* suit = GravityRiddenSuit())
        {
            const float gravity = suit->GetGravity();
            // Mounting the suit is no flip, whichever way it pulls.
            if (!m_inSuit)
                m_lastGravity = gravity;
            if (GravitySign(m_lastGravity) != GravitySign(gravity))
                ++m_count;
            m_lastGravity = gravity;
            m_inSuit = true;
        }
        else if (m_inSuit)
        {
            m_inSuit = false;
            // Cleared so that mounting again is compared with the new gravity and not the old one.
            m_lastGravity = 0.0f;
        }
        // The target is in m_displayValue1: with a target of 3, the third flip completes.
        if (m_count >= m_displayValue1)
        {
            CompleteObjective();
            m_remaining = 0;
        }
    }
    else if (task == GRAVITY_TASK_RESULTS_BOARD)
        LevelRestarted();
    UpdateDisplayString(false);
}

void GravityObjective::LevelRestarted()
{
    m_count = 0;
    m_lastGravity = 0.0f;
    m_inSuit = false;
}

bool GravityObjective::SaveState(Ombrel::File* file)
{
    if (!MissionObjective::SaveState(file))
        return false;
    const u8 inSuit = m_inSuit ? 1 : 0;
    // Fields are written in the order LoadState reads them.
    return file->Write(&m_count, 4) && file->Write(&m_lastGravity, 4) && file->Write(&inSuit, 1);
}

bool GravityObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file))
        return false;
    u8 inSuit = 0;
    if (!file->Read(&m_count, 4) || !file->Read(&m_lastGravity, 4) || !file->Read(&inSuit, 1))
        return false;
    m_inSuit = inSuit != 0;
    UpdateDisplayString(true);
    return true;
}
