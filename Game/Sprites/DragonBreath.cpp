/*
 * Moves, ages, draws and saves one breath particle. LoadContent fills the two shared static
 * textures that Init, Draw and LoadState choose from, so it must run before any particle is set up
 * or restored. Each Update moves and spins the particle in 1/60 s units scaled by the frame time
 * and keeps it within y ±130. It kills the particle past either side edge, grows it while life
 * remains, then shrinks it until it dies. Only flames then test their box against one actor type,
 * and Draw tints smoke and the dying particle from life and scale.
 */
#include "Game/Sprites/DragonBreath.h"

#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/DragonBreathTemplate.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"

Ombrel::Texture2DPtr DragonBreath::m_texture;
Ombrel::Texture2DPtr DragonBreath::m_smokeTexture;

namespace
{
    float BreathSign(float v)
    {
        return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }

    float BreathTextureWidth(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    }

    float BreathTextureHeight(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    }
}

DragonBreath::DragonBreath()
    : Actor(25), m_layer(LAYER_FLAME), m_rotation(0.0f), m_spin(0.0f), m_velocity(0.0f, 0.0f), m_scale(0.75f),
      m_maxScale(1.0f), m_life(0.0f), m_totalLife(0.0f), m_friction(1.0f), m_frictionDelay(0.0f)
{
}

DragonBreath::~DragonBreath()
{
    Destroy();
}

void DragonBreath::LoadContent()
{
    m_texture = Ombrel::Simple2DSystem::LoadImage("particles/flame.tex");
    m_smokeTexture = Ombrel::Simple2DSystem::LoadImage("particles/dust.tex");
}

void DragonBreath::UnloadContent()
{
    m_texture.Clear();
    m_smokeTexture.Clear();
}

void DragonBreath::Init(ActorTemplate* tmpl)
{
    // A draw of 0 gives a spin of -1 and a draw of 1 gives 7, so most particles turn one way.
    m_spin = static_cast<float>(mt.genrand_real1()) * 8.0f - 1.0f;
    // The random peak size runs from 1.4 (draw 0) to 2.0 (draw 1).
    m_maxScale = static_cast<float>(mt.genrand_real1()) * 0.6f + 1.4f;
    m_particleTexture = m_texture;
    m_layer = LAYER_FLAME;
    // Without a template, velocity, friction, delay and life keep the values they already had;
    // only spin, peak size, texture and layer are set.
    if (const DragonBreathTemplate* t = static_cast<DragonBreathTemplate*>(tmpl))
    {
        m_velocity = t->velocity;
        m_friction = t->friction;
        m_frictionDelay = t->frictionDelay;
        m_life = t->life;
        m_particleTexture = t->isFlame ? m_texture : m_smokeTexture;
        m_layer = t->isFlame ? LAYER_FLAME : LAYER_SMOKE;
    }
    // The starting life is kept so that Update's half-life test and Draw's smoke fade have a fixed
    // reference.
    m_totalLife = m_life;
}

void DragonBreath::Destroy()
{
    m_particleTexture.Clear();
}

void DragonBreath::Update(Game& game)
{
    const float dt = game_work.frameTime;
    // Spin and velocity are per 1/60 s, so 60 * dt turns them into this frame's step; at dt = 1/60
    // the step is exactly one unit of each.
    m_rotation += m_spin * 60.0f * dt;
    m_position += m_velocity * (60.0f * dt);
    // In the second half of its life, smoke gains 7.5 per second in y. With a life of 2 s, this
    // starts once 1 s is left.
    if (!IsFlame() && m_life < m_totalLife / 2.0f)
        m_velocity.y += 7.5f * dt;
    // The friction delay leaves the launch speed undamped until it runs out; after that
    // GetFrictionValue scales the velocity every frame.
    if (m_frictionDelay <= 0.0f)
        m_velocity *= GetFrictionValue(m_friction, dt);
    // A particle at or past ±130 that is still moving outward is pinned to the limit with no y
    // speed. For example, y = 135 with vy = 2 becomes y = 130 with vy = 0. One already heading
    // back inward is left alone.
    if ((m_position.y <= -130.0f || m_position.y >= 130.0f) && BreathSign(m_velocity.y) == BreathSign(m_position.y))
    {
        m_velocity.y = 0.0f;
        m_position.y = 130.0f * BreathSign(m_position.y);
    }
    // The flame's width bounds the smoke too.
    const float edge = game_work.screenSize.x / 2.0f + BreathTextureWidth(m_texture) / 4.0f;
    // The particle dies once past half the screen width plus a quarter of the flame texture's
    // width. For a 480-wide screen and a 128-wide texture, that is ±272.
    if (m_position.x >= edge || m_position.x <= -edge)
    {
        m_killed = true;
        return;
    }
    // The timers count down only after the move, and the delay may go below zero.
    m_life -= dt;
    m_frictionDelay -= dt;
    // Once life is spent, the particle shrinks by 3.75 a second and dies at 0.05, so a particle at
    // scale 2.0 lasts about 0.52 s more. Before that it grows by 2 a second up to its peak, so
    // from 0.75 it reaches 1.4 in 0.325 s.
    if (m_life <= 0.0f)
    {
        m_scale -= 3.75f * dt;
        if (m_scale <= 0.05f)
        {
            m_killed = true;
            return;
        }
    }
    else
        m_scale = m_scale + 2.0f * dt < m_maxScale ? m_scale + 2.0f * dt : m_maxScale;
    if (!IsFlame())
        return;

    // The box in collision coordinates: screen pixels from the lower-left corner.
    const float sx = m_scale * BreathTextureWidth(m_texture);
    const float sy = m_scale * BreathTextureHeight(m_texture);
    // Position is measured from the screen centre, so half the screen is added. For a 480×320
    // screen, a particle at (0, 0) with scale 1 and a 64×64 texture gets left 208, right 272,
    // bottom 192, top 128. Each edge is truncated toward zero.
    const long left = static_cast<long>(m_position.x - sx / 2.0f + game_work.screenSize.x / 2.0f);
    const long right = left + static_cast<long>(sx);
    const long bottom = static_cast<long>(m_position.y + sy / 2.0f + game_work.screenSize.y / 2.0f);
    const long top = bottom - static_cast<long>(sy);
    m_rect.Set(top, left, bottom, right);
    // The actor type hit is 29 while PERK_NO_SCIENTISTS is in use, otherwise 12.
    const long target =
        PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS) ? 29 : 12;
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    // The loop walks that type's actors by index until GetActor returns null. It stops at the
    // first on-screen actor that collides, so a flame triggers at most one collision response per
    // frame.
    for (long n = 0;; ++n)
    {
        Actor* victim = actors->GetActor(target, n, &it);
        if (!victim)
            return;
        if (victim->IsOnScreen() && victim->IsColliding(game, &m_rect))
        {
            victim->CollisionResponse(game, this);
            return;
        }
    }
}

void DragonBreath::Draw(Game&)
{
    // Nothing is drawn while off screen, without a texture, or without a level or batch.
    if (!m_onScreen || !m_particleTexture || !game_work.pLevel || !game_work.pBatch)
        return;
    const bool smoke = !IsFlame();
    Colour colour = smoke ? Colour(138, 133, 127, 128) : Colour::White;
    if (smoke && m_life > 0.0f)
    {
        // t is life divided by half the total life. While at least half the life is left, t ≥ 1
        // and the alpha is 0. Below that, alpha grows as 1 - t: with a total of 2 s and 0.5 s
        // left, t = 0.5 and the alpha is 64 of 128.
        const float t = m_totalLife > 0.0f ? m_life / (m_totalLife / 2.0f) : 1.0f;
        const float f = t <= 0.0f ? 1.0f : (t >= 1.0f ? 0.0f : 1.0f - t);
        colour.a = static_cast<u8>(static_cast<float>(colour.a) * f);
    }
    if (m_life <= 0.0f)
    {
        // u is 0 at full size and rises toward 1 as the particle shrinks, clamped to [0, 1]. For
        // example, scale 1.0 of a peak of 2.0 gives u = 0.5, which weights the Lerp between the
        // end colour and the current one.
        float u = m_maxScale != 0.0f ? 1.0f - m_scale / m_maxScale : 1.0f;
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
        const Colour end = smoke ? Colour(92, 89, 85, 0) : Colour(255, 138, 0, 76);
        colour = Colour::Lerp(end, colour, u);
    }
    // The level's shake is added only when drawing, so the position that Update moves and collides
    // with stays unshaken.
    const _Vector2<float> at = m_position + game_work.pLevel->ShakeOffset();
    game_work.pBatch->Add(m_layer, m_particleTexture, at, colour, m_scale * BreathTextureWidth(m_particleTexture),
                          m_scale * BreathTextureHeight(m_particleTexture), 0.0f, 1.0f, 0.0f, 1.0f, m_rotation);
}

bool DragonBreath::SaveState(Ombrel::File* file)
{
    // The record holds twelve floats in bytes 0–47 and the layer in bytes 48–51, making 52 bytes,
    // SAVE_RECORD_SIZE. LoadState reads the same order. A null file returns false without writing.
    u8 record[SAVE_RECORD_SIZE];
    const float fields[12] = {m_position.x, m_position.y, m_rotation, m_spin,     m_velocity.x,     m_velocity.y,
                              m_scale,      m_maxScale,   m_life,     m_friction, m_frictionDelay, m_totalLife};
    std::memcpy(record, fields, sizeof fields);
    std::memcpy(record + 48, &m_layer, 4);
    return file && file->Write(record, SAVE_RECORD_SIZE);
}

bool DragonBreath::LoadState(Ombrel::File* file)
{
    u8 record[SAVE_RECORD_SIZE];
    // The whole record is read and its layer checked before any field is set, so a rejected record
    // leaves the particle as it was.
    if (!file || !file->Read(record, SAVE_RECORD_SIZE))
        return false;
    s32 layer = 0;
    std::memcpy(&layer, record + 48, 4);
    // The layer picks the draw layer: only the flame's and the smoke's are ours.
    if (layer != LAYER_FLAME && layer != LAYER_SMOKE)
        return false;
    float fields[12];
    std::memcpy(fields, record, sizeof fields);
    m_position = _Vector2<float>(fields[0], fields[1]);
    m_rotation = fields[2];
    m_spin = fields[3];
    m_velocity = _Vector2<float>(fields[4], fields[5]);
    m_scale = fields[6];
    m_maxScale = fields[7];
    m_life = fields[8];
    m_friction = fields[9];
    m_frictionDelay = fields[10];
    m_totalLife = fields[11];
    m_layer = layer;
    // Textures are not in the record, so the texture is picked again from the layer; this needs
    // LoadContent to have run.
    m_particleTexture = m_layer == LAYER_FLAME ? m_texture : m_smokeTexture;
    return true;
}
