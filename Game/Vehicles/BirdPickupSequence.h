#pragma once
// The bird's assembly: the base sequence, plus the robot dog's pieces when the player has the
// dog, each flown onto the dog just before one of the bird's own pieces.

#include "Game/Vehicles/VehiclePickupSequence.h"

class BirdPickupSequence : public VehiclePickupSequence
{
public:
    explicit BirdPickupSequence(VehicleInfo* info);
    ~BirdPickupSequence() override;

    bool LoadState(Ombrel::File* file) override;
    _Vector2<float> GetDestinationPos(int i) override;
};
