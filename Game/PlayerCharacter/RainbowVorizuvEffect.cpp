/*
 * Runs the rainbow vorizuv's visuals each frame. Update first ages the existing ribbon points and
 * sparkles, spawns a sparkle while thrust is held, and eases the intensity that drives fall speed,
 * colour cycling and alpha; then it adds one new point at the nozzle. Points and sparkles live in
 * two rings addressed by head and age. Each ring is trimmed after its last visible or living
 * entry, so the old end drops away as it fades. Draw rebuilds the strip vertices from the ring,
 * adds back the level offset and shake, and draws the glow and sparkles on top; Init must run
 * first, since it loads both textures and the palette.
 */
#include "Game/PlayerCharacter/RainbowVorizuvEffect.h"

#include <cmath>
#include <cstring>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Math/EngineMath.h"

namespace
{
    // A float in 0..1 from the shared twister; each call advances it, so the four draws in Update
    // differ.
    float RainbowRand()
    {
        return static_cast<float>(mt.genrand_real1());
    }



    // The level's scroll offset, or zero without a level; subtracting it turns a screen position
    // into level coordinates, and adding it back reverses that.
    _Vector2<float> RainbowOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    // The level's scroll velocity, or 0 when there is no level.
    float RainbowVelocity()
    {
        return game_work.pLevel ? game_work.pLevel->Velocity() : 0.0f;
    }
}

RainbowVorizuvEffect::RainbowVorizuvEffect()
    : m_pointHead(0), m_pointCount(0), m_sparkleHead(0), m_sparkleCount(0), m_intensity(0.0f), m_fallSpeed(0.0f),
      m_phase(0.0f), m_colourTime(0.0f), m_sparkleTimer(0.0f)
{
    // The vertices are zeroed here and get their fixed normal and texture coordinates only in
    // Init.
    std::memset(m_verts, 0, sizeof m_verts);
    for (RaindowPoint& p : m_points)
        p = RaindowPoint();
    for (Sparkle& s : m_sparkles)
        s = Sparkle();
}

RainbowVorizuvEffect::~RainbowVorizuvEffect()
{
    m_glowTexture.Clear();
    m_sparkleTexture.Clear();
}

void RainbowVorizuvEffect::Init()
{
    m_pointHead = m_pointCount = m_sparkleHead = m_sparkleCount = 0;
    m_sparkleTimer = 0.0f;
    // A sparkle spawned in the first held Update uses this value, since Update recomputes the fall
    // speed only after spawning.
    m_fallSpeed = -10.0f;
    m_intensity = 0.0f;
    const Colour palette[6] = {Colour(255, 100, 100, 255), Colour(255, 222, 40, 255), Colour(112, 255, 83, 255),
                               Colour(95, 226, 255, 255),  Colour(44, 119, 255, 255), Colour(251, 121, 255, 255)};
    for (int i = 0; i < 6; ++i)
        m_palette[i] = palette[i];
    m_phase = 0.0f;
    m_colourTime = 0.0f;
    // The strip samples the middle of the white texture.
    for (Ombrel::QUADCUSTOMVERTEX& v : m_verts)
    {
        v.x = v.y = v.z = 0.0f;
        v.nx = v.ny = 0.0f;
        v.nz = 1.0f;
        v.u = v.v = 0.5f;
    }
    // Loaded here rather than in the constructor, so Draw needs Init to have run.
    m_glowTexture = Ombrel::Simple2DSystem::LoadImage("textures/Effects/Vorizuv/rainbowGlow.tex");
    m_sparkleTexture = Ombrel::Simple2DSystem::LoadImage("textures/Effects/Vorizuv/rainbowSparkle.tex");
}

void RainbowVorizuvEffect::Update(Player* player, bool held)
{
    const float dt = game_work.frameTime;
    // Existing points move before the new one is added, so the newest point starts this frame
    // exactly at the nozzle.
    UpdatePoints();
    // The timer only counts down while thrust is held, so sparkles stop as soon as it is released.
    if (held)
        m_sparkleTimer -= dt;
    UpdateSparkles();
    // At most one sparkle per update; with a frame longer than the 0.01..0.011 s reset, such as
    // 1/60 s, this spawns one every held frame.
    if (m_sparkleTimer < 0.0f)
    {
        const float r1 = RainbowRand(), r2 = RainbowRand(), r3 = RainbowRand(), r4 = RainbowRand();
        const _Vector2<float> offset(0.0f, -5.0f * r1);
        const _Vector2<float> velocity(LerpF(-60.0f, 250.0f, r2) + RainbowVelocity(),
                                       m_fallSpeed * LerpF(0.65f, 1.35f, r3));
        const _Vector2<float> fire = player ? player->GetFirePos() : _Vector2<float>(0.0f, 0.0f);
        // The nozzle in level coordinates, up to 5 below it and shifted by one frame of level
        // scroll.
        AddSparkle(fire + offset - RainbowOffset() + _Vector2<float>(RainbowVelocity() * dt, 0.0f), velocity);
        m_sparkleTimer = LerpF(0.01f, 0.011f, r4);
    }
    // One full sway cycle per second.
    m_phase += dt * 360.0f;
    MathHelper::WrapAngle(m_phase);
    // The intensity steps by dt * 10, and the fall speed and colour speed below follow it: at full
    // intensity points fall at 600 and the colours cycle twice a second, while at zero the colours
    // stop changing.
    MathHelper::LinearTransitionTo(m_intensity, held ? 1.0f : 0.0f, dt * 10.0f);
    m_fallSpeed = LerpF(-150.0f, -600.0f, m_intensity);
    m_colourTime = MathHelper::Wrap(m_colourTime + m_intensity * dt * 2.0f, 0.0f, 1.0f);
    // A point is added even when not held; its alpha is scaled by the intensity, so at zero it is
    // invisible, and UpdatePoints drops it only when no older point is visible.
    AddPoint(player, held);
}

void RainbowVorizuvEffect::AddPoint(Player* player, bool)
{
    const float dt = game_work.frameTime;
    // The count caps at 63 in a ring of 64, so the slot the head moves into is never a counted
    // point; at the cap the oldest point is lost.
    m_pointCount = m_pointCount + 1 < POINT_RING - 1 ? m_pointCount + 1 : POINT_RING - 1;
    m_pointHead = (m_pointHead + 1) % POINT_RING;
    RaindowPoint& p = m_points[m_pointHead];
    const u16 sway = static_cast<u16>(static_cast<s32>(m_phase * 182.0f));
    p.vel = _Vector2<float>(RainbowVelocity(), Math::SinIdx(sway) * 80.0f + m_fallSpeed);
    const _Vector2<float> fire = player ? player->GetFirePos() : _Vector2<float>(0.0f, 0.0f);
    // Level coordinates one frame of scroll ahead; the level's speed terms below then subtract a
    // further frame of its own movement.
    p.pos = fire - RainbowOffset() + _Vector2<float>(p.vel.x * dt, 0.0f);
    Level* level = game_work.pLevel;
    if (level)
        p.pos.x -= (level->LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) * level->VelocityModifier() * dt;
    // Starts narrow; UpdatePoints widens it toward 32.
    p.width = 8.0f;
    for (int i = 0; i < 4; ++i)
    {
        // The four stripes sample the colour time shifted by -0.375, -0.1875, 0 and 0.1875, so
        // neighbouring stripes show neighbouring hues.
        GetColourAtTime(m_colourTime + (static_cast<float>(i) / 4.0f - 0.5f) * 0.75f, &p.colours[i]);
        // At full intensity the alpha reaches 255 * 0.9, truncated to 229.
        p.colours[i].a = static_cast<u8>(static_cast<float>(p.colours[i].a) * LerpF(0.0f, 0.9f, m_intensity));
    }
}

void RainbowVorizuvEffect::GetColourAtTime(float t, Colour* out)
{
    // Six palette segments over 0..1: t = 0.25 gives x = 1.5, k = 1 and f = 0.5, a half mix of
    // entries 1 and 2; the modulo keeps k = 6 from a wrapped 1.0 in range.
    const float x = MathHelper::Wrap(t, 0.0f, 1.0f) * 6.0f;
    const int k = static_cast<int>(std::floor(x));
    const float f = x - std::floor(x);
    *out = Colour::Lerp(m_palette[(k + 1) % 6], m_palette[k % 6], f);
}

void RainbowVorizuvEffect::UpdatePoints()
{
    const float dt = game_work.frameTime;
    int lastVisible = -1;
    for (int i = 0; i < m_pointCount; ++i)
    {
        // Age 0 is the newest point, and ages run backwards round the ring.
        RaindowPoint& p = m_points[Slot(m_pointHead, i, POINT_RING)];
        const float t = GetProgressBetween(static_cast<float>(i) / 64.0f, 0.0f, 1.0f, true);
        p.pos = p.pos + p.vel * dt;
        p.vel.y -= 100.0f * dt;
        p.vel.x *= GetFrictionValue(0.75f, dt);
        p.vel.y *= GetFrictionValue(0.95f, dt);
        // Below -120 a point slows further and loses 10 alpha per update, reaching zero after
        // about 26 updates.
        if (p.pos.y < -120.0f)
        {
            p.vel.y *= GetFrictionValue(0.75f, dt);
            // Per update, not per second.
            for (Colour& c : p.colours)
                c.a = static_cast<u8>(c.a > 10 ? c.a - 10 : 0);
        }
        // The floor clamps the position but leaves the velocity alone.
        if (p.pos.y <= -136.0f)
            p.pos.y = -136.0f;
        // Each point is pulled toward its newer neighbour, which was already updated in this pass,
        // with a weight that grows with age; this smooths the ribbon's tail.
        if (i >= 1)
        {
            const RaindowPoint& newer = m_points[Slot(m_pointHead, i - 1, POINT_RING)];
            p.pos.y += (newer.pos.y - p.pos.y) * t * 0.5f;
        }
        // The width closes 15 percent of its gap to 32 per update, so 8 becomes 11.6.
        p.width += (32.0f - p.width) * 0.15f;
        // Only the oldest visible point sets the count; invisible points newer than it stay.
        if (p.colours[0].a || p.colours[1].a || p.colours[2].a || p.colours[3].a)
            lastVisible = i;
    }
    // Faded points at the old end go.
    m_pointCount = lastVisible + 1;
}

int RainbowVorizuvEffect::CalcVerts()
{
    // A strip needs at least two points.
    if (m_pointCount <= 1)
        return 0;
    int n = 0;
    auto write = [this, &n](_Vector2<float> at, Colour colour) {
        // At most 62 segments of 9 or 10 vertices use 619 of the 680 entries.
        if (n >= VERT_COUNT)
            return;
        m_verts[n].x = at.x;
        m_verts[n].y = at.y;
        m_verts[n].color = colour.PlatformColour();
        ++n;
    };
    for (int i = 0; i + 1 < m_pointCount; ++i)
    {
        const RaindowPoint& cur = m_points[Slot(m_pointHead, i, POINT_RING)];
        const RaindowPoint& next = m_points[Slot(m_pointHead, i + 1, POINT_RING)];
        // Ages rise toward the old end, so each segment runs from a newer point to an older one;
        // the two ends of the chain reuse this segment's direction.
        const _Vector2<float> dirA = NormalisedOrZero(next.pos - cur.pos);
        const _Vector2<float> dirB =
            i >= 1 ? NormalisedOrZero(cur.pos - m_points[Slot(m_pointHead, i - 1, POINT_RING)].pos) : dirA;
        const _Vector2<float> dirC = i + 2 < m_pointCount
                                         ? NormalisedOrZero(m_points[Slot(m_pointHead, i + 2, POINT_RING)].pos - next.pos)
                                         : dirA;
        // Averaging the normals at each joint lets neighbouring segments meet without gaps; the
        // stripes lie at -0.5, -0.25, 0 and 0.25 of this vector.
        const _Vector2<float> nCur = (LeftNormal(dirB) + LeftNormal(dirA)) * (0.5f * cur.width);
        const _Vector2<float> nNext = (LeftNormal(dirA) + LeftNormal(dirC)) * (0.5f * next.width);
        for (int j = 0; j < 4; ++j)
        {
            const float s = static_cast<float>(j) / 4.0f - 0.5f;
            const _Vector2<float> a = cur.pos + nCur * s;
            write(a, cur.colours[j]);
            // Degenerate triangles join the segments.
            if (j == 0 && i > 0)
                write(a, cur.colours[j]);
            write(next.pos + nNext * s, next.colours[j]);
        }
        // Repeats the last outer vertex so that, together with the doubled first vertex of the
        // next segment, the join adds only zero-area triangles.
        write(next.pos + nNext * 0.25f, next.colours[3]);
    }
    return n;
}

void RainbowVorizuvEffect::AddSparkle(const _Vector2<float>& position, const _Vector2<float>& velocity)
{
    // Same ring rule as the points: at most 31 of the 32 slots are counted.
    m_sparkleCount = m_sparkleCount + 1 < SPARKLE_RING - 1 ? m_sparkleCount + 1 : SPARKLE_RING - 1;
    m_sparkleHead = (m_sparkleHead + 1) % SPARKLE_RING;
    Sparkle& s = m_sparkles[m_sparkleHead];
    s.pos = position;
    s.vel = velocity;
    s.age = 0.0f;
    s.rotation = 0.0f;
    // Picks one of four quarter-width frames of the sparkle texture.
    s.frame = static_cast<s32>(mt.genrand_int31() % 4);
}

void RainbowVorizuvEffect::UpdateSparkles()
{
    const float dt = game_work.frameTime;
    // Sparkles run at half speed over a life of 0.4 s.
    const float h = dt * 0.5f;
    int lastLiving = -1;
    for (int i = 0; i < m_sparkleCount; ++i)
    {
        Sparkle& s = m_sparkles[Slot(m_sparkleHead, i, SPARKLE_RING)];
        s.age += dt / 0.4f;
        s.pos = s.pos + s.vel * h;
        s.vel.x *= GetFrictionValue(0.95f, h);
        s.vel.y *= GetFrictionValue(0.95f, h);
        // Bounces off the floor, keeping 35 percent of the speed, reversed.
        if (s.pos.y < -136.0f)
        {
            s.pos.y = -136.0f;
            s.vel.y *= -0.35f;
        }
        if (s.age < 1.0f)
            lastLiving = i;
    }
    m_sparkleCount = lastLiving + 1;
}

void RainbowVorizuvEffect::Draw(Player* player)
{
    Batch* batch = game_work.pBatch;
    // Nothing is drawn without a batch or a player, or while the task manager reports task 6.
    if (!batch || !player || (game_work.pTaskManager && game_work.pTaskManager->GetTask() == 6))
        return;
    Level* level = game_work.pLevel;
    const _Vector2<float> shake = level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    const int n = CalcVerts();
    if (n > 0)
        batch->AddVerts(8, Game::GetInstance()->GetWhiteTexture(), m_verts, n, true, RainbowOffset() + shake, 1.0f,
                        0.0f, Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
    // The colour time picks one of four glow frames; 0.6 gives u = 0.5.
    const float u = std::floor(m_colourTime * 4.0f) / 4.0f;
    const u16 a = static_cast<u16>(static_cast<s32>(m_colourTime * 131072.0f) % 65536);
    const float s = std::fabs(Math::SinIdx(a));
    // The glow sits at the nozzle's screen position; s = 1 makes it 24 wide and 12 tall, s = 0
    // makes it 16 by 16, and its alpha follows the intensity.
    batch->Add(12, m_glowTexture, player->GetFirePos() + shake, Colour(255, 255, 255, static_cast<u8>(m_intensity * 255.0f)),
               16.0f + 8.0f * s, 16.0f - 4.0f * s, u, u + 0.25f, 0.0f, 1.0f, 0.0f);
    DrawSparkles();
}

void RainbowVorizuvEffect::DrawSparkles()
{
    Batch* batch = game_work.pBatch;
    if (!batch)
        return;
    Level* level = game_work.pLevel;
    const _Vector2<float> at = RainbowOffset() + (level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f));
    for (int i = 0; i < m_sparkleCount; ++i)
    {
        const Sparkle& s = m_sparkles[Slot(m_sparkleHead, i, SPARKLE_RING)];
        const float u = static_cast<float>(s.frame) / 4.0f;
        // The size grows with the square of age / 0.25 up to age 0.25, then shrinks linearly: age
        // 0.125 gives 0.875 * 12 * 0.25 = 2.625, age 0.25 gives 9 and age 1 gives 0.
        float k = s.age / 0.25f;
        k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
        const float size = (1.0f - s.age) * 12.0f * k * k;
        batch->Add(12, m_sparkleTexture, s.pos + at, Colour::White, size, size, u, u + 0.25f, 0.0f, 1.0f, s.rotation);
    }
}
