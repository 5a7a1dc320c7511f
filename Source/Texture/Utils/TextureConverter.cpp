/*
 * Converts locked texture data into another uncompressed pixel format. TryConvert checks both
 * formats and, when needed, decodes DXT blocks to 4-byte pixels. For level 0 of each layer it then
 * takes one of two paths. A direct byte loop handles a few common layouts. The general path swaps
 * byte groups into canonical order, reads each pixel's four channels into slots indexed by channel
 * type, fills a missing luminance or colour from the others, packs the target fields and swaps
 * them back. The result is a TexConvData that owns one allocation for all its blocks and is freed
 * by TryConvertCleanup.
 */
#include "Source/Texture/Utils/TextureConverter.h"

#include <cstring>
#include <map>
#include <utility>

#include "Source/Texture/Compression/DXTC.h"
#include "Source/Texture/TextureDataBuffer.h"

namespace Ombrel
{

typedef TextureInfo::ChannelDescription CD;
typedef TextureInfo::PixelFormat PixelFormat;

// Within each unit of g*n bytes, the n groups of g bytes are reversed through a scratch copy,
// which lets dst and src be the same buffer. Example: g=1, n=4 turns bytes 11 22 33 44 into 44 33
// 22 11; g=2, n=2 turns AA BB CC DD into CC DD AA BB.
void SwapBetweenBigEndian(void* dst, const void* src, u32 numBytes, const TextureInfo::NumberFormat& numberFormat)
{
    const u32 g = numberFormat.GetGroupSize();
    const u32 n = numberFormat.GetNumGroups();
    const u32 unit = g * n;
    u8* d = static_cast<u8*>(dst);
    const u8* s = static_cast<const u8*>(src);
    // A single group has nothing to reverse, so the bytes are copied as they are; memmove allows
    // the buffers to overlap.
    if (n == 1)
    {
        if (d != s)
            std::memmove(d, s, numBytes);
        return;
    }
    // Bytes past the last whole unit are neither read nor written.
    const u32 units = numBytes / unit;
    u8 scratch[128];
    for (u32 u = 0; u < units; ++u, d += unit, s += unit)
    {
        for (u32 j = 0; j < n; ++j)
            std::memcpy(scratch + (n - 1 - j) * g, s + j * g, g);
        std::memcpy(d, scratch, unit);
    }
}

void SwapBetweenBigEndian(void* buffer, u32 numBytes, const TextureInfo::NumberFormat& numberFormat)
{
    SwapBetweenBigEndian(buffer, buffer, numBytes, numberFormat);
}

namespace
{

// One channel of one pixel: value holds numBits significant bits.
struct ExtractedChannel
{
    u64 value;
    u32 numBits;

    // Moves the top bit of value to bit 63, so channels of different widths can be combined.
    // Example: 8-bit 0xFF becomes 0xFF00000000000000. A width of 0 returns 0 instead of shifting
    // by 64.
    u64 GetNormalized() const { return numBits == 0 ? 0 : value << (64 - numBits); }
    // Alpha's default of 32 one bits. Fit narrows this to all ones at any target width, so a
    // source without alpha comes out opaque.
    void SetOne()
    {
        value = 0xFFFFFFFFull;
        numBits = 32;
    }
};

typedef ExtractedChannel ExtractedChannels[CD::ChannelType_Count];
typedef void (*ConvertFunc)(ExtractedChannels&);
typedef u32 ChannelTypeMask;

// Reads bit fields most significant bit first.
struct BitReader
{
    const u8* src;
    u32 leftoversCount;
    u32 leftovers;

    explicit BitReader(const void* s) : src(static_cast<const u8*>(s)), leftoversCount(0), leftovers(0) {}

    // Takes up to 8 bits per step from the current byte, top bits first. Example: from the byte
    // 0xAB, Read(5) gives 21 and then Read(3) gives 3.
    u64 Read(u32 bits)
    {
        u64 value = 0;
        while (bits > 0)
        {
            if (leftoversCount == 0)
            {
                leftovers = *src++;
                leftoversCount = 8;
            }
            const u32 take = bits < leftoversCount ? bits : leftoversCount;
            value = (value << take) | ((leftovers >> (leftoversCount - take)) & ((1u << take) - 1));
            leftoversCount -= take;
            bits -= take;
        }
        return value;
    }
};

// Writes bit fields most significant bit first; a pending partial byte is never stored,
// and nothing is stored at or past end.
struct BitWritter
{
    u8* dest;
    u8* end;
    u32 leftoversCount;
    u8 leftovers;

    BitWritter(void* d, u32 size) : dest(static_cast<u8*>(d)), end(static_cast<u8*>(d) + size), leftoversCount(0), leftovers(0) {}

    // Each byte is filled from its top bit and stored once all 8 of its bits are set. dest keeps
    // advancing past end, but nothing more is stored there.
    void Write(u64 value, u32 bits)
    {
        while (bits > 0)
        {
            const u32 space = 8 - leftoversCount;
            const u32 take = bits < space ? bits : space;
            const u32 part = (u32)(value >> (bits - take)) & ((1u << take) - 1);
            leftovers |= (u8)(part << (space - take));
            leftoversCount += take;
            bits -= take;
            if (leftoversCount == 8)
            {
                if (dest < end)
                    *dest = leftovers;
                ++dest;
                leftovers = 0;
                leftoversCount = 0;
            }
        }
    }
};

// Luminance is the mean of the three normalized colours. It is kept at 64 bits so that Fit can
// narrow it to any target width. Example: 8-bit R, G and B all 0xFF give 3 x 0x5500000000000000 =
// 0xFF00000000000000.
void LuminanceFromColour(ExtractedChannels& c)
{
    c[CD::Luminance].value = c[CD::Red].GetNormalized() / 3 + c[CD::Green].GetNormalized() / 3 +
                             c[CD::Blue].GetNormalized() / 3;
    c[CD::Luminance].numBits = 64;
}

// Each selected colour channel takes both the luminance's value and its bit width.
template <bool R, bool G, bool B>
void ColourFromLuminance(ExtractedChannels& c)
{
    if (R)
        c[CD::Red] = c[CD::Luminance];
    if (G)
        c[CD::Green] = c[CD::Luminance];
    if (B)
        c[CD::Blue] = c[CD::Luminance];
}

inline ChannelTypeMask Bit(u32 type) { return 1u << type; }

const std::map<std::pair<u32, u32>, ConvertFunc>& ConvertFuncTable()
{
    // Each key pairs, as masks, the colour or luminance channels present with those missing. The
    // table is built once, on first use.
    static const std::map<std::pair<u32, u32>, ConvertFunc> table = [] {
        const u32 r = Bit(CD::Red), g = Bit(CD::Green), b = Bit(CD::Blue), l = Bit(CD::Luminance);
        std::map<std::pair<u32, u32>, ConvertFunc> t;
        t[std::make_pair(r | g | b, l)] = &LuminanceFromColour;
        t[std::make_pair(l, r | g | b)] = &ColourFromLuminance<true, true, true>;
        t[std::make_pair(l, r | g)] = &ColourFromLuminance<true, true, false>;
        t[std::make_pair(l, r | b)] = &ColourFromLuminance<true, false, true>;
        t[std::make_pair(l, g | b)] = &ColourFromLuminance<false, true, true>;
        t[std::make_pair(l, r)] = &ColourFromLuminance<true, false, false>;
        t[std::make_pair(l, g)] = &ColourFromLuminance<false, true, false>;
        t[std::make_pair(l, b)] = &ColourFromLuminance<false, false, true>;
        return t;
    }();
    return table;
}

// Types outside the known range are treated as channels without meaning.
inline u32 SafeType(const CD& c) { return c.Type < CD::ChannelType_Count ? (u32)c.Type : (u32)CD::None; }

// Channels of 0 bits count as None, whatever their type.
ChannelTypeMask MaskOf(const CD (&channels)[4])
{
    ChannelTypeMask mask = 0;
    for (u32 i = 0; i < 4; ++i)
        mask |= Bit(channels[i].Bits == 0 ? (u32)CD::None : SafeType(channels[i]));
    return mask;
}

// Alpha and None are dropped from both masks, so they never select a conversion. Example: source
// R, G, B, A to target L, A gives available R|G|B and missing L, which selects
// LuminanceFromColour. When nothing is missing, or the pair is not in the table, the result is
// null.
ConvertFunc LookUp(ChannelTypeMask available, ChannelTypeMask required)
{
    const ChannelTypeMask ignore = Bit(CD::None) | Bit(CD::Alpha);
    ChannelTypeMask missing = required & ~available;
    available &= ~ignore;
    missing &= ~ignore;
    if (missing == 0)
        return nullptr;
    const auto& table = ConvertFuncTable();
    const auto it = table.find(std::make_pair(available, missing));
    return it == table.end() ? nullptr : it->second;
}

// Value v of w bits into a field of b bits: widening fills the new low bits with 1s
// (unless v is 0), narrowing truncates.
inline u64 Fit(u64 v, u32 w, u32 b)
{
    // Example: 5-bit 0x1F widened to 8 bits shifts to 0xF8 and then sets the 3 low bits, giving
    // 0xFF; 5-bit 1 gives 0x0F. Narrowing 8-bit 0xAB to 4 bits gives 0xA.
    if (b > w)
    {
        const u32 extra = b - w;
        // Shifts of 64 bits or more are undefined in C++, so such widths are handled without
        // shifting.
        if (extra >= 64)
            return v == 0 ? 0 : ~0ull;
        v <<= extra;
        if (v != 0)
            v |= (1ull << extra) - 1;
        return v;
    }
    const u32 drop = w - b;
    return drop >= 64 ? 0 : v >> drop;
}

// Fields wider than 32 bits are refused, which keeps every field read or written within 32 bits.
bool ChannelsFit(const CD (&channels)[4])
{
    for (u32 i = 0; i < 4; ++i)
        if (channels[i].Bits > 32)
            return false;
    return true;
}

// Pixel layouts with a direct loop, told apart by their bytes in memory.
enum DirectLayout
{
    DL_None,
    DL_RGBA8888,  // bytes R, G, B, A
    DL_RGB888,    // bytes R, G, B
    DL_RGB565,    // little-endian words, red in the top bits
    DL_RGBA4444,
    DL_RGBA5551
};

bool IsChannel(const CD& c, u8 bits, CD::ChannelType type)
{
    // Matches only an unsigned field of exactly this width and type.
    return c.Bits == bits && c.Type == (u8)type && c.Signed == 0;
}

bool IsEmptyChannel(const CD& c)
{
    return c.Bits == 0 && c.Type == CD::None && c.Signed == 0;
}

DirectLayout LayoutOf(const PixelFormat& f)
{
    const TextureInfo::NumberFormat& n = f.numberFmt;
    // Only uncompressed integer formats have a direct loop.
    if (f.IsCompressed() || n.fractionBits != 0 || n.floatingPoint != 0)
        return DL_None;
    const CD(&c)[4] = f.channelInfo;
    // With one group the general path swaps nothing, so the channels are listed in byte order.
    const bool oneGroup = n.GetNumGroups() == 1;
    // The general path reverses two one-byte groups, so the first listed channel lands in the top
    // bits of a little-endian 16-bit word, as Load16 and Store16 read and write it.
    const bool byteWords16 = n.GetNumGroups() == 2 && n.GetGroupSize() == 1;
    if (oneGroup && IsChannel(c[0], 8, CD::Red) && IsChannel(c[1], 8, CD::Green) && IsChannel(c[2], 8, CD::Blue))
    {
        if (IsChannel(c[3], 8, CD::Alpha))
            return DL_RGBA8888;
        if (IsEmptyChannel(c[3]))
            return DL_RGB888;
    }
    // A, B, G, R from the top of a little-endian word is R, G, B, A in memory.
    if (n.GetNumGroups() == 4 && n.GetGroupSize() == 1 && IsChannel(c[0], 8, CD::Alpha) &&
        IsChannel(c[1], 8, CD::Blue) && IsChannel(c[2], 8, CD::Green) && IsChannel(c[3], 8, CD::Red))
        return DL_RGBA8888;
    if (byteWords16 && IsChannel(c[0], 5, CD::Red) && IsChannel(c[1], 6, CD::Green) &&
        IsChannel(c[2], 5, CD::Blue) && IsEmptyChannel(c[3]))
        return DL_RGB565;
    if (byteWords16 && IsChannel(c[0], 4, CD::Red) && IsChannel(c[1], 4, CD::Green) &&
        IsChannel(c[2], 4, CD::Blue) && IsChannel(c[3], 4, CD::Alpha))
        return DL_RGBA4444;
    if (byteWords16 && IsChannel(c[0], 5, CD::Red) && IsChannel(c[1], 5, CD::Green) &&
        IsChannel(c[2], 5, CD::Blue) && IsChannel(c[3], 1, CD::Alpha))
        return DL_RGBA5551;
    return DL_None;
}

// A field of Bits bits widened to 8 as the general path widens it: shifted up with the
// new low bits set, except 0.
template <u32 Bits>
struct Widen8
{
    u8 table[1u << Bits];
    // table() zeroes every entry first, so 0 stays 0. Example for 5 bits: 0x1F gives 0xFF and 1
    // gives 0x0F, the same as Fit.
    constexpr Widen8() : table()
    {
        for (u32 v = 1; v < (1u << Bits); ++v)
            table[v] = (u8)((v << (8 - Bits)) | ((1u << (8 - Bits)) - 1));
    }
};
// Built at compile time, one table for each field width used below.
constexpr Widen8<1> kWiden1;
constexpr Widen8<4> kWiden4;
constexpr Widen8<5> kWiden5;
constexpr Widen8<6> kWiden6;

// Stores a little-endian 16-bit word; Load16 reads it back.
inline void Store16(u8* d, u32 v)
{
    d[0] = (u8)v;
    d[1] = (u8)(v >> 8);
}

inline u32 Load16(const u8* s)
{
    return (u32)s[0] | ((u32)s[1] << 8);
}

// Narrowing truncates each channel.
void RGBA8888ToRGB565(void* dest, const void* src, u32 count)
{
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dest);
    // Example: R 0xFF, G 0x80, B 0x00 give (31 << 11) | (32 << 5) = 0xFC00, stored as the bytes 00
    // FC.
    for (u32 i = 0; i < count; ++i, s += 4, d += 2)
        Store16(d, ((u32)(s[0] >> 3) << 11) | ((u32)(s[1] >> 2) << 5) | (u32)(s[2] >> 3));
}

void RGBA8888ToRGBA4444(void* dest, const void* src, u32 count)
{
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dest);
    for (u32 i = 0; i < count; ++i, s += 4, d += 2)
        Store16(d, ((u32)(s[0] >> 4) << 12) | ((u32)(s[1] >> 4) << 8) | ((u32)(s[2] >> 4) << 4) | (u32)(s[3] >> 4));
}

void RGBA8888ToRGBA5551(void* dest, const void* src, u32 count)
{
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dest);
    // Alpha keeps only its top bit.
    for (u32 i = 0; i < count; ++i, s += 4, d += 2)
        Store16(d, ((u32)(s[0] >> 3) << 11) | ((u32)(s[1] >> 3) << 6) | ((u32)(s[2] >> 3) << 1) | (u32)(s[3] >> 7));
}

void RGBA8888ToRGB888(void* dest, const void* src, u32 count)
{
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dest);
    // The alpha byte is dropped.
    for (u32 i = 0; i < count; ++i, s += 4, d += 3)
    {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

// A missing alpha comes out opaque.
void RGB565ToRGBA8888(void* dest, const void* src, u32 count)
{
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dest);
    for (u32 i = 0; i < count; ++i, s += 2, d += 4)
    {
        const u32 v = Load16(s);
        d[0] = kWiden5.table[v >> 11];
        d[1] = kWiden6.table[(v >> 5) & 0x3F];
        d[2] = kWiden5.table[v & 0x1F];
        // 0xFF is also what the general path gives a missing alpha.
        d[3] = 0xFF;
    }
}

void RGBA4444ToRGBA8888(void* dest, const void* src, u32 count)
{
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dest);
    for (u32 i = 0; i < count; ++i, s += 2, d += 4)
    {
        const u32 v = Load16(s);
        d[0] = kWiden4.table[v >> 12];
        d[1] = kWiden4.table[(v >> 8) & 0xF];
        d[2] = kWiden4.table[(v >> 4) & 0xF];
        d[3] = kWiden4.table[v & 0xF];
    }
}

void RGBA5551ToRGBA8888(void* dest, const void* src, u32 count)
{
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dest);
    for (u32 i = 0; i < count; ++i, s += 2, d += 4)
    {
        const u32 v = Load16(s);
        d[0] = kWiden5.table[v >> 11];
        d[1] = kWiden5.table[(v >> 6) & 0x1F];
        d[2] = kWiden5.table[(v >> 1) & 0x1F];
        d[3] = kWiden1.table[v & 1];
    }
}

void RGB888ToRGBA8888(void* dest, const void* src, u32 count)
{
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dest);
    for (u32 i = 0; i < count; ++i, s += 3, d += 4)
    {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0xFF;
    }
}

// Two descriptions of the same bytes, such as R, G, B, A in one group and A, B, G, R in
// four byte groups (the loaders' format and the GL upload format): a plain copy.
template <u32 Bytes>
void CopyPixelBytes(void* dest, const void* src, u32 count)
{
    // The size_t cast keeps count * Bytes from wrapping in 32 bits.
    std::memcpy(dest, src, (size_t)count * Bytes);
}

}  // namespace

DirectPixelLoop FindDirectPixelLoop(const PixelFormat& from, const PixelFormat& to)
{
    const DirectLayout src = LayoutOf(from);
    const DirectLayout dst = LayoutOf(to);
    // Equal layouts need only a byte copy. Two formats with no direct layout also land here, and
    // the default case returns null.
    if (src == dst)
    {
        switch (src)
        {
        case DL_RGBA8888: return &CopyPixelBytes<4>;
        case DL_RGB888: return &CopyPixelBytes<3>;
        case DL_RGB565:
        case DL_RGBA4444:
        case DL_RGBA5551: return &CopyPixelBytes<2>;
        default: return nullptr;
        }
    }
    // Other pairs are covered only when one side is RGBA8888.
    if (src == DL_RGBA8888)
    {
        switch (dst)
        {
        case DL_RGB565: return &RGBA8888ToRGB565;
        case DL_RGBA4444: return &RGBA8888ToRGBA4444;
        case DL_RGBA5551: return &RGBA8888ToRGBA5551;
        case DL_RGB888: return &RGBA8888ToRGB888;
        default: return nullptr;
        }
    }
    if (dst == DL_RGBA8888)
    {
        switch (src)
        {
        case DL_RGB565: return &RGB565ToRGBA8888;
        case DL_RGBA4444: return &RGBA4444ToRGBA8888;
        case DL_RGBA5551: return &RGBA5551ToRGBA8888;
        case DL_RGB888: return &RGB888ToRGBA8888;
        default: return nullptr;
        }
    }
    return nullptr;
}

bool SamePixelBytes(const PixelFormat& a, const PixelFormat& b)
{
    const DirectLayout layout = LayoutOf(a);
    // DL_None on both sides does not count as the same bytes.
    return layout != DL_None && layout == LayoutOf(b);
}

void RepackChannels(void* dest, u32 destSize, const CD (&destChannels)[4], const void* src, const CD (&srcChannels)[4],
                    u32 pixelCount)
{
    // Null when no channel needs filling, or when the table has no entry for the pair.
    const ConvertFunc convert = LookUp(MaskOf(srcChannels), MaskOf(destChannels));
    ExtractedChannels channels;
    // Slots that no source channel and no conversion writes stay zero for every pixel.
    std::memset(&channels, 0, sizeof(channels));
    BitReader reader(src);
    BitWritter writer(dest, destSize);
    for (u32 p = 0; p < pixelCount; ++p)
    {
        // Alpha is reset for each pixel. A source without alpha therefore gives opaque pixels, and
        // a source with alpha overwrites it in the loop below.
        channels[CD::Alpha].SetOne();
        for (u32 s = 0; s < 4; ++s)
        {
            // Source fields are read in order into the slot for their type; a later field of the
            // same type replaces an earlier one.
            ExtractedChannel& c = channels[SafeType(srcChannels[s])];
            c.numBits = srcChannels[s].Bits;
            c.value = c.numBits == 0 ? 0 : reader.Read(c.numBits);
        }
        if (convert != nullptr)
            convert(channels);
        for (u32 t = 0; t < 4; ++t)
        {
            const u32 bits = destChannels[t].Bits;
            // Target channels of 0 bits take no space and are skipped.
            if (bits == 0)
                continue;
            const ExtractedChannel& c = channels[SafeType(destChannels[t])];
            writer.Write(Fit(c.value, c.numBits, bits), bits);
        }
    }
}

bool TexConvData::InitBuffers()
{
    m_layers.clear();
    m_dataArray.clear();
    // Bytes per pixel are truncated, so a format of fewer than 8 bits per pixel gets 0 and
    // therefore empty blocks.
    const u32 bytesPerPixel = format.GetBitsPerPixel() / 8;
    u64 total = 0;
    for (u32 l = 0; l < format.layers; ++l)
        for (u32 m = 0; m < format.mipmaps; ++m)
        {
            // The running total is checked in 64 bits before anything is allocated. Once it is
            // within MAX_BUFFER_BYTES, every block size below fits in u32.
            total += (u64)bytesPerPixel * MipSide(format.width, m) * MipSide(format.height, m);
            if (total > MAX_BUFFER_BYTES)
                return false;
        }
    m_dataArray.resize((size_t)total);
    m_layers.resize(format.layers);
    u64 offset = 0;
    for (u32 l = 0; l < format.layers; ++l)
    {
        m_layers[l].Mips.resize(format.mipmaps);
        for (u32 m = 0; m < format.mipmaps; ++m)
        {
            const u32 size = bytesPerPixel * MipSide(format.width, m) * MipSide(format.height, m);
            // Blocks lie back to back, layer by layer and then level by level, and point into
            // m_dataArray. Resizing m_dataArray would invalidate these pointers.
            m_layers[l].Mips[m].Data = m_dataArray.data() + offset;
            m_layers[l].Mips[m].Size = size;
            offset += size;
        }
    }
    return true;
}

u8* TexConvData::GetLayer(u32 layer, u32 level, u32& size)
{
    // An index out of range gives null and leaves size unchanged.
    if (layer >= m_layers.size() || level >= m_layers[layer].Mips.size())
        return nullptr;
    size = m_layers[layer].Mips[level].Size;
    return m_layers[layer].Mips[level].Data;
}

const void* TexConvData::GetLayer(u32 layer, u32 level, u32& size) const
{
    // The const overload shares the lookup of the non-const one.
    return const_cast<TexConvData*>(this)->GetLayer(layer, level, size);
}

const TextureSource::Data* TextureConverter::TryConvert(const TextureSource::Data* src, const PixelFormat& finalFormat)
{
    if (src == nullptr)
        return nullptr;
    const TextureInfo::DataInfo& info = src->format;
    const PixelFormat& srcFormat = info;
    if (PixelFormat::Compare(finalFormat, srcFormat) == 0 || finalFormat.IsCompressed())
        return nullptr;
    const bool isDXT = srcFormat.compression.format == TextureInfo::Compression::DXT;
    if (srcFormat.IsCompressed() && !isDXT)
        return nullptr;
    const u32 srcBits = srcFormat.GetBitsPerPixel();
    // Source bytes per pixel are rounded up and target bytes truncated; a zero on either side ends
    // the conversion below.
    const u32 srcBytesPerPixel = (srcBits + 7) / 8;
    const u32 dstBytesPerPixel = finalFormat.GetBitsPerPixel() / 8;
    if (srcBits == 0 || dstBytesPerPixel == 0 || !ChannelsFit(srcFormat.channelInfo) ||
        !ChannelsFit(finalFormat.channelInfo))
        return nullptr;
    // The decoder writes 4-byte pixels.
    if (isDXT && srcBytesPerPixel != 4)
        return nullptr;

    // Level 0 of every layer must be there in full before anything is allocated for it.
    if (!HasCompleteImages(*src, 1))
        return nullptr;
    const u32 width = info.width;
    const u32 height = info.height;
    // Level sizes are multiplied in 64 bits and checked against the limit, so the u32 casts below
    // do not truncate.
    const u64 srcLevelBytes = (u64)srcBytesPerPixel * width * height;
    const u64 dstLevelBytes = (u64)dstBytesPerPixel * width * height;
    if (srcLevelBytes > TexConvData::MAX_BUFFER_BYTES || dstLevelBytes > TexConvData::MAX_BUFFER_BYTES)
        return nullptr;

    // The common pairs go byte to byte; the rest through the channel-by-channel path.
    const DirectPixelLoop direct = isDXT ? nullptr : FindDirectPixelLoop(srcFormat, finalFormat);
    // Byte-group swaps are needed only on the general path, and only for formats of more than one
    // group.
    const bool srcSwap = direct == nullptr && srcFormat.numberFmt.GetNumGroups() > 1;
    const bool dstSwap = direct == nullptr && finalFormat.numberFmt.GetNumGroups() > 1;
    // One scratch allocation holds, in this order, the decoded level, the swapped source and the
    // target before its swap back; each region is present only when needed. Example: DXT to a
    // two-group target gives srcLevelBytes followed by dstLevelBytes.
    std::vector<u8> temp((size_t)((isDXT ? srcLevelBytes : 0) + (srcSwap ? srcLevelBytes : 0) +
                                  (dstSwap ? dstLevelBytes : 0)));
    u8* decodeBuffer = isDXT ? temp.data() : nullptr;
    u8* swapBuffer = srcSwap ? temp.data() + (isDXT ? srcLevelBytes : 0) : nullptr;
    u8* targetScratch = dstSwap ? temp.data() + (isDXT ? srcLevelBytes : 0) + (srcSwap ? srcLevelBytes : 0) : nullptr;

    TexConvData* result = new TexConvData();
    result->format = info;
    result->format = finalFormat;
    // Only the top level is converted.
    result->format.mipmaps = 1;
    if (!result->InitBuffers())
    {
        delete result;
        return nullptr;
    }

    for (u32 layer = 0; layer < info.layers; ++layer)
    {
        u32 size = 0;
        const u8* block = static_cast<const u8*>(src->GetLayer(layer, 0, size));
        u32 dstSize = 0;
        u8* target = result->GetLayer(layer, 0, dstSize);
        // A layer with no source block or no target block is skipped, and its target stays zero as
        // it was allocated.
        if (block == nullptr || target == nullptr)
            continue;
        if (isDXT)
        {
            // A failed decode drops the whole result.
            if (!TextureCompression::DXTC::Decompress(block, width, height, size, srcFormat.compression.settings,
                                                      decodeBuffer))
            {
                delete result;
                return nullptr;
            }
            block = decodeBuffer;
            size = (u32)srcLevelBytes;
        }
        // A block larger than the description says is read no further than the image.
        if (size > srcLevelBytes)
            size = (u32)srcLevelBytes;
        if (direct != nullptr)
        {
            // The count is the smaller of the source's whole pixels and the target's room.
            const u32 pixelCount = size / srcBytesPerPixel;
            const u32 room = dstSize / dstBytesPerPixel;
            direct(target, block, pixelCount < room ? pixelCount : room);
            continue;
        }
        if (srcSwap)
        {
            SwapBetweenBigEndian(swapBuffer, block, size, srcFormat.numberFmt);
            block = swapBuffer;
        }
        // Trailing bytes short of a whole pixel are ignored.
        const u32 pixelCount = size / srcBytesPerPixel;
        if (!dstSwap)
        {
            RepackChannels(target, dstSize, finalFormat.channelInfo, block, srcFormat.channelInfo, pixelCount);
        }
        else
        {
            // Pixels past a short block stay zero, as without the swap, not the last layer's.
            std::memset(targetScratch, 0, dstSize);
            RepackChannels(targetScratch, dstSize, finalFormat.channelInfo, block, srcFormat.channelInfo, pixelCount);
            // The swap writes the repacked pixels into the result in stored order.
            SwapBetweenBigEndian(target, targetScratch, dstSize, finalFormat.numberFmt);
        }
    }
    return result;
}

void TextureConverter::TryConvertCleanup(const TextureSource::Data* data)
{
    // Deletes data made by TryConvert; delete accepts null.
    delete data;
}

}  // namespace Ombrel
