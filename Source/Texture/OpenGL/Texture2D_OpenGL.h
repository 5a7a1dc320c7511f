#pragma once
// The platform's 2D texture: its source brought to power-of-two sides, level 0 uploaded
// to a GL texture object, and the fixed-function state of its blend mode while bound.

#include "Source/Texture/Texture.h"

namespace Ombrel
{

// VRAM needs no defragmenting on this platform.
bool DefragVRamNeeded();
void DefragVRam();

namespace QNX6
{

class Texture2D_OpenGL : public Texture2D
{
public:
    Texture2D_OpenGL(const SmartPtr<TextureSource>& source, u32 mipmapLevels, Pow2RescaleMethod method);
    ~Texture2D_OpenGL() override;

    void Set() override;
    void UnSet(bool disableTextureState) override;
    u32 GetHash() override;
    AsciiString Debug_ToString() override;

    // mipmapLevels is accepted and not used: only level 0 is uploaded.
    void SetSource(const SmartPtr<TextureSource>& source, u32 mipmapLevels, Pow2RescaleMethod method);
    void Cache();
    void Recache() { Cache(); }
    void ReleaseCache();
    u32 GetGLTex() const { return m_texIdx; }

protected:
    void DeviceLost(DisplayManager* device) override;
    void DeviceReset(DisplayManager* device) override;

private:
    // 0: no GL storage.
    u32 m_texIdx;
    // The power-of-two wrapper around the caller's source.
    SmartPtr<TextureSource> m_source;
};

// The texture bound by the last Set (render targets set it too); null after UnSet.
extern Texture2D* g__CurrentlySetTexture;

}  // namespace QNX6

extern QNX6::Texture2D_OpenGL* g_CurrentlySetOpenGLTexture;

}  // namespace Ombrel
