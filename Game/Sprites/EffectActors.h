#pragma once
// The least of the effect actors that the game application needs until they land: the
// shared content of each effect class, with nothing to load yet.

#include "Game/Sprites/EMPEffect.h"
#include "Game/Sprites/Explosive.h"
#include "Game/Sprites/Ribbon.h"

#define SKARVEL_EFFECT_CLASS(name)           \
    class name                               \
    {                                        \
    public:                                  \
        static void LoadContent() {}         \
        static void UnloadContent() {}       \
    };

SKARVEL_EFFECT_CLASS(DragonBreath)
