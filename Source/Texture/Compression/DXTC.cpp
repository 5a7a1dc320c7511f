/*
 * Decodes DXT1, DXT3 and DXT5 blocks into 16 packed pixels and walks a whole image of blocks into
 * a linear pixel buffer. All three variants share the colour decoder, which builds a four-entry
 * palette from two 5-6-5 endpoints and picks one entry per pixel with a 2-bit index; DXT3 and DXT5
 * then OR an alpha byte into the top bits. Decompress picks the block decoder from the variant,
 * checks that the source holds every block before writing anything, and copies each decoded block
 * into the image row by row, clipping at the right and bottom edges.
 */
#include "Source/Texture/Compression/DXTC.h"

#include <cstring>

namespace Ombrel
{
namespace TextureCompression
{

namespace
{

// Each channel must already be 0 to 255; nothing is masked.
inline u32 Pack(u32 r, u32 g, u32 b) { return (r << 16) | (g << 8) | b; }

// The colour half of every block: a DXT1 block, alpha bytes left 0.
inline void DecodeColours(const u8* byteRead, u32 (&blockOut)[16])
{
    const u32 c0 = PeekInt16(byteRead);
    const u32 c1 = PeekInt16(byteRead + 2);
    const u32 bits = PeekInt32(byteRead + 4);

    // c0 = 0xF800 gives r0 = 31 << 3 = 248, g0 = 0, b0 = 0.
    const u32 r0 = (c0 >> 11) << 3, g0 = ((c0 >> 5) & 0x3F) << 2, b0 = (c0 & 0x1F) << 3;
    const u32 r1 = (c1 >> 11) << 3, g1 = ((c1 >> 5) & 0x3F) << 2, b1 = (c1 & 0x1F) << 3;

    u32 palette[4];
    palette[0] = Pack(r0, g0, b0);
    palette[1] = Pack(r1, g1, b1);
    // Red sits highest in the packed value, so this compares red, then green, then blue. The
    // smaller-first order selects three colours: a midpoint and 0 for index 3.
    if (palette[0] < palette[1])
    {
        palette[2] = Pack((r0 + r1) >> 1, (g0 + g1) >> 1, (b0 + b1) >> 1);
        palette[3] = 0;
    }
    else
    {
        // Four colours: indices 2 and 3 lie one and two thirds of the way to colour 1. With r0 =
        // 248, r1 = 0 they get 165 and 82.
        palette[2] = Pack((2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3);
        palette[3] = Pack((r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3);
    }
    // Pixel i uses bits 2i and 2i + 1, so pixel 0 takes the lowest two bits.
    for (u32 i = 0; i < 16; ++i)
        blockOut[i] = palette[(bits >> (2 * i)) & 3];
}

}  // namespace

void DecodeDXT1Block(const u8* byteRead, u32 (&blockOut)[16])
{
    DecodeColours(byteRead, blockOut);
}

void DecodeDXT3Block(const u8* byteRead, u32 (&blockOut)[16])
{
    // In these variants the alpha half fills the first 8 bytes and the colour block the second 8.
    DecodeColours(byteRead + 8, blockOut);
    const u64 alphas = PeekInt64(byteRead);
    for (u32 i = 0; i < 16; ++i)
    {
        const u32 n = (u32)(alphas >> (4 * i)) & 0xF;
        // A nibble n becomes 16n + 15 when nonzero: 0 stays 0, 1 gives 31, 15 gives 255.
        const u32 a = (n << 4) | (n != 0 ? 15u : 0u);
        blockOut[i] |= a << 24;
    }
}

void DecodeDXT5Block(const u8* byteRead, u32 (&blockOut)[16])
{
    DecodeColours(byteRead + 8, blockOut);
    const u32 a0 = byteRead[0];
    const u32 a1 = byteRead[1];
    u32 alpha[8];
    alpha[0] = a0;
    alpha[1] = a1;
    // Smaller first means six-value mode: four steps between the ends, then 0 and 255. a0 = 0, a1
    // = 100 gives 20, 40, 60, 80.
    if (a0 < a1)
    {
        for (u32 i = 2; i <= 5; ++i)
            alpha[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
        alpha[6] = 0;
        alpha[7] = 255;
    }
    else
    {
        // Eight-value mode: six steps in sevenths. a0 = 255, a1 = 0 gives alpha[2] = 1530 / 7 =
        // 218.
        for (u32 i = 2; i <= 7; ++i)
            alpha[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
    }
    // 48-bit index field in bytes 2-7, little-endian.
    const u64 indices = PeekInt64(byteRead) >> 16;
    // Pixel i reads bits 3i to 3i + 2 of the index field.
    for (u32 i = 0; i < 16; ++i)
        blockOut[i] |= alpha[(indices >> (3 * i)) & 7] << 24;
}

u32 DXTBlockBytes(u8 TCVersion)
{
    if (TCVersion == 1)
        return 8;
    if (TCVersion >= 2 && TCVersion <= 5)
        return 16;
    return 0;
}

u32 DXTImageBytes(u32 width, u32 height, u8 TCVersion)
{
    // Partial blocks round up: 5 x 3 needs 2 x 1 blocks, 16 bytes as DXT1. The 64-bit product lets
    // oversized images report 0 rather than wrap.
    const u64 blocks = (u64)((width + 3ull) / 4) * ((height + 3ull) / 4);
    const u64 bytes = blocks * DXTBlockBytes(TCVersion);
    return bytes > 0xFFFFFFFFull ? 0 : (u32)bytes;
}

namespace DXTC
{

bool Decompress(const void* srcData, u32 width, u32 height, u32 srcDataSize, u8 TCVersion, void* out)
{
    const u32 blockBytes = DXTBlockBytes(TCVersion);
    const u64 blocksWide = (width + 3ull) / 4;
    const u64 blocksHigh = (height + 3ull) / 4;
    u8* dst = static_cast<u8*>(out);
    const u64 pitch = (u64)width * 4;

    // Checked before any write; on failure out, when given, is zeroed for all width x height
    // pixels.
    if (blockBytes == 0 || srcData == nullptr || blocksWide * blocksHigh * blockBytes > srcDataSize)
    {
        if (dst != nullptr)
            std::memset(dst, 0, (size_t)(pitch * height));
        return false;
    }

    // Settings 2 and 3 use the DXT3 decoder, 4 and 5 the DXT5 decoder.
    void (*decode)(const u8*, u32(&)[16]) =
        TCVersion == 1 ? &DecodeDXT1Block : (TCVersion <= 3 ? &DecodeDXT3Block : &DecodeDXT5Block);

    const u8* read = static_cast<const u8*>(srcData);
    u32 block[16];
    for (u64 by = 0; by < blocksHigh; ++by)
    {
        // Edge clipping: with height 6 the second block row writes 6 - 4 = 2 rows.
        const u32 rows = (u32)((height - by * 4) < 4 ? (height - by * 4) : 4);
        for (u64 bx = 0; bx < blocksWide; ++bx)
        {
            decode(read, block);
            read += blockBytes;
            const u32 cols = (u32)((width - bx * 4) < 4 ? (width - bx * 4) : 4);
            // A block is 16 bytes, four pixels, wide in the output; its rows are pitch bytes
            // apart.
            u8* target = dst + (by * 4) * pitch + bx * 16;
            // An edge block copies only cols pixels per row, so nothing lands past the row's end.
            if (cols == 4)
            {
                for (u32 r = 0; r < rows; ++r)
                    std::memcpy(target + r * pitch, block + 4 * r, 16);
            }
            else
            {
                for (u32 r = 0; r < rows; ++r)
                    std::memcpy(target + r * pitch, block + 4 * r, cols * 4);
            }
        }
    }
    return true;
}

}  // namespace DXTC

}  // namespace TextureCompression
}  // namespace Ombrel
