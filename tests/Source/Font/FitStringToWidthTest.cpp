#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Font/BakedStringBox.h"
#include "Source/Font/BakedStringTTF.h"
#include "tests/Source/Font/FakeFont.h"

using namespace Ombrel;

namespace
{

struct FitResult
{
    std::string line;
    std::string rest;
    float length;
    bool broke;
};

// Point size 10 with spacing 0: every character steps by 11.
FitResult Fit(FakeFont& font, const std::string& text, int width, float pointSize = 10.0f)
{
    FitResult r;
    r.line = text;
    r.length = -1.0f;
    r.broke = false;
    BakedStringTTF::FitStringToWidth(&font, r.line, r.rest, pointSize, 0, width, &r.length, &r.broke);
    return r;
}

struct FitCase
{
    const char* name;
    const char* text;
    int width;
    const char* line;
    const char* rest;
    float length;
    bool broke;
};

class FitStringToWidthCases : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitStringToWidthCases, SplitsTheFirstLine)
{
    FakeFont font;
    const FitCase& c = GetParam();
    const FitResult r = Fit(font, c.text, c.width);
    EXPECT_EQ(c.line, r.line) << c.name;
    EXPECT_EQ(c.rest, r.rest) << c.name;
    EXPECT_FLOAT_EQ(c.length, r.length) << c.name;
    EXPECT_EQ(c.broke, r.broke) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    FitStringToWidthTest, FitStringToWidthCases,
    ::testing::Values(
        // The space is dropped; the length is measured before it.
        FitCase{"two words", "ab cd", 35, "ab", "cd", 22.0f, false},
        FitCase{"no limit", "ab cd", -1, "ab cd", "", 55.0f, false},
        FitCase{"fits exactly", "abc", 33, "abc", "", 33.0f, false},
        // One word wider than the line breaks before the overflowing character.
        FitCase{"broken word", "abcdef", 35, "abc", "def", 44.0f, true},
        // After a hyphen a break is allowed, both sides kept.
        FitCase{"hyphen", "a-b", 25, "a-", "b", 22.0f, false},
        // A line feed ends the line and is dropped.
        FitCase{"line feed", "ab\ncd", 100, "ab", "cd", 22.0f, false},
        // A trailing line feed on a text that fits stays.
        FitCase{"trailing line feed", "ab\n", 100, "ab\n", "", 22.0f, false},
        // A leading line feed makes an empty first line.
        FitCase{"leading line feed", "\nab", 100, "", "ab", 0.0f, false},
        // A first glyph wider than the line gets a line of its own.
        FitCase{"wide first glyph", "Wab", 35, "W", "ab", 51.0f, true},
        FitCase{"wide only glyph", "W", 35, "W", "", 51.0f, true},
        // A zero-width space is a break point that is dropped.
        FitCase{"zero-width space", "ab\xE2\x80\x8B" "cd", 35, "ab", "cd", 22.0f, false}));

TEST(FitStringToWidthTest, EarlierBreakWinsOverOverflow)
{
    FakeFont font;
    const FitResult r = Fit(font, "a bcdefgh", 40);
    EXPECT_EQ("a", r.line);
    EXPECT_EQ("bcdefgh", r.rest);
    EXPECT_FALSE(r.broke);
}

TEST(FitStringToWidthTest, MissingGlyphsTakeNoRoom)
{
    FakeFont font;
    font.missing.insert('x');
    const FitResult r = Fit(font, "axxb", 25);
    EXPECT_EQ("axxb", r.line);
    EXPECT_FLOAT_EQ(22.0f, r.length);

    FakeFont none;
    none.missing = {'a', 'b', ' '};
    const FitResult empty = Fit(none, "ab ab", 5);
    EXPECT_EQ("ab ab", empty.line);
}

TEST(FitStringToWidthTest, NullOutputsAreAllowed)
{
    FakeFont font;
    std::string input = "ab cd";
    std::string rest;
    BakedStringTTF::FitStringToWidth(&font, input, rest, 10.0f, 0, 35, nullptr, nullptr);
    EXPECT_EQ("ab", input);
}

TEST(FitStringsTest, EveryLineFeedMakesALine)
{
    FakeFont font;
    std::vector<std::string> lines;
    EXPECT_FALSE(BakedStringBox::FitStrings(&font, 10.0f, "a\n\nb", 0, 100, &lines));
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("a", lines[0]);
    EXPECT_EQ("", lines[1]);
    EXPECT_EQ("b", lines[2]);
}

TEST(FitStringsTest, WideFirstGlyphDoesNotStopWrapping)
{
    FakeFont font;
    std::vector<std::string> lines;
    EXPECT_TRUE(BakedStringBox::FitStrings(&font, 10.0f, "Wab cd ef", 0, 35, &lines));
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("W", lines[0]);
    EXPECT_EQ("ab", lines[1]);
    EXPECT_EQ("cd", lines[2]);
    EXPECT_EQ("ef", lines[3]);
}

TEST(FitStringsTest, NullTextGivesNoLines)
{
    FakeFont font;
    std::vector<std::string> lines(2);
    EXPECT_FALSE(BakedStringBox::FitStrings(&font, 10.0f, nullptr, 0, 35, &lines));
    EXPECT_TRUE(lines.empty());
}

TEST(FitStringsTest, FinalPointSizeSteps)
{
    FakeFont font;
    // Four words of four letters need four lines down to the floor.
    EXPECT_EQ(6.0f, BakedStringBox::GetFinalPointSize(&font, 10.0f, "aaaa bbbb cccc dddd", 0, 50, 3));
    // Fits as it is.
    EXPECT_EQ(10.0f, BakedStringBox::GetFinalPointSize(&font, 10.0f, "aaaa bbbb cccc", 0, 50, 3));
    // No limit: only a broken word shrinks.
    EXPECT_EQ(10.0f, BakedStringBox::GetFinalPointSize(&font, 10.0f, "aaaa bbbb cccc dddd", 0, 50, 0));
    // Steps of exactly 1 from 14.5: the last size tried is 5.5, truncated to 5.
    EXPECT_EQ(5.0f, BakedStringBox::GetFinalPointSize(&font, 14.5f, "abcdefghijklmnop", 0, 20, 1));
    // A size too large for a step of one to change it ends at once.
    EXPECT_EQ(1e30f, BakedStringBox::GetFinalPointSize(&font, 1e30f, "abc", 0, 20, 1));
}

TEST(FitStringsTest, RandomTextAlwaysTerminates)
{
    FakeFont font;
    font.missing.insert('q');
    unsigned seed = 99;
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        const int length = (int)(seed % 60);
        for (int i = 0; i < length; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const unsigned pick = (seed >> 16) % 8;
            static const char* pieces[] = {"a", " ", "\n", "W", "-", "\xE4\xB8\x80", "\xE2\x80\x8B", "\xC3"};
            text += pieces[pick];
        }
        seed = seed * 1664525u + 1013904223u;
        const int width = (int)((seed >> 16) % 80) - 1;
        std::vector<std::string> lines;
        BakedStringBox::FitStrings(&font, 10.0f, text.c_str(), 0, width, &lines);
        size_t total = 0;
        for (const std::string& line : lines)
            total += line.size();
        EXPECT_LE(total, text.size());
        EXPECT_LE(lines.size(), text.size() + 1);
    }
}

} // namespace
