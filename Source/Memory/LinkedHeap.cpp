/*
 * Manages one malloc'd arena as a chain of blocks, each led by a LinkNode header linked to its
 * neighbours in address order. New blocks are cut from the top at m_start. Released blocks join a
 * first-in, first-out free list whose links live in their data area. AllocateMemory reuses them
 * first-fit and splits them when the remainder can hold a header. Release merges neighbouring free
 * blocks and hands free blocks at the top back to m_start. Bounds checking changes the block
 * layout, so it can only be switched while the arena is empty.
 */
#include "Source/Memory/LinkedHeap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

// Every block's size counts this header, its rounded data and m_bounds_check bytes of guard space.
const u32 LINKED_HEADER_SIZE = (u32)sizeof(LinkNode);

void WriteLinkedGuardWord(void* at)
{
    const u32 guard = LinkedHeap::GUARD_WORD;
    // memcpy writes the word without assuming the address suits a u32.
    memcpy(at, &guard, sizeof(guard));
}

} // namespace

LinkedHeap::LinkedHeap(size_t size)
{
    m_free = nullptr;
    m_last = nullptr;
    m_head = nullptr;
    m_tail = nullptr;
    m_heap = nullptr;
    m_heap_size = 0;
    m_bounds_check = 0;

    size_t rounded = 0;
    // The cap keeps every size within the u32 fields. If the cap is exceeded or malloc fails,
    // m_heap stays null and m_heap_size stays 0, so m_start equals m_end and every later
    // allocation is refused.
    if (HeapRoundUp(size, rounded) && rounded <= 0xFFFFFFF0u && rounded > 0)
    {
        m_heap = static_cast<u8*>(malloc(rounded));
        if (m_heap)
            m_heap_size = (u32)rounded;
    }
    m_start = PointerConverter<>(m_heap);
    m_end = PointerConverter<>(m_heap);
    m_end += m_heap_size;
}

LinkedHeap::~LinkedHeap()
{
    ReleaseAll();
    free(m_heap);
}

LinkNode* LinkedHeap::HeaderOf(void* p) const
{
    // HeaderOf is the exact inverse of DataOf. Both use the current m_bounds_check, which is why
    // that value may only change while no blocks exist.
    return reinterpret_cast<LinkNode*>(static_cast<u8*>(p) - m_bounds_check / 2 - LINKED_HEADER_SIZE);
}

void* LinkedHeap::DataOf(LinkNode* node) const
{
    return reinterpret_cast<u8*>(node) + LINKED_HEADER_SIZE + m_bounds_check / 2;
}

void* LinkedHeap::Allocate(size_t size, const char* func)
{
    return AllocateMemory(size, func, HS_NORMAL);
}

void* LinkedHeap::AllocateLocked(size_t size, const char* func)
{
    return AllocateMemory(size, func, HS_LOCKED);
}

void* LinkedHeap::AllocateFixed(size_t size, const char* func)
{
    return AllocateMemory(size, func, HS_FIXED);
}

void* LinkedHeap::AllocateMemory(size_t size, const char* func, u32 status)
{
    size_t n = 0;
    // The limit on n keeps the sum below from overflowing u32. For example, with a 16-byte
    // alignment a request of 20 bytes rounds to 32, and 32 plus the header plus the guard space
    // becomes the block size.
    if (!HeapRoundUp(size, n) || n > (size_t)(0xFFFFFFFFu - LINKED_HEADER_SIZE - m_bounds_check))
        return nullptr;
    const u32 required = (u32)n + LINKED_HEADER_SIZE + m_bounds_check;

    if (m_head && m_free)
    {
        void* p = nullptr;
        // FreeListSearch returns the header and sets p to the data address. The caller stamps the
        // owner and status, since the search leaves them as they were.
        if (LinkNode* found = FreeListSearch(required, p))
        {
            found->func = func;
            found->status = status;
            return p;
        }
    }

    // A block that would end exactly at the end of the memory is refused.
    const std::uintptr_t remaining = (std::uintptr_t)m_end - (std::uintptr_t)m_start;
    if (required >= remaining)
        return nullptr;

    // A new block is bumped from the top. Appending it after m_tail keeps the chain in address
    // order, because m_start always lies just past the tail.
    LinkNode* node = m_start.GetPtr<LinkNode>();
    node->prev = m_tail;
    node->next = nullptr;
    node->func = func;
    node->status = status;
    node->size = required;
    if (m_bounds_check)
    {
        // One guard word sits at the start of the gap before the data, and the other in the
        // block's last four bytes.
        WriteLinkedGuardWord(reinterpret_cast<u8*>(node) + LINKED_HEADER_SIZE);
        WriteLinkedGuardWord(reinterpret_cast<u8*>(node) + required - 4);
    }
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    m_start += required;
    return DataOf(node);
}

void LinkedHeap::FreeListAdd(void* p)
{
    FreeNode* node = static_cast<FreeNode*>(p);
    node->next = nullptr;
    // Additions go to the end, so FreeListSearch tries the oldest free block first.
    if (m_last)
        m_last->next = node;
    else
        m_free = node;
    m_last = node;
}

void LinkedHeap::FreeListRemove(void* p)
{
    FreeNode* node = static_cast<FreeNode*>(p);
    if (m_free == node)
    {
        // The list head is unlinked without a search.
        m_free = node->next;
        // Without this the next addition would be linked behind a node that left.
        if (m_last == node)
            m_last = nullptr;
        return;
    }
    // A node that is not on the list is left untouched.
    for (FreeNode* prev = m_free; prev; prev = prev->next)
    {
        if (prev->next == node)
        {
            prev->next = node->next;
            if (m_last == node)
                m_last = prev;
            return;
        }
    }
}

LinkNode* LinkedHeap::FreeListSearch(u32 required_size, void*& p)
{
    for (FreeNode* node = m_free; node; node = node->next)
    {
        LinkNode* block = HeaderOf(node);
        if (block->size < required_size)
            continue;

        FreeListRemove(node);
        // A split happens only when the remainder can hold more than a header and guard space.
        // Otherwise the whole block is handed out, larger than requested, and its size stays
        // unchanged.
        if (block->size - required_size > LINKED_HEADER_SIZE + m_bounds_check)
        {
            LinkNode* rest = reinterpret_cast<LinkNode*>(reinterpret_cast<u8*>(block) + required_size);
            rest->status = HS_FREE;
            rest->func = block->func;
            // The remainder's size is taken from block->size before that field is cut to required
            // below, so the order of these lines matters.
            rest->size = block->size - required_size;
            rest->prev = block;
            rest->next = block->next;
            if (block->next)
                block->next->prev = rest;
            else
                m_tail = rest;
            block->next = rest;
            if (m_bounds_check)
            {
                WriteLinkedGuardWord(reinterpret_cast<u8*>(block) + required_size - 4);
                WriteLinkedGuardWord(reinterpret_cast<u8*>(rest) + LINKED_HEADER_SIZE);
            }
            FreeListAdd(DataOf(rest));
            block->size = required_size;
        }
        p = node;
        return block;
    }
    return nullptr;
}

void LinkedHeap::FreeListShow()
{
    for (FreeNode* node = m_free; node; node = node->next)
    {
    }
}

void LinkedHeap::AbsorbFreeBlocksAbove(LinkNode* node)
{
    // Each absorbed neighbour leaves both the free list and the chain. Its bytes are added to
    // node, and m_tail follows when the last block is swallowed.
    while (node->next && node->next->status == HS_FREE)
    {
        LinkNode* above = node->next;
        FreeListRemove(DataOf(above));
        node->size += above->size;
        node->next = above->next;
        if (above->next)
            above->next->prev = node;
        else
            m_tail = node;
    }
}

void LinkedHeap::Release(void* p, bool unlock)
{
    if (!p)
        return;
    LinkNode* block = HeaderOf(p);
    // A second release of the same block and any release of a fixed block are ignored.
    if (block->status == HS_FREE || block->status == HS_FIXED)
        return;

    block->status = HS_FREE;
    block->func = "unnamed";
    // The block is listed first so that the top loop below can unlist every free block the same
    // way, this one included.
    FreeListAdd(p);

    if (block == m_tail)
    {
        // The top takes back the block and every free block directly below it.
        while (m_tail && m_tail->status == HS_FREE)
        {
            LinkNode* last = m_tail;
            FreeListRemove(DataOf(last));
            // The top moves down by each freed block's full size, header included, until a used
            // block or the base is reached.
            m_start -= last->size;
            m_tail = last->prev;
            if (m_tail)
                m_tail->next = nullptr;
        }
        if (!m_tail)
            m_head = nullptr;
        return;
    }

    // The lowest free block in the run below becomes the survivor. It stays on the free list with
    // its size grown, while the released block and any free blocks above it are absorbed.
    LinkNode* lowest = block;
    while (lowest->prev && lowest->prev->status == HS_FREE)
        lowest = lowest->prev;
    AbsorbFreeBlocksAbove(lowest);
}

void LinkedHeap::ReleaseAll()
{
    // Every block is forgotten, fixed ones included. The memory is not touched, but every pointer
    // handed out before becomes invalid.
    m_free = nullptr;
    m_last = nullptr;
    m_head = nullptr;
    m_tail = nullptr;
    m_start = PointerConverter<>(m_heap);
}

bool LinkedHeap::Resize(void* p, u32 size)
{
    if (!p)
        return false;
    size_t n = 0;
    if (!HeapRoundUp(size, n) || n > (size_t)(0xFFFFFFFFu - LINKED_HEADER_SIZE - m_bounds_check))
        return false;
    const u32 required = (u32)n + LINKED_HEADER_SIZE + m_bounds_check;
    LinkNode* block = HeaderOf(p);
    // Resize only shrinks a block, so an equal or larger size is refused.
    if (required >= block->size)
        return false;
    const u32 rest = block->size - required;
    // The cut-off part must hold a header and the gap before its data.
    if (rest <= LINKED_HEADER_SIZE + m_bounds_check / 2)
        return false;

    if (block == m_tail)
    {
        // The tail's spare bytes go straight back to the top instead of becoming a free block.
        block->size = required;
        if (m_bounds_check)
            WriteLinkedGuardWord(reinterpret_cast<u8*>(block) + required - 4);
        m_start -= rest;
        return true;
    }

    // The freed part starts at offset required and is linked between the block and its old
    // successor.
    LinkNode* freed = reinterpret_cast<LinkNode*>(reinterpret_cast<u8*>(block) + required);
    freed->prev = block;
    freed->next = block->next;
    if (block->next)
        block->next->prev = freed;
    block->next = freed;
    freed->func = block->func;
    freed->status = HS_FREE;
    freed->size = rest;
    if (m_bounds_check)
    {
        WriteLinkedGuardWord(reinterpret_cast<u8*>(block) + required - 4);
        WriteLinkedGuardWord(reinterpret_cast<u8*>(freed) + LINKED_HEADER_SIZE);
    }
    FreeListAdd(DataOf(freed));
    block->size = required;
    return true;
}

void LinkedHeap::Defragment()
{
    for (LinkNode* node = m_head; node; node = node->next)
    {
        // Each free block swallows the free run that follows it. Free blocks at the top still do
        // not move m_start.
        if (node->status == HS_FREE)
            AbsorbFreeBlocksAbove(node);
    }
}

bool LinkedHeap::IsValidPointer(void* p)
{
    if (!p)
        return false;
    const std::uintptr_t address = (std::uintptr_t)p;
    const std::uintptr_t offset = m_bounds_check / 2 + LINKED_HEADER_SIZE;
    // This check stops the subtraction below from wrapping around.
    if (address < offset)
        return false;
    const std::uintptr_t header = address - offset;
    if (header < (std::uintptr_t)m_heap || header >= (std::uintptr_t)m_end)
        return false;
    // The range test alone would accept addresses inside a block. Walking the chain confirms that
    // the address is an actual header start.
    for (LinkNode* node = m_head; node; node = node->next)
    {
        if ((std::uintptr_t)node == header)
            return node->status != HS_FREE;
    }
    return false;
}

u32 LinkedHeap::GetLargestFreeBlock()
{
    // The space above the top counts as a candidate. Free block sizes include their header and
    // guards, so the result is in block bytes rather than usable data.
    u32 largest = (u32)((std::uintptr_t)m_end - (std::uintptr_t)m_start);
    for (FreeNode* node = m_free; node; node = node->next)
    {
        const u32 size = HeaderOf(node)->size;
        if (size > largest)
            largest = size;
    }
    return largest;
}

u32 LinkedHeap::GetSizeOfUsedBlocks()
{
    u32 total = 0;
    for (LinkNode* node = m_head; node; node = node->next)
    {
        if (node->status != HS_FREE)
            total += node->size;
    }
    return total;
}

u32 LinkedHeap::GetSizeOfUnusedBlocks()
{
    u32 total = 0;
    for (LinkNode* node = m_head; node; node = node->next)
    {
        if (node->status == HS_FREE)
            total += node->size;
    }
    return total;
}

u32 LinkedHeap::GetTotalFreeMemory()
{
    // This total covers both the space above the top and the free blocks inside the chain.
    return m_heap_size - GetSizeOfUsedBlocks();
}

s32 LinkedHeap::GetRemainingMemory()
{
    return (s32)((std::uintptr_t)m_end - (std::uintptr_t)m_start);
}

void LinkedHeap::BoundsCheckEnable(bool enable)
{
    // Switching is allowed only while nothing has been cut from the arena, because the layout of
    // existing blocks depends on m_bounds_check.
    if (m_start != (std::uintptr_t)m_heap)
        return;
    m_bounds_check = enable ? BOUNDS_CHECK_SIZE : 0;
}

void LinkedHeap::BoundsCheck()
{
    if (!m_bounds_check)
        return;
    for (LinkNode* node = m_head; node; node = node->next)
    {
    }
}

void LinkedHeap::DisplayUsage(bool full)
{
    if (!full)
        return;
    for (LinkNode* node = m_head; node; node = node->next)
    {
    }
    FreeListShow();
}

void LinkedHeap::DisplayAllocations()
{
}

void LinkedHeap::Validate()
{
    for (LinkNode* node = m_head; node; node = node->next)
    {
    }
}

const char* HeapState(long state)
{
    // Every label is padded to seven characters so that listed states line up in columns.
    switch (state)
    {
    case HS_FREE:
        return "Free   ";
    case HS_NORMAL:
        return "Normal ";
    case HS_LOCKED:
        return "Locked ";
    case HS_FIXED:
        return "Fixed  ";
    default:
        return "Unknown";
    }
}
