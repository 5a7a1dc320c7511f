/*
 * Splits paths into tokens on either separator and rebuilds them joined with '/', and the
 * normalising, joining, parent and relative functions all build on this. PathGetElements scans the
 * raw string instead. Tokenizing drops a leading separator, so "/usr/lib" normalises to "usr/lib"
 * and its parent is "usr".
 */
#include "Source/File/PathFunctions.h"

#include <cstring>

namespace Ombrel
{

const AsciiString g_PathSeperators[2] = {AsciiString("\\"), AsciiString("/")};

AsciiString PathElements::Extention() const
{
    return path.Substring(fend, -1);
}

AsciiString PathElements::DirAndName() const
{
    return path.Substring(0, fend);
}

std::vector<AsciiString> Tokenize(const AsciiString& str, const AsciiString* seperators,
                                  u32 numSeperators, bool keepEmptyTokens)
{
    std::vector<AsciiString> result;
    AsciiString current;
    bool tokenStart = true;
    const u32 length = str.Length();
    const char* text = str.c_str();

    u32 pos = 0;
    while (pos < length)
    {
        bool matched = false;
        // At each position the first matching separator is consumed, skipping empty ones and ones
        // longer than the rest; otherwise one character joins the current token.
        for (u32 s = 0; s < numSeperators; ++s)
        {
            const u32 sepLength = seperators[s].Length();
            if (sepLength == 0 || sepLength > length - pos)
                continue;
            if (memcmp(text + pos, seperators[s].c_str(), sepLength) != 0)
                continue;
            pos += sepLength;
            // With keepEmptyTokens false, runs of separators yield nothing: "a//b" gives "a","b";
            // with it true they give "a","","b".
            if (!current.IsEmpty() || keepEmptyTokens)
            {
                result.push_back(current);
                current = AsciiString::EmptyString;
                tokenStart = true;
            }
            matched = true;
            break;
        }
        if (!matched)
        {
            current.Append(text[pos]);
            tokenStart = false;
            ++pos;
        }
    }
    // When empty tokens are kept, tokenStart keeps the token after a trailing separator: "a/"
    // gives "a","" and an empty string gives one empty token.
    if (!current.IsEmpty() || (keepEmptyTokens && tokenStart))
        result.push_back(current);
    return result;
}

std::vector<AsciiString> Tokenize(const AsciiString& str, const std::vector<AsciiString>& seperators,
                                  bool keepEmptyTokens)
{
    return Tokenize(str, seperators.empty() ? nullptr : &seperators[0], (u32)seperators.size(),
                    keepEmptyTokens);
}

std::vector<AsciiString> Tokenize(const AsciiString& str, const AsciiString (&seperators)[2],
                                  bool keepEmptyTokens)
{
    return Tokenize(str, seperators, 2, keepEmptyTokens);
}

bool IsRootToken(const AsciiString& token)
{
    return token.Length() > 0 && token[token.Length() - 1] == ':';
}

bool IsThisFolderToken(const AsciiString& token)
{
    return token.Equals(".");
}

bool IsParentFolderToken(const AsciiString& token)
{
    return token.Equals("..");
}

AsciiString PathFromTokens(const std::vector<AsciiString>& tokens, u32 start, u32 count)
{
    AsciiString result;
    const u32 total = (u32)tokens.size();
    if (start >= total || count == 0)
        return result;
    if (count > total - start)
        count = total - start;
    for (u32 i = 0; i < count; ++i)
    {
        if (i > 0)
            result.Append('/');
        result.Append(tokens[start + i]);
    }
    return result;
}

AsciiString PathNormalize(const AsciiString& path)
{
    const std::vector<AsciiString> tokens = Tokenize(path, g_PathSeperators, false);
    std::vector<AsciiString> kept;
    kept.reserve(tokens.size());
    for (const AsciiString& token : tokens)
    {
        if (IsThisFolderToken(token))
            continue;
        if (IsParentFolderToken(token))
        {
            // A ".." cancels the last kept name but not an earlier unresolved "..":
            // "a/./b/../../../c" keeps a and b, pops both, keeps "..", and ends as "../c".
            if (!kept.empty() && !IsParentFolderToken(kept.back()))
                kept.pop_back();
            else
                kept.push_back(token);
            continue;
        }
        kept.push_back(token);
    }
    return PathFromTokens(kept, 0, (u32)kept.size());
}

AsciiString PathConcatenate(const AsciiString& lhs, const AsciiString& rhs)
{
    // An empty side only adds a separator that tokenizing drops, so PathConcatenate("", "x") is
    // "x".
    return PathNormalize(lhs + '/' + rhs);
}

AsciiString PathGetRelative(const AsciiString& file, const AsciiString& base)
{
    const std::vector<AsciiString> fileTokens = Tokenize(PathNormalize(file), g_PathSeperators, false);
    const std::vector<AsciiString> baseTokens = Tokenize(PathNormalize(base), g_PathSeperators, false);

    size_t common = 0;
    const size_t shorter = fileTokens.size() < baseTokens.size() ? fileTokens.size() : baseTokens.size();
    while (common < shorter && fileTokens[common].EqualsI(baseTokens[common]))
        ++common;

    AsciiString result;
    // Tokens match without case, and each base folder past the shared prefix adds one "../":
    // "a/b/c.txt" against base "A/d" gives "../b/c.txt".
    for (size_t i = common; i < baseTokens.size(); ++i)
        result.Append(AsciiString("../"));
    result.Append(PathFromTokens(fileTokens, (u32)common, (u32)(fileTokens.size() - common)));
    return result;
}

AsciiString PathGetParent(const AsciiString& path)
{
    const std::vector<AsciiString> tokens = Tokenize(path, g_PathSeperators, false);
    // A single name or an empty path has no parent and gives an empty string.
    if (tokens.size() < 2)
        return AsciiString();
    return PathFromTokens(tokens, 0, (u32)tokens.size() - 1);
}

PathElements PathGetElements(const AsciiString& path)
{
    const int n = (int)path.Length();
    int fend = n;
    // A separator met before any dot means no extension, so fend is the length; otherwise the last
    // dot is fend and the nearest separator before it sets dend: "dir/name.tar.gz" gives dend 4
    // and ".gz".
    for (int i = n; i >= 0; --i)
    {
        const char c = path[(u32)i];
        if (c == '/' || c == '\\')
            return PathElements(path, i + 1, n);
        if (c == '.')
        {
            fend = i;
            break;
        }
    }
    int dend = 0;
    for (int i = fend - 1; i >= 0; --i)
    {
        const char c = path[(u32)i];
        if (c == '/' || c == '\\')
        {
            dend = i + 1;
            break;
        }
    }
    return PathElements(path, dend, fend);
}

const char* FixPathForLinux(const char* path)
{
    // The same pointer comes back, so it lives exactly as long as the caller's string.
    return path;
}

AsciiString FixPathForLinux(const AsciiString& path)
{
    return path;
}

} // namespace Ombrel
