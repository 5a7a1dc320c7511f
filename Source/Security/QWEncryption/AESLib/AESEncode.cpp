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

// CBC (propagate false): C = E(P ^ X), X = C. PCBC (propagate true): X = P ^ C. The
// plaintext block stays in words until the ciphertext is out, so one routine serves the
// in-place and separate-buffer cases.
template <bool propagate>
static void EncryptChainedBlocks(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    Core::RunChain(pContext, pOutput, pInput, iSize, 16, false,
                   [](const u32* k, const u8* in, u8* out, u8* chainBytes) {
                       u32 plain[4], chain[4];
                       Core::LoadBlock(in, plain);
                       Core::LoadBlock(chainBytes, chain);
                       u32 block[4];
                       for (int c = 0; c < 4; ++c)
                           block[c] = plain[c] ^ chain[c];
                       Core::EncryptWords(k, block);
                       Core::StoreBlock(out, block);
                       for (int c = 0; c < 4; ++c)
                           chain[c] = propagate ? plain[c] ^ block[c] : block[c];
                       Core::StoreBlock(chainBytes, chain);
                   });
}

void AesEncryptCBC(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    EncryptChainedBlocks<false>(pContext, pOutput, pInput, padding(pInput, iSize));
}

void AesEncryptPCBC_InPlace(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    EncryptChainedBlocks<true>(pContext, pOutput, pInput, iSize);
}

void AesEncryptPCBC_Normal(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    EncryptChainedBlocks<true>(pContext, pOutput, pInput, iSize);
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
