#pragma once
// A ribbon of up to 30 points drawn as one textured triangle strip: each point is a pair of
// vertices set m_width to either side of it, across the direction of travel. The owner
// adds a pair every so often and drags the newest one every frame. Colours belong to buffer
// positions, not to points: oldest end m_endColour, middle m_midColour, newest end towards
// m_startColour, faded out at the head.

#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"

class PolyTrail
{
public:
    enum
    {
        MAX_VERTICES = 60,
        MAX_PAIRS = 30
    };

    PolyTrail();
    virtual ~PolyTrail();

    // Forgets every point and gives each pair its colour and texture coordinates again.
    void Reset();
    // Makes room for a new pair (scrolling a full trail by one) and switches the u value.
    void AddPoint(_Vector3<float> point, _Vector3<float> direction);
    // Writes the newest pair at the point; a zero direction repeats the last one.
    void StretchPoint(_Vector3<float> point, _Vector3<float> direction);
    // Queues the strip once it has two pairs.
    void Draw(int layer, _Vector2<float> offset);
    // Multiplies every vertex's alpha; repeated calls compound.
    void FadeOut(float factor);
    // Moves every colour one pair towards the newest end.
    void FadePoints();
    // Recolours every pair after the three colours changed.
    void UpdateColourValues();

    // The colour of pair p by the position rule.
    Colour PairColour(int pair) const;

    Colour m_startColour;
    Colour m_midColour;
    Colour m_endColour;
    float m_width;
    float m_currentU;
    Ombrel::Texture2DPtr m_texture;
    float m_u0, m_u1;
    float m_v0, m_v1;
    bool m_fadeHead;
    s32 m_vertexCount;
    Ombrel::QUADCUSTOMVERTEX m_vertices[MAX_VERTICES];
    _Vector3<float> m_lastDirection;
};
