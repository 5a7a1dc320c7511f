#include "Game/Vehicles/BirdPickupSequence.h"

#include <cstddef>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"

// Reorders the base sequence's components when the player has a pet dog. The dog's numbered
// pieces, each marked to fly in front, alternate with the bird's own pieces, and those marked
// pieces fly to a point beside the dog instead of their base destination. Loading saved state
// rebuilds the dog's pieces once the base load succeeds.
BirdPickupSequence::BirdPickupSequence(VehicleInfo* info) : VehiclePickupSequence(info)
{
    // Without a player or a dog, the base components stay as they are.
    if (!game_work.pPlayer || !game_work.pPlayer->GetPetDog())
        return;
    std::vector<VEHICLE_COMPONENT> own;
    own.swap(m_components);
    std::vector<VEHICLE_COMPONENT> pet = NumberedPieces("PetComponent");
    // Each dog's piece followed by the next of the bird's own; the bird's rest after them.
    size_t next = 0;
    for (VEHICLE_COMPONENT& piece : pet)
    {
        piece.m_inFront = true;
        m_components.push_back(piece);
        if (next < own.size())
            m_components.push_back(own[next++]);
    }
    m_components.insert(m_components.end(), own.begin() + static_cast<std::ptrdiff_t>(next), own.end());
}

BirdPickupSequence::~BirdPickupSequence()
{
    Destroy();
}

_Vector2<float> BirdPickupSequence::GetDestinationPos(int i)
{
    const _Vector2<float> base = VehiclePickupSequence::GetDestinationPos(i);
    RobotDog* dog = game_work.pPlayer ? game_work.pPlayer->GetPetDog() : nullptr;
    if (i < 0 || static_cast<size_t>(i) >= m_components.size() || !m_components[static_cast<size_t>(i)].m_inFront ||
        !dog)
        return base;
    const _Vector2<float> level = game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    // The target is the dog's position plus (1, -13), plus the level offset.
    return dog->GetPosition() - _Vector2<float>(-1.0f, 13.0f) + level;
}

bool BirdPickupSequence::LoadState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::LoadState(file))
        return false;
    ReloadPetPieces();
    return true;
}
