#pragma once
// The constant tables of the T-table cipher, computed by the compiler from the FIPS-197
// definitions (S-box, its inverse, products in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1).
// Words are little-endian: byte row r of a column sits in bits 8r..8r+7.

#include "Source/Types/Types.h"

namespace AESLib
{
namespace Tables
{
    constexpr u8 XTime(u8 a) { return (u8)((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00)); }

    constexpr u8 Mul(u8 a, u8 b)
    {
        u8 product = 0;
        while (b)
        {
            if (b & 1)
                product ^= a;
            a = XTime(a);
            b >>= 1;
        }
        return product;
    }

    // x^254 is the multiplicative inverse, and 0 for 0.
    constexpr u8 Inverse(u8 x)
    {
        u8 result = 1;
        u8 square = x;
        for (int e = 254; e; e >>= 1)
        {
            if (e & 1)
                result = Mul(result, square);
            square = Mul(square, square);
        }
        return result;
    }

    constexpr u8 Rotl8(u8 b, int n) { return (u8)((b << n) | (b >> (8 - n))); }

    constexpr u8 SBox(u8 x)
    {
        const u8 b = Inverse(x);
        return (u8)(b ^ Rotl8(b, 1) ^ Rotl8(b, 2) ^ Rotl8(b, 3) ^ Rotl8(b, 4) ^ 0x63);
    }

    constexpr u32 Bytes(u8 b0, u8 b1, u8 b2, u8 b3)
    {
        return (u32)b0 | ((u32)b1 << 8) | ((u32)b2 << 16) | ((u32)b3 << 24);
    }

    constexpr u32 Rotl(u32 w, int n) { return (w << n) | (w >> (32 - n)); }

    struct Set
    {
        u32 test[4][256];
        u32 rev[4][256];
        u32 revRaw[4][256];
        u32 fsb[4][256];
        u32 rsb[4][256];
        u32 rcon[11];
    };

    constexpr Set Build()
    {
        Set t{};
        u8 inverse[256] = {};
        for (int x = 0; x < 256; ++x)
            inverse[SBox((u8)x)] = (u8)x;
        for (int x = 0; x < 256; ++x)
        {
            const u8 s = SBox((u8)x);
            const u8 r = inverse[x];
            const u32 words[3] = {Bytes(Mul(s, 2), s, s, Mul(s, 3)),
                                  Bytes(Mul(r, 14), Mul(r, 9), Mul(r, 13), Mul(r, 11)),
                                  Bytes(Mul((u8)x, 14), Mul((u8)x, 9), Mul((u8)x, 13), Mul((u8)x, 11))};
            for (int k = 0; k < 4; ++k)
            {
                const int shift = 8 * k;
                t.test[k][x] = k ? Rotl(words[0], shift) : words[0];
                t.rev[k][x] = k ? Rotl(words[1], shift) : words[1];
                t.revRaw[k][x] = k ? Rotl(words[2], shift) : words[2];
                t.fsb[k][x] = (u32)s << shift;
                t.rsb[k][x] = (u32)r << shift;
            }
        }
        u8 rc = 1;
        for (int i = 1; i <= 10; ++i)
        {
            t.rcon[i] = rc;
            rc = XTime(rc);
        }
        return t;
    }

    inline constexpr Set kSet = Build();
} // namespace Tables

// Forward round: (2·S[x], S[x], S[x], 3·S[x]), then rotated left by 8, 16, 24 bits.
inline constexpr const u32 (&TestTable1)[256] = Tables::kSet.test[0];
inline constexpr const u32 (&TestTable2)[256] = Tables::kSet.test[1];
inline constexpr const u32 (&TestTable3)[256] = Tables::kSet.test[2];
inline constexpr const u32 (&TestTable4)[256] = Tables::kSet.test[3];
// Inverse round: (14·S⁻¹[x], 9·S⁻¹[x], 13·S⁻¹[x], 11·S⁻¹[x]) and its rotations.
inline constexpr const u32 (&RevTable1)[256] = Tables::kSet.rev[0];
inline constexpr const u32 (&RevTable2)[256] = Tables::kSet.rev[1];
inline constexpr const u32 (&RevTable3)[256] = Tables::kSet.rev[2];
inline constexpr const u32 (&RevTable4)[256] = Tables::kSet.rev[3];
// InvMixColumns of a lone byte without the S-box, for the decryption key schedule.
inline constexpr const u32 (&RevRawTable1)[256] = Tables::kSet.revRaw[0];
inline constexpr const u32 (&RevRawTable2)[256] = Tables::kSet.revRaw[1];
inline constexpr const u32 (&RevRawTable3)[256] = Tables::kSet.revRaw[2];
inline constexpr const u32 (&RevRawTable4)[256] = Tables::kSet.revRaw[3];
// S[x] and S⁻¹[x] alone in one byte of the word, for the last round.
inline constexpr const u32 (&FSB)[256] = Tables::kSet.fsb[0];
inline constexpr const u32 (&FSB_8)[256] = Tables::kSet.fsb[1];
inline constexpr const u32 (&FSB_16)[256] = Tables::kSet.fsb[2];
inline constexpr const u32 (&FSB_24)[256] = Tables::kSet.fsb[3];
inline constexpr const u32 (&RSb)[256] = Tables::kSet.rsb[0];
inline constexpr const u32 (&RSb_8)[256] = Tables::kSet.rsb[1];
inline constexpr const u32 (&RSb_16)[256] = Tables::kSet.rsb[2];
inline constexpr const u32 (&RSb_24)[256] = Tables::kSet.rsb[3];
// Round constants; index 0 is never used.
inline constexpr const u32 (&RCON)[11] = Tables::kSet.rcon;

} // namespace AESLib
