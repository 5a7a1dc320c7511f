#pragma once
// What the objects that shots break share: the breakable box in the screen-corner
// coordinates of the shots' sweep, the life left after a response, the step through the
// break frames, the effects started where the object stands, the constant effect shown while
// it is whole, and a hit's response.

#include <algorithm>

#include "Game/Actors/Actor.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

// The box's corners are relative to the level position; the scroll and half the screen move
// it into the corner-based screen.
inline void SetBreakableRect(GameRect& rect, _Vector2<float> position, _Vector2<float> bottomLeft,
                             _Vector2<float> topRight)
{
    const float halfW = game_work.screenSize.x / 2.0f;
    const float halfH = game_work.screenSize.y / 2.0f;
    const float x = position.x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f);
    rect.Set(static_cast<long>(position.y + bottomLeft.y + halfH), static_cast<long>(x + bottomLeft.x + halfW),
             static_cast<long>(position.y + topRight.y + halfH), static_cast<long>(x + topRight.x + halfW));
}

// other is a shot (type 2), which deals its damage, or null, which deals 1; the caller
// ignores every other actor.
inline u8 LifeAfterHit(u8 life, Actor* other)
{
    const int damage = other ? static_cast<Projectile*>(other)->GetDamage() : 1;
    return life - damage > 0 ? static_cast<u8>(life - damage) : 0;
}

// A broken strip jumps to its first break frame, then plays them once and holds the last.
inline u8 NextBrokenFrame(u8 frame, u8 idleFrames, u8 breakFrames)
{
    if (frame + 1 <= idleFrames)
        return idleFrames;
    return static_cast<u8>(std::min(idleFrames + breakFrames - 1, frame + 1));
}

// Nothing when the particle file has no effect of the name.
inline void StartBreakableEffect(u32 effect, _Vector2<float> position)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (particles->EmitterExists(effect))
        if (PSPParticleEmitter* emitter = particles->AddEmitter(effect, nullptr, nullptr))
            emitter->m_position = position;
}

inline void StopBreakableConstantEffect(PSPParticleEmitter*& emitter)
{
    if (!emitter)
        return;
    PSPParticleManager::GetInstance()->ClearEmitter(emitter, true);
    emitter = nullptr;
}

// The constant effect runs while the object has life (when the particle file has it) and
// stops once it is broken; it follows the object.
inline void KeepBreakableConstantEffect(PSPParticleEmitter*& emitter, u32 effect, u8 life, _Vector2<float> position)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (life > 0 && !emitter)
    {
        if (particles->EmitterExists(effect))
            emitter = particles->AddEmitter(effect, &emitter, nullptr);
    }
    else if (life == 0)
        StopBreakableConstantEffect(emitter);
    if (emitter)
        emitter->m_position = position;
}

// The response to a shot (other, type 2) or a body (null) while the object has life: the life
// the hit leaves, and the hit effect or, when it breaks (no life left, or a body), the constant
// effect stopped, the break sound and the death effect. True when it broke: the caller then
// steps its frames into the break.
inline bool TakeBreakableHit(u8& life, Actor* other, PSPParticleEmitter*& constEmitter, u32 hitEffect,
                             u32 deathEffect, _Vector2<float> position)
{
    if ((other && other->Type() != 2) || life == 0)
        return false;
    life = LifeAfterHit(life, other);
    const bool broken = life == 0 || !other;
    if (broken)
    {
        life = 0;
        StopBreakableConstantEffect(constEmitter);
        if (game_work.pSound)
            game_work.pSound->PlayEffect(163, 165);
    }
    StartBreakableEffect(broken ? deathEffect : hitEffect, position);
    return broken;
}
