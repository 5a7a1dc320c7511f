// Web links open nothing on this platform.

#include "Source/Network/WebPage/Web.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(WebTest, OpenUrlOpensNothingAndSaysSo)
{
    const char* addresses[] = {"https://example.org/news", "", "not an address"};
    for (const char* address : addresses)
    {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Ombrel::Web::OpenUrl(address));
        // Each address, even an empty or malformed one, returns false and prints exactly one line
        // naming it.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("web: not opening ") + address + "\n");
    }
}

} // namespace
