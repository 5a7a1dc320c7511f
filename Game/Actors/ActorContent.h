#pragma once
// Stand-ins for the shared content of actor classes whose issues come later (hazards,
// tokens, pickups, wrecks, fragments, boost rings, flying pigs): nothing to load yet.

#include "Game/Actors/Actor.h"

#define SKARVEL_CONTENT_CLASS(name)          \
    class name                               \
    {                                        \
    public:                                  \
        static void LoadContent() {}         \
        static void UnloadContent() {}       \
    };

SKARVEL_CONTENT_CLASS(VehiclePickup)
SKARVEL_CONTENT_CLASS(VehicleFrags)
SKARVEL_CONTENT_CLASS(SlotToken)
SKARVEL_CONTENT_CLASS(WallFrags)
SKARVEL_CONTENT_CLASS(BoostRingGenerator)
SKARVEL_CONTENT_CLASS(BoostRing)
SKARVEL_CONTENT_CLASS(FlyingPig)

#undef SKARVEL_CONTENT_CLASS

// The missile (type 5) until the hazards land: what the scientists ask of one. The factory
// builds none yet, so none is ever in flight.
class Missile : public Actor
{
public:
    enum
    {
        STATE_WARNING = 0,
        STATE_LOCKED_ON = 1,
        STATE_IN_FLIGHT = 2,
        STATE_DESTROYED = 3
    };

    Missile() : Actor(5), m_state(STATE_WARNING), m_missileY(0.0f) {}
    void Init(ActorTemplate*) override {}
    void Destroy() override {}
    void Update(Game&) override {}
    void Draw(Game&) override {}
    int GetState() const { return m_state; }
    float GetMissileYPos() const { return m_missileY; }

    static void LoadContent() {}
    static void UnloadContent() {}

protected:
    int m_state;
    float m_missileY;
};

