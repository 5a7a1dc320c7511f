/*
 * Tests RingBufferT as a bounded queue. Init sets the slot count, and Pop and Peek give elements
 * back in push order. Push refuses when full, unless the second template argument lets it drop the
 * oldest; the third argument makes Pop release the slot's copy. A buffer with fewer than two
 * slots, or never initialised, refuses everything.
 */
#include "Source/Containers/RingBufferT.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Ombrel;

TEST(RingBufferT, TenSlotsHoldNineElements)
{
    // Ten slots hold nine elements: the tenth push fails, and after one pop exactly one more fits.
    RingBufferT<int, false, false> buffer;
    buffer.Init(10);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(buffer.Push(i)) << i;
    EXPECT_FALSE(buffer.Push(99));
    int v = -1;
    ASSERT_TRUE(buffer.Pop(v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(buffer.Push(9));
    EXPECT_FALSE(buffer.Push(10));
}

TEST(RingBufferT, PopsInPushOrderAcrossTheWrap)
{
    RingBufferT<int> buffer;
    buffer.Init(4);
    std::vector<int> popped;
    int next = 0;
    // Interleave pushes and pops so both indices wrap several times.
    for (int round = 0; round < 7; ++round)
    {
        // Four slots hold three, so round one pushes 0 to 2 and pops 0 and 1; each later round
        // refills two and pops two, carrying both indices past the end again and again.
        while (buffer.Push(next))
            ++next;
        for (int i = 0; i < 2; ++i)
        {
            int v;
            ASSERT_NE(buffer.Peek(), nullptr);
            int peeked = *buffer.Peek();
            ASSERT_TRUE(buffer.Pop(v));
            EXPECT_EQ(v, peeked);
            popped.push_back(v);
        }
    }
    int v;
    while (buffer.Pop(v))
        popped.push_back(v);
    // Every pushed value comes out once and in order, counting those drained after the rounds.
    ASSERT_EQ(static_cast<int>(popped.size()), next);
    for (int i = 0; i < next; ++i)
        EXPECT_EQ(popped[i], i);
    EXPECT_EQ(buffer.Peek(), nullptr);
    EXPECT_FALSE(buffer.Pop(v));
}

TEST(RingBufferT, BuffersWithoutSlotsRefuseEverything)
{
    // Sizes of -1, 0 and 1 all leave no usable slot.
    const int sizes[] = {-1, 0, 1};
    for (int size : sizes)
    {
        RingBufferT<int> buffer;
        buffer.Init(size);
        int v = 5;
        EXPECT_FALSE(buffer.Push(1)) << size;
        EXPECT_FALSE(buffer.Pop(v)) << size;
        // A failed Pop leaves its output untouched.
        EXPECT_EQ(v, 5);
        EXPECT_EQ(buffer.Peek(), nullptr) << size;
    }
    RingBufferT<int> never;
    EXPECT_FALSE(never.Push(1));
}

TEST(RingBufferT, InitAgainStartsEmpty)
{
    RingBufferT<int> buffer;
    buffer.Init(3);
    buffer.Push(1);
    buffer.Push(2);
    buffer.Init(3);
    EXPECT_EQ(buffer.Peek(), nullptr);
    EXPECT_TRUE(buffer.Push(3));
    // After Clear even Push fails, as for a buffer never initialised.
    buffer.Clear();
    EXPECT_FALSE(buffer.Push(4));
}

TEST(RingBufferT, OverwriteDropsTheOldest)
{
    // With overwrite on, three slots still hold two, so pushing 3 drops 1 and the pops give 2 then
    // 3.
    RingBufferT<int, true, false> buffer;
    buffer.Init(3);
    EXPECT_TRUE(buffer.Push(1));
    EXPECT_TRUE(buffer.Push(2));
    EXPECT_TRUE(buffer.Push(3));
    int v;
    ASSERT_TRUE(buffer.Pop(v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(buffer.Pop(v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(buffer.Pop(v));
}

TEST(RingBufferT, ResetPoppedLetsGoOfTheElement)
{
    // The third argument true resets the popped slot, so once out lets go, value is the only owner
    // left.
    RingBufferT<std::shared_ptr<int>, false, true> buffer;
    buffer.Init(3);
    std::shared_ptr<int> value = std::make_shared<int>(1);
    buffer.Push(value);
    std::shared_ptr<int> out;
    ASSERT_TRUE(buffer.Pop(out));
    out.reset();
    EXPECT_EQ(value.use_count(), 1);
}
