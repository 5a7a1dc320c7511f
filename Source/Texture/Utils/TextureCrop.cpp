#include "Source/Texture/Utils/TextureCrop.h"

#include <cstring>

#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/Utils/TextureSourceScaler.h"

namespace Ombrel
{

TextureCrop::TextureCrop(const TextureSourcePtr& src, u32 newWidth, u32 newHeight)
    : m_src(src), m_method(RM_SPECIFIED), m_newWidth(newWidth), m_newHeight(newHeight), m_isSrcData(false)
{
}

TextureCrop::TextureCrop(const TextureSourcePtr& src, ResizeMethod method)
    : m_src(src), m_method(method), m_newWidth(0), m_newHeight(0), m_isSrcData(false)
{
}

u32 TextureCrop::GetHash()
{
    return m_src ? m_src->GetHash() : 0;
}

AsciiString TextureCrop::Debug_ToString()
{
    return AsciiString("Base TextureSource class (not overriden!)");
}

const TextureSource::Data* TextureCrop::GenerateData()
{
    if (!m_src)
        return nullptr;
    const Data* src = m_src->LockLayers();
    if (src == nullptr)
        return nullptr;
    const TextureInfo::DataInfo& info = src->format;
    u32 width = 0, height = 0;
    const bool fits = ResizeTarget(m_method, info.width, info.height, m_newWidth, m_newHeight, width, height);
    if (fits && info.width == width && info.height == height)
    {
        m_isSrcData = true;
        return src;
    }
    m_isSrcData = false;
    TextureDataBuffer* buffer = nullptr;
    const u32 bpp = info.GetBitsPerPixel() / 8;
    // Rows of compressed blocks cannot be cut: such a source of another size gives no data.
    if (fits && width != 0 && height != 0 && !info.IsCompressed() && bpp != 0)
    {
        buffer = new TextureDataBuffer();
        buffer->format = info;
        buffer->format.width = (u16)width;
        buffer->format.height = (u16)height;
        buffer->format.texelBounds = info.GetTexelBounds();
        bool ok = buffer->GenerateLayers();
        for (u32 m = 0; ok && m < info.mipmaps; ++m)
        {
            const u32 dw = MipSide(width, m), dh = MipSide(height, m);
            const u32 sw = MipSide(info.width, m), sh = MipSide(info.height, m);
            const size_t dstRow = (size_t)dw * bpp, srcRow = (size_t)sw * bpp;
            const u32 rows = dh < sh ? dh : sh;
            const size_t copy = dstRow < srcRow ? dstRow : srcRow;
            for (u32 l = 0; ok && l < info.layers; ++l)
            {
                u32 srcSize = 0, dstSize = 0;
                const u8* from = static_cast<const u8*>(src->GetLayer(l, m, srcSize));
                u8* to = buffer->GetLayerWritable(l, m, dstSize);
                // A block shorter than its description is not read past its end.
                if (from == nullptr || to == nullptr || (u64)srcRow * sh > srcSize)
                {
                    ok = false;
                    break;
                }
                for (u32 r = 0; r < rows; ++r)
                {
                    std::memcpy(to + r * dstRow, from + r * srcRow, copy);
                    if (dstRow > copy)
                        std::memset(to + r * dstRow + copy, 0, dstRow - copy);
                }
                if (dh > rows)
                    std::memset(to + rows * dstRow, 0, (dh - rows) * dstRow);
            }
        }
        if (!ok)
        {
            delete buffer;
            buffer = nullptr;
        }
    }
    m_src->UnlockLayers(src);
    return buffer;
}

void TextureCrop::DestroyData(const Data* data)
{
    if (m_isSrcData)
    {
        m_isSrcData = false;
        m_src->UnlockLayers(data);
    }
    else
    {
        delete data;
    }
}

}  // namespace Ombrel
