#include "Game/Vehicles/MechPickupSequence.h"

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/OffsetXMLData.h"

MechPickupSequence::MechPickupSequence(VehicleInfo* info) : VehiclePickupSequence(info)
{
    if (!game_work.pPlayer || !game_work.pPlayer->GetPetDog())
        return;
    for (VEHICLE_COMPONENT& piece : NumberedPieces("PetComponent"))
    {
        piece.m_inFront = true;
        // Ahead of the last piece, so that the vehicle's own last piece still lands last;
        // with no ordinary piece at all they simply line up.
        m_components.insert(m_components.empty() ? m_components.end() : m_components.end() - 1, piece);
    }
}

MechPickupSequence::~MechPickupSequence()
{
    Destroy();
}

_Vector2<float> MechPickupSequence::GetDestinationPos(int i)
{
    const _Vector2<float> base = VehiclePickupSequence::GetDestinationPos(i);
    RobotDog* dog = game_work.pPlayer ? game_work.pPlayer->GetPetDog() : nullptr;
    if (i < 0 || static_cast<size_t>(i) >= m_components.size() || !m_components[static_cast<size_t>(i)].m_inFront ||
        !dog)
        return base;
    const OffsetXMLData::OFFSET_XML_INFO* entry = dog->GetRocketOffsetInformation();
    if (!entry)
        return base;
    m_components[static_cast<size_t>(i)].m_rotation = dog->GetRotation() - entry->current.rotation;
    const _Vector2<float> level = game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    return dog->GetPosition() + entry->current.offset + level;
}

bool MechPickupSequence::LoadState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::LoadState(file))
        return false;
    ReloadPetPieces();
    return true;
}
