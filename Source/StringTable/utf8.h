#pragma once
// Decoder and encoder of single UTF-8 code points, including the five- and six-byte
// forms of the first UTF-8 definition (code points up to 0x7FFFFFFF).

#include "Source/Types/Types.h"

namespace Ombrel
{
namespace utf8
{

// Returns the code point at *utf8_buffer and moves past what it consumed; 0 at the end
// of the text. Malformed input gives U+FFFD, so every text can be walked to its end.
u32 decode_next_unicode_character(const char** utf8_buffer);

// Writes 1 to 6 bytes at buffer + *index and advances *index; nothing for values of
// 0x80000000 and above. No terminator is written.
void encode_unicode_character(char* buffer, int* index, u32 ucs_character);

} // namespace utf8
} // namespace Ombrel
