#pragma once
// The line-break rules of all text layout: white space and line feeds, the East Asian
// prohibitions on beginning and ending a line, and where a line may end.

#include "Source/Types/Utf8String.h"

namespace Ombrel
{
namespace WordWrap
{

enum WordWrapOptions
{
    WW_PROHIBITION = 1,
    // Hangul breaks at spaces like Latin words, not between syllables.
    WW_NOHANGULWRAP = 4
};

struct BreakInfo
{
    unsigned long character;
    bool nonBeginning;
    bool nonEnding;
};

extern unsigned long g_uOption;
extern const int g_iNumBreakCharacters;
// Sorted by code point, searched by bisection.
extern const BreakInfo BreakArray[];

bool IsWhiteSpace(unsigned long c);
bool IsLineFeed(unsigned long c);
bool IsNonBeginningChar(unsigned long c);
bool IsNonEndingChar(unsigned long c);
bool IsEastAsianChar(unsigned long c);

// Whether a line may end just before the character at pos in the text starting at start.
bool CanBreakLineAt(Utf8StringIterator pos, Utf8StringIterator start);

// Skips white space and then one line feed; an iterator over no text at the end.
Utf8StringIterator FindNonWhiteSpaceForward(Utf8StringIterator pos);

void SetOption(unsigned long option);
unsigned long GetOption();

} // namespace WordWrap
} // namespace Ombrel
