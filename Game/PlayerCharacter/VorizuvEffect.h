#pragma once
// The exhaust effect of a vorizuv type: owned by the player, created for the vorizuv it is
// given, updated at the end of each player update and drawn after the character. Effects
// come from the general heap, never the actor heap.

#include <cstddef>

#include "Game/Actors/Actor.h"
#include "Source/Types/Vector2.h"

class GameRect;
class Player;

class VorizuvEffect
{
public:
    virtual void Init() = 0;
    // held: fire is held and the muzzle flash shows.
    virtual void Update(Player* player, bool held) = 0;
    virtual void Draw(Player* player) = 0;
    // One shot has just been fired.
    virtual void FireWeapon(Player* player) = 0;
    virtual ~VorizuvEffect() {}
    virtual int GetStartSound() = 0;
    virtual int GetLoopingSound() = 0;
    virtual int GetEndSound() = 0;
    virtual bool ScareWorkersWhenHeld() { return true; }

    static void* operator new(std::size_t size);
    static void operator delete(void* block);
};

// The actor part of the exhausts that touch scientists: only the type code they are told
// hit them. It is never registered, so it never runs.
class VorizuvEffectActorPart : public Actor
{
public:
    explicit VorizuvEffectActorPart(long type) : Actor(type) {}
    void Init(ActorTemplate*) override {}
    void Destroy() override {}
    void Update(Game&) override {}
    void Draw(Game&) override {}
};

// A new, uninitialised effect for the vorizuv type, or null for a type without one.
VorizuvEffect* CreateVorizuvEffect(int type);

// The offset turned clockwise by the rotation in degrees, through the 16-bit angle tables
// (182 units to the degree).
_Vector2<float> GetOffset(_Vector2<float> offset, float rotation);

// The first on-screen scientist (or tumbleweed, with the gadget that replaces them) whose
// box meets the hit box, in collision coordinates, gets the effect's actor part as what hit
// it; true when one was hit.
bool ExhaustHitScan(GameRect* box, Actor* part);

// A hit box in collision coordinates from view coordinates, each edge truncated toward zero.
GameRect ExhaustHitBox(float top, float left, float bottom, float right);

// The allocator every exhaust class declares: the general heap, never the actor heap.
#define VORIZUV_EFFECT_STORAGE                                                              \
    static void* operator new(std::size_t size) { return VorizuvEffect::operator new(size); } \
    static void operator delete(void* block) { VorizuvEffect::operator delete(block); }
