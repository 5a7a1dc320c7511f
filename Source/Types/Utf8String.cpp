/*
 * Measures a UTF-8 text without copying it and steps through its code points. A proxy keeps the
 * caller's pointer, counts bytes with strlen and counts code points by decoding until the decoder
 * yields 0. The iterator builds a proxy only to read that pointer, then keeps m_nextPos just past
 * the code point at m_currPos.
 */
#include "Source/Types/Utf8String.h"

#include "Source/StringTable/utf8.h"

#include <cstring>

namespace Ombrel
{

Utf8StringProxy::Utf8StringProxy(const char* str) : m_data(nullptr), m_numChars(0), m_numBytes(0)
{
    _Assign(str);
}

Utf8StringProxy::Utf8StringProxy(const Utf8StringProxy& copy)
    : m_data(copy.m_data), m_numChars(copy.m_numChars), m_numBytes(copy.m_numBytes)
{
}

Utf8StringProxy& Utf8StringProxy::operator=(const Utf8StringProxy& copy)
{
    m_data = copy.m_data;
    m_numChars = copy.m_numChars;
    m_numBytes = copy.m_numBytes;
    return *this;
}

Utf8StringProxy& Utf8StringProxy::operator=(const char* str)
{
    _Assign(str);
    return *this;
}

// Both counts are reset first, so a null text gives a zero-length view.
void Utf8StringProxy::_Assign(const char* str)
{
    m_data = str;
    m_numChars = 0;
    m_numBytes = 0;
    if (str == nullptr)
        return;
    m_numBytes = static_cast<u32>(strlen(str));
    const char* p = str;
    while (utf8::decode_next_unicode_character(&p) != 0)
        ++m_numChars;
}

Utf8StringIterator::Utf8StringIterator(const char* str)
    : m_currPos(nullptr), m_nextPos(nullptr), m_currCharCode(0)
{
    _Init(Utf8StringProxy(str));
}

void Utf8StringIterator::_Init(const Utf8StringProxy& proxy)
{
    m_currPos = proxy.c_str();
    m_nextPos = proxy.c_str();
    m_currCharCode = 0;
    // A non-empty text is advanced once, so *it starts at the first code point; an empty text
    // stays on its terminator with code 0.
    if (m_currPos != nullptr && *m_currPos != 0)
        Advance(1);
}

void Utf8StringIterator::Advance(int amount)
{
    if (m_currPos == nullptr)
        return;
    for (int i = 0; i < amount; ++i)
    {
        // Stopping here keeps any amount from reading past the terminator.
        if (*m_currPos == 0)
            break;
        m_currPos = m_nextPos;
        m_currCharCode = utf8::decode_next_unicode_character(&m_nextPos);
    }
}

Utf8StringIterator Utf8StringIterator::operator+(int amt) const
{
    Utf8StringIterator result(*this);
    result.Advance(amt);
    return result;
}

} // namespace Ombrel
