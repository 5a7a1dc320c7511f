/*
 * Compresses an RGBA image into DXT blocks. EncodeDXT walks the image in 4 x 4 blocks, gathers
 * each block's sixteen pixels row by row into px, and appends that block's bytes to one output
 * vector. For variant 3 or 5 an 8-byte alpha block goes first; then every variant appends the
 * 8-byte colour block, so a block is 8 bytes for variant 1 and 16 otherwise. Any other variant
 * gets colour blocks only, and all multi-byte values are written little-endian.
 */
#include "tools/texgen/DXTEncoder.h"

#include <algorithm>

namespace texgen
{

namespace
{

struct Colour
{
    int r, g, b;
};

// Keeps the top 5, 6 and 5 bits of red, green and blue: (255, 128, 0) gives 31, 32, 0, packed as
// 0xFC00, and From565 turns that back into (248, 128, 0).
unsigned To565(const Colour& c) { return ((unsigned)(c.r >> 3) << 11) | ((unsigned)(c.g >> 2) << 5) | (unsigned)(c.b >> 3); }

// The decoder's expansion: shifts only.
Colour From565(unsigned c) { return {(int)((c >> 11) << 3), (int)(((c >> 5) & 0x3F) << 2), (int)((c & 0x1F) << 3)}; }

// Squared distance in RGB; the nearest-entry searches compare with <, so a tie keeps the lower
// index.
int Distance(const Colour& a, const Colour& b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Low byte first.
void Put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back((unsigned char)v);
    out.push_back((unsigned char)(v >> 8));
}

// Range fit: the endpoints are the per-channel minimum and maximum over the block, quantised to
// 565, and each pixel takes the closest of four palette entries. When both endpoints quantise
// alike, every index stays 0, so every pixel decodes to c0.
void EncodeColours(const unsigned char (&px)[16][4], std::vector<unsigned char>& out)
{
    Colour lo = {255, 255, 255}, hi = {0, 0, 0};
    for (const auto& p : px)
    {
        lo = {std::min(lo.r, (int)p[0]), std::min(lo.g, (int)p[1]), std::min(lo.b, (int)p[2])};
        hi = {std::max(hi.r, (int)p[0]), std::max(hi.g, (int)p[1]), std::max(hi.b, (int)p[2])};
    }
    unsigned c0 = To565(hi), c1 = To565(lo);
    unsigned indices = 0;
    if (c0 != c1)
    {
        // Four-colour mode needs c0 above c1.
        if (c0 < c1)
            std::swap(c0, c1);
        // The palette is built from the decoded endpoints, not the original extremes, so the
        // choice matches what the decoder shows; entries 2 and 3 sit a third and two thirds of the
        // way from a to b.
        const Colour a = From565(c0), b = From565(c1);
        const Colour palette[4] = {a, b, {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3},
                                   {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3}};
        for (int i = 0; i < 16; ++i)
        {
            const Colour c = {px[i][0], px[i][1], px[i][2]};
            int best = 0;
            for (int k = 1; k < 4; ++k)
                if (Distance(c, palette[k]) < Distance(c, palette[best]))
                    best = k;
            // Two bits per pixel, pixel 0 in the lowest bits.
            indices |= (unsigned)best << (2 * i);
        }
    }
    Put16(out, c0);
    Put16(out, c1);
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)(indices >> (8 * i)));
}

// Four bits per pixel, keeping the top nibble of alpha; pixel i goes in the low nibble and i + 1
// in the high one, so alphas 0xAB and 0x3C become the byte 0x3A.
void EncodeExplicitAlpha(const unsigned char (&px)[16][4], std::vector<unsigned char>& out)
{
    for (int i = 0; i < 16; i += 2)
        out.push_back((unsigned char)((px[i][3] >> 4) | (px[i + 1][3] & 0xF0)));
}

// a0 becomes the block's highest alpha and a1 its lowest; when they match, every index stays 0 and
// the block decodes to that one value.
void EncodeInterpolatedAlpha(const unsigned char (&px)[16][4], std::vector<unsigned char>& out)
{
    int a0 = 0, a1 = 255;
    for (const auto& p : px)
    {
        a0 = std::max(a0, (int)p[3]);
        a1 = std::min(a1, (int)p[3]);
    }
    unsigned long long indices = 0;
    if (a0 != a1)
    {
        // a0 above a1: the eight-value mode.
        int values[8] = {a0, a1};
        // The six values between, for a0 255 and a1 0, run from values[2] = 6 * 255 / 7 = 218 down
        // to values[7] = 255 / 7 = 36.
        for (int i = 2; i < 8; ++i)
            values[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
        for (int i = 0; i < 16; ++i)
        {
            int best = 0;
            for (int k = 1; k < 8; ++k)
                if (std::abs(px[i][3] - values[k]) < std::abs(px[i][3] - values[best]))
                    best = k;
            // Three bits per pixel in a 48-bit field, written below as six bytes.
            indices |= (unsigned long long)best << (3 * i);
        }
    }
    out.push_back((unsigned char)a0);
    out.push_back((unsigned char)a1);
    for (int i = 0; i < 6; ++i)
        out.push_back((unsigned char)(indices >> (8 * i)));
}

}  // namespace

std::vector<unsigned char> EncodeDXT(const unsigned char* rgba, unsigned width, unsigned height, int variant)
{
    std::vector<unsigned char> out;
    // Sizes that are not a multiple of 4 round up: a width of 10 gives three block columns, and
    // the clamp makes the last block read columns 8, 9, 9, 9.
    for (unsigned by = 0; by < (height + 3) / 4; ++by)
        for (unsigned bx = 0; bx < (width + 3) / 4; ++bx)
        {
            unsigned char px[16][4];
            for (unsigned i = 0; i < 16; ++i)
            {
                const unsigned x = std::min(bx * 4 + i % 4, width - 1);
                const unsigned y = std::min(by * 4 + i / 4, height - 1);
                for (int c = 0; c < 4; ++c)
                    px[i][c] = rgba[(y * width + x) * 4 + c];
            }
            if (variant == 3)
                EncodeExplicitAlpha(px, out);
            else if (variant == 5)
                EncodeInterpolatedAlpha(px, out);
            EncodeColours(px, out);
        }
    return out;
}

}  // namespace texgen
