#pragma once
// The data of a file format whose pixels are one block inside the buffer it was read
// from, handed out for any layer and level. The buffer must outlive it.

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{
namespace TextureFileFormat
{

class SingleBlockData : public TextureSource::Data
{
public:
    SingleBlockData() : m_data(nullptr), m_dataLen(0) {}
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

}  // namespace TextureFileFormat
}  // namespace Ombrel
