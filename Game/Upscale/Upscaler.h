#pragma once
// The up-scaling texture source: wraps a texture file's loader and, when locked, hands the
// engine the texels magnified 2x or 4x by the pixel-art magnifier, keeping the apparent
// size. The first magnification of a texture is cached as a Tex3 file under
// "upscaled_textures/" in the cache file system, and later loads read that file.
// Also the conversion between a texture's texel layout and the magnifier's 32-bit words.

#include "Game/Upscale/QWX.h"
#include "Source/Texture/Texture.h"
#include "Source/Texture/TextureInfo.h"
#include "Source/Texture/TextureSource.h"
#include "Source/Types/AsciiString.h"

// Moves up to four channels (slots 0 alpha, 1 blue, 2 green, 3 red) from one bit layout
// into another, widening or narrowing each; a width of 0 means no such channel. Texel
// widths are 8, 16, 24 or 32 bits; a source width other than 8, 16 or 32 reads as 0.
void TransformTexelBits(const void* source, void* destination, int count, int sourceTexelBits, int sourcePos0,
                        int sourcePos1, int sourcePos2, int sourcePos3, int sourceBits0, int sourceBits1,
                        int sourceBits2, int sourceBits3, int destTexelBits, int destPos0, int destPos1,
                        int destPos2, int destPos3, int destBits0, int destBits1, int destBits2, int destBits3);

// The format's texels into 32-bit words: alpha bits 24-31, blue 16-23, green 8-15, red 0-7.
void ExtractRawTexels(const Ombrel::TextureInfo::DataInfo& format, int width, int height, const void* source,
                      void* destination);
// And back.
void IntractRawTexels(const Ombrel::TextureInfo::DataInfo& format, int width, int height, const void* source,
                      void* destination);

class UpScaleTextureLoader : public Ombrel::TextureSource
{
public:
    UpScaleTextureLoader(const Ombrel::SmartPtr<Ombrel::TextureSource>& source, const Ombrel::AsciiString& cachePath,
                         UPSCALE_TYPE type);
    ~UpScaleTextureLoader() override;

    // 4x on a high-density tablet screen, else 2x; the plain texture when the screen is
    // neither. Returns the cached magnification when there is one.
    static Ombrel::Texture2DPtr LoadImage(const Ombrel::AsciiString& path);
    static Ombrel::Texture2DPtr LoadImage(const Ombrel::AsciiString& path, UPSCALE_TYPE type);
    // LoadImage(path) on a screen with these answers.
    static Ombrel::Texture2DPtr LoadImage(const Ombrel::AsciiString& path, bool tabletSized, bool highDensity);
    // Produces the cache file ahead of time; true when it exists or a texture resulted.
    static bool PreCache(const Ombrel::AsciiString& path);
    static bool PreCache(const Ombrel::AsciiString& path, UPSCALE_TYPE type);
    static Ombrel::AsciiString GetCacheFilePath(const Ombrel::AsciiString& path);
    // Magnifies 32-bit texel words, preparing the magnifier's tables on the first call.
    static void UpScale(const u32* source, u32* destination, int width, int height, UPSCALE_TYPE type);

    const Data* LockLayers() override;
    void UnlockLayers(const Data* data) override;
    u32 GetHash() override;
    Ombrel::AsciiString Debug_ToString() override;

private:
    static Ombrel::Texture2DPtr LoadMagnified(const Ombrel::AsciiString& path, UPSCALE_TYPE type);
    UpScaleTextureLoader(const UpScaleTextureLoader&);
    UpScaleTextureLoader& operator=(const UpScaleTextureLoader&);

    Ombrel::SmartPtr<Ombrel::TextureSource> m_source;
    Data* m_data;
    s32 m_lockCount;
    UPSCALE_TYPE m_type;
    Ombrel::AsciiString m_cachePath;
};
