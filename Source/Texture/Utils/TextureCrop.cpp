/*
 * Builds the cropped or padded copy of a source's pixel data for a ResizingTextureSource. For
 * every mip level and layer, BuildResized copies the overlapping top-left rectangle row by row. It
 * fills the rest of each destination row, and every row below the source's height, with zero
 * bytes. Any failure frees the new buffer and returns null.
 */
#include "Source/Texture/Utils/TextureCrop.h"

#include <cstring>

#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/Utils/TextureSourceScaler.h"

namespace Ombrel
{

TextureCrop::TextureCrop(const TextureSourcePtr& src, u32 newWidth, u32 newHeight)
    : ResizingTextureSource(src, newWidth, newHeight)
{
}

TextureCrop::TextureCrop(const TextureSourcePtr& src, ResizeMethod method) : ResizingTextureSource(src, method) {}

TextureDataBuffer* TextureCrop::BuildResized(const Data* src, u32 width, u32 height)
{
    const TextureInfo::DataInfo& info = src->format;
    // Whole bytes per pixel; a format under 8 bits per pixel gives 0 and is refused before
    // anything is allocated.
    const u32 bpp = info.GetBitsPerPixel() / 8;
    if (bpp == 0)
        return nullptr;
    TextureDataBuffer* buffer = new TextureDataBuffer();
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
        // Only the overlap is copied: a 6-pixel source row cropped to 4 copies 4 pixels, and
        // padded to 8 copies 6 and zeroes the last 2.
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
            // Destination rows past the source's height are zeroed whole, after the copied rows.
            if (dh > rows)
                std::memset(to + rows * dstRow, 0, (dh - rows) * dstRow);
        }
    }
    if (!ok)
    {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

}  // namespace Ombrel
