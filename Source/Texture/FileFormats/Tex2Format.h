#pragma once
// Tex2 files: a 16-byte little-endian header, then every mip level back to back.
//   0 u8 pad, u8 pad; 2 u16 version (4); 4 u32 format: bits 0-3 colour code,
//   bits 8-11 storage code; 8 u8 log2 width; 9 u8 log2 height; 10 u8 pad;
//   11 u8 mip levels; 12 u16 apparent width; 14 u16 apparent height.
// The length must match the header exactly.

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{
namespace TextureFileFormat
{

// One block inside the buffer it was read from, handed out for any layer and level.
class Tex2Data : public TextureSource::Data
{
public:
    Tex2Data() : m_data(nullptr), m_dataLen(0) {}
    const void* GetLayer(u32 layer, u32 mip, u32& size) const override
    {
        size = m_dataLen;
        return m_data;
    }
    void SetPixelData(const void* start, u32 length)
    {
        m_data = start;
        m_dataLen = length;
    }

    const void* m_data;
    u32 m_dataLen;
};

class Tex2Format
{
public:
    static const TextureSource::Data* Read(const void* buffer, u32 length);
    static const TextureSource::Data* ReadFormat(const void* buffer, u32 length);
};

}  // namespace TextureFileFormat
}  // namespace Ombrel
