#pragma once
// The mech's wreck (type 16): heavier pieces thrown faster onto higher floor lines, with a
// gentle spin; it always shakes, sounds and flashes, whatever the template's quiet flag says.

#include "Game/Actors/VehicleFrags.h"

class MechFrags : public VehicleFrags
{
public:
    MechFrags() : VehicleFrags(16) {}

    void Init(ActorTemplate* tmpl) override { VehicleFrags::Init(tmpl); }
    void Update(Game& game) override;
    // angle in degrees (0 up, 90 to the right), spread in whole degrees.
    void SetupExplosion(float angle, _Vector2<float> scale, long spread) override;
};
