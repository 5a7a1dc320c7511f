/*
 * Reorders one paragraph of wide characters in place from logical to display order, following the
 * steps of the Unicode bidirectional algorithm over classes taken from a 128-entry table.
 * BIDI_Process cuts the text after its first paragraph separator and picks a base level.
 * ResolveExplicit and then ResolveImplicit fill a class vector and a level vector that they share.
 * The text is then split into lines, and each line goes through ResolveWhitespace, MirrorLine and
 * ReorderLine in that order, writing into the caller's buffer.
 */
#include "Source/Font/BIDI.h"

#include <cstddef>
#include <vector>

namespace
{

// IsRemoved relies on RLO, RLE, LRO, LRE and PDF being consecutive in this order.
enum BidiClass
{
    ON = 0,
    L,
    R,
    AN,
    EN,
    AL,
    NSM,
    CS,
    ES,
    ET,
    BN,
    S,
    WS,
    B,
    RLO,
    RLE,
    LRO,
    LRE,
    PDF
};

// Deepest level an explicit code may open; it also sizes the stack in ResolveExplicit and lets the
// implicit step reach at most 62.
const int MAX_LEVEL = 61;
// Lines of the paragraph end after this character.
const wchar_t LINE_SEPARATOR = 0x15;

// Indexed by the character's lowest 7 bits.
const unsigned char s_asciiClass[128] = {
    BN,  BN,  BN,  BN,  L,   R,   BN,  BN,  BN,  S,   B,   S,   WS,  B,   BN,  BN,  // 00
    LRO, LRE, PDF, RLO, RLE, WS,  L,   R,   BN,  BN,  BN,  BN,  B,   B,   B,   S,   // 10
    WS,  ON,  ON,  ET,  ET,  ET,  ON,  ON,  ON,  ON,  ON,  ES,  CS,  ES,  CS,  ES,  // 20
    EN,  EN,  EN,  EN,  EN,  EN,  AN,  AN,  AN,  AN,  CS,  ON,  ON,  ON,  ON,  ON,  // 30
    ON,  AL,  AL,  AL,  AL,  AL,  AL,  R,   R,   R,   R,   R,   R,   R,   R,   R,   // 40
    R,   R,   R,   R,   R,   R,   R,   R,   R,   R,   R,   LRE, ON,  RLE, PDF, S,   // 50
    NSM, L,   L,   L,   L,   L,   L,   L,   L,   L,   L,   L,   L,   L,   L,   L,   // 60
    L,   L,   L,   L,   L,   L,   L,   L,   L,   L,   L,   LRO, B,   RLO, BN,  ON,  // 70
};

// Only the lowest 7 bits pick the class, so every wchar_t value shares its class with one 7-bit
// code, e.g. 0x141 is classed as 0x41.
int ClassOf(wchar_t c)
{
    return s_asciiClass[static_cast<unsigned long>(c) & 0x7F];
}

// Next odd level above: 0 gives 1, 1 gives 3.
int LeastGreaterOdd(int level)
{
    return (level & 1) ? level + 2 : level + 1;
}

// Next even level above: 0 gives 2, 1 gives 2.
int LeastGreaterEven(int level)
{
    return (level & 1) ? level + 1 : level + 2;
}

int DirectionOfLevel(int level)
{
    return (level & 1) ? R : L;
}

// Characters that the level runs skip and that later take the level of the character before them.
bool IsRemoved(int cls)
{
    return cls == BN || (cls >= RLO && cls <= PDF);
}

// Numbers count as right-to-left here; on false, direction is left unchanged, so callers can
// preset a default such as sor or eor.
bool IsStrongForNeutrals(int cls, int& direction)
{
    switch (cls)
    {
    case L:
        direction = L;
        return true;
    case R:
    case AL:
    case EN:
    case AN:
        direction = R;
        return true;
    default:
        return false;
    }
}

// X1-X9: embedding levels from the explicit codes, which are then removed (class BN).
void ResolveExplicit(int baseLevel, std::vector<int>& cls, std::vector<int>& levels)
{
    struct Entry
    {
        int level;
        int override;
    };
    // Each push raises the level by at least one and levels stop at MAX_LEVEL, so depth stays
    // below MAX_LEVEL + 2.
    Entry stack[MAX_LEVEL + 2];
    int depth = 0;
    int level = baseLevel;
    int override = ON;
    // Codes that could not push; a PDF cancels one of these before it pops the stack.
    int overflow = 0;

    for (std::size_t i = 0; i < cls.size(); ++i)
    {
        const int c = cls[i];
        if (c == RLE || c == LRE || c == RLO || c == LRO)
        {
            // At level 61 every code overflows, since next is 62 or 63; at 60 an RLE still opens
            // 61.
            const int next = (c == RLE || c == RLO) ? LeastGreaterOdd(level) : LeastGreaterEven(level);
            if (next <= MAX_LEVEL && overflow == 0)
            {
                stack[depth].level = level;
                stack[depth].override = override;
                ++depth;
                level = next;
                override = (c == RLO) ? R : (c == LRO) ? L : ON;
            }
            else
            {
                ++overflow;
            }
            levels[i] = level;
            cls[i] = BN;
        }
        else if (c == PDF)
        {
            if (overflow > 0)
                --overflow;
            else if (depth > 0)
            {
                --depth;
                level = stack[depth].level;
                override = stack[depth].override;
            }
            levels[i] = level;
            cls[i] = BN;
        }
        else
        {
            levels[i] = level;
            // Under an override every other character's class becomes L or R, except ones already
            // BN.
            if (override != ON && c != BN)
                cls[i] = override;
        }
    }
}

// W1-W7, N1-N2 and I1-I2 on one run of characters at the same level, with the removed
// characters skipped.
void ResolveRun(const std::vector<std::size_t>& run, int level, int sor, int eor, std::vector<int>& cls,
                std::vector<int>& levels)
{
    const std::size_t n = run.size();
    if (n == 0)
        return;
    // Returns the class of the run's k-th character by reference, so the steps below rewrite cls
    // directly and each sees the previous step's results.
    auto at = [&](std::size_t k) -> int& { return cls[run[k]]; };

    // W1
    int previous = sor;
    for (std::size_t k = 0; k < n; ++k)
    {
        // previous holds the already-replaced class, so a chain of NSMs all follow the first class
        // before it, or sor.
        if (at(k) == NSM)
            at(k) = previous;
        previous = at(k);
    }
    // W2, W3
    int lastStrong = sor;
    for (std::size_t k = 0; k < n; ++k)
    {
        const int c = at(k);
        // lastStrong follows original classes, so every EN after an AL becomes AN, even with other
        // numbers between them.
        if (c == EN && lastStrong == AL)
            at(k) = AN;
        if (c == L || c == R || c == AL)
            lastStrong = c;
    }
    for (std::size_t k = 0; k < n; ++k)
        if (at(k) == AL)
            at(k) = R;
    // W4
    for (std::size_t k = 1; k + 1 < n; ++k)
    {
        const int c = at(k);
        // before may already have been rewritten in this pass, so EN CS EN CS EN becomes all EN.
        const int before = at(k - 1);
        const int after = at(k + 1);
        if (c == ES && before == EN && after == EN)
            at(k) = EN;
        else if (c == CS && before == EN && after == EN)
            at(k) = EN;
        else if (c == CS && before == AN && after == AN)
            at(k) = AN;
    }
    // W5
    for (std::size_t k = 0; k < n; ++k)
    {
        if (at(k) != ET)
            continue;
        std::size_t end = k;
        while (end < n && at(end) == ET)
            ++end;
        // A whole ET stretch becomes EN if either neighbour is EN; k then jumps to its last ET.
        const bool touchesEN = (k > 0 && at(k - 1) == EN) || (end < n && at(end) == EN);
        if (touchesEN)
            for (std::size_t j = k; j < end; ++j)
                at(j) = EN;
        k = end - 1;
    }
    // W6
    for (std::size_t k = 0; k < n; ++k)
    {
        const int c = at(k);
        if (c == ES || c == ET || c == CS)
            at(k) = ON;
    }
    // W7
    lastStrong = sor;
    for (std::size_t k = 0; k < n; ++k)
    {
        const int c = at(k);
        if (c == EN && lastStrong == L)
            at(k) = L;
        if (c == L || c == R)
            lastStrong = c;
    }
    // N1, N2: separators and white space count as other neutrals here.
    for (std::size_t k = 0; k < n; ++k)
    {
        int direction = ON;
        if (IsStrongForNeutrals(at(k), direction))
            continue;
        std::size_t end = k;
        while (end < n && !IsStrongForNeutrals(at(end), direction))
            ++end;
        int before = sor;
        if (k > 0)
            IsStrongForNeutrals(at(k - 1), before);
        int after = eor;
        if (end < n)
            IsStrongForNeutrals(at(end), after);
        // Example at level 0: R ON ON L gives before R and after L, which differ, so both ON
        // become L, the level's direction.
        const int resolved = (before == after) ? before : DirectionOfLevel(level);
        for (std::size_t j = k; j < end; ++j)
            at(j) = resolved;
        k = end - 1;
    }
    // I1, I2
    for (std::size_t k = 0; k < n; ++k)
    {
        const int c = at(k);
        int& lv = levels[run[k]];
        // Only L, R, EN and AN remain here. At level 2, R gives 3 and EN or AN give 4; at level 1,
        // L, EN or AN give 2.
        if ((level & 1) == 0)
        {
            if (c == R)
                lv = level + 1;
            else if (c == AN || c == EN)
                lv = level + 2;
            else
                lv = level;
        }
        else
        {
            lv = (c == L || c == EN || c == AN) ? level + 1 : level;
        }
    }
}

void ResolveImplicit(int baseLevel, std::vector<int>& cls, std::vector<int>& levels)
{
    const std::size_t n = cls.size();
    // The level runs, over the characters that were not removed.
    std::vector<std::size_t> kept;
    kept.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // S and WS are neutral for the run steps; ResolveWhitespace reads their classes again from
        // the text.
        if (cls[i] == S || cls[i] == WS)
            cls[i] = ON;
        if (!IsRemoved(cls[i]))
            kept.push_back(i);
    }
    // ResolveRun overwrites levels, so run bounds and sor/eor read this copy of the explicit
    // levels.
    const std::vector<int> embedding = levels;

    std::size_t k = 0;
    while (k < kept.size())
    {
        const int level = embedding[kept[k]];
        std::vector<std::size_t> run;
        std::size_t end = k;
        // A run joins kept characters of one level even when removed characters lie between them.
        while (end < kept.size() && embedding[kept[end]] == level)
            run.push_back(kept[end++]);
        const int previousLevel = (k == 0) ? baseLevel : embedding[kept[k - 1]];
        const int nextLevel = (end == kept.size()) ? baseLevel : embedding[kept[end]];
        // Taken from the higher of the run's level and its neighbour's, or the base level at the
        // edges: a level-2 run after a level-1 run gives 2, so L.
        const int sor = DirectionOfLevel(level > previousLevel ? level : previousLevel);
        const int eor = DirectionOfLevel(level > nextLevel ? level : nextLevel);
        ResolveRun(run, level, sor, eor, cls, levels);
        k = end;
    }

    // Removed characters take the level of the character before them.
    int last = baseLevel;
    // Removed characters with nothing kept before them get the base level.
    for (std::size_t i = 0; i < n; ++i)
    {
        if (IsRemoved(cls[i]))
            levels[i] = last;
        else
            last = levels[i];
    }
}

// L1 on one line, with the characters' original classes.
void ResolveWhitespace(int baseLevel, const wchar_t* text, int* levels, int count)
{
    // Start of the open stretch of white space and removed characters, or -1 when none is open.
    int trailingStart = -1;
    for (int i = 0; i < count; ++i)
    {
        const int c = ClassOf(text[i]);
        if (c == WS || IsRemoved(c))
        {
            if (trailingStart < 0)
                trailingStart = i;
        }
        else if (c == S || c == B)
        {
            // A segment or paragraph separator and the stretch right before it go back to the base
            // level.
            const int from = trailingStart < 0 ? i : trailingStart;
            for (int j = from; j <= i; ++j)
                levels[j] = baseLevel;
            trailingStart = -1;
        }
        else
        {
            trailingStart = -1;
        }
    }
    // A stretch that reaches the end of the line also goes back to the base level.
    if (trailingStart >= 0)
        for (int j = trailingStart; j < count; ++j)
            levels[j] = baseLevel;
}

void MirrorLine(wchar_t* text, const int* levels, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Only characters at odd, right-to-left levels get their bracket or angle swapped.
        if ((levels[i] & 1) == 0)
            continue;
        switch (text[i])
        {
        case L'<':
            text[i] = L'>';
            break;
        case L'>':
            text[i] = L'<';
            break;
        case L'(':
            text[i] = L')';
            break;
        case L')':
            text[i] = L'(';
            break;
        default:
            break;
        }
    }
}

// L2: from the highest level down to the lowest odd level, reverse every run at that
// level or above.
void ReorderLine(wchar_t* text, int* levels, int count)
{
    int highest = 0;
    // Starts above any level the implicit step can give, so a line with no odd level skips the
    // loop below and keeps its order.
    int lowestOdd = MAX_LEVEL + 2;
    for (int i = 0; i < count; ++i)
    {
        if (levels[i] > highest)
            highest = levels[i];
        if ((levels[i] & 1) && levels[i] < lowestOdd)
            lowestOdd = levels[i];
    }
    for (int level = highest; level >= lowestOdd; --level)
    {
        int i = 0;
        while (i < count)
        {
            if (levels[i] < level)
            {
                ++i;
                continue;
            }
            int end = i;
            while (end < count && levels[end] >= level)
                ++end;
            // Levels move with the characters, so lower passes see runs where they now lie.
            // Example: levels 0 1 1 2 2 reverse positions 3..4 at level 2, then 1..4 at level 1.
            for (int a = i, b = end - 1; a < b; ++a, --b)
            {
                const wchar_t t = text[a];
                text[a] = text[b];
                text[b] = t;
                const int tl = levels[a];
                levels[a] = levels[b];
                levels[b] = tl;
            }
            i = end;
        }
    }
}

} // namespace

int BIDI_Process(wchar_t* text, int count)
{
    // Returns the number of characters processed; characters after the first paragraph separator
    // are left untouched.
    if (text == nullptr || count <= 0)
        return 0;

    // The text is cut just after the first character classed B, which stays in the paragraph.
    int length = count;
    for (int i = 0; i < count; ++i)
    {
        if (ClassOf(text[i]) == B)
        {
            length = i + 1;
            break;
        }
    }

    std::vector<int> cls(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        cls[i] = ClassOf(text[i]);
    // The final separator is treated as removed; ResolveWhitespace still reads it as B from the
    // text and sets it to the base level.
    if (cls[length - 1] == B)
        cls[length - 1] = BN;

    // Base level is 1 if the first L, R or AL found is R or AL, else 0, also when none is found.
    int baseLevel = 0;
    for (int i = 0; i < length; ++i)
    {
        if (cls[i] == L)
            break;
        if (cls[i] == R || cls[i] == AL)
        {
            baseLevel = 1;
            break;
        }
    }

    std::vector<int> levels(static_cast<std::size_t>(length), baseLevel);
    ResolveExplicit(baseLevel, cls, levels);
    ResolveImplicit(baseLevel, cls, levels);

    int lineStart = 0;
    for (int i = 0; i < length; ++i)
    {
        // A line ends at a character equal to LINE_SEPARATOR, compared by value and not by class,
        // or at the paragraph's last character; the separator stays in the line it ends.
        if (text[i] != LINE_SEPARATOR && i != length - 1)
            continue;
        const int lineLength = i + 1 - lineStart;
        // Must run before ReorderLine, since it pairs characters with levels in logical order.
        ResolveWhitespace(baseLevel, text + lineStart, &levels[lineStart], lineLength);
        MirrorLine(text + lineStart, &levels[lineStart], lineLength);
        ReorderLine(text + lineStart, &levels[lineStart], lineLength);
        lineStart = i + 1;
    }
    return length;
}
