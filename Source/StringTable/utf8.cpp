/*
 * Decodes one UTF-8 code point at a time from a zero-terminated text, advancing the caller's
 * pointer, and encodes one code point into a caller's buffer. The decoder sorts the lead byte into
 * a sequence length, gathers six bits from each continuation byte, then turns overlong forms, and
 * three-byte surrogates or U+FFFE/U+FFFF, into U+FFFD. The encoder picks the shortest form for the
 * value and fills the bytes from the last one backward.
 */
#include "Source/StringTable/utf8.h"

namespace Ombrel
{
namespace utf8
{

namespace
{

const u32 kReplacement = 0xFFFD;

} // namespace

u32 decode_next_unicode_character(const char** utf8_buffer)
{
    // A null pointer or pointee counts as the end of the text, and nothing is moved.
    if (utf8_buffer == nullptr || *utf8_buffer == nullptr)
        return 0;

    const u8* p = reinterpret_cast<const u8*>(*utf8_buffer);
    const u8 lead = *p;
    // At the terminator the pointer is not advanced, so further calls keep returning 0.
    if (lead == 0)
        return 0;
    // The lead is consumed before it is classified, so a bad lead byte still moves the text on by
    // one.
    ++p;
    *utf8_buffer = reinterpret_cast<const char*>(p);
    if (lead < 0x80)
        return lead;

    int continuation;
    u32 value;
    u32 mustExceed;
    if ((lead & 0xE0) == 0xC0)
    {
        continuation = 1;
        value = lead & 0x1F;
        // mustExceed is the largest value the next shorter form holds, so a result at or below it
        // is overlong: C0 80 decodes to 0, not above 0x7F, and gives U+FFFD.
        mustExceed = 0x7F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        continuation = 2;
        value = lead & 0x0F;
        mustExceed = 0x7FF;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        continuation = 3;
        value = lead & 0x07;
        mustExceed = 0xFFFF;
    }
    else if ((lead & 0xFC) == 0xF8)
    {
        continuation = 4;
        value = lead & 0x03;
        mustExceed = 0x1FFFFF;
    }
    else if ((lead & 0xFE) == 0xFC)
    {
        continuation = 5;
        value = lead & 0x01;
        mustExceed = 0x3FFFFFF;
    }
    else
    {
        // A stray continuation byte, 0xFE or 0xFF: only the lead is consumed.
        return kReplacement;
    }

    for (int i = 0; i < continuation; ++i)
    {
        const u8 next = *p;
        // A sequence cut off by the terminator ends the text; the pointer stays on it.
        if (next == 0)
        {
            *utf8_buffer = reinterpret_cast<const char*>(p);
            return 0;
        }
        // Not a continuation byte: left for the next call to decode afresh.
        if ((next & 0xC0) != 0x80)
        {
            *utf8_buffer = reinterpret_cast<const char*>(p);
            return kReplacement;
        }
        // E2 82 AC: value 2, then (2 << 6) | 2 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
        value = (value << 6) | (next & 0x3F);
        ++p;
    }
    *utf8_buffer = reinterpret_cast<const char*>(p);

    if (value <= mustExceed)
        return kReplacement;
    // Only three-byte results can land on surrogates or U+FFFE/U+FFFF without failing the overlong
    // test first.
    if (continuation == 2 && ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF))
        return kReplacement;
    return value;
}

void encode_unicode_character(char* buffer, int* index, u32 ucs_character)
{
    int count;
    u8 leadMark;
    if (ucs_character < 0x80)
    {
        buffer[(*index)++] = static_cast<char>(ucs_character);
        return;
    }
    else if (ucs_character < 0x800)
    {
        count = 2;
        leadMark = 0xC0;
    }
    else if (ucs_character <= 0xFFFF)
    {
        // Surrogate values are encoded as given; only the decoder refuses them.
        count = 3;
        leadMark = 0xE0;
    }
    else if (ucs_character <= 0x1FFFFF)
    {
        count = 4;
        leadMark = 0xF0;
    }
    else if (ucs_character <= 0x3FFFFFF)
    {
        count = 5;
        leadMark = 0xF8;
    }
    else if (ucs_character <= 0x7FFFFFFF)
    {
        count = 6;
        leadMark = 0xFC;
    }
    else
    {
        // Nothing is written and *index stays as it was.
        return;
    }

    char* out = buffer + *index;
    // Each step takes the low six bits into byte i; after count - 1 shifts what is left fits the
    // lead's free bits. 0x20AC: out[2] = 0xAC, out[1] = 0x82, out[0] = 0xE0 | 2 = 0xE2.
    for (int i = count - 1; i > 0; --i)
    {
        out[i] = static_cast<char>(0x80 | (ucs_character & 0x3F));
        ucs_character >>= 6;
    }
    out[0] = static_cast<char>(leadMark | ucs_character);
    *index += count;
}

} // namespace utf8
} // namespace Ombrel
