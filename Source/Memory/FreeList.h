#pragma once
// A pool of blocks of one size: released blocks wait on a singly linked list (last
// in, first out) and are handed out again; new blocks come from a stack heap or,
// without one, from the system allocator.

#include "Source/Memory/LinkedHeap.h"
#include "Source/Memory/StackHeap.h"
#include "Source/Types/Types.h"

class FreeList
{
public:
    // Sizes below a link's size are raised to it: a free block holds the list's link.
    FreeList(StackHeap* heap, u32 object_size);
    ~FreeList();

    // Null when the stack heap (or the system allocator) has no room.
    void* Allocate(const char* func);
    // Any block of the right size is accepted.
    void Release(void* p);
    // Gives listed blocks back to the system allocator when there is no stack heap;
    // blocks that are handed out are not touched.
    void Clear();

    u32 GetNumFreeBlocks() const;
    u32 GetObjectSize() const { return m_object_size; }

    // Hooks around every change of the list; they have no effect.
    void VerifyFreeList() {}
    // Needs a stack heap; reports nothing.
    void VerifyFreeList2();

private:
    FreeList(const FreeList&);
    FreeList& operator=(const FreeList&);

    void UpdateFreeList() {}

    StackHeap* m_heap;
    u32 m_object_size;
    FreeNode* m_free;
};
