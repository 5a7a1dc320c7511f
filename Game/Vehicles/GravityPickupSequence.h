#pragma once
// The gravity suit's assembly: the mech's, with the robot dog's pieces flown onto the dog's
// fin mount instead of its rocket mount.

#include "Game/Vehicles/MechPickupSequence.h"

class GravityPickupSequence : public MechPickupSequence
{
public:
    explicit GravityPickupSequence(VehicleInfo* info) : MechPickupSequence(info) {}

protected:
    OffsetXMLData::OFFSET_XML_INFO* PetMount(RobotDog& dog) override;
};
