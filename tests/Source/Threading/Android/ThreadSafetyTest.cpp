/*
 * Tests the return conventions of the atomic helpers. Increment and decrement return the new value
 * and wrap at 32 bits, and swap returns the old value. Compare-and-swap returns the value it found
 * and writes the new value (second argument) only when that value equals the third argument. The B
 * variants return whether the write happened, for raw and typed pointer slots alike.
 */
#include "Source/Threading/Android/ThreadSafety.h"

#include <gtest/gtest.h>

TEST(ThreadSafety, NumberOperationsReturnNewOrPreviousValues)
{
    u32 number = 0xFFFFFFFFu;
    // 0xFFFFFFFF + 1 wraps to 0, and the decrement wraps back.
    EXPECT_EQ(SafeIncrement(number), 0u);
    EXPECT_EQ(SafeDecrement(number), 0xFFFFFFFFu);
    EXPECT_EQ(number, 0xFFFFFFFFu);

    volatile u32 target = 7;
    EXPECT_EQ(SafeSwap(target, 3), 7u);
    EXPECT_EQ(target, 3u);
    EXPECT_EQ(SafeCompareAndSwap(target, 5, 7), 3u);
    EXPECT_EQ(target, 3u);
    EXPECT_EQ(SafeCompareAndSwap(target, 5, 3), 3u);
    EXPECT_EQ(target, 5u);
}

TEST(ThreadSafety, PointerOperations)
{
    int a = 0, b = 0;
    void* slot = &a;
    EXPECT_EQ(SafeSwapPointer(&slot, &b), &a);
    EXPECT_EQ(SafeCompareAndSwapPointer(&slot, &a, &a), &b);
    EXPECT_EQ(slot, &b);
    EXPECT_FALSE(SafeCompareAndSwapPointerB(&slot, nullptr, &a));
    EXPECT_TRUE(SafeCompareAndSwapPointerB(&slot, nullptr, &b));
    EXPECT_EQ(slot, nullptr);
}

TEST(ThreadSafety, TypedPointerOperations)
{
    struct Node
    {
        Node* next;
    };
    Node first{nullptr}, second{nullptr};
    Node* volatile head = &first;
    // head holds &first, not the comparand &second, so nothing is written and &first is returned.
    EXPECT_EQ(SafeCompareAndSwapPointer(head, &second, &second), &first);
    EXPECT_EQ(head, &first);
    EXPECT_TRUE(SafeCompareAndSwapPointerB(head, &second, &first));
    EXPECT_EQ(head, &second);
    EXPECT_FALSE(SafeCompareAndSwapPointerB<Node>(head, nullptr, &first));
}
