#pragma once
// The engine's byte string: up to 31 characters inside the object, longer text in one
// heap block of exact size, with a cached case-insensitive StringHash.

#include "Source/Containers/MicroBuffer.h"
#include "Source/Types/Types.h"

#include <cstddef>

namespace Ombrel
{

// A tab or a space.
bool IsWhitespace(char c);

class AsciiString
{
public:
    enum IndentStyle
    {
        IS_Whole = 0,
        IS_FirstLine = 1,
        IS_Trailing = 2
    };

    static const AsciiString EmptyString;

    AsciiString(const char* string = nullptr);
    AsciiString(const char* string, u32 numChars);
    AsciiString(const AsciiString& copy);
    ~AsciiString();

    // Characters added by growing are undefined until written.
    void Resize(u32 newLength);

    void Set(const char* string);
    void Set(const char* string, u32 numChars);
    void Set(const AsciiString& string);

    void operator=(const AsciiString& string) { Set(string); }
    void operator=(const char* string) { Set(string); }

    const char* c_str() const { return m_buffer.Ptr(); }
    // The caller may rewrite characters but must keep the length and the terminator.
    char* GetPtr()
    {
        m_hash = 0;
        return m_buffer.Ptr();
    }

    u32 Length() const { return m_buffer.Count() - 1; }
    bool IsEmpty() const { return Length() == 0; }

    // idx == Length() reads the terminator.
    char operator[](u32 idx) const { return m_buffer[idx]; }
    void SetChar(u32 idx, char c);

    // Computed on first use; an empty string's hash stays 0, and a text that happens to
    // hash to 0 is recomputed every time.
    u32 Hash() const;
    static u32 GetCStrHash(const char* cstr);

    void Append(char c);
    void Append(const AsciiString& str);
    void AppendInt(int i);
    void AppendU32(u32 i);
    void AppendDEC32(dec32 v);

    AsciiString& operator+=(const AsciiString& str)
    {
        Append(str);
        return *this;
    }
    AsciiString& operator+=(char c)
    {
        Append(c);
        return *this;
    }
    AsciiString& operator+=(int i)
    {
        AppendInt(i);
        return *this;
    }
    AsciiString& operator+=(u32 i)
    {
        AppendU32(i);
        return *this;
    }
    AsciiString& operator+=(dec32 v)
    {
        AppendDEC32(v);
        return *this;
    }

    AsciiString operator+(const AsciiString& str) const;
    AsciiString operator+(char c) const;
    AsciiString operator+(u32 i) const;

    bool Equals(const char* string, size_t strLen, u32 hash) const;
    bool Equals(const AsciiString& rhs) const;
    bool Equals(const char* string) const;
    bool EqualsI(const char* string, size_t strLen, u32 hash) const;
    bool EqualsI(const AsciiString& rhs) const;
    bool EqualsI(const char* string) const;

    bool operator==(const AsciiString& rhs) const { return Equals(rhs); }
    bool operator!=(const AsciiString& rhs) const { return !Equals(rhs); }

    // Length first, then hash, then bytes: not alphabetical. Ordered maps keyed by
    // strings iterate in this order.
    int Compare(const AsciiString& rhs) const;
    // 0 means equal ignoring case.
    int CompareI(const AsciiString& rhs) const;
    bool operator<(const AsciiString& rhs) const { return Compare(rhs) < 0; }

    bool EndsWith(const char* string) const;
    // iEnd == -1 means Length(); the caller keeps both within the text.
    AsciiString Substring(int iStart, int iEnd) const;
    AsciiString ToLowercase() const;
    AsciiString ReplaceAll(char character, char replacement) const;
    int IndexOf(char ch) const;
    int LastIndexOf(char ch) const;
    AsciiString Indent(const AsciiString& indentStr, IndentStyle indentStyle) const;
    AsciiString Trim() const;

private:
    // Lengthens by extra characters and returns the old length.
    u32 Grow(u32 extra);
    void AppendBytes(const char* bytes, u32 count);

    // Characters and a terminating zero: Count() is the length plus 1.
    MicroBuffer<char, 32> m_buffer;
    mutable u32 m_hash;
};

} // namespace Ombrel
