/*
 * Tests of TextureConverter and the pixel routines around it. TryConvert takes a source record and
 * a target pixel format and returns a new record, or null when it refuses, and each returned
 * record goes back through TryConvertCleanup. BlockData serves one caller-filled byte block per
 * layer at level 0 only, and Convert passes a single 2D layer through TryConvert and copies the
 * result out. GeneralPath chains SwapBetweenBigEndian, RepackChannels and a second swap into a
 * reference that the direct loops from FindDirectPixelLoop and TryConvert itself must match byte
 * for byte. Other tests cover channel order, widening and narrowing, luminance, DXT sources, and
 * refusing short or ill-formed sources before anything is allocated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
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
    // One block per layer; higher levels are never served, so a description with several levels
    // still offers only level 0.
    std::vector<std::vector<u8> > layers;
    const void* GetLayer(u32 layer, u32 mip, u32& size) const override
    {
        if (layer >= layers.size() || mip != 0)
            return nullptr;
        // The size is the block's real length, which may differ from what the description needs;
        // the refusal tests rely on that.
        size = (u32)layers[layer].size();
        return layers[layer].data();
    }
};

// Formats with no compression and the default number format; RGB888 leaves its fourth slot empty.
const PixelFormat RGB888(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD());
const PixelFormat RGBA8888(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
const PixelFormat BGRA8888(0, 0, CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red), CD(8, CD::Alpha));
const PixelFormat L8(0, 0, CD(8, CD::Luminance), CD(), CD(), CD());
// 5-6-5 stored as a little-endian word: one unit of two 1-byte groups.
const PixelFormat RGB565LE(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(), NF::MakeIntFormat(1, 2));

// Checks that TryConvert succeeded and produced exactly the target format, copies the converted
// bytes out and frees the record, so callers compare plain vectors.
std::vector<u8> Convert(const PixelFormat& from, const std::vector<u8>& pixels, u16 w, u16 h, const PixelFormat& to)
{
    BlockData src;
    src.format = TextureInfo::DataInfo(TextureInfo::TT_2D, from, w, h, 1, 1);
    src.layers.push_back(pixels);
    const TextureSource::Data* out = TextureConverter::TryConvert(&src, to);
    EXPECT_NE(nullptr, out);
    // On failure an empty vector makes the caller's comparison fail instead of reading through
    // null.
    if (out == nullptr)
        return {};
    u32 size = 0;
    const u8* p = static_cast<const u8*>(out->GetLayer(0, 0, size));
    std::vector<u8> result(p, p + size);
    EXPECT_EQ(0, PixelFormat::Compare(out->format, to));
    // The bytes belong to the returned record, so they are copied before cleanup.
    TextureConverter::TryConvertCleanup(out);
    return result;
}

}  // namespace

TEST(TextureConverterTest, SwapBetweenBigEndian)
{
    u8 bytes[] = {1, 2, 3, 4};
    // Two 2-byte groups per unit: the groups swap places and the bytes inside each keep their
    // order, {1, 2, 3, 4} becoming {3, 4, 1, 2}.
    SwapBetweenBigEndian(bytes, 4, NF::MakeIntFormat(2, 2));
    EXPECT_EQ(0, std::memcmp(bytes, "\x03\x04\x01\x02", 4));

    u8 copy[4] = {};
    const u8 src[] = {9, 8, 7, 6};
    // One single-byte group has nothing to swap, so the two-pointer form is a plain copy.
    SwapBetweenBigEndian(copy, src, 4, NF::MakeIntFormat(1, 1));
    EXPECT_EQ(0, std::memcmp(copy, src, 4));

    u8 seven[] = {1, 2, 3, 4, 5, 6, 7};
    // Units of four single bytes are reversed; the last three bytes make no whole unit and stay as
    // they were.
    SwapBetweenBigEndian(seven, 7, NF::MakeIntFormat(1, 4));
    const u8 expected[] = {4, 3, 2, 1, 5, 6, 7};
    EXPECT_EQ(0, std::memcmp(seven, expected, 7));
}

TEST(TextureConverterTest, RefusedConversions)
{
    BlockData src;
    src.format = TextureInfo::DataInfo(TextureInfo::TT_2D, RGBA8888, 2, 2, 1, 1);
    src.layers.push_back(std::vector<u8>(16));
    // Converting to the source's own format is refused.
    EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, RGBA8888));
    // A compressed target is refused.
    EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, PixelFormat::PF_DXT1));
    src.format = PixelFormat::PF_PVR4;
    // Assigning a pixel format keeps the 2 x 2 size and changes only the format; a PVR4 source and
    // an empty default format are both refused.
    EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, RGBA8888));
    src.format = PixelFormat();
    EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, RGBA8888));
    // Cleanup accepts null.
    TextureConverter::TryConvertCleanup(nullptr);
}

TEST(TextureConverterTest, ChannelOrderAndWidths)
{
    // 4 x 4 BGRA into RGBA keeps every colour and alpha.
    std::vector<u8> bgra(64);
    for (u32 i = 0; i < 16; ++i)
    {
        // Distinct multipliers per channel make a swapped channel show; the largest values, 105
        // and 215, still fit in a byte.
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
    // Red 31, green 0 and blue 31 make the word 0xF81F, stored low byte first.
    EXPECT_EQ((std::vector<u8>{0x1F, 0xF8}), narrowed);
}

TEST(TextureConverterTest, LuminanceBothWays)
{
    // Luminance goes into all three colour channels; the zero pixel stays black.
    EXPECT_EQ((std::vector<u8>{77, 77, 77, 0, 0, 0}), Convert(L8, {77, 0}, 2, 1, RGB888));
    // Into luminance the three channels are averaged: pure red gives 255 / 3 = 85 and white 765 /
    // 3 = 255.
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
    // The result keeps both layers but only one level.
    EXPECT_EQ(2, out->format.layers);
    EXPECT_EQ(1, out->format.mipmaps);
    for (u32 l = 0; l < 2; ++l)
    {
        u32 size = 0;
        const u8* p = static_cast<const u8*>(out->GetLayer(l, 0, size));
        ASSERT_NE(nullptr, p);
        // 4 x 4 texels of 4 bytes.
        ASSERT_EQ(64u, size);
        // DXT1's fourth byte is a channel without meaning, so the target's alpha is opaque.
        EXPECT_EQ(248, p[0]);
        // 248 and 252 are 31 << 3 and 63 << 2: this decode leaves the low bits at zero, unlike the
        // 5-6-5 widening above, which fills them with ones.
        EXPECT_EQ(252, p[1]);
        EXPECT_EQ(248, p[2]);
        EXPECT_EQ(255, p[3]);
    }
    u32 size = 0;
    // Level 1 of the result does not exist.
    EXPECT_EQ(nullptr, out->GetLayer(0, 1, size));
    TextureConverter::TryConvertCleanup(out);

}

// Level 0 of every layer must be there in full before the converter allocates anything:
// the description alone once made it allocate 1 GiB for a 48-byte file.
TEST(TextureConverterTest, MissingOrShortTopLevelIsRefused)
{
    // Three slots get raw type numbers instead of named channel types.
    PixelFormat unknownChannels(0, 0, CD(8, CD::Red), CD(8, CD::Red), CD(8, CD::Red), CD(8, CD::Red));
    unknownChannels.channelInfo[0].Type = 0x3F;
    unknownChannels.channelInfo[1].Type = 0x2A;
    unknownChannels.channelInfo[3].Type = 0x77;
    const PixelFormat rgb565(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(), NF::MakeIntFormat(1, 2));
    const std::vector<u8> white = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    PixelFormat unknownBlocks = PixelFormat::PF_DXT1;
    unknownBlocks.compression.settings = 0x20;
    // In each case level 0 of some layer is absent, empty or short, or its size cannot be known:
    // zero levels, zero height, zero layers, a missing or empty second layer, 11 bytes where 2 x 2
    // RGB888 needs 12, one 8-byte block where 4 x 8 DXT1 needs two, and a block variant with no
    // known size.
    const struct
    {
        const char* what;
        TextureInfo::DataInfo info;
        std::vector<std::vector<u8> > layers;
    } cases[] = {
        {"1024 x 1024, 256 layers, no levels",
         TextureInfo::DataInfo(TextureInfo::TT_MAX, unknownChannels, 1024, 1024, 256, 0), {}},
        {"22001 x 0, 20578 layers, no levels", TextureInfo::DataInfo(TextureInfo::TT_2D, rgb565, 22001, 0, 20578, 0), {}},
        {"22001 x 0 with a level", TextureInfo::DataInfo(TextureInfo::TT_2D, rgb565, 22001, 0, 1, 1), {{}}},
        {"no layers", TextureInfo::DataInfo(TextureInfo::TT_2D, RGB888, 2, 2, 0, 1), {}},
        {"second layer empty", TextureInfo::DataInfo(TextureInfo::TT_2D, RGB888, 2, 2, 2, 1),
         {std::vector<u8>(12, 1), {}}},
        {"second layer missing", TextureInfo::DataInfo(TextureInfo::TT_2D, RGB888, 2, 2, 2, 1),
         {std::vector<u8>(12, 1)}},
        {"one byte short", TextureInfo::DataInfo(TextureInfo::TT_2D, RGB888, 2, 2, 1, 1), {std::vector<u8>(11, 1)}},
        {"DXT block short of the image", TextureInfo::DataInfo(TextureInfo::TT_2D, PixelFormat::PF_DXT1, 4, 8, 1, 1),
         {white}},
        {"DXT variant we do not know, one byte", TextureInfo::DataInfo(TextureInfo::TT_2D, unknownBlocks, 64, 64, 1, 1),
         {{0}}},
    };
    for (const auto& c : cases)
    {
        BlockData src;
        src.format = c.info;
        src.layers = c.layers;
        // Every case must be refused.
        EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, RGBA8888)) << c.what;
    }
}

TEST(TextureConverterTest, OversizedSourceBlockDoesNotOverrunTarget)
{
    BlockData src;
    src.format = TextureInfo::DataInfo(TextureInfo::TT_2D, RGBA8888, 2, 2, 1, 1);
    // 1000 bytes where a 2 x 2 RGBA8888 image needs 16.
    src.layers.push_back(std::vector<u8>(1000, 0x7F));
    const TextureSource::Data* out = TextureConverter::TryConvert(&src, RGB888);
    ASSERT_NE(nullptr, out);
    u32 size = 0;
    out->GetLayer(0, 0, size);
    // The output is sized by the description, 2 x 2 x 3 = 12 bytes, and the surplus source bytes
    // are ignored.
    EXPECT_EQ(12u, size);
    TextureConverter::TryConvertCleanup(out);
}

namespace
{

// Slots listed A, B, G, R over a swapped four-byte unit: once the swap reverses the bytes, memory
// holds R, G, B, A, so this describes the same bytes as RGBA8888 by another route.
const PixelFormat RGBA8888Word(0, 0, CD(8, CD::Alpha), CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red),
                               NF::MakeIntFormat(1, 4));
// Four-bit and 5-5-5-1 channels in a 2-byte little-endian word, like RGB565LE.
const PixelFormat RGBA4444LE(0, 0, CD(4, CD::Red), CD(4, CD::Green), CD(4, CD::Blue), CD(4, CD::Alpha),
                             NF::MakeIntFormat(1, 2));
const PixelFormat RGBA5551LE(0, 0, CD(5, CD::Red), CD(5, CD::Green), CD(5, CD::Blue), CD(1, CD::Alpha),
                             NF::MakeIntFormat(1, 2));

// The channel-by-channel path with its swaps, as TryConvert takes it for other pairs.
std::vector<u8> GeneralPath(const PixelFormat& from, const std::vector<u8>& pixels, const PixelFormat& to)
{
    // Assumes whole-byte pixels: the pixel count is the byte size divided by the source's bytes
    // per pixel.
    const u32 srcBytes = from.GetBitsPerPixel() / 8;
    const u32 dstBytes = to.GetBitsPerPixel() / 8;
    const u32 count = (u32)pixels.size() / srcBytes;
    // Swapping a copy leaves the caller's bytes untouched.
    std::vector<u8> canonical(pixels);
    SwapBetweenBigEndian(canonical.data(), (u32)canonical.size(), from.numberFmt);
    std::vector<u8> out(count * dstBytes);
    // The source is swapped before repacking and the result after it, so both ends keep their own
    // byte order.
    RepackChannels(out.data(), (u32)out.size(), to.channelInfo, canonical.data(), from.channelInfo, count);
    SwapBetweenBigEndian(out.data(), (u32)out.size(), to.numberFmt);
    return out;
}

}  // namespace

// Each direct loop against the general path: every value of every byte in every
// position of a pixel, then random images through TryConvert.
TEST(TextureConverterTest, DirectLoopsMatchTheGeneralPath)
{
    struct Pair
    {
        const char* name;
        const PixelFormat& from;
        const PixelFormat& to;
    };
    const Pair pairs[] = {
        {"RGBA8888>RGB565", RGBA8888, RGB565LE},       {"RGBA8888>RGBA4444", RGBA8888, RGBA4444LE},
        {"RGBA8888>RGBA5551", RGBA8888, RGBA5551LE},   {"RGBA8888>RGB888", RGBA8888, RGB888},
        {"RGB565>RGBA8888", RGB565LE, RGBA8888},       {"RGBA4444>RGBA8888", RGBA4444LE, RGBA8888},
        {"RGBA5551>RGBA8888", RGBA5551LE, RGBA8888},   {"RGB888>RGBA8888", RGB888, RGBA8888},
        {"word RGBA8888>RGB565", RGBA8888Word, RGB565LE}, {"RGBA4444>word RGBA8888", RGBA4444LE, RGBA8888Word},
        {"word RGBA8888>RGB888", RGBA8888Word, RGB888},   {"RGB888>word RGBA8888", RGB888, RGBA8888Word},
        {"RGBA8888>word RGBA8888", RGBA8888, RGBA8888Word}, {"word RGBA8888>RGBA8888", RGBA8888Word, RGBA8888},
    };
    // A fixed seed keeps every run's bytes the same.
    std::mt19937 rng(565);
    for (const Pair& pair : pairs)
    {
        // Each listed pair must have a direct loop; the loop is called with destination, source
        // and pixel count.
        ASSERT_NE(nullptr, FindDirectPixelLoop(pair.from, pair.to)) << pair.name;
        const u32 srcBytes = pair.from.GetBitsPerPixel() / 8;
        std::vector<u8> sweep;
        // For each byte position of a pixel, every value 0 to 255 with the other bytes random: a
        // 4-byte source gives 4 x 256 = 1024 pixels.
        for (u32 position = 0; position < srcBytes; ++position)
            for (u32 value = 0; value < 256; ++value)
                for (u32 b = 0; b < srcBytes; ++b)
                    sweep.push_back(b == position ? (u8)value : (u8)rng());
        const u32 count = (u32)sweep.size() / srcBytes;
        std::vector<u8> direct(count * (pair.to.GetBitsPerPixel() / 8));
        FindDirectPixelLoop(pair.from, pair.to)(direct.data(), sweep.data(), count);
        EXPECT_EQ(GeneralPath(pair.from, sweep, pair.to), direct) << pair.name;

        // Random sizes from 1 to 70 wide and 1 to 9 high send odd widths through the whole of
        // TryConvert.
        const u16 w = (u16)(1 + rng() % 70), h = (u16)(1 + rng() % 9);
        std::vector<u8> image(w * h * srcBytes);
        for (u8& b : image)
            b = (u8)rng();
        // TryConvert must give byte-identical output to the general path.
        EXPECT_EQ(GeneralPath(pair.from, image, pair.to), Convert(pair.from, image, w, h, pair.to)) << pair.name;
    }
}

TEST(TextureConverterTest, OtherPairsTakeTheGeneralPath)
{
    // None of these pairs has a direct loop: big-endian 565, a signed channel, a zero-bit typed
    // slot, a luminance target, a compressed source, and BGRA into RGBA or 565 into 888.
    const PixelFormat RGB565BE(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(), NF::MakeIntFormat(2, 1));
    const PixelFormat signedRGBA(0, 0, CD(8, CD::Red, true), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    const PixelFormat typedEmpty(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(0, CD::Alpha));
    EXPECT_EQ(nullptr, FindDirectPixelLoop(BGRA8888, RGBA8888));
    EXPECT_EQ(nullptr, FindDirectPixelLoop(RGB565LE, RGB888));
    EXPECT_EQ(nullptr, FindDirectPixelLoop(RGBA8888, RGB565BE));
    EXPECT_EQ(nullptr, FindDirectPixelLoop(signedRGBA, RGB565LE));
    EXPECT_EQ(nullptr, FindDirectPixelLoop(typedEmpty, RGBA8888));
    EXPECT_EQ(nullptr, FindDirectPixelLoop(RGBA8888, L8));
    EXPECT_EQ(nullptr, FindDirectPixelLoop(PixelFormat::PF_DXT1, RGBA8888));
}

// A layer shorter than its description is refused before anything is allocated, whichever
// path would convert it; with a whole second layer both convert.
TEST(TextureConverterTest, ShortLayerIsRefusedOnEveryPath)
{
    // RGBA8888 into RGB565LE has a direct loop in the list above and RGB888 into it does not, so
    // the loop covers both paths.
    for (const PixelFormat* from : {&RGBA8888, &RGB888})
    {
        BlockData src;
        src.format = TextureInfo::DataInfo(TextureInfo::TT_3D, *from, 2, 2, 2, 1);
        const u32 bytes = from->GetBitsPerPixel() / 8;
        src.layers.push_back(std::vector<u8>(4 * bytes, 0xFF));
        // The second layer holds one pixel where its 2 x 2 description needs four.
        src.layers.push_back(std::vector<u8>(bytes, 0xFF));
        EXPECT_EQ(nullptr, TextureConverter::TryConvert(&src, RGB565LE));
        // Padding the second layer with zeros completes it: one white pixel, three black.
        src.layers[1].resize(4 * bytes, 0);
        const TextureSource::Data* out = TextureConverter::TryConvert(&src, RGB565LE);
        ASSERT_NE(nullptr, out);
        u32 size = 0;
        const u8* p = static_cast<const u8*>(out->GetLayer(1, 0, size));
        // 2 x 2 pixels of 2 bytes.
        ASSERT_EQ(8u, size);
        // White packs into the word 0xFFFF and each zero pixel into 0.
        EXPECT_EQ((std::vector<u8>{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}), std::vector<u8>(p, p + size));
        TextureConverter::TryConvertCleanup(out);
    }
}
