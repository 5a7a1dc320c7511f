/*
 * Implements the pool behind StlPoolAllocator. SharedData keeps its BlockGroups newest first and
 * tries each one first-fit before creating another. Within a group, blocks are chained by next and
 * prev in address order. Free blocks also sit on a free list, and their prevFree holds the address
 * of the pointer that names them, so a block leaves the list without a search. Allocate splits a
 * large free block, and free merges a block with its free neighbours. numBlocksTotal and
 * numBlocksFree follow each split, merge and list change.
 */
#include "Source/Memory/StlPoolAllocator.h"

#include <cstdlib>

namespace Ombrel
{
namespace StlPoolAllocatorStructs
{

size_t BlockHeader::size()
{
    // The size is derived from the block's neighbours, so a merge grows a block just by relinking
    // next.
    u8* end = next ? reinterpret_cast<u8*>(next) : group->groupEnd;
    return (size_t)(end - data());
}

void BlockHeader::addToFree(BlockHeader*& ptr)
{
    // Pushes this block at the front of the list headed by ptr: the group's freeBlocks or another
    // free block's nextFree word.
    BlockHeader* successor = ptr;
    nextFree() = successor;
    prevFree = &ptr;
    if (successor)
        successor->prevFree = &nextFree();
    ptr = this;
    ++group->numBlocksFree;
}

void BlockHeader::removeFromFree()
{
    BlockHeader* successor = nextFree();
    *prevFree = successor;
    if (successor)
        successor->prevFree = prevFree;
    prevFree = nullptr;
    --group->numBlocksFree;
}

void BlockHeader::split(size_t targetSize)
{
    size_t t = 0;
    if (!HeapRoundUp(targetSize, t))
        return;
    // A block of no data would put the next header where the caller writes.
    if (t == 0)
        t = HEAP_ALIGNMENT;
    // The rest must be worth a block: a header and more data than one.
    if (t + 2 * sizeof(BlockHeader) >= size())
        return;

    // The new header sits t bytes into the data, so the rest keeps size() - t -
    // sizeof(BlockHeader) bytes.
    BlockHeader* rest = reinterpret_cast<BlockHeader*>(data() + t);
    rest->group = group;
    rest->prev = this;
    rest->next = next;
    rest->prevFree = nullptr;
    if (next)
        next->prev = rest;
    next = rest;
    ++group->numBlocksTotal;
    // The rest goes on the list right after this still-free block; Allocate calls split before
    // removeFromFree, because nextFree() shares its word with the caller's data.
    rest->addToFree(nextFree());
}

void BlockHeader::free()
{
    // Freeing twice would link the block into the free list a second time.
    if (isFree())
        return;

    // Each free block above is unlinked from the free list and its header becomes part of this
    // block's data.
    while (next && next->isFree())
    {
        BlockHeader* above = next;
        above->removeFromFree();
        next = above->next;
        if (next)
            next->prev = this;
        --group->numBlocksTotal;
    }

    if (!prev || !prev->isFree())
    {
        addToFree(group->freeBlocks);
        return;
    }

    // The free block below keeps its place in the free list and grows by this one.
    prev->next = next;
    if (next)
        next->prev = prev;
    --group->numBlocksTotal;
}

void* Allocate(BlockGroup* group, size_t size)
{
    if (group->numBlocksFree == 0)
        return nullptr;
    for (BlockHeader* block = group->freeBlocks; block; block = block->nextFree())
    {
        // The first free block large enough is split and taken.
        if (block->size() >= size)
        {
            block->split(size);
            block->removeFromFree();
            return block->data();
        }
    }
    return nullptr;
}

BlockGroup* CreateBlockGroup(u32 size)
{
    size_t rounded = 0;
    if (!HeapRoundUp(size, rounded))
        return nullptr;
    // The group header already ends with the first block's header, so the first block's data area
    // is the rounded size.
    const size_t totalSize = sizeof(BlockGroup) + rounded;
    u8* memory = static_cast<u8*>(malloc(totalSize));
    if (!memory)
        return nullptr;

    BlockGroup* group = reinterpret_cast<BlockGroup*>(memory);
    group->numBlocksTotal = 1;
    group->numBlocksFree = 1;
    group->nextGroup = nullptr;
    group->groupEnd = memory + totalSize;

    BlockHeader& first = group->firstBlock;
    first.group = group;
    first.next = nullptr;
    first.prev = nullptr;
    first.nextFree() = nullptr;
    // The new group's only block starts free, named by the group's freeBlocks.
    first.prevFree = &group->freeBlocks;
    group->freeBlocks = &first;
    return group;
}

SharedData::SharedData(u32 blockSize_, bool expandable_)
{
    shareCount = 0;
    expandable = expandable_;
    blockSize = blockSize_;
    head = nullptr;
}

SharedData::~SharedData()
{
    while (head)
    {
        BlockGroup* group = head;
        head = group->nextGroup;
        ::free(group);
    }
}

void* SharedData::Allocate(size_t size, const void* hint)
{
    for (BlockGroup* group = head; group; group = group->nextGroup)
    {
        if (void* p = StlPoolAllocatorStructs::Allocate(group, size))
            return p;
    }

    // A pool that cannot expand never creates a second group.
    if (!expandable && head)
        return nullptr;

    size_t groupSize = blockSize;
    // An expandable pool makes an oversized request its own group.
    if (expandable && size > groupSize)
        groupSize = size;
    if (groupSize > 0xFFFFFFF0u)
        return nullptr;
    BlockGroup* group = CreateBlockGroup((u32)groupSize);
    if (!group)
        return nullptr;
    group->nextGroup = head;
    head = group;
    return StlPoolAllocatorStructs::Allocate(group, size);
}

void SharedData::Free(void* ptr)
{
    if (!ptr)
        return;
    // The block header lies directly below the data pointer that Allocate returned.
    reinterpret_cast<BlockHeader*>(static_cast<u8*>(ptr) - sizeof(BlockHeader))->free();
}

} // namespace StlPoolAllocatorStructs
} // namespace Ombrel
