/*
 * Tests of the DXT1, DXT3 and DXT5 block decoders and of DXTC::Decompress, checking exact pixel
 * values. Decoded pixels are read as 0xAARRGGBB, and colour blocks are built by hand: two
 * little-endian RGB565 colours, then sixteen 2-bit indices with pixel 0 in the lowest bits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Source/Texture/Compression/DXTC.h"

using namespace Ombrel::TextureCompression;

namespace
{

struct Rgba
{
    u32 r, g, b, a;
};

// Unpacks a 0xAARRGGBB pixel into its four channels.
Rgba Split(u32 p) { return {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24}; }

void PutColourBlock(u8* b, u16 c0, u16 c1, u32 indices)
{
    b[0] = (u8)c0;
    b[1] = (u8)(c0 >> 8);
    b[2] = (u8)c1;
    b[3] = (u8)(c1 >> 8);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = (u8)(indices >> (8 * i));
}

// Repeats one 2-bit index for all sixteen pixels.
u32 AllIndices(u32 index)
{
    u32 v = 0;
    for (int i = 0; i < 16; ++i)
        v |= index << (2 * i);
    return v;
}

}  // namespace

TEST(DXTCTest, ColourExpansionShiftsWithoutReplication)
{
    u8 block[8];
    PutColourBlock(block, 0xFFFF, 0x0000, AllIndices(0));
    u32 out[16];
    DecodeDXT1Block(block, out);
    const Rgba p = Split(out[0]);
    // The 5- and 6-bit channels are only shifted left: 31 << 3 = 248 and 63 << 2 = 252, not 255.
    EXPECT_EQ(248u, p.r);
    EXPECT_EQ(252u, p.g);
    EXPECT_EQ(248u, p.b);
    EXPECT_EQ(0u, p.a);
}

TEST(DXTCTest, FourColourModeThirdsDiscardRemainders)
{
    u8 block[8];
    // c0 is red (0xF800) and lies above c1, blue (0x001F), so the block is in four-colour mode;
    // index 2 is (2*c0 + c1)/3, giving red 2*248/3 = 165 and blue 248/3 = 82 with the remainders
    // dropped.
    PutColourBlock(block, 0xF800, 0x001F, AllIndices(2));
    u32 out[16];
    DecodeDXT1Block(block, out);
    for (u32 p : out)
    {
        const Rgba c = Split(p);
        EXPECT_EQ(165u, c.r);
        EXPECT_EQ(0u, c.g);
        EXPECT_EQ(82u, c.b);
        EXPECT_EQ(0u, c.a);
    }
}

TEST(DXTCTest, ThreeColourModeOnlyWhenFirstColourIsSmaller)
{
    u8 block[8];
    // Index 2 for pixel 0, index 3 for pixel 1.
    PutColourBlock(block, 0x001F, 0xF800, 2u | (3u << 2));
    u32 out[16];
    DecodeDXT1Block(block, out);
    const Rgba mid = Split(out[0]);
    EXPECT_EQ(124u, mid.r);
    EXPECT_EQ(124u, mid.b);
    EXPECT_EQ(0u, out[1]);

    // Equal colours take the four-colour branch: index 3 is c0, not black.
    PutColourBlock(block, 0x1234, 0x1234, AllIndices(3));
    DecodeDXT1Block(block, out);
    u32 c0[16];
    PutColourBlock(block, 0x1234, 0x1234, AllIndices(0));
    DecodeDXT1Block(block, c0);
    EXPECT_NE(0u, out[5]);
    EXPECT_EQ(c0[5], out[5]);
}

TEST(DXTCTest, DXT3AlphaNibbles)
{
    u8 block[16] = {};
    // Pixel 0: 8, pixel 1: 15, pixel 2: 1, pixel 3: 0.
    block[0] = 0xF8;
    block[1] = 0x01;
    // The colour half starts at byte 8: white, with index 0 for every pixel.
    PutColourBlock(block + 8, 0xFFFF, 0, 0);
    u32 out[16];
    DecodeDXT3Block(block, out);
    EXPECT_EQ(0x8Fu, Split(out[0]).a);
    EXPECT_EQ(255u, Split(out[1]).a);
    EXPECT_EQ(31u, Split(out[2]).a);
    EXPECT_EQ(0u, Split(out[3]).a);
    EXPECT_EQ(248u, Split(out[0]).r);
}

TEST(DXTCTest, DXT5AlphaModes)
{
    u8 block[16] = {};
    // a0 = 255 lies above a1 = 0, which gives eight-value mode; index 2 is (6*255 + 0)/7 = 1530/7,
    // truncated to 218.
    block[0] = 255;
    block[1] = 0;
    // Every index 2: 0b010 repeated over 48 bits.
    u64 idx = 0;
    for (int i = 0; i < 16; ++i)
        idx |= (u64)2 << (3 * i);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = (u8)(idx >> (8 * i));
    u32 out[16];
    DecodeDXT5Block(block, out);
    EXPECT_EQ(218u, Split(out[0]).a);
    EXPECT_EQ(218u, Split(out[15]).a);

    // Six-value mode: index 6 is 0 and index 7 is 255.
    block[0] = 0;
    block[1] = 255;
    // Pixel 0 gets index 6, pixel 1 gets index 7, and the rest get index 0.
    idx = 6u | (7u << 3);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = (u8)(idx >> (8 * i));
    DecodeDXT5Block(block, out);
    EXPECT_EQ(0u, Split(out[0]).a);
    EXPECT_EQ(255u, Split(out[1]).a);
    EXPECT_EQ(0u, Split(out[2]).a);  // index 0 gives a0
}

TEST(DXTCTest, DecompressReadsWholeBlocksInOrder)
{
    // 8 x 4 DXT5: two blocks, 32 bytes; the second block is white.
    std::vector<u8> src(32, 0);
    // Each DXT5 block is 16 bytes, 8 of alpha followed by 8 of colour; the first block is all
    // zero, so its pixels are black with alpha 0.
    PutColourBlock(&src[8], 0x0000, 0x0000, 0);
    PutColourBlock(&src[24], 0xFFFF, 0xFFFF, 0);
    // a0 = a1 = 255 with index 0 gives alpha 255 throughout the second block.
    src[16] = 255;
    src[17] = 255;
    // The fill value exposes any pixel left unwritten.
    std::vector<u32> out(8 * 4, 0xDEADBEEF);
    EXPECT_TRUE(DXTC::Decompress(src.data(), 8, 4, 32, 5, out.data()));
    EXPECT_EQ(0u, out[0]);
    // out[4] is the first pixel of the second block in row 0, because the row stride is the image
    // width, 8.
    EXPECT_EQ(0xFFF8FCF8u, out[4]);
    EXPECT_EQ(0xFFF8FCF8u, out[3 * 8 + 7]);
    EXPECT_EQ(0u, out[3 * 8 + 3]);
}

TEST(DXTCTest, EdgeBlocksAreClippedToTheImage)
{
    struct Case
    {
        u32 width, height;
    };
    const Case cases[] = {{1, 1}, {5, 3}, {6, 7}, {3, 9}, {2, 2}};
    for (const Case& c : cases)
    {
        // The loop below writes an 8-byte DXT1 white block every 8 bytes, covering however many
        // blocks DXTImageBytes counts for the size.
        const u32 bytes = DXTImageBytes(c.width, c.height, 1);
        std::vector<u8> src(bytes);
        for (u32 i = 0; i < bytes; i += 8)
            PutColourBlock(&src[i], 0xFFFF, 0xFFFF, 0);
        // A guard after the image must stay untouched.
        std::vector<u32> out(c.width * c.height + 16, 0xA5A5A5A5);
        // Only width * height pixels may be written, packed with a stride equal to the width, so
        // pixels of edge blocks that fall outside the image are dropped.
        EXPECT_TRUE(DXTC::Decompress(src.data(), c.width, c.height, bytes, 1, out.data()));
        for (u32 i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(0x00F8FCF8u, out[i]) << c.width << "x" << c.height << " pixel " << i;
        for (u32 i = c.width * c.height; i < out.size(); ++i)
            EXPECT_EQ(0xA5A5A5A5u, out[i]) << c.width << "x" << c.height;
    }
}

TEST(DXTCTest, ShortSourceOrUnknownVariantGivesZeros)
{
    std::vector<u8> src(8, 0xFF);
    std::vector<u32> out(32, 0x12345678);
    // An 8 x 4 DXT1 image needs two 8-byte blocks, 16 bytes, so 8 is too short; the output is then
    // cleared to zero rather than left alone.
    EXPECT_FALSE(DXTC::Decompress(src.data(), 8, 4, 8, 1, out.data()));
    for (u32 i = 0; i < 32; ++i)
        EXPECT_EQ(0u, out[i]);
    std::fill(out.begin(), out.end(), 0x12345678);
    // Variant 7 is neither 1 nor 5, the variants these tests decode, and it fails and zeroes the
    // output too.
    EXPECT_FALSE(DXTC::Decompress(src.data(), 4, 4, 8, 7, out.data()));
    EXPECT_EQ(0u, out[0]);
    // One 8-byte block for a 4 x 4 variant 1 image, and two 16-byte blocks for an 8 x 4 DXT5
    // image.
    EXPECT_EQ(8u, DXTImageBytes(4, 4, 1));
    EXPECT_EQ(32u, DXTImageBytes(8, 4, 5));
}
