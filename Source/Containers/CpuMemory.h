#pragma once
// Block copy and fill. Sizes are in bytes; a size that is not a multiple of the
// element width leaves the bytes after the last whole element untouched.

#include "Source/Types/Types.h"

// The three copies behave alike; overlapping blocks are copied as if through a
// temporary.
void CpuCopy8(void* dst, const void* src, u32 size);
void CpuCopy16(void* dst, const void* src, u32 size);
void CpuCopy32(void* dst, const void* src, u32 size);

void CpuFill8(void* dst, u8 data, u32 size);
// Writes size / 2 units, from the last down to the first.
void CpuFill16(void* dst, u16 data, u32 size);
// Writes size / 4 words, from the last down to the first.
void CpuFill32(void* dst, u32 data, u32 size);
