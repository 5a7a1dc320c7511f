/*
 * Tests the base OmbrelCamera against the shared MatrixManager and a recorded GL log. It covers
 * the camera's starting pose and flags, which setters raise which flag, and how SetupOrtho and
 * SetupPerspective rebuild or reinstall projection and view. The fixture forces the display's
 * window to 480 by 320 and restores the previous rectangle in TearDown, because the display is a
 * shared singleton. OpenCamera exposes the protected flags so tests can clear them; with them
 * cleared, setup reinstalls cached matrices and issues no GL call.
 */
#include "Source/Display/OmbrelCamera.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Math/EngineMath.h"
#include "tests/Support/GLRecorder.h"

namespace
{
    struct WindowAccess : Ombrel::DisplayManager_BlackBerry
    {
        // A member pointer formed through the derived class reaches the protected m_windowRect of
        // the shared display.
        static Ombrel::OmbrelRectangleT<long>& Rect(Ombrel::DisplayManager& d) { return d.*(&WindowAccess::m_windowRect); }
    };

    // Opens the protected flags and caches.
    struct OpenCamera : Ombrel::OmbrelCamera
    {
        bool Changed() const { return m_changed; }
        bool RecalcOrtho() const { return m_recalc_ortho; }
        void ClearFlags()
        {
            m_changed = false;
            m_recalc_ortho = false;
        }
        float Near() const { return m_nearClip; }
        float Far() const { return m_farClip; }
    };

    bool IsIdentity(const Matrix44f& m)
    {
        return std::memcmp(m.a, Matrix44f::Identity.a, sizeof m.a) == 0;
    }

    // Counts a projection-mode switch followed immediately by a matrix load, the pair a projection
    // upload produces. The loop stops one short of the end, so calls[i + 1] is always in range.
    size_t ProjectionLoads()
    {
        size_t n = 0;
        const std::vector<GLRecorder::Call>& calls = GLRecorder::Calls();
        for (size_t i = 0; i + 1 < calls.size(); ++i)
            if (calls[i].name == "glMatrixMode" && calls[i].I(0) == GL_PROJECTION && calls[i + 1].name == "glLoadMatrixf")
                ++n;
        return n;
    }

    class EngineCamera : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Saves the window before forcing 480 by 320, so TearDown can put it back for other
            // tests.
            m_window = WindowAccess::Rect(Ombrel::DisplayManager::GetInstance());
            WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()).Set(0, 0, 480, 320);
            GLRecorder::Reset();
        }
        void TearDown() override { WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()) = m_window; }
        Ombrel::OmbrelRectangleT<long> m_window;
    };
}

TEST_F(EngineCamera, StartsAtZZeroOneLookingAtTheOrigin)
{
    OpenCamera cam;
    EXPECT_EQ(cam.GetPos().z, 1.0f);
    EXPECT_EQ(cam.GetPos().x, 0.0f);
    EXPECT_EQ(cam.GetLookAt().z, 0.0f);
    EXPECT_EQ(cam.GetUp().y, 1.0f);
    EXPECT_EQ(cam.GetFOVx(), 0.0f);
    EXPECT_EQ(cam.GetFOVy(), 0.0f);
    EXPECT_EQ(cam.Near(), 1.0f);
    EXPECT_EQ(cam.Far(), 1000.0f);
    EXPECT_TRUE(cam.Changed());
    EXPECT_TRUE(cam.RecalcOrtho());

    cam.ClearFlags();
    // Init sets the aspect from its third and fourth arguments, 60/45, and raises only the ortho
    // flag.
    cam.Init(1, 1000, 60, 45);
    EXPECT_FLOAT_EQ(cam.GetAspectRatio(), 60.0f / 45.0f);
    EXPECT_TRUE(cam.RecalcOrtho());
    EXPECT_FALSE(cam.Changed());

    cam.UpdateCamera(0.5f);
    EXPECT_EQ(cam.GetPos().z, 1.0f);
    struct Setter
    {
        void (Ombrel::OmbrelCamera::*set)(Vector3);
    } setters[] = {{&Ombrel::OmbrelCamera::SetPos}, {&Ombrel::OmbrelCamera::SetLookAt}, {&Ombrel::OmbrelCamera::SetUp}};
    // Each of the three pose setters raises the changed flag and leaves the ortho flag down.
    for (const Setter& s : setters)
    {
        cam.ClearFlags();
        (cam.*s.set)(Vector3(1, 2, 3));
        EXPECT_TRUE(cam.Changed());
        EXPECT_FALSE(cam.RecalcOrtho());
    }
}

TEST_F(EngineCamera, BaseOrthoRebuildsEveryCallFromTheHalvedWindow)
{
    MatrixManager& mm = MatrixManager::GetInstance();
    OpenCamera cam;
    mm.SetMatrix(Matrix44f::Identity, MatrixManager::MATRIXSTACK_WORLD);
    // The world is scaled first, so the later identity check proves SetupOrtho resets it.
    mm.Scale(Vector3(3, 3, 3), MatrixManager::MATRIXSTACK_WORLD);
    cam.SetupOrtho();
    const Matrix44f& p = mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
    EXPECT_FLOAT_EQ(p.m[0][0], 1.0f / 240.0f);
    EXPECT_FLOAT_EQ(p.m[1][1], 1.0f / 160.0f);
    EXPECT_FLOAT_EQ(p.m[2][2], 1.0f / 1001.0f);
    // The camera sits at z 1, so the view translates by -1.
    EXPECT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW).m[3][2], -1.0f);
    EXPECT_TRUE(IsIdentity(mm.GetMatrix(MatrixManager::MATRIXSTACK_WORLD)));
    EXPECT_EQ(ProjectionLoads(), 1u);

    // Same window: the base camera never clears its flag, so it rebuilds again.
    cam.SetupOrtho();
    EXPECT_EQ(ProjectionLoads(), 2u);
    EXPECT_TRUE(cam.RecalcOrtho());

    // Halves by an arithmetic shift: 481 gives 240.
    WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()).Set(0, 0, 481, 321);
    cam.SetupOrtho();
    // 481 >> 1 = 240 and 321 >> 1 = 160, the same entries as for 480 by 320.
    EXPECT_FLOAT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION).m[0][0], 1.0f / 240.0f);
    EXPECT_FLOAT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION).m[1][1], 1.0f / 160.0f);
}

TEST_F(EngineCamera, ClearedFlagReinstallsTheCacheWithoutUploading)
{
    MatrixManager& mm = MatrixManager::GetInstance();
    OpenCamera cam;
    cam.SetupOrtho();
    Matrix44f proj = mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
    Matrix44f view = mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW);
    cam.ClearFlags();
    // Overwrites both stacks, so only reinstalling the camera's cached pair can bring them back.
    mm.SetMatrix(Matrix44f::Identity, MatrixManager::MATRIXSTACK_PROJECTION);
    mm.SetMatrix(Matrix44f::Identity, MatrixManager::MATRIXSTACK_VIEW);
    GLRecorder::ClearCalls();
    cam.SetupOrtho();
    EXPECT_TRUE(GLRecorder::Calls().empty()) << GLRecorder::Dump();
    EXPECT_EQ(std::memcmp(mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION).a, proj.a, sizeof proj.a), 0);
    EXPECT_EQ(std::memcmp(mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW).a, view.a, sizeof view.a), 0);
    EXPECT_TRUE(IsIdentity(mm.GetMatrix(MatrixManager::MATRIXSTACK_WORLD)));
}

TEST_F(EngineCamera, PerspectiveUsesTheFieldAngleAsTableUnits)
{
    MatrixManager& mm = MatrixManager::GetInstance();
    OpenCamera cam;
    // The expected entries below take the angle as 45 times 182 table units and the aspect as
    // 60/45.
    cam.Init(1, 100, 60, 45);
    cam.SetPos(Vector3(0, 0, 10));
    cam.SetupPerspective();
    const Matrix44f& p = mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
    float s = Math::SinIdx(45 * 182), c = Math::CosIdx(45 * 182);
    EXPECT_FLOAT_EQ(p.m[1][1], c / s);
    EXPECT_FLOAT_EQ(p.m[0][0], c / s / (60.0f / 45.0f));
    // The eye is at z 10, so the view translates by -10.
    EXPECT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW).m[3][2], -10.0f);
    EXPECT_TRUE(IsIdentity(mm.GetMatrix(MatrixManager::MATRIXSTACK_WORLD)));
    EXPECT_EQ(ProjectionLoads(), 1u);
    EXPECT_TRUE(cam.Changed());

    // With the flag cleared by a derived camera, the cached pair comes back without GL calls.
    cam.ClearFlags();
    // Only the view is spoiled here; the reinstall must bring back -10 without any GL call.
    mm.SetMatrix(Matrix44f::Identity, MatrixManager::MATRIXSTACK_VIEW);
    GLRecorder::ClearCalls();
    cam.SetupPerspective();
    EXPECT_TRUE(GLRecorder::Calls().empty());
    EXPECT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW).m[3][2], -10.0f);
    EXPECT_FLOAT_EQ(mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION).m[1][1], c / s);
}
