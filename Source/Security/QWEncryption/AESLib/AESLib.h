#pragma once
// AES-128 (16-byte key, 10 rounds, 16-byte block) in six block modes over a context the
// caller owns. No classes, no global state, no allocation and no result codes.
//
// Encryptors zero-pad their INPUT in place up to a whole block (segment in the feedback
// modes) and write whole blocks; every buffer must hold the rounded size. Every mode but
// ECB carries its chaining value, register or counter over to the next call in the
// context, so a message split at block boundaries gives the same bytes as one call.

#include "Source/Types/Types.h"

namespace AESLib
{

// Opaque to callers: read inside the library as AESContext (AESContext.h).
typedef struct _AesCtx_
{
    alignas(u32) unsigned char space[372];
} AesCtx;

enum _AES_BLOCK_MODE_
{
    BLOCKMODE_ECB = 0,
    BLOCKMODE_CBC = 1,
    BLOCKMODE_PCBC = 2,
    BLOCKMODE_OFB = 3,
    BLOCKMODE_CFB = 4,
    BLOCKMODE_CRT = 5,
};

// Every mode function: the OUTPUT buffer comes before the INPUT buffer. Input and output
// are either the very same buffer or do not overlap.
typedef void (*AesModeFunction)(AesCtx* pContext, void* pOutput, void* pInput, int iSize);

// Expands the key, sets the feedback size to 16 and the vector (zero for null); the
// decryption schedule is built only for block modes up to BLOCKMODE_PCBC.
void AesSetKey(AesCtx* pCtx, int iBlockMode, const void* key, const void* pInitialVector);
// Restarts the chain with a new vector (zero for null); the keys stay.
void AesSetInitVector(AesCtx* pCtx, const void* pInitialVector);
// Segment size of CFB and OFB in bytes, stored unchecked; a value outside 1..16 makes
// those modes process nothing.
void AesSetFeedbackSize(AesCtx* pCtx, int iFeedbackSize);

// iSize rounded up to a multiple of iAlignSize; unchanged when iSize is negative or the
// alignment is below 1.
int AesRoundSize(int iSize, int iAlignSize);
// Zero-fills from iSize up to the next multiple of 16 and returns it; a negative size
// writes nothing and is returned as it is.
int padding(void* pToPad, int iSize);
// The same with roundSize, but only for a roundSize above 1.
int paddingWithRoundSz(void* pToPad, int iSize, int roundSize);

// FIPS-197 key expansion of 16 key bytes into 44 words.
void KeyExpansion(const unsigned char* pKey, u32* pExpand);
// The S-box on each byte of a word.
u32 SubWord(u32 input);
// FIPS-197 RotWord on a little-endian word: bytes a0 a1 a2 a3 become a1 a2 a3 a0.
u32 RotWord_Right(u32 iRotate);
// InvMixColumns of one round key (4 words), for the equivalent inverse cipher.
void InvMixColumnsDecKey(const u32* pInput, u32* pOutput);

// Electronic codebook, cipher-block chaining and propagating cipher-block chaining.
void AesEncryptECB(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesDecryptECB(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesEncryptCBC(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesDecryptCBC(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesDecryptCBC_InPlace(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesDecryptCBC_Normal(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesEncryptPCBC(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesEncryptPCBC_InPlace(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesEncryptPCBC_Normal(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
// Zero-pads its (ciphertext) input like the encryptors.
void AesDecryptPCBC(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesDecryptPCBC_InPlace(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesDecryptPCBC_Normal(AesCtx* pContext, void* pOutput, void* pInput, int iSize);

// Counter mode over the whole 16-byte block as a big-endian counter; cipher feedback and
// output feedback with segments of iFeedBackSz bytes. All run only the forward cipher.
void AesEncryptCRT(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesDecryptCRT(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesEncryptCFB(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesDecryptCFB(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesEncryptOFB(AesCtx* pContext, void* pOutput, void* pInput, int iSize);
void AesDecryptOFB(AesCtx* pContext, void* pOutput, void* pInput, int iSize);

// Adds 1 to a 16-byte big-endian counter block in place, wrapping to zero after all FF.
void AddCounter(unsigned char* pCnt);

} // namespace AESLib
