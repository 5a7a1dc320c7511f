#pragma once
// The down-scaling texture source: wraps a texture file's loader and, when locked, hands
// the engine the texels reduced by an integer factor with a box filter, keeping the
// apparent size. The reduced image is cached as a Tex3 file under
// "downscaled_textures_<factor>/" in the cache file system, consulted at the first lock.

#include "Source/Texture/Texture.h"
#include "Source/Texture/TextureSource.h"
#include "Source/Types/AsciiString.h"

class DownScaleTextureLoader : public Ombrel::TextureSource
{
public:
    DownScaleTextureLoader(const Ombrel::SmartPtr<Ombrel::TextureSource>& source, int factor,
                           const Ombrel::AsciiString& name);
    ~DownScaleTextureLoader() override;

    // The plain texture unless enabled with a factor above 1; the reduced texture is
    // registered with the texture manager under its name.
    static Ombrel::Texture2DPtr LoadImage(const Ombrel::AsciiString& path, bool enable, int factor);
    // Box filter over 32-bit words: plain truncating means of bits 0-7, 8-15 and 16-23,
    // the largest alpha; leftover source rows and columns are dropped.
    static void DownScaleRGB(u32* destination, const u32* source, int destWidth, int destHeight, int sourceWidth,
                             int sourceHeight, int factor);

    const Data* LockLayers() override;
    void UnlockLayers(const Data* data) override;
    u32 GetHash() override;
    Ombrel::AsciiString Debug_ToString() override;

private:
    DownScaleTextureLoader(const DownScaleTextureLoader&);
    DownScaleTextureLoader& operator=(const DownScaleTextureLoader&);

    Ombrel::SmartPtr<Ombrel::TextureSource> m_source;
    // The cache file's loader while its data serves; empty otherwise.
    Ombrel::SmartPtr<Ombrel::TextureSource> m_cacheSource;
    const Data* m_data;
    s32 m_lockCount;
    s32 m_factor;
    Ombrel::AsciiString m_cachePath;
};
