/*
 * Lays out and owns the pixel blocks of a texture data record, and checks that a record holds
 * complete images. GenerateLayers sizes every block from the current format and must run before
 * GetLayerWritable or GetLayer return anything. Those two look blocks up by layer and level in the
 * tables it fills, and Clear empties all three tables together.
 */
#include "Source/Texture/TextureDataBuffer.h"

#include "Source/Texture/FileFormats/TextureFileFormat.h"

namespace Ombrel
{

bool TextureDataBuffer::GenerateLayers()
{
    // Clearing first means every early false below leaves the record empty.
    Clear();
    const u32 layers = format.layers;
    const u32 mipmaps = format.mipmaps;
    const u64 entries = (u64)layers * mipmaps;
    if (entries > MAX_BLOCK_COUNT)
        return false;

    const u32 bytesPerPixel = format.GetBitsPerPixel() / 8;
    std::vector<u64> offsets((size_t)entries);
    std::vector<u32> sizes(mipmaps);
    u64 offset = 0;
    for (u32 m = 0; m < mipmaps; ++m)
    {
        const u64 blockSize = (u64)bytesPerPixel * MipSide(format.width, m) * MipSide(format.height, m);
        if (blockSize > MAX_BUFFER_BYTES)
            return false;
        sizes[m] = (u32)blockSize;
        for (u32 l = 0; l < layers; ++l)
        {
            // Each block starts at the next multiple of 16. In a 4 x 4 32-bit format with 2 layers
            // and 3 levels, blocks of 64, 16 and 4 bytes land at 0, 64, 128, 144, 160 and 176, for
            // 180 bytes in all.
            offset = (offset + 15) & ~15ull;
            offsets[(size_t)l * mipmaps + m] = offset;
            offset += blockSize;
            if (offset > MAX_BUFFER_BYTES)
                return false;
        }
    }

    // At least one byte is allocated, so the block pointers are non-null even when every block is
    // empty. The pointers are taken only after this resize.
    m_memory.resize((size_t)(offset > 0 ? offset : 1));
    m_layers.resize((size_t)entries);
    for (size_t i = 0; i < offsets.size(); ++i)
        m_layers[i] = m_memory.data() + offsets[i];
    m_mipSizes.swap(sizes);
    return true;
}

u8* TextureDataBuffer::GetLayerWritable(u32 layer, u32 mip, u32& size)
{
    // Checks the filled tables as well as the format, so a format changed since GenerateLayers
    // cannot index past them. On failure, size is left untouched.
    if (layer >= format.layers || mip >= format.mipmaps || mip >= m_mipSizes.size() ||
        (size_t)layer * format.mipmaps + mip >= m_layers.size())
        return nullptr;
    size = m_mipSizes[mip];
    return m_layers[(size_t)layer * format.mipmaps + mip];
}

const void* TextureDataBuffer::GetLayer(u32 layer, u32 mip, u32& size) const
{
    return const_cast<TextureDataBuffer*>(this)->GetLayerWritable(layer, mip, size);
}

void TextureDataBuffer::Clear()
{
    // Swapping with empty vectors gives their memory back, which clear() alone does not promise.
    std::vector<u8*>().swap(m_layers);
    std::vector<u32>().swap(m_mipSizes);
    std::vector<u8>().swap(m_memory);
}

bool HasCompleteImages(const TextureSource::Data& data, u32 levels)
{
    const TextureInfo::DataInfo& info = data.format;
    if (info.layers == 0 || levels == 0 || levels > info.mipmaps || info.width == 0 || info.height == 0)
        return false;
    // A raw format of no bits, or a block variant we do not know, gives its images no byte
    // size: an empty block would pass for every image, and a description of thousands of
    // layers and levels would be walked in full for nothing. Such images are never complete.
    const u8 method = info.compression.format;
    if ((method == TextureInfo::Compression::Raw || method == TextureInfo::Compression::DXT) &&
        TextureFileFormat::RequiredImageBytes(info, 1, 1) == 0)
        return false;
    for (u32 m = 0; m < levels; ++m)
    {
        const u64 required = TextureFileFormat::RequiredImageBytes(info, MipSide(info.width, m), MipSide(info.height, m));
        for (u32 l = 0; l < info.layers; ++l)
        {
            u32 size = 0;
            if (data.GetLayer(l, m, size) == nullptr || size < required)
                return false;
        }
    }
    return true;
}

}  // namespace Ombrel
