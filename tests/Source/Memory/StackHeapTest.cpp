/*
 * Checks StackHeap, which hands out blocks from one fixed buffer in order and rolls back to saved
 * marks, and FreeList, which recycles fixed-size blocks. Expected offsets and free sizes are
 * rebuilt from the layout the tests assume: a StackNode header per block, data rounded up to
 * HEAP_ALIGNMENT, no header in lite mode, and BOUNDS_CHECK_SIZE guard bytes split around the data
 * when bounds checking is on. Marks nest up to MAX_MARKS; Release returns to the newest one and
 * ReleaseAll empties the heap. A FreeList draws new blocks from a StackHeap, or from another
 * source when given null, and hands released ones back newest first.
 */
#include "Source/Memory/FreeList.h"
#include "Source/Memory/StackHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

const u32 kStackNodeBytes = (u32)sizeof(StackNode);
const u32 kStackAlign = HEAP_ALIGNMENT;

// Rounds up to the next multiple of the heap alignment; with an alignment of 16, 5 and 12 give 16,
// 16 stays 16 and 20 gives 32.
u32 StackRound(u32 n)
{
    return (n + kStackAlign - 1) / kStackAlign * kStackAlign;
}

// Copies the four bytes out with memcpy so a guard word can be read at any address without an
// unaligned or type-punned load.
u32 StackReadWord(const void* at)
{
    u32 word;
    memcpy(&word, at, sizeof(word));
    return word;
}

} // namespace

// The buffer holds exactly a 12-byte and a 4-byte block with their headers; the second would end
// exactly at the buffer end and is refused, so a block must end strictly before the end, and a
// refusal leaves free memory unchanged.
TEST(StackHeapTest, ABlockEndingExactlyAtTheEndIsRefused)
{
    const u32 size = (kStackNodeBytes + StackRound(12)) + (kStackNodeBytes + StackRound(4));
    StackHeap heap(size, false);
    EXPECT_EQ(heap.Size(), size);
    // A header size that is a multiple of the alignment keeps the first data pointer, right after
    // its header, aligned.
    EXPECT_EQ(kStackNodeBytes % kStackAlign, 0u);

    EXPECT_EQ(heap.Allocate(12, "first"), heap.GetHeap() + kStackNodeBytes);
    EXPECT_EQ(heap.MemoryFree(), kStackNodeBytes + StackRound(4));
    EXPECT_EQ(heap.Allocate(4, "second"), nullptr);
    EXPECT_EQ(heap.MemoryFree(), kStackNodeBytes + StackRound(4));
    // Rounding 0xFFFFFFFF up would wrap a u32, and the request must still come back null.
    EXPECT_EQ(heap.Allocate(0xFFFFFFFFu, "overflow"), nullptr);
}

TEST(StackHeapTest, LiteBlocksHaveNoHeader)
{
    // Lite heaps put data at the buffer start with no header, so free memory drops only by the
    // rounded size.
    StackHeap heap(4 * kStackAlign, true);
    EXPECT_EQ(heap.Allocate(5, "lite"), heap.GetHeap());
    EXPECT_EQ(heap.MemoryFree(), 4 * kStackAlign - StackRound(5));
    // With an alignment of 16 the buffer is 64 bytes: 16 go to the 5-byte block and 16 to this
    // one, leaving exactly 32, which the next request would fill to the end.
    EXPECT_EQ(heap.Allocate(kStackAlign, "lite"), heap.GetHeap() + StackRound(5));
    // Exactly to the end is refused here too.
    EXPECT_EQ(heap.Allocate(2 * kStackAlign, "lite"), nullptr);
    // Lite blocks are not recognised by IsValidPointer, and asking for bounds checking on a lite
    // heap leaves it off.
    EXPECT_FALSE(heap.IsValidPointer(const_cast<u8*>(heap.GetHeap())));
    heap.BoundsCheckEnable(true);
    EXPECT_FALSE(heap.IsBoundsCheckEnabled());
}

TEST(StackHeapTest, MarksNestAndReleaseBackToTheNewest)
{
    StackHeap heap(4096, false);
    heap.Allocate(10, "before");
    const u32 atMark = heap.MemoryFree();
    heap.Mark();
    EXPECT_EQ(heap.GetMarkCount(), 1u);
    heap.Allocate(10, "a");
    heap.Allocate(30, "b");
    // Pops back to the newest mark, dropping both blocks made after it and the mark itself.
    heap.Release();
    EXPECT_EQ(heap.MemoryFree(), atMark);
    EXPECT_EQ(heap.GetMarkCount(), 0u);

    // Without a mark, Release empties the heap.
    heap.Release();
    EXPECT_EQ(heap.MemoryFree(), 4096u);

    heap.Allocate(10, "x");
    heap.Mark();
    heap.Allocate(10, "y");
    heap.ReleaseAll();
    EXPECT_EQ(heap.MemoryFree(), 4096u);
    EXPECT_EQ(heap.GetMarkCount(), 0u);
}

TEST(StackHeapTest, MarksBeyondThirtyTwoAreIgnored)
{
    StackHeap heap(8192, false);
    u32 freeAtMark[StackHeap::MAX_MARKS];
    for (u32 i = 0; i < StackHeap::MAX_MARKS; ++i)
    {
        freeAtMark[i] = heap.MemoryFree();
        heap.Mark();
        heap.Allocate(8, "m");
    }
    // The 33rd mark is dropped without error, so Release rolls back to the 32nd mark, freeing both
    // its block and "extra".
    heap.Mark();
    EXPECT_EQ(heap.GetMarkCount(), 32u);
    heap.Allocate(8, "extra");
    heap.Release();
    EXPECT_EQ(heap.MemoryFree(), freeAtMark[31]);
    EXPECT_EQ(heap.GetMarkCount(), 31u);
}

TEST(StackHeapTest, IsValidPointerFindsDataPointersBelowTheTop)
{
    StackHeap heap(4096, false);
    u8* a = static_cast<u8*>(heap.Allocate(20, "a"));
    heap.Mark();
    u8* b = static_cast<u8*>(heap.Allocate(20, "b"));
    EXPECT_TRUE(heap.IsValidPointer(a));
    EXPECT_TRUE(heap.IsValidPointer(b));
    // Only the exact data pointer Allocate returned counts; a pointer into the middle of a block
    // does not.
    EXPECT_FALSE(heap.IsValidPointer(a + 4));
    EXPECT_FALSE(heap.IsValidPointer(nullptr));
    heap.Release();
    // After Release, b lies above the top and is no longer valid.
    EXPECT_FALSE(heap.IsValidPointer(b));
}

TEST(StackHeapTest, GuardWordsOnlyWhileEmptyAndSurroundTheData)
{
    StackHeap heap(4096, false);
    heap.BoundsCheckEnable(true);
    ASSERT_TRUE(heap.IsBoundsCheckEnabled());
    u8* p = static_cast<u8*>(heap.Allocate(20, "guarded"));
    // The data starts after the header and the leading half of the guard area, and stays aligned.
    EXPECT_EQ(p, heap.GetHeap() + kStackNodeBytes + StackHeap::BOUNDS_CHECK_SIZE / 2);
    EXPECT_EQ((std::uintptr_t)p % kStackAlign, 0u);
    EXPECT_EQ(heap.MemoryFree(), 4096u - (kStackNodeBytes + StackRound(20) + StackHeap::BOUNDS_CHECK_SIZE));
    EXPECT_EQ(StackReadWord(heap.GetHeap() + kStackNodeBytes), StackHeap::GUARD_WORD);
    // Reads the last u32 of the trailing guard half, which begins right after the rounded data.
    EXPECT_EQ(StackReadWord(p + StackRound(20) + StackHeap::BOUNDS_CHECK_SIZE / 2 - 4), StackHeap::GUARD_WORD);
    EXPECT_TRUE(heap.IsValidPointer(p));

    // Bounds checking only changes while the heap is empty: with a block live, turning it off is
    // ignored until ReleaseAll.
    heap.BoundsCheckEnable(false);
    EXPECT_TRUE(heap.IsBoundsCheckEnabled());
    heap.ReleaseAll();
    heap.BoundsCheckEnable(false);
    EXPECT_FALSE(heap.IsBoundsCheckEnabled());
}

TEST(FreeListTest, ReleasedBlocksComeBackLastInFirstOut)
{
    for (int withHeap = 0; withHeap < 2; ++withHeap)
    {
        StackHeap heap(4096, false);
        FreeList list(withHeap ? &heap : nullptr, 24);
        EXPECT_EQ(list.GetObjectSize(), 24u);
        void* a = list.Allocate("a");
        void* b = list.Allocate("b");
        ASSERT_TRUE(a && b && a != b);
        if (withHeap)
        {
            EXPECT_TRUE(heap.IsValidPointer(a));
        }

        list.Release(a);
        list.Release(b);
        EXPECT_EQ(list.GetNumFreeBlocks(), 2u);
        // Released blocks are reused newest first: b, released last, comes back first.
        EXPECT_EQ(list.Allocate("1"), b);
        EXPECT_EQ(list.GetNumFreeBlocks(), 1u);
        EXPECT_EQ(list.Allocate("2"), a);
        EXPECT_EQ(list.GetNumFreeBlocks(), 0u);
        void* c = list.Allocate("3");
        EXPECT_TRUE(c != a && c != b);

        list.Release(a);
        list.Release(b);
        list.Release(c);
        // Releasing null adds nothing to the free count.
        list.Release(nullptr);
        EXPECT_EQ(list.GetNumFreeBlocks(), 3u);
        list.Clear();
        EXPECT_EQ(list.GetNumFreeBlocks(), 0u);
    }
}

TEST(FreeListTest, AnExhaustedStackHeapGivesNull)
{
    // Room for exactly two 24-byte blocks with headers, but a block may not end at the buffer end,
    // so only one fits.
    StackHeap heap(2 * (kStackNodeBytes + StackRound(24)), false);
    FreeList list(&heap, 24);
    EXPECT_NE(list.Allocate("a"), nullptr);
    EXPECT_EQ(list.Allocate("b"), nullptr);
}

TEST(FreeListTest, BlocksTooSmallForTheLinkAreRaised)
{
    FreeList list(nullptr, 1);
    // A 1-byte object size is raised to sizeof(FreeNode) so a released block has room for its
    // free-list link.
    EXPECT_EQ(list.GetObjectSize(), (u32)sizeof(FreeNode));
    void* a = list.Allocate("a");
    list.Release(a);
    EXPECT_EQ(list.Allocate("again"), a);
    list.Release(a);
}
