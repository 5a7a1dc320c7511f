/*
 * Reads Tex2 textures: ReadTex2Header checks the 16-byte header and the total length, then builds
 * a Tex2Data that describes one 2D image with its mip chain. ReadFormat returns only that record,
 * while Read also hands it the bytes after the header. For raw storage the colour code indexes
 * COLOUR_TABLE; the storage code selects raw, 2-bit PVR or 4-bit PVR, and any other code is
 * rejected. The result is null for a buffer no longer than the header, a version other than 4,
 * more levels than the larger side allows, or a length that differs from the header's total.
 */
#include "Source/Texture/FileFormats/Tex2Format.h"

#include "Source/Texture/FileFormats/LittleEndian.h"

namespace Ombrel
{
namespace TextureFileFormat
{

typedef TextureInfo::ChannelDescription CD;

namespace
{

const u32 TEX2_HEADER_BYTES = 16;

// Channel order, bits per channel, group count and total bits per pixel for one colour code.
struct ColourLayout
{
    CD::ChannelType types[4];
    u8 bits[4];
    u8 groups;
    u8 bitsPerPixel;
};

// Indexed by colour code; entry 0 has no layout.
const ColourLayout COLOUR_TABLE[12] = {
    {{CD::None, CD::None, CD::None, CD::None}, {0, 0, 0, 0}, 0, 0},
    {{CD::Red, CD::Green, CD::Blue, CD::None}, {8, 8, 8, 0}, 1, 24},     // BGR 888
    {{CD::Alpha, CD::Blue, CD::Green, CD::Red}, {8, 8, 8, 8}, 4, 32},    // ABGR 8888
    {{CD::Red, CD::Green, CD::Blue, CD::Alpha}, {5, 5, 5, 1}, 2, 16},    // RGBA 5551
    {{CD::Red, CD::Green, CD::Blue, CD::Alpha}, {4, 4, 4, 4}, 2, 16},    // RGBA 4444
    {{CD::Red, CD::Green, CD::Blue, CD::None}, {5, 6, 5, 0}, 2, 16},     // RGB 565
    {{CD::Blue, CD::Green, CD::Red, CD::None}, {8, 8, 8, 0}, 1, 24},     // RGB 888
    {{CD::Alpha, CD::Red, CD::Green, CD::Blue}, {1, 5, 5, 5}, 2, 16},    // ARGB 1555
    {{CD::Alpha, CD::Red, CD::Green, CD::Blue}, {8, 8, 8, 8}, 4, 32},    // ARGB 8888
    {{CD::None, CD::Red, CD::Green, CD::Blue}, {8, 8, 8, 8}, 4, 32},     // XRGB 8888
    {{CD::Red, CD::Green, CD::Blue, CD::None}, {5, 5, 5, 1}, 2, 16},     // RGBX 5551
    {{CD::Alpha, CD::Red, CD::Green, CD::Blue}, {4, 4, 4, 4}, 2, 16},    // ARGB 4444
};


Tex2Data* ReadTex2Header(const void* buffer, u32 length)
{
    if (buffer == nullptr || length <= TEX2_HEADER_BYTES)
        return nullptr;
    const u8* h = static_cast<const u8*>(buffer);
    const u16 version = LittleU16(h + 2);
    const u32 format = LittleU32(h + 4);
    const u32 x = h[8], y = h[9];
    const u32 levels = h[11];
    // Each level halves the larger side down to 1, so log2 width 3 and log2 height 2 (8 x 4) allow
    // at most 4 levels.
    if (version != 4 || levels > (x > y ? x : y) + 1)
        return nullptr;
    // The sizes must fit the 16-bit description.
    if (x > 15 || y > 15)
        return nullptr;
    const u32 width = 1u << x, height = 1u << y;
    // Format 0x105, for example, splits into colour code 5 (RGB 565) and storage code 0x100 (raw).
    const u32 colour = format & 0xF;
    const u32 storage = format & 0xF00;

    TextureInfo::Compression compression = TextureInfo::Compression::CMP_RAW;
    u32 bits = 0;
    switch (storage)
    {
    case 0x100:
        // Raw storage takes its bits per pixel from the table; colour code 0, or any code from 12
        // up, yields 0 and the file is rejected below.
        bits = colour < 12 ? COLOUR_TABLE[colour].bitsPerPixel : 0;
        break;
    case 0x200:
        compression.format = TextureInfo::Compression::PVR;
        compression.settings = 2;
        bits = 2;
        break;
    case 0x300:
        compression.format = TextureInfo::Compression::PVR;
        compression.settings = 4;
        bits = 4;
        break;
    default:
        // Palettes and unknown storage codes carry no bits-per-pixel entry.
        bits = 0;
        break;
    }
    if (bits == 0)
        return nullptr;

    // Each level adds bits x width x height / 8 bytes, with the sides halving but never going
    // below 1: 8 x 4 RGB 565 with 4 levels gives 64 + 16 + 4 + 2 = 86 bytes, so the file must be
    // 102 bytes long. u64 keeps a 32768 x 32768 level at 32 bits from overflowing.
    u64 dataSize = 0;
    u64 w = width, hgt = height;
    for (u32 i = 0; i < levels; ++i)
    {
        dataSize += (bits * hgt * w) / 8;
        if (w >= 2)
            w /= 2;
        if (hgt >= 2)
            hgt /= 2;
    }
    if ((u64)length != TEX2_HEADER_BYTES + dataSize)
        return nullptr;

    TextureInfo::PixelFormat pixelFormat;
    pixelFormat.compression = compression;
    // The channel layout is filled only for colour codes that have a table entry; a PVR file with
    // colour code 0 keeps the default channel description.
    if (colour >= 1 && colour < 12)
    {
        const ColourLayout& layout = COLOUR_TABLE[colour];
        for (u32 c = 0; c < 4; ++c)
            pixelFormat.channelInfo[c] = CD(layout.bits[c], layout.types[c]);
        pixelFormat.numberFmt = TextureInfo::NumberFormat::MakeIntFormat(1, layout.groups);
    }
    Tex2Data* data = new Tex2Data();
    data->format = TextureInfo::DataInfo(TextureInfo::TT_2D, pixelFormat, (u16)width, (u16)height, 1, 1,
                                         LittleU16(h + 12), LittleU16(h + 14));
    return data;
}

}  // namespace

const TextureSource::Data* Tex2Format::ReadFormat(const void* buffer, u32 length)
{
    return ReadTex2Header(buffer, length);
}

const TextureSource::Data* Tex2Format::Read(const void* buffer, u32 length)
{
    Tex2Data* data = ReadTex2Header(buffer, length);
    // Only a header that passed every check gets pixel data; the pointer starts just past the 16
    // header bytes and spans the rest of the buffer.
    if (data != nullptr)
        data->SetPixelData(static_cast<const u8*>(buffer) + TEX2_HEADER_BYTES, length - TEX2_HEADER_BYTES);
    return data;
}

}  // namespace TextureFileFormat
}  // namespace Ombrel
