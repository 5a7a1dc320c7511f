#include "Game/App/SplashScreens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Game/App/MathHelper.h"

TEST(SplashScreens, HintLineBreaksBecomeNewlines)
{
    struct Case
    {
        const char* source;
        const char* expected;
    } const cases[] = {
        {"one<n>two<N>three", "one\ntwo\nthree"},
        {"<x>kept<n", "<x>kept<n"},
        {"<n>", "\n"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        char buffer[SplashScreens::HINT_BUFFER_SIZE];
        size_t length = SplashScreens::ConvertHintText(c.source, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.expected) << c.source;
        EXPECT_EQ(length, std::strlen(c.expected));
    }
    char buffer[8];
    EXPECT_EQ(SplashScreens::ConvertHintText(nullptr, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST(SplashScreens, HintLongerThanTheBufferIsCutAtAWholeCharacter)
{
    // 600 bytes of text, then a two-byte character across the cut.
    std::string longText(600, 'a');
    char buffer[SplashScreens::HINT_BUFFER_SIZE];
    EXPECT_EQ(SplashScreens::ConvertHintText(longText.c_str(), buffer, sizeof buffer), 511u);
    EXPECT_EQ(buffer[511], '\0');

    std::string cut(509, 'b');
    cut += "\xC3\xA9\xC3\xA9";
    EXPECT_EQ(SplashScreens::ConvertHintText(cut.c_str(), buffer, sizeof buffer), 511u);
    EXPECT_EQ(std::string(buffer).substr(509), "\xC3\xA9");

    cut = std::string(510, 'c') + "\xC3\xA9";
    EXPECT_EQ(SplashScreens::ConvertHintText(cut.c_str(), buffer, sizeof buffer), 510u);

    // A line break that no longer fits is dropped with the rest.
    cut = std::string(511, 'd') + "<n>more";
    EXPECT_EQ(SplashScreens::ConvertHintText(cut.c_str(), buffer, sizeof buffer), 511u);

    // A character cut short by the end of the text is copied as far as it goes.
    EXPECT_EQ(SplashScreens::ConvertHintText("x\xE2\x82", buffer, sizeof buffer), 3u);
}

TEST(SplashScreens, EveryLoadingTextIsShownOnceBeforeAnyRepeats)
{
    MathHelper::RandomSeed(1234);
    Ombrel::SmartPtr<Ombrel::Texture2D> none;
    SplashScreens screen(none);
    EXPECT_EQ(screen.GetStageCounter(), 0);
    std::set<int> shown;
    for (int i = 0; i < SplashScreens::LOADING_TEXT_COUNT; ++i)
    {
        screen.SetText();
        EXPECT_TRUE(shown.insert(screen.GetLastText()).second) << i;
    }
    EXPECT_EQ(screen.GetUsedTexts(), (1ull << 20) - 1);
    // The twenty-first starts the set again with only the new text in it.
    screen.SetText();
    EXPECT_EQ(screen.GetUsedTexts(), 1ull << screen.GetLastText());
}

TEST(SplashScreens, TimeStampsAreZeroOnThisPlatform)
{
    EXPECT_EQ(SplashScreens::GetTimeStamp(), 0u);
    EXPECT_EQ(SplashScreens::GetMSPassed(5, 10), 0u);
}
