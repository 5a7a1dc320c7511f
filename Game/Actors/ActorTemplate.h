#pragma once
// The records passed to an actor's Init: the general template, and the one a spawner fills
// for a one-shot sprite effect (type 15). Both constructors set every field to its default.

#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Actor;

class ActorTemplate
{
public:
    ActorTemplate() : value(0), value2(0), pointer(nullptr), sourceActor(nullptr) {}
    virtual ~ActorTemplate() {}

    // For a shot: an angle offset in whole degrees; its first byte is the kind of the actor
    // where a class uses one.
    s32 value;
    s32 value2;
    // For a shot: its vorizuv definition.
    void* pointer;
    // The actor that caused an effect; may be none.
    Actor* sourceActor;
};

class SpriteFileEffectTemplate : public ActorTemplate
{
public:
    SpriteFileEffectTemplate()
        : spriteFile(nullptr), animName(nullptr), drawPriority(0), velocity(0.0f, 0.0f), scaleTime(0.0f),
          startScale(1.0f, 1.0f), endScale(1.0f, 1.0f), scale(1.0f, 1.0f), animTimeStep(0.0f), lifeTime(0.0f),
          maxDistance(0.0f), startColour(Colour::White), midColour(Colour::White), endColour(255, 255, 255, 0),
          screenRelative(false), threeColours(false)
    {
    }

    const char* spriteFile;
    // None plays the file's first animation.
    const char* animName;
    s32 drawPriority;
    // Units per second.
    _Vector2<float> velocity;
    // Seconds; 0: no scale animation.
    float scaleTime;
    _Vector2<float> startScale;
    _Vector2<float> endScale;
    _Vector2<float> scale;
    // Seconds handed to the sprite each frame; 0: the game's frame time.
    float animTimeStep;
    // Seconds; above 0 the effect dies after it.
    float lifeTime;
    // Units; above 0 (and no lifetime) the effect dies after travelling it.
    float maxDistance;
    Colour startColour;
    Colour midColour;
    Colour endColour;
    // A screen position: no level offset, and the level's scrolling is no distance.
    bool screenRelative;
    bool threeColours;
};

// The throw of a vehicle wreck (type 13).
class VehicleFragTemplate : public ActorTemplate
{
public:
    VehicleFragTemplate()
        : angle(90.0f), spread(90), velocityScale(3.0f, 1.0f), groundFriction(0.9f), name(nullptr), quiet(0),
          golden(0), showExplosion(1), knocksScientists(1), bounceSoundMin(-1), bounceSoundMax(-1)
    {
    }

    // Degrees: the centre of the throw directions, 0 up, 90 to the right.
    float angle;
    // Whole degrees.
    s32 spread;
    // Per-component factor of the throw speeds.
    _Vector2<float> velocityScale;
    float groundFriction;
    // The piece folder; none loads no pieces.
    const char* name;
    // No screen shake, and a piece at rest keeps its angle.
    u8 quiet;
    u8 golden;
    u8 showExplosion;
    u8 knocksScientists;
    // Bounce sound range; -1: none.
    s32 bounceSoundMin;
    s32 bounceSoundMax;
};
