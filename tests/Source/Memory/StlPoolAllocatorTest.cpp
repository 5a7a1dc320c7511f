/*
 * Checks StlPoolAllocator and the SharedData pool behind it, where memory comes in BlockGroups of
 * blocks each preceded by a BlockHeader. Allocate splits a free block when the rest is large
 * enough, and Free relinks the block at the head of its group's free list and merges it with free
 * neighbours. An expandable pool puts a new group at the head of the group list when a request
 * doesn't fit; a fixed pool returns null. Copies and rebinds of an allocator share one SharedData,
 * kept alive by reference counting (AddRef/DropRef), so containers outlive the allocator they were
 * built from.
 */
#include "Source/Memory/StlPoolAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

using namespace Ombrel;
using namespace Ombrel::StlPoolAllocatorStructs;

namespace
{

// Each block's BlockHeader sits directly before its data, which HeaderOf relies on to step back
// from a data pointer.
const size_t kPoolHeaderBytes = sizeof(BlockHeader);
const size_t kPoolAlign = HEAP_ALIGNMENT;

size_t PoolRound(size_t n)
{
    return (n + kPoolAlign - 1) / kPoolAlign * kPoolAlign;
}

BlockHeader* HeaderOf(void* p)
{
    return reinterpret_cast<BlockHeader*>(static_cast<u8*>(p) - kPoolHeaderBytes);
}

size_t FreeListLength(BlockGroup* group)
{
    size_t n = 0;
    for (BlockHeader* b = group->freeBlocks; b; b = b->nextFree())
        ++n;
    return n;
}

} // namespace

// The group size counts data bytes from the first block's data to groupEnd; the rounded 24-byte
// block is cut from the front and the rest, less one header for the new block, becomes a second,
// free block.
TEST(StlPoolAllocatorTest, TheFirstAllocationSplitsAFreshGroup)
{
    SharedData pool(512, true);
    void* p = pool.Allocate(24, nullptr);
    ASSERT_NE(p, nullptr);
    BlockGroup* group = pool.Head();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(p, group->firstBlock.data());
    EXPECT_EQ((std::uintptr_t)p % kPoolAlign, 0u);
    EXPECT_EQ(group->groupEnd - group->firstBlock.data(), 512);
    EXPECT_EQ(HeaderOf(p)->size(), PoolRound(24));
    EXPECT_EQ(group->numBlocksTotal, 2u);
    EXPECT_EQ(group->numBlocksFree, 1u);
    EXPECT_EQ(group->freeBlocks->size(), 512 - PoolRound(24) - kPoolHeaderBytes);
}

// With H header bytes, a 512-2H request leaves 2H bytes, one header plus only H of data, so it is
// not split; one alignment step less leaves H plus that step and is split. Unsplit blocks keep all
// 512 bytes, and a zero request takes one alignment step.
TEST(StlPoolAllocatorTest, ABlockIsSplitOnlyWhenTheRestHoldsMoreThanAHeader)
{
    const struct
    {
        size_t request;
        bool split;
    } cases[] = {
        {500, false},
        {512 - 2 * kPoolHeaderBytes, false},
        {512 - 2 * kPoolHeaderBytes - kPoolAlign, true},
        {1, true},
        {0, true},
    };
    for (const auto& c : cases)
    {
        SharedData pool(512, false);
        void* p = pool.Allocate(c.request, nullptr);
        ASSERT_NE(p, nullptr) << c.request;
        EXPECT_EQ(pool.Head()->numBlocksTotal, c.split ? 2u : 1u) << c.request;
        EXPECT_EQ(HeaderOf(p)->size(), c.split ? (c.request ? PoolRound(c.request) : kPoolAlign) : 512) << c.request;
    }
}

// The 1000-byte request fits in neither block of the first group, so a new group sized to the
// rounded request goes to the head, linked to the old one.
TEST(StlPoolAllocatorTest, AnExpandablePoolMakesAGroupBigEnoughForALargeRequest)
{
    SharedData pool(512, true);
    ASSERT_NE(pool.Allocate(24, nullptr), nullptr);
    BlockGroup* first = pool.Head();
    void* big = pool.Allocate(1000, nullptr);
    ASSERT_NE(big, nullptr);
    BlockGroup* second = pool.Head();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->nextGroup, first);
    EXPECT_EQ(second->groupEnd - second->firstBlock.data(), (std::ptrdiff_t)PoolRound(1000));
    EXPECT_EQ(pool.max_size(), 0x7FFFFFFFu);
}

// The fixed 512-byte group fits at most 64 u64s: with 30 taken, 64 no longer fit, but once those
// are freed the whole group serves 64, leaving nothing for one more.
TEST(StlPoolAllocatorTest, AFixedPoolReturnsNullOnceItsGroupIsFull)
{
    StlPoolAllocator<u64> alloc(512, false);
    EXPECT_EQ(alloc.max_size(), 64u);
    u64* a = alloc.allocate(30);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(alloc.allocate(64), nullptr);
    alloc.deallocate(a, 30);
    EXPECT_NE(alloc.allocate(64), nullptr);
    EXPECT_EQ(alloc.allocate(1), nullptr);
    // A count whose byte size overflows size_t gives null.
    EXPECT_EQ(alloc.allocate((size_t)-1 / 4), nullptr);

    // A 16-byte pool cannot hold three u64s, and a default-built allocator has no pool, so both
    // give null.
    StlPoolAllocator<u64> tooSmall(16, false);
    EXPECT_EQ(tooSmall.allocate(3), nullptr);
    StlPoolAllocator<u64> none;
    EXPECT_EQ(none.allocate(1), nullptr);
}

TEST(StlPoolAllocatorTest, FreeingMergesWithFreeNeighbours)
{
    SharedData pool(4096, false);
    void* p[5];
    for (void*& q : p)
        q = pool.Allocate(64, nullptr);
    BlockGroup* group = pool.Head();
    EXPECT_EQ(group->numBlocksTotal, 6u);

    // p1 and p3 are not adjacent, so neither merges; with the leftover block that makes three free
    // blocks.
    pool.Free(p[1]);
    pool.Free(p[3]);
    EXPECT_EQ(group->numBlocksFree, 3u);
    // p[3] was added at the head, p[1] behind it.
    EXPECT_EQ(group->freeBlocks, HeaderOf(p[3]));
    EXPECT_EQ(group->freeBlocks->nextFree(), HeaderOf(p[1]));
    // A block that is still free is not linked in twice.
    pool.Free(p[3]);
    EXPECT_EQ(group->numBlocksFree, 3u);

    // Freeing p2 joins it with both free neighbours: p2 and p3 with their headers are absorbed
    // into p1, so the total drops by two and the free count by one.
    pool.Free(p[2]);
    EXPECT_EQ(group->numBlocksTotal, 4u);
    EXPECT_EQ(group->numBlocksFree, 2u);
    EXPECT_EQ(HeaderOf(p[1])->size(), 3 * 64 + 2 * kPoolHeaderBytes);
    // p[3] left the free list; the merged block keeps p[1]'s place in it.
    EXPECT_EQ(group->freeBlocks, HeaderOf(p[1]));
    EXPECT_EQ(FreeListLength(group), 2u);

    // p4 merges with the joined block and the leftover, then p0 with the result, leaving one free
    // block of all 4096 bytes.
    for (int i : {0, 4})
        pool.Free(p[i]);
    EXPECT_EQ(group->numBlocksTotal, 1u);
    EXPECT_EQ(group->numBlocksFree, 1u);
    EXPECT_EQ(group->freeBlocks->size(), 4096u);
}

// alloc is destroyed at the end of the inner block, yet the vector and the rebound allocator go on
// using its pool, and a pair allocator converted from the rebound one keeps the map working after
// both are deleted.
TEST(StlPoolAllocatorTest, CopiesAndRebindsShareAndKeepThePool)
{
    std::vector<float, StlPoolAllocator<float>>* floats = nullptr;
    StlPoolAllocator<u16>* rebound = nullptr;
    {
        StlPoolAllocator<float> alloc(512, true);
        floats = new std::vector<float, StlPoolAllocator<float>>(alloc);
        rebound = new StlPoolAllocator<u16>(alloc);
        EXPECT_EQ(rebound->GetSharedData(), alloc.GetSharedData());
        EXPECT_TRUE(*rebound == alloc);
    }
    for (int i = 0; i < 1000; ++i)
        floats->push_back((float)i);
    typedef StlPoolAllocator<std::pair<const u16, u16>> PairAllocator;
    const PairAllocator pairs(*rebound);
    std::map<u16, u16, std::less<u16>, PairAllocator> map{std::less<u16>{}, pairs};
    for (u16 i = 0; i < 300; ++i)
        map[i] = (u16)(i * 3);
    delete rebound;
    EXPECT_EQ((*floats)[999], 999.0f);
    EXPECT_EQ(map[299], 897);
    delete floats;
    EXPECT_EQ(map.size(), 300u);
}

// Random allocations and frees: blocks keep their bytes and never overlap, and every
// block is free again in the end.
TEST(StlPoolAllocatorTest, RandomUseKeepsBlocksIntact)
{
    std::mt19937 rng(7);
    // The test holds one reference itself and gives it back with DropRef at the end.
    SharedData* pool = new SharedData(2048, true);
    pool->AddRef();
    struct Live
    {
        u8* p;
        size_t size;
        u8 fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 5000; ++step)
    {
        // About two thirds of the steps allocate; with nothing live, a step always allocates.
        if (rng() % 3 != 0 || live.empty())
        {
            const size_t size = 1 + rng() % 300;
            u8* p = static_cast<u8*>(pool->Allocate(size, nullptr));
            ASSERT_NE(p, nullptr);
            ASSERT_GE(HeaderOf(p)->size(), size);
            const u8 fill = (u8)rng();
            // Each block gets its own fill byte, checked before it is freed, so overlapping blocks
            // show up as a wrong byte.
            memset(p, fill, size);
            live.push_back({p, size, fill});
        }
        else
        {
            const size_t i = rng() % live.size();
            for (size_t k = 0; k < live[i].size; ++k)
                ASSERT_EQ(live[i].p[k], live[i].fill);
            pool->Free(live[i].p);
            // Moves the last entry into the freed slot so removal takes constant time.
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (const Live& l : live)
        pool->Free(l.p);
    // Once everything is freed, every group must have merged back into one free block.
    for (BlockGroup* g = pool->Head(); g; g = g->nextGroup)
    {
        EXPECT_EQ(g->numBlocksTotal, 1u);
        EXPECT_EQ(g->numBlocksFree, 1u);
    }
    pool->DropRef();
}
