/*
 * Builds and edits the triangle mesh for the part of a baked string that samples one atlas page.
 * Glyphs are queued with AddGlyph, and FinishMesh turns each into two triangles in m_verts and
 * empties the queue. The Transform_ methods then recolour, rotate, bend or split those vertices in
 * place, and UpdateBounds recomputes the whole-pixel rectangle that ClipAgainstPlanes uses to skip
 * planes that cannot cut. Splitting and clipping both use SplitTri, which cuts one triangle by a
 * plane and interpolates position, texture coordinates and colour at each crossing. Clipping works
 * on copies in two alternating buffers, so m_verts is untouched until ResetClipping, and
 * GetDrawVerts and GetDrawVertCount return whichever set is current.
 */
#include "Source/Font/BakedStringTTF_Surface.h"

#include <cmath>
#include <cstring>

#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"

namespace Ombrel
{

namespace
{

// A distance at or below this counts as not positive, so a vertex lying on the plane is grouped
// with the negative ones.
const float SIDE_EPSILON = 0.0000001f;

// Signed distance from the plane, positive on the side the normal points to.
float PlaneDistance(const _Vector4<float>& plane, const QUADCUSTOMVERTEX& v)
{
    return plane.x * v.x + plane.y * v.y + plane.z * v.z + plane.w;
}

// Dot with the normal only, without the offset, for edge directions.
float PlaneDot(const _Vector4<float>& plane, float x, float y, float z)
{
    return plane.x * x + plane.y * y + plane.z * z;
}

// Interpolates one channel and truncates: from 200 to 100 at t 0.25 gives 200 - 100*0.25 = 175.
u8 ChannelLerp(u8 from, u8 to, float t)
{
    return (u8)(int)((float)from - ((float)from - (float)to) * t);
}

// The crossing on the edge from -> n at fraction t.
QUADCUSTOMVERTEX Crossing(const QUADCUSTOMVERTEX& from, const QUADCUSTOMVERTEX& n, float t)
{
    QUADCUSTOMVERTEX g;
    g.x = from.x + (n.x - from.x) * t;
    g.y = from.y + (n.y - from.y) * t;
    g.z = from.z + (n.z - from.z) * t;
    g.u = from.u + (n.u - from.u) * t;
    g.v = from.v + (n.v - from.v) * t;
    // The normal is reset to +z, not interpolated.
    g.nx = 0.0f;
    g.ny = 0.0f;
    g.nz = 1.0f;
    // Equal packed colours are copied as they are, skipping the per-channel pass through Colour.
    if (from.color == n.color)
    {
        g.color = from.color;
    }
    else
    {
        const Colour a((platColour)from.color);
        const Colour b((platColour)n.color);
        const Colour c(ChannelLerp(a.r, b.r, t), ChannelLerp(a.g, b.g, t), ChannelLerp(a.b, b.b, t),
                       ChannelLerp(a.a, b.a, t));
        g.color = c.PlatformColour();
    }
    return g;
}

} // namespace

// The bounds start at sentinel extremes and keep them until UpdateBounds sees a vertex; the colour
// starts with all 32 bits set.
BakedStringTTF_Surface::BakedStringTTF_Surface()
    : m_page(nullptr), m_verts(nullptr), m_vertCount(0), m_clipIndex(-1), m_bounds(999999, -999999, -999999, 999999),
      m_colour(0xFFFFFFFFu)
{
}

// The glyph list is only emptied; the glyphs themselves are not deleted here.
BakedStringTTF_Surface::~BakedStringTTF_Surface()
{
    ClearVerts();
    m_glyphs.clear();
    ResetClipping();
}

void BakedStringTTF_Surface::AddGlyph(GlyphTTF* glyph)
{
    m_glyphs.push_back(glyph);
}

void BakedStringTTF_Surface::ClearVerts()
{
    delete[] m_verts;
    m_verts = nullptr;
    m_vertCount = 0;
}

void BakedStringTTF_Surface::ResetClipping()
{
    m_clipIndex = -1;
    m_clipVerts[0].clear();
    m_clipVerts[1].clear();
}

// Counter-clockwise rotation about the origin by Theta radians, in a y-up space.
_Vector2<float> BakedStringTTF_Surface::Rotate2DVector(_Vector2<float> In, float Theta)
{
    const float c = std::cos(Theta);
    const float s = std::sin(Theta);
    return _Vector2<float>(c * In.x - s * In.y, s * In.x + c * In.y);
}

void BakedStringTTF_Surface::FinishMesh()
{
    // Any earlier mesh is dropped. Only glyphs at least one pixel wide and high get a quad of six
    // vertices, so smaller glyphs add nothing.
    ClearVerts();
    int quads = 0;
    for (GlyphTTF* glyph : m_glyphs)
        if (glyph->m_size.x >= 1.0f && glyph->m_size.y >= 1.0f)
            ++quads;
    m_vertCount = 6 * quads;
    m_verts = quads > 0 ? new QUADCUSTOMVERTEX[(size_t)m_vertCount] : nullptr;

    // The platform's winding order selects one of the two index tables below.
    const int winding = FontInterface::GetInstance()->GetWindingOrder();
    // Each texture coordinate is shifted by 1/512, down in u and up in v.
    const _Vector2<float> tweak(-0.001953125f, 0.001953125f);
    int k = 0;
    for (GlyphTTF* glyph : m_glyphs)
    {
        if (!(glyph->m_size.x >= 1.0f && glyph->m_size.y >= 1.0f))
            continue;
        const _Vector2<float> origin = glyph->m_position;
        // Quads are one pixel larger than the glyph image.
        const float w = glyph->m_size.x + 1.0f;
        const float h = glyph->m_size.y + 1.0f;
        const _Vector2<float> uv0 = glyph->m_uvTopLeft + tweak;
        const _Vector2<float> uv1 = glyph->m_uvBottomRight + tweak;
        const _Vector2<float> pad = glyph->m_padding;
        const float a = glyph->m_angle;
        // Corners are offset by the padding, then rotated by the glyph angle about its position.
        // For angle 0, position (5,0), size 10x12 and padding (1,1): w 11, h 13, A (15,-1) bottom
        // right, B (4,12) top left, C (4,-1) bottom left, D (15,12) top right.
        const _Vector2<float> A = origin + Rotate2DVector(_Vector2<float>(w, 0.0f) - pad, a);
        const _Vector2<float> B = origin + Rotate2DVector(_Vector2<float>(0.0f, h) - pad, a);
        const _Vector2<float> C = origin + Rotate2DVector(_Vector2<float>(0.0f, 0.0f) - pad, a);
        const _Vector2<float> D = origin + Rotate2DVector(_Vector2<float>(w, h) - pad, a);

        QUADCUSTOMVERTEX corners[4];
        const _Vector2<float> positions[4] = {A, B, C, D};
        // Each corner takes the matching atlas corner, with uv0 the atlas top-left.
        const _Vector2<float> uvs[4] = {_Vector2<float>(uv1.x, uv1.y), _Vector2<float>(uv0.x, uv0.y),
                                        _Vector2<float>(uv0.x, uv1.y), _Vector2<float>(uv1.x, uv0.y)};
        for (int i = 0; i < 4; ++i)
        {
            corners[i].x = positions[i].x;
            corners[i].y = positions[i].y;
            corners[i].z = 0.0f;
            corners[i].nx = 0.0f;
            corners[i].ny = 0.0f;
            corners[i].nz = 1.0f;
            corners[i].color = m_colour;
            corners[i].u = uvs[i].x;
            corners[i].v = uvs[i].y;
        }
        // Indices into A, B, C, D.
        static const int s_windingOne[6] = {0, 1, 2, 3, 1, 0};
        static const int s_windingOther[6] = {0, 2, 1, 3, 0, 1};
        // Winding 1 gives triangles A,B,C and D,B,A; any other value gives A,C,B and D,A,B, the
        // same triangles with reversed order.
        const int* order = winding == 1 ? s_windingOne : s_windingOther;
        for (int i = 0; i < 6; ++i)
            m_verts[6 * k + i] = corners[order[i]];
        ++k;
    }
    // The queue is consumed, so a second FinishMesh without new AddGlyph calls yields an empty
    // mesh.
    m_glyphs.clear();
}

void BakedStringTTF_Surface::UpdateBounds()
{
    // Floor for left and bottom, ceil for right and top, so the integer rectangle encloses every
    // vertex: x from 3.2 to 7.6 gives left 3 and right 8.
    m_bounds.Set(999999, -999999, -999999, 999999);
    for (int i = 0; i < m_vertCount; ++i)
    {
        const long fx = (long)std::floor(m_verts[i].x);
        const long cx = (long)std::ceil(m_verts[i].x);
        const long fy = (long)std::floor(m_verts[i].y);
        const long cy = (long)std::ceil(m_verts[i].y);
        if (fx < m_bounds.left)
            m_bounds.left = fx;
        if (cx > m_bounds.right)
            m_bounds.right = cx;
        if (fy < m_bounds.bottom)
            m_bounds.bottom = fy;
        if (cy > m_bounds.top)
            m_bounds.top = cy;
    }
}

void BakedStringTTF_Surface::Transform_LinearGradient_TopBottom(Colour ColourA, Colour ColourB,
                                                                 OmbrelRectangleT<long>& Rectangle)
{
    // Clamped to at least 1 so a flat or empty rectangle does not divide by zero.
    float range = (float)(Rectangle.top - Rectangle.bottom);
    if (range < 1.0f)
        range = 1.0f;
    for (int i = 0; i < m_vertCount; ++i)
    {
        // t is 0 at the bottom and 1 at the top, so ColourB colours the bottom and ColourA the
        // top. Halfway between channel values 255 and 0 gives 127.5, truncated to 127.
        const float t = (m_verts[i].y - (float)Rectangle.bottom) / range;
        auto channel = [t](u8 a, u8 b) -> u8 {
            const float v = 255.0f * ((float)b / 255.0f * (1.0f - t) + (float)a / 255.0f * t);
            return (u8)((long long)v & 0xFF);
        };
        const Colour c(channel(ColourA.r, ColourB.r), channel(ColourA.g, ColourB.g), channel(ColourA.b, ColourB.b),
                       channel(ColourA.a, ColourB.a));
        m_verts[i].color = c.PlatformColour();
    }
}

void BakedStringTTF_Surface::Transform_GradientSplit(Colour ColourA, float frac, OmbrelRectangleT<long>& Rectangle)
{
    // The cut line is the sum of top and bottom scaled by frac: top 20, bottom 0 and frac 0.25 put
    // it at y 5.
    const float mid = (float)(Rectangle.top + Rectangle.bottom) * frac;
    // Normal +y and offset -mid, so the distance is y - mid and vertices above the line are
    // positive.
    const _Vector4<float> plane(0.0f, 1.0f, 0.0f, -mid);
    std::vector<int> created;
    // Triangles crossing the line are cut, and the slots of the new crossing vertices in the
    // rebuilt m_verts are collected.
    SplitMesh(plane, &created);
    const platColour colour = ColourA.PlatformColour();
    // Only crossing vertices take ColourA, so colour blends from ColourA at the line toward the
    // existing colours on both sides.
    for (int index : created)
        if (index >= 0 && index < m_vertCount)
            m_verts[index].color = colour;
}

void BakedStringTTF_Surface::Transform_SetAlpha(unsigned char alpha)
{
    // Alpha replaces bits 24-31 of each packed colour; the low 24 bits are kept.
    for (int i = 0; i < m_vertCount; ++i)
        m_verts[i].color = (m_verts[i].color & 0x00FFFFFFu) | ((u32)alpha << 24);
}

void BakedStringTTF_Surface::Transform_Rotate(float radians)
{
    // Rotation is about the glyph-space origin, the pen start on the baseline, in radians.
    for (int i = 0; i < m_vertCount; ++i)
    {
        const _Vector2<float> p = Rotate2DVector(_Vector2<float>(m_verts[i].x, m_verts[i].y), radians);
        m_verts[i].x = p.x;
        m_verts[i].y = p.y;
    }
}

void BakedStringTTF_Surface::Transform_Circle(float radius, float width)
{
    if (m_vertCount == 0)
        return;
    // With the radian conversion below, the angle is -(x - width/2) / radius, so arc length on the
    // circle equals distance along x.
    const float degreesPerPixel = 360.0f / (radius * 6.2831855f);
    for (int i = 0; i < m_vertCount; ++i)
    {
        const float angle =
            -(m_verts[i].x * degreesPerPixel - (width / 2.0f) * degreesPerPixel) * 0.017453292f;
        // y becomes distance from the centre, so the baseline lies on the circle and glyph tops
        // point outward. For radius 100 and width 200, x 100 maps to angle 0 at (100 + y, 0), x 0
        // to +1 radian and x 200 to -1 radian, running clockwise.
        const float r = m_verts[i].y + radius;
        m_verts[i].x = std::cos(angle) * r;
        m_verts[i].y = std::sin(angle) * r;
    }
}

void BakedStringTTF_Surface::SplitTri(QUADCUSTOMVERTEX* Verts, std::vector<QUADCUSTOMVERTEX>* newVerts,
                                      std::vector<int>* createdVertIndexes, _Vector4<float> plane, bool clip)
{
    float c[3];
    int positive = 0;
    for (int i = 0; i < 3; ++i)
    {
        c[i] = PlaneDistance(plane, Verts[i]);
        if (c[i] > SIDE_EPSILON)
            ++positive;
    }
    // An uncut triangle is kept whole, except that clipping drops one with no vertex on the
    // positive side.
    if (positive == 0 || positive == 3)
    {
        if (!(clip && positive == 0))
            for (int i = 0; i < 3; ++i)
                newVerts->push_back(Verts[i]);
        return;
    }

    // lone is the vertex alone on its side: the one positive vertex, or else the first
    // non-positive one. FA and FB are the other two in their original order.
    const float dir = positive == 1 ? 1.0f : -1.0f;
    int lone = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (c[i] * dir > dir * SIDE_EPSILON)
        {
            lone = i;
            break;
        }
    }
    const QUADCUSTOMVERTEX& N = Verts[lone];
    const QUADCUSTOMVERTEX& FA = Verts[lone == 0 ? 1 : 0];
    const QUADCUSTOMVERTEX& FB = Verts[lone == 2 ? 1 : 2];

    // Fraction from FA toward N where the plane is met, solving d(FA) + t * n.(N - FA) = 0. The
    // divisor is d(N) - d(FA), nonzero because the two lie on opposite sides of the epsilon.
    const float tA = -PlaneDistance(plane, FA) / PlaneDot(plane, N.x - FA.x, N.y - FA.y, N.z - FA.z);
    const float tB = -PlaneDistance(plane, FB) / PlaneDot(plane, N.x - FB.x, N.y - FB.y, N.z - FB.z);
    const QUADCUSTOMVERTEX GA = Crossing(FA, N, tA);
    const QUADCUSTOMVERTEX GB = Crossing(FB, N, tB);

    // Triangle N, GA, GB lies on the lone vertex's side; clipping keeps it only when that side is
    // positive.
    if (!clip || positive == 1)
    {
        newVerts->push_back(N);
        // The recorded value is the size before the push, the slot the next crossing vertex takes.
        // Without clipping, each cut triangle records five slots, each copy of GA and GB.
        if (createdVertIndexes)
            createdVertIndexes->push_back((int)newVerts->size());
        newVerts->push_back(GA);
        if (createdVertIndexes)
            createdVertIndexes->push_back((int)newVerts->size());
        newVerts->push_back(GB);
    }
    // The quad GB, GA, FB and FB, GA, FA covers the other side; clipping keeps it only when two
    // vertices were positive.
    if (!clip || positive == 2)
    {
        if (createdVertIndexes)
            createdVertIndexes->push_back((int)newVerts->size());
        newVerts->push_back(GB);
        if (createdVertIndexes)
            createdVertIndexes->push_back((int)newVerts->size());
        newVerts->push_back(GA);
        newVerts->push_back(FB);
        newVerts->push_back(FB);
        if (createdVertIndexes)
            createdVertIndexes->push_back((int)newVerts->size());
        newVerts->push_back(GA);
        newVerts->push_back(FA);
    }
}

// True when no vertex is more than 0.000001 on the positive side.
bool BakedStringTTF_Surface::DeleteTri(QUADCUSTOMVERTEX* Verts, _Vector4<float> plane)
{
    for (int i = 0; i < 3; ++i)
        if (PlaneDot(plane, Verts[i].x, Verts[i].y, Verts[i].z) + (plane.w - 0.000001f) > 0.0f)
            return false;
    return true;
}

void BakedStringTTF_Surface::SplitMesh(_Vector4<float> plane, std::vector<int>* createdVertIndexes)
{
    std::vector<QUADCUSTOMVERTEX> result;
    result.reserve((size_t)m_vertCount);
    // Only whole triangles are read. result can grow past its reserve because each cut triangle
    // adds vertices.
    for (int i = 0; i + 2 < m_vertCount; i += 3)
        SplitTri(&m_verts[i], &result, createdVertIndexes, plane, false);
    ClearVerts();
    // m_verts is replaced, so collected slots index the new array.
    m_vertCount = (int)result.size();
    if (m_vertCount > 0)
    {
        m_verts = new QUADCUSTOMVERTEX[result.size()];
        std::memcpy(static_cast<void*>(m_verts), result.data(), result.size() * sizeof(QUADCUSTOMVERTEX));
    }
}

void BakedStringTTF_Surface::ClipAgainstPlanes(_Vector4<float>* plane, int planeCount)
{
    if (plane == nullptr || planeCount <= 0)
        return;
    // The first clip after ResetClipping copies m_verts into buffer 0. Later calls cut the already
    // clipped set, so planes add up until ResetClipping.
    if (m_clipIndex == -1)
    {
        m_clipVerts[0].clear();
        m_clipVerts[1].clear();
        m_clipVerts[0].reserve((size_t)m_vertCount * 3);
        m_clipVerts[1].reserve((size_t)m_vertCount * 3);
        m_clipVerts[0].assign(m_verts, m_verts + m_vertCount);
        m_clipIndex = 0;
    }
    const float corners[4][2] = {{(float)m_bounds.left, (float)m_bounds.top},
                                 {(float)m_bounds.left, (float)m_bounds.bottom},
                                 {(float)m_bounds.right, (float)m_bounds.top},
                                 {(float)m_bounds.right, (float)m_bounds.bottom}};
    int src = m_clipIndex;
    int dst = 1 - src;
    for (int p = 0; p < planeCount; ++p)
    {
        const _Vector4<float>& pl = plane[p];
        // A plane is skipped when all four corners of m_bounds lie on its kept side within
        // 0.000001. m_bounds must cover the current vertices, or a plane that does cut may be
        // skipped.
        bool mayCut = false;
        for (int k = 0; k < 4; ++k)
            if (PlaneDot(pl, corners[k][0], corners[k][1], 0.0f) + pl.w + 0.000001f < 0.0f)
                mayCut = true;
        if (!mayCut)
            continue;
        // Each applied plane reads one buffer and writes the other, and m_clipIndex follows the
        // newest output.
        std::vector<QUADCUSTOMVERTEX>& in = m_clipVerts[src];
        std::vector<QUADCUSTOMVERTEX>& out = m_clipVerts[dst];
        out.clear();
        for (size_t i = 0; i + 2 < in.size(); i += 3)
            SplitTri(&in[i], &out, nullptr, pl, true);
        m_clipIndex = dst;
        src = dst;
        dst = 1 - src;
    }
}

const QUADCUSTOMVERTEX* BakedStringTTF_Surface::GetDrawVerts() const
{
    if (m_clipIndex < 0)
        return m_verts;
    // When clipping has removed everything, this returns null, with a count of 0.
    return m_clipVerts[m_clipIndex].empty() ? nullptr : m_clipVerts[m_clipIndex].data();
}

int BakedStringTTF_Surface::GetDrawVertCount() const
{
    if (m_clipIndex < 0)
        return m_vertCount;
    return (int)m_clipVerts[m_clipIndex].size();
}

} // namespace Ombrel
