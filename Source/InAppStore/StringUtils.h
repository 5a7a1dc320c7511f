#pragma once
// The bounded copy of a text into a fixed array, always terminated.

#include "Source/Types/Types.h"

#include <cstring>

// Copies at most min(count, N) characters as strncpy does and always terminates dest in
// its last byte, so dest holds at most N - 1 characters. A null src gives an empty text.
template <u32 N>
inline void strncpy_safe(char (&dest)[N], const char* src, u32 count)
{
    static_assert(N > 0, "the destination needs room for the terminator");
    if (src == nullptr)
    {
        dest[0] = 0;
        return;
    }
    // As strncpy: the text, then zeros up to the bound.
    const u32 bound = count < N ? count : N;
    u32 i = 0;
    for (; i < bound && src[i]; ++i)
        dest[i] = src[i];
    for (; i < bound; ++i)
        dest[i] = 0;
    dest[N - 1] = 0;
}
