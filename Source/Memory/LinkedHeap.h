#pragma once
// General-purpose allocator over one block of memory taken at construction: every
// block starts with a LinkNode header, all blocks are chained in address order, freed
// blocks wait on a first-fit free list and the space above the highest block (the top)
// is handed out from the bottom up.
//
// Block at h (g = guard bytes, 0 or BOUNDS_CHECK_SIZE):
//   h                         LinkNode
//   h + sizeof(LinkNode)      start guard word (when g != 0)
//   h + sizeof(LinkNode)+g/2  data: the pointer handed out
//   h + size - 4              end guard word (when g != 0)

#include "Source/Containers/PointerConverter.h"
#include "Source/Memory/HeapAlignment.h"
#include "Source/Types/Types.h"

#include <cstddef>

enum
{
    HS_FREE = 1,
    HS_NORMAL = 2,
    HS_LOCKED = 3,
    HS_FIXED = 4
};

// Padded to the heap alignment so that the data after it is aligned.
typedef struct alignas(std::max_align_t) tag_LinkNode
{
    tag_LinkNode* prev;
    tag_LinkNode* next;
    // Not copied; may be null.
    const char* func;
    // The whole block: header, guard words and data. Kept apart from the state so
    // that merged free runs of a large heap cannot overflow it.
    u32 size;
    u32 status;
} LinkNode;

// Lives in the first word of a free block's data.
typedef struct tag_FreeNode
{
    tag_FreeNode* next;
} FreeNode;

class LinkedHeap
{
public:
    // Guard bytes per block when bounds checking is on: one alignment unit in front
    // of the data and one behind it, each holding a guard word.
    static constexpr u32 BOUNDS_CHECK_SIZE = 2 * HEAP_ALIGNMENT;
    static constexpr u32 GUARD_WORD = 0xDEADC0DE;

    explicit LinkedHeap(size_t size);
    ~LinkedHeap();

    // Null when neither the free list nor the top can hold the block.
    void* Allocate(size_t size, const char* func);
    void* AllocateLocked(size_t size, const char* func);
    // A fixed block can never be released.
    void* AllocateFixed(size_t size, const char* func);

    // Ignores null, free and fixed blocks. unlock changes nothing.
    void Release(void* p, bool unlock);
    void ReleaseAll();
    // Shrinks in place only.
    bool Resize(void* p, u32 size);
    void Defragment();
    bool IsValidPointer(void* p);

    u32 GetLargestFreeBlock();
    u32 GetSizeOfUsedBlocks();
    u32 GetSizeOfUnusedBlocks();
    u32 GetTotalFreeMemory();
    s32 GetRemainingMemory();

    // The block of memory taken at construction (null when none could be taken).
    u8* GetBase() const { return m_heap; }
    u32 GetSize() const { return m_heap_size; }

    // Only while the heap holds no block.
    void BoundsCheckEnable(bool enable);
    bool IsBoundsCheckEnabled() const { return m_bounds_check == BOUNDS_CHECK_SIZE; }

    // Diagnostic walks: no output, no change.
    void BoundsCheck();
    void DisplayUsage(bool full);
    void DisplayAllocations();
    void Validate();

private:
    LinkedHeap(const LinkedHeap&);
    LinkedHeap& operator=(const LinkedHeap&);

    void* AllocateMemory(size_t size, const char* func, u32 status);
    void FreeListAdd(void* p);
    LinkNode* FreeListSearch(u32 required_size, void*& p);
    void FreeListRemove(void* p);
    void FreeListShow();

    LinkNode* HeaderOf(void* p) const;
    void* DataOf(LinkNode* node) const;
    // Merges every free block directly above node into it.
    void AbsorbFreeBlocksAbove(LinkNode* node);

    FreeNode* m_free;
    FreeNode* m_last;
    LinkNode* m_head;
    LinkNode* m_tail;
    u8* m_heap;
    u32 m_heap_size;
    PointerConverter<> m_start;
    PointerConverter<> m_end;
    u32 m_bounds_check;
};

// Seven characters: "Free   ", "Normal ", "Locked ", "Fixed  " or "Unknown".
const char* HeapState(long state);
