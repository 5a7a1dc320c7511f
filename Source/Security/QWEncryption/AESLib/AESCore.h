#pragma once
// Inside the cipher library: the layout of the context, word loads and stores, and the
// forward and inverse block transforms that every mode function runs.

#include <cstddef>
#include <cstring>

#include "Source/Security/QWEncryption/AESLib/AESLib.h"
#include "Source/Security/QWEncryption/AESLib/AESTables.h"

namespace AESLib
{

// What AesCtx::space holds. The library moves fields in and out with memcpy, so the
// context's bytes are never read through a foreign type.
typedef struct _AESContext_
{
    u32 AesEncKey[44];
    u32 AesDecKey[44];
    // The vector's 16 bytes in block order (word c holds bytes 4c..4c+3, little-endian).
    u32 InitialVector[4];
    u32 iFeedBackSz;
} AESContext;

static_assert(sizeof(AESContext) == sizeof(AesCtx), "AesCtx is exactly one AESContext");

namespace Core
{
    inline void ReadEncKey(const AesCtx* pContext, u32* k)
    {
        std::memcpy(k, pContext->space + offsetof(AESContext, AesEncKey), 44 * sizeof(u32));
    }

    inline void ReadDecKey(const AesCtx* pContext, u32* k)
    {
        std::memcpy(k, pContext->space + offsetof(AESContext, AesDecKey), 44 * sizeof(u32));
    }

    inline void ReadVector(const AesCtx* pContext, u8* vector)
    {
        std::memcpy(vector, pContext->space + offsetof(AESContext, InitialVector), 16);
    }

    inline void WriteVector(AesCtx* pContext, const u8* vector)
    {
        std::memcpy(pContext->space + offsetof(AESContext, InitialVector), vector, 16);
    }

    inline u32 LoadWord(const u8* p)
    {
        return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
    }

    inline void StoreWord(u8* p, u32 w)
    {
        p[0] = (u8)w;
        p[1] = (u8)(w >> 8);
        p[2] = (u8)(w >> 16);
        p[3] = (u8)(w >> 24);
    }

    inline void LoadBlock(const u8* p, u32* s)
    {
        s[0] = LoadWord(p);
        s[1] = LoadWord(p + 4);
        s[2] = LoadWord(p + 8);
        s[3] = LoadWord(p + 12);
    }

    inline void StoreBlock(u8* p, const u32* s)
    {
        StoreWord(p, s[0]);
        StoreWord(p + 4, s[1]);
        StoreWord(p + 8, s[2]);
        StoreWord(p + 12, s[3]);
    }

// One full round of the forward cipher: SubBytes, ShiftRows, MixColumns and AddRoundKey.
#define AES_FORWARD_ROUND(T, S, r)                                                                    \
    T##0 = TestTable1[S##0 & 0xFF] ^ TestTable2[(S##1 >> 8) & 0xFF] ^ TestTable3[(S##2 >> 16) & 0xFF] ^ \
           TestTable4[S##3 >> 24] ^ k[4 * (r)];                                                       \
    T##1 = TestTable1[S##1 & 0xFF] ^ TestTable2[(S##2 >> 8) & 0xFF] ^ TestTable3[(S##3 >> 16) & 0xFF] ^ \
           TestTable4[S##0 >> 24] ^ k[4 * (r) + 1];                                                   \
    T##2 = TestTable1[S##2 & 0xFF] ^ TestTable2[(S##3 >> 8) & 0xFF] ^ TestTable3[(S##0 >> 16) & 0xFF] ^ \
           TestTable4[S##1 >> 24] ^ k[4 * (r) + 2];                                                   \
    T##3 = TestTable1[S##3 & 0xFF] ^ TestTable2[(S##0 >> 8) & 0xFF] ^ TestTable3[(S##1 >> 16) & 0xFF] ^ \
           TestTable4[S##2 >> 24] ^ k[4 * (r) + 3]

// One full round of the equivalent inverse cipher: the row shift runs the other way.
#define AES_INVERSE_ROUND(T, S, r)                                                                    \
    T##0 = RevTable1[S##0 & 0xFF] ^ RevTable2[(S##3 >> 8) & 0xFF] ^ RevTable3[(S##2 >> 16) & 0xFF] ^     \
           RevTable4[S##1 >> 24] ^ d[4 * (r)];                                                        \
    T##1 = RevTable1[S##1 & 0xFF] ^ RevTable2[(S##0 >> 8) & 0xFF] ^ RevTable3[(S##3 >> 16) & 0xFF] ^     \
           RevTable4[S##2 >> 24] ^ d[4 * (r) + 1];                                                    \
    T##2 = RevTable1[S##2 & 0xFF] ^ RevTable2[(S##1 >> 8) & 0xFF] ^ RevTable3[(S##0 >> 16) & 0xFF] ^     \
           RevTable4[S##3 >> 24] ^ d[4 * (r) + 2];                                                    \
    T##3 = RevTable1[S##3 & 0xFF] ^ RevTable2[(S##2 >> 8) & 0xFF] ^ RevTable3[(S##1 >> 16) & 0xFF] ^     \
           RevTable4[S##0 >> 24] ^ d[4 * (r) + 3]

    // The forward cipher on one block held as four words, in place; k is AesEncKey.
    __attribute__((always_inline)) inline void EncryptWords(const u32* k, u32* block)
    {
        u32 s0 = block[0] ^ k[0], s1 = block[1] ^ k[1], s2 = block[2] ^ k[2], s3 = block[3] ^ k[3];
        u32 t0, t1, t2, t3;
        AES_FORWARD_ROUND(t, s, 1);
        AES_FORWARD_ROUND(s, t, 2);
        AES_FORWARD_ROUND(t, s, 3);
        AES_FORWARD_ROUND(s, t, 4);
        AES_FORWARD_ROUND(t, s, 5);
        AES_FORWARD_ROUND(s, t, 6);
        AES_FORWARD_ROUND(t, s, 7);
        AES_FORWARD_ROUND(s, t, 8);
        AES_FORWARD_ROUND(t, s, 9);
        block[0] = (FSB[t0 & 0xFF] | FSB_8[(t1 >> 8) & 0xFF] | FSB_16[(t2 >> 16) & 0xFF] | FSB_24[t3 >> 24]) ^ k[40];
        block[1] = (FSB[t1 & 0xFF] | FSB_8[(t2 >> 8) & 0xFF] | FSB_16[(t3 >> 16) & 0xFF] | FSB_24[t0 >> 24]) ^ k[41];
        block[2] = (FSB[t2 & 0xFF] | FSB_8[(t3 >> 8) & 0xFF] | FSB_16[(t0 >> 16) & 0xFF] | FSB_24[t1 >> 24]) ^ k[42];
        block[3] = (FSB[t3 & 0xFF] | FSB_8[(t0 >> 8) & 0xFF] | FSB_16[(t1 >> 16) & 0xFF] | FSB_24[t2 >> 24]) ^ k[43];
    }

    // The inverse cipher on one block held as four words, in place; d is AesDecKey.
    __attribute__((always_inline)) inline void DecryptWords(const u32* d, u32* block)
    {
        u32 s0 = block[0] ^ d[0], s1 = block[1] ^ d[1], s2 = block[2] ^ d[2], s3 = block[3] ^ d[3];
        u32 t0, t1, t2, t3;
        AES_INVERSE_ROUND(t, s, 1);
        AES_INVERSE_ROUND(s, t, 2);
        AES_INVERSE_ROUND(t, s, 3);
        AES_INVERSE_ROUND(s, t, 4);
        AES_INVERSE_ROUND(t, s, 5);
        AES_INVERSE_ROUND(s, t, 6);
        AES_INVERSE_ROUND(t, s, 7);
        AES_INVERSE_ROUND(s, t, 8);
        AES_INVERSE_ROUND(t, s, 9);
        block[0] = (RSb[t0 & 0xFF] | RSb_8[(t3 >> 8) & 0xFF] | RSb_16[(t2 >> 16) & 0xFF] | RSb_24[t1 >> 24]) ^ d[40];
        block[1] = (RSb[t1 & 0xFF] | RSb_8[(t0 >> 8) & 0xFF] | RSb_16[(t3 >> 16) & 0xFF] | RSb_24[t2 >> 24]) ^ d[41];
        block[2] = (RSb[t2 & 0xFF] | RSb_8[(t1 >> 8) & 0xFF] | RSb_16[(t0 >> 16) & 0xFF] | RSb_24[t3 >> 24]) ^ d[42];
        block[3] = (RSb[t3 & 0xFF] | RSb_8[(t2 >> 8) & 0xFF] | RSb_16[(t1 >> 16) & 0xFF] | RSb_24[t0 >> 24]) ^ d[43];
    }

#undef AES_FORWARD_ROUND
#undef AES_INVERSE_ROUND

    // The frame of every mode that carries a chaining value, register or counter: the round
    // keys (AesDecKey when inverse) copied once, the vector read into `state`, then
    // step(keys, in, out, state) on each block or segment of `stride` bytes, and the state
    // written back once. A size of 0 or less does nothing at all.
    template <typename Step>
    __attribute__((always_inline)) inline void RunChain(AesCtx* pContext, void* pOutput, const void* pInput, int iSize,
                                                        int stride, bool inverse, Step step)
    {
        if (iSize <= 0)
            return;
        u32 keys[44];
        if (inverse)
            ReadDecKey(pContext, keys);
        else
            ReadEncKey(pContext, keys);
        u8 state[16];
        ReadVector(pContext, state);
        const u8* in = static_cast<const u8*>(pInput);
        u8* out = static_cast<u8*>(pOutput);
        for (; iSize > 0; iSize -= stride, in += stride, out += stride)
            step(keys, in, out, state);
        WriteVector(pContext, state);
    }
} // namespace Core

} // namespace AESLib
