#pragma once
// The colour reader of the game's data files: up to four comma-separated decimal
// components, red, green, blue and alpha.

#include <cstdlib>
#include <cstring>

#include "Source/Types/Colour.h"

// A null or empty text leaves the colour unchanged; components the text does not give are
// 255, each one kept to its low 8 bits ("12" is red 12 on opaque white).
inline void ParseColour(Colour& colour, const char* text)
{
    if (!text || !text[0])
        return;
    long component[4] = {255, 255, 255, 255};
    const char* p = text;
    for (int i = 0; i < 4 && p && *p; ++i)
    {
        // strtol, not atoi: an out-of-range number in a data file must not be undefined.
        component[i] = std::strtol(p, nullptr, 10);
        p = std::strchr(p, ',');
        if (p)
            ++p;
    }
    colour = Colour(static_cast<u8>(component[0] & 0xFF), static_cast<u8>(component[1] & 0xFF),
                    static_cast<u8>(component[2] & 0xFF), static_cast<u8>(component[3] & 0xFF));
}
