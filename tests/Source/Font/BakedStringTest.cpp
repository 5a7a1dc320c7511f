/*
 * Tests the TrueType text path on FakeFont in three layers. At the bottom, BakedStringTTF_Surface
 * turns glyphs into six-vertex quads, clips triangles against planes and recolours vertices. Above
 * it, BakedStringTTF lays out glyphs, groups them into one surface per page and records effects so
 * they can be replayed after Release. On top, FancyBakedString stacks shadow, stroke, bevel and
 * glow layers of BakedStringTTF. Tests that change FontInterface's shared winding order or global
 * scalar set them back, because every string reads those values when it builds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Source/Display/MatrixManager.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/BakedStringTTF.h"
#include "Source/Font/BakedStringTTF_Surface.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/Font/FontInterface.h"
#include "tests/Source/Font/FakeFont.h"

using namespace Ombrel;

namespace
{

typedef FontCacheObjectTTF::EffectSettings Effect;

const Colour kBakedRed(255, 0, 0, 255);
const Colour kBakedBlue(0, 0, 255, 255);
const Colour kGreen(0, 255, 0, 255);

// Flattens every surface's vertex colours in surface order, so two builds of one string can be
// compared as a whole.
std::vector<u32> Colours(const BakedStringTTF& s)
{
    std::vector<u32> out;
    for (const BakedStringTTF_Surface* surface : s.m_surfaces)
        for (int i = 0; i < surface->m_vertCount; ++i)
            out.push_back(surface->m_verts[i].color);
    return out;
}

// The normal points along +z with z at 0, so only x, y, colour and uv differ between test
// vertices.
QUADCUSTOMVERTEX Vertex(float x, float y, u32 colour = 0xFFFFFFFFu, float u = 0.0f, float v = 0.0f)
{
    QUADCUSTOMVERTEX q;
    q.x = x;
    q.y = y;
    q.z = 0.0f;
    q.nx = q.ny = 0.0f;
    q.nz = 1.0f;
    q.color = colour;
    q.u = u;
    q.v = v;
    return q;
}

// A surface holding one 10 x 10 quad from (0, 0) to (10, 10).
void MakeQuad(BakedStringTTF_Surface& s, u32 bottomColour = 0xFFFFFFFFu, u32 topColour = 0xFFFFFFFFu)
{
    // The six vertices follow the A, B, C, D, B, A order: A (10, 0), B (0, 10), C (0, 0), D (10,
    // 10). The bottom colour sits on y = 0 with v = 1, the top colour on y = 10 with v = 0.
    s.ClearVerts();
    s.m_vertCount = 6;
    s.m_verts = new QUADCUSTOMVERTEX[6];
    s.m_verts[0] = Vertex(10, 0, bottomColour, 1, 1);
    s.m_verts[1] = Vertex(0, 10, topColour, 0, 0);
    s.m_verts[2] = Vertex(0, 0, bottomColour, 0, 1);
    s.m_verts[3] = Vertex(10, 10, topColour, 1, 0);
    s.m_verts[4] = Vertex(0, 10, topColour, 0, 0);
    s.m_verts[5] = Vertex(10, 0, bottomColour, 1, 1);
    // The bounds are rebuilt from the hand-set vertices, because clipping skips planes by testing
    // the corners of these bounds.
    s.UpdateBounds();
}

// Positive means the kept side of the plane, zero means on the plane.
float PlaneSide(const _Vector4<float>& p, const QUADCUSTOMVERTEX& v)
{
    return p.x * v.x + p.y * v.y + p.z * v.z + p.w;
}

} // namespace

// Vertex A traced through: x = position 5 + width 10 + 1 - padding 1 = 15, and y = 0 - padding 2 =
// -2. The space is narrower than a pixel and is expected to get no quad, leaving six vertices.
// FinishMesh is expected to empty the glyph list.
TEST(BakedStringSurfaceTest, QuadsAndWinding)
{
    FakeFont font;
    GlyphTTF glyph(&font, 'a', 10, _Vector2<float>(10, 0), _Vector2<float>(1, 2));
    glyph.m_size = _Vector2<float>(10, 12);
    glyph.m_position = _Vector2<float>(5, 0);
    GlyphTTF space(&font, ' ', 10, _Vector2<float>(10, 0), _Vector2<float>(0, 0));
    space.m_size = _Vector2<float>(0.5f, 12);

    BakedStringTTF_Surface surface;
    surface.AddGlyph(&glyph);
    surface.AddGlyph(&space);
    surface.FinishMesh();
    ASSERT_EQ(6, surface.m_vertCount);
    EXPECT_TRUE(surface.m_glyphs.empty());
    // A from local (w, 0), B from (0, h), C from (0, 0), D from (w, h); one pixel larger
    // than the image and moved back by the padding.
    EXPECT_FLOAT_EQ(5 + 11 - 1, surface.m_verts[0].x);
    EXPECT_FLOAT_EQ(-2, surface.m_verts[0].y);
    EXPECT_FLOAT_EQ(4, surface.m_verts[1].x);
    EXPECT_FLOAT_EQ(13 - 2, surface.m_verts[1].y);
    EXPECT_FLOAT_EQ(4, surface.m_verts[2].x);
    EXPECT_FLOAT_EQ(15, surface.m_verts[3].x);
    // A, B, C, D, B, A.
    EXPECT_EQ(surface.m_verts[1].x, surface.m_verts[4].x);
    EXPECT_EQ(surface.m_verts[0].y, surface.m_verts[5].y);
    surface.UpdateBounds();
    EXPECT_EQ(4, surface.m_bounds.left);
    EXPECT_EQ(15, surface.m_bounds.right);
    EXPECT_EQ(11, surface.m_bounds.top);
    EXPECT_EQ(-2, surface.m_bounds.bottom);

    // The other winding: A, C, B, D, A, B.
    FontInterface* fi = FontInterface::GetInstance();
    // Winding order 0 swaps B and C within each triangle. It is set back to 1 straight after the
    // rebuild, before the checks run.
    fi->m_windingOrder = 0;
    surface.AddGlyph(&glyph);
    surface.FinishMesh();
    fi->m_windingOrder = 1;
    EXPECT_FLOAT_EQ(4, surface.m_verts[1].x);
    EXPECT_FLOAT_EQ(-2, surface.m_verts[1].y);
    EXPECT_FLOAT_EQ(11, surface.m_verts[2].y);
}

// The bounds start inverted (left 999999, right -999999) so the first vertex replaces them; with
// no vertices they stay inverted.
TEST(BakedStringSurfaceTest, EmptySurfaceKeepsSentinelBounds)
{
    BakedStringTTF_Surface surface;
    surface.FinishMesh();
    surface.UpdateBounds();
    EXPECT_EQ(999999, surface.m_bounds.left);
    EXPECT_EQ(-999999, surface.m_bounds.top);
    EXPECT_EQ(-999999, surface.m_bounds.right);
    EXPECT_EQ(999999, surface.m_bounds.bottom);
}

// The plane keeps y - 5 >= 0. On the cut line at y = 5, interpolating between the bottom (0, 0, 0)
// and the top (200, 100, 50) gives r 100 and g 50, and v runs from 1 to 0, giving 0.5.
TEST(BakedStringSurfaceTest, ClippingKeepsThePositiveSideInterpolated)
{
    BakedStringTTF_Surface surface;
    MakeQuad(surface, Colour(0, 0, 0, 255).PlatformColour(), Colour(200, 100, 50, 255).PlatformColour());
    _Vector4<float> plane(0, 1, 0, -5);  // keeps y > 5
    surface.ClipAgainstPlanes(&plane, 1);
    // Passes only when m_clipIndex is not -1, that is, when a clipped vertex set was made.
    ASSERT_EQ(0, surface.m_clipIndex == -1 ? -1 : 0 * surface.m_clipIndex);
    const int count = surface.GetDrawVertCount();
    ASSERT_GT(count, 0);
    ASSERT_EQ(0, count % 3);
    const QUADCUSTOMVERTEX* v = surface.GetDrawVerts();
    for (int i = 0; i < count; ++i)
    {
        EXPECT_GE(v[i].y, 5.0f - 1e-4f);
        if (std::fabs(v[i].y - 5.0f) < 1e-4f)
        {
            // Halfway in position, halfway in v and colour.
            EXPECT_NEAR(0.5f, v[i].v, 1e-4f);
            const Colour c((platColour)v[i].color);
            EXPECT_NEAR(100, c.r, 1);
            EXPECT_NEAR(50, c.g, 1);
        }
    }
    // The unclipped vertices are untouched.
    EXPECT_EQ(6, surface.m_vertCount);
    EXPECT_FLOAT_EQ(0.0f, surface.m_verts[2].y);

    // A plane that leaves every corner of the bounds positive is skipped.
    const std::vector<QUADCUSTOMVERTEX> before(v, v + count);
    const int index = surface.m_clipIndex;
    // y + 100 is positive at every corner of the 0..10 bounds, so this plane is expected to leave
    // the clipped set and its index unchanged.
    _Vector4<float> far(0, 1, 0, 100);
    surface.ClipAgainstPlanes(&far, 1);
    EXPECT_EQ(index, surface.m_clipIndex);
    EXPECT_EQ((int)before.size(), surface.GetDrawVertCount());

    // A recolouring changes the unclipped vertices only.
    surface.Transform_SetAlpha(7);
    EXPECT_EQ(7u, surface.m_verts[0].color >> 24);
    EXPECT_EQ(255u, surface.GetDrawVerts()[0].color >> 24);
    surface.ResetClipping();
    EXPECT_EQ(-1, surface.m_clipIndex);
    EXPECT_EQ(surface.m_verts, surface.GetDrawVerts());
}

// For the triangle (0,0), (10,0), (0,10), the plane y >= 5 keeps only (0,10), giving one triangle.
// The plane y <= 5 keeps two corners, giving a quad split into two triangles. Without clip both
// sides are kept as three triangles. Each index in created must lie on the plane.
TEST(BakedStringSurfaceTest, SplitTriCases)
{
    const QUADCUSTOMVERTEX tri[3] = {Vertex(0, 0), Vertex(10, 0), Vertex(0, 10)};
    struct Case
    {
        _Vector4<float> plane;
        bool clip;
        size_t vertices;
    };
    const Case cases[] = {
        {_Vector4<float>(0, 1, 0, -5), true, 3},    // lone positive vertex: one triangle
        {_Vector4<float>(0, -1, 0, 5), true, 6},    // lone negative vertex: two triangles
        {_Vector4<float>(0, 1, 0, -5), false, 9},   // no clip: three triangles
        {_Vector4<float>(0, 1, 0, -50), true, 0},   // wholly negative: dropped
        {_Vector4<float>(0, 1, 0, 50), true, 3},    // wholly positive: kept
        {_Vector4<float>(0, 1, 0, -50), false, 3},  // wholly negative without clip: kept
    };
    for (const Case& c : cases)
    {
        std::vector<QUADCUSTOMVERTEX> out;
        std::vector<int> created;
        QUADCUSTOMVERTEX copy[3] = {tri[0], tri[1], tri[2]};
        BakedStringTTF_Surface::SplitTri(copy, &out, &created, c.plane, c.clip);
        EXPECT_EQ(c.vertices, out.size());
        if (c.clip)
        {
            for (const QUADCUSTOMVERTEX& v : out)
                EXPECT_GE(PlaneSide(c.plane, v), -1e-4f);
        }
        for (int index : created)
            EXPECT_NEAR(0.0f, PlaneSide(c.plane, out[(size_t)index]), 1e-4f);
    }
    // DeleteTri is expected to be true only when all three corners are on the negative side.
    EXPECT_TRUE(BakedStringTTF_Surface::DeleteTri(const_cast<QUADCUSTOMVERTEX*>(tri), _Vector4<float>(0, 1, 0, -50)));
    EXPECT_FALSE(BakedStringTTF_Surface::DeleteTri(const_cast<QUADCUSTOMVERTEX*>(tri), _Vector4<float>(0, 1, 0, -5)));
}

TEST(BakedStringSurfaceTest, GradientsAndSplits)
{
    BakedStringTTF_Surface surface;
    MakeQuad(surface);
    // The rectangle runs from top 10 to bottom 0, matching the quad, so the gradient ends fall
    // exactly on its vertices.
    OmbrelRectangleT<long> rect(0, 10, 10, 0);
    surface.Transform_LinearGradient_TopBottom(kBakedRed, kBakedBlue, rect);
    // Red at the top edge, blue at the bottom.
    EXPECT_EQ(kBakedRed.PlatformColour(), surface.m_verts[1].color);
    EXPECT_EQ(kBakedBlue.PlatformColour(), surface.m_verts[0].color);

    // frac 0.5 of a rectangle with top 20 and bottom -5 cuts at 7.5.
    OmbrelRectangleT<long> tall(0, 20, 10, -5);
    // The split adds vertices along the cut at y = 7.5 in green, so the vertex count grows past
    // six.
    surface.Transform_GradientSplit(kGreen, 0.5f, tall);
    int onCut = 0;
    for (int i = 0; i < surface.m_vertCount; ++i)
    {
        if (std::fabs(surface.m_verts[i].y - 7.5f) < 1e-4f)
        {
            ++onCut;
            EXPECT_EQ(kGreen.PlatformColour(), surface.m_verts[i].color);
        }
    }
    EXPECT_GT(onCut, 0);
    EXPECT_GT(surface.m_vertCount, 6);
}

// Draw with no reference rectangle must also work on a string with no surfaces.
TEST(BakedStringTest, EmptyTextDrawsNothing)
{
    FakeFont font;
    BakedStringTTF s(&font, "", 10, kBakedRed, 0, Effect());
    EXPECT_TRUE(s.m_surfaces.empty());
    EXPECT_EQ(999999, s.m_bounds.left);
    EXPECT_EQ(-999999, s.m_bounds.top);
    EXPECT_EQ(-999999, s.m_bounds.right);
    EXPECT_EQ(999999, s.m_bounds.bottom);
    s.Draw(_Vector3<float>(0, 0, 0), _Vector2<float>(1, 1), 0, ALIGN_LEFT, nullptr);
}

TEST(BakedStringTest, LayoutAndSurfacesPerPage)
{
    FakeFont font;
    // a (page 0), space, U+0100 (page 1), b (page 0); each steps by 10 + spacing 2 + 1.
    BakedStringTTF s(&font, "a \xC4\x80" "b", 10, kBakedRed, 2, Effect());
    ASSERT_EQ(4u, s.m_glyphs.size());
    auto it = s.m_glyphs.begin();
    EXPECT_FLOAT_EQ(0, (*it++)->m_position.x);
    EXPECT_FLOAT_EQ(13, (*it++)->m_position.x);
    EXPECT_FLOAT_EQ(26, (*it++)->m_position.x);
    EXPECT_FLOAT_EQ(39, (*it++)->m_position.x);
    EXPECT_FLOAT_EQ(52, s.m_textWidth);
    ASSERT_EQ(2u, s.m_surfaces.size());
    // The space gets no quad.
    EXPECT_EQ(12, s.m_surfaces.front()->m_vertCount);
    EXPECT_EQ(6, s.m_surfaces.back()->m_vertCount);
    EXPECT_EQ(0, s.m_bounds.left);
    EXPECT_EQ(0, s.m_bounds.bottom);
    EXPECT_EQ(11, s.m_bounds.top);
}

TEST(BakedStringTest, MissingGlyphsAreSkipped)
{
    FakeFont font;
    // Characters the font cannot supply are dropped rather than laid out. A null font gives no
    // glyphs at all.
    font.missing.insert('x');
    BakedStringTTF s(&font, "axb", 10, kBakedRed, 0, Effect());
    EXPECT_EQ(2u, s.m_glyphs.size());
    BakedStringTTF none(nullptr, "ab", 10, kBakedRed, 0, Effect());
    EXPECT_TRUE(none.m_glyphs.empty());
}

TEST(BakedStringTest, EffectSizeScaledOnce)
{
    FakeFont font;
    FontInterface* fi = FontInterface::GetInstance();
    const float saved = fi->m_globalScalar;
    fi->m_globalScalar = 2.0f;
    // The test expects a stroke size of 3 both in the stored settings and in what the font
    // received. After Release and FullInternalRebuild the font again receives 3, so the global
    // scalar of 2 is not applied a second time.
    BakedStringTTF s(&font, "a", 10, kBakedRed, 0, Effect::Stroke(1.2f));
    EXPECT_FLOAT_EQ(3.0f, s.m_effect.m_settings.stroke.size);
    EXPECT_FLOAT_EQ(3.0f, font.lastEffect.stroke.size);
    s.Release();
    s.FullInternalRebuild();
    EXPECT_FLOAT_EQ(3.0f, font.lastEffect.stroke.size);
    fi->m_globalScalar = saved;
}

TEST(BakedStringTest, RecordedEffectsSurviveRelease)
{
    FakeFont font;
    BakedStringTTF s(&font, "ab", 10, kBakedRed, 0, Effect());
    // The gradient, split and alpha are recorded as they are applied. Draw after Release rebuilds
    // the surfaces and replays them, so the colours, the bounds and alpha 128 all come back the
    // same.
    s.ApplyGradient_TopBottom(kBakedRed, kBakedBlue);
    s.ApplyGradientSplit(kGreen, 0.5f);
    s.ApplyAlpha(128);
    const std::vector<u32> before = Colours(s);
    const OmbrelRectangleT<long> bounds = s.m_bounds;
    s.Release();
    EXPECT_FALSE(s.AreSurfacesValid());
    EXPECT_TRUE(s.m_glyphs.empty());
    s.Draw(_Vector3<float>(0, 0, 0), _Vector2<float>(1, 1), 0, ALIGN_LEFT, nullptr);
    EXPECT_TRUE(s.AreSurfacesValid());
    EXPECT_EQ(before, Colours(s));
    EXPECT_EQ(bounds.top, s.m_bounds.top);
    for (u32 c : Colours(s))
        EXPECT_EQ(128u, c >> 24);
}

TEST(BakedStringTest, TopBottomGradientDiscardsTheBaseColour)
{
    FakeFont font;
    BakedStringTTF s(&font, "a", 10, kBakedRed, 0, Effect());
    // A top-to-bottom gradient replaces the colour list with its two stops, dropping the red base
    // colour.
    s.ApplyGradient_TopBottom(kGreen, kBakedBlue);
    ASSERT_EQ(2u, s.m_effect.m_colours.size());
    EXPECT_EQ(kGreen, s.m_effect.m_colours.front().m_colour);

    // A split on a string with only its base colour makes a second stop, which a
    // rebuild reads as the bottom of a gradient.
    BakedStringTTF t(&font, "a", 10, kBakedRed, 0, Effect());
    t.ApplyGradientSplit(kBakedBlue, 0.5f);
    EXPECT_EQ(2u, t.m_effect.m_colours.size());
    t.Release();
    t.FullInternalRebuild();
    bool sawBlue = false;
    for (u32 c : Colours(t))
        sawBlue = sawBlue || c == kBakedBlue.PlatformColour();
    EXPECT_TRUE(sawBlue);
}

// Building a string adds it to FontInterface's list and destroying it takes it off again. Refresh
// releases the live strings, emptying their glyphs and surfaces.
TEST(BakedStringTest, FontRefreshReleasesLiveStrings)
{
    FakeFont font;
    FontInterface* fi = FontInterface::GetInstance();
    const size_t before = fi->GetStrings().size();
    {
        BakedStringTTF s(&font, "ab", 10, kBakedRed, 0, Effect());
        EXPECT_EQ(before + 1, fi->GetStrings().size());
        fi->Refresh();
        EXPECT_FALSE(s.AreSurfacesValid());
        EXPECT_TRUE(s.m_glyphs.empty());
    }
    EXPECT_EQ(before, fi->GetStrings().size());
}

TEST(BakedStringTest, AlignmentOffsets)
{
    FakeFont font;
    BakedStringTTF s(&font, "a", 10, kBakedRed, 0, Effect());
    struct Case
    {
        ALIGNMENT_TYPE alignment;
        float x;
        float y;
    };
    // Reference rectangle 41 wide, top 20, bottom -5.
    OmbrelRectangleT<long> reference(0, 20, 41, -5);
    const Case cases[] = {
        {ALIGN_BOTTOM_LEFT, 0, 0},
        {ALIGN_BOTTOM_RIGHT, -41, 0},
        {ALIGN_BOTTOM_CENTRE, -20, 0},
        {ALIGN_TOP_LEFT, 0, -5},
        // h = -25: -25 / 2 truncates to -12; -12 - (-5) = -7.
        {ALIGN_LEFT_CENTRE, 0, -7},
    };
    for (const Case& c : cases)
    {
        s.Draw(_Vector3<float>(100, 50, 0), _Vector2<float>(1, 1), 0, c.alignment, &reference);
        // Draw leaves its offset in the world matrix, so the translation row m[3] shows where the
        // string was placed.
        const Matrix44f& world = MatrixManager::GetInstance().GetCurrentMatrix(MatrixManager::MATRIXSTACK_WORLD);
        EXPECT_FLOAT_EQ(100 + c.x, world.m[3][0]) << c.alignment;
        EXPECT_FLOAT_EQ(50 + c.y, world.m[3][1]) << c.alignment;
    }
}

TEST(BakedStringTest, CircleStandsEveryGlyphOnTheCircle)
{
    FakeFont font;
    BakedStringTTF s(&font, "abc", 10, kBakedRed, 0, Effect());
    // Each glyph is expected to sit at radius 40 from the origin, with the middle glyph near the
    // top at y close to 40. The circle formatting is kept through Release and FullInternalRebuild.
    s.ApplyFormatting_Circle(40);
    EXPECT_TRUE(s.m_circleFormatted);
    for (const GlyphTTF* g : s.m_glyphs)
        EXPECT_NEAR(40.0f, std::sqrt(g->m_position.x * g->m_position.x + g->m_position.y * g->m_position.y), 1e-3f);
    // The middle of the text stands at the top.
    auto mid = std::next(s.m_glyphs.begin());
    EXPECT_GT((*mid)->m_position.y, 39.0f);
    s.Release();
    s.FullInternalRebuild();
    EXPECT_TRUE(s.m_circleFormatted);
}

TEST(FancyBakedStringTest, LayersByShadowStyle)
{
    FakeFont font;
    struct Case
    {
        float size;
        int style;
        bool shadow;
        FontCacheObjectTTF::FONT_EFFECT_ENUM type;
    };
    // The cases pair a shadow size and style with the expected shadow layer: size 0 with style 1
    // gives a stroke shadow, size 2 with style 0 gives a blur, and size 0 with style 0 or size 2
    // with style 2 give none. None of these cases expects a stroke layer.
    const Case cases[] = {{0.0f, 0, false, FontCacheObjectTTF::FONT_EFFECT_NONE},
                          {0.0f, 1, true, FontCacheObjectTTF::FONT_EFFECT_STROKE},
                          {2.0f, 0, true, FontCacheObjectTTF::FONT_EFFECT_BLUR},
                          {2.0f, 2, false, FontCacheObjectTTF::FONT_EFFECT_NONE}};
    for (const Case& c : cases)
    {
        FancyBakedString f(&font, "ab", 10, kBakedRed, 0, 0, 0, kBakedBlue, c.size, kGreen, 0, kBakedBlue, c.style, 0, 0, 0, 0,
                           kBakedRed, kBakedRed);
        EXPECT_EQ(c.shadow, f.m_shadowLayer != nullptr);
        if (f.m_shadowLayer)
        {
            EXPECT_EQ(c.type, f.m_shadowLayer->m_effect.m_settings.type);
        }
        EXPECT_NE(nullptr, f.m_mainLayer);
        EXPECT_EQ(nullptr, f.m_strokeLayer);
    }
}

TEST(FancyBakedStringTest, AlphaKeepsShadowAndStrokeInProportion)
{
    FakeFont font;
    const Colour shadow(0, 0, 0, 128);
    for (int style = 0; style < 2; ++style)
    {
        FancyBakedString f(&font, "ab", 10, kBakedRed, 0, 0, 2, kBakedBlue, 2, shadow, 1, kGreen, style, 2, 5, 0, 1, kBakedRed,
                           kBakedBlue);
        ASSERT_NE(nullptr, f.m_bevelLayerB);
        // The second bevel layer is expected to get an azimuth of pi.
        EXPECT_NEAR(3.14159f, f.m_bevelLayerB->m_effect.m_settings.bevel.azimuth, 1e-5f);
        // The shadow's own alpha of 128 is scaled by the string alpha. At 255 it stays 128, and at
        // 128 it becomes 128 * 128 / 255 = 64 after truncation, while the main and glow layers
        // take the alpha directly.
        f.ApplyAlpha(255);
        EXPECT_EQ(128, f.m_shadowLayer->m_effect.m_alpha);
        EXPECT_EQ(255, f.m_mainLayer->m_effect.m_alpha);
        EXPECT_EQ(255, f.m_strokeLayer->m_effect.m_alpha);
        f.ApplyAlpha(128);
        EXPECT_EQ(64, f.m_shadowLayer->m_effect.m_alpha);
        EXPECT_EQ(128, f.m_innerGlowLayer->m_effect.m_alpha);
    }
    EXPECT_EQ(128, MultiplyColorComponent(128, 255));
    EXPECT_EQ(64, MultiplyColorComponent(128, 128));
}

TEST(FancyBakedStringTest, CircleAndColoursSurviveSetText)
{
    FakeFont font;
    FancyBakedString f(&font, "ab", 10, kBakedRed, 0, 40, 2, kBakedBlue, 0, kGreen, 0, kBakedBlue, 0, 0, 0, 0, 0, kBakedRed, kBakedRed);
    // SetText rebuilds every layer with "abc" while keeping the circle on the main and stroke
    // layers and the three gradient stops.
    f.ApplyGradient(kBakedRed, kGreen, kBakedBlue);
    f.SetText("abc");
    EXPECT_EQ(3u, f.m_mainLayer->m_glyphs.size());
    EXPECT_TRUE(f.m_mainLayer->m_circleFormatted);
    EXPECT_TRUE(f.m_strokeLayer->m_circleFormatted);
    EXPECT_EQ(3u, f.m_mainLayer->m_effect.m_colours.size());
    // No stroke layer: nothing changes.
    FancyBakedString plain(&font, "ab", 10, kBakedRed, 0, 0, 0, kBakedBlue, 0, kGreen, 0, kBakedBlue, 0, 0, 0, 0, 0, kBakedRed, kBakedRed);
    // With no stroke layer, ApplyStrokeGradient has nothing to recolour and is expected not to
    // create one.
    plain.ApplyStrokeGradient(kBakedRed, kBakedBlue);
    EXPECT_EQ(nullptr, plain.m_strokeLayer);
}
