/*
 * Implements the bump allocator over one block taken with malloc: Allocate moves m_start up, Mark
 * saves m_start in m_stack and Release or ReleaseAll move it back down. In normal mode each block
 * starts with a StackNode whose size lets IsValidPointer and the diagnostic walks step from m_heap
 * to m_start block by block. Lite mode hands out bare data, so those walks return at once. When
 * the constructor gets no memory, m_start equals m_end and every Allocate returns null.
 */
#include "Source/Memory/StackHeap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

const u32 STACK_HEADER_SIZE = (u32)sizeof(StackNode);

void WriteStackGuardWord(void* at)
{
    const u32 guard = StackHeap::GUARD_WORD;
    memcpy(at, &guard, sizeof(guard));
}

} // namespace

StackHeap::StackHeap(u32 size, bool lite)
{
    m_heap = nullptr;
    m_heap_size = 0;
    size_t rounded = 0;
    // The upper limit keeps the rounded size within the u32 m_heap_size; on failure m_heap stays
    // null and the size stays 0.
    if (HeapRoundUp(size, rounded) && rounded > 0 && rounded <= 0xFFFFFFF0u)
    {
        m_heap = static_cast<u8*>(malloc(rounded));
        if (m_heap)
            m_heap_size = (u32)rounded;
    }
    m_start = PointerConverter<>(m_heap);
    m_end = PointerConverter<>(m_heap);
    m_end += m_heap_size;
    m_index = 0;
    // Unused mark slots point at the heap start, the same place Release falls back to.
    for (u32 i = 0; i < MAX_MARKS; ++i)
        m_stack[i] = PointerConverter<>(m_heap);
    m_bounds_check = 0;
    m_lite = lite ? 1 : 0;
}

StackHeap::~StackHeap()
{
    free(m_heap);
}

void* StackHeap::Allocate(u32 size, const char* func)
{
    size_t rounded = 0;
    // The limit keeps required = n + header + guard bytes within a u32.
    if (!HeapRoundUp(size, rounded) || rounded > (size_t)(0xFFFFFFFFu - STACK_HEADER_SIZE - m_bounds_check))
        return nullptr;
    const u32 n = (u32)rounded;
    const std::uintptr_t remaining = (std::uintptr_t)m_end - (std::uintptr_t)m_start;

    if (m_lite)
    {
        // The test is strict, so with 64 bytes left a 64-byte request is refused.
        if (n >= remaining)
            return nullptr;
        void* block = m_start;
        m_start += n;
        return block;
    }

    const u32 required = n + STACK_HEADER_SIZE + m_bounds_check;
    if (required >= remaining)
    {
        DisplayUsage(true);
        return nullptr;
    }

    StackNode* node = m_start.GetPtr<StackNode>();
    node->size = required;
    node->func = func;
    u8* data = reinterpret_cast<u8*>(node) + STACK_HEADER_SIZE;
    if (m_bounds_check)
    {
        WriteStackGuardWord(data);
        // The end guard fills the last 4 bytes of the block; the data then skips the g/2 bytes
        // holding the start guard.
        WriteStackGuardWord(reinterpret_cast<u8*>(node) + required - 4);
        data += m_bounds_check / 2;
    }
    m_start += required;
    return data;
}

void StackHeap::Mark()
{
    if (m_index >= (s32)MAX_MARKS)
        return;
    m_stack[m_index++] = m_start;
}

void StackHeap::Release()
{
    if (m_index > 0)
        m_start = m_stack[--m_index];
    else
        m_start = PointerConverter<>(m_heap);
}

void StackHeap::ReleaseAll()
{
    m_start = PointerConverter<>(m_heap);
    m_index = 0;
}

bool StackHeap::IsValidPointer(void* p)
{
    if (!p || m_lite)
        return false;
    // The offset matches where Allocate places the data, so only the exact data pointer of a block
    // below m_start matches; blocks above a released mark no longer count.
    const std::uintptr_t offset = STACK_HEADER_SIZE + m_bounds_check / 2;
    for (PointerConverter<> at(m_heap); at < (std::uintptr_t)m_start; at += at.GetPtr<StackNode>()->size)
    {
        if ((std::uintptr_t)at + offset == (std::uintptr_t)p)
            return true;
    }
    return false;
}

void StackHeap::BoundsCheckEnable(bool enable)
{
    // IsValidPointer applies one guard offset to every block, so the guard size changes only while
    // no block exists.
    if (m_lite || m_start != (std::uintptr_t)m_heap)
        return;
    m_bounds_check = enable ? (u16)BOUNDS_CHECK_SIZE : 0;
}

void StackHeap::DisplayUsage(bool full)
{
    if (m_lite || !full)
        return;
    for (PointerConverter<> at(m_heap); at < (std::uintptr_t)m_start; at += at.GetPtr<StackNode>()->size)
    {
    }
}

void StackHeap::BoundsCheck()
{
    if (m_lite || !m_bounds_check)
        return;
    for (PointerConverter<> at(m_heap); at < (std::uintptr_t)m_start; at += at.GetPtr<StackNode>()->size)
    {
    }
}
