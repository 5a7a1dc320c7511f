#pragma once
// Tex1 files: a 12-byte little-endian header, then one image.
//   0 u8 log2 width; 1 u8 log2 height; 2 u8 type code 0-17; 3 u8 line alignment;
//   4 u16 apparent width; 6 u16 apparent height; 8 s32 hardware id.
// Except for the PVRTC types, the length must match the header exactly.

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{
namespace TextureFileFormat
{

class Tex1Data : public TextureSource::Data
{
public:
    Tex1Data() : m_data(nullptr), m_dataLen(0) {}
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

class Tex1Format
{
public:
    static const TextureSource::Data* Read(const void* buffer, u32 length);
    static const TextureSource::Data* ReadFormat(const void* buffer, u32 length);
};

}  // namespace TextureFileFormat
}  // namespace Ombrel
