#pragma once
// DDS files: a 4-byte magic "DDS ", a 124-byte little-endian header, then mip level 0
// of every layer, level 1 of every layer, and so on. DXT1/3/5 blocks, or raw pixels
// described by four bit masks. The pixel data is copied out of the buffer.

#include <vector>

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{
namespace TextureFileFormat
{

struct DDS_PIXELFORMAT
{
    u32 dwSize;
    u32 dwFlags;
    u32 dwFourCC;
    u32 dwRGBBitCount;
    u32 dwRBitMask;
    u32 dwGBitMask;
    u32 dwBBitMask;
    u32 dwABitMask;
};

struct DDS_HEADER
{
    u32 dwSize;
    u32 dwFlags;
    u32 dwHeight;
    u32 dwWidth;
    u32 dwPitchOrLinearSize;
    u32 dwDepth;
    u32 dwMipMapCount;
    u32 dwReserved1[11];
    DDS_PIXELFORMAT ddspf;
    u32 dwCaps;
    u32 dwCaps2;
    u32 dwCaps3;
    u32 dwCaps4;
    u32 dwReserved2;

    enum
    {
        DDSD_PITCH = 0x8,
        DDSD_LINEARSIZE = 0x80000,
        DDPF_FOURCC = 0x4,
        DDSCAPS2_CUBEMAP = 0x200,
        DDSCAPS2_VOLUME = 0x200000
    };

    // Bytes of one image of level m: LINEARSIZE, else PITCH, else DXT blocks, else raw.
    u64 GetLayerSize(u32 m) const;
};

class DDSTextureData : public TextureSource::Data
{
public:
    struct MipLevel
    {
        std::vector<u8> layers;
        u32 layerSize = 0;
    };

    // Null outside the layers and levels the record reports.
    const void* GetLayer(u32 layer, u32 mip, u32& size) const override;
    u8* GetLayerWritable(u32 layer, u32 mip, u32& size);
    // mipmaps levels, level i holding layers x layerSizes[i] bytes.
    void CreateMipLevels(const u32* layerSizes);

    std::vector<MipLevel> m_miplevels;
};

class DDSFormat
{
public:
    static const u32 DDS_MAGIC = 0x20534444;
    // The level-size table holds this many levels; files declaring more are rejected.
    static const u32 MAX_MIP_LEVELS = 16;

    static const TextureSource::Data* Read(const void* buffer, u32 length);
    static const TextureSource::Data* ReadFormat(const void* buffer, u32 length);
};

}  // namespace TextureFileFormat
}  // namespace Ombrel
