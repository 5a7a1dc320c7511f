/*
 * Drives OpenGL render-to-texture targets through the GL recorder and checks the GL calls they
 * make. Targets take their size as a share of the back buffer, raised to powers of two. Creation
 * attaches a colour texture and restores the caller's framebuffer binding. `BeginRender` and
 * `EndRender` swap the framebuffer, viewport and top matrix and then restore them. A device loss
 * and reset rebuild the target, and `Set` loads a texture matrix for the drawn part. Each test
 * starts from a GL that offers only framebuffer objects.
 */
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Display/MatrixManager.h"
#include "tests/Source/Texture/OpenGL/GLTestSupport.h"

using namespace Ombrel;
using Ombrel::OpenGL::Texture2DRenderTarget_OpenGL;

namespace
{
// The cast gives access to the framebuffer, the colour texture name and the unrounded size, which
// only the OpenGL target exposes.
Texture2DRenderTarget_OpenGL* AsGL(const Texture2DRenderTargetPtr& target)
{
    return static_cast<Texture2DRenderTarget_OpenGL*>(target.GetPtr());
}

// The matrix loaded after the last switch to the texture stack.
std::vector<float> TextureMatrix()
{
    const std::vector<GLRecorder::Call>& calls = GLRecorder::Calls();
    // This turns true on a switch to `GL_TEXTURE` and false on any other mode, so matrices loaded
    // for other stacks are ignored.
    bool texture = false;
    std::vector<float> found;
    for (const GLRecorder::Call& c : calls)
    {
        if (c.name == "glMatrixMode")
            texture = c.I(0) == GL_TEXTURE;
        else if (texture && c.name == "glLoadMatrixf")
            found = c.Floats();
    }
    // This is empty when no matrix was loaded for the texture stack, and the caller's size check
    // then fails.
    return found;
}
}  // namespace

class RenderTarget : public ::testing::Test
{
protected:
    void SetUp() override { gltest::UseGL("GL_OES_framebuffer_object"); }
};

TEST_F(RenderTarget, SizesFromTheBackBufferRaisedToPowersOfTwo)
{
    struct Case
    {
        float rx, ry;
        u32 w, h, texW, texH;
    };
    // The ratios imply a 480 x 320 base: 0.5 x 480 = 240 and 0.25 x 320 = 80, rounded up to 256 x
    // 128. A ratio of 1.0 by 0.5 gives 480 x 160, which becomes 512 x 256.
    const Case cases[] = {{0.5f, 0.25f, 240, 80, 256, 128}, {1.0f, 0.5f, 480, 160, 512, 256}};
    for (const Case& c : cases)
    {
        Texture2DRenderTargetPtr target = Texture2DRenderTarget::CreateRenderTarget(c.rx, c.ry);
        ASSERT_TRUE(target);
        EXPECT_EQ(AsGL(target)->GetOriginalWidth(), c.w);
        EXPECT_EQ(AsGL(target)->GetOriginalHeight(), c.h);
        EXPECT_EQ(target->GetRealWidth(), c.texW);
        EXPECT_EQ(target->GetRealHeight(), c.texH);
        EXPECT_EQ(target->GetWidth(), c.texW);
        EXPECT_TRUE(target->IsDirty());
        EXPECT_EQ(target->GetHash(), 0u);
    }
    // Zero stays zero and exact powers of two are kept, while 300 rounds up to 512.
    EXPECT_EQ(OpenGL::NextPowerOfTwo(0), 0u);
    EXPECT_EQ(OpenGL::NextPowerOfTwo(1), 1u);
    EXPECT_EQ(OpenGL::NextPowerOfTwo(300), 512u);
    EXPECT_EQ(OpenGL::NextPowerOfTwo(512), 512u);
}

TEST_F(RenderTarget, CreationAttachesAnRgbaTextureWithoutDepthAndRestoresTheBinding)
{
    // The recorder reports framebuffer 7 as bound, so the last bind after creation must return to
    // 7.
    GLRecorder::SetInteger(GL_FRAMEBUFFER_BINDING_OES, {7});
    Texture2DRenderTargetPtr target = Texture2DRenderTarget::CreateRenderTargetAbs(100, 64);
    ASSERT_TRUE(target);
    const GLRecorder::Call* image = GLRecorder::Last("glTexImage2D");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->I(2), GL_RGBA);
    // A width of 100 rounds up to 128, while 64 is already a power of two; the null pixel pointer
    // allocates the texture without filling it.
    EXPECT_EQ(image->I(3), 128);
    EXPECT_EQ(image->I(4), 64);
    EXPECT_EQ(image->P(8), nullptr);
    const GLRecorder::Call* colour = GLRecorder::Last("glFramebufferTexture2DOES");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->I(1), GL_COLOR_ATTACHMENT0_OES);
    // Argument 3 of the texture attachment is the texture name, which the target reports as its
    // render buffer.
    EXPECT_EQ(colour->I(3), (int64_t)AsGL(target)->GetRenderBuffer());
    const GLRecorder::Call* depth = GLRecorder::Last("glFramebufferRenderbufferOES");
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->I(1), GL_DEPTH_ATTACHMENT_OES);
    // Attaching renderbuffer 0 leaves the depth attachment empty.
    EXPECT_EQ(depth->I(3), 0);
    EXPECT_EQ(GLRecorder::Count("glCheckFramebufferStatusOES"), 1u);
    EXPECT_EQ(GLRecorder::Last("glBindFramebufferOES")->I(1), 7);
}

TEST_F(RenderTarget, BeginAndEndRenderRedirectAndRestoreTheFixedViewport)
{
    Texture2DRenderTargetPtr target = Texture2DRenderTarget::CreateRenderTarget(0.5f, 0.25f);
    ASSERT_TRUE(target);
    Matrix44f& top = DisplayManager_BlackBerry::GetInstance().GetTopMatrix();
    const Matrix44f saved = top;
    // The caller's top matrix is disturbed so that `BeginRender` visibly loads its own values and
    // `EndRender` visibly brings these back.
    top._00 = 0.0f;
    top._01 = 1.0f;
    GLRecorder::SetInteger(GL_FRAMEBUFFER_BINDING_OES, {3});
    GLRecorder::ClearCalls();
    ASSERT_TRUE(target->BeginRender());
    EXPECT_EQ(GLRecorder::Last("glBindFramebufferOES")->I(1), (int64_t)AsGL(target)->GetFrameBuffer());
    const GLRecorder::Call* viewport = GLRecorder::Last("glViewport");
    EXPECT_EQ(viewport->I(2), 240);
    EXPECT_EQ(viewport->I(3), 80);
    EXPECT_EQ(top._00, 1.0f);
    EXPECT_EQ(top._01, 0.0f);
    target->Clear(Colour(255, 0, 51, 0));
    const GLRecorder::Call* clear = GLRecorder::Last("glClearColor");
    EXPECT_FLOAT_EQ((float)clear->F(0), 1.0f);
    EXPECT_FLOAT_EQ((float)clear->F(1), 0.0f);
    // Colour components are divided by 255, so 51 becomes 0.2.
    EXPECT_FLOAT_EQ((float)clear->F(2), 0.2f);
    EXPECT_FLOAT_EQ((float)clear->F(3), 0.0f);
    EXPECT_EQ(GLRecorder::Last("glClear")->I(0), GL_COLOR_BUFFER_BIT);
    target->EndRender();
    EXPECT_FALSE(target->IsDirty());
    EXPECT_EQ(GLRecorder::Last("glBindFramebufferOES")->I(1), 3);
    viewport = GLRecorder::Last("glViewport");
    EXPECT_EQ(viewport->I(2), 1024);
    EXPECT_EQ(viewport->I(3), 600);
    EXPECT_EQ(top._00, 0.0f);
    EXPECT_EQ(top._01, 1.0f);
    // The display manager outlives the test, so its top matrix is put back for later tests.
    top = saved;
}

TEST_F(RenderTarget, AFailedBindingQuerySavesTheWindow)
{
    Texture2DRenderTargetPtr target = Texture2DRenderTarget::CreateRenderTargetAbs(64, 64);
    GLRecorder::SetInteger(GL_FRAMEBUFFER_BINDING_OES, {5});
    // The queued error makes the binding query fail. `EndRender` then binds framebuffer 0, the
    // window, rather than the 5 that the query would have returned.
    GLRecorder::PushError(GL_INVALID_ENUM);
    ASSERT_TRUE(target->BeginRender());
    target->EndRender();
    EXPECT_EQ(GLRecorder::Last("glBindFramebufferOES")->I(1), 0);
}

TEST_F(RenderTarget, DeviceLossAndResetAndTheTextureMatrix)
{
    Texture2DRenderTargetPtr target = Texture2DRenderTarget::CreateRenderTarget(0.5f, 0.25f);
    DeviceResource<DisplayManager>::TriggerDeviceLost(&DisplayManager::GetInstance());
    EXPECT_EQ(AsGL(target)->GetFrameBuffer(), 0u);
    GLRecorder::ClearCalls();
    // After the loss the framebuffer is 0, so `BeginRender` fails without making any GL call.
    EXPECT_FALSE(target->BeginRender());
    EXPECT_EQ(GLRecorder::Calls().size(), 0u);
    g_clientState.m_state_GL_TEXTURE_2D = true;
    target->Set();
    EXPECT_EQ(GLRecorder::Names(), std::vector<std::string>({"glDisable"}));
    target->EndRender();
    // `EndRender` still clears the dirty flag, and the reset below sets it again because the
    // content is gone.
    EXPECT_FALSE(target->IsDirty());
    DeviceResource<DisplayManager>::TriggerDeviceReset(&DisplayManager::GetInstance());
    EXPECT_NE(AsGL(target)->GetFrameBuffer(), 0u);
    EXPECT_TRUE(target->IsDirty());

    // Texture coordinates map onto the drawn part, flipped: (u, v) -> (u sx, -v sy - (1 - sy)).
    target->ForceNoAlpha();
    GLRecorder::ClearCalls();
    target->Set();
    const std::vector<float> m = TextureMatrix();
    ASSERT_EQ(m.size(), 16u);
    // 240/256 = 0.9375 and 80/128 = 0.625. In the column-major matrix, index 13 is the v
    // translation, -(1 - 0.625) = -0.375.
    const float sx = 240.0f / 256.0f, sy = 80.0f / 128.0f;
    EXPECT_FLOAT_EQ(m[0], sx);
    EXPECT_FLOAT_EQ(m[5], -sy);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    EXPECT_FLOAT_EQ(m[13], -(1.0f - sy));
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    // `ForceNoAlpha` adds three `glTexEnvi` calls to `Set`; `UnSet` puts the environment back to
    // `GL_MODULATE` and loads an identity texture matrix.
    EXPECT_EQ(GLRecorder::Count("glTexEnvi"), 3u);
    GLRecorder::ClearCalls();
    target->UnSet(true);
    EXPECT_EQ(GLRecorder::Last("glTexEnvi")->I(2), GL_MODULATE);
    const std::vector<float> identity = TextureMatrix();
    ASSERT_EQ(identity.size(), 16u);
    EXPECT_FLOAT_EQ(identity[5], 1.0f);
    EXPECT_FLOAT_EQ(identity[13], 0.0f);
}

TEST_F(RenderTarget, NoFramebufferExtensionGivesNoTargets)
{
    // Without the framebuffer extension, every constructor returns no target, and neither
    // framebuffers nor textures are generated.
    gltest::UseGL("GL_EXT_texture_compression_dxt1");
    EXPECT_FALSE(Texture2DRenderTarget::CreateRenderTarget());
    EXPECT_FALSE(Texture2DRenderTarget::CreateRenderTarget(0.5f, 0.5f));
    EXPECT_FALSE(Texture2DRenderTarget::CreateRenderTargetAbs(64, 64));
    EXPECT_EQ(GLRecorder::Count("glGenFramebuffersOES"), 0u);
    EXPECT_EQ(GLRecorder::Count("glGenTextures"), 0u);
}
