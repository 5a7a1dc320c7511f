/*
 * Checks a texture loader that wraps another texture source and shrinks its layer by an integer
 * factor. DownscalerLocked builds an in-memory ARGB8888 source from a block of texels and wraps it
 * with the given factor. It locks the layers for the test and unlocks them when it goes out of
 * scope. The tests cover the box filter's alpha and colour rule and the dropping of rows and
 * columns the factor does not divide. They also cover textures too small or too short to reduce,
 * which pass through unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Game/Upscale/Downscaler.h"
#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/TextureInfo.h"

namespace
{
using Ombrel::TextureInfo;
typedef TextureInfo::ChannelDescription DownscalerChannel;

// Four 8-bit channels listed alpha first; the texels in these tests read as 0xAARRGGBB.
const TextureInfo::PixelFormat DOWNSCALER_ARGB8888(TextureInfo::Compression::Raw, 0,
                                                   DownscalerChannel(8, DownscalerChannel::Alpha),
                                                   DownscalerChannel(8, DownscalerChannel::Red),
                                                   DownscalerChannel(8, DownscalerChannel::Green),
                                                   DownscalerChannel(8, DownscalerChannel::Blue));

struct DownscalerLocked
{
    Ombrel::SmartPtr<Ombrel::TextureSource> loader;
    const Ombrel::TextureSource::Data* data = nullptr;
    u32 size = 0;
    const u32* texels = nullptr;

    DownscalerLocked(u16 width, u16 height, const std::vector<u32>& block, int factor)
    {
        const TextureInfo::DataInfo info(TextureInfo::TT_2D, DOWNSCALER_ARGB8888, width, height, 1, 1, width, height);
        Ombrel::SmartPtr<Ombrel::TextureSource> inner(new Ombrel::MemoryBlockTextureSource(
            info, block.data(), static_cast<u32>(block.size() * 4), true, "test"));
        loader = new DownScaleTextureLoader(inner, factor, Ombrel::AsciiString("downscaled_textures_2/test.tex"));
        data = loader->LockLayers();
        // The texels are set only when the lock succeeds, and the destructor unlocks only in that
        // case too.
        if (data)
            texels = static_cast<const u32*>(data->GetLayer(0, 0, size));
    }
    ~DownscalerLocked()
    {
        if (data)
            loader->UnlockLayers(data);
    }
};
}

TEST(DownscaledSource, BoxFilterTakesTheLargestAlphaAndTruncatedMeans)
{
    const u32 source[4] = {0x000A0A0A, 0x00141414, 0x001E1E1E, 0xFF292929};
    u32 destination = 0;
    // The single 0xFF alpha among three zero alphas wins outright, so the top byte of the result
    // is 0xFF.
    DownScaleTextureLoader::DownScaleRGB(&destination, source, 1, 1, 2, 2, 2);
    EXPECT_EQ(destination, 0xFF191919u);  // (10 + 20 + 30 + 41) / 4 = 25
}

TEST(DownscaledSource, LeftoverRowsAndColumnsAreDropped)
{
    std::vector<u32> block(65 * 33);
    // Only the last column and the last row are white; with a factor of 2, a 65 by 33 texture
    // gives 32 by 16, so the white never reaches the result.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (i % 65 == 64 || i / 65 == 32) ? 0xFFFFFFFF : 0x80102030;
    DownscalerLocked locked(65, 33, block, 2);
    ASSERT_TRUE(locked.data);
    EXPECT_EQ(locked.data->format.width, 32);
    EXPECT_EQ(locked.data->format.height, 16);
    // The apparent width keeps the source's 65, though the layer is 32 wide.
    EXPECT_EQ(locked.data->format.apparentWidth, 65u);
    ASSERT_EQ(locked.size, 32u * 16 * 4);
    for (u32 i = 0; i < 32 * 16; ++i)
        ASSERT_EQ(locked.texels[i], 0x80102030u) << i;
}

TEST(DownscaledSource, ATextureSmallerThanTheFactorIsKeptUnreduced)
{
    const std::vector<u32> block = {0x11223344, 0x55667788, 0x99AABBCC};
    // A side below the factor of 2 keeps the texture whole: either way, the 3 texels of 4 bytes
    // come back unchanged.
    for (auto size : {std::pair<u16, u16>(3, 1), std::pair<u16, u16>(1, 3)})
    {
        DownscalerLocked locked(size.first, size.second, block, 2);
        ASSERT_TRUE(locked.data);
        EXPECT_EQ(locked.data->format.width, size.first);
        EXPECT_EQ(locked.data->format.height, size.second);
        ASSERT_EQ(locked.size, 12u);
        EXPECT_EQ(std::memcmp(locked.texels, block.data(), 12), 0);
    }
}

TEST(DownscaledSource, AShortLayerPassesThroughUnreduced)
{
    // Only 15 texels for a 4 by 4 texture.
    const std::vector<u32> block(4 * 4 - 1, 0xFF000000);
    DownscalerLocked locked(4, 4, block, 2);
    ASSERT_TRUE(locked.data);
    EXPECT_EQ(locked.data->format.width, 4);
    EXPECT_EQ(locked.size, 15u * 4);
    // The debug string is the inner source's string with "(DownScaleTextureLoader)" in front,
    // compared against a fresh memory source's string, so it must not depend on that source's
    // info.
    EXPECT_EQ(locked.loader->Debug_ToString().c_str(),
              std::string("(DownScaleTextureLoader)") + Ombrel::MemoryBlockTextureSource(
                  TextureInfo::DataInfo(), nullptr, 0, false, "x").Debug_ToString().c_str());
}
