/*
 * Lands the robot dog's pieces on the dog's fin mount instead.
 */
#include "Game/Vehicles/GravityPickupSequence.h"

#include "Game/Scientists/RobotDog.h"

OffsetXMLData::OFFSET_XML_INFO* GravityPickupSequence::PetMount(RobotDog& dog)
{
    return dog.GetFinOffsetInformation();
}
