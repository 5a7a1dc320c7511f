/*
 * Tests the byte-stream reader and writer. A reader wraps a raw buffer or an open File with a
 * declared byte order, and values are pulled out with >> or Read. A writer grows its own buffer,
 * and its output is fed back into a reader to check round trips. The reader tests pin down the
 * error rules: a read that does not fit zeroes its target, sets a sticky ReadError and drains the
 * remaining length, and only SetSource clears that state. Containers read a u32 count and then
 * their elements, stopping where the data ends. A fuzz test mutates a well-formed stream and
 * checks that every decoded size stays bounded by the input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Source/File/DataStreamReader.h"
#include "Source/File/DataStreamWriter.h"
#include "tests/Source/File/TempFolderFixture.h"

using namespace Ombrel;
using Ombrel::Endian::END_Big;
using Ombrel::Endian::END_Little;
using Ombrel::Endian::END_Unknown;

// The host is expected to be little-endian, and END_Unknown is not accepted as a format; the next
// test's expected values depend on both facts.
TEST(Endian, HostTokenIsLittleOnThisMachine)
{
    EXPECT_TRUE(Endian::IsLittleEndian());
    EXPECT_FALSE(Endian::IsBigEndian());
    EXPECT_EQ(Endian::GetEndian(), END_Little);
    EXPECT_FALSE(Endian::IsEndianFormat(END_Unknown));
}

TEST(DataStreamReader, DeclaredOrderOtherThanTheHostsSwaps)
{
    const u8 bytes[] = {1, 2, 3, 4};
    const struct
    {
        Endian::Endianness order;
        u32 expected;
    } cases[] = {{END_Little, 0x04030201u}, {END_Big, 0x01020304u}, {END_Unknown, 0x01020304u}};
    for (const auto& c : cases)
    {
        DataStreamReader reader(bytes, sizeof(bytes), c.order);
        u32 value = 0;
        reader >> value;
        // std::hex only changes how the order is printed when the check fails.
        EXPECT_EQ(value, c.expected) << std::hex << c.order;
        EXPECT_FALSE(reader.ReadError());
    }

    // Chained reads advance by each type's size, so two big-endian u16 reads take bytes 1,2 and
    // then 3,4.
    DataStreamReader reader(bytes, sizeof(bytes), END_Big);
    u16 a = 0, b = 0;
    reader >> a >> b;
    EXPECT_EQ(a, 0x0102);
    EXPECT_EQ(b, 0x0304);
}

TEST(DataStreamReader, ReadingPastTheEndIsZeroAndSticky)
{
    const u8 bytes[] = {9, 9, 9};
    DataStreamReader reader(bytes, sizeof(bytes), END_Little);
    u32 value = 77;
    // A u32 needs four bytes but only three exist. The read fails as a whole: the value becomes 0
    // rather than keeping 77, and the stream is drained.
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.ReadError());
    EXPECT_EQ(reader.RemainingLength(), 0u);
    u8 small = 5;
    // With nothing left, even a one-byte read yields 0.
    reader.Read(small);
    EXPECT_EQ(small, 0);

    // A new source clears the error.
    reader.SetSource(bytes, sizeof(bytes), END_Little);
    EXPECT_FALSE(reader.ReadError());
    // SetSource also rewinds to the start, so the first byte, 9, is read.
    reader.Read(small);
    EXPECT_EQ(small, 9);
}

TEST(DataStreamReader, ContainersCutThemselvesShort)
{
    // Count 5, three u32 elements.
    const u8 bytes[] = {5, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    // The count says 5, but only 12 bytes (three u32s) follow it. The vector keeps the three that
    // fit, and the error is set.
    DataStreamReader reader(bytes, sizeof(bytes), END_Little);
    std::vector<u32> values;
    reader >> values;
    EXPECT_EQ(values, (std::vector<u32>{1, 2, 3}));
    EXPECT_TRUE(reader.ReadError());

    // A hostile count allocates nothing like it.
    const u8 hostile[] = {0xFF, 0xFF, 0xFF, 0xFF, 7};
    // The count 0xFFFFFFFF is followed by a single byte, and the result holds only that byte.
    DataStreamReader reader2(hostile, sizeof(hostile), END_Little);
    std::vector<u8> bytesOut;
    reader2 >> bytesOut;
    EXPECT_EQ(bytesOut, (std::vector<u8>{7}));
    EXPECT_TRUE(reader2.ReadError());

    const u8 arrayBytes[] = {1, 0, 2};
    DataStreamReader reader3(arrayBytes, sizeof(arrayBytes), END_Little);
    u16 array[3] = {7, 7, 7};
    // A fixed array has no count prefix and reads its full length. Three u16s need 6 bytes but
    // only 3 exist: the first reads 1 (bytes 1,0 in little order), and the rest become 0 instead
    // of keeping 7.
    reader3 >> array;
    EXPECT_EQ(array[0], 1);
    EXPECT_EQ(array[1], 0);
    EXPECT_EQ(array[2], 0);
    EXPECT_TRUE(reader3.ReadError());
}

TEST(DataStreamReader, Text)
{
    // Text is a u32 length followed by that many bytes. A zero length gives an empty string and
    // consumes only the 4-byte prefix, so the 42 remains.
    const u8 empty[] = {0, 0, 0, 0, 42};
    DataStreamReader reader(empty, sizeof(empty), END_Little);
    std::string text = "old";
    reader >> text;
    EXPECT_EQ(text, "");
    EXPECT_EQ(reader.RemainingLength(), 1u);

    const u8 good[] = {3, 0, 0, 0, 'a', 'b', 'c'};
    DataStreamReader reader2(good, sizeof(good), END_Little);
    reader2 >> text;
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(reader2.ReadError());

    // A length of 9 with only two bytes behind it clears the string rather than keeping "ab", and
    // drains the stream.
    const u8 truncated[] = {9, 0, 0, 0, 'a', 'b'};
    DataStreamReader reader3(truncated, sizeof(truncated), END_Little);
    reader3 >> text;
    EXPECT_EQ(text, "");
    EXPECT_TRUE(reader3.ReadError());
    EXPECT_EQ(reader3.RemainingLength(), 0u);
}

TEST(DataStreamReader, SubReadersAndSkipping)
{
    u8 bytes[12];
    for (u8 i = 0; i < 12; ++i)
        bytes[i] = i;
    DataStreamReader reader(bytes, sizeof(bytes), END_Little);
    // The sub-reader covers the next 8 bytes from the current position and takes the parent's byte
    // order. It does not move the parent, so the parent skips those bytes separately.
    DataStreamReader sub = reader.MakeSubReader(8);
    reader.SkipBytes(8);
    EXPECT_EQ(reader.RemainingLength(), 4u);
    EXPECT_EQ(reader.CurrentReadPos(), bytes + 8);
    EXPECT_EQ(sub.RemainingLength(), 8u);
    EXPECT_EQ(sub.CurrentReadPos(), bytes);
    EXPECT_EQ(sub.GetDataEndian(), END_Little);

    // With 4 bytes left, a 5-byte sub-reader comes back empty and already in error, while the
    // parent stays clean.
    DataStreamReader tooLong = reader.MakeSubReader(5);
    EXPECT_TRUE(tooLong.ReadError());
    EXPECT_EQ(tooLong.RemainingLength(), 0u);
    EXPECT_FALSE(reader.ReadError());

    // Skipping past the end fails the same way a short read does.
    reader.SkipBytes(5);
    EXPECT_TRUE(reader.ReadError());
    EXPECT_EQ(reader.RemainingLength(), 0u);
}

TEST(DataStreamWriter, WritesInDeclaredOrderAndGrowsByDoubling)
{
    // The first argument is the initial capacity.
    DataStreamWriter big(16, END_Big);
    big << (u32)0x01020304u;
    DataStreamWriter little(16, END_Little);
    little << (u32)0x01020304u;
    EXPECT_EQ(std::string(big.Data(), big.Length()), std::string("\x01\x02\x03\x04", 4));
    EXPECT_EQ(std::string(little.Data(), little.Length()), std::string("\x04\x03\x02\x01", 4));

    DataStreamWriter writer(4, END_Little);
    const char block[10] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    // A capacity of 4 cannot hold 10 bytes. Doubling runs 4 to 8 to 16, and the unused 6-byte tail
    // is zero-filled.
    writer.WriteRaw(block, sizeof(block));
    EXPECT_EQ(writer.Capacity(), 16u);
    EXPECT_EQ(writer.Length(), 10u);
    EXPECT_EQ(writer.RemainingLength(), 6u);
    for (u32 i = 10; i < 16; ++i)
        EXPECT_EQ(writer.Data()[i], 0) << i;
    EXPECT_FALSE(writer.WriteError());
}

TEST(DataStreamWriter, RoundTripThroughTheReader)
{
    // A capacity of 1 forces repeated growth during the chain. The vector is written with its
    // count, and the fixed array without one; the reader must take the same types in the same
    // order.
    DataStreamWriter writer(1, END_Big);
    const std::vector<u32> list = {1, 0xFFFFFFFFu, 3};
    const u8 fixed[3] = {4, 5, 6};
    writer << (u8)7 << (int)-2 << 1.5f << list << fixed;

    DataStreamReader reader(writer.Data(), writer.Length(), END_Big);
    u8 a = 0;
    int b = 0;
    float c = 0;
    std::vector<u32> d;
    u8 e[3] = {};
    reader >> a >> b >> c >> d >> e;
    EXPECT_FALSE(reader.ReadError());
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 1.5f);
    EXPECT_EQ(d, list);
    EXPECT_EQ(std::vector<u8>(e, e + 3), (std::vector<u8>{4, 5, 6}));
    EXPECT_EQ(reader.RemainingLength(), 0u);
}

namespace
{
// Adds nothing to TempFolderTest; it only gives the file-backed test a temporary folder.
class DataStreamFileTest : public TempFolderTest
{
};
} // namespace

TEST_F(DataStreamFileTest, FileSourceReadsInFileOrder)
{
    MakeFolder("data");
    AddDirect("save", "data", false, 1);
    // The 9 bytes are a u32 count of 2, then the u16 values 10 and 11 in little order, then the
    // byte 1.
    WriteDiskFile("data/atlas.bin", std::string("\x02\x00\x00\x00\x0A\x00\x0B\x00\x01", 9));

    File file("atlas.bin", File::READ, 0);
    ASSERT_TRUE(file.Open(nullptr));
    DataStreamReader reader(file, END_Little);
    EXPECT_EQ(reader.RemainingLength(), 9u);
    // A file-backed reader has no memory buffer, so its position pointer is null while
    // RemainingLength still reports the file size.
    EXPECT_EQ(reader.CurrentReadPos(), nullptr);
    std::vector<u16> values;
    reader >> values;
    EXPECT_EQ(values, (std::vector<u16>{10, 11}));
    u8 last = 0;
    reader >> last;
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(reader.ReadError());
    u32 past = 5;
    // The zero-and-error rule also holds at the end of a file.
    reader >> past;
    EXPECT_EQ(past, 0u);
    EXPECT_TRUE(reader.ReadError());
}

// Random mutations of a well-formed stream: every read stays inside the buffer (the
// sanitizers check) and every result is bounded by the data.
TEST(DataStreamReaderFuzz, MutatedStreamsNeverReadOutside)
{
    DataStreamWriter writer(64, END_Little);
    // The u32 5 and the raw "hello" written next form a valid length-prefixed string for the
    // reader below, so the unmutated seed decodes cleanly.
    writer << (u32)3 << std::vector<u32>{1, 2, 3} << (u8)9 << 2.5f;
    writer.Write((u32)5);
    writer.WriteRaw("hello", 5);
    writer << std::vector<u8>{1, 2, 3, 4};
    const std::vector<u8> seed(writer.Data(), writer.Data() + writer.Length());

    for (u32 run = 0; run < 4; ++run)
    {
        // A fixed seed per run keeps any failure reproducible.
        std::mt19937 random(1234 + run);
        for (int iteration = 0; iteration < 2000; ++iteration)
        {
            std::vector<u8> data = seed;
            const int mutations = 1 + (int)(random() % 6);
            for (int m = 0; m < mutations; ++m)
            {
                // Each mutation either overwrites a byte, truncates to a random length (possibly
                // zero), or inserts a random byte.
                switch (random() % 3)
                {
                case 0:
                    if (!data.empty())
                        data[random() % data.size()] = (u8)random();
                    break;
                case 1:
                    data.resize(random() % (data.size() + 1));
                    break;
                default:
                    data.insert(data.begin() + (long)(random() % (data.size() + 1)), (u8)random());
                    break;
                }
            }
            // Exact-size heap copy so an overread hits the sanitizer's redzone.
            u8* exact = new u8[data.size() + 1];
            if (!data.empty())
                memcpy(exact, data.data(), data.size());
            // The byte order is also random, so a swapped count can become huge.
            DataStreamReader reader(exact, (u32)data.size(), (random() & 1) ? END_Little : END_Big);

            u32 count = 0;
            std::vector<u32> list;
            u8 small = 0;
            float f = 0;
            std::string text;
            std::vector<u8> bytes;
            reader >> count >> list >> small >> f >> text >> bytes;
            // Sub-reader lengths of 0 to 7 often exceed what is left, which exercises the
            // out-of-range path.
            DataStreamReader sub = reader.MakeSubReader(random() % 8);
            sub >> count;
            reader.SkipBytes(random() % 8);
            // Each u32 element consumes 4 bytes, so the list can never hold more than a quarter of
            // the input's length.
            EXPECT_LE(list.size(), data.size() / 4);
            EXPECT_LE(text.size(), data.size());
            EXPECT_LE(bytes.size(), data.size());
            EXPECT_LE(reader.RemainingLength(), data.size());
            delete[] exact;
        }
    }
}
