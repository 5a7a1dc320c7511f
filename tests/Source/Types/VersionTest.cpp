/*
 * Checks how Version splits dotted text into major, minor and revision, keeps a copy of the text,
 * re-initialises, cuts long text, and compares with its six operators. Each test builds Versions
 * from literal strings and checks the getters or operators against table rows.
 */
#include "Source/Types/Version.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using Ombrel::Version;

TEST(Version, ParsesUpToThreeNumbers)
{
    struct Case
    {
        const char* text;
        int major;
        int minor;
        int revision;
    };
    const Case cases[] = {
        {"1.2.3", 1, 2, 3},
        {"2", 2, 0, 0},
        {"1.5", 1, 5, 0},
        {"1.2.3.4", 1, 2, 3},
        {"", 0, 0, 0},
        {"v1.x.7", 0, 0, 7},
        {"99999999999.1.-5", INT_MAX, 1, -5},
    };
    for (const Case& c : cases)
    {
        Version v(c.text);
        EXPECT_EQ(v.GetMajor(), c.major) << c.text;
        EXPECT_EQ(v.GetMinor(), c.minor) << c.text;
        EXPECT_EQ(v.GetRevision(), c.revision) << c.text;
        // The stored text is the input verbatim, including fields that were ignored or read as 0.
        EXPECT_STREQ(v.GetVersionString(), c.text);
    }
    Version none(nullptr);
    // A null pointer is expected to behave like empty text, so it equals 0.0.0.
    EXPECT_EQ(none, Version("0.0.0"));
}

TEST(Version, InitKeepsNumbersNotInTheText)
{
    Version v("4.5.6");
    // Init only overwrites the fields present in the text. 4.5.6 re-initialised with "7" gives
    // 7.5.6, while the stored text becomes just "7".
    v.Init("7");
    EXPECT_EQ(v.GetMajor(), 7);
    EXPECT_EQ(v.GetMinor(), 5);
    EXPECT_EQ(v.GetRevision(), 6);
    EXPECT_STREQ(v.GetVersionString(), "7");
}

TEST(Version, LongTextIsCutButFullyParsed)
{
    // The text is 75 characters long. Only the first 63 are kept as text, but all 75 are parsed,
    // so the 70 zeros followed by 8 still read as minor 8.
    const std::string text = "3." + std::string(70, '0') + "8.9";
    Version v(text.c_str());
    EXPECT_EQ(std::string(v.GetVersionString()), text.substr(0, 63));
    EXPECT_EQ(v.GetMajor(), 3);
    EXPECT_EQ(v.GetMinor(), 8);
    EXPECT_EQ(v.GetRevision(), 9);
}

TEST(Version, Ordering)
{
    struct Case
    {
        const char* lhs;
        const char* rhs;
        bool greater;
        bool less;
        bool equal;
    };
    // Fields compare as numbers, not text, so 1.2.10 > 1.2.9. An earlier field decides first, so
    // 1.3 > 1.2.9. Missing fields count as 0, so "2" equals 2.0.0.
    const Case cases[] = {
        {"2.0.0", "1.9.9", true, false, false},
        {"1.5.0", "2.0.0", false, true, false},
        {"1.2.10", "1.2.9", true, false, false},
        {"1.2.3", "1.2.3", false, false, true},
        {"1.3", "1.2.9", true, false, false},
        {"2", "2.0.0", false, false, true},
    };
    for (const Case& c : cases)
    {
        const Version l(c.lhs);
        const Version r(c.rhs);
        EXPECT_EQ(l > r, c.greater) << c.lhs << " " << c.rhs;
        EXPECT_EQ(l < r, c.less) << c.lhs << " " << c.rhs;
        EXPECT_EQ(l == r, c.equal) << c.lhs << " " << c.rhs;
        EXPECT_EQ(l != r, !c.equal);
        EXPECT_EQ(l >= r, c.greater || c.equal);
        EXPECT_EQ(l <= r, c.less || c.equal);
    }
}
