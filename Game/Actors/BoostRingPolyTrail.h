#pragma once
// The boost trail: the blue ribbon behind a boost ring generator and behind the player
// during a ring boost. It gives one polygon trail the boost look, follows a point (screen
// space, written by its owner before each Update) by adding trail points in level space
// at a fixed interval, lets its owner recolour it, and draws it on layer 8 at the level's
// scroll and shake offsets. A plain member of its owner, never saved.

#include "Game/Sprites/PolyTrail.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"

class BoostRingPolyTrail
{
public:
    static constexpr int DRAW_LAYER = 8;
    static constexpr float RING_INTERVAL = 0.03f;
    static constexpr float PLAYER_INTERVAL = 0.015f;

    BoostRingPolyTrail();
    ~BoostRingPolyTrail();

    static void LoadContent();
    static void UnloadContent();

    // For the player (true) or a ring (false); may be called again to restart the trail.
    void Init(bool forPlayer);
    void Update();
    void Draw();
    // Empties the trail; texture, colours and timing stay.
    void Reset() { m_trail.Reset(); }
    // Drops the texture reference; harmless twice.
    void Destroy() { m_trail.m_texture.Clear(); }
    void FadeOut(float f) { m_trail.FadeOut(f); }
    void UpdateColourValues(Colour& start, Colour& mid, Colour& end);

    void SetFollowPoint(_Vector2<float> point) { m_followPoint = point; }
    _Vector2<float> GetFollowPoint() const { return m_followPoint; }
    Colour GetStartColour() const { return m_trail.m_startColour; }
    Colour GetMidColour() const { return m_trail.m_midColour; }
    Colour GetEndColour() const { return m_trail.m_endColour; }
    float GetPointInterval() const { return m_pointInterval; }
    const PolyTrail& GetTrail() const { return m_trail; }

    static Colour GetOriginalStartColour() { return Colour(123, 200, 254, 128); }
    static Colour GetOriginalMidColour() { return Colour(64, 130, 251, 64); }
    static Colour GetOriginalEndColour() { return Colour(0, 60, 247, 0); }

    static Ombrel::Texture2DPtr pTexture;
    static Ombrel::Texture2DPtr pPlayerTexture;

private:

    _Vector2<float> m_followPoint;
    PolyTrail m_trail;
    // Seconds since the last added point.
    float m_pointTimer;
    // x in level space.
    _Vector2<float> m_lastPoint;
    float m_pointInterval;
};
