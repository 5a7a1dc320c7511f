#include "Game/Vehicles/MechPickupSequence.h"

#include <cstdio>

#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"

MechPickupSequence::MechPickupSequence(VehicleInfo* info) : VehiclePickupSequence(info)
{
    if (!game_work.pPlayer || !game_work.pPlayer->GetPetDog())
        return;
    for (VEHICLE_COMPONENT& piece : NumberedPieces("PetComponent"))
    {
        piece.m_inFront = true;
        InsertBeforeLast(piece);
    }
}

MechPickupSequence::~MechPickupSequence()
{
    Destroy();
}

_Vector2<float> MechPickupSequence::GetDestinationPos(int i)
{
    _Vector2<float> at = VehiclePickupSequence::GetDestinationPos(i);
    LandOnDogMount(i, &RobotDog::GetRocketOffsetInformation, at);
    return at;
}

bool MechPickupSequence::LoadState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::LoadState(file))
        return false;
    char path[160];
    long n = 0;
    for (VEHICLE_COMPONENT& piece : m_components)
        if (piece.m_inFront)
        {
            ComponentPath(path, sizeof path, "PetComponent", ++n);
            piece.m_texture = Ombrel::Simple2DSystem::LoadImage(path);
        }
    return true;
}
