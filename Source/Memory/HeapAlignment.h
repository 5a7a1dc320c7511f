#pragma once
// Alignment of every block the engine's heaps and pools hand out: enough for any
// scalar type (16 bytes on x86-64). Block headers are padded to a multiple of it so
// that the data behind them stays aligned.

#include "Source/Types/Types.h"

#include <cstddef>

static const u32 HEAP_ALIGNMENT = (u32)alignof(std::max_align_t);

// False when n cannot be raised without overflowing.
inline bool HeapRoundUp(size_t n, size_t& rounded)
{
    if (n > (size_t)-1 - (HEAP_ALIGNMENT - 1))
        return false;
    rounded = (n + (HEAP_ALIGNMENT - 1)) & ~(size_t)(HEAP_ALIGNMENT - 1);
    return true;
}
