#pragma once
// The least of the progress helpers that the game object needs until progress lands: a
// number written in decimal with a comma every three digits.

#include <cstdio>
#include <cstring>

// Always terminated; a buffer too small for the text gets as much as fits.
inline void itoa_commas(unsigned long value, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%lu", value);
    char out[48];
    int o = 0;
    for (int i = 0; i < n; ++i)
    {
        if (i > 0 && (n - i) % 3 == 0)
            out[o++] = ',';
        out[o++] = digits[i];
    }
    out[o] = '\0';
    std::snprintf(buffer, static_cast<size_t>(size), "%s", out);
}
