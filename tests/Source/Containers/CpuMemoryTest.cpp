/*
 * Tests the CpuFill and CpuCopy helpers on small byte buffers. A fill writes only the whole 8-,
 * 16- or 32-bit units that fit in the given byte size and leaves any remaining bytes as they were.
 * Each copy width treats odd lengths, overlapping ranges and a zero-length call with null pointers
 * in the same way.
 */
#include "Source/Containers/CpuMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

struct FillCase
{
    const char* name;
    void (*fill)(void*, u32);
    u32 size;
    std::vector<u8> expected; // of a 12-byte block preset to 0xEE
};

void Fill8(void* dst, u32 size) { CpuFill8(dst, 0x5A, size); }
void Fill16(void* dst, u32 size) { CpuFill16(dst, 0x1234, size); }
void Fill32(void* dst, u32 size) { CpuFill32(dst, 0xA1B2C3D4u, size); }

} // namespace

TEST(CpuMemory, FillsWholeElementsAndLeavesTheRest)
{
    const u8 E = 0xEE;
    // Byte order below is little-endian, the order of every platform built for.
    const FillCase cases[] = {
        {"fill8 size 3", Fill8, 3, {0x5A, 0x5A, 0x5A, E, E, E, E, E, E, E, E, E}},
        {"fill16 size 3", Fill16, 3, {0x34, 0x12, E, E, E, E, E, E, E, E, E, E}},
        {"fill16 size 1", Fill16, 1, {E, E, E, E, E, E, E, E, E, E, E, E}},
        {"fill32 size 10", Fill32, 10,
         {0xD4, 0xC3, 0xB2, 0xA1, 0xD4, 0xC3, 0xB2, 0xA1, E, E, E, E}},
        {"fill32 size 0", Fill32, 0, {E, E, E, E, E, E, E, E, E, E, E, E}},
    };
    for (const FillCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh block of 0xEE, so any byte the fill did not reach still
        // reads E.
        std::vector<u8> block(12, E);
        c.fill(block.data() + 0, c.size);
        EXPECT_EQ(block, c.expected);
    }

    // Units need not be aligned.
    std::vector<u8> block(12, E);
    // Starting one byte into the block with size 4, exactly one 32-bit unit lands in bytes 1 to 4,
    // lowest byte first.
    CpuFill32(block.data() + 1, 0x01020304u, 4);
    EXPECT_EQ(block, (std::vector<u8>{E, 0x04, 0x03, 0x02, 0x01, E, E, E, E, E, E, E}));
}

TEST(CpuMemory, CopiesBehaveAlike)
{
    void (*copies[])(void*, const void*, u32) = {CpuCopy8, CpuCopy16, CpuCopy32};
    for (auto copy : copies)
    {
        u8 source[7] = {1, 2, 3, 4, 5, 6, 7};
        u8 target[8] = {0, 0, 0, 0, 0, 0, 0, 9};
        copy(target, source, 7);
        EXPECT_EQ(std::memcmp(target, source, 7), 0);
        EXPECT_EQ(target[7], 9);
        // Shifting up by one within the same array gives target[1] = 1 and target[6] = 6, as
        // though the whole source had been read before any of it was overwritten.
        copy(target + 1, target, 6); // overlapping
        EXPECT_EQ(target[1], 1);
        EXPECT_EQ(target[6], 6);
        // A zero size is expected to do nothing, even with null pointers.
        copy(nullptr, nullptr, 0);
    }
}
