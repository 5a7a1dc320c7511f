// The mission texts' formatter: placeholders filled in turn from the arguments whatever
// their letter, "%%" and stray "%" kept as text, never a printf of data, and the result cut
// to its field on a character boundary.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game/Missions/MissionText.h"

TEST(MissionText, PlaceholdersTakeTheArgumentsInTurnAndOtherPercentsStayText)
{
    const struct
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"Collect %i coins", "Collect 1,500 coins"},
        {"%i then %s", "1,500 then 7"},
        {"ends with %i", "ends with 1,500"},
        {"100%% sure", "100% sure"},
        {"a lone % stays", "a lone % stays"},
        {"last %", "last %"},
        {"%d %x %n %p are text", "%d %x %n %p are text"},
        {"%i %i %i", "1,500 7 "},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        char out[256];
        std::memset(out, 'X', sizeof out);
        const size_t n = FormatMissionText(out, sizeof out, c.format, {"1,500", 7});
        EXPECT_STREQ(out, c.expected) << c.format;
        EXPECT_EQ(n, std::strlen(c.expected)) << c.format;
    }
    char out[16];
    FormatMissionText(out, sizeof out, nullptr, {1});
    EXPECT_STREQ(out, "") << "no format";
    FormatMissionText(out, sizeof out, "%s", {static_cast<const char*>(nullptr)});
    EXPECT_STREQ(out, "") << "a null text argument";
    FormatMissionText(out, sizeof out, "%s|%i", {"%i%s", -12});
    EXPECT_STREQ(out, "%i%s|-12") << "an argument is never read as a format";
}

TEST(MissionText, ALongResultIsCutToTheFieldWithoutSplittingACharacter)
{
    // 254 ASCII bytes, then a three-byte character that would end past the 255 that fit.
    const std::string head(254, 'a');
    const struct
    {
        std::string tail;
        size_t kept;
    } cases[] = {
        {"b", 255},
        {"bc", 255},
        {"\xEE\x80\x85", 254},
        {"\xC3\xA9", 254},
        {"%i", 255},
    };
    for (const auto& c : cases)
    {
        char out[256];
        const size_t n = FormatMissionText(out, sizeof out, (head + c.tail).c_str(), {123});
        EXPECT_EQ(n, c.kept) << c.tail;
        EXPECT_EQ(std::strlen(out), c.kept) << c.tail;
    }
    // A description far longer than the field, filled with a long argument.
    const std::string huge(5000, 'z');
    char out[256];
    EXPECT_EQ(FormatMissionText(out, sizeof out, (huge + "%s").c_str(), {huge.c_str()}), 255u);
    char one[1] = {'X'};
    EXPECT_EQ(FormatMissionText(one, sizeof one, "abc", {}), 0u);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(FormatMissionText(nullptr, 0, "abc", {}), 0u);
}
