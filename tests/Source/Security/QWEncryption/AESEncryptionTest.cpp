// The cipher object: whole messages with a fresh context per call, its padding and
// string forms, and messages too large to round up.

#include "Source/Security/QWEncryption/AESEncryption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Source/Security/QWEncryption/AESLib/AESLib.h"
#include "tests/Support/ReferenceTools.h"

using ReferenceTools::FromHex;
using ReferenceTools::Hex;

namespace
{

// Binds one block mode and its encrypt and decrypt functions at compile time, so each mode gets
// its own AESEncryption subclass through the three virtual overrides. The tests also call these
// overrides through a base pointer to build a reference context by hand.
template <AESLib::_AES_BLOCK_MODE_ mode, AESLib::AesModeFunction encrypt, AESLib::AesModeFunction decrypt>
class ModeCipher : public Ombrel::AESEncryption
{
public:
    ModeCipher(const char* key, const char* iv) : AESEncryption(key, iv) {}

    AESLib::_AES_BLOCK_MODE_ GetBlockMode() const override { return mode; }
    AESLib::AesModeFunction GetEncryptFunction() const override { return encrypt; }
    AESLib::AesModeFunction GetDecryptFunction() const override { return decrypt; }
};

// Most tests use CBC because kObjectCbcCipher is the expected CBC result for the example key,
// vector and plaintext.
typedef ModeCipher<AESLib::BLOCKMODE_CBC, AESLib::AesEncryptCBC, AESLib::AesDecryptCBC> CbcCipher;

const std::vector<unsigned char> kObjectKey = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
const std::vector<unsigned char> kObjectVector = FromHex("000102030405060708090a0b0c0d0e0f");
const std::vector<unsigned char> kObjectPlaintext =
    FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const char kObjectCbcCipher[] = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";

// Each call builds a new object from the namespace-level key and vector. The casts exist only
// because the constructor takes const char pointers.
CbcCipher MakeObjectCbc()
{
    return CbcCipher(reinterpret_cast<const char*>(kObjectKey.data()),
                     reinterpret_cast<const char*>(kObjectVector.data()));
}

// A result buffer with guard bytes after `size`.
struct GuardedBuffer
{
    // Allocates 16 bytes beyond `size`, all set to 0xC3, so a write past the expected length, such
    // as an extra padding block, shows up. With size 0, all 16 bytes are guard bytes.
    explicit GuardedBuffer(size_t size) : bytes(size + 16, 0xC3), size(size) {}
    std::string Written() const { return Hex(bytes.data(), size); }
    // Returns true only if every byte from `size` to the end still holds the 0xC3 fill.
    bool GuardIntact() const
    {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != 0xC3)
                return false;
        return true;
    }
    std::vector<unsigned char> bytes;
    size_t size;
};

// Each pair is {input, expected}. Sizes round up to a multiple of 16, so 1 gives 16 and 17 gives
// 32. 0xFFFFFFF0 is already aligned and stays as it is. 0xFFFFFFF1 would need 0x100000000, which
// does not fit in 32 bits, so the expected 0 marks a refused size.
TEST(AESEncryptionTest, RequiredBufferSize)
{
    const unsigned sizes[][2] = {{0, 0}, {1, 16}, {16, 16}, {17, 32}, {0xFFFFFFF0u, 0xFFFFFFF0u}, {0xFFFFFFF1u, 0}};
    for (const auto& s : sizes)
        EXPECT_EQ(Ombrel::AESEncryption::GetRequiredBufferSize(s[0]), s[1]) << s[0];
}

// The object is const and is used twice with the same input. Equal output on both rounds shows
// that each call starts again from the configured vector and does not continue a chain left by the
// previous call.
TEST(AESEncryptionTest, CbcObjectGivesTheExampleAndTheSameBytesEveryTime)
{
    const CbcCipher cipher = MakeObjectCbc();
    for (int round = 0; round < 2; ++round)
    {
        GuardedBuffer out(64);
        cipher.EncryptBytes(kObjectPlaintext.data(), 64, out.bytes.data());
        EXPECT_EQ(out.Written(), kObjectCbcCipher);
        EXPECT_TRUE(out.GuardIntact());
    }
    GuardedBuffer back(64);
    cipher.DecryptBytes(FromHex(kObjectCbcCipher).data(), 64, back.bytes.data());
    EXPECT_EQ(back.Written(), Hex(kObjectPlaintext));
    EXPECT_TRUE(back.GuardIntact());

    // "abc" is 3 bytes and is padded to one block, so the result must be exactly 16 bytes.
    std::string text;
    cipher.EncryptString("abc", text);
    EXPECT_EQ(Hex(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
              "9b23c121dffa1eb4cce25e1b98f7d3db");
}

TEST(AESEncryptionTest, ShortMessagesArePaddedWithZerosAndComeBackWithThem)
{
    const CbcCipher cipher = MakeObjectCbc();
    // The reference takes the first 20 plaintext bytes, zero-pads them to 32 and encrypts all 32.
    // The 20-byte call below must produce the same bytes and write no further.
    std::vector<unsigned char> padded(kObjectPlaintext.begin(), kObjectPlaintext.begin() + 20);
    padded.resize(32, 0);
    GuardedBuffer whole(32);
    cipher.EncryptBytes(padded.data(), 32, whole.bytes.data());

    GuardedBuffer out(32);
    cipher.EncryptBytes(kObjectPlaintext.data(), 20, out.bytes.data());
    EXPECT_EQ(out.Written(), whole.Written());
    EXPECT_TRUE(out.GuardIntact());

    // Decryption returns the 12 padding zeros as well, because nothing records the original length
    // of 20.
    GuardedBuffer back(32);
    cipher.DecryptBytes(out.bytes.data(), 32, back.bytes.data());
    EXPECT_EQ(back.Written(), Hex(padded));
    EXPECT_TRUE(back.GuardIntact());

    // The string forms: the rounded ciphertext, and the text up to its first zero byte.
    const std::string message = "twenty characters!!!";
    // The outputs are pre-filled with text to check that the calls replace the string contents
    // rather than append to them.
    std::string encrypted = "old content";
    cipher.EncryptToString(message.data(), (u32)message.size(), encrypted);
    ASSERT_EQ(encrypted.size(), 32u);
    std::string decrypted = "old content that is longer";
    // DecryptToString stops at the first zero byte. The message contains none, so exactly its 20
    // characters come back and the 12 padding zeros are dropped.
    cipher.DecryptToString(encrypted.data(), 32, decrypted);
    EXPECT_EQ(decrypted, message);
}

TEST(AESEncryptionTest, EmptyAndWholeBlockMessagesWriteExactlyTheirSize)
{
    const CbcCipher cipher = MakeObjectCbc();
    // Only guard bytes exist here, so any write at all would spoil them.
    GuardedBuffer nothing(0);
    cipher.EncryptBytes(kObjectPlaintext.data(), 0, nothing.bytes.data());
    EXPECT_TRUE(nothing.GuardIntact());
    std::string text = "old";
    cipher.EncryptToString(kObjectPlaintext.data(), 0, text);
    EXPECT_EQ(text, "");

    // A single whole block decrypts to exactly 16 bytes with no extra block. The first CBC block
    // depends only on the key, the vector and the first ciphertext block, so it gives the first
    // plaintext block.
    GuardedBuffer block(16);
    cipher.DecryptBytes(FromHex(kObjectCbcCipher).data(), 16, block.bytes.data());
    EXPECT_EQ(block.Written(), Hex(kObjectPlaintext.data(), 16));
    EXPECT_TRUE(block.GuardIntact());
}

TEST(AESEncryptionTest, EveryModeThroughTheObjectMatchesAFreshContext)
{
    using namespace AESLib;
    const char key[] = "0123456789abcdef";
    const char iv[] = "fedcba9876543210";
    const ModeCipher<BLOCKMODE_ECB, AesEncryptECB, AesDecryptECB> ecb(key, iv);
    const ModeCipher<BLOCKMODE_PCBC, AesEncryptPCBC, AesDecryptPCBC> pcbc(key, iv);
    const ModeCipher<BLOCKMODE_OFB, AesEncryptOFB, AesDecryptOFB> ofb(key, iv);
    const ModeCipher<BLOCKMODE_CFB, AesEncryptCFB, AesDecryptCFB> cfb(key, iv);
    const ModeCipher<BLOCKMODE_CRT, AesEncryptCRT, AesDecryptCRT> crt(key, iv);
    const Ombrel::AESEncryption* ciphers[] = {&ecb, &pcbc, &ofb, &cfb, &crt};
    // The message contains no zero byte, so DecryptToString returns it whole. Its length rounds up
    // to 48.
    const std::string message = "A message of forty-one bytes, no zeroes.";
    for (const Ombrel::AESEncryption* cipher : ciphers)
    {
        SCOPED_TRACE(cipher->GetBlockMode());
        AesCtx context;
        // The reference uses a context set up directly with the same key and vector. It encrypts
        // the zero-padded 48 bytes in place in one call.
        AesSetKey(&context, cipher->GetBlockMode(), key, iv);
        std::vector<unsigned char> direct(message.begin(), message.end());
        direct.resize(48, 0);
        cipher->GetEncryptFunction()(&context, direct.data(), direct.data(), 48);

        std::string first, second;
        // Both calls through the same const object must equal the one-shot reference result. This
        // holds for the chained modes and the feedback modes alike.
        cipher->EncryptString(message.c_str(), first);
        cipher->EncryptString(message.c_str(), second);
        EXPECT_EQ(first, std::string(direct.begin(), direct.end()));
        EXPECT_EQ(second, first);
        std::string back;
        cipher->DecryptToString(first.data(), (u32)first.size(), back);
        EXPECT_EQ(back, message);
    }
}

TEST(AESEncryptionTest, MessagesTooLargeToRoundUpAreRefused)
{
    // Such a size used to round to 0 (or to a negative mode size) and the message was then
    // copied into an empty work buffer. Nothing may be read from the short message here.
    const CbcCipher cipher = MakeObjectCbc();
    const unsigned char message[16] = {1, 2, 3};
    // The message is rounded up to 16 for each size. 0xFFFFFFFF and 0xFFFFFFF1 overflow 32 bits.
    // 0x80000000, and 0x7FFFFFF1 (which rounds to 0x80000000), do not fit a signed int.
    for (u32 size : {0xFFFFFFFFu, 0xFFFFFFF1u, 0x80000000u, 0x7FFFFFF1u})
    {
        SCOPED_TRACE(size);
        // The buffer size is 0, so all 16 bytes are guards. Both calls must refuse the size and
        // leave every guard byte untouched.
        GuardedBuffer out(0);
        cipher.EncryptBytes(message, size, out.bytes.data());
        cipher.DecryptBytes(message, size, out.bytes.data());
        EXPECT_TRUE(out.GuardIntact());
        // On a refused size, the output string keeps its previous contents; it is neither cleared
        // nor resized.
        std::string text = "unchanged";
        cipher.EncryptToString(message, size, text);
        EXPECT_EQ(text, "unchanged");
        cipher.DecryptToString(message, size, text);
        EXPECT_EQ(text, "unchanged");
    }
}

} // namespace
