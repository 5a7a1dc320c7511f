#pragma once
// An AES-128 cipher object: one key and one vector, whole messages in one call. A derived
// class picks the block mode and its two mode functions. Every call starts from a fresh
// context made from the stored key and vector, so nothing carries over between calls.

#include <string>
#include <vector>

#include "Source/Security/QWEncryption/AESLib/AESLib.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class AESEncryption
{
public:
    // The largest message a call accepts: its rounded size must fit the mode functions'
    // int size (a larger one would wrap, or go negative and be passed through unciphered).
    static const u32 MAX_MESSAGE_SIZE = 0x7FFFFFF0u;

    AESEncryption() {}
    AESEncryption(const char* key, const char* iv) { Init(key, iv); }

    // Takes 16 raw bytes from each; no terminator needed.
    void Init(const char* key, const char* iv);

    // messageSize rounded up to a multiple of 16 (wraps to 0 above 0xFFFFFFF0).
    static u32 GetRequiredBufferSize(u32 messageSize);

    // Ciphertext of the zero-padded message: GetRequiredBufferSize(messageLength) bytes.
    // A message above MAX_MESSAGE_SIZE is refused: nothing is read or written.
    void EncryptBytes(const void* message, u32 messageLength, void* resultBuffer) const;
    void EncryptToString(const void* message, u32 messageLength, std::string& resultString) const;
    void EncryptString(const char* message, std::string& resultString) const;

    // Exactly messageLength bytes of plaintext; the string form ends at the first zero byte.
    void DecryptBytes(const void* message, u32 messageLength, void* resultBuffer) const;
    void DecryptToString(const void* message, u32 messageLength, std::string& resultString) const;

    virtual AESLib::_AES_BLOCK_MODE_ GetBlockMode() const = 0;
    virtual AESLib::AesModeFunction GetEncryptFunction() const = 0;
    virtual AESLib::AesModeFunction GetDecryptFunction() const = 0;

protected:
    // Never deleted through this class.
    ~AESEncryption() {}

private:
    std::vector<u8> RunInPlace(AESLib::AesModeFunction function, const void* message, u32 messageLength,
                               u32 extra) const;

    char m_key[16];
    char m_iv[16];
};

} // namespace Ombrel
