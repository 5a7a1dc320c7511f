#pragma once
// The motorbike's assembly: the base sequence, plus the sidecar as the last piece when the
// player has the robot dog, landing beside and below the bike.

#include "Game/Vehicles/VehiclePickupSequence.h"

class HogPickupSequence : public VehiclePickupSequence
{
public:
    // Where the sidecar lands from the bike's pieces' landing point.
    static constexpr float SIDECAR_X = -12.0f;
    static constexpr float SIDECAR_Y = -22.0f;

    explicit HogPickupSequence(VehicleInfo* info);
    ~HogPickupSequence() override;

    bool LoadState(Ombrel::File* file) override;
    _Vector2<float> GetDestinationPos(int i) override;

private:
    Ombrel::Texture2DPtr LoadSidecar() const;
};
