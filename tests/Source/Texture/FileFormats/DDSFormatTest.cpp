/*
 * Tests DDSFormat::Read, which turns a DDS file held in memory into a heap record that each test
 * owns through DataPtr, and tests VerifyBitRun. Each file is a DDSHeader from the builders
 * followed by pixel bytes sized to what the case should need. Each test varies one header field
 * and checks the format, level count, layer count and per-level sizes that GetLayer reports, or
 * checks for a null result on files that must be refused.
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

TEST(DDSFormatTest, ShortOrForeignBuffersAreRejected)
{
    // A 4 x 4 DXT1 image is one 8-byte block, so the 128 header bytes plus 8 make a complete file.
    Bytes h = DDSHeader(0, 4, 4, 0, 0, 1, 4, FourCC("DXT1"), 0, 0, 0, 0, 0);
    h.fill(8, 0);
    // 127 bytes stops one byte short of the 128-byte header.
    EXPECT_EQ(nullptr, DDSFormat::Read(h.b.data(), 127));
    // Wrapping the result frees the accepted record.
    EXPECT_NE(nullptr, DataPtr(DDSFormat::Read(h.b.data(), (u32)h.b.size())));
    // Changing the last byte of the magic word must make the reader refuse the file.
    h.b[3] = 0x21;
    EXPECT_EQ(nullptr, DDSFormat::Read(h.b.data(), (u32)h.b.size()));
    // This header is well formed and has enough data, but its FourCC is outside the DXT set, so it
    // is refused.
    Bytes other = DDSHeader(0, 4, 4, 0, 0, 1, 4, FourCC("ATI2"), 0, 0, 0, 0, 0);
    other.fill(16, 0);
    EXPECT_EQ(nullptr, DDSFormat::Read(other.b.data(), (u32)other.b.size()));
}

TEST(DDSFormatTest, FourCCsGiveTheDXTFormats)
{
    struct Case
    {
        const char* fourCC;
        const PixelFormat* format;
    };
    // DXT2 and DXT4 are read as DXT3 and DXT5.
    const Case cases[] = {{"DXT1", &PixelFormat::PF_DXT1}, {"DXT2", &PixelFormat::PF_DXT3},
                          {"DXT3", &PixelFormat::PF_DXT3}, {"DXT4", &PixelFormat::PF_DXT5},
                          {"DXT5", &PixelFormat::PF_DXT5}};
    for (const Case& c : cases)
    {
        // The mip count field is 0 and no depth is set, yet the record must still report one level
        // and one layer.
        Bytes f = DDSHeader(0, 4, 4, 0, 0, 0, 4, FourCC(c.fourCC), 0, 0, 0, 0, 0);
        f.fill(16, 0x5A);
        DataPtr d(DDSFormat::Read(f.b.data(), (u32)f.b.size()));
        ASSERT_NE(nullptr, d) << c.fourCC;
        EXPECT_EQ(0, PixelFormat::Compare(d->format, *c.format)) << c.fourCC;
        EXPECT_EQ(1, d->format.mipmaps);
        EXPECT_EQ(1, d->format.layers);
    }
}

TEST(DDSFormatTest, DXT1LevelSizes)
{
    // 256 x 256, 9 levels, neither LINEARSIZE nor PITCH.
    const u32 expected[] = {32768, 8192, 2048, 512, 128, 32, 8, 8, 8};
    // Each level is max(1, w / 4) x max(1, h / 4) blocks of 8 bytes. At 256 pixels that is 64 x 64
    // x 8 = 32768; from 4 x 4 down to 1 x 1 it stays at one 8-byte block, for 43704 bytes in all.
    Bytes f = DDSHeader(0, 256, 256, 0, 0, 9, 4, FourCC("DXT1"), 0, 0, 0, 0, 0);
    u32 total = 0;
    for (u32 s : expected)
        total += s;
    f.fill(total, 0x11);
    DataPtr d(DDSFormat::Read(f.b.data(), (u32)f.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(9, d->format.mipmaps);
    for (u32 m = 0; m < 9; ++m)
    {
        u32 size = 0;
        EXPECT_NE(nullptr, d->GetLayer(0, m, size));
        EXPECT_EQ(expected[m], size) << m;
    }
    u32 size = 0;
    // Index 9 is one past the last level and layer 1 does not exist, so both lookups return null.
    EXPECT_EQ(nullptr, d->GetLayer(0, 9, size));
    EXPECT_EQ(nullptr, d->GetLayer(1, 0, size));
}

TEST(DDSFormatTest, MaskedFormats)
{
    struct Case
    {
        u32 bits, r, g, b, a;
        CD expected[4];
        u32 groups;
    };
    // Channels come out ordered from the highest mask down. With no alpha mask, the unused top
    // byte of a 32-bit pixel becomes an 8-bit None channel, and a filled alpha mask takes that
    // place. The byte-group count equals bits / 8.
    const Case cases[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0, {CD(8, CD::None), CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue)}, 4},
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u,
         {CD(8, CD::Alpha), CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue)}, 4},
        {16, 0xF800, 0x07E0, 0x001F, 0, {CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD()}, 2},
    };
    for (const Case& c : cases)
    {
        // pfFlags 0x40 selects the mask-described layout; the data is 2 x 2 pixels at bits / 8
        // bytes each.
        Bytes f = DDSHeader(0, 2, 2, 0, 0, 1, 0x40, 0, c.bits, c.r, c.g, c.b, c.a);
        f.fill(2 * 2 * c.bits / 8, 0);
        DataPtr d(DDSFormat::Read(f.b.data(), (u32)f.b.size()));
        ASSERT_NE(nullptr, d);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(0, CD::Compare(c.expected[i], d->format.channelInfo[i])) << i;
        EXPECT_EQ(c.groups, d->format.numberFmt.GetNumGroups());
        EXPECT_EQ(TextureInfo::Compression::Raw, d->format.compression.format);
    }
}

TEST(DDSFormatTest, LevelSizeRulesInOrder)
{
    // LINEARSIZE: the same size for every level.
    Bytes lin = DDSHeader(0x80000, 8, 8, 32, 0, 2, 4, FourCC("DXT1"), 0, 0, 0, 0, 0);
    // Two levels of 32 bytes: with the linear-size flag, level 1 of this 8 x 8 DXT1 image reports
    // 32 rather than the 8 its one 4 x 4 block would need.
    lin.fill(64, 0);
    DataPtr d(DDSFormat::Read(lin.b.data(), (u32)lin.b.size()));
    ASSERT_NE(nullptr, d);
    u32 size = 0;
    d->GetLayer(0, 1, size);
    EXPECT_EQ(32u, size);
    // PITCH: (pitch >> m) x (height >> m) for a 4 x 2 raw 32-bit image.
    Bytes pitch = DDSHeader(0x8, 4, 2, 16, 0, 2, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    // Level 0 is 16 x 2 = 32 bytes and level 1 is (16 >> 1) x (2 >> 1) = 8, so 40 bytes hold both.
    pitch.fill(32 + 8, 0);
    d.reset(DDSFormat::Read(pitch.b.data(), (u32)pitch.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(2, d->format.mipmaps);
    d->GetLayer(0, 1, size);
    EXPECT_EQ(8u, size);
}

TEST(DDSFormatTest, TypesAndLayers)
{
    // caps2 0x200 is the DDS cube-map flag. Six DXT5 faces of 16 bytes follow, each filled with
    // its own index so the last face can be told apart.
    Bytes cube = DDSHeader(0, 4, 4, 0, 6, 1, 4, FourCC("DXT5"), 0, 0, 0, 0, 0, 0x200);
    for (int i = 0; i < 6; ++i)
        cube.fill(16, (u8)i);
    DataPtr d(DDSFormat::Read(cube.b.data(), (u32)cube.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(TextureInfo::TT_Cube, d->format.type);
    EXPECT_EQ(6, d->format.layers);
    u32 size = 0;
    const u8* p = static_cast<const u8*>(d->GetLayer(5, 0, size));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(5, p[0]);
    // The pixels are copied out of the buffer.
    EXPECT_TRUE(p < cube.b.data() || p >= cube.b.data() + cube.b.size());

    // A depth of 0x10002 with the volume flag in caps2 gives two slices, which the 16 data bytes
    // cover as two 8-byte DXT1 blocks.
    Bytes vol = DDSHeader(0, 4, 4, 0, 0x10002, 1, 4, FourCC("DXT1"), 0, 0, 0, 0, 0, 0x200000);
    vol.fill(16, 0);
    d.reset(DDSFormat::Read(vol.b.data(), (u32)vol.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(TextureInfo::TT_3D, d->format.type);
    EXPECT_EQ(2, d->format.layers);  // low 16 bits of the depth
}

TEST(DDSFormatTest, CutShortFiles)
{
    // Inside level 0's first layer: no usable image.
    Bytes f = DDSHeader(0, 8, 8, 0, 0, 3, 4, FourCC("DXT1"), 0, 0, 0, 0, 0);
    // Level sizes for 8 x 8 DXT1 are 32, 8 and 8, so 31 bytes stop inside level 0.
    f.fill(31, 0);
    EXPECT_EQ(nullptr, DDSFormat::Read(f.b.data(), (u32)f.b.size()));
    // Inside level 1: level 0 kept.
    f.fill(1 + 4, 0);
    DataPtr d(DDSFormat::Read(f.b.data(), (u32)f.b.size()));
    ASSERT_NE(nullptr, d);
    // The 36 bytes cover level 0 and 4 of level 1's 8, so the level count drops to 1.
    EXPECT_EQ(1, d->format.mipmaps);
    EXPECT_EQ(1, d->format.layers);

    // Two layers, cut inside level 1's second layer: level 1 keeps its first layer only,
    // and every reported (layer, level) has its bytes.
    Bytes two = DDSHeader(0, 8, 8, 0, 2, 3, 4, FourCC("DXT1"), 0, 0, 0, 0, 0);
    // The data runs level by level: 64 bytes hold both level-0 layers, 8 more hold level 1's first
    // layer and 3 bytes start its second. The reader then drops layer 1 entirely rather than
    // report it for level 0 only.
    two.fill(32 * 2 + 8 + 3, 0x22);
    d.reset(DDSFormat::Read(two.b.data(), (u32)two.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, d->format.layers);
    EXPECT_EQ(2, d->format.mipmaps);
    for (u32 m = 0; m < d->format.mipmaps; ++m)
    {
        u32 size = 0;
        EXPECT_NE(nullptr, d->GetLayer(0, m, size));
    }
}

TEST(DDSFormatTest, HostileHeadersAreRejected)
{
    struct Case
    {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases;
    // A 65535-pixel side has 16 levels, so 17 cannot fit.
    cases.push_back({"more mip levels than the table holds",
                     DDSHeader(0, 65535, 65535, 0, 0, 17, 4, FourCC("DXT1"), 0, 0, 0, 0, 0)});
    cases.push_back({"width beyond 16 bits", DDSHeader(0, 70000, 4, 0, 0, 1, 4, FourCC("DXT1"), 0, 0, 0, 0, 0)});
    cases.push_back({"zero height", DDSHeader(0, 4, 0, 0, 0, 1, 4, FourCC("DXT1"), 0, 0, 0, 0, 0)});
    cases.push_back({"no channels", DDSHeader(0, 4, 4, 0, 0, 1, 0x40, 0, 0, 0, 0, 0, 0)});
    // An 8 x 8 DXT1 image needs 32 bytes, more than the declared 4.
    cases.push_back({"linear size smaller than the image",
                     DDSHeader(0x80000, 8, 8, 4, 0, 1, 4, FourCC("DXT1"), 0, 0, 0, 0, 0)});
    // The green and blue masks reach past an 8-bit pixel.
    cases.push_back({"masks wider than the bit count",
                     DDSHeader(0, 4, 4, 0, 0, 1, 0x40, 0, 8, 0xFF, 0xFF00, 0xFF0000, 0)});
    // 65535 layers of a 4096 x 4096 DXT5 image, against 64 bytes of data, must be refused.
    cases.push_back({"huge layer count with little data",
                     DDSHeader(0, 4096, 4096, 0, 0xFFFF, 1, 4, FourCC("DXT5"), 0, 0, 0, 0, 0)});
    for (Case& c : cases)
    {
        // Every case gets the same 64 data bytes, so only the header decides.
        c.file.fill(64, 0);
        EXPECT_EQ(nullptr, DDSFormat::Read(c.file.b.data(), (u32)c.file.b.size())) << c.what;
    }
}

TEST(DDSFormatTest, VerifyBitRun)
{
    // Starting at 99 shows that a zero mask overwrites the output with 0.
    u8 bits = 99;
    // The output is the span from the lowest to the highest set bit. 0x07E0 covers bits 5 to 10,
    // giving 6; 0x0F0F spans bits 0 to 11, giving 12 although only 8 bits are set.
    EXPECT_TRUE(VerifyBitRun(0, bits));
    EXPECT_EQ(0, bits);
    VerifyBitRun(0x07E0, bits);
    EXPECT_EQ(6, bits);
    VerifyBitRun(0x80000001u, bits);
    EXPECT_EQ(32, bits);
    VerifyBitRun(0x0F0F, bits);  // holes are not rejected
    EXPECT_EQ(12, bits);
}
