/*
 * Tests the Interlocked helpers and the two wrapper types built on them. Increment and Decrement
 * must return the new value and wrap at the limits of each width. CAS and Swap must return the
 * value held before, and CAS takes the new value before the expected one. A threaded count checks
 * that the operations stay exact when four threads run them at once. InterlockedUNumber and
 * InterlockedPointer are checked for the same results through their members and operators.
 */
#include "Source/Threading/Interlocked.h"
#include "Source/Threading/InterlockedPointer.h"
#include "Source/Threading/InterlockedUNumber.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace Ombrel;

namespace
{

template <class T>
struct WrapCase
{
    T start;
    T afterIncrement;
    T afterDecrement;
};

template <class T>
void CheckWrapCases(const std::vector<WrapCase<T>>& cases)
{
    for (const WrapCase<T>& c : cases)
    {
        // The value is reset to start between the two operations, so each is checked from the same
        // point. Unary plus makes failure messages print the start as a number.
        volatile T value = c.start;
        EXPECT_EQ(Interlocked::Increment(&value), c.afterIncrement) << +c.start;
        EXPECT_EQ(value, c.afterIncrement);
        value = c.start;
        EXPECT_EQ(Interlocked::Decrement(&value), c.afterDecrement) << +c.start;
        EXPECT_EQ(value, c.afterDecrement);
    }
}

} // namespace

TEST(Interlocked, IncrementAndDecrementReturnTheNewValueAndWrap)
{
    CheckWrapCases<u32>({{0u, 1u, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0u, 0xFFFFFFFEu}, {41u, 42u, 40u}});
    // The third row checks the carry across the 32-bit boundary: 0xFFFFFFFF plus one is
    // 0x100000000.
    CheckWrapCases<u64>({{0u, 1u, ~0ull}, {~0ull, 0u, ~0ull - 1}, {0xFFFFFFFFull, 0x100000000ull, 0xFFFFFFFEull}});
    CheckWrapCases<s32>({{0, 1, -1},
                         {std::numeric_limits<s32>::max(), std::numeric_limits<s32>::min(),
                          std::numeric_limits<s32>::max() - 1},
                         {std::numeric_limits<s32>::min(), std::numeric_limits<s32>::min() + 1,
                          std::numeric_limits<s32>::max()}});
    CheckWrapCases<s64>({{-1, 0, -2},
                         {std::numeric_limits<s64>::max(), std::numeric_limits<s64>::min(),
                          std::numeric_limits<s64>::max() - 1}});
}

TEST(Interlocked, SixtyFourBitIncrementCarriesIntoTheHighWord)
{
    // Starting at 0x00000000FFFFFFFF, one increment must carry into the high 32 bits, giving a low
    // word of 0 and a high word of 1.
    volatile u64 value = 0x00000000FFFFFFFFull;
    Interlocked::Increment(&value);
    u32 words[2];
    u64 copy = value;
    // The value is first copied into a plain u64, then split into two 32-bit words by address.
    std::memcpy(words, &copy, sizeof(words));
    EXPECT_EQ(words[0], 0u); // low word at the lower address
    EXPECT_EQ(words[1], 1u);
    Interlocked::Decrement(&value);
    EXPECT_EQ(value, 0xFFFFFFFFull);
}

TEST(Interlocked, CasTakesTheNewValueBeforeTheExpectedOne)
{
    struct Case
    {
        u32 held;
        u32 expectedResult;
        u32 expectedHeld;
    };
    // CAS(&v, 5, 7) means new value 5, expected 7. Holding 7, it returns 7 and stores 5. Holding
    // 6, it returns 6 and leaves 6.
    const Case cases[] = {{7, 7, 5}, {6, 6, 6}};
    for (const Case& c : cases)
    {
        volatile u32 value32 = c.held;
        EXPECT_EQ(Interlocked::CAS(&value32, 5, 7), c.expectedResult);
        EXPECT_EQ(value32, c.expectedHeld);

        volatile s64 value64 = c.held;
        EXPECT_EQ(Interlocked::CAS(&value64, 5, 7), static_cast<s64>(c.expectedResult));
        EXPECT_EQ(value64, static_cast<s64>(c.expectedHeld));
    }
}

TEST(Interlocked, SwapReturnsThePreviousValue)
{
    volatile s32 number = -3;
    EXPECT_EQ(Interlocked::Swap(&number, 9), -3);
    EXPECT_EQ(number, 9);

    int a = 0, b = 0;
    void* volatile slot = &a;
    EXPECT_EQ(Interlocked::Swap<void*>(&slot, &b), &a);
    EXPECT_EQ(slot, &b);
    // The expected value is &a but &b is held, so the call returns &b and leaves the slot as it
    // was.
    EXPECT_EQ(Interlocked::CAS<void*>(&slot, &a, &a), &b); // not expected: unchanged
    EXPECT_EQ(slot, &b);
    EXPECT_EQ(Interlocked::CAS<void*>(&slot, &a, &b), &b);
    EXPECT_EQ(slot, &a);
}

TEST(Interlocked, CountsStayExactAcrossThreads)
{
    // The desktop build uses real atomics, so concurrent counting is exact.
    volatile u32 counter = 0;
    volatile u64 wide = 0;
    std::vector<std::thread> threads;
    // Four threads each do 20000 steps, so the counter ends at 80000. The 64-bit value,
    // decremented from 0, wraps to 2^64 minus 80000.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                Interlocked::Increment(&counter);
                Interlocked::Decrement(&wide);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000u);
    EXPECT_EQ(wide, 0ull - 80000ull);
}

TEST(InterlockedUNumber, OperationsAndResults)
{
    InterlockedUNumber n;
    EXPECT_EQ(n = 5u, 5u); // assignment yields the number
    EXPECT_EQ(n.Increment(), 6u);
    EXPECT_EQ(n.Decrement(), 5u);
    EXPECT_EQ(n.Swap(8), 5u);
    EXPECT_EQ(static_cast<u32>(n), 8u);
    // SwapIf also takes the new value first. With 8 held, expected 7 fails and expected 8 stores
    // 1; both calls return the 8 held before.
    EXPECT_EQ(n.SwapIf(1, 7), 8u);
    EXPECT_EQ(static_cast<u32>(n), 8u);
    EXPECT_EQ(n.SwapIf(1, 8), 8u);
    EXPECT_EQ(static_cast<u32>(n), 1u);

    // Decrement from 0 wraps to 0xFFFFFFFF, and Increment brings it back to 0.
    n = 0;
    EXPECT_EQ(n.Decrement(), 0xFFFFFFFFu);
    EXPECT_EQ(n.Increment(), 0u);
}

TEST(InterlockedUNumber, SwapIfBClaimsOnlyFromTheExpectedValue)
{
    InterlockedUNumber n;
    n = 1;
    EXPECT_TRUE(n.SwapIfB(0, 1));
    EXPECT_EQ(static_cast<u32>(n), 0u);
    n = 2;
    EXPECT_FALSE(n.SwapIfB(0, 1));
    EXPECT_EQ(static_cast<u32>(n), 2u);
}

TEST(InterlockedPointer, AssignmentYieldsThePointerSoChainsAssignBoth)
{
    struct Item
    {
        int value;
    };
    Item item{7};
    Item other{8};
    InterlockedPointer<Item> a, b;
    // Chaining works because assignment returns the pointer, which is then assigned to a.
    a = b = &item;
    EXPECT_TRUE(a == &item);
    EXPECT_TRUE(b == &item);
    EXPECT_FALSE(a != &item);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ((*b).value, 7);
    Item* raw = a;
    EXPECT_EQ(raw, &item);

    EXPECT_EQ(a.Swap(&other), &item);
    // The expected value is &item but &other is held, so nothing changes and &other is returned.
    EXPECT_EQ(a.SwapIf(nullptr, &item), &other);
    EXPECT_TRUE(a == &other);
    EXPECT_FALSE(a.SwapIfB(nullptr, &item));
    EXPECT_TRUE(a.SwapIfB(nullptr, &other));
    EXPECT_TRUE(a == nullptr);
}
