// The immediate shape drawing of Mesh against the GL call recorder: blending of the unit
// quad, the placed quad's matrices, triangle lists drawn at once or recorded into an open
// 2D frame, lines whose vertices outlive the call, and the shapes that draw nothing.

#include "tests/Support/GLRecorder.inl"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Mesh/Mesh.h"
#include "Source/Texture/OpenGL/Texture2D_OpenGL.h"

using namespace Ombrel;

namespace
{
    // Each test starts with an empty call recorder, reset client state, no texture marked as set
    // and reset matrix stacks. TearDown closes any 2D frame still open and destroys the 2D system,
    // so no later test inherits recorded triangles or lines.
    struct MeshDraw : public ::testing::Test
    {
        void SetUp() override
        {
            DisplayManager::GetInstance();
            g_clientState.Reset();
            GLRecorder::Reset();
            // This is cleared with the other global state so that a texture set in one test is not
            // still marked as set in the next.
            QNX6::g__CurrentlySetTexture = nullptr;
            MatrixManager::GetInstance().ResetAllStacks();
        }
        void TearDown() override
        {
            // EndFrame is called only while a frame is open, because a test can stop at a failed
            // ASSERT between StartFrame and EndFrame.
            if (Simple2DSystem::InStartEndFrameBlock())
                Simple2DSystem::EndFrame(false);
            Simple2DSystem::Destroy();
        }

        // Vertex i gets x = i and y = i * i, so the three vertices are at (0,0), (1,1) and (2,4),
        // all in one colour.
        static std::vector<QUADCUSTOMVERTEX> Triangle()
        {
            std::vector<QUADCUSTOMVERTEX> v(3);
            for (int i = 0; i < 3; ++i)
            {
                // Value-initialising first leaves the fields not set below at their defaults
                // rather than at leftover vector contents.
                v[i] = QUADCUSTOMVERTEX();
                v[i].x = (float)i;
                v[i].y = (float)(i * i);
                v[i].color = 0xFF0000FFu;
            }
            return v;
        }
    };
}

// An alpha of 128 turns blending on, and an alpha of 255 leaves it off.
TEST_F(MeshDraw, UnitQuadBlendsForATranslucentColourOnly)
{
    Mesh::DrawQuad(Colour(1, 2, 3, 128), nullptr);
    const GLRecorder::Call* draw = GLRecorder::Last("glDrawArrays");
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->blend);
    EXPECT_EQ(draw->I(0), GL_TRIANGLE_STRIP);
    // There are two floats per vertex in strip order: (0,0), (0,1), (1,0), (1,1).
    const std::vector<float> uvs = {0, 0, 0, 1, 1, 0, 1, 1};
    EXPECT_EQ(draw->texCoords.values, uvs);
    // Clearing here means Last can only find the draw made by the uncached call.
    GLRecorder::ClearCalls();
    Mesh::DrawQuadUnCached(Colour(1, 2, 3, 255), nullptr);
    ASSERT_NE(GLRecorder::Last("glDrawArrays"), nullptr);
    EXPECT_FALSE(GLRecorder::Last("glDrawArrays")->blend);
}

// The world matrix is read after the call, so the call leaves its placement on the world stack.
// The origin is moved by 10 along x and then turned 90 degrees, which ends at (0, 10).
TEST_F(MeshDraw, PlacedQuadRotatesAfterTranslating)
{
    Mesh::DrawQuad(Colour(255, 255, 255, 255), TexturePtr(), Vector3(10, 0, 0), Vector3(1, 1, 1), 90.0f, 0, 1, 0, 1,
                   nullptr);
    const Matrix44f& world = MatrixManager::GetInstance().GetMatrix(MatrixManager::MATRIXSTACK_WORLD);
    Vector3 centre;
    Matrix44f::MultVec44(Vector3(0, 0, 0), world, centre);
    // The tolerance of 0.05 absorbs the rounding of cos(90°) to a value that is not exactly zero.
    EXPECT_NEAR(centre.x, 0.0f, 0.05f);
    EXPECT_NEAR(centre.y, 10.0f, 0.05f);
    EXPECT_EQ(GLRecorder::Count("glDrawArrays"), 1u);
}

// A mode of -1 marks the fan, which is expected to draw nothing.
TEST_F(MeshDraw, TrianglesOutsideAFrameDrawAtOnce)
{
    const std::vector<QUADCUSTOMVERTEX> tri = Triangle();
    struct Case
    {
        IIndexBufferDefinition::PrimType type;
        int mode;
    } cases[] = {{IIndexBufferDefinition::PT_TriList, GL_TRIANGLES},
                 {IIndexBufferDefinition::PT_TriStrip, GL_TRIANGLE_STRIP},
                 {IIndexBufferDefinition::PT_LineStrip, GL_LINE_STRIP},
                 {IIndexBufferDefinition::PT_TriFan, -1}};
    for (const Case& c : cases)
    {
        GLRecorder::ClearCalls();
        Mesh::DrawTris(tri.data(), 3, c.type, true, nullptr, nullptr);
        const GLRecorder::Call* draw = GLRecorder::Last("glDrawArrays");
        if (c.mode < 0)
        {
            EXPECT_EQ(draw, nullptr);
            continue;
        }
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->I(0), c.mode);
        EXPECT_EQ(draw->I(2), 3);
        EXPECT_TRUE(draw->blend);
        // Positions use three floats per vertex, so values[3] is the x of vertex 1 (1) and
        // values[7] is the y of vertex 2 (4). The vertices arrive as passed in.
        EXPECT_EQ(draw->positions.values[3], 1.0f);
        EXPECT_EQ(draw->positions.values[7], 4.0f);
    }
    GLRecorder::ClearCalls();
    // Passing false as the blend argument must turn blending off for the same vertices.
    Mesh::DrawTriStrip(tri.data(), 3, false, nullptr, nullptr);
    ASSERT_NE(GLRecorder::Last("glDrawArrays"), nullptr);
    EXPECT_FALSE(GLRecorder::Last("glDrawArrays")->blend);
}

TEST_F(MeshDraw, TrianglesInsideAFrameAreRecordedNotDrawn)
{
    int sizes[2] = {16, 16};
    Simple2DSystem::Init(2, sizes);
    Simple2DSystem::StartFrame();
    Simple2DSystem::SetCurrGlobalTransform(0);
    const std::vector<QUADCUSTOMVERTEX> tri = Triangle();
    GLRecorder::ClearCalls();
    Mesh::DrawTriStrip(tri.data(), 3, false, nullptr, nullptr);
    Mesh::DrawTriList(tri.data(), 3, true, nullptr, nullptr);
    EXPECT_EQ(GLRecorder::Count("glDrawArrays"), 0u);
    // One record is kept per call, whether it is a strip or a list.
    EXPECT_EQ(Simple2DSystem::GetInstance().TriRecordsUsed(), 2);
    // The caller's vertices must live until the frame is drawn.
    Simple2DSystem::EndFrame(false);
    // Both records are drawn when the frame ends, one glDrawArrays each.
    EXPECT_EQ(GLRecorder::Count("glDrawArrays"), 2u);
}

TEST_F(MeshDraw, LinesInsideAFrameKeepTheirVerticesUntilEndFrame)
{
    int sizes[2] = {16, 16};
    Simple2DSystem::Init(2, sizes);
    // With the identity in slot 0, the recorded positions below should equal the points passed to
    // DrawLine.
    Matrix44f ortho = Matrix44f::Identity;
    Simple2DSystem::SetGlobalTransform(0, ortho);
    Simple2DSystem::StartFrame();
    Simple2DSystem::SetCurrGlobalTransform(0);
    Mesh::DrawLine(Vector3(1, 2, 0), Vector3(3, 4, 0), 5.0f, Colour(255, 0, 0, 255), nullptr);
    Mesh::DrawLine(Vector3(5, 6, 0), Vector3(7, 8, 0), 1.0f, Colour(0, 255, 0, 255), nullptr);
    // Stack memory the calls used is overwritten before the frame is drawn.
    volatile char scratch[4096];
    for (size_t i = 0; i < sizeof(scratch); ++i)
        scratch[i] = (char)0xCD;
    // The recorder is cleared only now, so the count below covers just the draws made by EndFrame.
    GLRecorder::ClearCalls();
    Simple2DSystem::EndFrame(false);
    const std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    // Each line becomes a two-vertex line strip. Position values[4] is the y of its second point:
    // 4 for the first line and 8 for the second.
    EXPECT_EQ(draws[0].I(0), GL_LINE_STRIP);
    EXPECT_EQ(draws[0].I(2), 2);
    EXPECT_EQ(draws[0].positions.values[0], 1.0f);
    EXPECT_EQ(draws[0].positions.values[4], 4.0f);
    EXPECT_EQ(draws[1].positions.values[0], 5.0f);
    EXPECT_EQ(draws[1].positions.values[4], 8.0f);

    // Outside a frame the line is drawn at once, one pixel wide.
    GLRecorder::ClearCalls();
    // A width of 9 is passed here, but no glLineWidth call may follow.
    Mesh::DrawLine(Vector3(0, 0, 0), Vector3(1, 1, 0), 9.0f, Colour(0, 0, 255, 255), Vector3(0, 0, 1), nullptr);
    ASSERT_EQ(GLRecorder::Count("glDrawArrays"), 1u);
    EXPECT_EQ(GLRecorder::Last("glDrawArrays")->I(0), GL_LINE_STRIP);
    EXPECT_EQ(GLRecorder::Count("glLineWidth"), 0u);
}

// Any GL call at all from these three shapes fails the test.
TEST_F(MeshDraw, CubeSphereAndBoxDrawNothing)
{
    Mesh::DrawCube(1, 1, 1, Colour(255, 255, 255, 255), nullptr);
    Mesh::DrawSphere(1, Colour(255, 255, 255, 255), nullptr);
    Bounds3D(Vector3(0, 0, 0), Vector3(1, 1, 1)).Draw(Matrix44f::Identity, Colour(255, 255, 255, 255));
    EXPECT_TRUE(GLRecorder::Calls().empty());
}
