/*
 * Implements render-to-texture on the OES framebuffer extension. Support is asked of the extension
 * string once and cached, and the extension's entry points are resolved through eglGetProcAddress.
 * Each target owns a colour texture of power-of-two size attached to its own framebuffer.
 * BeginRender saves the display's top matrix and the current framebuffer binding and switches to
 * the target; EndRender must follow to restore both. Set binds the texture for drawing with a
 * texture matrix that crops and flips it, UnSet undoes that, and DeviceLost and DeviceReset drop
 * and recreate the GL objects. The factory functions at the end create targets only when the
 * extension is present.
 */
#include "Source/Texture/OpenGL/Texture2DRenderTarget_OpenGL.h"

#include <EGL/egl.h>
#include <GLES/glext.h>

#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Texture/OpenGL/ExtensionSupportTester.h"
#include "Source/Texture/OpenGL/Texture2D_OpenGL.h"

namespace Ombrel
{
namespace OpenGL
{

// One copy shared by all targets, holding the display's top matrix between BeginRender and
// EndRender.
Matrix44f originalTopMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

namespace
{
// Cache of the extension query, cleared by ForgetFrameBufferSupport.
bool s_supportAsked = false;
bool s_supportsFrameBuffers = false;
}  // namespace

// The extension's entry points, found through EGL at run time.
namespace gl
{
PFNGLBINDRENDERBUFFEROESPROC BindRenderbufferOES = nullptr;
PFNGLGENRENDERBUFFERSOESPROC GenRenderbuffersOES = nullptr;
PFNGLRENDERBUFFERSTORAGEOESPROC RenderbufferStorageOES = nullptr;
PFNGLBINDFRAMEBUFFEROESPROC BindFramebufferOES = nullptr;
PFNGLDELETEFRAMEBUFFERSOESPROC DeleteFramebuffersOES = nullptr;
PFNGLGENFRAMEBUFFERSOESPROC GenFramebuffersOES = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSOESPROC CheckFramebufferStatusOES = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DOESPROC FramebufferTexture2DOES = nullptr;
PFNGLFRAMEBUFFERRENDERBUFFEROESPROC FramebufferRenderbufferOES = nullptr;
PFNGLGENERATEMIPMAPOESPROC GenerateMipmapOES = nullptr;
PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC GetFramebufferAttachmentParameterivOES = nullptr;
PFNGLISFRAMEBUFFEROESPROC IsFramebufferOES = nullptr;
PFNGLGETRENDERBUFFERPARAMETERIVOESPROC GetRenderbufferParameterivOES = nullptr;
PFNGLDELETERENDERBUFFERSOESPROC DeleteRenderbuffersOES = nullptr;
PFNGLISRENDERBUFFEROESPROC IsRenderbufferOES = nullptr;
bool initialized = false;

template <typename F>
void Resolve(F& function, const char* name)
{
    // eglGetProcAddress returns a generic function pointer, which is cast to the typed one.
    function = reinterpret_cast<F>(eglGetProcAddress(name));
}

void Init()
{
    // Runs once. initialized is set even when the extension is absent, so the pointers stay null
    // and Ready stays false until ForgetFrameBufferSupport allows another attempt.
    if (initialized)
        return;
    if (SupportsFrameBuffers())
    {
        Resolve(BindRenderbufferOES, "glBindRenderbufferOES");
        Resolve(GenRenderbuffersOES, "glGenRenderbuffersOES");
        Resolve(RenderbufferStorageOES, "glRenderbufferStorageOES");
        Resolve(BindFramebufferOES, "glBindFramebufferOES");
        Resolve(DeleteFramebuffersOES, "glDeleteFramebuffersOES");
        Resolve(GenFramebuffersOES, "glGenFramebuffersOES");
        Resolve(CheckFramebufferStatusOES, "glCheckFramebufferStatusOES");
        Resolve(FramebufferTexture2DOES, "glFramebufferTexture2DOES");
        Resolve(FramebufferRenderbufferOES, "glFramebufferRenderbufferOES");
        Resolve(GenerateMipmapOES, "glGenerateMipmapOES");
        Resolve(GetFramebufferAttachmentParameterivOES, "glGetFramebufferAttachmentParameterivOES");
        Resolve(IsFramebufferOES, "glIsFramebufferOES");
        Resolve(GetRenderbufferParameterivOES, "glGetRenderbufferParameterivOES");
        Resolve(DeleteRenderbuffersOES, "glDeleteRenderbuffersOES");
        Resolve(IsRenderbufferOES, "glIsRenderbufferOES");
    }
    initialized = true;
}

// Every entry point the targets call is there.
bool Ready()
{
    return BindFramebufferOES && DeleteFramebuffersOES && GenFramebuffersOES && CheckFramebufferStatusOES &&
           FramebufferTexture2DOES && FramebufferRenderbufferOES;
}
}  // namespace gl

bool TryGetFrameBufferBinding(GLint* params)
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, params);
    // On error the binding reads as 0, so the caller later rebinds the default framebuffer.
    if (glGetError() != GL_NO_ERROR)
    {
        *params = 0;
        return false;
    }
    return true;
}

bool SupportsFrameBuffers()
{
    if (!s_supportAsked)
    {
        s_supportsFrameBuffers = ExtensionSupportTester::IsSupported("GL_OES_framebuffer_object");
        s_supportAsked = true;
    }
    return s_supportsFrameBuffers;
}

void ForgetFrameBufferSupport()
{
    // The next SupportsFrameBuffers call asks the extension string again, and the next gl::Init
    // resolves the entry points again.
    s_supportAsked = false;
    s_supportsFrameBuffers = false;
    gl::initialized = false;
}

// Smears the highest set bit of value - 1 into every lower bit and adds 1: 600 becomes 599, then
// 1023, then 1024; 1024 stays 1024; 0 wraps round to 0.
u32 NextPowerOfTwo(u32 value)
{
    value -= 1;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

Texture2DRenderTarget_OpenGL::Texture2DRenderTarget_OpenGL(u32 width, u32 height, const ChannelInfoArray&)
    : m_renderBuff(0), m_frameBuff(0), m_oldFBO(0), m_isDirty(true), m_originalWidth(width), m_originalHeight(height)
{
    // Resolves the entry points before CreateBuffers, which does nothing unless gl::Ready holds.
    gl::Init();
    // width and height here are the padded texture sizes; m_originalWidth and m_originalHeight
    // start equal to them, and the factory then sets the requested size.
    m_basicInfo.width = (u16)width;
    m_basicInfo.height = (u16)height;
    m_basicInfo.apparentWidth = width;
    m_basicInfo.apparentHeight = height;
    m_basicInfo.layers = 1;
    m_basicInfo.mipmaps = 1;
    // The channel info argument is ignored; the format is uncompressed with all four channels
    // empty.
    static_cast<PixelFormat&>(m_basicInfo) = PixelFormat(Compression::Raw, 0, ChannelDescription(),
                                                         ChannelDescription(), ChannelDescription(),
                                                         ChannelDescription());
    CreateBuffers();
}

Texture2DRenderTarget_OpenGL::~Texture2DRenderTarget_OpenGL()
{
    DestroyBuffers();
    // Clears the global current-texture pointer so it does not keep naming a destroyed target.
    if (QNX6::g__CurrentlySetTexture == this)
        QNX6::g__CurrentlySetTexture = nullptr;
}

void Texture2DRenderTarget_OpenGL::CreateBuffers()
{
    // Without the extension's entry points there is nothing to create.
    if (m_renderBuff != 0 || m_frameBuff != 0 || !gl::Ready())
        return;
    // The previous binding is saved and restored around creation, so building a target does not
    // change where drawing goes.
    TryGetFrameBufferBinding(&m_oldFBO);
    glGenTextures(1, &m_renderBuff);
    glBindTexture(GL_TEXTURE_2D, m_renderBuff);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Null data allocates uninitialised RGBA storage at the padded size.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_basicInfo.width, m_basicInfo.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl::GenFramebuffersOES(1, &m_frameBuff);
    gl::BindFramebufferOES(GL_FRAMEBUFFER_OES, m_frameBuff);
    gl::FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_renderBuff, 0);
    // Renderbuffer name 0 attaches no depth buffer.
    gl::FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
    gl::CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    gl::BindFramebufferOES(GL_FRAMEBUFFER_OES, (GLuint)m_oldFBO);
    m_oldFBO = 0;
    SetDirty();
}

void Texture2DRenderTarget_OpenGL::DestroyBuffers()
{
    // DeleteFramebuffersOES is called only if it was resolved. Zeroing both names afterwards lets
    // CreateBuffers run again after DeviceReset.
    if (m_frameBuff != 0 && gl::DeleteFramebuffersOES)
        gl::DeleteFramebuffersOES(1, &m_frameBuff);
    if (m_renderBuff != 0)
        glDeleteTextures(1, &m_renderBuff);
    m_frameBuff = 0;
    m_renderBuff = 0;
}

void Texture2DRenderTarget_OpenGL::DeviceLost(DisplayManager*)
{
    DestroyBuffers();
}

void Texture2DRenderTarget_OpenGL::DeviceReset(DisplayManager*)
{
    CreateBuffers();
    SetDirty();
}

bool Texture2DRenderTarget_OpenGL::BeginRender()
{
    // Returns false when the buffers are missing (no extension, or a lost device not yet reset);
    // no state is changed in that case.
    if (m_frameBuff == 0 || m_renderBuff == 0)
        return false;
    Matrix44f& top = DisplayManager_BlackBerry::GetInstance().GetTopMatrix();
    // Drawing into the target uses an identity top matrix; the display's own matrix is restored in
    // EndRender.
    originalTopMatrix = top;
    top = Matrix44f::Identity;
    TryGetFrameBufferBinding(&m_oldFBO);
    gl::BindFramebufferOES(GL_FRAMEBUFFER_OES, m_frameBuff);
    // The viewport covers the requested size, not the padded texture, so rendering fills the
    // lower-left part of the texture.
    glViewport(0, 0, (GLsizei)m_originalWidth, (GLsizei)m_originalHeight);
    return true;
}

void Texture2DRenderTarget_OpenGL::EndRender()
{
    // Rendering marks the contents as up to date.
    m_isDirty = false;
    if (gl::BindFramebufferOES)
        gl::BindFramebufferOES(GL_FRAMEBUFFER_OES, (GLuint)m_oldFBO);
    m_oldFBO = 0;
    DisplayManager_BlackBerry::GetInstance().GetTopMatrix() = originalTopMatrix;
    // The device screen, whatever the target's size.
    glViewport(0, 0, 1024, 600);
}

void Texture2DRenderTarget_OpenGL::Clear(Colour colour)
{
    // Channels run from 0 to 255 and GL takes 0 to 1, so 128 becomes about 0.502.
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Texture2DRenderTarget_OpenGL::Set()
{
    // The global points at this target even when it has no texture; in that case texturing is only
    // switched off.
    QNX6::g__CurrentlySetTexture = this;
    if (m_renderBuff == 0)
    {
        glState<GL_TEXTURE_2D, false>();
        return;
    }
    glState<GL_TEXTURE_2D, true>();
    glBindTexture(GL_TEXTURE_2D, m_renderBuff);
    // Scales texture coordinates by the filled fraction of the padded texture (600 / 1024 ≈ 0.586)
    // and negates v, offset by -(1 - sy), to flip the image vertically.
    const float sx = (float)m_originalWidth / (float)m_basicInfo.width;
    const float sy = (float)m_originalHeight / (float)m_basicInfo.height;
    const Matrix44f flip(sx, 0, 0, 0, 0, -sy, 0, 0, 0, 0, 1, 0, 0, -(1.0f - sy), 0, 1);
    MatrixManager& matrices = MatrixManager::GetInstance();
    matrices.Reset(MatrixManager::MATRIXSTACK_TEXTURE);
    matrices.SetMatrix(flip, MatrixManager::MATRIXSTACK_TEXTURE);
    matrices.UploadCurrentMatrices(true);
    // Without alpha, the combine mode takes alpha from the primary colour instead of the texture.
    if (!HasAlpha())
    {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
    }
}

void Texture2DRenderTarget_OpenGL::UnSet(bool disableTextureState)
{
    QNX6::g__CurrentlySetTexture = nullptr;
    if (disableTextureState)
        glState<GL_TEXTURE_2D, false>();
    MatrixManager& matrices = MatrixManager::GetInstance();
    // The texture matrix goes back to identity so later textures are not cropped or flipped.
    matrices.Reset(MatrixManager::MATRIXSTACK_TEXTURE);
    matrices.UploadCurrentMatrices(true);
    // Modulate is restored only where Set switched to combine.
    if (!HasAlpha())
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

}  // namespace OpenGL

// ---- Factory -----------------------------------------------------------------------------

const Texture2DRenderTarget::ChannelInfoArray& Texture2DRenderTarget::GetBackBufferChannelInfo()
{
    // An empty array is passed as the back buffer's channel info; the OpenGL target ignores
    // channel info.
    static const ChannelInfoArray s_empty;
    return s_empty;
}

SmartPtr<Texture2DRenderTarget> Texture2DRenderTarget::CreateRenderTarget()
{
    DisplayManager& display = DisplayManager::GetInstance();
    return CreateRenderTargetAbs(display.GetBackBufferWidth(), display.GetBackBufferHeight(),
                                 GetBackBufferChannelInfo());
}

SmartPtr<Texture2DRenderTarget> Texture2DRenderTarget::CreateRenderTarget(float backbufferRatioX, float backbufferRatioY)
{
    return CreateRenderTarget(backbufferRatioX, backbufferRatioY, GetBackBufferChannelInfo());
}

SmartPtr<Texture2DRenderTarget> Texture2DRenderTarget::CreateRenderTarget(float backbufferRatioX, float backbufferRatioY,
                                                                          const ChannelInfoArray& channelInfo)
{
    DisplayManager& display = DisplayManager::GetInstance();
    // Sizes round to nearest: 600 x 0.5 + 0.5 = 300.5 gives 300, and 1024 x 0.33 + 0.5 ≈ 338.4
    // gives 338.
    const u32 width = (u32)(display.GetBackBufferWidth() * backbufferRatioX + 0.5f);
    const u32 height = (u32)(display.GetBackBufferHeight() * backbufferRatioY + 0.5f);
    return CreateRenderTargetAbs(width, height, channelInfo);
}

SmartPtr<Texture2DRenderTarget> Texture2DRenderTarget::CreateRenderTargetAbs(u32 width, u32 height)
{
    return CreateRenderTargetAbs(width, height, GetBackBufferChannelInfo());
}

SmartPtr<Texture2DRenderTarget> Texture2DRenderTarget::CreateRenderTargetAbs(u32 width, u32 height,
                                                                             const ChannelInfoArray& channelInfo)
{
    SmartPtr<Texture2DRenderTarget> target;
    // Without the extension, an empty pointer is returned.
    if (!OpenGL::SupportsFrameBuffers())
        return target;
    // The texture is padded to a power of two on each side and the requested size is kept as the
    // original, so 1024 x 600 gives a 1024 x 1024 texture drawn over 1024 x 600.
    OpenGL::Texture2DRenderTarget_OpenGL* made = new OpenGL::Texture2DRenderTarget_OpenGL(
        OpenGL::NextPowerOfTwo(width), OpenGL::NextPowerOfTwo(height), channelInfo);
    made->SetOriginalSize(width, height);
    target = made;
    return target;
}

}  // namespace Ombrel
