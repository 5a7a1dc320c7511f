/*
 * Writes RGBA images to PNG files and reads them back, checking that the pixels and size survive
 * and that a reused image is resized to the new picture. It also checks that truncated files are
 * refused and leave the image emptied. A header claiming a size far beyond what its bytes can hold
 * must be refused before any large allocation. The helpers build such files by hand, chunk by
 * chunk, each chunk carrying its CRC.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PlatformStandIn/PngFile.h"
#include "tests/Support/LargestAllocation.h"

namespace
{

// The process id in the name keeps separate test processes from writing the same file.
std::string PngTestPath(const char* name)
{
    return std::string(OMBREL_BINARY_DIR) + "/png_test_" + std::to_string(getpid()) + "_" + name;
}

// A missing or unreadable file yields an empty vector rather than an error.
std::vector<uint8_t> PngTestRead(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
    {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back((uint8_t)c);
        std::fclose(f);
    }
    return bytes;
}

void PngTestWrite(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty byte list still creates the file, so the zero-length case reads an existing empty
    // file.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// This is the bit-by-bit reflected CRC-32 that PNG chunks carry. `0u - (crc & 1)` is all ones when
// the low bit is set and zero otherwise, so the polynomial is XORed in only then.
uint32_t PngTestCrc(const std::vector<uint8_t>& bytes, size_t from)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i)
    {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PngTestU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(v >> shift));
}

// The CRC covers the four type bytes plus the data, but not the length; hence the separate `typed`
// buffer.
void PngTestChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PngTestU32(out, (uint32_t)data.size());
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PngTestU32(out, PngTestCrc(typed, 0));
}

// A well-formed header for an RGBA image of the given size, then a few bytes of image
// data and the end chunk.
std::vector<uint8_t> PngTestHeaderOnly(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PngTestU32(ihdr, width);
    PngTestU32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    PngTestChunk(png, "IHDR", ihdr);
    PngTestChunk(png, "IDAT", {0x78, 0x9C, 0x62, 0x60, 0x00, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0x00});
    PngTestChunk(png, "IEND", {});
    return png;
}

} // namespace

TEST(PngFile, WrittenImageReadsBack)
{
    StandIn::RgbaImage image;
    image.width = 3;
    image.height = 2;
    // A 3 x 2 image at 4 bytes per pixel needs exactly 24 bytes.
    for (int i = 0; i < 24; ++i)
        image.pixels.push_back((uint8_t)(i * 10));
    const std::string path = PngTestPath("round.png");
    ASSERT_TRUE(StandIn::WritePng(path, image));
    StandIn::RgbaImage read;
    ASSERT_TRUE(StandIn::ReadPng(path, read));
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.pixels, image.pixels);

    // Into an image that held a larger picture: only the new pixels, at the new size.
    StandIn::RgbaImage used;
    used.width = 40;
    used.height = 30;
    used.pixels.assign(40 * 30 * 4, 0xAB);
    ASSERT_TRUE(StandIn::ReadPng(path, used));
    EXPECT_EQ(used.width, 3);
    EXPECT_EQ(used.height, 2);
    EXPECT_EQ(used.pixels, image.pixels);
    std::remove(path.c_str());
}

// Each is refused with the image left empty; the leak check at exit sees anything a
// refusal left behind.
TEST(PngFile, DamagedFilesAreRefusedWithoutLeaks)
{
    StandIn::RgbaImage image;
    image.width = 64;
    image.height = 64;
    for (int i = 0; i < 64 * 64 * 4; ++i)
        image.pixels.push_back((uint8_t)(i * 7 + i / 256));
    const std::string whole = PngTestPath("whole.png");
    ASSERT_TRUE(StandIn::WritePng(whole, image));
    const std::vector<uint8_t> bytes = PngTestRead(whole);
    std::remove(whole.c_str());
    ASSERT_GT(bytes.size(), 100u);

    const std::string cut = PngTestPath("cut.png");
    // The cut points are: nothing; the 8-byte signature alone; partway through the header; partway
    // through the data; and size - 13, which drops the 12-byte end chunk plus one byte before it.
    for (size_t length : {size_t(0), size_t(8), size_t(20), size_t(40), bytes.size() / 2, bytes.size() - 13})
    {
        PngTestWrite(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + (long)length));
        // Starting from a filled 64 x 64 image shows that a refusal clears the width and pixels
        // rather than leaving the old ones.
        StandIn::RgbaImage read = image;
        EXPECT_FALSE(StandIn::ReadPng(cut, read)) << length;
        EXPECT_EQ(read.width, 0) << length;
        EXPECT_TRUE(read.pixels.empty()) << length;
    }
    std::remove(cut.c_str());
}

TEST(PngFile, SizesTheFileCannotHoldAreRefusedBeforeAllocating)
{
    const std::vector<uint8_t> huge = PngTestHeaderOnly(16384, 16384);
    // The size is 8 signature bytes + 25 for the header chunk (12 framing + 13 data) + 23 for the
    // 11-byte data chunk + 12 for the empty end chunk = 68. Meanwhile 16384 x 16384 x 4 is 1 GiB
    // of pixels.
    ASSERT_EQ(huge.size(), 68u);
    const std::string path = PngTestPath("huge.png");
    PngTestWrite(path, huge);
    StandIn::RgbaImage read;
    {
        LargestAllocation watch;
        EXPECT_FALSE(StandIn::ReadPng(path, read));
        // The allocation bound is checked only where the largest allocation can be measured;
        // elsewhere just the refusal is.
        if (LargestAllocation::Available())
        {
            EXPECT_LT(watch.Bytes(), 1u << 20);
        }
    }
    EXPECT_TRUE(read.pixels.empty());

    // A small image of the same kind is let through to libpng, which finds the data short.
    PngTestWrite(path, PngTestHeaderOnly(4, 4));
    EXPECT_FALSE(StandIn::ReadPng(path, read));
    std::remove(path.c_str());
}
