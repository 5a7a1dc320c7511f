#pragma once
// The engine's 32-bit colour value with its own channel arithmetic.

#include "Source/Types/Types.h"

class Colour
{
public:
    static const Colour Black;
    static const Colour White;
    static const Colour Red;
    static const Colour Green;
    static const Colour Blue;
    static const Colour Yellow;

    // Opaque black.
    Colour() : b(0), g(0), r(0), a(255) {}
    Colour(u8 nr, u8 ng, u8 nb, u8 na) : b(nb), g(ng), r(nr), a(na) {}
    Colour(platColour col);
    Colour(const Colour& other) : element(other.element) {}
    Colour operator=(const Colour& other)
    {
        element = other.element;
        return *this;
    }

    platColour PlatformColour() const;

    // time 0 gives rhs, time 1 gives lhs; time is not clamped.
    static Colour Lerp(Colour lhs, Colour rhs, kf32 time);
    Colour Lerp(const Colour& rhs, kf32 time) const { return Lerp(*this, rhs, time); }

    // "a, r, g, b (argb)" in one shared static buffer, overwritten by the next call.
    const char* ToString() const;

    // Float results are truncated and keep their low 8 bits: 300 becomes 44.
    Colour operator*(const kf32& x) const;
    Colour operator/(const kf32& x) const;
    Colour& operator/=(kf32 x);

    // Modulates all four channels: channel * (rhs channel / 255).
    Colour operator*(const Colour& rhs) const;
    Colour& operator*=(const Colour& rhs);

    // r, g and b wrap modulo 256; alpha is kept.
    Colour& operator-=(const Colour& rhs);

    bool operator==(const Colour& v) const { return element == v.element; }
    bool operator!=(const Colour& v) const { return element != v.element; }

    // Memory order b, g, r, a: read as a little-endian word, element is 0xAARRGGBB.
    union
    {
        u32 element;
        struct
        {
            u8 b;
            u8 g;
            u8 r;
            u8 a;
        };
    };
};

static_assert(sizeof(Colour) == 4, "Colour is one 32-bit word");
