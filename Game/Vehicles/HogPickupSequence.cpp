/*
 * Adds the sidecar to the motorbike's assembly when the player has the robot dog. The constructor
 * appends it as the last piece and marks it m_inFront. GetDestinationPos shifts any m_inFront
 * piece by the sidecar offset. LoadState reloads the texture of every marked piece after the base
 * has restored its state.
 */
#include "Game/Vehicles/HogPickupSequence.h"

#include <cstdio>

#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/Display/Simple2DSystem.h"

HogPickupSequence::HogPickupSequence(VehicleInfo* info) : VehiclePickupSequence(info)
{
    if (!game_work.pPlayer || !game_work.pPlayer->GetPetDog())
        return;
    VEHICLE_COMPONENT sidecar;
    sidecar.m_texture = LoadSidecar();
    sidecar.m_inFront = true;
    // The sidecar lands last, after the bike is whole.
    m_components.push_back(sidecar);
}

HogPickupSequence::~HogPickupSequence()
{
    Destroy();
}

Ombrel::Texture2DPtr HogPickupSequence::LoadSidecar() const
{
    // The path is built from the components folder. snprintf cuts it short at 159 characters.
    char path[160];
    std::snprintf(path, sizeof path, "textures/Characters/Vehicles/Components/%s/ComponentSidecar.tex",
                  m_componentsDir);
    return Ombrel::Simple2DSystem::LoadImage(path);
}

_Vector2<float> HogPickupSequence::GetDestinationPos(int i)
{
    const _Vector2<float> base = VehiclePickupSequence::GetDestinationPos(i);
    // Whether or not the dog is still there: the sidecar's place is the bike's.
    if (i < 0 || static_cast<size_t>(i) >= m_components.size() || !m_components[static_cast<size_t>(i)].m_inFront)
        return base;
    // A base landing point of (100, 50) becomes (88, 28) for the sidecar.
    return base + _Vector2<float>(SIDECAR_X, SIDECAR_Y);
}

bool HogPickupSequence::LoadState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::LoadState(file))
        return false;
    // m_inFront is the only mark that tells the sidecar apart from the bike's pieces here.
    for (VEHICLE_COMPONENT& piece : m_components)
        if (piece.m_inFront)
            piece.m_texture = LoadSidecar();
    return true;
}
