#pragma once
// Bump allocator over one block of memory: blocks are handed out one above the other
// and given back only all together or back to a saved mark, newest mark first.
//
// Normal-mode block at h (g = guard bytes, 0 or BOUNDS_CHECK_SIZE):
//   h                          StackNode
//   h + sizeof(StackNode)      start guard word (when g != 0)
//   h + sizeof(StackNode)+g/2  data: the pointer handed out
//   h + size - 4               end guard word (when g != 0)
// Lite-mode blocks are only their data.

#include "Source/Containers/PointerConverter.h"
#include "Source/Memory/HeapAlignment.h"
#include "Source/Types/Types.h"

#include <cstddef>

// Padded to the heap alignment so that the data after it is aligned.
typedef struct alignas(std::max_align_t) tag_StackNode
{
    // The whole block: header, guard words and data.
    u32 size;
    // Not copied; may be null.
    const char* func;
} StackNode;

class StackHeap
{
public:
    static constexpr u32 MAX_MARKS = 32;
    static constexpr u32 BOUNDS_CHECK_SIZE = 2 * HEAP_ALIGNMENT;
    static constexpr u32 GUARD_WORD = 0xDEADC0DE;

    StackHeap(u32 size, bool lite);
    ~StackHeap();

    // Null when the block does not fit; a block ending exactly at the end is refused.
    void* Allocate(u32 size, const char* func);
    // Ignored once MAX_MARKS marks are saved.
    void Mark();
    // Back to the newest mark, or to the start when no mark is left.
    void Release();
    void ReleaseAll();

    u32 MemoryFree() const { return (u32)((std::uintptr_t)m_end - (std::uintptr_t)m_start); }
    u32 Size() const { return m_heap_size; }
    u32 GetMarkCount() const { return (u32)m_index; }
    const u8* GetHeap() const { return m_heap; }

    bool IsValidPointer(void* p);

    // Only while the heap holds no block, and never in lite mode.
    void BoundsCheckEnable(bool enable);
    bool IsBoundsCheckEnabled() const { return m_bounds_check == BOUNDS_CHECK_SIZE; }

    // Diagnostic walks: no output, no change.
    void DisplayUsage(bool full);
    void BoundsCheck();

private:
    StackHeap(const StackHeap&);
    StackHeap& operator=(const StackHeap&);

    u8* m_heap;
    u32 m_heap_size;
    PointerConverter<> m_start;
    PointerConverter<> m_end;
    s32 m_index;
    PointerConverter<> m_stack[MAX_MARKS];
    u16 m_bounds_check;
    u16 m_lite;
};
