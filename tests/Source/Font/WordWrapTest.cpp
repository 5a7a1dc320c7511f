/*
 * Checks the word-wrap rules: which code points count as white space, line feeds, or characters
 * that may not begin or end a line; the sorted break table those sets come from; and whether a
 * line may break before a given code point. The prohibition sets answer only while the wrap option
 * holds WW_PROHIBITION, so tests that change the option use a fixture that restores it. Break
 * checks walk a UTF-8 iterator from the text's start, and the last test runs that walk over
 * malformed byte runs up to the terminating zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "Source/Font/WordWrap.h"

using namespace Ombrel;
using namespace Ombrel::WordWrap;

namespace
{

// Whether a line may end before code point number index of text.
bool BreakBefore(const char* text, int index)
{
    // The index counts code points, not bytes: adding it steps the iterator over whole UTF-8
    // sequences, so index 1 in a text of two three-byte ideographs lands on byte 3.
    Utf8StringIterator start(text);
    Utf8StringIterator pos = start + index;
    // The start is passed along with pos; at index 0 the two are equal, and the rule cases expect
    // no break there.
    return CanBreakLineAt(pos, start);
}

// Saves the wrap option before each test and puts it back after, so a test that switches
// WW_PROHIBITION or WW_NOHANGULWRAP leaves later tests the option they started with.
class WordWrapOptionGuard : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = GetOption(); }
    void TearDown() override { SetOption(m_saved); }
    unsigned long m_saved = 0;
};

} // namespace

TEST(WordWrapTest, CharacterClasses)
{
    EXPECT_TRUE(IsWhiteSpace(0x09));
    EXPECT_TRUE(IsWhiteSpace(0x0D));
    EXPECT_TRUE(IsWhiteSpace(0x20));
    EXPECT_TRUE(IsWhiteSpace(0x3000));
    // A line feed is its own class and not white space, while carriage return 0x0D counts as white
    // space.
    EXPECT_FALSE(IsWhiteSpace(0x0A));
    EXPECT_TRUE(IsLineFeed(0x0A));
    EXPECT_FALSE(IsLineFeed(0x0D));
    EXPECT_TRUE(IsNonBeginningChar(0x200B));
    EXPECT_TRUE(IsNonBeginningChar(0x3002));
    EXPECT_TRUE(IsNonEndingChar(0x300C));
    // Listed in both sets.
    EXPECT_TRUE(IsNonBeginningChar(0x27));
    EXPECT_TRUE(IsNonEndingChar(0x27));
    EXPECT_FALSE(IsNonBeginningChar('a'));
    // The highest code point is in neither set.
    EXPECT_FALSE(IsNonEndingChar(0x10FFFF));
}

TEST(WordWrapTest, TableIsSortedWithBothFlagsCounted)
{
    int cannotBegin = 0;
    int cannotEnd = 0;
    // Entries must rise strictly from one to the next, so no character appears twice in the table.
    for (int i = 0; i < g_iNumBreakCharacters; ++i)
    {
        if (i > 0)
        {
            EXPECT_LT(BreakArray[i - 1].character, BreakArray[i].character);
        }
        cannotBegin += BreakArray[i].nonBeginning ? 1 : 0;
        cannotEnd += BreakArray[i].nonEnding ? 1 : 0;
    }
    // 114 plus 36 is 150, more than the 146 entries, so at least four entries carry both flags,
    // like the apostrophe 0x27 checked above.
    EXPECT_EQ(146, g_iNumBreakCharacters);
    EXPECT_EQ(114, cannotBegin);
    EXPECT_EQ(36, cannotEnd);
}

TEST_F(WordWrapOptionGuard, ProhibitionsNeedTheOption)
{
    // With the option cleared, both sets report false even for listed characters; setting
    // WW_PROHIBITION again turns the non-beginning lookup back on.
    SetOption(0);
    EXPECT_FALSE(IsNonBeginningChar(0x3002));
    EXPECT_FALSE(IsNonEndingChar(0x300C));
    SetOption(WW_PROHIBITION);
    EXPECT_TRUE(IsNonBeginningChar(0x3002));
}

// One rule case: the UTF-8 text, the code point index the break would come before, and whether a
// break is expected there.
struct BreakCase
{
    const char* text;
    int index;
    bool allowed;
};

class CanBreakLineAtTest : public ::testing::TestWithParam<BreakCase>
{
};

TEST_P(CanBreakLineAtTest, Rules)
{
    const BreakCase& c = GetParam();
    // The text and index go into the failure message, so a failing case names itself.
    EXPECT_EQ(c.allowed, BreakBefore(c.text, c.index)) << c.text << " before " << c.index;
}

// Most texts are probed at neighbouring spots, for example "a-b" allows a break at index 2 after
// the hyphen but refuses index 1 before it.
INSTANTIATE_TEST_SUITE_P(
    WordWrapTest, CanBreakLineAtTest,
    ::testing::Values(BreakCase{"ab cd", 0, false},  // never before the first character
                      BreakCase{"ab cd", 2, true},   // before the space
                      BreakCase{"ab cd", 3, false},  // not before the c
                      BreakCase{"a-b", 2, true},     // after a hyphen-minus
                      BreakCase{"a-b", 1, false},
                      BreakCase{"ab !", 2, false},   // a space followed by ! stays
                      BreakCase{"a \"b", 3, false},  // an opening quote keeps its word
                      BreakCase{"a\" b", 1, false},  // a closing quote keeps its word
                      BreakCase{"\xE4\xB8\x80\xE4\xBA\x8C", 1, true},   // two CJK ideographs
                      BreakCase{"\xE4\xB8\x80\xE3\x80\x82", 1, false},  // before U+3002
                      BreakCase{"\xE3\x80\x8C\xE4\xB8\x80", 1, false},  // after U+300C
                      BreakCase{"\xE4\xB8\x80\xE2\x80\x8B", 1, false})); // U+200B cannot begin

TEST_F(WordWrapOptionGuard, HangulBreaksUnlessTreatedAsWords)
{
    // Two Hangul syllables.
    const char* text = "\xEA\xB0\x80\xEA\xB0\x81";
    // With only WW_PROHIBITION a break is allowed between the two syllables; adding
    // WW_NOHANGULWRAP keeps them together as one word.
    SetOption(WW_PROHIBITION);
    EXPECT_TRUE(BreakBefore(text, 1));
    SetOption(WW_PROHIBITION | WW_NOHANGULWRAP);
    EXPECT_FALSE(BreakBefore(text, 1));
    // Hangul syllables are not counted as East Asian characters, while 0x4E00 is.
    EXPECT_FALSE(IsEastAsianChar(0xAC00));
    EXPECT_TRUE(IsEastAsianChar(0x4E00));
}

TEST(WordWrapTest, FindNonWhiteSpaceForward)
{
    // Two spaces and a line feed come before 'x', and the line feed is skipped along with the
    // spaces, so the result points at byte 3.
    const char* text = "  \nx";
    Utf8StringIterator found = FindNonWhiteSpaceForward(Utf8StringIterator(text));
    EXPECT_EQ(text + 3, (const char*)found);
    EXPECT_EQ((u32)'x', *found);

    // When only white space remains, the iterator comes back null and reads as code point 0,
    // rather than pointing at the terminator.
    Utf8StringIterator none = FindNonWhiteSpaceForward(Utf8StringIterator("   "));
    EXPECT_EQ(nullptr, (const char*)none);
    EXPECT_EQ(0u, *none);
}

TEST(WordWrapTest, MalformedTextNeverReadsOutside)
{
    // Continuation bytes without a lead byte, and a cut-off sequence.
    const char* texts[] = {"\x80\x80 a", "a \xE4\xB8", "\xBF\xBF\xBF\xBF\xBF\xBF\xBF x", "\xF8\x88\x80\x80\x80 b"};
    for (const char* text : texts)
    {
        Utf8StringIterator start(text);
        // Steps one code point at a time until the iterator reads 0; the results are dropped, and
        // the test only needs every step to stay within the text.
        for (Utf8StringIterator it = start; *it != 0; it++)
            CanBreakLineAt(it, start);
    }
}
