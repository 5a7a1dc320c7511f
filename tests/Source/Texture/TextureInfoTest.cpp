/*
 * Unit tests of the texture description types that need no GL context. They check the defaults of
 * DataInfo and TextureInfo, how texel bounds are clipped to the image, the order
 * PixelFormat::Compare imposes, how palette settings and integer number formats are packed, the
 * costs GetConversionRanking assigns, and how NumberFormat, channel arrays and a whole DataInfo
 * are read from a little-endian stream. Each test builds its own values and shares no state with
 * the others.
 */
#include <gtest/gtest.h>

#include "Source/File/DataStreamReader.h"
#include "Source/Texture/TextureInfo.h"

using namespace Ombrel;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;

TEST(TextureInfoTest, DefaultDataInfo)
{
    TextureInfo::DataInfo info;
    EXPECT_EQ(1, info.width);
    EXPECT_EQ(1, info.height);
    EXPECT_EQ(1, info.layers);
    EXPECT_EQ(1, info.mipmaps);
    EXPECT_EQ(TextureInfo::TT_2D, info.type);
    EXPECT_EQ(1u, info.apparentWidth);
    EXPECT_EQ(1u, info.apparentHeight);
    // The default pixel format has no channels, so 0 bits per pixel; Compare takes the DataInfo as
    // a pixel format and finds it equal to a default one.
    EXPECT_EQ(0u, info.GetBitsPerPixel());
    EXPECT_EQ(0, PixelFormat::Compare(info, PixelFormat()));

    TextureInfo texture;
    // A new TextureInfo claims alpha and blending until ForceNoAlpha clears the alpha flag; both
    // wrap modes default to clamp.
    EXPECT_EQ(TextureInfo::TB_Blended, texture.GetBlendMode());
    EXPECT_TRUE(texture.HasAlpha());
    texture.ForceNoAlpha();
    EXPECT_FALSE(texture.HasAlpha());
    EXPECT_EQ(TextureInfo::TW_Clamp, texture.m_textureWrapModeS);
    EXPECT_EQ(TextureInfo::TW_Clamp, texture.m_textureWrapModeT);
}

TEST(TextureInfoTest, TexelBoundsClipToTheImage)
{
    struct Case
    {
        long l, t, r, b;
        long el, et, er, eb;
    };
    // All zero selects the whole 64 x 64 image; a negative left and top clamp to 0; a rectangle
    // wholly outside, including one starting at x = 64, falls back to the whole image; one inside
    // is kept as given.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 64, 64},
        {-5, -5, 10, 10, 0, 0, 10, 10},
        {100, 100, 200, 200, 0, 0, 64, 64},
        {64, 0, 80, 10, 0, 0, 64, 64},  // touching the edge is outside
        {3, 4, 20, 30, 3, 4, 20, 30},
    };
    for (const Case& c : cases)
    {
        // The format plays no part in clipping, so PF_NONE is enough.
        TextureInfo::DataInfo info(TextureInfo::TT_2D, PixelFormat::PF_NONE, 64, 64, 1, 1);
        info.texelBounds.Set(c.l, c.t, c.r, c.b);
        const OmbrelRectangleT<long> r = info.GetTexelBounds();
        EXPECT_EQ(c.el, r.left);
        EXPECT_EQ(c.et, r.top);
        EXPECT_EQ(c.er, r.right);
        EXPECT_EQ(c.eb, r.bottom);
    }
}

TEST(TextureInfoTest, ComparisonOrder)
{
    // Empty channels compare equal whatever their type.
    PixelFormat a = PixelFormat::PF_PVR2, b = PixelFormat::PF_PVR2;
    b.channelInfo[3].Set(0, CD::Alpha, true);
    EXPECT_EQ(0, PixelFormat::Compare(a, b));
    // operator== agrees with Compare returning 0.
    EXPECT_TRUE(a == b);

    // operator< follows the order Compare defines.
    EXPECT_TRUE(PixelFormat::PF_PVR2 < PixelFormat::PF_PVR2_ALPHA);
    EXPECT_TRUE(PixelFormat::PF_DXT1 < PixelFormat::PF_DXT3);
    EXPECT_TRUE(PixelFormat::PF_NONE < PixelFormat::PF_DXT1);  // compression first
    EXPECT_TRUE(PixelFormat::PF_DXT1 != PixelFormat::PF_DXT5);

    // Bits per pixel before channels: 16-bit sorts before 24-bit whatever the order.
    PixelFormat rgb565(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD());
    PixelFormat bgr888(0, 0, CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red), CD());
    EXPECT_LT(PixelFormat::Compare(rgb565, bgr888), 0);
    // Channels before number format.
    PixelFormat rgb888 = bgr888;
    // rgb888 is bgr888 with slots 0 and 2 swapped; once the number formats differ too, the channel
    // difference still decides first.
    rgb888.channelInfo[0].Set(8, CD::Red, false);
    rgb888.channelInfo[2].Set(8, CD::Blue, false);
    bgr888.numberFmt = TextureInfo::NumberFormat::MakeIntFormat(1, 3);
    EXPECT_GT(PixelFormat::Compare(bgr888, rgb888), 0);  // Blue (4) > Red (2) in slot 0

    // HasChannel(None) is false for PF_PVR2 even though its fourth slot is empty, as the equality
    // at the top of this test shows.
    EXPECT_TRUE(PixelFormat::PF_DXT1.HasChannel(CD::Red));
    EXPECT_FALSE(PixelFormat::PF_DXT1.HasChannel(CD::Alpha));
    EXPECT_FALSE(PixelFormat::PF_PVR2.HasChannel(CD::None));
    // These are the channel widths of the format descriptions: DXT1's 32 is not its compressed
    // storage rate.
    EXPECT_EQ(32u, PixelFormat::PF_DXT1.GetBitsPerPixel());
    EXPECT_EQ(24u, PixelFormat::PF_PVR4.GetBitsPerPixel());
}

TEST(TextureInfoTest, PaletteSettingsAndIntFormats)
{
    // Each expected byte holds the second template argument in the high nibble and the first in
    // the low one: <3, 5> gives 0x53, <5, 3> gives 0x35 and <2, 0> gives 0x02.
    const u8 expected[] = {0x02, 0x04, 0x08, 0x53, 0x35};
    TextureInfo::Compression c[5];
    c[0].SetPalette<2, 0>();
    c[1].SetPalette<4, 0>();
    c[2].SetPalette<8, 0>();
    c[3].SetPalette<3, 5>();
    c[4].SetPalette<5, 3>();
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(TextureInfo::Compression::Palette, c[i].format);
        EXPECT_EQ(expected[i], c[i].settings);
    }
    // Both counts are stored one less than given: group size 2 is stored as 1 and 3 groups as 2,
    // and GetNumGroups adds the one back.
    const TextureInfo::NumberFormat f = TextureInfo::NumberFormat::MakeIntFormat(2, 3);
    EXPECT_EQ(1, f.endianGroupSize);
    EXPECT_EQ(2, f.endianNumGroups);
    EXPECT_EQ(3, f.GetNumGroups());
    // COUNT_BITS counts set bits: 0x10101 has three.
    EXPECT_EQ(3u, COUNT_BITS(0x10101));
}

TEST(TextureInfoTest, ConversionRanking)
{
    // Even identical channels rank 48, so a ranking of 0 does not mean the formats match.
    EXPECT_EQ(48u, PixelFormat::GetConversionRanking(PixelFormat::PF_DXT3.channelInfo, PixelFormat::PF_DXT3.channelInfo));
    // BGRA into RGBA: each channel finds its own type in the other slot.
    PixelFormat rgba(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    // The sum written out totals 48, the same as DXT3 against itself.
    EXPECT_EQ(16u + 8u + 0u + 24u, PixelFormat::GetConversionRanking(PixelFormat::PF_DXT3.channelInfo, rgba.channelInfo));
    // Single channels: widening costs twice narrowing; colour into luminance 0x20000.
    EXPECT_EQ(1u << 6, PixelFormat::GetConversionRanking(CD(8, CD::Red), CD(5, CD::Red)));
    EXPECT_EQ(1u << 7, PixelFormat::GetConversionRanking(CD(5, CD::Red), CD(8, CD::Red)));
    // Colour into luminance adds 0x20000 and alpha into red adds 0x8000000 to the same 8, so
    // losing alpha outweighs losing colour.
    EXPECT_EQ(0x20000u + 8u, PixelFormat::GetConversionRanking(CD(8, CD::Red), CD(8, CD::Luminance)));
    EXPECT_EQ(0x8000000u + 8u, PixelFormat::GetConversionRanking(CD(8, CD::Alpha), CD(8, CD::Red)));
    // A source slot of type None costs nothing, whatever its bits.
    EXPECT_EQ(0u, PixelFormat::GetConversionRanking(CD(8, CD::None), CD(8, CD::Red)));
    EXPECT_EQ(0u, PixelFormat::GetConversionRanking(CD(40, CD::Red), CD(0, CD::Red)));  // d >= 32
}

TEST(TextureInfoTest, StreamForms)
{
    // A number-format byte 0x12: 2-byte groups, 3 of them.
    const u8 nf[] = {0x00, 0x12};
    // Byte 0x12 places 1 in endianGroupSize and 2 in endianNumGroups, each one less than the
    // 2-byte size and 3 groups it stands for.
    DataStreamReader r1(nf, sizeof(nf), Endian::END_Little);
    TextureInfo::NumberFormat f;
    r1 >> f;
    EXPECT_EQ(0, f.floatingPoint);
    EXPECT_EQ(1, f.endianGroupSize);
    EXPECT_EQ(2, f.endianNumGroups);

    // Four channels from a stream that ends after the second.
    const u8 ch[] = {8, 0x82, 5, 0x03};
    DataStreamReader r2(ch, sizeof(ch), Endian::END_Little);
    CD channels[4];
    for (CD& c : channels)
        c.Set(7, CD::Blue, true);
    r2 >> channels;
    EXPECT_EQ(8, channels[0].Bits);
    EXPECT_EQ(CD::Red, channels[0].Type);
    EXPECT_EQ(1, channels[0].Signed);
    EXPECT_EQ(5, channels[1].Bits);
    EXPECT_EQ(CD::Green, channels[1].Type);
    for (int i = 2; i < 4; ++i)
    {
        EXPECT_EQ(0, channels[i].Bits);
        EXPECT_EQ(CD::None, channels[i].Type);
        EXPECT_EQ(0, channels[i].Signed);
    }

    // A whole DataInfo: 32 bytes; texel bounds keep their value.
    const u8 info[32] = {1, 5, 0, 0x00, 8, 4, 8, 3, 8, 2, 8, 1, 2, 0, 0, 0,
                         0x40, 0, 0x20, 0, 6, 0, 3, 0, 100, 0, 0, 0, 50, 0, 0, 0};
    DataStreamReader r3(info, sizeof(info), Endian::END_Little);
    TextureInfo::DataInfo d;
    d.texelBounds.Set(1, 2, 3, 4);
    r3 >> d;
    // No read error: the 32 bytes suffice for the whole DataInfo.
    EXPECT_FALSE(r3.ReadError());
    EXPECT_EQ(0, PixelFormat::Compare(d, PixelFormat::PF_DXT5));
    EXPECT_EQ(TextureInfo::TT_Cube, d.type);
    EXPECT_EQ(64, d.width);
    EXPECT_EQ(32, d.height);
    EXPECT_EQ(6, d.layers);
    EXPECT_EQ(3, d.mipmaps);
    EXPECT_EQ(100u, d.apparentWidth);
    EXPECT_EQ(50u, d.apparentHeight);
    EXPECT_EQ(1, d.texelBounds.left);
    EXPECT_EQ(4, d.texelBounds.bottom);
}
