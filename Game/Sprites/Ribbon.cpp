/*
 * Simulates and draws a falling ribbon as an actor. Points live in a 64-slot ring counted back
 * from m_head. AddPoint writes the next slot, taking a launch speed from m_wavePhase and an
 * offset, floor and colour from m_spiralAngle. UpdatePoints applies gravity, damping, a floor and
 * a pull towards the newer neighbour to every live point, and CalcVerts turns neighbouring points
 * into strip vertices in m_vertices. Init seeds the ring by adding and simulating INIT_POINTS
 * points in turn; Update only moves existing points and kills the actor once it is off screen to
 * the left.
 */
#include "Game/Sprites/Ribbon.h"

#include <cmath>
#include <cstring>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Math/EngineMath.h"

Ombrel::Texture2DPtr Ribbon::p_texture;

namespace
{
    // One 60 Hz frame in seconds, used as the fixed step while Init lays points out.
    const float RIBBON_STEP = 0.016666668f;

    // A zero-length vector comes back as zero, so coincident points give no side offset instead of
    // a division by zero.
    _Vector2<float> RibbonUnit(_Vector2<float> v)
    {
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        return length > 0.0f ? v * (1.0f / length) : v;
    }

    // A quarter turn anticlockwise: (1,0) becomes (0,1).
    _Vector2<float> RibbonSide(_Vector2<float> v)
    {
        return _Vector2<float>(-v.y, v.x);
    }

    Ombrel::QUADCUSTOMVERTEX RibbonVertex(_Vector2<float> at, const Colour& colour, float u, float v)
    {
        Ombrel::QUADCUSTOMVERTEX vertex;
        vertex.x = at.x;
        vertex.y = at.y;
        vertex.z = 0.0f;
        vertex.nx = 0.0f;
        vertex.ny = 0.0f;
        vertex.nz = 1.0f;
        vertex.color = colour.PlatformColour();
        vertex.u = u;
        vertex.v = v;
        return vertex;
    }
}

Ribbon::Ribbon()
    : Actor(30), m_vertices(), m_points(), m_wavePhase(0.0f), m_spiralAngle(0.0f), m_head(0), m_pointCount(0),
      m_friction(1.0f)
{
}

void Ribbon::LoadContent()
{
    p_texture = Ombrel::Simple2DSystem::LoadImage("textures/Effects/Ribbon.tex");
}

void Ribbon::UnloadContent()
{
    p_texture.Clear();
}

void Ribbon::Init(ActorTemplate*)
{
    // The start angle is random in [0, 360], and m_friction lands in [0.8, 1.01].
    m_spiralAngle = static_cast<float>(mt.genrand_real1()) * 360.0f;
    m_wavePhase = 0.0f;
    m_friction = static_cast<float>(mt.genrand_real1()) * 0.21f + 0.8f;
    // Every vertex starts as transparent black.
    for (Ombrel::QUADCUSTOMVERTEX& vertex : m_vertices)
        vertex = RibbonVertex(_Vector2<float>(0.0f, 0.0f), Colour(0, 0, 0, 0), 0.5f, 0.5f);
    m_pointCount = 0;
    m_head = 0;
    // Points start 32 units above the actor's position.
    _Vector2<float> p = m_position + _Vector2<float>(0.0f, 32.0f);
    const float velocity = game_work.pLevel ? game_work.pLevel->Velocity() : 0.0f;
    // Each step adds a point and then moves all points by one frame. The next point starts half a
    // frame of level velocity further along x. The wave and spiral advance 6 and 24 degrees per
    // step, so 24 points span 144 degrees of wave and 576 degrees of spiral.
    for (int i = 0; i < INIT_POINTS; ++i)
    {
        AddPoint(p);
        p.x += velocity * (1.0f / 60.0f) * 0.5f;
        UpdatePoints(RIBBON_STEP);
        m_wavePhase += 360.0f / 60.0f;
        m_spiralAngle += 1440.0f / 60.0f;
        MathHelper::WrapAngle(m_wavePhase);
        MathHelper::WrapAngle(m_spiralAngle);
    }
}

void Ribbon::AddPoint(_Vector2<float> point)
{
    // The count saturates at 63 while m_head keeps wrapping through 64 slots.
    m_pointCount = m_pointCount + 1 < MAX_POINTS ? m_pointCount + 1 : MAX_POINTS;
    m_head = (m_head + 1) % POINT_RING;
    RibbonPoint& p = m_points[m_head];
    // Degrees are scaled by 182 into the u16 index SinIdx takes; 360 degrees gives 65520.
    const u16 wave = static_cast<u16>(static_cast<s32>(m_wavePhase * 182.0f));
    p.m_vel = _Vector2<float>(0.0f, Math::SinIdx(wave) * 5.0f - 100.0f);
    const float a = MathHelper::DegreesToRads(m_spiralAngle);
    const float s = std::sin(a);
    // The point is placed 8 units round a circle at the spiral angle.
    p.m_pos = point + _Vector2<float>(s * 8.0f, std::cos(a) * 8.0f);
    p.m_width = 10.0f;
    // The floor offset is the spiral's sine a quarter turn on, within ±4.
    p.m_floorOffset = std::sin(MathHelper::DegreesToRads(m_spiralAngle + 90.0f)) * 4.0f;
    const float magnitude = std::fabs(s);
    // h is 0 while |sin| is at most 0.5 and ramps to 1 at |sin| = 1. For example, |sin| = 0.75
    // gives 0.5, halfway between the two reds.
    const float h = magnitude <= 0.5f ? 0.0f : (magnitude >= 1.0f ? 1.0f : (magnitude - 0.5f) * 2.0f);
    p.m_colour = Colour::Lerp(Colour(132, 0, 24, 255), Colour(184, 38, 57, 255), h);
}

void Ribbon::UpdatePoints(float dt)
{
    for (int i = 0; i < m_pointCount; ++i)
    {
        // i counts back from the newest point, wrapping round the ring.
        RibbonPoint& p = m_points[(m_head - i + POINT_RING) % POINT_RING];
        p.m_pos += p.m_vel * dt;
        p.m_vel += _Vector2<float>(0.0f, -50.0f) * dt;
        // Vertical damping uses a fixed factor; horizontal damping below uses this ribbon's
        // m_friction.
        p.m_vel.y *= GetFrictionValue(0.975f, dt);
        // Each point rests between -144 and -136, depending on its own offset.
        const float floor = p.m_floorOffset - 140.0f;
        if (p.m_pos.y <= floor)
        {
            p.m_pos.y = floor;
            p.m_vel.y = 0.0f;
        }
        p.m_vel.x *= GetFrictionValue(m_friction, dt);
        // Each older point is pulled towards its newer neighbour, which this loop has already
        // moved, by i/128 of the gap. For example, point 32 closes a quarter of the gap.
        if (i > 0)
        {
            const RibbonPoint& newer = m_points[(m_head - i + 1 + POINT_RING) % POINT_RING];
            p.m_pos.y += (newer.m_pos.y - p.m_pos.y) * (static_cast<float>(i) / 64.0f) * 0.5f;
        }
        // Width eases 15% of the way towards 10 on each call.
        p.m_width += (10.0f - p.m_width) * 0.15f;
    }
}

void Ribbon::Update(Game&)
{
    UpdatePoints(game_work.frameTime);
    const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    const float x = m_points[m_pointCount % POINT_RING].m_pos.x + offsetX;
    // The bounds are half the screen width plus 16, truncated; a 480-wide screen gives ±256.
    const float c = static_cast<float>(static_cast<s32>(game_work.screenSize.x / 2.0f + 16.0f));
    m_onScreen = x >= -c && x <= c;
    // The actor is killed only when it is off the left side; off the right it is just marked
    // hidden.
    if (!m_onScreen && x < 0.0f)
        m_killed = true;
}

int Ribbon::CalcVerts()
{
    if (m_pointCount < 2)
        return 0;
    int n = 0;
    for (int i = 0; i + 1 < m_pointCount; ++i)
    {
        const RibbonPoint& c = PointAt(i);
        const RibbonPoint& d = PointAt(i + 1);
        // Segment i joins point i (c) to the older point i+1 (d). prev and next fall back to the
        // segment itself at the two ends.
        const _Vector2<float> seg = RibbonUnit(d.m_pos - c.m_pos);
        const _Vector2<float> prev = i > 0 ? RibbonUnit(c.m_pos - PointAt(i - 1).m_pos) : seg;
        const _Vector2<float> next = i + 2 < m_pointCount ? RibbonUnit(PointAt(i + 2).m_pos - d.m_pos) : seg;
        // Summing the two sides gives the mitre direction at a joint. On a straight run both sides
        // match, so the offset is one full width long.
        const _Vector2<float> offC = (RibbonSide(prev) + RibbonSide(seg)) * (0.5f * c.m_width);
        const _Vector2<float> offD = (RibbonSide(seg) + RibbonSide(next)) * (0.5f * d.m_width);
        // The first segment runs v from 0.5 to 1; every later segment runs it from 1 to 0.5.
        const float vC = i == 0 ? 0.5f : 1.0f;
        const float vD = i == 0 ? 1.0f : 0.5f;
        // Only two edges exist. s = -0.5 puts a vertex half an offset against RibbonSide with u 0,
        // and s = 0 puts it on the point with u 1.
        const float sides[2] = {-0.5f, 0.0f};
        for (int k = 0; k < 2; ++k)
        {
            const float s = sides[k];
            const float u = 1.0f - std::fmin(1.0f, std::fabs(2.0f * s));
            const Ombrel::QUADCUSTOMVERTEX first = RibbonVertex(c.m_pos + offC * s, c.m_colour, u, vC);
            // Joins this segment to the last one by a degenerate triangle.
            if (k == 0 && i > 0)
                m_vertices[n++] = first;
            m_vertices[n++] = first;
            m_vertices[n++] = RibbonVertex(d.m_pos + offD * s, d.m_colour, u, vD);
        }
        // Repeating the last vertex closes the segment with a degenerate triangle before the next
        // one starts.
        m_vertices[n] = m_vertices[n - 1];
        ++n;
    }
    return n;
}

void Ribbon::Draw(Game&)
{
    const int n = CalcVerts();
    if (n == 0 || !game_work.pBatch)
        return;
    // The offset adds level scroll and shake; Update's cull uses only the scroll's x.
    const _Vector2<float> offset =
        game_work.pLevel ? game_work.pLevel->GetOffset() + game_work.pLevel->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    game_work.pBatch->AddVerts(7, p_texture, m_vertices, n, true, offset, 1.0f, 0.0f,
                               Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
}
