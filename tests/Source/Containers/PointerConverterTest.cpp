/*
 * Checks that PointerConverter<> holds an address that converts to an integer or a void pointer,
 * moves by byte counts with += and -=, and compares against integer addresses. It can also be
 * built from a const pointer or from an integer.
 */
#include "Source/Containers/PointerConverter.h"

#include <gtest/gtest.h>

TEST(PointerConverter, ArithmeticAndComparisonsOnAddresses)
{
    char block[64];
    PointerConverter<> address(block);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    EXPECT_EQ(static_cast<std::uintptr_t>(address), start);
    EXPECT_EQ(static_cast<void*>(address), static_cast<void*>(block));

    // +16 then -8 leaves the address 8 bytes into block, which the comparisons below check against
    // start + 8.
    address += 16;
    EXPECT_EQ(address.GetPtr<char>(), block + 16);
    address -= 8;
    EXPECT_EQ(address.GetPtr<char>(), block + 8);

    EXPECT_TRUE(address == start + 8);
    EXPECT_TRUE(address != start);
    EXPECT_TRUE(address > start);
    EXPECT_TRUE(address >= start + 8);
    EXPECT_TRUE(address < start + 9);
    EXPECT_TRUE(address <= start + 8);
    EXPECT_FALSE(address < start + 8);

    const int constant = 3;
    PointerConverter<> fromConst(&constant);
    EXPECT_EQ(fromConst.GetPtr<const int>(), &constant);
    PointerConverter<> fromNumber(start);
    EXPECT_EQ(fromNumber.GetPtr<char>(), block);
}
