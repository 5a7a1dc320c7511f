/*
 * Tests the UTF-8 decoder and encoder and the proxy and iterator built on them.
 * decode_next_unicode_character reads one value through a pointer to a char pointer and advances
 * it. It returns 0 at the terminator and 0xFFFD for malformed input, and the proxy's character
 * count and the iterator's steps follow the same walk. A parameterised table fixes the value and
 * bytes consumed for each input, including five- and six-byte forms up to 0x7FFFFFFF. A seeded
 * random test checks that walks over arbitrary bytes stop at the terminator.
 */
#include "Source/Types/Utf8String.h"

#include "Source/StringTable/utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using Ombrel::Utf8StringIterator;
using Ombrel::Utf8StringProxy;
using Ombrel::utf8::decode_next_unicode_character;
using Ombrel::utf8::encode_unicode_character;

namespace
{

// One decoder case: the input bytes, the expected value, and how far the pointer must move.
struct DecodeCase
{
    std::string bytes;
    u32 codePoint;
    size_t consumed;
};

// gtest calls this overload to print a failing parameter as hex bytes rather than as raw, possibly
// unprintable, characters.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << std::hex;
    for (char ch : c.bytes)
        *os << static_cast<int>(static_cast<u8>(ch)) << ' ';
    *os << "-> U+" << c.codePoint << std::dec << ", " << c.consumed << " bytes";
}

// Test names may hold only letters, digits and underscores, so each name is built from upper-case
// hex nibbles. For "\xC3\xA9", the nibbles C,3,A,9 give "BytesC3A9"; the empty input gives plain
// "Bytes".
std::string CaseName(const ::testing::TestParamInfo<DecodeCase>& info)
{
    std::string name = "Bytes";
    const char* digits = "0123456789ABCDEF";
    for (char ch : info.param.bytes)
    {
        name += digits[static_cast<u8>(ch) >> 4];
        name += digits[static_cast<u8>(ch) & 15];
    }
    return name;
}

class Utf8Decode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(Utf8Decode, CodePointAndBytesConsumed)
{
    const DecodeCase& c = GetParam();
    const char* p = c.bytes.c_str();
    EXPECT_EQ(decode_next_unicode_character(&p), c.codePoint);
    EXPECT_EQ(static_cast<size_t>(p - c.bytes.c_str()), c.consumed);
}

// Truncated sequences return 0 and leave the pointer on the terminator: "\xC3" consumes 1 and the
// cut-off four-byte case consumes 3. A bad continuation byte ends the sequence just before it, so
// "\xC3\x41" consumes only 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decode,
    ::testing::Values(DecodeCase{"\x41", 0x41, 1}, DecodeCase{"\xC3\xA9", 0xE9, 2},
                      DecodeCase{"\xC3", 0, 1}, DecodeCase{"\xC3\x41", 0xFFFD, 1},
                      DecodeCase{"\xC1\xBF", 0xFFFD, 2}, DecodeCase{"\xC0\x80", 0xFFFD, 2},
                      DecodeCase{"\xE2\x82\xAC", 0x20AC, 3}, DecodeCase{"\xE0\x80\x80", 0xFFFD, 3},
                      DecodeCase{"\xED\xA0\x80", 0xFFFD, 3}, DecodeCase{"\xEF\xBF\xBE", 0xFFFD, 3},
                      DecodeCase{"\xEF\xBF\xBF", 0xFFFD, 3}, DecodeCase{"\xEF\xBF\xBD", 0xFFFD, 3},
                      DecodeCase{"\xE2\x82\x41", 0xFFFD, 2}, DecodeCase{"\xF0\x9F\x98\x80", 0x1F600, 4},
                      DecodeCase{"\xF4\x90\x80\x80", 0x110000, 4},
                      DecodeCase{"\xF0\x80\x80\x80", 0xFFFD, 4},
                      DecodeCase{"\xF8\x88\x80\x80\x80", 0x200000, 5},
                      DecodeCase{"\xFC\x84\x80\x80\x80\x80", 0x4000000, 6},
                      DecodeCase{"\xFD\xBF\xBF\xBF\xBF\xBF", 0x7FFFFFFF, 6},
                      DecodeCase{"\xF8\x87\xBF\xBF\xBF", 0xFFFD, 5},     // over-long five-byte form
                      DecodeCase{"\xFC\x83\xBF\xBF\xBF\xBF", 0xFFFD, 6}, // over-long six-byte form
                      DecodeCase{"\xF0\x9F\x98", 0, 3},                  // cut off at the terminator
                      DecodeCase{"\x80", 0xFFFD, 1}, DecodeCase{"\xFE", 0xFFFD, 1},
                      DecodeCase{"\xFF", 0xFFFD, 1}, DecodeCase{"", 0, 0}),
    CaseName);

TEST(Utf8, DecodeResumesAfterMalformedByte)
{
    const char text[] = "\xC3\x41";
    const char* p = text;
    EXPECT_EQ(decode_next_unicode_character(&p), 0xFFFDu);
    EXPECT_EQ(decode_next_unicode_character(&p), 0x41u);
    EXPECT_EQ(decode_next_unicode_character(&p), 0u);
    // Reaching the end leaves the pointer on the terminator, not past it, so repeated calls keep
    // returning 0.
    EXPECT_EQ(p, text + 2);
    EXPECT_EQ(decode_next_unicode_character(&p), 0u) << "the end is sticky";
    EXPECT_EQ(p, text + 2);

    const char* null = nullptr;
    // Both a null string and a null pointer-to-pointer give 0.
    EXPECT_EQ(decode_next_unicode_character(&null), 0u);
    EXPECT_EQ(decode_next_unicode_character(nullptr), 0u);
}

TEST(Utf8, Encode)
{
    struct Case
    {
        u32 codePoint;
        std::string bytes;
    };
    const Case cases[] = {
        {0x41, "\x41"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD800, "\xED\xA0\x80"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
        {0x80000000u, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const Case& c : cases)
    {
        char buffer[16] = {};
        // Starting at offset 3 shows the encoder writes at buffer + index and advances index by
        // the bytes written. Values above 0x7FFFFFFF write nothing and leave index alone.
        int index = 3;
        encode_unicode_character(buffer, &index, c.codePoint);
        EXPECT_EQ(index, 3 + static_cast<int>(c.bytes.size())) << std::hex << c.codePoint;
        EXPECT_EQ(std::string(buffer + 3, index - 3), c.bytes) << std::hex << c.codePoint;
        // The zeroed buffer makes any byte stored past the sequence show up as non-zero here.
        EXPECT_EQ(buffer[index], 0) << "no terminator or stray byte written";
    }
}

TEST(Utf8, EncodeDecodeRoundTrip)
{
    const u32 samples[] = {1, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFD, 0x10000, 0x10FFFF, 0x110000,
                           0x1FFFFF, 0x200000, 0x3FFFFFF, 0x4000000, 0x7FFFFFFF};
    for (u32 cp : samples)
    {
        // Eight zeroed bytes hold the longest six-byte form plus a terminator for the decoder to
        // stop at.
        char buffer[8] = {};
        int index = 0;
        encode_unicode_character(buffer, &index, cp);
        const char* p = buffer;
        EXPECT_EQ(decode_next_unicode_character(&p), cp) << std::hex << cp;
        EXPECT_EQ(p, buffer + index);
    }
}

TEST(Utf8StringProxy, Counts)
{
    struct Case
    {
        const char* text;
        u32 bytes;
        u32 chars;
    };
    const Case cases[] = {
        {"\x61\xC3\xA9\x62", 4, 3},
        {"\x61\xFF\x62", 3, 3},
        {"", 0, 0},
        {"\x61\xE2\x82", 3, 1}, // cut off by the terminator: not counted
        {"\xC3\x41", 2, 2},
    };
    for (const Case& c : cases)
    {
        Utf8StringProxy proxy(c.text);
        EXPECT_EQ(proxy.ByteCount(), c.bytes) << c.text;
        EXPECT_EQ(proxy.CharCount(), c.chars) << c.text;
        // c_str hands back the very pointer given, so the proxy does not copy the text.
        EXPECT_EQ(proxy.c_str(), c.text);
    }

    Utf8StringProxy none(nullptr);
    EXPECT_EQ(none.ByteCount(), 0u);
    EXPECT_EQ(none.CharCount(), 0u);
    EXPECT_EQ(none.c_str(), nullptr);

    const char* text = "\x61\xC3\xA9";
    Utf8StringProxy copy(none);
    copy = Utf8StringProxy(text);
    EXPECT_EQ(copy.c_str(), text);
    EXPECT_EQ(copy.CharCount(), 2u);
    copy = static_cast<const char*>(nullptr);
    EXPECT_EQ(copy.c_str(), nullptr);
    EXPECT_EQ(copy.ByteCount(), 0u);
}

TEST(Utf8StringIterator, WalksCodePoints)
{
    const char text[] = "\x61\xC3\xA9";
    Utf8StringIterator it(text);
    EXPECT_EQ(*it, 0x61u);
    EXPECT_EQ(static_cast<const char*>(it), text);
    // Adding past the end stops on the terminator: five steps over a two-character string end at
    // text + 3.
    Utf8StringIterator atEnd = it + 5;
    EXPECT_EQ(*atEnd, 0u);
    EXPECT_EQ(static_cast<const char*>(atEnd), text + 3);
    EXPECT_EQ(*it, 0x61u) << "operator+ leaves the original";

    it++;
    EXPECT_EQ(*it, 0xE9u);
    EXPECT_EQ(static_cast<const char*>(it), text + 1);
    // Adding zero or a negative amount leaves the iterator where it is.
    it += 0;
    it += -3;
    EXPECT_EQ(*it, 0xE9u);
    it++;
    EXPECT_EQ(*it, 0u);
    EXPECT_EQ(static_cast<const char*>(it), text + 3);
    // Stepping at the end keeps the iterator on the terminator.
    it++;
    EXPECT_EQ(static_cast<const char*>(it), text + 3);

    Utf8StringIterator empty("");
    EXPECT_EQ(*empty, 0u);
    Utf8StringIterator none(nullptr);
    EXPECT_EQ(*none, 0u);
    none += 4;
    // A null iterator reads 0 and never moves.
    EXPECT_EQ(static_cast<const char*>(none), nullptr);
}

TEST(Utf8StringIterator, UsualLoopCollectsEveryCodePoint)
{
    // The lone 0xFF yields one replacement and the trailing lead byte, cut off by the terminator,
    // yields nothing, so four values come out.
    const char text[] = "A\xE2\x82\xAC\xFF\xF0\x9F\x98\x80\xC3";
    std::vector<u32> seen;
    for (Utf8StringIterator it(text); *it != 0; it++)
        seen.push_back(*it);
    const std::vector<u32> expected = {0x41, 0x20AC, 0xFFFD, 0x1F600};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Utf8StringProxy(text).CharCount(), expected.size());
}

// Random bytes from data files: the walk never reads past the terminator (the buffer is
// an exact-size heap block under the address sanitizer), always ends, and agrees with
// the proxy's count.
TEST(Utf8Fuzz, RandomBytesWalkToTheEnd)
{
    const u8 interesting[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC3, 0xDF, 0xE0, 0xED, 0xEF,
                              0xF0, 0xF4, 0xF7, 0xF8, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    // Fixed seeds make any failure reproducible from the seed and round printed below.
    for (u32 seed = 1; seed <= 4; ++seed)
    {
        std::mt19937 rng(seed);
        for (int round = 0; round < 2000; ++round)
        {
            const size_t length = rng() % 24;
            std::unique_ptr<char[]> text(new char[length + 1]);
            for (size_t i = 0; i < length; ++i)
            {
                const u32 pick = rng();
                // Half the bytes come from the table; the rest are continuation bytes from 0x80 to
                // 0xBF, so every lead byte meets runs of continuations.
                u8 byte = (pick & 1) ? interesting[(pick >> 1) % sizeof(interesting)]
                                     : static_cast<u8>(0x80 | ((pick >> 8) & 0x3F));
                // Zero is replaced so that the only terminator is the final byte, which keeps
                // ByteCount equal to length.
                if (byte == 0)
                    byte = 0x80;
                text[i] = static_cast<char>(byte);
            }
            text[length] = 0;

            u32 walked = 0;
            const char* p = text.get();
            for (u32 cp = decode_next_unicode_character(&p); cp != 0; cp = decode_next_unicode_character(&p))
            {
                ASSERT_LE(cp, 0x7FFFFFFFu);
                ASSERT_LE(p, text.get() + length);
                ++walked;
                // Each step consumes at least one byte, so more values than bytes would mean the
                // walk stopped advancing.
                ASSERT_LE(walked, length);
            }

            Utf8StringProxy proxy(text.get());
            ASSERT_EQ(proxy.CharCount(), walked) << "seed " << seed << " round " << round;
            ASSERT_EQ(proxy.ByteCount(), length);

            u32 iterated = 0;
            for (Utf8StringIterator it(text.get()); *it != 0; it++)
                ++iterated;
            ASSERT_EQ(iterated, walked);
        }
    }
}

} // namespace
