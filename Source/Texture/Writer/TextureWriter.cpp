/*
 * Serialises a locked texture source into the Tex3 layout. A little-endian header is built in
 * memory: signature, compression and number-format bytes, per-channel bit counts, type, sizes and
 * opaque start. The UV list, the UV triangle list and a table of one u32 size per layer and mip
 * follow it. That block goes to the file in one write, then each non-empty image follows raw in
 * the same layer-major, mip-minor order as the table. A reader can therefore find an image's
 * offset by summing the sizes before it.
 */
#include "Source/Texture/Writer/TextureWriter.h"

#include <vector>

#include "Source/File/DataStreamWriter.h"
#include "Source/File/File.h"

namespace Ombrel
{
namespace TextureWriter
{

bool WriteTex3Format(File& file, const SmartPtr<TextureSource>& source)
{
    if (!file.CanWrite())
        return false;
    // The lock lives until return, so data stays valid through both passes over the layers.
    TextureSource::AutoLock lock(source);
    if (!lock)
        return false;
    const TextureSource::Data& data = *lock;
    const TextureInfo::DataInfo& info = data.format;

    DataStreamWriter out(1024, Endian::END_Little);
    const u8 signature[4] = {0x54, 0x45, 0x58, 0x01};
    out.WriteRaw(signature, 4);
    out.Write((u8)info.compression.format);
    out.Write((u8)info.compression.settings);
    out.Write((u8)info.numberFmt.fractionBits);
    out.Write((u8)info.numberFmt.PackedBits());
    for (u32 i = 0; i < TextureInfo::COLOUR_CHANNEL_COUNT; ++i)
    {
        out.Write((u8)info.channelInfo[i].Bits);
        out.Write((u8)info.channelInfo[i].PackedBits());
    }
    out.Write((u32)info.type);
    out.Write((u16)info.width);
    out.Write((u16)info.height);
    out.Write((u16)info.layers);
    out.Write((u16)info.mipmaps);
    out.Write((u32)info.apparentWidth);
    out.Write((u32)info.apparentHeight);
    out.Write((u32)data.opaqueStartIndex);

    // The count comes first, then x and y as floats: 3 UVs take 4 + 24 = 28 bytes.
    out.Write((u32)data.uvs.size());
    for (size_t i = 0; i < data.uvs.size(); ++i)
    {
        out.Write((float)data.uvs[i].x);
        out.Write((float)data.uvs[i].y);
    }
    out.Write((u32)data.uvTriList.size());
    for (size_t i = 0; i < data.uvTriList.size(); ++i)
        out.Write((u16)data.uvTriList[i]);

    for (u32 layer = 0; layer < info.layers; ++layer)
        for (u32 mip = 0; mip < info.mipmaps; ++mip)
        {
            u32 size = 0;
            // Whatever size holds after a null result, the table records 0, matching the second
            // pass, which writes nothing for that image.
            if (data.GetLayer(layer, mip, size) == nullptr)
                size = 0;
            out.Write((u32)size);
        }
    file.Write(out.Data(), out.Length());

    for (u32 layer = 0; layer < info.layers; ++layer)
        for (u32 mip = 0; mip < info.mipmaps; ++mip)
        {
            u32 size = 0;
            const void* image = data.GetLayer(layer, mip, size);
            if (image != nullptr && size > 0)
                file.Write(image, size);
        }
    return true;
}

}  // namespace TextureWriter
}  // namespace Ombrel
