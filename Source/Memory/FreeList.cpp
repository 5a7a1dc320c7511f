/*
 * Hands out blocks of one fixed size. Released blocks are reused first, and new ones come from the
 * stack heap given at construction or, without one, from malloc. The choice of heap is fixed at
 * construction, and Clear relies on it to know how to give blocks back.
 */
#include "Source/Memory/FreeList.h"

#include <cstdlib>

FreeList::FreeList(StackHeap* heap, u32 object_size)
{
    m_heap = heap;
    // A smaller size would leave no room for the next pointer that Release writes into a block.
    // For example, a size of 1 is raised to sizeof(FreeNode).
    m_object_size = object_size < sizeof(FreeNode) ? (u32)sizeof(FreeNode) : object_size;
    m_free = nullptr;
}

FreeList::~FreeList()
{
    Clear();
}

void* FreeList::Allocate(const char* func)
{
    VerifyFreeList();
    // Reusing the most recently released block first keeps Allocate constant-time.
    if (m_free)
    {
        FreeNode* node = m_free;
        m_free = node->next;
        UpdateFreeList();
        return node;
    }
    if (m_heap)
        return m_heap->Allocate(m_object_size, func);
    // Without a heap, Release must only get blocks that came from malloc, because Clear passes
    // every listed block to free.
    return malloc(m_object_size);
}

void FreeList::Release(void* p)
{
    // A failed Allocate's null may come back here.
    if (!p)
        return;
    VerifyFreeList();
    FreeNode* node = static_cast<FreeNode*>(p);
    node->next = m_free;
    m_free = node;
    UpdateFreeList();
}

void FreeList::Clear()
{
    // Blocks from the stack heap are not freed one by one, so for them the list is simply
    // forgotten.
    if (!m_heap)
    {
        while (m_free)
        {
            FreeNode* node = m_free;
            m_free = node->next;
            free(node);
        }
    }
    m_free = nullptr;
}

u32 FreeList::GetNumFreeBlocks() const
{
    u32 count = 0;
    for (FreeNode* node = m_free; node; node = node->next)
        ++count;
    return count;
}

void FreeList::VerifyFreeList2()
{
    if (!m_heap)
        return;
    for (FreeNode* node = m_free; node; node = node->next)
    {
    }
}
