#pragma once
// The exhaust effect of a vorizuv type: owned by the player, created for the vorizuv it is
// given, updated at the end of each player update and drawn after the character. Effects
// come from the general heap, never the actor heap.

#include <cstddef>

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

// A new, uninitialised effect for the vorizuv type, or null for a type without one. No
// exhaust class is built yet, so every type answers null for now.
VorizuvEffect* CreateVorizuvEffect(int type);
