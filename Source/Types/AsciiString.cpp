/*
 * Keeps the characters and a terminating zero in one MicroBuffer, with a cached hash in m_hash
 * where 0 means "not computed". Every change to the characters clears m_hash, and Hash() fills it
 * again on demand through StringHash. Appends go through Grow, which checks the new length,
 * resizes, and returns the old length so the caller can copy into the new tail. Equality and
 * ordering test the length first, then the hash, and only then the bytes.
 */
#include "Source/Types/AsciiString.h"

#include "Source/File/StringHash.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace Ombrel
{

namespace
{

// Shifts only 'A' to 'Z' to 'a' to 'z'. Every other byte, including bytes above 127, is returned
// unchanged, so the result does not depend on the locale.
inline char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
}

// Compares exactly count bytes and does not stop at a zero byte.
bool BytesEqualI(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

} // namespace

const AsciiString AsciiString::EmptyString(nullptr);

// Only tab and space count, so Trim keeps newlines and carriage returns.
bool IsWhitespace(char c)
{
    return c == '\t' || c == ' ';
}

AsciiString::AsciiString(const char* string) : m_hash(0)
{
    Set(string);
}

AsciiString::AsciiString(const char* string, u32 numChars) : m_hash(0)
{
    Set(string, numChars);
}

AsciiString::AsciiString(const AsciiString& copy) : m_hash(0)
{
    Set(copy);
}

AsciiString::~AsciiString()
{
}

// Returning early when the length is unchanged keeps the contents and the cached hash.
void AsciiString::Resize(u32 newLength)
{
    if (newLength == Length())
        return;
    // The count (length plus terminator) must fit in 32 bits: fail like any other
    // allocation that cannot be made instead of wrapping to an empty block.
    if (newLength == 0xFFFFFFFFu)
        throw std::bad_alloc();
    m_hash = 0;
    m_buffer.Resize(newLength + 1, newLength);
    // The terminator is written at the new end, so c_str() stays terminated after growing or
    // shrinking; for example, Resize(5) on "ab" puts the zero at index 5.
    m_buffer[newLength] = 0;
}

void AsciiString::Set(const char* string)
{
    m_hash = 0;
    if (string == nullptr)
    {
        Resize(0);
        return;
    }
    Set(string, static_cast<u32>(strlen(string)));
}

void AsciiString::Set(const char* string, u32 numChars)
{
    m_hash = 0;
    if (string == nullptr)
    {
        Resize(0);
        return;
    }
    // A source inside our own characters would be freed or moved by the resize.
    const char* own = m_buffer.Ptr();
    // For example, s.Set(s.c_str() + 2, 3) takes this path: the three characters are copied out
    // before the buffer is touched.
    if (m_buffer.Count() != 0 && string >= own && string < own + m_buffer.Count())
    {
        AsciiString copy(string, numChars);
        Set(copy);
        return;
    }
    // numChars bytes are copied as they are, zero bytes included; the terminator comes from
    // Resize.
    Resize(numChars);
    if (numChars != 0)
        memcpy(m_buffer.Ptr(), string, numChars);
}

void AsciiString::Set(const AsciiString& string)
{
    if (&string == this)
        return;
    Resize(string.Length());
    // The hash is copied after Resize has cleared it, which is valid because the bytes are now
    // identical.
    m_hash = string.m_hash;
    if (string.Length() != 0)
        memcpy(m_buffer.Ptr(), string.c_str(), string.Length());
}

void AsciiString::SetChar(u32 idx, char c)
{
    m_buffer[idx] = c;
    m_hash = 0;
}

u32 AsciiString::Hash() const
{
    // m_hash is mutable, so a const string can cache its hash.
    if (m_hash == 0 && !IsEmpty())
        m_hash = StringHash(c_str());
    return m_hash;
}

u32 AsciiString::GetCStrHash(const char* cstr)
{
    // Null and empty both give 0, the same value Hash() keeps for an empty string, so comparing
    // with "" succeeds.
    if (cstr == nullptr || cstr[0] == 0)
        return 0;
    return StringHash(cstr);
}

u32 AsciiString::Grow(u32 extra)
{
    const u32 oldLength = Length();
    // Keeps the new length at or below 0xFFFFFFFE, so the length plus the terminator fits in a
    // u32; for example, a length of 0xFFFFFFF0 plus 0x10 throws here.
    if (extra > 0xFFFFFFFEu - oldLength)
        throw std::bad_alloc();
    m_hash = 0;
    Resize(oldLength + extra);
    return oldLength;
}

// The bytes must not lie inside this string, because Grow may move the buffer; the callers here
// pass local buffers.
void AsciiString::AppendBytes(const char* bytes, u32 count)
{
    if (count == 0)
        return;
    const u32 oldLength = Grow(count);
    memcpy(m_buffer.Ptr() + oldLength, bytes, count);
}

void AsciiString::Append(char c)
{
    const u32 oldLength = Grow(1);
    // Resize has already placed the terminator after the new character.
    m_buffer[oldLength] = c;
}

void AsciiString::Append(const AsciiString& str)
{
    const u32 count = str.Length();
    if (count == 0)
        return;
    const u32 oldLength = Grow(count);
    // Read str only after the resize: appending a string to itself finds its
    // characters at the start of the new block.
    memcpy(m_buffer.Ptr() + oldLength, str.c_str(), count);
}

void AsciiString::AppendInt(int i)
{
    // 32 bytes hold any int printed with %d, which takes at most 11 characters.
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%d", i);
    AppendBytes(buffer, static_cast<u32>(strlen(buffer)));
}

void AsciiString::AppendU32(u32 i)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%u", i);
    AppendBytes(buffer, static_cast<u32>(strlen(buffer)));
}

void AsciiString::AppendDEC32(dec32 v)
{
    char buffer[32];
    // Printed with six decimals, so 1.5 appends "1.500000".
    snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(v));
    AppendBytes(buffer, static_cast<u32>(strlen(buffer)));
}

AsciiString AsciiString::operator+(const AsciiString& str) const
{
    AsciiString result(*this);
    result += str;
    return result;
}

AsciiString AsciiString::operator+(char c) const
{
    AsciiString result(*this);
    result += c;
    return result;
}

// Appends the number as decimal digits, so "a" + 7u gives "a7".
AsciiString AsciiString::operator+(u32 i) const
{
    AsciiString result(*this);
    result += i;
    return result;
}

bool AsciiString::Equals(const char* string, size_t strLen, u32 hash) const
{
    // The length and the hash are cheap rejections; the hash passed in must be computed the way
    // Hash() computes it, or equal text is rejected.
    if (Length() != strLen || Hash() != hash)
        return false;
    return strLen == 0 || memcmp(c_str(), string, strLen) == 0;
}

bool AsciiString::Equals(const AsciiString& rhs) const
{
    return Equals(rhs.c_str(), rhs.Length(), rhs.Hash());
}

bool AsciiString::Equals(const char* string) const
{
    // A null text is the empty text, as in the constructors.
    if (string == nullptr)
        string = "";
    return Equals(string, strlen(string), GetCStrHash(string));
}

bool AsciiString::EqualsI(const char* string, size_t strLen, u32 hash) const
{
    // A case-insensitive match is reported only when both spellings hash to the same value.
    if (Length() != strLen || Hash() != hash)
        return false;
    return BytesEqualI(c_str(), string, strLen);
}

bool AsciiString::EqualsI(const AsciiString& rhs) const
{
    return EqualsI(rhs.c_str(), rhs.Length(), rhs.Hash());
}

bool AsciiString::EqualsI(const char* string) const
{
    if (string == nullptr)
        string = "";
    return EqualsI(string, strlen(string), GetCStrHash(string));
}

// Shorter strings sort first, so "zz" comes before "aaa"; at equal lengths the hash decides before
// the bytes. The last step returns memcmp's value, so callers should test its sign only.
int AsciiString::Compare(const AsciiString& rhs) const
{
    if (Length() != rhs.Length())
        return Length() < rhs.Length() ? -1 : 1;
    const u32 lhsHash = Hash();
    const u32 rhsHash = rhs.Hash();
    if (lhsHash != rhsHash)
        return lhsHash < rhsHash ? -1 : 1;
    return Length() == 0 ? 0 : memcmp(c_str(), rhs.c_str(), Length());
}

int AsciiString::CompareI(const AsciiString& rhs) const
{
    if (Length() != rhs.Length())
        return Length() < rhs.Length() ? -1 : 1;
    const u32 lhsHash = Hash();
    const u32 rhsHash = rhs.Hash();
    if (lhsHash != rhsHash)
        return lhsHash < rhsHash ? -1 : 1;
    const char* lhsText = c_str();
    const char* rhsText = rhs.c_str();
    // The loop stops at the first zero byte; with equal lengths, this is at the latest the shared
    // terminator at index Length().
    for (u32 i = 0;; ++i)
    {
        const char l = LowerAscii(lhsText[i]);
        const char r = LowerAscii(rhsText[i]);
        if (l != r)
            return l < r ? -1 : 1;
        if (l == 0)
            return 0;
    }
}

// Case-sensitive; an empty suffix matches and a null suffix does not.
bool AsciiString::EndsWith(const char* string) const
{
    if (string == nullptr)
        return false;
    const size_t count = strlen(string);
    if (count > Length())
        return false;
    return memcmp(c_str() + Length() - count, string, count) == 0;
}

AsciiString AsciiString::Substring(int iStart, int iEnd) const
{
    // For example, "abcdef".Substring(2, -1) gives "cdef".
    if (iEnd == -1)
        iEnd = static_cast<int>(Length());
    if (iEnd <= iStart)
        return AsciiString();
    return AsciiString(c_str() + iStart, static_cast<u32>(iEnd - iStart));
}

AsciiString AsciiString::ToLowercase() const
{
    AsciiString result(*this);
    // GetPtr clears the copy's hash before its characters are lowered.
    char* text = result.GetPtr();
    for (u32 i = 0; i < result.Length(); ++i)
        text[i] = LowerAscii(text[i]);
    return result;
}

AsciiString AsciiString::ReplaceAll(char character, char replacement) const
{
    AsciiString result(*this);
    for (u32 i = 0; i < result.Length(); ++i)
    {
        if (result[i] == character)
            result.SetChar(i, replacement);
    }
    return result;
}

// Scanning stops at an embedded zero byte, so characters after it are never found; LastIndexOf
// scans the whole length.
int AsciiString::IndexOf(char ch) const
{
    const char* text = c_str();
    for (u32 i = 0; i < Length(); ++i)
    {
        if (text[i] == ch)
            return static_cast<int>(i);
        if (text[i] == 0)
            break;
    }
    return -1;
}

int AsciiString::LastIndexOf(char ch) const
{
    const char* text = c_str();
    // Counting down from Length() to 1 and reading i - 1 avoids wrapping the unsigned index below
    // zero.
    for (u32 i = Length(); i > 0; --i)
    {
        if (text[i - 1] == ch)
            return static_cast<int>(i - 1);
    }
    return -1;
}

// With "  " as indentStr and IS_Whole, "a\nb" becomes "  a\n  b"; a text ending in '\n' also gets
// the indent after its last line end.
AsciiString AsciiString::Indent(const AsciiString& indentStr, IndentStyle indentStyle) const
{
    const bool indentFirst = indentStyle == IS_Whole || indentStyle == IS_FirstLine;
    const bool indentAfterNewline = indentStyle == IS_Whole || indentStyle == IS_Trailing;

    AsciiString result(indentFirst ? indentStr : EmptyString);
    // Gathered in a work buffer and appended in pieces of at most 1022 characters.
    char work[1024];
    u32 used = 0;
    const char* text = c_str();
    for (u32 i = 0; i < Length(); ++i)
    {
        const char c = text[i];
        work[used++] = c;
        if (used == 1022)
        {
            result.AppendBytes(work, used);
            used = 0;
        }
        if (c == '\n' && indentAfterNewline)
        {
            // Pending characters, the newline included, are flushed first, so the indent follows
            // the line end.
            result.AppendBytes(work, used);
            used = 0;
            result.Append(indentStr);
        }
    }
    result.AppendBytes(work, used);
    return result;
}

AsciiString AsciiString::Trim() const
{
    const char* text = c_str();
    u32 start = 0;
    u32 end = Length();
    while (start < end && IsWhitespace(text[start]))
        ++start;
    while (end > start && IsWhitespace(text[end - 1]))
        --end;
    // A text made only of tabs and spaces gives the empty string.
    if (end == start)
        return EmptyString;
    return Substring(static_cast<int>(start), static_cast<int>(end));
}

} // namespace Ombrel
