#pragma once
// Render targets on the framebuffer-object extension: an RGBA texture of power-of-two
// sides as colour attachment, no depth buffer; the requested size is the part drawn into.

#include <GLES/gl.h>

#include "Source/Containers/Matrix.h"
#include "Source/Texture/Texture2DRenderTarget.h"

namespace Ombrel
{
namespace OpenGL
{

class Texture2DRenderTarget_OpenGL : public Texture2DRenderTarget
{
public:
    Texture2DRenderTarget_OpenGL(u32 width, u32 height, const ChannelInfoArray& channelInfo);
    ~Texture2DRenderTarget_OpenGL() override;

    void Set() override;
    void UnSet(bool disableTextureState) override;
    u32 GetHash() override { return 0; }
    void Clear(Colour colour) override;
    bool BeginRender() override;
    void EndRender() override;
    void Cache() override {}
    void ReleaseCache() override {}
    bool IsCached() override { return true; }
    bool IsDirty() override { return m_isDirty; }
    void SetDirty() override { m_isDirty = true; }

    u32 GetRenderBuffer() const { return m_renderBuff; }
    u32 GetFrameBuffer() const { return m_frameBuff; }
    u32 GetOriginalWidth() const { return m_originalWidth; }
    u32 GetOriginalHeight() const { return m_originalHeight; }
    void SetOriginalSize(u32 width, u32 height)
    {
        m_originalWidth = width;
        m_originalHeight = height;
    }

protected:
    void DeviceLost(DisplayManager* device) override;
    void DeviceReset(DisplayManager* device) override;

private:
    void CreateBuffers();
    void DestroyBuffers();

    u32 m_renderBuff;
    u32 m_frameBuff;
    s32 m_oldFBO;
    bool m_isDirty;
    u32 m_originalWidth;
    u32 m_originalHeight;
};

// The display's top matrix, saved by BeginRender.
extern Matrix44f originalTopMatrix;

// glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES); on a GL error 0 and false.
bool TryGetFrameBufferBinding(GLint* params);
// Asked once ("GL_OES_framebuffer_object") and kept.
bool SupportsFrameBuffers();
// Forgets the kept answer and the entry points, for a new context.
void ForgetFrameBufferSupport();
// The next power of two (P(0) = 0, P(1) = 1, P(300) = 512).
u32 NextPowerOfTwo(u32 value);

}  // namespace OpenGL
}  // namespace Ombrel
