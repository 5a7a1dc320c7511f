#pragma once
// What the dragon passes to each breath particle's Init.

#include "Game/Actors/ActorTemplate.h"
#include "Source/Types/Vector2.h"

class DragonBreathTemplate : public ActorTemplate
{
public:
    DragonBreathTemplate() : velocity(0.0f, 0.0f), life(0.0f), friction(1.0f), frictionDelay(0.0f), isFlame(true) {}

    // Per 1/60 s.
    _Vector2<float> velocity;
    // Seconds at full size.
    float life;
    // Per-1/60-s factor on the velocity.
    float friction;
    // Seconds before the friction starts.
    float frictionDelay;
    // False: smoke.
    bool isFlame;
};
