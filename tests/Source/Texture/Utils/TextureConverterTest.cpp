#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/Utils/TextureConverter.h"

using namespace Ombrel;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;
typedef TextureInfo::NumberFormat NF;

namespace
{

// A record over a block of caller-owned bytes for every layer and level.
class BlockData : public TextureSource::Data
{
public:
    std::vector<std::vector<u8> > layers;
    const void* GetLayer(u32 layer, u32 mip, u32& size) const override
    {
        if (layer >= layers.size() || mip != 0)
            return nullptr;
        size = (u32)layers[layer].size();
        return layers[layer].data();
    }
};

const PixelFormat RGB888(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD());
const PixelFormat RGBA8888(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
const PixelFormat BGRA8888(0, 0, CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red), CD(8, CD::Alpha));
const PixelFormat L8(0, 0, CD(8, CD::Luminance), CD(), CD(), CD());
// 5-6-5 stored as a little-endian word: one unit of two 1-byte groups.
const PixelFormat RGB565LE(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(), NF::MakeIntFormat(1, 2));

std::vector<u8> Convert(const PixelFormat& from, const std::vector<u8>& pixels, u16 w, u16 h, const PixelFormat& to)
{
    BlockData src;
    src.format = TextureInfo::DataInfo(TextureInfo::TT_2D, from, w, h, 1, 1);
    src.layers.push_back(pixels);
    const TextureSource::Data* out = TextureConverter::TryConvert(&src, to);
    EXPECT_NE(nullptr, out);
    if (out == nullptr)
        return {};
    u32 size = 0;
    const u8* p = static_cast<const u8*>(out->GetLayer(0, 0, size));
    std::vector<u8> result(p, p + size);
    EXPECT_EQ(0, PixelFormat::Compare(out->format, to));
    TextureConverter::TryConvertCleanup(out);
    return result;
}

}  // namespace

TEST(TextureConverterTest, SwapBetweenBigEndian)
{
    u8 bytes[] = {1, 2, 3, 4};
    SwapBetweenBigEndian(bytes, 4, NF::MakeIntFormat(2, 2));
    EXPECT_EQ(0, std::memcmp(bytes, "\x03\x04\x01\x02", 4));

    u8 copy[4] = {};
    const u8 src[] = {9, 8, 7, 6};
    SwapBetweenBigEndian(copy, src, 4, NF::MakeIntFormat(1, 1));
    EXPECT_EQ(0, std::memcmp(copy, src, 4));

    u8 seven[] = {1, 2, 3, 4, 5, 6, 7};
    SwapBetweenBigEndian(seven, 7, NF::MakeIntFormat(1, 4));
    const u8 expected[] = {4, 3, 2, 1, 5, 6, 7};
    EXPECT_EQ(0, std::memcmp(seven, expected, 7));
}

TEST(TextureConverterTest, RefusedConversions)
{
    BlockData src;
    src.format = TextureInfo::DataInfo(TextureInfo::TT_2D, RGBA8888, 2, 2, 1, 1);
    src.layers.push_back(std::vector<u8>(16));
    EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, RGBA8888));
    EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, PixelFormat::PF_DXT1));
    src.format = PixelFormat::PF_PVR4;
    EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, RGBA8888));
    src.format = PixelFormat();
    EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, RGBA8888));
    TextureConverter::TryConvertCleanup(nullptr);
}

TEST(TextureConverterTest, ChannelOrderAndWidths)
{
    // 4 x 4 BGRA into RGBA keeps every colour and alpha.
    std::vector<u8> bgra(64);
    for (u32 i = 0; i < 16; ++i)
    {
        bgra[i * 4 + 0] = (u8)(i * 3);
        bgra[i * 4 + 1] = (u8)(i * 5);
        bgra[i * 4 + 2] = (u8)(i * 7);
        bgra[i * 4 + 3] = (u8)(200 + i);
    }
    const std::vector<u8> rgba = Convert(BGRA8888, bgra, 4, 4, RGBA8888);
    ASSERT_EQ(64u, rgba.size());
    for (u32 i = 0; i < 16; ++i)
    {
        EXPECT_EQ(i * 7 % 256, rgba[i * 4 + 0]);
        EXPECT_EQ(i * 5 % 256, rgba[i * 4 + 1]);
        EXPECT_EQ(i * 3 % 256, rgba[i * 4 + 2]);
        EXPECT_EQ(200 + i, rgba[i * 4 + 3]);
    }

    // A missing alpha comes out opaque.
    const std::vector<u8> opaque = Convert(RGB888, {10, 20, 30, 40, 50, 60}, 2, 1, RGBA8888);
    EXPECT_EQ((std::vector<u8>{10, 20, 30, 255, 40, 50, 60, 255}), opaque);

    // 5-6-5 little-endian word 0x001F (blue 31) widens with low bits filled with 1s.
    const std::vector<u8> widened = Convert(RGB565LE, {0x1F, 0x00, 0x10, 0x80}, 2, 1, RGB888);
    // Second pixel 0x8010: red 16 -> 135, green 0, blue 16 -> 135.
    EXPECT_EQ((std::vector<u8>{0, 0, 255, 135, 0, 135}), widened);

    // Narrowing truncates; the word is stored back little-endian.
    const std::vector<u8> narrowed = Convert(RGB888, {255, 0, 255}, 1, 1, RGB565LE);
    EXPECT_EQ((std::vector<u8>{0x1F, 0xF8}), narrowed);
}

TEST(TextureConverterTest, LuminanceBothWays)
{
    EXPECT_EQ((std::vector<u8>{77, 77, 77, 0, 0, 0}), Convert(L8, {77, 0}, 2, 1, RGB888));
    EXPECT_EQ((std::vector<u8>{85, 255}), Convert(RGB888, {255, 0, 0, 255, 255, 255}, 2, 1, L8));
}

TEST(TextureConverterTest, DXTSourceConvertsTopLevelOfEveryLayer)
{
    // 2 layers of 4 x 4 DXT1 with 3 levels; each layer one white block.
    TextureInfo::DataInfo info(TextureInfo::TT_3D, PixelFormat::PF_DXT1, 4, 4, 2, 3);
    BlockData src;
    src.format = info;
    const std::vector<u8> white = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    src.layers.push_back(white);
    src.layers.push_back(white);
    const TextureSource::Data* out = TextureConverter::TryConvert(&src, RGBA8888);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(2, out->format.layers);
    EXPECT_EQ(1, out->format.mipmaps);
    for (u32 l = 0; l < 2; ++l)
    {
        u32 size = 0;
        const u8* p = static_cast<const u8*>(out->GetLayer(l, 0, size));
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(64u, size);
        // DXT1's fourth byte is a channel without meaning, so the target's alpha is opaque.
        EXPECT_EQ(248, p[0]);
        EXPECT_EQ(252, p[1]);
        EXPECT_EQ(248, p[2]);
        EXPECT_EQ(255, p[3]);
    }
    u32 size = 0;
    EXPECT_EQ(nullptr, out->GetLayer(0, 1, size));
    TextureConverter::TryConvertCleanup(out);

    // A DXT block shorter than the image converts to zeros, nothing read beyond it.
    src.layers[0].resize(4);
    out = TextureConverter::TryConvert(&src, RGBA8888);
    ASSERT_NE(nullptr, out);
    const u8* p = static_cast<const u8*>(out->GetLayer(0, 0, size));
    EXPECT_EQ(0, p[0]);
    TextureConverter::TryConvertCleanup(out);
}

TEST(TextureConverterTest, OversizedSourceBlockDoesNotOverrunTarget)
{
    BlockData src;
    src.format = TextureInfo::DataInfo(TextureInfo::TT_2D, RGBA8888, 2, 2, 1, 1);
    src.layers.push_back(std::vector<u8>(1000, 0x7F));
    const TextureSource::Data* out = TextureConverter::TryConvert(&src, RGB888);
    ASSERT_NE(nullptr, out);
    u32 size = 0;
    out->GetLayer(0, 0, size);
    EXPECT_EQ(12u, size);
    TextureConverter::TryConvertCleanup(out);
}
