/*
 * Tests MicroBuffer<T, N>. It keeps up to N elements in raw storage inside the object and moves
 * above N to a heap block of exactly the element count. Resize(count, threshold) keeps the current
 * heap block when shrinking by no more than threshold, keeps the leading elements across every
 * move, and frees the block on returning inline or on destruction. The fixture resets Counted's
 * live count and requires it back at zero after each test, so a leaked or doubly destroyed heap
 * element fails the test.
 */
#include "Source/Containers/MicroBuffer.h"

#include <gtest/gtest.h>

namespace
{

// Counts live elements: the heap block's constructors and destructors show its exact
// size, while the inline storage is raw and runs none.
struct Counted
{
    // Rises by one per constructed Counted and falls by one per destroyed one.
    static int s_live;
    Counted() : value(0) { ++s_live; }
    ~Counted() { --s_live; }
    int value;
};
int Counted::s_live = 0;

class MicroBufferTest : public ::testing::Test
{
protected:
    void SetUp() override { Counted::s_live = 0; }
    void TearDown() override { EXPECT_EQ(Counted::s_live, 0); }

    static void Fill(Ombrel::MicroBuffer<Counted, 4>& buffer)
    {
        for (u32 i = 0; i < buffer.Count(); ++i)
            buffer[i].value = static_cast<int>(i) + 1;
    }
    static void ExpectPrefix(const Ombrel::MicroBuffer<Counted, 4>& buffer, u32 count)
    {
        for (u32 i = 0; i < count; ++i)
            EXPECT_EQ(buffer.Ptr()[i].value, static_cast<int>(i) + 1) << i;
    }
};

TEST_F(MicroBufferTest, InlineUpToCapacityWithoutConstructors)
{
    Ombrel::MicroBuffer<Counted, 4> buffer;
    EXPECT_EQ(buffer.Count(), 0u);
    buffer.Resize(4, 0);
    EXPECT_EQ(buffer.Count(), 4u);
    EXPECT_EQ(Counted::s_live, 0);
    const void* inlineStorage = buffer.Ptr();
    // The inline storage lies within the buffer object's own bytes.
    EXPECT_GE(static_cast<const char*>(inlineStorage), reinterpret_cast<const char*>(&buffer));
    EXPECT_LT(static_cast<const char*>(inlineStorage), reinterpret_cast<const char*>(&buffer + 1));
    buffer.Resize(2, 0);
    EXPECT_EQ(buffer.Ptr(), inlineStorage);
}

TEST_F(MicroBufferTest, MovesBetweenInlineAndExactHeapBlock)
{
    Ombrel::MicroBuffer<Counted, 4> buffer;
    buffer.Resize(3, 0);
    Fill(buffer);
    const Counted* inlineStorage = buffer.Ptr();

    // Growing past 4 builds a 7-element heap block and carries the 3 filled values over.
    buffer.Resize(7, 0);
    EXPECT_EQ(Counted::s_live, 7) << "heap block holds exactly the new count";
    EXPECT_NE(buffer.Ptr(), inlineStorage);
    ExpectPrefix(buffer, 3);

    Fill(buffer);
    // Shrinking to the inline capacity destroys all 7 heap elements and copies the first 4 back
    // inline.
    buffer.Resize(4, 0);
    EXPECT_EQ(Counted::s_live, 0) << "back inline, block released";
    EXPECT_EQ(buffer.Ptr(), inlineStorage);
    ExpectPrefix(buffer, 4);
}

TEST_F(MicroBufferTest, HeapBlockShrinksInPlaceOnlyWithinThreshold)
{
    struct Step
    {
        u32 newCount;
        u32 threshold;
        bool sameBlock;
        int liveAfter;
    };
    // Starting from a 20-element block each time.
    const Step steps[] = {
        {15, 5, true, 20},    // 15 < 20 <= 20
        {15, 4, false, 15},   // 20 > 19: a new exact block
        {19, 1, true, 20},
        {21, 100, false, 21}, // growing always reallocates
        {5, 0, false, 5},
        {4, 100, false, 0},   // inline again
    };
    for (const Step& s : steps)
    {
        // Each step starts from its own fresh buffer holding a filled 20-element block.
        Ombrel::MicroBuffer<Counted, 4> buffer;
        buffer.Resize(20, 0);
        Fill(buffer);
        const Counted* block = buffer.Ptr();
        buffer.Resize(s.newCount, s.threshold);
        EXPECT_EQ(buffer.Count(), s.newCount);
        EXPECT_EQ(buffer.Ptr() == block, s.sameBlock) << s.newCount << "/" << s.threshold;
        EXPECT_EQ(Counted::s_live, s.liveAfter) << s.newCount << "/" << s.threshold;
        // Only the first min(newCount, 20) values were filled, so only those can be checked.
        ExpectPrefix(buffer, s.newCount < 20 ? s.newCount : 20);
    }
}

TEST_F(MicroBufferTest, SameCountIsNoOpAndHugeThresholdDoesNotOverflow)
{
    Ombrel::MicroBuffer<Counted, 4> buffer;
    buffer.Resize(10, 0);
    const Counted* block = buffer.Ptr();
    buffer.Resize(10, 0);
    EXPECT_EQ(buffer.Ptr(), block);
    // A drop of one with the largest u32 threshold must still count as within the threshold and
    // keep the block.
    buffer.Resize(9, 0xFFFFFFFFu);
    EXPECT_EQ(buffer.Ptr(), block);
    EXPECT_EQ(Counted::s_live, 10);
}

TEST_F(MicroBufferTest, DestructorReleasesBlock)
{
    {
        Ombrel::MicroBuffer<Counted, 4> buffer;
        buffer.Resize(9, 0);
        EXPECT_EQ(Counted::s_live, 9);
    }
    EXPECT_EQ(Counted::s_live, 0);
}

} // namespace
