/*
 * Keeps a slow, plain LZ coder as a yardstick for the faster one. SearchLZ scans up to 4096 bytes
 * back for the longest match of 3 to 18 bytes. CompressLZ writes a 4-byte header holding the type
 * and a 24-bit size, then groups of eight items, each group led by a flag byte with one bit per
 * item. DecodeLZ and UncompressLZ8 check and expand such a block. A literal takes one byte; a
 * reference takes two, with length minus 3 in the top four bits and distance minus 1 in the other
 * twelve.
 */
#pragma once
// The LZ compressor's search and the decoder as they were first written: every window
// position tried from the farthest, references copied byte by byte, bounds checked per
// item. The tests hold the faster forms to these, byte for byte and refusal for refusal.

#include "Source/Math/LZ.h"

#include <cstddef>
#include <cstring>

namespace LZReference
{

// Longest earlier match for the bytes at nextp; among equal lengths the farthest wins.
inline u32 SearchLZ(const u8* startp, const u8* nextp, u32 remainSize, u16* offset)
{
    if (remainSize <= 2)
        return 0;

    // The window starts at most 4096 bytes back, so distance - 1 fits in twelve bits: 4096 - 1 is
    // 0xFFF.
    const u8* windowp = (nextp - startp > (std::ptrdiff_t)4096) ? nextp - 4096 : startp;
    // Candidates stop before nextp - 1, so distance 1 is never tried. On a run of one byte the
    // first reference therefore has distance 2.
    const u8* endp = nextp - 1;
    // The limit keeps comparisons within the input and at most 18, which is 15 + 3, the longest
    // length the four bits can carry.
    const u32 limit = remainSize < 18 ? remainSize : 18;
    const u8 first = nextp[0];

    u32 bestLength = 0;
    u16 bestOffset = 0;
    const u8* searchp = windowp;
    while (searchp < endp)
    {
        searchp = static_cast<const u8*>(std::memchr(searchp, first, (size_t)(endp - searchp)));
        if (!searchp)
            break;
        if (searchp[1] == nextp[1] && searchp[2] == nextp[2])
        {
            u32 length = 3;
            // A match may run on into the bytes it is matching; the decoder's byte-by-byte copy
            // reproduces this.
            while (length < limit && searchp[length] == nextp[length])
                ++length;
            // Only a strictly longer match replaces the best, so among equal lengths the earliest
            // candidate, which is the farthest, stays.
            if (length > bestLength)
            {
                bestLength = length;
                bestOffset = (u16)(nextp - searchp);
                // No match can beat 18, so the scan stops there.
                if (length == 18)
                    break;
            }
        }
        ++searchp;
    }

    if (bestLength < 3)
        return 0;
    *offset = bestOffset;
    return bestLength;
}

inline u32 CompressLZ(const u8* srcp, u32 size, u8* dstp)
{
    // The size sits in the top 24 bits and the type in the low byte. The header is written before
    // the size check, so a caller sees it even when the result is 0.
    const u32 header = (size << 8) | Math::MI_COMPRESSION_LZ;
    dstp[0] = (u8)header;
    dstp[1] = (u8)(header >> 8);
    dstp[2] = (u8)(header >> 16);
    dstp[3] = (u8)(header >> 24);
    if (size > Math::LZ_MAX_UNCOMPRESSED_SIZE)
        return 0;

    u32 count = 4;
    const u8* startp = srcp;
    const u8* nextp = srcp;
    u32 remain = size;
    while (remain > 0)
    {
        const u32 flagIndex = count++;
        u8 flags = 0;
        for (int i = 0; i < 8; ++i)
        {
            // The flags shift for every slot, including empty ones past the end. The first item
            // therefore always sits in the top bit, and unused low bits stay 0.
            flags = (u8)(flags << 1);
            if (remain == 0)
                continue;
            u16 distance = 0;
            const u32 length = SearchLZ(startp, nextp, remain, &distance);
            if (length)
            {
                // Compression gives up as soon as the output, header included, would no longer be
                // strictly smaller than the input.
                if (count + 2 >= size)
                    return 0;
                flags |= 1;
                // For example, length 18 at distance 3 gives (15 << 4) | 0 = 0xF0, followed by
                // 0x02.
                dstp[count++] = (u8)(((length - 3) << 4) | ((distance - 1u) >> 8));
                dstp[count++] = (u8)((distance - 1u) & 0xFF);
                nextp += length;
                remain -= length;
            }
            else
            {
                if (count + 1 >= size)
                    return 0;
                dstp[count++] = *nextp++;
                --remain;
            }
        }
        dstp[flagIndex] = flags;
    }

    // The block is zero-filled up to a multiple of 4, but the returned count excludes this fill.
    for (u32 fill = count; fill & 3; ++fill)
        dstp[fill] = 0;
    return count;
}

// srcEnd null: the block is trusted to be whole.
inline bool DecodeLZ(const u8* srcp, const u8* srcEnd, u8* destp, u32 size)
{
    u32 produced = 0;
    while (produced < size)
    {
        if (srcEnd && srcp >= srcEnd)
            return false;
        u8 flags = *srcp++;
        // The loop stops partway through a group once size bytes are out, so spare flag bits are
        // never acted on.
        for (int bit = 7; bit >= 0 && produced < size; --bit)
        {
            if (flags & (1u << bit))
            {
                if (srcEnd && srcEnd - srcp < 2)
                    return false;
                const u16 word = (u16)((srcp[0] << 8) | srcp[1]);
                srcp += 2;
                const u32 length = (u32)(word >> 12) + 3;
                const u32 distance = (u32)(word & 0x0FFF) + 1u;
                // A reference reaching before the start of the output, or past its size, is
                // refused even when srcEnd is null.
                if (distance > produced || length > size - produced)
                    return false;
                u8* outp = destp + produced;
                const u8* fromp = outp - distance;
                // The byte-by-byte copy lets a reference overlap its own output: distance 2 and
                // length 18 after "ab" repeat "ab".
                for (u32 i = 0; i < length; ++i)
                    outp[i] = fromp[i];
                produced += length;
            }
            else
            {
                if (srcEnd && srcp >= srcEnd)
                    return false;
                destp[produced++] = *srcp++;
            }
        }
    }
    return true;
}

inline bool UncompressLZ8(const void* srcp, u32 srcSize, void* destp, u32 destSize)
{
    if (!srcp || srcSize < 4)
        return false;
    const u8* p = static_cast<const u8*>(srcp);
    if ((p[0] & Math::MI_COMPRESSION_TYPE_MASK) != Math::MI_COMPRESSION_LZ)
        return false;
    const u32 size = Math::GetUncompressedSizeLZ8(srcp);
    // A declared size of 0 may come with a null destination.
    if (size > destSize || (size > 0 && !destp))
        return false;
    return DecodeLZ(p + 4, p + srcSize, static_cast<u8*>(destp), size);
}

} // namespace LZReference
