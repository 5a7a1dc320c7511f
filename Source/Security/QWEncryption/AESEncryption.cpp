/*
 * Each public call refuses messages above MAX_MESSAGE_SIZE, then has RunInPlace zero-pad the
 * message into a fresh buffer and run one mode function on it with a new context. The call then
 * copies the part it needs out of the buffer. The string forms ask for one extra zero byte past
 * the ciphered blocks, which DecryptToString relies on as a terminator.
 */
#include "Source/Security/QWEncryption/AESEncryption.h"

#include <cstring>
#include <vector>

#include "Source/File/StringFunctions.h"

namespace Ombrel
{

void AESEncryption::Init(const char* key, const char* iv)
{
    // Copies exactly 16 raw bytes each, so both pointers must reach at least that far.
    std::memcpy(m_key, key, sizeof(m_key));
    std::memcpy(m_iv, iv, sizeof(m_iv));
}

u32 AESEncryption::GetRequiredBufferSize(u32 messageSize)
{
    // Adds 15 and clears the low four bits: 0 stays 0, 16 stays 16, 17 becomes 32.
    return (messageSize + 15u) & ~15u;
}

// The message zero-padded to whole blocks (plus `extra` zero bytes), run through one mode
// function in place with a context made afresh from the key and vector.
std::vector<u8> AESEncryption::RunInPlace(AESLib::AesModeFunction function, const void* message, u32 messageLength,
                                          u32 extra) const
{
    AESLib::AesCtx context;
    // The key schedule and vector are rebuilt on every call from the stored key and vector.
    AESLib::AesSetKey(&context, GetBlockMode(), m_key, m_iv);
    const u32 bufferSize = GetRequiredBufferSize(messageLength);
    // Padding and extra bytes start at zero. The extra bytes lie past bufferSize and the mode
    // function never touches them.
    std::vector<u8> work((size_t)bufferSize + extra, 0);
    if (messageLength)
        std::memcpy(work.data(), message, messageLength);
    // Input and output are the same buffer, so the cipher works in place.
    function(&context, work.data(), work.data(), (int)bufferSize);
    return work;
}

void AESEncryption::EncryptBytes(const void* message, u32 messageLength, void* resultBuffer) const
{
    if (messageLength > MAX_MESSAGE_SIZE)
        return;
    const std::vector<u8> work = RunInPlace(GetEncryptFunction(), message, messageLength, 0);
    // A zero-length message gives an empty buffer, so nothing is written to resultBuffer.
    if (!work.empty())
        std::memcpy(resultBuffer, work.data(), work.size());
}

void AESEncryption::EncryptToString(const void* message, u32 messageLength, std::string& resultString) const
{
    if (messageLength > MAX_MESSAGE_SIZE)
        return;
    const std::vector<u8> work = RunInPlace(GetEncryptFunction(), message, messageLength, 1);
    // The length is given explicitly because ciphertext may contain zero bytes. The extra byte is
    // left out.
    resultString.assign(reinterpret_cast<const char*>(work.data()), GetRequiredBufferSize(messageLength));
}

void AESEncryption::EncryptString(const char* message, std::string& resultString) const
{
    // The message's length from OS_strlen is used, and the result is padded to whole blocks.
    EncryptToString(message, (u32)OS_strlen(message), resultString);
}

void AESEncryption::DecryptBytes(const void* message, u32 messageLength, void* resultBuffer) const
{
    if (messageLength > MAX_MESSAGE_SIZE)
        return;
    const std::vector<u8> work = RunInPlace(GetDecryptFunction(), message, messageLength, 0);
    // Only messageLength bytes are copied out. A length that is not a multiple of 16 is
    // zero-padded before decryption.
    if (messageLength)
        std::memcpy(resultBuffer, work.data(), messageLength);
}

void AESEncryption::DecryptToString(const void* message, u32 messageLength, std::string& resultString) const
{
    if (messageLength > MAX_MESSAGE_SIZE)
        return;
    std::vector<u8> work = RunInPlace(GetDecryptFunction(), message, messageLength, 1);
    // The buffer always holds at least the extra byte, so back() is valid even for an empty
    // message. It forces a terminator.
    work.back() = 0;
    // Reading stops at the first zero byte, so trailing zero padding never reaches the string.
    resultString.assign(reinterpret_cast<const char*>(work.data()));
}

} // namespace Ombrel
