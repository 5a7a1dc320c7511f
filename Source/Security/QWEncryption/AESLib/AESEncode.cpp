// The block-mode encryptors: ECB, CBC and PCBC. Each zero-pads its input up to a whole
// block first. Every block is read whole into words before its output block is written,
// so one buffer may serve as input and output.

#include "Source/Security/QWEncryption/AESLib/AESLib.h"

#include "Source/Security/QWEncryption/AESLib/AESCore.h"

namespace AESLib
{

void AesEncryptECB(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    iSize = padding(pInput, iSize);
    u32 k[44];
    Core::ReadEncKey(pContext, k);
    const u8* in = static_cast<const u8*>(pInput);
    u8* out = static_cast<u8*>(pOutput);
    for (; iSize > 0; iSize -= 16, in += 16, out += 16)
    {
        u32 block[4];
        Core::LoadBlock(in, block);
        Core::EncryptWords(k, block);
        Core::StoreBlock(out, block);
    }
}

void AesEncryptCBC(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    iSize = padding(pInput, iSize);
    if (iSize <= 0)
        return;
    u32 k[44];
    Core::ReadEncKey(pContext, k);
    u8 vector[16];
    Core::ReadVector(pContext, vector);
    // The chaining value is the last ciphertext block.
    u32 chain[4];
    Core::LoadBlock(vector, chain);
    const u8* in = static_cast<const u8*>(pInput);
    u8* out = static_cast<u8*>(pOutput);
    for (; iSize > 0; iSize -= 16, in += 16, out += 16)
    {
        u32 block[4];
        Core::LoadBlock(in, block);
        for (int c = 0; c < 4; ++c)
            chain[c] ^= block[c];
        Core::EncryptWords(k, chain);
        Core::StoreBlock(out, chain);
    }
    Core::StoreBlock(vector, chain);
    Core::WriteVector(pContext, vector);
}

// The plaintext block stays in words until the ciphertext is out, so the in-place and
// separate-buffer cases are one routine.
static void EncryptPCBCBlocks(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    if (iSize <= 0)
        return;
    u32 k[44];
    Core::ReadEncKey(pContext, k);
    u8 vector[16];
    Core::ReadVector(pContext, vector);
    // The chaining value is the last plaintext block XOR the last ciphertext block.
    u32 chain[4];
    Core::LoadBlock(vector, chain);
    const u8* in = static_cast<const u8*>(pInput);
    u8* out = static_cast<u8*>(pOutput);
    for (; iSize > 0; iSize -= 16, in += 16, out += 16)
    {
        u32 plain[4];
        Core::LoadBlock(in, plain);
        u32 block[4];
        for (int c = 0; c < 4; ++c)
            block[c] = plain[c] ^ chain[c];
        Core::EncryptWords(k, block);
        Core::StoreBlock(out, block);
        for (int c = 0; c < 4; ++c)
            chain[c] = plain[c] ^ block[c];
    }
    Core::StoreBlock(vector, chain);
    Core::WriteVector(pContext, vector);
}

void AesEncryptPCBC_InPlace(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    EncryptPCBCBlocks(pContext, pOutput, pInput, iSize);
}

void AesEncryptPCBC_Normal(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    EncryptPCBCBlocks(pContext, pOutput, pInput, iSize);
}

void AesEncryptPCBC(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    iSize = padding(pInput, iSize);
    if (pOutput == pInput)
        AesEncryptPCBC_InPlace(pContext, pOutput, pInput, iSize);
    else
        AesEncryptPCBC_Normal(pContext, pOutput, pInput, iSize);
}

} // namespace AESLib
