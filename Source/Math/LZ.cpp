#include "Source/Math/LZ.h"

#include <cstring>

namespace Math
{

namespace
{

const u32 LZ_WINDOW = 4096;
const u32 LZ_MIN_LENGTH = 3;
const u32 LZ_MAX_LENGTH = 18;

// Longest earlier match for the bytes at nextp. Every window position is a candidate
// except distance 1; candidates are tried from the farthest, and only a strictly longer
// match replaces the best, so among equal lengths the farthest wins. Returns the length
// (0 when below 3) and the distance in *offset.
u32 SearchLZ(const u8* startp, const u8* nextp, u32 remainSize, u16* offset)
{
    if (remainSize <= 2)
        return 0;

    const u8* windowp = (nextp - startp > (std::ptrdiff_t)LZ_WINDOW) ? nextp - LZ_WINDOW : startp;
    // Candidates run up to nextp - 2 inclusive.
    const u8* endp = nextp - 1;
    const u32 limit = remainSize < LZ_MAX_LENGTH ? remainSize : LZ_MAX_LENGTH;
    const u8 first = nextp[0];

    u32 bestLength = 0;
    u16 bestOffset = 0;
    const u8* searchp = windowp;
    while (searchp < endp)
    {
        // Skipping to the next candidate with the right first byte tries the same
        // candidates in the same order as a plain scan.
        searchp = static_cast<const u8*>(std::memchr(searchp, first, (size_t)(endp - searchp)));
        if (!searchp)
            break;
        if (searchp[1] == nextp[1] && searchp[2] == nextp[2])
        {
            // Overlapping matches are allowed: the candidate may run into nextp.
            u32 length = LZ_MIN_LENGTH;
            while (length < limit && searchp[length] == nextp[length])
                ++length;
            if (length > bestLength)
            {
                bestLength = length;
                bestOffset = (u16)(nextp - searchp);
                if (length == LZ_MAX_LENGTH)
                    break;
            }
        }
        ++searchp;
    }

    if (bestLength < LZ_MIN_LENGTH)
        return 0;
    *offset = bestOffset;
    return bestLength;
}

// The one decoder behind both public forms. srcEnd null means the block is trusted to
// be whole; otherwise no byte at or after srcEnd is read.
bool DecodeLZ(const u8* srcp, const u8* srcEnd, u8* destp, u32 size)
{
    u32 produced = 0;
    while (produced < size)
    {
        if (srcEnd && srcp >= srcEnd)
            return false;
        u8 flags = *srcp++;
        for (int bit = 7; bit >= 0 && produced < size; --bit)
        {
            if (flags & (1u << bit))
            {
                if (srcEnd && srcEnd - srcp < 2)
                    return false;
                DictPointer ref;
                const u16 word = (u16)((srcp[0] << 8) | srcp[1]);
                srcp += 2;
                ref.length = (u16)(word >> 12);
                ref.offset = (u16)(word & 0x0FFF);
                const u32 length = ref.length + LZ_MIN_LENGTH;
                const u32 distance = ref.offset + 1u;
                // Correct input never reaches before the output or past its size.
                if (distance > produced || length > size - produced)
                    return false;
                // Byte by byte: a distance shorter than the length repeats the tail.
                u8* outp = destp + produced;
                const u8* fromp = outp - distance;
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

} // namespace

u32 CompressLZ(const u8* srcp, u32 size, u8* dstp)
{
    const u32 header = (size << 8) | MI_COMPRESSION_LZ;
    dstp[0] = (u8)header;
    dstp[1] = (u8)(header >> 8);
    dstp[2] = (u8)(header >> 16);
    dstp[3] = (u8)(header >> 24);
    // The size field has 24 bits; a larger block cannot be described.
    if (size > LZ_MAX_UNCOMPRESSED_SIZE)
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
            flags = (u8)(flags << 1);
            if (remain == 0)
                continue;
            u16 distance = 0;
            const u32 length = SearchLZ(startp, nextp, remain, &distance);
            if (length)
            {
                if (count + 2 >= size)
                    return 0;
                flags |= 1;
                dstp[count++] = (u8)(((length - LZ_MIN_LENGTH) << 4) | ((distance - 1u) >> 8));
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

    for (u32 fill = count; fill & 3; ++fill)
        dstp[fill] = 0;
    return count;
}

u32 GetUncompressedSizeLZ8(const void* in_buff)
{
    const u8* p = static_cast<const u8*>(in_buff);
    return (u32)p[1] | ((u32)p[2] << 8) | ((u32)p[3] << 16);
}

bool UncompressLZ8(const void* srcp, void* destp)
{
    const u8* p = static_cast<const u8*>(srcp);
    return DecodeLZ(p + 4, nullptr, static_cast<u8*>(destp), GetUncompressedSizeLZ8(srcp));
}

bool UncompressLZ8(const void* srcp, u32 srcSize, void* destp, u32 destSize)
{
    if (!srcp || srcSize < 4)
        return false;
    const u8* p = static_cast<const u8*>(srcp);
    if ((p[0] & MI_COMPRESSION_TYPE_MASK) != MI_COMPRESSION_LZ)
        return false;
    const u32 size = GetUncompressedSizeLZ8(srcp);
    if (size > destSize || (size > 0 && !destp))
        return false;
    return DecodeLZ(p + 4, p + srcSize, static_cast<u8*>(destp), size);
}

} // namespace Math
