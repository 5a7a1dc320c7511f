/*
 * Tests Tex2Format::Read and Tex1Format::Read, which read a 16-byte or 12-byte header from the
 * builders followed by pixel data. Both readers demand the exact byte count their header implies,
 * except for PVRTC Tex1 types. The records they return point GetLayer into the caller's buffer,
 * right after the header.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TextureFileBuilders.h"

using namespace Ombrel;
using namespace Ombrel::TextureFileFormat;
using namespace texture_test;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;
typedef std::unique_ptr<const TextureSource::Data> DataPtr;

TEST(Tex2FormatTest, RGB565WithSevenLevels)
{
    // x and y are exponents, so 1 << 6 gives 64 x 64; the apparent size 60 x 50 is stored
    // separately.
    Bytes f = Tex2Header(0x105, 6, 6, 7, 60, 50);
    // These are the RGB565 levels from 64 x 64 down to 1 x 1 at two bytes per pixel.
    f.fill(8192 + 2048 + 512 + 128 + 32 + 8 + 2, 0x3C);
    ASSERT_EQ(16u + 10922u, f.b.size());
    DataPtr d(Tex2Format::Read(f.b.data(), (u32)f.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(64, d->format.width);
    EXPECT_EQ(64, d->format.height);
    // The seven-level chain is reported as a single level of a single layer.
    EXPECT_EQ(1, d->format.mipmaps);
    EXPECT_EQ(1, d->format.layers);
    EXPECT_EQ(60u, d->format.apparentWidth);
    EXPECT_EQ(50u, d->format.apparentHeight);
    const PixelFormat rgb565(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(),
                             TextureInfo::NumberFormat::MakeIntFormat(1, 2));
    EXPECT_EQ(0, PixelFormat::Compare(rgb565, d->format));
    u32 size = 0;
    // Even with out-of-range indices, GetLayer returns the whole level chain starting right after
    // the header.
    EXPECT_EQ(f.b.data() + 16, d->GetLayer(4, 9, size));
    EXPECT_EQ(10922u, size);

    // One byte more, or one level too many for the size, is rejected.
    f.u8_(0);
    EXPECT_EQ(nullptr, Tex2Format::Read(f.b.data(), (u32)f.b.size()));
    // A 64 x 64 chain has only seven levels, so an eighth cannot match any size.
    Bytes eight = Tex2Header(0x105, 6, 6, 8, 64, 64);
    eight.fill(10922 + 2, 0);
    EXPECT_EQ(nullptr, Tex2Format::Read(eight.b.data(), (u32)eight.b.size()));
}

TEST(Tex2FormatTest, StorageAndColourCodes)
{
    struct Case
    {
        u32 format;
        u32 bytes;  // for 4 x 4, one level; 0: rejected
        u8 method, settings;
    };
    // For the two compressed codes the settings equal the bits per pixel: 4 bytes over 16 pixels
    // give 2, and 8 bytes give 4. Codes 0x101 to 0x10B map to 3, 4, 4 and 2 bytes per pixel.
    const Case cases[] = {
        {0x101, 48, 0, 0}, {0x102, 64, 0, 0}, {0x108, 64, 0, 0}, {0x10B, 32, 0, 0},
        {0x205, 4, 2, 2},  {0x302, 8, 2, 4},  {0x100, 0, 0, 0},  {0x10C, 0, 0, 0},
        {0x402, 0, 0, 0},  {0x802, 0, 0, 0},  {0x902, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        Bytes f = Tex2Header(c.format, 2, 2, 1, 4, 4);
        // Codes that must be refused still get 16 bytes, so the code alone decides.
        f.fill(c.bytes ? c.bytes : 16, 0);
        DataPtr d(Tex2Format::Read(f.b.data(), (u32)f.b.size()));
        if (c.bytes == 0)
        {
            EXPECT_EQ(nullptr, d) << std::hex << c.format;
            continue;
        }
        ASSERT_NE(nullptr, d) << std::hex << c.format;
        EXPECT_EQ(c.method, d->format.compression.format);
        EXPECT_EQ(c.settings, d->format.compression.settings);
    }
}

TEST(Tex2FormatTest, HostileHeaders)
{
    // Version 3 instead of the builder's default 4.
    Bytes version = Tex2Header(0x105, 1, 1, 1, 2, 2, 3);
    version.fill(8, 0);
    EXPECT_EQ(nullptr, Tex2Format::Read(version.b.data(), (u32)version.b.size()));
    // Exponents of 31 ask for 2^31 pixels per side.
    Bytes huge = Tex2Header(0x102, 31, 31, 1, 2, 2);
    huge.fill(8, 0);
    EXPECT_EQ(nullptr, Tex2Format::Read(huge.b.data(), (u32)huge.b.size()));
    // A 65536-pixel width does not fit 16 bits, so even the matching 262144 bytes are refused, and
    // so is the header alone.
    Bytes sixteen = Tex2Header(0x102, 16, 0, 1, 2, 2);
    sixteen.fill(65536 * 4, 0);
    EXPECT_EQ(nullptr, Tex2Format::Read(sixteen.b.data(), (u32)sixteen.b.size()));
    EXPECT_EQ(nullptr, Tex2Format::Read(sixteen.b.data(), 16));
}

TEST(Tex1FormatTest, LengthsAndTypes)
{
    // Type 6 (4-bit index), x 0, y 3: one byte per row, 8 rows.
    Bytes f = Tex1Header(0, 3, 6, 1, 8);
    // Four bits per pixel on a one-pixel row round up to one byte per row.
    f.fill(8, 0);
    DataPtr d(Tex1Format::Read(f.b.data(), (u32)f.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, d->format.width);
    EXPECT_EQ(8, d->format.height);
    EXPECT_EQ(TextureInfo::Compression::Palette, d->format.compression.format);
    EXPECT_EQ(4, d->format.compression.settings);
    EXPECT_EQ(0, d->format.numberFmt.endianNumGroups);
    // One extra byte breaks the exact-size rule.
    f.u8_(0);
    EXPECT_EQ(nullptr, Tex1Format::Read(f.b.data(), (u32)f.b.size()));

    // PVRTC types take any length and the whole predefined format.
    Bytes pvr = Tex1Header(5, 5, 12, 32, 32);
    // Three bytes would be far too few for 32 x 32 pixels of any non-PVRTC type.
    pvr.fill(3, 0);
    d.reset(Tex1Format::Read(pvr.b.data(), (u32)pvr.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(0, PixelFormat::Compare(PixelFormat::PF_PVR4_ALPHA, d->format));

    // 5-6-5, 4 x 2: 16 bytes.
    Bytes rgb = Tex1Header(2, 1, 17, 4, 2);
    // 4 x 2 pixels at two bytes each.
    rgb.fill(16, 0);
    d.reset(Tex1Format::Read(rgb.b.data(), (u32)rgb.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(16u, d->format.GetBitsPerPixel());
    EXPECT_EQ(2, d->format.numberFmt.GetNumGroups());
    u32 size = 0;
    // The image starts after the 12-byte header.
    EXPECT_EQ(rgb.b.data() + 12, d->GetLayer(0, 0, size));
    EXPECT_EQ(16u, size);

    Bytes type18 = Tex1Header(0, 0, 18, 1, 1);
    type18.fill(4, 0);
    EXPECT_EQ(nullptr, Tex1Format::Read(type18.b.data(), (u32)type18.b.size()));
    // An exponent of 40 gives no width that fits; the second read passes only the header.
    Bytes wide = Tex1Header(40, 0, 12, 1, 1);
    wide.fill(4, 0);
    EXPECT_EQ(nullptr, Tex1Format::Read(wide.b.data(), (u32)wide.b.size()));
    EXPECT_EQ(nullptr, Tex1Format::Read(wide.b.data(), 12));
}
