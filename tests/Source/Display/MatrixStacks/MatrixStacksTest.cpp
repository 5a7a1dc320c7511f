// This folder's executable resolves the GL calls to the recorder.
#include "tests/Support/GLRecorder.inl"

#include "Source/Display/MatrixManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Math/EngineMath.h"

namespace
{
    const MatrixManager::MatrixStackTypes kProj = MatrixManager::MATRIXSTACK_PROJECTION;
    const MatrixManager::MatrixStackTypes kView = MatrixManager::MATRIXSTACK_VIEW;
    const MatrixManager::MatrixStackTypes kWorld = MatrixManager::MATRIXSTACK_WORLD;
    const MatrixManager::MatrixStackTypes kTexture = MatrixManager::MATRIXSTACK_TEXTURE;

    Matrix44f Translation(float x, float y, float z)
    {
        Matrix44f m;
        Matrix44f::Translate44(x, y, z, m);
        return m;
    }

    // Exact bitwise comparison, so expected matrices must come out of the same arithmetic, not
    // merely close in value.
    bool Same(const Matrix44f& a, const Matrix44f& b)
    {
        return std::memcmp(a.a, b.a, sizeof a.a) == 0;
    }

    std::vector<float> Floats(const Matrix44f& m)
    {
        return std::vector<float>(m.a, m.a + 16);
    }

    Vector3 Apply(const Matrix44f& m, const Vector3& p)
    {
        Vector3 out;
        Matrix44f::MultVec44(p, m, out);
        return out;
    }

    // The call names with the matrix mode spelled out.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        for (const GLRecorder::Call& c : GLRecorder::Calls())
        {
            std::string s = c.name;
            if (c.name == "glMatrixMode")
                s += c.I(0) == GL_PROJECTION ? " projection" : c.I(0) == GL_MODELVIEW ? " modelview" : " texture";
            out.push_back(s);
        }
        return out;
    }

    typedef std::vector<std::string> Names;

    class MatrixStacks : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The display's constructor makes GL calls of its own; keep them out of the log.
            Ombrel::DisplayManager_BlackBerry::GetInstance();
            GLRecorder::Reset();
        }
        // Each test builds its own MatrixManager rather than using the shared instance, so its
        // stacks and versions start fresh.
        MatrixManager mm;
    };
}

TEST_F(MatrixStacks, PushPopStoreAndRestoreShareThirtyTwoEntries)
{
    const Matrix44f a = Translation(1, 0, 0), b = Translation(2, 0, 0), c = Translation(3, 0, 0);
    mm.SetMatrix(a, kWorld);
    mm.Push(kWorld);
    mm.SetMatrix(b, kWorld);
    mm.Push(kWorld);
    mm.SetMatrix(c, kWorld);
    // Pop(2) after two pushes returns to entry 0, where a was set before the first push.
    mm.Pop(2, kWorld);
    EXPECT_TRUE(Same(mm.GetMatrix(kWorld), a));
    EXPECT_EQ(mm.GetStack(kWorld).GetStackIndex(), 0);

    mm.Push(kWorld);
    mm.SetMatrix(b, kWorld);
    mm.Pop(1, kWorld);
    EXPECT_TRUE(Same(mm.GetMatrix(kWorld), a));

    // Pushes that reach a stored slot overwrite it.
    mm.SetMatrix(c, kWorld);
    // Store and Push use the same 32 entries: slot 4 here is stack entry 4.
    mm.Store(4, kWorld);
    // Each push copies entry k into k+1. The fourth push copies 13 into entry 4, and the fifth
    // SetMatrix then writes 14 there, replacing the stored c, so Restore(4) reads 14.
    for (int i = 0; i < 5; ++i)
    {
        mm.SetMatrix(Translation(10.0f + i, 0, 0), kWorld);
        mm.Push(kWorld);
    }
    mm.Restore(4, kWorld);
    EXPECT_TRUE(Same(mm.GetMatrix(kWorld), Translation(14, 0, 0)));
    mm.Restore(31, kWorld);

    // Out of range: a push past 32 is dropped, a pop below the bottom stops at entry 0 and
    // slot numbers of 32 or more are ignored.
    mm.Reset(kView);
    for (int i = 0; i < 40; ++i)
        mm.Push(kView);
    // Forty pushes stop at index 32.
    EXPECT_EQ(mm.GetStack(kView).GetStackIndex(), 32);
    // A pop of 200 stops at entry 0.
    mm.Pop(200, kView);
    EXPECT_EQ(mm.GetStack(kView).GetStackIndex(), 0);
    mm.SetMatrix(a, kView);
    // Slot 32 is out of range, so the store is dropped, and the restore from 255 leaves a in
    // place.
    mm.Store(32, kView);
    mm.Restore(255, kView);
    EXPECT_TRUE(Same(mm.GetMatrix(kView), a));
    // GetMatrix for MATRIXSTACK_MAX returns identity.
    EXPECT_TRUE(Same(mm.GetMatrix(MatrixManager::MATRIXSTACK_MAX), Matrix44f::Identity));
    mm.Reset(MatrixManager::MATRIXSTACK_MAX);
}

TEST_F(MatrixStacks, EveryChangeButStoreAndPushCountsAVersion)
{
    // A fresh manager's world stack starts at version 1, and Init moves both world and projection
    // to 2.
    EXPECT_EQ(mm.GetStack(kWorld).version, 1u);
    mm.Init();
    EXPECT_EQ(mm.GetStack(kWorld).version, 2u);
    EXPECT_EQ(mm.GetStack(kProj).version, 2u);

    // Each operation runs once on the world stack. Store and Push leave the version alone, while
    // every other operation here adds exactly one.
    struct Op
    {
        const char* name;
        void (*run)(MatrixManager&);
        bool counts;
    } ops[] = {
        {"Store", [](MatrixManager& m) { m.Store(3, kWorld); }, false},
        {"Push", [](MatrixManager& m) { m.Push(kWorld); }, false},
        {"Pop", [](MatrixManager& m) { m.Pop(1, kWorld); }, true},
        {"Restore", [](MatrixManager& m) { m.Restore(3, kWorld); }, true},
        {"Reset", [](MatrixManager& m) { m.Reset(kWorld); }, true},
        {"SetMatrix", [](MatrixManager& m) { m.SetMatrix(Matrix44f::Identity, kWorld); }, true},
        {"Translate", [](MatrixManager& m) { m.Translate(Vector3(1, 2, 3), kWorld); }, true},
        {"TranslateLocal", [](MatrixManager& m) { m.TranslateLocal(Vector3(1, 2, 3), kWorld); }, true},
        {"Scale", [](MatrixManager& m) { m.Scale(Vector3(1, 2, 3), kWorld); }, true},
        {"RotZ", [](MatrixManager& m) { m.RotZ(0.0f, kWorld); }, true},
    };
    for (const Op& op : ops)
    {
        u32 before = mm.GetStack(kWorld).version;
        op.run(mm);
        EXPECT_EQ(mm.GetStack(kWorld).version, before + (op.counts ? 1u : 0u)) << op.name;
    }
}

TEST_F(MatrixStacks, RotZUsesTheTruncatedFactorOf182)
{
    // Each case is degrees times 182, truncated toward zero and wrapped to 16 bits. 0.9 gives
    // 163.8, cut to 163; -0.5 gives -91, and 65536 - 91 = 65445; -90 gives -16380, or 49156; 720
    // gives 131040, and 131040 - 65536 = 65504.
    struct Case
    {
        float degrees;
        u16 angle;
    } cases[] = {{360.0f, 65520}, {90.0f, 16380}, {1.0f, 182}, {0.9f, 163}, {-0.5f, 65445}, {-90.0f, 49156},
                 {720.0f, 65504}};
    for (const Case& c : cases)
    {
        mm.Reset(kWorld);
        // Translating to (1, 0, 0) before rotating makes the origin land on the cosine and sine of
        // the table angle, so both lookups are checked directly.
        mm.TranslateGlobal(Vector3(1, 0, 0), kWorld);
        mm.RotZ(c.degrees, kWorld);
        Vector3 p = Apply(mm.GetMatrix(kWorld), Vector3(0, 0, 0));
        EXPECT_EQ(p.x, Math::CosIdx(c.angle)) << c.degrees;
        EXPECT_EQ(p.y, Math::SinIdx(c.angle)) << c.degrees;
    }
    // 360 degrees is 16 units short of a full turn.
    EXPECT_LT(Math::SinIdx(65520), 0.0f);
    // Counter-clockwise with y up; columns 2 and 3 untouched.
    mm.Reset(kWorld);
    mm.Scale(Vector3(1, 1, 5), kWorld);
    mm.RotZ(90.0f, kWorld);
    Vector3 up = Apply(mm.GetMatrix(kWorld), Vector3(1, 0, 1));
    EXPECT_NEAR(up.x, 0.0f, 2e-3f); // 16380 units fall short of a quarter turn
    EXPECT_NEAR(up.y, 1.0f, 1e-3f);
    EXPECT_EQ(up.z, 5.0f);
}

TEST_F(MatrixStacks, TranslationsApplyAfterOrAlongTheMatrix)
{
    mm.Reset(kWorld);
    mm.RotZ(90.0f, kWorld);
    // Translate after RotZ gives the same bits as TranslateGlobal: both add the offset after the
    // rotation, so the origin ends at (10, 0).
    mm.Translate(Vector3(10, 0, 0), kWorld);
    Matrix44f global = mm.GetMatrix(kWorld);
    mm.Reset(kWorld);
    mm.RotZ(90.0f, kWorld);
    mm.TranslateGlobal(Vector3(10, 0, 0), kWorld);
    EXPECT_TRUE(Same(global, mm.GetMatrix(kWorld)));
    Vector3 origin = Apply(global, Vector3(0, 0, 0));
    EXPECT_EQ(origin.x, 10.0f);
    EXPECT_EQ(origin.y, 0.0f);

    // Local: along the rotated x axis, which now points up.
    mm.Reset(kWorld);
    mm.RotZ(90.0f, kWorld);
    // TranslateLocal applies the offset before the rotation, so 10 along x turns by nearly 90
    // degrees to about (0, 10). The tolerances cover the 16380-unit angle.
    mm.TranslateLocal(Vector3(10, 0, 0), kWorld);
    origin = Apply(mm.GetMatrix(kWorld), Vector3(0, 0, 0));
    EXPECT_NEAR(origin.x, 0.0f, 2e-2f);
    EXPECT_NEAR(origin.y, 10.0f, 1e-2f);
}

TEST_F(MatrixStacks, OrthoMapsDepthToZeroThroughOne)
{
    Matrix44f out;
    // From the values, x spans 240 each side and y spans 160, giving 1/240 and 1/160. Depth -1 to
    // 1000 spans 1001, so z' = z/1001 + 1/1001 maps -1 to 0 and 1000 to 1.
    mm.SetupOrtho(160, -160, -240, 240, -1, 1000, &out);
    EXPECT_FLOAT_EQ(out.m[0][0], 1.0f / 240.0f);
    EXPECT_FLOAT_EQ(out.m[1][1], 1.0f / 160.0f);
    EXPECT_FLOAT_EQ(out.m[2][2], 1.0f / 1001.0f);
    EXPECT_FLOAT_EQ(out.m[3][2], 1.0f / 1001.0f);
    EXPECT_EQ(out.m[3][3], 1.0f);
    EXPECT_EQ(out.m[3][0], 0.0f);
    EXPECT_EQ(out.m[0][3], 0.0f);
    // The out parameter receives the same matrix that is installed on the projection stack.
    EXPECT_TRUE(Same(out, mm.GetMatrix(kProj)));
    EXPECT_NEAR(Apply(out, Vector3(0, 0, -1)).z, 0.0f, 1e-6f);
    EXPECT_NEAR(Apply(out, Vector3(0, 0, 1000)).z, 1.0f, 1e-6f);
    EXPECT_NEAR(Apply(out, Vector3(240, -160, 0)).x, 1.0f, 1e-6f);
    EXPECT_NEAR(Apply(out, Vector3(240, -160, 0)).y, -1.0f, 1e-6f);

    // The setup sends the projection (times the display's top matrix, identity here).
    const GLRecorder::Call* load = GLRecorder::Last("glLoadMatrixf");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(Calls()[0], "glMatrixMode projection");
    EXPECT_EQ(GLRecorder::Calls()[1].Floats(), Floats(out));
}

TEST_F(MatrixStacks, PerspectiveIsRightHandedDownMinusZ)
{
    // 45 degrees in table units is 45 times 182; the setup takes the sine and cosine rather than
    // an angle.
    float s = Math::SinIdx(45 * 182), c = Math::CosIdx(45 * 182);
    mm.SetupPerspective(s, c, 1.5f, 1.0f, 100.0f, nullptr);
    const Matrix44f& p = mm.GetMatrix(kProj);
    // c/s is the cotangent, divided by the 1.5 aspect for x. With near 1 and far 100, depth gets
    // (far + near)/(near - far) = 101/-99 and the offset 2*far*near/(near - far) = 200/-99, while
    // m[2][3] = -1 moves -z into w.
    EXPECT_FLOAT_EQ(p.m[0][0], c / s / 1.5f);
    EXPECT_FLOAT_EQ(p.m[1][1], c / s);
    EXPECT_FLOAT_EQ(p.m[2][2], 101.0f / -99.0f);
    EXPECT_EQ(p.m[2][3], -1.0f);
    EXPECT_FLOAT_EQ(p.m[3][2], 200.0f / -99.0f);
    EXPECT_EQ(p.m[3][3], 0.0f);
    // A null output pointer is accepted, and the projection mode is still selected in GL.
    EXPECT_EQ(Calls()[0], "glMatrixMode projection");
}

TEST_F(MatrixStacks, UploadSendsOnlyWhatChanged)
{
    Ombrel::DisplayManager_BlackBerry& display = Ombrel::DisplayManager_BlackBerry::GetInstance();
    // The first upload sends everything: the versions start apart.
    mm.UploadCurrentMatrices(false);
    // For modelview the upload pops the previous entry, loads the view, pushes a copy and
    // multiplies the world onto it, so a later world change can reuse the view without resending
    // it.
    EXPECT_EQ(Calls(), (Names{"glMatrixMode projection", "glLoadMatrixf", "glMatrixMode texture", "glLoadMatrixf",
                              "glMatrixMode modelview", "glPopMatrix", "glLoadMatrixf", "glPushMatrix",
                              "glMultMatrixf"}));
    GLRecorder::ClearCalls();

    // Nothing changed and no projection asked for: no GL call at all.
    mm.UploadCurrentMatrices(true);
    EXPECT_TRUE(GLRecorder::Calls().empty()) << GLRecorder::Dump();

    // The projection goes on every call that asks for it, times the display's top matrix.
    mm.SetMatrix(Translation(5, 6, 7), kProj);
    Matrix44f top = display.GetTopMatrix();
    display.GetTopMatrix() = Translation(0, 0, 1);
    // Translation (5, 6, 7) times the top translation (0, 0, 1) gives (5, 6, 8). Both calls resend
    // it even though nothing changed between them.
    mm.UploadCurrentMatrices(false);
    mm.UploadCurrentMatrices(false);
    // Puts the singleton's top matrix back, so later tests see what they had.
    display.GetTopMatrix() = top;
    EXPECT_EQ(Calls(), (Names{"glMatrixMode projection", "glLoadMatrixf", "glMatrixMode projection", "glLoadMatrixf"}));
    EXPECT_EQ(GLRecorder::Calls()[1].Floats(), Floats(Translation(5, 6, 8)));
    GLRecorder::ClearCalls();

    // Only the world: pop, push and multiply on the untouched view below.
    mm.SetMatrix(Translation(1, 2, 3), kWorld);
    // With only the world changed, the pop returns GL to the bare view below, and the push then
    // gets a copy of that view for the new world to multiply.
    mm.UploadCurrentMatrices(true);
    EXPECT_EQ(Calls(), (Names{"glMatrixMode modelview", "glPopMatrix", "glPushMatrix", "glMultMatrixf"}));
    EXPECT_EQ(GLRecorder::Calls()[3].Floats(), Floats(Translation(1, 2, 3)));
    GLRecorder::ClearCalls();

    // A changed view goes even when the projection is skipped, with the world on top.
    mm.SetupLookAt(Vector3(0, 0, 5), Vector3(0, 1, 0), Vector3(0, 0, 0), nullptr);
    EXPECT_TRUE(GLRecorder::Calls().empty());
    mm.UploadCurrentMatrices(true);
    EXPECT_EQ(Calls(), (Names{"glMatrixMode modelview", "glPopMatrix", "glLoadMatrixf", "glPushMatrix",
                              "glMultMatrixf"}));
    // Eye (0, 0, 5) looking at the origin gives a view translated by -5 in z, and the world (1, 2,
    // 3) still goes last.
    EXPECT_EQ(GLRecorder::Calls()[2].Floats(), Floats(Translation(0, 0, -5)));
    EXPECT_EQ(GLRecorder::Calls()[4].Floats(), Floats(Translation(1, 2, 3)));
    EXPECT_FALSE(mm.HasChanged(kView));
    EXPECT_FALSE(mm.HasChanged(kWorld));
    GLRecorder::ClearCalls();

    // The texture matrix alone.
    mm.Scale(Vector3(2, 2, 1), kTexture);
    EXPECT_TRUE(mm.HasChanged(kTexture));
    mm.UploadCurrentMatrices(true);
    EXPECT_EQ(Calls(), (Names{"glMatrixMode texture", "glLoadMatrixf"}));
}

TEST_F(MatrixStacks, LookAtBuildsTheViewFromTheEye)
{
    _Matrix43<float> view;
    mm.SetupLookAt(Vector3(3, 4, 10), Vector3(0, 1, 0), Vector3(3, 4, 0), &view);
    // Straight down -Z: no turn, the eye moved to the origin.
    EXPECT_EQ(view.m[0][0], 1.0f);
    EXPECT_EQ(view.m[1][1], 1.0f);
    EXPECT_EQ(view.m[2][2], 1.0f);
    EXPECT_EQ(view.m[3][0], -3.0f);
    EXPECT_EQ(view.m[3][1], -4.0f);
    EXPECT_EQ(view.m[3][2], -10.0f);
    // The full 4x4 on the view stack carries the same translation, with 0 and 1 in its last
    // column.
    const Matrix44f& v = mm.GetMatrix(kView);
    EXPECT_EQ(v.m[0][3], 0.0f);
    EXPECT_EQ(v.m[3][3], 1.0f);
    EXPECT_EQ(v.m[3][2], -10.0f);
}
