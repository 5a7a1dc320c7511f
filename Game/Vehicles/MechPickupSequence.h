#pragma once
// The mech's assembly: the base sequence, plus the robot dog's rocket pieces when the
// player has the dog, flown onto the dog's rocket mount.

#include "Game/Sprites/OffsetXMLData.h"
#include "Game/Vehicles/VehiclePickupSequence.h"

class RobotDog;

class MechPickupSequence : public VehiclePickupSequence
{
public:
    explicit MechPickupSequence(VehicleInfo* info);
    ~MechPickupSequence() override;

    bool LoadState(Ombrel::File* file) override;
    _Vector2<float> GetDestinationPos(int i) override;

protected:
    // Where on the dog its pieces go for its current frame; null when that frame has none.
    virtual OffsetXMLData::OFFSET_XML_INFO* PetMount(RobotDog& dog);
};
