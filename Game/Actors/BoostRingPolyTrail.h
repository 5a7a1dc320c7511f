#pragma once
// The least of the boost trail until the boost rings land: a polygon trail in three colours
// that adds a point from its head position (a view position, written by its owner) every
// few units of level travel and drags the newest one to it in between; drawn at the level's
// scroll and shake offsets on layer 8.

#include "Game/Sprites/PolyTrail.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"

class BoostRingPolyTrail : public PolyTrail
{
public:
    BoostRingPolyTrail() : m_head(0.0f, 0.0f), m_interval(16.0f), m_lastPoint(0.0f, 0.0f), m_points(0) {}

    // The player's trail adds its points more often.
    void Init(bool forPlayer)
    {
        m_interval = forPlayer ? 8.0f : 16.0f;
        Colour start = GetOriginalStartColour(), mid = GetOriginalMidColour(), end = GetOriginalEndColour();
        UpdateColourValues(start, mid, end);
        Reset();
    }
    void Reset()
    {
        PolyTrail::Reset();
        m_points = 0;
    }
    void Update();
    void Draw();
    void Destroy()
    {
        Reset();
        m_texture.Clear();
    }
    void UpdateColourValues(Colour& start, Colour& mid, Colour& end)
    {
        m_startColour = start;
        m_midColour = mid;
        m_endColour = end;
        PolyTrail::UpdateColourValues();
    }
    void SetHeadPosition(_Vector2<float> position) { m_head = position; }
    _Vector2<float> GetHeadPosition() const { return m_head; }

    static Colour GetOriginalStartColour() { return Colour(123, 200, 254, 128); }
    static Colour GetOriginalMidColour() { return Colour(64, 130, 251, 64); }
    static Colour GetOriginalEndColour() { return Colour(0, 60, 247, 0); }

    static void LoadContent() {}
    static void UnloadContent() {}

private:
    _Vector2<float> m_head;
    float m_interval;
    _Vector2<float> m_lastPoint;
    int m_points;
};
