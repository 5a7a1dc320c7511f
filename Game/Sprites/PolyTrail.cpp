/*
 * Keeps a strip of vertex pairs that is handed to the batch as one triangle strip. Reset fills
 * every slot with the colour for its pair index and with alternating u and v values. StretchPoint
 * writes the pair at m_vertexCount and advances it by two. AddPoint flips the u value for the next
 * pair and, once the buffer is full, shifts positions and texture coordinates down one pair.
 * Colours stay tied to slots: PairColour derives them from the pair index, and FadePoints, FadeOut
 * and UpdateColourValues rewrite them without touching positions.
 */
#include "Game/Sprites/PolyTrail.h"

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"

namespace
{
    // The comparison is exact, so only a vector with all three components zero counts as having no
    // direction.
    bool TrailIsZero(const _Vector3<float>& v)
    {
        return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
    }

    float TrailClamp01(float v)
    {
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
}

PolyTrail::PolyTrail()
    : m_startColour(230, 230, 169, 128), m_midColour(255, 209, 101, 64), m_endColour(105, 105, 77, 0), m_width(15.0f),
      m_currentU(0.0f), m_u0(0.0f), m_u1(0.0f), m_v0(0.0f), m_v1(0.0f), m_fadeHead(true), m_vertexCount(0),
      m_lastDirection(0.0f, 0.0f, 0.0f)
{
    Reset();
}

PolyTrail::~PolyTrail()
{
    m_texture.Clear();
}

Colour PolyTrail::PairColour(int pair) const
{
    // f runs from 0 at pair 0 to 29/30 at pair 29, so it never reaches 1.
    const float f = static_cast<float>(pair) / static_cast<float>(MAX_PAIRS);
    // In the lower half, pair 0 gets m_midColour and pair 15 (f = 0.5) gets exactly m_endColour.
    if (f <= 0.5f)
        return Colour::Lerp(m_midColour, m_endColour, TrailClamp01(f / 0.5f));
    // In the upper half, pair 16 (f ≈ 0.533) sits near m_startColour and pair 29 (t ≈ 0.933) sits
    // near m_midColour.
    Colour c = Colour::Lerp(m_startColour, m_midColour, TrailClamp01((f - 0.5f) / 0.5f));
    if (m_fadeHead)
    {
        // k stays 1 up to pair 22 and falls to (1 - 29/30) / 0.25 ≈ 0.133 at pair 29; squaring
        // that leaves about 0.018 of the alpha.
        const float k = TrailClamp01((1.0f - f) / 0.25f);
        c.a = static_cast<u8>(static_cast<float>(c.a) * k * k);
    }
    return c;
}

void PolyTrail::Reset()
{
    m_lastDirection = _Vector3<float>(0.0f, 0.0f, 0.0f);
    m_vertexCount = 0;
    m_currentU = m_u0;
    for (int i = 0; i < MAX_VERTICES; ++i)
    {
        // Vertices 2p and 2p+1 form pair p and share its colour.
        const int pair = i / 2;
        Ombrel::QUADCUSTOMVERTEX& v = m_vertices[i];
        v.x = v.y = v.z = 0.0f;
        v.nx = 0.0f;
        v.ny = 0.0f;
        v.nz = 1.0f;
        v.color = PairColour(pair).PlatformColour();
        // Even pairs take m_u0 and odd pairs take m_u1, so each segment spans from one u to the
        // other.
        v.u = pair % 2 == 0 ? m_u0 : m_u1;
        // The first vertex of a pair takes m_v0 and the second takes m_v1, the same sides
        // StretchPoint writes.
        v.v = i % 2 == 0 ? m_v0 : m_v1;
    }
    m_currentU = m_u0;
}

// The point argument is not read.
void PolyTrail::AddPoint(_Vector3<float>, _Vector3<float> direction)
{
    // A scroll happens only when the buffer is full and a direction exists, either now or
    // remembered. Only x, y, u and v move; z and colour stay in their slots.
    if ((!TrailIsZero(direction) || !TrailIsZero(m_lastDirection)) && m_vertexCount == MAX_VERTICES)
    {
        // The oldest pair goes; colours stay with their slots.
        for (int i = 0; i < MAX_VERTICES - 2; ++i)
        {
            m_vertices[i].x = m_vertices[i + 2].x;
            m_vertices[i].y = m_vertices[i + 2].y;
            m_vertices[i].u = m_vertices[i + 2].u;
            m_vertices[i].v = m_vertices[i + 2].v;
        }
    }
    // The pair StretchPoint writes next takes the other u value from the previous pair.
    m_currentU = m_currentU == m_u0 ? m_u1 : m_u0;
}

void PolyTrail::StretchPoint(_Vector3<float> point, _Vector3<float> direction)
{
    // With no direction now or before, there is no side vector to build, so nothing is written.
    if (TrailIsZero(direction) && TrailIsZero(m_lastDirection))
        return;
    if (TrailIsZero(direction))
        direction = m_lastDirection;
    else
        m_lastDirection = direction;
    // Crossing with +z gives the in-plane perpendicular. For example, direction (1,0,0) gives
    // (0,-1,0), so with width 15 the first vertex lands at y+15 and the second at y-15.
    _Vector3<float> n = direction.Cross(_Vector3<float>(0.0f, 0.0f, 1.0f));
    n.Normalise();
    n *= m_width;
    // A full buffer rewrites its last pair rather than writing past the array; AddPoint's scroll
    // has already moved the older pairs down.
    if (m_vertexCount >= MAX_VERTICES)
        m_vertexCount = MAX_VERTICES - 2;
    Ombrel::QUADCUSTOMVERTEX& first = m_vertices[m_vertexCount];
    Ombrel::QUADCUSTOMVERTEX& second = m_vertices[m_vertexCount + 1];
    first.x = point.x - n.x;
    first.y = point.y - n.y;
    first.z = point.z - n.z;
    first.u = m_currentU;
    first.v = m_v0;
    second.x = point.x + n.x;
    second.y = point.y + n.y;
    second.z = point.z + n.z;
    second.u = m_currentU;
    second.v = m_v1;
    m_vertexCount += 2;
}

void PolyTrail::Draw(int layer, _Vector2<float> offset)
{
    // Fewer than two pairs form no triangle.
    if (m_vertexCount < 4 || !game_work.pBatch)
        return;
    game_work.pBatch->AddVerts(layer, m_texture, m_vertices, m_vertexCount, true, offset, 1.0f, 0.0f,
                               Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
}

// Each call scales the stored alpha, so two calls with 0.5 leave a quarter. The result is clamped
// to 0..255 before the cast.
void PolyTrail::FadeOut(float factor)
{
    for (Ombrel::QUADCUSTOMVERTEX& v : m_vertices)
    {
        Colour c(v.color);
        const float alpha = static_cast<float>(c.a) * factor;
        c.a = alpha <= 0.0f ? 0 : (alpha >= 255.0f ? 255 : static_cast<u8>(alpha));
        v.color = c.PlatformColour();
    }
}

void PolyTrail::FadePoints()
{
    // The loop runs from the newest end down, so each copy reads a slot that has not yet been
    // overwritten. Pair 0 keeps its colour and the last pair's old colour is dropped.
    for (int pair = MAX_PAIRS - 2; pair >= 0; --pair)
    {
        m_vertices[2 * pair + 2].color = m_vertices[2 * pair].color;
        m_vertices[2 * pair + 3].color = m_vertices[2 * pair + 1].color;
    }
}

// Colour changes only reach the vertices through this method or Reset.
void PolyTrail::UpdateColourValues()
{
    for (int i = 0; i < MAX_VERTICES; ++i)
        m_vertices[i].color = PairColour(i / 2).PlatformColour();
}
