/*
 * Checks strncpy_safe on a 64-byte buffer prefilled with 'X'. The copy is cut at the count or at
 * 63 characters, whichever is smaller, and the last byte ends up 0 in every case. A null source
 * gives an empty string.
 */
#include "Source/InAppStore/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringUtils, BoundedCopyAlwaysTerminates)
{
    struct Case
    {
        std::string src;
        u32 count;
        std::string expected;
    };
    const std::string seventy(70, 'v');
    const Case cases[] = {
        {"short", 64, "short"},
        {seventy, 64, std::string(63, 'v')},
        {seventy, 1000, std::string(63, 'v')},
        {seventy, 10, std::string(10, 'v')},
        {"", 64, ""},
    };
    for (const Case& c : cases)
    {
        char dest[64];
        memset(dest, 'X', sizeof(dest));
        strncpy_safe(dest, c.src.c_str(), c.count);
        // Read as a C string only when the copy ends within the buffer; for a cut below 64, such
        // as 10 of 70 'v's, only the first count bytes are compared.
        if (c.count >= c.src.size() || c.count >= 64)
            EXPECT_EQ(std::string(dest), c.expected) << c.src.size() << "/" << c.count;
        else // strncpy does not terminate a cut copy before the last byte
            EXPECT_EQ(std::string(dest, c.count), c.expected);
        EXPECT_EQ(dest[63], 0);
    }
}

TEST(StringUtils, NullSourceGivesEmptyText)
{
    char dest[64];
    memset(dest, 'X', sizeof(dest));
    strncpy_safe(dest, nullptr, 64);
    EXPECT_EQ(dest[0], 0);
}
