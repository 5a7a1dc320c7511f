/*
 * Tests Tex3Format and TextureWriter::WriteTex3Format. The file is a 36-byte header, then an
 * opaque-start index, a UV point list, a u16 index list, a table of image sizes in layer-then-mip
 * order, and the images. The writer builds such a file from a locked TextureSource. The fixture
 * makes a private folder, registers a direct file system under "tex3test", writes through File and
 * rereads the result with stdio, so round trips can be compared byte for byte. Other tests build
 * files by hand with Tex3TestHeader and Bytes, to check which damaged files Read refuses and which
 * it reports as they stand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/TextureSourceLockTracking.h"
#include "Source/Texture/Writer/TextureWriter.h"
#include "TextureFileBuilders.h"

using namespace Ombrel;
using namespace Ombrel::TextureFileFormat;
using namespace texture_test;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;
typedef TextureInfo::NumberFormat NF;
typedef std::unique_ptr<const TextureSource::Data> DataPtr;

namespace
{

// Hands out one prepared record for every lock.
class FixedSource : public TextureSource
{
public:
    // Holds the pointer without owning it; the caller keeps the record alive while the writer uses
    // it.
    explicit FixedSource(const Data* data) : m_data(data) {}
    // Every lock returns the same record and unlock does nothing, so the source can be locked any
    // number of times.
    const Data* LockLayers() override { return m_data; }
    void UnlockLayers(const Data*) override {}
    u32 GetHash() override { return 0; }

private:
    const Data* m_data;
};

class Tex3FormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // File system roots are relative to the working folder.
        m_root = "/tmp/ombrel_tex3_test_" + std::to_string(getpid());
        // The folder name carries the process id, so concurrent runs do not share a folder.
        mkdir(m_root.c_str(), 0755);
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        m_previous = cwd;
        // Moving the working folder into the temporary folder makes the relative name "out.tex"
        // land there.
        ASSERT_EQ(0, chdir(m_root.c_str()));
        // The system is registered under the same hash that every File in these tests names.
        FileSystem_Direct* fs = new FileSystem_Direct();
        fs->Initialise(nullptr, false);
        FileManager::GetInstance().AddSystem(fs, StringHash("tex3test"), 5);
    }
    // Undoes SetUp: the system is unregistered, the file deleted and the old working folder
    // restored before the temporary folder is removed.
    void TearDown() override
    {
        FileManager::GetInstance().RemoveSystem(StringHash("tex3test"));
        std::remove((m_root + "/out.tex").c_str());
        ASSERT_EQ(0, chdir(m_previous.c_str()));
        rmdir(m_root.c_str());
    }

    // Writes the record through the registered file system, closes the file and reads it back byte
    // by byte from its full path. A failed reopen yields an empty vector after the expectation
    // fails.
    std::vector<u8> Write(const TextureSource::Data* data)
    {
        File file("out.tex", File::WRITE | File::CREATE | File::TRUNCATE, StringHash("tex3test"));
        EXPECT_TRUE(file.Open(nullptr));
        EXPECT_TRUE(TextureWriter::WriteTex3Format(file, TextureSourcePtr(new FixedSource(data))));
        file.Close();
        std::vector<u8> bytes;
        FILE* f = std::fopen((m_root + "/out.tex").c_str(), "rb");
        EXPECT_NE(nullptr, f);
        if (f == nullptr)
            return bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back((u8)c);
        std::fclose(f);
        return bytes;
    }

    std::string m_root;
    std::string m_previous;
};

// Builds a 2D buffer whose apparent size is w + 3 by h + 1, so the round trip can check the
// apparent size apart from the real one. GenerateLayers is called before any image is filled.
std::unique_ptr<TextureDataBuffer> MakeBuffer(const PixelFormat& fmt, u16 w, u16 h, u16 layers, u16 mips)
{
    std::unique_ptr<TextureDataBuffer> b(new TextureDataBuffer());
    b->format = TextureInfo::DataInfo(TextureInfo::TT_2D, fmt, w, h, layers, mips, w + 3, h + 1);
    EXPECT_TRUE(b->GenerateLayers());
    for (u32 l = 0; l < layers; ++l)
        for (u32 m = 0; m < mips; ++m)
        {
            u32 size = 0;
            u8* p = b->GetLayerWritable(l, m, size);
            // The fill mixes byte, layer and mip index, so a swapped or shifted image fails the
            // compare.
            for (u32 i = 0; i < size; ++i)
                p[i] = (u8)(i * 7 + l * 13 + m * 29);
        }
    return b;
}

// A Tex3 header: no compression, the number-format byte, four (bits, type) channel
// pairs, the real and apparent size and the counts.
Bytes Tex3TestHeader(u8 numberFormat, const u8 (&channels)[8], u16 width, u16 height, u16 layers, u16 mips)
{
    Bytes f;
    // The signature word is written little-endian, so its bytes land in the file as 0x54, 0x45,
    // 0x58, 0x01.
    f.u32_(0x01584554).u8_(0).u8_(0).u8_(0).u8_(numberFormat);
    for (u8 c : channels)
        f.u8_(c);
    // The apparent size repeats the real size; the header totals 36 bytes, the length ReadFormat
    // is later given.
    f.u32_(0).u16_(width).u16_(height).u16_(layers).u16_(mips).u32_(width).u32_(height);
    return f;
}

}  // namespace

TEST_F(Tex3FormatTest, WriteThenReadGivesBackEveryRawFormat)
{
    // The entries differ in channel order, widths, count, signedness or byte grouping, so each
    // field of the description must survive a write and read.
    const PixelFormat formats[] = {
        PixelFormat(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha)),
        PixelFormat(0, 0, CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red), CD(8, CD::Alpha), NF::MakeIntFormat(1, 4)),
        PixelFormat(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD()),
        PixelFormat(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(), NF::MakeIntFormat(1, 2)),
        PixelFormat(0, 0, CD(4, CD::Red), CD(4, CD::Green), CD(4, CD::Blue), CD(4, CD::Alpha), NF::MakeIntFormat(1, 2)),
        PixelFormat(0, 0, CD(5, CD::Red), CD(5, CD::Green), CD(5, CD::Blue), CD(1, CD::Alpha), NF::MakeIntFormat(1, 2)),
        PixelFormat(0, 0, CD(8, CD::Luminance), CD(), CD(), CD()),
        PixelFormat(0, 0, CD(8, CD::Luminance), CD(8, CD::Alpha), CD(), CD()),
        PixelFormat(0, 0, CD(8, CD::None), CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), NF::MakeIntFormat(1, 4)),
        PixelFormat(0, 0, CD(16, CD::Red, true), CD(16, CD::Green, true), CD(), CD(), NF::MakeIntFormat(2, 2)),
    };
    for (const PixelFormat& fmt : formats)
    {
        // 8 x 4 with two layers and three levels; the apparent size becomes 11 x 5.
        std::unique_ptr<TextureDataBuffer> b = MakeBuffer(fmt, 8, 4, 2, 3);
        // The UVs, indices and opaque start are nonempty, so the tables after the header go
        // through the round trip.
        b->uvs = {_Vector2<float>(0.f, 0.f), _Vector2<float>(1.f, 0.5f), _Vector2<float>(0.25f, 1.f)};
        b->uvTriList = {0, 1, 2, 2, 1, 0};
        b->opaqueStartIndex = 3;
        const std::vector<u8> bytes = Write(b.get());
        DataPtr d(Tex3Format::Read(bytes.data(), (u32)bytes.size()));
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(0, PixelFormat::Compare(fmt, d->format));
        EXPECT_EQ(0, TextureInfo::NumberFormat::Compare(fmt.numberFmt, d->format.numberFmt));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(fmt.channelInfo[c].Signed, d->format.channelInfo[c].Signed);
        EXPECT_EQ(8, d->format.width);
        EXPECT_EQ(4, d->format.height);
        EXPECT_EQ(2, d->format.layers);
        EXPECT_EQ(3, d->format.mipmaps);
        EXPECT_EQ(11u, d->format.apparentWidth);
        EXPECT_EQ(5u, d->format.apparentHeight);
        EXPECT_EQ(3u, d->opaqueStartIndex);
        ASSERT_EQ(3u, d->uvs.size());
        EXPECT_EQ(0.25f, d->uvs[2].x);
        EXPECT_EQ(b->uvTriList, d->uvTriList);
        for (u32 l = 0; l < 2; ++l)
            for (u32 m = 0; m < 3; ++m)
            {
                u32 a = 0, s = 0;
                const u8* expected = static_cast<const u8*>(b->GetLayer(l, m, a));
                const u8* got = static_cast<const u8*>(d->GetLayer(l, m, s));
                ASSERT_EQ(a, s);
                EXPECT_EQ(0, std::memcmp(expected, got, s));
                // The images point into the buffer that was read.
                EXPECT_TRUE(got >= bytes.data() && got + s <= bytes.data() + bytes.size());
            }
        // Writing the record that was read reproduces the file byte for byte.
        EXPECT_EQ(bytes, Write(d.get()));
    }
}

TEST_F(Tex3FormatTest, PackedBytesAndEmptyTables)
{
    Bytes f;
    // The bytes 1, 5, 0 and the number-format byte 0xB2 must come back unchanged through the round
    // trip.
    f.u32_(0x01584554).u8_(1).u8_(5).u8_(0).u8_(0xB2);
    // Channel 0's type byte 0x84 must read as a signed Blue channel; the unused fourth pair is
    // zero.
    f.u8_(8).u8_(0x84).u8_(8).u8_(3).u8_(8).u8_(2).u8_(0).u8_(0);
    // Layers 0 with two mips leaves the size table empty, so the three zero counts close the
    // meaningful bytes.
    f.u32_(0).u16_(4).u16_(4).u16_(0).u16_(2).u32_(4).u32_(4).u32_(0).u32_(0).u32_(0);
    f.fill(5, 0xEE);  // bytes after the last image are ignored
    DataPtr d(Tex3Format::Read(f.b.data(), (u32)f.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, d->format.numberFmt.floatingPoint);
    EXPECT_EQ(3, d->format.numberFmt.endianGroupSize);
    EXPECT_EQ(2, d->format.numberFmt.endianNumGroups);
    EXPECT_EQ(1, d->format.channelInfo[0].Signed);
    EXPECT_EQ(CD::Blue, d->format.channelInfo[0].Type);
    EXPECT_EQ(0, d->format.layers);
    // Starting at 77 shows that a failed lookup leaves size untouched.
    u32 size = 77;
    EXPECT_EQ(nullptr, d->GetLayer(0, 0, size));
    EXPECT_EQ(77u, size);
    EXPECT_EQ(0, d->format.texelBounds.right);
    const std::vector<u8> back = Write(d.get());
    // The writer drops the five trailing bytes and otherwise reproduces the file. Offsets 7 and 9
    // are the number-format byte and the first channel-type byte.
    ASSERT_EQ(f.b.size() - 5, back.size());
    EXPECT_EQ(0xB2, back[7]);
    EXPECT_EQ(0x84, back[9]);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), f.b.begin()));

    // A zero-sized image points at the current position.
    Bytes z;
    // Twelve zero bytes stand for the compression, number-format and channel bytes; a 1 x 1 image
    // with one layer and one level follows.
    z.u32_(0x01584554).fill(12, 0).u32_(0).u16_(1).u16_(1).u16_(1).u16_(1).u32_(1).u32_(1).u32_(0).u32_(0).u32_(0);
    // The only size entry is 0 and no image bytes follow, so the image points at the end of the
    // buffer.
    z.u32_(0);
    d.reset(Tex3Format::Read(z.b.data(), (u32)z.b.size()));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(z.b.data() + z.b.size(), d->GetLayer(0, 0, size));
    EXPECT_EQ(0u, size);

    // Only the description.
    d.reset(Tex3Format::ReadFormat(f.b.data(), 36));
    // 36 bytes is exactly the header.
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(4, d->format.width);
}

TEST_F(Tex3FormatTest, BadFilesAreRejected)
{
    // A 2 x 2 RGBA8888 header, whose single image needs 16 bytes.
    const auto header = [](u16 layers, u16 mips) {
        const u8 rgba8888[8] = {8, CD::Red, 8, CD::Green, 8, CD::Blue, 8, CD::Alpha};
        return Tex3TestHeader(0, rgba8888, 2, 2, layers, mips);
    };
    struct Case
    {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases;
    {
        Bytes f;
        // Only the fourth signature byte differs from a valid file.
        f.u8_(0x54).u8_(0x45).u8_(0x58).u8_(0x02).fill(60, 0);
        cases.push_back({"fourth signature byte not 1", f});
    }
    {
        Bytes f = header(1, 1);
        // 30 bytes stop inside the 36-byte header.
        f.b.resize(30);
        cases.push_back({"header cut short", f});
    }
    {
        Bytes f = header(1, 1);
        // An image of 17 bytes with only 16 left in the file is refused.
        f.u32_(0).u32_(0).u32_(0).u32_(17).fill(16, 0);
        cases.push_back({"image past the end", f});
    }
    {
        Bytes f = header(1, 2);
        // The table promises two sizes but the file ends after the first, and that entry's 16-byte
        // image is missing too.
        f.u32_(0).u32_(0).u32_(0).u32_(16);
        cases.push_back({"file ends inside the size table before an image", f});
    }
    for (const Case& c : cases)
        EXPECT_EQ(nullptr, Tex3Format::Read(c.file.b.data(), (u32)c.file.b.size())) << c.what;
    // A null pointer with size 0 gives no record.
    EXPECT_EQ(nullptr, Tex3Format::Read(nullptr, 0));
}

// The reader reports what the file says; what cannot be used is refused where it is used
// (conversion, upload, the clipper), not here.
TEST_F(Tex3FormatTest, RecordsReportWhatTheFileSays)
{
    const PixelFormat rgb565(0, 0, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue), CD(), NF::MakeIntFormat(1, 2));
    const auto header = [](u16 layers, u16 mips) {
        // RGB565 as a little-endian word (two 1-byte groups), 4 x 4.
        const u8 rgb565Channels[8] = {5, CD::Red, 6, CD::Green, 5, CD::Blue, 0, CD::None};
        return Tex3TestHeader(0x01, rgb565Channels, 4, 4, layers, mips);
    };
    struct Case
    {
        const char* what;
        Bytes file;
        u32 opaqueStart, uvs, indices;
        // Per (layer, mip) in order: the size GetLayer reports.
        std::vector<u32> sizes;
    };
    std::vector<Case> cases;
    {
        // Level 0 whole, level 1 of size 0 (the format's own edge case) pointing at the next byte.
        Bytes f = header(1, 2);
        // The table holds 32 and 0; the second image starts where the first ends, which is the end
        // of the buffer.
        f.u32_(0).u32_(0).u32_(0).u32_(32).u32_(0).fill(32, 0x5A);
        cases.push_back({"level of size 0", f, 0, 0, 0, {32, 0}});
    }
    {
        Bytes f = header(2, 1);
        // The empty image is layer 0's and points where layer 1's 32 bytes begin.
        f.u32_(0).u32_(0).u32_(0).u32_(0).u32_(32).fill(32, 0x5A);
        cases.push_back({"level 0 of size 0", f, 0, 0, 0, {0, 32}});
    }
    {
        Bytes f = header(1, 1);
        // An opaque start of 4 with no indices is still reported.
        f.u32_(4).u32_(0).u32_(0).u32_(32).fill(32, 0);
        cases.push_back({"opaque start beyond the indices", f, 4, 0, 0, {32}});
    }
    {
        Bytes f = header(1, 1);
        // Two UV points and indices 0, 1, 2, so index 2 names a point that does not exist.
        f.u32_(0).u32_(2).f32_(0).f32_(0).f32_(1).f32_(1).u32_(3).u16_(0).u16_(1).u16_(2).u32_(32).fill(32, 0);
        cases.push_back({"index beyond the UV points", f, 0, 2, 3, {32}});
    }
    {
        Bytes f = header(1, 1);
        // 4 x 4 RGB565 needs 32 bytes; the 8 given are reported as they stand.
        f.u32_(0).u32_(0).u32_(0).u32_(8).fill(8, 0);
        cases.push_back({"image smaller than its description", f, 0, 0, 0, {8}});
    }
    {
        Bytes f = header(1, 1);
        // Two points are declared but only three floats follow, so one whole point is kept and the
        // missing size entry reads as 0.
        f.u32_(3).u32_(2).f32_(0).f32_(0).f32_(1);
        cases.push_back({"file ends inside the UV list", f, 3, 1, 0, {0}});
    }
    {
        Bytes f = header(1, 1);
        // 0x40000000 points would need 8 GiB of floats; with one float present, none is kept.
        f.u32_(0).u32_(0x40000000).f32_(0);
        cases.push_back({"huge UV count", f, 0, 0, 0, {0}});
    }
    {
        Bytes f = header(2, 2);
        // After the three counts come two of the four sizes and one stray byte; the sizes not in
        // the file read as 0.
        f.u32_(0).u32_(0).u32_(0).u32_(0).u32_(0).u8_(0);
        cases.push_back({"file ends inside the size table", f, 0, 0, 0, {0, 0, 0, 0}});
    }
    {
        // 4 x 10^9 sizes declared; nothing is allocated for those the file does not hold.
        Bytes f = header(0xFFFF, 0xFFFF);
        // The three counts are zero, and the 64 bytes give the first sixteen table entries, all
        // zero.
        f.u32_(0).u32_(0).u32_(0).fill(64, 0);
        cases.push_back({"size table larger than the file", f, 0, 0, 0, {0, 0, 0}});
    }
    for (const Case& c : cases)
    {
        const std::vector<u8>& b = c.file.b;
        DataPtr d(Tex3Format::Read(b.data(), (u32)b.size()));
        ASSERT_NE(nullptr, d) << c.what;
        EXPECT_EQ(0, PixelFormat::Compare(rgb565, d->format)) << c.what;
        EXPECT_EQ(c.opaqueStart, d->opaqueStartIndex) << c.what;
        EXPECT_EQ(c.uvs, d->uvs.size()) << c.what;
        EXPECT_EQ(c.indices, d->uvTriList.size()) << c.what;
        const u8* expected = nullptr;
        for (size_t i = 0; i < c.sizes.size(); ++i)
        {
            // The table runs layer by layer, so with two mips entry 3 is layer 1, mip 1.
            const u32 layer = (u32)(i / d->format.mipmaps), mip = (u32)(i % d->format.mipmaps);
            u32 size = 77;
            const u8* image = static_cast<const u8*>(d->GetLayer(layer, mip, size));
            ASSERT_NE(nullptr, image) << c.what << " " << i;
            EXPECT_EQ(c.sizes[i], size) << c.what << " " << i;
            EXPECT_TRUE(image >= b.data() && image + size <= b.data() + b.size()) << c.what << " " << i;
            // Images follow each other: an empty one points where the next starts.
            if (expected != nullptr)
            {
                EXPECT_EQ(expected, image) << c.what << " " << i;
            }
            expected = image + size;
        }
    }
    // The last entry of the huge table reads as empty too.
    const Case& huge = cases.back();
    DataPtr d(Tex3Format::Read(huge.file.b.data(), (u32)huge.file.b.size()));
    u32 size = 77;
    // 0xFFFE is the last index for 0xFFFF layers and mips. It lies far beyond the file, yet reads
    // as an empty image at the buffer's end.
    EXPECT_EQ(huge.file.b.data() + huge.file.b.size(), d->GetLayer(0xFFFE, 0xFFFE, size));
    EXPECT_EQ(0u, size);
}

TEST_F(Tex3FormatTest, WriterRefusesUnwritableFilesAndEmptySources)
{
    // The buffer only serves as something to lock; each write below fails for another reason.
    std::unique_ptr<TextureDataBuffer> b = MakeBuffer(PixelFormat::PF_NONE, 2, 2, 1, 1);
    // This File allows only reading and is never opened.
    File readOnly("out.tex", File::READ, StringHash("tex3test"));
    EXPECT_FALSE(TextureWriter::WriteTex3Format(readOnly, TextureSourcePtr(new FixedSource(b.get()))));
    File file("out.tex", File::WRITE | File::CREATE | File::TRUNCATE, StringHash("tex3test"));
    ASSERT_TRUE(file.Open(nullptr));
    // Even on an open file, a source whose lock yields null, and an empty source pointer, both
    // give false.
    EXPECT_FALSE(TextureWriter::WriteTex3Format(file, TextureSourcePtr(new FixedSource(nullptr))));
    EXPECT_FALSE(TextureWriter::WriteTex3Format(file, TextureSourcePtr()));
    file.Close();
}
