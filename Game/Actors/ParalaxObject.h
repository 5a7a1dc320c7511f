#pragma once
// A piece of animated scenery that drifts at its own share of the level's speed (type 18),
// with an optional particle effect while it is on screen. It lives in screen coordinates:
// its position leaves out the level offset.

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct objectSpriteInfo;
struct PSPParticleEmitter;

// What the generator hands a new parallax object; Init reads it in place of a plain template.
class ParalaxObjectTemplate : public ActorTemplate
{
public:
    ParalaxObjectTemplate() : sprite(nullptr), paralaxSpeed(0.0f), priority(0), velocity(0.0f, 0.0f) {}

    const objectSpriteInfo* sprite;
    float paralaxSpeed;
    u8 priority;
    // Units per 1/60 s.
    _Vector2<float> velocity;
};

class ParalaxObject : public Actor
{
public:
    // The object's own bytes; the sprite's playback record follows them.
    static constexpr u32 RECORD_SIZE = 40;

    ParalaxObject();
    ~ParalaxObject() override;

    // The position must be set first; tmpl is a ParalaxObjectTemplate or null.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

protected:
    void StopEmitter();

    SpriteFile m_file;
    // 1 moves with the level, 0 stands still on screen.
    float m_paralaxSpeed;
    u8 m_priority;
    u32 m_spriteHash;
    u32 m_constFX;
    _Vector2<float> m_scale;
    // Units per second.
    _Vector2<float> m_velocity;
    PSPParticleEmitter* m_emitter;
};
