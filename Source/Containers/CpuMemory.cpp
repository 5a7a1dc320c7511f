/*
 * Block copies and fills measured in bytes, built on the standard memmove and memset. The 16- and
 * 32-bit fills store each whole unit with memcpy, so the pattern's bytes land in the host's own
 * order.
 */
#include "Source/Containers/CpuMemory.h"

#include <cstring>

void CpuCopy8(void* dst, const void* src, u32 size)
{
    // A zero size returns without calling the library, so dst and src are never touched.
    if (size)
        std::memmove(dst, src, size);
}

void CpuCopy16(void* dst, const void* src, u32 size)
{
    if (size)
        std::memmove(dst, src, size);
}

void CpuCopy32(void* dst, const void* src, u32 size)
{
    if (size)
        std::memmove(dst, src, size);
}

void CpuFill8(void* dst, u8 data, u32 size)
{
    if (size)
        std::memset(dst, data, size);
}

// The destination need not be aligned: units are stored byte-wise.
void CpuFill16(void* dst, u16 data, u32 size)
{
    u8* bytes = static_cast<u8*>(dst);
    // For example, size 5 gives 2 units at bytes 2..3 and then 0..1, and byte 4 is left as it was.
    for (u32 unit = size / 2; unit > 0; --unit)
        std::memcpy(bytes + (unit - 1) * 2, &data, 2);
}

void CpuFill32(void* dst, u32 data, u32 size)
{
    u8* bytes = static_cast<u8*>(dst);
    for (u32 word = size / 4; word > 0; --word)
        std::memcpy(bytes + (word - 1) * 4, &data, 4);
}
