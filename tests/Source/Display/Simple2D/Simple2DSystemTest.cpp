// The 2D system against the GL call recorder: recording, capacity, draw order, depth,
// corners, UVs and the state changes of the flush.

#include "tests/Support/GLRecorder.inl"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Utils/UVList_Cache.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"

using namespace Ombrel;
typedef Simple2DSystem S2D;

namespace
{
// Builds the projection that every test installs on group 0. Its near of -1 and far of 1000 are
// the range that the depth tests map each entry's depth into.
Matrix44f Ortho()
{
    Matrix44f m;
    Matrix44f::OrthoW(320.0f, 0.0f, 0.0f, 480.0f, -1.0f, 1000.0f, 1.0f, m);
    return m;
}

// Each test starts with a fresh system from Init(2, {1000, 1000}), which the Init case table shows
// yields three groups: two of 1000 and a last group of 1000. A frame is already open, with group 0
// current and holding the Ortho projection.
struct Simple2D : public ::testing::Test
{
    void SetUp() override
    {
        // Creates the display manager singleton before its draw colour is set below.
        DisplayManager::GetInstance();
        // Client-state tracking is shared across tests, so it is cleared before each one.
        g_clientState.Reset();
        // A colour no sprite uses, so that the first SetDrawColour reaches GL.
        DisplayManager::GetInstance().SetDrawColour(Colour(1, 2, 3, 4));
        // The recorder is reset after the colour set, so the setup's own GL calls stay out of the
        // counts the tests check.
        GLRecorder::Reset();
        // The texture log is one static list shared by every FakeTexture, so it is emptied per
        // test.
        FakeTexture::log().clear();
        // The UV cache is a singleton keyed by texture hash, so mesh data from an earlier test
        // would otherwise be returned again.
        UVList_Cache::GetInstance().ClearCachedData();
        // The flag is static, and MeshSpritesRecordTheirOpaqueHalfAsASecondCache sets it, so it is
        // put back here.
        S2D::debug_DisableTextureMesh = false;
        int sizes[2] = {1000, 1000};
        S2D::Init(2, sizes);
        Open();
    }
    void TearDown() override
    {
        S2D::Destroy();
        UVList_Cache::GetInstance().ClearCachedData();
    }
    // StartFrame resets group 0 to identity (see FrameBlockAndTransforms), so the projection must
    // be set after it, never before.
    void Open()
    {
        S2D::StartFrame();
        S2D::SetGlobalTransform(0, Ortho());
        S2D::SetCurrGlobalTransform(0);
    }
    // Gives direct access to a group's lists, so tests can assert counts, depths and draw types of
    // recorded entries.
    S2D::TransformGroup& Group(int i) { return S2D::GetInstance().Groups()[i]; }

    // Centre x of every drawn call, in drawing order.
    static std::vector<float> DrawnCentres()
    {
        std::vector<float> out;
        for (const GLRecorder::Call& c : GLRecorder::Calls())
        {
            if (c.name != "glDrawArrays" && c.name != "glDrawElements")
                continue;
            const auto& p = c.positions;
            float sum = 0;
            int n = 0;
            // Positions are flat, with p.size components per vertex, so every p.size-th value is
            // an x. The bound check stops at the last whole vertex. Example: four vertices with x
            // of 9, 9, 11, 11 average to 10.
            for (size_t i = 0; p.size > 0 && i + p.size - 1 < p.values.size(); i += p.size, ++n)
                sum += p.values[i];
            // A draw with no position data yields -1, which matches no sprite centre used here.
            out.push_back(n ? sum / n : -1.0f);
        }
        return out;
    }

    // A hash of 0 makes FakeTexture use the GL name instead, so textures with different names get
    // different UV cache ids.
    Texture2DPtr Tex(GLuint name, u32 w, u32 h, bool alpha, u32 hash = 0)
    {
        return Texture2DPtr(new FakeTexture(name, w, h, alpha, hash));
    }
    static Vector2 V(float x, float y) { return Vector2(x, y); }
};
} // namespace

// A group count above zero gives that many sized groups plus a final group of 1000. Zero or
// negative counts give three groups of 1000. Both record counts equal the sum of group sizes, for
// example 500 + 1000 = 1500.
TEST_F(Simple2D, InitSizesGroupsAndRecords)
{
    struct Case
    {
        int gt;
        std::vector<int> sizes;
        int groups, firstSize, records;
    } cases[] = {{0, {}, 3, 1000, 3000}, {1, {500}, 2, 500, 1500}, {2, {1000, 1000}, 3, 1000, 3000}, {-4, {}, 3, 1000, 3000}};
    for (const Case& c : cases)
    {
        // Init is called again over the fixture's system with no Destroy in between. Empty sizes
        // are passed as null, and the cast is only there because Init takes a non-const pointer.
        S2D::Init(c.gt, c.sizes.empty() ? nullptr : const_cast<int*>(c.sizes.data()));
        S2D& s = S2D::GetInstance();
        EXPECT_EQ(s.GroupCount(), c.groups);
        EXPECT_EQ(s.Groups()[0].max_draw_cache, c.firstSize);
        EXPECT_EQ(s.Groups()[c.groups - 1].max_draw_cache, 1000);
        EXPECT_EQ(s.QuadRecordCount(), c.records);
        EXPECT_EQ(s.TriRecordCount(), c.records);
    }
}

// Each accepted call gets, as its depth, the group's combined entry count after the add, so depths
// run 1 to 9 across both lists. A colour alpha below 255 or a blended texture picks the blended
// list. FORCE_NO_ALPHA overrides both, and FORCE_ALPHA blends even an opaque texture.
TEST_F(Simple2D, DepthIsTheGroupCountAfterTheAddAndAlphaPicksTheList)
{
    Texture2DPtr opaque = Tex(1, 64, 64, false), alpha = Tex(2, 64, 64, true);
    S2D::DrawSprite(opaque, V(0, 0), V(10, 10));                        // opaque, depth 1
    S2D::DrawSprite(opaque, V(0, 0), V(10, 10), Colour(255, 255, 255, 254)); // blended, 2
    S2D::DrawSprite(opaque, V(0, 0), V(10, 10), 0, 0, 1, 0, 1, Colour(255, 255, 255, 100), nullptr,
                    S2D::ALPHA_TYPE_FORCE_NO_ALPHA);                        // opaque, 3
    S2D::DrawSprite(alpha, V(0, 0), V(10, 10));                         // blended, 4
    S2D::DrawSprite(opaque, V(0, 0), V(10, 10), 0, 0, 1, 0, 1, Colour::White, nullptr,
                    S2D::ALPHA_TYPE_FORCE_ALPHA);                           // blended, 5
    GameVertex verts[3] = {};
    // Forcing no alpha moves triangles from a blended texture into the opaque list.
    S2D::DrawTris(alpha, verts, 3, IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_FORCE_NO_ALPHA); // opaque, 6
    S2D::DrawTris(opaque, verts, 3, IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_NORMAL);        // opaque, 7
    S2D::DrawTris(alpha, verts, 3, IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_NORMAL);         // blended, 8
    // The page pointer is built from the vertex array, and the test checks only that the recorded
    // entry keeps this exact pointer.
    TextureAtlasPage* page = reinterpret_cast<TextureAtlasPage*>(verts);
    S2D::DrawTris(page, verts, 3, IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_FORCE_NO_ALPHA);  // blended, 9
    // Nothing recorded for these.
    S2D::DrawTris(alpha, nullptr, 3, IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_NORMAL);
    S2D::DrawTris(alpha, verts, 0, IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_NORMAL);
    S2D::DrawTris(static_cast<TextureAtlasPage*>(nullptr), verts, 3, IIndexBufferDefinition::PT_TriList,
                  S2D::ALPHA_TYPE_NORMAL);

    // Four opaque plus five blended entries make nine, equal to the last depth, so the three
    // rejected calls took no depth.
    S2D::TransformGroup& g = Group(0);
    ASSERT_EQ(g.opaqueCache.count, 4);
    ASSERT_EQ(g.drawCache.count, 5);
    const u32 opaqueDepths[] = {1, 3, 6, 7};
    const u32 blendDepths[] = {2, 4, 5, 8, 9};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(g.opaqueCache.head[i].depth, opaqueDepths[i]);
        EXPECT_FALSE(g.opaqueCache.head[i].hasAlpha);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.drawCache.head[i].depth, blendDepths[i]);
    // The atlas list is blended but drawn without blending when forced.
    EXPECT_FALSE(g.drawCache.head[4].hasAlpha);
    EXPECT_TRUE(g.drawCache.head[3].hasAlpha);
    EXPECT_EQ(g.drawCache.head[4].triData->page, page);
    EXPECT_FALSE(g.drawCache.head[4].tex);
    // One quad record is used per accepted sprite and one triangle record per accepted DrawTris
    // call: 5 and 4.
    EXPECT_EQ(S2D::GetInstance().QuadRecordsUsed(), 5);
    EXPECT_EQ(S2D::GetInstance().TriRecordsUsed(), 4);
}

// A plain sprite on a blended texture with a mesh is recorded twice: as a mesh entry in the
// blended list, and as its opaque half in the opaque list. Both entries share one quad record and
// one depth. A translucent colour, a per-vertex callback or the debug flag drop this split.
TEST_F(Simple2D, MeshSpritesRecordTheirOpaqueHalfAsASecondCache)
{
    FakeTexture* raw = new FakeTexture(3, 64, 64, true);
    // The opaque start of 3 makes the second triangle the opaque part of the mesh.
    raw->SetMesh({V(0, 0), V(1, 0), V(1, 1), V(0, 1)}, {0, 1, 2, 0, 2, 3}, 3);
    Texture2DPtr tex(raw);

    S2D::DrawSprite(tex, V(0, 0), V(10, 10));
    S2D::DrawSprite(tex, V(0, 0), V(10, 10), Colour(255, 255, 255, 200));
    S2D::DrawSprite(tex, V(0, 0), V(10, 10), 0, 0, 1, 0, 1, Colour::White, [](QuadDrawingCache*, Quad3DrawingVert*) {});
    S2D::debug_DisableTextureMesh = true;
    S2D::DrawSprite(tex, V(0, 0), V(10, 10));

    S2D::TransformGroup& g = Group(0);
    ASSERT_EQ(g.drawCache.count, 4);
    ASSERT_EQ(g.opaqueCache.count, 1);
    EXPECT_EQ(g.drawCache.head[0].drawType, S2D::DRAW_TYPE_QUAD_MESH);
    EXPECT_EQ(g.opaqueCache.head[0].drawType, S2D::DRAW_TYPE_QUAD_MESH);
    EXPECT_EQ(g.opaqueCache.head[0].depth, 1u);
    EXPECT_EQ(g.drawCache.head[0].depth, 1u);
    EXPECT_EQ(g.opaqueCache.head[0].quadData, g.drawCache.head[0].quadData);
    EXPECT_EQ(g.drawCache.head[1].drawType, S2D::DRAW_TYPE_QUAD_MESH);
    // The depth is 3 because the first sprite's two entries raised the group's count to 2 before
    // this add.
    EXPECT_EQ(g.drawCache.head[1].depth, 3u);
    // The callback sprite falls back to a plain quad even though the texture has a mesh.
    EXPECT_EQ(g.drawCache.head[2].drawType, S2D::DRAW_TYPE_QUAD);
    EXPECT_EQ(g.drawCache.head[3].drawType, S2D::DRAW_TYPE_QUAD);
}

// EndFrame closes the block. StartFrame then resets group 0 to identity, discarding the
// SetGlobalTransform made in between, while the last group keeps its own matrix.
TEST_F(Simple2D, FrameBlockAndTransforms)
{
    S2D::EndFrame(true);
    EXPECT_FALSE(S2D::InStartEndFrameBlock());
    Matrix44f m = Ortho();
    S2D::SetGlobalTransform(0, m);
    const Matrix44f engine = Group(2).g_trans.transform;
    S2D::StartFrame();
    EXPECT_TRUE(S2D::InStartEndFrameBlock());
    EXPECT_EQ(0, std::memcmp(Group(0).g_trans.transform.a, Matrix44f::Identity.a, sizeof m.a));
    EXPECT_EQ(0, std::memcmp(Group(2).g_trans.transform.a, engine.a, sizeof m.a));
    // The engine view: 480 x 320 centred on the origin, +y up.
    Vector4 corner;
    // The corner (240, 160) maps to (1, 1), because the engine matrix divides x by 240 and y by
    // 160.
    Matrix44f::MultVec44(Vector3(240, 160, 0), engine, corner);
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    // Indices past the groups are ignored.
    S2D::SetGlobalTransform(7, m);
    S2D::SetCurrGlobalTransform(7);
    EXPECT_EQ(S2D::GetInstance().CurrentGroup(), 0u);
}

// Re-initialises with one sized group of 3, giving groups of 3 and 1000.
TEST_F(Simple2D, FullListsAndRecordsRefuseFurtherCalls)
{
    int sizes[1] = {3};
    S2D::Init(1, sizes);
    Open();
    Texture2DPtr opaque = Tex(1, 64, 64, false);
    FakeTexture* meshRaw = new FakeTexture(3, 64, 64, true);
    // The opaque start of 3 leaves triangle 0 1 2 as the opaque half, so every plain draw of this
    // sprite needs room in both lists.
    meshRaw->SetMesh({V(0, 0), V(1, 0), V(1, 1)}, {0, 1, 2, 0, 1, 2}, 3);
    Texture2DPtr mesh(meshRaw);
    for (int i = 0; i < 5; ++i)
        S2D::DrawSprite(opaque, V(0, 0), V(1, 1));
    // Only three of the five opaque sprites fit, and the other two are dropped.
    EXPECT_EQ(Group(0).opaqueCache.count, 3);
    // The opaque list is full: a mesh sprite needing an opaque half is left out whole.
    S2D::DrawSprite(mesh, V(0, 0), V(1, 1));
    // The blended list stays empty: the sprite is refused as a whole rather than recorded without
    // its opaque half.
    EXPECT_EQ(Group(0).drawCache.count, 0);
    // Random traffic over every group never passes the sizes.
    std::mt19937 rng(7);
    GameVertex verts[3] = {};
    for (int i = 0; i < 5000; ++i)
    {
        S2D::SetCurrGlobalTransform(rng() % 3);
        switch (rng() % 3)
        {
        // The random alpha lets these sprites land in either list, including alpha 255, which is
        // opaque.
        case 0: S2D::DrawSprite(opaque, V(0, 0), V(1, 1), Colour(255, 255, 255, static_cast<u8>(rng()))); break;
        case 1: S2D::DrawSprite(mesh, V(0, 0), V(1, 1)); break;
        default: S2D::DrawTris(opaque, verts, 3, IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_NORMAL); break;
        }
    }
    S2D& s = S2D::GetInstance();
    // Each group's two lists are checked against that group's own size, including the 1000-entry
    // last group.
    for (int gi = 0; gi < s.GroupCount(); ++gi)
    {
        EXPECT_LE(Group(gi).drawCache.count, Group(gi).max_draw_cache);
        EXPECT_LE(Group(gi).opaqueCache.count, Group(gi).max_draw_cache);
    }
    EXPECT_LE(s.QuadRecordsUsed(), s.QuadRecordCount());
    EXPECT_LE(s.TriRecordsUsed(), s.TriRecordCount());
    S2D::EndFrame(false);
    // Before Init nothing is recorded and nothing drawn.
    S2D::Destroy();
    S2D::StartFrame();
    S2D::DrawSprite(opaque, V(0, 0), V(1, 1));
    // Calls are cleared just before the flush, so only the flush's own draws are counted.
    GLRecorder::ClearCalls();
    S2D::EndFrame(true);
    EXPECT_EQ(GLRecorder::Count("glDrawArrays"), 0u);
}

// EndFrame(true) draws the opaque list newest first and then the blended list oldest first.
// EndFrame(false) interleaves both lists by depth. Sprite positions are centres, so V(10, 0) draws
// around x = 10.
TEST_F(Simple2D, OpaqueFirstDrawsOpaqueReversedThenBlendedForward)
{
    Texture2DPtr tex = Tex(1, 64, 64, false);
    const Colour half(255, 255, 255, 128);
    // Recording order: A(opaque) D(blended) B(opaque) E(blended) C(opaque).
    S2D::DrawSprite(tex, V(10, 0), V(2, 2));
    S2D::DrawSprite(tex, V(40, 0), V(2, 2), half);
    S2D::DrawSprite(tex, V(20, 0), V(2, 2));
    S2D::DrawSprite(tex, V(50, 0), V(2, 2), half);
    S2D::DrawSprite(tex, V(30, 0), V(2, 2));
    GLRecorder::ClearCalls();
    S2D::EndFrame(true);
    std::vector<float> order = DrawnCentres();
    // 30, 20, 10 are the opaque sprites reversed; 40, 50 are the blended ones in recorded order.
    std::vector<float> expected = {30, 20, 10, 40, 50};
    ASSERT_EQ(order.size(), expected.size()) << GLRecorder::Dump();
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_NEAR(order[i], expected[i], 1e-3f) << i;
    // Blending follows the cache.
    std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
    // draws[0] is the first opaque quad and draws[3] the first blended quad.
    EXPECT_FALSE(draws[0].blend);
    EXPECT_TRUE(draws[3].blend);

    // Recorded again, merged by depth.
    Open();
    S2D::DrawSprite(tex, V(10, 0), V(2, 2));
    S2D::DrawSprite(tex, V(40, 0), V(2, 2), half);
    S2D::DrawSprite(tex, V(20, 0), V(2, 2));
    S2D::DrawSprite(tex, V(50, 0), V(2, 2), half);
    S2D::DrawSprite(tex, V(30, 0), V(2, 2));
    GLRecorder::ClearCalls();
    S2D::EndFrame(false);
    order = DrawnCentres();
    // Depths 1 to 5 follow the recording order, so a depth merge reproduces it.
    expected = {10, 40, 20, 50, 30};
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_NEAR(order[i], expected[i], 1e-3f) << i;
}

TEST_F(Simple2D, DepthBecomesZBetweenNearAndFar)
{
    Texture2DPtr tex = Tex(1, 64, 64, false);
    // Four opaque sprites get depths 1 to 4, and the flush divides by the group's count of 4.
    for (int i = 0; i < 4; ++i)
        S2D::DrawSprite(tex, V(10.0f * i, 0), V(2, 2));
    GLRecorder::ClearCalls();
    // EndFrame(false) draws in depth order, so draws[i] has depth i + 1.
    S2D::EndFrame(false);
    std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 4u);
    // near -1, far 1000 from the group's projection: z = 1001 (1 - depth / 4) - 1.
    for (int i = 0; i < 4; ++i)
    {
        // Worked values: depth 1 gives 1001 × 0.75 - 1 = 749.75, depth 2 gives 499.5, depth 3
        // gives 249.25, and depth 4 gives -1.
        const float z = 1001.0f * (1.0f - (i + 1) / 4.0f) - 1.0f;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(draws[i].positions.values[k * 3 + 2], z, 0.05f) << i;
    }
}

// A sprite centred at (100, 50) with size (20, 10) spans x 90 to 110 and y 45 to 55, with corners
// in strip order. Its UVs move half a texel inwards; the second sprite's UVs run from 1 to 0.
TEST_F(Simple2D, CornersRotationAndHalfTexel)
{
    Texture2DPtr tex = Tex(1, 64, 32, false);
    S2D::DrawSprite(tex, V(100, 50), V(20, 10), 0.0f, 0, 1, 0, 1);
    S2D::DrawSprite(tex, V(0, 0), V(20, 10), 90.0f, 1, 0, 1, 0);
    GLRecorder::ClearCalls();
    S2D::EndFrame(true);
    std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    // Drawn in reverse: draws[1] is the first sprite.
    const auto& p0 = draws[1].positions.values;
    const auto& t0 = draws[1].texCoords.values;
    const float expectP[4][2] = {{90, 55}, {90, 45}, {110, 55}, {110, 45}};
    // Half a texel of the 64 × 32 texture: 0.0078125 in u and 0.015625 in v.
    const float hu = 0.5f / 64, hv = 0.5f / 32;
    const float expectT[4][2] = {{hu, hv}, {hu, 1 - hv}, {1 - hu, hv}, {1 - hu, 1 - hv}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(p0[k * 3], expectP[k][0], 1e-4f) << k;
        EXPECT_NEAR(p0[k * 3 + 1], expectP[k][1], 1e-4f) << k;
        EXPECT_NEAR(t0[k * 2], expectT[k][0], 1e-6f) << k;
        EXPECT_NEAR(t0[k * 2 + 1], expectT[k][1], 1e-6f) << k;
    }
    // 90 degrees turns the quad counter-clockwise: the left-top corner (-10, 5) goes to
    // about (-5, -10); mirrored UVs move inwards too.
    const auto& p1 = draws[0].positions.values;
    const auto& t1 = draws[0].texCoords.values;
    EXPECT_NEAR(p1[0], -5.0f, 0.02f);
    EXPECT_NEAR(p1[1], -10.0f, 0.02f);
    EXPECT_NEAR(t1[0], 1 - hu, 1e-6f);
    EXPECT_NEAR(t1[1], 1 - hv, 1e-6f);
}

// Both ends move inwards by h whatever their order. Worked example: 0 and 1 with h = 1/128 give
// 0.0078125 and 0.9921875. Equal ends of 0.5 with h = 0.25 become 0.25 and 0.75, with a taken as
// the lower end.
TEST(CorrectHalfTexel, MovesBothEndsInwards)
{
    struct Case
    {
        float h, a, b, wantA, wantB;
    } cases[] = {{0.5f / 64, 0, 1, 0.0078125f, 0.9921875f},
                 {0.5f / 64, 1, 0, 0.9921875f, 0.0078125f},
                 {0.25f, 0.5f, 0.5f, 0.25f, 0.75f}};
    for (const Case& c : cases)
    {
        float a = c.a, b = c.b;
        CorrectHalfTexel(c.h, a, b);
        EXPECT_FLOAT_EQ(a, c.wantA);
        EXPECT_FLOAT_EQ(b, c.wantB);
    }
}

// Repeating texture a sets it once. The empty texture unsets a and turns texturing off, b is set
// once, and the last texture is unset with texturing off at the end of the flush.
TEST_F(Simple2D, StateChangesAreSkippedWhenNothingChanges)
{
    Texture2DPtr a = Tex(5, 64, 64, false), b = Tex(6, 64, 64, false), none;
    S2D::DrawSprite(a, V(0, 0), V(2, 2));
    S2D::DrawSprite(a, V(0, 0), V(2, 2));
    S2D::DrawSprite(none, V(0, 0), V(2, 2));
    S2D::DrawSprite(b, V(0, 0), V(2, 2));
    GLRecorder::ClearCalls();
    S2D::EndFrame(false);
    std::vector<std::string> expected = {"Set 5", "UnSet 5 off", "Set 6", "UnSet 6 off"};
    EXPECT_EQ(FakeTexture::log(), expected);
    // One pointer set-up for four quads of the same draw type.
    EXPECT_EQ(GLRecorder::Count("glVertexPointer"), 1u);
    EXPECT_EQ(GLRecorder::Count("glTexCoordPointer"), 1u);
    EXPECT_EQ(GLRecorder::Count("glDrawArrays"), 4u);
    std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
    EXPECT_EQ(draws[0].boundTexture, 5u);
    EXPECT_TRUE(draws[0].texture2D);
    // The quad drawn without a texture has 2D texturing off.
    EXPECT_FALSE(draws[2].texture2D);
    EXPECT_EQ(draws[3].boundTexture, 6u);
    // The flush leaves no array buffer bound.
    EXPECT_EQ(GLRecorder::GetState().boundArrayBuffer, 0u);

    // Switching between two textures unsets the first without turning texturing off.
    Open();
    FakeTexture::log().clear();
    S2D::DrawSprite(a, V(0, 0), V(2, 2));
    S2D::DrawSprite(b, V(0, 0), V(2, 2));
    S2D::EndFrame(false);
    expected = {"Set 5", "UnSet 5", "Set 6", "UnSet 6 off"};
    EXPECT_EQ(FakeTexture::log(), expected);
}

// Only group 1 has entries. Every projection load found must therefore carry group 1's matrix:
// empty groups 0 and 2 load none.
TEST_F(Simple2D, EmptyGroupsKeepTheirHandsOffTheProjection)
{
    Texture2DPtr tex = Tex(1, 64, 64, false);
    Matrix44f other = Ortho();
    // Changing one element makes group 1's matrix differ from group 0's Ortho, so the check can
    // tell them apart.
    other._00 = 0.5f;
    S2D::SetGlobalTransform(1, other);
    S2D::SetCurrGlobalTransform(1);
    S2D::DrawSprite(tex, V(0, 0), V(2, 2));
    GLRecorder::ClearCalls();
    S2D::EndFrame(true);
    // Only group 1 (neither group 0 nor the engine group) reaches the projection.
    const std::vector<GLRecorder::Call>& calls = GLRecorder::Calls();
    size_t projections = 0;
    for (size_t i = 0; i + 1 < calls.size(); ++i)
    {
        if (calls[i].name != "glMatrixMode" || calls[i].I(0) != GL_PROJECTION)
            continue;
        // Each projection mode switch must be followed directly by the load, otherwise the pairing
        // below would read the wrong call.
        ASSERT_EQ(calls[i + 1].name, "glLoadMatrixf");
        EXPECT_EQ(calls[i + 1].Floats(), std::vector<float>(other.a, other.a + 16));
        ++projections;
    }
    EXPECT_GE(projections, 1u);
}

// Three lists are recorded, each with a 4-byte colour and a u of 0.25 per step. Only two
// glDrawArrays calls result, checked as the list's GL_TRIANGLES of 3 and the strip's
// GL_TRIANGLE_STRIP of 4.
TEST_F(Simple2D, TriangleListsDrawTheirPrimitiveAtTheirDepth)
{
    Texture2DPtr tex = Tex(1, 64, 64, false);
    GameVertex verts[4];
    for (int i = 0; i < 4; ++i)
    {
        verts[i] = GameVertex();
        verts[i].x = static_cast<float>(i);
        verts[i].y = 1;
        verts[i].color = Colour(10, 20, 30, 40).PlatformColour();
        verts[i].u = 0.25f * i;
    }
    // The world stack starts at identity, so the matrix loaded for each list reflects only its
    // depth.
    MatrixManager::GetInstance().Reset(MatrixManager::MATRIXSTACK_WORLD);
    S2D::DrawTris(tex, verts, 3, IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_NORMAL);
    S2D::DrawTris(tex, verts, 4, IIndexBufferDefinition::PT_TriFan, S2D::ALPHA_TYPE_NORMAL);
    S2D::DrawTris(tex, verts, 4, IIndexBufferDefinition::PT_TriStrip, S2D::ALPHA_TYPE_NORMAL);
    GLRecorder::ClearCalls();
    S2D::EndFrame(false);
    std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u) << GLRecorder::Dump();
    EXPECT_EQ(draws[0].I(0), GL_TRIANGLES);
    EXPECT_EQ(draws[0].I(2), 3);
    EXPECT_EQ(draws[1].I(0), GL_TRIANGLE_STRIP);
    EXPECT_EQ(draws[1].I(2), 4);
    EXPECT_FLOAT_EQ(draws[0].colours.values[0], 10.0f);
    EXPECT_FLOAT_EQ(draws[0].colours.values[3], 40.0f);
    EXPECT_FLOAT_EQ(draws[0].texCoords.values[2], 0.25f);
    // The vertex colours are used unchanged.
    EXPECT_FLOAT_EQ(static_cast<float>(GLRecorder::Last("glColor4f")->F(0)), 1.0f);

    // The world matrix of the first list carries its depth as z: 1001 (1 - 1/3) - 1.
    const std::vector<GLRecorder::Call>& calls = GLRecorder::Calls();
    const GLRecorder::Call* lastLoad = nullptr;
    // Keeps the last matrix load before the first draw. Element 14 of the column-major float array
    // is the z translation.
    for (const GLRecorder::Call& c : calls)
    {
        if (c.name == "glMultMatrixf" || c.name == "glLoadMatrixf")
            lastLoad = &c;
        if (c.name == "glDrawArrays")
            break;
    }
    ASSERT_NE(lastLoad, nullptr);
    EXPECT_NEAR(lastLoad->Floats()[14], 1001.0f * (2.0f / 3.0f) - 1.0f, 0.05f) << GLRecorder::Dump();
    // The last list has depth 3 of 3, giving 1001 × (1 - 3/3) - 1 = -1, so the world matrix is
    // left holding that list's z.
    EXPECT_NEAR(MatrixManager::GetInstance().GetMatrix(MatrixManager::MATRIXSTACK_WORLD)._32, -1.0f, 0.05f);
}

// The opaque start of 6 splits the 12 indices. The opaque half is indices 6 to 11, drawn first
// without blending, and the rest is drawn blended. Positions and UVs are both the mesh UVs, which
// is why they match.
TEST_F(Simple2D, MeshSpriteDrawsItsOpaqueAndBlendedRanges)
{
    FakeTexture* raw = new FakeTexture(9, 64, 64, true, 0x1234);
    // Two alpha triangles (6 indices), two opaque ones.
    raw->SetMesh({V(0, 0), V(1, 0), V(1, 1), V(0, 1), V(0.5f, 0.5f)}, {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}, 6);
    Texture2DPtr tex(raw);
    S2D::DrawSprite(tex, V(100, 100), V(50, 50));
    GLRecorder::ClearCalls();
    S2D::EndFrame(false);
    std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawElements");
    ASSERT_EQ(draws.size(), 2u) << GLRecorder::Dump();
    // Opaque half first, without blending, then the rest with blending.
    EXPECT_EQ(draws[0].I(1), 6);
    EXPECT_FALSE(draws[0].blend);
    EXPECT_EQ(draws[1].I(1), 6);
    EXPECT_TRUE(draws[1].blend);
    std::vector<uint32_t> opaque(draws[0].indices), alpha(draws[1].indices);
    EXPECT_EQ(opaque, (std::vector<uint32_t>{2, 3, 4, 3, 0, 4}));
    EXPECT_EQ(alpha, (std::vector<uint32_t>{0, 1, 4, 1, 2, 4}));
    // Positions and UVs are the mesh's UVs, from the cache's vertex buffer.
    EXPECT_EQ(GLRecorder::Last("glVertexPointer")->P(3), nullptr);
    // The first opaque index is 2, which is UV (1, 1), so both x and v read 1.
    EXPECT_FLOAT_EQ(draws[0].positions.values[0], 1.0f);
    EXPECT_FLOAT_EQ(draws[0].texCoords.values[1], 1.0f);

    // Translucent: one cache, all indices, blended.
    Open();
    S2D::DrawSprite(tex, V(100, 100), V(50, 50), Colour(255, 255, 255, 200));
    GLRecorder::ClearCalls();
    S2D::EndFrame(true);
    draws = GLRecorder::CallsNamed("glDrawElements");
    ASSERT_EQ(draws.size(), 1u);
    // With alpha 200 the opaque split is skipped, so all 12 indices are drawn in one blended call.
    EXPECT_EQ(draws[0].I(1), 12);

    // A sub-rectangle is clipped: only the left half of the UVs is drawn.
    Open();
    // The u range of 0 to 0.5 clips the mesh, and the clipped vertices reach exactly u = 0.5.
    S2D::DrawSprite(tex, V(100, 100), V(25, 50), 0.0f, 0.0f, 0.5f, 0.0f, 1.0f, Colour(255, 255, 255, 200));
    GLRecorder::ClearCalls();
    S2D::EndFrame(true);
    draws = GLRecorder::CallsNamed("glDrawElements");
    ASSERT_EQ(draws.size(), 1u);
    float maxU = 0;
    for (size_t i = 0; i < draws[0].texCoords.values.size(); i += 2)
        maxU = std::max(maxU, draws[0].texCoords.values[i]);
    EXPECT_NEAR(maxU, 0.5f, 1e-5f);
    EXPECT_GT(draws[0].I(1), 0);
}

// Calls the mesh draw directly with hand-built ranges. An end past the 24 indices is cut back to
// 24, a start at or past the end draws nothing, and null cache data draws nothing.
TEST_F(Simple2D, QuadMeshIndexRangeIsClampedToTheIndices)
{
    FakeTexture* raw = new FakeTexture(4, 64, 64, true, 0x77);
    std::vector<u16> tris;
    // Eight copies of one triangle give 24 indices, and the opaque start of 24 leaves no opaque
    // part.
    for (int i = 0; i < 8; ++i)
        tris.insert(tris.end(), {0, 1, 2});
    raw->SetMesh({V(0, 0), V(1, 0), V(1, 1)}, tris, 24);
    Texture2DPtr tex(raw);
    UVList_CacheData* data = UVList_Cache::GetInstance().GetCachedUVInformation(*tex);
    u32 opaqueStart = 0;
    const auto& indices = data->GetClipperTree().GetIndices(opaqueStart);
    ASSERT_EQ(indices.size(), 24u);
    QuadDrawingCache quad = {};
    // An alpha of 255 makes the quad's colour fully opaque.
    quad.a = 255;
    S2D::DrawCache dc;
    dc.tex = tex;
    dc.depth = 1;
    dc.drawType = S2D::DRAW_TYPE_QUAD_MESH;
    dc.hasAlpha = true;
    dc.quadData = &quad;
    GLRecorder::ClearCalls();
    // Start 12 with end 30 is clamped to 24, so 12 indices are drawn from &indices[12].
    S2D::GetInstance().DrawCacheQuadMesh(dc, data, indices, 12, 30, true);
    ASSERT_EQ(GLRecorder::Count("glDrawElements"), 1u);
    EXPECT_EQ(GLRecorder::Last("glDrawElements")->I(1), 12);
    EXPECT_EQ(GLRecorder::Last("glDrawElements")->P(3), static_cast<const void*>(&indices[12]));
    // Start 24 lies at the clamped end, so nothing is drawn.
    S2D::GetInstance().DrawCacheQuadMesh(dc, data, indices, 24, 30, false);
    S2D::GetInstance().DrawCacheQuadMesh(dc, nullptr, indices, 0, 24, false);
    EXPECT_EQ(GLRecorder::Count("glDrawElements"), 1u);
    S2D::EndFrame(true);
}
