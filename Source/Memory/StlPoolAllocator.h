#pragma once
// An allocator for the standard containers whose copies and rebinds all share one
// pool: blocks of any size carved out of large block groups from the system
// allocator, freed blocks kept for reuse and merged with free neighbours. The pool
// lives as long as any allocator refers to it.
//
// A group is one piece of memory: the BlockGroup header (ending with the header of
// its first block), then the data area. Every block's data follows its BlockHeader;
// a block's data size is not stored: it runs to the next block's header, or to the
// group's end for the last block.

#include "Source/Memory/HeapAlignment.h"
#include "Source/Threading/InterlockedUNumber.h"
#include "Source/Types/Types.h"

#include <cstddef>
#include <new>

namespace Ombrel
{
namespace StlPoolAllocatorStructs
{

struct BlockGroup;

// Padded to the heap alignment so that the data after it is aligned.
struct alignas(std::max_align_t) BlockHeader
{
    BlockGroup* group;
    // Neighbours in address order; null at the ends of the group.
    BlockHeader* next;
    BlockHeader* prev;
    // The pointer that points to this block in the group's free list; null in use.
    BlockHeader** prevFree;

    u8* data() { return reinterpret_cast<u8*>(this) + sizeof(BlockHeader); }
    // A free block keeps its free-list link in the first word of its data.
    BlockHeader*& nextFree() { return *reinterpret_cast<BlockHeader**>(data()); }
    bool isFree() const { return prevFree != nullptr; }

    void addToFree(BlockHeader*& ptr);
    void removeFromFree();
    void split(size_t targetSize);
    void free();
    size_t size();
};

struct BlockGroup
{
    u32 numBlocksTotal;
    u32 numBlocksFree;
    // The group created before this one.
    BlockGroup* nextGroup;
    BlockHeader* freeBlocks;
    u8* groupEnd;
    BlockHeader firstBlock;
};

static_assert(offsetof(BlockGroup, firstBlock) + sizeof(BlockHeader) == sizeof(BlockGroup),
              "the first block's data must start right after the group header");

// Null when no free block of the group holds size bytes.
void* Allocate(BlockGroup* group, size_t size);
// Null when the system allocator has no room.
BlockGroup* CreateBlockGroup(u32 size);

class SharedData
{
public:
    SharedData(u32 blockSize, bool expandable);
    ~SharedData();

    void AddRef() { shareCount.Increment(); }
    void DropRef()
    {
        if (shareCount.Decrement() == 0)
            delete this;
    }

    // The hint is not used; null when no group may serve the request.
    void* Allocate(size_t size, const void* hint);
    // ptr must be a data pointer of this pool not yet freed.
    void Free(void* ptr);
    size_t max_size() const { return expandable ? 0x7FFFFFFF : blockSize; }

    BlockGroup* Head() const { return head; }

private:
    SharedData(const SharedData&);
    SharedData& operator=(const SharedData&);

    InterlockedUNumber shareCount;
    bool expandable;
    u32 blockSize;
    BlockGroup* head;
};

} // namespace StlPoolAllocatorStructs

template <class T>
class StlPoolAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    template <class U>
    struct rebind
    {
        typedef StlPoolAllocator<U> other;
    };

    // No pool: allocate returns null.
    StlPoolAllocator() : data(nullptr) {}

    StlPoolAllocator(u32 blockSize, bool allowMultipleBlocks)
    {
        data = new StlPoolAllocatorStructs::SharedData(blockSize, allowMultipleBlocks);
        data->AddRef();
    }

    StlPoolAllocator(const StlPoolAllocator& other) : data(other.data)
    {
        if (data)
            data->AddRef();
    }

    template <class U>
    StlPoolAllocator(const StlPoolAllocator<U>& other) : data(other.data)
    {
        if (data)
            data->AddRef();
    }

    ~StlPoolAllocator()
    {
        if (data)
            data->DropRef();
    }

    StlPoolAllocator& operator=(const StlPoolAllocator& other)
    {
        if (other.data)
            other.data->AddRef();
        if (data)
            data->DropRef();
        data = other.data;
        return *this;
    }

    pointer allocate(size_type n)
    {
        if (!data || n > (size_t)-1 / sizeof(T))
            return nullptr;
        return static_cast<pointer>(data->Allocate(n * sizeof(T), nullptr));
    }

    void deallocate(pointer p, size_type n) { data->Free(p); }

    void construct(pointer p, const T& value) { new (static_cast<void*>(p)) T(value); }
    void destroy(pointer p) { p->~T(); }

    size_type max_size() const { return data ? data->max_size() / sizeof(T) : 0; }

    pointer address(reference x) const { return &x; }
    const_pointer address(const_reference x) const { return &x; }

    StlPoolAllocatorStructs::SharedData* GetSharedData() const { return data; }

    template <class U>
    bool operator==(const StlPoolAllocator<U>& other) const
    {
        return data == other.data;
    }
    template <class U>
    bool operator!=(const StlPoolAllocator<U>& other) const
    {
        return data != other.data;
    }

private:
    template <class U>
    friend class StlPoolAllocator;

    StlPoolAllocatorStructs::SharedData* data;
};

} // namespace Ombrel
