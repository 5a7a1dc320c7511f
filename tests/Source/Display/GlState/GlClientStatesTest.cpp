// The GL state cache against the GL call recorder: Reset's unconditional calls, one GL call
// per real change, the uncached disables, buffer bindings per target, and the uncached
// quad of the mesh layer.

#include "tests/Support/GLRecorder.inl"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Mesh/Mesh.h"

using namespace Ombrel;

namespace
{
struct GlStateCache : public ::testing::Test
{
    // The display is created first because its constructor makes GL calls. Resetting the cache and
    // then the recorder leaves every test with an empty log and a cache in its reset state.
    void SetUp() override
    {
        DisplayManager::GetInstance();
        g_clientState.Reset();
        GLRecorder::Reset();
    }
    // Flattens the recorded calls to their printed form, so whole sequences can be compared with
    // one EXPECT_EQ.
    static std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        for (const GLRecorder::Call& c : GLRecorder::Calls())
            out.push_back(c.ToString());
        return out;
    }
};

// Every state switched on and off twice through the cache: (calls after the first on,
// after the second on, after the first off, after the second off).
template <GLenum state, bool client> void Toggle(std::vector<size_t>& counts, const char* on, const char* off)
{
    // client is a template parameter, so each lambda picks the client-array or the server-state
    // call at compile time.
    auto enable = [] {
        if (client)
            glClientState<state, true>();
        else
            glState<state, true>();
    };
    auto disable = [] {
        if (client)
            glClientState<state, false>();
        else
            glState<state, false>();
    };
    enable();
    // The recorder is not cleared between calls, so each count is cumulative for that GL function
    // name over the whole test.
    counts.push_back(GLRecorder::Count(on));
    enable();
    counts.push_back(GLRecorder::Count(on));
    disable();
    counts.push_back(GLRecorder::Count(off));
    disable();
    counts.push_back(GLRecorder::Count(off));
}
} // namespace

TEST_F(GlStateCache, ResetIssuesEveryDisableAndBindWhateverTheCacheHolds)
{
    // Runs twice so the second Reset starts from an already reset cache; the same ten calls in the
    // same order show Reset issues them regardless of the cache.
    for (int round = 0; round < 2; ++round)
    {
        GLRecorder::ClearCalls();
        g_clientState.Reset();
        const std::vector<std::string> expected = {
            "glDisableClientState(0x8078)", "glDisableClientState(0x8076)", "glDisableClientState(0x8074)",
            "glDisableClientState(0x8075)", "glDisable(0xbe2)",             "glDisable(0xb44)",
            "glDisable(0xde1)",             "glBindBuffer(0x8892, 0x0)",    "glBindBuffer(0x8893, 0x0)",
            "glBlendFunc(0x302, 0x303)"};
        EXPECT_EQ(Calls(), expected) << GLRecorder::Dump();
    }
    GLRecorder::ClearCalls();
    // After Reset the cache holds blend off, so the first cached enable calls glEnable and the
    // second finds it on and calls nothing.
    glState<GL_BLEND, true>();
    glState<GL_BLEND, true>();
    EXPECT_EQ(GLRecorder::Count("glEnable"), 1u);
    EXPECT_TRUE(g_clientState.m_state_GL_BLEND);
}

TEST_F(GlStateCache, EachStateReachesGLOnlyWhenItChanges)
{
    std::vector<size_t> counts;
    Toggle<GL_TEXTURE_COORD_ARRAY, true>(counts, "glEnableClientState", "glDisableClientState");
    Toggle<GL_COLOR_ARRAY, true>(counts, "glEnableClientState", "glDisableClientState");
    Toggle<GL_VERTEX_ARRAY, true>(counts, "glEnableClientState", "glDisableClientState");
    Toggle<GL_NORMAL_ARRAY, true>(counts, "glEnableClientState", "glDisableClientState");
    Toggle<GL_BLEND, false>(counts, "glEnable", "glDisable");
    Toggle<GL_CULL_FACE, false>(counts, "glEnable", "glDisable");
    Toggle<GL_TEXTURE_2D, false>(counts, "glEnable", "glDisable");
    // The four client arrays share glEnableClientState and glDisableClientState, so their counts
    // climb from 1 to 4 across four Toggles. The three server states restart at 1 because Count
    // matches glEnable and glDisable exactly, not as prefixes of the client names.
    const std::vector<size_t> expected = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4,
                                          1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    EXPECT_EQ(counts, expected);
    // Every state ended off, so the recorder's GL-side sets of enabled states and client arrays
    // are empty.
    EXPECT_EQ(GLRecorder::GetState().enabled.size(), 0u);
    EXPECT_EQ(GLRecorder::GetState().clientArrays.size(), 0u);
}

TEST_F(GlStateCache, TheUncachedDisablesLeaveTheCacheAlone)
{
    glClientState<GL_VERTEX_ARRAY, true>();
    glState<GL_CULL_FACE, true>();
    GLRecorder::ClearCalls();
    // The forms taking the state as a runtime argument always call GL and never write the cache:
    // two disables of GL_CULL_FACE give two glDisable calls while the cache still reads on.
    glClientState<false>(GL_VERTEX_ARRAY);
    glState<false>(GL_CULL_FACE);
    glState<false>(GL_CULL_FACE);
    EXPECT_EQ(GLRecorder::Count("glDisableClientState"), 1u);
    EXPECT_EQ(GLRecorder::Count("glDisable"), 2u);
    EXPECT_TRUE(g_clientState.m_client_GL_VERTEX_ARRAY);
    EXPECT_TRUE(g_clientState.m_state_GL_CULL_FACE);
    // The cache still says on, so a cached enable makes no call.
    glState<GL_CULL_FACE, true>();
    EXPECT_EQ(GLRecorder::Count("glEnable"), 0u);
}

TEST_F(GlStateCache, BufferBindingsAreCachedPerTarget)
{
    // A second bind of 5 to the same target is dropped. The other target has its own cache entry,
    // so binding 5 there goes through, and rebinding the first target to 0 is a change and goes
    // through too.
    glBindBuffer<GL_ARRAY_BUFFER>(5);
    glBindBuffer<GL_ARRAY_BUFFER>(5);
    glBindBuffer<GL_ELEMENT_ARRAY_BUFFER>(5);
    glBindBuffer<GL_ELEMENT_ARRAY_BUFFER>(5);
    glBindBuffer<GL_ARRAY_BUFFER>(0);
    const std::vector<std::string> expected = {"glBindBuffer(0x8892, 0x5)", "glBindBuffer(0x8893, 0x5)",
                                               "glBindBuffer(0x8892, 0x0)"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(g_clientState.m_bind_GL_ARRAY_BUFFER, 0u);
    EXPECT_EQ(g_clientState.m_bind_GL_ELEMENT_ARRAY_BUFFER, 5u);
}

TEST_F(GlStateCache, UncachedQuadBlendsOnlyForATranslucentColour)
{
    // Blending follows the colour's alpha alone: fully opaque 255 draws without it, while 128 and
    // fully transparent 0 both blend.
    struct Case
    {
        u8 alpha;
        bool blend;
    } cases[] = {{255, false}, {128, true}, {0, true}};
    for (const Case& c : cases)
    {
        GLRecorder::ClearCalls();
        // The two float pairs after the colour give the texture ranges: 0.25 and 0.75 become u on
        // the left and right vertices, 0 and 1 become v on the top and bottom ones.
        Mesh::DrawQuad(Colour(10, 20, 30, c.alpha), 0.25f, 0.75f, 0.0f, 1.0f, nullptr);
        const GLRecorder::Call* draw = GLRecorder::Last("glDrawArrays");
        ASSERT_NE(draw, nullptr);
        // Four vertices drawn as one triangle strip, read from the draw's first and third integer
        // arguments.
        EXPECT_EQ(draw->I(0), GL_TRIANGLE_STRIP);
        EXPECT_EQ(draw->I(2), 4);
        EXPECT_EQ(draw->blend, c.blend) << int(c.alpha);
        EXPECT_FALSE(g_clientState.m_state_GL_CULL_FACE);
        // A unit square centred on the origin, in strip order top-left, bottom-left, top-right,
        // bottom-right.
        const std::vector<float> positions = {-0.5f, 0.5f, 0, -0.5f, -0.5f, 0, 0.5f, 0.5f, 0, 0.5f, -0.5f, 0};
        EXPECT_EQ(draw->positions.values, positions);
        const std::vector<float> uvs = {0.25f, 0.0f, 0.25f, 1.0f, 0.75f, 0.0f, 0.75f, 1.0f};
        EXPECT_EQ(draw->texCoords.values, uvs);
        // No per-vertex colour array is recorded for the draw.
        EXPECT_TRUE(draw->colours.values.empty());
    }
}
