#pragma once
// Helpers shared by the texture file readers.

#include "Source/Texture/TextureInfo.h"

namespace Ombrel
{
namespace TextureFileFormat
{

// Number of bit positions from the lowest to the highest set bit (0 for 0); holes are
// not rejected.
bool VerifyBitRun(u32 bits, u8& numBits);

// The fewest bytes one image of width x height in this format can hold: whole bytes of
// raw pixels, whole DXT blocks. 0 where the format gives no rule (PVR, palettes).
u64 RequiredImageBytes(const TextureInfo::PixelFormat& format, u32 width, u32 height);

}  // namespace TextureFileFormat
}  // namespace Ombrel
