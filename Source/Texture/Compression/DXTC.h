#pragma once
// Software decoding of DXT1, DXT3 and DXT5 blocks into 32-bit pixels.
//
// Output pixel: a native u32 with alpha in bits 24-31, red 16-23, green 8-15, blue 0-7;
// in memory (little-endian) the bytes are blue, green, red, alpha.
// Colours expand from 5-6-5 by shifting only (0xFFFF gives 248, 252, 248).

#include "Source/Types/Types.h"

namespace Ombrel
{
namespace TextureCompression
{

// Little-endian integers read byte by byte, whatever the host order.
inline u16 PeekInt16(const u8* p) { return (u16)(p[0] | (p[1] << 8)); }
inline u32 PeekInt32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }
inline u64 PeekInt64(const u8* p) { return (u64)PeekInt32(p) | ((u64)PeekInt32(p + 4) << 32); }
inline u64 ReadInt64(const u8*& p) { u64 v = PeekInt64(p); p += 8; return v; }

// Pixel 4r + c of the result is column c of row r of the block.
void DecodeDXT1Block(const u8* byteRead, u32 (&blockOut)[16]);
void DecodeDXT3Block(const u8* byteRead, u32 (&blockOut)[16]);
void DecodeDXT5Block(const u8* byteRead, u32 (&blockOut)[16]);

// Bytes of one block for a DXT variant (the compression settings 1 to 5); 0 for others.
u32 DXTBlockBytes(u8 TCVersion);

// Bytes an image of width x height needs: whole 4 x 4 blocks, 0 for an unknown variant
// or a size that does not fit 32 bits.
u32 DXTImageBytes(u32 width, u32 height, u8 TCVersion);

namespace DXTC
{
// Decodes ((width + 3) / 4) x ((height + 3) / 4) blocks into a width x height image of
// u32 pixels (row pitch width). Blocks at the right and bottom edges are clipped, so
// exactly width x height pixels are written. When srcDataSize holds fewer whole blocks
// than the image needs, or TCVersion is not 1 to 5, the output is zero-filled and the
// result is false.
bool Decompress(const void* srcData, u32 width, u32 height, u32 srcDataSize, u8 TCVersion, void* out);
}

}  // namespace TextureCompression
}  // namespace Ombrel
