#pragma once
// Base64 with the standard alphabet and "=" padding, one unbroken line. The decoder is
// lenient: it skips characters outside the alphabet, takes missing padding as there, and
// stops at the first padded or malformed group.

#include <cstddef>

namespace Ombrel
{

class Base64
{
public:
    // Characters Encode needs for sourceLength bytes, the terminating NUL included.
    static int GetRequiredEncodeBufferSize(size_t sourceLength);

    // The text of sourcelen bytes and a NUL into target; false, writing nothing, when
    // targetlen is too small.
    static bool Encode(const unsigned char* source, size_t sourcelen, char* target, size_t targetlen);

    // Decodes the NUL-terminated text into at most targetlen bytes and returns their
    // number, or the largest size_t when a group does not fit (the groups before it stay
    // written). A targetlen of the text's length is always enough.
    static size_t Decode(const char* source, unsigned char* target, size_t targetlen);

private:
    Base64();
};

} // namespace Ombrel
