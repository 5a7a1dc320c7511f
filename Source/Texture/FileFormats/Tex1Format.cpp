/*
 * Parses a small texture format whose 12-byte header holds log2 width and log2 height in bytes 0
 * and 1, a type index into TYPE_TABLE in byte 2, and two 16-bit values at offsets 4 and 6 passed
 * into the description. For every type but the four PVRTC ones, the buffer must be exactly the
 * header plus the pixel bytes the table's layout implies; PVRTC types take a predefined format and
 * skip that size check. Read points the record at the pixels inside the caller's buffer instead of
 * copying them, while ReadFormat leaves the pixel pointer null with length 0.
 */
#include "Source/Texture/FileFormats/Tex1Format.h"

#include "Source/Texture/FileFormats/LittleEndian.h"

namespace Ombrel
{
namespace TextureFileFormat
{

typedef TextureInfo::ChannelDescription CD;
typedef TextureInfo::PixelFormat PixelFormat;

namespace
{

const u32 TEX1_HEADER_BYTES = 12;

enum Groups
{
    NUMBER_FORMAT_ZERO = 0
};

// method and settings become the compression fields, groups feeds the number format unless zero,
// and bitsPerPixel sizes the expected data; in the indexed rows it equals settings.
struct TypeLayout
{
    u8 method;
    u8 settings;
    CD::ChannelType types[4];
    u8 bits[4];
    u8 groups;  // 0: number format all zero
    u8 bitsPerPixel;
};


// Types 11 to 14 take a whole predefined format instead (see ReadTex1Header).
const TypeLayout TYPE_TABLE[18] = {
    {0, 0, {CD::Red, CD::Green, CD::Blue, CD::None}, {8, 8, 8, 0}, 1, 24},       // 8R8G8B
    {0, 0, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {8, 8, 8, 8}, 4, 32},      // 8R8G8B8A
    {0, 0, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {8, 8, 8, 8}, 4, 32},      // 8A8B8G8R
    {0, 0, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {1, 5, 5, 5}, 2, 16},      // 1A5B5G5R
    {0, 0, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {4, 4, 4, 4}, 2, 16},      // 4A4B4G4R
    {4, 8, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {8, 8, 8, 8}, 0, 8},       // 8-bit index
    {4, 4, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {8, 8, 8, 8}, 0, 4},       // 4-bit index
    {4, 8, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {1, 5, 5, 5}, 0, 8},
    {4, 4, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {1, 5, 5, 5}, 0, 4},
    {4, 8, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {4, 4, 4, 4}, 0, 8},
    {4, 4, {CD::Alpha, CD::Blue, CD::Green, CD::Red}, {4, 4, 4, 4}, 0, 4},
    {0, 0, {CD::None, CD::None, CD::None, CD::None}, {0, 0, 0, 0}, 0, 0},        // PVRTC 2 bpp alpha
    {0, 0, {CD::None, CD::None, CD::None, CD::None}, {0, 0, 0, 0}, 0, 0},        // PVRTC 4 bpp alpha
    {0, 0, {CD::None, CD::None, CD::None, CD::None}, {0, 0, 0, 0}, 0, 0},        // PVRTC 2 bpp
    {0, 0, {CD::None, CD::None, CD::None, CD::None}, {0, 0, 0, 0}, 0, 0},        // PVRTC 4 bpp
    {0, 0, {CD::Red, CD::Green, CD::Blue, CD::Alpha}, {5, 5, 5, 1}, 2, 16},      // 5R5G5B1A
    {0, 0, {CD::Red, CD::Green, CD::Blue, CD::Alpha}, {4, 4, 4, 4}, 2, 16},      // 4R4G4B4A
    {0, 0, {CD::Red, CD::Green, CD::Blue, CD::None}, {5, 6, 5, 0}, 2, 16},       // 5R6G5B
};


Tex1Data* ReadTex1Header(const void* buffer, u32 length)
{
    // The length must exceed the header, so even a PVRTC file carries at least one data byte.
    if (buffer == nullptr || length <= TEX1_HEADER_BYTES)
        return nullptr;
    const u8* h = static_cast<const u8*>(buffer);
    const u32 x = h[0], y = h[1], type = h[2];
    // The table has 18 rows, types 0 to 17.
    if (type > 17)
        return nullptr;
    // The sizes must fit the 16-bit description.
    if (x > 15 || y > 15)
        return nullptr;
    const TypeLayout& layout = TYPE_TABLE[type];
    const bool pvr = type >= 11 && type <= 14;
    if (!pvr)
    {
        // Rows round up to whole bytes. Type 0 (24 bits) with x = 2, y = 1: rowBytes = (96 + 7) /
        // 8 = 12, data 12 << 1 = 24, so length must be 36; a 4-bit type with x = 0 still needs 1
        // byte per row.
        const u64 rowBytes = (((u64)layout.bitsPerPixel << x) + 7) / 8;
        if ((u64)length != TEX1_HEADER_BYTES + (rowBytes << y))
            return nullptr;
    }

    PixelFormat format;
    switch (type)
    {
    case 11:
        format = PixelFormat::PF_PVR2_ALPHA;
        break;
    case 12:
        format = PixelFormat::PF_PVR4_ALPHA;
        break;
    case 13:
        format = PixelFormat::PF_PVR2;
        break;
    case 14:
        format = PixelFormat::PF_PVR4;
        break;
    default:
        // Non-PVRTC types build the format from their table row.
        format.compression.format = layout.method;
        format.compression.settings = layout.settings;
        for (u32 c = 0; c < 4; ++c)
            format.channelInfo[c] = CD(layout.bits[c], layout.types[c]);
        // Rows with groups 0 leave the number format as PixelFormat set it.
        if (layout.groups != NUMBER_FORMAT_ZERO)
            format.numberFmt = TextureInfo::NumberFormat::MakeIntFormat(1, layout.groups);
        break;
    }
    Tex1Data* data = new Tex1Data();
    // Always one 2D layer and one level of 1 << x by 1 << y pixels.
    data->format = TextureInfo::DataInfo(TextureInfo::TT_2D, format, (u16)(1u << x), (u16)(1u << y), 1, 1,
                                         LittleU16(h + 4), LittleU16(h + 6));
    return data;
}

}  // namespace

const TextureSource::Data* Tex1Format::ReadFormat(const void* buffer, u32 length)
{
    return ReadTex1Header(buffer, length);
}

const TextureSource::Data* Tex1Format::Read(const void* buffer, u32 length)
{
    Tex1Data* data = ReadTex1Header(buffer, length);
    if (data != nullptr)
        data->SetPixelData(static_cast<const u8*>(buffer) + TEX1_HEADER_BYTES, length - TEX1_HEADER_BYTES);
    return data;
}

}  // namespace TextureFileFormat
}  // namespace Ombrel
