#include "Source/File/StringHash.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

enum HashKind
{
    kString,
    kFile,
    kMem
};

struct HashCase
{
    HashKind kind;
    std::string bytes;
    u32 expected;
};

u32 HashOf(const HashCase& c)
{
    switch (c.kind)
    {
    case kString: return StringHash(c.bytes.data(), static_cast<int>(c.bytes.size()));
    case kFile: return FileStringHash(c.bytes.c_str());
    case kMem: return MemHash(c.bytes.data(), static_cast<u32>(c.bytes.size()));
    }
    return 0;
}

std::string HighBytesAndAlphabet()
{
    std::string s("\xFF\x80");
    for (char ch = 'A'; ch <= 'Z'; ++ch)
        s += ch;
    s += "\xC3\xA9";
    return s;
}

} // namespace

// Stored format: every value must stay bit-exact.
TEST(StringHash, StoredValues)
{
    const std::string high = HighBytesAndAlphabet();
    ASSERT_EQ(high.size(), 30u);
    const HashCase cases[] = {
        {kString, "abc", 0x41356EC8u},
        {kString, "ABC", 0x41356EC8u},
        {kString, "", 0x6185E088u},
        {kString, "Coins", 0xAF624DCDu},
        {kString, "coins", 0xAF624DCDu},
        {kString, "Hello World!", 0x21403885u},
        {kString, "hello world! and more text", 0x752A0F77u},
        {kString, "\xE9\x74\xE9", 0x1BAC728Du},
        {kMem, "\xE9\x74\xE9", 0x09CA65D9u},
        {kMem, "abc", 0x41356EC8u},
        {kMem, "ABC", 0xE9C3BA8Bu},
        {kFile, "Data\\Tex.PNG", 0x30C8B985u},
        {kString, "data/tex.png", 0x30C8B985u},
        {kString, "Data\\Tex.PNG", 0x75ED286Au},
        {kString, high, 0x5C4EE1DDu},
        {kFile, high, 0x5C4EE1DDu},
        {kMem, high, 0x9C92E90Cu},
    };
    for (const HashCase& c : cases)
        EXPECT_EQ(HashOf(c), c.expected) << "kind " << c.kind << " bytes '" << c.bytes << "'";
}

TEST(StringHash, ZeroTerminatedFormHashesUpToTheTerminator)
{
    EXPECT_EQ(StringHash("Coins"), 0xAF624DCDu);
    EXPECT_EQ(StringHash(""), 0x6185E088u);
    // An explicit length covers zero bytes inside the text.
    const char withZero[] = {'a', 0, 'b'};
    EXPECT_NE(StringHash(withZero, 3), StringHash(withZero));
    EXPECT_EQ(StringHash(withZero), StringHash("a"));
}

// Only A to Z are lowered: neighbours of the range and Latin-1 capitals are kept.
TEST(StringHash, OnlyAsciiLettersFoldCase)
{
    const char* const pairs[][2] = {
        {"@", "`"},        // 0x40 / 0x60 sit just outside A..Z / a..z
        {"[", "{"},        // 0x5B / 0x7B
        {"\xC9", "\xE9"},  // Latin-1 capital / small E acute
    };
    for (const auto& p : pairs)
        EXPECT_NE(StringHash(p[0]), StringHash(p[1])) << p[0];
    EXPECT_EQ(StringHash("AZ"), StringHash("az"));
    EXPECT_EQ(StringHash("Az"), StringHash("aZ"));
}

TEST(StringHash, EveryTailLengthMatchesMemHashOfLoweredAscii)
{
    // For bytes below 0x80 signed and unsigned widening agree, so StringHash of any
    // text equals MemHash of its lowered form; this walks every tail length 0..11.
    std::string upper;
    std::string lower;
    for (int len = 0; len < 40; ++len)
    {
        EXPECT_EQ(StringHash(upper.data(), len), MemHash(lower.data(), static_cast<u32>(len))) << len;
        const char ch = static_cast<char>('A' + len % 26);
        upper += ch;
        lower += static_cast<char>(ch + 0x20);
    }
}

TEST(StringHash, FileHashMapsBackslashOnlyInFileForm)
{
    EXPECT_EQ(dsstofile('\\'), '/');
    EXPECT_EQ(dsstofile('Q'), 'q');
    EXPECT_EQ(dsstofile('q'), 'q');
    EXPECT_EQ(dsstofile('\xC9'), '\xC9');
    EXPECT_EQ(FileStringHash("A\\B\\C.TXT"), StringHash("a/b/c.txt"));
    EXPECT_EQ(FileStringHash("a/b"), StringHash("a/b"));
}

TEST(StringHash, NullAndNegativeLengthHashAsEmpty)
{
    const u32 empty = 0x6185E088u;
    EXPECT_EQ(StringHash(nullptr), empty);
    EXPECT_EQ(StringHash(nullptr, 5), empty);
    EXPECT_EQ(StringHash("abc", -3), empty);
    EXPECT_EQ(FileStringHash(nullptr), empty);
    EXPECT_EQ(MemHash(nullptr, 0), empty);
    EXPECT_EQ(MemHash(nullptr, 7), empty);
}

namespace
{

// The hash exactly as written down, one byte at a time.
u32 ReferenceHash(const std::string& bytes, int mapping)
{
    std::vector<u32> k;
    for (char ch : bytes)
    {
        const u8 byte = static_cast<u8>(ch);
        if (mapping == kMem)
        {
            k.push_back(byte);
            continue;
        }
        s8 mapped = static_cast<s8>(byte);
        if (mapping == kFile && mapped == '\\')
            mapped = '/';
        if (mapped >= 'A' && mapped <= 'Z')
            mapped = static_cast<s8>(mapped + 0x20);
        k.push_back(static_cast<u32>(static_cast<s32>(mapped)));
    }
    auto mix = [](u32& a, u32& b, u32& c) {
        a -= b; a -= c; a ^= (c >> 13);
        b -= c; b -= a; b ^= (a << 8);
        c -= a; c -= b; c ^= (b >> 13);
        a -= b; a -= c; a ^= (c >> 12);
        b -= c; b -= a; b ^= (a << 16);
        c -= a; c -= b; c ^= (b >> 5);
        a -= b; a -= c; a ^= (c >> 3);
        b -= c; b -= a; b ^= (a << 10);
        c -= a; c -= b; c ^= (b >> 15);
    };
    u32 a = 0x9E3779B9u, b = 0x9E3779B9u, c = 2053u;
    size_t i = 0;
    size_t left = k.size();
    for (; left >= 12; left -= 12, i += 12)
    {
        a += k[i] + (k[i + 1] << 8) + (k[i + 2] << 16) + (k[i + 3] << 24);
        b += k[i + 4] + (k[i + 5] << 8) + (k[i + 6] << 16) + (k[i + 7] << 24);
        c += k[i + 8] + (k[i + 9] << 8) + (k[i + 10] << 16) + (k[i + 11] << 24);
        mix(a, b, c);
    }
    c += static_cast<u32>(k.size());
    const u32 shiftsABC[11] = {0, 8, 16, 24, 0, 8, 16, 24, 8, 16, 24};
    for (size_t r = 0; r < left; ++r)
    {
        const u32 v = k[i + r] << shiftsABC[r];
        if (r < 4)
            a += v;
        else if (r < 8)
            b += v;
        else
            c += v;
    }
    mix(a, b, c);
    return c;
}

} // namespace

namespace
{

// Random bytes of the given length, half of them drawn from the bytes the mappings treat
// specially (the letter range and its neighbours, both slashes, high bytes).
std::string RandomNameBytes(std::mt19937& rng, size_t length)
{
    const char specials[] = {'A', 'Z', '@', '[', 'a', 'z', '\\', '/', '\x80', '\xFF', '\xC1', '\xDC', '\xDA', 0};
    std::string bytes(length, '\0');
    for (char& ch : bytes)
        ch = (rng() & 1) ? specials[rng() % sizeof(specials)] : static_cast<char>(rng() & 0xFF);
    return bytes;
}

// Every form of the hash of the length bytes at data, followed by a zero, against the
// definition; the zero-terminated forms take the bytes up to the first zero.
void ExpectAllHashFormsMatch(const char* data, size_t length, const std::string& where)
{
    const std::string bytes(data, length);
    ASSERT_EQ(StringHash(data, static_cast<int>(length)), ReferenceHash(bytes, kString)) << where;
    ASSERT_EQ(MemHash(data, static_cast<u32>(length)), ReferenceHash(bytes, kMem)) << where;
    const std::string text(data);
    ASSERT_EQ(StringHash(data), ReferenceHash(text, kString)) << where;
    ASSERT_EQ(FileStringHash(data), ReferenceHash(text, kFile)) << where;
}

} // namespace

// Every length up to two chunks of blocks and beyond, and every byte value in every position
// of a block and the rest, against the plain byte-by-byte definition.
TEST(StringHash, MatchesByteByByteDefinition)
{
    std::mt19937 rng(2053);
    for (size_t length = 0; length <= 100; ++length)
    {
        for (int round = 0; round < 40; ++round)
        {
            // Each text in an allocation of its own size, so that nothing follows its end.
            const std::string bytes = RandomNameBytes(rng, length);
            std::vector<char> own(bytes.begin(), bytes.end());
            own.push_back('\0');
            ASSERT_NO_FATAL_FAILURE(
                ExpectAllHashFormsMatch(own.data(), length, std::to_string(length) + "#" + std::to_string(round)));
        }
    }
    for (int value = 0; value < 256; ++value)
    {
        for (int position = 0; position < 16; ++position)
        {
            std::string bytes(16, 'q');
            bytes[position] = static_cast<char>(value);
            ASSERT_EQ(StringHash(bytes.data(), 16), ReferenceHash(bytes, kString)) << value << "@" << position;
            ASSERT_EQ(MemHash(bytes.data(), 16), ReferenceHash(bytes, kMem)) << value << "@" << position;
            if (value != 0)
            {
                ASSERT_EQ(FileStringHash(bytes.c_str()), ReferenceHash(bytes, kFile)) << value << "@" << position;
            }
        }
    }
}

// The hashes read the text a group of bytes at a time: texts ending at the very end of a
// readable page, before an unreadable one, hash as the definition says and never touch the
// next page, whatever the text's place in its page and however far the terminator lies
// before the end.
TEST(StringHash, TextsAtTheEndOfAPage)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(mapped) + page, page, PROT_NONE), 0);
    char* const pageEnd = static_cast<char*>(mapped) + page;
    std::mt19937 rng(4096);
    for (int length = 0; length <= 100; ++length)
    {
        // With an explicit length the text's last byte is the page's last.
        const std::string bytes = RandomNameBytes(rng, static_cast<size_t>(length));
        char* text = pageEnd - length;
        memcpy(text, bytes.data(), bytes.size());
        ASSERT_EQ(StringHash(text, length), ReferenceHash(bytes, kString)) << length;
        ASSERT_EQ(MemHash(text, static_cast<u32>(length)), ReferenceHash(bytes, kMem)) << length;

        // Zero-terminated, the terminator lies spare bytes before the end of the page.
        for (int spare = 0; spare < 70; ++spare)
        {
            text = pageEnd - 1 - spare - length;
            for (int i = 0; i < length; ++i)
                text[i] = static_cast<char>(1 + rng() % 255);
            text[length] = 0;
            for (int i = length + 1; i <= length + spare; ++i)
                text[i] = static_cast<char>(rng());
            const std::string own(text, static_cast<size_t>(length));
            ASSERT_EQ(StringHash(text), ReferenceHash(own, kString)) << length << "/" << spare;
            ASSERT_EQ(FileStringHash(text), ReferenceHash(own, kFile)) << length << "/" << spare;
        }
    }
    munmap(mapped, 2 * page);
}
