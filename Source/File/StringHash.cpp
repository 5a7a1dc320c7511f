#include "Source/File/StringHash.h"

#include <cstring>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the name hashes read their input as little-endian words"
#endif

namespace
{

// lookup2 (public domain) with the initial value 2053.
const u32 kGoldenRatio = 0x9E3779B9u;
const u32 kInitialValue = 2053u;
const u32 kOnes = 0x01010101u;

inline void Mix(u32& a, u32& b, u32& c)
{
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
}

// The bytes are prepared four at a time. Each transform turns four input bytes
// (little-endian word w) into k0 + (k1 << 8) + (k2 << 16) + (k3 << 24) of the
// widened, mapped bytes.

// Bytes 0x41..0x5A get 0x20 added.
inline u32 LowerWord(u32 w)
{
    const u32 low7 = w & 0x7F7F7F7Fu;
    const u32 aboveZ = low7 + (0x7Fu - 'Z') * kOnes;
    const u32 fromA = low7 + (0x80u - 'A') * kOnes;
    const u32 upper = (fromA ^ aboveZ) & ~w & 0x80808080u;
    return w | (upper >> 2);
}

// Bytes equal to 0x5C become 0x2F.
inline u32 SlashWord(u32 w)
{
    const u32 t = w ^ (0x5Cu * kOnes);
    const u32 zero = ~(((t & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | t) & 0x80808080u;
    return w ^ ((zero >> 7) * (0x5Cu ^ 0x2Fu));
}

// Widening a byte x >= 0x80 as signed gives x - 0x100: byte i then subtracts
// 1 << (8i + 8) from the sum (nothing for byte 3, modulo 2^32).
inline u32 SignExtendWord(u32 w)
{
    return w - ((w & 0x00808080u) << 1);
}

struct StringWords
{
    u32 operator()(u32 w) const { return SignExtendWord(LowerWord(w)); }
};

struct FileWords
{
    u32 operator()(u32 w) const { return SignExtendWord(LowerWord(SlashWord(w))); }
};

struct MemWords
{
    u32 operator()(u32 w) const { return w; }
};

inline u32 Load(const u8* p)
{
    u32 w;
    memcpy(&w, p, 4);
    return w;
}

template <typename Words>
u32 Lookup2(const u8* k, u32 length, Words words)
{
    u32 a = kGoldenRatio;
    u32 b = kGoldenRatio;
    u32 c = kInitialValue;
    u32 len = length;

    while (len >= 12)
    {
        a += words(Load(k));
        b += words(Load(k + 4));
        c += words(Load(k + 8));
        Mix(a, b, c);
        k += 12;
        len -= 12;
    }

    c += length;
    // The rest as zero-padded words (zero bytes add nothing); its last word goes into c
    // one byte up, above the length.
    u32 w0 = 0;
    u32 w1 = 0;
    u32 w2 = 0;
    switch (len)
    {
    case 11: w2 |= static_cast<u32>(k[10]) << 16; // fall through
    case 10: w2 |= static_cast<u32>(k[9]) << 8;   // fall through
    case 9:  w2 |= k[8];                          // fall through
    case 8:  w1 = Load(k + 4); w0 = Load(k);
             break;
    case 7:  w1 |= static_cast<u32>(k[6]) << 16;  // fall through
    case 6:  w1 |= static_cast<u32>(k[5]) << 8;   // fall through
    case 5:  w1 |= k[4];                          // fall through
    case 4:  w0 = Load(k);
             break;
    case 3:  w0 |= static_cast<u32>(k[2]) << 16;  // fall through
    case 2:  w0 |= static_cast<u32>(k[1]) << 8;   // fall through
    case 1:  w0 |= k[0];                          // fall through
    default: break;
    }
    a += words(w0);
    b += words(w1);
    c += words(w2) << 8;
    Mix(a, b, c);
    return c;
}

} // namespace

u32 StringHash(const char* string, int stringLen)
{
    // A null text or a negative length hashes as the empty text.
    if (string == nullptr || stringLen < 0)
        stringLen = 0;
    return Lookup2(reinterpret_cast<const u8*>(string), static_cast<u32>(stringLen), StringWords());
}

u32 StringHash(const char* string)
{
    if (string == nullptr)
        return StringHash(string, 0);
    return StringHash(string, static_cast<int>(strlen(string)));
}

char dsstofile(char c)
{
    if (c == '\\')
        return '/';
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c + 0x20);
    return c;
}

u32 FileStringHash(const char* k)
{
    const u32 length = k != nullptr ? static_cast<u32>(strlen(k)) : 0u;
    return Lookup2(reinterpret_cast<const u8*>(k), length, FileWords());
}

u32 MemHash(const void* data, u32 length)
{
    if (data == nullptr)
        length = 0;
    return Lookup2(static_cast<const u8*>(data), length, MemWords());
}
