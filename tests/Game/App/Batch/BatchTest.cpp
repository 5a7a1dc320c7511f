// The layered draw queue against the 2D system and the GL call recorder: layer order,
// vertex arrays then quads then texts within a layer, texture runs, hidden quads, shared
// pool limits, bad layers, cycles, the world matrix and the flush of the runs.

#include "tests/Support/GLRecorder.inl"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"
#include "tests/Source/Font/FakeFont.h"

using namespace Ombrel;
typedef Simple2DSystem S2D;

namespace
{
// One draw cache as submitted: 'V' vertex array, 'Q' quad, 'T' text; the texture's GL name
// (0 for a text) and the centre x of a quad.
struct Drawn
{
    char kind;
    GLuint texture;
    float x;
    // All three fields must match, so a quad at the wrong x fails even when its texture and kind
    // are right.
    bool operator==(const Drawn& o) const { return kind == o.kind && texture == o.texture && x == o.x; }
};

// Lets gtest print a mismatched entry as kind, GL name and x, e.g. Q1@3.
std::ostream& operator<<(std::ostream& os, const Drawn& d)
{
    return os << d.kind << d.texture << "@" << d.x;
}

// Returns a new string that the caller owns; the tests hold it in a unique_ptr.
FancyBakedString* MakeFancy(FontCacheObjectTTF* font, const char* text)
{
    const Colour white(255, 255, 255, 255);
    return new FancyBakedString(font, text, 10.0f, white, 0, 0.0f, 0.0f, white, 0.0f, white, 0.0f, white, 0, 0.0f,
                                0.0f, 0.0f, 0.0f, white, white);
}

struct DrawQueue : public ::testing::Test
{
    void SetUp() override
    {
        // The display manager is created before the 2D system is set up.
        DisplayManager::GetInstance();
        g_clientState.Reset();
        GLRecorder::Reset();
        S2D::debug_DisableTextureMesh = true;
        int sizes[2] = {2000, 1000};
        S2D::Init(2, sizes);
        S2D::StartFrame();
        Matrix44f ortho;
        // The projection becomes global transform 0; Submitted reads transform group 0.
        Matrix44f::OrthoW(160.0f, -160.0f, -240.0f, 240.0f, -1.0f, 1000.0f, 1.0f, ortho);
        S2D::SetGlobalTransform(0, ortho);
        S2D::SetCurrGlobalTransform(0);
        for (int i = 0; i < 4; ++i)
            tex[i] = Texture2DPtr(new FakeTexture(GLuint(i + 1), 64, 64, true));
        // The batch must be begun before anything is queued into it.
        batch.Begin();
    }
    void TearDown() override
    {
        // Starts a new frame before Destroy, as each test does before a new cycle.
        S2D::StartFrame();
        S2D::Destroy();
        S2D::debug_DisableTextureMesh = false;
    }

    // A 10 x 10 white quad centred at (x, 0); u0 and v0 let the hiding test push its first
    // coordinates past the texture.
    void Quad(int layer, int t, float x, float u0 = 0.0f, float v0 = 0.0f)
    {
        batch.Add(layer, tex[t], _Vector2<float>(x, 0.0f), Colour(255, 255, 255, 255), 10, 10, u0, 1, v0, 1, 0);
    }
    void QuadHead(int layer, int t, float x)
    {
        // The same quad added at the head of its layer's list.
        batch.AddHead(layer, tex[t], _Vector2<float>(x, 0.0f), Colour(255, 255, 255, 255), 10, 10, 0, 1, 0, 1, 0);
    }

    static GLuint NameOf(const Texture2DPtr& t)
    {
        // Returns n when the fake's hash equals n, and 0 for a null texture or any other.
        for (GLuint n = 1; n < 5; ++n)
            if (t && static_cast<FakeTexture*>(&*t)->GetHash() == n)
                return n;
        return 0;
    }

    // Everything the queue handed to the 2D system, in submission order.
    std::vector<Drawn> Submitted()
    {
        std::vector<const S2D::DrawCache*> caches;
        S2D::TransformGroup& g = S2D::GetInstance().Groups()[0];
        // Quads and vertex arrays may go to either the draw cache or the opaque cache, so both are
        // gathered and sorted by depth to recover submission order.
        for (const S2D::DrawCache* c = g.drawCache.Begin(); c != g.drawCache.End(); ++c)
            caches.push_back(c);
        for (const S2D::DrawCache* c = g.opaqueCache.Begin(); c != g.opaqueCache.End(); ++c)
            caches.push_back(c);
        std::sort(caches.begin(), caches.end(),
                  [](const S2D::DrawCache* a, const S2D::DrawCache* b) { return a->depth < b->depth; });
        std::vector<Drawn> out;
        for (const S2D::DrawCache* c : caches)
        {
            // Caches with a glyph page are text; the rest are vertex arrays, identified by their
            // world translation _30.
            if (c->drawType == S2D::DRAW_TYPE_QUAD)
                out.push_back({'Q', NameOf(c->tex), c->quadData->trans.x});
            else if (c->triData->page)
                out.push_back({'T', 0, 0.0f});
            else
                out.push_back({'V', NameOf(c->tex), c->triData->worldMtx._30});
        }
        // Consecutive glyph runs of one text count once.
        out.erase(std::unique(out.begin(), out.end(),
                              [](const Drawn& a, const Drawn& b) { return a.kind == 'T' && b.kind == 'T'; }),
                  out.end());
        return out;
    }

    Texture2DPtr tex[4];
    Batch batch;
    QUADCUSTOMVERTEX verts[3] = {};
};
} // namespace

TEST_F(DrawQueue, QuadsOfOneTextureFormOneRunInEveryCycle)
{
    struct Case
    {
        std::vector<std::pair<int, bool> > adds; // texture, at the head
        std::vector<Drawn> drawn;
    } cases[] = {
        {{{0, false}, {0, false}, {1, false}, {0, false}},
         {{'Q', 1, 0}, {'Q', 1, 1}, {'Q', 1, 3}, {'Q', 2, 2}}},
        {{{1, false}, {0, false}, {0, false}, {0, true}},
         {{'Q', 2, 0}, {'Q', 1, 3}, {'Q', 1, 1}, {'Q', 1, 2}}},
        {{{0, false}, {1, true}, {1, true}, {2, false}, {1, false}},
         {{'Q', 2, 2}, {'Q', 2, 1}, {'Q', 2, 4}, {'Q', 1, 0}, {'Q', 3, 3}}},
    };
    for (const Case& c : cases)
    {
        // Each case runs two cycles on the same batch, so its order must hold whether or not the
        // layer's textures were already seen.
        for (int cycle = 0; cycle < 2; ++cycle)
        {
            S2D::StartFrame();
            batch.Begin();
            for (size_t i = 0; i < c.adds.size(); ++i)
            {
                if (c.adds[i].second)
                    QuadHead(7, c.adds[i].first, float(i));
                else
                    Quad(7, c.adds[i].first, float(i));
            }
            batch.Draw();
            EXPECT_EQ(Submitted(), c.drawn) << "cycle " << cycle;
        }
    }
}

TEST_F(DrawQueue, LayersInOrderVertexArraysThenQuadsThenTexts)
{
    FakeFont font;
    BakedStringBox box(&font, 10, 200, 50, ALIGN_TOP_LEFT, 1, 0);
    box.SetText("ab");
    std::unique_ptr<FancyBakedString> fancyOwner(MakeFancy(&font, "cd"));
    FancyBakedString& fancy = *fancyOwner;

    batch.Add(4, &box, _Vector3<float>(1, 2, 0), 1.0f, 0.0f);
    Quad(4, 1, 40);
    batch.AddVerts(4, tex[2], verts, 3, false, _Vector2<float>(41, 0), 5.0f, 90.0f,
                   S2D::ALPHA_TYPE_FORCE_ALPHA);
    batch.Add(3, &fancy, _Vector3<float>(0, 0, 0), 1.0f, 0.0f);
    Quad(3, 0, 30);
    batch.AddVerts(3, tex[3], verts, 3, true, _Vector2<float>(31, 0), 1.0f, 0.0f, S2D::ALPHA_TYPE_FORCE_NO_ALPHA);
    Quad(19, 0, 190);
    Quad(0, 0, 0);
    batch.Draw();

    // Layers ascend; within one, vertex arrays come first, then quads, then texts, whatever the
    // order they were added in.
    const std::vector<Drawn> expected = {{'Q', 1, 0},  {'V', 4, 31},  {'Q', 1, 30}, {'T', 0, 0},
                                         {'V', 3, 41}, {'Q', 2, 40}, {'T', 0, 0},  {'Q', 1, 190}};
    EXPECT_EQ(Submitted(), expected);
    for (int layer = 0; layer < Batch::NUM_LAYERS; ++layer)
    {
        EXPECT_EQ(batch.Quads(layer).Size(), 0);
        EXPECT_EQ(batch.Texts(layer).Size(), 0);
        EXPECT_EQ(batch.VertexArrays(layer).Size(), 0);
    }
    // The box keeps the x of 1 it was queued with.
    EXPECT_FLOAT_EQ(box.GetTranslation().x, 1.0f) << "the box keeps the queued translation";
}

TEST_F(DrawQueue, VertexArraysAreMovedNotCopiedAndTheWorldIsResetPerLayer)
{
    batch.AddVerts(5, tex[0], verts, 3, true, _Vector2<float>(12, -7), 9.0f, 45.0f, S2D::ALPHA_TYPE_FORCE_ALPHA);
    batch.Draw();
    const S2D::TransformGroup& g = S2D::GetInstance().Groups()[0];
    ASSERT_EQ(g.drawCache.count, 1);
    const TriDrawingCache* t = g.drawCache.Begin()->triData;
    // The cache points at the very array passed in.
    EXPECT_EQ(t->vertexData, verts);
    EXPECT_EQ(t->numPoints, 3);
    EXPECT_EQ(t->primType, IIndexBufferDefinition::PT_TriStrip);
    Matrix44f moved;
    Matrix44f::Translate44(12.0f, -7.0f, 0.0f, moved);
    // The world matrix is the translation (12, -7, 0) alone; the 9.0 and 45.0 passed with it do
    // not appear in it.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ((&t->worldMtx._00)[i], (&moved._00)[i]) << i;
    // After the draw, the world stack is back to identity.
    const Matrix44f& world = MatrixManager::GetInstance().GetMatrix(MatrixManager::MATRIXSTACK_WORLD);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ((&world._00)[i], (&Matrix44f::Identity._00)[i]) << i;
}

TEST_F(DrawQueue, QuadsWithFirstCoordinatesPastTheTextureAreHidden)
{
    struct Case
    {
        float u0, v0;
        bool drawn;
    } cases[] = {{1.0f, 0.0f, true}, {0.0f, 1.0f, true}, {1.5f, 0.0f, false}, {0.0f, 2.0f, false}};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        Quad(6, 0, float(i), cases[i].u0, cases[i].v0);
    batch.Draw();
    std::vector<Drawn> expected;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        if (cases[i].drawn)
            expected.push_back({'Q', 1, float(i)});
    EXPECT_EQ(Submitted(), expected);
    EXPECT_EQ(batch.Quads(6).Size(), 0);
}

TEST_F(DrawQueue, BadLayersAndNullTextsQueueNothing)
{
    // Valid layers run from 0 to 19, so -1, 20 and 1000 are all refused by the four add calls.
    for (int layer : {-1, 20, 1000})
    {
        Quad(layer, 0, 0);
        QuadHead(layer, 0, 0);
        batch.AddVerts(layer, tex[0], verts, 3, false, _Vector2<float>(0, 0), 1, 0, 0);
        batch.AddVertsHead(layer, tex[0], verts, 3, false, _Vector2<float>(0, 0), 1, 0, 0);
    }
    batch.Add(2, static_cast<BakedStringBox*>(nullptr), _Vector3<float>(0, 0, 0), 1, 0);
    batch.AddHead(2, static_cast<FancyBakedString*>(nullptr), _Vector3<float>(0, 0, 0), 1, 0);
    EXPECT_EQ(batch.QuadsUsed(), 0);
    EXPECT_EQ(batch.VertexArraysUsed(), 0);
    EXPECT_EQ(batch.TextsUsed(), 0);
    batch.Draw();
    EXPECT_TRUE(Submitted().empty());
}

TEST_F(DrawQueue, PoolsAreSharedByAllLayersAndDropThePastCapacity)
{
    for (int i = 0; i < 801; ++i)
        Quad(i % 20, (i / 20) % 4, float(i));
    for (int i = 0; i < 130; ++i)
        batch.AddVerts(i % 20, tex[0], verts, 3, false, _Vector2<float>(0, 0), 1, 0, 0);
    FakeFont font;
    std::unique_ptr<FancyBakedString> text(MakeFancy(&font, "x"));
    for (int i = 0; i < 130; ++i)
        batch.Add(i % 20, text.get(), _Vector3<float>(0, 0, 0), 1, 0);
    EXPECT_EQ(batch.QuadsUsed(), 800);
    EXPECT_EQ(batch.VertexArraysUsed(), 128);
    EXPECT_EQ(batch.TextsUsed(), 128);
    int quads = 0;
    for (int layer = 0; layer < Batch::NUM_LAYERS; ++layer)
        quads += batch.Quads(layer).Size();
    EXPECT_EQ(quads, 800);
    EXPECT_EQ(batch.Quads(0).Size(), 40) << "quad 800 (layer 0) was dropped";

    batch.Begin();
    EXPECT_EQ(batch.QuadsUsed(), 0);
    // Layer 0 saw textures (i / 20) % 4, so all four keys remain after Begin.
    EXPECT_EQ(batch.TextureKeys(0), 4u) << "Begin keeps the texture keys";
}

TEST_F(DrawQueue, WhatIsQueuedAfterDrawIsThrownAwayByTheNextBegin)
{
    // Queued after Draw, the texture-1 quad is dropped by the next StartFrame and Begin.
    Quad(1, 0, 1);
    batch.Draw();
    Quad(1, 1, 2);
    S2D::StartFrame();
    batch.Begin();
    Quad(1, 2, 3);
    batch.Draw();
    const std::vector<Drawn> expected = {{'Q', 3, 3}};
    EXPECT_EQ(Submitted(), expected);
}

TEST_F(DrawQueue, ClearBatchEmptiesOneLayerWithoutDrawing)
{
    Quad(1, 0, 1);
    Quad(2, 0, 2);
    batch.ClearBatch(1);
    // A layer out of range changes nothing.
    batch.ClearBatch(99);
    batch.Draw();
    const std::vector<Drawn> expected = {{'Q', 1, 2}};
    EXPECT_EQ(Submitted(), expected);
}

TEST_F(DrawQueue, DrawBatchTextureDrawsOneTextureAndTakesTheLaterQuadsOut)
{
    Quad(2, 0, 1);
    Quad(2, 1, 2);
    Quad(2, 0, 3);
    S2D::SetCurrentImage(tex[3]);
    // Submits tex[0]'s quads at x 1 and 3, starting from the first quad of layer 2.
    batch.DrawBatchTexture(2, tex[0], batch.Quads(2).Begin());
    const std::vector<Drawn> expected = {{'Q', 1, 1}, {'Q', 1, 3}};
    EXPECT_EQ(Submitted(), expected);
    EXPECT_EQ(batch.Quads(2).Size(), 2) << "the first quad stays, the later one is erased";
}

TEST_F(DrawQueue, TheFlushDrawsEachTexturesRunWithOneBind)
{
    Quad(3, 0, 0);
    Quad(3, 1, 1);
    Quad(3, 0, 2);
    Quad(3, 2, 3);
    Quad(3, 1, 4);
    Quad(8, 0, 5);
    batch.Draw();
    GLRecorder::ClearCalls();
    FakeTexture::log().clear();
    S2D::EndFrame(true);
    std::vector<GLuint> bound;
    for (const GLRecorder::Call& c : GLRecorder::CallsNamed("glDrawArrays"))
        bound.push_back(c.boundTexture);
    // Layer 3's runs are texture name 1 (x 0, 2), name 2 (x 1, 4) and name 3 (x 3); layer 8 adds
    // name 1 again.
    EXPECT_EQ(bound, (std::vector<GLuint>{1, 1, 2, 2, 3, 1}));
    // One bind per run: names 1, 2 and 3 for layer 3, then 1 for layer 8.
    EXPECT_EQ(GLRecorder::Count("glBindTexture"), 4u);
}
