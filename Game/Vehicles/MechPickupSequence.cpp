#include "Game/Vehicles/MechPickupSequence.h"

#include <cstddef>
#include <cstdio>

#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Game/Sprites/OffsetXMLData.h"

MechPickupSequence::MechPickupSequence(VehicleInfo* info) : VehiclePickupSequence(info)
{
    if (!game_work.pPlayer || !game_work.pPlayer->GetPetDog())
        return;
    // Ahead of the last piece, so that the vehicle's own last piece still lands last; with no
    // ordinary piece at all they simply line up. Counted from the end: each insertion moves it.
    const size_t behind = m_components.empty() ? 0 : 1;
    for (VEHICLE_COMPONENT& piece : NumberedPieces("PetComponent"))
    {
        piece.m_inFront = true;
        m_components.insert(m_components.end() - static_cast<std::ptrdiff_t>(behind), piece);
    }
}

MechPickupSequence::~MechPickupSequence()
{
    Destroy();
}

_Vector2<float> MechPickupSequence::GetDestinationPos(int i)
{
    _Vector2<float> at = VehiclePickupSequence::GetDestinationPos(i);
    if (RobotDog* dog = game_work.pPlayer ? game_work.pPlayer->GetPetDog() : nullptr)
        LandOnDogMount(i, PetMount(*dog), at);
    return at;
}

OffsetXMLData::OFFSET_XML_INFO* MechPickupSequence::PetMount(RobotDog& dog)
{
    return dog.GetRocketOffsetInformation();
}

bool MechPickupSequence::LoadState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::LoadState(file))
        return false;
    ReloadPetPieces();
    return true;
}
