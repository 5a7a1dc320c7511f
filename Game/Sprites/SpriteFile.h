#pragma once
// The least of the sprites and effects that the game application needs until they land:
// the sprite-file pre-cache, which records the paths asked for, and the shared content of
// the effect classes, with nothing to load yet.

#include <string>
#include <vector>

class SpriteFile
{
public:
    static void PreCache(const char* path) { PreCached().push_back(path ? path : ""); }
    static std::vector<std::string>& PreCached()
    {
        static std::vector<std::string> s_paths;
        return s_paths;
    }
};

#define SKARVEL_EFFECT_CLASS(name)           \
    class name                               \
    {                                        \
    public:                                  \
        static void LoadContent() {}         \
        static void UnloadContent() {}       \
    };

SKARVEL_EFFECT_CLASS(Ribbon)
SKARVEL_EFFECT_CLASS(EMPEffect)
SKARVEL_EFFECT_CLASS(SmallEMP)
SKARVEL_EFFECT_CLASS(Explosive)
SKARVEL_EFFECT_CLASS(TouchedEffect)
SKARVEL_EFFECT_CLASS(SpriteFileEffect)
SKARVEL_EFFECT_CLASS(DragonBreath)
