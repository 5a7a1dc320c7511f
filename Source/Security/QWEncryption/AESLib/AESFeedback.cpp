// Counter mode, cipher feedback and output feedback. All three run only the forward
// cipher, in both directions. The encryptors zero-pad their input up to a whole segment
// (a block in counter mode); a short last segment is read and written whole.

#include "Source/Security/QWEncryption/AESLib/AESLib.h"

#include <cstring>

#include "Source/Security/QWEncryption/AESLib/AESCore.h"

namespace AESLib
{

void AddCounter(unsigned char* pCnt)
{
    for (int i = 15; i >= 0; --i)
    {
        if (pCnt[i] != 0xFF)
        {
            ++pCnt[i];
            return;
        }
        pCnt[i] = 0x00;
    }
}

// Both directions: output = input ^ E(counter), then the counter steps by one.
static void aes_crt_process(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    Core::RunChain(pContext, pOutput, pInput, iSize, 16, false, [](const u32* k, const u8* in, u8* out, u8* crt_block) {
        u32 stream[4];
        Core::LoadBlock(crt_block, stream);
        Core::EncryptWords(k, stream);
        u32 data[4];
        Core::LoadBlock(in, data);
        for (int c = 0; c < 4; ++c)
            data[c] ^= stream[c];
        Core::StoreBlock(out, data);
        AddCounter(crt_block);
    });
}

void AesEncryptCRT(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    aes_crt_process(pContext, pOutput, pInput, padding(pInput, iSize));
}

void AesDecryptCRT(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    aes_crt_process(pContext, pOutput, pInput, iSize);
}

// What is shifted into the register after each segment.
enum FeedbackKind
{
    FEEDBACK_CFB_ENCRYPT, // the ciphertext written
    FEEDBACK_CFB_DECRYPT, // the ciphertext read
    FEEDBACK_OFB,         // the keystream used
};

// One routine for every segment size and for the in-place and separate-buffer cases: the
// input segment is copied before the output is written. A segment size outside 1..16
// processes nothing (0 would never advance, a negative one would walk backwards).
template <FeedbackKind kind>
static void FeedbackProcess(AesCtx* pContext, void* pOutput, void* pInput, int iSize, int iFeedbackBytes)
{
    if (iFeedbackBytes < 1 || iFeedbackBytes > 16)
        return;
    const int b = iFeedbackBytes;
    // prev_vector byte 0 is the first byte of the next forward transform's input.
    auto segmentStep = [b](const u32* k, const u8* in, u8* out, u8* prev_vector) {
        u32 words[4];
        Core::LoadBlock(prev_vector, words);
        Core::EncryptWords(k, words);
        u8 stream[16];
        Core::StoreBlock(stream, words);
        u8 segment[16];
        u8 result[16];
        std::memcpy(segment, in, (size_t)b);
        for (int i = 0; i < b; ++i)
            result[i] = segment[i] ^ stream[i];
        std::memcpy(out, result, (size_t)b);
        const u8* shiftedIn = kind == FEEDBACK_CFB_ENCRYPT ? result : kind == FEEDBACK_CFB_DECRYPT ? segment : stream;
        std::memmove(prev_vector, prev_vector + b, (size_t)(16 - b));
        std::memcpy(prev_vector + 16 - b, shiftedIn, (size_t)b);
    };
    Core::RunChain(pContext, pOutput, pInput, iSize, b, false, segmentStep);
}

static int FeedbackSize(const AesCtx* pContext)
{
    u32 size;
    std::memcpy(&size, pContext->space + offsetof(AESContext, iFeedBackSz), sizeof(size));
    return (int)size;
}

void AesEncryptCFB(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    const int segment = FeedbackSize(pContext);
    iSize = paddingWithRoundSz(pInput, iSize, segment);
    FeedbackProcess<FEEDBACK_CFB_ENCRYPT>(pContext, pOutput, pInput, iSize, segment);
}

void AesDecryptCFB(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    const int segment = FeedbackSize(pContext);
    FeedbackProcess<FEEDBACK_CFB_DECRYPT>(pContext, pOutput, pInput, AesRoundSize(iSize, segment), segment);
}

void AesEncryptOFB(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    const int segment = FeedbackSize(pContext);
    iSize = paddingWithRoundSz(pInput, iSize, segment);
    FeedbackProcess<FEEDBACK_OFB>(pContext, pOutput, pInput, iSize, segment);
}

void AesDecryptOFB(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    FeedbackProcess<FEEDBACK_OFB>(pContext, pOutput, pInput, iSize, FeedbackSize(pContext));
}

} // namespace AESLib
