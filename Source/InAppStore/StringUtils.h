#pragma once
// The bounded copy of a text into a fixed array, always terminated.

#include "Source/Types/Types.h"

#include <cstring>

// Copies at most min(count, N) characters with strncpy and always terminates dest in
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
    strncpy(dest, src, count < N ? count : N);
    dest[N - 1] = 0;
}
