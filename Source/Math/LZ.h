#pragma once
// The engine's LZ form for byte blocks: a small LZ77 with a 4 KiB window.
//
// Layout of a compressed block:
//   byte 0      type, 0x10 (MI_COMPRESSION_LZ)
//   bytes 1..3  uncompressed size, little-endian (so the first word is size << 8 | 0x10)
//   then groups of one flag byte and up to eight items; flag bit 7 is the first item.
//     bit 0: one literal byte
//     bit 1: two bytes b0 b1, read big-endian: length - 3 in the top 4 bits,
//            distance - 1 in the low 12 bits (distance back from the end of the output)
//   then 0 to 3 zero bytes so that the block length is a multiple of 4.

#include "Source/Types/Types.h"

namespace Math
{

// Type code in the first header byte; the codes sit in the high nibble.
enum MICompressionType
{
    MI_COMPRESSION_LZ = 0x10,
    MI_COMPRESSION_HUFFMAN = 0x20,
    MI_COMPRESSION_RL = 0x30,
    MI_COMPRESSION_DIFF = 0x80,
    MI_COMPRESSION_TYPE_MASK = 0xF0,
    MI_COMPRESSION_TYPE_EX_MASK = 0xFF
};

// One back reference as the 16-bit big-endian value of its two bytes.
struct DictPointer
{
    u16 length;  // bytes to copy minus 3 (top 4 bits)
    u16 offset;  // distance back minus 1 (low 12 bits)
};

// Largest input the 24-bit size field can describe.
const u32 LZ_MAX_UNCOMPRESSED_SIZE = 0xFFFFFF;

// Compresses size bytes of srcp into dstp, which needs room for size + 4 bytes
// (the header is written even when the result is 0). Returns the compressed length
// without the fill bytes, or 0 when the block would not shrink or is too large for
// the size field. An empty block gives the bare header and 4.
u32 CompressLZ(const u8* srcp, u32 size, u8* dstp);

// The uncompressed size recorded in a block's header; the type byte is not tested.
u32 GetUncompressedSizeLZ8(const void* in_buff);

// Decodes a complete block made in memory by CompressLZ into destp, which must hold the
// size in its header. It trusts that the block is whole; references that reach before
// the start of the output or past the declared size stop the decoding with false.
// Blocks read from files or the network go through the bounded form below.
bool UncompressLZ8(const void* srcp, void* destp);

// Decodes a block of srcSize bytes into destp of destSize bytes. Returns false, without
// reading or writing out of bounds, when the block is not of the LZ type, is truncated,
// declares more than destSize bytes, or holds a reference outside the bytes produced or
// past the declared size.
bool UncompressLZ8(const void* srcp, u32 srcSize, void* destp, u32 destSize);

} // namespace Math
