// The glyph effects: stroke, blur, inner glow and soft bevel on 16-bit glyph pixels
// (alpha in the high byte, luminance in the low byte), and the effect parameters.

#include "Source/Font/FontCacheObjectTTF.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Ombrel
{

namespace
{

// In this file only WrapAngleRadians uses it; the azimuth packing repeats the same value as a
// literal, so a wrapped angle and the packing range agree.
const float TWO_PI = 6.28318f;
// Sizes beyond these are clamped: they keep the scratch buffers bounded and no glyph
// that fits an atlas page could use more.
const unsigned long MAX_STROKE_RADIUS = 1024;
const int MAX_BLUR_SIZE = 1 << 20;
// This also caps the bevel's reach r at 64 pixels, which bounds BuildBevel's per-pixel search
// window to 129 x 129.
const float MAX_BEVEL_SIZE = 63.0f;

// Alpha sits in the high byte of each 16-bit glyph pixel; e.g. 0xC8FF gives 200.
inline unsigned int GetAlphaValue(unsigned short v)
{
    return v >> 8;
}

// One edge pixel as FindEdgePixels records it: its position and its whole 16-bit value, whose
// alpha later picks the disc that Plot stamps.
struct PixelInfo
{
    u16 x;
    u16 y;
    u16 value;
};

// A growable array of edge pixels. It starts with room for 1024, grows by 512 entries whenever it
// is full and never shrinks, so clear() only resets the count and the next stroke reuses the
// storage.
class PixelList
{
public:
    PixelList() : m_entries(new PixelInfo[1024]), m_count(0), m_capacity(1024) {}
    ~PixelList() { delete[] m_entries; }

    void push_back(const PixelInfo& info)
    {
        if (m_count == m_capacity)
        {
            PixelInfo* grown = new PixelInfo[m_capacity + 512];
            // memcpy is enough because PixelInfo is three plain u16 fields.
            std::memcpy(grown, m_entries, sizeof(PixelInfo) * m_count);
            delete[] m_entries;
            m_entries = grown;
            m_capacity += 512;
        }
        m_entries[m_count++] = info;
    }
    void clear() { m_count = 0; }
    const PixelInfo* begin() const { return m_entries; }
    const PixelInfo* end() const { return m_entries + m_count; }

private:
    // Copying is declared and not defined, because a copy would share m_entries and both
    // destructors would delete it.
    PixelList(const PixelList&);
    PixelList& operator=(const PixelList&);

    PixelInfo* m_entries;
    int m_count;
    int m_capacity;
};

// 64 discs, one per alpha level alpha / 4, each 2R x 2R bytes, built on first use.
class SubPixelCircleBrush
{
public:
    // m_built holds one bit per disc, 64 bits in two words; a set bit means that disc has been
    // drawn for the current radius.
    SubPixelCircleBrush() : m_buffer(nullptr), m_radius(0), m_capacity(0) { m_built[0] = m_built[1] = 0; }
    ~SubPixelCircleBrush() { delete[] m_buffer; }

    // Discs are laid out at a stride of 4*R*R bytes, so any change of radius invalidates all of
    // them. The buffer is reallocated only when the radius exceeds the capacity, and it then has
    // room for 64 discs of 2c x 2c bytes with c at least 4. A smaller radius reuses the larger
    // buffer.
    void SetRadius(unsigned long radius)
    {
        if (radius == m_radius)
            return;
        if (m_capacity < radius)
        {
            const unsigned long c = std::max<unsigned long>(radius, 4);
            delete[] m_buffer;
            m_buffer = new unsigned char[256 * c * c];
            m_capacity = c;
        }
        m_built[0] = m_built[1] = 0;
        m_radius = radius;
    }

    unsigned long Radius() const { return m_radius; }

    // Picks one of 64 slots from alpha >> 2 and draws that disc on its first request. E.g. alpha
    // 204 gives slot 51 (word 1, bit 19) and is drawn with 204 & 0xF8 = 200.
    const unsigned char* GetSubBrush(unsigned int alpha)
    {
        const unsigned int k = (alpha >> 2) & 63;
        u32& mask = m_built[k >> 5];
        const u32 bit = 1u << (k & 31);
        unsigned char* start = m_buffer + (size_t)k * 4 * m_radius * m_radius;
        if ((mask & bit) == 0)
        {
            mask |= bit;
            BuildSubBrush(start, m_radius, alpha & 0xF8);
        }
        return start;
    }

    // Stamps the disc centred on the pixel over [x - R, x + R) x [y - R, y + R), clipped to the
    // buffer. Each covered pixel keeps the larger of its own alpha and the disc's, and its
    // luminance becomes 0xFF. E.g. with R = 3 at x = 1, columns 0..3 are covered and read disc
    // columns 2..5.
    void Plot(const PixelInfo& pixel, unsigned short* buffer, unsigned long width, unsigned long height)
    {
        const long r = (long)m_radius;
        const long px = pixel.x;
        const long py = pixel.y;
        const long x0 = std::max(0L, px - r);
        const long x1 = std::min(px + r, (long)width);
        const long y0 = std::max(0L, py - r);
        const long y1 = std::min(py + r, (long)height);
        const unsigned char* brush = GetSubBrush(GetAlphaValue(pixel.value));
        for (long y = y0; y < y1; ++y)
        {
            for (long x = x0; x < x1; ++x)
            {
                const unsigned int b = brush[(y - py + r) * 2 * r + (x - px + r)];
                unsigned short& dest = buffer[y * (long)width + x];
                const unsigned int d = GetAlphaValue(dest);
                dest = (unsigned short)((std::max(b, d) << 8) | 0xFF);
            }
        }
    }

private:
    SubPixelCircleBrush(const SubPixelCircleBrush&);
    SubPixelCircleBrush& operator=(const SubPixelCircleBrush&);

    // Each byte falls off as 1 - (d / (R - 1))^R, where d is the distance from the centre less
    // alpha / 255. A more opaque edge pixel therefore pushes the disc out by up to one pixel, and
    // larger radii give harder edges. E.g. R = 3, alpha 0, one pixel off centre: 1 - 0.5^3 =
    // 0.875, stored as 223.
    static void BuildSubBrush(unsigned char* buff, unsigned long radius, unsigned int alpha)
    {
        const long r = (long)radius;
        const float edge = (float)(r - 1);
        for (long y = -r; y < r; ++y)
        {
            for (long x = -r; x < r; ++x)
            {
                const float dist = std::sqrt((float)(x * x + y * y)) - (float)alpha / 255.0f;
                int value = 0;
                // Bytes at d of R - 1 or more stay 0, and d below 0.01 is forced to full 255.
                if (dist < edge)
                {
                    float f = 1.0f - std::pow(dist / edge, (float)r);
                    f = std::min(1.0f, std::max(0.0f, f));
                    value = (int)(255.0f * f);
                    if (dist < 0.01f)
                        value = 255;
                }
                buff[(y + r) * 2 * r + (x + r)] = (unsigned char)value;
            }
        }
    }

    u32 m_built[2];
    unsigned char* m_buffer;
    unsigned long m_radius;
    unsigned long m_capacity;
};

// Collects pixels that have some alpha and are either partly transparent or touch a fully
// transparent pixel among their eight neighbours. The one-pixel border of the buffer is never
// examined, so glyph pixels lying on it are never stroked.
void FindEdgePixels(PixelList& list, const unsigned short* buffer, unsigned long width, unsigned long height)
{
    list.clear();
    for (unsigned long y = 1; y + 1 < height; ++y)
    {
        for (unsigned long x = 1; x + 1 < width; ++x)
        {
            const unsigned short value = buffer[y * width + x];
            const unsigned int a = GetAlphaValue(value);
            if (a == 0)
                continue;
            // A partly transparent pixel counts as an edge at once, so its neighbour scan is
            // skipped.
            bool edge = a < 255;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
            {
                for (int dx = -1; dx <= 1; ++dx)
                {
                    if (dx == 0 && dy == 0)
                        continue;
                    if (GetAlphaValue(buffer[(y + dy) * width + (x + dx)]) == 0)
                    {
                        edge = true;
                        break;
                    }
                }
            }
            if (edge)
                list.push_back(PixelInfo{(u16)x, (u16)y, value});
        }
    }
}

// Weights for 2b + 1 taps: a tent 1.2 - |j - b| / b clamped to [0, 1], squared, then normalised to
// sum 1. E.g. b = 2 gives 0.2, 0.7, 1, 0.7, 0.2, squared to 0.04, 0.49, 1, 0.49, 0.04 and divided
// by 2.06.
std::vector<float> BlurKernel(int b)
{
    std::vector<float> weights((size_t)(2 * b + 1));
    // With b = 0 the tent would divide by zero, so it gets the identity kernel.
    if (b == 0)
    {
        weights[0] = 1.0f;
        return weights;
    }
    float sum = 0.0f;
    for (int j = 0; j <= 2 * b; ++j)
    {
        float w = 1.2f - (float)std::abs(j - b) / (float)b;
        w = std::min(1.0f, std::max(0.0f, w));
        weights[j] = w * w;
        sum += weights[j];
    }
    for (float& w : weights)
        w /= sum;
    return weights;
}

int ClampBlurSize(int blurSize)
{
    // Negative sizes become 0 (no blur) and huge ones become MAX_BLUR_SIZE, which keeps 2b + 1
    // within int.
    return std::min(std::max(blurSize, 0), MAX_BLUR_SIZE);
}

// Blurs down the columns, then along the rows, with the kernel's taps that fall inside
// the buffer. Pack makes a pixel of a pass's weighted alpha and luminance sums.
template <class Pack>
void SeparableBlur(unsigned short* buffer, int width, int height, int blurSize, Pack pack)
{
    if (buffer == nullptr || width <= 0 || height <= 0)
        return;
    const int b = ClampBlurSize(blurSize);
    const std::vector<float> w = BlurKernel(b);
    const size_t count = (size_t)width * (size_t)height;
    std::vector<unsigned short> source(buffer, buffer + count);
    std::vector<unsigned short> temp(count, 0);
    std::memset(buffer, 0, count * sizeof(unsigned short));

    for (int y = 0; y < height; ++y)
    {
        // Taps falling above or below the buffer are dropped without renormalising, so alpha fades
        // near the buffer's edges. E.g. y = 0 with b = 2 uses only taps 2..4.
        const int j0 = std::max(0, b - y);
        const int j1 = std::min(2 * b, b + height - 1 - y);
        for (int x = 0; x < width; ++x)
        {
            float a = 0.0f;
            float l = 0.0f;
            for (int j = j0; j <= j1; ++j)
            {
                const unsigned short v = source[(size_t)(y - b + j) * width + x];
                a += w[j] * (float)(v >> 8);
                l += w[j] * (float)(v & 0xFF);
            }
            // Each pass packs its result into 8 bits per channel, so the row pass works on
            // truncated column sums.
            temp[(size_t)y * width + x] = pack(a, l);
        }
    }
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const int j0 = std::max(0, b - x);
            const int j1 = std::min(2 * b, b + width - 1 - x);
            float a = 0.0f;
            float l = 0.0f;
            for (int j = j0; j <= j1; ++j)
            {
                const unsigned short v = temp[(size_t)y * width + (x - b + j)];
                a += w[j] * (float)(v >> 8);
                l += w[j] * (float)(v & 0xFF);
            }
            buffer[(size_t)y * width + x] = pack(a, l);
        }
    }
}

// Per pixel: the distance, less one, to the nearest fully transparent pixel within reach, and the
// offset to it. A distance of 99999 marks a pixel that is transparent itself or found none.
struct EdgeInfo
{
    float distance;
    s16 dx;
    s16 dy;
};

} // namespace

// Effect parameters.

FontCacheObjectTTF::EffectSettings FontCacheObjectTTF::EffectSettings::Stroke(float size)
{
    // Only the union member matching type is written; the rest of the union keeps whatever the
    // default constructor left.
    EffectSettings e;
    e.type = FONT_EFFECT_STROKE;
    e.stroke.size = size;
    return e;
}

FontCacheObjectTTF::EffectSettings FontCacheObjectTTF::EffectSettings::Blur(float size)
{
    EffectSettings e;
    e.type = FONT_EFFECT_BLUR;
    e.blur.size = size;
    return e;
}

FontCacheObjectTTF::EffectSettings FontCacheObjectTTF::EffectSettings::InnerGlow(float size)
{
    EffectSettings e;
    e.type = FONT_EFFECT_INNERGLOW;
    e.innerGlow.size = size;
    return e;
}

FontCacheObjectTTF::EffectSettings FontCacheObjectTTF::EffectSettings::Bevel(float size, float depth,
                                                                             float azimuth, float zenith)
{
    EffectSettings e;
    e.type = FONT_EFFECT_BEVEL_SOFT;
    e.bevel.size = size;
    e.bevel.depth = depth;
    // Both angles are wrapped into 0..2π, but the zenith is later packed over 0..π/2, so any
    // larger zenith acts as π/2; e.g. 3.0 packs to the top step.
    e.bevel.azimuth = WrapAngleRadians(azimuth);
    e.bevel.zenith = WrapAngleRadians(zenith);
    return e;
}

// Steps of TWO_PI bring the angle into [0, TWO_PI]; e.g. -1 becomes 5.28318 and 7 becomes 0.71682.
float FontCacheObjectTTF::EffectSettings::WrapAngleRadians(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    // Far from the range, repeated steps would take long or stop changing the value.
    if (std::fabs(angle) > TWO_PI * 1024.0f)
        angle = std::fmod(angle, TWO_PI);
    while (angle > TWO_PI)
        angle -= TWO_PI;
    while (angle < 0.0f)
        angle += TWO_PI;
    return angle;
}

// Maps value linearly from [min, max] onto 0..1, clamps it (NaN counts as below min) and rounds to
// the nearest of 2^bits - 1 steps. E.g. depth 5 with 6 bits gives 0.5 * 63 + 0.5 = 32.
unsigned long FontCacheObjectTTF::EffectSettings::PackFloat(float value, float min, float max,
                                                            unsigned long bits)
{
    float p = (value - min) / (max - min);
    if (!(p > 0.0f))
        p = 0.0f;
    if (p >= 1.0f)
        p = 1.0f;
    const float steps = (float)((1ul << bits) - 1);
    return (unsigned long)(p * steps + 0.5f);
}

float FontCacheObjectTTF::EffectSettings::UnpackFloat(unsigned long value, float min, float max,
                                                      unsigned long bits)
{
    const float steps = (float)((1ul << bits) - 1);
    // The inverse of PackFloat up to rounding: 32 of 63 steps over 0..10 gives about 5.079.
    return (max - min) * ((float)value / steps) + min;
}

unsigned long FontCacheObjectTTF::EffectSettings::BevelSettings::GetPackedDepth() const
{
    return PackFloat(depth, 0.0f, 10.0f, BEVEL_DEPTH_BITS);
}

float FontCacheObjectTTF::EffectSettings::BevelSettings::GetDepthQuantized() const
{
    // BuildBevel draws from these quantised values, so two settings that pack alike render
    // identically.
    return UnpackFloat(GetPackedDepth(), 0.0f, 10.0f, BEVEL_DEPTH_BITS);
}

unsigned long FontCacheObjectTTF::EffectSettings::BevelSettings::GetPackedAzimuth() const
{
    // 4 bits give 16 directions, about 0.419 radians apart.
    return PackFloat(azimuth, 0.0f, 6.28318f, BEVEL_AZIMUTH_BITS);
}

float FontCacheObjectTTF::EffectSettings::BevelSettings::GetQuantizedAzimuth() const
{
    return UnpackFloat(GetPackedAzimuth(), 0.0f, 6.28318f, BEVEL_AZIMUTH_BITS);
}

unsigned long FontCacheObjectTTF::EffectSettings::BevelSettings::GetPackedZenith() const
{
    // 2 bits give four elevations: 0, π/6, π/3 and π/2.
    return PackFloat(zenith, 0.0f, 1.570795f, BEVEL_ZENITH_BITS);
}

float FontCacheObjectTTF::EffectSettings::BevelSettings::GetQuantizedZenith() const
{
    return UnpackFloat(GetPackedZenith(), 0.0f, 1.570795f, BEVEL_ZENITH_BITS);
}

// Builders.

void FontCacheObjectTTF::BuildStrokes(unsigned short* buffer, unsigned long width, unsigned long height,
                                      unsigned long strokeSize)
{
    // Kept from the first stroke on; glyph rendering holds the FreeType lock around this.
    static PixelList s_edges;
    static SubPixelCircleBrush s_brush;

    if (buffer == nullptr || width == 0 || height == 0)
        return;
    FindEdgePixels(s_edges, buffer, width, height);
    // The radius is the stroke size plus one, capped at MAX_STROKE_RADIUS; e.g. strokeSize 2 gives
    // discs of 6 x 6 bytes. All edges are found before any disc is plotted, so the stroke cannot
    // feed on itself within one call.
    s_brush.SetRadius(std::min(strokeSize, MAX_STROKE_RADIUS - 1) + 1);
    for (const PixelInfo& pixel : s_edges)
        s_brush.Plot(pixel, buffer, width, height);
}

void FontCacheObjectTTF::BuildBlur(unsigned short* buffer, int width, int height, int blurSize)
{
    // Alpha only: the luminance comes out full.
    SeparableBlur(buffer, width, height, blurSize,
                  [](float a, float) { return (unsigned short)(((unsigned int)a << 8) + 255); });
}

// Like BuildBlur, except that luminance is blurred along with alpha instead of being set to 255.
void FontCacheObjectTTF::BuildBlurLA(unsigned short* buffer, int width, int height, int blurSize)
{
    SeparableBlur(buffer, width, height, blurSize,
                  [](float a, float l) { return (unsigned short)(((unsigned int)a << 8) + (unsigned int)l); });
}

// Alpha becomes 255 minus alpha, and luminance is kept.
void FontCacheObjectTTF::InvertAlpha(unsigned short* destBuffer, int width, int height)
{
    if (destBuffer == nullptr || width <= 0 || height <= 0)
        return;
    const size_t count = (size_t)width * (size_t)height;
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned int a = 255 - GetAlphaValue(destBuffer[i]);
        destBuffer[i] = (unsigned short)((a << 8) | (destBuffer[i] & 0xFF));
    }
}

// Multiplies the two alphas as fractions of 255 and truncates, so 128 and 128 give 64. The
// luminance comes from the mask, not from destBuffer.
void FontCacheObjectTTF::BuildMask(unsigned short* maskBuffer, unsigned short* destBuffer, int width, int height)
{
    if (maskBuffer == nullptr || destBuffer == nullptr || width <= 0 || height <= 0)
        return;
    const size_t count = (size_t)width * (size_t)height;
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned short m = maskBuffer[i];
        const unsigned short v = destBuffer[i];
        const float a = ((float)GetAlphaValue(v) / 255.0f) * ((float)GetAlphaValue(m) / 255.0f) * 255.0f;
        destBuffer[i] = (unsigned short)(((unsigned int)a << 8) | (m & 0xFF));
    }
}

// Inverting makes the outside opaque, the blur spreads it inward across the outline, and masking
// with the original alpha keeps only what lands inside the glyph, with the original luminance. A
// pixel deeper inside than the blur reaches ends with no alpha.
void FontCacheObjectTTF::BuildInnerGlow(unsigned short* buffer, int width, int height, int blurSize)
{
    if (buffer == nullptr || width <= 0 || height <= 0)
        return;
    std::vector<unsigned short> mask(buffer, buffer + (size_t)width * (size_t)height);
    InvertAlpha(buffer, width, height);
    BuildBlur(buffer, width, height, blurSize);
    BuildMask(mask.data(), buffer, width, height);
}

void FontCacheObjectTTF::BuildBevel(unsigned short* buffer, unsigned long width, unsigned long height,
                                    const EffectSettings::BevelSettings& settings)
{
    if (buffer == nullptr || width == 0 || height == 0)
        return;
    // NaN and negative sizes become 0, and the size is capped at 63, so r runs from 1 to 64.
    float size = settings.size;
    if (!(size > 0.0f))
        size = 0.0f;
    size = std::min(size, MAX_BEVEL_SIZE);
    const long r = (long)size + 1;
    const long w = (long)width;
    const long h = (long)height;

    std::vector<EdgeInfo> edges((size_t)w * (size_t)h);
    // First pass: for each pixel with alpha, find the nearest fully transparent pixel in the (2r +
    // 1)^2 window around it. Pixels beyond the buffer do not count as transparent. A pixel beside
    // transparency gets distance 0, and a diagonal neighbour about 0.414.
    for (long y = 0; y < h; ++y)
    {
        for (long x = 0; x < w; ++x)
        {
            EdgeInfo& e = edges[(size_t)(y * w + x)];
            e.distance = 99999.0f;
            e.dx = -1;
            e.dy = -1;
            if (GetAlphaValue(buffer[y * w + x]) == 0)
                continue;
            float best = 9999.0f;
            bool found = false;
            for (long dy = -r; dy <= r; ++dy)
            {
                const long sy = y + dy;
                if (sy < 0 || sy >= h)
                    continue;
                for (long dx = -r; dx <= r; ++dx)
                {
                    const long sx = x + dx;
                    if (sx < 0 || sx >= w)
                        continue;
                    if (GetAlphaValue(buffer[sy * w + sx]) != 0)
                        continue;
                    const float d = std::sqrt((float)(dx * dx + dy * dy)) - 1.0f;
                    if (d < best)
                    {
                        best = d;
                        e.dx = (s16)dx;
                        e.dy = (s16)dy;
                        found = true;
                    }
                }
            }
            if (found)
                e.distance = best;
        }
    }

    const float az = settings.GetQuantizedAzimuth();
    const float zen = settings.GetQuantizedZenith();
    // The light direction comes from the quantised angles: azimuth 0 at zenith 0 points along +x,
    // and azimuth π/2 points along -y, toward lower row numbers.
    const float lx = std::cos(az) * std::cos(zen);
    const float ly = -std::sin(az) * std::cos(zen);
    const float lz = std::sin(zen);
    const float depth = settings.GetDepthQuantized();
    const float rf = (float)r;

    // Second pass: only pixels within r of transparency can keep alpha. Transparent pixels, and
    // interior ones further away, end at 0.
    for (long y = 0; y < h; ++y)
    {
        for (long x = 0; x < w; ++x)
        {
            const float d = edges[(size_t)(y * w + x)].distance;
            unsigned int newAlpha = 0;
            if (d <= rf + 0.001f)
            {
                float nx = 0.0f;
                float ny = 0.0f;
                float nz = 0.0f;
                // The in-plane normal is the sum of the unit offsets toward transparency over the
                // clipped 5 x 5 neighbourhood, which smooths the jagged offsets of single pixels.
                for (long dy = std::max(-2L, -y); dy <= std::min(2L, h - y - 1); ++dy)
                {
                    for (long dx = std::max(-2L, -x); dx <= std::min(2L, w - x - 1); ++dx)
                    {
                        const EdgeInfo& o = edges[(size_t)((y + dy) * w + (x + dx))];
                        if (o.distance > 999.0f)
                            continue;
                        const float len = std::sqrt((float)(o.dx * o.dx + o.dy * o.dy));
                        if (len > 0.0f)
                        {
                            nx += (float)o.dx / len;
                            ny += (float)o.dy / len;
                        }
                    }
                }
                float len = std::sqrt(nx * nx + ny * ny + nz * nz);
                if (len > 0.0f)
                {
                    nx /= len;
                    ny /= len;
                    nz /= len;
                }
                // The height grows with distance from the outline, from 0 at the edge to depth at
                // d = r, so inner pixels turn toward a high light. With depth 0 only the in-plane
                // term counts.
                nz = (d / rf) * depth;
                len = std::sqrt(nx * nx + ny * ny + nz * nz);
                if (len > 0.0f)
                {
                    nx /= len;
                    ny /= len;
                    nz /= len;
                }
                const float dotXY = lx * nx + ly * ny;
                const float dotZ = lz * nz;
                // A pixel whose normal faces away from the light in the plane gets alpha 0, not a
                // shadow.
                if (dotXY > 0.0f)
                {
                    float v = (dotXY + dotZ) * 255.0f;
                    v = std::min(255.0f, std::max(0.0f, v));
                    newAlpha = (unsigned int)v;
                    // The innermost ring, where r - d is under one pixel, is faded by that
                    // fraction; e.g. r = 3 and d = 2.5 halve the alpha.
                    const float rim = rf - d;
                    if (rim > 0.001f && rim < 1.0f)
                        newAlpha = (unsigned int)((float)newAlpha * rim);
                }
            }
            unsigned short& p = buffer[y * w + x];
            // The bevel can only lower alpha, never add it where the glyph had less.
            const unsigned int a = std::min(GetAlphaValue(p), newAlpha);
            p = (unsigned short)((a << 8) | (p & 0xFF));
        }
    }
}

// Stamps a brushWidth x brushHeight brush whose top-left is (dx, dy) minus brushRadius. Each pixel
// keeps the larger alpha and its own luminance, and zero brush bytes are skipped. Positions are
// computed in long long so that offsets left of or above zero are clipped rather than wrapping.
void FontCacheObjectTTF::PlotBrush(unsigned long dx, unsigned long dy, unsigned char* brushBuffer,
                                   unsigned long brushWidth, unsigned long brushHeight, unsigned short* destBuffer,
                                   int width, int height, unsigned long brushRadius)
{
    if (brushBuffer == nullptr || destBuffer == nullptr)
        return;
    for (unsigned long i = 0; i < brushHeight; ++i)
    {
        for (unsigned long j = 0; j < brushWidth; ++j)
        {
            const unsigned int b = brushBuffer[i * brushWidth + j];
            if (b == 0)
                continue;
            const long long col = (long long)dx + (long long)j - (long long)brushRadius;
            const long long row = (long long)dy + (long long)i - (long long)brushRadius;
            if (col < 0 || row < 0 || col >= width || row >= height)
                continue;
            unsigned short& p = destBuffer[row * width + col];
            const unsigned int a = std::max(GetAlphaValue(p), b);
            p = (unsigned short)((a << 8) | (p & 0xFF));
        }
    }
}

// Nearest-neighbour enlargement; output must hold width*multiplier by height*multiplier pixels.
// E.g. with multiplier 2, output (3, 1) copies input (1, 0).
void FontCacheObjectTTF::BuildUpsize(const unsigned short* buffer, int width, int height, unsigned short* output,
                                     int multiplier)
{
    if (multiplier < 1 || buffer == nullptr || output == nullptr || width <= 0 || height <= 0)
        return;
    const long ow = (long)width * multiplier;
    const long oh = (long)height * multiplier;
    for (long y = 0; y < oh; ++y)
        for (long x = 0; x < ow; ++x)
            output[y * ow + x] = buffer[(y / multiplier) * width + (x / multiplier)];
}

// Box-filter reduction of a (width*m) x (height*m) input. Each output channel is the truncated
// mean of its m x m block, so alphas 255, 255, 0, 0 give 127.
void FontCacheObjectTTF::BuildDownsize(const unsigned short* buffer, unsigned short* output, int width, int height,
                                       int multiplier)
{
    if (multiplier < 1 || buffer == nullptr || output == nullptr || width <= 0 || height <= 0)
        return;
    const long iw = (long)width * multiplier;
    const long area = (long)multiplier * multiplier;
    for (long y = 0; y < height; ++y)
    {
        for (long x = 0; x < width; ++x)
        {
            unsigned long alpha = 0;
            unsigned long lum = 0;
            for (long by = 0; by < multiplier; ++by)
            {
                for (long bx = 0; bx < multiplier; ++bx)
                {
                    const unsigned short v = buffer[(y * multiplier + by) * iw + (x * multiplier + bx)];
                    alpha += v >> 8;
                    lum += v & 0xFF;
                }
            }
            output[y * width + x] = (unsigned short)(((alpha / area) << 8) | (lum / area));
        }
    }
}

} // namespace Ombrel
