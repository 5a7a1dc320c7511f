/*
 * Parses DDS files into texture records. ReadDDSHeader checks the magic, reads the header field by
 * field, checks the sizes and maps the FourCC or the bit masks onto a pixel format, then allocates
 * a DDSTextureData holding the description; ReadFormat returns that as it is. Read then measures
 * each level with DDS_HEADER::GetLayerSize, trims the description to the images the buffer fully
 * holds, creates the level storage and copies the pixel bytes in file order: every layer of level
 * 0, then every layer of level 1, and so on. The caller receives a heap record, and null for any
 * rejected file.
 */
#include "Source/Texture/FileFormats/DDSFormat.h"

#include "Source/Texture/FileFormats/LittleEndian.h"

#include <algorithm>
#include <cstring>

#include "Source/Texture/FileFormats/TextureFileFormat.h"
#include "Source/Texture/TextureDataBuffer.h"

namespace Ombrel
{
namespace TextureFileFormat
{

typedef TextureInfo::ChannelDescription CD;
typedef TextureInfo::PixelFormat PixelFormat;

namespace
{

const u32 DDS_HEADER_BYTES = 128;


// The first character lands in the low byte, matching how LittleU32 reads the stored field.
inline u32 FourCC(char a, char b, char c, char d)
{
    return (u32)(u8)a | ((u32)(u8)b << 8) | ((u32)(u8)c << 16) | ((u32)(u8)d << 24);
}

// Keeps each bit mask with its channel so the two sort together.
struct ChannelMapping
{
    u32 mask;
    CD channel;
};

// Header checks shared by Read and ReadFormat; null when rejected.
DDSTextureData* ReadDDSHeader(const void* buffer, u32 length, DDS_HEADER& header)
{
    // The buffer must hold at least the magic and the header, 128 bytes.
    if (buffer == nullptr || length < DDS_HEADER_BYTES)
        return nullptr;
    const u8* bytes = static_cast<const u8*>(buffer);
    if (LittleU32(bytes) != DDSFormat::DDS_MAGIC)
        return nullptr;
    // Each field goes through LittleU32 before the copy, so the struct holds host-order values
    // whatever the host.
    u32 words[31];
    for (u32 i = 0; i < 31; ++i)
        words[i] = LittleU32(bytes + 4 + 4 * i);
    static_assert(sizeof(DDS_HEADER) == sizeof(words), "DDS header is 124 bytes");
    std::memcpy(&header, words, sizeof(words));

    // Zero means one; only the low 16 bits of the depth count, so 0x00010006 gives 6 layers.
    const u32 layers = (header.dwDepth & 0xFFFF) != 0 ? (header.dwDepth & 0xFFFF) : 1;
    const u32 mipmaps = header.dwMipMapCount != 0 ? header.dwMipMapCount : 1;
    // Sizes must fit the 16-bit description, and the level table is bounded.
    if (header.dwWidth == 0 || header.dwHeight == 0 || header.dwWidth > 0xFFFF || header.dwHeight > 0xFFFF ||
        mipmaps > DDSFormat::MAX_MIP_LEVELS)
        return nullptr;

    PixelFormat format = PixelFormat::PF_NONE;
    const DDS_PIXELFORMAT& pf = header.ddspf;
    if (pf.dwFlags & DDS_HEADER::DDPF_FOURCC)
    {
        if (pf.dwFourCC == FourCC('D', 'X', 'T', '1'))
            format = PixelFormat::PF_DXT1;
        else if (pf.dwFourCC == FourCC('D', 'X', 'T', '2') || pf.dwFourCC == FourCC('D', 'X', 'T', '3'))
            format = PixelFormat::PF_DXT3;
        else if (pf.dwFourCC == FourCC('D', 'X', 'T', '4') || pf.dwFourCC == FourCC('D', 'X', 'T', '5'))
            format = PixelFormat::PF_DXT5;
        else
            return nullptr;
        format.numberFmt = TextureInfo::NumberFormat::MakeIntFormat(1, 1);
    }
    else
    {
        format.compression = TextureInfo::Compression::CMP_RAW;
        // all covers dwRGBBitCount bits, and padding is every bit the four masks leave unclaimed
        // within it. 32 bits with masks 0xFF0000, 0xFF00, 0xFF and no alpha give padding
        // 0xFF000000, an 8-bit None channel.
        const u32 all = pf.dwRGBBitCount >= 32 ? 0xFFFFFFFFu : ((1u << pf.dwRGBBitCount) - 1);
        const u32 padding = (pf.dwRBitMask | pf.dwGBitMask | pf.dwBBitMask | pf.dwABitMask) ^ all;
        const u32 masks[5] = {pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask, pf.dwABitMask, padding};
        const CD::ChannelType types[5] = {CD::Red, CD::Green, CD::Blue, CD::Alpha, CD::None};
        ChannelMapping mappings[5];
        for (u32 i = 0; i < 5; ++i)
        {
            u8 bits = 0;
            // bits receives the mask's width from VerifyBitRun.
            VerifyBitRun(masks[i], bits);
            mappings[i].mask = masks[i];
            mappings[i].channel = CD(bits, types[i]);
        }
        // Largest mask first: channel 0 holds the most significant bits.
        std::stable_sort(mappings, mappings + 5,
                         [](const ChannelMapping& a, const ChannelMapping& b) { return a.mask > b.mask; });
        // Only the four largest masks become channels; the smallest of the five falls out, such as
        // an empty alpha mask. The stable sort keeps equal masks in red, green, blue, alpha,
        // padding order.
        for (u32 i = 0; i < 4; ++i)
            format.channelInfo[i] = mappings[i].channel;
        const u32 b = format.GetBitsPerPixel();
        // Fewer than 8 bits per pixel would give 0 bytes per pixel, so such formats are refused.
        if (b / 8 == 0)
            return nullptr;
        format.numberFmt = TextureInfo::NumberFormat::MakeIntFormat(1, b / 8);
    }

    // A cube flag wins over a volume flag.
    TextureInfo::TextureType type = TextureInfo::TT_2D;
    if (header.dwCaps2 & DDS_HEADER::DDSCAPS2_CUBEMAP)
        type = TextureInfo::TT_Cube;
    else if (header.dwCaps2 & DDS_HEADER::DDSCAPS2_VOLUME)
        type = TextureInfo::TT_3D;

    DDSTextureData* data = new DDSTextureData();
    // The earlier checks keep width, height and mip count within 16 bits, and layers comes from a
    // 16-bit field.
    data->format = TextureInfo::DataInfo(type, format, (u16)header.dwWidth, (u16)header.dwHeight, (u16)layers,
                                         (u16)mipmaps);
    return data;
}

}  // namespace

u64 DDS_HEADER::GetLayerSize(u32 m) const
{
    // A linear size gives the same byte count for every level.
    if (dwFlags & DDSD_LINEARSIZE)
        return dwPitchOrLinearSize;
    if (dwFlags & DDSD_PITCH)
    {
        // Pitch and height halve per level; shifts of 32 or more would be undefined for a u32, so
        // those levels get 0. Pitch 1024 and height 256 at m = 2 give 256 x 64 bytes.
        const u64 pitch = m >= 32 ? 0 : (dwPitchOrLinearSize >> m);
        const u64 rows = m >= 32 ? 0 : (dwHeight >> m);
        return pitch * rows;
    }
    const u64 w = MipSide(dwWidth, m), h = MipSide(dwHeight, m);
    // The low three bytes must spell "DXT"; the top byte is the variant.
    if ((ddspf.dwFlags & DDPF_FOURCC) && (ddspf.dwFourCC & 0xFFFFFF) == (u32)('D' | ('X' << 8) | ('T' << 16)))
    {
        const char variant = (char)(ddspf.dwFourCC >> 24);
        const u64 blockBytes = variant == '1' ? 8 : ((variant >= '2' && variant <= '5') ? 16 : 0);
        return blockBytes * ((w + 3) / 4) * ((h + 3) / 4);
    }
    // Raw pixels: bytes per pixel rounded up, so 24 bits give 3.
    return w * h * ((ddspf.dwRGBBitCount + 7) / 8);
}

const void* DDSTextureData::GetLayer(u32 layer, u32 mip, u32& size) const
{
    return const_cast<DDSTextureData*>(this)->GetLayerWritable(layer, mip, size);
}

u8* DDSTextureData::GetLayerWritable(u32 layer, u32 mip, u32& size)
{
    // Bounded both by the description and by the levels actually created.
    if (layer >= format.layers || mip >= format.mipmaps || mip >= m_miplevels.size())
        return nullptr;
    MipLevel& level = m_miplevels[mip];
    // The level's storage must also hold the whole requested layer.
    if ((u64)(layer + 1) * level.layerSize > level.layers.size())
        return nullptr;
    size = level.layerSize;
    return level.layers.data() + (size_t)layer * level.layerSize;
}

void DDSTextureData::CreateMipLevels(const u32* layerSizes)
{
    // Clearing drops any earlier levels; layerSizes needs format.mipmaps entries.
    m_miplevels.clear();
    m_miplevels.resize(format.mipmaps);
    for (u32 i = 0; i < format.mipmaps; ++i)
    {
        m_miplevels[i].layerSize = layerSizes[i];
        m_miplevels[i].layers.resize((size_t)format.layers * layerSizes[i]);
    }
}

const TextureSource::Data* DDSFormat::ReadFormat(const void* buffer, u32 length)
{
    DDS_HEADER header;
    return ReadDDSHeader(buffer, length, header);
}

const TextureSource::Data* DDSFormat::Read(const void* buffer, u32 length)
{
    DDS_HEADER header;
    DDSTextureData* data = ReadDDSHeader(buffer, length, header);
    if (data == nullptr)
        return nullptr;

    const u32 layers = data->format.layers;
    const u32 mipmaps = data->format.mipmaps;
    u32 sizes[MAX_MIP_LEVELS];
    // ReadDDSHeader has already required at least 128 bytes, so this cannot wrap.
    u64 remaining = length - DDS_HEADER_BYTES;
    // Walk the images without copying to find where the file ends. A level smaller than
    // its description needs ends the levels as a cut-short file does.
    u32 cutMip = mipmaps, cutLayer = 0;
    for (u32 m = 0; m < mipmaps && cutMip == mipmaps; ++m)
    {
        const u64 size = header.GetLayerSize(m);
        // The declared image size is compared with what the decoded format needs at this level's
        // dimensions.
        const u64 required = RequiredImageBytes(data->format, MipSide(data->format.width, m),
                                                MipSide(data->format.height, m));
        // A level that is too small, or too big for u32, ends the walk with none of its layers.
        if (size < required || size > 0xFFFFFFFFull)
        {
            cutMip = m;
            cutLayer = 0;
            break;
        }
        sizes[m] = (u32)size;
        for (u32 l = 0; l < layers; ++l)
        {
            // A layer the rest of the buffer cannot fully hold ends the walk; cutLayer counts the
            // complete layers of that level, and the outer loop then stops on cutMip.
            if (remaining < size)
            {
                cutMip = m;
                cutLayer = l;
                break;
            }
            remaining -= size;
        }
    }

    if (cutMip < mipmaps)
    {
        if (cutLayer == 0)
        {
            // No complete image at all: not a usable file.
            if (cutMip == 0)
            {
                delete data;
                return nullptr;
            }
            data->format.layers = 1;
            data->format.mipmaps = (u16)cutMip;
        }
        else
        {
            // Level cutMip holds cutLayer complete layers; the levels after it hold none.
            data->format.layers = (u16)cutLayer;
            // 6 layers and 3 levels where the buffer holds level 0 and two layers of level 1:
            // cutMip 1, cutLayer 2, giving 2 layers and 2 levels.
            data->format.mipmaps = (u16)(cutMip + 1);
        }
    }

    data->CreateMipLevels(sizes);
    const u8* read = static_cast<const u8*>(buffer) + DDS_HEADER_BYTES;
    // The loops run over the file's layer count so that read follows the file order, while only
    // layers below the trimmed count are copied.
    for (u32 m = 0; m < data->format.mipmaps; ++m)
        for (u32 l = 0; l < layers; ++l)
        {
            // Stops at the first image the buffer did not fully hold.
            if (m == cutMip && l >= cutLayer)
                break;
            if (l < data->format.layers)
            {
                u32 size = 0;
                u8* target = data->GetLayerWritable(l, m, size);
                if (target != nullptr && size > 0)
                    std::memcpy(target, read, size);
            }
            // Skipped layers still advance read by the file's image size.
            read += sizes[m];
        }
    return data;
}

}  // namespace TextureFileFormat
}  // namespace Ombrel
