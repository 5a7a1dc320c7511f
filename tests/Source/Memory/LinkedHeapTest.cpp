/*
 * Tests for LinkedHeap, a fixed-size heap that hands out blocks from a free list or from an
 * untouched top region. Each test builds its own heap and checks the allocator's own counters:
 * used bytes, unused (free-list) bytes and remaining top bytes. Expected sizes are worked out with
 * H and A, so the checks hold for any header size and alignment. The tests cover when a free block
 * is taken whole or split, how free neighbours merge, shrinking with Resize, and how guard words
 * are laid out.
 */
#include "Source/Memory/LinkedHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{

// Header size in front of each block's data. Sizes below are multiples of A only because the first
// test checks that H % A is 0.
const u32 H = (u32)sizeof(LinkNode);
const u32 A = HEAP_ALIGNMENT;

// Rounds up to the alignment. With A = 8: 1 gives 8, 8 stays 8, and 20 gives 24.
u32 Round(u32 n)
{
    return (n + A - 1) / A * A;
}

// Block size of a request without guard words.
u32 Block(u32 n)
{
    return H + Round(n);
}

// memcpy reads the word with no alignment or aliasing assumption about the address.
u32 ReadWord(const void* at)
{
    u32 word;
    memcpy(&word, at, sizeof(word));
    return word;
}

} // namespace

TEST(LinkedHeapTest, HeadersKeepDataAligned)
{
    EXPECT_EQ(H % A, 0u);
    LinkedHeap heap(4096);
    for (u32 n : {1u, 3u, 5u, 17u, 33u})
    {
        void* p = heap.Allocate(n, "align");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((std::uintptr_t)p % A, 0u) << n;
    }
}

TEST(LinkedHeapTest, ABlockEndingExactlyAtTheEndIsRefused)
{
    // The heap holds exactly two blocks of 20 bytes, yet the second one is still refused.
    LinkedHeap heap(2 * Block(20));
    EXPECT_EQ(heap.GetRemainingMemory(), (s32)(2 * Block(20)));

    void* first = heap.Allocate(20, "first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(heap.GetRemainingMemory(), (s32)Block(20));
    EXPECT_EQ(heap.GetSizeOfUsedBlocks(), Block(20));
    EXPECT_TRUE(heap.IsValidPointer(first));

    // A failed request leaves the top untouched.
    EXPECT_EQ(heap.Allocate(20, "second"), nullptr);
    EXPECT_EQ(heap.GetRemainingMemory(), (s32)Block(20));
    // One byte less fits: it needs one alignment unit less.
    EXPECT_NE(heap.Allocate(20 - A, "smaller"), nullptr);
}

TEST(LinkedHeapTest, ExhaustionAndOversizedRequestsReturnNull)
{
    LinkedHeap heap(1024);
    EXPECT_EQ(heap.Allocate(1024, "too big"), nullptr);
    // Near the largest size_t, rounding up would wrap to a small value; the heap must refuse
    // rather than hand out a tiny block.
    EXPECT_EQ(heap.Allocate((size_t)-1, "overflow"), nullptr);
    EXPECT_EQ(heap.Allocate((size_t)-1 - 3, "overflow"), nullptr);
    EXPECT_EQ(heap.GetRemainingMemory(), 1024);
    EXPECT_EQ(heap.Resize(nullptr, 4), false);
}

// b and c form a free run just below d. Freeing d, the top block, should pull that run into the
// top along with d.
TEST(LinkedHeapTest, ReleasingTheLastBlockReturnsTheFreeRunBelowItToTheTop)
{
    LinkedHeap heap(4096);
    void* a = heap.Allocate(40, "a");
    void* b = heap.Allocate(40, "b");
    void* c = heap.Allocate(40, "c");
    void* d = heap.Allocate(40, "d");
    ASSERT_TRUE(a && b && c && d);

    heap.Release(b, false);
    heap.Release(c, false);
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), 2 * Block(40));
    const s32 before = heap.GetRemainingMemory();

    heap.Release(d, false);
    // Three blocks come back: d itself plus the b and c run.
    EXPECT_EQ(heap.GetRemainingMemory(), before + (s32)(3 * Block(40)));
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), 0u);
    EXPECT_EQ(heap.GetSizeOfUsedBlocks(), Block(40));
    EXPECT_FALSE(heap.IsValidPointer(b));

    // The free list no longer holds them: the next block comes from the top, at b.
    EXPECT_EQ(heap.Allocate(200, "e"), b);

    heap.Release(a, false);
    heap.Release(b, false);
    EXPECT_EQ(heap.GetRemainingMemory(), 4096);
    EXPECT_EQ(heap.GetSizeOfUsedBlocks(), 0u);
}

TEST(LinkedHeapTest, ReleasingAMiddleBlockMergesWithFreeNeighbours)
{
    LinkedHeap heap(4096);
    void* p[6];
    for (void*& q : p)
        q = heap.Allocate(40, "block");
    heap.Release(p[1], false);
    heap.Release(p[3], false);
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), 2 * Block(40));

    heap.Release(p[2], false);
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), 3 * Block(40));
    // The merged block counts as the largest free block only if the top is not bigger.
    EXPECT_EQ(heap.GetLargestFreeBlock(), heap.GetRemainingMemory() > (s32)(3 * Block(40))
                                              ? (u32)heap.GetRemainingMemory()
                                              : 3 * Block(40));
    // One block of all three, found where the lowest was.
    EXPECT_EQ(heap.Allocate(3 * Block(40) - H, "merged"), p[1]);
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), 0u);
}

// Block sizes include the header; usedSize is the reused block and restSize is any split-off free
// block.
struct ReuseCase
{
    u32 request;
    u32 usedSize;
    u32 restSize;
};

// A free block of H + 3A bytes of data serves a request whole when what would be left
// is at most one header, and splits off the rest otherwise.
TEST(LinkedHeapTest, AFreeBlockIsTakenWholeOrSplitByWhatWouldRemain)
{
    // As a request, H + 3A becomes a free block of 2H + 3A bytes.
    const u32 freeData = H + 3 * A;
    // Take the request 2A: the used block is H + 2A, which leaves 2H + 3A - (H + 2A) = H + A. That
    // is more than one header, so it is split off as a free block.
    const ReuseCase cases[] = {
        {freeData, H + freeData, 0},
        {3 * A, H + freeData, 0},     // rest exactly one header: whole
        {3 * A - 1, H + freeData, 0}, // rounds to the same
        {2 * A, H + 2 * A, H + A},    // rest one header and a unit: split
        {1, H + A, H + 2 * A},
    };
    for (const ReuseCase& c : cases)
    {
        LinkedHeap heap(4096);
        void* a = heap.Allocate(freeData, "a");
        void* keep = heap.Allocate(8, "keep");
        ASSERT_TRUE(a && keep);
        const u32 keepSize = Block(8);
        heap.Release(a, false);

        EXPECT_EQ(heap.Allocate(c.request, "reuse"), a) << c.request;
        EXPECT_EQ(heap.GetSizeOfUsedBlocks(), keepSize + c.usedSize) << c.request;
        EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), c.restSize) << c.request;
    }
}

// The small "sep" blocks keep big and small from merging, so the free list holds two separate
// blocks.
TEST(LinkedHeapTest, FreeBlocksAreReusedFirstFitInTheOrderTheyWereFreed)
{
    for (int bigFirst = 0; bigFirst < 2; ++bigFirst)
    {
        LinkedHeap heap(4096);
        void* big = heap.Allocate(200, "big");
        heap.Allocate(8, "sep");
        void* small = heap.Allocate(64, "small");
        heap.Allocate(8, "sep");
        if (bigFirst)
        {
            heap.Release(big, false);
            heap.Release(small, false);
        }
        else
        {
            heap.Release(small, false);
            heap.Release(big, false);
        }
        // Both free blocks fit 64 bytes, so the result shows the search takes the first one in
        // list order, not the best fit.
        EXPECT_EQ(heap.Allocate(64, "fit"), bigFirst ? big : small);
    }
}

TEST(LinkedHeapTest, FixedBlocksAndBlocksAlreadyFreeAreNotReleased)
{
    LinkedHeap heap(4096);
    void* fixed = heap.AllocateFixed(32, "fixed");
    void* locked = heap.AllocateLocked(32, "locked");
    void* normal = heap.Allocate(32, "normal");
    heap.Allocate(32, "top");

    // The fixed block survives a Release.
    heap.Release(fixed, false);
    EXPECT_TRUE(heap.IsValidPointer(fixed));

    heap.Release(normal, false);
    const u32 unused = heap.GetSizeOfUnusedBlocks();
    // Releasing the same pointer twice must not add it to the free list again.
    heap.Release(normal, false);
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), unused);

    // This call passes true. Since locked and normal sit side by side, the unused total becomes
    // the two blocks together.
    heap.Release(locked, true);
    EXPECT_FALSE(heap.IsValidPointer(locked));
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), 2 * Block(32));
    // A null pointer is accepted without effect.
    heap.Release(nullptr, false);
}

TEST(LinkedHeapTest, ResizeOnlyShrinksAndGivesTheRestBack)
{
    LinkedHeap heap(4096);
    void* middle = heap.Allocate(H + 4 * A, "middle");
    void* last = heap.Allocate(4 * A, "last");

    // Resize never grows a block and does nothing when the size is unchanged.
    EXPECT_FALSE(heap.Resize(middle, H + 5 * A));
    EXPECT_FALSE(heap.Resize(middle, H + 4 * A));
    // A rest of exactly one header is not worth a block.
    EXPECT_FALSE(heap.Resize(middle, 4 * A));

    EXPECT_TRUE(heap.Resize(middle, 3 * A));
    // The rest, H + 4A - 3A = H + A bytes, becomes a free block just past middle's shortened data.
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), H + A);
    // The rest is a block of the free list.
    EXPECT_EQ(heap.Allocate(A, "reuse"), static_cast<u8*>(middle) + 3 * A + H);

    const s32 remaining = heap.GetRemainingMemory();
    // For the top block, the space freed by shrinking goes back to the top, not to the free list.
    EXPECT_TRUE(heap.Resize(last, A));
    EXPECT_EQ(heap.GetRemainingMemory(), remaining + (s32)(3 * A));
}

TEST(LinkedHeapTest, DefragmentMergesNeighbouringFreeBlocks)
{
    LinkedHeap heap(4096);
    u8* a = static_cast<u8*>(heap.Allocate(H + 3 * A, "a"));
    void* b = heap.Allocate(2 * A, "b");
    heap.Allocate(8, "top");
    heap.Release(b, false);
    // The rest that Resize frees is not merged with b above it.
    ASSERT_TRUE(heap.Resize(a, A));
    // Two free blocks of H + 2A each, with the rest from a directly below b.
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), 2 * (H + 2 * A));

    heap.Defragment();
    EXPECT_EQ(heap.GetSizeOfUnusedBlocks(), 2 * (H + 2 * A));
    // After Defragment they form one block of 2H + 4A, starting where the rest began. A request of
    // H + 4A fills it exactly.
    EXPECT_EQ(heap.Allocate(H + 4 * A, "merged"), a + A + H);
}

// Guard words take BOUNDS_CHECK_SIZE extra bytes per block: half in front of the data and half
// after its rounded end.
TEST(LinkedHeapTest, GuardWordsSurroundTheDataWhenSwitchedOnBeforeTheFirstBlock)
{
    LinkedHeap heap(4096);
    heap.BoundsCheckEnable(true);
    EXPECT_TRUE(heap.IsBoundsCheckEnabled());
    u8* p = static_cast<u8*>(heap.Allocate(20, "guarded"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((std::uintptr_t)p % A, 0u);
    EXPECT_EQ(heap.GetSizeOfUsedBlocks(), Block(20) + LinkedHeap::BOUNDS_CHECK_SIZE);
    // The front guard word sits at the start of the front half.
    EXPECT_EQ(ReadWord(p - LinkedHeap::BOUNDS_CHECK_SIZE / 2), LinkedHeap::GUARD_WORD);
    // The rear guard word is the last four bytes of the rear half.
    EXPECT_EQ(ReadWord(p + Round(20) + LinkedHeap::BOUNDS_CHECK_SIZE / 2 - 4), LinkedHeap::GUARD_WORD);
    EXPECT_TRUE(heap.IsValidPointer(p));

    // Switching the checks off has no effect while a guarded block is still live. Once it is
    // released, the same call succeeds.
    heap.BoundsCheckEnable(false);
    EXPECT_TRUE(heap.IsBoundsCheckEnabled());
    heap.Release(p, false);
    heap.BoundsCheckEnable(false);
    EXPECT_FALSE(heap.IsBoundsCheckEnabled());
}

TEST(LinkedHeapTest, IsValidPointerKnowsOnlyLiveDataPointers)
{
    LinkedHeap heap(4096);
    u8* a = static_cast<u8*>(heap.Allocate(64, "a"));
    u8* b = static_cast<u8*>(heap.Allocate(64, "b"));
    heap.Allocate(8, "top");
    heap.Release(b, false);
    int outside = 0;
    EXPECT_TRUE(heap.IsValidPointer(a));
    // Pointers inside a block's data are not accepted; only the exact data address is.
    EXPECT_FALSE(heap.IsValidPointer(a + A));
    EXPECT_FALSE(heap.IsValidPointer(b));
    EXPECT_FALSE(heap.IsValidPointer(nullptr));
    EXPECT_FALSE(heap.IsValidPointer(&outside));
    EXPECT_FALSE(heap.IsValidPointer(reinterpret_cast<void*>(8)));
}

// Names are padded to seven characters; any value outside 1 to 4 gives "Unknown".
TEST(LinkedHeapTest, StateNames)
{
    const struct
    {
        long state;
        const char* name;
    } cases[] = {{0, "Unknown"}, {1, "Free   "}, {2, "Normal "}, {3, "Locked "},
                 {4, "Fixed  "}, {5, "Unknown"}, {-1, "Unknown"}};
    for (const auto& c : cases)
        EXPECT_STREQ(HeapState(c.state), c.name) << c.state;
}

// Random allocations and releases: every live block keeps its bytes, and the sizes
// always add up to the whole heap.
TEST(LinkedHeapTest, RandomUseKeepsBlocksIntactAndSizesConsistent)
{
    // Four fixed seeds keep each run repeatable. Even seeds also turn on guard words, so the size
    // total then includes them.
    for (u32 seed = 1; seed <= 4; ++seed)
    {
        std::mt19937 rng(seed);
        LinkedHeap heap(64 * 1024);
        if (seed % 2 == 0)
            heap.BoundsCheckEnable(true);
        struct Live
        {
            u8* p;
            u32 size;
            u8 fill;
        };
        std::vector<Live> live;
        for (int step = 0; step < 4000; ++step)
        {
            // About 60% allocations, 30% releases and 10% shrinking resizes. When no block is
            // live, a release or resize step does nothing.
            const u32 op = rng() % 10;
            if (op < 6)
            {
                const u32 size = 1 + rng() % 700;
                u8* p = static_cast<u8*>(heap.Allocate(size, "random"));
                if (p)
                {
                    ASSERT_EQ((std::uintptr_t)p % A, 0u);
                    const u8 fill = (u8)rng();
                    memset(p, fill, size);
                    live.push_back({p, size, fill});
                }
            }
            else if (op < 9 && !live.empty())
            {
                const size_t i = rng() % live.size();
                heap.Release(live[i].p, false);
                live[i] = live.back();
                live.pop_back();
            }
            else if (!live.empty())
            {
                Live& l = live[rng() % live.size()];
                // The new size is never larger than the current one, so a Resize that succeeds
                // only shrinks.
                const u32 size = 1 + rng() % (l.size);
                if (heap.Resize(l.p, size))
                    l.size = size;
            }
            if (step % 500 == 0)
                heap.Defragment();
            // Every byte of the heap is either in a used block, in a free-list block or in the
            // top, so the three must add up to the heap size.
            ASSERT_EQ(heap.GetSizeOfUsedBlocks() + heap.GetSizeOfUnusedBlocks() +
                          (u32)heap.GetRemainingMemory(),
                      64u * 1024u);
        }
        for (const Live& l : live)
        {
            // Each surviving block must still be live and keep the fill byte it was given, through
            // splits, merges and defragmenting.
            ASSERT_TRUE(heap.IsValidPointer(l.p));
            for (u32 i = 0; i < l.size; ++i)
                ASSERT_EQ(l.p[i], l.fill);
        }
    }
}
