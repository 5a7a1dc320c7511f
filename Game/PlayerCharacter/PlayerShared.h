#pragma once
// The file-scope values the player's sources share.

#include <cmath>

#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Actor;
struct PSPParticleEmitter;
class VehiclePickupSequence;
struct VehicleInfo;

// Fire is held this frame: cleared at the start of every player update, set by the flight.
extern bool _fireHeld;
// Fire was held at some time during the current head-start boost.
extern bool fireHasBeenPressedDuringBoost;
// StringHash of the six vehicles' names.
extern const u32 sHogHash;
extern const u32 sDragonHash;
extern const u32 sMechHash;
extern const u32 sBirdHash;
extern const u32 sTeleporterHash;
extern const u32 sGravHash;

// An emitter of the particle file following the player, placed at its level position or kept
// in screen space; null when the file has none or the pool is spent.
PSPParticleEmitter* StartPlayerEmitter(u32 hash, Actor* player, bool screenSpace, PSPParticleEmitter** handle);

// The assembly sequence of a vehicle definition; a name of none of the six takes the base
// class.
VehiclePickupSequence* CreateVehiclePickupSequence(VehicleInfo* info);

// An angle stepped past 0 or 360 comes back by 361, not 360: the character's and its debris's
// spins have always turned that way.
inline float WrapSpinAngle(float angle)
{
    if (angle >= 0.0f && angle <= 360.0f)
        return angle;
    return angle > 360.0f ? angle - 361.0f : angle + 361.0f;
}

// The vector at length 1; a zero vector stays as it is.
inline _Vector2<float> NormalisedOrZero(_Vector2<float> v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? v * (1.0f / length) : v;
}

// The direction turned a quarter to the left: the side a ribbon's width is laid towards.
inline _Vector2<float> LeftNormal(_Vector2<float> d)
{
    return _Vector2<float>(-d.y, d.x);
}
