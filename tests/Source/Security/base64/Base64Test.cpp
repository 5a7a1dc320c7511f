// Base64: sizes, encoding, the lenient decoder, room checks, and both directions against
// coreutils' base64 for every size from 0 to 1000 bytes.

#include "Source/Security/base64/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/Support/ReferenceTools.h"

using Ombrel::Base64;

namespace
{

const size_t kBase64Failure = (size_t)-1;

std::string EncodeBase64Text(const std::vector<unsigned char>& bytes)
{
    std::vector<char> text((size_t)Base64::GetRequiredEncodeBufferSize(bytes.size()), 'X');
    EXPECT_TRUE(Base64::Encode(bytes.data(), bytes.size(), text.data(), text.size()));
    EXPECT_EQ(text.back(), '\0');
    return std::string(text.data());
}

// Decodes with room for `room` bytes; the bytes written, or "FAIL" and what was written.
std::string DecodeBase64Hex(const char* text, size_t room)
{
    std::vector<unsigned char> out(room + 8, 0xA5);
    const size_t n = Base64::Decode(text, out.data(), room);
    for (size_t i = room; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xA5) << "write past the room for " << text;
    if (n == kBase64Failure)
    {
        size_t written = 0;
        while (written < room && out[written] != 0xA5)
            ++written;
        return "FAIL " + ReferenceTools::Hex(out.data(), written);
    }
    return ReferenceTools::Hex(out.data(), n);
}

TEST(Base64Test, RequiredEncodeBufferSize)
{
    const size_t sizes[][2] = {{0, 1}, {1, 5}, {2, 5}, {3, 5}, {4, 9}, {6, 9}, {7, 13}, {100, 137}};
    for (const auto& s : sizes)
        EXPECT_EQ(Base64::GetRequiredEncodeBufferSize(s[0]), (int)s[1]) << s[0];
}

struct Base64EncodeCase
{
    const char* bytes; // hex
    const char* text;
};

TEST(Base64Test, EncodesWithPaddingAndATerminator)
{
    const Base64EncodeCase cases[] = {
        {"", ""}, {"616263", "YWJj"}, {"41", "QQ=="}, {"4142", "QUI="}, {"fafbfcfdfeff", "+vv8/f7/"},
        {"00", "AA=="}, {"000000", "AAAA"}, {"ffffffff", "/////w=="},
    };
    for (const Base64EncodeCase& c : cases)
        EXPECT_EQ(EncodeBase64Text(ReferenceTools::FromHex(c.bytes)), c.text) << c.bytes;
}

TEST(Base64Test, EncodeRefusesATargetWithoutRoomAndLeavesItUntouched)
{
    const unsigned char bytes[4] = {1, 2, 3, 4};
    struct
    {
        size_t sourcelen;
        size_t targetlen;
        bool ok;
    } cases[] = {{0, 0, false}, {0, 1, true}, {3, 4, false}, {3, 5, true}, {4, 8, false}, {4, 9, true}, {1, 0, false}};
    for (const auto& c : cases)
    {
        // targetlen 0 used to pass the check (targetlen - 1 wrapped) and write the text.
        char target[16];
        std::memset(target, 'X', sizeof(target));
        EXPECT_EQ(Base64::Encode(bytes, c.sourcelen, target, c.targetlen), c.ok)
            << c.sourcelen << " into " << c.targetlen;
        if (c.ok)
            EXPECT_EQ(std::strlen(target), c.targetlen - 1);
        else
            EXPECT_EQ(std::string(target, sizeof(target)), std::string(sizeof(target), 'X'));
    }
}

struct Base64DecodeCase
{
    const char* text;
    size_t room;
    const char* expected; // hex, or "FAIL " and what was written
};

TEST(Base64Test, DecoderIsLenientAndStopsAtThePadding)
{
    const Base64DecodeCase cases[] = {
        {"QUJD", 16, "414243"},
        {"QUJDRA", 16, "41424344"},
        {"QUJDRA==", 16, "41424344"},
        {"QUI", 16, "4142"},
        {"QQ", 16, "41"},
        {"Q", 16, ""},
        {"", 16, ""},
        {"====", 16, ""},
        // Characters outside the alphabet are skipped.
        {"QUJD\nRA==", 16, "41424344"},
        {"QU JD\r\n", 16, "414243"},
        {"QU-_JD", 16, "414243"},
        {"QU\xc3\xa9JD", 16, "414243"},
        // The first padded or malformed group ends the decoding.
        {"QQ==QUJD", 16, "41"},
        {"QUJD=", 16, "414243"},
        {"Q=JD", 16, ""},
        {"QUJD=QUJD", 16, "414243"},
        // Bits of the last character that fall into a dropped byte are ignored.
        {"QR==", 16, "41"},
        {"QUJ=", 16, "4142"},
        // A group that does not fit fails; the groups before it stay written.
        {"QUJD", 2, "FAIL "},
        {"QUJDRA==", 3, "FAIL 414243"},
        {"QUJDQUJD", 6, "414243414243"},
        {"QUJDQUJD", 5, "FAIL 414243"},
        {"QUJDRA", 4, "41424344"},
        {"", 0, ""},
    };
    for (const Base64DecodeCase& c : cases)
        EXPECT_EQ(DecodeBase64Hex(c.text, c.room), c.expected) << "\"" << c.text << "\" into " << c.room;
}

TEST(Base64Test, DecodeLeavesTheTextAsItWas)
{
    const char original[] = "QUJD\nRA";
    char text[sizeof(original)];
    std::memcpy(text, original, sizeof(original));
    unsigned char out[16];
    EXPECT_EQ(Base64::Decode(text, out, sizeof(out)), 4u);
    EXPECT_EQ(std::memcmp(text, original, sizeof(original)), 0);
}

// Starting base64 costs far more than its work, so the 1001 messages go through few
// runs: their encodings in one run over all of them, each zero-padded to whole groups
// (its padding characters then replace the last ones), and the decoding in one run over
// all canonical texts joined (coreutils reads on after a padded group). A few sizes are
// also encoded on their own.
TEST(Base64Test, BothDirectionsMatchCoreutilsForEverySizeUpTo1000)
{
    const size_t kLargest = 1000;
    std::mt19937 rng(64);
    std::vector<std::vector<unsigned char>> messages;
    std::vector<unsigned char> groups, joinedMessages, joinedTexts;
    for (size_t size = 0; size <= kLargest; ++size)
    {
        std::vector<unsigned char> bytes(size);
        for (unsigned char& b : bytes)
            b = (unsigned char)rng();
        messages.push_back(bytes);
        joinedMessages.insert(joinedMessages.end(), bytes.begin(), bytes.end());
        bytes.resize((size + 2) / 3 * 3, 0);
        groups.insert(groups.end(), bytes.begin(), bytes.end());
    }
    std::vector<std::string> texts;
    for (const std::vector<unsigned char>& bytes : messages)
    {
        texts.push_back(EncodeBase64Text(bytes));
        joinedTexts.insert(joinedTexts.end(), texts.back().begin(), texts.back().end());
    }

    ReferenceTools::Batch batch;
    const size_t encodeJob = batch.Add("base64 -w0", groups);
    const size_t decodeJob = batch.Add("base64 -d", joinedTexts);
    const size_t alone[] = {0, 1, 2, 3, 4, 5, 998, 999, 1000};
    std::vector<size_t> aloneJobs;
    for (size_t size : alone)
        aloneJobs.push_back(batch.Add("base64 -w0", messages[size]));
    std::string error;
    ASSERT_TRUE(batch.Run(&error)) << error;

    const std::vector<unsigned char> encoded = batch.Output(encodeJob);
    size_t at = 0;
    for (size_t size = 0; size <= kLargest; ++size)
    {
        const size_t length = (size + 2) / 3 * 4;
        ASSERT_LE(at + length, encoded.size());
        std::string expected(encoded.begin() + at, encoded.begin() + at + length);
        at += length;
        for (size_t pad = (3 - size % 3) % 3; pad > 0; --pad)
            expected[length - pad] = '=';
        ASSERT_EQ(texts[size], expected) << size;

        // A room of the text's length is always enough.
        std::vector<unsigned char> decoded(texts[size].size() + 1);
        const size_t n = Base64::Decode(texts[size].c_str(), decoded.data(), texts[size].size());
        ASSERT_EQ(n, size);
        decoded.resize(n);
        ASSERT_EQ(decoded, messages[size]) << size;
    }
    EXPECT_EQ(at, encoded.size());
    EXPECT_EQ(batch.Output(decodeJob), joinedMessages);
    for (size_t i = 0; i < aloneJobs.size(); ++i)
    {
        const std::vector<unsigned char> reference = batch.Output(aloneJobs[i]);
        EXPECT_EQ(texts[alone[i]], std::string(reference.begin(), reference.end())) << alone[i];
    }
}

} // namespace
