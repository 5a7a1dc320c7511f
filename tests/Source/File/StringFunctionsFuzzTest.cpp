// Bounded random-mutation tests: random formats, texts, paths and patterns with fixed
// seeds. Inputs live in exact-size heap blocks so that AddressSanitizer sees any read
// past a terminator; outputs are followed by canary bytes.

#include "Source/File/StringFunctions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// Every output buffer is followed by this many kCanary bytes. A changed canary means the function
// wrote past the size it was given.
const int kCanaryBytes = 32;
const char kCanary = 0x5A;
const int kIterations = 20000;

// The block is exactly the text plus its terminator, so any read past the terminator leaves the
// allocation.
std::unique_ptr<char[]> ExactCopy(const std::string& text)
{
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Length is uniform in 0..maxLength. Letters repeated in an alphabet are drawn more often, which
// is how the format alphabets make '%' frequent.
std::string RandomText(std::mt19937& random, const char* alphabet, size_t maxLength)
{
    size_t alphabetSize = std::strlen(alphabet);
    size_t length = random() % (maxLength + 1);
    std::string text;
    for (size_t k = 0; k < length; ++k)
        text += alphabet[random() % alphabetSize];
    return text;
}

// One draw in eight picks a size in 1..400. The rest pick 1..80, so small buffers and truncation
// are common.
int RandomBufferSize(std::mt19937& random)
{
    return (random() % 8 == 0) ? 1 + static_cast<int>(random() % 400) : 1 + static_cast<int>(random() % 80);
}

void ExpectCanariesIntact(const std::vector<char>& buffer, int bufferSize, const std::string& fmt)
{
    for (int k = bufferSize; k < static_cast<int>(buffer.size()); ++k)
        ASSERT_EQ(buffer[k], kCanary) << "write past " << bufferSize << " bytes for \"" << fmt << "\"";
}

// The result must count only what was written: at most bufferSize - 1 characters, with a
// terminator at buffer[result].
void ExpectTerminatedResult(const std::vector<char>& buffer, int bufferSize, int result, const std::string& fmt)
{
    ASSERT_GE(result, 0) << fmt;
    ASSERT_LT(result, bufferSize) << fmt;
    ASSERT_EQ(buffer[result], 0) << fmt;
}

// 48 arguments, more than any 40-character format can take.
#define ROW8(a, k) a[k], a[k + 1], a[k + 2], a[k + 3], a[k + 4], a[k + 5], a[k + 6], a[k + 7]
// Expands to a[0] through a[47] as separate arguments.
#define ARGS48(a) ROW8(a, 0), ROW8(a, 8), ROW8(a, 16), ROW8(a, 24), ROW8(a, 32), ROW8(a, 40)

// Each family of formats only takes arguments of one type, so every argument read is
// well defined whatever the random format asks for.
TEST(StringFunctionsFuzzTest, FormatterWithIntegerConversions)
{
    std::mt19937 random(0x51A7u);
    int ints[48];
    for (int k = 0; k < 48; ++k)
        ints[k] = static_cast<int>(random());
    // The first four arguments are fixed edge values, and random formats often use the first ones:
    // zero, -1, INT_MIN and a three-digit number.
    ints[0] = 0;
    ints[1] = -1;
    ints[2] = INT_MIN;
    ints[3] = 300;
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        // The alphabet includes conversions this formatter treats in its own way, such as q, l, u
        // and o, which the table tests elsewhere show print nothing.
        std::string fmt = RandomText(random, "%%%%%%%-+ #00123456789..**cdiCDIxXpPqluho abc", 40);
        std::unique_ptr<char[]> exactFmt = ExactCopy(fmt);
        int bufferSize = RandomBufferSize(random);
        std::vector<char> buffer(bufferSize + kCanaryBytes, kCanary);
        int result = _OS_snprintf(buffer.data(), bufferSize, exactFmt.get(), ARGS48(ints));
        ExpectCanariesIntact(buffer, bufferSize, fmt);
        ExpectTerminatedResult(buffer, bufferSize, result, fmt);
    }
}

TEST(StringFunctionsFuzzTest, FormatterWithStrings)
{
    std::mt19937 random(0x5721u);
    std::string longText(300, 'L');
    std::unique_ptr<char[]> exactLong = ExactCopy(longText);
    const char* strings[48];
    for (int k = 0; k < 48; ++k)
        strings[k] = (k % 3 == 0) ? exactLong.get() : (k % 3 == 1 ? "short" : "");
    // A null argument exercises the "(null)" output.
    strings[5] = nullptr;
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        std::string fmt = RandomText(random, "%%%%%-+ #00123456789..sSq ab", 40);
        std::unique_ptr<char[]> exactFmt = ExactCopy(fmt);
        int bufferSize = RandomBufferSize(random);
        std::vector<char> buffer(bufferSize + kCanaryBytes, kCanary);
        int result = _OS_snprintf(buffer.data(), bufferSize, exactFmt.get(), ARGS48(strings));
        ExpectCanariesIntact(buffer, bufferSize, fmt);
        ExpectTerminatedResult(buffer, bufferSize, result, fmt);
    }
}

TEST(StringFunctionsFuzzTest, FormatterWithFractions)
{
    std::mt19937 random(0xF10Au);
    double doubles[48];
    std::uniform_real_distribution<double> exponent(-60.0, 60.0);
    for (int k = 0; k < 48; ++k)
        doubles[k] = ((random() & 1) ? -1.0 : 1.0) * std::pow(10.0, exponent(random));
    doubles[0] = 0.0;
    doubles[1] = 1e300;
    doubles[2] = -INFINITY;
    doubles[3] = NAN;
    doubles[4] = 1e-320;
    doubles[5] = 3.4028234663852886e38;
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        std::string fmt = RandomText(random, "%%%%%-+ #00123456789..fFq ab", 40);
        std::unique_ptr<char[]> exactFmt = ExactCopy(fmt);
        int bufferSize = RandomBufferSize(random);
        std::vector<char> buffer(bufferSize + kCanaryBytes, kCanary);
        int result = _OS_snprintf(buffer.data(), bufferSize, exactFmt.get(), ARGS48(doubles));
        ExpectCanariesIntact(buffer, bufferSize, fmt);
        ExpectTerminatedResult(buffer, bufferSize, result, fmt);
    }
}

TEST(StringFunctionsFuzzTest, FormatterWithCounts)
{
    std::mt19937 random(0xC0DEu);
    int stored[48];
    int* targets[48];
    for (int k = 0; k < 48; ++k)
        targets[k] = &stored[k];
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        // Every slot is reset to -1 each round, so any store made by %n or %N shows as a value
        // other than -1.
        for (int& s : stored)
            s = -1;
        std::string fmt = RandomText(random, "%%%%%-+ #0123456789.nNq ab", 40);
        std::unique_ptr<char[]> exactFmt = ExactCopy(fmt);
        int bufferSize = RandomBufferSize(random);
        std::vector<char> buffer(bufferSize + kCanaryBytes, kCanary);
        int result = _OS_snprintf(buffer.data(), bufferSize, exactFmt.get(), ARGS48(targets));
        ExpectCanariesIntact(buffer, bufferSize, fmt);
        ExpectTerminatedResult(buffer, bufferSize, result, fmt);
        for (int s : stored)
            ASSERT_TRUE(s == -1 || (s >= 0 && s < bufferSize)) << fmt;
    }
}

// The scanner stores through pointers of several types; every argument points at its
// own aligned slot, large enough for any word of the source, with canaries at its end.
struct alignas(16) ScanSlot
{
    char bytes[128];
};

TEST(StringFunctionsFuzzTest, ScannerOnRandomTexts)
{
    std::mt19937 random(0x5CA4u);
    // Sources are at most 64 characters, so a word fits well within the first 96 bytes of a slot.
    // Bytes 96..127 must keep their canary.
    const int kSlotUse = 96;
    std::vector<ScanSlot> slots(48);
    void* targets[48];
    for (int k = 0; k < 48; ++k)
        targets[k] = slots[k].bytes;
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        for (ScanSlot& slot : slots)
            std::memset(slot.bytes, kCanary, sizeof(slot.bytes));
        std::string src = RandomText(random, "0123456789abcdefxX+-.eE% \t\n", 64);
        std::string fmt = RandomText(random, "%%%%*hlLdiuoxXefgEGcsq .,ab", 32);
        std::unique_ptr<char[]> exactSrc = ExactCopy(src);
        std::unique_ptr<char[]> exactFmt = ExactCopy(fmt);
        // Every pointer argument is void*, so the scanner may store a char, short, int, long,
        // float or double into any slot, and each slot is aligned and large enough for all of
        // them.
        int count = _OS_sscanf(exactSrc.get(), exactFmt.get(), ARGS48(targets));
        ASSERT_GE(count, 0);
        // The count can never exceed the number of format characters.
        ASSERT_LE(count, static_cast<int>(fmt.size()));
        for (const ScanSlot& slot : slots)
            for (int k = kSlotUse; k < static_cast<int>(sizeof(slot.bytes)); ++k)
                ASSERT_EQ(slot.bytes[k], kCanary) << src << " / " << fmt;
    }
}

// Only checks that the end pointer stays within [text, text + length]. The parsed value is not
// checked.
template <typename T>
void ExpectEndWithin(T (*parse)(const char*, const char**), const char* text, size_t length)
{
    const char* end = nullptr;
    parse(text, &end);
    ASSERT_GE(end, text);
    ASSERT_LE(end, text + length);
}

TEST(StringFunctionsFuzzTest, NumberParsersOnRandomTexts)
{
    std::mt19937 random(0xA701u);
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        std::string text = RandomText(random, "0123456789012345678901234567890+-.eExXabcdefABCDEF \t\n", 64);
        // A quarter of the texts end in an exponent far outside any floating type, to exercise
        // exponent overflow.
        if (random() % 4 == 0)
            text += (random() & 1) ? "e999999999" : "e-2147483648";
        std::unique_ptr<char[]> exact = ExactCopy(text);
        const char* t = exact.get();
        size_t n = text.size();
        ExpectEndWithin<int>(QWatoi<int>, t, n);
        ExpectEndWithin<long>(QWatoi<long>, t, n);
        ExpectEndWithin<short>(QWatoi<short>, t, n);
        ExpectEndWithin<unsigned int>(QWatoi<unsigned int>, t, n);
        ExpectEndWithin<unsigned long>(QWatoi<unsigned long>, t, n);
        ExpectEndWithin<unsigned short>(QWatoi<unsigned short>, t, n);
        ExpectEndWithin<long long>(QWatoi<long long>, t, n);
        ExpectEndWithin<int>(QWOatoi<int>, t, n);
        ExpectEndWithin<long>(QWOatoi<long>, t, n);
        ExpectEndWithin<short>(QWOatoi<short>, t, n);
        ExpectEndWithin<int>(QWHatoi<int>, t, n);
        ExpectEndWithin<long>(QWHatoi<long>, t, n);
        ExpectEndWithin<short>(QWHatoi<short>, t, n);
        ExpectEndWithin<float>(QWatof<float>, t, n);
        ExpectEndWithin<double>(QWatof<double>, t, n);
        // These calls are made for their memory accesses only. Their results are not checked.
        _OS_atoi(t);
        _OS_atoi64(t);
        _OS_atof(t);
        QWatoi64strtoll(t);
    }
}

TEST(StringFunctionsFuzzTest, PathJoinsOnRandomPaths)
{
    std::mt19937 random(0x9A7Bu);
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        std::string a = RandomText(random, "ab/\\.c//\\", 24);
        std::string b = RandomText(random, "ab/\\.c//\\", 24);
        std::unique_ptr<char[]> exactA = ExactCopy(a);
        std::unique_ptr<char[]> exactB = ExactCopy(b);

        // The buffer size is a + b + 2, the size the tests give the unbounded join. A longer write
        // is caught by AddressSanitizer.
        std::unique_ptr<char[]> dest(new char[a.size() + b.size() + 2]);
        CombineFilePaths(exactA.get(), exactB.get(), dest.get(), false);
        std::string joined(dest.get());
        // Whatever mix of separators comes in, the join uses only '/', never doubles it, and has
        // none at either end.
        ASSERT_EQ(joined.find('\\'), std::string::npos) << a << " + " << b;
        ASSERT_EQ(joined.find("//"), std::string::npos) << a << " + " << b;
        if (!joined.empty())
        {
            ASSERT_NE(joined.front(), '/') << a << " + " << b;
            ASSERT_NE(joined.back(), '/') << a << " + " << b;
        }

        int destSize = 1 + static_cast<int>(random() % 40);
        std::vector<char> bounded(destSize + kCanaryBytes, kCanary);
        // The bounded join must report success exactly when its output equals the full join. Its
        // output must always be a prefix of that join.
        bool fits = CombineFilePaths(exactA.get(), exactB.get(), bounded.data(), destSize, true);
        ExpectCanariesIntact(bounded, destSize, a + " + " + b);
        std::string cut(bounded.data());
        ASSERT_EQ(fits, cut == joined);
        ASSERT_EQ(joined.compare(0, cut.size(), cut), 0);
    }
}

// An independent, memoised reading of the wildcard rules to check the matcher against.
class ReferenceMatcher
{
public:
    // The memo has one cell per (pattern index, text index) pair, including the end positions, and
    // -1 marks a cell not yet computed.
    ReferenceMatcher(const std::string& pattern, const std::string& text)
        : m_pattern(pattern), m_text(text), m_memo((pattern.size() + 1) * (text.size() + 1), -1)
    {
    }

    bool Match(size_t p, size_t t)
    {
        // Cell index p * (text length + 1) + t. For a text of 3 characters, (p 2, t 1) maps to 9.
        int& memo = m_memo[p * (m_text.size() + 1) + t];
        if (memo < 0)
            memo = Compute(p, t) ? 1 : 0;
        return memo == 1;
    }

private:
    // Only A..Z are lowered, so literal comparisons ignore ASCII case. Set members and ranges
    // compare raw bytes.
    static char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

    bool Compute(size_t p, size_t t)
    {
        if (p == m_pattern.size())
            return t == m_text.size();
        char w = m_pattern[p];
        if (w == '*')
            return Match(p + 1, t) || (t < m_text.size() && Match(p, t + 1));
        if (t == m_text.size())
            return false;
        char c = m_text[t];
        if (w == '?')
            return Match(p + 1, t + 1);
        if (w == '[')
        {
            size_t q = p + 1;
            // An optional '!' right after '[' negates the set. A ']' as the first member is a
            // literal, which is why the loop tracks first.
            bool negate = q < m_pattern.size() && m_pattern[q] == '!';
            if (negate)
                ++q;
            bool found = false;
            for (bool first = true;; first = false)
            {
                // Running out of pattern before a closing ']' means the set never matches.
                if (q >= m_pattern.size())
                    return false;
                char x = m_pattern[q];
                if (x == ']' && !first)
                    break;
                // x-y is a range only when y is not ']' and x < y. Otherwise the characters are
                // literals, so "[c-a]" holds 'c', '-' and 'a' and matches "-" but not "b".
                bool range = q + 2 < m_pattern.size() && m_pattern[q + 1] == '-' && m_pattern[q + 2] != ']' &&
                             x < m_pattern[q + 2];
                if (range)
                {
                    found = found || (c >= x && c <= m_pattern[q + 2]);
                    q += 3;
                }
                else
                {
                    found = found || c == x;
                    q += 1;
                }
            }
            // q sits on the closing ']', so matching resumes at q + 1. The set matches when found
            // differs from negate.
            return found != negate && Match(q + 1, t + 1);
        }
        return Lower(w) == Lower(c) && Match(p + 1, t + 1);
    }

    std::string m_pattern;
    std::string m_text;
    std::vector<int> m_memo;
};

TEST(StringFunctionsFuzzTest, WildcardsAgreeWithAReference)
{
    std::mt19937 random(0x3C4Du);
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        // The alphabets favour stars, '?' and set syntax, and texts include ']', '!' and '-', so
        // unclosed sets, negations and literal dashes come up often.
        std::string pattern = RandomText(random, "abAB**??[]!-c", 16);
        std::string text = RandomText(random, "abcAB-]!", 24);
        std::unique_ptr<char[]> exactPattern = ExactCopy(pattern);
        std::unique_ptr<char[]> exactText = ExactCopy(text);
        bool expected = ReferenceMatcher(pattern, text).Match(0, 0);
        ASSERT_EQ(WildCardFit(exactPattern.get(), exactText.get()), expected)
            << "\"" << pattern << "\" on \"" << text << "\"";
    }
}

TEST(StringFunctionsFuzzTest, SearchesOnRandomTexts)
{
    std::mt19937 random(0x5EA7u);
    for (int iteration = 0; iteration < kIterations; ++iteration)
    {
        std::string field = RandomText(random, "aab,,c", 32);
        std::string query = RandomText(random, "ab,c", 4);
        std::unique_ptr<char[]> exactField = ExactCopy(field);
        std::unique_ptr<char[]> exactQuery = ExactCopy(query);
        // The expected index comes from std::string::find, with npos turned into -1. An empty
        // query is expected to give -1 rather than find's 0.
        int expected = query.empty() ? -1 : static_cast<int>(field.find(query));
        ASSERT_EQ(FindSubstring(exactField.get(), exactQuery.get()), expected) << field << " / " << query;
        // Run only so the memory checker sees their reads. Their results are not compared.
        IsStringInDelimitedList(exactField.get(), exactQuery.get(), ',');
        StringFindLastIndex(exactField.get(), 'c');
    }
}

}  // namespace
