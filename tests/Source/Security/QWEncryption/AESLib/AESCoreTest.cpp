// The cipher core: tables, key schedules, the block transforms, the context set-up and
// the size and padding helpers.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "Source/Security/QWEncryption/AESLib/AESCore.h"
#include "Source/Security/QWEncryption/AESLib/AESLib.h"
#include "Source/Security/QWEncryption/AESLib/AESTables.h"
#include "tests/Source/Security/QWEncryption/AESLib/AESTestUtil.h"

using namespace AESLib;
using namespace AESTestUtil;

namespace
{

// The rotation is only used with n = 8, 16 or 24, so neither shift reaches the full 32 bits.
u32 CoreTestRotl(u32 w, int n)
{
    return (w << n) | (w >> (32 - n));
}

TEST(AESTablesTest, FirstEntriesShowTheByteOrder)
{
    // This is the table entry for S-box value 0x63. Reading from the lowest byte up, it packs 2·s
    // (0xC6), s, s and 3·s (0xA5, which is 0xC6 XOR 0x63), so the column's first byte sits in the
    // low byte.
    EXPECT_EQ(TestTable1[0], 0xA56363C6u);
    EXPECT_EQ(RevTable1[0], 0x50A7F451u);
    EXPECT_EQ(RevRawTable1[0], 0x00000000u);
    // For x = 1, the raw inverse table gives the InvMixColumns coefficients 0E, 09, 0D and 0B,
    // again starting at the lowest byte.
    EXPECT_EQ(RevRawTable1[1], 0x0B0D090Eu);
    // Published S-box values.
    EXPECT_EQ(FSB[0x00], 0x63u);
    EXPECT_EQ(FSB[0x53], 0xEDu);
    EXPECT_EQ(FSB[0xFF], 0x16u);
    EXPECT_EQ(RSb[0x63], 0x00u);
    // RCON[0] is an unused 0. Each later entry doubles the previous one in GF(2^8), so after 0x80
    // comes 0x1B.
    const u32 rcon[11] = {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1B, 0x36};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(RCON[i], rcon[i]) << i;
}

TEST(AESTablesTest, RotatedTablesAndInverseBoxAgreeForEveryByte)
{
    for (u32 x = 0; x < 256; ++x)
    {
        const u32 s = FSB[x];
        ASSERT_EQ(RSb[s], x);
        // The low byte is s doubled in GF(2^8): shift left, then XOR with 0x11B when the top bit
        // was set. For example, s = 0x80 gives 0x100 XOR 0x11B = 0x1B.
        ASSERT_EQ(TestTable1[x] & 0xFF, (s << 1 ^ (s & 0x80 ? 0x11B : 0)) & 0xFF) << x;
        ASSERT_EQ((TestTable1[x] >> 8) & 0xFF, s);
        // Tables 2 to 4 must be table 1 rotated left by 8, 16 and 24 bits. The shifted S-box
        // tables place s in each byte position in turn.
        ASSERT_EQ(TestTable2[x], CoreTestRotl(TestTable1[x], 8));
        ASSERT_EQ(TestTable3[x], CoreTestRotl(TestTable1[x], 16));
        ASSERT_EQ(TestTable4[x], CoreTestRotl(TestTable1[x], 24));
        ASSERT_EQ(RevTable2[x], CoreTestRotl(RevTable1[x], 8));
        ASSERT_EQ(RevTable3[x], CoreTestRotl(RevTable1[x], 16));
        ASSERT_EQ(RevTable4[x], CoreTestRotl(RevTable1[x], 24));
        ASSERT_EQ(RevRawTable2[x], CoreTestRotl(RevRawTable1[x], 8));
        ASSERT_EQ(RevRawTable3[x], CoreTestRotl(RevRawTable1[x], 16));
        ASSERT_EQ(RevRawTable4[x], CoreTestRotl(RevRawTable1[x], 24));
        ASSERT_EQ(FSB_8[x], s << 8);
        ASSERT_EQ(FSB_16[x], s << 16);
        ASSERT_EQ(FSB_24[x], s << 24);
        ASSERT_EQ(RSb_8[x], RSb[x] << 8);
        ASSERT_EQ(RSb_16[x], RSb[x] << 16);
        ASSERT_EQ(RSb_24[x], RSb[x] << 24);
        // The inverse round table is InvMixColumns of the inverse box.
        ASSERT_EQ(RevTable1[x], RevRawTable1[RSb[x]]);
    }
}

TEST(AESKeyScheduleTest, WordHelpers)
{
    // SubWord applies the S-box to each byte, so zero becomes 0x63 in all four bytes.
    // RotWord_Right moves every byte down one position and wraps the lowest byte to the top.
    EXPECT_EQ(SubWord(0), 0x63636363u);
    EXPECT_EQ(RotWord_Right(0x03020100u), 0x00030201u);
}

TEST(AESKeyScheduleTest, ExpansionEndsWithThePublishedLastRoundKey)
{
    const Bytes key = ExampleKey();
    // A 128-bit key expands to 44 words, which is 11 round keys of 4 words each. Words 40..43 form
    // the last round key, and words 0..3 must equal the key itself. StoreWord writes each word
    // back out as 4 bytes.
    u32 expanded[44];
    KeyExpansion(key.data(), expanded);
    unsigned char bytes[16];
    for (int c = 0; c < 4; ++c)
        Core::StoreWord(bytes + 4 * c, expanded[40 + c]);
    EXPECT_EQ(Hex(bytes, 16), "d014f9a8c9ee2589e13f0cc8b6630ca6");
    for (int c = 0; c < 4; ++c)
        Core::StoreWord(bytes + 4 * c, expanded[c]);
    EXPECT_EQ(Hex(bytes, 16), Hex(key));
}

TEST(AESKeyScheduleTest, StandardExampleEncryptsAndDecrypts)
{
    const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    AesCtx context = MakeContext(BLOCKMODE_ECB, key, Bytes());
    const Bytes cipher = RunMode(AesEncryptECB, context, plain, 16, false, 16);
    EXPECT_EQ(Hex(cipher), "69c4e0d86a7b0430d8cdb78070b4c55a");
    // ECB carries no chain, so the same context can decrypt straight after encrypting.
    EXPECT_EQ(Hex(RunMode(AesDecryptECB, context, cipher, 16, false, 16)), Hex(plain));
}

TEST(AESContextTest, SetKeyStartsFromZeroVectorAndFullFeedback)
{
    AesCtx context;
    // Filling the context with 0xAB shows that AesSetKey writes the vector and the feedback size
    // itself rather than relying on zeroed memory. A null vector gives all zeros.
    std::memset(&context, 0xAB, sizeof(context));
    AesSetKey(&context, BLOCKMODE_CBC, ExampleKey().data(), nullptr);
    EXPECT_EQ(Hex(Vector(context)), std::string(32, '0'));
    EXPECT_EQ(Fields(context).iFeedBackSz, 16u);
}

TEST(AESContextTest, DecryptionScheduleOnlyForTheFirstThreeModes)
{
    const Bytes key = ExampleKey();
    // The loop walks the mode constants in numeric order from ECB to CRT. Only modes up to PCBC
    // get a decryption schedule: the encryption round keys in reverse order, with the first and
    // last copied unchanged and the inner ones passed through InvMixColumns. Round key 1 lands at
    // word 36.
    for (int mode = BLOCKMODE_ECB; mode <= BLOCKMODE_CRT; ++mode)
    {
        AesCtx context;
        std::memset(&context, 0xAB, sizeof(context));
        AesSetKey(&context, mode, key.data(), ExampleVector().data());
        const AESContext f = Fields(context);
        if (mode <= BLOCKMODE_PCBC)
        {
            EXPECT_EQ(0, std::memcmp(f.AesDecKey, f.AesEncKey + 40, 16)) << mode;
            EXPECT_EQ(0, std::memcmp(f.AesDecKey + 40, f.AesEncKey, 16)) << mode;
            u32 mixed[4];
            InvMixColumnsDecKey(f.AesEncKey + 4, mixed);
            EXPECT_EQ(0, std::memcmp(f.AesDecKey + 36, mixed, 16)) << mode;
        }
        else
        {
            // The other modes use only the forward cipher, so their decryption keys must still
            // hold the 0xAB fill.
            for (u32 w : f.AesDecKey)
                ASSERT_EQ(w, 0xABABABABu) << mode;
        }
    }
}

TEST(AESContextTest, VectorAndFeedbackSizeChangeWithoutTouchingTheKeys)
{
    AesCtx context = MakeContext(BLOCKMODE_CBC, ExampleKey(), ExampleVector());
    const AESContext before = Fields(context);
    const Bytes other = FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    AesSetInitVector(&context, other.data());
    EXPECT_EQ(Hex(Vector(context)), Hex(other));
    // -1 is stored as 0xFFFFFFFF, so the feedback size is kept unchecked in an unsigned field.
    AesSetFeedbackSize(&context, -1);
    EXPECT_EQ(Fields(context).iFeedBackSz, 0xFFFFFFFFu);
    AesSetInitVector(&context, nullptr);
    EXPECT_EQ(Hex(Vector(context)), std::string(32, '0'));
    const AESContext after = Fields(context);
    // Neither the vector nor the feedback size setter may touch the key schedules.
    EXPECT_EQ(0, std::memcmp(before.AesEncKey, after.AesEncKey, sizeof(before.AesEncKey)));
    EXPECT_EQ(0, std::memcmp(before.AesDecKey, after.AesDecKey, sizeof(before.AesDecKey)));
}

struct RoundSizeCase
{
    int size;
    int align;
    int expected;
};

TEST(AESSizeTest, RoundSize)
{
    // Sizes round up to the next multiple of the alignment: 7 by 5 gives 10, and 17 by 20 gives
    // 20.
    const RoundSizeCase cases[] = {
        {32, 16, 32}, {33, 16, 48}, {0, 16, 0}, {1, 16, 16}, {6, 4, 8}, {7, 5, 10}, {17, 20, 20},
        // An alignment below 1 and a negative size come back unchanged instead of
        // dividing by zero or rounding up past zero.
        {40, 0, 40}, {40, -3, 40}, {-5, 16, -5}, {-16, 16, -16},
    };
    for (const RoundSizeCase& c : cases)
        EXPECT_EQ(AesRoundSize(c.size, c.align), c.expected) << c.size << " by " << c.align;
}

struct PaddingCase
{
    int size;
    int roundSize; // 16 for padding()
    int expected;
};

TEST(AESSizeTest, PaddingWritesZerosUpToTheRoundedSizeOnly)
{
    const PaddingCase cases[] = {
        {16, 16, 16}, {32, 16, 32}, {0, 16, 0}, {20, 16, 32}, {1, 16, 16},
        {6, 4, 8}, {6, 1, 6}, {6, 0, 6}, {6, -4, 6}, {8, 4, 8},
        // A negative size writes nothing (it used to zero bytes before the buffer).
        {-5, 16, -5}, {-5, 4, -5},
    };
    for (const PaddingCase& c : cases)
    {
        const int guard = 32;
        // The 32 bytes before `start` are guards too, so writes before the buffer are caught as
        // well as writes after it.
        std::vector<unsigned char> buffer(guard + 64, 0x5A);
        unsigned char* start = buffer.data() + guard;
        // A round size of 16 exercises padding(). Every other round size goes through
        // paddingWithRoundSz.
        const int result = c.roundSize == 16 ? padding(start, c.size) : paddingWithRoundSz(start, c.size, c.roundSize);
        EXPECT_EQ(result, c.expected) << c.size << " to " << c.roundSize;
        for (int i = -guard; i < 64; ++i)
        {
            // Only bytes from `size` up to the returned rounded size may become zero. For example,
            // 20 to 16 zeroes bytes 20..31, and every other byte keeps 0x5A.
            const bool zeroed = c.size >= 0 && i >= c.size && i < c.expected;
            ASSERT_EQ(start[i], zeroed ? 0 : 0x5A) << "byte " << i << " for " << c.size << " to " << c.roundSize;
        }
    }
}

} // namespace
