#pragma once
// Stand-ins for the shared content of actor classes whose issues come later (boost
// rings and flying pigs): nothing to load yet.

#include "Game/Actors/Actor.h"

#define SKARVEL_CONTENT_CLASS(name)          \
    class name                               \
    {                                        \
    public:                                  \
        static void LoadContent() {}         \
        static void UnloadContent() {}       \
    };

SKARVEL_CONTENT_CLASS(BoostRingGenerator)
SKARVEL_CONTENT_CLASS(BoostRing)
SKARVEL_CONTENT_CLASS(FlyingPig)

#undef SKARVEL_CONTENT_CLASS
