/*
 * Tests AsciiString's storage, hashing, ordering and editing through its public methods, using
 * StringHash as the reference value for Hash(). Two helpers support the checks: IsInline tells
 * where the characters live, and Str turns a string into std::string by its length. Each test
 * builds strings, changes them, and checks the length, the terminator, the cached hash and the
 * contents. Hashes are checked either against fixed numbers or against StringHash of the expected
 * text. The second kind catches a stale cached hash after a change.
 */
#include "Source/Types/AsciiString.h"

#include "Source/File/StringHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <vector>

using Ombrel::AsciiString;

namespace
{

// True when c_str points inside the object's own bytes, meaning the characters sit in storage held
// inside the AsciiString rather than in a separate block. Only addresses are compared, so the test
// relies on sizeof(AsciiString) covering that inline buffer.
bool IsInline(const AsciiString& s)
{
    const char* p = s.c_str();
    const char* self = reinterpret_cast<const char*>(&s);
    return p >= self && p < self + sizeof(AsciiString);
}

// Builds the copy from the pointer and Length rather than stopping at the terminator, so embedded
// zero bytes take part in comparisons.
std::string Str(const AsciiString& s)
{
    return std::string(s.c_str(), s.Length());
}

} // namespace

TEST(AsciiString, ConstructionAndTerminator)
{
    AsciiString fromNull(nullptr);
    EXPECT_TRUE(fromNull.IsEmpty());
    EXPECT_EQ(fromNull[0], 0);
    // A null source with a nonzero length still gives an empty string, so the length is not used
    // when there is nothing to read.
    EXPECT_TRUE(AsciiString(nullptr, 5).IsEmpty());

    const char bytes[] = {'a', 0, 'b'};
    // All three bytes are kept, including the zero in the middle, and a terminator follows at
    // index 3.
    AsciiString withZero(bytes, 3);
    EXPECT_EQ(withZero.Length(), 3u);
    EXPECT_EQ(withZero[1], 0);
    EXPECT_EQ(withZero[2], 'b');
    EXPECT_EQ(withZero[3], 0);
    // The cached hash stops at the first zero byte.
    EXPECT_EQ(withZero.Hash(), StringHash("a"));

    EXPECT_TRUE(AsciiString::EmptyString.IsEmpty());
    EXPECT_STREQ(AsciiString::EmptyString.c_str(), "");
}

TEST(AsciiString, StorageMovesInlineAndHeap)
{
    // 31 characters still fit inline, and appending a 32nd moves the text to the heap. Resizing
    // back to 31 returns it to the inline storage.
    AsciiString s(std::string(31, 'x').c_str());
    EXPECT_TRUE(IsInline(s));
    s.Append('y');
    EXPECT_EQ(s.Length(), 32u);
    EXPECT_FALSE(IsInline(s));
    EXPECT_EQ(s[31], 'y');
    EXPECT_EQ(s[32], 0);
    s.Resize(31);
    EXPECT_TRUE(IsInline(s));
    EXPECT_EQ(Str(s), std::string(31, 'x'));

    // The 100 characters need a 101-byte heap block. Shrinking to 60 keeps that block, while
    // shrinking to 40 replaces it, per the bounds noted on the calls.
    AsciiString longText(std::string(100, 'a').c_str());
    const char* block = longText.c_str();
    longText.Resize(60); // 61 < 101 <= 121: shrinks in place
    EXPECT_EQ(longText.c_str(), block);
    EXPECT_EQ(longText[60], 0);
    longText.Resize(40); // 101 > 81: a new exact block
    EXPECT_NE(longText.c_str(), block);
    EXPECT_EQ(Str(longText), std::string(40, 'a'));
    block = longText.c_str();
    longText.Append('b'); // every heap growth reallocates
    EXPECT_NE(longText.c_str(), block);
    EXPECT_EQ(Str(longText), std::string(40, 'a') + "b");
}

TEST(AsciiString, LengthBeyondThirtyTwoBitsFailsCleanly)
{
    AsciiString s("keep");
    // A length of 0xFFFFFFFF plus its terminator does not fit in 32 bits, so Resize must throw and
    // leave both the contents and the length as they were.
    EXPECT_THROW(s.Resize(0xFFFFFFFFu), std::bad_alloc);
    EXPECT_STREQ(s.c_str(), "keep");
    EXPECT_EQ(s.Length(), 4u);
}

TEST(AsciiString, EmptyStringHashIsZero)
{
    // An empty string hashes to 0 by all three routes: a new string, the shared EmptyString and
    // GetCStrHash.
    EXPECT_EQ(AsciiString("").Hash(), 0u);
    EXPECT_EQ(AsciiString::EmptyString.Hash(), 0u);
    EXPECT_EQ(AsciiString::GetCStrHash(""), 0u);
    EXPECT_EQ(AsciiString::GetCStrHash("Coins"), 0xAF624DCDu);
    EXPECT_TRUE(AsciiString("").Equals(""));
    EXPECT_TRUE(AsciiString("") == AsciiString::EmptyString);
    // Equals with an explicit length and hash compares the given hash too, so a nonzero hash makes
    // it false even though the length and bytes match.
    EXPECT_FALSE(AsciiString("").Equals("", 0, 0x6185E088u));
}

TEST(AsciiString, EqualityUsesLengthHashThenBytes)
{
    // "Coins" and "coins" share a hash and a length, so they are the case where only the byte
    // comparison can tell them apart.
    AsciiString upper("Coins");
    AsciiString lower("coins");
    EXPECT_EQ(upper.Hash(), lower.Hash());
    EXPECT_FALSE(upper == lower);
    EXPECT_TRUE(upper != lower);
    EXPECT_TRUE(upper.EqualsI(lower));
    EXPECT_TRUE(upper.EqualsI("COINS"));
    EXPECT_EQ(upper.CompareI(lower), 0);
    EXPECT_TRUE(upper.Equals("Coins"));
    // A hash that differs by one makes the result false despite matching bytes, showing the passed
    // hash is compared rather than recomputed.
    EXPECT_TRUE(upper.Equals("Coins", 5, 0xAF624DCDu));
    EXPECT_FALSE(upper.Equals("Coins", 5, 0xAF624DCCu));
    EXPECT_FALSE(upper.Equals("Coin"));
    EXPECT_FALSE(upper.EqualsI("Coinz"));
    // A null C string counts as equal to the empty string.
    EXPECT_TRUE(AsciiString("").Equals(static_cast<const char*>(nullptr)));
}

TEST(AsciiString, OrderingIsLengthThenHashThenBytes)
{
    // Length decides first: "zz" sorts before "aaa" although its bytes are larger.
    EXPECT_LT(AsciiString("zz").Compare(AsciiString("aaa")), 0);
    EXPECT_GT(AsciiString("aaa").Compare(AsciiString("zz")), 0);
    EXPECT_TRUE(AsciiString("zz") < AsciiString("aaa"));

    // Equal length: the hash decides, whatever the bytes say.
    AsciiString abc("abc");
    AsciiString xyz("xyz");
    // The expected order is computed from the hashes rather than written out, since for equal
    // lengths only the hash decides.
    const bool abcFirst = StringHash("abc") < StringHash("xyz");
    EXPECT_EQ(abc.Compare(xyz) < 0, abcFirst);
    EXPECT_EQ(abc.CompareI(xyz) < 0, abcFirst);

    // Same length and hash: bytes (unsigned) decide; CompareI lowers and compares signed.
    EXPECT_LT(AsciiString("Coins").Compare(AsciiString("coins")), 0);
    EXPECT_GT(AsciiString("coins").Compare(AsciiString("Coins")), 0);
    EXPECT_EQ(AsciiString("coins").Compare(AsciiString("coins")), 0);

    // std::map orders its keys with operator<, so iteration runs by length, then by hash. That
    // gives "b", then "zz", then the three-letter names in StringHash order, then "longer name".
    std::map<AsciiString, int> byName;
    const char* const names[] = {"zz", "aaa", "b", "xyz", "abc", "longer name"};
    for (const char* n : names)
        byName[AsciiString(n)] = 1;
    std::vector<std::string> order;
    for (const auto& entry : byName)
        order.push_back(Str(entry.first));
    std::vector<std::string> threes = {"aaa", "xyz", "abc"};
    std::sort(threes.begin(), threes.end(),
              [](const std::string& l, const std::string& r) { return StringHash(l.c_str()) < StringHash(r.c_str()); });
    const std::vector<std::string> expected = {"b", "zz", threes[0], threes[1], threes[2], "longer name"};
    EXPECT_EQ(order, expected);
    // Lookup is case-sensitive, so "AAA" is a different key from "aaa".
    EXPECT_EQ(byName.count(AsciiString("AAA")), 0u);
    EXPECT_EQ(byName.count(AsciiString("aaa")), 1u);
}

TEST(AsciiString, HashCacheClearedByEveryChange)
{
    AsciiString s("abc");
    // Hash caches its result, so each change below is checked against a freshly computed
    // StringHash to catch a value left over from before.
    const u32 abc = s.Hash();
    EXPECT_EQ(abc, 0x41356EC8u);

    s.SetChar(0, 'x');
    EXPECT_EQ(s.Hash(), StringHash("xbc"));
    // A write through the pointer from GetPtr must not leave a stale hash either.
    s.GetPtr()[1] = 'y';
    EXPECT_EQ(s.Hash(), StringHash("xyc"));
    s.Append('d');
    EXPECT_EQ(s.Hash(), StringHash("xycd"));
    s.Set("Hello World!");
    EXPECT_EQ(s.Hash(), 0x21403885u);
    // Keeping the length the same catches a cache that is only reset when the length changes.
    s.Set("Hello World?"); // same length
    EXPECT_EQ(s.Hash(), StringHash("Hello World?"));
    s = "abc";
    EXPECT_EQ(s.Hash(), abc);
    s += AsciiString("def");
    EXPECT_EQ(s.Hash(), StringHash("abcdef"));
    s.Resize(2);
    EXPECT_EQ(s.Hash(), StringHash("ab"));
}

TEST(AsciiString, AssignmentTakesOverCachedHash)
{
    AsciiString source("Coins");
    // The source's hash is cached before copying, so both assignment and copy construction are
    // checked to carry that value over.
    EXPECT_EQ(source.Hash(), 0xAF624DCDu);
    AsciiString target("other");
    target = source;
    EXPECT_EQ(target.Hash(), 0xAF624DCDu);
    AsciiString copied(source);
    EXPECT_EQ(copied.Hash(), 0xAF624DCDu);
    // Set is given first a different short string and then the source, so the final comparison
    // sees a real change.
    target.Set(AsciiString("x"));
    target.Set(source);
    EXPECT_TRUE(target == source);
}

TEST(AsciiString, AppendingNumbersAndOperators)
{
    struct Case
    {
        AsciiString value;
        const char* expected;
    };
    AsciiString dec("v=");
    // Floats are written with six decimal places, both here and through the += operator below.
    dec.AppendDEC32(1.5f);
    AsciiString neg("n");
    neg.AppendInt(-7);
    AsciiString big;
    big.AppendU32(0xFFFFFFFFu);
    AsciiString ops("a");
    // Starting from "a", the appends add 'b', "12", "3", "0.250000" and "!", which gives
    // "ab1230.250000!".
    ops += 'b';
    ops += 12;
    ops += 3u;
    ops += 0.25f;
    ops += AsciiString("!");
    const Case cases[] = {
        {dec, "v=1.500000"},
        {neg, "n-7"},
        {big, "4294967295"},
        {ops, "ab1230.250000!"},
        {AsciiString("x") + AsciiString("yz"), "xyz"},
        {AsciiString("x") + 'y', "xy"},
        {AsciiString("x") + 42u, "x42"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.value.c_str(), c.expected);

    AsciiString unchanged("keep");
    // Appending the empty string must leave the text as it was.
    unchanged.Append(AsciiString::EmptyString);
    EXPECT_STREQ(unchanged.c_str(), "keep");
}

TEST(AsciiString, SelfAppendAndSetFromOwnCharacters)
{
    // 20 characters start inline. The first self-append reaches 40 and the second 80, each reading
    // the string's own characters while they are being appended to.
    AsciiString s(std::string(20, 'q').c_str());
    s.Append(s); // crosses to the heap while reading itself
    EXPECT_EQ(Str(s), std::string(40, 'q'));
    s.Append(s);
    EXPECT_EQ(Str(s), std::string(80, 'q'));

    // The 40 characters sit on the heap. Set from a pointer into them at offset 30 keeps the last
    // 10.
    AsciiString t("0123456789012345678901234567890123456789");
    t.Set(t.c_str() + 30); // shrinks from the heap into the inline storage
    EXPECT_STREQ(t.c_str(), "0123456789");
    // Self-assignment through a reference, which the compiler does not flag as a slip.
    const Ombrel::AsciiString& same = t;
    t = same;
    EXPECT_STREQ(t.c_str(), "0123456789");
}

TEST(AsciiString, SearchAndSlices)
{
    AsciiString abcdef("abcdef");
    // The second argument is an end index, with -1 meaning the end of the string. An end at or
    // before the start gives an empty result, as in (3, 1) and (3, 3).
    EXPECT_STREQ(abcdef.Substring(2, -1).c_str(), "cdef");
    EXPECT_STREQ(abcdef.Substring(0, 3).c_str(), "abc");
    EXPECT_TRUE(abcdef.Substring(3, 1).IsEmpty());
    EXPECT_TRUE(abcdef.Substring(3, 3).IsEmpty());

    AsciiString abcabc("abcabc");
    EXPECT_EQ(abcabc.IndexOf('c'), 2);
    EXPECT_EQ(abcabc.LastIndexOf('c'), 5);
    EXPECT_EQ(abcabc.IndexOf('x'), -1);
    EXPECT_EQ(abcabc.LastIndexOf('x'), -1);

    const char bytes[] = {'a', 0, 'b'};
    AsciiString withZero(bytes, 3);
    EXPECT_EQ(withZero.IndexOf('b'), -1) << "the forward search stops at a zero byte";
    EXPECT_EQ(withZero.IndexOf(0), 1);
    // LastIndexOf scans the full length, so it finds 'b' at index 2, past the embedded zero.
    EXPECT_EQ(withZero.LastIndexOf('b'), 2);
    // A byte above 127 is found at index 0, so the search is not affected by char being signed.
    EXPECT_EQ(AsciiString("\xE9x").IndexOf('\xE9'), 0);

    struct EndCase
    {
        const char* text;
        const char* suffix;
        bool expected;
    };
    // EndsWith is case-sensitive. A suffix longer than the text gives false, an empty suffix gives
    // true, and a null suffix gives false.
    const EndCase ends[] = {
        {"image.png", ".png", true},
        {"image.PNG", ".png", false},
        {"png", ".png", false},
        {"image.png", "", true},
        {"", "", true},
        {"image.png", nullptr, false},
    };
    for (const EndCase& e : ends)
        EXPECT_EQ(AsciiString(e.text).EndsWith(e.suffix), e.expected) << e.text;
}

TEST(AsciiString, CaseAndReplace)
{
    AsciiString mixed("Ab\x43\xC9");
    // Caching the hash first makes any stale hash carried into the result visible.
    mixed.Hash();
    AsciiString lowered = mixed.ToLowercase();
    EXPECT_STREQ(lowered.c_str(), "abc\xC9");
    EXPECT_EQ(lowered.Hash(), StringHash("abc\xC9"));
    // ToLowercase returns a new string and leaves the original's bytes unchanged. The high byte
    // 0xC9 is not lowered.
    EXPECT_STREQ(mixed.c_str(), "Ab\x43\xC9");

    AsciiString path("a\\b\\c");
    // The hash is cached before ReplaceAll for the same reason as above; the result must hash as
    // its new text.
    path.Hash();
    AsciiString replaced = path.ReplaceAll('\\', '/');
    EXPECT_STREQ(replaced.c_str(), "a/b/c");
    EXPECT_EQ(replaced.Hash(), StringHash("a/b/c"));
}

TEST(AsciiString, IndentStyles)
{
    struct Case
    {
        const char* text;
        AsciiString::IndentStyle style;
        const char* expected;
    };
    // IS_Whole indents every line, including the empty one after the final newline. IS_FirstLine
    // indents only the start, and IS_Trailing indents only the lines after a newline. On empty
    // text, IS_Whole yields just the indent and IS_Trailing yields nothing.
    const Case cases[] = {
        {"a\nb\n", AsciiString::IS_Whole, "  a\n  b\n  "},
        {"a\nb\n", AsciiString::IS_FirstLine, "  a\nb\n"},
        {"a\nb\n", AsciiString::IS_Trailing, "a\n  b\n  "},
        {"", AsciiString::IS_Whole, "  "},
        {"", AsciiString::IS_Trailing, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(AsciiString(c.text).Indent(AsciiString("  "), c.style).c_str(), c.expected)
            << c.text << " " << c.style;

    // Longer than the work buffer: pieces join without loss.
    std::string longLine(3000, 'k');
    longLine += "\nend";
    // The 3000-character line and the "end" line each get one ">" with nothing lost or duplicated.
    AsciiString indented = AsciiString(longLine.c_str()).Indent(AsciiString(">"), AsciiString::IS_Whole);
    EXPECT_EQ(Str(indented), ">" + std::string(3000, 'k') + "\n>end");
}

TEST(AsciiString, Trim)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Trim removes spaces and tabs from both ends only. A newline counts as content, so "x \n" is
    // returned whole, including the space before the newline.
    const Case cases[] = {
        {" \tab c \t", "ab c"},
        {"   ", ""},
        {"", ""},
        {"x", "x"},
        {"\t x", "x"},
        {"x \n", "x \n"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(AsciiString(c.text).Trim().c_str(), c.expected) << "'" << c.text << "'";
    EXPECT_TRUE(Ombrel::IsWhitespace(' '));
    EXPECT_TRUE(Ombrel::IsWhitespace('\t'));
    EXPECT_FALSE(Ombrel::IsWhitespace('\n'));
}
