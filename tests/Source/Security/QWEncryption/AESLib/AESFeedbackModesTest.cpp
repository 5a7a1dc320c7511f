// Counter mode, cipher feedback and output feedback: published examples, the counter
// step, every segment size, padding, split calls and segment sizes out of range.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Security/QWEncryption/AESLib/AESLib.h"
#include "tests/Source/Security/QWEncryption/AESLib/AESTestUtil.h"

using namespace AESLib;
using namespace AESTestUtil;

namespace
{

// `segment` is the feedback size in bytes. `size` is how many leading example bytes are processed.
// `finalVector` is the register expected after the whole message in either direction.
struct FeedbackExample
{
    const char* name;
    AesModeFunction encrypt;
    AesModeFunction decrypt;
    int segment;
    const char* vector;
    int size; // leading bytes of the example plaintext
    const char* cipher;
    const char* finalVector;
};

// The CTR counter starts at …feff and ends four blocks later at …ff03. CFB ends holding the last
// 16 ciphertext bytes: for CFB8 that is bytes 2..17 of its 18, and for CFB40 bytes 4..19 of its
// 20.
const FeedbackExample kFeedbackExamples[] = {
    {"CTR", AesEncryptCRT, AesDecryptCRT, 16, "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff", 64,
     "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"
     "5ae4df3edbd5d35e5b4f09020db03eab1e031dda2fbe03d1792170a0f3009cee",
     "f0f1f2f3f4f5f6f7f8f9fafbfcfdff03"},
    {"CFB8", AesEncryptCFB, AesDecryptCFB, 1, "000102030405060708090a0b0c0d0e0f", 18,
     "3b79424c9c0dd436bace9e0ed4586a4f32b9", "424c9c0dd436bace9e0ed4586a4f32b9"},
    {"CFB128", AesEncryptCFB, AesDecryptCFB, 16, "000102030405060708090a0b0c0d0e0f", 64,
     "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
     "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6",
     "c04b05357c5d1c0eeac4c66f9ff7f2e6"},
    {"OFB128", AesEncryptOFB, AesDecryptOFB, 16, "000102030405060708090a0b0c0d0e0f", 64,
     "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"
     "9740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e",
     "c6d3416d29165c6fcb8e51a227ba994e"},
    // Five-byte segments: the register takes the ciphertext (CFB) or the keystream used (OFB).
    {"CFB40", AesEncryptCFB, AesDecryptCFB, 5, "000102030405060708090a0b0c0d0e0f", 20,
     "3b3fd92eb792374adb09d91244e50894ddfe151b", "b792374adb09d91244e50894ddfe151b"},
    {"OFB40", AesEncryptOFB, AesDecryptOFB, 5, "000102030405060708090a0b0c0d0e0f", 20,
     "3b3fd92eb7097c2026c803bfd96dc9ad14ad20ce", "9949e3b6cff57daeaafede87ba80aa99"},
};

// Every feedback test sets up the context with the CFB mode tag, including the CTR rows. The
// feedback size is set only when it is not 16, because AesSetKey already starts at 16.
AesCtx FeedbackTestContext(int segment, const Bytes& vector)
{
    AesCtx context = MakeContext(BLOCKMODE_CFB, ExampleKey(), vector);
    if (segment != 16)
        AesSetFeedbackSize(&context, segment);
    return context;
}

TEST(AESFeedbackModesTest, ExamplesBothWaysInPlaceAndSeparate)
{
    for (const FeedbackExample& c : kFeedbackExamples)
    {
        for (bool inPlace : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : " separate"));
            Bytes plain = ExamplePlaintext();
            plain.resize(c.size);
            AesCtx context = FeedbackTestContext(c.segment, FromHex(c.vector));
            // Only the first `size` bytes are compared, since the rest of the 64-byte buffer may
            // hold padding output.
            EXPECT_EQ(Hex(RunMode(c.encrypt, context, plain, c.size, inPlace, 64).data(), c.size), c.cipher);
            EXPECT_EQ(Hex(Vector(context)), c.finalVector);

            context = FeedbackTestContext(c.segment, FromHex(c.vector));
            EXPECT_EQ(Hex(RunMode(c.decrypt, context, FromHex(c.cipher), c.size, inPlace, 64).data(), c.size),
                      Hex(plain));
            EXPECT_EQ(Hex(Vector(context)), c.finalVector);
        }
    }
}

struct CounterCase
{
    const char* before;
    const char* after;
};

// AddCounter treats all 16 bytes as one big-endian number plus one. Carries ripple to the left, so
// …00ff becomes …0100, and sixteen 0xFF bytes wrap to zero with no error.
TEST(AESFeedbackModesTest, CounterStepsAsOneBigEndianNumberAndWraps)
{
    const CounterCase cases[] = {
        {"ffffffffffffffffffffffffffffffff", "00000000000000000000000000000000"},
        {"000000000000000000000000000000ff", "00000000000000000000000000000100"},
        {"0000000000000000000000000000fffe", "0000000000000000000000000000ffff"},
        {"00ffffffffffffffffffffffffffffff", "01000000000000000000000000000000"},
        {"f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff", "f0f1f2f3f4f5f6f7f8f9fafbfcfdff00"},
    };
    for (const CounterCase& c : cases)
    {
        Bytes counter = FromHex(c.before);
        AddCounter(counter.data());
        EXPECT_EQ(Hex(counter), c.after) << c.before;
    }
}

TEST(AESFeedbackModesTest, CounterWrapsSilentlyAcrossTheLastValue)
{
    const Bytes allOnes(16, 0xFF);
    // The expected keystream is the ECB encryption of the all-ones counter followed by the zero
    // counter. CTR over zeros must output exactly that keystream and leave the counter at 1 after
    // two steps.
    AesCtx ecb = MakeContext(BLOCKMODE_ECB, ExampleKey(), Bytes());
    Bytes stream = allOnes;
    stream.resize(32, 0);
    const Bytes keystream = RunMode(AesEncryptECB, ecb, stream, 32, false, 32);

    AesCtx context = MakeContext(BLOCKMODE_CRT, ExampleKey(), allOnes);
    EXPECT_EQ(Hex(RunMode(AesEncryptCRT, context, Bytes(32, 0), 32, false, 32)), Hex(keystream));
    EXPECT_EQ(Hex(Vector(context)), "00000000000000000000000000000001");
}

TEST(AESFeedbackModesTest, EverySegmentSizeRoundTripsWithOneFinalRegister)
{
    Bytes message = ExamplePlaintext();
    // 47 bytes is not a multiple of most segment sizes. The padding reaches at most 60 bytes
    // (segment 15), which fits the 64-byte room.
    message.resize(47);
    for (AesModeFunction encrypt : {AesEncryptCFB, AesEncryptOFB})
    {
        const AesModeFunction decrypt = encrypt == AesEncryptCFB ? AesDecryptCFB : AesDecryptOFB;
        for (int segment = 1; segment <= 16; ++segment)
        {
            for (bool inPlace : {false, true})
            {
                SCOPED_TRACE(std::string(encrypt == AesEncryptCFB ? "CFB " : "OFB ") + std::to_string(segment) +
                             (inPlace ? " in place" : " separate"));
                AesCtx context = FeedbackTestContext(segment, ExampleVector());
                const Bytes cipher = RunMode(encrypt, context, message, 47, inPlace, 64);
                const Bytes afterEncrypt = Vector(context);
                EXPECT_NE(Hex(cipher.data(), 47), Hex(message));

                context = FeedbackTestContext(segment, ExampleVector());
                const Bytes back = RunMode(decrypt, context, cipher, 47, inPlace, 64);
                EXPECT_EQ(Hex(back.data(), 47), Hex(message));
                // Decrypting from the same starting vector must finish with the same register that
                // encryption left.
                EXPECT_EQ(Hex(Vector(context)), Hex(afterEncrypt));
            }
        }
    }
}

struct SplitCase
{
    const char* name;
    AesModeFunction encrypt;
    int segment;
    int first;
};

TEST(AESFeedbackModesTest, SplitAtASegmentBoundaryEqualsOneCall)
{
    // Each split point is a multiple of its segment size, for example 15 for segment 5 and 36 for
    // segment 12. The register after two calls must match the register after one call.
    const SplitCase cases[] = {
        {"CFB 1", AesEncryptCFB, 1, 7},  {"CFB 5", AesEncryptCFB, 5, 15},  {"CFB 16", AesEncryptCFB, 16, 32},
        {"OFB 3", AesEncryptOFB, 3, 9},  {"OFB 16", AesEncryptOFB, 16, 16}, {"CTR", AesEncryptCRT, 16, 16},
        {"CFB 8", AesEncryptCFB, 8, 40}, {"OFB 12", AesEncryptOFB, 12, 36},
    };
    Bytes message = ExamplePlaintext();
    message.resize(48);
    for (const SplitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AesCtx one = FeedbackTestContext(c.segment, ExampleVector());
        const Bytes whole = RunMode(c.encrypt, one, message, 48, false, 64);

        AesCtx two = FeedbackTestContext(c.segment, ExampleVector());
        // The second part's padding may reach past the 48 bytes.
        Bytes in = message;
        // For example, with segment 5 the second part is 33 bytes, which rounds to 35. Starting at
        // byte 15, it ends at byte 50.
        in.resize(64, 0);
        Bytes out(64);
        c.encrypt(&two, out.data(), in.data(), c.first);
        c.encrypt(&two, out.data() + c.first, in.data() + c.first, 48 - c.first);
        EXPECT_EQ(Hex(out.data(), 48), Hex(whole.data(), 48));
        EXPECT_EQ(Hex(Vector(two)), Hex(Vector(one)));
    }
}

TEST(AESFeedbackModesTest, CounterModePadsOnEncryptOnlyAndStepsPerBlock)
{
    const Bytes dirty = ExamplePlaintext();
    Bytes input;
    AesCtx context = MakeContext(BLOCKMODE_CRT, ExampleKey(), Bytes(16, 0));
    // A 20-byte CTR encryption zeroes input bytes 20..31, writes only 32 bytes, and steps the
    // counter once per block, from 0 to 2.
    const Bytes out = RunMode(AesEncryptCRT, context, dirty, 20, false, 48, &input);
    EXPECT_EQ(Hex(input.data() + 20, 12), std::string(24, '0'));
    EXPECT_EQ(Hex(input.data() + 32, 16), Hex(dirty.data() + 32, 16));
    EXPECT_EQ(Hex(out.data() + 32, 16), std::string(32, 'e'));
    EXPECT_EQ(Hex(Vector(context)), "00000000000000000000000000000002");

    Bytes padded = dirty;
    std::fill(padded.begin() + 20, padded.begin() + 32, 0);
    context = MakeContext(BLOCKMODE_CRT, ExampleKey(), Bytes(16, 0));
    // The result equals a 32-byte encryption of the explicitly zero-padded input.
    EXPECT_EQ(Hex(RunMode(AesEncryptCRT, context, padded, 32, false, 48).data(), 32), Hex(out.data(), 32));

    // Decryption reads bytes 20..31 as they are and leaves them there.
    context = MakeContext(BLOCKMODE_CRT, ExampleKey(), Bytes(16, 0));
    const Bytes decrypted = RunMode(AesDecryptCRT, context, dirty, 20, false, 48, &input);
    EXPECT_EQ(Hex(input), Hex(dirty.data(), 48));
    context = MakeContext(BLOCKMODE_CRT, ExampleKey(), Bytes(16, 0));
    // The 20-byte decryption produces the same 32 bytes as a 32-byte decryption of the unmodified
    // data.
    EXPECT_EQ(Hex(decrypted.data(), 32), Hex(RunMode(AesDecryptCRT, context, dirty, 32, false, 48).data(), 32));
    EXPECT_EQ(Hex(decrypted.data() + 32, 16), std::string(32, 'e'));
}

TEST(AESFeedbackModesTest, FeedbackEncryptorsPadToAWholeSegment)
{
    const Bytes dirty = ExamplePlaintext();
    for (AesModeFunction encrypt : {AesEncryptCFB, AesEncryptOFB})
    {
        Bytes input;
        AesCtx context = FeedbackTestContext(8, ExampleVector());
        // With 8-byte segments, 17 bytes round to 24. Input bytes 17..23 are zeroed, bytes 24..31
        // stay, and no output is written from byte 24 on.
        Bytes out = RunMode(encrypt, context, dirty, 17, false, 32, &input);
        EXPECT_EQ(Hex(input.data() + 17, 7), std::string(14, '0'));
        EXPECT_EQ(Hex(input.data() + 24, 8), Hex(dirty.data() + 24, 8));
        EXPECT_EQ(Hex(out.data() + 24, 8), std::string(16, 'e'));

        // One-byte segments need no padding and write exactly the size.
        context = FeedbackTestContext(1, ExampleVector());
        out = RunMode(encrypt, context, dirty, 17, false, 32, &input);
        EXPECT_EQ(Hex(input), Hex(dirty.data(), 32));
        EXPECT_EQ(Hex(out.data() + 17, 15), std::string(30, 'e'));
    }
}

TEST(AESFeedbackModesTest, SegmentSizeOutsideOneToSixteenProcessesNothing)
{
    const AesModeFunction functions[] = {AesEncryptCFB, AesDecryptCFB, AesEncryptOFB, AesDecryptOFB};
    // 0 used to loop for ever, a negative size to walk backwards through memory.
    for (int segment : {0, -1, -16, 17, 20, 1000})
    {
        for (AesModeFunction function : functions)
        {
            for (bool inPlace : {false, true})
            {
                SCOPED_TRACE("segment " + std::to_string(segment));
                // After a segment size outside 1..16, the register must stay at the starting
                // vector, and separate output buffers keep their 0xEE filler. In place, `out` is
                // the input itself, so only `input` is checked.
                AesCtx context = FeedbackTestContext(segment, ExampleVector());
                const size_t room = 1024;
                Bytes input;
                const Bytes out = RunMode(function, context, ExamplePlaintext(), 40, inPlace, room, &input);
                if (!inPlace)
                {
                    EXPECT_EQ(Hex(out), Hex(Bytes(room, 0xEE)));
                }
                EXPECT_EQ(Hex(Vector(context)), Hex(ExampleVector()));
                // Only the encryptors with a segment above 16 still pad up to it.
                Bytes expected = ExamplePlaintext();
                expected.resize(room, 0);
                // Encryptors with a segment above 16 still zero the input from 40 up to the
                // rounded size: 17 gives 51, 20 gives 40 (nothing zeroed), and 1000 gives 1000,
                // which still fits the 1024-byte room. Zero and negative segments round to 40
                // unchanged.
                if (segment > 16 && (function == AesEncryptCFB || function == AesEncryptOFB))
                    std::fill(expected.begin() + 40, expected.begin() + AesRoundSize(40, segment), 0);
                EXPECT_EQ(Hex(input), Hex(expected));
            }
        }
    }
}

TEST(AESFeedbackModesTest, EmptyOrNegativeSizeWritesNothing)
{
    const AesModeFunction functions[] = {AesEncryptCRT, AesDecryptCRT, AesEncryptCFB,
                                         AesDecryptCFB, AesEncryptOFB, AesDecryptOFB};
    // Zero and negative sizes must write nothing for CTR, CFB and OFB at several segment sizes, in
    // both directions.
    for (int segment : {1, 5, 16})
    {
        for (int size : {0, -1, -7, -16})
        {
            for (AesModeFunction function : functions)
            {
                SCOPED_TRACE("segment " + std::to_string(segment) + " size " + std::to_string(size));
                AesCtx context = FeedbackTestContext(segment, ExampleVector());
                ExpectNothingWritten(function, context, size);
            }
        }
    }
}

} // namespace
