/*
 * Tests the texel conversions and the magnifying texture source. ExtractRawTexels widens 8- and
 * 16-bit raw texels to 32-bit words, and IntractRawTexels narrows them back. UpScaleTextureLoader
 * wraps an inner source: its first lock builds a magnified copy of layer 0 and releases the inner
 * lock, and nested locks get that same copy until the matching unlocks. UpscalerCountingSource
 * counts inner locks and unlocks and can fail a lock. UpscalerLocked locks a fresh pair in its
 * constructor and unlocks in its destructor, so each test reads data, size and layer while the
 * lock is held.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Game/Upscale/Upscaler.h"
#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/TextureInfo.h"

namespace
{
using Ombrel::TextureInfo;
typedef TextureInfo::ChannelDescription UpscalerChannel;

// Builds a raw pixel format from up to four channels in order; the fourth defaults to an empty
// channel, which the three-channel formats below use.
TextureInfo::PixelFormat UpscalerFormat(UpscalerChannel c0, UpscalerChannel c1, UpscalerChannel c2,
                                        UpscalerChannel c3 = UpscalerChannel())
{
    return TextureInfo::PixelFormat(TextureInfo::Compression::Raw, 0, c0, c1, c2, c3);
}

// A single-layer 2D texture whose last two arguments set the apparent size to half the stored
// size, e.g. 64 x 32 gives 32 x 16, so the magnified tests can check that it is carried over
// unchanged.
TextureInfo::DataInfo UpscalerInfo(const TextureInfo::PixelFormat& format, u16 width, u16 height, u16 mipmaps = 1)
{
    return TextureInfo::DataInfo(TextureInfo::TT_2D, format, width, height, 1, mipmaps, width / 2, height / 2);
}

// Channel widths set the bits per pixel: 4+4+4+4 and 5+6+5 give 16, four 8-bit channels give 32,
// three give 24, and the alpha-only format gives 8.
const TextureInfo::PixelFormat UPSCALER_RGBA4444 =
    UpscalerFormat(UpscalerChannel(4, UpscalerChannel::Red), UpscalerChannel(4, UpscalerChannel::Green),
                   UpscalerChannel(4, UpscalerChannel::Blue), UpscalerChannel(4, UpscalerChannel::Alpha));
const TextureInfo::PixelFormat UPSCALER_RGB565 =
    UpscalerFormat(UpscalerChannel(5, UpscalerChannel::Red), UpscalerChannel(6, UpscalerChannel::Green),
                   UpscalerChannel(5, UpscalerChannel::Blue));
const TextureInfo::PixelFormat UPSCALER_ARGB8888 =
    UpscalerFormat(UpscalerChannel(8, UpscalerChannel::Alpha), UpscalerChannel(8, UpscalerChannel::Red),
                   UpscalerChannel(8, UpscalerChannel::Green), UpscalerChannel(8, UpscalerChannel::Blue));
const TextureInfo::PixelFormat UPSCALER_RGB888 =
    UpscalerFormat(UpscalerChannel(8, UpscalerChannel::Red), UpscalerChannel(8, UpscalerChannel::Green),
                   UpscalerChannel(8, UpscalerChannel::Blue));
const TextureInfo::PixelFormat UPSCALER_A8 = UpscalerFormat(UpscalerChannel(8, UpscalerChannel::Alpha),
                                                            UpscalerChannel(), UpscalerChannel());
}

TEST(TexelLayout, SixteenBitTexelsWidenAndComeBackExactly)
{
    const TextureInfo::DataInfo rgba4444 = UpscalerInfo(UPSCALER_RGBA4444, 1, 1);
    // Each 4-bit channel widens to 8 bits, 0xF to 0xFF, so the round trip must give back the same
    // 16 bits.
    const u16 texel = 0xF00F;
    u32 wide = 0;
    ExtractRawTexels(rgba4444, 1, 1, &texel, &wide);
    EXPECT_EQ(wide, 0xFF0000FFu);  // alpha 255, blue 0, green 0, red 255
    u16 back = 0;
    IntractRawTexels(rgba4444, 1, 1, &wide, &back);
    EXPECT_EQ(back, 0xF00F);

    const TextureInfo::DataInfo rgb565 = UpscalerInfo(UPSCALER_RGB565, 1, 1);
    // Red 31 sits in the top five bits and green 63 in the middle six; 63 widens to 0xFC in the
    // second byte, and the top byte stays 0 because this format has no alpha.
    const u16 red31 = 31 << 11, green63 = 63 << 5;
    ExtractRawTexels(rgb565, 1, 1, &red31, &wide);
    EXPECT_EQ(wide, 0x000000F8u);  // 31 * 8 = 248, no alpha
    ExtractRawTexels(rgb565, 1, 1, &green63, &wide);
    EXPECT_EQ(wide, 0x0000FC00u);
    struct
    {
        u32 red;
        u16 back;
    } const narrowing[] = {{248, 31 << 11}, {255, 31 << 11}, {7, 0}};
    for (const auto& c : narrowing)
    {
        IntractRawTexels(rgb565, 1, 1, &c.red, &back);
        EXPECT_EQ(back, c.back) << c.red;
    }
}

TEST(TexelLayout, AlphaOnlyAndTheWordAfterTheLastTexel)
{
    const u8 alphas[3] = {0, 128, 255};
    // The first three words start at 1 to show that every texel is written; the fourth lies past
    // width x height and must keep its value.
    u32 wide[4] = {1, 1, 1, 0xDEADBEEF};
    ExtractRawTexels(UpscalerInfo(UPSCALER_A8, 3, 1), 3, 1, alphas, wide);
    EXPECT_EQ(wide[0], 0x00000000u);
    EXPECT_EQ(wide[1], 0x80000000u);
    EXPECT_EQ(wide[2], 0xFF000000u);
    EXPECT_EQ(wide[3], 0xDEADBEEFu);
    // A 24-bit texel cannot be read: it comes out 0.
    const u8 rgb[3] = {1, 2, 3};
    // Starts at 7 so that the expected 0 shows the word is written even for an unreadable format.
    u32 unread = 7;
    ExtractRawTexels(UpscalerInfo(UPSCALER_RGB888, 1, 1), 1, 1, rgb, &unread);
    EXPECT_EQ(unread, 0u);
}

namespace
{
// A source over a block; counts its locks and unlocks.
class UpscalerCountingSource : public Ombrel::MemoryBlockTextureSource
{
public:
    UpscalerCountingSource(const TextureInfo::DataInfo& format, const std::vector<u8>& block)
        : MemoryBlockTextureSource(format, block.data(), static_cast<u32>(block.size()), true, "test")
    {
    }
    // Counts every call, failing ones included; with failLock set it returns null without locking
    // the block.
    const Data* LockLayers() override
    {
        ++locks;
        return failLock ? nullptr : MemoryBlockTextureSource::LockLayers();
    }
    // Only counts and does not pass the call to the block source, so the tests can compare locks
    // with unlocks.
    void UnlockLayers(const Data* data) override { ++unlocks; }
    Ombrel::AsciiString Debug_ToString() override { return Ombrel::AsciiString("[inner]"); }
    int locks = 0;
    int unlocks = 0;
    bool failLock = false;
};

// Fills the block from each byte's index; the i >> 5 term shifts the pattern every 32 bytes, so
// neighbouring texels differ and a misplaced byte shows up in the comparisons.
std::vector<u8> UpscalerBlock(size_t bytes)
{
    std::vector<u8> block(bytes);
    for (size_t i = 0; i < bytes; ++i)
        block[i] = static_cast<u8>(i * 37 + (i >> 5));
    return block;
}

struct UpscalerLocked
{
    Ombrel::SmartPtr<UpscalerCountingSource> inner;
    Ombrel::SmartPtr<UpScaleTextureLoader> loader;
    const Ombrel::TextureSource::Data* data = nullptr;
    u32 size = 0;
    const u8* layer = nullptr;

    // If the lock fails, data stays null, layer stays null and size stays 0, so tests check data
    // before reading the layer.
    UpscalerLocked(const TextureInfo::DataInfo& info, const std::vector<u8>& block, UPSCALE_TYPE type)
        : inner(new UpscalerCountingSource(info, block)),
          loader(new UpScaleTextureLoader(inner, Ombrel::AsciiString("upscaled_textures/test.tex"), type))
    {
        data = loader->LockLayers();
        if (data)
            layer = static_cast<const u8*>(data->GetLayer(0, 0, size));
    }
    ~UpscalerLocked()
    {
        if (data)
            loader->UnlockLayers(data);
    }
};
}

TEST(UpscaledSource, MagnifiedLayersKeepTheFormatAndApparentSize)
{
    struct Case
    {
        TextureInfo::PixelFormat format;
        UPSCALE_TYPE type;
        u16 width, height;
        // Magnified layer bytes: 64 x 32 at 2x and 16 bits is 128 x 64 x 2 = 16384 plus 16 =
        // 16400; 4x at 32 bits is 256 x 128 x 4 = 131072 with no tail; 8 x 4 alpha at 2x is 16 x 8
        // = 128 plus 16.
        u32 layerSize;
    } const cases[] = {
        {UPSCALER_RGBA4444, UPSCALE_2X, 64, 32, 16400},
        {UPSCALER_RGB565, UPSCALE_2X, 64, 32, 16400},
        {UPSCALER_ARGB8888, UPSCALE_4X, 64, 32, 131072},
        {UPSCALER_A8, UPSCALE_2X, 8, 4, 8 * 4 * 4 + 16},
    };
    for (const Case& c : cases)
    {
        const TextureInfo::DataInfo info = UpscalerInfo(c.format, c.width, c.height);
        // Source bytes, e.g. 64 x 32 x 16 / 8 = 4096.
        const u32 bytes = c.width * c.height * c.format.GetBitsPerPixel() / 8;
        UpscalerLocked locked(info, UpscalerBlock(bytes), c.type);
        ASSERT_TRUE(locked.data);
        const int f = c.type == UPSCALE_2X ? 2 : 4;
        EXPECT_EQ(locked.data->format.width, c.width * f);
        EXPECT_EQ(locked.data->format.height, c.height * f);
        // The apparent size is the source's own half size, not doubled along with the stored size.
        EXPECT_EQ(locked.data->format.apparentWidth, c.width / 2u);
        EXPECT_EQ(locked.data->format.apparentHeight, c.height / 2u);
        EXPECT_EQ(static_cast<const TextureInfo::PixelFormat&>(locked.data->format), c.format);
        EXPECT_EQ(locked.data->format.layers, 1);
        EXPECT_EQ(locked.data->format.mipmaps, 1);
        EXPECT_EQ(locked.size, c.layerSize);
        // Only layers that are not 32-bit carry the 16 trailing bytes, and they must be zero.
        if (c.format.GetBitsPerPixel() != 32)
        {
            for (u32 i = locked.size - 16; i < locked.size; ++i)
                EXPECT_EQ(locked.layer[i], 0) << "trailing byte " << i;
        }
    }
}

TEST(UpscaledSource, ThirtyTwoBitWordsGoToTheMagnifierAsStored)
{
    const u16 w = 5, h = 3;
    const std::vector<u8> block = UpscalerBlock(w * h * 4);
    UpscalerLocked locked(UpscalerInfo(UPSCALER_ARGB8888, w, h), block, UPSCALE_2X);
    std::vector<u32> source(w * h), expected(w * h * 4);
    // The 32-bit bytes are copied into words unchanged and magnified directly, so the loader must
    // not reorder channels; 5 x 3 doubled is 60 words, or 240 bytes.
    std::memcpy(source.data(), block.data(), block.size());
    UpScaleTextureLoader::UpScale(source.data(), expected.data(), w, h, UPSCALE_2X);
    ASSERT_EQ(locked.size, expected.size() * 4);
    EXPECT_EQ(std::memcmp(locked.layer, expected.data(), locked.size), 0);
}

TEST(UpscaledSource, UnscalableTexturesPassThroughAtTheirOwnSize)
{
    // Compressed, mipmapped, 24-bit texels, a short layer, and a size the 16-bit fields
    // cannot hold after magnifying.
    TextureInfo::DataInfo dxt = UpscalerInfo(TextureInfo::PixelFormat::PF_DXT1, 8, 8);
    struct Case
    {
        const char* what;
        TextureInfo::DataInfo info;
        // Mipmapped bytes are the four levels 256 + 64 + 16 + 4; "too large" doubles 40000 to
        // 80000, past the 65535 a 16-bit field holds.
        u32 bytes;
    } const cases[] = {
        {"compressed", dxt, 32},
        {"mipmapped", UpscalerInfo(UPSCALER_ARGB8888, 8, 8, 4), 8 * 8 * 4 + 4 * 4 * 4 + 2 * 2 * 4 + 4},
        {"24-bit", UpscalerInfo(UPSCALER_RGB888, 4, 4), 4 * 4 * 3},
        {"short layer", UpscalerInfo(UPSCALER_ARGB8888, 16, 16), 16 * 16 * 4 - 1},
        {"too large", UpscalerInfo(UPSCALER_A8, 40000, 1), 40000},
        {"no layer", UpscalerInfo(UPSCALER_ARGB8888, 4, 4), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<u8> block = UpscalerBlock(c.bytes);
        UpscalerLocked locked(c.info, block, UPSCALE_2X);
        ASSERT_TRUE(locked.data);
        EXPECT_EQ(locked.data->format.width, c.info.width);
        EXPECT_EQ(locked.data->format.height, c.info.height);
        EXPECT_EQ(locked.data->format.mipmaps, 1);
        // Each case comes back as one layer holding the whole block unchanged, with mipmaps
        // reported as 1 even for the four-level case.
        ASSERT_EQ(locked.size, c.bytes);
        if (c.bytes > 0)
        {
            EXPECT_EQ(std::memcmp(locked.layer, block.data(), c.bytes), 0);
        }
    }
}

TEST(UpscaledSource, NestedLocksShareTheDataAndUnlocksMatchIt)
{
    UpscalerLocked locked(UpscalerInfo(UPSCALER_ARGB8888, 4, 4), UpscalerBlock(64), UPSCALE_2X);
    ASSERT_TRUE(locked.data);
    // The first lock locks the inner source exactly once.
    EXPECT_EQ(locked.inner->locks, 1);
    EXPECT_EQ(locked.inner->unlocks, 1);  // released once the copy was built
    // A nested lock returns the built copy and leaves the inner source alone.
    const Ombrel::TextureSource::Data* again = locked.loader->LockLayers();
    EXPECT_EQ(again, locked.data);
    EXPECT_EQ(locked.inner->locks, 1);
    // A foreign pointer changes nothing; the nested unlock keeps the data.
    Ombrel::MemoryBlockTextureSource::MyData foreign;
    locked.loader->UnlockLayers(&foreign);
    locked.loader->UnlockLayers(again);
    const Ombrel::TextureSource::Data* third = locked.loader->LockLayers();
    EXPECT_EQ(third, locked.data);
    locked.loader->UnlockLayers(third);
    EXPECT_EQ(locked.inner->locks, 1);
}

TEST(UpscaledSource, AnUnlockAtZeroIsIgnoredAndAFreshLockBuildsAgain)
{
    Ombrel::SmartPtr<UpscalerCountingSource> inner(
        new UpscalerCountingSource(UpscalerInfo(UPSCALER_ARGB8888, 2, 2), UpscalerBlock(16)));
    Ombrel::SmartPtr<UpScaleTextureLoader> loader(
        new UpScaleTextureLoader(inner, Ombrel::AsciiString("upscaled_textures/x.tex"), UPSCALE_2X));
    // An unlock with nothing locked must not drive the count below zero.
    loader->UnlockLayers(nullptr);
    const Ombrel::TextureSource::Data* first = loader->LockLayers();
    ASSERT_TRUE(first);
    loader->UnlockLayers(first);
    // This extra unlock is ignored, so the next lock starts from zero and rebuilds, locking the
    // inner source a second time.
    loader->UnlockLayers(first);
    const Ombrel::TextureSource::Data* second = loader->LockLayers();
    ASSERT_TRUE(second);
    EXPECT_EQ(inner->locks, 2);
    loader->UnlockLayers(second);
}

TEST(UpscaledSource, AFailedInnerLockGivesNothingAndResetsTheCount)
{
    Ombrel::SmartPtr<UpscalerCountingSource> inner(
        new UpscalerCountingSource(UpscalerInfo(UPSCALER_ARGB8888, 2, 2), UpscalerBlock(16)));
    inner->failLock = true;
    Ombrel::SmartPtr<UpScaleTextureLoader> loader(
        new UpScaleTextureLoader(inner, Ombrel::AsciiString("upscaled_textures/x.tex"), UPSCALE_2X));
    // The failed build must not leave the count raised, or the next lock would return the missing
    // copy instead of building again.
    EXPECT_EQ(loader->LockLayers(), nullptr);
    inner->failLock = false;
    const Ombrel::TextureSource::Data* data = loader->LockLayers();
    EXPECT_TRUE(data);
    loader->UnlockLayers(data);
    // The debug string puts the loader's name before the inner source's, and the cache path only
    // prefixes "upscaled_textures/".
    EXPECT_EQ(loader->Debug_ToString(), Ombrel::AsciiString("(UpScaleTextureLoader)[inner]"));
    EXPECT_EQ(UpScaleTextureLoader::GetCacheFilePath(Ombrel::AsciiString("textures/a.tex")),
              Ombrel::AsciiString("upscaled_textures/textures/a.tex"));
}
