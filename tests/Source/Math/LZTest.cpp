#include "Source/Math/LZ.h"
#include "tests/Source/Math/LZReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{

typedef std::vector<u8> Bytes;

Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Compresses into a buffer of exactly size + 4 bytes (the documented room) and returns
// the whole buffer cut to the result rounded up to 4, or the bare header when 0.
struct Compressed
{
    u32 result;
    Bytes bytes;
};

Compressed Compress(const Bytes& input)
{
    Bytes out(input.size() + 4, 0xCD);
    const u32 result = Math::CompressLZ(input.data(), (u32)input.size(), out.data());
    out.resize(result ? (result + 3) & ~3u : 4);
    return {result, out};
}

Bytes Decompress(const Bytes& block)
{
    Bytes out(Math::GetUncompressedSizeLZ8(block.data()));
    EXPECT_TRUE(Math::UncompressLZ8(block.data(), (u32)block.size(), out.data(), (u32)out.size()));
    return out;
}

// The items of a block: distance 0 for a literal.
struct Item
{
    u32 length;
    u32 distance;
};

std::vector<Item> Items(const Bytes& block)
{
    std::vector<Item> items;
    const u32 size = Math::GetUncompressedSizeLZ8(block.data());
    u32 produced = 0;
    size_t pos = 4;
    while (produced < size)
    {
        const u8 flags = block.at(pos++);
        for (int bit = 7; bit >= 0 && produced < size; --bit)
        {
            if (flags & (1 << bit))
            {
                const u32 word = (block.at(pos) << 8) | block.at(pos + 1);
                pos += 2;
                items.push_back({(word >> 12) + 3, (word & 0xFFF) + 1});
                produced += (word >> 12) + 3;
            }
            else
            {
                items.push_back({1, 0});
                ++pos;
                ++produced;
            }
        }
    }
    return items;
}

// The search as plainly written: every candidate from the farthest, strictly longer wins.
u32 ReferenceCompress(const Bytes& in, Bytes& out)
{
    const u32 size = (u32)in.size();
    out.assign(size + 4, 0);
    out[0] = 0x10;
    out[1] = (u8)size;
    out[2] = (u8)(size >> 8);
    out[3] = (u8)(size >> 16);
    u32 count = 4, pos = 0;
    while (pos < size)
    {
        const u32 flagIndex = count++;
        u8 flags = 0;
        for (int i = 0; i < 8; ++i)
        {
            flags = (u8)(flags << 1);
            if (pos >= size)
                continue;
            const u32 remain = size - pos;
            u32 best = 0, bestDist = 0;
            if (remain > 2)
            {
                const u32 start = pos > 4096 ? pos - 4096 : 0;
                for (u32 c = start; c + 2 <= pos && best < 18; ++c)
                {
                    u32 len = 0;
                    while (len < remain && len < 18 && in[c + len] == in[pos + len])
                        ++len;
                    if (len >= 3 && len > best)
                    {
                        best = len;
                        bestDist = pos - c;
                    }
                }
            }
            if (best >= 3)
            {
                if (count + 2 >= size)
                    return 0;
                flags |= 1;
                out[count++] = (u8)(((best - 3) << 4) | ((bestDist - 1) >> 8));
                out[count++] = (u8)((bestDist - 1) & 0xFF);
                pos += best;
            }
            else
            {
                if (count + 1 >= size)
                    return 0;
                out[count++] = in[pos++];
            }
        }
        out[flagIndex] = flags;
    }
    out.resize((count + 3) & ~3u);
    return count;
}

Bytes RandomBytes(std::mt19937& rng, size_t size, int alphabet)
{
    Bytes b(size);
    std::uniform_int_distribution<int> dist(0, alphabet - 1);
    for (u8& c : b)
        c = (u8)dist(rng);
    return b;
}

// Text mixed with runs and binary noise: compresses, with matches at every distance.
Bytes MixedBytes(std::mt19937& rng, size_t size)
{
    static const char* words[] = {"coin ", "zapper ", "missile ", "laser ", "scientist ", "\n"};
    Bytes b;
    std::uniform_int_distribution<int> pick(0, 9);
    while (b.size() < size)
    {
        const int k = pick(rng);
        if (k < 6)
            b.insert(b.end(), words[k], words[k] + std::strlen(words[k]));
        else if (k < 8)
            b.insert(b.end(), (size_t)(rng() % 40), (u8)(rng() & 0xFF));
        else
            for (int i = 0; i < 8; ++i)
                b.push_back((u8)rng());
    }
    b.resize(size);
    return b;
}

struct Example
{
    const char* name;
    std::string input;
    u32 result;
    Bytes block;  // with its fill bytes
};

void PrintTo(const Example& ex, std::ostream* os)
{
    *os << ex.name;
}

class LZExample : public ::testing::TestWithParam<Example>
{
};

TEST_P(LZExample, CompressesToTheExactBytes)
{
    const Example& ex = GetParam();
    const Compressed c = Compress(FromText(ex.input));
    EXPECT_EQ(c.result, ex.result);
    if (ex.result)
    {
        EXPECT_EQ(c.bytes, ex.block);
        EXPECT_EQ(Decompress(c.bytes), FromText(ex.input));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Worked, LZExample,
    ::testing::Values(
        // Three literals, length 18 at distance 3, then the farthest of the equal matches
        // of length 3: distance 21.
        Example{"abc8", "abcabcabcabcabcabcabcabc", 12,
                {0x10, 0x18, 0x00, 0x00, 0x18, 0x61, 0x62, 0x63, 0xF0, 0x02, 0x00, 0x14}},
        // Distance 1 is never tried: the first reference is at distance 2.
        Example{"a40", std::string(40, 'a'), 13,
                {0x10, 0x28, 0x00, 0x00, 0x30, 0x61, 0x61, 0xF0, 0x01, 0xF0, 0x13, 0x61, 0x61,
                 0x00, 0x00, 0x00}},
        Example{"abc4", "abcabcabcabc", 10,
                {0x10, 0x0C, 0x00, 0x00, 0x10, 0x61, 0x62, 0x63, 0x60, 0x02, 0x00, 0x00}},
        Example{"empty", "", 4, {0x10, 0x00, 0x00, 0x00}},
        Example{"abc2", "abcabc", 0, {}},
        Example{"one", "a", 0, {}},
        Example{"two", "aa", 0, {}},
        Example{"three", "aaa", 0, {}},
        Example{"four", "aaaa", 0, {}}),
    [](const ::testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

TEST(LZ, HeaderIsWrittenEvenWhenTheBlockDoesNotShrink)
{
    const Bytes input = FromText("abcabc");
    Bytes out(input.size() + 4, 0xCD);
    EXPECT_EQ(Math::CompressLZ(input.data(), (u32)input.size(), out.data()), 0u);
    EXPECT_EQ(out[0], 0x10);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(Math::GetUncompressedSizeLZ8(out.data()), 6u);
}

TEST(LZ, ResultIsZeroUnlessStrictlySmaller)
{
    // Random bytes never shrink; a result, when given, is always below the input size.
    std::mt19937 rng(7);
    for (u32 size : {5u, 16u, 100u, 1000u, 5000u})
    {
        const Bytes input = RandomBytes(rng, size, 256);
        EXPECT_EQ(Compress(input).result, 0u) << size;
    }
    for (u32 size = 0; size < 64; ++size)
    {
        const Bytes input = RandomBytes(rng, size, 3);
        const Compressed c = Compress(input);
        if (size > 0 && c.result)
        {
            EXPECT_LT(c.result, size);
        }
    }
}

TEST(LZ, BlocksTooLargeForTheSizeFieldAreNotCompressed)
{
    // The 24-bit size field cannot describe 16 MiB; the call gives up before reading input.
    const u8 input[1] = {0};
    u8 out[4];
    EXPECT_EQ(Math::CompressLZ(input, 0x1000000, out), 0u);
    EXPECT_EQ(out[0], 0x10);
}

TEST(LZ, GetUncompressedSizeIgnoresTheTypeByte)
{
    const u8 header[4] = {0x77, 0x56, 0x34, 0x12};
    EXPECT_EQ(Math::GetUncompressedSizeLZ8(header), 0x123456u);
}

TEST(LZ, RoundTripsBlocksOfManySizes)
{
    std::mt19937 rng(20240601);
    const u32 sizes[] = {0, 1, 2, 3, 5, 8, 9, 17, 18, 19, 64, 255, 256, 1000, 4095, 4096, 4097,
                         4114, 8192, 20000, 70000};
    for (u32 size : sizes)
    {
        const Bytes kinds[] = {RandomBytes(rng, size, 256), RandomBytes(rng, size, 4),
                               Bytes(size, 0x5A), MixedBytes(rng, size)};
        for (const Bytes& input : kinds)
        {
            const Compressed c = Compress(input);
            if (!c.result)
                continue;  // stored raw by the caller
            ASSERT_EQ(Math::GetUncompressedSizeLZ8(c.bytes.data()), size);
            ASSERT_EQ(Decompress(c.bytes), input) << size;
            ASSERT_EQ(c.bytes.size() % 4, 0u);
            // The trusting form agrees with the bounded one.
            Bytes out(size);
            ASSERT_TRUE(Math::UncompressLZ8(c.bytes.data(), out.data()));
            ASSERT_EQ(out, input);
        }
    }
}

TEST(LZ, MatchesThePlainSearchByteForByte)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 24; ++round)
    {
        const size_t size = 1 + rng() % 12000;
        const Bytes input = (round % 3 == 0)   ? RandomBytes(rng, size, 2 + round)
                            : (round % 3 == 1) ? MixedBytes(rng, size)
                                               : Bytes(size, (u8)round);
        Bytes expected;
        const u32 expectedResult = ReferenceCompress(input, expected);
        const Compressed c = Compress(input);
        ASSERT_EQ(c.result, expectedResult) << round;
        if (expectedResult)
        {
            ASSERT_EQ(c.bytes, expected) << round;
        }
    }
}

TEST(LZ, WindowReachesExactly4096BytesBack)
{
    std::mt19937 rng(3);
    const Bytes head = RandomBytes(rng, 18, 256);

    // The first 18 bytes again 4096 bytes later: the farthest candidate, at distance
    // 4096, is a full-length match.
    Bytes input = head;
    input.insert(input.end(), 4096 - 18, 'x');
    input.insert(input.end(), head.begin(), head.end());
    const Compressed c = Compress(input);
    ASSERT_NE(c.result, 0u);
    const std::vector<Item> items = Items(c.bytes);
    EXPECT_EQ(items.back().length, 18u);
    EXPECT_EQ(items.back().distance, 4096u);
    EXPECT_EQ(Decompress(c.bytes), input);

    // One byte farther and the repeat is out of reach: it comes out as literals.
    Bytes far = head;
    far.insert(far.end(), 4097 - 18, 'x');
    far.insert(far.end(), head.begin(), head.end());
    const Compressed cf = Compress(far);
    ASSERT_NE(cf.result, 0u);
    const std::vector<Item> farItems = Items(cf.bytes);
    for (size_t i = farItems.size() - 18; i < farItems.size(); ++i)
        EXPECT_EQ(farItems[i].distance, 0u) << i;
    EXPECT_EQ(Decompress(cf.bytes), far);
}

TEST(LZ, LastOneOrTwoBytesAreLiterals)
{
    // Three literals and a reference of 18 leave two bytes, too few for a match.
    const Bytes input = FromText(std::string("abcabcabcabcabcabcabcab"));
    const std::vector<Item> items = Items(Compress(input).bytes);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[items.size() - 1].distance, 0u);
    EXPECT_EQ(items[items.size() - 2].distance, 0u);
}

TEST(LZ, OverlappingReferenceRepeatsTheTail)
{
    // Literals a, b, then length 18 at distance 2.
    const Bytes block = {0x10, 20, 0, 0, 0x20, 'a', 'b', 0xF0, 0x01};
    Bytes out(20);
    ASSERT_TRUE(Math::UncompressLZ8(block.data(), (u32)block.size(), out.data(), 20));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abababababababababab");
}

struct Hostile
{
    const char* name;
    Bytes block;
    u32 destSize;
};

void PrintTo(const Hostile& h, std::ostream* os)
{
    *os << h.name;
}

class LZHostile : public ::testing::TestWithParam<Hostile>
{
};

TEST_P(LZHostile, IsRejected)
{
    const Hostile& h = GetParam();
    // Exact-size heap copies so that any stray access is caught by the sanitizer.
    std::vector<u8> src(h.block);
    std::vector<u8> dst(h.destSize);
    EXPECT_FALSE(Math::UncompressLZ8(src.empty() ? nullptr : src.data(), (u32)src.size(),
                                     dst.empty() ? nullptr : dst.data(), (u32)dst.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, LZHostile,
    ::testing::Values(
        Hostile{"NoHeader", {}, 0}, Hostile{"ShortHeader", {0x10, 0x01, 0x00}, 1},
        Hostile{"WrongType", {0x20, 0x01, 0x00, 0x00, 0x00, 'a'}, 1},
        Hostile{"SizeBeyondDestination", {0x10, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'}, 4},
        Hostile{"HugeSize", {0x10, 0xFF, 0xFF, 0xFF, 0x00}, 16},
        Hostile{"NoFlagByte", {0x10, 0x01, 0x00, 0x00}, 1},
        Hostile{"TruncatedLiteral", {0x10, 0x03, 0x00, 0x00, 0x00, 'a', 'b'}, 3},
        Hostile{"TruncatedReference", {0x10, 0x05, 0x00, 0x00, 0x20, 'a', 'b', 0x00}, 5},
        Hostile{"ReferenceBeforeStart", {0x10, 0x03, 0x00, 0x00, 0x80, 0x00, 0x00}, 3},
        Hostile{"ReferenceTooFarBack", {0x10, 0x05, 0x00, 0x00, 0x20, 'a', 'b', 0x00, 0x02}, 5},
        Hostile{"ReferencePastSize", {0x10, 0x05, 0x00, 0x00, 0x20, 'a', 'b', 0xF0, 0x01}, 5},
        Hostile{"MissingSecondGroup",
                {0x10, 0x09, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 9}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

TEST(LZ, TrustingFormStillRejectsReferencesOutsideTheOutput)
{
    const Bytes before = {0x10, 0x03, 0x00, 0x00, 0x80, 0x00, 0x00};
    const Bytes past = {0x10, 0x05, 0x00, 0x00, 0x20, 'a', 'b', 0xF0, 0x01};
    Bytes out3(3), out5(5);
    EXPECT_FALSE(Math::UncompressLZ8(before.data(), out3.data()));
    EXPECT_FALSE(Math::UncompressLZ8(past.data(), out5.data()));
}

TEST(LZ, TrailingFlagBitsAndFillAreNotRead)
{
    // One literal; the spare flag bits are set and no item follows them.
    const Bytes block = {0x10, 0x01, 0x00, 0x00, 0x7F, 'z'};
    Bytes out(1);
    ASSERT_TRUE(Math::UncompressLZ8(block.data(), (u32)block.size(), out.data(), 1));
    EXPECT_EQ(out[0], 'z');
    // An empty block decodes without reading past the header.
    const Bytes empty = {0x10, 0x00, 0x00, 0x00};
    EXPECT_TRUE(Math::UncompressLZ8(empty.data(), 4, nullptr, 0));
}

// Bounded random mutation of valid blocks and of noise: the decoder must answer without
// touching memory outside the exact-size buffers, and a block it accepts must be whole.
TEST(LZFuzz, MutatedBlocksNeverEscapeTheirBuffers)
{
    const unsigned seeds[] = {1, 2, 3, 0xC0FFEE};
    for (unsigned seed : seeds)
    {
        std::mt19937 rng(seed);
        std::vector<Bytes> corpus;
        for (u32 size : {0u, 7u, 40u, 300u, 2000u, 9000u})
        {
            const Compressed c = Compress(MixedBytes(rng, size));
            if (c.result)
                corpus.push_back(c.bytes);
        }
        corpus.push_back({0x10, 0x18, 0x00, 0x00, 0x18, 0x61, 0x62, 0x63, 0xF0, 0x02, 0x00, 0x14});
        for (int iter = 0; iter < 3000; ++iter)
        {
            Bytes block = corpus[rng() % corpus.size()];
            const int edits = 1 + (int)(rng() % 6);
            for (int e = 0; e < edits; ++e)
            {
                switch (rng() % 6)
                {
                case 0:  // flip a bit
                    if (!block.empty())
                        block[rng() % block.size()] ^= (u8)(1u << (rng() % 8));
                    break;
                case 1:  // random byte
                    if (!block.empty())
                        block[rng() % block.size()] = (u8)rng();
                    break;
                case 2:  // truncate
                    block.resize(rng() % (block.size() + 1));
                    break;
                case 3:  // insert
                    block.insert(block.begin() + (rng() % (block.size() + 1)), (u8)rng());
                    break;
                case 4:  // change the declared size
                    if (block.size() >= 4)
                        block[1 + rng() % 3] = (u8)rng();
                    break;
                default:  // noise block
                    block = RandomBytes(rng, rng() % 64, 256);
                    if (block.size() >= 4 && (rng() & 1))
                        block[0] = 0x10, block[2] = 0, block[3] = 0;
                    break;
                }
            }
            u32 declared = block.size() >= 4 ? Math::GetUncompressedSizeLZ8(block.data()) : 0;
            // Destination of the declared size when small, or deliberately short.
            u32 destSize = declared <= 20000 ? declared : (u32)(rng() % 64);
            if (rng() % 8 == 0 && destSize > 0)
                destSize -= 1;
            std::vector<u8> src(block);
            std::vector<u8> dst(destSize);
            const bool ok = Math::UncompressLZ8(src.empty() ? nullptr : src.data(), (u32)src.size(),
                                                dst.empty() ? nullptr : dst.data(), destSize);
            if (ok)
            {
                ASSERT_LE(declared, destSize);
            }
        }
    }
}

// The compressor against the first search, byte for byte: the header, the result and
// every byte up to it must agree (after a result of 0 only the header is defined).
void ExpectSameAsFirstSearch(const Bytes& input, const std::string& what)
{
    Bytes expected(input.size() + 4, 0xCD);
    const u32 expectedResult = LZReference::CompressLZ(input.data(), (u32)input.size(), expected.data());
    const Compressed c = Compress(input);
    ASSERT_EQ(c.result, expectedResult) << what;
    const size_t defined = expectedResult ? (expectedResult + 3) & ~3u : 4;
    ASSERT_EQ(c.bytes, Bytes(expected.begin(), expected.begin() + defined)) << what;
}

// A pattern of period bytes repeated, with every mutationEvery-th byte replaced.
Bytes PeriodicBytes(std::mt19937& rng, size_t size, u32 period, u32 mutationEvery)
{
    const Bytes pattern = RandomBytes(rng, period, 256);
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = (mutationEvery && rng() % mutationEvery == 0) ? (u8)rng() : pattern[i % period];
    return b;
}

// Appends length bytes copied from distance back, byte by byte (a copy may overlap
// itself).
void AppendCopy(Bytes& b, size_t distance, size_t length)
{
    const size_t from = b.size() - distance;
    for (size_t i = 0; i < length; ++i)
        b.push_back(b[from + i]);
}

// Pieces copied from near the edge of the window and from inside it, with equal
// matches at several distances so the farthest must win.
Bytes WindowEdgeBytes(std::mt19937& rng, size_t size)
{
    Bytes b = RandomBytes(rng, 4200, 16);
    while (b.size() < size)
    {
        const u32 distance = 4080 + rng() % 40;
        const u32 length = 1 + rng() % 24;
        if (rng() % 3 == 0)
        {
            b.push_back((u8)(rng() % 16));
            continue;
        }
        AppendCopy(b, std::min<size_t>(distance, b.size()), length);
    }
    b.resize(size);
    return b;
}

TEST(LZ, MatchesTheFirstSearchOnGeneratedInputs)
{
    std::mt19937 rng(4096);
    const u32 sizes[] = {0, 1, 2, 3, 4, 7, 8, 9, 17, 18, 19, 31, 100, 4095, 4096, 4097, 4098, 9000, 40000};
    for (u32 size : sizes)
    {
        ExpectSameAsFirstSearch(RandomBytes(rng, size, 256), "random " + std::to_string(size));
        for (int alphabet : {2, 3, 4, 16})
            ExpectSameAsFirstSearch(RandomBytes(rng, size, alphabet),
                                    "alphabet " + std::to_string(alphabet) + " " + std::to_string(size));
        ExpectSameAsFirstSearch(Bytes(size, 0), "run " + std::to_string(size));
        ExpectSameAsFirstSearch(MixedBytes(rng, size), "mixed " + std::to_string(size));
        ExpectSameAsFirstSearch(WindowEdgeBytes(rng, size), "window edge " + std::to_string(size));
    }
    // Periods around the key lengths and the longest match, clean and lightly damaged.
    for (u32 period = 1; period <= 40; ++period)
        for (u32 mutationEvery : {0u, 7u, 61u, 997u})
            ExpectSameAsFirstSearch(PeriodicBytes(rng, 6000 + period * 50, period, mutationEvery),
                                    "period " + std::to_string(period) + "/" + std::to_string(mutationEvery));
}

// Files of the tree and of the built asset pack: text, XML, string tables, textures,
// sounds, models; in a fixed order.
std::vector<std::filesystem::path> RealFiles()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char* root : {OMBREL_SOURCE_DIR "/assets", OMBREL_SOURCE_DIR "/Source/Math",
                             OMBREL_BINARY_DIR "/assetpack"})
    {
        std::error_code error;
        if (!fs::is_directory(root, error))
            continue;
        for (fs::recursive_directory_iterator it(root, error), end; it != end; it.increment(error))
            if (it->is_regular_file(error))
                files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LZ, MatchesTheFirstSearchOnRealFiles)
{
    const std::vector<std::filesystem::path> files = RealFiles();
    ASSERT_FALSE(files.empty());
    // Every file, its first 64 KiB; the first search is slow under the sanitizers.
    size_t total = 0;
    for (const std::filesystem::path& path : files)
    {
        Bytes bytes = ReadFile(path);
        if (bytes.size() > 64 * 1024)
            bytes.resize(64 * 1024);
        ExpectSameAsFirstSearch(bytes, path.string());
        total += bytes.size();
        if (total > (size_t)3 << 20)
            break;
    }
}

// The compressor lays its match chains for a stretch of searches at a time: matches,
// runs and window edges must come out the same where one stretch hands over to the next,
// in blocks of several hundred KiB.
TEST(LZ, MatchesTheFirstSearchOnLongBlocks)
{
    std::mt19937 rng(65536);
    const size_t size = 300000 + rng() % 1000;
    ExpectSameAsFirstSearch(MixedBytes(rng, size), "mixed");
    ExpectSameAsFirstSearch(WindowEdgeBytes(rng, size), "window edge");
    for (u32 period : {1u, 2u, 4u, 5u})
        ExpectSameAsFirstSearch(PeriodicBytes(rng, size, period, 331), "period " + std::to_string(period));

    // Runs and repeats of every length, each followed by fresh bytes, so that long
    // matches end at every offset.
    Bytes pieces;
    while (pieces.size() < size)
    {
        const size_t length = 1 + rng() % 40;
        if (rng() % 2 && pieces.size() > 5000)
        {
            AppendCopy(pieces, 1 + rng() % 4500, length);
        }
        else
        {
            pieces.insert(pieces.end(), length, (u8)(rng() % 3));
        }
        pieces.push_back((u8)rng());
    }
    ExpectSameAsFirstSearch(pieces, "pieces");

    // The tree's files one after another, as the pack and the text benchmarks take them.
    Bytes real;
    for (const std::filesystem::path& path : RealFiles())
    {
        const Bytes bytes = ReadFile(path);
        real.insert(real.end(), bytes.begin(), bytes.end());
        if (real.size() >= ((size_t)1 << 20))
            break;
    }
    ExpectSameAsFirstSearch(real, "files");
}

// Stretches that repeat a short pattern, as single-colour pixels and runs do in textures.
void AppendRepeat(Bytes& b, const Bytes& pattern, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        b.push_back(pattern[i % pattern.size()]);
}

void AppendNoise(Bytes& b, std::mt19937& rng, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        b.push_back((u8)rng());
}

// Stretches of periods 1 to 8 from a few patterns, of lengths short and long, between
// noise and copies; the same patterns come back at distances inside and beyond the window.
Bytes StretchBytes(std::mt19937& rng, size_t size)
{
    const u32 periods[] = {1, 2, 3, 4, 8};
    std::vector<Bytes> patterns;
    for (int i = 0; i < 12; ++i)
        patterns.push_back(RandomBytes(rng, periods[i % 5], 4));
    Bytes b;
    while (b.size() < size)
    {
        const u32 kind = rng() % 8;
        if (kind < 4)
        {
            const size_t length = kind == 0 ? 4000 + rng() % 6000 : kind == 1 ? 100 + rng() % 2000 : 10 + rng() % 60;
            AppendRepeat(b, patterns[rng() % patterns.size()], length);
        }
        else if (kind < 6 || b.size() < 100)
        {
            AppendNoise(b, rng, rng() % 24);
        }
        else
        {
            const size_t distance = 1 + rng() % std::min<size_t>(b.size(), 5000);
            AppendCopy(b, distance, 3 + rng() % 40);
        }
    }
    b.resize(size);
    return b;
}

TEST(LZ, MatchesTheFirstSearchAroundRepeatingStretches)
{
    std::mt19937 rng(1111);
    for (u32 period : {1u, 2u, 3u, 4u, 8u})
    {
        const std::string name = "period " + std::to_string(period);
        const Bytes pattern = RandomBytes(rng, period, 256);
        // Stretches of lengths about the shortest the finder treats as a whole, between
        // noise; the input ends inside a stretch, at every length up to 40.
        for (size_t tail = 0; tail <= 40; ++tail)
        {
            Bytes b;
            AppendNoise(b, rng, 40);
            for (size_t length : {17, 18, 24, 25, 26, 33, 40, 49, 58, 300})
            {
                AppendRepeat(b, pattern, length);
                AppendNoise(b, rng, 1 + rng() % 5);
            }
            AppendRepeat(b, pattern, tail);
            ExpectSameAsFirstSearch(b, name + " tail " + std::to_string(tail));
        }

        // A stretch much longer than the window, whose pattern came before it just inside
        // and just beyond the window's reach, and again after it.
        for (size_t gap : {4060, 4070, 4078, 4090, 4100})
        {
            Bytes b;
            AppendNoise(b, rng, 30);
            AppendRepeat(b, pattern, 30);
            AppendNoise(b, rng, gap - 30);
            AppendRepeat(b, pattern, 9000 + rng() % 8);
            AppendNoise(b, rng, 7);
            AppendRepeat(b, pattern, 25);
            AppendNoise(b, rng, 3000);
            AppendRepeat(b, pattern, 100);
            ExpectSameAsFirstSearch(b, name + " gap " + std::to_string(gap));
        }
    }

    // Stretches across the boundaries where the finder lays its chains anew.
    Bytes long_;
    AppendNoise(long_, rng, 1000);
    AppendRepeat(long_, {7}, 150000);
    AppendNoise(long_, rng, 500);
    AppendRepeat(long_, {1, 2, 3, 4}, 70001);
    AppendNoise(long_, rng, 10);
    AppendRepeat(long_, {9, 8}, 5003);
    ExpectSameAsFirstSearch(long_, "long stretches");

    for (int round = 0; round < 3; ++round)
        ExpectSameAsFirstSearch(StretchBytes(rng, 150000), "stretches " + std::to_string(round));
}

// Positions that have left the window can stay on their chains for a while before they
// are dropped: a match just beyond the window's reach must be passed over, to a nearer
// candidate of the same bytes or to none, at every distance over which positions are
// kept, and also where a stretch begins soon after. The filler compresses (so that the
// whole block is compared) and never holds the pattern's bytes.
TEST(LZ, MatchesTheFirstSearchPastPositionsThatLeftTheWindow)
{
    std::mt19937 rng(4097);
    const size_t distances[] = {4095, 4096, 4097, 4098, 4100, 4200, 4223, 4224, 4225, 4226,
                                4351, 4352, 4353, 4354, 4600, 5000, 8300};
    for (size_t patternLength : {3, 4, 7, 8, 12, 18})
        for (size_t distance : distances)
            for (int variant = 0; variant < 3; ++variant)
            {
                Bytes pattern = RandomBytes(rng, patternLength, 128);
                for (u8& byte : pattern)
                    byte |= 0x80;
                Bytes b = RandomBytes(rng, 50, 4);
                const size_t first = b.size();
                b.insert(b.end(), pattern.begin(), pattern.end());
                if (variant == 2)
                    AppendRepeat(b, {5}, 300);  // a stretch right after the far copy
                // Variant 1 repeats the pattern's start nearer, inside the window.
                if (variant == 1)
                {
                    const Bytes filler = RandomBytes(rng, first + distance - 1000 - b.size(), 4);
                    b.insert(b.end(), filler.begin(), filler.end());
                    b.insert(b.end(), pattern.begin(), pattern.begin() + std::max<size_t>(3, patternLength - 1));
                }
                const Bytes filler = RandomBytes(rng, first + distance - b.size(), 4);
                b.insert(b.end(), filler.begin(), filler.end());
                b.insert(b.end(), pattern.begin(), pattern.end());
                const Bytes tail = RandomBytes(rng, 20, 4);
                b.insert(b.end(), tail.begin(), tail.end());
                ExpectSameAsFirstSearch(b, "length " + std::to_string(patternLength) + " distance " +
                                               std::to_string(distance) + " variant " + std::to_string(variant));
            }
}

// Searches that begin with 3 to 6 of one byte and then another, as indented lines do: the
// finder looks for a longer match by the bytes after the run, so every candidate that
// matches further must still be found among the many inside runs, the farthest of equals;
// and one whose run begins just beyond the window's reach while its bytes after the run
// lie inside it must not count.
TEST(LZ, MatchesTheFirstSearchAfterRunsOfOneByte)
{
    std::mt19937 rng(303);
    // Lines indented by 0 to 12 of one byte before words of a few kinds, some repeated.
    for (u8 fill : {(u8)' ', (u8)'-', (u8)0})
    {
        const char* words[] = {"for (", "return x;", "if (a)", "}", "int i", "  x", "--", "aaab", "m_list.push"};
        Bytes b;
        while (b.size() < 40000)
        {
            b.push_back('\n');
            AppendRepeat(b, {fill}, rng() % 13);
            const char* word = words[rng() % 9];
            b.insert(b.end(), word, word + std::strlen(word));
            if (rng() % 3 == 0)
                AppendNoise(b, rng, 1 + rng() % 4);
        }
        ExpectSameAsFirstSearch(b, "lines " + std::to_string(fill));
    }

    // The run and the bytes after it at distances about the window's reach, with a nearer
    // copy that matches one byte past the run, or none. Each copy follows a byte found
    // nowhere else, so that a search begins exactly at it.
    for (size_t run = 3; run <= 6; ++run)
        for (size_t distance = 4092; distance <= 4102; ++distance)
            for (int nearer = 0; nearer < 2; ++nearer)
            {
                Bytes pattern(run, 0xA5);
                pattern.push_back(0xB6);
                for (int i = 0; i < 6; ++i)
                    pattern.push_back((u8)(0xC0 + rng() % 32));
                Bytes b = RandomBytes(rng, 40, 4);
                b.push_back(0xFE);
                const size_t far = b.size();
                b.insert(b.end(), pattern.begin(), pattern.end());
                if (nearer)
                {
                    const Bytes filler = RandomBytes(rng, far + distance - 1500 - b.size(), 4);
                    b.insert(b.end(), filler.begin(), filler.end());
                    b.push_back(0xFD);
                    b.insert(b.end(), pattern.begin(), pattern.begin() + run + 1);
                    b.push_back(0xE0);
                }
                const Bytes filler = RandomBytes(rng, far + distance - 1 - b.size(), 4);
                b.insert(b.end(), filler.begin(), filler.end());
                b.push_back(0xFF);
                b.insert(b.end(), pattern.begin(), pattern.end());
                const Bytes tail = RandomBytes(rng, 20, 4);
                b.insert(b.end(), tail.begin(), tail.end());
                ExpectSameAsFirstSearch(b, "run " + std::to_string(run) + " distance " + std::to_string(distance) +
                                               (nearer ? " with a nearer copy" : ""));
            }
}

// Damaged blocks of every size, decoded by the first decoder and the present one: both
// refuse the same blocks, and what both accept decodes to the same bytes.
TEST(LZFuzz, DecodersAgreeOnDamagedBlocks)
{
    std::mt19937 rng(0x1A2B);
    std::vector<Bytes> corpus;
    for (u32 size : {9u, 150u, 151u, 300u, 2000u, 9000u, 30000u})
    {
        for (const Bytes& input : {MixedBytes(rng, size), PeriodicBytes(rng, size, 1 + rng() % 12, 50),
                                   RandomBytes(rng, size, 3)})
        {
            const Compressed c = Compress(input);
            if (c.result)
                corpus.push_back(c.bytes);
        }
    }
    ASSERT_FALSE(corpus.empty());
    for (int iter = 0; iter < 4000; ++iter)
    {
        Bytes block = corpus[rng() % corpus.size()];
        const int edits = (int)(rng() % 4);
        for (int e = 0; e < edits; ++e)
        {
            switch (block.size() > 4 ? rng() % 4 : 3)
            {
            case 0:
                block[4 + rng() % (block.size() - 4)] ^= (u8)(1u << (rng() % 8));
                break;
            case 1:
                block[4 + rng() % (block.size() - 4)] = (u8)rng();
                break;
            case 2:
                block.resize(4 + rng() % (block.size() - 3));
                break;
            default:
                block[1 + rng() % 3] = (u8)rng();
                break;
            }
        }
        const u32 declared = Math::GetUncompressedSizeLZ8(block.data());
        const u32 destSize = std::min<u32>(declared, 40000);
        std::vector<u8> src(block);
        std::vector<u8> expected(destSize), actual(destSize);
        const bool expectedOk = LZReference::UncompressLZ8(src.data(), (u32)src.size(), expected.data(), destSize);
        const bool actualOk = Math::UncompressLZ8(src.data(), (u32)src.size(), actual.data(), destSize);
        ASSERT_EQ(actualOk, expectedOk) << iter;
        if (actualOk)
        {
            ASSERT_EQ(actual, expected) << iter;
        }
        // The trusting form, on blocks whole up to their declared end, refuses and
        // accepts alike too.
        if (declared <= destSize)
        {
            Bytes padded(block);
            padded.resize(block.size() + 3 * (size_t)declared + 64, 0);
            std::vector<u8> trusted(destSize), reference(destSize);
            const bool trustedOk = Math::UncompressLZ8(padded.data(), trusted.data());
            const bool referenceOk = LZReference::DecodeLZ(padded.data() + 4, nullptr, reference.data(), declared);
            ASSERT_EQ(trustedOk, referenceOk) << iter;
            if (trustedOk)
            {
                ASSERT_EQ(trusted, reference) << iter;
            }
        }
    }
}

} // namespace
