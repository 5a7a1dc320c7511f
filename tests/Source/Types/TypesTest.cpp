#include "Source/Types/Types.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(Types, SignednessOfScalarNames)
{
    EXPECT_TRUE(std::is_signed<s8>::value);
    EXPECT_TRUE(std::is_unsigned<u32>::value);
    EXPECT_EQ(sizeof(s64), 8u);
    // char is signed on the target: name hashes and case tests depend on it.
    EXPECT_TRUE(std::is_signed<char>::value);
}
