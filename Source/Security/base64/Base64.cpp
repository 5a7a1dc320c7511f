#include "Source/Security/base64/Base64.h"

#include <cstring>

namespace Ombrel
{

static constexpr char BASE64_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace
{
    // The 6-bit value of each byte, -1 outside the alphabet ("=" included).
    struct CharValues
    {
        signed char value[256];

        constexpr CharValues() : value()
        {
            for (int c = 0; c < 256; ++c)
                value[c] = -1;
            for (int i = 0; i < 64; ++i)
                value[(unsigned char)BASE64_CHARS[i]] = (signed char)i;
        }
    };

    constexpr CharValues kCharValues;
}

static void _base64_encode_triple(const unsigned char* triple, char* result)
{
    unsigned tripleValue = ((unsigned)triple[0] << 16) | ((unsigned)triple[1] << 8) | triple[2];
    for (int i = 3; i >= 0; --i)
    {
        result[i] = BASE64_CHARS[tripleValue % 64];
        tripleValue /= 64;
    }
}

static int _base64_char_value(char base64char)
{
    return kCharValues.value[(unsigned char)base64char];
}

// Up to 3 bytes of one group of 4 characters; 0 for a malformed group. An "=" counts as
// padding only when no real character follows it within the group.
static int _base64_decode_triple(const char* quadruple, unsigned char* result)
{
    int values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = _base64_char_value(quadruple[i]);
    int count = 3;
    bool valueAfter = false;
    for (int i = 3; i >= 0; --i)
    {
        if (values[i] >= 0)
        {
            valueAfter = true;
            continue;
        }
        if (quadruple[i] != '=' || valueAfter)
            return 0;
        values[i] = 0;
        --count;
    }
    if (count < 0)
        count = 0;
    const unsigned long value = ((unsigned long)values[0] << 18) | ((unsigned long)values[1] << 12) |
                                ((unsigned long)values[2] << 6) | (unsigned long)values[3];
    for (int i = 0; i < count; ++i)
        result[i] = (unsigned char)(value >> (16 - 8 * i));
    return count;
}

int Base64::GetRequiredEncodeBufferSize(size_t sourceLength)
{
    return (int)((sourceLength + 2) / 3 * 4 + 1);
}

bool Base64::Encode(const unsigned char* source, size_t sourcelen, char* target, size_t targetlen)
{
    // targetlen - 1 would wrap for 0: no room even for the terminator.
    if (targetlen == 0 || targetlen - 1 < 4 * ((sourcelen + 2) / 3))
        return false;
    for (; sourcelen >= 3; sourcelen -= 3, source += 3, target += 4)
        _base64_encode_triple(source, target);
    if (sourcelen > 0)
    {
        unsigned char last[3] = {};
        std::memcpy(last, source, sourcelen);
        _base64_encode_triple(last, target);
        target[3] = '=';
        if (sourcelen == 1)
            target[2] = '=';
        target += 4;
    }
    *target = '\0';
    return true;
}

size_t Base64::Decode(const char* source, unsigned char* target, size_t targetlen)
{
    const size_t failure = (size_t)-1;
    // The text is read as if "====" followed it, so a last group without padding decodes
    // as padded and the decoding always ends; the caller's text is never written.
    const char* next = source;
    bool ended = false;
    size_t total = 0;
    for (;;)
    {
        // The common case, four alphabet characters in a row: three bytes. The checks in
        // order stop at the terminator before reading past it.
        int v0, v1, v2, v3;
        if (!ended && (v0 = _base64_char_value(next[0])) >= 0 && (v1 = _base64_char_value(next[1])) >= 0 &&
            (v2 = _base64_char_value(next[2])) >= 0 && (v3 = _base64_char_value(next[3])) >= 0)
        {
            if (targetlen < 3)
                return failure;
            const unsigned long value = ((unsigned long)v0 << 18) | ((unsigned long)v1 << 12) |
                                        ((unsigned long)v2 << 6) | (unsigned long)v3;
            target[0] = (unsigned char)(value >> 16);
            target[1] = (unsigned char)(value >> 8);
            target[2] = (unsigned char)value;
            target += 3;
            targetlen -= 3;
            total += 3;
            next += 4;
            continue;
        }

        char quadruple[4];
        for (int filled = 0; filled < 4;)
        {
            char c = '=';
            if (!ended)
            {
                c = *next;
                if (c == '\0')
                {
                    ended = true;
                    c = '=';
                }
                else
                    ++next;
            }
            if (c == '=' || _base64_char_value(c) >= 0)
                quadruple[filled++] = c;
        }
        unsigned char bytes[3];
        const int count = _base64_decode_triple(quadruple, bytes);
        if ((size_t)count > targetlen)
            return failure;
        for (int i = 0; i < count; ++i)
            target[i] = bytes[i];
        target += count;
        targetlen -= (size_t)count;
        total += (size_t)count;
        // Only a whole group of three bytes lets the decoding go on.
        if (count != 3)
            return total;
    }
}

} // namespace Ombrel
