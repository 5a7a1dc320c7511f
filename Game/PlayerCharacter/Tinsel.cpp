/*
 * Runs one tinsel strand and the state that strands share. Init makes the new strand the one being
 * laid and restarts the shared spawn delay and position phase. Update adds a point per frame until
 * the emit time runs out, moves every point, and kills the strand once its tracked point leaves
 * the screen on the left. The shared phase advances in the first Update after a Draw, so it moves
 * once per frame however many strands exist, provided a frame's Updates all come before its Draws.
 * Draw rebuilds the strip from the ring and draws it with the level offset and shake added.
 */
#include "Game/PlayerCharacter/Tinsel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Math/EngineMath.h"

Tinsel* Tinsel::sSpawning = nullptr;
float Tinsel::sSpawnTimeDelay = 0.0f;
float Tinsel::m_posTime = 0.0f;
Ombrel::Texture2DPtr Tinsel::p_tinselTexture[2];

namespace
{
    // The shared phase has advanced in this frame.
    bool updatedThisFrame = false;

    // Sine of an angle given in degrees.
    float TinselSinDegrees(float degrees)
    {
        return std::sin(degrees * 3.14159265f / 180.0f);
    }



    // The level's scroll offset, or zero without a level; subtracting it gives level coordinates.
    _Vector2<float> TinselOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }
}

// Registers as actor type 28; each strand's random traits and the vertex normals are set only in
// Init.
Tinsel::Tinsel() : Actor(28), m_wave(0.0f), m_head(0), m_colourIndex(0), m_emitTime(0.0f), m_count(0), m_airFriction(0.0f)
{
    std::memset(m_verts, 0, sizeof m_verts);
    for (TinselPoint& p : m_points)
        p = TinselPoint();
}

Tinsel::~Tinsel()
{
    // A destroyed strand must not remain the one being laid, or IsSpawningTinsel would keep
    // answering true.
    if (sSpawning == this)
        sSpawning = nullptr;
}

void Tinsel::LoadContent()
{
    for (int i = 0; i < 2; ++i)
    {
        char name[64];
        // Slots 0 and 1 get tinsel1 and tinsel2, chosen by each strand's colour index.
        std::snprintf(name, sizeof name, "textures/Effects/Vorizuv/ChristmasTree/tinsel%i.tex", i + 1);
        p_tinselTexture[i] = Ombrel::Simple2DSystem::LoadImage(name);
    }
}

void Tinsel::UnloadContent()
{
    for (Ombrel::Texture2DPtr& texture : p_tinselTexture)
        texture.Clear();
}

void Tinsel::UpdateTimer()
{
    // Counts the shared delay down by frame time; it may end slightly below zero, which
    // IsSpawningTinsel treats as finished.
    if (sSpawnTimeDelay > 0.0f)
        sSpawnTimeDelay -= game_work.frameTime;
}

void Tinsel::Init(ActorTemplate*)
{
    m_posTime = 0.0f;
    m_colourIndex = static_cast<s32>(mt.genrand_int31() % 2);
    m_wave = 0.0f;
    // Decorations are fired for 0.2..0.4 s from now, and the strand emits for 0.1..0.175 s, about
    // 6 to 11 frames at 60 per second.
    sSpawnTimeDelay = static_cast<float>(mt.genrand_real1() * 0.2 + 0.2);
    m_emitTime = static_cast<float>(mt.genrand_real1() * 0.075 + 0.1);
    // Above 1 a point in the air speeds up.
    m_airFriction = static_cast<float>(mt.genrand_real1() * 0.21 + 0.8);
    for (Ombrel::QUADCUSTOMVERTEX& v : m_verts)
    {
        v.x = v.y = v.z = 0.0f;
        v.nx = v.ny = 0.0f;
        v.nz = 1.0f;
        v.u = v.v = 0.5f;
    }
    // The newest strand replaces any earlier one as the one being laid.
    sSpawning = this;
    m_count = 0;
    m_head = 0;
}

void Tinsel::Update(Game&)
{
    const float dt = game_work.frameTime;
    // The point is added before the time is checked again, so every strand gets at least one
    // point; afterwards the strand stops being the spawning one.
    if (m_emitTime > 0.0f)
    {
        AddPoint();
        m_emitTime -= dt;
    }
    else if (sSpawning == this)
        sSpawning = nullptr;
    // Unlike the rainbow's, the new point is moved in the same frame it is added.
    UpdatePoints();
    // This strand's wave turns once a second, and the shared phase four times a second.
    m_wave += 360.0f * dt;
    MathHelper::WrapAngle(m_wave);
    if (!updatedThisFrame)
    {
        updatedThisFrame = true;
        m_posTime += 1440.0f * dt;
        MathHelper::WrapAngle(m_posTime);
    }
    // Head and count both start at 0 and rise together until the count caps at 63, so until then
    // this index is the newest point; adding the offset gives its screen x.
    const float x = m_points[Ring(m_count)].position.x + TinselOffset().x;
    // Half the screen width plus a margin of 16, truncated: a screen 480 wide gives 256.
    const float half = static_cast<float>(static_cast<s32>(game_work.screenSize.x / 2.0f + 16.0f));
    if (x >= -half && x <= half)
        m_onScreen = true;
    else
    {
        m_onScreen = false;
        // Only leaving on the left kills the strand; beyond the right edge it is just hidden.
        if (x < 0.0f)
            m_killed = true;
    }
}

void Tinsel::AddPoint()
{
    // The count caps at 63 in a ring of 64, so the slot the head moves into is never a counted
    // point.
    m_count = m_count + 1 < POINT_RING - 1 ? m_count + 1 : POINT_RING - 1;
    m_head = (m_head + 1) % POINT_RING;
    TinselPoint& p = m_points[m_head];
    const float velocity = game_work.pLevel ? game_work.pLevel->Velocity() : 0.0f;
    p.velocity = _Vector2<float>(velocity, Math::SinIdx(static_cast<u16>(static_cast<s32>(m_wave * 182.0f))) * 80.0f - 600.0f);
    const _Vector2<float> fire = game_work.pPlayer ? game_work.pPlayer->GetFirePos() : _Vector2<float>(0.0f, 0.0f);
    p.position = fire - TinselOffset();
    // A sway of up to 8 and a floor offset of up to 4 follow the shared phase a quarter turn
    // apart, so floors lie between -144 and -136.
    p.position.x += 8.0f * TinselSinDegrees(m_posTime);
    p.width = 10.0f;
    p.floorOffset = 4.0f * TinselSinDegrees(m_posTime + 90.0f);
    // White, with up to 30 percent of the tint where the wave peaks.
    const float s = std::fabs(TinselSinDegrees(m_posTime));
    // For example, s = 0.75 gives f = 0.25 * 2 * 0.3 = 0.15.
    const float f = s <= 0.5f ? 0.0f : (s >= 1.0f ? 0.3f : (s - 0.5f) * 2.0f * 0.3f);
    const Colour base = m_colourIndex == 1 ? Colour(83, 0, 33, 255) : Colour(7, 0, 60, 255);
    p.colour = Colour::Lerp(base, Colour::White, f);
}

void Tinsel::UpdatePoints()
{
    const float dt = game_work.frameTime;
    for (int i = 0; i < m_count; ++i)
    {
        TinselPoint& p = m_points[Ring(m_head - i)];
        const float t = GetProgressBetween(static_cast<float>(i) / 64.0f, 0.0f, 1.0f, true);
        p.position = p.position + p.velocity * dt;
        p.velocity.y -= 100.0f * dt;
        p.velocity.y *= GetFrictionValue(0.975f, dt);
        // On its floor a point stops falling and slides with 0.9 friction; in the air the strand's
        // own friction applies.
        const float floor = p.floorOffset - 140.0f;
        if (p.position.y <= floor)
        {
            p.velocity.x *= GetFrictionValue(0.9f, dt);
            p.position.y = floor;
            p.velocity.y = 0.0f;
        }
        else
            p.velocity.x *= GetFrictionValue(m_airFriction, dt);
        // The pull toward the newer, already updated neighbour grows with age and smooths the
        // ribbon.
        if (i >= 1)
            p.position.y += (m_points[Ring(m_head - i + 1)].position.y - p.position.y) * t * 0.5f;
        p.width += (10.0f - p.width) * 0.15f;
    }
}

int Tinsel::CalcVerts()
{
    if (m_count <= 1)
        return 0;
    int n = 0;
    auto write = [this, &n](_Vector2<float> at, Colour colour, float u, float v) {
        // At most 62 segments of 5 or 6 vertices use 371 of the 408 entries.
        if (n >= VERT_COUNT)
            return;
        Ombrel::QUADCUSTOMVERTEX& vertex = m_verts[n++];
        vertex.x = at.x;
        vertex.y = at.y;
        vertex.color = colour.PlatformColour();
        vertex.u = u;
        vertex.v = v;
    };
    for (int i = 0; i + 1 < m_count; ++i)
    {
        const TinselPoint& cur = m_points[Ring(m_head - i)];
        const bool hasPrev = i >= 1, hasNext = i <= 62, hasAfter = i <= 61;
        const TinselPoint& prev = m_points[Ring(m_head - i + 1)];
        const TinselPoint& next = m_points[Ring(m_head - i - 1)];
        const TinselPoint& after = m_points[Ring(m_head - i - 2)];
        const _Vector2<float> d1 = hasNext ? NormalisedOrZero(next.position - cur.position) : _Vector2<float>(1.0f, 0.0f);
        const _Vector2<float> d0 = hasPrev ? NormalisedOrZero(cur.position - prev.position) : d1;
        const _Vector2<float> d2 = hasAfter ? NormalisedOrZero(after.position - next.position) : d1;
        // Each segment's band runs from -0.5 of the averaged joint normal to the centre line, with
        // u 0 on the outer edge and u 1 on the centre.
        const _Vector2<float> oc = (LeftNormal(d0) + LeftNormal(d1)) * (0.5f * cur.width);
        const _Vector2<float> on = (LeftNormal(d1) + LeftNormal(d2)) * (0.5f * next.width);
        float vNext = hasNext ? 0.5f : 0.0f, vCur = hasNext ? 1.0f : 0.5f;
        if (!hasPrev)
            std::swap(vNext, vCur);
        for (float s : {-0.5f, 0.0f})
        {
            const float u = s < 0.0f ? 0.0f : 1.0f;
            const _Vector2<float> a = cur.position + oc * s;
            write(a, cur.colour, u, vCur);
            if (s < 0.0f && i >= 1)
                write(a, cur.colour, u, vCur);
            write(next.position + on * s, next.colour, u, vNext);
        }
        // Repeats the last centre vertex for the zero-area join with the next segment's doubled
        // first vertex.
        write(next.position, next.colour, 1.0f, vNext);
    }
    return n;
}

void Tinsel::Draw(Game&)
{
    // Clearing the flag here lets the next frame's first Update advance the shared phase.
    updatedThisFrame = false;
    const int n = CalcVerts();
    if (n == 0 || !game_work.pBatch)
        return;
    const _Vector2<float> shake = game_work.pLevel ? game_work.pLevel->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    // The colour index picks the texture, and adding the offset and shake turns the level
    // coordinates back into screen positions.
    game_work.pBatch->AddVerts(7, p_tinselTexture[m_colourIndex], m_verts, n, true, TinselOffset() + shake, 1.0f, 0.0f,
                               Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
}
