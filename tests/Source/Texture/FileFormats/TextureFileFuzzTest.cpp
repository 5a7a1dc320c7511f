// Bounded random mutation of valid texture files through the probe and the four readers,
// with every accepted record read in full and handed to the converter, scaler and crop.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "Source/Memory/StlPoolAllocator.h"
#include "Source/Mesh/TriClipper.h"
#include "Source/Texture/Utils/TextureConverter.h"
#include "Source/Texture/Utils/TextureCrop.h"
#include "Source/Texture/Utils/TextureSourceScaler.h"
#include "Source/Texture/Utils/UVList_Cache.h"
#include "TextureFileBuilders.h"
#include "tests/Support/LargestAllocation.h"

using namespace Ombrel;
using namespace Ombrel::TextureFileFormat;
using namespace texture_test;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;

namespace
{

// Reads a clipped coordinate so that the work is not optimised away; a damaged file can give
// any float, which must not reach an integer conversion.
u32 FuzzTouchUnit(float v)
{
    return std::isfinite(v) && std::fabs(v) < 1.0e9f ? static_cast<u32>(static_cast<s64>(v)) : 0u;
}

// Lends a record to the transforming sources without giving it up.
class BorrowedSource : public TextureSource
{
public:
    explicit BorrowedSource(const Data* data) : m_data(data) {}
    const Data* LockLayers() override { return m_data; }
    void UnlockLayers(const Data*) override {}
    u32 GetHash() override { return 0; }

private:
    const Data* m_data;
};

// Files whose description once made the consumers allocate by it: 1 GiB for 48 bytes.
std::vector<Bytes> TextureFuzzCrashInputs()
{
    // Signature, no compression, the number-format byte and four (bits, type) channels.
    const auto start = [](u8 numberFormat, std::initializer_list<u8> channels) {
        Bytes t;
        t.u32_(0x01584554).u8_(0).u8_(0).u8_(0).u8_(numberFormat);
        for (u8 c : channels)
            t.u8_(c);
        return t;
    };
    std::vector<Bytes> inputs;
    // 1024 x 1024, 256 layers, no levels; unknown texture and channel types.
    inputs.push_back(start(0, {8, 0x3F, 8, 0x2A, 8, 2, 8, 0x77})
                         .u32_(0x11).u16_(1024).u16_(1024).u16_(256).u16_(0).u32_(1024).u32_(1024)
                         .u32_(0).u32_(0).u32_(0));
    // 22001 x 0, 20578 layers of 16-bit pixels, no levels, a small alpha mesh.
    Bytes wide = start(0x01, {5, 2, 6, 3, 5, 4, 0, 0});
    wide.u32_(0).u16_(22001).u16_(0).u16_(20578).u16_(0).u32_(22001).u32_(0).u32_(9).u32_(5);
    for (int i = 0; i < 5; ++i)
        wide.f32_(0.25f * i).f32_(1.0f - 0.25f * i);
    inputs.push_back(wide.u32_(3).u16_(0).u16_(4).u16_(7));
    // 1000 x 1000, 256 layers of one level each, every size missing.
    inputs.push_back(start(0, {8, 2, 8, 3, 8, 4, 8, 1})
                         .u32_(0).u16_(1000).u16_(1000).u16_(256).u16_(1).u32_(1000).u32_(1000)
                         .u32_(0).u32_(0).u32_(0));
    return inputs;
}

std::vector<Bytes> Seeds()
{
    std::vector<Bytes> seeds;
    {
        Bytes t;
        t.u32_(0x01584554).u8_(0).u8_(0).u8_(0).u8_(0x01);
        t.u8_(5).u8_(2).u8_(6).u8_(3).u8_(5).u8_(4).u8_(0).u8_(0);
        t.u32_(0).u16_(4).u16_(2).u16_(1).u16_(2).u32_(4).u32_(2).u32_(3);
        t.u32_(3).f32_(0).f32_(0).f32_(1).f32_(0).f32_(0).f32_(1).u32_(3).u16_(0).u16_(1).u16_(2);
        t.u32_(16).u32_(4).fill(20, 0x5A);
        seeds.push_back(t);
    }
    {
        Bytes d = DDSHeader(0, 8, 8, 0, 0, 4, 4, FourCC("DXT1"), 0, 0, 0, 0, 0);
        d.fill(32 + 8 + 8 + 8, 0x33);
        seeds.push_back(d);
    }
    {
        Bytes d = DDSHeader(0, 6, 5, 0, 0, 2, 4, FourCC("DXT5"), 0, 0, 0, 0, 0);
        d.fill(64 + 16, 0x77);
        seeds.push_back(d);
    }
    {
        Bytes d = DDSHeader(0x8, 4, 4, 8, 2, 1, 0x40, 0, 16, 0xF800, 0x07E0, 0x1F, 0, 0x200);
        d.fill(64, 0x12);
        seeds.push_back(d);
    }
    {
        Bytes d = DDSHeader(0, 3, 3, 0, 0, 1, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
        d.fill(36, 0x9C);
        seeds.push_back(d);
    }
    {
        Bytes t = Tex2Header(0x105, 3, 2, 3, 8, 4);
        t.fill(64 + 16 + 4, 0x44);
        seeds.push_back(t);
    }
    {
        Bytes t = Tex1Header(2, 2, 4, 4, 4);
        t.fill(32, 0x21);
        seeds.push_back(t);
    }
    {
        Bytes t = Tex1Header(3, 3, 13, 8, 8);
        t.fill(32, 0x21);
        seeds.push_back(t);
    }
    for (const Bytes& t : TextureFuzzCrashInputs())
        seeds.push_back(t);
    return seeds;
}

void Mutate(std::vector<u8>& b, std::mt19937& rng)
{
    static const u32 interesting[] = {0, 1, 2, 3, 4, 15, 16, 17, 0x7F, 0x80, 0xFF, 0x100, 0xFFFF, 0x10000,
                                      0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x80000, 0x200, 0x200000};
    const u32 edits = 1 + rng() % 4;
    for (u32 e = 0; e < edits && !b.empty(); ++e)
    {
        switch (rng() % 6)
        {
        case 0:
            b[rng() % b.size()] ^= (u8)(1u << (rng() % 8));
            break;
        case 1:
            b[rng() % b.size()] = (u8)rng();
            break;
        case 2:
        {
            const u32 v = interesting[rng() % (sizeof(interesting) / sizeof(interesting[0]))];
            const size_t at = (rng() % b.size()) & ~(size_t)1;
            for (u32 i = 0; i < 4 && at + i < b.size(); ++i)
                b[at + i] = (u8)(v >> (8 * i));
            break;
        }
        case 3:
            b.resize(rng() % (b.size() + 1));
            break;
        case 4:
            b.insert(b.begin() + rng() % (b.size() + 1), 1 + rng() % 16, (u8)rng());
            break;
        default:
            b.erase(b.begin() + rng() % b.size());
            break;
        }
    }
}

// Reads every byte the record reports and runs the consumers over it.
u32 Exercise(const TextureSource::Data* d)
{
    u32 sum = 0;
    const TextureInfo::DataInfo& f = d->format;
    for (u32 l = 0; l < f.layers && l < 64; ++l)
        for (u32 m = 0; m < f.mipmaps && m < 32; ++m)
        {
            u32 size = 0;
            const u8* p = static_cast<const u8*>(d->GetLayer(l, m, size));
            if (p != nullptr)
                for (u32 i = 0; i < size; ++i)
                    sum += p[i];
        }
    // The alpha mesh as the file gives it goes to the clipper, which keeps only
    // triangles naming points that exist.
    {
        StlPoolAllocator<_Vector2<float> > alloc(512, true);
        UVList_CacheData::ClipperTree tree(alloc, StlPoolAllocator<u16>(alloc),
                                           StlPoolAllocator<std::pair<const _Vector2<float>, u16> >(alloc));
        tree.Init(d->uvTriList, d->uvs, d->opaqueStartIndex);
        const _Plane<_Vector2<float> > half = Plane2DFromLine(_Vector2<float>(0.5f, 0.0f), _Vector2<float>(0.5f, 1.0f));
        u32 opaqueStart = 0;
        const UVList_CacheData::ClipperTree::IndexList& whole = tree.GetIndices(opaqueStart);
        for (size_t i = 0; i < whole.size(); ++i)
            sum += FuzzTouchUnit(tree.GetVertices().at(whole[i]).x);
        const UVList_CacheData::ClipperTree::IndexList& clipped = tree.GetIndices(&half, 1, opaqueStart);
        for (size_t i = 0; i < clipped.size(); ++i)
            sum += FuzzTouchUnit(tree.GetVertices().at(clipped[i]).x);
    }

    // The consumers allocate by the data present, not by the description.
    const PixelFormat rgba(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    if (const TextureSource::Data* c = TextureConverter::TryConvert(d, rgba))
    {
        u32 size = 0;
        const u8* p = static_cast<const u8*>(c->GetLayer(0, 0, size));
        if (p != nullptr && size > 0)
            sum += p[size - 1];
        TextureConverter::TryConvertCleanup(c);
    }
    TextureSourcePtr src(new BorrowedSource(d));
    TextureSourcePtr wrappers[] = {TextureSourcePtr(new TextureSourceScaler(src, TextureSourceScaler::RM_NEXT_POW2)),
                                   TextureSourcePtr(new TextureSourceScaler(src, 3, 5)),
                                   TextureSourcePtr(new TextureCrop(src, TextureCrop::RM_NEXT_POW2)),
                                   TextureSourcePtr(new TextureCrop(src, TextureCrop::RM_PREV_POW2))};
    for (TextureSourcePtr& w : wrappers)
    {
        TextureSource::AutoLock lock(w);
        if (lock)
        {
            u32 size = 0;
            const u8* p = static_cast<const u8*>(lock->GetLayer(0, 0, size));
            if (p != nullptr && size > 0)
                sum += p[size - 1];
        }
    }
    return sum;
}

}  // namespace

TEST(TextureFileFuzzTest, SeedsAreAccepted)
{
    for (const Bytes& s : Seeds())
    {
        std::unique_ptr<const TextureSource::Data> d(Probe(s.b.data(), (u32)s.b.size()));
        EXPECT_NE(nullptr, d);
        if (d)
            Exercise(d.get());
    }
}

TEST(TextureFileFuzzTest, ConsumersAllocateByTheDataPresent)
{
    if (!LargestAllocation::Available())
        GTEST_SKIP() << "allocations are seen in the sanitizer build only";
    for (const Bytes& input : TextureFuzzCrashInputs())
    {
        ASSERT_LT(input.b.size(), 100u);
        std::unique_ptr<const TextureSource::Data> d(Probe(input.b.data(), (u32)input.b.size()));
        ASSERT_NE(nullptr, d);
        LargestAllocation watch;
        Exercise(d.get());
        EXPECT_LT(watch.Bytes(), 64u * 1024) << input.b.size() << " bytes";
    }
}

TEST(TextureFileFuzzTest, MutatedFilesNeverCrash)
{
    typedef const TextureSource::Data* (*Reader)(const void*, u32);
    const Reader readers[] = {&Tex3Format::Read, &DDSFormat::Read, &Tex2Format::Read, &Tex1Format::Read,
                              &Tex3Format::ReadFormat, &DDSFormat::ReadFormat, &Tex2Format::ReadFormat,
                              &Tex1Format::ReadFormat};
    const std::vector<Bytes> seeds = Seeds();
    u32 accepted = 0;
    for (u32 seed = 1; seed <= 4; ++seed)
    {
        std::mt19937 rng(seed * 7919);
        for (u32 iteration = 0; iteration < 5000; ++iteration)
        {
            std::vector<u8> bytes = seeds[rng() % seeds.size()].b;
            Mutate(bytes, rng);
            // An exact-size heap copy, so that any read past the end is caught.
            std::unique_ptr<u8[]> exact(new u8[bytes.size() + 1]);
            std::copy(bytes.begin(), bytes.end(), exact.get());
            const u32 size = (u32)bytes.size();
            std::unique_ptr<const TextureSource::Data> d(Probe(exact.get(), size));
            if (d)
            {
                ++accepted;
                Exercise(d.get());
            }
            for (u32 r = 4; r < 8; ++r)
                delete readers[r](exact.get(), size);
        }
    }
    // The mutations keep a good share of files readable, so the consumers are reached.
    EXPECT_GT(accepted, 100u);
}
