/*
 * Defines the ordering and matching rules for texture pixel formats. Every Compare returns a
 * negative, zero or positive difference and breaks ties field by field, and PixelFormat::Compare
 * chains the compression, total-bit, channel and number-format comparisons. The conversion
 * rankings score how costly it is to turn one channel layout into another, lower being better. The
 * file also holds the predefined formats and the DataInfo constructors.
 */
#include "Source/Texture/TextureInfo.h"

namespace Ombrel
{

typedef TextureInfo::ChannelDescription CD;

u32 COUNT_BITS(u32 value)
{
    // Each pass clears the lowest set bit, so the loop runs once per set bit: 0b1011 takes three
    // passes.
    u32 count = 0;
    for (; value != 0; value &= value - 1)
        ++count;
    return count;
}

const TextureInfo::Compression TextureInfo::Compression::CMP_RAW = {Raw, 0};

int TextureInfo::Compression::Compare(const Compression& a, const Compression& b)
{
    if (a.format != b.format)
        return (int)a.format - (int)b.format;
    return (int)a.settings - (int)b.settings;
}

TextureInfo::NumberFormat TextureInfo::NumberFormat::MakeIntFormat(u32 bytesPerGroup, u32 numGroups)
{
    NumberFormat fmt;
    fmt.fractionBits = 0;
    fmt.floatingPoint = 0;
    // Both fields store one less than the count, in 3 and 4 bits: 4 bytes per group in 1 group is
    // stored as 3 and 0.
    fmt.endianGroupSize = (bytesPerGroup - 1) & 7;
    fmt.endianNumGroups = (numGroups - 1) & 0xF;
    return fmt;
}

int TextureInfo::NumberFormat::Compare(const NumberFormat& a, const NumberFormat& b)
{
    if (a.fractionBits != b.fractionBits)
        return (int)a.fractionBits - (int)b.fractionBits;
    if (a.floatingPoint != b.floatingPoint)
        return (int)a.floatingPoint - (int)b.floatingPoint;
    if (a.endianGroupSize != b.endianGroupSize)
        return (int)a.endianGroupSize - (int)b.endianGroupSize;
    return (int)a.endianNumGroups - (int)b.endianNumGroups;
}

int CD::Compare(const ChannelDescription& a, const ChannelDescription& b)
{
    if (a.Bits != b.Bits)
        return (int)a.Bits - (int)b.Bits;
    // Empty slots are equal whatever their type and sign.
    if (a.Bits == 0)
        return 0;
    if (a.Type != b.Type)
        return (int)a.Type - (int)b.Type;
    return (int)a.Signed - (int)b.Signed;
}

int CD::Compare(const ChannelDescription (&a)[COLOUR_CHANNEL_COUNT], const ChannelDescription (&b)[COLOUR_CHANNEL_COUNT])
{
    for (u32 i = 0; i < COLOUR_CHANNEL_COUNT; ++i)
    {
        const int c = Compare(a[i], b[i]);
        if (c != 0)
            return c;
    }
    return 0;
}

TextureInfo::PixelFormat::PixelFormat(u8 method, u8 settings, const ChannelDescription& c0,
                                      const ChannelDescription& c1, const ChannelDescription& c2,
                                      const ChannelDescription& c3, NumberFormat fmt)
    : numberFmt(fmt)
{
    compression.format = method;
    compression.settings = settings;
    channelInfo[0] = c0;
    channelInfo[1] = c1;
    channelInfo[2] = c2;
    channelInfo[3] = c3;
}

u32 TextureInfo::PixelFormat::GetBitsPerPixel() const
{
    u32 bits = 0;
    for (u32 i = 0; i < COLOUR_CHANNEL_COUNT; ++i)
        bits += channelInfo[i].Bits;
    return bits;
}

bool TextureInfo::PixelFormat::HasChannel(ChannelDescription::ChannelType type) const
{
    // Only slots with bits count here, matching Compare, which treats empty slots as equal.
    for (u32 i = 0; i < COLOUR_CHANNEL_COUNT; ++i)
        if (channelInfo[i].Bits != 0 && channelInfo[i].Type == (u8)type)
            return true;
    return false;
}

int TextureInfo::PixelFormat::Compare(const PixelFormat& a, const PixelFormat& b)
{
    int c = Compression::Compare(a.compression, b.compression);
    if (c != 0)
        return c;
    // Within one compression, the format with fewer bits per pixel sorts first.
    const u32 bppA = a.GetBitsPerPixel(), bppB = b.GetBitsPerPixel();
    if (bppA != bppB)
        return (int)bppA - (int)bppB;
    c = CD::Compare(a.channelInfo, b.channelInfo);
    if (c != 0)
        return c;
    return NumberFormat::Compare(a.numberFmt, b.numberFmt);
}

namespace
{
bool IsColour(u32 type) { return type == CD::Red || type == CD::Green || type == CD::Blue; }
}

u32 TextureInfo::PixelFormat::GetConversionRanking(const ChannelDescription& from, const ChannelDescription& to)
{
    u32 typeTerm = 0;
    if (from.Type != to.Type)
    {
        // A None source converted to another type costs nothing.
        if (from.Type == CD::None)
            return 0;
        // Changing type costs 0x8000000, except between a colour channel and luminance, which
        // costs 0x20000; other source types add nothing. The bit term below is far smaller for
        // small bit distances.
        if (from.Type == CD::Alpha)
            typeTerm = 0x8000000;
        else if (IsColour(from.Type))
            typeTerm = to.Type == CD::Luminance ? 0x20000 : 0x8000000;
        else if (from.Type == CD::Luminance)
            typeTerm = IsColour(to.Type) ? 0x20000 : 0x8000000;
        else
            typeTerm = 0;
    }
    const u32 diff = from.Bits > to.Bits ? from.Bits - to.Bits : to.Bits - from.Bits;
    // Widening costs twice as much as narrowing by the same amount.
    const u32 d = diff + 3 + (from.Bits < to.Bits ? 1 : 0);
    // With d = distance + 3, plus 1 for widening: 8 to 5 bits gives 1 << 6 = 64, 5 to 8 bits gives
    // 128, and equal widths give 8.
    const u32 bitTerm = d >= 32 ? 0 : (1u << d);
    return typeTerm + bitTerm;
}

u32 TextureInfo::PixelFormat::GetConversionRanking(const ChannelDescription* from, const ChannelDescription* to, u32 count)
{
    u32 total = 0;
    for (u32 i = 0; i < count; ++i)
    {
        // For each source slot the cheapest target slot wins, the first one on a tie, and several
        // sources may choose the same target.
        u32 bestSlot = 0;
        u32 bestRank = 0xFFFFFFFFu;
        for (u32 j = 0; j < count; ++j)
        {
            const u32 rank = GetConversionRanking(from[i], to[j]);
            if (rank < bestRank)
            {
                bestRank = rank;
                bestSlot = j;
            }
        }
        // Later slots add 8 each, so a match in place is preferred: a same-type, same-width
        // channel costs 8 / 16 = 0 in slot 0 and 8 in slot 1.
        total += bestRank / 16 + 8 * bestSlot;
    }
    return total;
}

// Channels are listed in slot order, so the DXT formats put blue first while the others put red
// first.
const TextureInfo::PixelFormat TextureInfo::PixelFormat::PF_NONE(
    Compression::Raw, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::None));
const TextureInfo::PixelFormat TextureInfo::PixelFormat::PF_DXT1(
    Compression::DXT, 1, CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red), CD(8, CD::None));
const TextureInfo::PixelFormat TextureInfo::PixelFormat::PF_DXT3(
    Compression::DXT, 3, CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red), CD(8, CD::Alpha));
const TextureInfo::PixelFormat TextureInfo::PixelFormat::PF_DXT5(
    Compression::DXT, 5, CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red), CD(8, CD::Alpha));
const TextureInfo::PixelFormat TextureInfo::PixelFormat::PF_PVR2(
    Compression::PVR, 2, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD());
const TextureInfo::PixelFormat TextureInfo::PixelFormat::PF_PVR2_ALPHA(
    Compression::PVR, 2, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
const TextureInfo::PixelFormat TextureInfo::PixelFormat::PF_PVR4(
    Compression::PVR, 4, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD());
const TextureInfo::PixelFormat TextureInfo::PixelFormat::PF_PVR4_ALPHA(
    Compression::PVR, 4, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));

// A default description is one 2D image of 1 x 1 with one layer and one level, and zero texel
// bounds.
TextureInfo::DataInfo::DataInfo()
    : type(TT_2D), width(1), height(1), layers(1), mipmaps(1), texelBounds(0, 0, 0, 0),
      apparentWidth(1), apparentHeight(1)
{
}

TextureInfo::DataInfo::DataInfo(TextureType type_, const PixelFormat& format, u16 width_, u16 height_,
                                u16 layers_, u16 mipmaps_)
    : PixelFormat(format), type(type_), width(width_), height(height_), layers(layers_), mipmaps(mipmaps_),
      texelBounds(0, 0, 0, 0), apparentWidth(width_), apparentHeight(height_)
{
}

// Unlike the constructor above, which sets the apparent size to the stored size, this one takes
// the apparent size separately.
TextureInfo::DataInfo::DataInfo(TextureType type_, const PixelFormat& format, u16 width_, u16 height_,
                                u16 layers_, u16 mipmaps_, u32 apparentWidth_, u32 apparentHeight_)
    : PixelFormat(format), type(type_), width(width_), height(height_), layers(layers_), mipmaps(mipmaps_),
      texelBounds(0, 0, 0, 0), apparentWidth(apparentWidth_), apparentHeight(apparentHeight_)
{
}

OmbrelRectangleT<long> TextureInfo::DataInfo::GetTexelBounds() const
{
    const OmbrelRectangleT<long> whole(0, 0, (long)width, (long)height);
    // Bounds are clipped to the image, and bounds that miss it give the whole image.
    if (texelBounds.Intersects(whole))
        return texelBounds.Intersection(whole);
    return whole;
}

}  // namespace Ombrel
