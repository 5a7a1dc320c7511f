#pragma once
// A non-owning view of a UTF-8 text with its byte and code-point counts, and a forward
// iterator over its code points.

#include "Source/Types/Types.h"

namespace Ombrel
{

class Utf8StringProxy
{
public:
    Utf8StringProxy(const char* str);
    Utf8StringProxy(const Utf8StringProxy& copy);
    // Never touches the viewed text.
    virtual ~Utf8StringProxy() {}

    virtual const char* c_str() const { return m_data; }
    virtual Utf8StringProxy& operator=(const Utf8StringProxy& copy);
    virtual Utf8StringProxy& operator=(const char* str);

    // Every malformed sequence counts as one code point; a sequence cut off by the
    // terminator is not counted.
    u32 CharCount() const { return m_numChars; }
    u32 ByteCount() const { return m_numBytes; }

private:
    void _Assign(const char* str);

    const char* m_data;
    u32 m_numChars;
    u32 m_numBytes;
};

// Loop: while (*it != 0) { use *it; it++; }
class Utf8StringIterator
{
public:
    Utf8StringIterator(const char* str);

    // Forward only: a negative or zero amount changes nothing; at the end it stays there.
    void Advance(int amount);

    u32 operator*() const { return m_currCharCode; }
    // The bytes of the current code point onwards.
    operator const char*() const { return m_currPos; }

    void operator++(int) { Advance(1); }
    void operator+=(int amt) { Advance(amt); }
    Utf8StringIterator operator+(int amt) const;

private:
    void _Init(const Utf8StringProxy& proxy);

    const char* m_currPos;
    const char* m_nextPos;
    u32 m_currCharCode;
};

} // namespace Ombrel
