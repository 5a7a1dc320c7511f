/*
 * Adds the robot dog's helmet, gold or plain, when the player has the dog. GetDestinationPos asks
 * LandOnDogMount to place the landing point on the dog's visor mount. When a mount entry comes
 * back, the helmet is cut to that entry's render frame. The golden flag is saved as one byte after
 * the base's records, and on load it chooses the texture for every m_inFront piece.
 */
#include "Game/Vehicles/TeleporterPickupSequence.h"

#include "Game/App/GameWork.h"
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
    // The helmet is marked m_inFront, and LoadState uses that mark to find it again.
    InsertBeforeLast(helmet);
}

TeleporterPickupSequence::~TeleporterPickupSequence()
{
    Destroy();
}

_Vector2<float> TeleporterPickupSequence::GetDestinationPos(int i)
{
    _Vector2<float> at = VehiclePickupSequence::GetDestinationPos(i);
    // A null entry returns the landing point without touching any piece's texture cut.
    const OffsetXMLData::OFFSET_XML_INFO* visor = LandOnDogMount(i, &RobotDog::GetVisorOffsetInformation, at);
    if (!visor)
        return at;
    // The helmet sheet holds the visor's frames four across and two down.
    VEHICLE_COMPONENT& helmet = m_components[static_cast<size_t>(i)];
    // Frame 0 gives u 0 to 0.25 and v 0 to 0.5. Frame 1 gives u 0.25 to 0.5 and v 0.5 to 1.
    const float f = static_cast<float>(visor->current.renderFrame);
    helmet.m_u0 = f * 0.25f;
    helmet.m_u1 = helmet.m_u0 + 0.25f;
    helmet.m_v0 = f * 0.5f;
    helmet.m_v1 = helmet.m_v0 + 0.5f;
    return at;
}

bool TeleporterPickupSequence::SaveState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::SaveState(file))
        return false;
    // Stored as exactly one byte, 1 for golden and 0 otherwise.
    const u8 golden = m_golden ? 1 : 0;
    return file->Write(&golden, 1);
}

bool TeleporterPickupSequence::LoadState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::LoadState(file))
        return false;
    u8 golden = 0;
    // When the byte cannot be read, the load fails before any texture changes.
    if (!file->Read(&golden, 1))
        return false;
    // Any non-zero byte counts as golden.
    m_golden = golden != 0;
    for (VEHICLE_COMPONENT& piece : m_components)
        if (piece.m_inFront)
            piece.m_texture = Ombrel::Simple2DSystem::LoadImage(m_golden ? visorGoldFilename : visorFilename);
    return true;
}
