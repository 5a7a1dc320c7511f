// The boost trail's look, its points laid at a fixed interval (more of them while a boost
// raises the level's speed) and its drawing.

#include "Game/Actors/BoostRingPolyTrail.h"

#include <cmath>

#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Types/Vector3.h"

Ombrel::Texture2DPtr BoostRingPolyTrail::pTexture;
Ombrel::Texture2DPtr BoostRingPolyTrail::pPlayerTexture;

// The constructor gives the trail the boost colours and a width of 15; Init later overrides the
// width with 17 and picks the texture.
BoostRingPolyTrail::BoostRingPolyTrail()
    : m_followPoint(0.0f, 0.0f), m_pointTimer(0.0f), m_lastPoint(0.0f, 0.0f), m_pointInterval(RING_INTERVAL)
{
    m_trail.m_width = 15.0f;
    m_trail.m_startColour = GetOriginalStartColour();
    m_trail.m_midColour = GetOriginalMidColour();
    m_trail.m_endColour = GetOriginalEndColour();
    m_trail.m_fadeHead = false;
    m_trail.m_u0 = 0.0f;
    m_trail.m_u1 = 1.0f;
    m_trail.m_v0 = 0.0f;
    m_trail.m_v1 = 1.0f;
    m_trail.Reset();
}

BoostRingPolyTrail::~BoostRingPolyTrail()
{
    Destroy();
}

void BoostRingPolyTrail::LoadContent()
{
    // Init reads these two statics when it picks a texture, so LoadContent has to run before Init
    // for a trail to get a loaded texture.
    pTexture = Ombrel::Simple2DSystem::LoadImage("textures/powerups/Boost/boosttrail.tex");
    pPlayerTexture = Ombrel::Simple2DSystem::LoadImage("textures/powerups/Boost/Tovlotrail.tex");
}

void BoostRingPolyTrail::UnloadContent()
{
    // Only the shared statics are cleared here; a trail that already took a texture in Init keeps
    // its own m_texture until Destroy clears it.
    pTexture = nullptr;
    pPlayerTexture = nullptr;
}

void BoostRingPolyTrail::Init(bool forPlayer)
{
    m_followPoint = _Vector2<float>(0.0f, 0.0f);
    // The player's trail fades towards its head so that it does not cover the player.
    m_trail.m_fadeHead = forPlayer;
    m_trail.m_texture = forPlayer ? pPlayerTexture : pTexture;
    m_trail.Reset();
    // m_lastPoint is set after the follow point is zeroed, so the next Update measures its first
    // segment from the origin to wherever the owner has put the follow point.
    m_lastPoint = m_followPoint;
    m_pointTimer = 0.0f;
    m_pointInterval = RING_INTERVAL;
    m_trail.m_width = 17.0f;
    if (forPlayer)
        m_pointInterval = PLAYER_INTERVAL;
}

// The follow point is moved into level space by taking off the level's scroll. d becomes the unit
// direction and len the distance from the previous frame's position. When the timer reaches the
// interval, n points are laid evenly along that segment; otherwise only the head is stretched to
// the new position.
void BoostRingPolyTrail::Update()
{
    Level* level = game_work.pLevel;
    const _Vector2<float> p(m_followPoint.x - (level ? level->GetOffset().x : 0.0f), m_followPoint.y);
    _Vector2<float> d = p - m_lastPoint;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > 0.0f)
        d = _Vector2<float>(d.x / len, d.y / len);
    m_pointTimer += game_work.frameTime;
    // The timer restarts at zero instead of keeping the overshoot. At 60 frames a second
    // (frameTime about 0.0167), a player trail (0.015) adds points every frame and a ring trail
    // (0.03) every second frame.
    if (m_pointTimer >= m_pointInterval)
    {
        m_pointTimer = 0.0f;
        int n = 1;
        const float V = Settings::CURRENT_LEVEL_VELOCITY;
        // More points while a boost raises the level's speed over its velocity.
        if (V > 0.0f)
            n = static_cast<int>(((level ? level->GetSpeedIncreaseValue() : 0.0f) + V) / V);
        // Example: a speed increase of twice V gives n = (2V + V) / V = 3, so step is a third of
        // the segment and the points land at one, two and three thirds of the way to p. With len
        // 0, d stays zero and all n points fall on m_lastPoint.
        const _Vector2<float> step = d * (len / static_cast<float>(n));
        _Vector2<float> q = m_lastPoint;
        for (int i = 0; i < n; ++i)
        {
            q += step;
            m_trail.AddPoint(_Vector3<float>(q.x, q.y, 0.0f), _Vector3<float>(step.x, step.y, 0.0f));
            m_trail.StretchPoint(_Vector3<float>(q.x, q.y, 0.0f), _Vector3<float>(step.x, step.y, 0.0f));
        }
    }
    else
        m_trail.StretchPoint(_Vector3<float>(p.x, p.y, 0.0f), _Vector3<float>(d.x, d.y, 0.0f));
    // This is updated on both branches, so the points laid when the timer fires cover only the
    // movement since the previous frame, not since the last added point.
    m_lastPoint = p;
}

void BoostRingPolyTrail::Draw()
{
    Level* level = game_work.pLevel;
    // The shake offset is always added, shaking or not.
    const _Vector2<float> offset = level ? level->GetOffset() + level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    // Trail points are in level space, so adding the scroll and shake offset places them on
    // screen; with no level they are drawn unshifted.
    m_trail.Draw(DRAW_LAYER, offset);
}

void BoostRingPolyTrail::UpdateColourValues(Colour& start, Colour& mid, Colour& end)
{
    // The three fields are written before the trail's own UpdateColourValues runs on them.
    m_trail.m_startColour = start;
    m_trail.m_midColour = mid;
    m_trail.m_endColour = end;
    m_trail.UpdateColourValues();
}
