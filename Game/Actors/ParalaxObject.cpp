/*
 * Moves a piece of scenery each update by its share of the level's scroll plus its own velocity,
 * and decides from its screen x whether it is visible. Its particle effect starts when it comes on
 * screen and is cleared when it leaves. Init takes the sprite and motion from a
 * ParalaxObjectTemplate. SaveState writes a fixed 40-byte record followed by the sprite's playback
 * state, and LoadState reads them back in that order, finding the sprite again by its hash.
 */
#include "Game/Actors/ParalaxObject.h"

#include <cstddef>

#include "Game/Actors/ActorRecord.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/Sprites/PSPParticleManager.h"

namespace
{
    // Written and read whole. The three pad bytes keep spriteHash on a four-byte boundary: 12
    // bytes of floats, one priority byte and three pad bytes put it at offset 16.
    struct PARALAX_OBJ_SAVE_INFO
    {
        float x, y;
        float paralaxSpeed;
        u8 priority;
        u8 pad[3];
        u32 spriteHash;
        u32 constFX;
        float scaleX, scaleY;
        float velocityX, velocityY;
    };
    static_assert(sizeof(PARALAX_OBJ_SAVE_INFO) == ParalaxObject::RECORD_SIZE, "the parallax record is 40 bytes");
    static_assert(offsetof(PARALAX_OBJ_SAVE_INFO, spriteHash) == 16, "the parallax record keeps its layout");
}

ParalaxObject::ParalaxObject()
    : Actor(18), m_paralaxSpeed(0.0f), m_priority(0), m_spriteHash(0), m_constFX(0), m_scale(1.0f, 1.0f),
      m_velocity(0.0f, 0.0f), m_emitter(nullptr)
{
}

ParalaxObject::~ParalaxObject()
{
    Destroy();
}

void ParalaxObject::Init(ActorTemplate* tmpl)
{
    m_scale = _Vector2<float>(1.0f, 1.0f);
    m_constFX = 0;
    // Hands any emitter from an earlier use to the particle manager before the template is read.
    // With a null template or sprite the object keeps scale 1 and effect 0.
    PSPParticleManager::GetInstance()->LetGo(m_emitter);
    const ParalaxObjectTemplate* t = static_cast<const ParalaxObjectTemplate*>(tmpl);
    if (!t || !t->sprite)
        return;
    const objectSpriteInfo& def = *t->sprite;
    m_spriteHash = 0;
    m_paralaxSpeed = t->paralaxSpeed;
    m_priority = t->priority;
    m_scale = _Vector2<float>(def.xFlip ? -1.0f : 1.0f, def.yFlip ? -1.0f : 1.0f);
    // The template's velocity is per 1/60 s and Update multiplies by seconds, so 2 units per frame
    // becomes 120 per second.
    m_velocity = t->velocity * 60.0f;
    m_constFX = def.constFX;
    m_spriteHash = def.spriteHash;
    m_file.Init(const_cast<SpriteFile*>(&def.sprite));
    m_file.SetDrawPriority(m_priority);
    m_file.PlayFirstAnim();
}

void ParalaxObject::StopEmitter()
{
    if (!m_emitter)
        return;
    PSPParticleManager::GetInstance()->ClearEmitter(m_emitter, true);
    m_emitter = nullptr;
}

void ParalaxObject::Destroy()
{
    StopEmitter();
    m_file.Destroy();
}

void ParalaxObject::Update(Game&)
{
    const float dt = game_work.frameTime;
    const float w = game_work.screenSize.x;
    const Level* level = game_work.pLevel;
    // The level's scroll speed, negated outside rewinding so scenery moves left. With s = -300 and
    // a parallax speed of 0.5, the object moves 150 units left per second.
    float s = level ? (level->LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) * level->VelocityModifier()
                    : Settings::CURRENT_LEVEL_VELOCITY;
    if (!game_work.rewinding)
        s = -s;
    m_position.x += dt * m_paralaxSpeed * s;
    m_position += m_velocity * dt;

    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // Half of the screen width plus the sprite width, truncated. A 480-wide screen and a 100-wide
    // sprite give 290, so the object stays visible until its centre is half a sprite past the
    // edge.
    const float reach = static_cast<float>(static_cast<int>((w + m_file.GetWidth()) / 2.0f));
    if (-reach <= m_position.x && m_position.x <= reach)
    {
        m_onScreen = true;
        if (!m_emitter && particles->EmitterExists(m_constFX))
            m_emitter = particles->AddEmitter(m_constFX, &m_emitter, nullptr);
    }
    else
    {
        StopEmitter();
        m_onScreen = false;
        // Removed only once 64 units past the left edge, and never while rewinding, when it may
        // move back on screen.
        if (m_position.x < -(w / 2.0f + 64.0f) && !game_work.rewinding)
            m_killed = true;
    }
    // The particles work in level coordinates.
    if (m_emitter)
        m_emitter->m_position = m_position - (level ? level->GetOffset() : _Vector2<float>(0.0f, 0.0f));
    m_file.Update(0.0f);
}

void ParalaxObject::Draw(Game&)
{
    if (!m_onScreen)
        return;
    const _Vector2<float> shake = game_work.pLevel ? game_work.pLevel->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    m_file.Draw(m_position + shake, 0.0f, Colour::White, m_scale, false);
}

bool ParalaxObject::SaveState(Ombrel::File* file)
{
    PARALAX_OBJ_SAVE_INFO info = {};
    info.x = m_position.x;
    info.y = m_position.y;
    info.paralaxSpeed = m_paralaxSpeed;
    info.priority = m_priority;
    info.spriteHash = m_spriteHash;
    info.constFX = m_constFX;
    info.scaleX = m_scale.x;
    info.scaleY = m_scale.y;
    info.velocityX = m_velocity.x;
    info.velocityY = m_velocity.y;
    // The sprite's playback record follows the 40 bytes, and LoadState must read them in the same
    // order.
    return ActorWrite(file, info) && m_file.SaveState(file);
}

bool ParalaxObject::LoadState(Ombrel::File* file)
{
    PARALAX_OBJ_SAVE_INFO info;
    if (!ActorRead(file, info))
        return false;
    m_position = _Vector2<float>(info.x, info.y);
    m_paralaxSpeed = info.paralaxSpeed;
    m_priority = info.priority;
    m_spriteHash = info.spriteHash;
    m_constFX = info.constFX;
    m_scale = _Vector2<float>(info.scaleX, info.scaleY);
    m_velocity = _Vector2<float>(info.velocityX, info.velocityY);
    // No sprite pointer is saved; the hash finds the definition among the loaded object sprites.
    if (objectSpriteInfo* def = LevelGeneration::GetObjectSprite(m_spriteHash))
        m_file.Init(&def->sprite);
    return m_file.LoadState(file);
}
