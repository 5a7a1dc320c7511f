/*
 * Gathers the helpers the format tests share. Bytes appends little-endian fields to a growing
 * vector. The header builders lay out each format's fixed header from the caller's fields, so
 * tests only append pixel data. Probe tries the four readers. Every builder returns its bytes by
 * value, so each case owns its own buffer.
 */
#pragma once
// Byte builders for texture files in the tests, and a probe over the four readers in
// the loader's order.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Source/Texture/FileFormats/DDSFormat.h"
#include "Source/Texture/FileFormats/Tex1Format.h"
#include "Source/Texture/FileFormats/Tex2Format.h"
#include "Source/Texture/FileFormats/Tex3Format.h"
#include "Source/Texture/FileFormats/TextureFileFormat.h"

namespace texture_test
{

struct Bytes
{
    std::vector<u8> b;
    // Takes a u32 so callers can pass wider values; only the low byte is kept.
    Bytes& u8_(u32 v)
    {
        b.push_back((u8)v);
        return *this;
    }
    // Little-endian: the low byte goes first, so u16_(0x1234) appends 0x34 then 0x12.
    Bytes& u16_(u32 v) { return u8_(v).u8_(v >> 8); }
    Bytes& u32_(u32 v) { return u16_(v).u16_(v >> 16); }
    // The float's bit pattern is copied, not converted.
    Bytes& f32_(float f)
    {
        u32 v;
        std::memcpy(&v, &f, 4);
        return u32_(v);
    }
    Bytes& raw(const std::vector<u8>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& fill(size_t n, u8 v)
    {
        b.insert(b.end(), n, v);
        return *this;
    }
};

// The loader's probe order: Tex3, DDS, Tex2, Tex1.
inline const Ombrel::TextureSource::Data* Probe(const void* data, u32 size)
{
    using namespace Ombrel::TextureFileFormat;
    // The first reader returning non-null decides, so the order matters for a buffer that more
    // than one reader would accept.
    typedef const Ombrel::TextureSource::Data* (*Reader)(const void*, u32);
    const Reader readers[] = {&Tex3Format::Read, &DDSFormat::Read, &Tex2Format::Read, &Tex1Format::Read};
    for (Reader r : readers)
        if (const Ombrel::TextureSource::Data* d = r(data, size))
            return d;
    return nullptr;
}

// A DDS header (128 bytes including the magic).
inline Bytes DDSHeader(u32 flags, u32 width, u32 height, u32 pitchOrLinear, u32 depth, u32 mips, u32 pfFlags,
                       u32 fourCC, u32 bitCount, u32 r, u32 g, u32 b, u32 a, u32 caps2 = 0)
{
    Bytes h;
    // Height comes before width, as in the DDS layout; the 4-byte magic and the 124-byte header
    // whose size is written next make 128 bytes.
    h.u32_(0x20534444).u32_(124).u32_(flags).u32_(height).u32_(width).u32_(pitchOrLinear).u32_(depth).u32_(mips);
    // Eleven reserved words.
    for (int i = 0; i < 11; ++i)
        h.u32_(0);
    // The 32-byte pixel-format block: its size, flags, FourCC, bit count and the four masks.
    h.u32_(32).u32_(pfFlags).u32_(fourCC).u32_(bitCount).u32_(r).u32_(g).u32_(b).u32_(a);
    // Caps 0x1000, then caps2, which the tests use for the cube and volume flags.
    h.u32_(0x1000).u32_(caps2).u32_(0).u32_(0).u32_(0);
    return h;
}

// The first character lands in the lowest byte, so u32_ writes the four characters in order.
inline u32 FourCC(const char* s) { return (u32)(u8)s[0] | ((u32)(u8)s[1] << 8) | ((u32)(u8)s[2] << 16) | ((u32)(u8)s[3] << 24); }

inline Bytes Tex2Header(u32 format, u32 x, u32 y, u32 levels, u32 ax, u32 ay, u32 version = 4)
{
    Bytes h;
    // 16 bytes: two zero bytes, version, format code, the two size exponents, a zero byte, the
    // level count and the apparent size.
    h.u8_(0).u8_(0).u16_(version).u32_(format).u8_(x).u8_(y).u8_(0).u8_(levels).u16_(ax).u16_(ay);
    return h;
}

inline Bytes Tex1Header(u32 x, u32 y, u32 type, u32 ax, u32 ay)
{
    Bytes h;
    // 12 bytes: the size exponents, type, a zero byte, the apparent size and a zero word.
    h.u8_(x).u8_(y).u8_(type).u8_(0).u16_(ax).u16_(ay).u32_(0);
    return h;
}

}  // namespace texture_test
