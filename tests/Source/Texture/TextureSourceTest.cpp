/*
 * Tests of texture sources and the image records they hand out. CountingSource counts its
 * GenerateData and DestroyData calls and can be made to fail, so the lock tests can see that data
 * is generated at the first lock, shared by nested locks and destroyed at the last unlock.
 * Listener counts the data and format change events of a memory block source. The remaining tests
 * check TextureDataBuffer's layout and limits, HasCompleteImages over SizedImages records whose
 * every image reports one size, and the defaults of a bare Texture2D subclass.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/Texture.h"
#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/TextureSourceLockTracking.h"

using namespace Ombrel;

namespace
{

class CountingSource : public TextureSourceLockTracking
{
public:
    int generated = 0;
    int destroyed = 0;
    bool fail = false;

    u32 GetHash() override { return 7; }

protected:
    const Data* GenerateData() override
    {
        ++generated;
        // Returning null makes the lock fail without counting as a lock.
        if (fail)
            return nullptr;
        TextureDataBuffer* b = new TextureDataBuffer();
        // Each successful generation allocates a buffer that DestroyData deletes; GenerateLayers
        // sizes it from the default 1 x 1 description and its result is not checked.
        b->GenerateLayers();
        return b;
    }
    void DestroyData(const Data* data) override
    {
        ++destroyed;
        delete data;
    }
};

struct Listener
{
    int data = 0;
    int format = 0;
    // The rectangle of the latest data event.
    OmbrelRectangleT<long> last{0, 0, 0, 0};
    void OnData(OmbrelRectangleT<long> r)
    {
        ++data;
        last = r;
    }
    void OnFormat() { ++format; }
};

}  // namespace

TEST(TextureSourceTest, LockTrackingGeneratesOncePerOutermostLock)
{
    SmartPtr<CountingSource> s(new CountingSource());
    const TextureSource::Data* a = s->LockLayers();
    // The nested second lock returns the same record without generating again.
    const TextureSource::Data* b = s->LockLayers();
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(1, s->generated);

    // Foreign or null pointers change nothing.
    TextureDataBuffer foreign;
    // An unlock with a record this source did not hand out, or with null, leaves the lock count at
    // 2.
    s->UnlockLayers(&foreign);
    s->UnlockLayers(nullptr);
    EXPECT_EQ(2u, s->GetLockCount());

    // Only the outermost unlock destroys the data.
    s->UnlockLayers(a);
    EXPECT_EQ(0, s->destroyed);
    s->UnlockLayers(b);
    EXPECT_EQ(1, s->destroyed);
    EXPECT_EQ(0u, s->GetLockCount());
}

TEST(TextureSourceTest, FailedGenerationIsRetried)
{
    SmartPtr<CountingSource> s(new CountingSource());
    s->fail = true;
    // A failed lock leaves no lock held, and the next lock calls GenerateData again, so generated
    // reaches 2.
    EXPECT_EQ(nullptr, s->LockLayers());
    EXPECT_EQ(0u, s->GetLockCount());
    s->fail = false;
    {
        // AutoLock locks on construction and unlocks when it leaves scope; it converts to true
        // when the lock got data.
        TextureSource::AutoLock lock(TextureSourcePtr(s.GetPtr()));
        EXPECT_TRUE(static_cast<bool>(lock));
        EXPECT_EQ(2, s->generated);
        EXPECT_EQ(1u, s->GetLockCount());
    }
    EXPECT_EQ(0u, s->GetLockCount());
    // Destroyed is 1, not 2: the failed generation produced nothing to destroy.
    EXPECT_EQ(1, s->destroyed);
}

TEST(TextureSourceTest, MemoryBlockSource)
{
    // A 4 x 4 image at 4 bytes a pixel, 64 bytes of 0x11.
    std::vector<u8> pixels(4 * 4 * 4, 0x11);
    TextureInfo::DataInfo info(TextureInfo::TT_2D, TextureInfo::PixelFormat::PF_NONE, 4, 4, 1, 1);
    SmartPtr<MemoryBlockTextureSource> s(new MemoryBlockTextureSource(info, pixels.data(), (u32)pixels.size(), "n"));
    const TextureSource::Data* a = s->LockLayers();
    EXPECT_EQ(a, s->LockLayers());
    u32 size = 0;
    // Layer 3, level 2 lies outside the one-layer, one-level description, yet the whole 64-byte
    // block comes back: this source ignores the layer and level asked for.
    const u8* block = static_cast<const u8*>(a->GetLayer(3, 2, size));
    EXPECT_EQ(64u, size);
    ASSERT_NE(nullptr, block);
    EXPECT_NE(pixels.data(), block);  // copied
    EXPECT_EQ(0x11, block[63]);
    // A memory block source reports hash 0.
    EXPECT_EQ(0u, s->GetHash());
    EXPECT_STREQ("<MemoryBlockTextureSource>", s->Debug_ToString().c_str());

    Listener l;
    s->OnDataChanged.RegisterCallee(&l, &Listener::OnData);
    s->OnFormatChanged.RegisterCallee(&l, &Listener::OnFormat);
    std::vector<u8> other(16, 0x22);
    // With false the record keeps the caller's pointer, since GetLayer then returns other.data()
    // itself, so that vector must outlive its use; the event's rectangle reaches 0x7FFFFFFF on
    // right and bottom to cover the whole image.
    s->UpdateData(other.data(), 16, false);
    EXPECT_EQ(1, l.data);
    EXPECT_EQ(0, l.format);
    EXPECT_EQ(0x7FFFFFFF, l.last.right);
    EXPECT_EQ(0x7FFFFFFF, l.last.bottom);
    EXPECT_EQ(other.data(), a->GetLayer(0, 0, size));
    EXPECT_EQ(16u, size);

    TextureInfo::DataInfo small(TextureInfo::TT_2D, TextureInfo::PixelFormat::PF_NONE, 2, 2, 1, 1);
    // A format update fires only the format event, and the record still locked in a sees the new 2
    // x 2 width.
    s->UpdateFormat(small, pixels.data(), 16, true);
    EXPECT_EQ(1, l.data);
    EXPECT_EQ(1, l.format);
    EXPECT_EQ(2, a->format.width);
    // Two unlocks balance the two locks above.
    s->UnlockLayers(a);
    s->UnlockLayers(a);
}

TEST(TextureSourceTest, DataBufferLayout)
{
    TextureDataBuffer b;
    // Three levels of a 4 x 4 image halve each side, 4 x 4, 2 x 2 and 1 x 1, which at 4 bytes a
    // texel give the 64, 16 and 4 bytes expected.
    b.format = TextureInfo::DataInfo(TextureInfo::TT_2D, TextureInfo::PixelFormat::PF_NONE, 4, 4, 2, 3);
    ASSERT_TRUE(b.GenerateLayers());
    const u32 expected[] = {64, 16, 4};
    const u8* previous = nullptr;
    // Level-major: all layers of level 0, then level 1, each 16-byte aligned.
    for (u32 m = 0; m < 3; ++m)
        for (u32 l = 0; l < 2; ++l)
        {
            u32 size = 0;
            const u8* p = static_cast<const u8*>(b.GetLayer(l, m, size));
            ASSERT_NE(nullptr, p);
            EXPECT_EQ(expected[m], size);
            if (previous != nullptr)
            {
                EXPECT_GT(p, previous);
            }
            // Every image starts a multiple of 16 bytes after the first, so even the 4-byte images
            // of level 2 sit 16 apart.
            EXPECT_EQ(0u, (uintptr_t)(p - static_cast<const u8*>(b.GetLayer(0, 0, size))) % 16);
            previous = p;
        }
    u32 size = 99;
    // Level 3 and layer 2 are out of range: null comes back and size keeps its 99.
    EXPECT_EQ(nullptr, b.GetLayer(1, 3, size));
    EXPECT_EQ(nullptr, b.GetLayer(2, 0, size));
    EXPECT_EQ(99u, size);

    // Descriptions beyond the limits are refused, not allocated.
    b.format = TextureInfo::DataInfo(TextureInfo::TT_3D, TextureInfo::PixelFormat::PF_NONE, 65535, 65535, 1, 1);
    EXPECT_FALSE(b.GenerateLayers());
    b.format = TextureInfo::DataInfo(TextureInfo::TT_3D, TextureInfo::PixelFormat::PF_NONE, 1, 1, 65535, 65535);
    EXPECT_FALSE(b.GenerateLayers());
    EXPECT_EQ(nullptr, b.GetLayer(0, 0, size));
}

namespace
{
// Every layer and level of a description, each a block of the given size.
class SizedImages : public TextureSource::Data
{
public:
    // The byte count GetLayer reports for every in-range image; the 64-byte buffer behind it does
    // not change with it.
    u32 size = 0;
    std::vector<u8> bytes = std::vector<u8>(64);
    const void* GetLayer(u32 layer, u32 mip, u32& out) const override
    {
        // Only the description's layer and level counts bound the request.
        if (layer >= format.layers || mip >= format.mipmaps)
            return nullptr;
        out = size;
        return bytes.data();
    }
};
}  // namespace

TEST(TextureSourceTest, ImagesWithNoByteSizeAreNeverComplete)
{
    TextureInfo::PixelFormat unknownBlocks = TextureInfo::PixelFormat::PF_DXT1;
    // A DXT1 description whose settings name a block variant with no known block size.
    unknownBlocks.compression.settings = 0x20;
    const struct
    {
        const char* what;
        TextureInfo::PixelFormat format;
        u16 layers, levels;
        u32 size;
        bool complete;
    } cases[] = {
        {"DXT1 8 x 8 with its four blocks", TextureInfo::PixelFormat::PF_DXT1, 1, 1, 32, true},
        {"DXT1 8 x 8 a byte short", TextureInfo::PixelFormat::PF_DXT1, 1, 1, 31, false},
        // A description of many layers and levels and no bytes once took seconds to accept.
        {"raw format of no bits, empty images", TextureInfo::PixelFormat::PF_NONE, 3000, 3000, 0, false},
        {"block variant we do not know, empty images", unknownBlocks, 1, 1, 0, false},
    };
    for (const auto& c : cases)
    {
        SizedImages images;
        images.format = TextureInfo::DataInfo(TextureInfo::TT_2D, c.format, 8, 8, c.layers, c.levels);
        images.size = c.size;
        // The second argument is how many levels to check.
        EXPECT_EQ(c.complete, HasCompleteImages(images, c.levels)) << c.what;
    }
}

namespace
{
// A Texture2D with no-op device hooks and a fixed hash, enough to construct one without a display.
class TestTexture : public Texture2D
{
public:
    void Set() override {}
    void UnSet(bool) override {}
    u32 GetHash() override { return 1234; }
    void DeviceLost(DisplayManager*) override {}
    void DeviceReset(DisplayManager*) override {}
};
}  // namespace

TEST(TextureSourceTest, NewTexture2DDefaults)
{
    Texture2DPtr t(new TestTexture());
    EXPECT_EQ(1u, t->GetWidth());
    EXPECT_EQ(1u, t->GetHeight());
    EXPECT_EQ(1u, t->GetRealWidth());
    EXPECT_EQ(1u, t->GetRealHeight());
    EXPECT_EQ(TextureInfo::TB_Blended, t->GetBlendMode());
    EXPECT_EQ(TextureInfo::TW_Clamp, t->m_textureWrapModeS);
    EXPECT_EQ(TextureInfo::TW_Clamp, t->m_textureWrapModeT);
    EXPECT_TRUE(t->GetAlphaMeshUVs().empty());
    EXPECT_TRUE(t->GetAlphaMeshIndices().empty());
    // The UV mesh ID equals the texture's hash, here 1234.
    EXPECT_EQ(t->GetHash(), t->GetUVMeshID());
    // The alternative loader is off by default.
    EXPECT_FALSE(Texture::UseAlternativeTextureLoader);
}
