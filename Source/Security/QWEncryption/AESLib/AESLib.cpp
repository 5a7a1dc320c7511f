// Context set-up, key schedules and the size and padding helpers of the cipher library.

#include "Source/Security/QWEncryption/AESLib/AESLib.h"

#include <cstring>

#include "Source/Security/QWEncryption/AESLib/AESCore.h"

namespace AESLib
{

void KeyExpansion(const unsigned char* pKey, u32* pExpand)
{
    for (int j = 0; j < 4; ++j)
        pExpand[j] = Core::LoadWord(pKey + 4 * j);
    for (int j = 4; j < 44; ++j)
    {
        u32 temp = pExpand[j - 1];
        if (j % 4 == 0)
            temp = SubWord(RotWord_Right(temp)) ^ RCON[j / 4];
        pExpand[j] = pExpand[j - 4] ^ temp;
    }
}

u32 SubWord(u32 input)
{
    return FSB[input & 0xFF] | FSB_8[(input >> 8) & 0xFF] | FSB_16[(input >> 16) & 0xFF] | FSB_24[input >> 24];
}

u32 RotWord_Right(u32 iRotate)
{
    return (iRotate >> 8) | (iRotate << 24);
}

void InvMixColumnsDecKey(const u32* pInput, u32* pOutput)
{
    for (int i = 0; i < 4; ++i)
    {
        const u32 w = pInput[i];
        pOutput[i] = RevRawTable1[w & 0xFF] ^ RevRawTable2[(w >> 8) & 0xFF] ^ RevRawTable3[(w >> 16) & 0xFF] ^
                     RevRawTable4[w >> 24];
    }
}

void AesSetKey(AesCtx* pCtx, int iBlockMode, const void* key, const void* pInitialVector)
{
    u32 encKey[44];
    KeyExpansion(static_cast<const unsigned char*>(key), encKey);
    std::memcpy(pCtx->space + offsetof(AESContext, AesEncKey), encKey, sizeof(encKey));
    AesSetFeedbackSize(pCtx, 16);
    AesSetInitVector(pCtx, pInitialVector);
    // The feedback and counter modes run only the forward cipher.
    if (iBlockMode > BLOCKMODE_PCBC)
        return;
    // Equivalent inverse cipher: round keys in reverse order, the inner ones through
    // InvMixColumns.
    u32 decKey[44];
    std::memcpy(decKey + 40, encKey, 4 * sizeof(u32));
    std::memcpy(decKey, encKey + 40, 4 * sizeof(u32));
    for (int i = 1; i <= 9; ++i)
        InvMixColumnsDecKey(encKey + 4 * i, decKey + 4 * (10 - i));
    std::memcpy(pCtx->space + offsetof(AESContext, AesDecKey), decKey, sizeof(decKey));
}

void AesSetInitVector(AesCtx* pCtx, const void* pInitialVector)
{
    static const u8 zero[16] = {};
    Core::WriteVector(pCtx, pInitialVector ? static_cast<const u8*>(pInitialVector) : zero);
}

void AesSetFeedbackSize(AesCtx* pCtx, int iFeedbackSize)
{
    const u32 size = (u32)iFeedbackSize;
    std::memcpy(pCtx->space + offsetof(AESContext, iFeedBackSz), &size, sizeof(size));
}

int AesRoundSize(int iSize, int iAlignSize)
{
    // A negative size stays put: rounding it "up" would make a mode process a block.
    if (iAlignSize < 1 || iSize < 0 || iSize % iAlignSize == 0)
        return iSize;
    return (iSize / iAlignSize) * iAlignSize + iAlignSize;
}

int paddingWithRoundSz(void* pToPad, int iSize, int roundSize)
{
    if (roundSize <= 1 || iSize < 0 || iSize % roundSize == 0)
        return iSize;
    const int rounded = AesRoundSize(iSize, roundSize);
    std::memset(static_cast<u8*>(pToPad) + iSize, 0, (size_t)(rounded - iSize));
    return rounded;
}

int padding(void* pToPad, int iSize)
{
    return paddingWithRoundSz(pToPad, iSize, 16);
}

} // namespace AESLib
