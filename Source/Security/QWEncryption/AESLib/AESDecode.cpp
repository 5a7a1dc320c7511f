// The block-mode decryptors: ECB, CBC and PCBC, with the inverse cipher. Only the PCBC
// decryptor pads its input; the others read a short last block whole from the buffer.
// Each ciphertext block stays in words until its plaintext is out, so the in-place and
// separate-buffer variants share one routine.

#include "Source/Security/QWEncryption/AESLib/AESLib.h"

#include "Source/Security/QWEncryption/AESLib/AESCore.h"

namespace AESLib
{

void AesDecryptECB(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    u32 d[44];
    Core::ReadDecKey(pContext, d);
    const u8* in = static_cast<const u8*>(pInput);
    u8* out = static_cast<u8*>(pOutput);
    for (; iSize > 0; iSize -= 16, in += 16, out += 16)
    {
        u32 block[4];
        Core::LoadBlock(in, block);
        Core::DecryptWords(d, block);
        Core::StoreBlock(out, block);
    }
}

// CBC (propagate false): P = D(C) ^ X, X = C. PCBC (propagate true): X = P ^ C.
template <bool propagate>
static void DecryptChainedBlocks(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    Core::RunChain(pContext, pOutput, pInput, iSize, 16, true,
                   [](const u32* d, const u8* in, u8* out, u8* chainBytes) {
                       u32 cipher[4], chain[4];
                       Core::LoadBlock(in, cipher);
                       Core::LoadBlock(chainBytes, chain);
                       u32 block[4] = {cipher[0], cipher[1], cipher[2], cipher[3]};
                       Core::DecryptWords(d, block);
                       for (int c = 0; c < 4; ++c)
                           block[c] ^= chain[c];
                       Core::StoreBlock(out, block);
                       for (int c = 0; c < 4; ++c)
                           chain[c] = propagate ? block[c] ^ cipher[c] : cipher[c];
                       Core::StoreBlock(chainBytes, chain);
                   });
}

void AesDecryptCBC_InPlace(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    DecryptChainedBlocks<false>(pContext, pOutput, pInput, iSize);
}

void AesDecryptCBC_Normal(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    DecryptChainedBlocks<false>(pContext, pOutput, pInput, iSize);
}

void AesDecryptCBC(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    if (pOutput == pInput)
        AesDecryptCBC_InPlace(pContext, pOutput, pInput, iSize);
    else
        AesDecryptCBC_Normal(pContext, pOutput, pInput, iSize);
}

void AesDecryptPCBC_InPlace(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    DecryptChainedBlocks<true>(pContext, pOutput, pInput, iSize);
}

void AesDecryptPCBC_Normal(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    DecryptChainedBlocks<true>(pContext, pOutput, pInput, iSize);
}

void AesDecryptPCBC(AesCtx* pContext, void* pOutput, void* pInput, int iSize)
{
    iSize = padding(pInput, iSize);
    if (pOutput == pInput)
        AesDecryptPCBC_InPlace(pContext, pOutput, pInput, iSize);
    else
        AesDecryptPCBC_Normal(pContext, pOutput, pInput, iSize);
}

} // namespace AESLib
