/*
 * Two helpers for the readers: one measures the span of a channel bit mask, the other gives the
 * least byte count an image needs.
 */
#include "Source/Texture/FileFormats/TextureFileFormat.h"

#include "Source/Texture/Compression/DXTC.h"

namespace Ombrel
{
namespace TextureFileFormat
{

bool VerifyBitRun(u32 bits, u8& numBits)
{
    if (bits == 0)
    {
        numBits = 0;
        return true;
    }
    // Scans up from bit 0 and down from bit 31; mask 0x0F0 gives 7 - 4 + 1 = 4, and 0x101 gives 9.
    u32 low = 0, high = 31;
    while (((bits >> low) & 1) == 0)
        ++low;
    while (((bits >> high) & 1) == 0)
        --high;
    numBits = (u8)(high - low + 1);
    return true;
}

u64 RequiredImageBytes(const TextureInfo::PixelFormat& format, u32 width, u32 height)
{
    // Raw rounds the bits up to whole bytes (3 x 3 at 4 bpp: 36 bits, so 5 bytes); DXT counts 4 x
    // 4 blocks, so 5 x 5 needs 4 blocks.
    if (format.compression.format == TextureInfo::Compression::Raw)
        return ((u64)format.GetBitsPerPixel() * width * height + 7) / 8;
    if (format.compression.format == TextureInfo::Compression::DXT)
    {
        const u64 blocks = ((width + 3ull) / 4) * ((height + 3ull) / 4);
        return blocks * TextureCompression::DXTBlockBytes(format.compression.settings);
    }
    return 0;
}

}  // namespace TextureFileFormat
}  // namespace Ombrel
