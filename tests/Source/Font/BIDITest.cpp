#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Source/Font/BIDI.h"

namespace
{

// Runs the reordering on an ASCII text of the test classes: lower case L, upper case R
// (A-F are AL), digits 0-5 EN and 6-9 AN, [ LRE, ] RLE, ^ PDF, { LRO, } RLO, | B.
std::string Reorder(const std::string& text, int* count = nullptr)
{
    std::wstring wide(text.begin(), text.end());
    const int n = BIDI_Process(&wide[0], (int)wide.size());
    if (count)
        *count = n;
    return std::string(wide.begin(), wide.begin() + n);
}

struct BidiCase
{
    const char* input;
    const char* display;
};

class BidiExamples : public ::testing::TestWithParam<BidiCase>
{
};

TEST_P(BidiExamples, DisplayOrder)
{
    EXPECT_EQ(GetParam().display, Reorder(GetParam().input)) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    BIDITest, BidiExamples,
    ::testing::Values(
        // The algorithm's own examples, in the test classes.
        BidiCase{"car means CAR.", "car means RAC."},
        BidiCase{"CAR MEANS car.", ".car SNAEM RAC"},
        BidiCase{"he said \"CAR MEANS car.\"", "he said \"SNAEM RAC car.\""},
        // Numbers keep their order inside right-to-left text.
        BidiCase{"HE SAID 123", "123 DIAS EH"},
        BidiCase{"ABC 12 XYZ", "ZYX 12 CBA"},
        // After an Arabic letter, European digits become Arabic numbers.
        BidiCase{"A 12", "12 A"},
        // Mirrored brackets at odd levels.
        BidiCase{"GH(IJ)", "(JI)HG"},
        BidiCase{"a<b>", "a<b>"},
        BidiCase{"GH<IJ>", "<JI>HG"},
        // An override makes letters right-to-left; the removed codes take the level
        // of the character before them.
        BidiCase{"ab}cd^ef", "ab}^dcef"},
        // Pure left-to-right text is unchanged.
        BidiCase{"plain text 123", "plain text 123"}));

TEST(BIDITest, OnlyTheFirstParagraphCounts)
{
    int count = 0;
    Reorder("abc\nDEF", &count);
    EXPECT_EQ(4, count);
    EXPECT_EQ("|GH", Reorder("HG|ij", &count));
    EXPECT_EQ(3, count);
}

TEST(BIDITest, EmptyTextChangesNothing)
{
    wchar_t text[1] = {L'x'};
    EXPECT_EQ(0, BIDI_Process(text, 0));
    EXPECT_EQ(L'x', text[0]);
    EXPECT_EQ(0, BIDI_Process(nullptr, 5));
}

TEST(BIDITest, DeepEmbeddingsAreBounded)
{
    // More RLE codes than levels, then text: no level past the limit, no crash.
    std::string text(200, ']');
    text += "abc";
    std::wstring wide(text.begin(), text.end());
    EXPECT_EQ((int)wide.size(), BIDI_Process(&wide[0], (int)wide.size()));
}

TEST(BIDITest, RandomTextKeepsItsCharacters)
{
    unsigned seed = 12345;
    for (int round = 0; round < 500; ++round)
    {
        std::wstring text;
        const int length = 1 + (int)(seed % 40);
        for (int i = 0; i < length; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            text.push_back((wchar_t)((seed >> 8) & 0xFFFF));
        }
        std::wstring copy = text;
        const int n = BIDI_Process(&copy[0], (int)copy.size());
        ASSERT_GE(n, 1);
        ASSERT_LE(n, length);
        // A permutation of the paragraph, brackets possibly mirrored.
        auto canonical = [](wchar_t c) {
            return c == L'>' ? L'<' : c == L')' ? L'(' : c;
        };
        std::wstring a(text.begin(), text.begin() + n);
        std::wstring b(copy.begin(), copy.begin() + n);
        for (auto& c : a)
            c = canonical(c);
        for (auto& c : b)
            c = canonical(c);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
}

} // namespace
