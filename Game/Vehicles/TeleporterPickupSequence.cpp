#include "Game/Vehicles/TeleporterPickupSequence.h"

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/OffsetXMLData.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    const char* const visorFilename = "textures/Characters/RobotDog/Vehicles/teleportHelmet.tex";
    const char* const visorGoldFilename = "textures/Characters/RobotDog/Vehicles/teleportHelmetGold.tex";

    RobotDog* TeleporterSequenceDog()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPetDog() : nullptr;
    }
}

TeleporterPickupSequence::TeleporterPickupSequence(VehicleInfo* info)
    : VehiclePickupSequence(info),
      m_golden(info && info->goldInventoryName[0] &&
               Ombrel::InventoryManager::GetInstance()->IsItemEnabled(info->goldInventoryName))
{
    if (!TeleporterSequenceDog())
        return;
    VEHICLE_COMPONENT helmet;
    helmet.m_texture = Ombrel::Simple2DSystem::LoadImage(m_golden ? visorGoldFilename : visorFilename);
    helmet.m_inFront = true;
    // Ahead of the last piece, so that the vehicle's own last piece still lands last; with
    // no ordinary piece at all it is the only one.
    m_components.insert(m_components.empty() ? m_components.end() : m_components.end() - 1, helmet);
}

TeleporterPickupSequence::~TeleporterPickupSequence()
{
    Destroy();
}

_Vector2<float> TeleporterPickupSequence::GetDestinationPos(int i)
{
    const _Vector2<float> base = VehiclePickupSequence::GetDestinationPos(i);
    RobotDog* dog = TeleporterSequenceDog();
    if (i < 0 || static_cast<size_t>(i) >= m_components.size() || !m_components[static_cast<size_t>(i)].m_inFront ||
        !dog)
        return base;
    const OffsetXMLData::OFFSET_XML_INFO* entry = dog->GetVisorOffsetInformation();
    if (!entry)
        return base;
    VEHICLE_COMPONENT& helmet = m_components[static_cast<size_t>(i)];
    helmet.m_rotation = dog->GetRotation() - entry->current.rotation;
    // The helmet sheet holds the visor's frames four across and two down.
    const float f = static_cast<float>(entry->current.renderFrame);
    helmet.m_u0 = f * 0.25f;
    helmet.m_u1 = helmet.m_u0 + 0.25f;
    helmet.m_v0 = f * 0.5f;
    helmet.m_v1 = helmet.m_v0 + 0.5f;
    const _Vector2<float> level = game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    return dog->GetPosition() + entry->current.offset + level;
}

bool TeleporterPickupSequence::SaveState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::SaveState(file))
        return false;
    const u8 golden = m_golden ? 1 : 0;
    return file->Write(&golden, 1);
}

bool TeleporterPickupSequence::LoadState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::LoadState(file))
        return false;
    u8 golden = 0;
    if (!file->Read(&golden, 1))
        return false;
    m_golden = golden != 0;
    for (VEHICLE_COMPONENT& piece : m_components)
        if (piece.m_inFront)
            piece.m_texture = Ombrel::Simple2DSystem::LoadImage(m_golden ? visorGoldFilename : visorFilename);
    return true;
}
