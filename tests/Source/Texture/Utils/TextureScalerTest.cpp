/*
 * Tests the layer scaler, the power-of-two scaler and crop sources, and the apparent-size
 * substitute. Two helpers either run a TextureLayerScaler through Prepare then Rescale, or wrap a
 * pixel vector in a memory texture source. The wrapper tests then read results through
 * LockLayers/UnlockLayers or AutoLock and check format fields and sampled bytes. Expected values
 * come from hand-traced averages, from random cross-checks of the two rescale paths against each
 * other, and from lock and notification counts.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/Utils/SubstituteApparentSizeTextureSource.h"
#include "Source/Texture/Utils/TextureCrop.h"
#include "Source/Texture/Utils/TextureSourceScaler.h"

using namespace Ombrel;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;
typedef TextureInfo::NumberFormat NF;

namespace
{

const PixelFormat kScalerL8(0, 0, CD(8, CD::Luminance), CD(), CD(), CD());
const PixelFormat kScalerRGBA8888(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
// A 16-bit 5-6-5 layout with an integer number format; MultiByteChannelsSurviveTheSwap reads its
// pixels back as little-endian words.
const PixelFormat kScalerRGB565LE(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(), NF::MakeIntFormat(1, 2));

// Prepare must succeed before Rescale. The destination is sized from dw*dh and the bytes per pixel
// the scaler reports after Prepare, so src must already hold sw*sh pixels of that size. The u16
// casts limit the helper to sizes below 65536.
std::vector<u8> Rescale(const PixelFormat& fmt, const std::vector<u8>& src, u32 sw, u32 sh, u32 dw, u32 dh)
{
    TextureInfo::DataInfo info(TextureInfo::TT_2D, fmt, (u16)sw, (u16)sh, 1, 1);
    TextureLayerScaler scaler;
    EXPECT_TRUE(scaler.Prepare(info, sw, sh, dw, dh));
    std::vector<u8> dst((size_t)dw * dh * scaler.GetBytesPerPixel());
    scaler.Rescale(src.data(), dst.data());
    return dst;
}

// Pixels are taken by non-const reference because the source hands out their storage as its layer
// memory (SizesAndNotifications checks the pointer), so the vector must outlive the returned
// source.
TextureSourcePtr MemorySource(const PixelFormat& fmt, u16 w, u16 h, u16 mips, std::vector<u8>& pixels)
{
    TextureInfo::DataInfo info(TextureInfo::TT_2D, fmt, w, h, 1, mips);
    return TextureSourcePtr(new MemoryBlockTextureSource(info, pixels.data(), (u32)pixels.size(), false, "test"));
}

}  // namespace

// NEXT_POWER keeps exact powers and maps 0 to 0, while PREV_POWER maps 0 to 1; for example, 1000
// lies between 512 and 1024.
TEST(TextureScalerTest, PowersOfTwo)
{
    const u32 in[] = {0, 1, 5, 8, 1000};
    const u32 next[] = {0, 1, 8, 8, 1024};
    const u32 prev[] = {1, 1, 4, 8, 512};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(next[i], NEXT_POWER(in[i]));
        EXPECT_EQ(prev[i], PREV_POWER(in[i]));
    }
}

TEST(TextureScalerTest, RowAverages)
{
    // Enlarging in left-aligned windows: 0, 255 -> 0, 127, 255, 255.
    EXPECT_EQ((std::vector<u8>{0, 127, 255, 255}), Rescale(kScalerL8, {0, 255}, 2, 1, 4, 1));
    // Shrinking 4 to 2 averages pairs: (10+20)/2 = 15 and (30+40)/2 = 35.
    EXPECT_EQ((std::vector<u8>{15, 35}), Rescale(kScalerL8, {10, 20, 30, 40}, 4, 1, 2, 1));
    // 5 -> 3: both fractional ends weighted; the step 5/3 is truncated to 109226 in
    // 16.16, so 23.33 / 1.6666 lands just under 14 and is truncated.
    const std::vector<u8> r = Rescale(kScalerL8, {10, 20, 30, 40, 50}, 5, 1, 3, 1);
    EXPECT_EQ(13, r[0]);
    EXPECT_EQ(29, r[1]);
    EXPECT_EQ(45, r[2]);
    // Columns enlarge like rows; unchanged sizes copy.
    EXPECT_EQ((std::vector<u8>{0, 127, 255, 255}), Rescale(kScalerL8, {0, 255}, 1, 2, 1, 4));
    EXPECT_EQ((std::vector<u8>{15, 35}), Rescale(kScalerL8, {10, 20, 30, 40}, 1, 4, 1, 2));
    EXPECT_EQ((std::vector<u8>{1, 2, 3, 4}), Rescale(kScalerL8, {1, 2, 3, 4}, 2, 2, 2, 2));
}

TEST(TextureScalerTest, MultiByteChannelsSurviveTheSwap)
{
    // Green spans the two bytes of a little-endian 5-6-5 word.
    const u16 pixel = (u16)((10 << 11) | (45 << 5) | 20);
    // Two identical pixels, low byte first, so every enlarged output pixel must decode back to the
    // same word.
    const std::vector<u8> src = {(u8)pixel, (u8)(pixel >> 8), (u8)pixel, (u8)(pixel >> 8)};
    const std::vector<u8> out = Rescale(kScalerRGB565LE, src, 2, 1, 4, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel, (u16)(out[i * 2] | (out[i * 2 + 1] << 8))) << i;
}

TEST(TextureScalerTest, WholeByteChannelsScaleLikeTheMaskedPath)
{
    // Layouts whose channels are single whole bytes take a shorter path; the rest (last two)
    // keep the masked one. Both must give the same bytes for every size change.
    const PixelFormat formats[] = {
        kScalerRGBA8888,
        PixelFormat(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD()),
        kScalerL8,
        PixelFormat(0, 0, CD(8, CD::Luminance), CD(8, CD::Alpha), CD(), CD()),
        PixelFormat(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha), NF::MakeIntFormat(4, 1)),
        PixelFormat(0, 0, CD(8, CD::Alpha), CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red), NF::MakeIntFormat(2, 2)),
        kScalerRGB565LE,
        PixelFormat(0, 0, CD(16, CD::Luminance), CD(8, CD::Alpha), CD(), CD()),
    };
    // A fixed seed keeps the random sizes and bytes repeatable, so a failing case can be rerun.
    std::mt19937 random(20);
    for (const PixelFormat& fmt : formats)
    {
        for (int round = 0; round < 40; ++round)
        {
            const u32 sw = 1 + random() % 40, sh = 1 + random() % 40;
            // Every fourth round keeps the width and every third keeps the height, so copying on
            // one axis while resizing the other is also covered; destination sizes reach 80, twice
            // the largest source.
            const u32 dw = round % 4 == 0 ? sw : 1 + random() % 80;
            const u32 dh = round % 3 == 0 ? sh : 1 + random() % 80;
            TextureInfo::DataInfo info(TextureInfo::TT_2D, fmt, (u16)sw, (u16)sh, 1, 1);
            TextureLayerScaler scaler;
            ASSERT_TRUE(scaler.Prepare(info, sw, sh, dw, dh));
            std::vector<u8> src((size_t)sw * sh * scaler.GetBytesPerPixel());
            for (u8& b : src)
                b = (u8)random();
            // Different fill bytes for the two outputs make any byte that one path leaves
            // unwritten show up as a mismatch.
            std::vector<u8> shorter((size_t)dw * dh * scaler.GetBytesPerPixel(), 0xAB);
            std::vector<u8> masked(shorter.size(), 0xCD);
            scaler.Rescale(src.data(), shorter.data());
            scaler.RescaleChannelByChannel(src.data(), masked.data());
            // The format index in the message is the pointer difference into formats.
            ASSERT_EQ(masked, shorter) << "format " << (&fmt - formats) << ", " << sw << "x" << sh << " to " << dw
                                       << "x" << dh;
        }
    }
}

TEST(TextureScalerTest, ScalerSource)
{
    // 100 x 60 -> 128 x 64, apparent size kept.
    std::vector<u8> pixels(100 * 60 * 4, 0x40);
    TextureSourcePtr src = MemorySource(kScalerRGBA8888, 100, 60, 1, pixels);
    // RM_NEXT_POW2 rounds 100 x 60 up to 128 x 64, matching NEXT_POWER as PowersOfTwo checks it.
    SmartPtr<TextureSourceScaler> scaler(new TextureSourceScaler(src, TextureSourceScaler::RM_NEXT_POW2));
    {
        // The lock is held for this block; converting it to bool tells whether any data came back.
        TextureSource::AutoLock lock(TextureSourcePtr(scaler.GetPtr()));
        ASSERT_TRUE(static_cast<bool>(lock));
        EXPECT_EQ(128, lock->format.width);
        EXPECT_EQ(64, lock->format.height);
        EXPECT_EQ(100u, lock->format.apparentWidth);
        EXPECT_EQ(60u, lock->format.apparentHeight);
        u32 size = 0;
        const u8* p = static_cast<const u8*>(lock->GetLayer(0, 0, size));
        EXPECT_EQ(128u * 64 * 4, size);
        // A uniform 0x40 source must scale to uniform 0x40, so checking the first and last bytes
        // samples both ends of the layer.
        EXPECT_EQ(0x40, p[0]);
        EXPECT_EQ(0x40, p[size - 1]);
    }

    // A source already at the size is handed out as it is.
    std::vector<u8> square(64 * 64 * 4);
    TextureSourcePtr sq = MemorySource(kScalerRGBA8888, 64, 64, 1, square);
    SmartPtr<TextureSourceScaler> same(new TextureSourceScaler(sq, TextureSourceScaler::RM_NEXT_POW2));
    // When no resize is needed the scaler hands back the source's own Data pointer, and unlocking
    // it must still bring the scaler's lock count back to zero.
    const TextureSource::Data* d = same->LockLayers();
    EXPECT_EQ(sq->LockLayers(), d);
    same->UnlockLayers(d);
    EXPECT_EQ(0u, same->GetLockCount());

    // Compressed sources that need resizing give no data.
    std::vector<u8> blocks(8 * 4);
    // A 12 x 12 DXT1 source asked to become 16 x 16 needs a resize, so LockLayers returns null.
    TextureSourcePtr dxt = MemorySource(PixelFormat::PF_DXT1, 12, 12, 1, blocks);
    SmartPtr<TextureSourceScaler> dxtScaler(new TextureSourceScaler(dxt, 16, 16));
    EXPECT_EQ(nullptr, dxtScaler->LockLayers());
}

TEST(TextureScalerTest, ShortSourceBlockGivesNoData)
{
    // Ten bytes are far short of the 100*60*4 bytes the format declares; both the scaler and the
    // crop return null instead of reading past the block.
    std::vector<u8> pixels(10);
    TextureSourcePtr src = MemorySource(kScalerRGBA8888, 100, 60, 1, pixels);
    SmartPtr<TextureSourceScaler> scaler(new TextureSourceScaler(src, TextureSourceScaler::RM_NEXT_POW2));
    EXPECT_EQ(nullptr, scaler->LockLayers());
    SmartPtr<TextureCrop> crop(new TextureCrop(src, TextureCrop::RM_NEXT_POW2));
    EXPECT_EQ(nullptr, crop->LockLayers());
}

TEST(TextureCropTest, PadAndCut)
{
    std::vector<u8> pixels(100 * 60 * 4, 0x33);
    TextureSourcePtr src = MemorySource(kScalerRGBA8888, 100, 60, 1, pixels);
    // The crop pads 100 x 60 into 128 x 64 instead of scaling it, and texelBounds marks the real
    // 100 x 60 region.
    SmartPtr<TextureCrop> crop(new TextureCrop(src, TextureCrop::RM_NEXT_POW2));
    {
        TextureSource::AutoLock lock(TextureSourcePtr(crop.GetPtr()));
        ASSERT_TRUE(static_cast<bool>(lock));
        EXPECT_EQ(128, lock->format.width);
        EXPECT_EQ(64, lock->format.height);
        EXPECT_EQ(100, lock->format.texelBounds.right);
        EXPECT_EQ(60, lock->format.texelBounds.bottom);
        EXPECT_EQ(100u, lock->format.apparentWidth);
        u32 size = 0;
        const u8* p = static_cast<const u8*>(lock->GetLayer(0, 0, size));
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 128; ++x)
                ASSERT_EQ((x < 100 && y < 60) ? 0x33 : 0, p[(y * 128 + x) * 4]) << x << "," << y;
    }

    // RM_PREV_POW2 cuts 100 x 60 down to 64 x 32, so the texel bounds equal the whole cut size.
    SmartPtr<TextureCrop> cut(new TextureCrop(src, TextureCrop::RM_PREV_POW2));
    {
        TextureSource::AutoLock lock(TextureSourcePtr(cut.GetPtr()));
        ASSERT_TRUE(static_cast<bool>(lock));
        EXPECT_EQ(64, lock->format.width);
        EXPECT_EQ(32, lock->format.height);
        const OmbrelRectangleT<long> b = lock->format.GetTexelBounds();
        EXPECT_EQ(64, b.right);
        EXPECT_EQ(32, b.bottom);
    }
}

TEST(TextureCropTest, MipLevelsArePaddedPerLevel)
{
    // 100 x 60 with 3 levels; level 2 is 25 x 15 inside 32 x 16.
    std::vector<u8> pixels((100 * 60 + 50 * 30 + 25 * 15) * 4, 0x55);
    TextureInfo::DataInfo info(TextureInfo::TT_2D, kScalerRGBA8888, 100, 60, 1, 3);
    // One block holds every level here; only its first bytes are read per level.
    TextureSourcePtr src(new MemoryBlockTextureSource(info, pixels.data(), (u32)pixels.size(), false, "m"));
    SmartPtr<TextureCrop> crop(new TextureCrop(src, TextureCrop::RM_NEXT_POW2));
    TextureSource::AutoLock lock(TextureSourcePtr(crop.GetPtr()));
    ASSERT_TRUE(static_cast<bool>(lock));
    u32 size = 0;
    // Level 2 padded to 32 x 16 RGBA gives 32*16*4 = 2048 bytes.
    const u8* p = static_cast<const u8*>(lock->GetLayer(0, 2, size));
    ASSERT_EQ(32u * 16 * 4, size);
    for (u32 y = 0; y < 16; ++y)
        for (u32 x = 0; x < 32; ++x)
            ASSERT_EQ((x < 25 && y < 15) ? 0x55 : 0, p[(y * 32 + x) * 4]) << x << "," << y;
}

namespace
{
// Counts data and format notifications and keeps the last changed rectangle, so the test can see
// which events reach the substitute's subscribers.
struct Listener
{
    int data = 0, format = 0;
    OmbrelRectangleT<long> last{0, 0, 0, 0};
    void OnData(OmbrelRectangleT<long> r)
    {
        ++data;
        last = r;
    }
    void OnFormat() { ++format; }
};
}  // namespace

TEST(SubstituteApparentSizeTest, SizesAndNotifications)
{
    std::vector<u8> a(8 * 8 * 4), b(4 * 4 * 4);
    SmartPtr<MemoryBlockTextureSource> data(new MemoryBlockTextureSource(
        TextureInfo::DataInfo(TextureInfo::TT_2D, kScalerRGBA8888, 8, 8, 1, 1), a.data(), (u32)a.size(), false, "a"));
    SmartPtr<MemoryBlockTextureSource> sized(new MemoryBlockTextureSource(
        TextureInfo::DataInfo(TextureInfo::TT_2D, kScalerRGBA8888, 4, 4, 1, 1, 40, 30), b.data(), (u32)b.size(), false, "b"));

    // The fixed form sets the apparent size to 0, 0 directly and still hands out the wrapped layer
    // memory itself.
    SmartPtr<SubstituteApparentSizeTextureSource> fixed(
        new SubstituteApparentSizeTextureSource(TextureSourcePtr(data.GetPtr()), (u16)0, (u16)0));
    const TextureSource::Data* d = fixed->LockLayers();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(0u, d->format.apparentWidth);
    EXPECT_EQ(8, d->format.width);
    u32 size = 0;
    EXPECT_EQ(a.data(), d->GetLayer(0, 0, size));
    fixed->UnlockLayers(d);

    SmartPtr<SubstituteApparentSizeTextureSource> sub(
        new SubstituteApparentSizeTextureSource(TextureSourcePtr(data.GetPtr()), TextureSourcePtr(sized.GetPtr())));
    Listener l;
    sub->OnDataChanged.RegisterCallee(&l, &Listener::OnData);
    sub->OnFormatChanged.RegisterCallee(&l, &Listener::OnFormat);
    // Two locks in a row give different Data objects, each carrying the substituted 40 x 30 while
    // width stays the wrapped source's 8.
    const TextureSource::Data* d1 = sub->LockLayers();
    const TextureSource::Data* d2 = sub->LockLayers();
    ASSERT_NE(nullptr, d1);
    EXPECT_NE(d1, d2);
    EXPECT_EQ(40u, d1->format.apparentWidth);
    EXPECT_EQ(30u, d1->format.apparentHeight);
    EXPECT_EQ(8, d1->format.width);
    // Unlocking a null pointer is ignored, as is the repeated unlock below.
    TextureSource::Data* foreign = nullptr;
    sub->UnlockLayers(foreign);
    sub->UnlockLayers(d1);
    sub->UnlockLayers(d2);
    sub->UnlockLayers(d2);  // already given back: nothing happens

    // The wrapped source's data change is forwarded with its rectangle intact; (1,2,3,4) reads
    // back as left 1 and bottom 4.
    data->TriggerDataChanged(OmbrelRectangleT<long>(1, 2, 3, 4));
    EXPECT_EQ(1, l.data);
    EXPECT_EQ(1, l.last.left);
    EXPECT_EQ(4, l.last.bottom);
    // Format changes from both the data source and the size source reach the listener, giving two.
    data->TriggerFormatChanged();
    sized->TriggerFormatChanged();
    EXPECT_EQ(2, l.format);

    // The debug text names the wrapped source, then either the size source or the fixed numbers.
    EXPECT_STREQ("<MemoryBlockTextureSource> (apparentSize: <MemoryBlockTextureSource>)",
                 sub->Debug_ToString().c_str());
    EXPECT_STREQ("<MemoryBlockTextureSource> (apparentSize: 0, 0)", fixed->Debug_ToString().c_str());

    // Destroying the substitute ends its subscriptions.
    sub = SmartPtr<SubstituteApparentSizeTextureSource>();
    fixed = SmartPtr<SubstituteApparentSizeTextureSource>();
    // Both substitutes are released, so this change no longer reaches the listener and the count
    // stays 1.
    data->TriggerDataChanged(OmbrelRectangleT<long>(0, 0, 1, 1));
    EXPECT_EQ(1, l.data);
}
