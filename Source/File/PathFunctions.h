#pragma once
// File paths held as AsciiString: tokenizing, normalising, joining, parent folder,
// relative path and the folder/extension split. Input may use '/' or '\'; results
// always use '/'.

#include <vector>

#include "Source/Types/AsciiString.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

// The backslash, then the slash.
extern const AsciiString g_PathSeperators[2];

// dend: where the file name starts; fend: where the extension starts (the path's
// length when there is none). Refers to the path it describes, which must outlive it.
struct PathElements
{
    PathElements(const AsciiString& p, int d, int f) : dend(d), fend(f), path(p) {}

    // The extension with its dot; empty when there is none. (Spelled as callers use it.)
    AsciiString Extention() const;
    // The path without its extension.
    AsciiString DirAndName() const;

    int dend;
    int fend;
    const AsciiString& path;
};

std::vector<AsciiString> Tokenize(const AsciiString& str, const AsciiString* seperators,
                                  u32 numSeperators, bool keepEmptyTokens);
std::vector<AsciiString> Tokenize(const AsciiString& str, const std::vector<AsciiString>& seperators,
                                  bool keepEmptyTokens);
std::vector<AsciiString> Tokenize(const AsciiString& str, const AsciiString (&seperators)[2],
                                  bool keepEmptyTokens);

// A drive name such as "c:". The token must not be empty.
bool IsRootToken(const AsciiString& token);
bool IsThisFolderToken(const AsciiString& token);
bool IsParentFolderToken(const AsciiString& token);

// At most count tokens from start, joined with '/'.
AsciiString PathFromTokens(const std::vector<AsciiString>& tokens, u32 start, u32 count);

// Drops "." and resolves ".." where it can; unresolvable ".." stay at the front.
AsciiString PathNormalize(const AsciiString& path);
AsciiString PathConcatenate(const AsciiString& lhs, const AsciiString& rhs);
AsciiString PathGetRelative(const AsciiString& file, const AsciiString& base);
AsciiString PathGetParent(const AsciiString& path);
PathElements PathGetElements(const AsciiString& path);

// Paths need no fixing on this platform.
const char* FixPathForLinux(const char* path);
AsciiString FixPathForLinux(const AsciiString& path);

} // namespace Ombrel
