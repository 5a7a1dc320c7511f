/*
 * Decides where text layout may end a line. Single code points are sorted into white space, line
 * feeds and East Asian text, and a code point table searched by bisection marks the characters
 * that may not begin or may not end a line. CanBreakLineAt combines these tests over the character
 * at the candidate position, the one after it and the two before it. PrecedingCharacters recovers
 * those two by stepping backwards through the UTF-8 bytes. The process-wide mask g_uOption
 * switches the prohibitions and Hangul's per-syllable breaking on or off for every caller at once.
 */
#include "Source/Font/WordWrap.h"

#include "Source/StringTable/utf8.h"

namespace Ombrel
{
namespace WordWrap
{

// By default the prohibitions apply and Hangul may break between syllables, because
// WW_NOHANGULWRAP is clear.
unsigned long g_uOption = WW_PROHIBITION;

// This is the upper bound of the bisection in FindBreakInfo, so it must match the number of
// entries in BreakArray.
const int g_iNumBreakCharacters = 146;

// {code point, cannot begin a line, cannot end a line}
const BreakInfo BreakArray[] = {
    {0x0021, true, false}, {0x0024, false, true}, {0x0025, true, false},
    {0x0027, true, true}, {0x0028, false, true}, {0x0029, true, false},
    {0x002C, true, false}, {0x002E, true, false}, {0x002F, true, true},
    {0x003A, true, false}, {0x003B, true, false}, {0x003F, true, false},
    {0x005B, false, true}, {0x005C, false, true}, {0x005D, true, false},
    {0x007B, false, true}, {0x007D, true, false}, {0x00A2, true, false},
    {0x00A3, false, true}, {0x00A5, false, true}, {0x00A7, false, true},
    {0x00A8, true, false}, {0x00A9, true, false}, {0x00AE, true, false},
    {0x00B0, true, false}, {0x00B7, true, true}, {0x02C7, true, false},
    {0x02C9, true, false}, {0x200B, true, false}, {0x2013, true, false},
    {0x2014, true, false}, {0x2015, true, false}, {0x2016, true, false},
    {0x2018, false, true}, {0x2019, true, false}, {0x201C, false, true},
    {0x201D, true, false}, {0x2022, true, false}, {0x2025, true, false},
    {0x2026, true, false}, {0x2027, true, false}, {0x2032, true, false},
    {0x2033, true, false}, {0x2035, false, true}, {0x2103, true, false},
    {0x2122, true, false}, {0x2236, true, false}, {0x2574, true, false},
    {0x266F, false, true}, {0x3001, true, false}, {0x3002, true, false},
    {0x3003, true, false}, {0x3005, true, false}, {0x3008, false, true},
    {0x3009, true, false}, {0x300A, false, true}, {0x300B, true, false},
    {0x300C, false, true}, {0x300D, true, false}, {0x300E, false, true},
    {0x300F, true, false}, {0x3010, false, true}, {0x3011, true, false},
    {0x3012, false, true}, {0x3014, false, true}, {0x3015, true, false},
    {0x3016, false, true}, {0x3017, true, false}, {0x301D, false, true},
    {0x301E, true, false}, {0x301F, true, false}, {0x3041, true, false},
    {0x3043, true, false}, {0x3045, true, false}, {0x3047, true, false},
    {0x3049, true, false}, {0x3063, true, false}, {0x3083, true, false},
    {0x3085, true, false}, {0x3087, true, false}, {0x308E, true, false},
    {0x3099, true, false}, {0x309A, true, false}, {0x309B, true, false},
    {0x309C, true, false}, {0x309D, true, false}, {0x309E, true, false},
    {0x30A1, true, false}, {0x30A3, true, false}, {0x30A5, true, false},
    {0x30A7, true, false}, {0x30A9, true, false}, {0x30C3, true, false},
    {0x30E3, true, false}, {0x30E5, true, false}, {0x30E7, true, false},
    {0x30EE, true, false}, {0x30F5, true, false}, {0x30F6, true, false},
    {0x30FB, true, false}, {0x30FC, true, false}, {0x30FD, true, false},
    {0x30FE, true, false}, {0xFE30, true, false}, {0xFE50, true, false},
    {0xFE51, true, false}, {0xFE52, true, false}, {0xFE54, true, false},
    {0xFE55, true, false}, {0xFE56, true, false}, {0xFE57, true, false},
    {0xFE59, false, true}, {0xFE5A, true, false}, {0xFE5B, false, true},
    {0xFE5C, true, false}, {0xFE5D, false, true}, {0xFE5E, true, false},
    {0xFF01, true, false}, {0xFF02, true, false}, {0xFF04, false, true},
    {0xFF05, true, false}, {0xFF07, true, false}, {0xFF08, false, true},
    {0xFF09, true, false}, {0xFF0C, true, false}, {0xFF0E, true, false},
    {0xFF1A, true, false}, {0xFF1B, true, false}, {0xFF1F, true, false},
    {0xFF20, false, true}, {0xFF3B, false, true}, {0xFF3D, true, false},
    {0xFF40, true, false}, {0xFF5B, false, true}, {0xFF5C, true, false},
    {0xFF5D, true, false}, {0xFF5E, true, false}, {0xFF61, true, false},
    {0xFF64, true, false}, {0xFF70, true, false}, {0xFF9E, true, false},
    {0xFF9F, true, false}, {0xFFE0, true, true}, {0xFFE1, false, true},
    {0xFFE5, false, true}, {0xFFE6, false, true},
};

// Adding or removing a table entry without changing g_iNumBreakCharacters as well fails here at
// compile time, so the search can never read past the table or skip its tail.
static_assert(sizeof(BreakArray) / sizeof(BreakArray[0]) == 146, "the break table has 146 entries");

namespace
{

// Bisection over BreakArray, which only works while the entries stay in ascending code point
// order. The first probe is index 72 (U+3043). A lookup of U+3002 moves hi to 71, then probes 35,
// 53, 44 and 48, and finds the entry at index 50 on the sixth probe.
const BreakInfo* FindBreakInfo(unsigned long c)
{
    // Both bounds are inclusive, so the search ends when lo passes hi.
    int lo = 0;
    int hi = g_iNumBreakCharacters - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        if (BreakArray[mid].character == c)
            return &BreakArray[mid];
        if (BreakArray[mid].character < c)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // A code point missing from the table is neither non-beginning nor non-ending.
    return nullptr;
}

// The Hangul Jamo, Hangul Compatibility Jamo and Hangul Syllables ranges. Each lies inside a range
// that IsEastAsianChar accepts, so only WW_NOHANGULWRAP can take Hangul out of it.
bool IsHangul(unsigned long c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xAC00 && c <= 0xD7A3);
}

// The code points just before pos (prev) and before that (prev2), 0 where the text
// has none. Steps back over UTF-8 continuation bytes, and falls back to a scan from
// the start when the bytes do not decode to pos again (malformed text).
void PrecedingCharacters(const char* start, const char* pos, unsigned long& prev,
                         unsigned long& prev2, int& precedingCount)
{
    prev = 0;
    prev2 = 0;
    precedingCount = 0;
    // With no text before pos, all three outputs stay 0.
    if (start == nullptr || pos == nullptr || pos <= start)
        return;

    // starts[0] will hold the first byte of the character just before pos, and starts[1] the first
    // byte of the one before that.
    const char* starts[2] = {nullptr, nullptr};
    const char* cursor = pos;
    bool consistent = true;
    for (int k = 0; k < 2 && cursor > start; ++k)
    {
        const char* candidate = cursor - 1;
        int steps = 0;
        // The walk stops at start and after five continuation bytes, so a long run of stray
        // continuation bytes cannot pull the candidate far back.
        while (candidate > start && steps < 5 &&
               (static_cast<unsigned char>(*candidate) & 0xC0) == 0x80)
        {
            --candidate;
            ++steps;
        }
        const char* check = candidate;
        utf8::decode_next_unicode_character(&check);
        // Decoding forward from the candidate must land exactly on cursor, or the candidate is not
        // a real character boundary.
        if (check != cursor)
        {
            consistent = false;
            break;
        }
        starts[k] = candidate;
        cursor = candidate;
    }

    if (!consistent)
    {
        // The fallback decodes from start up to pos or the terminator, keeping the last two
        // character starts. This costs time linear in the text before pos.
        const char* p = start;
        const char* last = nullptr;
        const char* beforeLast = nullptr;
        while (p < pos && *p != 0)
        {
            beforeLast = last;
            last = p;
            utf8::decode_next_unicode_character(&p);
        }
        starts[0] = last;
        starts[1] = beforeLast;
    }

    if (starts[0] != nullptr)
    {
        const char* p = starts[0];
        prev = utf8::decode_next_unicode_character(&p);
        precedingCount = 1;
    }
    // precedingCount becomes 2 only when a second character was found, so it is 0, 1 or 2.
    if (starts[1] != nullptr)
    {
        const char* p = starts[1];
        prev2 = utf8::decode_next_unicode_character(&p);
        precedingCount = 2;
    }
}

} // namespace

// A line feed is not white space here, so FindNonWhiteSpaceForward can stop at it and consume only
// one.
bool IsWhiteSpace(unsigned long c)
{
    return c == 0x0009 || c == 0x000D || c == 0x0020 || c == 0x3000;
}

bool IsLineFeed(unsigned long c)
{
    return c == 0x000A;
}

bool IsNonBeginningChar(unsigned long c)
{
    // With WW_PROHIBITION cleared, no character is non-beginning and the table is not searched.
    if ((g_uOption & WW_PROHIBITION) == 0)
        return false;
    const BreakInfo* info = FindBreakInfo(c);
    return info != nullptr && info->nonBeginning;
}

bool IsNonEndingChar(unsigned long c)
{
    if ((g_uOption & WW_PROHIBITION) == 0)
        return false;
    const BreakInfo* info = FindBreakInfo(c);
    return info != nullptr && info->nonEnding;
}

bool IsEastAsianChar(unsigned long c)
{
    // Hangul is excluded before the range test because its ranges fall inside the wider ones. For
    // example, U+AC00 counts as East Asian unless WW_NOHANGULWRAP is set.
    if ((g_uOption & WW_NOHANGULWRAP) != 0 && IsHangul(c))
        return false;
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3000 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFDC);
}

bool CanBreakLineAt(Utf8StringIterator pos, Utf8StringIterator start)
{
    const char* posBytes = pos;
    const char* startBytes = start;
    // A break at the very start would make an empty first line.
    if (posBytes == startBytes)
        return false;

    const unsigned long cur = *pos;
    const unsigned long next = *(pos + 1);
    unsigned long prev = 0;
    unsigned long prev2 = 0;
    int preceding = 0;
    PrecedingCharacters(startBytes, posBytes, prev, prev2, preceding);

    // A space followed by a non-beginning character is refused. After the break, the space would
    // be skipped and that character would open the next line.
    if (IsWhiteSpace(cur) && IsNonBeginningChar(next))
        return false;
    // Pos directly follows a U+0022 that comes after white space. Breaking here would leave that
    // opening quote alone at the end of the line.
    if (preceding >= 2 && IsWhiteSpace(prev2) && prev == 0x22 && !IsWhiteSpace(cur))
        return false;
    // A U+0022 that ends a word and is followed by white space would begin the next line, so a
    // break before it is refused.
    if (!IsWhiteSpace(prev) && cur == 0x22 && IsWhiteSpace(next))
        return false;

    // A break is possible before white space, before or after an East Asian character, or after
    // U+002D. In "well-known" with pos at 'k', prev is U+002D, which is not in the table, so the
    // break is allowed. Before U+3002 the break is refused, because that entry is non-beginning.
    const bool opportunity =
        IsWhiteSpace(cur) || IsEastAsianChar(cur) || IsEastAsianChar(prev) || prev == 0x2D;
    return opportunity && !IsNonBeginningChar(cur) && !IsNonEndingChar(prev);
}

Utf8StringIterator FindNonWhiteSpaceForward(Utf8StringIterator pos)
{
    // The loop advances one whole character per step and stops at the terminator.
    while (*pos != 0 && IsWhiteSpace(*pos))
        pos++;
    // Only one line feed is consumed, so two feeds in a row still produce an empty line.
    if (IsLineFeed(*pos))
        pos++;
    // Callers must test for the null iterator that marks the end of the text.
    if (*pos == 0)
        return Utf8StringIterator(nullptr);
    return pos;
}

void SetOption(unsigned long option)
{
    // Replaces the whole mask rather than adding bits, and affects every later call in the
    // process.
    g_uOption = option;
}

unsigned long GetOption()
{
    return g_uOption;
}

} // namespace WordWrap
} // namespace Ombrel
