// This folder's executable resolves the GL calls to the recorder.
#include "tests/Support/GLRecorder.inl"

#include "Game/App/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Game/App/FadeManager.h"
#include "Game/App/GameWork.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"

namespace
{
    // WindowAccess derives from the BlackBerry display manager only so that it may name
    // m_windowRect; the member pointer it forms is then applied to any DisplayManager reference,
    // which lets the fixture read and overwrite the window rectangle directly.
    struct WindowAccess : Ombrel::DisplayManager_BlackBerry
    {
        static Ombrel::OmbrelRectangleT<long>& Rect(Ombrel::DisplayManager& d) { return d.*(&WindowAccess::m_windowRect); }
    };

    // Puts p through m with the library's own MultVec44, so the cases check the matrices the way
    // the engine's vector code applies them rather than through a separate hand-written product.
    Vector3 Apply(const Matrix44f& m, const Vector3& p)
    {
        Vector3 out;
        Matrix44f::MultVec44(p, m, out);
        return out;
    }

    // Counts both ways a matrix reaches GL, loaded or multiplied, among the calls recorded since
    // the last Reset or ClearCalls; any matrix SetupOrtho sends by either call makes this nonzero.
    size_t Uploads()
    {
        return GLRecorder::Count("glLoadMatrixf") + GLRecorder::Count("glMultMatrixf");
    }

    // Pins both the window and the logical screen to 480 x 320, so one logical unit is one window
    // pixel; both live in process-wide objects, so SetUp saves them and TearDown puts them back
    // for the tests that follow.
    class GameCamera : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
            m_window = WindowAccess::Rect(display);
            WindowAccess::Rect(display).Set(0, 0, 480, 320);
            m_screen = game_work.screenSize;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            // Reset comes after the window is set, so every count a test takes starts from that
            // test's own calls.
            GLRecorder::Reset();
        }
        void TearDown() override
        {
            WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()) = m_window;
            game_work.screenSize = m_screen;
        }
        Ombrel::OmbrelRectangleT<long> m_window;
        _Vector2<float> m_screen;
    };
}

TEST_F(GameCamera, CentresTheLogicalScreenOnTheOrigin)
{
    MatrixManager& mm = MatrixManager::GetInstance();
    Camera cam;
    // The world scale of 2 is set before SetupOrtho; the last check shows SetupOrtho leaves the
    // world matrix at identity, which is why the cases use only view times projection.
    mm.Scale(Vector3(2, 2, 2), MatrixManager::MATRIXSTACK_WORLD);
    cam.SetupOrtho();
    // Each case is the logical point divided by the half-screen: (120, -80) becomes 120 / 240 =
    // 0.5 and -80 / 160 = -0.5.
    Matrix44f m = mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW) * mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
    struct Case
    {
        Vector3 point;
        float x, y;
    } cases[] = {{Vector3(240, 160, 0), 1, 1}, {Vector3(-240, -160, 0), -1, -1}, {Vector3(0, 0, 0), 0, 0},
                 {Vector3(120, -80, 0), 0.5f, -0.5f}};
    for (const Case& c : cases)
    {
        Vector3 p = Apply(m, c.point);
        EXPECT_NEAR(p.x, c.x, 1e-6f);
        EXPECT_NEAR(p.y, c.y, 1e-6f);
    }
    // The view looks from z 1; depth -1 .. 1000 of the projection maps to 0 .. 1.
    EXPECT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW).m[3][2], -1.0f);
    EXPECT_FLOAT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION).m[2][2], 1.0f / 1001.0f);
    EXPECT_EQ(std::memcmp(mm.GetMatrix(MatrixManager::MATRIXSTACK_WORLD).a, Matrix44f::Identity.a, 64), 0);
}

TEST_F(GameCamera, CachesOnTheWindowSizeOnly)
{
    MatrixManager& mm = MatrixManager::GetInstance();
    Camera cam;
    cam.SetupOrtho();
    size_t first = Uploads();
    EXPECT_GT(first, 0u);
    Matrix44f proj = mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
    Matrix44f view = mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW);

    // Unchanged window: the cached matrices come back, nothing is sent.
    mm.SetMatrix(Matrix44f::Identity, MatrixManager::MATRIXSTACK_PROJECTION);
    // The projection was just overwritten with identity, so this second call must both restore the
    // cached matrix and send no matrix to GL.
    GLRecorder::ClearCalls();
    cam.SetupOrtho();
    EXPECT_EQ(Uploads(), 0u) << GLRecorder::Dump();
    EXPECT_EQ(std::memcmp(mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION).a, proj.a, 64), 0);
    EXPECT_EQ(std::memcmp(mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW).a, view.a, 64), 0);

    // A new logical screen size alone is not seen.
    game_work.screenSize = _Vector2<float>(960.0f, 640.0f);
    // The logical size is now 960 x 640, but the window is still 480 x 320, so the cached
    // projection comes back unchanged.
    cam.SetupOrtho();
    EXPECT_EQ(std::memcmp(mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION).a, proj.a, 64), 0);

    // Moving the window without resizing it is not seen either.
    WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()).Set(10, 20, 490, 340);
    // The rectangle moves by (10, 20) but stays 480 wide and 320 high, and that size is all the
    // cache compares.
    cam.SetupOrtho();
    EXPECT_EQ(Uploads(), 0u);

    // Resizing rebuilds with the logical size of the moment.
    WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()).Set(0, 0, 1024, 600);
    cam.SetupOrtho();
    EXPECT_GT(Uploads(), 0u);
    // The rebuild reads the 960 x 640 set earlier: 2 / 960 = 1 / 480 and 2 / 640 = 1 / 320, so the
    // new window size only triggers the rebuild and does not set the scale.
    EXPECT_FLOAT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION).m[0][0], 1.0f / 480.0f);
    EXPECT_FLOAT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION).m[1][1], 1.0f / 320.0f);
}

TEST_F(GameCamera, FadeCoversTheScreenWithItsAlpha)
{
    int caches[2] = {16, 16};
    Ombrel::Simple2DSystem::Init(2, caches);
    Camera cam;
    FadeManager fades;
    Game& game = *reinterpret_cast<Game*>(&fades);

    // ClearCalls sits between Draw and EndFrame, so every count that follows sees only the GL
    // calls that EndFrame sends for this frame.
    auto frame = [&]() {
        cam.SetupOrtho();
        MatrixManager& mm = MatrixManager::GetInstance();
        Ombrel::Simple2DSystem::StartFrame();
        Ombrel::Simple2DSystem::SetGlobalTransform(0, mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW) *
                                                          mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION));
        Ombrel::Simple2DSystem::SetCurrGlobalTransform(0);
        fades.Draw(game);
        GLRecorder::ClearCalls();
        Ombrel::Simple2DSystem::EndFrame(true);
    };

    // Clear: nothing drawn.
    frame();
    EXPECT_EQ(GLRecorder::Count("glDrawArrays") + GLRecorder::Count("glDrawElements"), 0u);

    // A single 60 Hz step after FadeToBlack(84.0f) must leave alpha at 50 of 255, which the colour
    // check below expects.
    fades.FadeToBlack(84.0f);
    fades.Update(1000.0f / 60.0f);
    frame();
    ASSERT_EQ(GLRecorder::Count("glDrawArrays"), 1u) << GLRecorder::Dump();
    const GLRecorder::Call* draw = GLRecorder::Last("glDrawArrays");
    EXPECT_TRUE(draw->blend);
    // One quad scaled to the logical screen around the origin: corners at +-240, +-160 (the
    // vertices as drawn, through the world matrix sent with them).
    Matrix44f world = Matrix44f::Identity;
    // The recorded world matrix is applied to the vertices when one was sent, so the corner check
    // passes whether the scale is baked into the vertices or sent alongside them.
    if (const GLRecorder::Call* mult = GLRecorder::Last("glMultMatrixf"))
        std::memcpy(world.a, mult->Floats().data(), sizeof world.a);
    const std::vector<float>& v = draw->positions.values;
    // There are four vertices of positions.size floats each; when only two components are
    // recorded, z is taken as 0.
    ASSERT_EQ(v.size(), 4u * draw->positions.size);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (size_t i = 0; i < 4; ++i)
    {
        const float* q = &v[i * draw->positions.size];
        Vector3 p = Apply(world, Vector3(q[0], q[1], draw->positions.size > 2 ? q[2] : 0.0f));
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_FLOAT_EQ(minX, -240.0f);
    EXPECT_FLOAT_EQ(maxX, 240.0f);
    EXPECT_FLOAT_EQ(minY, -160.0f);
    EXPECT_FLOAT_EQ(maxY, 160.0f);
    // Alpha 50 of 255; without the black texture (none loaded here) the tint is black.
    const GLRecorder::Call* colour = GLRecorder::Last("glColor4f");
    ASSERT_NE(colour, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(colour->F(3)), 50.0f / 255.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(colour->F(0)), 0.0f);

    // A white fade stays white without its texture.
    fades.SetWhite();
    frame();
    colour = GLRecorder::Last("glColor4f");
    ASSERT_NE(colour, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(colour->F(0)), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(colour->F(3)), 254.0f / 255.0f);

    Ombrel::Simple2DSystem::Destroy();
}
