// ECB, CBC and PCBC: published examples, padding of the input, the chain carried over
// from call to call, in-place and separate buffers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Security/QWEncryption/AESLib/AESLib.h"
#include "tests/Source/Security/QWEncryption/AESLib/AESTestUtil.h"

using namespace AESLib;
using namespace AESTestUtil;

namespace
{

// One row for each chained block mode. `mode` is the value given to MakeContext, and encrypt and
// decrypt are the matching library functions.
struct BlockModeCase
{
    const char* name;
    int mode;
    AesModeFunction encrypt;
    AesModeFunction decrypt;
    // Ciphertext of the example plaintext with the example key and vector.
    const char* cipher;
    // InitialVector after a whole message, either direction ("" when untouched).
    const char* finalVector;
};

// ECB leaves the vector alone, so its finalVector is empty. CBC ends holding the last ciphertext
// block. PCBC ends holding the last plaintext block XOR the last ciphertext block, which is
// checked further down.
const BlockModeCase kBlockModeCases[] = {
    {"ECB", BLOCKMODE_ECB, AesEncryptECB, AesDecryptECB,
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4",
     ""},
    {"CBC", BLOCKMODE_CBC, AesEncryptCBC, AesDecryptCBC,
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7",
     "3ff1caa1681fac09120eca307586e1a7"},
    {"PCBC", BLOCKMODE_PCBC, AesEncryptPCBC, AesDecryptPCBC,
     "7649abac8119b246cee98e9b12e9197d9e8baff12ad5270a0d1eef93d7037994"
     "5700b39803779fa35a3c600a49a163c033ae199f27379f21be6dd57d295cc87d",
     "c5313ddaf878043613469406cf30ff6d"},
};

TEST(AESBlockModesTest, ExamplesBothWaysInPlaceAndSeparate)
{
    for (const BlockModeCase& c : kBlockModeCases)
    {
        // Each case runs twice: once with separate input and output buffers, and once with both
        // pointing at the same bytes.
        for (bool inPlace : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : " separate"));
            AesCtx context = MakeContext(c.mode, ExampleKey(), ExampleVector());
            const Bytes cipher = RunMode(c.encrypt, context, ExamplePlaintext(), 64, inPlace, 64);
            EXPECT_EQ(Hex(cipher), c.cipher);
            // An empty finalVector means the vector must still equal the starting vector.
            const std::string expectedVector = *c.finalVector ? c.finalVector : Hex(ExampleVector());
            EXPECT_EQ(Hex(Vector(context)), expectedVector);

            // A fresh context is needed because encryption moved the vector. Decryption must then
            // leave the same final vector that encryption did.
            context = MakeContext(c.mode, ExampleKey(), ExampleVector());
            EXPECT_EQ(Hex(RunMode(c.decrypt, context, cipher, 64, inPlace, 64)), Hex(ExamplePlaintext()));
            EXPECT_EQ(Hex(Vector(context)), expectedVector);
        }
    }
}

TEST(AESBlockModesTest, TwoCallsAtABlockBoundaryContinueOneChain)
{
    for (const BlockModeCase& c : kBlockModeCases)
    {
        SCOPED_TRACE(c.name);
        const Bytes cipher = FromHex(c.cipher);
        // The message is split after 16, 32 or 48 bytes. The second call must continue from the
        // vector the first call left, so the two halves together equal the one-call ciphertext.
        for (int first : {16, 32, 48})
        {
            AesCtx context = MakeContext(c.mode, ExampleKey(), ExampleVector());
            Bytes plain = ExamplePlaintext();
            Bytes out(64);
            c.encrypt(&context, out.data(), plain.data(), first);
            c.encrypt(&context, out.data() + first, plain.data() + first, 64 - first);
            EXPECT_EQ(Hex(out), c.cipher) << first;

            context = MakeContext(c.mode, ExampleKey(), ExampleVector());
            Bytes in = cipher;
            c.decrypt(&context, in.data(), in.data(), first);
            c.decrypt(&context, in.data() + first, in.data() + first, 64 - first);
            EXPECT_EQ(Hex(in), Hex(ExamplePlaintext())) << first;
        }
    }
}

TEST(AESBlockModesTest, PropagatingChainDiffersFromCbcAfterTheFirstBlock)
{
    const Bytes cbc = FromHex(kBlockModeCases[1].cipher);
    const Bytes pcbc = FromHex(kBlockModeCases[2].cipher);
    // The first blocks are equal because both modes XOR the first plaintext block only with the
    // vector. From the second block on, PCBC also mixes in the previous plaintext, so the blocks
    // differ.
    EXPECT_EQ(Hex(cbc.data(), 16), Hex(pcbc.data(), 16));
    EXPECT_NE(Hex(cbc.data() + 16, 16), Hex(pcbc.data() + 16, 16));
    // The final chain value is the last plaintext block XOR the last ciphertext block.
    const Bytes plain = ExamplePlaintext();
    Bytes chain(16);
    for (int i = 0; i < 16; ++i)
        chain[i] = plain[48 + i] ^ pcbc[48 + i];
    EXPECT_EQ(Hex(chain), kBlockModeCases[2].finalVector);
}

TEST(AESBlockModesTest, EncryptorsPadTheirInputWithZerosToAWholeBlock)
{
    for (const BlockModeCase& c : kBlockModeCases)
    {
        SCOPED_TRACE(c.name);
        // A 20-byte message is padded to 32. The reference encrypts the padded bytes explicitly.
        Bytes message = ExamplePlaintext();
        message.resize(20);
        Bytes padded = message;
        padded.resize(32, 0);
        AesCtx context = MakeContext(c.mode, ExampleKey(), ExampleVector());
        const Bytes whole = RunMode(c.encrypt, context, padded, 32, false, 48);

        Bytes dirty = ExamplePlaintext(); // bytes 20..63 are not zero
        Bytes input;
        context = MakeContext(c.mode, ExampleKey(), ExampleVector());
        // The caller's input buffer comes back through `input`. It shows that the encryptor zeroed
        // bytes 20..31 in place, left bytes 32..47 alone, and wrote only 32 output bytes, leaving
        // the 0xEE filler after them.
        const Bytes out = RunMode(c.encrypt, context, dirty, 20, false, 48, &input);
        EXPECT_EQ(Hex(input.data(), 32), Hex(padded));
        EXPECT_EQ(Hex(input.data() + 32, 16), Hex(dirty.data() + 32, 16));
        EXPECT_EQ(Hex(out.data(), 32), Hex(whole.data(), 32));
        EXPECT_EQ(Hex(out.data() + 32, 16), std::string(32, 'e'));
    }
}

TEST(AESBlockModesTest, DecryptorsProcessAShortLastBlockWhole)
{
    for (const BlockModeCase& c : kBlockModeCases)
    {
        SCOPED_TRACE(c.name);
        const Bytes cipher = FromHex(c.cipher);
        // Only the PCBC decryptor pads its (ciphertext) input before it runs.
        const bool padsInput = c.mode == BLOCKMODE_PCBC;
        Bytes expectedInput = cipher;
        if (padsInput)
            std::fill(expectedInput.begin() + 20, expectedInput.begin() + 32, 0);
        AesCtx context = MakeContext(c.mode, ExampleKey(), ExampleVector());
        const Bytes whole = RunMode(c.decrypt, context, expectedInput, 32, false, 64);

        Bytes input;
        context = MakeContext(c.mode, ExampleKey(), ExampleVector());
        const Bytes out = RunMode(c.decrypt, context, cipher, 20, false, 64, &input);
        EXPECT_EQ(Hex(input), Hex(expectedInput));
        EXPECT_EQ(Hex(out.data(), 32), Hex(whole.data(), 32));
        // Bytes 32..63 of the output must still hold the 0xEE filler, because only one rounded-up
        // block is written.
        EXPECT_EQ(Hex(out.data() + 32, 32), std::string(64, 'e'));
    }
}

TEST(AESBlockModesTest, EmptyOrNegativeSizeWritesNothing)
{
    for (const BlockModeCase& c : kBlockModeCases)
    {
        // Zero and negative sizes are tried in both directions for every mode.
        // ExpectNothingWritten checks that the call leaves its buffers unchanged.
        for (int size : {0, -1, -20})
        {
            for (AesModeFunction function : {c.encrypt, c.decrypt})
            {
                SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(size));
                AesCtx context = MakeContext(c.mode, ExampleKey(), ExampleVector());
                ExpectNothingWritten(function, context, size);
            }
        }
    }
}

} // namespace
