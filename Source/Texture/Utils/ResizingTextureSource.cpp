/*
 * Wraps a source at a size that ResizeTarget picks from the method or from the given numbers. When
 * that size equals the source's, GenerateData hands out the source's own locked data. Otherwise
 * the subclass builds a new buffer while the source is locked. m_isSrcData records which case the
 * last data came from, so DestroyData either unlocks the source or deletes the buffer.
 */
#include "Source/Texture/Utils/ResizingTextureSource.h"

#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/Utils/TextureSourceScaler.h"

namespace Ombrel
{

ResizingTextureSource::ResizingTextureSource(const TextureSourcePtr& src, u32 newWidth, u32 newHeight)
    : m_src(src), m_method(RM_SPECIFIED), m_newWidth(newWidth), m_newHeight(newHeight), m_isSrcData(false)
{
}

ResizingTextureSource::ResizingTextureSource(const TextureSourcePtr& src, ResizeMethod method)
    : m_src(src), m_method(method), m_newWidth(0), m_newHeight(0), m_isSrcData(false)
{
}

u32 ResizingTextureSource::GetHash()
{
    // Without a source the hash is 0.
    return m_src ? m_src->GetHash() : 0;
}

AsciiString ResizingTextureSource::Debug_ToString()
{
    return AsciiString("Base TextureSource class (not overriden!)");
}

const TextureSource::Data* ResizingTextureSource::GenerateData()
{
    if (!m_src)
        return nullptr;
    const Data* src = m_src->LockLayers();
    if (src == nullptr)
        return nullptr;
    const TextureInfo::DataInfo& info = src->format;
    u32 width = 0, height = 0;
    const bool fits = ResizeTarget(m_method, info.width, info.height, m_newWidth, m_newHeight, width, height);
    // When ResizeTarget reports a fit and the size is unchanged, the lock stays open: the source's
    // data is returned as is, and DestroyData releases it later.
    if (fits && info.width == width && info.height == height)
    {
        m_isSrcData = true;
        return src;
    }
    m_isSrcData = false;
    // Compressed blocks are neither cut nor resampled: such a source of another size gives
    // no data. Nor does a source whose images are missing or short.
    TextureDataBuffer* buffer = nullptr;
    if (fits && width != 0 && height != 0 && !info.IsCompressed() && HasCompleteImages(*src, info.mipmaps))
        buffer = BuildResized(src, width, height);
    // The lock is released here whether or not a buffer was built.
    m_src->UnlockLayers(src);
    return buffer;
}

void ResizingTextureSource::DestroyData(const Data* data)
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
