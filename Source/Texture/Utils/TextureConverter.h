#pragma once
// Conversion of locked texture data into another uncompressed pixel format, and the
// byte-group swap between stored and canonical (big-endian) order.

#include <vector>

#include "Source/Texture/TextureInfo.h"
#include "Source/Texture/TextureSource.h"

namespace Ombrel
{

// Converts numBytes bytes between stored and canonical order (its own inverse). Only
// whole units are written; dst and src may be the same buffer.
void SwapBetweenBigEndian(void* dst, const void* src, u32 numBytes, const TextureInfo::NumberFormat& numberFormat);
void SwapBetweenBigEndian(void* buffer, u32 numBytes, const TextureInfo::NumberFormat& numberFormat);

// Rewrites pixelCount canonical-order pixels of srcChannels as destChannels. Writes at
// most destSize bytes; a trailing partial byte is not stored.
void RepackChannels(void* dest, u32 destSize, const TextureInfo::ChannelDescription (&destChannels)[4],
                    const void* src, const TextureInfo::ChannelDescription (&srcChannels)[4], u32 pixelCount);

// Converts count pixels from one layout straight into another, as RepackChannels with
// the byte-group swaps around it would.
typedef void (*DirectPixelLoop)(void* dest, const void* src, u32 count);

// The direct loop between RGBA8888 (bytes R, G, B, A) and RGB565, RGBA4444, RGBA5551
// (little-endian words) or RGB888, either way, or a copy between two descriptions of the
// same one of these layouts; null for any other pair.
DirectPixelLoop FindDirectPixelLoop(const TextureInfo::PixelFormat& from, const TextureInfo::PixelFormat& to);

// True when both describe the same bytes in memory as one of the layouts above, so pixels
// of one can be used as the other unconverted.
bool SamePixelBytes(const TextureInfo::PixelFormat& a, const TextureInfo::PixelFormat& b);

// The converted pixels: one block per (layer, level), back to back in one allocation.
class TexConvData : public TextureSource::Data
{
public:
    struct MipInfo
    {
        u8* Data;
        u32 Size;
    };
    struct LayerInfo
    {
        std::vector<MipInfo> Mips;
    };

    // Largest allocation a conversion makes; larger descriptions are not converted.
    static constexpr u64 MAX_BUFFER_BYTES = 1ull << 30;

    // Sizes and places every block from format; false when over the limit.
    bool InitBuffers();
    u8* GetLayer(u32 layer, u32 level, u32& size);
    const void* GetLayer(u32 layer, u32 level, u32& size) const override;

private:
    std::vector<LayerInfo> m_layers;
    std::vector<u8> m_dataArray;
};

class TextureConverter
{
public:
    // New data holding src (a locked source's data) in finalFormat, mip level 0 only; null
    // when the formats are equal, finalFormat is compressed, src is compressed by anything
    // but DXT, or the pixels cannot be converted. Give the result back with TryConvertCleanup.
    static const TextureSource::Data* TryConvert(const TextureSource::Data* src,
                                                 const TextureInfo::PixelFormat& finalFormat);
    static void TryConvertCleanup(const TextureSource::Data* data);
};

}  // namespace Ombrel
